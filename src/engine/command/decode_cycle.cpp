// decode_cycle.cpp: the decode cycle — StartDecode / StopDecode, the worker ThreadSingleScan, its
// event loop WaitForDecode with one handler per flag bit, the reset waits, the result read and the
// request wrappers.
#include "engine/command/se4500_command.h"

#include <string.h>

#include "diag/dll_log.h"
#include "engine/sdl/sdl_status.h"

static const DWORD START_SESSION_RETRY_MS = 1;
// Driver errors and failing waits restart the session within one cycle at most this many times;
// then the cycle gives up as if the decode time had run out.
static const int SESSION_RESTARTS = 5;
// How long a decode pass waits for the reset event an engine may send after a session.
static const DWORD DECODE_RESET_WAIT_MS = 25;
// How long a new start waits for the previous worker, still ending after a stop.
static const DWORD PREVIOUS_WORKER_WAIT_MS = 1000;
// How long a start waits for a cycle that has its last result to end: the late-reset wait, and a
// margin for the session stop and the worker's end.
static const DWORD DECODE_END_WAIT_MS = DECODE_RESET_WAIT_MS + 1000;
// How long a completion with nothing to read waits for the notice that the engine's power went
// (the engine loses its results after the system announced the suspend, which the power thread
// may not have handled yet).
static const DWORD POWER_LOSS_NOTICE_MS = 50;

// Bits that call for an action of the decode wait; read by an acknowledgement they are carried
// into the next pass rather than lost.
static const DWORD DECODE_ACTION_FLAGS = SDL_DRV_EVENT_DECODE_COMPLETE | SDL_DRV_EVENT_MULTISCAN |
                                         SDL_DRV_EVENT_DECODE_TIMEOUT | SDL_DRV_EVENT_INTERNAL_ERROR |
                                         SDL_DRV_EVENT_FATAL_ERROR;
// Of those, the ones whose handlers come before the reset branch in a pass: a re-read there
// carries them on (the error bits of the re-read word are acted on in the same pass).
static const DWORD RESET_REREAD_CARRIED_FLAGS =
    SDL_DRV_EVENT_DECODE_COMPLETE | SDL_DRV_EVENT_MULTISCAN | SDL_DRV_EVENT_DECODE_TIMEOUT;
static const DWORD DRIVER_ERROR_FLAGS = SDL_DRV_EVENT_INTERNAL_ERROR | SDL_DRV_EVENT_FATAL_ERROR;

static const DWORD ALL_FLAGS = 0xFFFFFFFFu;

// ---- start and stop ----------------------------------------------------------------------------

BOOL CSE4500_COMMAND::StartDecode(BOOL bHoldModule)
{
    if (IsDecoding() || IsClosing())
        return FALSE;

    // Never two workers: a previous one may still be ending after a stop. It is waited for before
    // the flag is taken, because a worker clears the flag as it ends and would clear the new one.
    if (m_hDecodeThread != NULL && (GetCurrentThreadId() == m_dwDecodeThreadId ||
                                    WaitForSingleObject(m_hDecodeThread, PREVIOUS_WORKER_WAIT_MS) != WAIT_OBJECT_0)) {
        DllLog(TEXT("StartDecode: previous worker still running\r\n"));
        return FALSE;
    }
    if (InterlockedCompareExchange(&m_bDecoding, 1, 0) != 0)
        return FALSE;
    // Only the start that took the flag lets go of the ended worker.
    if (m_hDecodeThread != NULL) {
        CloseHandle(m_hDecodeThread);
        m_hDecodeThread = NULL;
        m_dwDecodeThreadId = 0;
    }

    // Stale stop signals are cleared here, before the worker exists, so that a stop arriving
    // between this call and the worker's first wait is not lost.
    if (m_hDecodeStopEvent != INVALID_HANDLE_VALUE)
        ResetEvent(m_hDecodeStopEvent);
    if (m_hSessionLostEvent != INVALID_HANDLE_VALUE)
        ResetEvent(m_hSessionLostEvent);
    InterlockedExchange(&m_bStopReported, 0);
    InterlockedExchange(&m_bEndingAfterResult, 0);
    if (m_hDecodeEndedEvent != NULL)
        ResetEvent(m_hDecodeEndedEvent);
    m_bHoldModule = bHoldModule;
    m_hModuleHold = NULL;

    AddRef();
    InterlockedExchange(&m_bWorkerReference, 1);
    DWORD dwThreadId = 0;
    HANDLE hThread = CreateThread(NULL, 0, ThreadSingleScan, this, CREATE_SUSPENDED, &dwThreadId);
    if (hThread == NULL) {
        ReleaseWorkerReference();
        // Nothing runs, so nothing is decoding: a later stop must not claim to stop a scan.
        InterlockedExchange(&m_bDecoding, 0);
        if (m_hDecodeEndedEvent != NULL)
            SetEvent(m_hDecodeEndedEvent);
        return FALSE;
    }
    SetThreadPriority(hThread, THREAD_PRIORITY_TIME_CRITICAL);
    // Known to Close before it runs.
    m_hDecodeThread = hThread;
    m_dwDecodeThreadId = dwThreadId;
    ResumeThread(hThread);
    return TRUE;
}

