// settings_support.cpp: slot tables and journal readers of the configuration tests.
#include "support/settings_support.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace jqtest {

namespace {
// A block's parameters in slot order, from (slot, parameter) rows; every slot must have one row.
std::vector<DWORD> SlotParams(size_t slots, std::initializer_list<std::pair<size_t, DWORD>> rows) {
    std::vector<DWORD> params(slots, 0);
    std::vector<bool> filled(slots, false);
    for (const auto &row : rows) {
        if (row.first >= slots || filled[row.first]) throw std::logic_error("slot table: a slot out of range or twice");
        filled[row.first] = true;
        params[row.first] = row.second;
    }
    if (std::find(filled.begin(), filled.end(), false) != filled.end()) throw std::logic_error("slot table: a slot missing");
    return params;
}
} // namespace

// The engine parameter behind each slot, as the header's slot names document it.
const std::vector<DWORD> kEnableSlotParams = SlotParams(JQIMAGER_ENABLE_SLOTS, {
    {JQIMAGER_ENABLE_BOOKLAND_EAN, 83},
    {JQIMAGER_ENABLE_EAN8, 4},
    {JQIMAGER_ENABLE_EAN13, 3},
    {JQIMAGER_ENABLE_UPCA, 1},
    {JQIMAGER_ENABLE_UPCE, 2},
    {JQIMAGER_ENABLE_UPCE1, 12},
    {JQIMAGER_ENABLE_CODE128, 8},
    {JQIMAGER_ENABLE_GS1_128, 14},
    {JQIMAGER_ENABLE_ISBT128, 84},
    {JQIMAGER_ENABLE_CODE39, 0},
    {JQIMAGER_ENABLE_TRIOPTIC_CODE39, 13},
    {JQIMAGER_ENABLE_CHINESE2OF5, 408},
    {JQIMAGER_ENABLE_CODE11, 10},
    {JQIMAGER_ENABLE_CODE93, 9},
    {JQIMAGER_ENABLE_CODABAR, 7},
    {JQIMAGER_ENABLE_D2OF5, 5},
    {JQIMAGER_ENABLE_I2OF5, 6},
    {JQIMAGER_ENABLE_KOREAN3OF5, 581},
    {JQIMAGER_ENABLE_MATRIX2OF5, 618},
    {JQIMAGER_ENABLE_MSI, 11},
    {JQIMAGER_ENABLE_AUSTRALIA_POSTAL, 291},
    {JQIMAGER_ENABLE_JAPAN_POSTAL, 290},
    {JQIMAGER_ENABLE_NETHERLANDS_KIX, 326},
    {JQIMAGER_ENABLE_UK_POSTAL, 91},
    {JQIMAGER_ENABLE_UPU_FICS_POSTAL, 611},
    {JQIMAGER_ENABLE_US_PLANET, 90},
    {JQIMAGER_ENABLE_US_POSTNET, 89},
    {JQIMAGER_ENABLE_USPS_4CB, 592},
    {JQIMAGER_ENABLE_GS1_DATABAR, 338},
    {JQIMAGER_ENABLE_GS1_DATABAR_EXPANDED, 340},
    {JQIMAGER_ENABLE_GS1_DATABAR_LIMITED, 339},
    {JQIMAGER_ENABLE_COMPOSITE_CCAB, 342},
    {JQIMAGER_ENABLE_COMPOSITE_CCC, 341},
    {JQIMAGER_ENABLE_COMPOSITE_TLC39, 371},
    {JQIMAGER_ENABLE_AZTEC, 574},
    {JQIMAGER_ENABLE_CODE128_EMULATION, 123},
    {JQIMAGER_ENABLE_DATAMATRIX, 292},
    {JQIMAGER_ENABLE_MAXICODE, 294},
    {JQIMAGER_ENABLE_MICROPDF417, 227},
    {JQIMAGER_ENABLE_MICROQR, 573},
    {JQIMAGER_ENABLE_PDF417, 15},
    {JQIMAGER_ENABLE_QRCODE, 293},
});

