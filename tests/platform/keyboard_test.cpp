// keyboard_test.cpp: keystrokes injected with keybd_event reach the focused EDIT control as typed text,
// through the queue, TranslateMessage and the control, as a user's typing would; plus the key state
// and the US keyboard's scan codes.
#include <cstring>

#include "desktop_test_support.h"

namespace {

using jqtest::Handle;
using jqtest::Recorder;
using jqtest::WString;

constexpr BYTE kSemicolon = 0xBA; // VK_OEM_1 on a US keyboard
constexpr BYTE kMinus = 0xBD;     // VK_OEM_MINUS
constexpr WORD kEnChange = 0x0300;
// Passed in the HMENU argument when the control is created, and returned in the low word of
// WM_COMMAND's wParam.
constexpr int kEditId = 100;

// One event, not a whole keystroke: a tap takes two of these, down and then up.
struct Key {
    BYTE vk;
    bool up;
};
using Keys = std::vector<Key>;

Keys operator+(Keys a, const Keys &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Keys Down(BYTE vk) { return {{vk, false}}; }
Keys Up(BYTE vk) { return {{vk, true}}; }
Keys Tap(BYTE vk) { return {{vk, false}, {vk, true}}; }
// A key pressed while a modifier is held.
Keys With(BYTE modifier, const Keys &keys) { return Down(modifier) + keys + Up(modifier); }

// Only queues the events. The text appears once the thread owning the control has run its message
// loop, so callers wait for the result instead of reading it straight away.
void Inject(const Keys &keys) {
    for (const Key &k : keys)
        keybd_event(k.vk, static_cast<BYTE>(MapVirtualKeyW(k.vk, MAPVK_VK_TO_VSC)), k.up ? KEYEVENTF_KEYUP : 0, 0);
}

// The clipboard must be open before it can be emptied or set, and closed again so that the control
// can open it for the paste.
void PutOnClipboard(const WCHAR *text) {
    ASSERT_TRUE(OpenClipboard(NULL));
    ASSERT_TRUE(EmptyClipboard());
    // Counts the terminating null as well: "Hello" takes 6 characters.
    const size_t bytes = (WString(text).size() + 1) * sizeof(WCHAR);
#ifdef _WIN32
    // Windows wants clipboard memory to be movable, so the block has to be locked to obtain a
    // pointer for the copy.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    memcpy(GlobalLock(block), text, bytes);
    GlobalUnlock(block);
#else
    HLOCAL block = LocalAlloc(LMEM_FIXED, bytes);
    memcpy(block, text, bytes);
#endif
    // After this succeeds the clipboard owns the block, which is why it is not freed here.
    ASSERT_TRUE(SetClipboardData(CF_UNICODETEXT, block) != NULL);
    ASSERT_TRUE(CloseClipboard());
}

struct TypingCase {
    const char *what;
    DWORD editStyle;
    const WCHAR *clipboard; // NULL: leave the clipboard alone
    Keys keys;
    const WCHAR *expected;
};

// Where a key should type nothing, the case goes on with a letter that does: once "qd" has
// appeared, Ctrl+B and Ctrl+N have been handled and left no trace. Waiting for "q" alone could end
// before they were read.
const TypingCase kTypingCases[] = {
    {"a letter key without Shift types lower case", 0, NULL, Tap('A'), TEXT("a")},
    {"Shift+A types upper case", 0, NULL, With(VK_SHIFT, Tap('A')), TEXT("A")},
    {"Shift counts only while it is held", 0, NULL,
     With(VK_SHIFT, Tap('H')) + Tap('I') + Tap('1') + With(VK_SHIFT, Tap('1')), TEXT("Hi1!")},
    {"space and punctuation", 0, NULL, Tap(VK_SPACE) + With(VK_SHIFT, Tap(kSemicolon)) + Tap(kMinus), TEXT(" :-")},
    {"Backspace removes the last character", 0, NULL, Tap('A') + Tap('B') + Tap(VK_BACK) + Tap('C'), TEXT("ac")},
    {"a single-line control takes no Enter", 0, NULL, Tap('A') + Tap(VK_RETURN) + Tap('B'), TEXT("ab")},
    {"Enter starts a line in a multi-line control", ES_MULTILINE, NULL, Tap('A') + Tap(VK_RETURN) + Tap('B'),
     TEXT("a\r\nb")},
    {"Backspace takes back a whole line break", ES_MULTILINE, NULL, Tap('A') + Tap(VK_RETURN) + Tap(VK_BACK),
     TEXT("a")},
    {"Ctrl+V pastes the clipboard", 0, TEXT("Hello"), Tap('X') + With(VK_CONTROL, Tap('V')), TEXT("xHello")},
    {"a paste into a single-line control stops at the line break", 0, TEXT("one\r\ntwo"),
     With(VK_CONTROL, Tap('V')), TEXT("one")},
    {"a multi-line control pastes every line", ES_MULTILINE, TEXT("one\r\ntwo"), With(VK_CONTROL, Tap('V')),
     TEXT("one\r\ntwo")},
    {"other Ctrl+letter keys type nothing", 0, NULL, Tap('Q') + With(VK_CONTROL, Tap('B') + Tap('N')) + Tap('D'),
     TEXT("qd")},
};

class Keyboard : public jqtest::RecorderSuite<Keyboard> {
public:
    static constexpr LPCWSTR kClassName = TEXT("JqKeyboardTestClass");

protected:
    // A visible top-level window with an EDIT child that has the keyboard focus.
    void MakeFocusedEdit(DWORD editStyle) {
        // Made through the recorder, so that the control's WM_COMMAND messages to its parent can
        // be looked up afterwards.
        parent_ = recorder_->Create(TEXT("JqKeyboardTest"), WS_POPUP | WS_VISIBLE, NULL, NULL, 200, 100);
        ASSERT_TRUE(parent_ != NULL);
        edit_ = CreateWindowExW(0, TEXT("EDIT"), TEXT(""), WS_CHILD | WS_VISIBLE | WS_BORDER | editStyle, 0, 0, 200,
                                60, parent_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)),
                                GetModuleHandleW(NULL), NULL);
        ASSERT_TRUE(edit_ != NULL);
        // The parent comes to the foreground before the control takes the focus, since injected
        // keys go to the focused window of the foreground thread.
        ASSERT_TRUE(SetForegroundWindow(parent_));
        SetFocus(edit_);
        ASSERT_EQ(edit_, GetFocus());
    }
    void TearDown() override {
        // Destroying the parent destroys the control with it. parent_ is NULL if the window was
        // never made or the test has already destroyed it.
        if (parent_)
            DestroyWindow(parent_);
        // Keeps messages still in the queue from reaching the next test.
        jqtest::DrainQueue();
    }
    HWND parent_ = NULL;
    HWND edit_ = NULL;
};

