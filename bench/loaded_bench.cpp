// loaded_bench.cpp: the delivery path as an application meets it, with the library opened at run
// time (dlopen, or the emulation's LoadLibraryW with "loadlibrary") and reached through its exports
// only, not linked into this program.
//
// (a) Latency, as ratios against anchors sampled in the same run, each on the very thread that
//     waits in the figure beside it and with the same idle gap before each signal (3 ms: a scan's
//     worker sleeps until the engine's event comes), so that both see the same core's wake-up:
//       signal_to_callback  the engine raising 0x40 with one result -> the callback entered, against
//                           a raw futex hand-off to the decode worker itself (taken inside the
//                           callback, which waits on a futex word the benchmark then wakes);
//       signal_to_1124      the same -> WM_IMAGER_DECODE returned by GetMessageW, against a raw
//                           futex hand-off to the thread in GetMessageW (taken after the message);
//       event_handoff       SetEvent -> WaitForSingleObject returning, against a raw futex hand-off
//                           to the same waiting thread.
//     Three rounds (ROUNDS): each ratio per round, the median of the rounds and their spread.
// (b) The time per further result of a multi-decode completion: one completion with 16 (and 255)
//     results, (last callback entry - first) / (results - 1); and, beside it, what its parts cost
//     in the same process: a driver request, the module hold from an address and its release, a
//     thread started and waited for, a release thread as the decode worker starts one.
// (c) Heap allocations from the engine's signal to the callback's entry, by origin: the library,
//     the platform emulation, the engine emulator (its request journal is its own bookkeeping, not
//     a device's), other.
// (d) Resident memory over SCANS scans (default 100,000) with every setting at its default, the
//     engine sending a reset after each session: sampled every tenth of the run, with the growth
//     over the last half, against the bound the journals' caps set. The heap in use is shown
//     beside it, and the free heap: glibc's per-thread arenas, fragmented by the threads each scan
//     starts, hold a little more free memory for a long while (with MALLOC_ARENA_MAX=1 the
//     resident figure is as flat as the heap in use).
//
// loaded_bench [ROUNDS [SAMPLES [SCANS [dlopen|loadlibrary]]]]; SCANS 0 leaves (d) out. Prints
// plain "name value" lines. Not part of ctest.
#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "JQ_Barcode2D_SE4500.h"
#include "bench_allocs.h"
#include "bench_device.h"
#include "bench_timing.h"
#include "emulator/sdl_emulator.h"
#include "engine/sdl/sdl_protocol.h"
#include "platform/emulation.h"
#include "platform/winapi.h"

namespace {

using namespace bench;

// ---- the library, as an application binds it ---------------------------------------------------

struct Library {
    void *dl = nullptr;
    HMODULE module = NULL;
    int(JQIMAGER_CALL *Open)(HWND) = nullptr;
    int(JQIMAGER_CALL *Close)() = nullptr;
    int(JQIMAGER_CALL *ScanStart)(UINT_PTR) = nullptr;
    int(JQIMAGER_CALL *SetWindow)(HWND) = nullptr;
    int(JQIMAGER_CALL *SetReceiveType)(int) = nullptr;

