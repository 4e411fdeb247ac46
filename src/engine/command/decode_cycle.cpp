// decode_cycle.cpp: the decode cycle — StartDecode / StopDecode, the worker ThreadSingleScan, its
// event loop WaitForDecode, the reset waits, the result read and the request wrappers.
#include "engine/command/se4500_command.h"

#include <string.h>

#include "diag/dll_log.h"
#include "engine/sdl/sdl_status.h"

// A refused session start is tried again every millisecond, for at most this many tries; a stop
// ends the tries at once.
static const int START_SESSION_TRIES = 1000;
static const DWORD START_SESSION_RETRY_MS = 1;
// Driver errors and failing waits restart the session within one cycle at most this many times;
// then the cycle gives up as if the decode time had run out.
static const int SESSION_RESTARTS = 5;
// How long a decode pass waits for the reset event an engine may send after a session.
static const DWORD DECODE_RESET_WAIT_MS = 25;
// The most results one session can hold: the engine keeps its multi-decode count in one byte.
static const int MAX_SESSION_RESULTS = 255;
// How long a new start waits for the previous worker, still ending after a stop.
static const DWORD PREVIOUS_WORKER_WAIT_MS = 1000;

// Bits that call for an action of the decode wait; read by an acknowledgement they are carried
// into the next pass rather than lost.
static const DWORD DECODE_ACTION_FLAGS = SDL_DRV_EVENT_DECODE_COMPLETE | SDL_DRV_EVENT_MULTISCAN |
                                         SDL_DRV_EVENT_DECODE_TIMEOUT | SDL_DRV_EVENT_INTERNAL_ERROR |
                                         SDL_DRV_EVENT_FATAL_ERROR;

static const DWORD ALL_FLAGS = 0xFFFFFFFFu;

// Reads a flag that another thread changes with Interlocked calls.
static LONG ReadFlag(volatile LONG *plFlag)
{
    return InterlockedCompareExchange(plFlag, 0, 0);
}

// Result of StartSessionRetrying besides success.
enum SESSION_START {
    SESSION_STARTED,
    SESSION_START_STOPPED,
    SESSION_START_GAVE_UP
};

// ---- start and stop ----------------------------------------------------------------------------

