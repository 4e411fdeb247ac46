// message.cpp: the per-thread message queues of the emulated desktop: posting, sending across threads,
// GetMessageW / PeekMessageW, dispatch and MsgWaitForMultipleObjects.
//
// A queue is read in Windows' order: messages sent from other threads are handled first (inside
// GetMessageW or PeekMessageW, or while the thread itself waits for the reply to a send), then posted
// messages, then WM_QUIT once nothing posted is left, then keyboard input. Differences from Windows,
// kept on purpose: MsgWaitForMultipleObjects reports input whenever the queue holds any, not only
// input that arrived since the thread last looked; there are no timers, paint or mouse messages.

#include <algorithm>

#include "desktop_internal.h"
#include "desktop_journal.h"
#include "platform/emulation.h"

namespace jqplat::detail::desk {

void EndThread(DWORD threadId); // window.cpp

namespace {

struct PostedTag;
using PostedJournal = Journal<jqplat::PostedMessage, PostedTag>;

// Ends the thread's part of the desktop when the thread ends (also when TerminateThread unwinds it).
struct ThreadEnd {
    DWORD threadId = 0;
    ~ThreadEnd() {
        if (threadId)
            EndThread(threadId);
    }
};
thread_local ThreadEnd t_end;

struct Filter {
    HWND hwnd;
    UINT min;
    UINT max;
};

bool Matches(const MSG &m, const Filter &f) {
    if (f.hwnd == reinterpret_cast<HWND>(-1)) {
        if (m.hwnd)
            return false;
    } else if (f.hwnd && !IsSelfOrDescendant(f.hwnd, m.hwnd)) {
        return false;
    }
    if (f.min == 0 && f.max == 0)
        return true;
    return m.message >= f.min && m.message <= f.max;
}

std::deque<QueuedMessage>::iterator FindMatch(std::deque<QueuedMessage> &list, const Filter &f) {
    return std::find_if(list.begin(), list.end(), [&](const QueuedMessage &q) { return Matches(q.msg, f); });
}

struct ReadWait {
    Queue *queue;
    Filter filter;
};
bool SomethingToRead(void *arg) {
    auto *w = static_cast<ReadWait *>(arg);
    Queue &q = *w->queue;
    return !q.sent.empty() || q.quit || FindMatch(q.posted, w->filter) != q.posted.end() ||
           FindMatch(q.input, w->filter) != q.input.end();
}

struct ReplyWait {
    Queue *queue;
    SentMessage *message;
};
bool ReplyOrIncoming(void *arg) {
    auto *w = static_cast<ReplyWait *>(arg);
    return w->message->done || !w->queue->sent.empty();
}

WNDPROC ProcOf(HWND hwnd) {
    Window *w = Find(hwnd);
    return w ? w->proc : nullptr;
}

// Runs a message sent by another thread on this one, then lets the sender go. Called without the lock.
void HandleSent(const std::shared_ptr<SentMessage> &m) {
    WNDPROC proc;
    {
        Lock lock;
        proc = ProcOf(m->hwnd);
    }
    const LRESULT result = proc ? proc(m->hwnd, m->message, m->wParam, m->lParam) : 0;
    Lock lock;
    m->result = result;
    m->done = true;
    if (m->sender)
        pthread_cond_broadcast(&m->sender->cond);
}

// Handles every message other threads have sent to this one; the lock is held on entry and exit.
void HandleAllSent(Lock &lock, Queue &q) {
    while (!q.sent.empty()) {
        std::shared_ptr<SentMessage> m = q.sent.front();
        q.sent.pop_front();
        lock.Unlock();
        HandleSent(m);
        lock.Relock();
    }
}

enum class Read { kMessage, kQuit, kNothing, kBadWindow };

Read ReadQueue(LPMSG out, const Filter &filter, bool remove, bool block) {
    Lock lock;
    for (;;) {
        if (filter.hwnd && filter.hwnd != reinterpret_cast<HWND>(-1) && !Find(filter.hwnd))
            return Read::kBadWindow;
        Queue &q = CurrentQueue();
        HandleAllSent(lock, q);
        auto it = FindMatch(q.posted, filter);
        if (it != q.posted.end()) {
            *out = it->msg;
            if (remove)
                q.posted.erase(it);
            return Read::kMessage;
        }
        if (q.quit) {
            *out = MSG{NULL, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, TickCount(), {0, 0}};
            if (remove)
                q.quit = false;
            return Read::kQuit;
        }
        it = FindMatch(q.input, filter);
        if (it != q.input.end()) {
            *out = it->msg;
            if (remove) {
                // From now on GetKeyState on this thread answers as of this key, as on Windows.
                q.keys = *it->keys;
                q.readInput = true;
                q.input.erase(it);
            }
            return Read::kMessage;
        }
        if (!block)
            return Read::kNothing;
        ReadWait wait{&q, filter};
        Wait(lock, &q.cond, INFINITE, SomethingToRead, &wait);
    }
}

// A reader in GetMessageW to wake once the desktop lock is let go: woken while the poster still
// holds it, the reader would at once block again on that lock. (The queue is kept alive for it.)
struct PendingWake {
    std::shared_ptr<Queue> queue;
    void Send() {
        if (queue)
            pthread_cond_broadcast(&queue->cond);
    }
};

// Appends to a queue under the lock; false when the queue is full. The caller sends the wake with
// the lock released; the event of MsgWaitForMultipleObjects is set here, while it surely exists.
bool Append(const std::shared_ptr<Queue> &q, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
            PendingWake *wake) {
    if (q->posted.size() >= kPostedQuota)
        return false;
    q->posted.push_back(QueuedMessage{MSG{hwnd, message, wParam, lParam, TickCount(), {0, 0}}, nullptr});
    wake->queue = q;
    if (q->wakeEvent)
        SetEvent(q->wakeEvent);
    return true;
}

void Journal(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD from, DWORD to, BOOL posted) {
    PostedJournal::Append(jqplat::PostedMessage{hwnd, message, wParam, lParam, TickCount(), from, to, posted});
}

} // namespace

Queue::Queue(DWORD id) : threadId(id) {
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    pthread_cond_init(&cond, &attr);
    pthread_condattr_destroy(&attr);
}

Queue::~Queue() { pthread_cond_destroy(&cond); }

bool Wait(Lock &lock, pthread_cond_t *cond, DWORD timeoutMs, bool (*ready)(void *), void *arg) {
    // A cancellation (TerminateThread) unwinds out of the wait having released the mutex already;
    // the lock must not release it again. A destructor sees the unwind without catching it.
    struct ForgetOnUnwind {
        Lock &lock;
        bool armed = true;
        ~ForgetOnUnwind() {
            if (armed) lock.Forget();
        }
    } unwinding{lock};
    bool isReady = BlockingWait(&Desk().mutex, cond, timeoutMs, ready, arg);
    unwinding.armed = false;
    return isReady;
}

Queue &CurrentQueue() {
    const DWORD id = GetCurrentThreadId();
    Desktop &d = Desk();
    auto it = d.queues.find(id);
    if (it != d.queues.end())
        return *it->second;
    auto q = std::make_shared<Queue>(id);
    d.queues.emplace(id, q);
    t_end.threadId = id;
    return *q;
}

std::shared_ptr<Queue> QueueOf(DWORD threadId) {
    auto it = Desk().queues.find(threadId);
    return it == Desk().queues.end() ? nullptr : it->second;
}

void Wake(Queue &q) {
    pthread_cond_broadcast(&q.cond);
    if (q.wakeEvent)
        SetEvent(q.wakeEvent);
}

LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Lock lock;
    Window *w = Find(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    Queue &self = CurrentQueue();
    if (w->ownerThread == self.threadId) {
        WNDPROC proc = w->proc;
        lock.Unlock();
        return proc(hwnd, message, wParam, lParam);
    }
    std::shared_ptr<Queue> target = QueueOf(w->ownerThread);
    if (!target || target->dead)
        return 0;
    auto m = std::make_shared<SentMessage>();
    *m = SentMessage{hwnd, message, wParam, lParam, QueueOf(self.threadId)};
    target->sent.push_back(m);
    Wake(*target);
    // While waiting, this thread handles what others send to it, so that two threads sending to
    // each other do not deadlock.
    for (;;) {
        ReplyWait wait{&self, m.get()};
        Wait(lock, &self.cond, INFINITE, ReplyOrIncoming, &wait);
        if (m->done)
            return m->result;
        HandleAllSent(lock, self);
    }
}

void Notify(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Lock lock;
    Window *w = Find(hwnd);
    if (!w)
        return;
    if (w->ownerThread == CurrentQueue().threadId) {
        WNDPROC proc = w->proc;
        lock.Unlock();
        proc(hwnd, message, wParam, lParam);
        return;
    }
    std::shared_ptr<Queue> target = QueueOf(w->ownerThread);
    if (!target || target->dead)
        return;
    auto m = std::make_shared<SentMessage>();
    *m = SentMessage{hwnd, message, wParam, lParam, nullptr};
    target->sent.push_back(m);
    Wake(*target);
}

void ResetMessages() {
    for (auto &entry : Desk().queues) {
        Queue &q = *entry.second;
        q.posted.clear();
        q.input.clear();
        q.quit = false;
        q.quitCode = 0;
        q.readInput = false;
        q.keys.fill(0);
        // Senders still waiting get 0, as if the window had gone.
        for (auto &m : q.sent) {
            m->done = true;
            if (m->sender)
                pthread_cond_broadcast(&m->sender->cond);
        }
        q.sent.clear();
        pthread_cond_broadcast(&q.cond);
    }
}

} // namespace jqplat::detail::desk

