// feedback.cpp: feedback after a read — the wave file, the LED 0 pulse and the front-LED flash, the
// LED waits on short-lived workers so that the decode worker never waits for them.
#include "controller/se4500_sw.h"

#include "diag/dll_log.h"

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

// One run of each LED at a time: a request while it runs is dropped, not queued. The flag is taken
// where the request is made, so that a dropped request starts no thread (a multi-decode
// completion asks for a flash per result, microseconds apart), and given back by the run's worker.
static volatile LONG s_bPulseLedBusy = 0;
static volatile LONG s_bFrontLedBusy = 0;

// Starts pfnWorker for an LED unless a run of it is under way; the worker gives the flag back.
void CSE4500_SW::StartLedWorker(volatile LONG *pbBusy, LPTHREAD_START_ROUTINE pfnWorker)
{
    if (InterlockedCompareExchange(pbBusy, 1, 0) != 0)
        return;
    if (!StartFeedbackWorker(pfnWorker))
        InterlockedExchange(pbBusy, 0);
}

void CSE4500_SW::PlayFeedback(int bGood, const IMAGER_SETTING &setting)
{
    INT nType = bGood ? setting.nSoundTypeGood : setting.nSoundTypeBad;
    if (bGood) {
        // Every flash asked for is logged, also one dropped while the LED is lit.
        OutputDebugStringW(TEXT("[APP|BARCODE2D] TreadFrontLed START\r\n"));
        StartLedWorker(&s_bFrontLedBusy, TreadFrontLed);
    }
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
    StartLedWorker(&s_bPulseLedBusy, PulseLedThread);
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
    SetNotificationLed(LED_PULSE, LED_ON);
    pThis->WaitLedOnTime((DWORD)pThis->m_nPulseTime);
    SetNotificationLed(LED_PULSE, LED_OFF);
    InterlockedExchange(&s_bPulseLedBusy, 0);
    pWorker->thread.Finished();
    return 0;
}

DWORD WINAPI CSE4500_SW::TreadFrontLed(LPVOID pParam)
{
    FEEDBACK_WORKER *pWorker = static_cast<FEEDBACK_WORKER *>(pParam);
    CSE4500_SW *pThis = pWorker->pOwner;
    SetEvent(pThis->m_hFeedbackStarted);
    SetNotificationLed(LED_FRONT, LED_ON);
    pThis->WaitLedOnTime(FRONT_LED_MS);
    SetNotificationLed(LED_FRONT, LED_OFF);
    InterlockedExchange(&s_bFrontLedBusy, 0);
    OutputDebugStringW(TEXT("[APP|BARCODE2D] TreadFrontLed END\r\n"));
    pWorker->thread.Finished();
    return 0;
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
// FALSE when no worker was started.
BOOL CSE4500_SW::StartFeedbackWorker(LPTHREAD_START_ROUTINE pfnWorker)
{
    EnterCriticalSection(&m_csWorkers);
    // After Close (a delivery that was still under way when it began): nobody would end it.
    if (m_bFeedbackEnded) {
        LeaveCriticalSection(&m_csWorkers);
        return FALSE;
    }
    int nFree = -1;
    for (int i = 0; i < FEEDBACK_WORKER_SLOTS; ++i) {
        CWorkerThread &worker = m_aFeedbackWorkers[i].thread;
        if (worker.Exists() && !worker.IsRunning())
            worker.Forget();
        if (!worker.Exists() && nFree < 0)
            nFree = i;
    }
    if (nFree < 0) {
        // Every slot holds a running worker: this piece of feedback is left out.
        LeaveCriticalSection(&m_csWorkers);
        DllLog(TEXT("PlayFeedback: too many feedback workers\r\n"));
        return FALSE;
    }
    FEEDBACK_WORKER *pWorker = &m_aFeedbackWorkers[nFree];
    BOOL bStarted = pWorker->thread.Start(pfnWorker, pWorker);
    // Inside the section, so that the start signal is this worker's.
    if (bStarted && m_hFeedbackStarted != NULL)
        WaitForSingleObject(m_hFeedbackStarted, FEEDBACK_WORKER_WAIT_MS);
    LeaveCriticalSection(&m_csWorkers);
    return bStarted;
}

void CSE4500_SW::WaitForFeedbackWorkers()
{
    EnterCriticalSection(&m_csWorkers);
    // From here no worker starts until the next Open: the slots are this call's.
    m_bFeedbackEnded = TRUE;
    // Before the end of the on-times, which the workers then see.
    if (m_bUnloading) {
        for (int i = 0; i < FEEDBACK_WORKER_SLOTS; ++i) {
            if (m_aFeedbackWorkers[i].thread.Exists())
                m_aFeedbackWorkers[i].thread.PrepareUnload();
        }
    }
    // The LEDs still on go off now rather than at the end of their time.
    HANDLE hEnd = m_hFeedbackEndEvent;
    if (hEnd != NULL)
        SetEvent(hEnd);
    LeaveCriticalSection(&m_csWorkers);
    DWORD dwStart = GetTickCount();
    BOOL bTerminated = FALSE;
    for (int i = 0; i < FEEDBACK_WORKER_SLOTS; ++i) {
        CWorkerThread &worker = m_aFeedbackWorkers[i].thread;
        if (!worker.Exists())
            continue;
        DWORD dwElapsed = GetTickCount() - dwStart;
        DWORD dwLeft = dwElapsed < FEEDBACK_WORKER_WAIT_MS ? FEEDBACK_WORKER_WAIT_MS - dwElapsed : 0;
        // Past its bound a worker is in an LED or debug-output call, which holds none of our locks.
        if (!worker.Join(dwLeft)) {
            worker.EndUnanswered(FEEDBACK_WORKER_WAIT_MS);
            bTerminated = TRUE;
        }
        worker.Forget();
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
