// delivery_test.cpp: how a decode reaches the application — keystrokes, clipboard paste, the window
// message, the callback — with the exact key events, texts and ids; the code page of the conversion;
// and the whole way into an edit control of the emulated desktop.
#include "support/scan_support.h"

using namespace jqtest;

namespace {

constexpr DWORD kDown = 4; // KEYEVENTF_SILENT
constexpr DWORD kUp = 2;   // KEYEVENTF_KEYUP
constexpr LPCWSTR kCodePageKey = TEXT("VRAE\\JQ_BarcodeAPI");

Key Down(BYTE vk, BYTE scan = 0) { return Key{vk, scan, kDown}; }
Key Up(BYTE vk, BYTE scan = 0) { return Key{vk, scan, kUp}; }

class DeliveryTest : public ScanTest {
protected:
    void TearDown() override {
        // The code page is read once per controller; leave the default for the next test.
        jqplat::ResetRegistry();
        Controller()->ReadCodePage();
        JQImagerSetWindow(NULL); // the window outlives Close in the controller
        ScanTest::TearDown();
    }
    void UseCodePage(DWORD codePage) {
        SetRegDword(kCodePageKey, TEXT("CodePage"), codePage);
        Controller()->ReadCodePage();
        ASSERT_EQ(Controller()->GetCodePage(), codePage);
    }
};

TEST_F(DeliveryTest, KeystrokesTypeEachByteWithShiftForCapitalsThenTheEnterSuffix) {
    JQImagerSetReceiveType(1);
    ASSERT_TRUE(DecodeOnce({Result(0x01, "AB1")}, 0));
    const std::vector<Key> expected = {
        Down(0x10), Down(0x41), Up(0x41), Up(0x10),  // A
        Down(0x10), Down(0x42), Up(0x42), Up(0x10),  // B
        Down(0x31), Up(0x31),                        // 1
        Down(0x0D), Up(0x0D),                        // the default suffix pair (0, CR)
    };
    EXPECT_EQ(TypedKeys(), expected);
    EXPECT_TRUE(decodes.Calls().empty());
    EXPECT_TRUE(jqplat::PostedMessages().empty());
}

TEST_F(DeliveryTest, KeyDelayFollowsEveryKeyReleaseAndEveryShiftRelease) {
    constexpr DWORD kDelay = 40;
    JQImagerSetReceiveType(1);
    JQImagerSetDelay(4, int(kDelay));
    ASSERT_TRUE(DecodeOnce({Result(0x01, "AB1")}, 0));
    auto keys = jqplat::KeyJournal();
    ASSERT_EQ(keys.size(), 12u);
    // Each gap may read one clock step short (1 ms here, a system tick on Windows); the five sleeps
    // together read at most one step short, which holds the Windows figure to within a tick too.
    const DWORD step = TickStep();
    // Gaps after which a sleep is due: A up, Shift up, B up, Shift up, 1 up.
    const bool sleepAfter[11] = {false, false, true, true, false, false, true, true, false, true, false};
    int quickGapsTooLong = 0;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        DWORD gap = keys[i + 1].time - keys[i].time;
        if (sleepAfter[i])
            EXPECT_GE(gap, kDelay - step) << "after event " << i << ", clock step " << step;
        else if (gap >= kDelay)
            ++quickGapsTooLong;
    }
    EXPECT_GE(keys.back().time - keys.front().time, 5 * kDelay - step) << "clock step " << step;
    // One late wake-up on a busy machine is tolerated; a sleep in the wrong place is not.
    EXPECT_LE(quickGapsTooLong, 1);
}

struct FramingCase {
    const char *name;
    BYTE prefix1, prefix2, suffix1, suffix2;
    const char *data;
    std::vector<Key> keys;
};