const std::vector<DWORD> kDetailSlotParams = SlotParams(JQIMAGER_DETAIL_SLOTS, {
    {JQIMAGER_DETAIL_UPCEAN_SUPPLEMENTALS, 16},
    {JQIMAGER_DETAIL_UPCEAN_SUPPLEMENTAL_REDUNDANCY, 80},
    {JQIMAGER_DETAIL_UPCA_CHECK_DIGIT, 40},
    {JQIMAGER_DETAIL_UPCE_CHECK_DIGIT, 41},
    {JQIMAGER_DETAIL_UPCE1_CHECK_DIGIT, 42},
    {JQIMAGER_DETAIL_UPCA_PREAMBLE, 34},
    {JQIMAGER_DETAIL_UPCE_PREAMBLE, 35},
    {JQIMAGER_DETAIL_UPCE1_PREAMBLE, 36},
    {JQIMAGER_DETAIL_UPCE_TO_UPCA, 37},
    {JQIMAGER_DETAIL_UPCE1_TO_UPCA, 38},
    {JQIMAGER_DETAIL_EAN8_ZERO_EXTEND, 39},
    {JQIMAGER_DETAIL_BOOKLAND_ISBN_FORMAT, 576},
    {JQIMAGER_DETAIL_UCC_COUPON_EXTENDED, 85},
    {JQIMAGER_DETAIL_COUPON_REPORT, 730},
    {JQIMAGER_DETAIL_ISSN_EAN, 617},
    {JQIMAGER_DETAIL_CODE128_LENGTH1, 209},
    {JQIMAGER_DETAIL_CODE128_LENGTH2, 210},
    {JQIMAGER_DETAIL_ISBT128_CONCATENATION, 577},
    {JQIMAGER_DETAIL_ISBT128_CHECK_TABLE, 578},
    {JQIMAGER_DETAIL_ISBT128_CONCATENATION_REDUNDANCY, 223},
    {JQIMAGER_DETAIL_CODE39_LENGTH1, 18},
    {JQIMAGER_DETAIL_CODE39_LENGTH2, 19},
    {JQIMAGER_DETAIL_CODE39_TO_CODE32, 86},
    {JQIMAGER_DETAIL_CODE32_PREFIX, 231},
    {JQIMAGER_DETAIL_CODE39_CHECK_DIGIT, 48},
    {JQIMAGER_DETAIL_CODE39_TRANSMIT_CHECK_DIGIT, 43},
    {JQIMAGER_DETAIL_CODE39_FULL_ASCII, 17},
    {JQIMAGER_DETAIL_CODE11_LENGTH1, 28},
    {JQIMAGER_DETAIL_CODE11_LENGTH2, 29},
    {JQIMAGER_DETAIL_CODE11_CHECK_DIGIT, 52},
    {JQIMAGER_DETAIL_CODE11_TRANSMIT_CHECK_DIGIT, 47},
    {JQIMAGER_DETAIL_CODE93_LENGTH1, 26},
    {JQIMAGER_DETAIL_CODE93_LENGTH2, 27},
    {JQIMAGER_DETAIL_CODABAR_LENGTH1, 24},
    {JQIMAGER_DETAIL_CODABAR_LENGTH2, 25},
    {JQIMAGER_DETAIL_CODABAR_CLSI, 54},
    {JQIMAGER_DETAIL_CODABAR_NOTIS, 55},
    {JQIMAGER_DETAIL_D2OF5_LENGTH1, 20},
    {JQIMAGER_DETAIL_D2OF5_LENGTH2, 21},
    {JQIMAGER_DETAIL_I2OF5_LENGTH1, 22},
    {JQIMAGER_DETAIL_I2OF5_LENGTH2, 23},
    {JQIMAGER_DETAIL_I2OF5_CHECK_DIGIT, 49},
    {JQIMAGER_DETAIL_I2OF5_TRANSMIT_CHECK_DIGIT, 44},
    {JQIMAGER_DETAIL_I2OF5_TO_EAN13, 82},
    {JQIMAGER_DETAIL_MATRIX2OF5_LENGTH1, 619},
    {JQIMAGER_DETAIL_MATRIX2OF5_LENGTH2, 620},
    {JQIMAGER_DETAIL_MATRIX2OF5_REDUNDANCY, 621},
    {JQIMAGER_DETAIL_MATRIX2OF5_CHECK_DIGIT, 622},
    {JQIMAGER_DETAIL_MATRIX2OF5_TRANSMIT_CHECK_DIGIT, 623},
    {JQIMAGER_DETAIL_MSI_LENGTH1, 30},
    {JQIMAGER_DETAIL_MSI_LENGTH2, 31},
    {JQIMAGER_DETAIL_MSI_CHECK_DIGITS, 50},
    {JQIMAGER_DETAIL_MSI_TRANSMIT_CHECK_DIGIT, 46},
    {JQIMAGER_DETAIL_MSI_CHECK_DIGIT_ALGORITHM, 51},
    {JQIMAGER_DETAIL_INVERSE_1D, 586},
    {JQIMAGER_DETAIL_AUSTRALIA_POSTAL_FORMAT, 718},
    {JQIMAGER_DETAIL_UK_POSTAL_CHECK_DIGIT, 96},
    {JQIMAGER_DETAIL_US_POSTAL_CHECK_DIGIT, 95},
    {JQIMAGER_DETAIL_GS1_DATABAR_LIMITED_SECURITY, 728},
    {JQIMAGER_DETAIL_GS1_DATABAR_TO_UPCEAN, 397},
    {JQIMAGER_DETAIL_COMPOSITE_UPC_MODE, 344},
    {JQIMAGER_DETAIL_COMPOSITE_BEEP_MODE, 427},
    {JQIMAGER_DETAIL_AZTEC_INVERSE, 589},
    {JQIMAGER_DETAIL_DATAMATRIX_INVERSE, 588},
    {JQIMAGER_DETAIL_DATAMATRIX_MIRROR, 537},
    {JQIMAGER_DETAIL_QRCODE_INVERSE, 587},
    {JQIMAGER_DETAIL_SECURITY_LEVEL, 78},
    {JQIMAGER_DETAIL_BIDIRECTIONAL_REDUNDANCY, 77},
    {JQIMAGER_DETAIL_INTERCHARACTER_GAP, 381},
});

