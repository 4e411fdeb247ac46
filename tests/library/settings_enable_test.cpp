// settings_enable_test.cpp: the enable-block exports — a whole-block write that is verified before
// it is stored, the read that prefers the stored block and falls back to the engine, and the
// all-enable / all-disable switches.
#include "support/settings_support.h"

#include <algorithm>

#include "controller/imager_app.h"

using namespace libtest;

namespace {

class SettingsEnableTest : public LibraryTest {
protected:
    static ModuleSetting BlockOf(const Slots &slots) {
        ModuleSetting block;
        std::copy(slots.begin(), slots.end(), block.nSlot);
        return block;
    }
    static ModuleSetting Filled(INT value) {
        ModuleSetting block;
        std::fill(std::begin(block.nSlot), std::end(block.nSlot), value);
        return block;
    }
};

TEST_F(SettingsEnableTest, TheStoredRecordWrittenBackIsVerifiedAndStoredUnchanged) {
    OpenEngine();
    Bytes stored = FileOrEmpty(kEnableFile);
    ModuleSetting block = Filled(-9);
    ASSERT_EQ(JQImagerGetSymboleEnable(&block), JQIMAGER_OK);
    ASSERT_EQ(SlotsOf(block), SlotsOf(stored));

    engine.ClearJournal();
    EXPECT_EQ(JQImagerSetSymboleEnable(block), JQIMAGER_OK);
    EXPECT_EQ(WrittenParameters(), kEnableVisitParams);
    // The verification reads the 42 parameters back in the same order, after all writes.
    std::vector<DWORD> reads = ReadParameters(engine);
    ASSERT_GE(reads.size(), 42u);
    EXPECT_EQ(std::vector<DWORD>(reads.end() - 42, reads.end()), kEnableVisitParams);
    EXPECT_EQ(FileOrEmpty(kEnableFile), stored);

    // A changed record: the engine takes it and the file then holds it.
    block.nSlot[25] = 1;   // US Planet (90)
    block.nSlot[9] = 0;    // Code 39 (0)
    EXPECT_EQ(JQImagerSetSymboleEnable(block), JQIMAGER_OK);
    EXPECT_EQ(engine.Parameter(90), 1u);
    EXPECT_EQ(engine.Parameter(0), 0u);
    EXPECT_EQ(FileOrEmpty(kEnableFile), BytesOf(SlotsOf(block)));
}

TEST_F(SettingsEnableTest, AWriteThatDoesNotVerifyLeavesTheFileAlone) {
    struct Case {
        const char *name;
        std::function<void(jqemu::Engine &, ModuleSetting &)> arrange;
        std::vector<DWORD> written;  // parameters sent, in order
    };
    const std::vector<DWORD> upTo7 = {291, 574, 83, 408, 10, 8, 123, 0, 9, 7};
    const Case cases[] = {
        {"a refused write stops the block there",
         [](jqemu::Engine &e, ModuleSetting &) { e.RefuseParameterWrite(7, jqemu::FaultPlan::Always()); }, upTo7},
        {"a read-back that fails",
         // The first read of 7 is the size read of its write; the second the verification.
         [](jqemu::Engine &e, ModuleSetting &) { e.RefuseParameterRead(7, jqemu::FaultPlan::Once().After(1)); },
         kEnableVisitParams},
    };
    OpenEngine();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bytes stored = FileOrEmpty(kEnableFile);
        ModuleSetting block = BlockOf(SlotsOf(stored));
        block.nSlot[25] = 1;  // would show in the file if it were stored
        c.arrange(engine, block);
        engine.ClearJournal();
        EXPECT_EQ(JQImagerSetSymboleEnable(block), JQIMAGER_FAIL);
        EXPECT_EQ(WrittenParameters(), c.written);
        EXPECT_EQ(FileOrEmpty(kEnableFile), stored);
        engine.ClearFaults();
    }
    // The engine keeps what it took before the failed verification.
    EXPECT_EQ(engine.Parameter(90), 1u);
}

TEST_F(SettingsEnableTest, ASlotTooWideForItsParameterIsSentAsItsLowByteAndFailsVerification) {
    OpenEngine();
    ModuleSetting block = Filled(0);
    ASSERT_EQ(JQImagerGetSymboleEnable(&block), JQIMAGER_OK);
    const Bytes stored = FileOrEmpty(kEnableFile);
    block.nSlot[0] = 256;  // parameter 83, kept in one byte
    EXPECT_EQ(JQImagerSetSymboleEnable(block), JQIMAGER_FAIL);
    EXPECT_EQ(WrittenParameters(), kEnableVisitParams);
    EXPECT_EQ(engine.Parameter(83), 0u);
    EXPECT_EQ(FileOrEmpty(kEnableFile), stored);
    auto records = engine.JournalOf(IOCTL_SDL_SET_PARAMETERS);
    auto of83 = std::find_if(records.begin(), records.end(),
                             [](const jqemu::JournalEntry &e) { return Le32(e.payload, 0) == 83; });
    ASSERT_NE(of83, records.end());
    EXPECT_EQ(of83->payload, (Bytes{0x53, 0x00, 0x00, 0x00, 0x01, 0x00}));
}