BOOL CSE4500_COMMAND::StopDecode()
{
    if (InterlockedExchange(&m_bDecoding, 0) == 0)
        return FALSE;
    DllLog(TEXT("CSE4500_COMMAND::StopDecode\r\n"));
    BOOL bOk = Request(IOCTL_SDL_STOP_SESSION, &m_hScanner, sizeof(m_hScanner), NULL, 0, NULL);
    if (bOk)
        DllLog(TEXT("IOCTL_SDL_STOP_SESSION\r\n"));
    // The worker is told to stop even when the driver refused: otherwise it would wait on with
    // nobody able to stop it.
    if (m_hDecodeStopEvent != INVALID_HANDLE_VALUE)
        SetEvent(m_hDecodeStopEvent);
    return bOk;
}

BOOL CSE4500_COMMAND::RestartDecodeSession()
{
    if (!IsDecoding() || m_hSessionLostEvent == INVALID_HANDLE_VALUE)
        return FALSE;
    DllLog(TEXT("CSE4500_COMMAND::RestartDecodeSession\r\n"));
    SetEvent(m_hSessionLostEvent);
    return TRUE;
}

void CSE4500_COMMAND::NotePowerLoss(BOOL bLost)
{
    if (m_hPowerLostEvent == INVALID_HANDLE_VALUE)
        return;
    if (bLost)
        SetEvent(m_hPowerLostEvent);
    else
        ResetEvent(m_hPowerLostEvent);
}

BOOL CSE4500_COMMAND::PowerLossNoted()
{
    // Only a look: the time the notice may take is the decode wait's, with whatever else it waits for.
    return m_hPowerLostEvent != INVALID_HANDLE_VALUE && WaitForSingleObject(m_hPowerLostEvent, 0) == WAIT_OBJECT_0;
}

BOOL CSE4500_COMMAND::IsDecoding() const
{
    return ReadFlag(const_cast<volatile LONG *>(&m_bDecoding)) != 0;
}

BOOL CSE4500_COMMAND::IsWorkerRunning() const
{
    return m_hDecodeThread != NULL && WaitForSingleObject(m_hDecodeThread, 0) == WAIT_TIMEOUT;
}

BOOL CSE4500_COMMAND::IsEndingAfterResult() const
{
    return IsDecoding() && ReadFlag(const_cast<volatile LONG *>(&m_bEndingAfterResult)) != 0 &&
           GetCurrentThreadId() != m_dwDecodeThreadId;
}

BOOL CSE4500_COMMAND::WaitDecodeEnd()
{
    return m_hDecodeEndedEvent != NULL && WaitForSingleObject(m_hDecodeEndedEvent, DECODE_END_WAIT_MS) == WAIT_OBJECT_0;
}

BOOL CSE4500_COMMAND::IsClosing() const
{
    return ReadFlag(const_cast<volatile LONG *>(&m_bClosing)) != 0;
}

BOOL CSE4500_COMMAND::StopRequested()
{
    return ReadFlag(&m_bDecoding) == 0 || IsClosing();
}

void CSE4500_COMMAND::ReportStop()
{
    // Wherever the cycle notices the stop, the routine hears of it once.
    if (InterlockedExchange(&m_bStopReported, 1) == 0)
        CallDecodeRoutine(0);
}

void CSE4500_COMMAND::CallDecodeRoutine(int bGood)
{
    if (m_pfnDecodeCallback == NULL)
        return;
    if (bGood && m_bHoldModule && m_hModuleHold == NULL && !IsClosing())
        m_hModuleHold = HoldThisModule();
    // Announced before the last look at the closing flag, which Close sets before it looks at this
    // one: either Close sees the call under way and leaves the worker alone, or the call does not
    // start. Once Close has begun no result reaches the application any more.
    InterlockedExchange(&m_bInRoutine, 1);
    if (!IsClosing())
        m_pfnDecodeCallback(bGood, this);
    InterlockedExchange(&m_bInRoutine, 0);
    // Closed meanwhile, the cycle ends here and the worker gives the reference up as it exits.
    if (!IsClosing())
        ReleaseModuleHold();
}

// ---- the module hold -----------------------------------------------------------------------------

// An object of this library, whose address names the library's module.
static const BYTE s_bModuleAnchor = 0;

// A counted reference to the module this code lives in, or NULL where the platform has no call
// for it (Windows CE: there the application must not unload the library from its callback).
HMODULE CSE4500_COMMAND::HoldThisModule()
{
#if defined(_WIN32_WCE)
    return NULL;
#else
    HMODULE hModule = NULL;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, (LPCWSTR)&s_bModuleAnchor, &hModule))
        return NULL;
    return hModule;
#endif
}

// Gives up the reference taken for a routine call, so that an application that has let go of the
// library (from inside its callback or from another thread) sees it unloaded now, not at the end
// of the scan. That reference may be the last one: the unload then runs, and the call that gave it
// up must not return into this code. So a thread of its own gives it up with
// FreeLibraryAndExitThread, which never returns here, and the worker waits for that thread, or for
// the stop signal that an unload sends.
static DWORD WINAPI ReleaseModuleRoutine(LPVOID pModule)
{
    FreeLibraryAndExitThread(static_cast<HMODULE>(pModule), 0);
    return 0;
}