    template <typename Fn> bool Bind(Fn &fn, const char *name) {
        void *symbol = dl ? dlsym(dl, name) : reinterpret_cast<void *>(GetProcAddress(module, name));
        fn = reinterpret_cast<Fn>(symbol);
        if (!fn) std::printf("error export %s\n", name);
        return fn != nullptr;
    }
    bool Load(bool viaLoadLibrary) {
        if (viaLoadLibrary) {
            module = LoadLibraryW(u"JQ_Barcode2D_SE4500.dll");
        } else {
            std::string path =
                std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/libJQ_Barcode2D_SE4500.so";
            dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        }
        if (!dl && !module) {
            std::printf("error load %s\n", viaLoadLibrary ? "LoadLibraryW" : dlerror());
            return false;
        }
        return Bind(Open, "JQImagerOpen") && Bind(Close, "JQImagerClose") && Bind(ScanStart, "JQImagerScanStart") &&
               Bind(SetWindow, "JQImagerSetWindow") && Bind(SetReceiveType, "JQImagerSetReceiveType");
    }
    // An address inside the library: its module's, as the library's own module hold asks for it.
    LPCWSTR Address() const { return reinterpret_cast<LPCWSTR>(reinterpret_cast<void *>(Open)); }
};

Library g_lib;

// ---- the callback: the delivery's clock reading, then (when asked) the anchor on the same thread ---

constexpr int kMaxResults = 255;
std::atomic<long long> g_entered{0};                 // first entry of the current delivery
long long g_entries[kMaxResults];                    // every entry of a multi-result completion
std::atomic<int> g_entryCount{0};
std::atomic<int> g_entriesExpected{1};
HANDLE g_allEntered = NULL;                          // set by the entry that brings the count there
std::atomic<bool> g_anchorInCallback{false};
std::atomic<int> g_calleeWord{0};
std::atomic<bool> g_calleeWaiting{false};
std::atomic<long long> g_calleeWoke{0};

int JQIMAGER_CALL OnDecode(int, const WCHAR *, int) {
    long long now = NowNs();
    StopCounting(); // the allocation window ends at the entry
    int n = g_entryCount.load();
    if (n < kMaxResults) g_entries[n] = now;
    g_entryCount.store(n + 1);
    if (n == 0) g_entered.store(now);
    if (n + 1 == g_entriesExpected.load()) SetEvent(g_allEntered);
    if (g_anchorInCallback.load()) {
        g_calleeWaiting.store(true);
        FutexAwaitSet(&g_calleeWord);
        g_calleeWoke.store(NowNs());
    }
    return 0;
}
const UINT_PTR kDecodeCallback = reinterpret_cast<UINT_PTR>(&OnDecode);

void AwaitNonZero(const std::atomic<long long> &value) {
    while (value.load() == 0) std::this_thread::yield();
}
void AwaitTrue(const std::atomic<bool> &value) {
    while (!value.load()) std::this_thread::yield();
}

// The raw futex hand-off to a thread that has just announced it waits on 'word'.
double FutexToWaiter(std::atomic<int> *word, const std::atomic<bool> &waiting, const std::atomic<long long> &woke) {
    AwaitTrue(waiting);
    IdleGap();
    long long start = NowNs();
    FutexSetAndWake(word);
    AwaitNonZero(woke);
    return double(woke.load() - start) / 1000.0;
}

// ---- scans ---------------------------------------------------------------------------------------

jqemu::DecodeResult Result(int i) {
    std::string text = "RESULT-" + std::to_string(i);
    return jqemu::DecodeResult{0x01, std::vector<BYTE>(text.begin(), text.end()), 0};
}

// Starts a scan with 'results' results ready and waits until the worker sleeps in its wait for the
// engine's events. The previous scan's worker may still be ending: the start is tried again.
bool StartScan(UINT_PTR callback, int results, bool idle = true) {
    jqemu::Engine &engine = jqemu::engine();
    DWORD before = engine.SessionsStarted();
    bool started = jqplat::WaitFor([&] { return g_lib.ScanStart(callback) == JQIMAGER_OK; }, 3000, 1);
    if (!started || !jqplat::WaitFor([&] { return engine.SessionsStarted() > before; }, 3000, 1)) {
        std::printf("error scan_start\n");
        return false;
    }
    std::vector<jqemu::DecodeResult> set;
    for (int i = 0; i < results; ++i) set.push_back(Result(i));
    engine.SetResults(std::move(set));
    if (idle) IdleGap(); // the worker goes on from START_SESSION to its wait, and falls asleep there
    return true;
}

// The scan has stopped its session (its worker ends next; the next start waits for it).
bool ScanEnded() { return jqplat::WaitFor([] { return !jqemu::engine().SessionActive(); }, 3000, 1); }

// Before each scan; 'results' callbacks are awaited (through g_allEntered, so that no WaitFor of
// this thread wakes at each of the worker's driver requests).
void ArmDelivery(int results = 1) {
    g_entered.store(0);
    g_entryCount.store(0);
    g_entriesExpected.store(results);
    ResetEvent(g_allEntered);
    g_calleeWaiting.store(false);
    g_calleeWoke.store(0);
}

// ---- the anchors' thread: a raw futex and an emulated event, in turn ----------------------------

struct Anchor {
    std::atomic<int> word{0};
    HANDLE go = CreateEventW(NULL, FALSE, FALSE, NULL);
    std::atomic<long long> woke{0};
    std::atomic<bool> quit{false};
};

DWORD WINAPI AnchorWaiter(LPVOID param) {
    Anchor *a = static_cast<Anchor *>(param);
    for (int turn = 0;; ++turn) {
        if (turn % 2 == 0)
            FutexAwaitSet(&a->word);
        else
            WaitForSingleObject(a->go, INFINITE);
        a->woke.store(NowNs());
        if (a->quit.load()) return 0;
    }
}

double SampleAnchor(Anchor *a, bool futex) {
    a->woke.store(0);
    IdleGap();
    long long start = NowNs();
    if (futex)
        FutexSetAndWake(&a->word);
    else
        SetEvent(a->go);
    AwaitNonZero(a->woke);
    return double(a->woke.load() - start) / 1000.0;
}

// ---- the application's window: a thread in GetMessageW, which takes its anchor after each 1124 ----

struct Receiver {
    HWND window = NULL;
    DWORD threadId = 0;
    HANDLE ready = CreateEventW(NULL, TRUE, FALSE, NULL);
    std::atomic<long long> got{0};
    std::atomic<bool> anchor{false};
    std::atomic<int> word{0};
    std::atomic<bool> waiting{false};
    std::atomic<long long> woke{0};
    void Arm() {
        got.store(0);
        waiting.store(false);
        woke.store(0);
    }
};

DWORD WINAPI ReceiverThread(LPVOID param) {
    Receiver *r = static_cast<Receiver *>(param);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"JqLoadedBench";
    RegisterClassW(&wc);
    r->window = CreateWindowExW(0, u"JqLoadedBench", u"Bench", WS_OVERLAPPED, 0, 0, 100, 100, NULL, NULL, NULL, NULL);
    r->threadId = GetCurrentThreadId();
    SetEvent(r->ready);
    MSG msg;
    while (GetMessageW(&msg, NULL, 0, 0) > 0) {
        if (msg.message != WM_IMAGER_DECODE) continue;
        long long now = NowNs();
        StopCounting();
        r->got.store(now);
        if (r->anchor.load()) {
            r->waiting.store(true);
            FutexAwaitSet(&r->word);
            r->woke.store(NowNs());
        }
    }
    DestroyWindow(r->window);
    return 0;
}

// ---- the latency rounds ----------------------------------------------------------------------------

enum Figure { kCallback, kMessage, kEvent, kFigures };
const char *const kFigureNames[kFigures] = {"signal_to_callback", "signal_to_1124", "event_handoff"};

struct Round {
    std::vector<double> us[kFigures];
    std::vector<double> anchorUs[kFigures]; // each figure's own futex anchor, on its thread
    std::vector<double> perResultUs[2];     // 16 and 255 results
    std::vector<double> partsUs[3];         // signal_to_callback: wake-up, requests, hold and text
    double Ratio(int f) const { return Median(us[f]) / Median(anchorUs[f]); }
};
const int kMultiResults[2] = {16, 255};

// The engine's journal up to here: the requests a delivery makes are those after it.
DWORD LastSequence() {
    static DWORD last = 0;
    for (const jqemu::JournalEntry &e : jqemu::engine().JournalAfter(last)) last = e.sequence;
    return last;
}
long long SinceEpochNs(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

bool SampleCallback(Round *round, bool keep) {
    ArmDelivery();
    g_anchorInCallback.store(true);
    if (!StartScan(kDecodeCallback, 1, false)) return false;
    DWORD before = LastSequence();
    IdleGap();
    long long t0 = NowNs();
    jqemu::engine().RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
    AwaitNonZero(g_entered);
    double delivery = double(g_entered.load() - t0) / 1000.0;
    double anchor = FutexToWaiter(&g_calleeWord, g_calleeWaiting, g_calleeWoke);
    g_anchorInCallback.store(false);
    if (keep) {
        round->us[kCallback].push_back(delivery);
        round->anchorUs[kCallback].push_back(anchor);
        // Where the time went: the worker's wake-up to its first request, its requests up to the
        // result's read, and the read's end to the callback (the module hold, the text).
        long long first = 0, read = 0;
        for (const jqemu::JournalEntry &e : jqemu::engine().JournalAfter(before)) {
            if (!first) first = SinceEpochNs(e.time);
            if (e.code == IOCTL_SDL_READ_DECODE_DATA && !read) read = SinceEpochNs(e.time);
        }
        if (first && read) {
            round->partsUs[0].push_back(double(first - t0) / 1000.0);
            round->partsUs[1].push_back(double(read - first) / 1000.0);
            round->partsUs[2].push_back(double(g_entered.load() - read) / 1000.0);
        }
    }
    return ScanEnded();
}

bool SampleMessage(Receiver *receiver, Round *round, bool keep) {
    receiver->Arm();
    receiver->anchor.store(true);
    if (!StartScan(0, 1)) return false;
    long long t0 = NowNs();
    jqemu::engine().RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
    AwaitNonZero(receiver->got);
    double delivery = double(receiver->got.load() - t0) / 1000.0;
    double anchor = FutexToWaiter(&receiver->word, receiver->waiting, receiver->woke);
    receiver->anchor.store(false);
    if (keep) {
        round->us[kMessage].push_back(delivery);
        round->anchorUs[kMessage].push_back(anchor);
    }
    return ScanEnded();
}

// One completion with 'results' results: the time per result after the first.
bool SampleMultiResult(int results, double *us) {
    ArmDelivery(results);
    if (!StartScan(kDecodeCallback, results)) return false;
    jqemu::engine().RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
    if (WaitForSingleObject(g_allEntered, 10000) != WAIT_OBJECT_0) {
        std::printf("error multi_results %d of %d\n", g_entryCount.load(), results);
        return false;
    }
    *us = double(g_entries[results - 1] - g_entries[0]) / 1000.0 / (results - 1);
    return ScanEnded();
}

bool RunRound(int samples, Anchor *anchor, Receiver *receiver, Round *round) {
    for (int i = 0; i < samples + 5; ++i) {
        bool keep = i >= 5; // the first samples warm caches and lazily made state
        double futex = SampleAnchor(anchor, true);
        double event = SampleAnchor(anchor, false);
        if (keep) {
            round->anchorUs[kEvent].push_back(futex);
            round->us[kEvent].push_back(event);
        }
        if (!SampleCallback(round, keep) || !SampleMessage(receiver, round, keep)) return false;
        // A multi-result completion every tenth sample (the 255-result one every fortieth).
        for (int m = 0; m < 2; ++m) {
            if (i % (m == 0 ? 10 : 40) != 0) continue;
            double us = 0;
            if (!SampleMultiResult(kMultiResults[m], &us)) return false;
            if (keep || i == 0) round->perResultUs[m].push_back(us);
        }
    }
    return true;
}

void PrintAcrossRounds(const char *name, const std::vector<double> &values, const char *format) {
    std::printf("%s", name);
    for (double v : values) std::printf(format, v);
    std::printf(" median");
    std::printf(format, Median(values));
    std::printf(" spread");
    std::printf(format, *std::max_element(values.begin(), values.end()) - *std::min_element(values.begin(), values.end()));
    std::printf("\n");
}

// ---- what a further result's parts cost --------------------------------------------------------------

DWORD WINAPI Nothing(LPVOID) { return 0; }
DWORD WINAPI ReleaseHold(LPVOID module) {
    FreeLibraryAndExitThread(static_cast<HMODULE>(module), 0);
    return 0;
}

template <typename F> double MedianUs(int times, F f) {
    std::vector<double> us;
    for (int i = 0; i < times + 10; ++i) {
        long long t0 = NowNs();
        if (!f()) return -1;
        if (i >= 10) us.push_back(double(NowNs() - t0) / 1000.0);
    }
    return Median(us);
}

void PrintParts() {
    HANDLE driver = CreateFileW(u"SDL0:", GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    DWORD scanner = jqemu::engine().ScannerHandle();
    double request = MedianUs(1000, [&] {
        DWORD flags = 0, returned = 0;
        return DeviceIoControl(driver, IOCTL_SDL_READ_EVENT_FLAGS, &scanner, sizeof scanner, &flags, sizeof flags,
                               &returned, NULL) != FALSE;
    });
    CloseHandle(driver);
    double hold = MedianUs(1000, [] {
        HMODULE module = NULL;
        return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, g_lib.Address(), &module) &&
               FreeLibrary(module);
    });
    double thread = MedianUs(300, [] {
        HANDLE h = CreateThread(NULL, 0, Nothing, NULL, 0, NULL);
        bool ok = h && WaitForSingleObject(h, 3000) == WAIT_OBJECT_0;
        CloseHandle(h);
        return ok;
    });
    double release = MedianUs(300, [] {
        HMODULE module = NULL;
        if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, g_lib.Address(), &module)) return false;
        HANDLE h = CreateThread(NULL, 0, ReleaseHold, module, 0, NULL);
        bool ok = h && WaitForSingleObject(h, 3000) == WAIT_OBJECT_0;
        CloseHandle(h);
        return ok;
    });
    std::printf("part_us driver_request %.1f module_hold_and_free %.1f thread_start_and_wait %.1f "
                "release_thread %.1f\n",
                request, hold, thread, release);
}

