// thread.cpp: CreateThread and the thread calls of the emulation, with termination by cancellation.
//
// Threads started here run with POSIX cancellation disabled; only the emulation's blocking points
// (BlockingWait) enable it, so TerminateThread (pthread_cancel) ends a thread only where it holds no
// emulation lock. The unwinding runs destructors and cleanup handlers on its way out; the thread's
// start frame notices it, records the exit code and signals the handle, then lets it finish.
//
// The loader's lock: as on Windows, a FreeLibrary holds it for its whole call, and every thread that
// CreateThread started takes it as it starts and as it ends (Windows tells every loaded library of
// both under that lock). So a thread ending while another thread unloads a library waits until the
// unload is done, and its handle is not signalled before: an unload that waits for such a thread
// waits out its own time-out. A thread waiting for the lock is at a blocking point, so
// TerminateThread ends it there; the lock is recursive, for a library's destructors that start
// threads or free libraries on the unloading thread.
//
// FreeLibraryAndExitThread must not unwind once the module is freed: the frames above it are
// typically code of that module, unmapped by then. The start frame of a CreateThread thread keeps a
// sigsetjmp point, and the call jumps straight back to it after the FreeLibrary (see there).
#include "internal.h"

#include <sched.h>
#include <setjmp.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "../common/thread_fault.h"

using namespace jqplat::detail;

namespace {

struct Thread : Waitable {
    Thread() : Waitable(ObjectKind::Thread, true) {}
    DWORD id = 0;
    LPTHREAD_START_ROUTINE start = nullptr;
    LPVOID param = nullptr;
    bool created = false;        // started by CreateThread (has a pthread that can be cancelled)
    pthread_t pthread{};
    std::shared_ptr<Thread> self; // the running thread's own reference, dropped when it ends

    // guarded by mutex
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t cond = PTHREAD_COND_INITIALIZER;
    DWORD suspendCount = 0;
    bool finished = false;
    bool ending = false;   // TerminateThread or ExitThread chose the exit code
    DWORD exitCode = STILL_ACTIVE;
    std::atomic<int> priority{THREAD_PRIORITY_NORMAL};
    WaitSlot waitSlot;
};

std::atomic<DWORD> g_nextThreadId{0x00010000};

DWORD NewThreadId() { return g_nextThreadId.fetch_add(4); }

struct LoaderLock {
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t cond = PTHREAD_COND_INITIALIZER;
    pthread_t owner{};
    unsigned depth = 0; // guarded by mutex
};
LoaderLock &Loader() {
    // Never destroyed: see ProcessWide state in internal.h.
    static LoaderLock *lock = new LoaderLock;
    return *lock;
}
bool LoaderFreeForThisThread(void *) {
    return Loader().depth == 0 || pthread_equal(Loader().owner, pthread_self());
}

// A thread's start or end, as the loader sees it: it waits while another thread holds the lock.
void PassLoaderLock() {
    LoaderLock &l = Loader();
    pthread_mutex_lock(&l.mutex);
    BlockingWait(&l.mutex, &l.cond, INFINITE, LoaderFreeForThisThread, nullptr);
    pthread_mutex_unlock(&l.mutex);
}

thread_local DWORD t_threadId = 0;
thread_local std::shared_ptr<Thread> t_thread;
// The start frame's return point for FreeLibraryAndExitThread, while the thread's routine runs.
thread_local sigjmp_buf *t_exitJump = nullptr;

bool NotSuspended(void *arg) { return static_cast<Thread *>(arg)->suspendCount == 0; }

// Records the end of the thread and releases its waiters; the code chosen by TerminateThread or
// ExitThread wins over the routine's own.
void Finish(Thread *thread, DWORD routineCode) {
    pthread_mutex_lock(&thread->mutex);
    if (!thread->ending) thread->exitCode = routineCode;
    thread->finished = true;
    pthread_mutex_unlock(&thread->mutex);
    if (thread->created) CountThread(-1);
    KernelSection section;
    SignalLocked(thread, section);
}

// Finishes the thread if its routine's frame is left by unwinding (TerminateThread or ExitThread
// cancel it): a destructor runs during a forced unwind without catching it, and so without binding
// the unwind's foreign exception object to a C++ reference.
struct FinishOnUnwind {
    Thread *thread;
    bool armed = true;
    ~FinishOnUnwind() {
        if (!armed) return;
        t_exitJump = nullptr;
        Finish(thread, 0);
        t_thread.reset();
    }
};

// Runs the thread's routine (after any CREATE_SUSPENDED wait) and returns its code.
DWORD RunRoutine(Thread *thread) {
    FinishOnUnwind unwinding{thread};
    pthread_mutex_lock(&thread->mutex);
    BlockingWait(&thread->mutex, &thread->cond, INFINITE, NotSuspended, thread);
    pthread_mutex_unlock(&thread->mutex);
    PassLoaderLock();
    DWORD code = thread->start(thread->param);
    // Still armed: a TerminateThread while the end waits for the loader's lock finishes it here.
    PassLoaderLock();
    unwinding.armed = false;
    return code;
}

void *ThreadMain(void *arg) {
    // Set before the sigsetjmp and not changed after it, so still valid when the jump comes back.
    Thread *const thread = static_cast<Thread *>(arg);
    t_thread = std::move(thread->self);
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
    t_threadId = thread->id;
    sigjmp_buf exitJump;
    volatile DWORD code = 0;
    if (sigsetjmp(exitJump, 1) == 0) {
        t_exitJump = &exitJump;
        code = RunRoutine(thread);
    } else {
        // Back from FreeLibraryAndExitThread, whose exit code is recorded ('ending', so that
        // TerminateThread leaves the thread alone): its end passes the loader's lock here.
        t_exitJump = nullptr;
        PassLoaderLock();
    }
    // Returned, or back from FreeLibraryAndExitThread.
    t_exitJump = nullptr;
    Finish(thread, code);
    t_thread.reset();
    return nullptr;
}

std::shared_ptr<Thread> FindThread(HANDLE h) {
    std::shared_ptr<Thread> thread = LookupHandleOf<Thread>(h, ObjectKind::Thread);
    if (!thread) SetLastError(ERROR_INVALID_HANDLE);
    return thread;
}

} // namespace

