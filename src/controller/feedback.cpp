// feedback.cpp: feedback after a read — the wave file, the LED 0 pulse and the front-LED flash, the
// LED waits on short-lived workers so that the decode worker never waits for them.
#include "controller/se4500_sw.h"

#include "diag/dll_log.h"
#include "util/bounded_wait.h"

static const UINT LED_PULSE = 0;
static const UINT LED_FRONT = 3;
static const INT LED_OFF = 0;
static const INT LED_ON = 1;
static const LONG LED_TOTAL_CYCLE_US = 10000000;
static const int PULSE_MS = 300;
static const DWORD FRONT_LED_MS = 400;
// Asynchronous playback of a file name.
static const DWORD FEEDBACK_SOUND_FLAGS = SND_FILENAME | SND_ASYNC;
// Close waits this long for feedback workers, then ends them.
static const DWORD FEEDBACK_WORKER_WAIT_MS = 1000;
// How often the last Close, as the library unloads, looks whether a worker has parked.
static const DWORD PARKED_LOOK_MS = 10;

// One run of each LED at a time: a request while it runs is dropped, not queued.
static volatile LONG s_bPulseLedBusy = 0;
static volatile LONG s_bFrontLedBusy = 0;

void CSE4500_SW::PlayFeedback(int bGood, const IMAGER_SETTING &setting)
{
    INT nType = bGood ? setting.nSoundTypeGood : setting.nSoundTypeBad;
    if (bGood)
        StartFeedbackWorker(TreadFrontLed);
    switch (nType) {
    case SOUND_TYPE_WAVE:
        PlayFeedbackSound(bGood, setting);
        break;
    case SOUND_TYPE_PULSE:
        StartLedPulse(PULSE_MS);
        break;
    case SOUND_TYPE_PULSE_AND_WAVE:
        StartLedPulse(PULSE_MS);
        PlayFeedbackSound(bGood, setting);
        break;
    default:
        break;
    }
}

void CSE4500_SW::PlayFeedbackSound(int bGood, const IMAGER_SETTING &setting)
{
    PlaySoundW(bGood ? setting.szSoundPathGood : setting.szSoundPathBad, NULL, FEEDBACK_SOUND_FLAGS);
}

void CSE4500_SW::StartLedPulse(int nMilliseconds)
{
    InterlockedExchange(&m_nPulseTime, nMilliseconds);
    StartFeedbackWorker(PulseLedThread);
}

void CSE4500_SW::SetNotificationLed(UINT nLed, INT nOffOnBlink)
{
    NLED_SETTINGS_INFO settings;
    settings.LedNum = nLed;
    settings.OffOnBlink = nOffOnBlink;
    settings.TotalCycleTime = LED_TOTAL_CYCLE_US;
    settings.OnTime = 0;
    settings.OffTime = 0;
    settings.MetaCycleOn = 0;
    settings.MetaCycleOff = 0;
    NLedSetDevice(NLED_SETTINGS_INFO_ID, &settings);
}

DWORD WINAPI CSE4500_SW::PulseLedThread(LPVOID pParam)
{
    FEEDBACK_WORKER *pWorker = static_cast<FEEDBACK_WORKER *>(pParam);
    CSE4500_SW *pThis = pWorker->pOwner;
    SetEvent(pThis->m_hFeedbackStarted);
    if (InterlockedCompareExchange(&s_bPulseLedBusy, 1, 0) == 0) {
        SetNotificationLed(LED_PULSE, LED_ON);
        pThis->WaitLedOnTime((DWORD)pThis->m_nPulseTime);
        SetNotificationLed(LED_PULSE, LED_OFF);
        InterlockedExchange(&s_bPulseLedBusy, 0);
    }
    FeedbackWorkerEnds(pWorker);
    return 0;
}