TEST_F(DeliveryTest, PrefixSuffixPairsAndSmallLetters) {
    const FramingCase cases[] = {
        {"small letters use the capital's key without Shift", 0, 0, 0, 13, "ab",
         {Down(0x41), Up(0x41), Down(0x42), Up(0x42), Down(0x0D), Up(0x0D)}},
        {"Ctrl chord prefix", 0x11, 0x41, 0, 0, "1",
         {Down(0x11), Down(0x41), Up(0x41), Up(0x11), Down(0x31), Up(0x31)}},
        {"pair (0, A) types only A", 0, 0x41, 0, 0, "1",
         {Down(0x10), Down(0x41), Up(0x41), Up(0x10), Down(0x31), Up(0x31)}},
        {"pair (A, 0) types only A", 0x41, 0, 0, 0, "1",
         {Down(0x10), Down(0x41), Up(0x41), Up(0x10), Down(0x31), Up(0x31)}},
        {"Alt chord suffix sends its zero second key", 0, 0, 0x12, 0, "1",
         {Down(0x31), Up(0x31), Down(0x12), Down(0x00), Up(0x00), Up(0x12)}},
        {"shifted punctuation", '(', 0, ';', ':', "_",
         {Down(0x10), Down(0x39), Up(0x39), Up(0x10), Down(0x10), Down(0xBD), Up(0xBD), Up(0x10), Down(0xBA),
          Up(0xBA), Down(0x10), Down(0xBA), Up(0xBA), Up(0x10)}},
    };
    JQImagerSetReceiveType(1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        JQImagerSetPrefix1(c.prefix1);
        JQImagerSetPrefix2(c.prefix2);
        JQImagerSetSuffix1(c.suffix1);
        JQImagerSetSuffix2(c.suffix2);
        jqplat::ClearJournals();
        ASSERT_TRUE(DecodeOnce({Result(0x01, c.data)}, 0));
        EXPECT_EQ(TypedKeys(), c.keys);
    }
}

// The US keyboard, key by key: the character each gives alone and with Shift.
struct UsKey {
    BYTE vk;
    char plain, shifted;
};
const UsKey kUsKeyboard[] = {
    {0x20, ' ', 0},    {0x30, '0', ')'},  {0x31, '1', '!'},  {0x32, '2', '@'},  {0x33, '3', '#'},
    {0x34, '4', '$'},  {0x35, '5', '%'},  {0x36, '6', '^'},  {0x37, '7', '&'},  {0x38, '8', '*'},
    {0x39, '9', '('},  {0xBA, ';', ':'},  {0xBB, '=', '+'},  {0xBC, ',', '<'},  {0xBD, '-', '_'},
    {0xBE, '.', '>'},  {0xBF, '/', '?'},  {0xC0, '`', '~'},  {0xDB, '[', '{'},  {0xDC, '\\', '|'},
    {0xDD, ']', '}'},  {0xDE, '\'', '"'},
};

TEST_F(DeliveryTest, EveryPrintableCharacterIsTypedWithItsUsKeyAndShiftWhereTheKeyNeedsIt) {
    std::string all;
    for (int c = 0x20; c <= 0x7E; ++c) all += char(c);
    // The keys each character takes, from the test's keyboard.
    std::vector<std::vector<Key>> expected;
    for (char c : all) {
        BYTE vk = 0;
        bool shift = false;
        if (c >= 'a' && c <= 'z') vk = BYTE(c - 'a' + 'A');
        if (c >= 'A' && c <= 'Z') vk = BYTE(c), shift = true;
        for (const UsKey &k : kUsKeyboard) {
            if (k.plain == c) vk = k.vk;
            if (k.shifted == c) vk = k.vk, shift = true;
        }
        ASSERT_NE(vk, 0) << "no key for '" << c << "' in the test's keyboard";
        if (shift) expected.push_back({Down(0x10), Down(vk), Up(vk), Up(0x10)});
        else expected.push_back({Down(vk), Up(vk)});
    }
    expected.push_back({Down(0x0D), Up(0x0D)});
    JQImagerSetReceiveType(1);
    ASSERT_TRUE(DecodeOnce({Result(0x01, all.c_str())}, 0));
    const std::vector<Key> typed = TypedKeys();
    size_t at = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        const size_t end = std::min(typed.size(), at + expected[i].size());
        const std::vector<Key> keys(typed.begin() + long(at), typed.begin() + long(end));
        // After the first character typed wrong the rest no longer line up: that one is the fault.
        ASSERT_EQ(keys, expected[i]) << (i < all.size() ? "'" + std::string(1, all[i]) + "'" : "the suffix");
        at = end;
    }
    EXPECT_EQ(at, typed.size()) << "keys after the suffix";
}