void CSE4500_COMMAND::ReleaseModuleHold()
{
    HMODULE hHold = m_hModuleHold;
    if (hHold == NULL)
        return;
    HANDLE hRelease = CreateThread(NULL, 0, ReleaseModuleRoutine, hHold, 0, NULL);
    if (hRelease == NULL)
        return; // kept, and given up as the worker ends
    m_hModuleHold = NULL;
    HANDLE ahWait[2] = {hRelease, m_hDecodeStopEvent};
    DWORD nWait = m_hDecodeStopEvent != INVALID_HANDLE_VALUE ? 2 : 1;
    if (WaitForMultipleObjects(nWait, ahWait, FALSE, INFINITE) == WAIT_OBJECT_0 + 1)
        SetEvent(m_hDecodeStopEvent); // left for the decode wait, which acts on it
    CloseHandle(hRelease);
}

// ---- the worker --------------------------------------------------------------------------------

DWORD WINAPI CSE4500_COMMAND::ThreadSingleScan(LPVOID pParam)
{
    CSE4500_COMMAND *pThis = static_cast<CSE4500_COMMAND *>(pParam);
    DWORD dwResult = pThis->RunDecodeCycle();
    if (pThis->m_hDecodeEndedEvent != NULL)
        SetEvent(pThis->m_hDecodeEndedEvent);
    HMODULE hHold = pThis->m_hModuleHold;
    pThis->m_hModuleHold = NULL;
    if (hHold == NULL && ReadFlag(&pThis->m_bUnloading) != 0) {
        // The library is being unloaded by a thread that holds the loader's lock, which this
        // thread would need to end (on Windows a thread's end notifies every library). It is done
        // with the library here and waits for the unload to end it; its reference goes with it.
        SetEvent(pThis->m_hWorkerParkedEvent);
        for (;;)
            Sleep(INFINITE);
    }
    pThis->ReleaseWorkerReference(); // the object may be gone from here on
    // The reference may be the library's last one: then the library unloads here, and the thread
    // must end without returning into its code.
    if (hHold != NULL)
        FreeLibraryAndExitThread(hHold, dwResult);
    return dwResult;
}

BOOL CSE4500_COMMAND::StartSessionBounded(HANDLE hStopEvent, BOOL (CSE4500_COMMAND::*pfnStopped)(),
                                          LPCWSTR pszLog, BOOL *pbStopped)
{
    *pbStopped = FALSE;
    for (int nTry = 0; nTry < START_SESSION_TRIES; ++nTry) {
        if ((this->*pfnStopped)()) {
            *pbStopped = TRUE;
            return FALSE;
        }
        BOOL bStarted = StartSession();
        DllLog(pszLog, bStarted ? 0 : -1);
        if (bStarted)
            return TRUE;
        if (hStopEvent == INVALID_HANDLE_VALUE) {
            Sleep(START_SESSION_RETRY_MS);
        } else if (WaitForSingleObject(hStopEvent, START_SESSION_RETRY_MS) == WAIT_OBJECT_0) {
            *pbStopped = TRUE;
            return FALSE;
        }
    }
    DllLog(TEXT("StartSession: engine refused, giving up\r\n"));
    return FALSE;
}

BOOL CSE4500_COMMAND::StartSessionRetrying()
{
    BOOL bStopped = FALSE;
    if (StartSessionBounded(m_hDecodeStopEvent, &CSE4500_COMMAND::StopRequested, TEXT("StartSession : %d\r\n"),
                            &bStopped))
        return TRUE;
    if (bStopped)
        ReportStop();
    return FALSE;
}

DWORD CSE4500_COMMAND::RunDecodeCycle()
{
    DllLog(TEXT("SINGLE SCAN START\r\n"));
    SetScanMode(SDL_SCAN_MODE_DECODE);

    int nRestarts = 0;
    for (;;) {
        DllLog(TEXT("SetDecodeBuffer() : %d\r\n"), SetDecodeBuffer());
        AcknowledgeStaleFlags();
        if (!StartSessionRetrying())
            break;
        int rc = WaitForDecode();
        if (rc == DECODE_WAIT_CLOSED)
            break; // the attachment is Close's now: no more driver traffic
        StopSession();
        if (rc == DECODE_WAIT_DELIVERED || rc == DECODE_WAIT_TIMEOUT || rc == DECODE_WAIT_STOPPED)
            break;
        // Driver errors and failed waits start a new session on the same cycle, a bounded number
        // of times, and not once a stop or Close has been asked for.
        if (StopRequested()) {
            ReportStop();
            break;
        }
        // Not a failure: the engine forgot the session and its scan mode with its power.
        if (rc == DECODE_WAIT_SESSION_LOST) {
            SetScanMode(SDL_SCAN_MODE_DECODE);
            continue;
        }
        if (++nRestarts > SESSION_RESTARTS) {
            DllLog(TEXT("SINGLE SCAN GIVE UP : %d\r\n"), rc);
            break;
        }
    }
    InterlockedExchange(&m_bDecoding, 0);
    DllLog(TEXT("SINGLE SCAN END\r\n"));
    return 0;
}

// Before a session starts, nothing the engine reports is this session's: flags still pending were
// left by an earlier one (its acknowledgements refused, or Close cut it off) and would decide this
// session instead of its own events. They are read and acknowledged here.
void CSE4500_COMMAND::AcknowledgeStaleFlags()
{
    DWORD dwFlags = 0;
    if (!ReadEventFlags(&dwFlags) || dwFlags == SDL_DRV_EVENT_NONE)
        return;
    DllLog(TEXT("StartSession: flags 0x%08X of a previous session acknowledged\r\n"), dwFlags);
    ClearEventFlags(dwFlags);
    ResetEvent(m_hNonFrameEvent);
}

