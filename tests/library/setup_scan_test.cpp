// setup_scan_test.cpp: a setup call seen from the scanning side — a symbology switched off is not
// read, stays off across Close and Open because the stored block is pushed again, and is read once
// it is switched back on.
#include "support/settings_support.h"

#include <mutex>

#include "controller/imager_app.h"

using namespace jqtest;

namespace {

std::mutex g_deliveredMutex;
std::vector<std::u16string> g_delivered;

int JQIMAGER_CALL Deliver(int, const WCHAR *text, int) {
    std::lock_guard<std::mutex> lock(g_deliveredMutex);
    g_delivered.push_back(U16(text));
    return 0;
}

std::vector<std::u16string> Delivered() {
    std::lock_guard<std::mutex> lock(g_deliveredMutex);
    return g_delivered;
}

class SetupScanTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        std::lock_guard<std::mutex> lock(g_deliveredMutex);
        g_delivered.clear();
    }
    // One scan with the callback; true once the cycle has ended, by a read or by the engine's
    // decode timeout.
    bool ScanOnce() {
        // Half a second of decode time keeps a scan that reads nothing short.
        JQImagerSetTimeOut(500);
        if (JQImagerScanStart(reinterpret_cast<UINT_PTR>(&Deliver)) != JQIMAGER_OK) return false;
        return jqplat::WaitFor(
            [] {
                CSE4500_COMMAND *command = ImagerApp().Controller()->OpenCommand();
                return command != nullptr && !command->IsDecoding();
            },
            5000);
    }
};

TEST_F(SetupScanTest, Code128SwitchedOffIsNotReadAcrossReopenUntilSwitchedOn) {
    engine.SetScene({jqemu::Symbol{0x03, jqemu::Bytes("CODE-128"), 20}});
    OpenEngine();
    ASSERT_TRUE(ScanOnce());
    ASSERT_EQ(Delivered(), (std::vector<std::u16string>{u"CODE-128"}));

    EXPECT_EQ(JQImagerSetSetupCode128(0, 0, 0), JQIMAGER_OK);
    ASSERT_TRUE(ScanOnce());
    EXPECT_EQ(Delivered().size(), 1u);

    // The engine back at its power-up values (Code 128 on): the open pushes the stored "off".
    ASSERT_EQ(JQImagerClose(), JQIMAGER_OK);
    engine.Reset();
    engine.SetScene({jqemu::Symbol{0x03, jqemu::Bytes("CODE-128"), 20}});
    ASSERT_EQ(engine.Parameter(8), 1u);
    OpenEngine();
    EXPECT_EQ(engine.Parameter(8), 0u);
    ASSERT_TRUE(ScanOnce());
    EXPECT_EQ(Delivered().size(), 1u);

    EXPECT_EQ(JQImagerSetSetupCode128(1, 0, 0), JQIMAGER_OK);
    ASSERT_TRUE(ScanOnce());
    EXPECT_EQ(Delivered(), (std::vector<std::u16string>{u"CODE-128", u"CODE-128"}));
}

} // namespace
