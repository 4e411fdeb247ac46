// handoff_bench.cpp: what the emulation's event hand-off costs against the host's own primitive.
//
// One thread signals, another that was asleep wakes: SetEvent -> WaitForSingleObject, and the same
// over a three-event WaitForMultipleObjects (the decode worker's kind of wait), against a raw futex
// hand-off (FUTEX_WAKE -> FUTEX_WAIT returning). The samples alternate within one run between the
// same two threads, with the same idle gap before each signal (about 3 ms, as a scan's worker sees
// it: it sleeps until the engine's event comes).
//
// Latency is taken from the signaller's clock reading just before its call to the waiter's reading
// just after its wait returned. Prints plain "name value" lines and the ratios; not part of ctest.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_timing.h"
#include "platform/winapi.h"

namespace {

using namespace bench;

// ---- one waiter, three kinds of wait ----------------------------------------------------------------
// The same waiter thread takes every kind of wait in turn, woken by the same signalling thread, so
// that where the two threads run (and how deeply their cores sleep) is the same for every kind.

enum Kind { kRawFutex, kEventSingle, kEventAny, kKinds };
const char *const kKindNames[kKinds] = {"raw_futex", "event_single", "event_wait_any"};

struct Pair {
    std::atomic<int> word{0};          // the raw futex
    HANDLE go = CreateEventW(NULL, FALSE, FALSE, NULL);
    HANDLE others[2] = {CreateEventW(NULL, FALSE, FALSE, NULL), CreateEventW(NULL, FALSE, FALSE, NULL)};
    std::atomic<long long> woke{0};
    std::atomic<bool> quit{false};
};

DWORD WINAPI Waiter(LPVOID param) {
    Pair *p = static_cast<Pair *>(param);
    HANDLE set[3] = {p->others[0], p->go, p->others[1]};
    // The kinds come in a fixed round that both sides follow.
    for (int round = 0;; ++round) {
        int kind = round % kKinds;
        if (kind == kRawFutex) {
            FutexAwaitSet(&p->word);
        } else if (kind == kEventSingle) {
            WaitForSingleObject(p->go, INFINITE);
        } else {
            WaitForMultipleObjects(3, set, FALSE, INFINITE);
        }
        p->woke.store(NowNs());
        if (p->quit.load()) return 0;
    }
}

double Sample(Pair *p, int kind) {
    p->woke.store(0);
    IdleGap();
    long long start = NowNs();
    if (kind == kRawFutex) {
        FutexSetAndWake(&p->word);
    } else {
        SetEvent(p->go);
    }
    while (p->woke.load() == 0) std::this_thread::yield();
    return double(p->woke.load() - start) / 1000.0;
}

} // namespace

int main(int argc, char **argv) {
    int samples = argc > 1 ? std::max(50, std::atoi(argv[1])) : 400;

    Pair pair;
    HANDLE thread = CreateThread(NULL, 0, Waiter, &pair, 0, NULL);
    std::vector<double> figures[kKinds];
    for (int i = 0; i < samples; ++i)
        for (int kind = 0; kind < kKinds; ++kind) figures[kind].push_back(Sample(&pair, kind));
    pair.quit.store(true);
    Sample(&pair, kRawFutex);
    WaitForSingleObject(thread, 2000);

    std::printf("samples %d gap_us 3000\n", samples);
    for (int kind = 0; kind < kKinds; ++kind)
        std::printf("%s_us median %.1f p90 %.1f\n", kKindNames[kind], Median(figures[kind]),
                    Percentile(figures[kind], 0.9));
    for (int kind = kEventSingle; kind < kKinds; ++kind)
        std::printf("ratio %s/raw_futex median %.2f\n", kKindNames[kind],
                    Median(figures[kind]) / Median(figures[kRawFutex]));
    return 0;
}
