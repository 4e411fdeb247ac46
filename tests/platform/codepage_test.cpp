// codepage_test.cpp: MultiByteToWideChar, WideCharToMultiByte and IsValidCodePage on the code pages the
// library's users have, checked against characters whose codes the standards fix.
#include <functional>
#include <string>

#include "platform_test_support.h"

namespace {

using jqtest::WString;

// One row for both directions. A character that has two codes on its page can only be listed with
// the code that the conversion back to bytes chooses, or the round trip fails.
struct PageCase {
    const char *what;
    UINT codePage;
    std::string bytes;
    WString text;
};

// Each row converts both ways: bytes -> UTF-16 and back to the same bytes.
const PageCase kPageCases[] = {
    {"1252 euro sign at 0x80", 1252, "\x80", TEXT("\x20AC")},
    {"1252 0x81, unassigned, is its C1 control", 1252, "\x81", TEXT("\x0081")},
    {"1252 0x8A..0x9F punctuation and letters", 1252, "\x8A\x93\x94\x9F", TEXT("\x0160\x201C\x201D\x0178")},
    {"1252 Latin-1 upper half", 1252, "\xE9\xFF", TEXT("\x00E9\x00FF")},
    {"1250 Central European", 1250, "\x8A\xB9\xE8", TEXT("\x0160\x0105\x010D")},
    {"1251 Cyrillic", 1251, "\xC0\xFF\xA8", TEXT("\x0410\x044F\x0401")},
    {"1253 Greek", 1253, "\xC1\xF9\xA2", TEXT("\x0391\x03C9\x0386")},
    {"1254 Turkish", 1254, "\xD0\xDD\xFE", TEXT("\x011E\x0130\x015F")},
    {"932 kanji", 932, "\x93\xFA\x96\x7B", TEXT("\x65E5\x672C")},
    {"932 hiragana and ASCII", 932, "a\x82\xA0", TEXT("a\x3042")},
    {"932 half-width katakana is one byte", 932, "\xB1\xDF", TEXT("\xFF71\xFF9F")},
    {"932 NEC row 13 circled digit", 932, "\x87\x40", TEXT("\x2460")},
    {"932 small roman numeral: the IBM code, not its NEC-selected copy", 932, "\xFA\x40", TEXT("\x2170")},
    {"936 GB2312 hanzi", 936, "\xD6\xD0\xCE\xC4", TEXT("\x4E2D\x6587")},
    {"936 GBK extension", 936, "\x81\x40", TEXT("\x4E02")},
    {"949 KS X 1001 hangul", 949, "\xC7\xD1\xB1\xB9", TEXT("\xD55C\xAD6D")},
    {"949 UHC extension hangul", 949, "\x81\x41", TEXT("\xAC02")},
    {"950 Big5 hanzi", 950, "\xA4\xA4\xA4\xE5", TEXT("\x4E2D\x6587")},
    {"950 euro sign", 950, "\xA3\xE1", TEXT("\x20AC")},
    {"UTF-8 two and three bytes", CP_UTF8, "\xC3\xA9\xE2\x82\xAC", TEXT("\x00E9\x20AC")},
    {"UTF-8 four bytes give a surrogate pair", CP_UTF8, "\xF0\x9F\x98\x80", TEXT("\xD83D\xDE00")},
};

// The length is passed explicitly, so no terminator is converted and the result holds just the
// text. A failed conversion gives an empty string, which no row expects. Rows must fit in 64
// units.
WString ToWide(UINT codePage, const std::string &bytes, DWORD flags = 0) {
    WCHAR out[64];
    const int n = MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), out, 64);
    return WString(out, n > 0 ? n : 0);
}

// The default character and the used flag are both NULL because this also serves the UTF-8 rows,
// and UTF-8 refuses either argument.
std::string ToBytes(UINT codePage, const WString &text) {
    char out[64];
    const int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out, 64, NULL, NULL);
    return std::string(out, n > 0 ? n : 0);
}

TEST(CodePages, ConvertBothWaysOnEveryPage) {
    for (const PageCase &c : kPageCases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(ToWide(c.codePage, c.bytes) == c.text);
        // Going back from the expected text, not from the converted one, keeps the two directions
        // independent: an error in one cannot hide an error in the other.
        EXPECT_EQ(c.bytes, ToBytes(c.codePage, c.text));
    }
}

