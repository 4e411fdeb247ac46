// desktop_posix_test.cpp: what the emulated desktop journals (posted messages, keystrokes, the
// clipboard), the key messages keybd_event makes, ResetDesktop, and where the emulation knowingly
// goes its own way.
#include <cstring>

#include "desktop_test_support.h"

namespace {

using jqtest::Recorder;
using jqtest::WString;

// Drives windows, keys and the clipboard through Win32 calls and compares what reaches the
// thread's message queue with what the journals recorded. The fixture shares one recording window
// class across the suite and resets the desktop and the journals before each test, so counts start
// from zero. Keyboard tests first put a window in the foreground, except the one showing that keys
// without such a window reach only the journal and the key state. The last tests check what
// remains after a reset and after the end of a thread that owned a window.
constexpr UINT kNote = WM_USER + 1;

class Desktop : public ::testing::Test {
protected:
    static void SetUpTestSuite() { recorder_ = new Recorder(TEXT("JqDesktopPosixTestClass")); }
    static void TearDownTestSuite() {
        // The windows must go before the recorder. A class cannot be unregistered while windows of
        // it exist, and a window being destroyed still calls the recorder's procedure, which uses
        // its lock.
        jqplat::ResetDesktop();
        delete recorder_;
        recorder_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(0, recorder_->atom());
        jqplat::ResetDesktop();
        jqplat::ClearJournals();
        // Cleared last, because destroying leftover windows in ResetDesktop can itself send
        // messages that the recorder stores.
        recorder_->clear();
    }
    void TearDown() override { jqplat::ResetDesktop(); }
    // A top-level window that has the keyboard.
    HWND Foreground() {
        HWND hwnd = recorder_->Create(TEXT("keyboard"), WS_POPUP | WS_VISIBLE);
        EXPECT_TRUE(SetForegroundWindow(hwnd));
        // Key messages go to the window with the focus, so the callers depend on this as much as
        // on the foreground. These are EXPECTs because ASSERT works only in functions returning
        // void.
        EXPECT_EQ(hwnd, GetFocus());
        return hwnd;
    }
    static Recorder *recorder_;
};
Recorder *Desktop::recorder_ = nullptr;

TEST_F(Desktop, EveryPostIsJournaledWithItsOutcome) {
    const DWORD self = GetCurrentThreadId();
    HWND live = recorder_->Create(TEXT("live"));
    HWND gone = recorder_->Create(TEXT("gone"));
    DestroyWindow(gone);
    const DWORD noSuchThread = 0x7FFFFFF0;
    const DWORD before = GetTickCount();
    ASSERT_TRUE(PostMessageW(live, kNote, 1, 2));
    ASSERT_TRUE(PostMessageW(NULL, kNote, 3, 4));
    EXPECT_FALSE(PostMessageW(gone, kNote, 5, 6));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(PostThreadMessageW(noSuchThread, kNote, 7, 8));
    EXPECT_EQ(1444u, GetLastError()); // ERROR_INVALID_THREAD_ID: that thread has no queue
    DWORD worker = 0;
    // RunOnThread waits for the thread, so worker is set and its post is journaled, as the last
    // entry, before either is read.
    ASSERT_TRUE(jqtest::RunOnThread([&] {
        worker = GetCurrentThreadId();
        PostMessageW(live, kNote, 9, 10);
    }));
    const DWORD after = GetTickCount();

    // The receiver is the thread owning the window, not the one posting: the last row goes from
    // worker to self. A NULL window means the caller's own queue. A destroyed window has no owner
    // left, so its receiver is 0, while the failed thread post keeps the ID it was given.
    const struct {
        HWND hwnd;
        WPARAM wParam;
        LPARAM lParam;
        DWORD from;
        DWORD to;
        BOOL posted;
    } expected[] = {
        {live, 1, 2, self, self, TRUE},      {NULL, 3, 4, self, self, TRUE},
        {gone, 5, 6, self, 0, FALSE},        {NULL, 7, 8, self, noSuchThread, FALSE},
        {live, 9, 10, worker, self, TRUE},
    };
    std::vector<jqplat::PostedMessage> journal = jqplat::PostedMessages();
    ASSERT_EQ(sizeof expected / sizeof expected[0], journal.size());
    for (size_t i = 0; i < journal.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].hwnd, journal[i].hwnd);
        EXPECT_EQ(kNote, journal[i].message);
        EXPECT_EQ(expected[i].wParam, journal[i].wParam);
        EXPECT_EQ(expected[i].lParam, journal[i].lParam);
        EXPECT_EQ(expected[i].from, journal[i].fromThreadId);
        EXPECT_EQ(expected[i].to, journal[i].toThreadId);
        EXPECT_EQ(expected[i].posted, journal[i].posted);
        EXPECT_GE(journal[i].time, before);
        EXPECT_LE(journal[i].time, after);
    }
}