// ---- allocations ---------------------------------------------------------------------------------------

// Allocations from the engine's signal to the callback's entry, averaged over 'times' deliveries.
void CountDeliveryAllocations(int times) {
    long totals[kOrigins] = {};
    int counted = 0;
    for (int i = 0; i < times; ++i) {
        ArmDelivery();
        if (!StartScan(kDecodeCallback, 1)) break;
        CountThisThread(true); // the engine's signal is raised on this thread
        StartCounting();
        jqemu::engine().RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
        AwaitNonZero(g_entered);
        StopCounting();
        CountThisThread(false);
        AllocCounts c = Counted();
        for (int o = 0; o < kOrigins; ++o) totals[o] += c.n[o];
        ++counted;
        if (!ScanEnded()) break;
    }
    for (int o = 0; o < kOrigins; ++o)
        std::printf("allocs_signal_to_callback %s %.2f\n", kOriginNames[o], counted ? double(totals[o]) / counted : -1);
}

// ---- resident memory ------------------------------------------------------------------------------------

size_t ResidentKb() {
    long pages = 0, resident = 0;
    FILE *f = std::fopen("/proc/self/statm", "r");
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return size_t(resident) * size_t(sysconf(_SC_PAGESIZE)) / 1024;
}

// What the journals of the emulation and of the engine emulator may hold at their caps.
size_t JournalCapsBytes() { return jqplat::JournalsByteBound() + jqemu::engine().JournalsByteBound(); }

