// scan_soak.cpp: many scans in a row against the engine emulator's own sessions — single and
// multi-decode, some with a symbol seen twice, some with nothing in view, some stopped at a random
// moment — checking after each that the callback received what the engine read, once, in order.
// With "faults", half of the scans also meet one fault: session starts refused, a driver read
// refused once, a read that hangs for a while, an engine error (0x04/0x08) or reset (0x100) in the
// middle of the session, a JQImagerClose racing the decode (then the next scan opens again), a
// system suspend and wake-up before the scan (the emulated engine loses its state; the wake-up
// initialises it and writes back what the application set, which is checked), a suspend and
// wake-up racing the decode, a scan started at once after the wake-up (before the library may
// have heard of it), a preview started and stopped before the scan, or a completion (0x40) still
// pending from an earlier session as the scan starts. A scan around a suspend loses nothing either.
//
// Usage: scan_soak [SCANS [SEED [faults]]] (default 10000 scans, seed 1, no faults). Prints plain
// "name value" lines and exits 1 when a check failed: a scan that did not end, a duplicate or a
// symbol the engine never read, a scan that nothing cut short (stop, Close, reset) and did not
// deliver exactly what the engine read (each symbol once, in order), a call that took longer than
// its bound, a setting the wake-up did not give back, or threads and handles that were not given
// back by the end.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "JQ_Barcode2D_SE4500.h"
#include "bench_device.h"
#include "bench_session.h"
#include "controller/imager_app.h"
#include "emulator/sdl_emulator.h"
#include "engine/sdl/sdl_protocol.h"
#include "platform/emulation.h"
#include "platform/posix/faults.h"
#include "platform/winapi.h"

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

struct Figures {
    long scans = 0, single = 0, multi = 0, repeated = 0, empty = 0, stopped = 0;
    long seen = 0, delivered = 0, seenUnstopped = 0, deliveredUnstopped = 0, cutByStop = 0;
    long hangs = 0, duplicates = 0, unknown = 0, mismatches = 0, refusedStarts = 0;
    long faults = 0, closes = 0, slowCalls = 0, powerFailures = 0;
    // Scans around a suspend: how many, the symbols they delivered, lost (read by the engine, not
    // delivered, without a stop) and delivered twice; settings the wake-up did not give back.
    long powerScans = 0, powerDelivered = 0, powerLost = 0, powerDoubled = 0, settingsLost = 0, cutBySuspend = 0;
    double worstCallMs = 0;
    const char *worstCall = "none";
};

// The faults a scan can meet; those marked lossy may cut the scan short (what was delivered must
// still be what the engine read, once), the others must lose nothing.
enum Fault {
    kNone,
    kRefusedStarts,
    kReadRefused,
    kReadHangs,
    kEngineError,
    kEngineReset,
    kCloseRace,
    kSuspendBefore,
    kSuspendRace,
    kStartAfterWakeUp,
    kPreviewBefore,
    kStaleFlags,
    kFaultKinds
};
const char *const kFaultNames[kFaultKinds] = {"none",         "refused_starts", "read_refused",   "read_hangs",
                                              "engine_error", "engine_reset",   "close_race",     "suspend_before",
                                              "suspend_race", "start_after_wake_up", "preview_before", "stale_flags"};
// An engine error after the first of several symbols ends a multi-decode cycle that has
// delivered: what the engine reads after it is not asked for. (So does a suspend, but the engine
// reads nothing more in the session that the suspend ended.)
bool Lossy(Fault f, bool multi) {
    return f == kEngineReset || f == kCloseRace || (f == kEngineError && multi);
}
bool AroundASuspend(Fault f) { return f == kSuspendBefore || f == kSuspendRace || f == kStartAfterWakeUp; }

