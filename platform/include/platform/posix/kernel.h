/* kernel.h: the core-OS calls of the Linux emulation (coredll's kernel part): handles, events and
 * waits, threads, critical sections, interlocked operations, time, last error, local heap, modules
 * and files at Windows CE paths.
 *
 * Every function behaves as its documented Win32 / Windows CE namesake; where Windows CE and
 * desktop Windows differ, Windows CE is followed (EventModify, SetEventData, thread priorities).
 * One handle table serves the whole process: events, threads, files, opened devices and message
 * queues are all kernel handles that CloseHandle releases and the waits accept where Win32 does.
 */
#ifndef PLATFORM_POSIX_KERNEL_H
#define PLATFORM_POSIX_KERNEL_H

#include "platform/posix/wintypes.h"
#include "platform/ce_only.h"

PLATFORM_BEGIN_C

/* ---- last error ---------------------------------------------------------------------------- */
#define ERROR_SUCCESS 0L
#define NO_ERROR 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_NOT_READY 21L
#define ERROR_WRITE_FAULT 29L
#define ERROR_READ_FAULT 30L
#define ERROR_GEN_FAILURE 31L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_HANDLE_EOF 38L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_DEV_NOT_EXIST 55L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_DISK_FULL 112L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_NEGATIVE_SEEK 131L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_PIPE_NOT_CONNECTED 233L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_TIMEOUT 1460L
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#define ERROR_DEVICE_NOT_AVAILABLE 4319L
#define ERROR_CLIPBOARD_NOT_OPEN 1418L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_INVALID_FLAGS 1004L
#define ERROR_BADKEY 1010L

PLATFORM_API DWORD WINAPI GetLastError(void);
PLATFORM_API void WINAPI SetLastError(DWORD dwErrCode);

/* ---- handles ------------------------------------------------------------------------------- */
PLATFORM_API BOOL WINAPI CloseHandle(HANDLE hObject);

/* ---- events and waits ---------------------------------------------------------------------- */
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_TIMEOUT 258u
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64


PLATFORM_API HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset,
                                        BOOL bInitialState, LPCWSTR lpName);
PLATFORM_API BOOL WINAPI SetEvent(HANDLE hEvent);
PLATFORM_API BOOL WINAPI ResetEvent(HANDLE hEvent);
PLATFORM_API BOOL WINAPI PulseEvent(HANDLE hEvent);
PLATFORM_API DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
PLATFORM_API DWORD WINAPI WaitForMultipleObjects(DWORD nCount, const HANDLE *lpHandles, BOOL fWaitAll,
                                                 DWORD dwMilliseconds);

/* ---- threads ------------------------------------------------------------------------------- */
typedef DWORD(WINAPI *PTHREAD_START_ROUTINE)(LPVOID lpThreadParameter);
typedef PTHREAD_START_ROUTINE LPTHREAD_START_ROUTINE;

#define STILL_ACTIVE 259u
#define CREATE_SUSPENDED 0x00000004u

/* Windows CE priorities: 0 is the highest (time critical), 7 the lowest (idle). */
#define THREAD_PRIORITY_TIME_CRITICAL 0
#define THREAD_PRIORITY_HIGHEST 1
#define THREAD_PRIORITY_ABOVE_NORMAL 2
#define THREAD_PRIORITY_NORMAL 3
#define THREAD_PRIORITY_BELOW_NORMAL 4
#define THREAD_PRIORITY_LOWEST 5
#define THREAD_PRIORITY_ABOVE_IDLE 6
#define THREAD_PRIORITY_IDLE 7
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

PLATFORM_API HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                                        LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                                        DWORD dwCreationFlags, LPDWORD lpThreadId);
PLATFORM_API DWORD WINAPI ResumeThread(HANDLE hThread);
PLATFORM_API BOOL WINAPI GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);
PLATFORM_API BOOL WINAPI SetThreadPriority(HANDLE hThread, int nPriority);
PLATFORM_API int WINAPI GetThreadPriority(HANDLE hThread);
/* Ends a thread that is blocked in an emulated wait, Sleep or device request at once, releasing
 * every lock of the emulation it holds; a thread running its own code ends at its next such call. */
PLATFORM_API BOOL WINAPI TerminateThread(HANDLE hThread, DWORD dwExitCode);
PLATFORM_API void WINAPI ExitThread(DWORD dwExitCode);
#ifndef DECLSPEC_NORETURN
#define DECLSPEC_NORETURN __attribute__((noreturn))
#endif
/* Desktop Windows. Frees the module and ends the calling thread, so that a module's thread can drop
 * the last reference to its own module. A thread made by CreateThread ends as on a return of its
 * routine with dwExitCode, without returning into or unwinding through the caller's frames (their
 * destructors do not run, as on Win32). Any other thread ends by pthread_exit, which unwinds its
 * stack while the module is still loaded (the destructors of its frames run), and the module is
 * freed as the thread finishes, by a thread-specific data destructor. */
