// trace_bench.cpp: what the trace costs while it is off. The library as built (its log handed to the
// emulation's sink, which nobody listens to: JQ_TRACE unset) against the same library built without
// that sink (its log returns at once, as in the delivered build), both loaded into this process and
// used in turn against the one engine emulator:
//   scan_latency  JQImagerScanStart -> the callback entered, a Code 128 symbol appearing 1 ms into
//                 the session
// Each round opens one library, scans SCANS times, closes it, then does the same with the other
// (the order alternating between rounds); the ratio is the traced library's median over the
// untraced one's. Printed per round, with the median of the rounds and their spread.
//
// trace_bench [ROUNDS [SCANS]]. Prints plain "name value" lines. Not part of ctest.
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "JQ_Barcode2D_SE4500.h"
#include "bench_device.h"
#include "bench_timing.h"
#include "emulator/sdl_emulator.h"
#include "engine/sdl/sdl_protocol.h"
#include "platform/emulation.h"

namespace {

using namespace bench;

struct Library {
    const char *name;
    const char *path;
    void *handle = nullptr;
    int(JQIMAGER_CALL *Open)(HWND) = nullptr;
    int(JQIMAGER_CALL *Close)() = nullptr;
    int(JQIMAGER_CALL *ScanStart)(UINT_PTR) = nullptr;

    bool Load() {
        handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            std::printf("error dlopen %s: %s\n", path, dlerror());
            return false;
        }
        Open = reinterpret_cast<decltype(Open)>(dlsym(handle, "JQImagerOpen"));
        Close = reinterpret_cast<decltype(Close)>(dlsym(handle, "JQImagerClose"));
        ScanStart = reinterpret_cast<decltype(ScanStart)>(dlsym(handle, "JQImagerScanStart"));
        return Open && Close && ScanStart;
    }
};

std::atomic<long long> g_entered{0};
HANDLE g_decoded = NULL;

int JQIMAGER_CALL OnDecode(int, const WCHAR *, int) {
    g_entered.store(NowNs());
    SetEvent(g_decoded);
    return 0;
}

// One block of scans through one library: each scan's latency in microseconds, or nothing when a
// scan failed.
std::vector<double> Block(Library &library, int scans) {
    std::vector<double> samples;
    if (library.Open(NULL) != JQIMAGER_OK) {
        std::printf("error open %s\n", library.name);
        return samples;
    }
    for (int i = 0; i < scans; ++i) {
        ResetEvent(g_decoded);
        g_entered.store(0);
        // The worker of the last scan may still be on its way out: its start is retried.
        long long start = NowNs();
        int result = library.ScanStart(reinterpret_cast<UINT_PTR>(&OnDecode));
        for (int tries = 0; result != JQIMAGER_OK && tries < 1000; ++tries) {
            Sleep(1);
            start = NowNs();
            result = library.ScanStart(reinterpret_cast<UINT_PTR>(&OnDecode));
        }
        if (result != JQIMAGER_OK || WaitForSingleObject(g_decoded, 3000) != WAIT_OBJECT_0) {
            std::printf("error scan %s %d\n", library.name, i);
            break;
        }
        samples.push_back(double(g_entered.load() - start) / 1000.0);
        IdleGap();
    }
    library.Close();
    return samples;
}

} // namespace

int main(int argc, char **argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int scans = argc > 2 ? std::max(5, std::atoi(argv[2])) : 100;
    if (std::getenv("JQ_TRACE") != nullptr && *std::getenv("JQ_TRACE") != '\0') {
        std::printf("error JQ_TRACE is set: this measures the trace while it is off\n");
        return 2;
    }
    BenchDevice device("trace_bench");
    if (!device.Ready()) return 1;
    jqemu::Symbol symbol{0x03, jqemu::Bytes("ABC123")};
    symbol.appearAtMs = 1;
    jqemu::engine().SetScene({symbol});
    g_decoded = CreateEventW(NULL, TRUE, FALSE, NULL);

    Library traced{"traced_off", JQ_TRACED_LIBRARY};
    Library untraced{"untraced", JQ_UNTRACED_LIBRARY};
    if (!traced.Load() || !untraced.Load()) return 1;

    std::vector<double> ratios;
    for (int r = 0; r < rounds; ++r) {
        Library *first = r % 2 == 0 ? &traced : &untraced;
        Library *second = first == &traced ? &untraced : &traced;
        std::vector<double> a = Block(*first, scans);
        std::vector<double> b = Block(*second, scans);
        if (a.size() != size_t(scans) || b.size() != size_t(scans)) return 1;
        const std::vector<double> &on = first == &traced ? a : b;
        const std::vector<double> &off = first == &traced ? b : a;
        const double ratio = Median(on) / Median(off);
        ratios.push_back(ratio);
        std::printf("round_%d scan_latency_us traced_off %.1f untraced %.1f ratio %.3f\n", r + 1, Median(on), Median(off),
                    ratio);
    }
    const auto range = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("scan_latency_ratio_traced_off_over_untraced %.3f (median of %d rounds, spread %.3f)\n", Median(ratios),
                rounds, *range.second - *range.first);
    CloseHandle(g_decoded);
    return 0;
}
