// power_soak.cpp: suspend and wake-up cycles with the library open, a scan between each — the
// emulated engine loses its state in every suspend, so each scan after a wake-up decodes only when
// the wake-up initialised the engine again. Checks each cycle that starts are refused while
// suspended, that the wake-up sent one initialisation packet and gave back the settings made
// before the suspend (the decode time-out and the aimer), and that the scan after it delivered its
// own symbol; and at the end that every handle and thread the session used is given back.
//
// Usage: power_soak [CYCLES] (default 1000). Prints plain "name value" lines and exits 1 when a
// check failed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "JQ_Barcode2D_SE4500.h"
#include "bench_device.h"
#include "bench_session.h"
#include "controller/imager_app.h"
#include "emulator/sdl_emulator.h"
#include "engine/sdl/sdl_protocol.h"
#include "platform/emulation.h"
#include "platform/winapi.h"

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

struct Figures {
    long cycles = 0, refusedWhileSuspended = 0, acceptedWhileSuspended = 0, missedSuspends = 0, missedWakeUps = 0;
    long initPackets = 0, settingsLost = 0, scans = 0, decoded = 0, wrong = 0, hangs = 0;
    double longestWakeUpMs = 0;
};

} // namespace

int main(int argc, char **argv) {
    const long cycles = argc > 1 ? std::atol(argv[1]) : 1000;

    BenchDevice device("jqpowersoak");
    if (!device.Ready()) return 1;
    jqemu::Engine &engine = jqemu::engine();
    // Counted after one session with a scan, so that what the emulator keeps for the whole run
    // (its timer thread) is in the baseline.
    if (JQImagerOpen(NULL) != JQIMAGER_OK) {
        std::printf("error open\n");
        return 1;
    }
    engine.SetScene({jqemu::Symbol{0x03, jqemu::Bytes("warm-up")}});
    JQImagerScanStart(Deliveries::Callback());
    jqplat::WaitFor(ScanEnded, 5000, 1);
    JQImagerClose();
    const jqplat::ProcessCounts before = jqplat::CountProcessObjects();
    const size_t registrationsBefore = jqplat::PowerRegistrations();
    if (JQImagerOpen(NULL) != JQIMAGER_OK) {
        std::printf("error open\n");
        return 1;
    }
    if (!jqplat::WaitFor([&] { return jqplat::PowerRegistrations() > registrationsBefore; }, 5000)) {
        std::printf("error the library does not hear the power manager\n");
        return 1;
    }
    const UINT_PTR callback = Deliveries::Callback();
    // Set once: every wake-up must give them back to the engine, which loses them in the suspend.
    constexpr int kTimeOutMs = 700;
    if (JQImagerSetTimeOut(kTimeOutMs) != JQIMAGER_OK || JQImagerSetAimer(1) != JQIMAGER_OK) {
        std::printf("error settings\n");
        return 1;
    }

    Figures f;
    const auto start = Clock::now();
    for (long cycle = 0; cycle < cycles; ++cycle) {
        ++f.cycles;
        engine.ClearJournal();
        if (!Transition(TEXT("suspend"), POWER_STATE_SUSPEND) ||
            !jqplat::WaitFor([] { return !Controller()->IsOpened(); }, 5000, 1)) {
            ++f.missedSuspends;
            continue;
        }
        if (JQImagerScanStart(callback) == JQIMAGER_FAIL)
            ++f.refusedWhileSuspended;
        else
            ++f.acceptedWhileSuspended;

        const auto wake = Clock::now();
        if (!Transition(TEXT("resuming"), POWER_STATE_PASSWORD) ||
            !jqplat::WaitFor([] { return Controller()->IsOpened() != FALSE; }, 5000, 1)) {
            ++f.missedWakeUps;
            continue;
        }
        f.longestWakeUpMs = std::max(f.longestWakeUpMs, std::chrono::duration<double, std::milli>(Clock::now() - wake).count());
        f.initPackets += long(engine.JournalOf(IOCTL_SDL_SEND_COMMAND).size());
        int timeOutMs = 0;
        if (JQImagerGetTimeOut(&timeOutMs) != JQIMAGER_OK || timeOutMs != kTimeOutMs || !engine.Aimer())
            ++f.settingsLost;

        const std::string data = "P" + std::to_string(cycle);
        engine.SetScene({jqemu::Symbol{0x03, jqemu::Bytes(data)}});
        Deliveries::Clear();
        ++f.scans;
        if (JQImagerScanStart(callback) != JQIMAGER_OK || !jqplat::WaitFor(ScanEnded, 5000, 1)) {
            ++f.hangs;
            JQImagerScanStop();
            jqplat::WaitFor(ScanEnded, 3000, 1);
        }
        const std::vector<std::string> delivered = Deliveries::Received();
        if (delivered.size() == 1 && delivered[0].compare(0, data.size(), data) == 0)
            ++f.decoded;
        else
            ++f.wrong;
        if (cycle % 100 == 0) jqplat::ClearJournals();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    JQImagerClose();
    Transition(TEXT("on"), POWER_STATE_ON);
    jqplat::ProcessCounts after{};
    const bool countsBack = jqplat::WaitForCountsAtMost(before, 5000, &after);

    std::printf("cycles %ld missed_suspends %ld missed_wake_ups %ld\n", f.cycles, f.missedSuspends, f.missedWakeUps);
    std::printf("starts_while_suspended refused %ld accepted %ld\n", f.refusedWhileSuspended, f.acceptedWhileSuspended);
    std::printf("init_packets %ld settings_lost %ld\n", f.initPackets, f.settingsLost);
    std::printf("scans_after_wake_up %ld decoded %ld wrong_or_none %ld hangs %ld\n", f.scans, f.decoded, f.wrong, f.hangs);
    std::printf("handles before %u after %u threads before %u after %u\n", unsigned(before.handles),
                unsigned(after.handles), unsigned(before.threads), unsigned(after.threads));
    std::printf("seconds %.1f per_cycle_ms %.1f longest_wake_up_ms %.1f\n", seconds,
                f.cycles ? 1000.0 * seconds / double(f.cycles) : 0.0, f.longestWakeUpMs);

    const bool ok = f.missedSuspends == 0 && f.missedWakeUps == 0 && f.acceptedWhileSuspended == 0 &&
                    f.initPackets == f.cycles && f.settingsLost == 0 && f.decoded == f.cycles && f.wrong == 0 && f.hangs == 0 && countsBack;
    std::printf("result %s\n", ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
