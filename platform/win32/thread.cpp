// thread.cpp: the CreateThread that honours the injected faults and remembers the handles it
// handed out, for the process counts.
#include "internal.h"

#include <set>

#include "../common/thread_fault.h"

namespace jqplat::detail {
namespace {

SRWLOCK g_lock = SRWLOCK_INIT;
std::set<HANDLE> g_threads; // thread handles CreateThread handed out

} // namespace

void ForgetThread(HANDLE h) {
    Hold hold(g_lock);
    g_threads.erase(h);
}

size_t OpenThreadHandles() {
    Hold hold(g_lock);
    return g_threads.size();
}

} // namespace jqplat::detail

using namespace jqplat;
using namespace jqplat::detail;

extern "C" {

HANDLE WINAPI JqCeCreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                               LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter, DWORD dwCreationFlags,
                               LPDWORD lpThreadId) {
    DWORD error = 0;
    if (ThreadCreationRefused(&error)) {
        SetLastError(error);
        return NULL;
    }
    HANDLE h = CreateThread(lpThreadAttributes, dwStackSize, lpStartAddress, lpParameter, dwCreationFlags, lpThreadId);
    if (h) {
        Hold hold(g_lock);
        g_threads.insert(h);
    }
    return h;
}

} // extern "C"
