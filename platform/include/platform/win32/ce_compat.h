/* ce_compat.h: <windows.h> plus the Windows CE calls desktop Windows lacks, for src/ built as a desktop DLL.
 *
 * Written from the Windows CE documentation. Implemented by the jqplatform DLL (platform/win32), of
 * which every process holds one copy, as it holds one coredll on the device.
 *
 * What lives here:
 *  - CE-only kernel calls: EventModify, SetEventData / GetEventData, point-to-point message queues,
 *    the power manager (power notifications, SetSystemPowerState), notification LEDs,
 *    NKDbgPrintfW, GetProcAddressW, the device manager (ActivateDeviceEx / DeactivateDevice),
 *    PostKeybdMessage.
 *  - Redirections (#define NAME JqCeNAME) of desktop calls whose CE meaning differs or that the
 *    emulation must see:
 *      CreateFileW / DeviceIoControl / CloseHandle   "SDL0:"-style names reach the activated stream
 *                                                    driver; CE paths ("\Nand\x") map under the
 *                                                    device root folder; host paths pass through
 *      DeleteFileW, MoveFileW, MoveFileExW, GetFileAttributesW, CreateDirectoryW   same path mapping
 *      WriteFile                                     the write faults tests inject
 *      GetModuleFileNameW(NULL, ...)                 the main program's CE path inside the root
 *      CreateEventW                                  remembers names, for the event data
 *      CreateThread                                  the thread-creation faults tests inject
 *      SetSystemPowerState                           the CE power manager's call (the desktop one
 *                                                    of that name would suspend the machine)
 *      Reg*W with HKEY_LOCAL_MACHINE                 the device's HKLM: a per-process key under
 *                                                    HKEY_CURRENT_USER, so that tests start clean
 *                                                    and need no administrator rights
 *      RegOpenKeyExW / RegCreateKeyExW with mask 0   CE ignores the access mask (its callers pass
 *                                                    0): the key is opened for reading and writing
 *      keybd_event                                   flag 4 is KEYEVENTF_SILENT on CE but
 *                                                    KEYEVENTF_UNICODE on the desktop: stripped
 *      PostMessageW, SetClipboardData, PlaySoundW,
 *      OutputDebugStringW                            journaled (platform/emulation.h), then real
 *      CoInitializeEx, CoUninitialize                counted per thread and journaled, then real
 *      CoCreateInstance                              CLSID_ImagingFactory is served here (the
 *                                                    Imaging API of platform/ce_imaging.h, over
 *                                                    WIC and GDI); other classes go to the real call
 *    Code that must reach the real desktop call defines JQ_CE_COMPAT_NO_REDIRECT before including.
 */
#ifndef PLATFORM_WIN32_CE_COMPAT_H
#define PLATFORM_WIN32_CE_COMPAT_H

#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include <windows.h>
#include <winioctl.h>
#include <mmsystem.h>
#include <objbase.h>
#include <stdarg.h>
#include <stdio.h>
#include <wchar.h>

#ifdef __cplusplus
#define JQ_CE_EXTERN_C extern "C"
#else
#define JQ_CE_EXTERN_C extern
#endif
#ifdef JQPLATFORM_BUILDING
#define JQ_CE_API JQ_CE_EXTERN_C __declspec(dllexport)
#else
#define JQ_CE_API JQ_CE_EXTERN_C __declspec(dllimport)
#endif

/* The CE-only calls are the DLL's exports. SetSystemPowerState is the power manager's: the desktop
 * call of that name would suspend the machine, so the CE one is declared and reached as
 * JqCeSetSystemPowerState, even inside the compat layer. */
#define CE_ONLY_API JQ_CE_API
#undef SetSystemPowerState
#define SetSystemPowerState JqCeSetSystemPowerState
#include "platform/ce_only.h"
#include "platform/ce_imaging.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- threads ----------------------------------------------------------------------------------
 * src/ names priorities by their constants, which on the desktop carry desktop values. CE's extra
 * level between "lowest" and "idle" has no desktop counterpart in the normal priority class. */
