// scan_bench.cpp: what a decode costs on its way to the application.
//
// (a) Latency from the engine signalling a decoded result (flag 0x40 raised with one result, manual
//     sessions) to the entry of the application's callback, against a bare event hand-off between
//     two CreateThread threads (SetEvent -> WaitForSingleObject return), sampled alternately in the
//     same run.
// (b) Heap allocations per delivered decode, in callback and in message mode, counted by replacing
//     malloc and operator new in this program and attributed by the first caller frame outside the
//     C and C++ runtimes: this program (the library is linked in statically), the platform emulation
//     (libjqplatform) or the engine emulator (libjqemulator).
//
// Prints plain "name value" lines. Not part of ctest.
#include <dlfcn.h>
#include <execinfo.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "JQ_Barcode2D_SE4500.h"
#include "bench_device.h"
#include "controller/imager_app.h"
#include "emulator/sdl_emulator.h"
#include "engine/sdl/sdl_protocol.h"
#include "platform/emulation.h"
#include "platform/winapi.h"

// ---- allocation counting -------------------------------------------------------------------------

extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void *__libc_memalign(size_t, size_t);
void __libc_free(void *);
}

// Every function of the hook lives in this section, so that its frames can be told from callers'.
#define ALLOC_HOOK __attribute__((section("jqallochook"), noinline, used))
extern "C" char __start_jqallochook[];
extern "C" char __stop_jqallochook[];

namespace {

enum Origin { kLibrary, kPlatform, kEmulator, kOther, kOrigins };
const char *const kOriginNames[kOrigins] = {"library", "platform", "emulator", "other"};

std::atomic<bool> g_counting{false};
std::atomic<long> g_counts[kOrigins];
void *g_programBase = nullptr;
thread_local bool t_inHook = false;
thread_local bool t_notCounted = false; // the bench's own driving thread

bool IsRuntime(const char *file) {
    return strstr(file, "libc.so") || strstr(file, "libstdc++") || strstr(file, "libgcc") || strstr(file, "ld-linux") ||
           strstr(file, "libm.so");
}

ALLOC_HOOK void NoteAllocation() {
    if (!g_counting.load(std::memory_order_relaxed) || t_inHook || t_notCounted) return;
    t_inHook = true;
    void *frames[40];
    int n = backtrace(frames, 40);
    Origin origin = kOther;
    for (int i = 0; i < n; ++i) {
        char *pc = static_cast<char *>(frames[i]);
        if (pc >= __start_jqallochook && pc < __stop_jqallochook) continue;
        Dl_info info;
        if (!dladdr(pc, &info) || !info.dli_fname) continue;
        if (info.dli_fbase == g_programBase) {
            origin = kLibrary;
            break;
        }
        if (IsRuntime(info.dli_fname)) continue;
        origin = strstr(info.dli_fname, "libjqplatform") ? kPlatform
                 : strstr(info.dli_fname, "libjqemulator") ? kEmulator
                                                            : kOther;
        break;
    }
    g_counts[origin].fetch_add(1, std::memory_order_relaxed);
    t_inHook = false;
}

} // namespace