TEST_F(DeliveryTest, KeyDelayPresetsAndTheirReadBack) {
    struct Row {
        int preset, custom;  // JQImagerSetDelay's arguments
        int ms;              // the delay after each keystroke then
        int readPreset;      // what JQImagerGetDelay reports
        int readCustom;      // -1: not written
    };
    const Row rows[] = {
        {1, 0, 100, 1, -1}, {2, 0, 10, 2, -1},    {3, 0, 1, 3, -1},     {0, 0, 0, 0, -1},
        {4, 250, 250, 4, 250}, {4, 100, 100, 1, -1}, {4, 10, 10, 2, -1}, {4, 0, 0, 0, -1},
        {2, 1000, 10, 2, -1}, // the custom value is checked for every preset
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << "preset " << r.preset << ", custom " << r.custom);
        JQImagerSetDelay(4, 37);
        EXPECT_EQ(JQImagerSetDelay(r.preset, r.custom), JQIMAGER_OK);
        EXPECT_EQ(Controller()->Setting().nKeyDelay, r.ms);
        int preset = -1, custom = -1;
        ASSERT_EQ(JQImagerGetDelay(&preset, &custom), JQIMAGER_OK);
        EXPECT_EQ(preset, r.readPreset);
        EXPECT_EQ(custom, r.readCustom);
    }
    // Refused, keeping the delay: a custom value out of range (for any preset), an unknown preset.
    for (auto [preset, custom] : {std::pair{1, 5000}, std::pair{4, -1}, std::pair{4, 1001}, std::pair{9, 0}}) {
        SCOPED_TRACE(testing::Message() << "refused: preset " << preset << ", custom " << custom);
        JQImagerSetDelay(4, 37);
        EXPECT_EQ(JQImagerSetDelay(preset, custom), JQIMAGER_OK);
        EXPECT_EQ(Controller()->Setting().nKeyDelay, 37);
    }
}

struct TypedTextCase {
    const char *name;
    DWORD codePage;
    Bytes data;
    std::u16string text;
    std::vector<Key> keys;            // keystrokes of the units the US layout has, then Enter
    std::u16string posted;            // the other units, typed as characters of their own
};

TEST_F(DeliveryTest, KeystrokesTypeUnitsWithoutAKeyAsCharactersAndDropNothing) {
    const TypedTextCase cases[] = {
        {"UTF-8", 65001, {'h', 0xC3, 0xA9, 'l', 'l', 'o', '1'}, u"h\u00E9llo1",
         {Down(0x48), Up(0x48), Down(0x4C), Up(0x4C), Down(0x4C), Up(0x4C), Down(0x4F), Up(0x4F), Down(0x31),
          Up(0x31), Down(0x0D), Up(0x0D)},
         u"\u00E9"},
        {"Shift-JIS", 932, {0x93, 0xFA, 0x96, 0x7B, 'A'}, u"\u65E5\u672CA",
         {Down(0x10), Down(0x41), Up(0x41), Up(0x10), Down(0x0D), Up(0x0D)}, u"\u65E5\u672C"},
    };
    JQImagerSetReceiveType(1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UseCodePage(c.codePage);
        EditWindow window;
        ASSERT_TRUE(window.Ready());
        jqplat::ClearJournals();
        ASSERT_TRUE(DecodeOnce({Result(0x01, c.data)}, 0));
        EXPECT_TRUE(window.WaitForText(c.text + u"\r\n", 3000))
            << "text is \"" << jqplat::ToUtf8(window.Text()) << "\"";
        std::vector<Key> keys;
        std::u16string down, up;
        for (const auto &e : jqplat::KeyJournal()) {
            if (!e.fromPostKeybdMessage)
                keys.push_back(Key{e.vk, e.scan, e.flags});
            else if (e.flags & KeyStateDownFlag)
                down.push_back(e.character);
            else if (e.shiftState & KeyShiftNoCharacterFlag)
                up.push_back(e.character);
        }
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(jqplat::ToUtf8(down), jqplat::ToUtf8(c.posted)) << "each goes down once";
        EXPECT_EQ(jqplat::ToUtf8(up), jqplat::ToUtf8(c.posted)) << "and comes up once, without a character";
    }
}