// ---- the decode wait -----------------------------------------------------------------------------

// Waits on a wait set whose first entry is the frame-ready event. An attach that could not make
// that event goes on without it, so the wait then leaves it out; the result keeps the indices of
// the whole set.
DWORD CSE4500_COMMAND::WaitWithoutAbsentFrameEvent(const HANDLE *phWait, DWORD nCount, DWORD dwMilliseconds)
{
    if (phWait[0] != INVALID_HANDLE_VALUE)
        return WaitForMultipleObjects(nCount, phWait, FALSE, dwMilliseconds);
    DWORD dwStatus = WaitForMultipleObjects(nCount - 1, phWait + 1, FALSE, dwMilliseconds);
    if (dwStatus < WAIT_OBJECT_0 + nCount - 1)
        ++dwStatus;
    return dwStatus;
}

int CSE4500_COMMAND::WaitForDecode()
{
    HANDLE ahWait[4] = {m_hFrameReadyEvent, m_hNonFrameEvent, m_hDecodeStopEvent, m_hSessionLostEvent};
    const DWORD nWait = m_hSessionLostEvent != INVALID_HANDLE_VALUE ? 4 : 3;
    DECODE_WAIT wait;
    wait.nResult = -1;
    wait.bDelivered = FALSE;
    wait.bAnyDelivered = FALSE;
    wait.nMultiDelivered = 0;
    wait.dwFlags = 0;
    wait.dwCarry = 0;
    wait.bResetSeen = FALSE;
    wait.bCompletionHeld = FALSE;
    wait.dwHeldSince = 0;
    wait.dwHeldFor = 0;
    wait.bPowerLost = FALSE;

    while (wait.nResult < 0) {
        DllLog(TEXT("==================================================\r\n"));
        DllLog(TEXT("\t\tWAIT FOR DECORDING\r\n"));
        // Flags an acknowledgement read in the previous pass are handled before waiting again.
        DWORD dwStatus = wait.dwCarry != 0 ? WAIT_OBJECT_0 + 1
                                           : WaitWithoutAbsentFrameEvent(ahWait, nWait, DecodeWaitTime(wait));
        DllLog(TEXT("dwStatus : %d\r\n"), (int)dwStatus);
        if (IsClosing())
            return DECODE_WAIT_CLOSED;

        if (dwStatus == WAIT_OBJECT_0) {
            DllLog(TEXT("Frame event detected!\r\n"));
        } else if (dwStatus == WAIT_OBJECT_0 + 2) {
            DllLog(TEXT("SCAN STOP FOR SIGNAL\r\n"));
            RecordOutcome(wait, DECODE_WAIT_STOPPED);
        } else if (dwStatus == WAIT_OBJECT_0 + 3) {
            // What was delivered before the power went ends the scan: a new session would read it again.
            DllLog(TEXT("SESSION LOST\r\n"));
            RecordOutcome(wait, wait.bAnyDelivered ? DECODE_WAIT_DELIVERED : DECODE_WAIT_SESSION_LOST);
        } else if (dwStatus == WAIT_TIMEOUT && wait.bCompletionHeld) {
            EndCompletionHold(wait);
        } else if (dwStatus == WAIT_FAILED) {
            DllLog(TEXT("Wait for event failed (0x%08X)!\r\n"), GetLastError());
            RecordOutcome(wait, DECODE_WAIT_FAILED);
        } else if (dwStatus != WAIT_OBJECT_0 + 1) {
            DllLog(TEXT("Unknown return from wait (%d)!\r\n"), (int)dwStatus);
            RecordOutcome(wait, DECODE_WAIT_UNEXPECTED);
        } else {
            // The non-frame event: read and acknowledge the pending flags.
            if (wait.dwCarry != 0) {
                wait.dwFlags = wait.dwCarry;
                wait.dwCarry = 0;
            } else if (ReadEventFlags(&wait.dwFlags)) {
                ClearEventFlags(wait.dwFlags);
            } else {
                // Still refused after the retries: the engine's report is out of reach, and waiting
                // on would wait for ever.
                DllLog(TEXT("ERROR: Unable to read event flags!\r\n"));
                wait.dwFlags = 0;
                RecordOutcome(wait, wait.bAnyDelivered ? DECODE_WAIT_DELIVERED : DECODE_WAIT_TIMEOUT);
            }
            if (wait.nResult < 0 && wait.dwFlags == SDL_DRV_EVENT_NONE) {
                DllLog(TEXT("SDL_DRV_EVENT_NONE\r\n"));
                continue;
            }
            // In this order, each on the word as the handlers before it left it; a stop noticed by
            // one of them decides the run.
            void (CSE4500_COMMAND::*const apfnHandlers[])(DECODE_WAIT &) = {
                &CSE4500_COMMAND::HandleDecodeComplete, &CSE4500_COMMAND::HandleMultiScan,
                &CSE4500_COMMAND::HandleDecodeTimeout, &CSE4500_COMMAND::HandleScannerReset,
                &CSE4500_COMMAND::HandleDriverErrors};
            for (size_t i = 0; i < sizeof(apfnHandlers) / sizeof(apfnHandlers[0]); ++i) {
                if (wait.nResult == DECODE_WAIT_STOPPED || IsClosing())
                    break;
                (this->*apfnHandlers[i])(wait);
            }
            DllLog(TEXT("[WaitForDecode] event (0x%08X) occurred!\r\n"), wait.dwFlags);
        }
        if (IsClosing())
            return DECODE_WAIT_CLOSED;

        if (!wait.bDelivered) {
            DWORD dwFlags = 0;
            if (ReadEventFlags(&dwFlags)) {
                ClearEventFlags(dwFlags);
            } else {
                DllLog(TEXT("ERROR: Unable to read event flags!\r\n"));
                dwFlags = 0;
            }
            wait.dwFlags = dwFlags;
            if (wait.nResult < 0)
                wait.dwCarry |= dwFlags & DECODE_ACTION_FLAGS;
        }
        ClearDecodeProcess(wait.dwFlags, wait.nResult < 0 ? &wait.dwCarry : NULL);
        DllLog(TEXT("==================================================\r\n"));
    }
    return wait.nResult;
}

