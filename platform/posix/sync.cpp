// sync.cpp: events, waits, the cancellable blocking primitive, critical sections and interlocked
// operations of the emulation.
#include "internal.h"

#include <errno.h>
#include <semaphore.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <map>

namespace jqplat::detail {
namespace {

void UnlockMutex(void *mutex) { pthread_mutex_unlock(static_cast<pthread_mutex_t *>(mutex)); }

timespec MonotonicNow() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

timespec AddMs(timespec t, DWORD ms) {
    t.tv_sec += ms / 1000;
    t.tv_nsec += long(ms % 1000) * 1000000L;
    if (t.tv_nsec >= 1000000000L) {
        t.tv_sec += 1;
        t.tv_nsec -= 1000000000L;
    }
    return t;
}

bool Reached(const timespec &now, const timespec &deadline) {
    return now.tv_sec > deadline.tv_sec || (now.tv_sec == deadline.tv_sec && now.tv_nsec >= deadline.tv_nsec);
}

} // namespace

bool BlockingWait(pthread_mutex_t *mutex, pthread_cond_t *cond, DWORD timeoutMs, bool (*ready)(void *),
                  void *arg) {
    bool result = false;
    int oldState = 0;
    const timespec deadline = AddMs(MonotonicNow(), timeoutMs == INFINITE ? 0 : timeoutMs);
    // The cleanup handler is what makes TerminateThread safe: when the thread is cancelled inside
    // the condition wait (or at the entry check) it gets the mutex back and must not keep it.
    pthread_cleanup_push(UnlockMutex, mutex);
    // A termination already requested ends the thread here, even when nothing would block.
    pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, &oldState);
    pthread_testcancel();
    pthread_setcancelstate(oldState, nullptr);
    for (;;) {
        if (ready(arg)) {
            result = true;
            break;
        }
        if (timeoutMs == 0 || (timeoutMs != INFINITE && Reached(MonotonicNow(), deadline))) break;
        pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, &oldState);
        if (timeoutMs == INFINITE)
            pthread_cond_wait(cond, mutex);
        else
            pthread_cond_clockwait(cond, mutex, CLOCK_MONOTONIC, &deadline);
        pthread_setcancelstate(oldState, nullptr);
    }
    pthread_cleanup_pop(0);
    return result;
}

namespace {

pthread_mutex_t g_kernelLock = PTHREAD_MUTEX_INITIALIZER;

} // namespace

// One thread inside WaitForMultipleObjects. It lives on that thread's stack and is listed in each
// object it waits on until it is released (by a signal, its timeout or its termination). Whoever
// releases it posts 'wake' exactly once, after leaving the kernel section; the waiter does not let
// its stack frame go before it has taken that post.
struct Waiter {
    Waiter() { sem_init(&wake, 0, 0); }
    ~Waiter() { sem_destroy(&wake); }
    sem_t wake;
    Waitable *const *objects = nullptr;
    DWORD count = 0;
    WaitSlot *slot = nullptr; // the thread's slot while listed, cleared with the listing
    // The index that released it, kTerminatedWait, or -1. Written inside the section; read by the
    // waiter after the post without the lock (the post orders it).
    std::atomic<long> released{-1};
};

KernelSection::KernelSection() { pthread_mutex_lock(&g_kernelLock); }

KernelSection::~KernelSection() {
    pthread_mutex_unlock(&g_kernelLock);
    for (int i = 0; i < deferredCount_; ++i) sem_post(&deferred_[i]->wake);
}

void KernelSection::Wake(Waiter *waiter) {
    if (deferredCount_ < kDeferred)
        deferred_[deferredCount_++] = waiter;
    else
        sem_post(&waiter->wake);
}

namespace {

void Unlist(Waiter *waiter) {
    if (waiter->slot != nullptr) {
        waiter->slot->waiter = nullptr;
        waiter->slot = nullptr;
    }
    for (DWORD i = 0; i < waiter->count; ++i) {
        auto &list = waiter->objects[i]->waiters;
        list.erase(std::remove_if(list.begin(), list.end(), [&](const auto &w) { return w.first == waiter; }),
                   list.end());
    }
}

void Release(Waiter *waiter, long index, KernelSection &section) {
    waiter->released.store(index, std::memory_order_release);
    Unlist(waiter);
    section.Wake(waiter);
}

void ReleaseFirst(Waitable *object, KernelSection &section) {
    Release(object->waiters.front().first, object->waiters.front().second, section);
}

} // namespace

