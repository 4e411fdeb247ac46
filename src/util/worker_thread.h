// worker_thread.h: CWorkerThread, the life of one of the library's own threads — its start, a
// stop within a bound, and its end while the library is being unloaded.
//
// The unloading thread holds the loader's lock for the whole unload, and a thread needs that lock
// to start and to end (Windows tells every library of both). So while the library unloads, one of
// its threads that finishes cannot end by returning: its end would wait for the unload, which
// waits for it, and the code it returns into is about to go. It parks instead: done with the
// library and holding nothing, it waits to be ended, and the unloader ends it. Ended from outside
// while it waited for the loader's lock, a thread would leave the lock counting a waiter that
// never comes, which stalls the next lookup of a module.
//
// Nothing else ends one of these threads from outside, except the owner's EndUnanswered for a
// thread that did not answer its stop and that the owner knows to be neither inside the
// application's code nor holding one of the library's locks.
//
// The owner asks its thread to stop in its own way (an event, a note, a flag); this class waits.
// Start, PrepareUnload, Join, EndUnanswered and Forget run on the owner's side, one caller at a
// time; Finished runs on the thread itself.
#ifndef UTIL_WORKER_THREAD_H
#define UTIL_WORKER_THREAD_H

#include "platform/winapi.h"

class CWorkerThread {
public:
    CWorkerThread();
    // Lets go of the handles; a thread still running runs on.
    ~CWorkerThread();

    // Starts pfnRoutine(pParam) at nPriority; its handle and id are known here before it runs.
    // FALSE when the thread cannot be made. A previous thread of this object must have been
    // forgotten (Forget) first.
    BOOL Start(LPTHREAD_START_ROUTINE pfnRoutine, LPVOID pParam, int nPriority = THREAD_PRIORITY_NORMAL);
    // A thread was started and not forgotten (it may have ended).
    BOOL Exists() const { return m_hThread != NULL; }
    // It exists and has not ended.
    BOOL IsRunning() const;
    // The calling thread is this one.
    BOOL IsCurrent() const;
    // Waits up to dwMilliseconds for its end; TRUE when no thread of this object runs.
    BOOL WaitEnded(DWORD dwMilliseconds) const;
    HANDLE Handle() const { return m_hThread; }

    // Before the stop that the library's unload makes: from here on, a thread that finishes parks.
    // FALSE when that could not be prepared (the thread then ends as usual, once the unload has).
    BOOL PrepareUnload();
    // The last call of the thread's routine. While the library unloads it parks and never returns;
    // otherwise it returns at once. The thread must hold nothing of the library's by then.
    void Finished();
    // Waits up to dwBoundMs for the thread to end or park, and ends a parked one. TRUE once it is
    // gone (or none exists); FALSE when it still runs at the end of the bound.
    BOOL Join(DWORD dwBoundMs);
    // Ends a thread that Join found still running. Only for a thread its owner knows to be
    // outside the application's code and holding none of the library's locks. TRUE once it is gone.
    BOOL EndUnanswered(DWORD dwBoundMs);
    // Closes the handle of an ended thread and its park, so that Start can start the next.
    void Forget();

private:
    BOOL EndThread(DWORD dwBoundMs);

    HANDLE m_hThread;
    DWORD m_dwThreadId;
    HANDLE m_hParked;          // manual-reset, made by PrepareUnload: set by the thread as it parks
    volatile LONG m_bUnloading; // published after m_hParked, read by the thread in Finished

    CWorkerThread(const CWorkerThread &);
    CWorkerThread &operator=(const CWorkerThread &);
};

#endif
