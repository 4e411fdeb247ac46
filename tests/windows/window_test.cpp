// window_test.cpp: decode output reaching real windows: keystrokes into an EDIT control, a paste through
// the real clipboard, and message 1124 into a real message loop.
//
// The input comes through the compat layer exactly as the library's delivery code sends it (CE key
// flags 4, 2 and 6, scan code 0 for typed characters, a LocalAlloc block for the clipboard).
// library_delivery_test.cpp has the same cases with the library itself doing the sending.
#include "real_window.h"

namespace {

using jqtest::kDecodeMessage;
using jqtest::ReceivedMessages;
using jqtest::RealWindow;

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
    for (wchar_t c : std::wstring(L"ABC123\r")) TypeCe(c);
    EXPECT_TRUE(PumpUntilText(L"ABC123\r\n"));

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
    static const wchar_t text[] = L"ABC123";
    EXPECT_TRUE(PostMessageW(top_, kDecodeMessage, 3, (LPARAM)text));
    ASSERT_TRUE(jqtest::Pump([] { return !ReceivedMessages().empty(); }, 5000));
    ASSERT_EQ(1u, ReceivedMessages().size());
    EXPECT_EQ(3u, ReceivedMessages()[0].wParam);
    EXPECT_EQ(L"ABC123", ReceivedMessages()[0].text);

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

TEST_F(RealWindow, ResetDesktopLeavesNothingBehind) {
    keybd_event(VK_SHIFT, 0, KEYEVENTF_SILENT, 0); // a Shift left down, as by a delivery cut short
    ASSERT_TRUE(jqtest::Pump([] { return (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0; }, 5000));
    ASSERT_TRUE(OpenClipboard(NULL));
    EmptyClipboard();
    HLOCAL block = LocalAlloc(LMEM_FIXED, 4);
    memcpy(block, L"x", 4);
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
    PostMessageW(NULL, kDecodeMessage, 0, 0);

    jqplat::ResetDesktop();
    EXPECT_FALSE(IsWindow(top_));
    top_ = NULL;
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, (HWND)-1, kDecodeMessage, kDecodeMessage, PM_REMOVE)) << "queue emptied";
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_TRUE(jqtest::Pump([] { return (GetAsyncKeyState(VK_SHIFT) & 0x8000) == 0; }, 5000)) << "Shift released";
}

} // namespace