TEST_F(Desktop, KeybdEventMakesTheKeyMessagesWindowsMakes) {
    HWND hwnd = Foreground();
    // These are bits of a key message's lParam, above the repeat count in bits 0 to 15 and the
    // scan code in bits 16 to 23. Scan code 0x1E with count 1 gives 0x001E0001. A release sets bit
    // 30 (the key was down before) and bit 31 (it is going up), which makes 0xC01E0001.
    constexpr DWORD kUp = (1u << 30) | (1u << 31);
    constexpr DWORD kRepeat = 1u << 30;
    constexpr DWORD kAlt = 1u << 29;
    constexpr DWORD kExtended = 1u << 24;
    // The rows depend on their order because the key state carries over. The second 'A' is a
    // repeat only since the first is still down, and 'X' makes system messages only while Alt is
    // held without Ctrl. Adding, moving or dropping a row can change what the later rows must
    // expect.
    const struct {
        const char *what;
        BYTE vk;
        BYTE scan;
        DWORD flags;
        UINT message;
        DWORD lParam;
    } steps[] = {
        {"key down", 'A', 0x1E, 0, WM_KEYDOWN, 0x001E0001},
        {"held down: a repeat", 'A', 0x1E, 0, WM_KEYDOWN, 0x001E0001 | kRepeat},
        {"key up", 'A', 0x1E, KEYEVENTF_KEYUP, WM_KEYUP, 0x001E0001 | kUp},
        {"silent is a key down", 'B', 0x30, KEYEVENTF_SILENT, WM_KEYDOWN, 0x00300001},
        {"silent key up", 'B', 0x30, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, WM_KEYUP, 0x00300001 | kUp},
        {"extended key", 0x2E, 0x53, KEYEVENTF_EXTENDEDKEY, WM_KEYDOWN, 0x00530001 | kExtended},
        {"extended key up", 0x2E, 0x53, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, WM_KEYUP,
         0x00530001 | kExtended | kUp},
        {"Alt down", VK_MENU, 0x38, 0, WM_SYSKEYDOWN, 0x00380001 | kAlt},
        {"a key with Alt", 'X', 0x2D, 0, WM_SYSKEYDOWN, 0x002D0001 | kAlt},
        {"its release with Alt", 'X', 0x2D, KEYEVENTF_KEYUP, WM_SYSKEYUP, 0x002D0001 | kAlt | kUp},
        {"Ctrl with Alt", VK_CONTROL, 0x1D, 0, WM_KEYDOWN, 0x001D0001 | kAlt},
        {"Ctrl+Alt+key is no system key", 'X', 0x2D, 0, WM_KEYDOWN, 0x002D0001 | kAlt},
        {"release", 'X', 0x2D, KEYEVENTF_KEYUP, WM_KEYUP, 0x002D0001 | kAlt | kUp},
        {"Ctrl up", VK_CONTROL, 0x1D, KEYEVENTF_KEYUP, WM_KEYUP, 0x001D0001 | kAlt | kUp},
        {"Alt up", VK_MENU, 0x38, KEYEVENTF_KEYUP, WM_SYSKEYUP, 0x00380001 | kAlt | kUp},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        keybd_event(step.vk, step.scan, step.flags, 0x1234);
        MSG msg;
        // Takes the one message of this step out of the queue, so the next step finds its own
        // message first.
        ASSERT_TRUE(PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE));
        EXPECT_EQ(hwnd, msg.hwnd);
        EXPECT_EQ(step.message, msg.message);
        EXPECT_EQ(step.vk, msg.wParam);
        // LPARAM is signed and can be 64 bits wide, so a release with bit 31 set might be
        // sign-extended. The cast compares just the low 32 bits.
        EXPECT_EQ(step.lParam, static_cast<DWORD>(msg.lParam));
        const bool down = !(step.flags & KEYEVENTF_KEYUP);
        // GetKeyState follows the messages the thread has already taken from its queue, so this
        // check has to come after PeekMessageW.
        EXPECT_EQ(down, (GetKeyState(step.vk) & 0x8000) != 0);
    }
    std::vector<jqplat::KeyEvent> journal = jqplat::KeyJournal();
    ASSERT_EQ(sizeof steps / sizeof steps[0], journal.size());
    for (size_t i = 0; i < journal.size(); ++i) {
        SCOPED_TRACE(steps[i].what);
        EXPECT_EQ(steps[i].vk, journal[i].vk);
        EXPECT_EQ(steps[i].scan, journal[i].scan);
        // The journal keeps the flags as they were passed, KEYEVENTF_SILENT included, although a
        // silent key's message looks like any other.
        EXPECT_EQ(steps[i].flags, journal[i].flags);
        EXPECT_EQ(0x1234u, journal[i].extraInfo);
        EXPECT_EQ(GetCurrentThreadId(), journal[i].threadId);
    }
}

