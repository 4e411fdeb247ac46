// settings.cpp: `jqscan settings` — every setup group as the engine reports it (through the
// JQImagerGetSetup<Group> exports) beside the values in the stored block files, and the commands
// that change them: `set GROUP VALUE...`, `enable-all`, `disable-all`. Each change prints the
// call's result, the engine parameters that changed and the stored slots that changed.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "JQ_Barcode2D_SE4500.h"
#include "controller/setup_group_table.h"
#include "emulator/sdl_emulator.h"
#include "platform/emulation.h"
#include "platform/winapi.h"
#include "jqscan_common.h"

namespace jqscan {

namespace {

// ---- the setup exports by name -------------------------------------------------------------------
// One row per group of the library's group table; the adapters spread an array over the export's
// arguments, so that every group is reached through the same two signatures.
using GetFn = int (*)(int *const *values);
using SetFn = int (*)(const int *values);

// A value's place in the stored blocks: block 'E' (enable) or 'D' (detail), slot, parameter.
struct SlotRef {
    // Decides which of the two stored files the value lives in. A group may have values in both,
    // so the block is kept per value and not per group.
    char block;
    int slot;
    // Engine parameter number, used here only to label a changed slot in the printed report.
    int param;
};

// One callable group. The values count must equal the argument count of both exports, because get
// and set spread exactly that many array elements and callers size their input and output by it.
struct GroupEntry {
    const char *name;
    int values;
    bool live;  // false for the OCR groups, which have no slots
    GetFn get;
    SetFn set;
};

// Each list extends the one before it, so JQSCAN_GET_ARGS_3 expands to p[0], p[1], p[2]. The row
// macro picks the list by pasting the group's value count onto the name.
#define JQSCAN_GET_ARGS_1 p[0]
#define JQSCAN_GET_ARGS_2 JQSCAN_GET_ARGS_1, p[1]
#define JQSCAN_GET_ARGS_3 JQSCAN_GET_ARGS_2, p[2]
#define JQSCAN_GET_ARGS_4 JQSCAN_GET_ARGS_3, p[3]
#define JQSCAN_GET_ARGS_5 JQSCAN_GET_ARGS_4, p[4]
#define JQSCAN_GET_ARGS_6 JQSCAN_GET_ARGS_5, p[5]
#define JQSCAN_GET_ARGS_7 JQSCAN_GET_ARGS_6, p[6]
#define JQSCAN_GET_ARGS_8 JQSCAN_GET_ARGS_7, p[7]
#define JQSCAN_SET_ARGS_1 v[0]
#define JQSCAN_SET_ARGS_2 JQSCAN_SET_ARGS_1, v[1]
#define JQSCAN_SET_ARGS_3 JQSCAN_SET_ARGS_2, v[2]
#define JQSCAN_SET_ARGS_4 JQSCAN_SET_ARGS_3, v[3]
#define JQSCAN_SET_ARGS_5 JQSCAN_SET_ARGS_4, v[4]
#define JQSCAN_SET_ARGS_6 JQSCAN_SET_ARGS_5, v[5]
#define JQSCAN_SET_ARGS_7 JQSCAN_SET_ARGS_6, v[6]
#define JQSCAN_SET_ARGS_8 JQSCAN_SET_ARGS_7, v[7]
// EngineValues and SetGroup size their arrays by this. A group with nine values would need a ninth
// GET and SET list as well as a higher number here.
constexpr int kMaxValues = 8;  // the adapters spread at most 8 values

// Builds one initializer, trailing comma included. The lambdas capture nothing, which is what lets
// them convert to the plain function pointers of GroupEntry. Here n must be a literal digit, since
// it is pasted into the argument list's name.
#define JQSCAN_ROW(name, n, live)                                                                  \
    {#name, n, live, [](int *const *p) { return int(JQImagerGetSetup##name(JQSCAN_GET_ARGS_##n)); }, \
     [](const int *v) { return int(JQImagerSetSetup##name(JQSCAN_SET_ARGS_##n)); }},
// The group table takes two macros, one for group rows and one for value rows. Here the rule is
// dropped and the value rows expand to nothing, which leaves just the groups.
#define JQSCAN_SETUP_ROW(name, n, rule) JQSCAN_ROW(name, n, true)
#define JQSCAN_NO_VALUE(position, block, slot, param)
#define JQSCAN_OCR_ROW(name, n) JQSCAN_ROW(name, n, false)

// The order here is the order ShowAll prints: the groups with stored slots first, then the OCR
// groups.
const GroupEntry kGroups[] = {SETUP_GROUP_TABLE(JQSCAN_SETUP_ROW, JQSCAN_NO_VALUE) OCR_GROUP_TABLE(JQSCAN_OCR_ROW)};

// The group table as it stands: a group's row, then its values in access order.
struct TableItem {
    // Null on a value's row, which is how the loops below tell the two kinds of row apart.
    const char *group;  // set on a group's row
    int position;       // 1-based value position, on a value's row
    SlotRef slot;
};
// Position 0 and block 0 are fillers. No value row has block 0, as the code compares blocks with
// 'E' and 'D'.
#define JQSCAN_GROUP_ITEM(name, n, rule) {#name, 0, {0, 0, 0}},
// The block argument is turned into a string and its first character taken, so a bare E in the
// table becomes 'E'.
#define JQSCAN_VALUE_ITEM(position, block, slot, param) {nullptr, position, {#block[0], slot, param}},
// A flat list in which a value row belongs to the nearest group row above it, so the order of rows
// carries meaning. The OCR groups have no rows here.
const TableItem kTable[] = {SETUP_GROUP_TABLE(JQSCAN_GROUP_ITEM, JQSCAN_VALUE_ITEM)};

// The slots of a live group's values, in value order.
std::vector<SlotRef> SlotsOf(const GroupEntry &g) {
    // Filled by position and not by order of appearance: position 3 lands in slots[2]. Positions
    // in the table must therefore run from 1 to the group's value count.
    std::vector<SlotRef> slots(size_t(g.values));
    // Remembers the group row last passed, so that the value rows after it can be attributed to
    // it.
    const char *current = nullptr;
    for (const TableItem &item : kTable) {
        if (item.group) current = item.group;
        else if (current && std::strcmp(current, g.name) == 0) slots[size_t(item.position - 1)] = item.slot;
    }
    return slots;
}

// The parameter of each slot of a block.
std::vector<int> SlotParams(char block, size_t slots) {
    // Slots that no group uses keep -1, and that is what a change report shows as their parameter.
    // The slot numbers in the table must be below the given count, as they index the vector
    // directly.
    std::vector<int> params(slots, -1);
    for (const TableItem &item : kTable)
        if (!item.group && item.slot.block == block) params[size_t(item.slot.slot)] = item.slot.param;
    return params;
}

// Ignores case, so the command line need not match the export's spelling. OCR groups are found
// too, which lets `set` show the library's own answer for them. Returns null for an unknown name.
const GroupEntry *FindGroup(const std::string &name) {
    auto lower = [](std::string s) {
        // The cast matters because std::tolower is undefined for negative values, which a plain
        // char can hold for non-ASCII input.
        for (char &c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    for (const GroupEntry &g : kGroups)
        if (lower(g.name) == lower(name)) return &g;
    return nullptr;
}

// Keeps the raw result code in the text, so that an unsupported group and a real failure can be
// told apart in the engine column.
std::string Failed(int result) {
    return result == JQIMAGER_NOT_SUPPORTED ? "not supported (" + std::to_string(result) + ")"
                                            : "failed (" + std::to_string(result) + ")";
}

std::string Values(const std::vector<int> &values) {
    std::string text;
    // The space goes before each value except the first, so 1, 4 and 80 give "1 4 80" and an empty
    // list gives an empty string.
    for (int v : values) text += (text.empty() ? "" : " ") + std::to_string(v);
    return text;
}

// ---- the stored blocks -----------------------------------------------------------------------------

const WCHAR kEnableFile[] = TEXT("BarcodeSE4500Enable.dat");
const WCHAR kDetailFile[] = TEXT("BarcodeSE4500DetailSetting.dat");

// The cast relies on WCHAR being a 16-bit unit, as on Windows. The text must be zero-terminated.
std::u16string Wide(const WCHAR *text) { return std::u16string(reinterpret_cast<const char16_t *>(text)); }

struct Folder {
    // ReadBlock appends the file name directly and adds no separator.
    std::u16string path;  // a Windows CE path ending as given; empty when there is none
    // Tells the user which rule chose the path or, when the path is empty, why none was found.
    std::string why;
};

// The folder the library keeps its blocks in: HKLM\Quillmark\Barcode BarcodePath when
// UseLocalSetting is 1, else the folder of the main program.
Folder StorageFolder() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("Quillmark\\Barcode"), 0, KEY_READ, &key) == ERROR_SUCCESS) {
        DWORD useLocal = 0, size = sizeof(useLocal);
        // A missing or unreadable value counts as 0, which selects the program's folder.
        if (RegQueryValueExW(key, TEXT("UseLocalSetting"), nullptr, nullptr, reinterpret_cast<BYTE *>(&useLocal),
                             &size) != ERROR_SUCCESS)
            useLocal = 0;
        if (useLocal == 1) {
            WCHAR path[256] = {};
            // One unit is held back from the zeroed buffer, so the text stays terminated even if
            // the registry value has no terminator: of 256 units at most 255 are filled. The size
            // is in bytes, as the registry call expects.
            size = sizeof(path) - sizeof(WCHAR);
            LONG read = RegQueryValueExW(key, TEXT("BarcodePath"), nullptr, nullptr, reinterpret_cast<BYTE *>(path), &size);
            RegCloseKey(key);
            // Does not fall back to the program's folder: once UseLocalSetting is 1, a failed read
            // yields an empty path and the reason.
            if (read != ERROR_SUCCESS) return {u"", "UseLocalSetting is 1 but BarcodePath cannot be read"};
            return {Wide(path), "HKLM\\Quillmark\\Barcode: UseLocalSetting 1, BarcodePath"};
        }
        RegCloseKey(key);
    }
    WCHAR module[256] = {};
    DWORD units = GetModuleFileNameW(nullptr, module, 256);
    // Zero means the call failed and 256 means the path filled the buffer and may be cut off. Both
    // are treated as having no path.
    std::u16string program = units > 0 && units < 256 ? Wide(module) : std::u16string();
    size_t slash = program.rfind(u'\\');
    if (slash == std::u16string::npos) return {u"", "the main program's path has no folder"};
    return {program.substr(0, slash + 1), "next to the main program " + jqplat::ToUtf8(program)};
}

struct StoredBlock {
    // When present, it holds exactly the number of slots asked for, so slot numbers below that
    // count can be used without a further check.
    std::optional<std::vector<int>> slots;  // nothing when missing or short
    std::string state;                      // "168 bytes", "missing", ...
};

StoredBlock ReadBlock(const Folder &folder, const WCHAR *name, size_t slots) {
    std::u16string path = folder.path + Wide(name);
    HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {std::nullopt, "missing"};
    // The extra byte shows whether the file is longer than its block. For 42 slots the buffer has
    // 169 bytes: reading 168 is an exact fit, 169 means there is more.
    std::vector<BYTE> bytes(slots * sizeof(INT) + 1);
    DWORD read = 0;
    BOOL ok = ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr);
    CloseHandle(file);
    if (!ok) return {std::nullopt, "unreadable"};
    // A short file gives no slots at all, not a partial block, so callers never mix stored values
    // with filler.
    if (read < slots * sizeof(INT)) return {std::nullopt, std::to_string(read) + " bytes, shorter than its block"};
    std::vector<int> values(slots);
    std::memcpy(values.data(), bytes.data(), slots * sizeof(INT));
    std::string size = std::to_string(slots * sizeof(INT)) + " bytes";
    // A longer file is still used. Its first slots are returned and just the state text mentions
    // the surplus.
    return {values, read > slots * sizeof(INT) ? "more than " + size : size};
}

// A snapshot of both files at one moment. The commands take one before and one after a change and
// compare them.
struct Stored {
    StoredBlock enable, detail;
};

Stored ReadStored(const Folder &folder) {
    return {ReadBlock(folder, kEnableFile, JQIMAGER_ENABLE_SLOTS), ReadBlock(folder, kDetailFile, JQIMAGER_DETAIL_SLOTS)};
}

std::optional<std::vector<int>> StoredValues(const Stored &stored, const GroupEntry &g) {
    // Must come before SlotsOf: an OCR group has no table rows, so its zeroed slots would be read
    // as slot 0 of the detail block.
    if (!g.live) return std::nullopt;
    std::vector<int> values;
    for (const SlotRef &slot : SlotsOf(g)) {
        const StoredBlock &block = slot.block == 'E' ? stored.enable : stored.detail;
        // One missing block is enough to give up on the group, even if its other values could be
        // read.
        if (!block.slots) return std::nullopt;
        values.push_back((*block.slots)[size_t(slot.slot)]);
    }
    return values;
}

// The group's values as the engine reports them through the library; nothing when the call fails.
std::optional<std::vector<int>> EngineValues(const GroupEntry &g, int *result) {
    // All eight places exist whatever the group's size, so each pointer is valid. The vector must
    // not be resized until the export has written through them.
    std::vector<int> values(kMaxValues, -1);
    int *pointers[kMaxValues];
    for (int i = 0; i < kMaxValues; ++i) pointers[i] = &values[i];
    *result = g.get(pointers);
    if (*result != JQIMAGER_OK) return std::nullopt;
    // Cuts the unused places off, so that the result can be compared directly with the stored
    // values.
    values.resize(g.values);
    return values;
}

// ---- what changed ----------------------------------------------------------------------------------

std::vector<std::pair<DWORD, DWORD>> EngineParameters() {
    // Each pair is a parameter number and its value. A parameter for which the engine has no value
    // gets 0xFFFFFFFF, so gaining or losing a value also shows up as a change.
    std::vector<std::pair<DWORD, DWORD>> all;
    for (const jqemu::ParameterInfo &p : jqemu::ParameterTable())
        all.push_back({p.number, jqemu::engine().Parameter(p.number).value_or(0xFFFFFFFFu)});
    // Sorting by number gives two snapshots the same order, which PrintEngineChanges needs because
    // it compares them index by index.
    std::sort(all.begin(), all.end());
    return all;
}

void PrintWrapped(const std::vector<std::string> &items) {
    std::string line = "   ";
    for (const std::string &item : items) {
        // An item is never split. The separating space is not counted, so a line of 60 characters
        // still takes an item of 12 and comes out 73 wide.
        if (line.size() + item.size() > 72) {
            std::puts(line.c_str());
            line = "   ";
        }
        line += " " + item;
    }
    // The indent alone is three characters, so a longer line means that items are waiting to be
    // printed. An empty list prints nothing.
    if (line.size() > 3) std::puts(line.c_str());
}

void PrintEngineChanges(const std::vector<std::pair<DWORD, DWORD>> &before,
                        const std::vector<std::pair<DWORD, DWORD>> &after) {
    std::vector<std::string> changes;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i)
        if (before[i].second != after[i].second)
            changes.push_back(std::to_string(before[i].first) + ": " + std::to_string(before[i].second) + "->" +
                              std::to_string(after[i].second));
    if (changes.empty()) {
        std::puts("Engine parameters changed: none");
        return;
    }
    std::printf("Engine parameters changed (%zu, number: before->after):\n", changes.size());
    PrintWrapped(changes);
}

void PrintBlockChanges(const char *file, const StoredBlock &before, const StoredBlock &after,
                       const std::vector<int> &params) {
    // Without slots on both sides there is nothing to compare one by one, so the change of state
    // is reported instead, such as "missing -> 168 bytes".
    if (!before.slots || !after.slots) {
        if (before.state != after.state) std::printf("  %s: %s -> %s\n", file, before.state.c_str(), after.state.c_str());
        return;
    }
    std::vector<std::string> changes;
    for (size_t i = 0; i < before.slots->size(); ++i)
        if ((*before.slots)[i] != (*after.slots)[i])
            changes.push_back("slot " + std::to_string(i) + " (param " + std::to_string(params[i]) + "): " +
                              std::to_string((*before.slots)[i]) + "->" + std::to_string((*after.slots)[i]));
    if (changes.empty()) return;
    std::printf("  %s, %zu slot%s:\n", file, changes.size(), changes.size() == 1 ? "" : "s");
    PrintWrapped(changes);
}

void PrintStoredChanges(const Stored &before, const Stored &after) {
    std::puts("Stored blocks changed:");
    PrintBlockChanges("BarcodeSE4500Enable.dat", before.enable, after.enable, SlotParams('E', JQIMAGER_ENABLE_SLOTS));
    PrintBlockChanges("BarcodeSE4500DetailSetting.dat", before.detail, after.detail,
                      SlotParams('D', JQIMAGER_DETAIL_SLOTS));
    // The states are compared as well, because a file can change from missing to too short while
    // both snapshots have no slots.
    bool same = before.enable.slots == after.enable.slots && before.detail.slots == after.detail.slots &&
                before.enable.state == after.enable.state && before.detail.state == after.detail.state;
    if (same) std::puts("  none");
}

// ---- the commands ----------------------------------------------------------------------------------

// Activates the engine and opens the library; prints where the blocks live.
bool Begin(Folder &folder) {
    // On success the library is left open and the caller has to call JQImagerClose. On false the
    // callers return 1 without closing it.
    std::printf("Device root: %s\n", jqplat::DeviceRoot().c_str());
    folder = StorageFolder();
    std::optional<std::string> host = jqplat::HostPath(folder.path);
    std::printf("Storage folder: %s (%s)\n", jqplat::ToUtf8(folder.path).c_str(), folder.why.c_str());
    if (host) std::printf("  on the host: %s\n", host->c_str());
    // Has to be read before JQImagerOpen, which may itself create the files. Afterwards it could
    // no longer be told whether any stored blocks existed.
    Stored before = ReadStored(folder);
    if (!ActivateEngine()) return false;
    int opened = JQImagerOpen(nullptr);
    std::printf("JQImagerOpen(NULL) = %d", opened);
    if (opened != JQIMAGER_OK) {
        // Ends the line begun above, which so far has no newline, before OpenOrReport is called.
        std::puts("");
        OpenOrReport(nullptr);
        return false;
    }
    bool none = !before.enable.slots && !before.detail.slots;
    std::puts(none ? " (no stored blocks yet: Open stores the engine's values)"
                   : " (Open writes the stored blocks into the engine)");
    // Read again, so that the states printed are those after the open and not those from before
    // it.
    Stored now = ReadStored(folder);
    std::printf("  BarcodeSE4500Enable.dat: %s\n", now.enable.state.c_str());
    std::printf("  BarcodeSE4500DetailSetting.dat: %s\n", now.detail.state.c_str());
    return true;
}

// Returns 1 when the library cannot be opened and otherwise 0, even if groups differ: a difference
// is a finding and not a failure.
int ShowAll() {
    Folder folder;
    if (!Begin(folder)) return 1;
    Stored stored = ReadStored(folder);
    std::printf("\n%-32s %-20s %s\n", "Group", "engine", "stored");
    int differ = 0, unsupported = 0;
    for (const GroupEntry &g : kGroups) {
        int result = 0;
        std::optional<std::vector<int>> engine = EngineValues(g, &result);
        // OCR groups have no stored side to compare. They are counted for the summary, and one
        // gets a line of its own just when it answers something other than not supported.
        if (!g.live) {
            unsupported += result == JQIMAGER_NOT_SUPPORTED;
            if (result != JQIMAGER_NOT_SUPPORTED) std::printf("%-32s JQImagerGetSetup%s = %d\n", g.name, g.name, result);
            continue;
        }
        std::optional<std::vector<int>> kept = StoredValues(stored, g);
        std::string e = engine ? Values(*engine) : Failed(result);
        std::string s = kept ? Values(*kept) : "-";
        // Needs both sides, so a failed engine call or a missing block also counts as a
        // difference.
        bool same = engine && kept && *engine == *kept;
        differ += !same;
        std::printf("%-32s %-20s %s%s\n", g.name, e.c_str(), s.c_str(), same ? "" : "   <- differs");
    }
    std::printf("\nOCR groups: %d answer not supported (%d)\n", unsupported, JQIMAGER_NOT_SUPPORTED);
    std::printf("%d groups differ between engine and stored blocks\n", differ);
    JQImagerClose();
    return 0;
}

// Returns 2 for a wrong command line, 1 when opening or setting fails and 0 on success. The
// arguments are checked before Begin, so a typing error never reaches the engine or the files.
int SetGroup(const std::vector<std::string> &args) {
    if (args.empty()) {
        std::fprintf(stderr, "jqscan settings set: GROUP VALUE... (jqscan settings lists the groups)\n");
        return 2;
    }
    const GroupEntry *g = FindGroup(args[0]);
    if (g == nullptr) {
        std::fprintf(stderr, "jqscan settings set: unknown group '%s' (jqscan settings lists them)\n", args[0].c_str());
        return 2;
    }
    std::vector<int> values;
    for (size_t i = 1; i < args.size(); ++i) {
        std::optional<long> v = ParseNumber(args[i]);
        if (!v) {
            std::fprintf(stderr, "jqscan settings set: '%s' is not a number\n", args[i].c_str());
            return 2;
        }
        values.push_back(int(*v));
    }
    // A group is set as a whole, so a single value cannot be changed without giving the others
    // too.
    if (int(values.size()) != g->values) {
        std::fprintf(stderr, "jqscan settings set: %s takes %d value%s, %zu given\n", g->name, g->values,
                     g->values == 1 ? "" : "s", values.size());
        return 2;
    }

    Folder folder;
    if (!Begin(folder)) return 1;
    // Reads both sides afresh on each call, so the same lambda serves before and after the change.
    auto show = [&](const char *when) {
        int result = 0;
        std::optional<std::vector<int>> engine = EngineValues(*g, &result);
        std::optional<std::vector<int>> kept = StoredValues(ReadStored(folder), *g);
        std::printf("%s %s: engine %s, stored %s\n", g->name, when,
                    engine ? Values(*engine).c_str() : Failed(result).c_str(),
                    kept ? Values(*kept).c_str() : "-");
    };
    std::puts("");
    show("before");
    // Taken after Begin, so that anything JQImagerOpen changed is not reported as an effect of
    // this command.
    Stored storedBefore = ReadStored(folder);
    auto engineBefore = EngineParameters();

    // Filled up to the adapters' maximum. The group's adapter passes on just its own values, so
    // the added zeros never reach the export.
    std::vector<int> padded = values;
    padded.resize(kMaxValues, 0);
    int result = g->set(padded.data());
    std::string call = "JQImagerSetSetup" + std::string(g->name) + "(";
    for (size_t i = 0; i < values.size(); ++i) call += (i ? ", " : "") + std::to_string(values[i]);
    std::printf("%s) = %d%s\n", call.c_str(), result, result == JQIMAGER_NOT_SUPPORTED ? " (not supported)" : "");

    // The trailing space makes the word as long as "before", so the two lines align.
    show("after ");
    PrintEngineChanges(engineBefore, EngineParameters());
    PrintStoredChanges(storedBefore, ReadStored(folder));
    JQImagerClose();
    return result == JQIMAGER_OK ? 0 : 1;
}

// Follows the same order as SetGroup: open, take both snapshots, make the call, print the
// differences, close. The changes are printed even if the call fails, as it may have altered
// something by then.
int SetAll(bool enable) {
    Folder folder;
    if (!Begin(folder)) return 1;
    Stored storedBefore = ReadStored(folder);
    auto engineBefore = EngineParameters();
    int result = enable ? JQImagerSetSymboleAllEnable() : JQImagerSetSymboleAllDisable();
    std::printf("\n%s() = %d\n", enable ? "JQImagerSetSymboleAllEnable" : "JQImagerSetSymboleAllDisable", result);
    PrintEngineChanges(engineBefore, EngineParameters());
    PrintStoredChanges(storedBefore, ReadStored(folder));
    JQImagerClose();
    return result == JQIMAGER_OK ? 0 : 1;
}

} // namespace

// With no arguments it lists the groups. An extra word after enable-all or disable-all is refused
// with the usage text and 2, so nothing is changed by a command that was not fully understood.
int RunSettings(const std::vector<std::string> &args) {
    if (args.empty()) return ShowAll();
    const std::string &what = args[0];
    if (what == "set") return SetGroup(std::vector<std::string>(args.begin() + 1, args.end()));
    if (what == "enable-all" && args.size() == 1) return SetAll(true);
    if (what == "disable-all" && args.size() == 1) return SetAll(false);
    std::fprintf(stderr, "jqscan settings: expected nothing, 'set GROUP VALUE...', 'enable-all' or 'disable-all'\n");
    return 2;
}

} // namespace jqscan