const std::vector<DWORD> kEnableVisitParams = {
    291, 574, 83, 408, 10, 8,   123, 0,   9,   7,   342, 341, 371, 292, 5,  3,   4,   14,  338, 340, 339,
    6,   84,  290, 581, 618, 294, 227, 573, 11, 326, 15,  293, 13,  91,  1,  2,   12,  611, 90,  89,  592,
};

// Only whole groups of four bytes become slots: a file of 10 bytes gives two and drops the last
// two bytes, and an empty file gives none.
Slots SlotsOf(const Bytes &file) {
    Slots slots;
    for (size_t at = 0; at + 4 <= file.size(); at += 4) slots.push_back(INT(Le32(file, at)));
    return slots;
}

Bytes BytesOf(const Slots &slots) {
    Bytes bytes;
    // The lowest byte goes first. The cast to DWORD keeps the bit pattern of a negative value, so
    // -2 is stored as FE FF FF FF.
    for (INT v : slots)
        for (int i = 0; i < 4; ++i) bytes.push_back(BYTE(DWORD(v) >> (8 * i)));
    return bytes;
}

Slots PatternSlots(size_t count, const std::function<INT(size_t)> &valueOfSlot) {
    Slots slots;
    for (size_t k = 0; k < count; ++k) slots.push_back(valueOfSlot(k));
    return slots;
}

Slots SlotsOf(const ModuleSetting &block) {
    return Slots(std::begin(block.nSlot), std::end(block.nSlot));
}

Slots EngineValues(const std::vector<DWORD> &params) {
    Slots values;
    for (DWORD p : params) {
        auto v = jqemu::engine().Parameter(p);
        values.push_back(v ? INT(*v) : -2);
    }
    return values;
}

Bytes FileOrEmpty(std::u16string_view cePath) {
    return ReadDeviceFile(cePath).value_or(Bytes{});
}

std::vector<WrittenRecord> WrittenRecords(const jqemu::Engine &engine) {
    std::vector<WrittenRecord> records;
    for (const auto &entry : engine.JournalOf(IOCTL_SDL_SET_PARAMETERS)) {
        const Bytes &p = entry.payload;
        // Records lie back to back, each a header followed by as many value bytes as the header's
        // byte 4 says. The step therefore depends on the current record: one of size 2 ends two
        // bytes after its header.
        for (size_t at = 0; at + SDL_PARAM_RECORD_HEADER <= p.size(); at += SDL_PARAM_RECORD_HEADER + p[at + 4]) {
            // The result belongs to the whole request, so all records of one request share the
            // same accepted value.
            WrittenRecord r{Le32(p, at), p[at + 4], 0, entry.result};
            // The value is put together low byte first, so 34 12 reads as 0x1234. If the payload
            // ends early, the missing bytes count as 0.
            for (BYTE i = 0; i < r.size && at + SDL_PARAM_RECORD_HEADER + i < p.size(); ++i)
                r.value |= DWORD(p[at + SDL_PARAM_RECORD_HEADER + i]) << (8 * i);
            records.push_back(r);
        }
    }
    return records;
}

std::vector<DWORD> ReadParameters(const jqemu::Engine &engine) {
    std::vector<DWORD> numbers;
    for (const auto &entry : engine.JournalOf(IOCTL_SDL_GET_PARAMETERS))
        for (size_t at = 0; at + 4 <= entry.payload.size(); at += 4) numbers.push_back(Le32(entry.payload, at));
    return numbers;
}

// Repeats are kept: {5, 1, 5, 9} with 9 and 5 wanted gives {5, 5, 9}.
std::vector<DWORD> Only(const std::vector<DWORD> &sequence, const std::vector<DWORD> &wanted) {
    std::vector<DWORD> kept;
    for (DWORD n : sequence)
        if (std::find(wanted.begin(), wanted.end(), n) != wanted.end()) kept.push_back(n);
    return kept;
}

std::vector<DWORD> SymbologyParams() {
    std::vector<DWORD> all = kEnableSlotParams;
    all.insert(all.end(), kDetailSlotParams.begin(), kDetailSlotParams.end());
    return all;
}

BYTE EngineSize(DWORD param) {
    const jqemu::ParameterInfo *info = jqemu::FindParameter(param);
    return info ? info->size : 0;
}

void ExpectStoredBlocksEqualEngine() {
    // Comparing vectors also compares their lengths, so a missing file, read as empty, fails here.
    EXPECT_EQ(SlotsOf(FileOrEmpty(kEnableFile)), EngineValues(kEnableSlotParams)) << "enable file and engine";
    EXPECT_EQ(SlotsOf(FileOrEmpty(kDetailFile)), EngineValues(kDetailSlotParams)) << "detail file and engine";
}

} // namespace jqtest
