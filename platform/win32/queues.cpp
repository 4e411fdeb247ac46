// queues.cpp: CE point-to-point message queues, and power notifications written into them by an
// emulated power source that tests drive (jqplat::SendPowerNotification).
//
// Each queue handle is a real manual-reset event owned here: set on a read end while a message
// waits, on a write end while there is room, so WaitForSingleObject works on it unchanged.
// One lock and one condition variable serve every queue; queues are few and quiet.
#include "internal.h"
#include "platform/win32/power_source.h"

#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace jqplat::detail {
namespace {

struct Message {
    std::vector<BYTE> bytes;
    DWORD flags;
};

struct Queue {
    std::wstring name;
    DWORD flags = 0;
    DWORD maxMessages = 0; // 0: no limit
    DWORD maxMessage = 0;
    std::deque<Message> messages;
    bool hasAlert = false;
    Message alert;         // the one alert slot, read before the others
    int readers = 0;
    int writers = 0;       // write ends and power registrations
    std::vector<HANDLE> readEvents, writeEvents;

    bool Empty() const { return !hasAlert && messages.empty(); }
    bool Full() const { return maxMessages != 0 && messages.size() >= maxMessages; }
    bool Broken(bool forRead) const {
        return !(flags & MSGQUEUE_ALLOW_BROKEN) && (forRead ? writers : readers) == 0;
    }
};

struct End {
    std::shared_ptr<Queue> queue;
    bool read;
};

struct Registration {
    std::shared_ptr<Queue> queue;
    DWORD flags;
};

SRWLOCK g_lock = SRWLOCK_INIT;
CONDITION_VARIABLE g_changed = CONDITION_VARIABLE_INIT;
std::map<HANDLE, End> g_ends;
std::map<std::wstring, std::weak_ptr<Queue>> g_named;
std::map<HANDLE, Registration> g_registrations;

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
    g_ends[h] = End{q, read};
    if (read) {
        ++q->readers;
        q->readEvents.push_back(h);
    } else {
        ++q->writers;
        q->writeEvents.push_back(h);
    }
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
    Message m{std::vector<BYTE>(static_cast<const BYTE *>(data), static_cast<const BYTE *>(data) + size), flags};
    if (flags & MSGQUEUE_MSGALERT) {
        q.alert = std::move(m); // an alert replaces the previous one and needs no room
        q.hasAlert = true;
    } else {
        if (q.Full()) return false;
        q.messages.push_back(std::move(m));
    }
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
    (it->second.read ? q->readers : q->writers)--;
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i] == h) events.erase(events.begin() + i);
    g_ends.erase(it);
    Update(*q);
    if (q.use_count() == 1 && !q->name.empty()) g_named.erase(q->name);
    ReleaseSRWLockExclusive(&g_lock);
    CloseHandle(h);
    return true;
}

} // namespace jqplat::detail

using namespace jqplat;
using namespace jqplat::detail;

JQ_EXPORT int jqplat::SendPowerNotification(DWORD message, DWORD flags, std::u16string_view stateName) {
    // POWER_BROADCAST: Message, Flags, Length (bytes of the name with its terminator), the name.
    std::vector<BYTE> bytes(3 * sizeof(DWORD) + (stateName.size() + 1) * sizeof(WCHAR), 0);
    DWORD length = (DWORD)((stateName.size() + 1) * sizeof(WCHAR));
    memcpy(&bytes[0], &message, sizeof(DWORD));
    memcpy(&bytes[4], &flags, sizeof(DWORD));
    memcpy(&bytes[8], &length, sizeof(DWORD));
    memcpy(&bytes[12], stateName.data(), stateName.size() * sizeof(WCHAR));
    int delivered = 0;
    Hold hold(g_lock);
    for (auto &r : g_registrations) {
        if (!(r.second.flags & message)) continue;
        // The power manager does not wait for a full queue: the notification is lost, as on CE.
        if (bytes.size() <= r.second.queue->maxMessage && Push(*r.second.queue, bytes.data(), (DWORD)bytes.size(), 0))
            ++delivered;
    }
    return delivered;
}

