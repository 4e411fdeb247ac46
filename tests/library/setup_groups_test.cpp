// setup_groups_test.cpp: the symbology setup exports — for every live group, which engine
// parameters its set call writes in which order and which slots of which stored block it changes;
// its get call reading the same parameters from the engine into the right addresses; stopping at a
// refusal and storing only what the engine took; values wider than their parameter refused before
// any write; the groups where only the first value decides; the closed engine; the OCR groups.
#include "support/settings_support.h"
#include "support/setup_calls.h"

#include <algorithm>
#include <set>

using namespace jqtest;

namespace {

struct Slot {
    char block;  // 'E' enable block, 'D' detail block
    int index;
};
Slot E(int index) { return {'E', index}; }
Slot D(int index) { return {'D', index}; }

struct Group {
    const char *name;
    GetSetupCall get;
    SetSetupCall set;
    std::vector<DWORD> params;  // value 1 to n
    std::vector<Slot> slots;    // value 1 to n
    std::vector<int> access = {};  // 1-based value positions in engine access order; empty: value order
    bool firstDecides = false;  // only value 1's transfer decides the result

    std::vector<int> AccessOrder() const {
        if (!access.empty()) return access;
        std::vector<int> order;
        for (size_t i = 1; i <= params.size(); ++i) order.push_back(int(i));
        return order;
    }
    std::vector<DWORD> ParamsInAccessOrder() const {
        std::vector<DWORD> order;
        for (int position : AccessOrder()) order.push_back(params[size_t(position - 1)]);
        return order;
    }
};

const std::vector<Group> &Groups() {
    static const std::vector<Group> groups = {
        {SETUP_PAIR(UPCA), {1}, {E(3)}},
        {SETUP_PAIR(UPCE), {2}, {E(4)}},
        {SETUP_PAIR(UPCE1), {12}, {E(5)}},
        {SETUP_PAIR(EAN8), {4}, {E(1)}},
        {SETUP_PAIR(EAN13), {3}, {E(2)}},
        {SETUP_PAIR(BooklandEAN), {83}, {E(0)}},
        {SETUP_PAIR(UPCEANJANSupplementals), {16}, {D(0)}},
        {SETUP_PAIR(UPCEANJANSupplementalRedundancy), {80}, {D(1)}},
        {SETUP_PAIR(UPCTransmitCheckDigit), {40, 41, 42}, {D(2), D(3), D(4)}, {}, true},
        {SETUP_PAIR(UPCPreamble), {34, 35, 36}, {D(5), D(6), D(7)}, {}, true},
        {SETUP_PAIR(UPCEToUPCA), {37, 38}, {D(8), D(9)}, {}, true},
        {SETUP_PAIR(EAN8JAN8Extend), {39}, {D(10)}},
        {SETUP_PAIR(BooklandISBNFormat), {576}, {D(11)}},
        {SETUP_PAIR(UCCCouponExtendedCode), {85}, {D(12)}},
        {SETUP_PAIR(CouponReport), {730}, {D(13)}},
        {SETUP_PAIR(ISSNEAN), {617}, {D(14)}},
        {SETUP_PAIR(Code128), {8, 209, 210}, {E(6), D(15), D(16)}},
        {SETUP_PAIR(GS1_128), {14}, {E(7)}},
        {SETUP_PAIR(ISBT128), {84, 577, 578, 223}, {E(8), D(17), D(18), D(19)}},
        {SETUP_PAIR(TriopticCode39Enable), {13}, {E(10)}},
        {SETUP_PAIR(Code39), {0, 18, 19, 86, 231, 48, 43, 17},
         {E(9), D(20), D(21), D(22), D(23), D(24), D(25), D(26)}, {1, 4, 5, 2, 3, 6, 7, 8}},
        {SETUP_PAIR(Code93), {9, 26, 27}, {E(13), D(31), D(32)}},
        {SETUP_PAIR(Code11), {10, 28, 29, 52, 47}, {E(12), D(27), D(28), D(29), D(30)}},
        {SETUP_PAIR(ITF), {6, 22, 23, 49, 44, 82}, {E(16), D(39), D(40), D(41), D(42), D(43)}},
        {SETUP_PAIR(DTF), {5, 20, 21}, {E(15), D(37), D(38)}},
        {SETUP_PAIR(Codabar), {7, 24, 25, 54, 55}, {E(14), D(33), D(34), D(35), D(36)}},
        {SETUP_PAIR(MSI), {11, 30, 31, 50, 46, 51}, {E(19), D(49), D(50), D(51), D(52), D(53)}},
        {SETUP_PAIR(Chinese2Of5), {408}, {E(11)}},
        {SETUP_PAIR(Korean3Of5), {581}, {E(17)}},
        {SETUP_PAIR(Matrix2Of5), {618, 619, 620, 621, 622, 623}, {E(18), D(44), D(45), D(46), D(47), D(48)}},
        {SETUP_PAIR(Inverse1D), {586}, {D(54)}},
        {SETUP_PAIR(USPostnet), {89, 95}, {E(26), D(57)}},
        {SETUP_PAIR(USPlanet), {90}, {E(25)}},
        {SETUP_PAIR(UKPostnet), {91, 96}, {E(23), D(56)}},
        {SETUP_PAIR(JapanPostal), {290}, {E(21)}},
        {SETUP_PAIR(AustraliaPostal), {291, 718}, {E(20), D(55)}},
        {SETUP_PAIR(NetherlandsKIX), {326}, {E(22)}},
        {SETUP_PAIR(USPS4CB), {592}, {E(27)}},
        {SETUP_PAIR(UPUFICSPostal), {611}, {E(24)}},
        {SETUP_PAIR(GS1Databar), {338, 339, 728, 340, 397}, {E(28), E(30), D(58), E(29), D(59)}},
        {SETUP_PAIR(Composite), {341, 342, 371, 344, 427}, {E(32), E(31), E(33), D(60), D(61)}},
        {SETUP_PAIR(PDF417), {15}, {E(40)}},
        {SETUP_PAIR(MicroPDF417), {227}, {E(38)}},
        {SETUP_PAIR(Code128Emulation), {123}, {E(35)}},
        {SETUP_PAIR(DataMatrix), {292, 588, 537}, {E(36), D(63), D(64)}},
        {SETUP_PAIR(Maxicode), {294}, {E(37)}},
        {SETUP_PAIR(QRCode), {293, 587}, {E(41), D(65)}},
        {SETUP_PAIR(MicroQR), {573}, {E(39)}},
        {SETUP_PAIR(Aztec), {574, 589}, {E(34), D(62)}},
        {SETUP_PAIR(CommonOptions), {78, 77, 381}, {D(66), D(67), D(68)}},
    };
    return groups;
}

const Group &GroupNamed(const std::string &name) {
    for (const Group &g : Groups())
        if (name == g.name) return g;
    throw std::invalid_argument(name);
}

struct StoredBlocks {
    Bytes enable;
    Bytes detail;
    static StoredBlocks Now() { return {FileOrEmpty(kEnableFile), FileOrEmpty(kDetailFile)}; }
    bool operator==(const StoredBlocks &o) const { return enable == o.enable && detail == o.detail; }
};

// Stored blocks unlike anything the engine holds, so that every slot a call stores shows.
void WriteDistinctStoredBlocks() {
    WriteDeviceFile(kEnableFile, BytesOf(PatternSlots(42, [](size_t k) { return INT(0x5A000000 + k); })));
    WriteDeviceFile(kDetailFile, BytesOf(PatternSlots(69, [](size_t k) { return INT(0x6B000000 + k); })));
}

class SetupGroupsTest : public LibraryTest {
protected:
    std::vector<int> Sentinels(size_t n, int value = -77) { return std::vector<int>(n, value); }
    static std::vector<int *> AddressesOf(std::vector<int> &values) {
        std::vector<int *> addresses;
        for (int &v : values) addresses.push_back(&v);
        return addresses;
    }
};

TEST_F(SetupGroupsTest, EveryGroupTransfersItsParametersInAccessOrderAndStoresOnlyItsSlots) {
    OpenEngine();
    WriteDistinctStoredBlocks();

    std::set<DWORD> covered;
    for (size_t g = 0; g < Groups().size(); ++g) {
        const Group &group = Groups()[g];
        SCOPED_TRACE(group.name);
        const size_t n = group.params.size();
        ASSERT_EQ(group.set.arity, n);
        ASSERT_EQ(group.get.arity, n);
        ASSERT_EQ(group.slots.size(), n);
        covered.insert(group.params.begin(), group.params.end());

        // Distinct one-byte values, none of them what the stored blocks hold.
        std::vector<int> values;
        for (size_t i = 0; i < n; ++i) values.push_back(int(20 + 3 * i + g % 7));
        const std::vector<DWORD> expectedOrder = group.ParamsInAccessOrder();

        StoredBlocks before = StoredBlocks::Now();
        engine.ClearJournal();
        EXPECT_EQ(group.set(values), JQIMAGER_OK);
        EXPECT_EQ(WrittenParameters(), expectedOrder);
        for (const WrittenRecord &r : WrittenRecords(engine)) {
            size_t i = size_t(std::find(group.params.begin(), group.params.end(), r.number) - group.params.begin());
            ASSERT_LT(i, n);
            EXPECT_EQ(r.value, DWORD(values[i])) << "parameter " << r.number;
        }
        for (size_t i = 0; i < n; ++i) EXPECT_EQ(engine.Parameter(group.params[i]), DWORD(values[i]));

        // Exactly the group's slots change, in the block each belongs to.
        Slots enable = SlotsOf(before.enable), detail = SlotsOf(before.detail);
        for (size_t i = 0; i < n; ++i) (group.slots[i].block == 'E' ? enable : detail)[group.slots[i].index] = values[i];
        EXPECT_EQ(FileOrEmpty(kEnableFile), BytesOf(enable));
        EXPECT_EQ(FileOrEmpty(kDetailFile), BytesOf(detail));

        // The get call reads the engine (not the stored blocks), in the same order.
        std::vector<int> engineValues;
        for (size_t i = 0; i < n; ++i) {
            engineValues.push_back(values[i] + 100);
            ASSERT_TRUE(engine.SetParameter(group.params[i], DWORD(engineValues[i])));
        }
        StoredBlocks afterSet = StoredBlocks::Now();
        engine.ClearJournal();
        std::vector<int> read = Sentinels(n);
        EXPECT_EQ(group.get(AddressesOf(read)), JQIMAGER_OK);
        EXPECT_EQ(ReadParameters(engine), expectedOrder);
        EXPECT_EQ(read, engineValues);
        EXPECT_TRUE(WrittenParameters().empty());
        EXPECT_TRUE(StoredBlocks::Now() == afterSet);
    }
    // Together the groups reach each parameter of both blocks.
    const std::vector<DWORD> all = SymbologyParams();
    EXPECT_EQ(covered, std::set<DWORD>(all.begin(), all.end()));
}

TEST_F(SetupGroupsTest, Code39StopsAtItsRefusedFourthValueAndStoresOnlyTheFirst) {
    OpenEngine();
    Slots enable = SlotsOf(FileOrEmpty(kEnableFile));
    const Bytes detail = FileOrEmpty(kDetailFile);
    ASSERT_EQ(enable[9], 1);
    engine.RefuseParameterWrite(86, jqemu::FaultPlan::Always());
    EXPECT_EQ(JQImagerSetSetupCode39(0, 3, 40, 1, 1, 1, 1, 1), JQIMAGER_FAIL);

    // Values 2 and 3 come after value 4 in the access order: never sent.
    auto records = WrittenRecords(engine);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].number, 0u);
    EXPECT_TRUE(records[0].accepted);
    EXPECT_EQ(records[1].number, 86u);
    EXPECT_FALSE(records[1].accepted);
    // The first value stays in force and is stored; the detail block is untouched.
    EXPECT_EQ(engine.Parameter(0), 0u);
    enable[9] = 0;
    EXPECT_EQ(SlotsOf(FileOrEmpty(kEnableFile)), enable);
    EXPECT_EQ(FileOrEmpty(kDetailFile), detail);
    ExpectStoredBlocksEqualEngine();
}

