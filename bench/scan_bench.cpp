// scan_bench.cpp: what a decode costs on its way to the application, and what Close costs.
//
// (a) The five figures of the delivery path, as ratios against anchors measured in the same run,
//     with the same idle gap before each signal (3 ms: a scan's worker sleeps until the engine's
//     event comes):
//       handoff            SetEvent -> WaitForSingleObject returning, between two threads
//       signal_to_callback the engine raising 0x40 with one result -> the application's callback entered
//       signal_to_1124     the same -> WM_IMAGER_DECODE (1124) returned by GetMessageW on the window's thread
//     each against a raw futex hand-off (FUTEX_WAKE -> FUTEX_WAIT returning) sampled alternately
//     with them; and
//       close_while_scanning  JQImagerClose while the worker watches for a late reset after a pass
//       close_after_read      JQImagerClose as soon as the callback of a good read has returned
//     against the 5 ms they should stay within. The samples are taken in ROUNDS rounds (default 3);
//     each ratio is printed per round, with the median of the rounds and their spread (max - min).
// (b) Heap allocations per delivered decode, in callback and in message mode, counted by replacing
//     malloc and operator new in this program and attributed by the first caller frame outside the
//     C and C++ runtimes: this program (the library is linked in statically), the platform emulation
//     (libjqplatform) or the engine emulator (libjqemulator).
// (c) Measured first: the heap the journals keep per scan, with every record kept and once they are
//     full at a limit. For (a) and (b) the limit stays, so that the figures are those of a
//     long-running application whose journals are full.
//
// scan_bench [ROUNDS [SAMPLES]]. Prints plain "name value" lines. Not part of ctest.
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "JQ_Barcode2D_SE4500.h"
#include "bench_allocs.h"
#include "bench_device.h"
#include "bench_timing.h"
#include "controller/imager_app.h"
#include "emulator/sdl_emulator.h"
#include "engine/sdl/sdl_protocol.h"
#include "platform/emulation.h"
#include "platform/winapi.h"

namespace {

using namespace bench;

// ---- the application side ----------------------------------------------------------------------------

std::atomic<long long> g_callbackEntry{0}; // steady clock, ns
std::atomic<long long> g_callbackLeft{0};
HANDLE g_callbackDone = NULL;
std::atomic<bool> g_stopCountingAtCallback{false};

int JQIMAGER_CALL OnDecode(int, const WCHAR *, int) {
    g_callbackEntry.store(NowNs());
    if (g_stopCountingAtCallback.load()) StopCounting();
    SetEvent(g_callbackDone);
    g_callbackLeft.store(NowNs());
    return 0;
}

CSE4500_COMMAND *Command() { return ImagerApp().Controller()->Command(); }

bool WaitUntil(bool (*done)(), DWORD timeoutMs) {
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(1);
    }
    return true;
}

DWORD g_sessionsBefore = 0;
bool SessionStarted() { return jqemu::engine().SessionsStarted() > g_sessionsBefore; }
bool ScanEnded() {
    CSE4500_COMMAND *c = Command();
    return c == nullptr || (!c->IsDecoding() && !c->IsWorkerRunning());
}

// Starts a scan with one result ready and waits until the worker is blocked in its wait for the
// engine's events.
bool StartScan(UINT_PTR callback) {
    g_sessionsBefore = jqemu::engine().SessionsStarted();
    if (JQImagerScanStart(callback) != JQIMAGER_OK) return false;
    if (!WaitUntil(SessionStarted, 3000)) return false;
    jqemu::engine().SetResults({jqemu::DecodeResult{0x01, {'1', '2', '3', '4', '5', '6', '7', '8'}, 0}});
    IdleGap(); // the worker goes on from START_SESSION to its wait, and falls asleep there
    return true;
}

// ---- the anchors: one waiter thread, a raw futex and an emulated event ------------------------------

enum AnchorKind { kRawFutex, kEvent };

struct Anchor {
    std::atomic<int> word{0};
    HANDLE go = CreateEventW(NULL, FALSE, FALSE, NULL);
    std::atomic<long long> woke{0};
    std::atomic<bool> quit{false};
};