TEST_F(Desktop, PostedCharactersAreJournaledOneEntryEach) {
    Foreground();
    // The two arrays run in parallel. Entry 0 carries 0x00E9 and makes a message; entry 1 is
    // flagged as having no character, so its 'x' is journaled but never reaches the queue.
    UINT shifts[2] = {KeyStateDownFlag, KeyShiftNoCharacterFlag};
    UINT characters[2] = {0x00E9, 'x'};
    ASSERT_TRUE(PostKeybdMessage(NULL, 0x41, KeyStateDownFlag, 2, shifts, characters));
    std::vector<jqplat::KeyEvent> journal = jqplat::KeyJournal();
    ASSERT_EQ(2u, journal.size());
    for (size_t i = 0; i < journal.size(); ++i) {
        EXPECT_TRUE(journal[i].fromPostKeybdMessage);
        EXPECT_EQ(0x41, journal[i].vk);
        EXPECT_EQ(0, journal[i].scan);
        EXPECT_EQ(KeyStateDownFlag, journal[i].flags);
        EXPECT_EQ(characters[i], UINT(journal[i].character));
        EXPECT_EQ(shifts[i], journal[i].shiftState);
    }
    // Only the entry with a character makes a message.
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE));
    EXPECT_EQ(UINT(WM_CHAR), msg.message);
    EXPECT_EQ(WPARAM(0x00E9), msg.wParam);
    EXPECT_FALSE(PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE));
    UINT none = 0;
    SetLastError(0);
    // One character is announced but no shift states are given, and the call has to refuse that.
    EXPECT_FALSE(PostKeybdMessage(NULL, 0, KeyStateDownFlag, 1, NULL, &none));
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
}

TEST_F(Desktop, WithoutAForegroundWindowKeysAreOnlyJournaled) {
    // Create's default style is WS_POPUP without WS_VISIBLE, so this window exists but does not
    // become the foreground window.
    HWND hidden = recorder_->Create(TEXT("not foreground"));
    ASSERT_EQ(NULL, GetForegroundWindow());
    keybd_event('K', 0x25, 0, 0);
    EXPECT_EQ(1u, jqplat::KeyJournal().size());
    // GetAsyncKeyState tells whether the key is down without regard to messages read, so the press
    // shows although no message was made.
    EXPECT_TRUE(GetAsyncKeyState('K') & 0x8000);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE));
    keybd_event('K', 0x25, KEYEVENTF_KEYUP, 0);
    EXPECT_FALSE(GetAsyncKeyState('K') & 0x8000);
    DestroyWindow(hidden);
}

