// window_test.cpp: decode output reaching real windows: keystrokes into an EDIT control, a paste through
// the real clipboard, and message 1124 into a real message loop.
//
// The input comes through the compat layer exactly as the library's delivery code sends it (CE key
// flags 4, 2 and 6, scan code 0 for typed characters, a LocalAlloc block for the clipboard).
// HOOK(library): once src/ scans, each case gains a twin in which the library, opened over the
// engine emulator with a scripted symbol "ABC123", does the sending (receive types 1, 2 and 0);
// the window plumbing and the checks below stay as they are — see Deliver() in each case.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/emulation.h"

namespace {

const UINT kDecodeMessage = WM_USER + 100; // 1124, the library's WM_IMAGER_DECODE

struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Posted> g_received;

LRESULT CALLBACK TopProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kDecodeMessage) {
        g_received.push_back(Posted{msg, wParam, lParam});
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Runs this thread's message loop until done() holds or timeoutMs passes; returns done().
bool Pump(const std::function<bool()> &done, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done()) return true;
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs) return done();
        MsgWaitForMultipleObjects(0, NULL, FALSE, std::min<DWORD>(20, timeoutMs - elapsed), QS_ALLINPUT);
    }
}

// A visible top-level window in the foreground with a multi-line EDIT child holding the focus, as
// the application in front of the user has when a scan is delivered.
class RealWindow : public ::testing::Test {
protected:
    void SetUp() override {
        jqplat::ClearJournals();
        g_received.clear();
        HINSTANCE instance = GetModuleHandleW(NULL);
        WNDCLASSW wc = {};
        wc.lpfnWndProc = TopProc;
        wc.hInstance = instance;
        wc.lpszClassName = L"JqRealWindowTop";
        RegisterClassW(&wc); // a second registration fails harmlessly
        top_ = CreateWindowExW(0, L"JqRealWindowTop", L"scan target", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 200,
                               NULL, NULL, instance, NULL);
        ASSERT_NE(nullptr, top_);
        edit_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_WANTRETURN, 10,
                                10, 360, 120, top_, NULL, instance, NULL);
        ASSERT_NE(nullptr, edit_);
        SetForegroundWindow(top_);
        SetFocus(edit_);
        // Under Wine the window manager grants the foreground asynchronously; wait for it.
        ASSERT_TRUE(Pump([&] { return GetForegroundWindow() == top_ && GetFocus() == edit_; }, 5000))
            << "foreground " << GetForegroundWindow() << " focus " << GetFocus();
    }
    void TearDown() override {
        if (top_) DestroyWindow(top_);
        Pump([] { return false; }, 50); // let the destruction's messages pass before the next case
    }

    std::wstring EditText() {
        WCHAR text[256] = {};
        GetWindowTextW(edit_, text, 256);
        return text;
    }
    bool PumpUntilText(const std::wstring &want) {
        return Pump([&] { return EditText() == want; }, 5000);
    }

    HWND top_ = NULL;
    HWND edit_ = NULL;
};

// Types one character as the library does: Shift around upper-case letters, scan code 0, down with
// KEYEVENTF_SILENT (4), up with KEYEVENTF_KEYUP (2).
void TypeCe(wchar_t c) {
    bool shift = c >= L'A' && c <= L'Z';
    BYTE vk = (BYTE)(c == L'\r' ? VK_RETURN : c);
    if (shift) keybd_event(VK_SHIFT, 0, KEYEVENTF_SILENT, 0);
    keybd_event(vk, 0, KEYEVENTF_SILENT, 0);
    keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
    if (shift) keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
}

TEST_F(RealWindow, KeystrokesTypeTextAndEnterIntoTheFocusedEdit) {
    // Deliver(): HOOK(library) — receive type 1.
    for (wchar_t c : std::wstring(L"ABC123\r")) TypeCe(c);
    EXPECT_TRUE(PumpUntilText(L"ABC123\r\n")) << "got [" << jqplat::ToUtf8(std::u16string(
        reinterpret_cast<const char16_t *>(EditText().c_str()))) << "]";

    // The journal keeps the CE flags as sent, though the desktop was given them without bit 4.
    std::vector<jqplat::KeyEvent> keys = jqplat::KeyJournal();
    ASSERT_EQ(4u * 3u + 2u * 4u, keys.size()); // A B C with Shift, 1 2 3 and Enter without
    EXPECT_EQ(VK_SHIFT, keys[0].vk);
    EXPECT_EQ(4u, keys[0].flags);
    EXPECT_EQ('A', keys[1].vk);
    EXPECT_EQ(4u, keys[1].flags);
    EXPECT_EQ(2u, keys[2].flags);
    EXPECT_EQ(VK_RETURN, keys.back().vk);
    EXPECT_EQ(0, GetAsyncKeyState(VK_SHIFT) & 0x8000) << "Shift was released";
}