TEST(CodePages, ValidPagesAreExactlyTheSupportedOnes) {
    const struct {
        UINT codePage;
        BOOL valid;
    } rows[] = {
        {1250, TRUE}, {1251, TRUE}, {1252, TRUE},  {1253, TRUE}, {1254, TRUE}, {932, TRUE},
        {936, TRUE},  {949, TRUE},  {950, TRUE},   {CP_UTF8, TRUE},
        // The pseudo pages name another page; they are not pages of their own.
        {CP_ACP, FALSE}, {CP_OEMCP, FALSE}, {12345, FALSE}, {65535, FALSE},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.codePage);
        // The result is compared with TRUE itself, so a valid page has to answer exactly 1, not
        // just some nonzero value.
        EXPECT_EQ(row.valid, IsValidCodePage(row.codePage));
    }
}

TEST(CodePages, TerminatorAndBufferSizes) {
    WCHAR wide[8];
    // -1: the terminator is converted and counted.
    EXPECT_EQ(4, MultiByteToWideChar(1252, 0, "ab\x80", -1, NULL, 0));
    // The size query before this and the real conversion must agree: a, b, the euro sign and the
    // terminator make 4.
    ASSERT_EQ(4, MultiByteToWideChar(1252, 0, "ab\x80", -1, wide, 8));
    EXPECT_TRUE(WString(wide) == TEXT("ab\x20AC"));
    // An explicit length converts just those bytes, with no terminator added.
    wide[2] = TEXT('#');
    // Only a and b are written, to places 0 and 1, so the mark put in place 2 must survive. A
    // terminator added by the call would overwrite it.
    EXPECT_EQ(2, MultiByteToWideChar(1252, 0, "abc", 2, wide, 8));
    EXPECT_EQ(TEXT('#'), wide[2]);
    // Too small a buffer converts nothing.
    SetLastError(0xdeadbeef);
    // Two kanji and the terminator need three units, one more than the buffer is said to have.
    EXPECT_EQ(0, MultiByteToWideChar(932, 0, "\x93\xFA\x96\x7B", -1, wide, 2));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());

    char bytes[8];
    // A double-byte character counts two bytes.
    EXPECT_EQ(5, WideCharToMultiByte(932, 0, TEXT("\x65E5\x672C"), -1, NULL, 0, NULL, NULL));
    SetLastError(0xdeadbeef);
    // Two bytes for each kanji and one for the terminator make 5. A size of 4 would hold both
    // characters but not the terminator, and that is already a failure.
    EXPECT_EQ(0, WideCharToMultiByte(932, 0, TEXT("\x65E5\x672C"), -1, bytes, 4, NULL, NULL));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
}

