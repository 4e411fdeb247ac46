// export_ops.h: the library's exports as a fuzz input drives them — a plan of operations (scans in
// every delivery way, identity, time-outs, multi-decode, the enable block, the setup groups, aimer
// and light, reopen, stop and Close racing a scan), run between an Open and a Close. Shared by the
// driver-replies target and the seed recorder, so that a recorded conversation replays as it was.
//
// Plan input: ops : u8 (taken modulo kMaxOps + 1), then that many operations of 5 bytes each
// (operation : u8, taken modulo kOperationCount, then argument : u32); what follows is the
// driver's script.
#ifndef TESTS_FUZZ_SUPPORT_EXPORT_OPS_H
#define TESTS_FUZZ_SUPPORT_EXPORT_OPS_H

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/winapi.h"
#include "support/fuzz_device.h"

namespace jqtest {

constexpr size_t kMaxOps = 16;

enum Operation : uint8_t {
    kScanCallback,    // a scan delivering to a callback
    kScanDelivery,    // a scan by receive type (argument % 3), prefix 1 and both suffixes from the argument
    kVersion,
    kTimeouts,        // set and get both time-outs
    kMultiscan,
    kEnableBlock,     // get the enable block, change one slot, set it
    kAllEnable,       // all symbologies on (argument bit 0) or off
    kGetSetup,        // one setup group (argument % groups)
    kSetSetup,
    kAimerLight,
    kReopen,
    kCloseDuringScan,
    kStopDuringScan,
    // Preview and still capture join here once the library has them (their frames then come from
    // the script's image records, see scripted_driver.h).
    kOperationCount
};

using Plan = std::vector<std::pair<Operation, uint32_t>>;

// Reads the plan at the front of the input; the reader is left at the script.
Plan ReadPlan(InputReader &input);
// The plan as input bytes, for seeds.
std::vector<uint8_t> WritePlan(const Plan &plan);

// A delivery callback that stops the run when its text is not terminated within the library's
// text buffer or its length lies outside the decode buffer, and counts the deliveries.
UINT_PTR CheckingCallback();
int Deliveries();

// Open, the plan, Close. 'settle' is called after each scan start and returns once the scan has
// nothing more to do (or a bound passed). Stops the run on a broken promise of a delivery or of
// the identity record.
void RunPlan(const Plan &plan, const std::function<void()> &settle);

} // namespace jqtest

#endif
