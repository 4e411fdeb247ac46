// msgqueue.cpp: CE point-to-point message queues (the power manager writing into them lives in
// platform/common, over these calls).
//
// Each queue handle is a real manual-reset event owned here: set on a read end while a message
// waits, on a write end while there is room, so WaitForSingleObject works on it unchanged.
// One lock and one condition variable serve every queue; queues are few and quiet.
#include "internal.h"

#include <map>
#include <memory>
#include <vector>

#include "../common/msgqueue_store.h"

namespace jqplat::detail {
namespace {

struct Queue : QueueStore {
    Queue(const MSGQUEUEOPTIONS &o, std::wstring n) : QueueStore(o), name(std::move(n)) {}
    const std::wstring name;
    std::vector<HANDLE> readEvents, writeEvents;
};

struct End {
    std::shared_ptr<Queue> queue;
    bool read;
    unsigned long long serial; // tells a closed end from a new one that got the same handle value
};

SRWLOCK g_lock = SRWLOCK_INIT;
CONDITION_VARIABLE g_changed = CONDITION_VARIABLE_INIT;
std::map<HANDLE, End> g_ends;
std::map<std::wstring, std::weak_ptr<Queue>> g_named;

// With the lock held: brings the ends' events in line with the queue and wakes waiters.
void Update(Queue &q) {
    for (HANDLE h : q.readEvents) q.Empty() ? ResetEvent(h) : SetEvent(h);
    for (HANDLE h : q.writeEvents) q.Full() ? ResetEvent(h) : SetEvent(h);
    WakeAllConditionVariable(&g_changed);
}

// With the lock held: makes a new end of 'q'.
HANDLE AddEnd(const std::shared_ptr<Queue> &q, bool read) {
    HANDLE h = CreateEventW(NULL, TRUE, FALSE, NULL);
    if (!h) return NULL;
    static unsigned long long s_serial = 0;
    g_ends[h] = End{q, read, ++s_serial};
    q->Join(read);
    (read ? q->readEvents : q->writeEvents).push_back(h);
    Update(*q);
    return h;
}

// With the lock held: waits until woken or 'deadline' (GetTickCount64) passes; false on timeout.
bool WaitUntil(ULONGLONG deadline, DWORD timeout) {
    DWORD slice = INFINITE;
    if (timeout != INFINITE) {
        ULONGLONG now = GetTickCount64();
        if (now >= deadline) return false;
        slice = (DWORD)(deadline - now);
    }
    SleepConditionVariableSRW(&g_changed, &g_lock, slice, 0);
    return true;
}

bool Push(Queue &q, const void *data, DWORD size, DWORD flags) {
    QueueMessage m;
    m.bytes.assign(static_cast<const BYTE *>(data), static_cast<const BYTE *>(data) + (data ? size : 0));
    m.flags = flags;
    if (!q.Push(std::move(m))) return false;
    Update(q);
    return true;
}

} // namespace

bool CloseQueueHandle(HANDLE h) {
    AcquireSRWLockExclusive(&g_lock);
    auto it = g_ends.find(h);
    if (it == g_ends.end()) {
        ReleaseSRWLockExclusive(&g_lock);
        return false;
    }
    std::shared_ptr<Queue> q = it->second.queue;
    auto &events = it->second.read ? q->readEvents : q->writeEvents;
    q->Leave(it->second.read);
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i] == h) events.erase(events.begin() + i);
    g_ends.erase(it);
    Update(*q);
    if (q.use_count() == 1 && !q->name.empty()) g_named.erase(q->name);
    ReleaseSRWLockExclusive(&g_lock);
    CloseHandle(h);
    return true;
}

size_t OpenQueueHandles() {
    Hold hold(g_lock);
    return g_ends.size();
}

} // namespace jqplat::detail

using namespace jqplat;
using namespace jqplat::detail;

