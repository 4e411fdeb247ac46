// driver_replies_fuzz.cpp: the library through its exports against a driver whose every reply is
// fuzz input (support/scripted_driver.h): the attach answers, parameter records, flag words,
// decode records and property texts, with the events signalled wherever the input says.
//
// Input: a plan of export calls (support/export_ops.h), then the driver's script. Each input opens
// the library, runs the plan and closes it. Besides crashes, leaks and sanitizer reports the
// target stops on a broken promise: a delivered text not terminated within the text buffer, a
// length outside the decode buffer, an identity text without its terminator, a kernel handle
// left open after Close.
#include <cstdint>

#include "platform/emulation.h"
#include "support/export_ops.h"
#include "support/fuzz_device.h"
#include "support/scripted_driver.h"

namespace {
// Bound of one wait for a scan to settle.
constexpr DWORD kScanWaitMs = 200;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    jqtest::SetUpDevice();
    if (!jqtest::RegisterScriptedDriver()) jqtest::Broken("SDL0: is taken");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    jqtest::FreshDevice();
    jqtest::InputReader input(data, size);
    const jqtest::Plan plan = jqtest::ReadPlan(input);
    jqtest::LoadScript(input.Rest(), input.RestSize());

    const size_t handlesBefore = jqplat::OpenHandleCount();
    jqtest::RunPlan(plan, [] { jqtest::WaitForScanToSettle(kScanWaitMs); });
    if (!jqplat::WaitFor([&] { return jqplat::OpenHandleCount() == handlesBefore; }, 2000))
        jqtest::Broken("a kernel handle stays open after Close");
    return 0;
}