void SignalLocked(Waitable *object, KernelSection &section) {
    if (object->manualReset) {
        object->signalled = true;
        while (!object->waiters.empty()) ReleaseFirst(object, section);
        return;
    }
    // An auto-reset object hands itself to the longest waiter, or stays set for the next wait.
    if (!object->waiters.empty())
        ReleaseFirst(object, section);
    else
        object->signalled = true;
}

void PulseLocked(Waitable *object, KernelSection &section) {
    if (object->manualReset) {
        while (!object->waiters.empty()) ReleaseFirst(object, section);
    } else if (!object->waiters.empty()) {
        ReleaseFirst(object, section);
    }
    object->signalled = false;
}

void EndWaitForTermination(WaitSlot *slot) {
    KernelSection section;
    Waiter *waiter = slot->waiter;
    if (waiter != nullptr && waiter->released.load(std::memory_order_relaxed) < 0)
        Release(waiter, kTerminatedWait, section);
}

} // namespace jqplat::detail

using namespace jqplat::detail;

namespace {

struct Event : Waitable {
    Event(bool manual, std::u16string n) : Waitable(ObjectKind::Event, manual), name(std::move(n)) {}
    ~Event() override;
    const std::u16string name;
    DWORD data = 0; // SetEventData's value, guarded by the kernel section
};

// Named events of the process. Entries are weak: the object lives until its last handle closes.
std::mutex &NamesMutex() {
    static std::mutex m;
    return m;
}
using NameMap = std::map<std::u16string, std::weak_ptr<Event>>;
NameMap &Names() {
    // Never destroyed: see ProcessWide state in internal.h.
    static NameMap *names = new NameMap;
    return *names;
}

Event::~Event() {
    if (name.empty()) return;
    std::lock_guard<std::mutex> lock(NamesMutex());
    auto it = Names().find(name);
    // A new event of the same name may already have taken the entry.
    if (it != Names().end() && it->second.expired()) Names().erase(it);
}

std::shared_ptr<Event> FindEvent(HANDLE h) {
    std::shared_ptr<Event> event = LookupHandleOf<Event>(h, ObjectKind::Event);
    if (!event) SetLastError(ERROR_INVALID_HANDLE);
    return event;
}

// The sanitizer does not see the order that a timed semaphore wait gives: said here.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void *addr);
void NoteTaken(sem_t *sem) { __tsan_acquire(sem); }
#else
void NoteTaken(sem_t *) {}
#endif

// A termination already requested ends the thread here (when it was made by CreateThread). Not
// instrumented by AddressSanitizer: the cancellation leaves this frame without returning, and an
// instrumented frame would leave its red zones poisoned under the cleanup code that runs next.
__attribute__((no_sanitize_address)) void ActOnTermination() {
    int oldState = 0;
    pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, &oldState);
    pthread_testcancel();
    pthread_setcancelstate(oldState, nullptr);
}

// Sleeps until the waiter's post comes or timeoutMs passes (INFINITE: no limit), with
// cancellation off: a termination arrives as a post (kTerminatedWait).
bool SleepForPost(Waiter *waiter, DWORD timeoutMs) {
    timespec deadline{};
    if (timeoutMs != INFINITE) deadline = AddMs(MonotonicNow(), timeoutMs);
    int oldState = 0;
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &oldState);
    bool posted = false;
    for (;;) {
        int rc = timeoutMs == INFINITE ? sem_wait(&waiter->wake)
                                       : sem_clockwait(&waiter->wake, CLOCK_MONOTONIC, &deadline);
        if (rc == 0) {
            NoteTaken(&waiter->wake);
            posted = true;
            break;
        }
        if (errno != EINTR) break;
    }
    pthread_setcancelstate(oldState, nullptr);
    return posted;
}

// Takes a post that is due at once (its releaser is between its section's end and the post).
void TakeDuePost(Waiter *waiter) {
    SleepForPost(waiter, INFINITE);
}

// Ends a wait whose time ran out, or that the thread is unwinding out of: a release that came
// meanwhile still counts, and its post is taken before the waiter goes. Returns the index that
// released it, or -1.
long EndUnreleased(Waiter *waiter) {
    long released;
    {
        KernelSection section;
        released = waiter->released.load(std::memory_order_relaxed);
        if (released == -1) Unlist(waiter);
    }
    if (released != -1) TakeDuePost(waiter);
    return released;
}

