// wide_text.h: the few UTF-16 string routines the library needs, on WCHAR (16-bit on every target).
// The library does not use the C library's wide functions, whose wchar_t is 32-bit on some hosts.
#ifndef UTIL_WIDE_TEXT_H
#define UTIL_WIDE_TEXT_H

#include "platform/winapi.h"

// Number of units before the terminator.
size_t WideLength(const WCHAR *psz);
// Number of units before the terminator, looking at no more than nMax units.
size_t WideLengthBounded(const WCHAR *psz, size_t nMax);
// Copies at most nCapacity - 1 units and always terminates (nCapacity > 0). Returns FALSE when
// the source did not fit and was cut.
BOOL WideCopy(WCHAR *pszDest, size_t nCapacity, const WCHAR *pszSource);
// The last occurrence of ch, or NULL.
const WCHAR *WideFindLast(const WCHAR *psz, WCHAR ch);
// Removes leading and trailing white space (space, tab, CR, LF, VT, FF) in place.
void WideTrim(WCHAR *psz);

#endif