#ifndef THREAD_PRIORITY_ABOVE_IDLE
#define THREAD_PRIORITY_ABOVE_IDLE THREAD_PRIORITY_LOWEST
#endif

/* ---- events -------------------------------------------------------------------------------- */

/* EventModify, SetEventData, GetEventData (platform/ce_only.h): the data word belongs to the event object. Desktop Windows has none, so it is kept beside the
 * event: for a named event in a small named memory section that every handle of that name (in any
 * process) shares; for an unnamed event per handle, so a DuplicateHandle copy does not see it.
 * Only events made through the CreateEventW below are known; GetEventData of another handle is 0. */
JQ_CE_API HANDLE WINAPI JqCeCreateEventW(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset,
                                         BOOL bInitialState, LPCWSTR lpName);

/* ---- modules ------------------------------------------------------------------------------- */
JQ_CE_API DWORD WINAPI JqCeGetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);

/* ---- debug output -------------------------------------------------------------------------- */
JQ_CE_API void WINAPI JqCeOutputDebugStringW(LPCWSTR lpOutputString);

/* ---- point-to-point message queues --------------------------------------------------------- */

/* Queue handles are real (event) handles: the read end is signalled while a message waits, the
 * write end while there is room, so the ordinary waits accept them. Named queues are shared inside
 * the process only. CloseMsgQueue and CloseHandle both release a queue handle; a read blocked on
 * the handle then fails with ERROR_INVALID_HANDLE. A read already waiting is not released when the
 * last writer leaves; a read that finds no message and no writer fails with
 * ERROR_PIPE_NOT_CONNECTED (unless MSGQUEUE_ALLOW_BROKEN). A message larger than the reader's
 * buffer is removed and the read fails with ERROR_INSUFFICIENT_BUFFER. (The calls: platform/ce_only.h.) */

/* ---- the power manager --------------------------------------------------------------------- */

/* As platform/posix/pm.h describes (one implementation serves both, platform/common): nothing
 * sleeps; SetSystemPowerState records the state and broadcasts it to the registered queues. */

/* ---- threads: CreateThread with the injected faults ---------------------------------------- */
JQ_CE_API HANDLE WINAPI JqCeCreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                                         LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                                         DWORD dwCreationFlags, LPDWORD lpThreadId);

/* ---- notification LEDs --------------------------------------------------------------------- */

/* No LED blinks on the desktop: settings are journaled with their time (platform/emulation.h). */
#define JQ_CE_LED_COUNT 5

/* ---- keyboard, messages, clipboard, sounds ------------------------------------------------- */
JQ_CE_API void WINAPI JqCeKeybdEvent(BYTE bVk, BYTE bScan, DWORD dwFlags, ULONG_PTR dwExtraInfo);
/* PostKeybdMessage (platform/ce_only.h) is journaled, then types as the desktop does: through
 * SendInput with KEYEVENTF_UNICODE, which reaches only the window with the keyboard focus (hwnd
 * (HWND)-1 or NULL); another window gets WM_CHAR posted. */
JQ_CE_API BOOL WINAPI JqCePostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
/* Journals CF_UNICODETEXT, then the real call: a CE-style LocalAlloc block works as well as a
 * desktop-style movable global one (the clipboard owns either from then on). */
JQ_CE_API HANDLE WINAPI JqCeSetClipboardData(UINT uFormat, HANDLE hMem);
JQ_CE_API BOOL WINAPI JqCePlaySoundW(LPCWSTR pszSound, HMODULE hmod, DWORD fdwSound);

/* ---- COM and the Imaging API ---------------------------------------------------------------- */
JQ_CE_API HRESULT WINAPI JqCeCoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
JQ_CE_API void WINAPI JqCeCoUninitialize(void);
#ifdef __cplusplus
JQ_CE_API HRESULT WINAPI JqCeCoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid,
                                             LPVOID *ppv);
#endif

/* ---- the device manager -------------------------------------------------------------------- */

