// format.cpp: wide printf of the emulation with the Microsoft meaning of the conversions.
//
// %s / %c take the width of the function (wide), %hs / %hc narrow, %S / %C the opposite width,
// %ls / %lc / %ws / %wc wide. 'l' is 32 bits as on Windows (LONG, DWORD); 'll' and 'I64' 64 bits;
// 'I', 'z', 't' pointer-sized. %p prints the pointer as upper-case hex digits of the pointer's
// width. Narrow text is read as UTF-8 when it is valid UTF-8, else one byte per character (Latin-1).
// %n is not supported: its argument is consumed and nothing is stored. %e %f %g follow the Microsoft
// runtime: ties of the exact decimal expansion round away from zero, exponents have three digits.
#include "internal.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/emulation.h"

namespace {

// Collects output, storing only what fits in the caller's capacity and counting the rest.
struct Sink {
    WCHAR *buffer;
    size_t capacity;
    size_t length = 0;
    void Put(char16_t c) {
        if (length < capacity) buffer[length] = c;
        ++length;
    }
    void Put(const char16_t *text, size_t n) {
        for (size_t i = 0; i < n; ++i) Put(text[i]);
    }
    void Repeat(char16_t c, size_t n) {
        for (size_t i = 0; i < n; ++i) Put(c);
    }
};

struct Field {
    bool left = false, plus = false, space = false, zero = false, alt = false;
    int width = 0;
    int precision = -1;
    enum Length { None, Char, Short, Long32, Long64, Ptr, Wide, LongDouble } length = None;
};

std::u16string Narrow(const char *text, size_t n) {
    std::string_view bytes(text, n);
    std::u16string utf = jqplat::FromUtf8(bytes);
    if (utf.find(u'\xFFFD') == std::u16string::npos || std::string_view(text, n).find("\xEF\xBF\xBD") != std::string_view::npos)
        return utf;
    std::u16string latin;
    for (unsigned char b : bytes) latin += char16_t(b);
    return latin;
}

void Pad(Sink &out, const Field &field, const char16_t *body, size_t n) {
    size_t width = field.width > 0 ? size_t(field.width) : 0;
    size_t fill = width > n ? width - n : 0;
    if (!field.left) out.Repeat(field.zero ? u'0' : u' ', fill);
    out.Put(body, n);
    if (field.left) out.Repeat(u' ', fill);
}

void Integer(Sink &out, Field field, char conv, uint64_t magnitude, bool negative) {
    unsigned base = (conv == 'o') ? 8 : (conv == 'x' || conv == 'X') ? 16 : 10;
    const char *digitsOf = conv == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    char16_t digits[32];
    size_t n = 0;
    for (uint64_t v = magnitude; v != 0; v /= base) digits[n++] = char16_t(digitsOf[v % base]);
    size_t minDigits = field.precision >= 0 ? size_t(field.precision) : 1;
    std::u16string body;
    if (negative) body += u'-';
    else if ((conv == 'd' || conv == 'i') && field.plus) body += u'+';
    else if ((conv == 'd' || conv == 'i') && field.space) body += u' ';
    if (field.alt && magnitude != 0 && base == 16) body += conv == 'X' ? u"0X" : u"0x";
    size_t prefix = body.size();
    size_t zeros = minDigits > n ? minDigits - n : 0;
    if (field.alt && base == 8 && zeros == 0 && (n == 0 || digits[n - 1] != u'0')) zeros = 1;
    body.append(zeros, u'0');
    while (n > 0) body += digits[--n];
    // '0' pads between the sign / prefix and the digits, unless a precision or '-' was given.
    if (field.zero && !field.left && field.precision < 0 && field.width > 0 && size_t(field.width) > body.size())
        body.insert(prefix, size_t(field.width) - body.size(), u'0');
    field.zero = false;
    Pad(out, field, body.data(), body.size());
}

int64_t SignedArg(va_list *args, Field::Length length) {
    switch (length) {
    case Field::Char: return (signed char)va_arg(*args, int);
    case Field::Short: return (short)va_arg(*args, int);
    case Field::Long64: return va_arg(*args, long long);
    case Field::Ptr: return (int64_t)va_arg(*args, intptr_t);
    default: return va_arg(*args, int); // 'l' is 32 bits, as LONG is
    }
}

uint64_t UnsignedArg(va_list *args, Field::Length length) {
    switch (length) {
    case Field::Char: return (unsigned char)va_arg(*args, unsigned);
    case Field::Short: return (unsigned short)va_arg(*args, unsigned);
    case Field::Long64: return va_arg(*args, unsigned long long);
    case Field::Ptr: return (uint64_t)va_arg(*args, uintptr_t);
    default: return va_arg(*args, unsigned);
    }
}

// The exact decimal expansion of a finite, non-negative double: digits[0] stands at 10^exponent.
// A double's expansion is finite (at most 767 significant digits), and the C library prints it
// exactly when asked for enough digits.
struct Decimal {
    std::string digits; // no leading zero unless the value is zero
    int exponent = 0;
};

Decimal Expand(double magnitude) {
    char text[1024];
    std::snprintf(text, sizeof text, "%.800e", magnitude);
    Decimal d;
    const char *e = std::strchr(text, 'e');
    for (const char *p = text; p < e; ++p)
        if (*p != '.') d.digits.push_back(*p);
    d.exponent = std::atoi(e + 1);
    return d;
}

// Rounds to 'keep' significant digits (none or fewer: the place is above the leading digit), half
// away from zero on the exact expansion, as the Microsoft runtime rounds: a tie such as 2.25 to one
// decimal becomes 2.3 where the C library, rounding to even, prints 2.2.
Decimal Round(const Decimal &d, int keep) {
    Decimal r;
    r.exponent = d.exponent;
    if (d.digits.find_first_not_of('0') == std::string::npos) {
        r.exponent = 0;
        return r;
    }
    if (keep < 0)
        return r; // nothing kept and the next digit is a zero: the value rounds to zero
    const char next = size_t(keep) < d.digits.size() ? d.digits[size_t(keep)] : '0';
    r.digits = d.digits.substr(0, size_t(keep));
    r.digits.resize(size_t(keep), '0');
    if (next >= '5') {
        size_t i = r.digits.size();
        while (i > 0 && r.digits[i - 1] == '9') r.digits[--i] = '0';
        if (i > 0) {
            ++r.digits[i - 1];
        } else {
            // All nines (or nothing kept): the carry makes a new leading one a place higher.
            r.digits.insert(r.digits.begin(), '1');
            if (keep > 0) r.digits.pop_back();
            ++r.exponent;
        }
    }
    return r;
}

// The digit of a rounded expansion at 10^place ('0' outside the digits kept).
char DigitAt(const Decimal &d, int place) {
    const long index = long(d.exponent) - place;
    return index >= 0 && size_t(index) < d.digits.size() ? d.digits[size_t(index)] : '0';
}

// d.ddd followed by e+XXX: the Microsoft runtime writes at least three exponent digits.
std::string Scientific(const Decimal &r, int precision, bool alt, char e) {
    std::string body(1, DigitAt(r, r.exponent));
    if (precision > 0 || alt) body += '.';
    for (int i = 1; i <= precision; ++i) body += DigitAt(r, r.exponent - i);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "%c%c%03d", e, r.exponent < 0 ? '-' : '+', r.exponent < 0 ? -r.exponent : r.exponent);
    return body + exponent;
}

