// codepage.cpp: MultiByteToWideChar, WideCharToMultiByte and IsValidCodePage of the Linux emulation.
//
// The pages are the ones a handheld of ours carries: UTF-8, the Windows single-byte pages 1250..1254
// and the double-byte pages 932, 936, 949 and 950, with data generated once from iconv
// (codepage_tables.cpp). The ANSI and OEM pseudo pages both stand for 1252, the page of an English
// device; the library never converts OEM text, so no 437 table is carried.
// Known differences from Windows, kept on purpose:
//  - no best-fit: a character without an exact code becomes the default character (WC_NO_BEST_FIT_CHARS
//    is always in effect); MB_COMPOSITE, MB_USEGLYPHCHARS and the WC_ composition flags are accepted
//    and change nothing.
//  - a double-byte lead byte followed by a byte that cannot be its trail becomes the page's default
//    character alone, and the second byte is read again on its own, so that an ASCII byte or the
//    terminator is never swallowed.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "codepage_tables.h"
#include "platform/winapi.h"

namespace {

using jqplat::detail::DoubleBytePage;
using jqplat::detail::SingleBytePage;

constexpr DWORD kMbComposite = 0x00000002u;
constexpr DWORD kMbUseGlyphChars = 0x00000004u;
constexpr DWORD kMbKnownFlags = MB_PRECOMPOSED | kMbComposite | kMbUseGlyphChars | MB_ERR_INVALID_CHARS;
constexpr DWORD kWcDiscardNs = 0x0010u, kWcSepChars = 0x0020u, kWcDefaultChar = 0x0040u;
constexpr DWORD kWcErrInvalidChars = 0x0080u, kWcCompositeCheck = 0x0200u, kWcNoBestFit = 0x0400u;
constexpr DWORD kWcKnownFlags = kWcDiscardNs | kWcSepChars | kWcDefaultChar | kWcCompositeCheck | kWcNoBestFit;

constexpr char16_t kReplacement = 0xFFFD;   // what UTF-8 decoding puts for an ill-formed sequence
constexpr char16_t kDbcsUnicodeDefault = 0x30FB; // the CJK pages' Unicode default character

// ---- double-byte pages: unpacked on first use ---------------------------------------------------

struct DbcsTables {
    std::vector<char16_t> cells;   // kCellCount values, 0 = unassigned
    std::vector<uint16_t> encode;  // 65536 codes (single byte or lead<<8|trail), 0 = none
};

// Trail bytes each page accepts after a lead byte, from the pages' documented layouts.
bool IsTrail(UINT codePage, unsigned b) {
    switch (codePage) {
    case 932: return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
    case 936: return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE);
    case 949: return (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || (b >= 0x81 && b <= 0xFE);
    case 950: return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE);
    }
    return false;
}

bool IsLead(const DoubleBytePage &page, unsigned b) {
    if (b < jqplat::detail::kLeadFirst || b > jqplat::detail::kLeadLast || page.singles[b - 0x80] != 0)
        return false;
    if (page.codePage == 932)
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    return true;
}

// Reads the token stream written by tools/gen_codepages.py.
std::vector<char16_t> UnpackCells(const char *text) {
    static const char kAlphabet[] = "!#$%&'()*+,-./0123456789:;<=>@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^_`"
                                    "abcdefghijklmnopqrstuvwxyz{|}~";
    static_assert(sizeof(kAlphabet) - 1 == 91, "the generator's alphabet has 91 characters");
    int digit[128];
    for (int &d : digit)
        d = -1;
    for (int i = 0; kAlphabet[i]; ++i)
        digit[static_cast<unsigned char>(kAlphabet[i])] = i;

    std::vector<char16_t> cells;
    cells.reserve(jqplat::detail::kCellCount);
    long prev = 0;
    for (const char *p = text; *p;) {
        unsigned long v = 0;
        for (;;) {
            const int c = digit[static_cast<unsigned char>(*p++) & 0x7F];
            if (c >= 45) {
                v = v * 46 + (c - 45);
                continue;
            }
            v = v * 45 + c;
            break;
        }
        const unsigned long n = v / 3;
        switch (v % 3) {
        case 0:
            cells.insert(cells.end(), n + 1, 0);
            break;
        case 1:
            for (unsigned long i = 0; i <= n; ++i)
                cells.push_back(static_cast<char16_t>(++prev));
            break;
        default:
            prev += (n % 2 == 0) ? static_cast<long>(n / 2) : -static_cast<long>((n + 1) / 2);
            cells.push_back(static_cast<char16_t>(prev));
            break;
        }
    }
    cells.resize(jqplat::detail::kCellCount, 0);
    return cells;
}

