// bench_timing.h: what the latency benchmarks share — the steady clock in nanoseconds, the idle gap
// before each signal, the raw futex hand-off they measure against, and the median and percentiles
// of their samples.
#ifndef BENCH_BENCH_TIMING_H
#define BENCH_BENCH_TIMING_H

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline long long NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// The gap before each signal (3 ms, as a scan's worker sees it: it sleeps until the engine's event
// comes): long enough that the waiter is asleep in the kernel, not spinning.
inline void IdleGap() { std::this_thread::sleep_for(std::chrono::microseconds(3000)); }

// The host's own primitive, the anchor of every hand-off figure: the waiter sleeps in FUTEX_WAIT
// while the word is 0; the signaller stores 1 and wakes it with FUTEX_WAKE.
inline void FutexWait(std::atomic<int> *word, int value) {
    syscall(SYS_futex, reinterpret_cast<int *>(word), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
}
inline void FutexWake(std::atomic<int> *word) {
    syscall(SYS_futex, reinterpret_cast<int *>(word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}
// The waiter's side: returns once the word was set, and clears it for the next hand-off.
inline void FutexAwaitSet(std::atomic<int> *word) {
    while (word->load() == 0) FutexWait(word, 0);
    word->store(0);
}
inline void FutexSetAndWake(std::atomic<int> *word) {
    word->store(1);
    FutexWake(word);
}

inline double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}
inline double Median(const std::vector<double> &v) { return Percentile(v, 0.5); }

} // namespace bench

#endif