TEST_F(Keyboard, KeystrokesTypeIntoTheFocusedEdit) {
    for (const TypingCase &c : kTypingCases) {
        SCOPED_TRACE(c.what);
        MakeFocusedEdit(c.editStyle);
        if (c.clipboard)
            PutOnClipboard(c.clipboard);
        Inject(c.keys);
        const WString expected = c.expected;
        // The whole text is compared after pumping, so the wait ends as soon as it matches and a
        // mismatch is reported only when the waiting is over.
        EXPECT_TRUE(jqtest::PumpUntil([&] { return jqtest::TextOf(edit_) == expected; }))
            << "the control holds " << jqtest::Printable(jqtest::TextOf(edit_));
        DestroyWindow(parent_);
        // Tells TearDown that this window is gone, so that it is not destroyed twice.
        parent_ = NULL;
        jqtest::DrainQueue();
    }
}

TEST_F(Keyboard, TheEditTellsItsParentAboutChanges) {
    MakeFocusedEdit(0);
    Inject(Tap('Z'));
    ASSERT_TRUE(jqtest::PumpUntil([&] { return jqtest::TextOf(edit_) == TEXT("z"); }));
    bool told = false;
    // The high word of wParam carries the notification, the low word the control's id, and lParam
    // its handle. Other WM_COMMAND messages may be recorded too, so one full match is enough.
    for (const jqtest::Seen &s : recorder_->seen(WM_COMMAND))
        told = told || (s.hwnd == parent_ && HIWORD(s.wParam) == kEnChange && LOWORD(s.wParam) == kEditId &&
                        s.lParam == reinterpret_cast<LPARAM>(edit_));
    EXPECT_TRUE(told);
}