TEST_F(RealWindow, PasteGoesThroughTheRealClipboard) {
    // Deliver(): HOOK(library) — receive type 2.
    const wchar_t text[] = L"PASTE-42";
    ASSERT_TRUE(OpenClipboard(NULL));
    EmptyClipboard();
    HLOCAL block = LocalAlloc(LMEM_FIXED, sizeof(text)); // CE: the clipboard takes a local block
    memcpy(block, text, sizeof(text));
    EXPECT_NE(nullptr, SetClipboardData(CF_UNICODETEXT, block));
    CloseClipboard();
    BYTE v = 'V';
    keybd_event(VK_CONTROL, (BYTE)MapVirtualKeyW(VK_CONTROL, 0), KEYEVENTF_SILENT, 0);
    keybd_event(v, (BYTE)MapVirtualKeyW(v, 0), KEYEVENTF_SILENT, 0);
    keybd_event(v, (BYTE)MapVirtualKeyW(v, 0), KEYEVENTF_SILENT | KEYEVENTF_KEYUP, 0);
    keybd_event(VK_CONTROL, (BYTE)MapVirtualKeyW(VK_CONTROL, 0), KEYEVENTF_SILENT | KEYEVENTF_KEYUP, 0);
    EXPECT_TRUE(PumpUntilText(L"PASTE-42"));

    // Another program reading the clipboard sees the text, and the journal recorded it.
    ASSERT_TRUE(OpenClipboard(NULL));
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(nullptr, data);
    EXPECT_STREQ(L"PASTE-42", static_cast<const wchar_t *>(GlobalLock(data)));
    GlobalUnlock(data);
    CloseClipboard();
    std::vector<jqplat::ClipboardData> journal = jqplat::ClipboardJournal();
    ASSERT_EQ(1u, journal.size());
    EXPECT_EQ((UINT)CF_UNICODETEXT, journal[0].format);
    EXPECT_EQ(u"PASTE-42", journal[0].text);
}

TEST_F(RealWindow, DecodeMessageArrivesInTheMessageLoop) {
    // Deliver(): HOOK(library) — receive type 0, JQImagerOpen(top_).
    static const wchar_t text[] = L"ABC123";
    EXPECT_TRUE(PostMessageW(top_, kDecodeMessage, 3, (LPARAM)text));
    ASSERT_TRUE(Pump([] { return !g_received.empty(); }, 5000));
    ASSERT_EQ(1u, g_received.size());
    EXPECT_EQ(3u, g_received[0].wParam);
    EXPECT_STREQ(L"ABC123", reinterpret_cast<const wchar_t *>(g_received[0].lParam));

    // NULL window: the calling thread's own queue, as desktop Windows documents.
    EXPECT_TRUE(PostMessageW(NULL, kDecodeMessage, 4, 0));
    MSG msg = {};
    EXPECT_TRUE(PeekMessageW(&msg, (HWND)-1, kDecodeMessage, kDecodeMessage, PM_REMOVE)); // thread messages only
    EXPECT_EQ(4u, msg.wParam);

    std::vector<jqplat::PostedMessage> posted = jqplat::PostedMessages();
    ASSERT_EQ(2u, posted.size());
    EXPECT_EQ(top_, posted[0].hwnd);
    EXPECT_EQ(GetCurrentThreadId(), posted[0].toThreadId);
    EXPECT_TRUE(posted[0].posted);
    EXPECT_EQ(nullptr, posted[1].hwnd);
    EXPECT_EQ(GetCurrentThreadId(), posted[1].toThreadId);

    EXPECT_FALSE(PostMessageW((HWND)(ULONG_PTR)0x7ffe, kDecodeMessage, 0, 0)) << "no such window";
    EXPECT_FALSE(jqplat::PostedMessages().back().posted);
}

} // namespace