std::string Fixed(const Decimal &r, int precision, bool alt) {
    std::string body;
    for (int place = r.exponent > 0 ? r.exponent : 0; place >= 0; --place) body += DigitAt(r, place);
    if (precision > 0 || alt) body += '.';
    for (int i = 1; i <= precision; ++i) body += DigitAt(r, -i);
    return body;
}

// Without '#', %g drops the zeros that end the fraction, and the point if nothing follows it.
void TrimFraction(std::string &body) {
    const size_t point = body.find('.');
    if (point == std::string::npos) return;
    const size_t e = body.find_first_of("eE");
    const size_t end = e == std::string::npos ? body.size() : e;
    size_t last = end;
    while (last > point + 1 && body[last - 1] == '0') --last;
    if (last == point + 1) --last;
    body.erase(last, end - last);
}

// %e %f %g as the Microsoft runtime prints them; long double is double there. Infinities, NaNs and
// %a are left to the C library.
void Floating(Sink &out, const Field &field, char conv, va_list *args) {
    const double v = field.length == Field::LongDouble ? double(va_arg(*args, long double)) : va_arg(*args, double);
    const char lower = char(conv | 0x20);
    if (!std::isfinite(v) || lower == 'a') {
        char format[32];
        std::snprintf(format, sizeof format, "%%%s%s%s%s%s*.*%c", field.left ? "-" : "", field.plus ? "+" : "",
                      field.space ? " " : "", field.zero ? "0" : "", field.alt ? "#" : "", conv);
        char text[512];
        std::snprintf(text, sizeof text, format, field.width, field.precision, v);
        for (const char *p = text; *p; ++p) out.Put(char16_t((unsigned char)*p));
        return;
    }
    const int precision = field.precision >= 0 ? field.precision : 6;
    const char e = (conv == 'E' || conv == 'G') ? 'E' : 'e';
    const Decimal exact = Expand(std::fabs(v));
    std::string body;
    if (lower == 'e') {
        body = Scientific(Round(exact, precision + 1), precision, field.alt, e);
    } else if (lower == 'f') {
        body = Fixed(Round(exact, exact.exponent + 1 + precision), precision, field.alt);
    } else {
        const int significant = precision == 0 ? 1 : precision;
        const Decimal r = Round(exact, significant);
        if (r.exponent < -4 || r.exponent >= significant)
            body = Scientific(r, significant - 1, field.alt, e);
        else
            body = Fixed(r, significant - 1 - r.exponent, field.alt);
        if (!field.alt) TrimFraction(body);
    }
    std::string sign = std::signbit(v) ? "-" : field.plus ? "+" : field.space ? " " : "";
    // '0' pads between the sign and the digits, unless '-' was given.
    if (field.zero && !field.left && field.width > 0 && size_t(field.width) > sign.size() + body.size())
        body.insert(0, size_t(field.width) - sign.size() - body.size(), '0');
    body.insert(0, sign);
    std::u16string wide(body.begin(), body.end());
    Field s = field;
    s.zero = false;
    Pad(out, s, wide.data(), wide.size());
}