TEST_F(SetupGroupsTest, WhereOnlyTheFirstValueDecidesEveryValueIsTriedAndARefusalIsReported) {
    OpenEngine();
    Slots detail = SlotsOf(FileOrEmpty(kDetailFile));
    Bytes enableBefore = FileOrEmpty(kEnableFile);

    // b refused: a and c are taken and stored, b's slot keeps what the engine still holds.
    engine.RefuseParameterWrite(35, jqemu::FaultPlan::Always());
    EXPECT_EQ(JQImagerSetSetupUPCPreamble(2, 0, 0), JQIMAGER_FAIL);
    EXPECT_EQ(WrittenParameters(), (std::vector<DWORD>{34, 35, 36}));
    detail[5] = 2;
    detail[7] = 0;
    EXPECT_EQ(SlotsOf(FileOrEmpty(kDetailFile)), detail);
    EXPECT_EQ(FileOrEmpty(kEnableFile), enableBefore);
    ExpectStoredBlocksEqualEngine();

    // Reading: a later value that cannot be read is left at -1, the others are read, and the
    // call says it could not read everything.
    engine.ClearFaults();
    engine.RefuseParameterRead(35, jqemu::FaultPlan::Always());
    std::vector<int> read = Sentinels(3);
    EXPECT_EQ(JQImagerGetSetupUPCPreamble(&read[0], &read[1], &read[2]), JQIMAGER_FAIL);
    EXPECT_EQ(read, (std::vector<int>{2, -1, 0}));

    // The first value refused: nothing after it is sent, nothing stored, -1.
    engine.ClearFaults();
    engine.RefuseParameterWrite(40, jqemu::FaultPlan::Always());
    engine.ClearJournal();
    Bytes detailBefore = FileOrEmpty(kDetailFile);
    EXPECT_EQ(JQImagerSetSetupUPCTransmitCheckDigit(1, 1, 1), JQIMAGER_FAIL);
    EXPECT_EQ(WrittenParameters(), (std::vector<DWORD>{40}));
    EXPECT_EQ(FileOrEmpty(kDetailFile), detailBefore);
    engine.RefuseParameterRead(37, jqemu::FaultPlan::Always());
    read = Sentinels(2);
    EXPECT_EQ(JQImagerGetSetupUPCEToUPCA(&read[0], &read[1]), JQIMAGER_FAIL);
    EXPECT_EQ(read, (std::vector<int>{-1, -77}));
}