PLATFORM_API DECLSPEC_NORETURN void WINAPI FreeLibraryAndExitThread(HMODULE hLibModule, DWORD dwExitCode);
PLATFORM_API HANDLE WINAPI GetCurrentThread(void);
PLATFORM_API DWORD WINAPI GetCurrentThreadId(void);
PLATFORM_API DWORD WINAPI GetCurrentProcessId(void);
/* The calling process's pseudo handle, (HANDLE)-1 as on Win32; only OpenMsgQueue takes it. */
PLATFORM_API HANDLE WINAPI GetCurrentProcess(void);

/* ---- critical sections and interlocked operations ------------------------------------------ */
typedef struct _CRITICAL_SECTION {
    void *Impl;          /* the emulation's lock object */
    DWORD OwnerThread;   /* thread id of the owner, 0 when free */
    DWORD LockCount;     /* recursion depth of the owner */
} CRITICAL_SECTION, *LPCRITICAL_SECTION;

PLATFORM_API void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
PLATFORM_API void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
PLATFORM_API void WINAPI EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
PLATFORM_API BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
PLATFORM_API void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);

PLATFORM_API LONG WINAPI InterlockedIncrement(LONG volatile *lpAddend);
PLATFORM_API LONG WINAPI InterlockedDecrement(LONG volatile *lpAddend);
PLATFORM_API LONG WINAPI InterlockedExchange(LONG volatile *Target, LONG Value);
PLATFORM_API LONG WINAPI InterlockedCompareExchange(LONG volatile *Destination, LONG Exchange,
                                                    LONG Comperand);
PLATFORM_API LONG WINAPI InterlockedExchangeAdd(LONG volatile *Addend, LONG Value);

/* ---- time ---------------------------------------------------------------------------------- */
PLATFORM_API void WINAPI Sleep(DWORD dwMilliseconds);
PLATFORM_API DWORD WINAPI GetTickCount(void);

/* ---- local heap ---------------------------------------------------------------------------- */
#define LMEM_FIXED 0x0000u
#define LMEM_ZEROINIT 0x0040u
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define LHND 0x0042u
PLATFORM_API HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes);
PLATFORM_API HLOCAL WINAPI LocalFree(HLOCAL hMem);
PLATFORM_API SIZE_T WINAPI LocalSize(HLOCAL hMem);
/* One heap, as on Windows CE: a block of either call may be freed by the other. */
#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
PLATFORM_API HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
PLATFORM_API HGLOBAL WINAPI GlobalFree(HGLOBAL hMem);

/* ---- modules ------------------------------------------------------------------------------- */
PLATFORM_API HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName);
#define GET_MODULE_HANDLE_EX_FLAG_PIN 0x00000001u
#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x00000002u
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x00000004u
/* Desktop Windows. With GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, lpModuleName is an address: the
 * module holding it, whoever loaded it (LoadLibraryW, the program's start-up, the host's dlopen);
 * the main program's handle for an address in the program. The handle holds a reference that
 * FreeLibrary gives back, unless GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT; with
 * GET_MODULE_HANDLE_EX_FLAG_PIN the module stays loaded until the process ends. */
PLATFORM_API BOOL WINAPI GetModuleHandleExW(DWORD dwFlags, LPCWSTR lpModuleName, HMODULE *phModule);
/* With hModule NULL: the Windows CE path of the main program inside the device root. */
PLATFORM_API DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
PLATFORM_API HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName);
PLATFORM_API BOOL WINAPI FreeLibrary(HMODULE hLibModule);
PLATFORM_API FARPROC WINAPI GetProcAddressA(HMODULE hModule, LPCSTR lpProcName);
#define GetProcAddress GetProcAddressA

/* ---- files at Windows CE paths (mapped under the device root) ------------------------------- */
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_WRITE_THROUGH 0x00000008u

PLATFORM_API HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                                       LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                                       DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                                       HANDLE hTemplateFile);
PLATFORM_API BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                                  LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped);
PLATFORM_API BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                                   LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped);
PLATFORM_API DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh,
                                         DWORD dwMoveMethod);
PLATFORM_API DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);
PLATFORM_API BOOL WINAPI FlushFileBuffers(HANDLE hFile);
PLATFORM_API BOOL WINAPI DeleteFileW(LPCWSTR lpFileName);
PLATFORM_API BOOL WINAPI MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName);
/* Desktop Windows; the emulation offers it too so that a replace is one atomic rename. */
PLATFORM_API BOOL WINAPI MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags);
PLATFORM_API DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName);
PLATFORM_API BOOL WINAPI CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);

PLATFORM_END_C

#endif
