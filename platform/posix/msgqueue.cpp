// msgqueue.cpp: the point-to-point message queues of the emulation (see msgqueue.h).
//
// A queue is shared by its ends, and every end is a kernel object the waits accept. A queue's state
// is guarded by its own mutex, and its ends' signalled states are brought in line with it inside a
// kernel section taken under that mutex (order: names, queue, kernel), so they always match. A read
// or write that has to wait does so through BlockingWait on the queue's mutex and condition: a
// thread ended by TerminateThread there leaves no lock held.
#include "internal.h"

#include <map>

#include "../common/msgqueue_store.h"

using namespace jqplat::detail;

namespace {

struct QueueEnd;

struct Queue : QueueStore {
    explicit Queue(const MSGQUEUEOPTIONS &o, std::u16string n) : QueueStore(o), name(std::move(n)) {}
    ~Queue() {
        pthread_cond_destroy(&changed);
        pthread_mutex_destroy(&mutex);
    }
    const std::u16string name;
    std::vector<QueueEnd *> ends; // the open ends
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t changed = PTHREAD_COND_INITIALIZER;
};

// Named queues of the process; an entry goes when the queue's last end is closed. Never destroyed,
// as the emulation's other process-wide tables.
pthread_mutex_t g_namesLock = PTHREAD_MUTEX_INITIALIZER;
std::map<std::u16string, std::weak_ptr<Queue>> &Names() {
    static auto *names = new std::map<std::u16string, std::weak_ptr<Queue>>;
    return *names;
}

void UpdateLocked(Queue &q);

struct QueueEnd : Waitable {
    QueueEnd(std::shared_ptr<Queue> q, bool r) : Waitable(ObjectKind::MsgQueue, true), queue(std::move(q)), read(r) {}
    const std::shared_ptr<Queue> queue;
    const bool read;
    bool open = true; // queue mutex; false once its handle is closed

    // Leaves the queue at once, so that the other side sees it go and a call blocked on this end
    // returns, although that call still holds the object.
    void HandleClosed() override {
        pthread_mutex_lock(&g_namesLock);
        pthread_mutex_lock(&queue->mutex);
        if (open) {
            open = false;
            Queue &q = *queue;
            for (size_t i = 0; i < q.ends.size(); ++i)
                if (q.ends[i] == this) q.ends.erase(q.ends.begin() + long(i));
            q.Leave(read);
            if (q.ends.empty() && !q.name.empty()) Names().erase(q.name);
            UpdateLocked(q);
        }
        pthread_mutex_unlock(&queue->mutex);
        pthread_mutex_unlock(&g_namesLock);
    }
};

// With the queue's mutex held: brings the ends' signalled states in line and wakes blocked calls.
void UpdateLocked(Queue &q) {
    {
        KernelSection section;
        for (QueueEnd *end : q.ends) {
            bool ready = end->read ? !q.Empty() : !q.Full();
            if (!ready)
                end->signalled = false;
            else if (!end->signalled)
                SignalLocked(end, section);
        }
    }
    pthread_cond_broadcast(&q.changed);
}

HANDLE NewEnd(const std::shared_ptr<Queue> &q, bool read) {
    auto end = std::make_shared<QueueEnd>(q, read);
    pthread_mutex_lock(&q->mutex);
    q->ends.push_back(end.get());
    q->Join(read);
    UpdateLocked(*q);
    pthread_mutex_unlock(&q->mutex);
    return InsertHandle(end);
}

std::shared_ptr<QueueEnd> FindEnd(HANDLE h) {
    std::shared_ptr<QueueEnd> end = LookupHandleOf<QueueEnd>(h, ObjectKind::MsgQueue);
    if (!end) SetLastError(ERROR_INVALID_HANDLE);
    return end;
}

struct EndWait {
    QueueEnd *end;
};
bool Readable(void *arg) {
    QueueEnd *end = static_cast<EndWait *>(arg)->end;
    return !end->open || !end->queue->Empty();
}
bool Writable(void *arg) {
    QueueEnd *end = static_cast<EndWait *>(arg)->end;
    return !end->open || !end->queue->Full();
}

// The queue's mutex held on entry, let go on return. Each call ends with its result and last error.
BOOL Fail(Queue &q, DWORD error) {
    pthread_mutex_unlock(&q.mutex);
    SetLastError(error);
    return FALSE;
}

} // namespace

