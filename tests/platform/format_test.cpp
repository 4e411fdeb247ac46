// format_test.cpp: wide printf with the Microsoft meaning of the conversions, and its bounds.
#include "platform_test_support.h"

#include <functional>
#include <vector>

using jqtest::WString;

namespace {

struct FormatCase {
    const char *format; // for the trace
    WString expected;
    std::function<int(WCHAR *, size_t)> print;
};

#define CASE(expected, fmt, ...) \
    FormatCase { #fmt, TEXT(expected), [](WCHAR *b, size_t n) { return _snwprintf(b, n, TEXT(fmt), __VA_ARGS__); } }

TEST(WideFormat, ConversionsFlagsWidthAndPrecision) {
    const FormatCase cases[] = {
        CASE("-1 -1 4294967295", "%d %i %u", -1, -1, -1),
        CASE("ff FF 10", "%x %X %o", 255, 255, 8),
        CASE("0xff 010 0 0X1F", "%#x %#o %#X %#X", 255, 8, 0, 31),
        CASE("+5  5 -5", "%+d % d %+d", 5, 5, -5),
        CASE("   42|42   |00042|-0042", "%5d|%-5d|%05d|%05d", 42, 42, 42, -42),
        CASE("007|     007|007     |", "%.3d|%8.3d|%-8.3d|", 7, 7, 7),
        CASE("   1|2   |003", "%*d|%-*d|%.*d", 4, 1, 4, 2, 3, 3),
        CASE("%||x", "%%|%.0d|%.0dx", 0, 0),
        CASE("wide|wide|narrow|narrow|narrow", "%s|%ls|%hs|%S|%hS", TEXT("wide"), TEXT("wide"), "narrow", "narrow", "narrow"),
        CASE("WXnmo", "%c%lc%hc%C%hC", TEXT('W'), TEXT('X'), 'n', 'm', 'o'),
        CASE("ab|   ab|ab   |abc", "%.2s|%5s|%-5s|%.3hs", TEXT("abcdef"), TEXT("ab"), TEXT("ab"), "abcdef"),
        // 'l' is 32 bits on Windows: LONG and DWORD print with %ld / %lu.
        CASE("-7 4000000000 ffffffff", "%ld %lu %lx", (LONG)-7, (DWORD)4000000000u, (DWORD)0xFFFFFFFFu),
        CASE("-9000000000 18446744073709551615 1234567890abcdef", "%I64d %llu %I64x", -9000000000LL,
             18446744073709551615ULL, 0x1234567890ABCDEFULL),
        CASE("4464 1 -1", "%hd %hu %hd", 70000, 65537, 65535),
        CASE("123 456", "%Iu %zu", (size_t)123, (size_t)456),
        CASE("(null)|(null)", "%s|%hs", (const WCHAR *)NULL, (const char *)NULL),
        // Floating point as the Microsoft runtime prints it: a tie of the exact decimal expansion
        // rounds away from zero (2.25 is exact in binary: "2.3", where the C library's
        // round-to-even gives "2.2"), and exponents have at least three digits.
        CASE("1.50|  2.3|3e+000", "%.2f|%5.1f|%.0e", 1.5, 2.25, 3.0),
        CASE("1|3|-1|-2.3|0.13|1.13e+000|2.3", "%.0f|%.0f|%.0f|%.1f|%.2f|%.2e|%.2g", 0.5, 2.5, -0.5, -2.25, 0.125,
             1.125, 2.25),
        // Just below a half in binary is no tie: 0.15, 1.45 and 1.0005 are stored a little low.
        CASE("0.1|1.4|1.000", "%.1f|%.1f|%.3f", 0.15, 1.45, 1.0005),
        CASE("1.000000e+100|1.000000E-300|1e-005|1E+006|1.234e-005", "%e|%E|%g|%G|%g", 1e100, 1e-300, 1e-5, 1e6,
             1.234e-5),
        CASE("-0003.14|+2.50e+000|2.3       |-0001e-007", "%08.2f|%+.2e|%-10.1f|%010g", -3.14159, 2.5, 2.25, -1e-7),
        // %g takes the exponent after rounding, and drops the zeros that end the fraction unless '#'.
        CASE("123456|0.0001|1e+006|1e+004|0.1|0.00013", "%g|%g|%g|%.3g|%.10g|%.2g", 123456.0, 0.0001, 999999.5,
             9995.0, 0.1, 0.000125),
        CASE("1.|2.e+000|1.00000", "%#.0f|%#.0e|%#g", 1.0, 2.0, 1.0),
        CASE("0.000000e+000|0|-0.000000|-0.00", "%e|%g|%f|%.2f", 0.0, 0.0, -0.0, -0.0001),
    };
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(c.format);
        WCHAR buffer[128];
        int n = c.print(buffer, 128);
        ASSERT_GE(n, 0);
        EXPECT_EQ(c.expected, WString(buffer, size_t(n)));
        EXPECT_EQ(0, buffer[n]);
    }
}

TEST(WideFormat, PointerIsUpperCaseHexOfThePointersWidth) {
    WCHAR buffer[64];
    int n = _snwprintf(buffer, 64, TEXT("%p"), (void *)(ULONG_PTR)0xABC12);
    const WString expected = sizeof(void *) == 8 ? TEXT("00000000000ABC12") : TEXT("000ABC12");
    EXPECT_EQ(expected, WString(buffer, size_t(n > 0 ? n : 0)));
}

TEST(WideFormat, NeverWritesPastTheCountAndSignalsOverflow) {
    struct Row {
        size_t count;
        int result;
        bool terminated;
    } const rows[] = {
        {10, 6, true},  // fits with its terminator
        {7, 6, true},
        {6, 6, false},  // fits exactly: no room for the terminator
        {4, -1, false}, // too long: count units stored, no terminator
        {0, -1, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.count);
        WCHAR buffer[16];
        for (WCHAR &c : buffer) c = WCHAR('#');
        EXPECT_EQ(row.result, _snwprintf(buffer, row.count, TEXT("%s%d"), TEXT("abc"), 123));
        const WString text = TEXT("abc123");
        const size_t stored = row.count < text.size() ? row.count : text.size();
        EXPECT_EQ(text.substr(0, stored), WString(buffer, stored));
        EXPECT_EQ(row.terminated ? WCHAR(0) : WCHAR('#'), buffer[stored]);
        for (size_t i = stored + 1; i < 16; ++i) ASSERT_EQ(WCHAR('#'), buffer[i]) << "unit " << i;
    }
}

TEST(WideFormat, WsprintfTerminatesAndReturnsTheLength) {
    WCHAR buffer[1100];
    for (WCHAR &c : buffer) c = WCHAR('#');
    EXPECT_EQ(10, wsprintfW(buffer, TEXT("%d-%s-%04X"), 12, TEXT("ab"), 0x2A));
    EXPECT_EQ(WString(TEXT("12-ab-002A")), WString(buffer));
}

} // namespace