TEST_F(DeliveryTest, PasteModeFillsTheClipboardThenPressesCtrlVWithScanCodes) {
    JQImagerSetReceiveType(2);
    ASSERT_TRUE(DecodeOnce({Result(0x01, Bytes{'A', 'B', 0xC3, 0xA9, '1'})}, 0));
    auto clipboard = jqplat::ClipboardJournal();
    ASSERT_EQ(clipboard.size(), 1u);
    EXPECT_EQ(clipboard[0].format, UINT(CF_UNICODETEXT));
    EXPECT_EQ(clipboard[0].text, u"AB\u00E91");
    // Ctrl 0x1D and V 0x2F on a US layout; both releases silent as well.
    const std::vector<Key> expected = {Key{0x11, 0x1D, 4}, Key{0x56, 0x2F, 4}, Key{0x56, 0x2F, 6},
                                       Key{0x11, 0x1D, 6}, Down(0x0D), Up(0x0D)};
    EXPECT_EQ(TypedKeys(), expected);
}

struct TextCase {
    const char *name;
    DWORD codePage;
    Bytes data;
    std::u16string text;
};

TEST_F(DeliveryTest, MessageModePostsTheIdAndAPointerToTheUtf16Text) {
    const TextCase cases[] = {
        {"UTF-8", 65001, {'x', 0xC3, 0xA9}, u"x\u00E9"},
        {"Shift-JIS", 932, {0x93, 0xFA, 0x96, 0x7B, 'A'}, u"\u65E5\u672CA"},
    };
    HWND window = CreateFrameWindow();
    ASSERT_NE(window, nullptr);
    JQImagerSetWindow(window);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UseCodePage(c.codePage);
        jqplat::ClearJournals();
        ASSERT_TRUE(DecodeOnce({Result(0x08, c.data)}, 0));
        auto posted = jqplat::PostedMessages();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].hwnd, window);
        EXPECT_EQ(posted[0].message, 1124u);
        EXPECT_EQ(posted[0].wParam, WPARAM(43)); // code type 0x08
        EXPECT_TRUE(posted[0].posted);
        // The pointer is into the controller's buffer, valid until the next decode.
        EXPECT_EQ(U16(reinterpret_cast<const WCHAR *>(posted[0].lParam)), c.text);
        MSG msg;
        ASSERT_TRUE(PeekMessageW(&msg, window, WM_IMAGER_DECODE, WM_IMAGER_DECODE, PM_REMOVE));
        EXPECT_EQ(msg.lParam, posted[0].lParam);
        EXPECT_TRUE(TypedKeys().empty());
    }
    JQImagerSetWindow(NULL);
    DestroyWindow(window);
}

TEST_F(DeliveryTest, MessageModeGivesEachResultATextOfItsOwnThatOutlivesSixteenLaterDecodes) {
    HWND window = CreateFrameWindow();
    ASSERT_NE(window, nullptr);
    JQImagerSetWindow(window);
    // Three results of one completion: three messages, three texts.
    ASSERT_TRUE(DecodeOnce({Result(0x01, "m0"), Result(0x03, "m1"), Result(0x1B, "m2")}, 0));
    auto posted = jqplat::PostedMessages();
    ASSERT_EQ(posted.size(), 3u);
    std::vector<std::u16string> texts;
    for (const auto &m : posted) texts.push_back(U16(reinterpret_cast<const WCHAR *>(m.lParam)));
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"m0", u"m1", u"m2"}));

    // A text is still there when exactly 16 later decodes have been posted.
    constexpr size_t kKept = 16;
    static_assert(kKept == JQIMAGER_DECODE_TEXTS_KEPT, "the lifetime the header promises");
    jqplat::ClearJournals();
    ASSERT_TRUE(DecodeOnce({Result(0x01, "first")}, 0));
    ASSERT_EQ(jqplat::PostedMessages().size(), 1u);
    const auto *first = reinterpret_cast<const WCHAR *>(jqplat::PostedMessages()[0].lParam);
    std::vector<jqemu::DecodeResult> later;
    for (size_t i = 0; i < kKept; ++i) later.push_back(Result(0x01, "later" + std::to_string(i)));
    ASSERT_TRUE(DecodeOnce(later, 0));
    ASSERT_EQ(jqplat::PostedMessages().size(), 1 + kKept);
    EXPECT_EQ(U16(first), u"first");
    // Only the decode messages: a visible window that is never painted has WM_PAINT for ever.
    MSG msg;
    while (PeekMessageW(&msg, window, WM_IMAGER_DECODE, WM_IMAGER_DECODE, PM_REMOVE)) {
    }
    JQImagerSetWindow(NULL);
    DestroyWindow(window);
}

