// strings.cpp: UTF-8 / UTF-16 conversion and case folding shared by the emulation and its users.
#include "internal.h"

#include "platform/emulation.h"

namespace jqplat {

// Never fails: unpaired surrogates turn into U+FFFD, and embedded zeros are converted like other
// units.
std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. The extra increment below skips the low half, which would otherwise be read
            // again as a lone surrogate.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD; // a lone surrogate has no UTF-8 form
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string FromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char b = (unsigned char)text[i];
        uint32_t c;
        size_t len;
        // Smallest value that needs this length; C0 80 decodes to 0, below 0x80, and is refused as
        // overlong.
        uint32_t min;
        if (b < 0x80) { c = b; len = 1; min = 0; }
        else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; len = 2; min = 0x80; }
        else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; len = 3; min = 0x800; }
        else if ((b & 0xF8) == 0xF0) { c = b & 0x07; len = 4; min = 0x10000; }
        else { out += u'\xFFFD'; ++i; continue; }
        size_t j = 1;
        for (; j < len && i + j < text.size(); ++j) {
            unsigned char t = (unsigned char)text[i + j];
            // Leaves j at the offending byte, so that it is read again as a possible lead byte: E2
            // 82 41 gives one U+FFFD, then 'A'.
            if ((t & 0xC0) != 0x80) break;
            c = (c << 6) | (t & 0x3F);
        }
        // Truncated, overlong, surrogate or out-of-range sequences become one replacement character.
        if (j < len || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += u'\xFFFD';
            i += j;
            continue;
        }
        i += len;
        if (c >= 0x10000) {
            // The 20 bits left are split in two: 0x1F600 leaves 0xF600, giving D83D and DE00.
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

namespace detail {

std::u16string Wide(const WCHAR *text) { return text ? std::u16string(text) : std::u16string(); }

// Takes exactly n units, zeros included, so a non-null text must have n readable units.
std::u16string Wide(const WCHAR *text, size_t n) {
    return text ? std::u16string(text, n) : std::u16string();
}

// Folds towards upper case, one unit to one unit. Letters outside these ranges stay as they are.
char16_t FoldCase(char16_t c) {
    if (c >= u'a' && c <= u'z') return char16_t(c - 0x20);
    if (c < 0x80) return c;
    // 0xF7 is the division sign, not a letter; 0xFF is left out because its capital, U+0178, lies
    // outside Latin-1.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return char16_t(c - 0x20);   // Latin-1
    if (c >= 0x430 && c <= 0x44F) return char16_t(c - 0x20);                  // Cyrillic
    if (c >= 0x450 && c <= 0x45F) return char16_t(c - 0x50);
    // Final sigma, 0x3C2, has no capital 0x20 below it and stays distinct from 0x3C3.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return char16_t(c - 0x20);   // Greek
    return c;
}

// Folds unit by unit, so the length is kept and surrogate pairs pass unchanged.
std::u16string FoldCase(std::u16string_view text) {
    std::u16string out(text);
    for (auto &c : out) c = FoldCase(c);
    return out;
}

} // namespace detail
} // namespace jqplat

// Counts UTF-16 units, so a surrogate pair counts as two.
PLATFORM_API int WINAPI lstrlenW(LPCWSTR lpString) {
    if (lpString == NULL) return 0;
    int n = 0;
    while (lpString[n] != 0) ++n;
    return n;
}
