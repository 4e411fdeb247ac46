// library_delivery_test.cpp: the library, opened over the engine emulator, delivers a scanned symbol
// into real windows: typed into the focused EDIT, pasted through the real clipboard, or posted as
// message 1124 into the application's message loop.
#include "real_window.h"

#include "JQ_Barcode2D_SE4500.h"
#include "emulator/sdl_emulator.h"

namespace {

using jqtest::ReceivedMessages;

const BYTE kCode128 = 0x03;

// The engine is activated as a device does at boot; one symbol "ABC123" is in front of it.
class LibraryDelivery : public jqtest::RealWindow {
protected:
    void SetUp() override {
        RealWindow::SetUp();
        if (HasFatalFailure()) return;
        jqplat::ResetRegistry();
        jqemu::Engine &engine = jqemu::Engine::Instance();
        engine.Reset();
        ASSERT_NE(nullptr, engine.Activate()) << "ActivateDeviceEx: " << GetLastError();
        jqemu::Symbol symbol;
        symbol.codeType = kCode128;
        symbol.data = jqemu::Bytes("ABC123");
        engine.SetScene({symbol});
        ASSERT_EQ(JQIMAGER_OK, JQImagerOpen(top_));
    }
    void TearDown() override {
        JQImagerClose();
        jqemu::Engine::Instance().Deactivate();
        RealWindow::TearDown();
    }
    void Scan(int receiveType) {
        ASSERT_EQ(JQIMAGER_OK, JQImagerSetReceiveType(receiveType));
        ASSERT_EQ(JQIMAGER_OK, JQImagerScanStart(0));
    }
};

TEST_F(LibraryDelivery, KeystrokesTypeTheSymbolAndEnter) {
    Scan(1);
    EXPECT_TRUE(PumpUntilText(L"ABC123\r\n", 10000));
    EXPECT_EQ(0, GetAsyncKeyState(VK_SHIFT) & 0x8000) << "Shift was released";
}

TEST_F(LibraryDelivery, ControlCharactersReachTheEditAsThemselves) {
    struct Case {
        const char *name;
        int prefix1, suffix1;
        std::string data;
        std::wstring characters;
    };
    const Case cases[] = {
        {"STX prefix, ETX suffix", 0x02, 0x03, "ABC123", L"\x02" L"ABC123\x03\r"},
        {"GS1 data with a group separator", 0, 0, "0109501101530003" "10ABC1\x1D" "21X7",
         L"0109501101530003" L"10ABC1\x1D" L"21X7\r"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        jqtest::TypedCharacters().clear();
        SetWindowTextW(edit_, L"");
        jqemu::Symbol symbol;
        symbol.codeType = kCode128;
        symbol.data = jqemu::Bytes(c.data);
        jqemu::Engine::Instance().SetScene({symbol});
        ASSERT_EQ(JQIMAGER_OK, JQImagerSetPrefix1(c.prefix1));
        ASSERT_EQ(JQIMAGER_OK, JQImagerSetSuffix1(c.suffix1));
        Scan(1);
        // Byte for byte into the EDIT's window procedure; its text keeps what an EDIT keeps.
        EXPECT_TRUE(jqtest::Pump([&] { return EditCharacters().size() >= c.characters.size(); }, 10000));
        EXPECT_EQ(jqtest::Narrow(c.characters), jqtest::Narrow(EditCharacters()));
        std::wstring printable;
        for (wchar_t ch : c.characters)
            if (ch >= 0x20) printable.push_back(ch);
        EXPECT_TRUE(PumpUntilText(printable + L"\r\n", 5000));
    }
}

TEST_F(LibraryDelivery, PasteGoesThroughTheRealClipboardThenEnter) {
    Scan(2);
    EXPECT_TRUE(PumpUntilText(L"ABC123\r\n", 10000));
    ASSERT_TRUE(OpenClipboard(NULL));
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(nullptr, data);
    EXPECT_STREQ(L"ABC123", static_cast<const wchar_t *>(GlobalLock(data)));
    GlobalUnlock(data);
    CloseClipboard();
}

TEST_F(LibraryDelivery, MessageReachesTheApplicationsLoop) {
    Scan(0);
    ASSERT_TRUE(jqtest::Pump([] { return !ReceivedMessages().empty(); }, 10000));
    EXPECT_EQ(L"ABC123", ReceivedMessages()[0].text);
    EXPECT_EQ(L"", EditText()) << "nothing typed";
}

} // namespace