// The kinds come in turn, futex first, and the signaller keeps to the same turn.
DWORD WINAPI AnchorWaiter(LPVOID param) {
    Anchor *a = static_cast<Anchor *>(param);
    for (int turn = 0;; ++turn) {
        if (turn % 2 == kRawFutex) {
            FutexAwaitSet(&a->word);
        } else {
            WaitForSingleObject(a->go, INFINITE);
        }
        a->woke.store(NowNs());
        if (a->quit.load()) return 0;
    }
}

void AwaitNonZero(const std::atomic<long long> &value) {
    while (value.load() == 0) std::this_thread::yield();
}

double SampleAnchor(Anchor *a, AnchorKind kind) {
    a->woke.store(0);
    IdleGap();
    long long start = NowNs();
    if (kind == kRawFutex) {
        FutexSetAndWake(&a->word);
    } else {
        SetEvent(a->go);
    }
    AwaitNonZero(a->woke);
    return double(a->woke.load() - start) / 1000.0;
}

// ---- the application's window: a thread that sits in GetMessageW -----------------------------------

struct Receiver {
    HWND window = NULL;
    DWORD threadId = 0;
    HANDLE ready = CreateEventW(NULL, TRUE, FALSE, NULL);
    std::atomic<long long> got{0};
};

DWORD WINAPI ReceiverThread(LPVOID param) {
    Receiver *r = static_cast<Receiver *>(param);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"JqBenchReceiver";
    RegisterClassW(&wc);
    r->window = CreateWindowExW(0, u"JqBenchReceiver", u"Bench", WS_OVERLAPPED, 0, 0, 100, 100, NULL, NULL, NULL, NULL);
    r->threadId = GetCurrentThreadId();
    SetEvent(r->ready);
    MSG msg;
    while (GetMessageW(&msg, NULL, 0, 0) > 0) {
        if (msg.message == WM_IMAGER_DECODE) r->got.store(NowNs());
    }
    DestroyWindow(r->window);
    return 0;
}


// ---- the latency round ---------------------------------------------------------------------------------

enum Figure { kHandOff, kCallback, kMessage, kCloseScanning, kCloseAfterRead, kFigures };
const char *const kFigureNames[kFigures] = {"handoff", "signal_to_callback", "signal_to_1124", "close_while_scanning",
                                            "close_after_read"};
const double kCloseGoalMs = 5.0;

struct Round {
    std::vector<double> us[kFigures];
    std::vector<double> futexUs; // the anchor, sampled beside every delivery and hand-off sample
    double Ratio(Figure f) const {
        if (f == kCloseScanning || f == kCloseAfterRead) return Median(us[f]) / 1000.0 / kCloseGoalMs;
        return Median(us[f]) / Median(futexUs);
    }
};

HWND g_window = NULL; // message mode's window: the receiver's

bool Reopen() {
    if (JQImagerOpen(NULL) != JQIMAGER_OK) return false;
    jqemu::engine().SetManualSessions(true);
    JQImagerSetWindow(g_window);
    JQImagerSetReceiveType(0);
    return true;
}

// One delivery: the engine raises 0x40, the application's side takes its clock reading.
bool SampleDelivery(UINT_PTR callback, Receiver *receiver, double *us) {
    if (!StartScan(callback)) return false;
    ResetEvent(g_callbackDone);
    g_callbackEntry.store(0);
    receiver->got.store(0);
    long long t0 = NowNs();
    jqemu::engine().RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
    AwaitNonZero(callback > 1 ? g_callbackEntry : receiver->got);
    *us = double((callback > 1 ? g_callbackEntry.load() : receiver->got.load()) - t0) / 1000.0;
    return WaitUntil(ScanEnded, 3000);
}