namespace jqplat::detail {

WaitSlot *CurrentWaitSlot() { return t_thread && t_thread->created ? &t_thread->waitSlot : nullptr; }

std::shared_ptr<KernelObject> CurrentThreadObject() {
    if (!t_thread) {
        // A thread the emulation did not start (main, std::thread): an object for its priority
        // and pseudo handle; it cannot be terminated or waited for to end.
        t_thread = std::make_shared<Thread>();
        t_thread->id = GetCurrentThreadId();
    }
    return t_thread;
}

LoaderLockHeld::LoaderLockHeld() {
    LoaderLock &l = Loader();
    pthread_mutex_lock(&l.mutex);
    BlockingWait(&l.mutex, &l.cond, INFINITE, LoaderFreeForThisThread, nullptr);
    l.owner = pthread_self();
    ++l.depth;
    pthread_mutex_unlock(&l.mutex);
}

LoaderLockHeld::~LoaderLockHeld() {
    LoaderLock &l = Loader();
    pthread_mutex_lock(&l.mutex);
    if (--l.depth == 0) pthread_cond_broadcast(&l.cond);
    pthread_mutex_unlock(&l.mutex);
}

} // namespace jqplat::detail

PLATFORM_API DWORD WINAPI GetCurrentThreadId(void) {
    if (t_threadId == 0) t_threadId = NewThreadId();
    return t_threadId;
}

PLATFORM_API DWORD WINAPI GetCurrentProcessId(void) { return DWORD(getpid()); }