void Format(Sink &out, const WCHAR *format, va_list *args) {
    for (const WCHAR *p = format; *p;) {
        if (*p != u'%') {
            out.Put(*p++);
            continue;
        }
        ++p;
        Field field;
        for (;; ++p) {
            if (*p == u'-') field.left = true;
            else if (*p == u'+') field.plus = true;
            else if (*p == u' ') field.space = true;
            else if (*p == u'0') field.zero = true;
            else if (*p == u'#') field.alt = true;
            else break;
        }
        if (*p == u'*') {
            field.width = va_arg(*args, int);
            if (field.width < 0) {
                field.left = true;
                field.width = -field.width;
            }
            ++p;
        } else {
            while (*p >= u'0' && *p <= u'9') field.width = field.width * 10 + (*p++ - u'0');
        }
        if (*p == u'.') {
            ++p;
            field.precision = 0;
            if (*p == u'*') {
                field.precision = va_arg(*args, int);
                if (field.precision < 0) field.precision = -1; // as if omitted
                ++p;
            } else {
                while (*p >= u'0' && *p <= u'9') field.precision = field.precision * 10 + (*p++ - u'0');
            }
        }
        if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') { field.length = Field::Long64; p += 3; }
        else if (p[0] == u'I' && p[1] == u'3' && p[2] == u'2') { field.length = Field::None; p += 3; }
        else if (p[0] == u'h' && p[1] == u'h') { field.length = Field::Char; p += 2; }
        else if (p[0] == u'l' && p[1] == u'l') { field.length = Field::Long64; p += 2; }
        else if (*p == u'h') { field.length = Field::Short; ++p; }
        else if (*p == u'l') { field.length = Field::Long32; ++p; }
        else if (*p == u'w') { field.length = Field::Wide; ++p; }
        else if (*p == u'I' || *p == u'z' || *p == u't') { field.length = Field::Ptr; ++p; }
        else if (*p == u'j') { field.length = Field::Long64; ++p; }
        else if (*p == u'L') { field.length = Field::LongDouble; ++p; }
        if (*p == 0) break; // a lone '%' at the end prints nothing
        const char16_t conv = *p++;
        // 'h' makes strings and characters narrow, 'l' / 'w' wide; otherwise %s follows the
        // function (wide) and %S the opposite.
        const bool narrowText = field.length == Field::Short ||
                                ((conv == u'S' || conv == u'C') && field.length != Field::Long32 && field.length != Field::Wide);
        switch (conv) {
        case u'd':
        case u'i': {
            int64_t v = SignedArg(args, field.length);
            Integer(out, field, 'd', v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v), v < 0);
            break;
        }
        case u'u':
        case u'o':
        case u'x':
        case u'X':
            Integer(out, field, char(conv), UnsignedArg(args, field.length), false);
            break;
        case u'p': {
            Field ptr;
            ptr.left = field.left;
            ptr.width = field.width;
            ptr.precision = int(2 * sizeof(void *));
            Integer(out, ptr, 'X', uint64_t(uintptr_t(va_arg(*args, void *))), false);
            break;
        }
        case u'c':
        case u'C': {
            int v = va_arg(*args, int);
            char16_t c = narrowText ? char16_t((unsigned char)v) : char16_t(v);
            Field s = field;
            s.precision = -1;
            Pad(out, s, &c, 1);
            break;
        }
        case u's':
        case u'S': {
            std::u16string text;
            if (narrowText) {
                const char *s = va_arg(*args, const char *);
                if (!s) s = "(null)";
                size_t n = field.precision >= 0 ? strnlen(s, size_t(field.precision)) : std::strlen(s);
                text = Narrow(s, n);
            } else {
                const WCHAR *s = va_arg(*args, const WCHAR *);
                if (!s) s = u"(null)";
                size_t n = 0;
                while (s[n] && (field.precision < 0 || n < size_t(field.precision))) ++n;
                text.assign(s, n);
            }
            Pad(out, field, text.data(), text.size());
            break;
        }
        case u'e':
        case u'E':
        case u'f':
        case u'F':
        case u'g':
        case u'G':
        case u'a':
        case u'A':
            Floating(out, field, char(conv), args);
            break;
        case u'n':
            (void)va_arg(*args, void *);
            break;
        case u'%':
            out.Put(u'%');
            break;
        default:
            out.Put(conv); // unknown conversions print themselves
            break;
        }
    }
}

} // namespace