// Close while the worker watches for a late reset after a pass that acted on nothing.
bool SampleCloseScanning(double *us) {
    if (!StartScan(reinterpret_cast<UINT_PTR>(&OnDecode))) return false;
    jqemu::engine().ClearJournal();
    jqemu::engine().RaiseFlags(SDL_DRV_EVENT_ENGINE_RESET);
    if (!jqemu::engine().WaitForRequest(IOCTL_SDL_CLEAR_EVENT_FLAGS, 3, 3000)) return false;
    long long t0 = NowNs();
    JQImagerClose();
    *us = double(NowNs() - t0) / 1000.0;
    return Reopen();
}

// Close as soon as the callback of a good read has returned: the front LED has just gone on.
bool SampleCloseAfterRead(double *us) {
    if (!StartScan(reinterpret_cast<UINT_PTR>(&OnDecode))) return false;
    ResetEvent(g_callbackDone);
    g_callbackLeft.store(0);
    jqemu::engine().RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
    AwaitNonZero(g_callbackLeft);
    long long t0 = NowNs();
    JQImagerClose();
    *us = double(NowNs() - t0) / 1000.0;
    return Reopen();
}

bool RunRound(int samples, Anchor *anchor, Receiver *receiver, Round *round) {
    const UINT_PTR callback = reinterpret_cast<UINT_PTR>(&OnDecode);
    for (int i = 0; i < samples + 5; ++i) {
        bool keep = i >= 5; // the first rounds warm caches and lazily made state
        double us = 0;
        double futex = SampleAnchor(anchor, kRawFutex);
        double event = SampleAnchor(anchor, kEvent);
        double futex2 = SampleAnchor(anchor, kRawFutex);
        double event2 = SampleAnchor(anchor, kEvent);
        if (keep) {
            round->futexUs.push_back(futex);
            round->futexUs.push_back(futex2);
            round->us[kHandOff].push_back(event);
            round->us[kHandOff].push_back(event2);
        }
        if (!SampleDelivery(callback, receiver, &us)) return false;
        if (keep) round->us[kCallback].push_back(us);
        if (!SampleDelivery(0, receiver, &us)) return false;
        if (keep) round->us[kMessage].push_back(us);
        // Close is slow to come back from (Open sends every setting): a tenth as many samples.
        if (i % 10 == 0) {
            if (!SampleCloseScanning(&us)) return false;
            if (keep || i == 0) round->us[kCloseScanning].push_back(us);
            if (!SampleCloseAfterRead(&us)) return false;
            if (keep || i == 0) round->us[kCloseAfterRead].push_back(us);
        }
    }
    return true;
}

// ---- allocation windows -------------------------------------------------------------------------------

struct AllocFigures {
    double perDecode[kOrigins] = {};
    int decodes = 0;
};

// Decodes 'rounds' times; counts allocations from the engine's signal to the callback's entry
// (toCallback) or to the end of the scan (the whole delivery with its feedback start).
AllocFigures CountAllocations(UINT_PTR callback, bool toCallback, int rounds, HWND window) {
    AllocFigures figures;
    long totals[kOrigins] = {};
    for (int i = 0; i < rounds; ++i) {
        if (!StartScan(callback)) break;
        ResetEvent(g_callbackDone);
        g_stopCountingAtCallback.store(toCallback);
        StartCounting();
        jqemu::engine().RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
        if (callback > 1) WaitForSingleObject(g_callbackDone, 3000);
        WaitUntil(ScanEnded, 3000);
        StopCounting();
        AllocCounts counts = Counted();
        for (int o = 0; o < kOrigins; ++o) totals[o] += counts.n[o];
        ++figures.decodes;
        if (window) {
            MSG msg;
            while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) {
            }
        }
    }
    for (int o = 0; o < kOrigins; ++o) figures.perDecode[o] = figures.decodes ? double(totals[o]) / figures.decodes : 0;
    return figures;
}

// One allocation made here and one made inside the platform emulation must be told apart.
DWORD WINAPI AttributionCheck(LPVOID result) {
    CountThisThread(true);
    StartCounting();
    static int *volatile kept;
    kept = new int(1); // kept past the check, so that the pair cannot be elided
    std::u16string text = jqplat::FromUtf8("long enough to leave the small-string buffer behind");
    StopCounting();
    AllocCounts counts = Counted();
    bool ok = counts.n[kLibrary] == 1 && counts.n[kPlatform] >= 1 && counts.n[kEmulator] == 0;
    *static_cast<bool *>(result) = ok && !text.empty();
    delete kept;
    return 0;
}