bool MemorySoak(long scans) {
    jqemu::Engine &engine = jqemu::engine();
    // Every journal at its default caps, as an application that never touches them runs.
    const size_t capsKb = JournalCapsBytes() / 1024;
    const size_t startKb = ResidentKb();
    std::printf("memory scans %ld resident_kb_at_start %zu journal_caps_kb %zu bound_kb %zu\n", scans, startKb, capsKb,
                startKb + capsKb);
    const long step = std::max(1L, scans / 10);
    size_t halfKb = 0;
    auto began = Clock::now();
    for (long i = 1; i <= scans; ++i) {
        ArmDelivery();
        if (!StartScan(kDecodeCallback, 1, false)) return false;
        engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
        bool delivered = WaitForSingleObject(g_allEntered, 3000) == WAIT_OBJECT_0;
        // The reset an engine may send after a session, which the worker watches for a while
        // after each pass: it ends that watch, and the next scan follows at once.
        engine.RaiseFlags(SDL_DRV_EVENT_SCANNER_RESET);
        if (!delivered || !ScanEnded()) {
            std::printf("error memory_scan %ld\n", i);
            return false;
        }
        if (i % step == 0) {
            size_t kb = ResidentKb();
            if (i == scans / 2) halfKb = kb;
            struct mallinfo2 heap = mallinfo2();
            std::printf("memory after %ld resident_kb %zu heap_in_use_kb %zu heap_free_kb %zu elapsed_s %.0f\n", i, kb,
                        size_t(heap.uordblks / 1024), size_t(heap.fordblks / 1024),
                        std::chrono::duration<double>(Clock::now() - began).count());
            std::fflush(stdout);
        }
    }
    size_t endKb = ResidentKb();
    std::printf("memory resident_kb_end %zu growth_last_half_kb %ld within_bound %s\n", endKb,
                long(endKb) - long(halfKb), endKb <= startKb + capsKb ? "yes" : "NO");
    return true;
}

} // namespace

