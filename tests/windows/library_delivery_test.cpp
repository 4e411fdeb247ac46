// library_delivery_test.cpp: the library, opened over the engine emulator, delivers a scanned symbol
// into real windows: typed into the focused EDIT, pasted through the real clipboard, or posted as
// message 1124 into the application's message loop.
#include "real_window.h"

#include "JQ_Barcode2D_SE4500.h"
#include "emulator/sdl_emulator.h"

namespace {

using wintest::ReceivedMessages;

const BYTE kCode128 = 0x03;

// The engine is activated as a device does at boot; one symbol "ABC123" is in front of it.
class LibraryDelivery : public wintest::RealWindow {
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
    ASSERT_TRUE(wintest::Pump([] { return !ReceivedMessages().empty(); }, 10000));
    EXPECT_EQ(L"ABC123", ReceivedMessages()[0].text);
    EXPECT_EQ(L"", EditText()) << "nothing typed";
}

} // namespace