TEST(CodePages, Utf8IllFormedInput) {
    // Each ill-formed piece becomes one U+FFFD, unless the caller asks for failure.
    EXPECT_TRUE(ToWide(CP_UTF8, "a\x80" "b") == TEXT("a\xFFFD" "b"));
    // 0xC3 opens a two-byte sequence, but the parenthesis cannot continue it. Only the 0xC3 is
    // replaced, and the parenthesis is kept as a character of its own.
    EXPECT_TRUE(ToWide(CP_UTF8, "\xC3(") == TEXT("\xFFFD("));
    WCHAR out[8];
    SetLastError(0xdeadbeef);
    EXPECT_EQ(0, MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\x80", 2, out, 8));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION), GetLastError());
    // Well-formed input passes under the same flag: two bytes give one character, so the flag
    // rejects bad input only.
    EXPECT_EQ(1, MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xC3\xA9", 2, out, 8));
}

TEST(CodePages, CharactersWithoutACodeBecomeTheDefaultCharacter) {
    char out[8];
    BOOL used = FALSE;
    // U+4E2D has no code in 1252.
    ASSERT_EQ(3, WideCharToMultiByte(1252, 0, TEXT("a\x4E2D" "b"), 3, out, 8, NULL, &used));
    // The output has no terminator because the input length was explicit, so the string is built
    // from the three bytes counted.
    EXPECT_EQ(std::string("a?b"), std::string(out, 3));
    EXPECT_TRUE(used);
    // Cleared so that the TRUE checked below can only come from the next call.
    used = FALSE;
    ASSERT_EQ(1, WideCharToMultiByte(1252, 0, TEXT("\x4E2D"), 1, out, 8, "*", &used));
    EXPECT_EQ('*', out[0]);
    EXPECT_TRUE(used);
    // The flag is still TRUE from the call before, so finding it FALSE afterwards shows that the
    // conversion clears it when every character has a code.
    ASSERT_EQ(2, WideCharToMultiByte(1252, 0, TEXT("ok"), 2, out, 8, NULL, &used));
    EXPECT_FALSE(used);
}

// Composition flags, named here: src/ uses none, so the emulation's header does not declare them.
constexpr DWORD kMbComposite = 0x00000002;
constexpr DWORD kWcCompositeCheck = 0x00000200;

TEST(CodePages, ParameterErrors) {
    WCHAR wide[8];
    char bytes[8];
    BOOL used;
    // UTF-8 takes flags 0 or the invalid-characters flag only, and no default character: Wine
    // converts regardless, where Windows refuses.
    const char *const wineUtf8 = "Wine converts UTF-8 with flags or default-character arguments that it must refuse";
    // Each row holds a call to run later, the last error it must leave and whether Wine is known
    // to convert anyway. The calls use the buffers above by reference, so the table must not
    // outlive them.
    const struct {
        const char *what;
        std::function<int()> call;
        DWORD error;
        bool wineConverts;
    } rows[] = {
        {"unknown page to UTF-16", [&] { return MultiByteToWideChar(12345, 0, "a", 1, wide, 8); },
         ERROR_INVALID_PARAMETER, false},
        {"unknown page from UTF-16", [&] { return WideCharToMultiByte(12345, 0, TEXT("a"), 1, bytes, 8, NULL, NULL); },
         ERROR_INVALID_PARAMETER, false},
        {"zero-length input", [&] { return MultiByteToWideChar(1252, 0, "a", 0, wide, 8); }, ERROR_INVALID_PARAMETER,
         false},
        {"NULL input", [&] { return MultiByteToWideChar(1252, 0, NULL, 1, wide, 8); }, ERROR_INVALID_PARAMETER, false},
        {"NULL output with a size", [&] { return MultiByteToWideChar(1252, 0, "a", 1, NULL, 8); },
         ERROR_INVALID_PARAMETER, false},
        {"UTF-8 reports no use of a default character",
         [&] { return WideCharToMultiByte(CP_UTF8, 0, TEXT("a"), 1, bytes, 8, NULL, &used); }, ERROR_INVALID_PARAMETER,
         true},
        {"UTF-8 takes no default character",
         [&] { return WideCharToMultiByte(CP_UTF8, 0, TEXT("a"), 1, bytes, 8, "?", NULL); }, ERROR_INVALID_PARAMETER,
         true},
        {"UTF-8 takes no MB_PRECOMPOSED", [&] { return MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "a", 1, wide, 8); },
         ERROR_INVALID_FLAGS, true},
        {"UTF-8 takes no MB_COMPOSITE", [&] { return MultiByteToWideChar(CP_UTF8, kMbComposite, "a", 1, wide, 8); },
         ERROR_INVALID_FLAGS, true},
        {"UTF-8 takes no WC_COMPOSITECHECK",
         [&] { return WideCharToMultiByte(CP_UTF8, kWcCompositeCheck, TEXT("a"), 1, bytes, 8, NULL, NULL); },
         ERROR_INVALID_FLAGS, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // A marker that matches none of the expected errors: a call that fails without setting an
        // error leaves it in place and is caught.
        SetLastError(0xdeadbeef);
        const int result = row.call();
        // The error is read right after the call, since the checks below could run code that
        // changes it.
        const DWORD error = GetLastError();
        // The Wine allowance follows the row's own flag, which is set for the UTF-8 rows alone.
        // The rows on unknown pages, empty input and NULL buffers have to hold there as well.
        JQ_TODO_WINE_IF(row.wineConverts, wineUtf8) EXPECT_EQ(0, result);
        JQ_TODO_WINE_IF(row.wineConverts, wineUtf8) EXPECT_EQ(row.error, error);
    }
}

} // namespace