const DbcsTables &TablesOf(size_t pageIndex) {
    static std::once_flag once[8];
    static DbcsTables tables[8];
    std::call_once(once[pageIndex], [pageIndex] {
        const DoubleBytePage &page = jqplat::detail::kDoubleBytePages[pageIndex];
        DbcsTables &t = tables[pageIndex];
        t.cells = UnpackCells(page.cells);
        t.encode.assign(65536, 0);
        for (unsigned b = 0x80; b < 0x100; ++b)
            if (page.singles[b - 0x80] && !t.encode[page.singles[b - 0x80]])
                t.encode[page.singles[b - 0x80]] = static_cast<uint16_t>(b);
        // Cells run in code order, so the first code seen for a character is its lowest one.
        for (unsigned i = 0; i < jqplat::detail::kCellCount; ++i) {
            const char16_t u = t.cells[i];
            if (u && !t.encode[u])
                t.encode[u] = static_cast<uint16_t>(((jqplat::detail::kLeadFirst + i / jqplat::detail::kTrailCount) << 8) |
                                                    (jqplat::detail::kTrailFirst + i % jqplat::detail::kTrailCount));
        }
        for (size_t i = 0; i < page.preferredCount; ++i)
            t.encode[page.preferred[2 * i]] = page.preferred[2 * i + 1];
    });
    return tables[pageIndex];
}

// ---- which page ---------------------------------------------------------------------------------

struct Page {
    enum Kind { kNone, kUtf8, kSingle, kDouble } kind = kNone;
    UINT codePage = 0;
    size_t index = 0; // into kSingleBytePages or kDoubleBytePages
};

Page FindPage(UINT codePage) {
    if (codePage == CP_ACP || codePage == CP_OEMCP)
        codePage = 1252;
    Page page;
    page.codePage = codePage;
    if (codePage == CP_UTF8) {
        page.kind = Page::kUtf8;
        return page;
    }
    for (size_t i = 0; i < jqplat::detail::kSingleBytePageCount; ++i)
        if (jqplat::detail::kSingleBytePages[i].codePage == codePage) {
            page.kind = Page::kSingle;
            page.index = i;
            return page;
        }
    for (size_t i = 0; i < jqplat::detail::kDoubleBytePageCount; ++i)
        if (jqplat::detail::kDoubleBytePages[i].codePage == codePage) {
            page.kind = Page::kDouble;
            page.index = i;
            return page;
        }
    page.kind = Page::kNone;
    return page;
}

// ---- decoding -----------------------------------------------------------------------------------

// Where a decoder puts its units: counted only, or written to a buffer known to be large enough.
struct CountUnits {
    size_t n = 0;
    void push_back(char16_t) { ++n; }
};
struct WriteUnits {
    char16_t *next;
    void push_back(char16_t unit) { *next++ = unit; }
};

// Appends the UTF-16 of 'src'; false at the first ill-formed sequence when 'strict'.
template <class Out> bool DecodeUtf8(const unsigned char *src, size_t n, bool strict, Out &out) {
    size_t i = 0;
    while (i < n) {
        const unsigned b = src[i];
        if (b < 0x80) {
            out.push_back(static_cast<char16_t>(b));
            ++i;
            continue;
        }
        // Lead byte: length and the range its first continuation byte must lie in (no overlongs,
        // no surrogates, nothing above U+10FFFF).
        unsigned need = 0, lo = 0x80, hi = 0xBF;
        char32_t cp = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            cp = b & 0x0F;
            if (b == 0xE0)
                lo = 0xA0;
            else if (b == 0xED)
                hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            cp = b & 0x07;
            if (b == 0xF0)
                lo = 0x90;
            else if (b == 0xF4)
                hi = 0x8F;
        }
        size_t used = 1;
        bool ok = need > 0;
        for (unsigned k = 0; ok && k < need; ++k) {
            if (i + used >= n) {
                ok = false;
                break;
            }
            const unsigned c = src[i + used];
            if (c < (k == 0 ? lo : 0x80u) || c > (k == 0 ? hi : 0xBFu)) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
            ++used;
        }
        if (!ok) {
            // One replacement for the longest valid beginning of a sequence (at least the lead byte).
            if (strict)
                return false;
            out.push_back(kReplacement);
            i += used;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += used;
    }
    return true;
}