PLATFORM_API HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T dwStackSize,
                                        LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                                        DWORD dwCreationFlags, LPDWORD lpThreadId) {
    if (!lpStartAddress) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    if (FAIL_THIS_CALL(kCallThreadCreate)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    DWORD refusal = 0;
    if (ThreadCreationRefused(&refusal)) {
        SetLastError(refusal);
        return NULL;
    }
    auto thread = std::make_shared<Thread>();
    thread->id = NewThreadId();
    thread->start = lpStartAddress;
    thread->param = lpParameter;
    thread->created = true;
    thread->suspendCount = (dwCreationFlags & CREATE_SUSPENDED) ? 1 : 0;
    thread->self = thread;
    HANDLE handle = InsertHandle(thread);

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    if (dwStackSize != 0) pthread_attr_setstacksize(&attr, std::max<SIZE_T>(dwStackSize, 64 * 1024));
    // The thread takes over 'self' before anyone else can touch the object's pthread field.
    CountThread(1); // before the thread can end and count itself out
    pthread_mutex_lock(&thread->mutex);
    int rc = pthread_create(&thread->pthread, &attr, ThreadMain, thread.get());
    pthread_mutex_unlock(&thread->mutex);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        CountThread(-1);
        thread->self.reset();
        CloseHandle(handle);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    if (lpThreadId) *lpThreadId = thread->id;
    return handle;
}

PLATFORM_API DWORD WINAPI ResumeThread(HANDLE hThread) {
    std::shared_ptr<Thread> thread = FindThread(hThread);
    if (!thread) return 0xFFFFFFFFu;
    pthread_mutex_lock(&thread->mutex);
    DWORD previous = thread->suspendCount;
    if (previous > 0 && --thread->suspendCount == 0) pthread_cond_broadcast(&thread->cond);
    pthread_mutex_unlock(&thread->mutex);
    return previous;
}

PLATFORM_API BOOL WINAPI GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
    std::shared_ptr<Thread> thread = FindThread(hThread);
    if (!thread) return FALSE;
    if (!lpExitCode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    pthread_mutex_lock(&thread->mutex);
    *lpExitCode = thread->finished ? thread->exitCode : STILL_ACTIVE;
    pthread_mutex_unlock(&thread->mutex);
    return TRUE;
}

PLATFORM_API BOOL WINAPI SetThreadPriority(HANDLE hThread, int nPriority) {
    std::shared_ptr<Thread> thread = FindThread(hThread);
    if (!thread) return FALSE;
    if (nPriority < THREAD_PRIORITY_TIME_CRITICAL || nPriority > THREAD_PRIORITY_IDLE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Kept, not applied: host scheduling classes need privileges a developer machine lacks.
    thread->priority = nPriority;
    return TRUE;
}

PLATFORM_API int WINAPI GetThreadPriority(HANDLE hThread) {
    std::shared_ptr<Thread> thread = FindThread(hThread);
    if (!thread) return THREAD_PRIORITY_ERROR_RETURN;
    return thread->priority;
}

PLATFORM_API void WINAPI ExitThread(DWORD dwExitCode) {
    if (t_thread && t_thread->created) {
        pthread_mutex_lock(&t_thread->mutex);
        const bool exiting = !t_thread->ending;
        if (exiting) {
            t_thread->ending = true;
            t_thread->exitCode = dwExitCode;
        }
        pthread_mutex_unlock(&t_thread->mutex);
        // Its own end, not a TerminateThread's (which unwinds through here too).
        if (exiting) PassLoaderLock();
    }
    pthread_exit(nullptr);
}

PLATFORM_API void WINAPI FreeLibraryAndExitThread(HMODULE hLibModule, DWORD dwExitCode) {
    // Only trivially destructible locals here: the jump below skips this frame as well.
    Thread *thread = t_thread.get();
    if (thread && thread->created && t_exitJump) {
        // The exit code first: from here on TerminateThread leaves the thread alone (no
        // cancellation can act in the module's static destructors that FreeLibrary may run).
        pthread_mutex_lock(&thread->mutex);
        if (!thread->ending) {
            thread->ending = true;
            thread->exitCode = dwExitCode;
        }
        pthread_mutex_unlock(&thread->mutex);
        FreeLibrary(hLibModule);
        // Straight back to the start frame (ThreadMain), which ends the thread as on a return of
        // its routine. What the jump skips are the frames of the thread's own routine and of the
        // calls it made down to here: the caller asked to end the thread inside them, and Win32
        // ends it there too without running their destructors (objects they own are lost, locks
        // they hold stay held). No lock of the emulation is held at this point, and the frames
        // skipped are never walked, so it does not matter that the module's code is gone.
        siglongjmp(*t_exitJump, 1);
    }
    // A thread the emulation did not start has no start frame to return to, and the host's only
    // way to end a thread, pthread_exit, unwinds the stack: through frames of the module, which
    // must still be mapped then (an unwinder reaching a frame whose code is gone crashes). So the
    // order is reversed: the thread unwinds first, running the destructors of its frames as any
    // pthread_exit does, and the module is freed by a thread-specific data destructor, which runs
    // once the stack is gone and before the thread is reported ended (pthread_join). Whether the
    // process's main thread runs such destructors is the C library's choice; if not, the module
    // stays loaded.
    static pthread_key_t freeAtExit = [] {
        pthread_key_t key;
        pthread_key_create(&key, [](void *module) { FreeLibrary(static_cast<HMODULE>(module)); });
        return key;
    }();
    if (hLibModule) pthread_setspecific(freeAtExit, hLibModule);
    ExitThread(dwExitCode);
    __builtin_unreachable(); // ExitThread ends every thread with pthread_exit
}

PLATFORM_API BOOL WINAPI TerminateThread(HANDLE hThread, DWORD dwExitCode) {
    std::shared_ptr<Thread> thread = FindThread(hThread);
    if (!thread) return FALSE;
    if (thread.get() == t_thread.get()) ExitThread(dwExitCode);
    if (!thread->created) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    pthread_mutex_lock(&thread->mutex);
    if (!thread->finished && !thread->ending) {
        thread->ending = true;
        thread->exitCode = dwExitCode;
        // The thread is alive until it sets 'finished' under this mutex, so the id is valid here.
        // Cancellation is deferred and disabled outside the blocking points: it acts at the next one.
        pthread_cancel(thread->pthread);
    }
    pthread_mutex_unlock(&thread->mutex);
    // An event wait sleeps outside the cancellation points: it is woken to act on the request.
    EndWaitForTermination(&thread->waitSlot);
    return TRUE;
}