extern "C" {

HANDLE WINAPI CreateMsgQueue(LPCWSTR lpszName, LPMSGQUEUEOPTIONS o) {
    if (!o || o->dwSize != sizeof(MSGQUEUEOPTIONS) || o->cbMaxMessage == 0) {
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
        q = std::make_shared<Queue>();
        q->flags = o->dwFlags;
        q->maxMessages = o->dwMaxMessages;
        q->maxMessage = o->cbMaxMessage;
        if (lpszName && lpszName[0]) {
            q->name = lpszName;
            g_named[q->name] = q;
        }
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
    if (!o || o->dwSize != sizeof(MSGQUEUEOPTIONS)) {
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
    Hold hold(g_lock);
    for (;;) {
        auto it = g_ends.find(hMsgQ); // looked up again after each wait: the handle may be gone
        if (it == g_ends.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (!it->second.read) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        Queue &q = *it->second.queue;
        if (!q.Empty()) {
            Message &m = q.hasAlert ? q.alert : q.messages.front();
            if (m.bytes.size() > cbBufferSize || (!lpBuffer && !m.bytes.empty())) {
                SetLastError(ERROR_INSUFFICIENT_BUFFER); // the message stays for a bigger buffer
                return FALSE;
            }
            if (!m.bytes.empty()) memcpy(lpBuffer, m.bytes.data(), m.bytes.size());
            if (lpNumberOfBytesRead) *lpNumberOfBytesRead = (DWORD)m.bytes.size();
            if (pdwFlags) *pdwFlags = m.flags;
            if (q.hasAlert) q.hasAlert = false;
            else q.messages.pop_front();
            Update(q);
            return TRUE;
        }
        if (q.Broken(true)) {
            SetLastError(ERROR_PIPE_NOT_CONNECTED);
            return FALSE;
        }
        if (!WaitUntil(deadline, dwTimeout)) {
            SetLastError(ERROR_TIMEOUT);
            return FALSE;
        }
    }
}

BOOL WINAPI WriteMsgQueue(HANDLE hMsgQ, LPVOID lpBuffer, DWORD cbDataSize, DWORD dwTimeout, DWORD dwFlags) {
    const ULONGLONG deadline = GetTickCount64() + (dwTimeout == INFINITE ? 0 : dwTimeout);
    Hold hold(g_lock);
    for (;;) {
        auto it = g_ends.find(hMsgQ);
        if (it == g_ends.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (it->second.read) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        Queue &q = *it->second.queue;
        if (cbDataSize > q.maxMessage || (!lpBuffer && cbDataSize)) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        if (q.Broken(false)) {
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

HANDLE WINAPI RequestPowerNotifications(HANDLE hMsgQ, DWORD Flags) {
    Hold hold(g_lock);
    auto it = g_ends.find(hMsgQ);
    if (it == g_ends.end() || !it->second.read) {
        SetLastError(ERROR_INVALID_HANDLE);
        return NULL;
    }
    if (Flags == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    // The registration's identity is a real handle of ours, so it can never equal another handle.
    HANDLE h = CreateEventW(NULL, TRUE, FALSE, NULL);
    if (!h) {
        SetLastError(ERROR_OUTOFMEMORY);
        return NULL;
    }
    g_registrations[h] = Registration{it->second.queue, Flags};
    ++it->second.queue->writers; // the power manager writes into the queue
    Update(*it->second.queue);
    return h;
}

BOOL WINAPI StopPowerNotifications(HANDLE h) {
    {
        Hold hold(g_lock);
        auto it = g_registrations.find(h);
        if (it == g_registrations.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        --it->second.queue->writers;
        Update(*it->second.queue);
        g_registrations.erase(it);
    }
    CloseHandle(h);
    return TRUE;
}

} // extern "C"