PLATFORM_API HANDLE WINAPI CreateMsgQueue(LPCWSTR lpszName, LPMSGQUEUEOPTIONS o) {
    if (!ValidOptions(o, true)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    std::u16string name = Wide(lpszName);
    std::shared_ptr<Queue> q;
    bool existed = false;
    // The names lock is held until the new end has joined, so that a close of the queue's last
    // end cannot take the name away in between.
    pthread_mutex_lock(&g_namesLock);
    if (!name.empty()) {
        auto it = Names().find(name);
        if (it != Names().end()) q = it->second.lock();
        existed = q != nullptr;
    }
    if (!q) {
        // Only the first end's options make the queue; later ends of a named queue choose their side.
        q = std::make_shared<Queue>(*o, name);
        if (!name.empty()) Names()[name] = q;
    }
    HANDLE h = NewEnd(q, o->bReadAccess != FALSE);
    pthread_mutex_unlock(&g_namesLock);
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

PLATFORM_API HANDLE WINAPI OpenMsgQueue(HANDLE, HANDLE hMsgQ, LPMSGQUEUEOPTIONS o) {
    if (!ValidOptions(o, false)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    std::shared_ptr<QueueEnd> end = FindEnd(hMsgQ);
    if (!end) return NULL;
    return NewEnd(end->queue, o->bReadAccess != FALSE);
}

PLATFORM_API BOOL WINAPI ReadMsgQueue(HANDLE hMsgQ, LPVOID lpBuffer, DWORD cbBufferSize, LPDWORD lpNumberOfBytesRead,
                                      DWORD dwTimeout, DWORD *pdwFlags) {
    std::shared_ptr<QueueEnd> end = FindEnd(hMsgQ);
    if (!end) return FALSE;
    if (!end->read) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    Queue &q = *end->queue;
    pthread_mutex_lock(&q.mutex);
    if (!end->open) return Fail(q, ERROR_INVALID_HANDLE);
    // Broken is looked at once: a read already waiting stays until a message, its time-out or its close.
    if (q.Empty() && q.Broken(true)) return Fail(q, ERROR_PIPE_NOT_CONNECTED);
    EndWait wait{end.get()};
    BlockingWait(&q.mutex, &q.changed, dwTimeout, Readable, &wait);
    if (!end->open) return Fail(q, ERROR_INVALID_HANDLE);
    if (q.Empty()) return Fail(q, ERROR_TIMEOUT);
    QueueMessage m = q.Pop();
    UpdateLocked(q);
    pthread_mutex_unlock(&q.mutex);
    return Deliver(m, lpBuffer, cbBufferSize, lpNumberOfBytesRead, pdwFlags);
}

PLATFORM_API BOOL WINAPI WriteMsgQueue(HANDLE hMsgQ, LPVOID lpBuffer, DWORD cbDataSize, DWORD dwTimeout,
                                       DWORD dwFlags) {
    std::shared_ptr<QueueEnd> end = FindEnd(hMsgQ);
    if (!end) return FALSE;
    if (end->read) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    Queue &q = *end->queue;
    if (DWORD refusal = RefuseToWrite(q, lpBuffer, cbDataSize)) {
        SetLastError(refusal);
        return FALSE;
    }
    QueueMessage m;
    m.bytes.assign(static_cast<const BYTE *>(lpBuffer), static_cast<const BYTE *>(lpBuffer) + (lpBuffer ? cbDataSize : 0));
    m.flags = dwFlags;
    pthread_mutex_lock(&q.mutex);
    if (!end->open) return Fail(q, ERROR_INVALID_HANDLE);
    if (q.Broken(false)) return Fail(q, ERROR_PIPE_NOT_CONNECTED);
    if (!(dwFlags & MSGQUEUE_MSGALERT)) {
        EndWait wait{end.get()};
        BlockingWait(&q.mutex, &q.changed, dwTimeout, Writable, &wait);
        if (!end->open) return Fail(q, ERROR_INVALID_HANDLE);
    }
    if (!q.Push(std::move(m))) return Fail(q, ERROR_TIMEOUT);
    UpdateLocked(q);
    pthread_mutex_unlock(&q.mutex);
    return TRUE;
}

PLATFORM_API BOOL WINAPI GetMsgQueueInfo(HANDLE hMsgQ, LPMSGQUEUEINFO lpInfo) {
    std::shared_ptr<QueueEnd> end = FindEnd(hMsgQ);
    if (!end) return FALSE;
    if (!lpInfo || lpInfo->dwSize != sizeof(MSGQUEUEINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    pthread_mutex_lock(&end->queue->mutex);
    end->queue->Describe(lpInfo);
    pthread_mutex_unlock(&end->queue->mutex);
    return TRUE;
}

PLATFORM_API BOOL WINAPI CloseMsgQueue(HANDLE hMsgQ) {
    if (!FindEnd(hMsgQ)) return FALSE;
    return CloseHandle(hMsgQ);
}