DWORD CSE4500_COMMAND::DecodeWaitTime(const DECODE_WAIT &wait)
{
    if (!wait.bCompletionHeld)
        return INFINITE;
    DWORD dwElapsed = GetTickCount() - wait.dwHeldSince;
    return dwElapsed < wait.dwHeldFor ? wait.dwHeldFor - dwElapsed : 0;
}

// A completion that did not decide the run: one that counts nothing right after a reset (maybe
// left over by an earlier session: this session's own may still come), or one after which nothing
// was delivered (the engine's power may have taken the results, and the suspend's notice may still
// be on its way). Both wait from the moment the first such completion came, in one hold: the
// session's own completion, a stop or a lost session decides the run meanwhile. Nothing delivered,
// the hold lasts the notice's time, which covers the time a left-over waits for the session's own
// completion; with something delivered a power loss would end the run with it anyway, and only the
// late-reset wait's time is left. A notice already given turns the hold into the wait for the
// wake-up's new session.
void CSE4500_COMMAND::HoldCompletion(DECODE_WAIT &wait, BOOL bMaybeLeftOver)
{
    if (wait.bPowerLost)
        return;
    if (!wait.bAnyDelivered && PowerLossNoted()) {
        DllLog(TEXT("[WaitForDecode] DECODE COMPLETE unread: power lost\r\n"));
        wait.bCompletionHeld = FALSE;
        wait.bPowerLost = TRUE;
        return;
    }
    // Held once: a second such completion does not stretch the hold.
    if (wait.bCompletionHeld)
        return;
    DllLog(bMaybeLeftOver ? TEXT("[WaitForDecode] completion without results after a reset: held\r\n")
                          : TEXT("[WaitForDecode] completion with nothing read: held\r\n"));
    wait.bCompletionHeld = TRUE;
    wait.dwHeldSince = GetTickCount();
    wait.dwHeldFor = wait.bAnyDelivered ? DECODE_RESET_WAIT_MS : POWER_LOSS_NOTICE_MS;
}

// The hold's time is over with nothing else deciding the run: it ends as the held completion would
// have ended it, unless the notice of a power loss came meanwhile.
void CSE4500_COMMAND::EndCompletionHold(DECODE_WAIT &wait)
{
    wait.bCompletionHeld = FALSE;
    if (!wait.bAnyDelivered && PowerLossNoted()) {
        DllLog(TEXT("[WaitForDecode] DECODE COMPLETE unread: power lost\r\n"));
        wait.bPowerLost = TRUE;
        return;
    }
    DllLog(TEXT("No completion after the held one\r\n"));
    RecordOutcome(wait, wait.bAnyDelivered ? DECODE_WAIT_DELIVERED : DECODE_WAIT_TIMEOUT);
}

// The one place where a run of the decode wait is decided. A delivery sets the run's delivered
// flag and every other outcome clears it; a stop, a failed and an unexpected wait tell the routine.
void CSE4500_COMMAND::RecordOutcome(DECODE_WAIT &wait, int nResult)
{
    wait.nResult = nResult;
    wait.bDelivered = nResult == DECODE_WAIT_DELIVERED;
    // Decided by a delivery, the run has nothing more to read (a result read by the completion was
    // marked so already, before the routine ran).
    if (wait.bDelivered)
        InterlockedExchange(&m_bEndingAfterResult, 1);
    if (nResult == DECODE_WAIT_STOPPED)
        ReportStop();
    else if (nResult == DECODE_WAIT_FAILED || nResult == DECODE_WAIT_UNEXPECTED)
        CallDecodeRoutine(0);
}

// Reads the result at dwIndex into the decode buffer and hands it to the routine; TRUE when it did.
BOOL CSE4500_COMMAND::DeliverResult(DECODE_WAIT &wait, DWORD dwIndex, BOOL bLast)
{
    SDL_DECODE_DATA record;
    if (!SWD_IOControl(&record, dwIndex))
        return FALSE;
    wait.bAnyDelivered = TRUE;
    // Told before the routine runs: the application may start its next scan as the result reaches
    // it, and that start then waits for this cycle's end instead of being refused.
    if (bLast)
        InterlockedExchange(&m_bEndingAfterResult, 1);
    CallDecodeRoutine(1);
    return TRUE;
}