DWORD WINAPI CSE4500_SW::TreadFrontLed(LPVOID pParam)
{
    FEEDBACK_WORKER *pWorker = static_cast<FEEDBACK_WORKER *>(pParam);
    CSE4500_SW *pThis = pWorker->pOwner;
    SetEvent(pThis->m_hFeedbackStarted);
    OutputDebugStringW(TEXT("[APP|BARCODE2D] TreadFrontLed START\r\n"));
    if (InterlockedCompareExchange(&s_bFrontLedBusy, 1, 0) == 0) {
        SetNotificationLed(LED_FRONT, LED_ON);
        pThis->WaitLedOnTime(FRONT_LED_MS);
        SetNotificationLed(LED_FRONT, LED_OFF);
        InterlockedExchange(&s_bFrontLedBusy, 0);
        OutputDebugStringW(TEXT("[APP|BARCODE2D] TreadFrontLed END\r\n"));
    }
    FeedbackWorkerEnds(pWorker);
    return 0;
}

// As the library unloads, the thread that unloads it holds the loader's lock, which a thread needs
// to end (on Windows every library hears of a thread's end). A worker that finishes then parks,
// done with the library, and the unload ends it. Ended from outside while it waited for that lock
// instead, it would leave the lock counting a waiter that never comes: the next thread to wait for
// the lock (any GetModuleHandle) could wait seconds for a wake-up that went to the dead one.
void CSE4500_SW::FeedbackWorkerEnds(FEEDBACK_WORKER *pWorker)
{
    if (InterlockedCompareExchange(&pWorker->pOwner->m_bFeedbackUnloading, 0, 0) == 0)
        return;
    InterlockedExchange(&pWorker->bParked, 1);
    for (;;)
        Sleep(INFINITE);
}

BOOL CSE4500_SW::WaitLedOnTime(DWORD dwMilliseconds)
{
    // Read under the lock: Close closes the event only once every worker that could see it has ended.
    EnterCriticalSection(&m_csWorkers);
    HANDLE hEnd = m_hFeedbackEndEvent;
    LeaveCriticalSection(&m_csWorkers);
    if (hEnd == NULL) {
        Sleep(dwMilliseconds);
        return TRUE;
    }
    return WaitForSingleObject(hEnd, dwMilliseconds) == WAIT_TIMEOUT;
}

// At Open: feedback workers may start again, and their on-times run in full until the next Close.
// Without the event (it could not be made) they still run, only Close then waits for them.
void CSE4500_SW::PrepareFeedbackWorkers()
{
    EnterCriticalSection(&m_csWorkers);
    if (m_hFeedbackEndEvent == NULL)
        m_hFeedbackEndEvent = CreateEventW(NULL, TRUE, FALSE, NULL);
    else
        ResetEvent(m_hFeedbackEndEvent);
    m_bFeedbackEnded = FALSE;
    LeaveCriticalSection(&m_csWorkers);
}

// Starts a feedback worker and keeps its handle, so that Close and unload can wait for it: no
// library code may run once the library is gone. Returns once the worker runs its routine: a
// thread still starting needs the loader, which an unload holds while it waits for the workers, so
// a worker started just before the scan lets the library go must be past its start by then.
void CSE4500_SW::StartFeedbackWorker(LPTHREAD_START_ROUTINE pfnWorker)
{
    EnterCriticalSection(&m_csWorkers);
    // After Close (a delivery that was still under way when it began): nobody would end it.
    if (m_bFeedbackEnded) {
        LeaveCriticalSection(&m_csWorkers);
        return;
    }
    int nFree = -1;
    for (int i = 0; i < FEEDBACK_WORKER_SLOTS; ++i) {
        HANDLE hWorker = m_aFeedbackWorkers[i].hThread;
        if (hWorker != NULL && WaitForSingleObject(hWorker, 0) == WAIT_OBJECT_0) {
            CloseHandle(hWorker);
            m_aFeedbackWorkers[i].hThread = NULL;
        }
        if (m_aFeedbackWorkers[i].hThread == NULL && nFree < 0)
            nFree = i;
    }
    if (nFree < 0) {
        // Every slot holds a running worker: this piece of feedback is left out.
        LeaveCriticalSection(&m_csWorkers);
        DllLog(TEXT("PlayFeedback: too many feedback workers\r\n"));
        return;
    }
    DWORD dwThreadId = 0;
    FEEDBACK_WORKER *pWorker = &m_aFeedbackWorkers[nFree];
    pWorker->bParked = 0;
    pWorker->hThread = CreateThread(NULL, 0, pfnWorker, pWorker, 0, &dwThreadId);
    // Inside the section, so that the start signal is this worker's.
    if (pWorker->hThread != NULL && m_hFeedbackStarted != NULL)
        WaitForSingleObject(m_hFeedbackStarted, FEEDBACK_WORKER_WAIT_MS);
    LeaveCriticalSection(&m_csWorkers);
}