// Takes the waiter off every list if the thread unwinds out of its wait (TerminateThread).
struct WaiterListing {
    Waiter *waiter;
    bool listed = false;
    ~WaiterListing() {
        if (listed) EndUnreleased(waiter);
    }
};

// WaitForMultipleObjects' body: wait-any over waitable objects.
DWORD WaitAny(Waitable *const *objects, DWORD count, DWORD timeoutMs) {
    Waiter waiter;
    waiter.objects = objects;
    waiter.count = count;
    WaitSlot *slot = timeoutMs != 0 ? CurrentWaitSlot() : nullptr;
    {
        KernelSection section;
        for (DWORD i = 0; i < count; ++i) {
            if (objects[i]->signalled) {
                if (!objects[i]->manualReset) objects[i]->signalled = false;
                return WAIT_OBJECT_0 + i;
            }
        }
        if (timeoutMs != 0) {
            for (DWORD i = 0; i < count; ++i) objects[i]->waiters.emplace_back(&waiter, i);
            if (slot != nullptr) {
                slot->waiter = &waiter;
                waiter.slot = slot;
            }
        }
    }
    // A poll, like every wait, is a point where TerminateThread takes effect, and a termination
    // requested before the wait ends the thread at its start.
    if (timeoutMs == 0) {
        ActOnTermination();
        return WAIT_TIMEOUT;
    }
    WaiterListing listing{&waiter, true};
    ActOnTermination();
    long released = SleepForPost(&waiter, timeoutMs) ? waiter.released.load(std::memory_order_acquire)
                                                     : EndUnreleased(&waiter);
    listing.listed = false;
    if (released == kTerminatedWait) ActOnTermination(); // does not return
    return released >= 0 ? WAIT_OBJECT_0 + DWORD(released) : WAIT_TIMEOUT;
}

} // namespace