template <class Out> bool DecodeDouble(size_t pageIndex, const unsigned char *src, size_t n, bool strict, Out &out) {
    const DoubleBytePage &page = jqplat::detail::kDoubleBytePages[pageIndex];
    const DbcsTables &t = TablesOf(pageIndex);
    for (size_t i = 0; i < n;) {
        const unsigned b = src[i];
        if (b < 0x80) {
            out.push_back(static_cast<char16_t>(b));
            ++i;
        } else if (!IsLead(page, b)) {
            const char16_t u = page.singles[b - 0x80];
            if (!u && strict)
                return false;
            out.push_back(u ? u : kDbcsUnicodeDefault);
            ++i;
        } else if (i + 1 < n && IsTrail(page.codePage, src[i + 1])) {
            const unsigned trail = src[i + 1];
            const char16_t u = (trail <= jqplat::detail::kTrailLast)
                                   ? t.cells[(b - jqplat::detail::kLeadFirst) * jqplat::detail::kTrailCount +
                                             (trail - jqplat::detail::kTrailFirst)]
                                   : 0;
            if (!u && strict)
                return false;
            out.push_back(u ? u : kDbcsUnicodeDefault);
            i += 2;
        } else {
            if (strict)
                return false;
            out.push_back(kDbcsUnicodeDefault);
            ++i;
        }
    }
    return true;
}

template <class Out> bool Decode(const Page &page, const unsigned char *src, size_t n, bool strict, Out &out) {
    switch (page.kind) {
    case Page::kUtf8:
        return DecodeUtf8(src, n, strict, out);
    case Page::kSingle: {
        const char16_t *high = jqplat::detail::kSingleBytePages[page.index].high;
        for (size_t i = 0; i < n; ++i)
            out.push_back(src[i] < 0x80 ? static_cast<char16_t>(src[i]) : high[src[i] - 0x80]);
        return true;
    }
    default:
        return DecodeDouble(page.index, src, n, strict, out);
    }
}

// ---- encoding -----------------------------------------------------------------------------------

