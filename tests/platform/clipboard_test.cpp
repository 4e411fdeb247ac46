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
    // A window of this thread to open it with (an edit control needs no class of the test's own).
    HWND window = CreateWindowExW(0, TEXT("Edit"), TEXT(""), WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                                  GetModuleHandleW(NULL), NULL);
    ASSERT_TRUE(window != NULL);
    const struct {
        const char *what;
        HWND owner;
        bool wineLetsAnotherThreadIn;
    } rows[] = {
        {"opened without a window", NULL, true},
        {"opened with a window", window, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(OpenClipboard(row.owner));
        BOOL openedMeanwhile = TRUE, closedMeanwhile = TRUE;
        DWORD openError = 0, closeError = 0;
        ASSERT_TRUE(jqtest::RunOnThread([&] {
            SetLastError(0xdeadbeef);
            openedMeanwhile = OpenClipboard(NULL);
            openError = GetLastError();
            SetLastError(0xdeadbeef);
            closedMeanwhile = CloseClipboard(); // not this thread's to close
            closeError = GetLastError();
        }));
        SetLastError(0xdeadbeef);
        const BOOL closed = CloseClipboard();
        const DWORD closedError = GetLastError();
        // Wine gives the clipboard opened without a window to whichever thread asks, and then lets
        // that thread close it, so the opener finds it closed.
        const char *const wine = "Wine lets a second thread open and close the clipboard that a thread opened "
                                 "without a window";
        const bool todo = row.wineLetsAnotherThreadIn;
        JQ_TODO_WINE_IF(todo, wine) EXPECT_FALSE(openedMeanwhile);
        JQ_TODO_WINE_IF(todo, wine) EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), openError);
        JQ_TODO_WINE_IF(todo, wine) EXPECT_FALSE(closedMeanwhile);
        JQ_TODO_WINE_IF(todo, wine) EXPECT_EQ(static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN), closeError);
        JQ_TODO_WINE_IF(todo, wine) EXPECT_TRUE(closed) << "error " << closedError;

        // Once closed, any thread may open it.
        BOOL openedAfter = FALSE, closedAfter = FALSE;
        ASSERT_TRUE(jqtest::RunOnThread([&] {
            openedAfter = OpenClipboard(NULL);
            closedAfter = CloseClipboard();
        }));
        EXPECT_TRUE(openedAfter);
        EXPECT_TRUE(closedAfter);
    }
    DestroyWindow(window);
}

} // namespace