TEST_F(SetupGroupsTest, AValueOnePastItsParametersSizeIsRefusedBeforeAnyWrite) {
    OpenEngine();
    const StoredBlocks before = StoredBlocks::Now();
    const Slots engineBefore = EngineValues(SymbologyParams());
    for (const Group &group : Groups()) {
        // Every value in range (what the engine holds), then each one in turn one past its size.
        std::vector<int> current;
        for (DWORD p : group.params) current.push_back(int(*engine.Parameter(p)));
        for (size_t i = 0; i < group.params.size(); ++i) {
            const BYTE size = EngineSize(group.params[i]);
            ASSERT_TRUE(size == 1 || size == 2) << group.name << " parameter " << group.params[i];
            for (int outside : {size == 1 ? 0x100 : 0x10000, -1}) {
                SCOPED_TRACE(testing::Message() << group.name << " value " << i + 1 << " = " << outside);
                std::vector<int> values = current;
                values[i] = outside;
                engine.ClearJournal();
                EXPECT_EQ(group.set(values), JQIMAGER_FAIL);
                EXPECT_TRUE(WrittenParameters().empty());
            }
        }
    }
    EXPECT_EQ(EngineValues(SymbologyParams()), engineBefore);
    EXPECT_TRUE(StoredBlocks::Now() == before);
    // The largest value of each size still goes through.
    EXPECT_EQ(JQImagerSetSetupUPCA(0xFF), JQIMAGER_OK);
    EXPECT_EQ(engine.Parameter(1), 0xFFu);
    EXPECT_EQ(JQImagerSetSetupCode39(1, 0xFFFF, 0xFFFF, 0, 0, 0, 0, 0), JQIMAGER_OK);
    EXPECT_EQ(engine.Parameter(18), 0xFFFFu);
    ExpectStoredBlocksEqualEngine();
}

