/* wintypes.h: the Win32 / Windows CE base types and constants of the Linux emulation.
 *
 * Plain C (C99) and C++ (C++03 and later), so that the public header can use it from C callers.
 * Sizes follow the Windows LLP64 model on every host: LONG and DWORD are 32-bit, pointers and the
 * *_PTR types are pointer-sized. WCHAR is a 16-bit unit everywhere; in C++11 and later it is char16_t
 * so that TEXT("...") literals are u"..." literals. For the C++03 syntax check (-std=c++03
 * -fshort-wchar) WCHAR is wchar_t and TEXT gives L"..." literals, which then are 16-bit too. In C
 * WCHAR is unsigned short; L"..." is a 16-bit literal with -fshort-wchar, TEXT("...") then gives
 * L"...", else (C11) u"...".
 */
#ifndef PLATFORM_POSIX_WINTYPES_H
#define PLATFORM_POSIX_WINTYPES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define PLATFORM_EXTERN_C extern "C"
#define PLATFORM_BEGIN_C extern "C" {
#define PLATFORM_END_C }
#else
#define PLATFORM_EXTERN_C extern
#define PLATFORM_BEGIN_C
#define PLATFORM_END_C
#endif

/* Calling conventions and linkage words mean nothing on the host ABI. */
#define WINAPI
#define APIENTRY
#define CALLBACK
#define WINAPIV
#define __stdcall
#define __cdecl
#define STDMETHODCALLTYPE
#define PLATFORM_API PLATFORM_EXTERN_C __attribute__((visibility("default")))
/* How platform/ce_only.h declares the Windows CE calls: as every other call of the emulation. */
#define CE_ONLY_API PLATFORM_API

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned char UCHAR;
typedef unsigned short WORD;
typedef unsigned short USHORT;
typedef unsigned int DWORD;
typedef unsigned int UINT;
typedef unsigned int ULONG;
typedef int INT;
typedef int LONG;
typedef short SHORT;
typedef char CHAR;
typedef long long LONGLONG;
typedef unsigned long long ULONGLONG;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef size_t SIZE_T;
typedef void VOID;
typedef void *PVOID;
typedef void *LPVOID;
typedef const void *LPCVOID;
typedef BYTE *PBYTE;
typedef BYTE *LPBYTE;
typedef DWORD *PDWORD;
typedef DWORD *LPDWORD;
typedef LONG *PLONG;
typedef BOOL *LPBOOL;
typedef CHAR *LPSTR;
typedef const CHAR *LPCSTR;

#if defined(__cplusplus) && __cplusplus >= 201103L
typedef char16_t WCHAR;
#define PLATFORM_WIDE_(x) u##x
#elif defined(__cplusplus)
typedef wchar_t WCHAR; /* C++03 syntax check only, built with -fshort-wchar */
#define PLATFORM_WIDE_(x) L##x
#else
typedef unsigned short WCHAR;
#if defined(__SIZEOF_WCHAR_T__) && __SIZEOF_WCHAR_T__ == 2
/* Built with -fshort-wchar (the installed package's compile option for C): L"..." literals are
 * 16-bit units, as on Windows. The C library's own wide functions (wcslen, ...) then no longer
 * match it; the emulation's (WideCharToMultiByte, wsprintfW, ...) do. */
#define PLATFORM_WIDE_(x) L##x
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define PLATFORM_WIDE_(x) u##x
#endif
#endif
#ifdef PLATFORM_WIDE_
#define TEXT(x) PLATFORM_WIDE_(x)
#define _T(x) PLATFORM_WIDE_(x)
#endif
typedef WCHAR TCHAR;
typedef WCHAR *LPWSTR;
typedef WCHAR *PWSTR;
typedef const WCHAR *LPCWSTR;
typedef const WCHAR *PCWSTR;
typedef WCHAR *LPTSTR;
typedef const WCHAR *LPCTSTR;

typedef void *HANDLE;
typedef HANDLE *PHANDLE;
typedef HANDLE *LPHANDLE;
typedef struct HWND__ *HWND;
typedef struct HKEY__ *HKEY;
typedef HKEY *PHKEY;
typedef struct HINSTANCE__ *HINSTANCE;
typedef HINSTANCE HMODULE;
typedef INT_PTR(WINAPI *FARPROC)(void);
typedef struct HDC__ *HDC;
typedef struct HMENU__ *HMENU;
typedef struct HBRUSH__ *HBRUSH;
typedef struct HICON__ *HICON;
typedef HICON HCURSOR;
typedef HANDLE HLOCAL;
typedef HANDLE HGLOBAL;
typedef LONG HRESULT;
typedef DWORD REGSAM;
typedef LONG LSTATUS;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef WORD ATOM;
typedef DWORD COLORREF;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#define NULL 0
#endif

#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#define MAX_PATH 260
#define INFINITE 0xFFFFFFFFu

#define MAKEWORD(a, b) ((WORD)(((BYTE)(a)) | ((WORD)((BYTE)(b))) << 8))
#define MAKELONG(a, b) ((LONG)(((WORD)(a)) | ((DWORD)((WORD)(b))) << 16))
#define LOWORD(l) ((WORD)((DWORD_PTR)(l) & 0xffff))
#define HIWORD(l) ((WORD)(((DWORD_PTR)(l) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)((DWORD_PTR)(w) & 0xff))
#define HIBYTE(w) ((BYTE)(((DWORD_PTR)(w) >> 8) & 0xff))

#define C_ASSERT(e) typedef char PLATFORM_CAT_(__C_ASSERT__, __LINE__)[(e) ? 1 : -1] __attribute__((unused))
#define PLATFORM_CAT_(a, b) PLATFORM_CAT2_(a, b)
#define PLATFORM_CAT2_(a, b) a##b

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_FAIL ((HRESULT)0x80004005)
#define E_NOINTERFACE ((HRESULT)0x80004002)
#define E_POINTER ((HRESULT)0x80004003)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
#define E_INVALIDARG ((HRESULT)0x80070057)
#define E_NOTIMPL ((HRESULT)0x80004001)
#define E_UNEXPECTED ((HRESULT)0x8000FFFF)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *PRECT, *LPRECT;

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT, *PPOINT, *LPPOINT;

typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

typedef struct _OVERLAPPED OVERLAPPED, *LPOVERLAPPED;

typedef struct _GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
} GUID, IID, CLSID;
/* As on Windows: references in C++, pointers in C. */
#ifdef __cplusplus
typedef const GUID &REFGUID;
typedef const IID &REFIID;
typedef const CLSID &REFCLSID;
#else
typedef const GUID *REFGUID;
typedef const IID *REFIID;
typedef const CLSID *REFCLSID;
#endif

typedef struct tagSIZE {
    LONG cx;
    LONG cy;
} SIZE, *PSIZE, *LPSIZE;

#endif