void CSE4500_COMMAND::HandleDecodeComplete(DECODE_WAIT &wait)
{
    if (!(wait.dwFlags & SDL_DRV_EVENT_DECODE_COMPLETE))
        return;
    DllLog(TEXT("[WaitForDecode] DECODE COMPLETE\r\n"));
    memset(m_DecodeBuffer, 0, SDL_DECODE_BUFFER_SIZE);
    int nCount = GetDecodeCount();
    if (nCount > DECODE_RESULTS_MAX) {
        DllLog(TEXT("Decode count %d taken as %d\r\n"), nCount, DECODE_RESULTS_MAX);
        nCount = DECODE_RESULTS_MAX;
    }
    // A completion that counts nothing right after a reset may not be this session's (one left over
    // that could not be acknowledged): it never decides the run by itself.
    const BOOL bMaybeLeftOver = nCount == 0 && (wait.bResetSeen || (wait.dwFlags & SDL_DRV_EVENT_SCANNER_RESET));
    // Results the multi-scan branch delivered already are not read again. A stop or Close ends the
    // reads between any two of them.
    for (int i = wait.nMultiDelivered; i < nCount; ++i) {
        if (StopRequested()) {
            if (!IsClosing())
                RecordOutcome(wait, DECODE_WAIT_STOPPED);
            return;
        }
        DeliverResult(wait, (DWORD)i, i == nCount - 1);
    }
    // A completion whose results have all been delivered ends the session. One with nothing to read
    // ends it too, like the decode time running out, unless the power took the results (the
    // session is lost rather than over, and the wake-up starts a new one): it is held (above).
    if (wait.bAnyDelivered && !bMaybeLeftOver) {
        RecordOutcome(wait, DECODE_WAIT_DELIVERED);
        return;
    }
    HoldCompletion(wait, bMaybeLeftOver);
}

void CSE4500_COMMAND::HandleMultiScan(DECODE_WAIT &wait)
{
    // The completion of the same word read every result from the delivered count on; reading the
    // multi-scan result again would deliver it twice.
    if (!(wait.dwFlags & SDL_DRV_EVENT_MULTISCAN) || (wait.dwFlags & SDL_DRV_EVENT_DECODE_COMPLETE))
        return;
    DllLog(TEXT("MultiScan Count : %d\r\n"), wait.nMultiDelivered);
    DllLog(TEXT("[WaitForDecode] MultiScan Event.\r\n"));
    memset(m_DecodeBuffer, 0, SDL_DECODE_BUFFER_SIZE);
    // Counted before the routine runs; one that fails to read is read again at the completion.
    SDL_DECODE_DATA record;
    if (SWD_IOControl(&record, (DWORD)wait.nMultiDelivered)) {
        ++wait.nMultiDelivered;
        wait.bAnyDelivered = TRUE;
        // A result after a held completion: the session is alive, and its own completion decides
        // it, not the end of the hold.
        wait.bCompletionHeld = FALSE;
        CallDecodeRoutine(1);
    }
    ResetEvent(m_hNonFrameEvent);
}

void CSE4500_COMMAND::HandleDecodeTimeout(DECODE_WAIT &wait)
{
    if (!(wait.dwFlags & SDL_DRV_EVENT_DECODE_TIMEOUT))
        return;
    DllLog(TEXT("Decode timeout occurred!\r\n"));
    RecordOutcome(wait, DECODE_WAIT_TIMEOUT);
}

void CSE4500_COMMAND::HandleScannerReset(DECODE_WAIT &wait)
{
    if (!(wait.dwFlags & SDL_DRV_EVENT_SCANNER_RESET))
        return;
    wait.bResetSeen = TRUE;
    DWORD dwErrorCode = 0;
    ReadErrorCode(&dwErrorCode);
    DWORD dwFlags = 0;
    ReadResetFlags(&dwFlags);
    // A completion, multi-scan result or timeout that came meanwhile was acknowledged with the
    // word: the handlers for it have run in this pass, so the next pass acts on it.
    if (wait.nResult < 0)
        wait.dwCarry |= dwFlags & RESET_REREAD_CARRIED_FLAGS;
    wait.dwFlags = dwFlags;
    DllLog(TEXT("[WaitForDecode] Scanner reset event detected. %d\r\n"), (int)dwErrorCode);
}

void CSE4500_COMMAND::HandleDriverErrors(DECODE_WAIT &wait)
{
    DWORD dwErrors = wait.dwFlags & DRIVER_ERROR_FLAGS;
    if (dwErrors == 0)
        return;
    if (dwErrors & SDL_DRV_EVENT_INTERNAL_ERROR)
        DllLog(TEXT("SDL_DRV_EVENT_INTERNAL_ERROR\r\n"));
    if (dwErrors & SDL_DRV_EVENT_FATAL_ERROR)
        DllLog(TEXT("SDL_DRV_EVENT_FATAL_ERROR\r\n"));
    // A run that has delivered a result ends with it: a new session would read the same symbol
    // again and deliver it twice.
    if (wait.bAnyDelivered) {
        if (wait.nResult < 0)
            RecordOutcome(wait, DECODE_WAIT_DELIVERED);
        return;
    }
    RecordOutcome(wait, (dwErrors & SDL_DRV_EVENT_FATAL_ERROR) ? DECODE_WAIT_FATAL_ERROR
                                                                : DECODE_WAIT_INTERNAL_ERROR);
}

