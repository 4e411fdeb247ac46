// settings_support.h: what the configuration tests share — the two block files' places, the
// engine parameter behind every slot of both blocks (written out here by the header's slot names,
// not taken from the library's own tables), and readers for the parameter traffic in the engine's
// journal.
#ifndef TESTS_LIBRARY_SUPPORT_SETTINGS_SUPPORT_H
#define TESTS_LIBRARY_SUPPORT_SETTINGS_SUPPORT_H

#include <functional>
#include <string>
#include <vector>

#include "support/library_fixture.h"

namespace jqtest {

// The block files next to the fixture's executable (\Apps\Reader\reader.exe).
inline constexpr char16_t kEnableFile[] = u"\\Apps\\Reader\\BarcodeSE4500Enable.dat";
inline constexpr char16_t kDetailFile[] = u"\\Apps\\Reader\\BarcodeSE4500DetailSetting.dat";
inline constexpr char16_t kEnablePending[] = u"\\Apps\\Reader\\BarcodeSE4500Enable.dat.new";
inline constexpr char16_t kDetailPending[] = u"\\Apps\\Reader\\BarcodeSE4500DetailSetting.dat.new";

// Engine parameter of each slot, in slot order.
extern const std::vector<DWORD> kEnableSlotParams;
extern const std::vector<DWORD> kDetailSlotParams;
// The enable block's parameters in the order block transfers visit them.
extern const std::vector<DWORD> kEnableVisitParams;

// Blocks as the files hold them: 32-bit little-endian slots.
using Slots = std::vector<INT>;
Slots SlotsOf(const Bytes &file);
Bytes BytesOf(const Slots &slots);
Slots PatternSlots(size_t count, const std::function<INT(size_t)> &valueOfSlot);
Slots SlotsOf(const ModuleSetting &block);
// What the engine holds for each parameter (-2 for one it does not know).
Slots EngineValues(const std::vector<DWORD> &params);
// A stored file, or an empty vector when there is none.
Bytes FileOrEmpty(std::u16string_view cePath);

// One parameter record of a SET_PARAMETERS request.
struct WrittenRecord {
    DWORD number;
    BYTE size;
    DWORD value;
    BOOL accepted;  // the request's result
};
std::vector<WrittenRecord> WrittenRecords(const jqemu::Engine &engine);
// Parameter numbers of every GET_PARAMETERS request, in order.
std::vector<DWORD> ReadParameters(const jqemu::Engine &engine);
// The numbers of 'sequence' that are among 'wanted', in their order.
std::vector<DWORD> Only(const std::vector<DWORD> &sequence, const std::vector<DWORD> &wanted);
// The symbology parameters of both blocks.
std::vector<DWORD> SymbologyParams();
// The size the engine keeps a parameter in (0 for one it does not know).
BYTE EngineSize(DWORD param);
// Both stored files hold, slot by slot, what the engine holds for the slot's parameter.
void ExpectStoredBlocksEqualEngine();

} // namespace jqtest

#endif
