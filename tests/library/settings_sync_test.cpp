// settings_sync_test.cpp: what JQImagerOpen does with the two symbology blocks — pulls the
// engine's values into new files when there are none (and stores nothing it could not read
// whole), pushes stored blocks in their visiting order when there are, pushes past a refusal and
// stores the engine's value for it, keeps the engine's answer in the detail working copy — and the
// general settings, which every open puts back to their defaults.
#include "support/settings_support.h"

#include <algorithm>
#include <map>
#include <optional>

#include "controller/imager_app.h"

using namespace jqtest;

namespace {

class SettingsSyncTest : public LibraryTest {
protected:
    CSE4500_SW *Controller() { return ImagerApp().Controller(); }
    Slots WorkingEnable() { return SlotsOf(Controller()->WorkingModuleSetting()); }
    Slots WorkingDetail() {
        const ModuleDetailSetting &d = Controller()->WorkingModuleDetailSetting();
        return Slots(std::begin(d.nSlot), std::end(d.nSlot));
    }
    void OpenAndKeepJournal() { ASSERT_EQ(JQImagerOpen(nullptr), JQIMAGER_OK); }
};

bool IsTwoByte(DWORD param) {
    const jqemu::ParameterInfo *info = jqemu::FindParameter(param);
    return info != nullptr && info->size == 2;
}

TEST_F(SettingsSyncTest, FirstOpenPullsBothBlocksFromTheEngineIntoNewFiles) {
    // Engine values away from its power-up ones, a two-byte one among them.
    ASSERT_TRUE(engine.SetParameter(83, 1));
    ASSERT_TRUE(engine.SetParameter(291, 1));
    ASSERT_TRUE(engine.SetParameter(18, 0x0102));
    ASSERT_TRUE(engine.SetParameter(381, 7));
    OpenAndKeepJournal();

    Bytes enable = FileOrEmpty(kEnableFile);
    Bytes detail = FileOrEmpty(kDetailFile);
    ASSERT_EQ(enable.size(), 168u);
    ASSERT_EQ(detail.size(), 276u);
    EXPECT_EQ(SlotsOf(enable), EngineValues(kEnableSlotParams));
    EXPECT_EQ(SlotsOf(detail), EngineValues(kDetailSlotParams));
    EXPECT_EQ(SlotsOf(enable)[0], 1);
    EXPECT_EQ(SlotsOf(enable)[20], 1);
    EXPECT_EQ(SlotsOf(detail)[20], 258);
    EXPECT_EQ(SlotsOf(detail)[68], 7);
    EXPECT_EQ(WorkingEnable(), SlotsOf(enable));
    EXPECT_EQ(WorkingDetail(), SlotsOf(detail));
    // A pull writes nothing into the engine.
    EXPECT_TRUE(Only(WrittenParameters(), SymbologyParams()).empty());
    EXPECT_FALSE(DeviceFileExists(kEnablePending));
    EXPECT_FALSE(DeviceFileExists(kDetailPending));
}

TEST_F(SettingsSyncTest, OpenWithBothFilesPushesEnableInVisitingOrderThenDetailInSlotOrder) {
    Slots enable = PatternSlots(42, [](size_t k) { return INT(2 + k); });
    // Two-byte parameters get two-byte values.
    Slots detail = PatternSlots(69, [](size_t k) {
        return IsTwoByte(kDetailSlotParams[k]) ? INT(0x0200 + k) : INT(60 + k);
    });
    WriteDeviceFile(kEnableFile, BytesOf(enable));
    WriteDeviceFile(kDetailFile, BytesOf(detail));
    OpenAndKeepJournal();

    std::vector<DWORD> expected = {291, 574, 83,  408, 10, 8,   123, 0,   9,   7,   342, 341, 371, 292,
                                   5,   3,   4,   14,  338, 340, 339, 6,   84,  290, 581, 618, 294, 227,
                                   573, 11,  326, 15,  293, 13,  91,  1,   2,   12,  611, 90,  89,  592};
    expected.insert(expected.end(), kDetailSlotParams.begin(), kDetailSlotParams.end());
    EXPECT_EQ(Only(WrittenParameters(), SymbologyParams()), expected);

    // Each record carries its slot's value in as many bytes as the engine keeps it.
    std::map<DWORD, INT> stored;
    for (size_t k = 0; k < 42; ++k) stored[kEnableSlotParams[k]] = enable[k];
    for (size_t k = 0; k < 69; ++k) stored[kDetailSlotParams[k]] = detail[k];
    for (const WrittenRecord &r : WrittenRecords(engine)) {
        if (!stored.count(r.number)) continue;
        EXPECT_EQ(r.size, EngineSize(r.number)) << "parameter " << r.number;
        EXPECT_EQ(r.value, DWORD(stored[r.number])) << "parameter " << r.number;
    }
    EXPECT_EQ(EngineValues(kEnableSlotParams), enable);
    EXPECT_EQ(EngineValues(kDetailSlotParams), detail);

    // The files are not rewritten; the enable working copy is the stored block, the detail working
    // copy what the engine reports after the push.
    EXPECT_EQ(FileOrEmpty(kEnableFile), BytesOf(enable));
    EXPECT_EQ(FileOrEmpty(kDetailFile), BytesOf(detail));
    EXPECT_EQ(WorkingEnable(), enable);
    EXPECT_EQ(WorkingDetail(), EngineValues(kDetailSlotParams));
}

TEST_F(SettingsSyncTest, ARefusedValueIsPushedPastAndStoredAsTheEngineHasIt) {
    // 9 is the ninth enable parameter visited and refused; detail slot 3 (parameter 41, one byte)
    // holds a value too wide for it, and detail slot 23 (231) is refused as well.
    Slots enable = PatternSlots(42, [](size_t k) { return INT(2 + k); });
    Slots detail = PatternSlots(69, [](size_t k) { return k == 3 ? INT(0x0109) : INT(60 + k); });
    WriteDeviceFile(kEnableFile, BytesOf(enable));
    WriteDeviceFile(kDetailFile, BytesOf(detail));
    const std::optional<DWORD> engine9 = engine.Parameter(9), engine41 = engine.Parameter(41),
                               engine231 = engine.Parameter(231);
    engine.RefuseParameterWrite(9, jqemu::FaultPlan::Always());
    engine.RefuseParameterWrite(231, jqemu::FaultPlan::Always());
    OpenAndKeepJournal();

    // Every slot is offered, in order; only the too-wide value never reaches the engine.
    std::vector<DWORD> offered = kEnableVisitParams;
    for (DWORD p : kDetailSlotParams)
        if (p != 41) offered.push_back(p);
    EXPECT_EQ(Only(WrittenParameters(), SymbologyParams()), offered);
    ASSERT_TRUE(engine9 && engine41 && engine231);
    EXPECT_EQ(engine.Parameter(9), engine9);
    EXPECT_EQ(engine.Parameter(41), engine41);
    EXPECT_EQ(engine.Parameter(231), engine231);

    // The refused slots now hold the engine's values, in the files and the working copies alike;
    // every other slot holds the stored value the engine took.
    enable[13] = INT(*engine9);
    detail[3] = INT(*engine41);
    detail[23] = INT(*engine231);
    EXPECT_EQ(SlotsOf(FileOrEmpty(kEnableFile)), enable);
    EXPECT_EQ(SlotsOf(FileOrEmpty(kDetailFile)), detail);
    ExpectStoredBlocksEqualEngine();
    EXPECT_EQ(WorkingEnable(), enable);
    EXPECT_EQ(WorkingDetail(), detail);
}

TEST_F(SettingsSyncTest, APullThatFailsPartWayStoresNothingAndTheNextOpenPullsAgain) {
    struct Case {
        const char *name;
        std::optional<Bytes> enableFile;  // what the enable file holds before the open
    };
    const Case cases[] = {
        {"no enable file", std::nullopt},
        {"an enable file shorter than its block", Bytes(100, 0x5A)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(JQImagerClose(), JQIMAGER_OK);
        engine.Reset();
        DeleteFileW(W(kEnableFile));
        DeleteFileW(W(kDetailFile));
        if (c.enableFile) WriteDeviceFile(kEnableFile, *c.enableFile);
        // One refused read: 338, in the middle of the enable block's visiting order.
        engine.RefuseParameterRead(338, jqemu::FaultPlan::Once());
        OpenAndKeepJournal();
        EXPECT_EQ(ReadDeviceFile(kEnableFile), c.enableFile);
        EXPECT_EQ(SlotsOf(FileOrEmpty(kDetailFile)), EngineValues(kDetailSlotParams));
        // A pull writes nothing into the engine.
        EXPECT_TRUE(Only(WrittenParameters(), SymbologyParams()).empty());

        ASSERT_EQ(JQImagerClose(), JQIMAGER_OK);
        OpenAndKeepJournal();
        EXPECT_EQ(FileOrEmpty(kEnableFile).size(), 168u);
        ExpectStoredBlocksEqualEngine();
    }
}

TEST_F(SettingsSyncTest, GeneralSettingsAreBackAtTheirDefaultsAfterEveryOpen) {
    const std::u16string defaultGoodSound = u"\\Nand\\VRAEApp\\VR_BarcodeTray\\JQ_Barcode.wav";
    for (bool setWhileOpen : {false, true}) {
        SCOPED_TRACE(setWhileOpen ? "set while open, then closed" : "set before the first open");
        if (setWhileOpen) OpenAndKeepJournal();
        JQImagerSetReceiveType(2);
        JQImagerSetPrefix1('P');
        JQImagerSetPrefix2('Q');
        JQImagerSetSuffix1('S');
        JQImagerSetSuffix2('T');
        JQImagerSetTimeOut(1234);
        JQImagerSetSoundType(1, 3);
        JQImagerSetSoundType(0, 2);
        JQImagerSetSoundPath(1, W(u"\\good.wav"));
        JQImagerSetSoundPath(0, W(u"\\bad.wav"));
        JQImagerSetDelay(4, 250);
        if (setWhileOpen) {
            ASSERT_EQ(JQImagerClose(), JQIMAGER_OK);
        }
        engine.ClearJournal();
        OpenAndKeepJournal();

        int receiveType = -1, soundGood = -1, soundBad = -1, preset = -1, custom = -1, timeout = -1;
        BYTE prefix1 = 0xFF, prefix2 = 0xFF, suffix1 = 0xFF, suffix2 = 0xFF;
        WCHAR pathGood[JQIMAGER_SOUND_PATH_UNITS] = {}, pathBad[JQIMAGER_SOUND_PATH_UNITS] = {'x'};
        JQImagerGetReceiveType(&receiveType);
        JQImagerGetPrefix1(&prefix1);
        JQImagerGetPrefix2(&prefix2);
        JQImagerGetSuffix1(&suffix1);
        JQImagerGetSuffix2(&suffix2);
        JQImagerGetSoundType(1, &soundGood);
        JQImagerGetSoundType(0, &soundBad);
        JQImagerGetSoundPath(1, pathGood);
        JQImagerGetSoundPath(0, pathBad);
        JQImagerGetDelay(&preset, &custom);
        JQImagerGetTimeOut(&timeout);
        EXPECT_EQ(receiveType, 0);
        EXPECT_EQ(prefix1, 0);
        EXPECT_EQ(prefix2, 0);
        EXPECT_EQ(suffix1, 0);
        EXPECT_EQ(suffix2, 13);
        EXPECT_EQ(soundGood, 1);
        EXPECT_EQ(soundBad, 0);
        EXPECT_EQ(U16(pathGood), defaultGoodSound);
        EXPECT_EQ(U16(pathBad), u"");
        EXPECT_EQ(preset, 0);
        EXPECT_EQ(timeout, 3000);
        // The open writes the default timeout: 3000 ms as 30 tenths of a second.
        std::vector<WrittenRecord> timeouts;
        for (const WrittenRecord &r : WrittenRecords(engine))
            if (r.number == 136) timeouts.push_back(r);
        ASSERT_EQ(timeouts.size(), 1u);
        EXPECT_EQ(timeouts[0].value, 30u);
        ASSERT_EQ(JQImagerClose(), JQIMAGER_OK);
    }
}

} // namespace
