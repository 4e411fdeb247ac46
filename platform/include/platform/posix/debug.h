/* debug.h: debug output and wide formatting of the Linux emulation.
 *
 * NKDbgPrintfW and OutputDebugStringW append to the process's debug-output journal (see
 * platform/emulation.h) and, when the environment variable JQ_DEBUG_STDERR is set to 1, also write
 * the text to standard error. Wide formatting follows the Microsoft meaning of the conversions:
 * %s and %c take wide arguments, %hs and %hc narrow ones, %S and %C the opposite width, %ls wide.
 * _vsnwprintf writes at most nCount units and, as on Windows, adds no terminator when the text
 * does not fit (it then returns -1); it never writes past nCount.
 */
#ifndef PLATFORM_POSIX_DEBUG_H
#define PLATFORM_POSIX_DEBUG_H

#include <stdarg.h>

#include "platform/posix/wintypes.h"
#include "platform/ce_only.h"

PLATFORM_BEGIN_C

PLATFORM_API void WINAPI OutputDebugStringW(LPCWSTR lpOutputString);
PLATFORM_API int __cdecl _vsnwprintf(WCHAR *buffer, size_t nCount, const WCHAR *format, va_list args);
PLATFORM_API int __cdecl _snwprintf(WCHAR *buffer, size_t nCount, const WCHAR *format, ...);
PLATFORM_API int WINAPIV wsprintfW(LPWSTR buffer, LPCWSTR format, ...);

PLATFORM_END_C

#endif