// Appends the UTF-8 of 'src'; a lone surrogate becomes U+FFFD, or fails when 'strict'.
bool EncodeUtf8(const char16_t *src, size_t n, bool strict, std::string &out) {
    for (size_t i = 0; i < n; ++i) {
        char32_t cp = src[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && src[i + 1] >= 0xDC00 && src[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (src[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            if (strict)
                return false;
            cp = kReplacement;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return true;
}

// The code of one character on a single- or double-byte page, 0 when it has none (U+0000 is ASCII).
unsigned CodeOf(const Page &page, char16_t u) {
    if (u < 0x80)
        return u;
    if (page.kind == Page::kSingle) {
        const char16_t *high = jqplat::detail::kSingleBytePages[page.index].high;
        for (unsigned b = 0; b < 128; ++b)
            if (high[b] == u)
                return 0x80 + b;
        return 0;
    }
    return TablesOf(page.index).encode[u];
}

void PutCode(unsigned code, std::string &out) {
    if (code > 0xFF)
        out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
}

bool Overlap(const void *a, size_t aBytes, const void *b, size_t bBytes) {
    const char *pa = static_cast<const char *>(a), *pb = static_cast<const char *>(b);
    return pa < pb + bBytes && pb < pa + aBytes;
}

} // namespace

PLATFORM_API BOOL WINAPI IsValidCodePage(UINT CodePage) {
    // The pseudo pages CP_ACP and CP_OEMCP are not code pages of their own, as on Windows.
    if (CodePage == CP_ACP || CodePage == CP_OEMCP)
        return FALSE;
    return FindPage(CodePage).kind != Page::kNone;
}

PLATFORM_API int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                                            LPWSTR lpWideCharStr, int cchWideChar) {
    const Page page = FindPage(CodePage);
    if (page.kind == Page::kNone || !lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
        (cchWideChar > 0 && !lpWideCharStr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const DWORD allowed = (page.kind == Page::kUtf8) ? MB_ERR_INVALID_CHARS : kMbKnownFlags;
    if ((dwFlags & ~allowed) || ((dwFlags & MB_PRECOMPOSED) && (dwFlags & kMbComposite))) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    const size_t n = (cbMultiByte == -1) ? strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
    if (cchWideChar > 0 && Overlap(lpMultiByteStr, n, lpWideCharStr, cchWideChar * sizeof(WCHAR))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const auto *src = reinterpret_cast<const unsigned char *>(lpMultiByteStr);
    const bool strict = (dwFlags & MB_ERR_INVALID_CHARS) != 0;
    // Counted first, then written once it is known to succeed and fit: nothing is allocated (the
    // library converts every decode on its way to the application), and a failed call leaves the
    // caller's buffer as it was.
    CountUnits count;
    if (!Decode(page, src, n, strict, count)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    if (cchWideChar == 0)
        return static_cast<int>(count.n);
    if (count.n > static_cast<size_t>(cchWideChar)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    WriteUnits write{lpWideCharStr};
    Decode(page, src, n, strict, write);
    return static_cast<int>(count.n);
}

PLATFORM_API int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                                            LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                                            LPBOOL lpUsedDefaultChar) {
    const Page page = FindPage(CodePage);
    if (page.kind == Page::kNone || !lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
        (cbMultiByte > 0 && !lpMultiByteStr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (page.kind == Page::kUtf8) {
        if (dwFlags & ~kWcErrInvalidChars) {
            SetLastError(ERROR_INVALID_FLAGS);
            return 0;
        }
        // UTF-8 has no default character: asking for one is a parameter error on Windows.
        if (lpDefaultChar || lpUsedDefaultChar) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
    } else if (dwFlags & ~kWcKnownFlags) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    size_t n = 0;
    if (cchWideChar == -1) {
        while (lpWideCharStr[n])
            ++n;
        ++n;
    } else {
        n = static_cast<size_t>(cchWideChar);
    }
    if (cbMultiByte > 0 && Overlap(lpWideCharStr, n * sizeof(WCHAR), lpMultiByteStr, cbMultiByte)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }

    std::string out;
    out.reserve(n * 2);
    if (page.kind == Page::kUtf8) {
        if (!EncodeUtf8(lpWideCharStr, n, (dwFlags & kWcErrInvalidChars) != 0, out)) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
    } else {
        // The default character: the caller's (one character of this page, so up to two bytes) or '?'.
        std::string defaultChar = "?";
        if (lpDefaultChar && lpDefaultChar[0]) {
            defaultChar.assign(1, lpDefaultChar[0]);
            if (page.kind == Page::kDouble &&
                IsLead(jqplat::detail::kDoubleBytePages[page.index], static_cast<unsigned char>(lpDefaultChar[0])) &&
                lpDefaultChar[1])
                defaultChar.push_back(lpDefaultChar[1]);
        }
        bool usedDefault = false;
        for (size_t i = 0; i < n; ++i) {
            const char16_t u = lpWideCharStr[i];
            const unsigned code = CodeOf(page, u);
            if (code || u == 0) {
                PutCode(code, out);
                continue;
            }
            // A surrogate pair is one character without a code: one default character for both.
            if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && lpWideCharStr[i + 1] >= 0xDC00 &&
                lpWideCharStr[i + 1] <= 0xDFFF)
                ++i;
            out += defaultChar;
            usedDefault = true;
        }
        if (lpUsedDefaultChar)
            *lpUsedDefaultChar = usedDefault ? TRUE : FALSE;
    }
    if (cbMultiByte == 0)
        return static_cast<int>(out.size());
    if (out.size() > static_cast<size_t>(cbMultiByte)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(out.begin(), out.end(), lpMultiByteStr);
    return static_cast<int>(out.size());
}
