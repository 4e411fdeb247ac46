// settings_enable_test.cpp: the enable-block exports — a whole-block write whose values are checked
// against the engine's sizes before any is sent, verified, and stored as far as the engine took
// them; the read that prefers the stored block and falls back to the engine; and the all-enable /
// all-disable switches.
#include "support/settings_support.h"

#include <algorithm>

#include "controller/imager_app.h"

using namespace jqtest;

namespace {

// A block travels in two orders here: a slot's index places it in the record and the file, while
// kEnableVisitParams gives the order in which the engine is asked or written. Slot 25, for
// instance, belongs to parameter 90, which is visited only after parameter 7.
class SettingsEnableTest : public LibraryTest {
protected:
    // Copies however many slots it is given without a bounds check, so the list must not be longer
    // than nSlot.
    static ModuleSetting BlockOf(const Slots &slots) {
        ModuleSetting block;
        std::copy(slots.begin(), slots.end(), block.nSlot);
        return block;
    }
    // The tests pass -9 before a read because it is neither a switch value (0 or 1) nor the -1
    // left by a failed read, so a slot still at -9 was never filled in.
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
    // Every parameter is sent, even though no slot of this block differs from the stored record.
    EXPECT_EQ(WrittenParameters(), kEnableVisitParams);
    // The verification reads the 42 parameters back in the same order, after all writes.
    std::vector<DWORD> reads = ReadParameters(engine);
    // The size checks before the writes read parameters too, so the journal may hold more than 42
    // reads. Only the last 42 are the verification, and this assertion keeps the iterator
    // arithmetic below in range.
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

// Slots 20 and 25 sit on either side of parameter 7 in the visiting order. When the write of 7 is
// refused, 291 has already been taken and 90 is never sent, so the file gains only slot 20. When
// only the read-back of 7 fails, all writes are already done, so both changes are stored although
// the call reports failure.
TEST_F(SettingsEnableTest, ARefusedOrUnverifiedWriteFailsAndStoresWhatTheEngineTook) {
    struct Case {
        const char *name;
        std::function<void(jqemu::Engine &)> arrange;
        std::vector<DWORD> written;  // parameters sent, in order
        bool slot25Taken;            // the change of slot 25 (parameter 90, visited late) reached the engine
    };
    // The refused write of 7 is itself in the journal, so it ends the list.
    const std::vector<DWORD> upTo7 = {291, 574, 83, 408, 10, 8, 123, 0, 9, 7};
    const Case cases[] = {
        {"a refused write stops the block there",
         [](jqemu::Engine &e) { e.RefuseParameterWrite(7, jqemu::FaultPlan::Always()); }, upTo7, false},
        {"a read-back that fails",
         // The first read of 7 is the size check before the writes; the second the verification.
         [](jqemu::Engine &e) { e.RefuseParameterRead(7, jqemu::FaultPlan::Once().After(1)); }, kEnableVisitParams,
         true},
    };
    OpenEngine();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Read afresh for each case, because the case before has changed the file.
        Slots stored = SlotsOf(FileOrEmpty(kEnableFile));
        ModuleSetting block = BlockOf(stored);
        // Flipping 0 to 1 or 1 to 0 makes the slot differ from the file whatever the previous case
        // left there.
        block.nSlot[20] = 1 - block.nSlot[20];  // parameter 291, visited first
        block.nSlot[25] = 1 - block.nSlot[25];  // parameter 90, visited after 7
        c.arrange(engine);
        engine.ClearJournal();
        EXPECT_EQ(JQImagerSetSymboleEnable(block), JQIMAGER_FAIL);
        EXPECT_EQ(WrittenParameters(), c.written);
        stored[20] = block.nSlot[20];
        if (c.slot25Taken) stored[25] = block.nSlot[25];
        EXPECT_EQ(SlotsOf(FileOrEmpty(kEnableFile)), stored);
        ExpectStoredBlocksEqualEngine();
        // A fault set with Always would otherwise still refuse parameter 7 in the next case.
        engine.ClearFaults();
    }
}

TEST_F(SettingsEnableTest, ASlotTooWideForItsParameterIsRefusedBeforeAnyWrite) {
    OpenEngine();
    ModuleSetting block = Filled(0);
    ASSERT_EQ(JQImagerGetSymboleEnable(&block), JQIMAGER_OK);
    const Bytes stored = FileOrEmpty(kEnableFile);
    const Slots engineBefore = EngineValues(kEnableSlotParams);
    // One byte holds 0 to 255, so these are the nearest values outside it on either side.
    for (INT wide : {256, -1}) {
        SCOPED_TRACE(wide);
        ModuleSetting changed = block;
        // With the bad value in the last slot visited, a check made just before each single write
        // would already have sent the other parameters. An empty list of writes shows that the
        // whole block is checked first.
        changed.nSlot[27] = wide;  // parameter 592, kept in one byte and visited last
        changed.nSlot[20] = 1;
        engine.ClearJournal();
        EXPECT_EQ(JQImagerSetSymboleEnable(changed), JQIMAGER_FAIL);
        EXPECT_TRUE(WrittenParameters().empty());
        EXPECT_EQ(EngineValues(kEnableSlotParams), engineBefore);
        EXPECT_EQ(FileOrEmpty(kEnableFile), stored);
    }
}

TEST_F(SettingsEnableTest, ReadingPrefersTheStoredBlockAndOtherwiseStoresTheEngines) {
    OpenEngine();
    // Set directly in the engine, so the 1 expected in slot 25 below has to come from there.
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
    // Closed before the journal is cleared, so that requests made by closing are not mistaken for
    // requests of the read.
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
    // A failed read without any source leaves the caller's block untouched and creates no file.
    EXPECT_EQ(SlotsOf(block), SlotsOf(Filled(-9)));
    EXPECT_FALSE(DeviceFileExists(kEnableFile));
}

// Three outcomes are told apart in one block: slots visited before parameter 292 hold the engine's
// values, the slot of 292 holds -1, and those after it keep -9. Parameter 291 is visited first, so
// slot 20 is among the filled ones.
TEST_F(SettingsEnableTest, AReadFromTheEngineThatFailsFillsTheSlotsVisitedBeforeIt) {
    OpenEngine();
    ASSERT_TRUE(DeleteFileW(W(kEnableFile)));
    engine.RefuseParameterRead(292, jqemu::FaultPlan::Always());
    ModuleSetting block = Filled(-9);
    EXPECT_EQ(JQImagerGetSymboleEnable(&block), JQIMAGER_FAIL);
    Slots engineValues = EngineValues(kEnableSlotParams);
    Slots expected = SlotsOf(Filled(-9));
    for (DWORD param : kEnableVisitParams) {
        // Turns a parameter number into its slot index: 90 is found at position 25, so its value
        // belongs in slot 25.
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
    // Enabling comes again after disabling so that it has to change every slot from 0 to 1. It
    // also leaves everything at 1, which the refused disable after the loop relies on.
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
        // The switch is a single request to the engine, with no write or read-back for each
        // parameter.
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
    // Taken after Close, so any difference at the end can only come from the three refused calls.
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