TEST_F(Keyboard, KeyStateFollowsTheKeys) {
    MakeFocusedEdit(0);
    Inject(Down(VK_SHIFT));
    // The thread's own key state changes as it reads the key from its queue.
    EXPECT_TRUE(jqtest::PumpUntil([] { return GetKeyState(VK_SHIFT) < 0; }));
    // The top bit means that the key is down now. The mask leaves out the low bit, which has a
    // different meaning.
    EXPECT_TRUE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
    Inject(Up(VK_SHIFT));
    EXPECT_TRUE(jqtest::PumpUntil([] { return GetKeyState(VK_SHIFT) >= 0; }));
    EXPECT_FALSE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
}

// Windows CE types a character that no key of the layout has with PostKeybdMessage: the character
// going down, then the same entry without a character going up.
void PostCharacter(UINT character) {
    UINT shift = KeyStateDownFlag;
    // The virtual key is 0, as no key stands behind the character; the text comes from the
    // character array alone.
    ASSERT_TRUE(PostKeybdMessage(reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)), 0, KeyStateDownFlag, 1, &shift,
                                 &character));
    shift = KeyShiftNoCharacterFlag;
    ASSERT_TRUE(PostKeybdMessage(reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)), 0, 0, 1, &shift, &character));
}

TEST_F(Keyboard, PostedCharactersTypeInOrderWithTheKeys) {
    MakeFocusedEdit(0);
    Inject(Tap('A'));
    PostCharacter(0x00E9);
    Inject(With(VK_SHIFT, Tap('B')));
    PostCharacter(0x65E5);
    // A surrogate pair is two characters; an entry marked as having none types nothing.
    UINT shifts[3] = {KeyStateDownFlag, KeyStateDownFlag, KeyShiftNoCharacterFlag};
    UINT characters[3] = {0xD83D, 0xDE00, 'x'};
    ASSERT_TRUE(PostKeybdMessage(reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)), 0, KeyStateDownFlag, 3, shifts,
                                 characters));
    for (UINT &shift : shifts) shift = KeyShiftNoCharacterFlag;
    ASSERT_TRUE(PostKeybdMessage(reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)), 0, 0, 3, shifts, characters));
    // A plain key after the posted characters shows that both kinds of input keep one common
    // order.
    Inject(Tap('1'));
    const WCHAR expected[] = {'a', 0x00E9, 'B', 0x65E5, 0xD83D, 0xDE00, '1', 0};
    EXPECT_TRUE(jqtest::PumpUntil([&] { return jqtest::TextOf(edit_) == expected; }))
        << "the control holds " << jqtest::Printable(jqtest::TextOf(edit_));
}