TEST_F(DeliveryTest, MessageModeWithoutAWindowStillGivesTheFeedback) {
    JQImagerSetWindow(NULL);
    ASSERT_TRUE(DecodeOnce({Result(0x01, "A")}, 0));
    auto posted = jqplat::PostedMessages();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].hwnd, HWND(NULL));
    EXPECT_EQ(posted[0].message, 1124u);
    // A null window posts to the worker's own queue, where no application reads it.
    auto reads = engine.JournalOf(IOCTL_SDL_READ_DECODE_DATA);
    ASSERT_FALSE(reads.empty());
    EXPECT_EQ(posted[0].toThreadId, reads[0].threadId);
    ASSERT_TRUE(jqplat::WaitFor([] { return jqplat::LedJournal().size() >= 1; }, 2000));
    EXPECT_EQ(jqplat::LedJournal()[0].settings.LedNum, 3u);
    EXPECT_EQ(jqplat::SoundJournal().size(), 1u);
}

TEST_F(DeliveryTest, CallbackGetsIdTextAndByteLengthWhateverTheReceiveType) {
    JQImagerSetReceiveType(7);
    ASSERT_TRUE(DecodeOnce({Result(0x03, Bytes{0xC3, 0xA9, '1'})}, DecodeRecorder::Address()));
    auto calls = decodes.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].symbology, 9);
    EXPECT_EQ(calls[0].text, u"\u00E91");
    EXPECT_EQ(calls[0].length, 3); // bytes, not characters
    EXPECT_TRUE(TypedKeys().empty());
    EXPECT_TRUE(jqplat::PostedMessages().empty());
    ASSERT_TRUE(jqplat::WaitFor([] { return jqplat::SoundJournal().size() == 1; }, 2000));
}

TEST_F(DeliveryTest, ScanStartValueOneDeliversByReceiveTypeAsZeroDoes) {
    JQImagerSetReceiveType(1);
    for (UINT_PTR value : {UINT_PTR(0), UINT_PTR(1)}) {
        SCOPED_TRACE(value);
        jqplat::ClearJournals();
        ASSERT_TRUE(DecodeOnce({Result(0x01, "1")}, value));
        EXPECT_EQ(TypedKeys(), (std::vector<Key>{Down(0x31), Up(0x31), Down(0x0D), Up(0x0D)}));
    }
}

TEST_F(DeliveryTest, AnUnknownReceiveTypeIsRefusedAndDecodesKeepTheirMode) {
    ASSERT_EQ(JQImagerSetReceiveType(2), JQIMAGER_OK);
    for (int unknown : {3, 7, -1}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(JQImagerSetReceiveType(unknown), JQIMAGER_FAIL);
        int type = -9;
        ASSERT_EQ(JQImagerGetReceiveType(&type), JQIMAGER_OK);
        EXPECT_EQ(type, 2);
    }
    ASSERT_EQ(JQImagerSetReceiveType(0), JQIMAGER_OK);
    EXPECT_EQ(JQImagerSetReceiveType(5), JQIMAGER_FAIL);
    ASSERT_TRUE(DecodeOnce({Result(0x01, "A")}, 0));
    // Still the window message, not a dropped decode.
    ASSERT_TRUE(jqplat::WaitFor([] { return !jqplat::PostedMessages().empty(); }, 2000));
    EXPECT_EQ(jqplat::PostedMessages()[0].message, UINT(WM_IMAGER_DECODE));
}

struct CodePageCase {
    const char *name;
    DWORD type;
    Bytes value; // nothing: the value is absent
    Bytes data;  // decoded bytes
    std::u16string text; // the text delivered for them
};