PLATFORM_API HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState,
                                        LPCWSTR lpName) {
    if (FAIL_THIS_CALL(kCallEventCreate)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    std::u16string name = Wide(lpName);
    std::shared_ptr<Event> event;
    DWORD error = ERROR_SUCCESS;
    if (!name.empty()) {
        std::lock_guard<std::mutex> lock(NamesMutex());
        event = Names()[name].lock();
        if (event) {
            error = ERROR_ALREADY_EXISTS; // same object; the new flags are ignored, as on Windows
        } else {
            event = std::make_shared<Event>(bManualReset != FALSE, name);
            event->signalled = bInitialState != FALSE;
            Names()[name] = event;
        }
    } else {
        event = std::make_shared<Event>(bManualReset != FALSE, name);
        event->signalled = bInitialState != FALSE;
    }
    HANDLE handle = InsertHandle(event);
    SetLastError(error);
    return handle;
}

PLATFORM_API BOOL WINAPI EventModify(HANDLE hEvent, DWORD func) {
    std::shared_ptr<Event> event = FindEvent(hEvent);
    if (!event) return FALSE;
    if (func != EVENT_SET && func != EVENT_RESET && func != EVENT_PULSE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    KernelSection section;
    if (func == EVENT_SET)
        SignalLocked(event.get(), section);
    else if (func == EVENT_RESET)
        event->signalled = false;
    else
        PulseLocked(event.get(), section);
    return TRUE;
}

PLATFORM_API BOOL WINAPI SetEvent(HANDLE hEvent) { return EventModify(hEvent, EVENT_SET); }
PLATFORM_API BOOL WINAPI ResetEvent(HANDLE hEvent) { return EventModify(hEvent, EVENT_RESET); }
PLATFORM_API BOOL WINAPI PulseEvent(HANDLE hEvent) { return EventModify(hEvent, EVENT_PULSE); }

PLATFORM_API BOOL WINAPI SetEventData(HANDLE hEvent, DWORD dwData) {
    std::shared_ptr<Event> event = FindEvent(hEvent);
    if (!event) return FALSE;
    KernelSection section;
    event->data = dwData;
    return TRUE;
}

PLATFORM_API DWORD WINAPI GetEventData(HANDLE hEvent) {
    std::shared_ptr<Event> event = FindEvent(hEvent);
    if (!event) return 0;
    KernelSection section;
    return event->data;
}

namespace {

DWORD WaitForHandles(DWORD nCount, const HANDLE *lpHandles, BOOL fWaitAll, DWORD dwMilliseconds) {
    if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || !lpHandles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // Wait-all is not part of what the library uses; with one object it is the same as wait-any.
    if (fWaitAll && nCount > 1) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return WAIT_FAILED;
    }
    // The objects stay alive for the wait even when their handles are closed meanwhile. Waits on a
    // few objects (every wait of the library) keep them on the stack, without a heap allocation.
    constexpr DWORD kFew = 4;
    std::shared_ptr<KernelObject> fewHeld[kFew];
    std::vector<std::shared_ptr<KernelObject>> manyHeld(nCount > kFew ? nCount : 0);
    std::shared_ptr<KernelObject> *held = nCount > kFew ? manyHeld.data() : fewHeld;
    Waitable *objects[MAXIMUM_WAIT_OBJECTS];
    for (DWORD i = 0; i < nCount; ++i) {
        held[i] = LookupHandle(lpHandles[i]);
        if (!held[i] || (held[i]->kind != ObjectKind::Event && held[i]->kind != ObjectKind::Thread &&
                         held[i]->kind != ObjectKind::MsgQueue)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        objects[i] = static_cast<Waitable *>(held[i].get());
    }
    return WaitAny(objects, nCount, dwMilliseconds);
}

} // namespace

PLATFORM_API DWORD WINAPI WaitForMultipleObjects(DWORD nCount, const HANDLE *lpHandles, BOOL fWaitAll,
                                                 DWORD dwMilliseconds) {
    if (FAIL_THIS_CALL(kCallWait)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return WaitForHandles(nCount, lpHandles, fWaitAll, dwMilliseconds);
}

PLATFORM_API DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
    if (FAIL_THIS_CALL(kCallWait)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return WaitForHandles(1, &hHandle, FALSE, dwMilliseconds);
}

// ---- critical sections ----------------------------------------------------------------------------
// A recursive pthread mutex; OwnerThread and LockCount mirror what a debugger shows on Windows and
// are only written by the owner while it holds the lock.

PLATFORM_API void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION cs) {
    auto *mutex = new pthread_mutex_t;
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(mutex, &attr);
    pthread_mutexattr_destroy(&attr);
    cs->Impl = mutex;
    cs->OwnerThread = 0;
    cs->LockCount = 0;
}

PLATFORM_API void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION cs) {
    auto *mutex = static_cast<pthread_mutex_t *>(cs->Impl);
    if (!mutex) return;
    pthread_mutex_destroy(mutex);
    delete mutex;
    cs->Impl = nullptr;
}

PLATFORM_API void WINAPI EnterCriticalSection(LPCRITICAL_SECTION cs) {
    pthread_mutex_lock(static_cast<pthread_mutex_t *>(cs->Impl));
    cs->OwnerThread = GetCurrentThreadId();
    ++cs->LockCount;
}

PLATFORM_API BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
    if (pthread_mutex_trylock(static_cast<pthread_mutex_t *>(cs->Impl)) != 0) return FALSE;
    cs->OwnerThread = GetCurrentThreadId();
    ++cs->LockCount;
    return TRUE;
}

PLATFORM_API void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION cs) {
    if (--cs->LockCount == 0) cs->OwnerThread = 0;
    pthread_mutex_unlock(static_cast<pthread_mutex_t *>(cs->Impl));
}

// ---- interlocked operations (sequentially consistent, as the Windows ones are full barriers) -------

PLATFORM_API LONG WINAPI InterlockedIncrement(LONG volatile *lpAddend) {
    return __atomic_add_fetch(lpAddend, 1, __ATOMIC_SEQ_CST);
}
PLATFORM_API LONG WINAPI InterlockedDecrement(LONG volatile *lpAddend) {
    return __atomic_sub_fetch(lpAddend, 1, __ATOMIC_SEQ_CST);
}
PLATFORM_API LONG WINAPI InterlockedExchange(LONG volatile *Target, LONG Value) {
    return __atomic_exchange_n(Target, Value, __ATOMIC_SEQ_CST);
}
PLATFORM_API LONG WINAPI InterlockedCompareExchange(LONG volatile *Destination, LONG Exchange, LONG Comperand) {
    __atomic_compare_exchange_n(Destination, &Comperand, Exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return Comperand; // the initial value whether or not the exchange happened
}
PLATFORM_API LONG WINAPI InterlockedExchangeAdd(LONG volatile *Addend, LONG Value) {
    return __atomic_fetch_add(Addend, Value, __ATOMIC_SEQ_CST);
}
