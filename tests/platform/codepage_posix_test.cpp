// codepage_posix_test.cpp: code-page choices of the emulated device that real Windows leaves to the
// machine (the ANSI page) or answers differently from version to version (broken double-byte input).
#include "platform_test_support.h"

namespace {

using jqtest::WString;

// A failed conversion comes back as an empty string. With n = -1 the terminator is converted and
// counted too, so it stays in the returned string.
WString ToWide(UINT codePage, const char *bytes, int n, DWORD flags = 0) {
    WCHAR out[16];
    const int got = MultiByteToWideChar(codePage, flags, bytes, n, out, 16);
    return WString(out, got > 0 ? got : 0);
}

// In Latin-1 the bytes 0x80 and 0x9F are control characters, so the euro sign and U+0178 tell page
// 1252 apart from it.
TEST(DeviceCodePages, AnsiAndOemPagesAre1252) {
    EXPECT_TRUE(ToWide(CP_ACP, "\x80\x9F", 2) == TEXT("\x20AC\x0178"));
    EXPECT_TRUE(ToWide(CP_OEMCP, "\x80", 1) == TEXT("\x20AC"));
    char out[4];
    ASSERT_EQ(1, WideCharToMultiByte(CP_ACP, 0, TEXT("\x20AC"), 1, out, 4, NULL, NULL));
    EXPECT_EQ('\x80', out[0]);
}

TEST(DeviceCodePages, BrokenDoubleByteInputNeverSwallowsTheNextByte) {
    // Without flags a broken piece becomes one U+30FB. In 932, 0x31 cannot trail 0x93, so the lead
    // byte alone is replaced and the 1 survives; the unassigned pair in 949 is replaced as a
    // whole.
    const struct {
        const char *what;
        UINT codePage;
        const char *bytes;
        int n;
        WString expected;
    } rows[] = {
        {"lead byte at the end", 932, "a\x93", 2, TEXT("a\x30FB")},
        {"lead byte before a byte that cannot trail it", 932, "\x93" "1", 2, TEXT("\x30FB" "1")},
        {"lead byte before the terminator", 936, "\xD6", -1, WString(TEXT("\x30FB")) + WCHAR(0)},
        {"unassigned pair is one character", 949, "\xC9\xA1" "b", 3, TEXT("\x30FB" "b")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_TRUE(ToWide(row.codePage, row.bytes, row.n) == row.expected);
        WCHAR out[16];
        SetLastError(0xdeadbeef);
        // The same input must fail as a whole once the caller asks for errors.
        EXPECT_EQ(0, MultiByteToWideChar(row.codePage, MB_ERR_INVALID_CHARS, row.bytes, row.n, out, 16));
        EXPECT_EQ(static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION), GetLastError());
    }
}

} // namespace
