// picture_delivery_decode_test.cpp: every symbology the emulator draws, end to end — the engine's
// data drawn by zint, the picture read by zxing-cpp into the engine's record, the record through
// the library to the application's callback: the symbology id and the bytes the application gets.
// The ids are the public header's names of the delivered symbology ids.
#include "support/scan_support.h"

#include <map>
#include <optional>

#include "emulator/images.h"

using namespace jqtest;

namespace {

struct Row {
    const char *name;      // the emulator's name of the symbology
    std::string data;      // what the engine reports, and so what the application gets
    std::optional<int> id;  // the delivered symbology id; nothing: zxing-cpp does not read it back
    std::optional<DWORD> enable = std::nullopt;  // an enable parameter off at power-up, switched on for it
};

// Every symbology zint draws for the emulator.
const Row kRows[] = {
    {"code39", "CODE-39", JQIMAGER_SYMBOLOGY_CODE39},
    {"codabar", "A40156B", JQIMAGER_SYMBOLOGY_CODABAR},
    {"code128", "ABC-123", JQIMAGER_SYMBOLOGY_CODE128},
    {"d2of5", "123456", std::nullopt},
    {"i2of5", "12345678", JQIMAGER_SYMBOLOGY_I2OF5},
    {"code93", "CODE93", JQIMAGER_SYMBOLOGY_CODE93},
    {"upca", "036000291452", JQIMAGER_SYMBOLOGY_UPCA},
    {"upce", "01234565", JQIMAGER_SYMBOLOGY_UPCE},
    {"ean8", "96385074", JQIMAGER_SYMBOLOGY_EAN8},
    {"ean13", "4006381333931", JQIMAGER_SYMBOLOGY_EAN13},
    {"code11", "123-45", std::nullopt},
    {"msi", "1234567", std::nullopt},
    {"gs1-128", "01095011010209171719050810ABCD1234\x1D" "21XYZ", JQIMAGER_SYMBOLOGY_GS1_128},
    {"upce1", "11234562", JQIMAGER_SYMBOLOGY_UPCE1, 12},
    {"pdf417", "PDF 417 text", JQIMAGER_SYMBOLOGY_PDF417},
    {"bookland", "9781234567897", std::nullopt},  // read back as EAN-13
    {"micropdf417", "micro", std::nullopt},
    {"datamatrix", "Lot 42/7", JQIMAGER_SYMBOLOGY_DATAMATRIX},
    {"gs1-datamatrix", "010950110102091710ABC123\x1D" "21XYZ", JQIMAGER_SYMBOLOGY_DATAMATRIX},
    {"qr", "https://example.com/q", JQIMAGER_SYMBOLOGY_QRCODE},
    {"gs1-qr", "0109501101020917", JQIMAGER_SYMBOLOGY_QRCODE},
    {"postnet", "12345", std::nullopt},
    {"planet", "12345678901", std::nullopt},
    {"japan-postal", "15400233-16-4-205", std::nullopt},
    {"australia-post", "96184209", std::nullopt},
    {"dutch-postal", "2500GG30250", std::nullopt},
    {"maxicode", "MaxiCode 42", JQIMAGER_SYMBOLOGY_MAXICODE},
    {"uk-postal", "W1J0TR01", std::nullopt},
    {"microqr", "12345", JQIMAGER_SYMBOLOGY_MICROQR},
    {"aztec", "Aztec 2D", JQIMAGER_SYMBOLOGY_AZTEC},
    {"gs1-databar", "0109501101020917", JQIMAGER_SYMBOLOGY_GS1_DATABAR},
    {"gs1-databar-limited", "0100012345678905", std::nullopt},
    {"gs1-databar-expanded", "010950110102091710ABC\x1D" "21X", JQIMAGER_SYMBOLOGY_GS1_DATABAR_EXPANDED},
    {"usps-4cb", "01234567094987654321", std::nullopt},
    {"matrix2of5", "12345", std::nullopt},
};

class PictureDelivery : public ScanTest {};

TEST_F(PictureDelivery, EveryDrawnSymbologyReachesTheApplicationWithItsIdAndBytes) {
    engine.SetManualSessions(false);
    JQImagerSetTimeOut(500);
    std::map<std::string, const Row *> rows;
    for (const Row &row : kRows) rows[row.name] = &row;
    // Every symbology the emulator draws has its row, and says what the row says of reading it.
    for (const jqemu::CodeTypeInfo &t : jqemu::CodeTypes()) {
        SCOPED_TRACE(t.name);
        auto row = rows.find(t.name);
        EXPECT_EQ(row != rows.end(), t.drawn);
        if (row != rows.end()) {
            EXPECT_EQ(row->second->id.has_value(), t.read);
        }
    }

    for (const Row &row : kRows) {
        SCOPED_TRACE(row.name);
        std::optional<jqemu::Symbol> typed = jqemu::SymbolOfType(row.name);
        ASSERT_TRUE(typed);
        typed->data = jqemu::Bytes(row.data);
        jqemu::Picture picture;
        std::string why;
        ASSERT_TRUE(jqemu::RenderSymbol(*typed, picture, &why)) << why;
        std::vector<jqemu::Symbol> read;
        ASSERT_TRUE(jqemu::DecodeImage(picture, read, &why)) << why;
        if (!row.id) {
            // Not read, or read as another symbology (a Bookland EAN is an EAN-13 to zxing-cpp).
            for (const jqemu::Symbol &s : read) EXPECT_NE(s.codeType, typed->codeType);
            continue;
        }
        ASSERT_EQ(read.size(), 1u);
        if (row.enable) engine.SetParameter(*row.enable, 1);
        engine.SetScene(read);
        decodes.Reset();
        ASSERT_EQ(JQImagerScanStart(DecodeRecorder::Address()), JQIMAGER_OK);
        ASSERT_TRUE(decodes.WaitForCount(1, 3000));
        ASSERT_TRUE(WaitScanEnded());
        const std::vector<DecodeCall> calls = decodes.Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].symbology, *row.id);
        // The bytes as they are, GS (0x1D) and all: UTF-8 text gives one UTF-16 unit a byte here.
        EXPECT_EQ(calls[0].text, std::u16string(row.data.begin(), row.data.end()));
        EXPECT_EQ(calls[0].length, int(row.data.size()));
    }
}

} // namespace
