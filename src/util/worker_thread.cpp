#include "util/worker_thread.h"

#include "util/bounded_wait.h"

// How long a parked thread, once ended, may take to be gone.
static const DWORD PARKED_END_WAIT_MS = 1000;

CWorkerThread::CWorkerThread() : m_hThread(NULL), m_dwThreadId(0), m_hParked(NULL), m_bUnloading(0)
{
}

CWorkerThread::~CWorkerThread()
{
    Forget();
}

BOOL CWorkerThread::Start(LPTHREAD_START_ROUTINE pfnRoutine, LPVOID pParam, int nPriority)
{
    if (m_hThread != NULL)
        return FALSE;
    DWORD dwThreadId = 0;
    HANDLE hThread = CreateThread(NULL, 0, pfnRoutine, pParam, CREATE_SUSPENDED, &dwThreadId);
    if (hThread == NULL)
        return FALSE;
    if (nPriority != THREAD_PRIORITY_NORMAL)
        SetThreadPriority(hThread, nPriority);
    // Known to whoever stops it before it runs.
    m_hThread = hThread;
    m_dwThreadId = dwThreadId;
    ResumeThread(hThread);
    return TRUE;
}

BOOL CWorkerThread::IsRunning() const
{
    return m_hThread != NULL && WaitForSingleObject(m_hThread, 0) == WAIT_TIMEOUT;
}

BOOL CWorkerThread::IsCurrent() const
{
    return m_hThread != NULL && GetCurrentThreadId() == m_dwThreadId;
}

BOOL CWorkerThread::WaitEnded(DWORD dwMilliseconds) const
{
    return m_hThread == NULL || WaitForSingleObject(m_hThread, dwMilliseconds) == WAIT_OBJECT_0;
}

BOOL CWorkerThread::PrepareUnload()
{
    if (m_hParked == NULL)
        m_hParked = CreateEventW(NULL, TRUE, FALSE, NULL);
    if (m_hParked == NULL)
        return FALSE;
    // After the event, which a thread that reads the flag then sets.
    InterlockedExchange(&m_bUnloading, 1);
    return TRUE;
}

void CWorkerThread::Finished()
{
    if (InterlockedCompareExchange(&m_bUnloading, 0, 0) == 0)
        return;
    SetEvent(m_hParked);
    for (;;)
        Sleep(INFINITE);
}

BOOL CWorkerThread::Join(DWORD dwBoundMs)
{
    if (m_hThread == NULL)
        return TRUE;
    HANDLE ahEnd[2] = {m_hThread, m_hParked};
    DWORD nEnd = InterlockedCompareExchange(&m_bUnloading, 0, 0) != 0 ? 2 : 1;
    DWORD dwEnd = WaitWithinBound(nEnd, ahEnd, dwBoundMs);
    if (dwEnd == WAIT_OBJECT_0)
        return TRUE;
    if (dwEnd == WAIT_OBJECT_0 + 1)
        return EndThread(PARKED_END_WAIT_MS); // it holds nothing any more and waits in Finished
    return FALSE;
}

BOOL CWorkerThread::EndUnanswered(DWORD dwBoundMs)
{
    return m_hThread == NULL || EndThread(dwBoundMs);
}

BOOL CWorkerThread::EndThread(DWORD dwBoundMs)
{
    TerminateThread(m_hThread, 0);
    return WaitForSingleObject(m_hThread, dwBoundMs) == WAIT_OBJECT_0;
}

void CWorkerThread::Forget()
{
    if (m_hThread != NULL)
        CloseHandle(m_hThread);
    m_hThread = NULL;
    m_dwThreadId = 0;
    // The park is for one unload of one thread.
    InterlockedExchange(&m_bUnloading, 0);
    if (m_hParked != NULL)
        CloseHandle(m_hParked);
    m_hParked = NULL;
}
