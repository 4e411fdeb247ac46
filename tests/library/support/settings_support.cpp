// settings_support.cpp: slot tables and journal readers of the configuration tests.
#include "support/settings_support.h"

#include <algorithm>

namespace libtest {

const std::vector<DWORD> kEnableSlotParams = {
    83,  4,   3,   1,   2,   12,  8,   14,  84,  0,   13,  408, 10,  9,   //  0..13
    7,   5,   6,   581, 618, 11,  291, 290, 326, 91,  611, 90,  89,  592, // 14..27
    338, 340, 339, 342, 341, 371, 574, 123, 292, 294, 227, 573, 15,  293, // 28..41
};

const std::vector<DWORD> kDetailSlotParams = {
    16,  80,  40,  41,  42,  34,  35,  36,  37,  38,  39,  576, 85,  730, //  0..13
    617, 209, 210, 577, 578, 223, 18,  19,  86,  231, 48,  43,  17,  28,  // 14..27
    29,  52,  47,  26,  27,  24,  25,  54,  55,  20,  21,  22,  23,  49,  // 28..41
    44,  82,  619, 620, 621, 622, 623, 30,  31,  50,  46,  51,  586, 718, // 42..55
    96,  95,  728, 397, 344, 427, 589, 588, 537, 587, 78,  77,  381,      // 56..68
};

const std::vector<DWORD> kEnableVisitParams = {
    291, 574, 83, 408, 10, 8,   123, 0,   9,   7,   342, 341, 371, 292, 5,  3,   4,   14,  338, 340, 339,
    6,   84,  290, 581, 618, 294, 227, 573, 11, 326, 15,  293, 13,  91,  1,  2,   12,  611, 90,  89,  592,
};

Slots SlotsOf(const Bytes &file) {
    Slots slots;
    for (size_t at = 0; at + 4 <= file.size(); at += 4) slots.push_back(INT(Le32(file, at)));
    return slots;
}

Bytes BytesOf(const Slots &slots) {
    Bytes bytes;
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
        for (size_t at = 0; at + SDL_PARAM_RECORD_HEADER <= p.size(); at += SDL_PARAM_RECORD_HEADER + p[at + 4]) {
            WrittenRecord r{Le32(p, at), p[at + 4], 0, entry.result};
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

} // namespace libtest