/* ActivateDeviceEx (platform/ce_only.h) reads the device's HKLM (see above) and loads the module
 * from the folders given to jqplat::AddModuleSearchFolder first, as "x.dll" or "libx.dll". */

JQ_CE_API HANDLE WINAPI JqCeCreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                                        LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                                        DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                                        HANDLE hTemplateFile);
JQ_CE_API BOOL WINAPI JqCeDeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer,
                                          DWORD nInBufferSize, LPVOID lpOutBuffer, DWORD nOutBufferSize,
                                          LPDWORD lpBytesReturned, LPOVERLAPPED lpOverlapped);
JQ_CE_API BOOL WINAPI JqCeCloseHandle(HANDLE hObject);

/* ---- files at CE paths --------------------------------------------------------------------- */
/* WriteFile honours the write faults of platform/emulation.h (FailFileWritesAfter). */
JQ_CE_API BOOL WINAPI JqCeWriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                                    LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped);
JQ_CE_API BOOL WINAPI JqCeDeleteFileW(LPCWSTR lpFileName);
JQ_CE_API BOOL WINAPI JqCeMoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName);
JQ_CE_API BOOL WINAPI JqCeMoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags);
JQ_CE_API DWORD WINAPI JqCeGetFileAttributesW(LPCWSTR lpFileName);
JQ_CE_API BOOL WINAPI JqCeCreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);

#ifdef __cplusplus
}
#endif

/* ---- registry: HKEY_LOCAL_MACHINE is the device's ------------------------------------------ */
#define REGISTRY_API JQ_CE_API
#define REGISTRY_CALL(name) JqCe##name
#include "platform/registry_calls.h"

#ifndef JQ_CE_COMPAT_NO_REDIRECT
#undef CreateEventW
#define CreateEventW JqCeCreateEventW
#undef CreateThread
#define CreateThread JqCeCreateThread
#undef CreateFileW
#define CreateFileW JqCeCreateFileW
#undef DeviceIoControl
#define DeviceIoControl JqCeDeviceIoControl
#undef CloseHandle
#define CloseHandle JqCeCloseHandle
#undef WriteFile
#define WriteFile JqCeWriteFile
#undef DeleteFileW
#define DeleteFileW JqCeDeleteFileW
#undef MoveFileW
#define MoveFileW JqCeMoveFileW
#undef MoveFileExW
#define MoveFileExW JqCeMoveFileExW
#undef GetFileAttributesW
#define GetFileAttributesW JqCeGetFileAttributesW
#undef CreateDirectoryW
#define CreateDirectoryW JqCeCreateDirectoryW
#undef GetModuleFileNameW
#define GetModuleFileNameW JqCeGetModuleFileNameW
#undef OutputDebugStringW
#define OutputDebugStringW JqCeOutputDebugStringW
#undef keybd_event
#define keybd_event JqCeKeybdEvent
#undef PostMessageW
#define PostMessageW JqCePostMessageW
#undef SetClipboardData
#define SetClipboardData JqCeSetClipboardData
#undef PlaySoundW
#define PlaySoundW JqCePlaySoundW
#undef RegCreateKeyExW
#define RegCreateKeyExW JqCeRegCreateKeyExW
#undef RegOpenKeyExW
#define RegOpenKeyExW JqCeRegOpenKeyExW
#undef RegQueryValueExW
#define RegQueryValueExW JqCeRegQueryValueExW
#undef RegSetValueExW
#define RegSetValueExW JqCeRegSetValueExW
#undef RegDeleteValueW
#define RegDeleteValueW JqCeRegDeleteValueW
#undef RegDeleteKeyW
#define RegDeleteKeyW JqCeRegDeleteKeyW
#undef CoInitializeEx
#define CoInitializeEx JqCeCoInitializeEx
#undef CoUninitialize
#define CoUninitialize JqCeCoUninitialize
#undef CoCreateInstance
#define CoCreateInstance JqCeCoCreateInstance
#endif

#endif