void PrintAllocations(const char *mode, const AllocFigures &f) {
    for (int o = 0; o < kOrigins; ++o)
        std::printf("allocs_per_decode %s %s %.2f\n", mode, kOriginNames[o], f.perDecode[o]);
}

// Heap the run keeps per scan: in use after 'scans' more whole scans, against before them.
double RetainedBytesPerScan(int scans) {
    const UINT_PTR callback = reinterpret_cast<UINT_PTR>(&OnDecode);
    size_t before = mallinfo2().uordblks;
    for (int i = 0; i < scans; ++i) {
        g_sessionsBefore = jqemu::engine().SessionsStarted();
        if (JQImagerScanStart(callback) != JQIMAGER_OK || !WaitUntil(SessionStarted, 3000)) return -1;
        jqemu::engine().SetResults({jqemu::DecodeResult{0x01, {'1', '2', '3', '4', '5', '6', '7', '8'}, 0}});
        jqemu::engine().RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
        if (!WaitUntil(ScanEnded, 3000)) return -1;
    }
    return (double(mallinfo2().uordblks) - double(before)) / scans;
}

} // namespace

int main(int argc, char **argv) {
    const int roundCount = argc > 1 ? std::atoi(argv[1]) : 3;
    const int samples = argc > 2 ? std::max(20, std::atoi(argv[2])) : 200;
    InitAllocationCounting(reinterpret_cast<void *>(&main));
    SetLibraryIsProgram(); // linked in: the library's frames are this program's

    BenchDevice device("jqbench");
    if (!device.Ready()) return 1;
    jqemu::Engine &engine = jqemu::engine();
    if (JQImagerOpen(NULL) != JQIMAGER_OK) {
        std::printf("error open\n");
        return 1;
    }
    engine.SetManualSessions(true);
    g_callbackDone = CreateEventW(NULL, TRUE, FALSE, NULL);

    // (c) first: what the journals keep per scan, with every record kept, and once they are full at
    // a limit (lowered to kRunLimit here, so that they fill within the run; the default limits bound
    // them the same way, only later). The limits stay lowered for the rest of the run, so that the
    // figures are those of an application that has run for a long time: its journals full, each
    // new record reusing the place of the oldest.
    const size_t kRunLimit = 256;
    {
        jqplat::SetJournalLimit(jqplat::kKeepEveryRecord);
        engine.SetJournalLimit(jqplat::kKeepEveryRecord);
        double unbounded = RetainedBytesPerScan(300);
        jqplat::SetJournalLimit(kRunLimit);
        engine.SetJournalLimit(kRunLimit);
        RetainedBytesPerScan(300); // fills every journal to the limit
        double bounded = RetainedBytesPerScan(300);
        std::printf("journal_bytes_per_scan every_record %.0f full_at_limit %.0f (limit %zu)\n", unbounded, bounded,
                    kRunLimit);
    }

    // (a) the five figures, in rounds.
    Anchor anchor;
    HANDLE anchorThread = CreateThread(NULL, 0, AnchorWaiter, &anchor, 0, NULL);
    Receiver receiver;
    HANDLE receiverThread = CreateThread(NULL, 0, ReceiverThread, &receiver, 0, NULL);
    WaitForSingleObject(receiver.ready, 3000);
    g_window = receiver.window;
    JQImagerSetWindow(g_window);
    JQImagerSetReceiveType(0);
    std::vector<Round> rounds(size_t(std::max(1, roundCount)));
    for (size_t r = 0; r < rounds.size(); ++r) {
        if (!RunRound(samples, &anchor, &receiver, &rounds[r])) {
            std::printf("error round %zu\n", r);
            return 1;
        }
    }
    anchor.quit.store(true);
    SampleAnchor(&anchor, kRawFutex); // its turn: the waiter wakes, sees the quit and ends
    WaitForSingleObject(anchorThread, 3000);
    CloseHandle(anchorThread);
    PostThreadMessageW(receiver.threadId, WM_QUIT, 0, 0);
    WaitForSingleObject(receiverThread, 3000);
    CloseHandle(receiverThread);

    std::printf("rounds %zu samples %d gap_us 3000 close_samples %zu\n", rounds.size(), samples,
                rounds[0].us[kCloseScanning].size());
    for (size_t r = 0; r < rounds.size(); ++r) {
        const Round &round = rounds[r];
        std::printf("round %zu raw_futex_us median %.1f p90 %.1f\n", r, Median(round.futexUs),
                    Percentile(round.futexUs, 0.9));
        for (int f = 0; f < kFigures; ++f)
            std::printf("round %zu %s_us median %.1f p90 %.1f\n", r, kFigureNames[f], Median(round.us[f]),
                        Percentile(round.us[f], 0.9));
    }
    for (int f = 0; f < kFigures; ++f) {
        std::vector<double> ratios;
        for (const Round &round : rounds) ratios.push_back(round.Ratio(Figure(f)));
        const char *against = (f == kCloseScanning || f == kCloseAfterRead) ? "goal_5ms" : "raw_futex";
        std::printf("ratio %s/%s", kFigureNames[f], against);
        for (double ratio : ratios) std::printf(" %.2f", ratio);
        std::printf(" median %.2f spread %.2f\n", Median(ratios),
                    *std::max_element(ratios.begin(), ratios.end()) - *std::min_element(ratios.begin(), ratios.end()));
    }

    // What one driver request costs through the emulation: the decode path makes four of them
    // (read and clear the flags, the count, the result) before the callback.
    std::vector<double> requestUs;
    {
        HANDLE driver = CreateFileW(u"SDL0:", GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
        DWORD scanner = jqemu::Engine::kDefaultScannerHandle;
        for (int i = 0; i < 310 && driver != INVALID_HANDLE_VALUE; ++i) {
            DWORD flags = 0, returned = 0;
            long long t0 = NowNs();
            BOOL ok = DeviceIoControl(driver, IOCTL_SDL_READ_EVENT_FLAGS, &scanner, sizeof(scanner), &flags,
                                      sizeof(flags), &returned, NULL);
            double us = double(NowNs() - t0) / 1000.0;
            if (!ok) {
                std::printf("error driver_request %u\n", GetLastError());
                break;
            }
            if (i >= 10) requestUs.push_back(us);
        }
        if (driver != INVALID_HANDLE_VALUE) CloseHandle(driver);
        engine.ClearJournal();
    }
    if (!requestUs.empty())
        std::printf("driver_request_us median %.1f p90 %.1f\n", Median(requestUs), Percentile(requestUs, 0.9));

    // (b) allocations per delivered decode.
    bool attributionOk = false;
    HANDLE check = CreateThread(NULL, 0, AttributionCheck, &attributionOk, 0, NULL);
    WaitForSingleObject(check, 3000);
    CloseHandle(check);
    AllocCounts checked = Counted();
    std::printf("alloc_attribution_check %s (library %ld platform %ld emulator %ld other %ld)\n",
                attributionOk ? "ok" : "FAILED", checked.n[kLibrary], checked.n[kPlatform], checked.n[kEmulator],
                checked.n[kOther]);
    const int kRounds = 50;
    PrintAllocations("callback_to_entry", CountAllocations(reinterpret_cast<UINT_PTR>(&OnDecode), true, kRounds, NULL));
    PrintAllocations("callback_whole", CountAllocations(reinterpret_cast<UINT_PTR>(&OnDecode), false, kRounds, NULL));
    HWND window = NULL;
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"JqBenchFrame";
        RegisterClassW(&wc);
        window = CreateWindowExW(0, u"JqBenchFrame", u"Bench", WS_OVERLAPPED, 0, 0, 100, 100, NULL, NULL, NULL, NULL);
    }
    JQImagerSetWindow(window);
    JQImagerSetReceiveType(0);
    PrintAllocations("message_whole", CountAllocations(0, false, kRounds, window));

    JQImagerClose();
    return 0;
}