// The way the library types: its own thread injects, while the application's thread owns the
// control and runs its message loop.
struct UiThread {
    Handle ready{CreateEventW(NULL, TRUE, FALSE, NULL)};
    // Manual reset, so it stays signalled however often the message loop looks at it.
    Handle stop{CreateEventW(NULL, TRUE, FALSE, NULL)};
    Recorder *recorder = nullptr;
    HWND edit = NULL;
    WString typed;
};
DWORD WINAPI RunUi(LPVOID p) {
    auto *ui = static_cast<UiThread *>(p);
    HWND parent = ui->recorder->Create(TEXT("JqKeyboardUi"), WS_POPUP | WS_VISIBLE, NULL, NULL, 200, 100);
    ui->edit = CreateWindowExW(0, TEXT("EDIT"), TEXT(""), WS_CHILD | WS_VISIBLE, 0, 0, 200, 20, parent, NULL,
                               GetModuleHandleW(NULL), NULL);
    SetForegroundWindow(parent);
    // The focus belongs to the thread that owns the window, so it is set here and not by the
    // test's thread.
    SetFocus(ui->edit);
    SetEvent(ui->ready);
    // The zero timeout only polls stop, so the thread keeps handling messages between looks.
    jqtest::PumpUntil([&] { return WaitForSingleObject(ui->stop, 0) == WAIT_OBJECT_0; }, 10000);
    // Copied before the window is destroyed, on the one thread that may destroy it.
    ui->typed = jqtest::TextOf(ui->edit);
    DestroyWindow(parent);
    return 0;
}

TEST_F(Keyboard, KeysFromAnotherThreadReachTheControlOfTheUiThread) {
    UiThread ui;
    ui.recorder = recorder_;
    Handle thread(CreateThread(NULL, 0, &RunUi, &ui, 0, NULL));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(ui.ready, 5000));
    // The control is single-line, so the final Enter adds nothing and the text stays "Jq2".
    Inject(With(VK_SHIFT, Tap('J')) + Tap('Q') + Tap('2') + Tap(VK_RETURN));
    // The UI thread handles its queue; the text is read back through its window procedure.
    const DWORD start = GetTickCount();
    // Reading the text needs an answer from the UI thread, which is still pumping. The wait on the
    // thread handle serves as a 10 ms pause that returns early should the thread end, and the loop
    // gives up after 3 seconds.
    while (jqtest::TextOf(ui.edit) != TEXT("Jq2") && GetTickCount() - start < 3000)
        WaitForSingleObject(thread, 10);
    // Set whether or not the text arrived, so that the thread finishes before ui goes out of
    // scope.
    SetEvent(ui.stop);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 5000));
    EXPECT_TRUE(ui.typed == TEXT("Jq2")) << jqtest::Printable(ui.typed);
}

TEST(KeyboardLayout, UsScanCodesAndCharacters) {
    // Some keys are checked in both directions, such as 'A' to 0x1E and back. The character
    // mapping ignores Shift and gives letters in upper case, unlike typing, where the bare A key
    // produces "a".
    const struct {
        UINT code;
        UINT mapType;
        UINT expected;
    } rows[] = {
        {'A', MAPVK_VK_TO_VSC, 0x1E},       {'V', MAPVK_VK_TO_VSC, 0x2F},       {'1', MAPVK_VK_TO_VSC, 0x02},
        {VK_CONTROL, MAPVK_VK_TO_VSC, 0x1D}, {VK_SHIFT, MAPVK_VK_TO_VSC, 0x2A},  {VK_RETURN, MAPVK_VK_TO_VSC, 0x1C},
        {VK_SPACE, MAPVK_VK_TO_VSC, 0x39},   {VK_BACK, MAPVK_VK_TO_VSC, 0x0E},   {VK_ESCAPE, MAPVK_VK_TO_VSC, 0x01},
        {0x1E, MAPVK_VSC_TO_VK, 'A'},        {0x2A, MAPVK_VSC_TO_VK, VK_SHIFT},  {0x1C, MAPVK_VSC_TO_VK, VK_RETURN},
        {0x0B, MAPVK_VSC_TO_VK, '0'},        {'A', MAPVK_VK_TO_CHAR, 'A'},       {'1', MAPVK_VK_TO_CHAR, '1'},
        {kSemicolon, MAPVK_VK_TO_CHAR, ';'}, {VK_SPACE, MAPVK_VK_TO_CHAR, ' '},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << "code " << row.code << " map " << row.mapType);
        EXPECT_EQ(row.expected, MapVirtualKeyW(row.code, row.mapType));
    }
}

} // namespace
