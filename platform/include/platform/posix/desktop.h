/* desktop.h: windows, message queues, keyboard input and the clipboard of the Linux emulation.
 *
 * One desktop per process. Windows have a class, a title, a parent and an owning thread; each
 * thread gets a message queue when it first needs one. keybd_event updates the key state, appends
 * to the input journal (platform/emulation.h) and posts WM_KEYDOWN / WM_KEYUP (WM_SYSKEY... with Alt)
 * to the focus window's queue, as the raw input thread does; TranslateMessage makes WM_CHAR from
 * them with a US layout; PostKeybdMessage puts characters into the same input stream. The built-in
 * class "EDIT" behaves as an edit control for typed characters, Backspace, Ctrl+V (paste of
 * CF_UNICODETEXT) and, with ES_MULTILINE, Enter.
 */
#ifndef PLATFORM_POSIX_DESKTOP_H
#define PLATFORM_POSIX_DESKTOP_H

#include "platform/posix/wintypes.h"
#include "platform/ce_only.h"

PLATFORM_BEGIN_C

/* ---- messages -------------------------------------------------------------------------------- */
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_COMMAND 0x0111
#define WM_TIMER 0x0113
#define WM_PASTE 0x0302
#define WM_USER 0x0400
#define WM_APP 0x8000

#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

#define PM_NOREMOVE 0x0000u
#define PM_REMOVE 0x0001u

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *PMSG, *LPMSG;

/* ---- windows --------------------------------------------------------------------------------- */
typedef LRESULT(CALLBACK *WNDPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagWNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
} WNDCLASSW, *PWNDCLASSW, *LPWNDCLASSW;

#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#define WS_BORDER 0x00800000u
#define ES_MULTILINE 0x0004u
#define ES_AUTOHSCROLL 0x0080u
#define CW_USEDEFAULT ((int)0x80000000)
#define SW_HIDE 0
#define SW_SHOW 5

PLATFORM_API ATOM WINAPI RegisterClassW(const WNDCLASSW *lpWndClass);
PLATFORM_API BOOL WINAPI UnregisterClassW(LPCWSTR lpClassName, HINSTANCE hInstance);
PLATFORM_API HWND WINAPI CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName,
                                         DWORD dwStyle, int X, int Y, int nWidth, int nHeight,
                                         HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam);
#define CreateWindowW(c, t, s, x, y, w, h, p, m, i, l) CreateWindowExW(0, c, t, s, x, y, w, h, p, m, i, l)
PLATFORM_API BOOL WINAPI DestroyWindow(HWND hWnd);
PLATFORM_API BOOL WINAPI IsWindow(HWND hWnd);
PLATFORM_API BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow);
PLATFORM_API HWND WINAPI FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName);
PLATFORM_API HWND WINAPI GetForegroundWindow(void);
PLATFORM_API BOOL WINAPI SetForegroundWindow(HWND hWnd);
PLATFORM_API HWND WINAPI GetFocus(void);
PLATFORM_API HWND WINAPI SetFocus(HWND hWnd);
PLATFORM_API HWND WINAPI GetParent(HWND hWnd);
PLATFORM_API int WINAPI GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount);
PLATFORM_API int WINAPI GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount);
PLATFORM_API int WINAPI GetWindowTextLengthW(HWND hWnd);
PLATFORM_API BOOL WINAPI SetWindowTextW(HWND hWnd, LPCWSTR lpString);
PLATFORM_API DWORD WINAPI GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId);
PLATFORM_API BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect);
PLATFORM_API HDC WINAPI GetDC(HWND hWnd);
PLATFORM_API int WINAPI ReleaseDC(HWND hWnd, HDC hDC);
PLATFORM_API LRESULT WINAPI DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

/* ---- message queues -------------------------------------------------------------------------- */
/* PostMessageW with a NULL window posts to the calling thread's queue, as PostThreadMessageW. */
PLATFORM_API BOOL WINAPI PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
PLATFORM_API BOOL WINAPI PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam);
PLATFORM_API LRESULT WINAPI SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
PLATFORM_API BOOL WINAPI GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
PLATFORM_API BOOL WINAPI PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                                      UINT wRemoveMsg);
PLATFORM_API BOOL WINAPI TranslateMessage(const MSG *lpMsg);
PLATFORM_API LRESULT WINAPI DispatchMessageW(const MSG *lpMsg);
PLATFORM_API void WINAPI PostQuitMessage(int nExitCode);
#define QS_ALLINPUT 0x04FFu
PLATFORM_API DWORD WINAPI MsgWaitForMultipleObjects(DWORD nCount, const HANDLE *pHandles, BOOL fWaitAll,
                                                    DWORD dwMilliseconds, DWORD dwWakeMask);

/* ---- keyboard -------------------------------------------------------------------------------- */
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define KEYEVENTF_EXTENDEDKEY 0x0001u
#define KEYEVENTF_KEYUP 0x0002u
#define MAPVK_VK_TO_VSC 0
#define MAPVK_VSC_TO_VK 1
#define MAPVK_VK_TO_CHAR 2

PLATFORM_API void WINAPI keybd_event(BYTE bVk, BYTE bScan, DWORD dwFlags, ULONG_PTR dwExtraInfo);
/* PostKeybdMessage (platform/ce_only.h): each character it types reaches the window as WM_CHAR and
 * is journaled as a key event (platform/emulation.h); VKey is journaled, no key message is made
 * for it. */
PLATFORM_API UINT WINAPI MapVirtualKeyW(UINT uCode, UINT uMapType);
PLATFORM_API SHORT WINAPI GetKeyState(int nVirtKey);
PLATFORM_API SHORT WINAPI GetAsyncKeyState(int vKey);

/* ---- clipboard ------------------------------------------------------------------------------- */
#define CF_TEXT 1
#define CF_UNICODETEXT 13

PLATFORM_API BOOL WINAPI OpenClipboard(HWND hWndNewOwner);
PLATFORM_API BOOL WINAPI CloseClipboard(void);
PLATFORM_API BOOL WINAPI EmptyClipboard(void);
/* The clipboard takes ownership of a LocalAlloc block and frees it when the clipboard is emptied. */
PLATFORM_API HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hMem);
PLATFORM_API HANDLE WINAPI GetClipboardData(UINT uFormat);
PLATFORM_API BOOL WINAPI IsClipboardFormatAvailable(UINT format);

PLATFORM_END_C

#endif