TEST_F(DeliveryTest, CodePageIsTakenOnlyFromAValidDword) {
    // The same bytes read as UTF-8, as Shift-JIS and as GBK: "\u00E9", "\uFF83\uFF69", "\u8305".
    const Bytes eAcute = {0xC3, 0xA9};
    const CodePageCase cases[] = {
        {"absent", REG_DWORD, {}, eAcute, u"\u00E9"},
        {"DWORD 932", REG_DWORD, {0xA4, 0x03, 0x00, 0x00}, eAcute, u"\uFF83\uFF69"},
        {"DWORD 932, a double-byte pair", REG_DWORD, {0xA4, 0x03, 0x00, 0x00}, {0x93, 0xFA}, u"\u65E5"},
        {"DWORD 936", REG_DWORD, {0xA8, 0x03, 0x00, 0x00}, {0xC4, 0xE3}, u"\u4F60"},
        // The bytes of 932 again, but as text (U+03A4 and its terminator).
        {"REG_SZ holding 932's bytes", REG_SZ, {0xA4, 0x03, 0x00, 0x00}, eAcute, u"\u00E9"},
        {"DWORD in 2 bytes", REG_DWORD, {0xA4, 0x03}, eAcute, u"\u00E9"},
        {"no code page", REG_DWORD, {0x39, 0x30, 0x00, 0x00}, eAcute, u"\u00E9"}, // 12345
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        jqplat::ResetRegistry();
        if (!c.value.empty())
            SetRegBytes(kCodePageKey, TEXT("CodePage"), c.type, c.value.data(), DWORD(c.value.size()));
        // What the library does at load.
        Controller()->ReadCodePage();
        decodes.Reset();
        ASSERT_TRUE(DecodeOnce({Result(0x03, c.data)}, DecodeRecorder::Address()));
        EXPECT_EQ(Texts(), std::vector<std::u16string>{c.text});
    }
}

// ---- into an edit control of the emulated desktop ---------------------------------------------------

struct EndToEndCase {
    const char *name;
    int receiveType;
    BYTE prefix1, suffix1;
    std::u16string text;
};

TEST_F(DeliveryTest, TextArrivesInTheFocusedEditControl) {
    const EndToEndCase cases[] = {
        {"keystrokes", 1, 0, 0, u"ABC123\r\n"},
        {"paste", 2, 0, 0, u"ABC123\r\n"},
        {"keystrokes framed", 1, '[', ']', u"[ABC123]\r\n"},
        {"paste framed", 2, '[', ']', u"[ABC123]\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EditWindow window;
        ASSERT_TRUE(window.Ready());
        JQImagerSetReceiveType(c.receiveType);
        JQImagerSetPrefix1(c.prefix1);
        JQImagerSetSuffix1(c.suffix1);
        ASSERT_TRUE(DecodeOnce({Result(0x01, "ABC123")}, 0));
        EXPECT_TRUE(window.WaitForText(c.text, 3000)) << "text is \"" << jqplat::ToUtf8(window.Text()) << "\"";
    }
}

struct ControlCharacterCase {
    const char *name;
    BYTE prefix1, suffix1;
    Bytes data;
    std::u16string characters;  // what reaches the EDIT, character by character
};

TEST_F(DeliveryTest, ControlCharactersReachTheFocusedEditAsThemselves) {
    const std::string kGs1 = "0109501101530003" "10ABC1\x1D" "21X7";
    const ControlCharacterCase cases[] = {
        {"STX prefix, ETX suffix", 0x02, 0x03, {'A', 'B', 'C', '1', '2', '3'}, u"\x02" u"ABC123\x03\r"},
        // GTIN, batch (variable length, so a GS ends it), serial.
        {"GS1 data with a group separator", 0, 0, Bytes(kGs1.begin(), kGs1.end()),
         u"0109501101530003" u"10ABC1\x1D" u"21X7\r"},
    };
    JQImagerSetReceiveType(1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        JQImagerSetPrefix1(c.prefix1);
        JQImagerSetSuffix1(c.suffix1);
        EditWindow window;
        ASSERT_TRUE(window.Ready());
        jqplat::ClearJournals();
        ASSERT_TRUE(DecodeOnce({Result(0x01, c.data)}, 0));
        EXPECT_TRUE(jqplat::WaitFor([&] { return window.Characters().size() >= c.characters.size(); }, 3000));
        EXPECT_EQ(jqplat::ToUtf8(window.Characters()), jqplat::ToUtf8(c.characters));
        // The EDIT keeps the printable ones and the line break, exactly as typed before.
        std::u16string printable;
        for (char16_t ch : c.characters) {
            if (ch >= 0x20) printable.push_back(ch);
        }
        EXPECT_TRUE(window.WaitForText(printable + u"\r\n", 3000))
            << "text is \"" << jqplat::ToUtf8(window.Text()) << "\"";
        // No control character went out as the virtual key of its code.
        for (const auto &e : jqplat::KeyJournal()) {
            if (!e.fromPostKeybdMessage) {
                EXPECT_TRUE(e.vk >= 0x20 || e.vk == 0x10 || e.vk == 0x0D) << int(e.vk);
            }
        }
    }
}

} // namespace
