// export_ops.cpp: the exports as a fuzz input drives them.
#include "support/export_ops.h"

#include <atomic>
#include <cstring>

#include "JQ_Barcode2D_SE4500.h"
#include "controller/symbology_tables.h"
#include "platform/emulation.h"

namespace jqtest {
namespace {

// The library's decode text buffer, and the largest raw length its 4096-byte decode buffer holds
// after the code type and prefix bytes.
constexpr size_t kTextUnits = 4096;
constexpr int kMaxRawLength = 4096 - 2;

// Only grows and has no reset, so a caller takes Deliveries() before a scan and waits for a larger
// number, as ScanOnce does. Atomic because the count can be read on one thread while a delivery
// adds to it on another.
std::atomic<int> g_deliveries{0};

// Taking the array by reference makes N the field's own size, so the search cannot run past the
// field into its neighbour. Broken does not return, so coming back means a zero unit was found.
template <size_t N> void CheckTerminated(const WCHAR (&text)[N], const char *what) {
    for (size_t i = 0; i < N; ++i)
        if (text[i] == 0) return;
    Broken(what);
}

// The search for the zero stops at kTextUnits: 4095 units and a zero pass, 4096 units without one
// stop the run. The length is checked only for its range, 0 to 4094, and is not compared with the
// units counted.
int JQIMAGER_CALL OnDecode(int, const WCHAR *text, int length) {
    if (text == nullptr) Broken("delivered text is NULL");
    size_t units = 0;
    while (units < kTextUnits && text[units] != 0) ++units;
    if (units == kTextUnits) Broken("delivered text is not terminated within the text buffer");
    if (length < 0 || length > kMaxRawLength) Broken("delivered length outside the decode buffer");
    g_deliveries.fetch_add(1);
    // Comes after the count is raised, so that a waiter woken by it already sees the new number.
    jqplat::NotifyChange();
    return 0;
}

const UINT_PTR kCallback = reinterpret_cast<UINT_PTR>(&OnDecode);

// Spreads the first N elements of an array into N call arguments: FUZZ_ARGS_3(p) becomes p[0],
// p[1], p[2]. The group table's count is pasted onto the name, so it must be a plain literal from
// 1 to 8; a larger group needs a further macro here.
#define FUZZ_ARGS_1(a) a[0]
#define FUZZ_ARGS_2(a) FUZZ_ARGS_1(a), a[1]
#define FUZZ_ARGS_3(a) FUZZ_ARGS_2(a), a[2]
#define FUZZ_ARGS_4(a) FUZZ_ARGS_3(a), a[3]
#define FUZZ_ARGS_5(a) FUZZ_ARGS_4(a), a[4]
#define FUZZ_ARGS_6(a) FUZZ_ARGS_5(a), a[5]
#define FUZZ_ARGS_7(a) FUZZ_ARGS_6(a), a[6]
#define FUZZ_ARGS_8(a) FUZZ_ARGS_7(a), a[7]
// The group table also takes a macro for its single values; only the group rows matter here, so
// this one expands to nothing.
#define FUZZ_NO_VALUE_(position, block, slot, param)

// The setup groups' exports, reached through the library's group table.
void GetSetup(int group) {
    int values[SETUP_MAX_VALUES] = {};
    int *p[SETUP_MAX_VALUES];
    for (int i = 0; i < SETUP_MAX_VALUES; ++i) p[i] = &values[i];
    switch (group) {
// A row with count 2 becomes a case that calls its getter with p[0], p[1]. A group added to the
// table is therefore covered without a change here.
#define FUZZ_GET_CASE_(name, count, rule) \
    case SETUP_##name:                    \
        JQImagerGetSetup##name(FUZZ_ARGS_##count(p)); break;
        SETUP_GROUP_TABLE(FUZZ_GET_CASE_, FUZZ_NO_VALUE_)
#undef FUZZ_GET_CASE_
    default:
        break;
    }
}

void SetSetup(int group, const int (&v)[SETUP_MAX_VALUES]) {
    switch (group) {
#define FUZZ_SET_CASE_(name, count, rule) \
    case SETUP_##name:                    \
        JQImagerSetSetup##name(FUZZ_ARGS_##count(v)); break;
        SETUP_GROUP_TABLE(FUZZ_SET_CASE_, FUZZ_NO_VALUE_)
#undef FUZZ_SET_CASE_
    default:
        break;
    }
}

// The wait runs only for an accepted start, but the stop is sent in both cases, so a stop without
// a running scan is exercised too.
void Scan(UINT_PTR callback, const std::function<void()> &settle) {
    if (JQImagerScanStart(callback) == JQIMAGER_OK) settle();
    JQImagerScanStop();
}

void Run(Operation op, uint32_t arg, const std::function<void()> &settle) {
    switch (op) {
    case kScanCallback:
        Scan(kCallback, settle);
        break;
    case kScanDelivery:
        // A message to the worker's own queue (no window), keystrokes or a paste; no key delay.
        JQImagerSetWindow(NULL);
        // The type comes from the whole argument, the other fields from its upper bytes. For
        // 0x0D0A4105 the type is 0, prefix 1 is 0x41, suffix 1 is 0x0A and suffix 2 is 0x0D.
        JQImagerSetReceiveType(int(arg % 3));
        JQImagerSetPrefix1(int((arg >> 8) & 0xFF));
        JQImagerSetSuffix1(int((arg >> 16) & 0xFF));
        JQImagerSetSuffix2(int(arg >> 24));
        JQImagerSetDelay(0, 0);
        Scan(0, settle);
        break;
    case kVersion: {
        IMAGER_VERSION_INFO info;
        // Zeroed first, so that a text the call leaves untouched counts as empty and does not fail
        // the checks below.
        std::memset(&info, 0, sizeof(info));
        JQImagerGetVersion(&info);
        CheckTerminated(info.szProperty1, "property 1 text not terminated");
        CheckTerminated(info.szProperty2, "property 2 text not terminated");
        CheckTerminated(info.szProperty6, "property 6 text not terminated");
        CheckTerminated(info.szProperty7, "property 7 text not terminated");
        break;
    }
    case kTimeouts: {
        int ms = 0;
        JQImagerSetTimeOut(int(arg));
        JQImagerGetTimeOut(&ms);
        JQImagerSetSameSymbolTimeout(int(arg >> 8));
        JQImagerGetSameSymbolTimeout(&ms);
        break;
    }
    case kMultiscan: {
        int on = 0;
        JQImagerSetMultiscan(int(arg));
        JQImagerGetMultiscan(&on);
        break;
    }
    case kEnableBlock: {
        ModuleSetting setting;
        std::memset(&setting, 0, sizeof(setting));
        JQImagerGetSymboleEnable(&setting);
        // The upper half is sign-extended, so 0xFFFF0003 stores -1. The other slots keep what the
        // getter returned, or zero if it filled in nothing.
        setting.nSlot[arg % JQIMAGER_ENABLE_SLOTS] = int(int16_t(arg >> 16));
        JQImagerSetSymboleEnable(setting);
        break;
    }
    case kAllEnable:
        if (arg & 1)
            JQImagerSetSymboleAllEnable();
        else
            JQImagerSetSymboleAllDisable();
        break;
    case kGetSetup:
        GetSetup(int(arg % SETUP_GROUP_COUNT));
        break;
    case kSetSetup: {
        int values[SETUP_MAX_VALUES];
        // Gives a run of neighbouring values that can straddle a limit: an upper half of 0xFFFE
        // yields -2, -1, 0, 1 and so on. The lower half picks the group independently of them.
        for (int i = 0; i < SETUP_MAX_VALUES; ++i) values[i] = int(int16_t(arg >> 16)) + i;
        SetSetup(int((arg & 0xFFFF) % SETUP_GROUP_COUNT), values);
        break;
    }
    case kAimerLight:
        JQImagerSetAimer(int(arg & 1));
        JQImagerSetLight(int((arg >> 1) & 1));
        break;
    case kReopen:
        JQImagerClose();
        JQImagerOpen(NULL);
        break;
    // No settle between start and close, so that the close can meet a scan still under way. The
    // open afterwards leaves the library ready for the plan's next operation.
    case kCloseDuringScan:
        JQImagerScanStart(kCallback);
        JQImagerClose();
        JQImagerOpen(NULL);
        break;
    case kStopDuringScan:
        JQImagerScanStart(kCallback);
        JQImagerScanStop();
        break;
    default:
        break;
    }
}

} // namespace

UINT_PTR CheckingCallback() { return kCallback; }
int Deliveries() { return g_deliveries.load(); }

Plan ReadPlan(InputReader &input) {
    Plan plan;
    // A count byte of 16 gives 16 operations and 17 gives none. If the input ends inside the plan,
    // the missing operations read as zeros, that is kScanCallback with argument 0.
    size_t ops = input.U8() % (kMaxOps + 1);
    for (size_t i = 0; i < ops; ++i) {
        Operation op = Operation(input.U8() % kOperationCount);
        plan.emplace_back(op, input.U32());
    }
    return plan;
}

// Inverse of ReadPlan for plans of at most kMaxOps operations; a longer one would come back with a
// different count. Arguments go out low byte first, as U32 reads them: 0x01020304 becomes 04 03 02
// 01.
std::vector<uint8_t> WritePlan(const Plan &plan) {
    std::vector<uint8_t> bytes{uint8_t(plan.size())};
    for (const auto &[op, arg] : plan) {
        bytes.push_back(op);
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(arg >> (8 * i)));
    }
    return bytes;
}

void RunPlan(const Plan &plan, const std::function<void()> &settle) {
    JQImagerOpen(NULL);
    for (const auto &[op, arg] : plan) Run(op, arg, settle);
    JQImagerClose();
}

} // namespace jqtest