extern "C" {

HANDLE WINAPI CreateMsgQueue(LPCWSTR lpszName, LPMSGQUEUEOPTIONS o) {
    if (!ValidOptions(o, true)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    Hold hold(g_lock);
    std::shared_ptr<Queue> q;
    bool existed = false;
    if (lpszName && lpszName[0]) {
        auto it = g_named.find(lpszName);
        if (it != g_named.end()) q = it->second.lock();
        existed = q != nullptr;
    }
    if (!q) {
        q = std::make_shared<Queue>(*o, lpszName ? lpszName : L"");
        if (!q->name.empty()) g_named[q->name] = q;
    }
    HANDLE h = AddEnd(q, o->bReadAccess != FALSE);
    if (!h) {
        SetLastError(ERROR_OUTOFMEMORY);
        return NULL;
    }
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

HANDLE WINAPI OpenMsgQueue(HANDLE hSrcProc, HANDLE hMsgQ, LPMSGQUEUEOPTIONS o) {
    // Queues are shared inside this process only, so hSrcProc is not consulted.
    if (!ValidOptions(o, false)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    Hold hold(g_lock);
    auto it = g_ends.find(hMsgQ);
    if (it == g_ends.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return NULL;
    }
    HANDLE h = AddEnd(it->second.queue, o->bReadAccess != FALSE);
    if (!h) SetLastError(ERROR_OUTOFMEMORY);
    return h;
}

BOOL WINAPI ReadMsgQueue(HANDLE hMsgQ, LPVOID lpBuffer, DWORD cbBufferSize, LPDWORD lpNumberOfBytesRead,
                         DWORD dwTimeout, DWORD *pdwFlags) {
    const ULONGLONG deadline = GetTickCount64() + (dwTimeout == INFINITE ? 0 : dwTimeout);
    QueueMessage m;
    {
        Hold hold(g_lock);
        unsigned long long serial = 0;
        for (bool first = true;; first = false) {
            auto it = g_ends.find(hMsgQ); // looked up again after each wait: the handle may be gone
            if (it == g_ends.end() || (!first && it->second.serial != serial)) {
                SetLastError(ERROR_INVALID_HANDLE);
                return FALSE;
            }
            if (!it->second.read) {
                SetLastError(ERROR_ACCESS_DENIED);
                return FALSE;
            }
            serial = it->second.serial;
            Queue &q = *it->second.queue;
            if (!q.Empty()) {
                m = q.Pop();
                Update(q);
                break;
            }
            // Looked at once: a read already waiting stays until a message, its time-out or its close.
            if (first && q.Broken(true)) {
                SetLastError(ERROR_PIPE_NOT_CONNECTED);
                return FALSE;
            }
            if (!WaitUntil(deadline, dwTimeout)) {
                SetLastError(ERROR_TIMEOUT);
                return FALSE;
            }
        }
    }
    return Deliver(m, lpBuffer, cbBufferSize, lpNumberOfBytesRead, pdwFlags);
}

BOOL WINAPI WriteMsgQueue(HANDLE hMsgQ, LPVOID lpBuffer, DWORD cbDataSize, DWORD dwTimeout, DWORD dwFlags) {
    const ULONGLONG deadline = GetTickCount64() + (dwTimeout == INFINITE ? 0 : dwTimeout);
    Hold hold(g_lock);
    unsigned long long serial = 0;
    for (bool first = true;; first = false) {
        auto it = g_ends.find(hMsgQ);
        if (it == g_ends.end() || (!first && it->second.serial != serial)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (it->second.read) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        serial = it->second.serial;
        Queue &q = *it->second.queue;
        if (DWORD refusal = RefuseToWrite(q, lpBuffer, cbDataSize)) {
            SetLastError(refusal);
            return FALSE;
        }
        if (first && q.Broken(false)) {
            SetLastError(ERROR_PIPE_NOT_CONNECTED);
            return FALSE;
        }
        if (Push(q, lpBuffer, cbDataSize, dwFlags)) return TRUE;
        if (!WaitUntil(deadline, dwTimeout)) {
            SetLastError(ERROR_TIMEOUT);
            return FALSE;
        }
    }
}

BOOL WINAPI CloseMsgQueue(HANDLE hMsgQ) {
    if (CloseQueueHandle(hMsgQ)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

BOOL WINAPI GetMsgQueueInfo(HANDLE hMsgQ, LPMSGQUEUEINFO lpInfo) {
    Hold hold(g_lock);
    auto it = g_ends.find(hMsgQ);
    if (it == g_ends.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!lpInfo || lpInfo->dwSize != sizeof(MSGQUEUEINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    it->second.queue->Describe(lpInfo);
    return TRUE;
}

} // extern "C"