using namespace jqplat::detail::desk;

std::vector<jqplat::PostedMessage> jqplat::PostedMessages() { return PostedJournal::Snapshot(); }

PLATFORM_API BOOL WINAPI PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (!hWnd) {
        const DWORD self = GetCurrentThreadId();
        return PostThreadMessageW(self, Msg, wParam, lParam);
    }
    DWORD from = 0, to = 0;
    BOOL posted = FALSE;
    DWORD error = ERROR_SUCCESS;
    PendingWake wake;
    {
        Lock lock;
        from = CurrentQueue().threadId;
        Window *w = Find(hWnd);
        std::shared_ptr<Queue> q = w ? QueueOf(w->ownerThread) : nullptr;
        if (!w || !q || q->dead) {
            error = ERROR_INVALID_WINDOW_HANDLE;
        } else {
            to = w->ownerThread;
            posted = Append(q, hWnd, Msg, wParam, lParam, &wake) ? TRUE : FALSE;
            if (!posted)
                error = kErrorNotEnoughQuota;
        }
    }
    wake.Send();
    Journal(hWnd, Msg, wParam, lParam, from, to, posted);
    if (!posted)
        SetLastError(error);
    return posted;
}

PLATFORM_API BOOL WINAPI PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
    DWORD from = 0;
    BOOL posted = FALSE;
    DWORD error = ERROR_SUCCESS;
    PendingWake wake;
    {
        Lock lock;
        from = CurrentQueue().threadId;
        std::shared_ptr<Queue> q = QueueOf(idThread);
        if (!q || q->dead) {
            error = kErrorInvalidThreadId; // a thread without a queue cannot take messages
        } else {
            posted = Append(q, NULL, Msg, wParam, lParam, &wake) ? TRUE : FALSE;
            if (!posted)
                error = kErrorNotEnoughQuota;
        }
    }
    wake.Send();
    Journal(NULL, Msg, wParam, lParam, from, idThread, posted);
    if (!posted)
        SetLastError(error);
    return posted;
}

