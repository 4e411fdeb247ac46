// wide_text.cpp: UTF-16 string routines on WCHAR.
#include "util/wide_text.h"

// Walks zero-terminated WCHAR strings unit by unit, so a surrogate pair counts as two, and
// allocates nothing.
size_t WideLength(const WCHAR *psz)
{
    size_t n = 0;
    while (psz[n] != 0)
        ++n;
    return n;
}

size_t WideLengthBounded(const WCHAR *psz, size_t nMax)
{
    size_t n = 0;
    while (n < nMax && psz[n] != 0)
        ++n;
    return n;
}

BOOL WideCopy(WCHAR *pszDest, size_t nCapacity, const WCHAR *pszSource)
{
    size_t n = 0;
    // n + 1 keeps room for the terminator: with capacity 4, "ABCD" becomes "ABC" and the result is
    // FALSE, as pszSource[3] is not the end.
    while (n + 1 < nCapacity && pszSource[n] != 0) {
        pszDest[n] = pszSource[n];
        ++n;
    }
    pszDest[n] = 0;
    return pszSource[n] == 0;
}

const WCHAR *WideFindLast(const WCHAR *psz, WCHAR ch)
{
    const WCHAR *pLast = NULL;
    for (; *psz != 0; ++psz) {
        if (*psz == ch)
            pLast = psz;
    }
    return pLast;
}

static BOOL IsWhiteSpace(WCHAR ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f';
}

void WideTrim(WCHAR *psz)
{
    size_t nLength = WideLength(psz);
    size_t nStart = 0;
    while (nStart < nLength && IsWhiteSpace(psz[nStart]))
        ++nStart;
    size_t nEnd = nLength;
    while (nEnd > nStart && IsWhiteSpace(psz[nEnd - 1]))
        --nEnd;
    size_t i = 0;
    // The write position never passes the read position, so the overlapping move goes front to
    // back.
    for (; nStart + i < nEnd; ++i)
        psz[i] = psz[nStart + i];
    psz[i] = 0;
}