extern "C" {
ALLOC_HOOK void *malloc(size_t size) {
    NoteAllocation();
    return __libc_malloc(size);
}
ALLOC_HOOK void *calloc(size_t count, size_t size) {
    NoteAllocation();
    return __libc_calloc(count, size);
}
ALLOC_HOOK void *realloc(void *p, size_t size) {
    NoteAllocation();
    return __libc_realloc(p, size);
}
ALLOC_HOOK void *memalign(size_t alignment, size_t size) {
    NoteAllocation();
    return __libc_memalign(alignment, size);
}
ALLOC_HOOK void *aligned_alloc(size_t alignment, size_t size) {
    NoteAllocation();
    return __libc_memalign(alignment, size);
}
ALLOC_HOOK int posix_memalign(void **out, size_t alignment, size_t size) {
    NoteAllocation();
    void *p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
ALLOC_HOOK void free(void *p) { __libc_free(p); }
}

ALLOC_HOOK void *operator new(size_t size) {
    NoteAllocation();
    void *p = __libc_malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
ALLOC_HOOK void *operator new[](size_t size) {
    NoteAllocation();
    void *p = __libc_malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
ALLOC_HOOK void *operator new(size_t size, const std::nothrow_t &) noexcept {
    NoteAllocation();
    return __libc_malloc(size ? size : 1);
}
ALLOC_HOOK void *operator new[](size_t size, const std::nothrow_t &) noexcept {
    NoteAllocation();
    return __libc_malloc(size ? size : 1);
}
ALLOC_HOOK void operator delete(void *p) noexcept { __libc_free(p); }
ALLOC_HOOK void operator delete[](void *p) noexcept { __libc_free(p); }
ALLOC_HOOK void operator delete(void *p, size_t) noexcept { __libc_free(p); }
ALLOC_HOOK void operator delete[](void *p, size_t) noexcept { __libc_free(p); }

namespace {

using Clock = std::chrono::steady_clock;

// ---- the application side ----------------------------------------------------------------------------

std::atomic<long long> g_callbackEntry{0}; // steady clock, ns
HANDLE g_callbackDone = NULL;
std::atomic<bool> g_stopCountingAtCallback{false};

long long NowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

int JQIMAGER_CALL OnDecode(int, const WCHAR *, int) {
    g_callbackEntry.store(NowNs());
    if (g_stopCountingAtCallback.load()) g_counting.store(false);
    SetEvent(g_callbackDone);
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

// Starts a scan and waits until the worker is blocked in its wait for the engine's events.
bool StartScan(UINT_PTR callback) {
    g_sessionsBefore = jqemu::engine().SessionsStarted();
    if (JQImagerScanStart(callback) != JQIMAGER_OK) return false;
    if (!WaitUntil(SessionStarted, 3000)) return false;
    jqemu::engine().SetResults({jqemu::DecodeResult{0x01, {'1', '2', '3', '4', '5', '6', '7', '8'}, 0}});
    Sleep(3); // the worker goes on from START_SESSION to its wait
    return true;
}

// ---- the bare hand-off ----------------------------------------------------------------------------------

struct HandOff {
    HANDLE go = CreateEventW(NULL, FALSE, FALSE, NULL);
    HANDLE done = CreateEventW(NULL, FALSE, FALSE, NULL);
    std::atomic<long long> woke{0};
    std::atomic<bool> quit{false};
};

DWORD WINAPI HandOffWaiter(LPVOID param) {
    HandOff *h = static_cast<HandOff *>(param);
    for (;;) {
        WaitForSingleObject(h->go, INFINITE);
        h->woke.store(NowNs());
        if (h->quit.load()) return 0;
        SetEvent(h->done);
    }
}

// The same with the decode worker's kind of wait: any of three events, the signalled one second.
DWORD WINAPI HandOffAnyWaiter(LPVOID param) {
    HandOff *h = static_cast<HandOff *>(param);
    HANDLE others[2] = {CreateEventW(NULL, FALSE, FALSE, NULL), CreateEventW(NULL, FALSE, FALSE, NULL)};
    HANDLE set[3] = {others[0], h->go, others[1]};
    for (;;) {
        WaitForMultipleObjects(3, set, FALSE, INFINITE);
        h->woke.store(NowNs());
        if (h->quit.load()) return 0;
        SetEvent(h->done);
    }
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    size_t at = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[at];
}

// ---- allocation windows -------------------------------------------------------------------------------

struct AllocFigures {
    double perDecode[kOrigins] = {};
    int decodes = 0;
};

void ResetCounts() {
    for (auto &c : g_counts) c.store(0);
}

// Decodes 'rounds' times; counts allocations from the engine's signal to the callback's entry
// (toCallback) or to the end of the scan (the whole delivery with its feedback start).
AllocFigures CountAllocations(UINT_PTR callback, bool toCallback, int rounds, HWND window) {
    AllocFigures figures;
    long totals[kOrigins] = {};
    for (int i = 0; i < rounds; ++i) {
        if (!StartScan(callback)) break;
        ResetEvent(g_callbackDone);
        ResetCounts();
        g_stopCountingAtCallback.store(toCallback);
        g_counting.store(true);
        jqemu::engine().RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
        if (callback > 1) WaitForSingleObject(g_callbackDone, 3000);
        WaitUntil(ScanEnded, 3000);
        g_counting.store(false);
        for (int o = 0; o < kOrigins; ++o) totals[o] += g_counts[o].load();
        ++figures.decodes;
        if (window) {
            MSG msg;
            while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) {
            }
        }
        // The journals would otherwise grow through the run.
        jqemu::engine().ClearJournal();
        jqplat::ClearJournals();
    }
    for (int o = 0; o < kOrigins; ++o) figures.perDecode[o] = figures.decodes ? double(totals[o]) / figures.decodes : 0;
    return figures;
}

// One allocation made here and one made inside the platform emulation must be told apart.
DWORD WINAPI AttributionCheck(LPVOID result) {
    ResetCounts();
    g_counting.store(true);
    static int *volatile kept;
    kept = new int(1); // kept past the check, so that the pair cannot be elided
    std::u16string text = jqplat::FromUtf8("long enough to leave the small-string buffer behind");
    g_counting.store(false);
    bool ok = g_counts[kLibrary].load() == 1 && g_counts[kPlatform].load() >= 1 && g_counts[kEmulator].load() == 0;
    *static_cast<bool *>(result) = ok && !text.empty();
    delete kept;
    return 0;
}

void PrintAllocations(const char *mode, const AllocFigures &f) {
    for (int o = 0; o < kOrigins; ++o)
        std::printf("allocs_per_decode %s %s %.2f\n", mode, kOriginNames[o], f.perDecode[o]);
}

} // namespace

int main() {
    t_notCounted = true;
    {
        Dl_info info;
        dladdr(reinterpret_cast<void *>(&main), &info);
        g_programBase = info.dli_fbase;
        void *warm[4];
        backtrace(warm, 4); // loads the unwinder before any counted allocation
    }

    BenchDevice device("jqbench");
    if (!device.Ready()) return 1;
    jqemu::Engine &engine = jqemu::engine();
    if (JQImagerOpen(NULL) != JQIMAGER_OK) {
        std::printf("error open\n");
        return 1;
    }
    engine.SetManualSessions(true);
    g_callbackDone = CreateEventW(NULL, TRUE, FALSE, NULL);

    // (a) latency, the two kinds sampled alternately.
    const int kSamples = 300;
    HandOff handOff, handOffAny;
    HANDLE waiter = CreateThread(NULL, 0, HandOffWaiter, &handOff, 0, NULL);
    HANDLE anyWaiter = CreateThread(NULL, 0, HandOffAnyWaiter, &handOffAny, 0, NULL);
    std::vector<double> handOffUs, handOffAnyUs, callbackUs;
    for (int i = 0; i < kSamples + 10; ++i) {
        Sleep(3); // the waiter is back in its wait
        long long t0 = NowNs();
        SetEvent(handOff.go);
        WaitForSingleObject(handOff.done, 3000);
        double bare = double(handOff.woke.load() - t0) / 1000.0;

        Sleep(3);
        t0 = NowNs();
        SetEvent(handOffAny.go);
        WaitForSingleObject(handOffAny.done, 3000);
        double bareAny = double(handOffAny.woke.load() - t0) / 1000.0;

        if (!StartScan(reinterpret_cast<UINT_PTR>(&OnDecode))) {
            std::printf("error scan_start %d\n", i);
            return 1;
        }
        ResetEvent(g_callbackDone);
        t0 = NowNs();
        engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
        WaitForSingleObject(g_callbackDone, 3000);
        double library = double(g_callbackEntry.load() - t0) / 1000.0;
        WaitUntil(ScanEnded, 3000);
        if (i >= 10) { // the first rounds warm caches and lazily made state
            handOffUs.push_back(bare);
            handOffAnyUs.push_back(bareAny);
            callbackUs.push_back(library);
        }
        if (i % 50 == 0) {
            engine.ClearJournal();
            jqplat::ClearJournals();
        }
    }
    for (HandOff *h : {&handOff, &handOffAny}) {
        h->quit.store(true);
        SetEvent(h->go);
    }
    WaitForSingleObject(waiter, 3000);
    WaitForSingleObject(anyWaiter, 3000);
    CloseHandle(waiter);
    CloseHandle(anyWaiter);

    double handMed = Percentile(handOffUs, 0.5), handP90 = Percentile(handOffUs, 0.9);
    double cbMed = Percentile(callbackUs, 0.5), cbP90 = Percentile(callbackUs, 0.9);
    std::printf("samples %zu\n", callbackUs.size());
    std::printf("handoff_us median %.1f p90 %.1f\n", handMed, handP90);
    std::printf("handoff_wait_any_us median %.1f p90 %.1f\n", Percentile(handOffAnyUs, 0.5),
                Percentile(handOffAnyUs, 0.9));
    std::printf("signal_to_callback_us median %.1f p90 %.1f\n", cbMed, cbP90);
    std::printf("added_by_library_us median %.1f p90 %.1f\n", cbMed - handMed, cbP90 - handP90);
    std::printf("ratio signal_to_callback/handoff median %.2f p90 %.2f\n", cbMed / handMed, cbP90 / handP90);
    std::printf("ratio added/handoff median %.2f\n", (cbMed - handMed) / handMed);

    // What one driver request costs through the emulation: the decode path makes four of them
    // (read and clear the flags, the count, the result) before the callback.
    std::vector<double> requestUs;
    {
        HANDLE driver = CreateFileW(u"SDL0:", GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
        DWORD scanner = jqemu::Engine::kDefaultScannerHandle;
        for (int i = 0; i < kSamples + 10 && driver != INVALID_HANDLE_VALUE; ++i) {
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
            if (i % 50 == 0) engine.ClearJournal();
        }
        if (driver != INVALID_HANDLE_VALUE) CloseHandle(driver);
    }
    if (!requestUs.empty()) {
        double reqMed = Percentile(requestUs, 0.5);
        std::printf("driver_request_us median %.1f p90 %.1f\n", reqMed, Percentile(requestUs, 0.9));
        std::printf("added_by_library_less_4_requests_us median %.1f\n", cbMed - handMed - 4 * reqMed);
    }

    // (b) allocations per delivered decode.
    bool attributionOk = false;
    HANDLE check = CreateThread(NULL, 0, AttributionCheck, &attributionOk, 0, NULL);
    WaitForSingleObject(check, 3000);
    CloseHandle(check);
    std::printf("alloc_attribution_check %s (library %ld platform %ld emulator %ld other %ld)\n",
                attributionOk ? "ok" : "FAILED", g_counts[kLibrary].load(), g_counts[kPlatform].load(),
                g_counts[kEmulator].load(), g_counts[kOther].load());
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