// _vsnwprintf as the Microsoft CRT documents it: with len the length of the full text, len < count
// stores it and a terminator; len == count stores it without a terminator and returns len;
// len > count stores count units, no terminator, and returns -1. A NULL buffer with count 0 returns
// the length the text needs.
PLATFORM_API int __cdecl _vsnwprintf(WCHAR *buffer, size_t nCount, const WCHAR *format, va_list args) {
    if (!format || (!buffer && nCount != 0)) return -1;
    Sink out{buffer, buffer ? nCount : 0};
    va_list copy;
    va_copy(copy, args);
    Format(out, format, &copy);
    va_end(copy);
    if (!buffer) return int(out.length);
    if (out.length < nCount) {
        buffer[out.length] = 0;
        return int(out.length);
    }
    return out.length == nCount ? int(out.length) : -1;
}

PLATFORM_API int __cdecl _snwprintf(WCHAR *buffer, size_t nCount, const WCHAR *format, ...) {
    va_list args;
    va_start(args, format);
    int n = _vsnwprintf(buffer, nCount, format, args);
    va_end(args);
    return n;
}

// wsprintfW writes at most 1024 units including the terminator, as user32's does, and always
// terminates; it returns the units stored without the terminator.
PLATFORM_API int WINAPIV wsprintfW(LPWSTR buffer, LPCWSTR format, ...) {
    const size_t kLimit = 1024;
    va_list args;
    va_start(args, format);
    int n = _vsnwprintf(buffer, kLimit, format, args);
    va_end(args);
    if (n < 0 || size_t(n) >= kLimit) {
        buffer[kLimit - 1] = 0;
        n = int(kLimit - 1);
    }
    return n;
}