void CSE4500_SW::WaitForFeedbackWorkers()
{
    EnterCriticalSection(&m_csWorkers);
    FEEDBACK_WORKER *apWorkers[FEEDBACK_WORKER_SLOTS];
    HANDLE ahWorkers[FEEDBACK_WORKER_SLOTS];
    int nWorkers = 0;
    for (int i = 0; i < FEEDBACK_WORKER_SLOTS; ++i) {
        if (m_aFeedbackWorkers[i].hThread != NULL) {
            apWorkers[nWorkers] = &m_aFeedbackWorkers[i];
            ahWorkers[nWorkers++] = m_aFeedbackWorkers[i].hThread;
            m_aFeedbackWorkers[i].hThread = NULL;
        }
    }
    m_bFeedbackEnded = TRUE;
    // Before the end of the on-times, which the workers then see.
    if (m_bUnloading)
        InterlockedExchange(&m_bFeedbackUnloading, 1);
    // The LEDs still on go off now rather than at the end of their time.
    HANDLE hEnd = m_hFeedbackEndEvent;
    if (hEnd != NULL)
        SetEvent(hEnd);
    LeaveCriticalSection(&m_csWorkers);
    DWORD dwStart = GetTickCount();
    BOOL bTerminated = FALSE;
    for (int i = 0; i < nWorkers; ++i) {
        DWORD dwElapsed = GetTickCount() - dwStart;
        DWORD dwLeft = dwElapsed < FEEDBACK_WORKER_WAIT_MS ? FEEDBACK_WORKER_WAIT_MS - dwElapsed : 0;
        if (!WaitForFeedbackWorker(apWorkers[i], ahWorkers[i], dwLeft)) {
            TerminateThread(ahWorkers[i], 0);
            WaitForSingleObject(ahWorkers[i], FEEDBACK_WORKER_WAIT_MS);
            bTerminated = TRUE;
        }
        CloseHandle(ahWorkers[i]);
    }
    // A worker ended from outside cannot clear its own busy flag; none of them runs any more.
    if (bTerminated) {
        InterlockedExchange(&s_bPulseLedBusy, 0);
        InterlockedExchange(&s_bFrontLedBusy, 0);
    }
    // No worker that could read the event runs any more.
    EnterCriticalSection(&m_csWorkers);
    if (m_hFeedbackEndEvent != NULL) {
        CloseHandle(m_hFeedbackEndEvent);
        m_hFeedbackEndEvent = NULL;
    }
    LeaveCriticalSection(&m_csWorkers);
}

// TRUE once the worker has ended, or has parked and been ended; FALSE if it did neither in time.
BOOL CSE4500_SW::WaitForFeedbackWorker(FEEDBACK_WORKER *pWorker, HANDLE hThread, DWORD dwBoundMs)
{
    if (InterlockedCompareExchange(&m_bFeedbackUnloading, 0, 0) == 0)
        return WaitWithinBound(1, &hThread, dwBoundMs) == WAIT_OBJECT_0;
    // Unloading: a worker that finishes parks (or, where nothing holds the loader's lock, ends).
    DWORD dwStart = GetTickCount();
    for (;;) {
        if (InterlockedCompareExchange(&pWorker->bParked, 0, 0) != 0) {
            TerminateThread(hThread, 0);
            return WaitForSingleObject(hThread, FEEDBACK_WORKER_WAIT_MS) == WAIT_OBJECT_0;
        }
        DWORD dwElapsed = GetTickCount() - dwStart;
        if (dwElapsed >= dwBoundMs)
            return FALSE;
        DWORD dwSlice = dwBoundMs - dwElapsed < PARKED_LOOK_MS ? dwBoundMs - dwElapsed : PARKED_LOOK_MS;
        if (WaitForSingleObject(hThread, dwSlice) == WAIT_OBJECT_0)
            return TRUE;
    }
}