// A suspend and the wake-up after it, each waited for (the library marks itself asleep, then
// awake once the engine is initialised again).
bool Suspend() {
    return Transition(TEXT("suspend"), POWER_STATE_SUSPEND) &&
           jqplat::WaitFor([] { return !Controller()->IsOpened(); }, 5000, 1);
}
bool WakeUp() {
    return Transition(TEXT("resuming"), POWER_STATE_PASSWORD) &&
           jqplat::WaitFor([] { return Controller()->IsOpened() != FALSE; }, 5000, 1);
}
// A suspend and the wake-up after it, sent without waiting for the library to hear them, a few
// milliseconds apart.
bool SuspendAndResume(DWORD asleepMs) {
    if (!Transition(TEXT("suspend"), POWER_STATE_SUSPEND)) return false;
    Sleep(asleepMs);
    return Transition(TEXT("resuming"), POWER_STATE_PASSWORD);
}
// The settings made before a suspend, as the application reads them back and as the engine holds
// them, after the wake-up.
bool SettingsKept(int timeoutMs, int multiCount) {
    int ms = 0, on = -1;
    std::optional<DWORD> count = jqemu::engine().Parameter(900);
    return JQImagerGetTimeOut(&ms) == JQIMAGER_OK && ms == timeoutMs && JQImagerGetMultiscan(&on) == JQIMAGER_OK &&
           on == (multiCount != 0 ? 1 : 0) && count == DWORD(multiCount);
}
// A preview of a few frames, stopped; false when it did not run.
bool PreviewAWhile() {
    if (JQImagerPreviewStart(NULL) != JQIMAGER_OK) return false;
    Sleep(20);
    return JQImagerPreviewStop() == JQIMAGER_OK;
}

// A completion an earlier session left pending (its acknowledgements refused, or Close cut it off),
// raised while no session runs: the next scan must not take it for its own.
void LeaveStaleCompletion() { jqemu::engine().RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE); }

// Every call of the library must come back within this bound (the longest wait it makes is its
// two-second wait for a worker at Close).
constexpr double kCallBoundMs = 3000;

void PowerFailure(Figures &f, long scan, const char *what) {
    ++f.powerFailures;
    std::printf("failed %s scan %ld\n", what, scan);
}

template <typename F> int Timed(Figures &f, const char *name, F call) {
    auto began = Clock::now();
    int result = call();
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
    if (ms > f.worstCallMs) f.worstCallMs = ms, f.worstCall = name;
    if (ms > kCallBoundMs) {
        ++f.slowCalls;
        std::printf("slow call %s %.0f ms\n", name, ms);
    }
    return result;
}