// Keys injected all at once before the thread looks: each character comes out with the modifiers
// as they were at its key, not as they are when the thread gets to it.
TEST_F(Desktop, TranslationUsesTheKeyStateOfEachKey) {
    HWND hwnd = Foreground();
    keybd_event(VK_SHIFT, 0x2A, 0, 0);
    keybd_event('M', 0x32, 0, 0);
    keybd_event('M', 0x32, KEYEVENTF_KEYUP, 0);
    keybd_event(VK_SHIFT, 0x2A, KEYEVENTF_KEYUP, 0);
    keybd_event(VK_CONTROL, 0x1D, 0, 0);
    keybd_event('V', 0x2F, 0, 0);
    keybd_event('V', 0x2F, KEYEVENTF_KEYUP, 0);
    keybd_event(VK_CONTROL, 0x1D, KEYEVENTF_KEYUP, 0);
    // All eight events are in and Shift is already up. Translating with the present state would
    // now give 'm' instead of 'M'.
    EXPECT_FALSE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
    // The characters exist only once PumpUntil has passed the key messages through
    // TranslateMessage and dispatched the resulting WM_CHARs to the recorder.
    ASSERT_TRUE(jqtest::PumpUntil([&] { return recorder_->seen(WM_CHAR).size() >= 2; }, 2000));
    std::vector<jqtest::Seen> chars = recorder_->seen(WM_CHAR);
    ASSERT_EQ(2u, chars.size());
    EXPECT_EQ(static_cast<WPARAM>('M'), chars[0].wParam);
    // Ctrl with a letter gives its place in the alphabet: V is the 22nd, so 0x16.
    EXPECT_EQ(0x16u, chars[1].wParam); // Ctrl+V
    EXPECT_EQ(hwnd, chars[0].hwnd);
}

TEST_F(Desktop, CapsLockTurnsTheCaseOfLetters) {
    HWND edit = CreateWindowExW(0, TEXT("EDIT"), TEXT(""), WS_POPUP | WS_VISIBLE, 0, 0, 100, 20, NULL, NULL, NULL,
                                NULL);
    ASSERT_TRUE(SetForegroundWindow(edit));
    // Each pair is a virtual key and 0 for press or 1 for release; 0x14 is Caps Lock. With Caps
    // Lock on, 'A' alone gives A and Shift turns 'B' back to b. After the second Caps Lock press,
    // 'C' gives c, so the text is Abc.
    const BYTE keys[][2] = {{0x14, 0}, {0x14, 1}, {'A', 0}, {'A', 1}, {VK_SHIFT, 0}, {'B', 0},
                            {'B', 1},  {VK_SHIFT, 1}, {0x14, 0}, {0x14, 1}, {'C', 0}, {'C', 1}};
    for (const auto &k : keys)
        keybd_event(k[0], static_cast<BYTE>(MapVirtualKeyW(k[0], MAPVK_VK_TO_VSC)), k[1] ? KEYEVENTF_KEYUP : 0, 0);
    // The edit control receives the characters only while the queue is pumped, so its text is
    // checked again after each round.
    EXPECT_TRUE(jqtest::PumpUntil([&] { return jqtest::TextOf(edit) == TEXT("Abc"); }))
        << jqtest::Printable(jqtest::TextOf(edit));
}

