/* text.h: code-page conversion of the Linux emulation.
 *
 * MultiByteToWideChar and WideCharToMultiByte with real code pages: 65001 (UTF-8), 1252 and the
 * other single-byte Windows code pages a handheld carries (1250, 1251, 1253, 1254), and the
 * double-byte pages 932, 936, 949 and 950. IsValidCodePage answers for exactly those.
 */
#ifndef PLATFORM_POSIX_TEXT_H
#define PLATFORM_POSIX_TEXT_H

#include "platform/posix/wintypes.h"

PLATFORM_BEGIN_C

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_UTF8 65001
#define MB_PRECOMPOSED 0x00000001u
#define MB_ERR_INVALID_CHARS 0x00000008u

PLATFORM_API int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                                            LPWSTR lpWideCharStr, int cchWideChar);
PLATFORM_API int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                                            LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                                            LPBOOL lpUsedDefaultChar);
PLATFORM_API BOOL WINAPI IsValidCodePage(UINT CodePage);
/* The length in UTF-16 units of a zero-terminated text (0 for NULL), as Windows counts it; with
 * -fshort-wchar the C library's wcslen counts 32-bit units instead. */
PLATFORM_API int WINAPI lstrlenW(LPCWSTR lpString);

PLATFORM_END_C

#endif
