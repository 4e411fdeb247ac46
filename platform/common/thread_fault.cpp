// thread_fault.cpp: the thread-creation fault of platform/emulation.h, for both platform layers.
#include "thread_fault.h"

#include <mutex>

#include "layer.h"
#include "platform/emulation.h"

namespace {

struct ThreadFault {
    std::mutex lock;
    bool armed = false;
    DWORD allowed = 0;
    DWORD error = 0;
};

ThreadFault &Fault() {
    static ThreadFault *fault = new ThreadFault; // leaked: threads may be made while the process ends
    return *fault;
}

} // namespace

namespace jqplat {

JQ_COMMON_EXPORT void FailThreadCreationAfter(DWORD creationsAllowed, DWORD error) {
    ThreadFault &f = Fault();
    std::lock_guard<std::mutex> hold(f.lock);
    f.armed = true;
    f.allowed = creationsAllowed;
    f.error = error;
}

JQ_COMMON_EXPORT void ClearThreadFaults() {
    ThreadFault &f = Fault();
    std::lock_guard<std::mutex> hold(f.lock);
    f.armed = false;
}

namespace detail {

bool ThreadCreationRefused(DWORD *error) {
    ThreadFault &f = Fault();
    std::lock_guard<std::mutex> hold(f.lock);
    if (!f.armed) return false;
    if (f.allowed > 0) {
        --f.allowed;
        return false;
    }
    f.armed = false;
    *error = f.error;
    return true;
}

} // namespace detail
} // namespace jqplat
