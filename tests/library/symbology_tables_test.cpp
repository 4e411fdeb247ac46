// symbology_tables_test.cpp: the library's symbology tables against facts of their own — a few
// written-out rows of the code-type map delivered through a scan, and both tables checked against
// the engine emulator's, which stands for the engine: the parameter behind every slot of the two
// blocks, and a symbology id for every code type the engine names.
#include "support/scan_support.h"
#include "support/settings_support.h"

#include "controller/se4500_sw.h"
#include "controller/symbology_tables.h"

using namespace jqtest;

namespace {

class SymbologyTablesTest : public ScanTest {};

TEST_F(SymbologyTablesTest, CodeTypesAreDeliveredWithTheirSymbologyIds) {
    struct Row {
        BYTE codeType;
        int symbology;
    };
    const Row rows[] = {
        {0x01, 12},  // the first code type of the map (Code 39)
        {0x1C, 37},  // QR Code
        {0x2A, 0},   // a gap between 0x29 and 0x2C
        {0xB7, 56},  // the last code type of the map
        {0x00, 0},   // no code type
        {0xFF, 0},   // beyond the map
    };
    std::vector<jqemu::DecodeResult> results;
    for (const Row &row : rows) results.push_back(Result(row.codeType, "#" + std::to_string(row.codeType)));
    ASSERT_TRUE(DecodeOnce(results, DecodeRecorder::Address()));
    auto calls = decodes.Calls();
    ASSERT_EQ(calls.size(), std::size(rows));
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "code type 0x" << std::hex << int(rows[i].codeType));
        EXPECT_EQ(calls[i].text, jqplat::FromUtf8("#" + std::to_string(rows[i].codeType)));
        EXPECT_EQ(calls[i].symbology, rows[i].symbology);
    }
}

TEST_F(SymbologyTablesTest, EveryCodeTypeTheEngineNamesHasASymbologyId) {
    for (const jqemu::CodeTypeInfo &type : jqemu::CodeTypes()) {
        SCOPED_TRACE(type.name);
        EXPECT_NE(CSE4500_SW::MapSymbology(type.codeType), 0);
    }
}

TEST_F(SymbologyTablesTest, EverySlotHoldsTheParameterTheEngineListsForIt) {
    for (size_t k = 0; k < kEnableSlotParams.size(); ++k)
        EXPECT_EQ(SlotParameter(SETUP_BLOCK_E, int(k)), int(kEnableSlotParams[k])) << "enable slot " << k;
    for (size_t k = 0; k < kDetailSlotParams.size(); ++k)
        EXPECT_EQ(SlotParameter(SETUP_BLOCK_D, int(k)), int(kDetailSlotParams[k])) << "detail slot " << k;
    // Nothing past the blocks.
    EXPECT_EQ(SlotParameter(SETUP_BLOCK_E, JQIMAGER_ENABLE_SLOTS), -1);
    EXPECT_EQ(SlotParameter(SETUP_BLOCK_D, JQIMAGER_DETAIL_SLOTS), -1);
}

} // namespace
