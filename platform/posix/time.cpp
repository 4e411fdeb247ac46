// time.cpp: Sleep and GetTickCount of the emulation.
#include "internal.h"

#include "platform/emulation.h"

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>

namespace jqplat::detail {

DWORD TickCount() {
    // Host monotonic time, so the count runs on across the process as it does across a device's
    // uptime, and wraps after 49.7 days as GetTickCount does.
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return DWORD(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
}

} // namespace jqplat::detail

using namespace jqplat::detail;

namespace {
bool Never(void *) { return false; }
std::atomic<DWORD> g_sleepLimit{INFINITE};
} // namespace

void jqplat::LimitSleep(DWORD maxMs) { g_sleepLimit.store(maxMs, std::memory_order_relaxed); }

PLATFORM_API DWORD WINAPI GetTickCount(void) { return TickCount(); }

PLATFORM_API void WINAPI Sleep(DWORD dwMilliseconds) {
    dwMilliseconds = std::min(dwMilliseconds, g_sleepLimit.load(std::memory_order_relaxed));
    // Sleep is a blocking point like any wait: a terminated thread ends inside it.
    static pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    static pthread_cond_t never = PTHREAD_COND_INITIALIZER;
    pthread_mutex_lock(&mutex);
    BlockingWait(&mutex, &never, dwMilliseconds, Never, nullptr);
    pthread_mutex_unlock(&mutex);
    if (dwMilliseconds == 0) sched_yield();
}
