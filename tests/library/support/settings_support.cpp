// settings_support.cpp: slot tables and journal readers of the configuration tests.
#include "support/settings_support.h"

#include <algorithm>

namespace libtest {

namespace {
// Copies the numbers of count consecutive entries, starting at index from. The at() call throws if
// the emulator's table is shorter than that, so a wrong slot count stops the run instead of giving
// a short list.
std::vector<DWORD> EmulatorParams(size_t from, size_t count) {
    std::vector<DWORD> params;
    for (size_t i = from; i < from + count; ++i) params.push_back(jqemu::ParameterTable().at(i).number);
    return params;
}
} // namespace

const std::vector<DWORD> kEnableSlotParams = EmulatorParams(0, JQIMAGER_ENABLE_SLOTS);
// The detail block starts where the enable block ends, so the first index here is the number of
// enable slots.
const std::vector<DWORD> kDetailSlotParams = EmulatorParams(JQIMAGER_ENABLE_SLOTS, JQIMAGER_DETAIL_SLOTS);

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

} // namespace libtest