PLATFORM_API LRESULT WINAPI SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    return Send(hWnd, Msg, wParam, lParam);
}

PLATFORM_API BOOL WINAPI GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
    if (!lpMsg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    switch (ReadQueue(lpMsg, Filter{hWnd, wMsgFilterMin, wMsgFilterMax}, true, true)) {
    case Read::kBadWindow:
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    case Read::kQuit:
        return FALSE;
    default:
        // A WM_QUIT that someone posted ends the loop as PostQuitMessage's does.
        return lpMsg->message == WM_QUIT ? FALSE : TRUE;
    }
}

PLATFORM_API BOOL WINAPI PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                                      UINT wRemoveMsg) {
    if (!lpMsg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    switch (ReadQueue(lpMsg, Filter{hWnd, wMsgFilterMin, wMsgFilterMax}, (wRemoveMsg & PM_REMOVE) != 0, false)) {
    case Read::kBadWindow:
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    case Read::kNothing:
        return FALSE;
    default:
        return TRUE;
    }
}

PLATFORM_API LRESULT WINAPI DispatchMessageW(const MSG *lpMsg) {
    if (!lpMsg || !lpMsg->hwnd)
        return 0; // thread messages have no window to go to
    WNDPROC proc;
    {
        Lock lock;
        Window *w = Find(lpMsg->hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        proc = w->proc;
    }
    return proc(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

PLATFORM_API void WINAPI PostQuitMessage(int nExitCode) {
    Lock lock;
    Queue &q = CurrentQueue();
    q.quit = true;
    q.quitCode = nExitCode;
    Wake(q);
}

PLATFORM_API DWORD WINAPI MsgWaitForMultipleObjects(DWORD nCount, const HANDLE *pHandles, BOOL fWaitAll,
                                                    DWORD dwMilliseconds, DWORD dwWakeMask) {
    if (nCount >= MAXIMUM_WAIT_OBJECTS || (nCount && !pHandles)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    if (dwWakeMask == 0) {
        // No input can end the wait: only the objects, or the time.
        if (nCount)
            return WaitForMultipleObjects(nCount, pHandles, fWaitAll, dwMilliseconds);
        Sleep(dwMilliseconds);
        return WAIT_TIMEOUT;
    }
    HANDLE wake;
    {
        Lock lock;
        Queue &q = CurrentQueue();
        if (!q.wakeEvent) {
            q.wakeEvent = CreateEventW(NULL, TRUE, FALSE, NULL);
            if (!q.wakeEvent)
                return WAIT_FAILED;
        }
        wake = q.wakeEvent;
        // The event stands for "the queue holds something": reset and set under the lock, so that a
        // message posted at any moment leaves it set.
        const bool pending = !q.sent.empty() || !q.posted.empty() || q.quit || !q.input.empty();
        if (pending)
            SetEvent(wake);
        else
            ResetEvent(wake);
    }
    std::vector<HANDLE> handles(pHandles, pHandles + nCount);
    handles.push_back(wake);
    return WaitForMultipleObjects(nCount + 1, handles.data(), fWaitAll, dwMilliseconds);
}