BOOL CSE4500_COMMAND::ReadResetFlags(DWORD *pdwFlags)
{
    BOOL bRead = ReadDriverValue(IOCTL_SDL_READ_EVENT_FLAGS, pdwFlags, NULL);
    if (!bRead) {
        DllLog(TEXT("Rst ERROR: Unable to read event flags!\r\n"));
        *pdwFlags = ALL_FLAGS;
    }
    if (*pdwFlags == 0) {
        DllLog(TEXT("[WaitForReset] No Error\r\n"));
    } else if (*pdwFlags & SDL_DRV_EVENT_SCANNER_RESET) {
        DllLog(TEXT("[WaitForReset] Scanner reset event detected.\r\n"));
        ResetEvent(m_hNonFrameEvent);
    } else {
        DllLog(TEXT("Rst: Unexpected event (0x%08X) occurred!\r\n"), *pdwFlags);
    }
    SDL_CLEAR_FLAGS_REQUEST clear;
    clear.dwScanner = m_hScanner;
    clear.dwMask = *pdwFlags;
    Request(IOCTL_SDL_CLEAR_EVENT_FLAGS, &clear, sizeof(clear), NULL, 0, NULL);
    return bRead;
}

void CSE4500_COMMAND::ClearDecodeProcess(DWORD dwFlags, DWORD *pdwCarry)
{
    if (dwFlags & SDL_DRV_EVENT_MULTISCAN)
        return;
    DllLog(TEXT("ClearDecodeProcess : 0x%08x\r\n"), dwFlags);
    ClearEventFlags(dwFlags);
    if (dwFlags & SDL_DRV_EVENT_SCANNER_RESET) {
        DllLog(TEXT("ResetEvent(m_hNonFrameEvent)\r\n"));
        ResetEvent(m_hNonFrameEvent);
    } else {
        WaitForReset(DECODE_RESET_WAIT_MS, pdwCarry, m_hDecodeStopEvent);
    }
}

BOOL CSE4500_COMMAND::WaitForReset(DWORD dwMilliseconds, DWORD *pdwCarry, HANDLE hStopEvent)
{
    // Close's stop ends the window at once (Close would otherwise wait it out). A plain stop of a
    // decode is held until the window is over and then left for the decode wait, which acts on it;
    // an imaging stop ends the window at once.
    HANDLE ahWait[3] = {m_hFrameReadyEvent, m_hNonFrameEvent, hStopEvent};
    DWORD nWait = hStopEvent != INVALID_HANDLE_VALUE ? 3 : 2;
    DWORD dwStart = GetTickCount();
    BOOL bStopTaken = FALSE;
    DWORD dwStatus;
    for (;;) {
        DWORD dwElapsed = GetTickCount() - dwStart;
        dwStatus = WaitWithoutAbsentFrameEvent(ahWait, nWait, dwElapsed < dwMilliseconds ? dwMilliseconds - dwElapsed : 0);
        if (dwStatus != WAIT_OBJECT_0 + 2)
            break;
        if (hStopEvent != m_hDecodeStopEvent)
            break;
        bStopTaken = TRUE;
        if (IsClosing())
            break;
    }
    if (bStopTaken)
        SetEvent(hStopEvent);
    if (dwStatus == WAIT_OBJECT_0 + 2) {
        DllLog(TEXT("Rst: stopped\r\n"));
        return FALSE;
    }
    if (dwStatus == WAIT_OBJECT_0) {
        DllLog(TEXT("Rst: Frame event detected!\r\n"));
        return FALSE;
    }
    if (dwStatus == WAIT_OBJECT_0 + 1) {
        DWORD dwFlags = 0;
        BOOL bRead = ReadResetFlags(&dwFlags);
        // A result or an end that came during the window is not lost: the decode wait acts on it.
        if (bRead && pdwCarry != NULL)
            *pdwCarry |= dwFlags & DECODE_ACTION_FLAGS;
        return TRUE;
    }
    if (dwStatus == WAIT_TIMEOUT)
        DllLog(TEXT("Reset event not detected!\r\n"));
    else if (dwStatus == WAIT_FAILED)
        DllLog(TEXT("Rst: Wait for event failed (0x%08X)!\r\n"), GetLastError());
    else
        DllLog(TEXT("Rst: Unknown return from wait (%d)!\r\n"), (int)dwStatus);
    return FALSE;
}

// ---- result read -------------------------------------------------------------------------------

BOOL CSE4500_COMMAND::SWD_IOControl(SDL_DECODE_DATA *pRecord, DWORD dwIndex)
{
    BOOL bSent = FALSE;
    for (int nTry = 0; nTry < DRIVER_READ_TRIES && !bSent; ++nTry) {
        // Filled anew for every try: a refused request may have left anything in it.
        pRecord->lStatus = 0;
        pRecord->pData = m_DecodeBuffer;
        pRecord->dwSize = SDL_DECODE_BUFFER_SIZE;
        pRecord->dwIndex = dwIndex;
        bSent = Request(IOCTL_SDL_READ_DECODE_DATA, &m_hScanner, sizeof(m_hScanner), pRecord, sizeof(*pRecord),
                        TEXT("SDL_ReadDecodeData failed!\r\n"));
    }
    if (!bSent)
        return FALSE;
    DllLog(TEXT("[SWD_IOControl] [IOCTL_SDL_READ_DECODE_DATA]\r\n"));
    // A size outside the buffer, or too small to hold the two-byte prefix, is a failed read: the
    // terminator below must stay inside m_DecodeBuffer.
    if (pRecord->lStatus != 0 || pRecord->pData == NULL || pRecord->dwSize < 2 ||
        pRecord->dwSize > SDL_DECODE_BUFFER_SIZE) {
        DllLog(TEXT("Decode failed: status = %d!\r\n"), (int)pRecord->lStatus);
        return FALSE;
    }
    m_DecodeBuffer[pRecord->dwSize] = 0;
    m_nDecodeLength = (int)pRecord->dwSize - 2;
    DllLog(TEXT("Decode [%d]: '<%.2x>%hs'\r\n"), (int)pRecord->dwSize, m_DecodeBuffer[0],
           (const char *)(m_DecodeBuffer + 2));
    DllLog(TEXT("SYMBOLOGY 0 : [%d] 1 : [%d] 2 : [%d]\r\n"), m_DecodeBuffer[0], m_DecodeBuffer[1], m_DecodeBuffer[2]);
    if (m_DecodeBuffer[0] == 0 && m_DecodeBuffer[1] == 0 && m_DecodeBuffer[2] == 0 && m_DecodeBuffer[3] == 0) {
        DllLog(TEXT("--------------------------------------------------------DECORDING FAIL\r\n"));
        return FALSE;
    }
    return TRUE;
}

