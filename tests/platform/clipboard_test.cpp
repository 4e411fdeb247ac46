// clipboard_test.cpp: opening, emptying, setting and reading the clipboard, and who may do so when.
#include <cstring>
#include <functional>

#include "desktop_test_support.h"

namespace {

using jqtest::WString;

// A CF_UNICODETEXT block as the platform's clipboard takes it.
HANDLE TextBlock(const WCHAR *text) {
    const size_t bytes = (WString(text).size() + 1) * sizeof(WCHAR);
#ifdef _WIN32
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    memcpy(GlobalLock(block), text, bytes);
    GlobalUnlock(block);
    return block;
#else
    HLOCAL block = LocalAlloc(LMEM_FIXED, bytes);
    memcpy(block, text, bytes);
    return block;
#endif
}

WString ReadText(HANDLE block) {
#ifdef _WIN32
    WString text(static_cast<const WCHAR *>(GlobalLock(block)));
    GlobalUnlock(block);
    return text;
#else
    return WString(static_cast<const WCHAR *>(block));
#endif
}

class Clipboard : public ::testing::Test {
protected:
    void TearDown() override {
        // Leave it closed whatever a failed check left behind.
        CloseClipboard();
    }
};

TEST_F(Clipboard, TextSetIsTextRead) {
    ASSERT_TRUE(OpenClipboard(NULL));
    ASSERT_TRUE(EmptyClipboard());
    HANDLE block = TextBlock(TEXT("scanned 0123"));
    EXPECT_EQ(block, SetClipboardData(CF_UNICODETEXT, block));
    ASSERT_TRUE(CloseClipboard());

    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    ASSERT_TRUE(OpenClipboard(NULL));
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    ASSERT_TRUE(data != NULL);
    EXPECT_TRUE(ReadText(data) == TEXT("scanned 0123"));
    // Emptying drops every format.
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_EQ(NULL, GetClipboardData(CF_UNICODETEXT));
    ASSERT_TRUE(CloseClipboard());
}

TEST_F(Clipboard, CallsThatNeedItOpenFailWhenItIsNot) {
    const struct {
        const char *what;
        std::function<bool()> fails;
    } rows[] = {
        {"CloseClipboard", [] { return !CloseClipboard(); }},
        {"EmptyClipboard", [] { return !EmptyClipboard(); }},
        {"GetClipboardData", [] { return GetClipboardData(CF_UNICODETEXT) == NULL; }},
        {"SetClipboardData", [] {
             HANDLE block = TextBlock(TEXT("x"));
             const bool failed = SetClipboardData(CF_UNICODETEXT, block) == NULL;
#ifdef _WIN32
             GlobalFree(block);
#else
             LocalFree(block);
#endif
             return failed;
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        SetLastError(0xdeadbeef);
        EXPECT_TRUE(row.fails());
        EXPECT_EQ(static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN), GetLastError());
    }
}

TEST_F(Clipboard, OneThreadAtATimeHasItOpen) {
    ASSERT_TRUE(OpenClipboard(NULL));
    BOOL openedMeanwhile = TRUE, closedMeanwhile = TRUE;
    ASSERT_TRUE(jqtest::RunOnThread([&] {
        openedMeanwhile = OpenClipboard(NULL);
        closedMeanwhile = CloseClipboard(); // not this thread's to close
    }));
    EXPECT_FALSE(openedMeanwhile);
    EXPECT_FALSE(closedMeanwhile);
    ASSERT_TRUE(CloseClipboard());

    BOOL openedAfter = FALSE, closedAfter = FALSE;
    ASSERT_TRUE(jqtest::RunOnThread([&] {
        openedAfter = OpenClipboard(NULL);
        closedAfter = CloseClipboard();
    }));
    EXPECT_TRUE(openedAfter);
    EXPECT_TRUE(closedAfter);
}

} // namespace