TEST_F(SetupGroupsTest, AGetThatFailsPartWayFillsTheValuesReadBeforeIt) {
    OpenEngine();
    ASSERT_TRUE(engine.SetParameter(0, 0));
    ASSERT_TRUE(engine.SetParameter(86, 1));
    engine.RefuseParameterRead(231, jqemu::FaultPlan::Always());
    std::vector<int> read = Sentinels(8);
    const Group &code39 = GroupNamed("Code39");
    EXPECT_EQ(code39.get(AddressesOf(read)), JQIMAGER_FAIL);
    // Access order 0, 86, 231: values 1 and 4 read, value 5 failed, the rest untouched.
    EXPECT_EQ(read, (std::vector<int>{0, -77, -77, 1, -1, -77, -77, -77}));
    EXPECT_EQ(ReadParameters(engine), (std::vector<DWORD>{0, 86, 231}));
}

TEST_F(SetupGroupsTest, ClosedEngineFailsEveryGroupWithoutTrafficOrWrites) {
    OpenEngine();
    ASSERT_EQ(JQImagerClose(), JQIMAGER_OK);
    WriteDistinctStoredBlocks();
    StoredBlocks before = StoredBlocks::Now();
    engine.ClearJournal();
    for (const Group &group : Groups()) {
        SCOPED_TRACE(group.name);
        std::vector<int> read = Sentinels(group.params.size());
        EXPECT_EQ(group.get(AddressesOf(read)), JQIMAGER_FAIL);
        EXPECT_EQ(read, Sentinels(group.params.size()));
        EXPECT_EQ(group.set(std::vector<int>(group.params.size(), 1)), JQIMAGER_FAIL);
    }
    EXPECT_TRUE(engine.Journal().empty());
    EXPECT_TRUE(StoredBlocks::Now() == before);
}