int CSE4500_COMMAND::GetDecodeCount()
{
    DWORD dwCount = 0;
    BOOL bOk = ReadDriverValue(IOCTL_SDL_GET_DECODE_COUNT, &dwCount, NULL);
    DllLog(TEXT("dwResult : %d nCount : %d\r\n"), bOk ? 0 : -1, (int)dwCount);
    return bOk ? (int)dwCount : -1;
}

// ---- request wrappers ------------------------------------------------------------------------------

// Sends one driver request; pdwReturned, when given, receives the bytes the driver returned. A
// refusal is logged with the format given (its %s, if any, the status text of -1); NULL logs
// nothing.
BOOL CSE4500_COMMAND::Request(DWORD dwCode, LPVOID pIn, DWORD cbIn, LPVOID pOut, DWORD cbOut, LPCWSTR pszFailureLog,
                              DWORD *pdwReturned)
{
    DWORD dwReturned = 0;
    BOOL bOk = DeviceIoControl(m_hDriver, dwCode, pIn, cbIn, pOut, cbOut, &dwReturned, NULL);
    if (!bOk && pszFailureLog != NULL) {
        WCHAR szStatus[SDL_STATUS_TEXT_UNITS];
        DllLog(pszFailureLog, GetStatusText(SDL_STAT_FAILED, szStatus));
    }
    if (pdwReturned != NULL)
        *pdwReturned = dwReturned;
    return bOk;
}

// A request that takes the scanner handle and answers one 32-bit value, sent again after a
// refusal (DRIVER_READ_TRIES in all).
BOOL CSE4500_COMMAND::ReadDriverValue(DWORD dwCode, DWORD *pdwValue, LPCWSTR pszFailureLog)
{
    for (int nTry = 0; nTry < DRIVER_READ_TRIES; ++nTry) {
        if (Request(dwCode, &m_hScanner, sizeof(m_hScanner), pdwValue, sizeof(*pdwValue), pszFailureLog))
            return TRUE;
    }
    return FALSE;
}

BOOL CSE4500_COMMAND::SetScanMode(DWORD dwMode)
{
    m_ScanModeRequest.dwScanner = m_hScanner;
    m_ScanModeRequest.dwMode = dwMode;
    return Request(IOCTL_SDL_SET_SCAN_MODE, &m_ScanModeRequest, sizeof(m_ScanModeRequest), NULL, 0, NULL);
}

BOOL CSE4500_COMMAND::SetDecodeBuffer()
{
    memset(m_DecodeBuffer, 0, SDL_DECODE_BUFFER_SIZE);
    m_BufferRequest.dwScanner = m_hScanner;
    m_BufferRequest.pBuffer = m_DecodeBuffer;
    m_BufferRequest.dwSize = SDL_DECODE_BUFFER_SIZE;
    return Request(IOCTL_SDL_SET_DECODE_BUFFER, &m_BufferRequest, sizeof(m_BufferRequest), NULL, 0,
                   TEXT("SetDecodeBuffer %s\r\n"));
}

BOOL CSE4500_COMMAND::StartSession()
{
    return Request(IOCTL_SDL_START_SESSION, &m_hScanner, sizeof(m_hScanner), NULL, 0, TEXT("StartSession %s\r\n"));
}

BOOL CSE4500_COMMAND::StopSession()
{
    return Request(IOCTL_SDL_STOP_SESSION, &m_hScanner, sizeof(m_hScanner), NULL, 0, TEXT("StopSession %s\r\n"));
}

BOOL CSE4500_COMMAND::ReadEventFlags(DWORD *pdwFlags)
{
    return ReadDriverValue(IOCTL_SDL_READ_EVENT_FLAGS, pdwFlags, TEXT("ReadEventFlags %s\r\n"));
}

BOOL CSE4500_COMMAND::ClearEventFlags(DWORD dwMask)
{
    SDL_CLEAR_FLAGS_REQUEST clear;
    clear.dwScanner = m_hScanner;
    clear.dwMask = dwMask;
    return Request(IOCTL_SDL_CLEAR_EVENT_FLAGS, &clear, sizeof(clear), NULL, 0, TEXT("ClearEventFlags Fail %s\r\n"));
}

BOOL CSE4500_COMMAND::ReadErrorCode(DWORD *pdwCode)
{
    return Request(IOCTL_SDL_READ_ERROR_CODE, &m_hScanner, sizeof(m_hScanner), pdwCode, sizeof(*pdwCode),
                   TEXT("ReadErrorCode fail\r\n"));
}