TEST_F(SettingsEnableTest, ReadingPrefersTheStoredBlockAndOtherwiseStoresTheEngines) {
    OpenEngine();
    ASSERT_TRUE(engine.SetParameter(90, 1));
    ASSERT_TRUE(DeleteFileW(W(kEnableFile)));
    ModuleSetting block = Filled(-9);
    EXPECT_EQ(JQImagerGetSymboleEnable(&block), JQIMAGER_OK);
    EXPECT_EQ(SlotsOf(block), EngineValues(kEnableSlotParams));
    EXPECT_EQ(block.nSlot[25], 1);
    EXPECT_EQ(FileOrEmpty(kEnableFile), BytesOf(SlotsOf(block)));

    // With a file the engine is not asked, so this works closed as well.
    Slots stored = PatternSlots(42, [](size_t k) { return INT(k % 2); });
    WriteDeviceFile(kEnableFile, BytesOf(stored));
    ASSERT_EQ(JQImagerClose(), JQIMAGER_OK);
    engine.ClearJournal();
    block = Filled(-9);
    EXPECT_EQ(JQImagerGetSymboleEnable(&block), JQIMAGER_OK);
    EXPECT_EQ(SlotsOf(block), stored);
    EXPECT_TRUE(engine.Journal().empty());

    // No file and closed: nothing to give.
    ASSERT_TRUE(DeleteFileW(W(kEnableFile)));
    block = Filled(-9);
    EXPECT_EQ(JQImagerGetSymboleEnable(&block), JQIMAGER_FAIL);
    EXPECT_EQ(SlotsOf(block), SlotsOf(Filled(-9)));
    EXPECT_FALSE(DeviceFileExists(kEnableFile));
}

TEST_F(SettingsEnableTest, AReadFromTheEngineThatFailsFillsTheSlotsVisitedBeforeIt) {
    OpenEngine();
    ASSERT_TRUE(DeleteFileW(W(kEnableFile)));
    engine.RefuseParameterRead(292, jqemu::FaultPlan::Always());
    ModuleSetting block = Filled(-9);
    EXPECT_EQ(JQImagerGetSymboleEnable(&block), JQIMAGER_FAIL);
    Slots engineValues = EngineValues(kEnableSlotParams);
    Slots expected = SlotsOf(Filled(-9));
    for (DWORD param : kEnableVisitParams) {
        size_t slot = size_t(std::find(kEnableSlotParams.begin(), kEnableSlotParams.end(), param) -
                             kEnableSlotParams.begin());
        if (param == 292) {
            expected[slot] = -1;
            break;
        }
        expected[slot] = engineValues[slot];
    }
    EXPECT_EQ(SlotsOf(block), expected);
    EXPECT_FALSE(DeviceFileExists(kEnableFile));
}

TEST_F(SettingsEnableTest, AllEnableAndAllDisableSetEverySlotInEngineWorkingCopyAndFile) {
    struct Case {
        int(JQIMAGER_CALL *call)(void);
        DWORD request;
        INT value;
    };
    const Case cases[] = {
        {&JQImagerSetSymboleAllEnable, IOCTL_SDL_ENABLE_ALL_SYMBOLOGIES, 1},
        {&JQImagerSetSymboleAllDisable, IOCTL_SDL_DISABLE_ALL_SYMBOLOGIES, 0},
        {&JQImagerSetSymboleAllEnable, IOCTL_SDL_ENABLE_ALL_SYMBOLOGIES, 1},
    };
    OpenEngine();
    const Bytes detail = FileOrEmpty(kDetailFile);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        engine.ClearJournal();
        EXPECT_EQ(c.call(), JQIMAGER_OK);
        EXPECT_EQ(RequestCodes(), (std::vector<DWORD>{c.request}));
        const Slots all(42, c.value);
        EXPECT_EQ(EngineValues(kEnableSlotParams), all);
        EXPECT_EQ(SlotsOf(ImagerApp().Controller()->WorkingModuleSetting()), all);
        EXPECT_EQ(FileOrEmpty(kEnableFile), BytesOf(all));
        ModuleSetting block = Filled(-9);
        EXPECT_EQ(JQImagerGetSymboleEnable(&block), JQIMAGER_OK);
        EXPECT_EQ(SlotsOf(block), all);
        EXPECT_EQ(FileOrEmpty(kDetailFile), detail);
    }

    // Refused by the engine: -1, and neither working copy nor file changes.
    engine.FailRequest(IOCTL_SDL_DISABLE_ALL_SYMBOLOGIES, jqemu::FaultPlan::Once());
    EXPECT_EQ(JQImagerSetSymboleAllDisable(), JQIMAGER_FAIL);
    EXPECT_EQ(SlotsOf(ImagerApp().Controller()->WorkingModuleSetting()), Slots(42, 1));
    EXPECT_EQ(FileOrEmpty(kEnableFile), BytesOf(Slots(42, 1)));
}

TEST_F(SettingsEnableTest, ClosedEngineWritesNothingAndSendsNothing) {
    OpenEngine();
    ModuleSetting block = Filled(0);
    ASSERT_EQ(JQImagerGetSymboleEnable(&block), JQIMAGER_OK);
    ASSERT_EQ(JQImagerClose(), JQIMAGER_OK);
    const Bytes stored = FileOrEmpty(kEnableFile);
    engine.ClearJournal();
    block.nSlot[25] = 1;
    EXPECT_EQ(JQImagerSetSymboleEnable(block), JQIMAGER_FAIL);
    EXPECT_EQ(JQImagerSetSymboleAllEnable(), JQIMAGER_FAIL);
    EXPECT_EQ(JQImagerSetSymboleAllDisable(), JQIMAGER_FAIL);
    EXPECT_TRUE(engine.Journal().empty());
    EXPECT_EQ(FileOrEmpty(kEnableFile), stored);
}

} // namespace