int main(int argc, char **argv) {
    InitAllocationCounting(reinterpret_cast<void *>(&main));
    const int roundCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int samples = argc > 2 ? std::max(20, std::atoi(argv[2])) : 200;
    const long scans = argc > 3 ? std::atol(argv[3]) : 100000;
    const bool viaLoadLibrary = argc > 4 && std::strcmp(argv[4], "loadlibrary") == 0;

    BenchDevice device("jqloadedbench");
    if (!device.Ready() || !g_lib.Load(viaLoadLibrary)) return 1;
    if (g_lib.Open(NULL) != JQIMAGER_OK) {
        std::printf("error open\n");
        return 1;
    }
    jqemu::engine().SetManualSessions(true);
    g_allEntered = CreateEventW(NULL, TRUE, FALSE, NULL);

    Anchor anchor;
    HANDLE anchorThread = CreateThread(NULL, 0, AnchorWaiter, &anchor, 0, NULL);
    Receiver receiver;
    HANDLE receiverThread = CreateThread(NULL, 0, ReceiverThread, &receiver, 0, NULL);
    WaitForSingleObject(receiver.ready, 3000);
    g_lib.SetWindow(receiver.window);
    g_lib.SetReceiveType(0);

    std::printf("loaded_by %s rounds %d samples %d gap_us 3000\n", viaLoadLibrary ? "LoadLibraryW" : "dlopen",
                roundCount, samples);
    std::vector<Round> rounds(static_cast<size_t>(roundCount));
    for (size_t r = 0; r < rounds.size(); ++r) {
        if (!RunRound(samples, &anchor, &receiver, &rounds[r])) {
            std::printf("error round %zu\n", r);
            return 1;
        }
        const Round &round = rounds[r];
        for (int f = 0; f < kFigures; ++f)
            std::printf("round %zu %s_us median %.1f p90 %.1f anchor_futex_us median %.1f p90 %.1f\n", r,
                        kFigureNames[f], Median(round.us[f]), Percentile(round.us[f], 0.9),
                        Median(round.anchorUs[f]), Percentile(round.anchorUs[f], 0.9));
        std::printf("round %zu signal_to_callback_parts_us to_first_request %.1f to_result_read %.1f to_entry %.1f\n", r,
                    Median(round.partsUs[0]), Median(round.partsUs[1]), Median(round.partsUs[2]));
        for (int m = 0; m < 2; ++m)
            std::printf("round %zu per_further_result_us results %d median %.1f (%zu completions)\n", r,
                        kMultiResults[m], Median(round.perResultUs[m]), round.perResultUs[m].size());
        std::fflush(stdout);
    }
    for (int f = 0; f < kFigures; ++f) {
        std::vector<double> ratios;
        for (const Round &round : rounds) ratios.push_back(round.Ratio(f));
        PrintAcrossRounds((std::string("ratio ") + kFigureNames[f] + "/raw_futex").c_str(), ratios, " %.2f");
    }
    for (int m = 0; m < 2; ++m) {
        std::vector<double> us;
        for (const Round &round : rounds) us.push_back(Median(round.perResultUs[m]));
        PrintAcrossRounds(("per_further_result_us results " + std::to_string(kMultiResults[m])).c_str(), us, " %.1f");
    }
    PrintParts();

    CountDeliveryAllocations(50);

    anchor.quit.store(true);
    SampleAnchor(&anchor, true); // its turn: the waiter wakes, sees the quit and ends
    WaitForSingleObject(anchorThread, 3000);
    CloseHandle(anchorThread);
    PostThreadMessageW(receiver.threadId, WM_QUIT, 0, 0);
    WaitForSingleObject(receiverThread, 3000);
    CloseHandle(receiverThread);

    if (scans > 0 && !MemorySoak(scans)) return 1;
    g_lib.Close();
    return 0;
}