BOOL CSE4500_COMMAND::StartDecode(BOOL bHoldModule)
{
    if (IsDecoding())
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

    InterlockedExchange(&m_bWorkerDone, 0);
    m_hModuleHold = bHoldModule ? HoldThisModule() : NULL;
    DWORD dwThreadId = 0;
    HANDLE hThread = CreateThread(NULL, 0, ThreadSingleScan, this, CREATE_SUSPENDED, &dwThreadId);
    if (hThread == NULL) {
        if (m_hModuleHold != NULL) {
            FreeLibrary(m_hModuleHold);
            m_hModuleHold = NULL;
        }
        // Nothing runs, so nothing is decoding: a later stop must not claim to stop a scan.
        InterlockedExchange(&m_bDecoding, 0);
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
    BOOL bOk = DeviceIoControl(m_hDriver, IOCTL_SDL_STOP_SESSION, &m_hScanner, sizeof(m_hScanner), NULL, 0, NULL,
                               NULL);
    if (bOk)
        DllLog(TEXT("IOCTL_SDL_STOP_SESSION\r\n"));
    // The worker is told to stop even when the driver refused: otherwise it would wait on with
    // nobody able to stop it.
    if (m_hDecodeStopEvent != INVALID_HANDLE_VALUE)
        SetEvent(m_hDecodeStopEvent);
    return bOk;
}

BOOL CSE4500_COMMAND::IsDecoding() const
{
    return ReadFlag(const_cast<volatile LONG *>(&m_bDecoding)) != 0;
}

BOOL CSE4500_COMMAND::IsWorkerRunning() const
{
    return m_hDecodeThread != NULL && WaitForSingleObject(m_hDecodeThread, 0) == WAIT_TIMEOUT;
}

BOOL CSE4500_COMMAND::IsDetached() const
{
    return ReadFlag(const_cast<volatile LONG *>(&m_bDetached)) != 0;
}

void CSE4500_COMMAND::CallDecodeRoutine(int bGood)
{
    // Once Close has begun no further result reaches the application: Close waits for the call
    // under way, and a worker that kept delivering could outlast its wait and be killed inside
    // the application's code.
    if (m_pfnDecodeCallback != NULL && !IsDetached() && ReadFlag(&m_bClosing) == 0)
        m_pfnDecodeCallback(bGood);
}

// ---- the worker --------------------------------------------------------------------------------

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

DWORD WINAPI CSE4500_COMMAND::ThreadSingleScan(LPVOID pParam)
{
    CSE4500_COMMAND *pThis = static_cast<CSE4500_COMMAND *>(pParam);
    DWORD dwResult = pThis->RunDecodeCycle();
    HMODULE hHold = pThis->m_hModuleHold;
    pThis->m_hModuleHold = NULL;
    if (pThis->IsDetached()) {
        // Closed from inside the routine: Close left the object to this thread.
        CloseHandle(pThis->m_hDecodeThread);
        pThis->m_hDecodeThread = NULL;
        CloseEvent(&pThis->m_hDecodeStopEvent);
        CloseEvent(&pThis->m_hSnapshotEvent);
        CloseEvent(&pThis->m_hPreviewStopEvent);
        delete pThis;
    } else {
        InterlockedExchange(&pThis->m_bWorkerDone, 1);
    }
    // The reference may be the library's last one: then the library unloads here, and the thread
    // must end without returning into its code.
    if (hHold != NULL)
        FreeLibraryAndExitThread(hHold, dwResult);
    return dwResult;
}

int CSE4500_COMMAND::StartSessionRetrying()
{
    for (int nTry = 0; nTry < START_SESSION_TRIES; ++nTry) {
        BOOL bStarted = StartSession();
        DllLog(TEXT("StartSession : %d\r\n"), bStarted);
        if (bStarted)
            return SESSION_STARTED;
        if (ReadFlag(&m_bClosing) || (m_hDecodeStopEvent != INVALID_HANDLE_VALUE &&
                           WaitForSingleObject(m_hDecodeStopEvent, START_SESSION_RETRY_MS) == WAIT_OBJECT_0))
            return SESSION_START_STOPPED;
        if (m_hDecodeStopEvent == INVALID_HANDLE_VALUE)
            Sleep(START_SESSION_RETRY_MS);
    }
    DllLog(TEXT("StartSession: engine refused, giving up\r\n"));
    return SESSION_START_GAVE_UP;
}

DWORD CSE4500_COMMAND::RunDecodeCycle()
{
    DllLog(TEXT("SINGLE SCAN START\r\n"));
    SetScanMode(SDL_SCAN_MODE_DECODE);

    int nRestarts = 0;
    for (;;) {
        DllLog(TEXT("SetDecodeBuffer() : %d\r\n"), SetDecodeBuffer());
        int nStart = StartSessionRetrying();
        if (nStart == SESSION_START_STOPPED) {
            CallDecodeRoutine(0);
            break;
        }
        if (nStart == SESSION_START_GAVE_UP)
            break;

        int rc = WaitForDecode(m_hScanner);
        if (rc == DECODE_WAIT_DETACHED)
            break; // the attachment is gone: no more driver traffic
        StopSession();
        if (rc == DECODE_WAIT_DELIVERED || rc == DECODE_WAIT_TIMEOUT || rc == DECODE_WAIT_STOPPED)
            break;
        // Driver errors and failed waits start a new session on the same cycle, a bounded number
        // of times, and not once a stop or Close has been asked for.
        if (++nRestarts > SESSION_RESTARTS || ReadFlag(&m_bDecoding) == 0 || ReadFlag(&m_bClosing)) {
            DllLog(TEXT("SINGLE SCAN GIVE UP : %d\r\n"), rc);
            break;
        }
    }
    InterlockedExchange(&m_bDecoding, 0);
    DllLog(TEXT("SINGLE SCAN END\r\n"));
    return 0;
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

int CSE4500_COMMAND::WaitForDecode(DWORD hScanner)
{
    HANDLE ahWait[3] = {m_hFrameReadyEvent, m_hNonFrameEvent, m_hDecodeStopEvent};
    DWORD dwFlags = 0;
    BOOL bDone = FALSE;
    BOOL bDelivered = FALSE;
    int nResult = -1;
    int nDelivered = 0;
    // Action bits that an acknowledgement read in the previous pass; handled before waiting again.
    DWORD dwCarry = 0;
    SDL_DECODE_DATA record;

    while (!bDone) {
        DllLog(TEXT("==================================================\r\n"));
        DllLog(TEXT("\t\tWAIT FOR DECORDING\r\n"));
        DWORD dwStatus;
        if (dwCarry != 0) {
            dwStatus = WAIT_OBJECT_0 + 1;
        } else {
            dwStatus = WaitWithoutAbsentFrameEvent(ahWait, 3, INFINITE);
        }
        DllLog(TEXT("dwStatus : %d\r\n"), (int)dwStatus);

        if (dwStatus == WAIT_OBJECT_0) {
            DllLog(TEXT("Frame event detected!\r\n"));
        } else if (dwStatus == WAIT_OBJECT_0 + 2) {
            DllLog(TEXT("SCAN STOP FOR SIGNAL\r\n"));
            CallDecodeRoutine(0);
            bDone = TRUE;
            bDelivered = FALSE;
            nResult = DECODE_WAIT_STOPPED;
        } else if (dwStatus == WAIT_FAILED) {
            DllLog(TEXT("Wait for event failed (0x%08X)!\r\n"), GetLastError());
            CallDecodeRoutine(0);
            bDone = TRUE;
            bDelivered = FALSE;
            nResult = DECODE_WAIT_FAILED;
        } else if (dwStatus != WAIT_OBJECT_0 + 1) {
            DllLog(TEXT("Unknown return from wait (%d)!\r\n"), (int)dwStatus);
            CallDecodeRoutine(0);
            bDone = TRUE;
            bDelivered = FALSE;
            nResult = DECODE_WAIT_UNEXPECTED;
        } else {
            // The non-frame event: read and acknowledge the pending flags.
            if (dwCarry != 0) {
                dwFlags = dwCarry;
                dwCarry = 0;
            } else if (ReadEventFlags(hScanner, &dwFlags)) {
                ClearEventFlags(hScanner, dwFlags);
            } else {
                DllLog(TEXT("ERROR: Unable to read event flags!\r\n"));
                dwFlags = 0;
            }
            if (dwFlags == SDL_DRV_EVENT_NONE) {
                DllLog(TEXT("SDL_DRV_EVENT_NONE\r\n"));
                continue;
            }

            BOOL bCompleteHandled = FALSE;
            if (dwFlags & SDL_DRV_EVENT_DECODE_COMPLETE) {
                DllLog(TEXT("[WaitForDecode] DECODE COMPLETE\r\n"));
                memset(&record, 0, sizeof(record));
                memset(m_DecodeBuffer, 0, SDL_DECODE_BUFFER_SIZE);
                int nCount = GetDecodeCount();
                // A session holds at most as many symbols as the engine's one-byte multi-decode count
                // allows; a larger count is a bad reply and would keep the worker reading for hours.
                if (nCount > MAX_SESSION_RESULTS) {
                    DllLog(TEXT("Decode count %d out of range\r\n"), nCount);
                    nCount = MAX_SESSION_RESULTS;
                }
                // Results the multi-scan branch delivered already are not read again; once Close has
                // begun none is delivered any more, so none is read.
                for (int i = nDelivered; i < nCount && ReadFlag(&m_bClosing) == 0; ++i) {
                    record.lStatus = 0;
                    record.pData = m_DecodeBuffer;
                    record.dwSize = SDL_DECODE_BUFFER_SIZE;
                    record.dwIndex = (DWORD)i;
                    if (SWD_IOControl(hScanner, &record, (DWORD)i)) {
                        CallDecodeRoutine(1);
                        if (IsDetached())
                            return DECODE_WAIT_DETACHED;
                        bDone = TRUE;
                        bDelivered = TRUE;
                        nResult = DECODE_WAIT_DELIVERED;
                    }
                }
                bCompleteHandled = TRUE;
            }
            // The completion read every result from the delivered count on; reading the multi-scan
            // result of the same word again would deliver it twice.
            if ((dwFlags & SDL_DRV_EVENT_MULTISCAN) && !bCompleteHandled) {
                DllLog(TEXT("MultiScan Count : %d\r\n"), nDelivered);
                DllLog(TEXT("[WaitForDecode] MultiScan Event.\r\n"));
                memset(&record, 0, sizeof(record));
                memset(m_DecodeBuffer, 0, SDL_DECODE_BUFFER_SIZE);
                record.pData = m_DecodeBuffer;
                record.dwSize = SDL_DECODE_BUFFER_SIZE;
                record.dwIndex = (DWORD)nDelivered;
                if (SWD_IOControl(hScanner, &record, (DWORD)nDelivered)) {
                    ++nDelivered;
                    CallDecodeRoutine(1);
                    if (IsDetached())
                        return DECODE_WAIT_DETACHED;
                }
                ResetEvent(m_hNonFrameEvent);
            }
            if (dwFlags & SDL_DRV_EVENT_DECODE_TIMEOUT) {
                DllLog(TEXT("Decode timeout occurred!\r\n"));
                bDone = TRUE;
                bDelivered = FALSE;
                nResult = DECODE_WAIT_TIMEOUT;
            }
            if (dwFlags & SDL_DRV_EVENT_SCANNER_RESET) {
                DWORD dwErrorCode = 0;
                ReadErrorCode(hScanner, &dwErrorCode);
                ReadResetFlags(hScanner, &dwFlags);
                DllLog(TEXT("[WaitForDecode] Scanner reset event detected. %d\r\n"), (int)dwErrorCode);
            }
            if (dwFlags & SDL_DRV_EVENT_INTERNAL_ERROR) {
                DllLog(TEXT("SDL_DRV_EVENT_INTERNAL_ERROR\r\n"));
                bDone = TRUE;
                bDelivered = FALSE;
                nResult = DECODE_WAIT_INTERNAL_ERROR;
            }
            if (dwFlags & SDL_DRV_EVENT_FATAL_ERROR) {
                DllLog(TEXT("SDL_DRV_EVENT_FATAL_ERROR\r\n"));
                bDone = TRUE;
                bDelivered = FALSE;
                nResult = DECODE_WAIT_FATAL_ERROR;
            }
            DllLog(TEXT("[WaitForDecode] event (0x%08X) occurred!\r\n"), dwFlags);
        }

        if (IsDetached())
            return DECODE_WAIT_DETACHED;
        if (!bDelivered) {
            if (ReadEventFlags(hScanner, &dwFlags)) {
                ClearEventFlags(hScanner, dwFlags);
            } else {
                DllLog(TEXT("ERROR: Unable to read event flags!\r\n"));
                dwFlags = 0;
            }
            if (!bDone)
                dwCarry |= dwFlags & DECODE_ACTION_FLAGS;
        }
        ClearDecodeProcess(hScanner, dwFlags, bDone ? NULL : &dwCarry);
        DllLog(TEXT("==================================================\r\n"));
    }
    return nResult;
}

BOOL CSE4500_COMMAND::ReadResetFlags(DWORD hScanner, DWORD *pdwFlags)
{
    DWORD dwReturned = 0;
    BOOL bRead = DeviceIoControl(m_hDriver, IOCTL_SDL_READ_EVENT_FLAGS, &hScanner, sizeof(hScanner), pdwFlags,
                                 sizeof(*pdwFlags), &dwReturned, NULL);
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
    clear.dwScanner = hScanner;
    clear.dwMask = *pdwFlags;
    DeviceIoControl(m_hDriver, IOCTL_SDL_CLEAR_EVENT_FLAGS, &clear, sizeof(clear), NULL, 0, NULL, NULL);
    return bRead;
}

void CSE4500_COMMAND::ClearDecodeProcess(DWORD hScanner, DWORD dwFlags, DWORD *pdwCarry)
{
    if (dwFlags & SDL_DRV_EVENT_MULTISCAN)
        return;
    DllLog(TEXT("ClearDecodeProcess : 0x%08x\r\n"), dwFlags);
    ClearEventFlags(hScanner, dwFlags);
    if (dwFlags & SDL_DRV_EVENT_SCANNER_RESET) {
        DllLog(TEXT("ResetEvent(m_hNonFrameEvent)\r\n"));
        ResetEvent(m_hNonFrameEvent);
    } else {
        WaitForReset(hScanner, DECODE_RESET_WAIT_MS, pdwCarry);
    }
}

BOOL CSE4500_COMMAND::WaitForReset(DWORD hScanner, DWORD dwMilliseconds, DWORD *pdwCarry)
{
    HANDLE ahWait[2] = {m_hFrameReadyEvent, m_hNonFrameEvent};
    DWORD dwStatus = WaitWithoutAbsentFrameEvent(ahWait, 2, dwMilliseconds);
    if (dwStatus == WAIT_OBJECT_0) {
        DllLog(TEXT("Rst: Frame event detected!\r\n"));
        return FALSE;
    }
    if (dwStatus == WAIT_OBJECT_0 + 1) {
        DWORD dwFlags = 0;
        BOOL bRead = ReadResetFlags(hScanner, &dwFlags);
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

BOOL CSE4500_COMMAND::SWD_IOControl(DWORD hScanner, SDL_DECODE_DATA *pRecord, DWORD dwIndex)
{
    pRecord->dwIndex = dwIndex;
    DWORD dwReturned = 0;
    if (!DeviceIoControl(m_hDriver, IOCTL_SDL_READ_DECODE_DATA, &hScanner, sizeof(hScanner), pRecord,
                         sizeof(*pRecord), &dwReturned, NULL)) {
        DllLog(TEXT("SDL_ReadDecodeData failed!\r\n"));
        return FALSE;
    }
    DllLog(TEXT("[SWD_IOControl] [IOCTL_SDL_READ_DECODE_DATA]\r\n"));
    // A size outside the buffer, or too small to hold the two-byte prefix, is a failed read: the
    // terminator below must stay inside m_DecodeBuffer.
    if (pRecord->lStatus != 0 || pRecord->pData == NULL || pRecord->dwSize == 0 || pRecord->dwSize < 2 ||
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
    DWORD dwReturned = 0;
    BOOL bOk = DeviceIoControl(m_hDriver, IOCTL_SDL_GET_DECODE_COUNT, &m_hScanner, sizeof(m_hScanner), &dwCount,
                               sizeof(dwCount), &dwReturned, NULL);
    DllLog(TEXT("dwResult : %d nCount : %d\r\n"), bOk ? 0 : -1, (int)dwCount);
    return bOk ? (int)dwCount : -1;
}

// ---- request wrappers ------------------------------------------------------------------------------

static void LogRequestFailure(LPCWSTR pszFormat)
{
    WCHAR szStatus[SDL_STATUS_TEXT_UNITS];
    DllLog(pszFormat, GetStatusText(SDL_STAT_FAILED, szStatus));
}

BOOL CSE4500_COMMAND::SetScanMode(DWORD dwMode)
{
    m_ScanModeRequest.dwScanner = m_hScanner;
    m_ScanModeRequest.dwMode = dwMode;
    return DeviceIoControl(m_hDriver, IOCTL_SDL_SET_SCAN_MODE, &m_ScanModeRequest, sizeof(m_ScanModeRequest), NULL,
                           0, NULL, NULL);
}

BOOL CSE4500_COMMAND::SetDecodeBuffer()
{
    memset(m_DecodeBuffer, 0, SDL_DECODE_BUFFER_SIZE);
    m_BufferRequest.dwScanner = m_hScanner;
    m_BufferRequest.pBuffer = m_DecodeBuffer;
    m_BufferRequest.dwSize = SDL_DECODE_BUFFER_SIZE;
    BOOL bOk = DeviceIoControl(m_hDriver, IOCTL_SDL_SET_DECODE_BUFFER, &m_BufferRequest, sizeof(m_BufferRequest),
                               NULL, 0, NULL, NULL);
    if (!bOk)
        LogRequestFailure(TEXT("SetDecodeBuffer %s\r\n"));
    return bOk;
}

BOOL CSE4500_COMMAND::StartSession()
{
    BOOL bOk = DeviceIoControl(m_hDriver, IOCTL_SDL_START_SESSION, &m_hScanner, sizeof(m_hScanner), NULL, 0, NULL,
                               NULL);
    if (!bOk)
        LogRequestFailure(TEXT("StartSession %s\r\n"));
    return bOk;
}

BOOL CSE4500_COMMAND::StopSession()
{
    BOOL bOk = DeviceIoControl(m_hDriver, IOCTL_SDL_STOP_SESSION, &m_hScanner, sizeof(m_hScanner), NULL, 0, NULL,
                               NULL);
    if (!bOk)
        LogRequestFailure(TEXT("StopSession %s\r\n"));
    return bOk;
}

BOOL CSE4500_COMMAND::ReadEventFlags(DWORD hScanner, DWORD *pdwFlags)
{
    DWORD dwReturned = 0;
    BOOL bOk = DeviceIoControl(m_hDriver, IOCTL_SDL_READ_EVENT_FLAGS, &m_hScanner, sizeof(m_hScanner), pdwFlags,
                               sizeof(*pdwFlags), &dwReturned, NULL);
    if (!bOk)
        LogRequestFailure(TEXT("ReadEventFlags %s\r\n"));
    return bOk;
}

BOOL CSE4500_COMMAND::ClearEventFlags(DWORD hScanner, DWORD dwMask)
{
    SDL_CLEAR_FLAGS_REQUEST clear;
    clear.dwScanner = hScanner;
    clear.dwMask = dwMask;
    BOOL bOk = DeviceIoControl(m_hDriver, IOCTL_SDL_CLEAR_EVENT_FLAGS, &clear, sizeof(clear), NULL, 0, NULL, NULL);
    if (!bOk)
        LogRequestFailure(TEXT("ClearEventFlags Fail %s\r\n"));
    return bOk;
}

BOOL CSE4500_COMMAND::ReadErrorCode(DWORD hScanner, DWORD *pdwCode)
{
    DWORD dwReturned = 0;
    BOOL bOk = DeviceIoControl(m_hDriver, IOCTL_SDL_READ_ERROR_CODE, &hScanner, sizeof(hScanner), pdwCode,
                               sizeof(*pdwCode), &dwReturned, NULL);
    if (!bOk)
        DllLog(TEXT("ReadErrorCode fail\r\n"));
    return bOk;
}