// Raises engine flags a while after the start, from a thread of its own, as the engine does.
struct LateFlags {
    DWORD bits;
    DWORD afterMs;
};
DWORD WINAPI RaiseLate(LPVOID param) {
    LateFlags *late = static_cast<LateFlags *>(param);
    Sleep(late->afterMs);
    jqemu::engine().RaiseFlags(late->bits);
    return 0;
}
// Lets hung requests go a while after the start.
DWORD WINAPI ReleaseLate(LPVOID param) {
    Sleep(DWORD(reinterpret_cast<UINT_PTR>(param)));
    jqemu::engine().ReleaseHungRequests();
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    const long scans = argc > 1 ? std::atol(argv[1]) : 10000;
    const unsigned seed = argc > 2 ? unsigned(std::atol(argv[2])) : 1u;
    const bool withFaults = argc > 3 && std::string(argv[3]) == "faults";

    BenchDevice device("jqsoak");
    if (!device.Ready()) return 1;
    jqemu::Engine &engine = jqemu::engine();
    // Counted with the library closed: an open session keeps the handles of its finished feedback
    // workers until Close.
    const size_t handlesBefore = jqplat::OpenHandleCount();
    const size_t threadsBefore = jqplat::LiveThreadCount();
    if (JQImagerOpen(NULL) != JQIMAGER_OK) {
        std::printf("error open\n");
        return 1;
    }
    constexpr int kTimeOutMs = 500; // a scan with nothing in view ends after half a second
    auto configure = [] { JQImagerSetTimeOut(kTimeOutMs); };
    configure();
    if (!jqplat::WaitFor([] { return jqplat::PowerRegistrations() > 0; }, 5000, 1)) {
        std::printf("error power_registration\n");
        return 1;
    }
    long faultCount[kFaultKinds] = {};

    std::mt19937 random(seed);
    auto chance = [&](int percent) { return int(random() % 100) < percent; };
    Figures f;
    std::map<std::string, int> everDelivered;
    const auto start = Clock::now();
    for (long scan = 0; scan < scans; ++scan) {
        // What is in front of the engine this time; every symbol's data is new.
        std::vector<jqemu::Symbol> scene;
        const bool multi = chance(50);
        const bool empty = chance(2);
        const int count = empty ? 0 : multi ? 1 + int(random() % 4) : 1;
        DWORD at = 2 + random() % 10;
        for (int i = 0; i < count; ++i) {
            jqemu::Symbol s{0x03, jqemu::Bytes("S" + std::to_string(scan) + "-" + std::to_string(i))};
            s.appearAtMs = at;
            // Seen again within the same-symbol window: the engine reports it once.
            if (multi && chance(20)) {
                s.appearances = 2;
                s.everyMs = 30;
                ++f.repeated;
            }
            scene.push_back(s);
            at += 8 + random() % 8;
        }
        engine.SetScene(scene);
        // Multi-decode: either the number of symbols, or more than will come.
        const int multiCount = multi ? count + (chance(30) ? 2 : 0) : 0;
        JQImagerSetMultiscan(multiCount);
        Deliveries::Clear();

        Fault fault = withFaults && chance(50) ? Fault(1 + random() % (kFaultKinds - 1)) : kNone;
        ++faultCount[fault];
        HANDLE helper = NULL;
        LateFlags late{0, 0};
        switch (fault) {
        case kRefusedStarts: // within the library's tries: nothing is lost
            engine.FailRequest(IOCTL_SDL_START_SESSION, jqemu::FaultPlan::Times(1 + random() % 3));
            break;
        case kReadRefused: {
            const DWORD reads[] = {IOCTL_SDL_READ_DECODE_DATA, IOCTL_SDL_GET_DECODE_COUNT, IOCTL_SDL_READ_EVENT_FLAGS};
            engine.FailRequest(reads[random() % 3], jqemu::FaultPlan::Once().After(random() % 2));
            break;
        }
        case kReadHangs:
            engine.HangRequest(random() % 2 ? IOCTL_SDL_READ_DECODE_DATA : IOCTL_SDL_READ_EVENT_FLAGS,
                               jqemu::FaultPlan::Once());
            helper = CreateThread(NULL, 0, ReleaseLate, reinterpret_cast<LPVOID>(UINT_PTR(10 + random() % 50)), 0, NULL);
            break;
        case kEngineError:
        case kEngineReset:
            late.bits = fault == kEngineReset ? SDL_DRV_EVENT_SCANNER_RESET
                                              : (random() % 2 ? SDL_DRV_EVENT_INTERNAL_ERROR : SDL_DRV_EVENT_FATAL_ERROR);
            late.afterMs = random() % 30;
            break;
        case kSuspendBefore:
            // The engine forgets its parameters; the wake-up gives them back.
            if (!Suspend() || !WakeUp()) PowerFailure(f, scan, "suspend before");
            if (!SettingsKept(kTimeOutMs, multiCount)) {
                ++f.settingsLost;
                std::printf("settings lost scan %ld\n", scan);
            }
            break;
        case kStartAfterWakeUp:
            // The scan starts as soon as the system is awake, whether or not the library has heard
            // of the suspend and the wake-up yet.
            if (!SuspendAndResume(random() % 5)) PowerFailure(f, scan, "start after the wake-up");
            break;
        case kPreviewBefore:
            if (!PreviewAWhile()) PowerFailure(f, scan, "preview");
            break;
        case kStaleFlags:
            LeaveStaleCompletion();
            break;
        default:
            break;
        }
        if (fault != kNone) ++f.faults;
        engine.ClearLedger();

        int started = Timed(f, "JQImagerScanStart", [] { return JQImagerScanStart(Deliveries::Callback()); });
        if (late.bits) helper = CreateThread(NULL, 0, RaiseLate, &late, 0, NULL);
        if (started != JQIMAGER_OK) {
            ++f.refusedStarts;
            CSE4500_COMMAND *command = Controller()->Command();
            std::printf("refused start scan %ld (%s): %d, open %d, decoding %d, worker %d, preview state %ld\n", scan,
                        kFaultNames[fault], started, int(Controller()->IsOpened()),
                        command ? int(command->IsDecoding()) : -1, command ? int(command->IsWorkerRunning()) : -1,
                        long(Controller()->PreviewState()));
            if (helper) WaitForSingleObject(helper, 1000), CloseHandle(helper);
            engine.ClearFaults();
            continue;
        }
        bool stopped = false;
        bool closed = false;
        if (fault == kCloseRace) {
            Sleep(random() % 40);
            Timed(f, "JQImagerClose", [] { return JQImagerClose(); });
            closed = true;
            ++f.closes;
        } else if (fault == kSuspendRace) {
            // The suspend ends the engine's session; the wake-up gives the scan a new one.
            Sleep(random() % 40);
            if (!SuspendAndResume(random() % 5)) PowerFailure(f, scan, "suspend racing");
        } else if (chance(30)) {
            // Before the first symbol, among the symbols, or while the scan ends.
            Sleep(random() % (chance(50) ? 12 : 40));
            stopped = Timed(f, "JQImagerScanStop", [] { return JQImagerScanStop(); }) == JQIMAGER_OK;
        }
        if (!jqplat::WaitFor(ScanEnded, 3000, 1)) {
            ++f.hangs;
            std::printf("hang scan %ld (%s, %d symbols%s, fault %s)\n", scan, multi ? "multi" : "single", count,
                        stopped ? ", stopped" : "", kFaultNames[fault]);
            JQImagerScanStop();
            jqplat::WaitFor(ScanEnded, 3000, 1);
        }
        if (helper) {
            WaitForSingleObject(helper, 2000);
            CloseHandle(helper);
        }
        engine.ReleaseHungRequests();
        engine.ClearFaults();
        if (closed) {
            if (Timed(f, "JQImagerOpen", [] { return JQImagerOpen(NULL); }) != JQIMAGER_OK) {
                std::printf("error reopen scan %ld\n", scan);
                return 1;
            }
            // The power thread registers for notifications once it runs: a suspend before that
            // goes unheard.
            if (!jqplat::WaitFor([] { return jqplat::PowerRegistrations() > 0; }, 5000, 1))
                PowerFailure(f, scan, "registration after the reopen");
            configure();
        }

        std::vector<std::string> seen;
        // What the engine read in this scan's sessions, each symbol once (a session restarted
        // after an engine error reads the same symbols again).
        for (const jqemu::DecodeResult &r : engine.Ledger()) {
            std::string text(r.data.begin(), r.data.end());
            if (std::find(seen.begin(), seen.end(), text) == seen.end()) seen.push_back(text);
        }
        const std::vector<std::string> delivered = Deliveries::Received();
        ++f.scans;
        (multi ? f.multi : f.single) += 1;
        f.empty += empty;
        f.stopped += stopped;
        // A suspend after the first of several symbols ends a multi-decode cycle with what it
        // delivered (a new session would read those again): a symbol the engine had read but lost
        // with its power before the library could read it is not asked for again.
        const bool cutBySuspend = fault == kSuspendRace && multi && !delivered.empty();
        stopped = stopped || closed || Lossy(fault, multi) || cutBySuspend;
        f.seen += long(seen.size());
        f.delivered += long(delivered.size());
        for (const std::string &d : delivered) {
            if (++everDelivered[d] > 1) {
                ++f.duplicates;
                f.powerDoubled += AroundASuspend(fault);
            }
            if (std::find(seen.begin(), seen.end(), d) == seen.end()) ++f.unknown;
        }
        // What a scan delivers is what the engine read, in its order: all of it unless stopped,
        // else the part before the stop.
        const bool prefix = delivered.size() <= seen.size() && std::equal(delivered.begin(), delivered.end(), seen.begin());
        if (!stopped) {
            f.seenUnstopped += long(seen.size());
            f.deliveredUnstopped += long(delivered.size());
        } else {
            f.cutByStop += long(seen.size() - std::min(seen.size(), delivered.size()));
        }
        if (AroundASuspend(fault)) {
            ++f.powerScans;
            f.powerDelivered += long(delivered.size());
            const long missing = long(seen.size() - std::min(seen.size(), delivered.size()));
            if (!stopped)
                f.powerLost += missing;
            else if (cutBySuspend)
                f.cutBySuspend += missing;
        }
        if (!prefix || (!stopped && delivered.size() != seen.size())) {
            ++f.mismatches;
            if (f.mismatches <= 10)
                std::printf("mismatch scan %ld (%s, %d symbols%s, fault %s): engine read %zu, delivered %zu\n",
                            scan, multi ? "multi" : "single", count, stopped ? ", cut short" : "",
                            kFaultNames[fault], seen.size(), delivered.size());
        }
        if (scan % 200 == 0) {
            engine.ClearJournal();
            jqplat::ClearJournals();
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    JQImagerClose(); // waits for the feedback workers of the last scans
    const size_t handlesAfter = jqplat::OpenHandleCount();
    const size_t threadsAfter = jqplat::LiveThreadCount();

    std::printf("seed %u\n", seed);
    std::printf("scans %ld single %ld multi %ld with_a_symbol_seen_twice %ld nothing_in_view %ld stopped %ld\n", f.scans,
                f.single, f.multi, f.repeated, f.empty, f.stopped);
    std::printf("refused_starts %ld hangs %ld\n", f.refusedStarts, f.hangs);
    std::printf("symbols_read_by_engine %ld delivered %ld\n", f.seen, f.delivered);
    std::printf("scans_not_stopped read %ld delivered %ld\n", f.seenUnstopped, f.deliveredUnstopped);
    std::printf("stopped_scans symbols_cut_by_the_stop %ld\n", f.cutByStop);
    std::printf("duplicates %ld not_read_by_engine %ld mismatching_scans %ld\n", f.duplicates, f.unknown, f.mismatches);
    if (withFaults) {
        std::printf("faults %ld closes_racing_the_decode %ld\n", f.faults, f.closes);
        for (int k = 1; k < kFaultKinds; ++k) std::printf("fault %s %ld\n", kFaultNames[k], faultCount[k]);
    }
    if (withFaults) {
        std::printf("power_or_preview_failures %ld\n", f.powerFailures);
        std::printf("scans_around_suspends %ld delivered %ld lost %ld doubled %ld settings_lost %ld\n", f.powerScans,
                    f.powerDelivered, f.powerLost, f.powerDoubled, f.settingsLost);
        std::printf("multi_decode_symbols_cut_by_a_suspend %ld\n", f.cutBySuspend);
    }
    std::printf("worst_call_ms %.1f (%s) bound_ms %.0f slow_calls %ld\n", f.worstCallMs, f.worstCall, kCallBoundMs,
                f.slowCalls);
    std::printf("handles before %zu after %zu\n", handlesBefore, handlesAfter);
    std::printf("threads before %zu after %zu\n", threadsBefore, threadsAfter);
    std::printf("seconds %.1f per_scan_ms %.1f\n", seconds, f.scans ? 1000.0 * seconds / double(f.scans) : 0.0);

    const bool ok = f.hangs == 0 && f.duplicates == 0 && f.unknown == 0 && f.mismatches == 0 && f.refusedStarts == 0 &&
                    f.powerFailures == 0 && f.settingsLost == 0 && f.powerLost == 0 && f.slowCalls == 0 && handlesAfter == handlesBefore && threadsAfter == threadsBefore;
    std::printf("result %s\n", ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