TEST_F(SetupGroupsTest, AGetWithANullAddressIsRefusedBeforeAnyRead) {
    OpenEngine();
    for (const Group &group : Groups()) {
        for (size_t i = 0; i < group.params.size(); ++i) {
            SCOPED_TRACE(testing::Message() << group.name << " address " << i + 1);
            std::vector<int> read = Sentinels(group.params.size());
            std::vector<int *> addresses = AddressesOf(read);
            addresses[i] = nullptr;
            engine.ClearJournal();
            EXPECT_EQ(group.get(addresses), JQIMAGER_FAIL);
            EXPECT_EQ(read, Sentinels(group.params.size()));
            EXPECT_TRUE(engine.Journal().empty());
        }
    }
}

TEST_F(SetupGroupsTest, OcrGroupsAreNotSupportedOpenOrClosed) {
    struct OcrGroup {
        const char *name;
        GetSetupCall get;
        SetSetupCall set;
        size_t arity;
    };
    const std::vector<OcrGroup> ocr = {
        {SETUP_PAIR(OCR_A), 2},
        {SETUP_PAIR(OCR_B), 2},
        {SETUP_PAIR(OCR_MICR_E13B), 1},
        {SETUP_PAIR(OCR_USCurrency), 1},
        {SETUP_PAIR(OCR_Orientation), 1},
        {SETUP_PAIR(OCR_Lines), 1},
        {SETUP_PAIR(OCR_Characters), 2},
        {SETUP_PAIR(OCR_SecurityLevel), 1},
        {SETUP_PAIR(OCR_QuietZone), 1},
        {SETUP_PAIR(OCR_BrightIllumination), 1},
        {SETUP_PAIR(OCR_Template), 1},
        {SETUP_PAIR(OCR_CheckDigitModulus), 1},
        {SETUP_PAIR(OCR_CheckDigitMultiplier), 1},
        {SETUP_PAIR(OCR_CheckDigitValidation), 1},
        {SETUP_PAIR(OCR_InverseOCR), 1},
    };
    for (bool open : {true, false}) {
        if (open) OpenEngine();
        else ASSERT_EQ(JQImagerClose(), JQIMAGER_OK);
        StoredBlocks before = StoredBlocks::Now();
        engine.ClearJournal();
        for (const OcrGroup &group : ocr) {
            SCOPED_TRACE(testing::Message() << group.name << (open ? " open" : " closed"));
            ASSERT_EQ(group.get.arity, group.arity);
            ASSERT_EQ(group.set.arity, group.arity);
            std::vector<int> read = Sentinels(group.arity);
            EXPECT_EQ(group.get(AddressesOf(read)), JQIMAGER_NOT_SUPPORTED);
            EXPECT_EQ(read, Sentinels(group.arity));
            EXPECT_EQ(group.set(std::vector<int>(group.arity, 1)), JQIMAGER_NOT_SUPPORTED);
        }
        EXPECT_TRUE(engine.Journal().empty());
        EXPECT_TRUE(StoredBlocks::Now() == before);
    }
}

TEST_F(SetupGroupsTest, ASetWithoutAReadableStoredBlockFillsItFromTheEngineFirst) {
    OpenEngine();
    ASSERT_TRUE(engine.SetParameter(90, 1));
    // No enable file at all; a detail file shorter than its block.
    ASSERT_TRUE(DeleteFileW(W(kEnableFile)));
    WriteDeviceFile(kDetailFile, Bytes(100, 0xEE));

    EXPECT_EQ(JQImagerSetSetupCode128(0, 1, 1), JQIMAGER_OK);
    // Every other slot holds what the engine reported: read before the file was written.
    Slots enable = EngineValues(kEnableSlotParams);
    Slots detail = EngineValues(kDetailSlotParams);
    EXPECT_EQ(enable[6], 0);
    EXPECT_EQ(enable[25], 1);
    EXPECT_EQ(FileOrEmpty(kEnableFile), BytesOf(enable));
    EXPECT_EQ(FileOrEmpty(kDetailFile), BytesOf(detail));

    // When the engine cannot report a slot either, nothing is written: no slot that was not read
    // ends up stored, and the engine keeps what the next open would store.
    ASSERT_TRUE(DeleteFileW(W(kEnableFile)));
    engine.RefuseParameterRead(342, jqemu::FaultPlan::Always());
    engine.ClearJournal();
    ASSERT_EQ(engine.Parameter(1), 1u);
    EXPECT_EQ(JQImagerSetSetupUPCA(0), JQIMAGER_FAIL);
    EXPECT_TRUE(WrittenParameters().empty());
    EXPECT_FALSE(DeviceFileExists(kEnableFile));
    EXPECT_EQ(engine.Parameter(1), 1u);
}

} // namespace