// The focus child of a top-level window comes back when the window is activated again (on Windows
// the window's own WM_ACTIVATE handling decides).
TEST_F(Desktop, ActivationReturnsTheFocusToTheChildThatHadIt) {
    HWND first = recorder_->Create(TEXT("first"), WS_POPUP | WS_VISIBLE);
    HWND second = recorder_->Create(TEXT("second"), WS_POPUP | WS_VISIBLE);
    HWND child = recorder_->Create(TEXT("child"), WS_CHILD | WS_VISIBLE, second);
    // Gives second a child to remember. Bringing first forward then takes the focus away, so the
    // later check cannot pass merely because the focus never moved.
    SetFocus(child);
    ASSERT_TRUE(SetForegroundWindow(first));
    EXPECT_EQ(first, GetFocus());
    ASSERT_TRUE(SetForegroundWindow(second));
    EXPECT_EQ(child, GetFocus());
    // Keyboard input goes to that child.
    keybd_event('Z', 0x2C, 0, 0);
    MSG msg;
    // The filter picks out the key press, whatever else creating and activating the windows left
    // in the queue.
    ASSERT_TRUE(PeekMessageW(&msg, NULL, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(child, msg.hwnd);
    keybd_event('Z', 0x2C, KEYEVENTF_KEYUP, 0);
}

TEST_F(Desktop, ClipboardJournalShowsTheTextWithinItsBlock) {
    ASSERT_TRUE(OpenClipboard(NULL));
    ASSERT_TRUE(EmptyClipboard());
    // No terminator: the text ends with the block.
    HLOCAL unterminated = LocalAlloc(LMEM_FIXED, 3 * sizeof(WCHAR));
    memcpy(unterminated, TEXT("abc"), 3 * sizeof(WCHAR));
    // After a successful SetClipboardData the block belongs to the system, so the test must not
    // free it.
    ASSERT_TRUE(SetClipboardData(CF_UNICODETEXT, unterminated) != NULL);
    // A terminator inside: the text ends there.
    HLOCAL early = LocalAlloc(LMEM_FIXED, 6 * sizeof(WCHAR));
    // The literal fills all six units: d, e, 0, f, g and the closing 0. Only the first two may
    // show up in the journal.
    memcpy(early, TEXT("de\0fg"), 6 * sizeof(WCHAR));
    ASSERT_TRUE(SetClipboardData(CF_UNICODETEXT, early) != NULL);
    ASSERT_TRUE(CloseClipboard());

    std::vector<jqplat::ClipboardData> journal = jqplat::ClipboardJournal();
    // The second call replaces data of the same format on the clipboard, yet the journal keeps an
    // entry for each call.
    ASSERT_EQ(2u, journal.size());
    EXPECT_EQ(static_cast<UINT>(CF_UNICODETEXT), journal[0].format);
    EXPECT_TRUE(journal[0].text == u"abc");
    EXPECT_TRUE(journal[1].text == u"de");
}

TEST_F(Desktop, ResetDesktopLeavesNothingBehind) {
    HWND hwnd = Foreground();
    ASSERT_TRUE(PostMessageW(hwnd, kNote, 0, 0));
    // Shift is deliberately left down, so that the reset has a held key to release as well as a
    // window, a queued message and an open clipboard to clear.
    keybd_event(VK_SHIFT, 0x2A, 0, 0);
    ASSERT_TRUE(OpenClipboard(NULL));
    ASSERT_TRUE(EmptyClipboard());
    // Four bytes hold 'x' and its terminator, at two bytes per unit.
    HLOCAL block = LocalAlloc(LMEM_FIXED, 4);
    memcpy(block, TEXT("x"), 4);
    ASSERT_TRUE(SetClipboardData(CF_UNICODETEXT, block) != NULL);

    jqplat::ResetDesktop();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(NULL, GetForegroundWindow());
    EXPECT_EQ(NULL, GetFocus());
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE));
    EXPECT_FALSE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    // The clipboard was closed too: another thread can open it.
    BOOL opened = FALSE;
    ASSERT_TRUE(jqtest::RunOnThread([&] { opened = OpenClipboard(NULL) && CloseClipboard(); }));
    EXPECT_TRUE(opened);
    // Journals are not part of the desktop: they stay until ClearJournals.
    EXPECT_EQ(1u, jqplat::KeyJournal().size());
    jqplat::ClearJournals();
    EXPECT_TRUE(jqplat::KeyJournal().empty());
    EXPECT_TRUE(jqplat::PostedMessages().empty());
    EXPECT_TRUE(jqplat::ClipboardJournal().empty());
}

TEST_F(Desktop, WindowsOfAThreadThatEndsGoWithIt) {
    HWND left = NULL;
    ASSERT_TRUE(jqtest::RunOnThread([&] { left = recorder_->Create(TEXT("orphan")); }));
    // IsWindow(NULL) is false, so a failed creation would otherwise pass the wait below without
    // showing anything.
    ASSERT_TRUE(left != NULL);
    // The thread's end is seen a moment after its handle is signalled.
    EXPECT_TRUE(jqplat::WaitFor([&] { return !IsWindow(left); }, 2000));
    EXPECT_FALSE(PostMessageW(left, kNote, 0, 0));
}

} // namespace
