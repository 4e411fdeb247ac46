// imaging_control.cpp: the controller's preview and capture operations behind the exports, kept
// apart from each other and from scans by m_enPreviewState, admitted under m_csEngineUse.
#include "controller/se4500_sw.h"

#include "diag/dll_log.h"

// How long a preview start or a capture waits for a stopped scan's worker, still ending.
static const DWORD PREVIOUS_SCAN_WAIT_MS = 1000;

// With m_csEngineUse held: whether a scan holds the driver's events. A scan that was stopped and
// is still ending is waited for, a running one is not.
static BOOL ScanHoldsEngine(CSE4500_COMMAND *pCommand)
{
    if (pCommand->IsDecoding())
        return TRUE;
    return !pCommand->WaitDecodeWorkerEnded(PREVIOUS_SCAN_WAIT_MS);
}

// Takes m_csEngineUse (the caller leaves it) and answers the preview state, or IMAGING_NOT_OPEN
// without a command object or, when bAwakeOnly, while the engine sleeps.
int CSE4500_SW::EnterEngineUse(BOOL bAwakeOnly)
{
    EnterCriticalSection(&m_csEngineUse);
    if (m_pCommand == NULL || (bAwakeOnly && !IsOpened()))
        return IMAGING_NOT_OPEN;
    return (int)PreviewState();
}

int CSE4500_SW::PreviewStart(const BYTE *pSettings)
{
    WaitForWakeUp();
    if (!IsOpened())
        return IMAGING_NOT_OPEN;
    return BeginPreview(pSettings, TRUE);
}

int CSE4500_SW::BeginPreview(const BYTE *pSettings, BOOL bAwakeOnly)
{
    int nResult = EnterEngineUse(bAwakeOnly);
    if (nResult == PREVIEW_IDLE) {
        if (ScanHoldsEngine(m_pCommand) || !m_pCommand->StartPreview(pSettings)) {
            // Nothing runs, so nothing is reported started.
            nResult = IMAGING_FAILED;
        } else {
            InterlockedExchange(&m_enPreviewState, PREVIEW_RUNNING);
            nResult = IMAGING_DONE;
        }
    }
    LeaveCriticalSection(&m_csEngineUse);
    return nResult;
}

int CSE4500_SW::PreviewStop()
{
    WaitForWakeUp();
    if (!IsOpened())
        return IMAGING_NOT_OPEN;
    return EndPreview(TRUE);
}

int CSE4500_SW::EndPreview(BOOL bAwakeOnly, BOOL bPowerLost)
{
    int nResult = EnterEngineUse(bAwakeOnly);
    if (nResult == PREVIEW_RUNNING) {
        // Not waited for: the thread ends by itself; whoever starts next waits for it.
        m_pCommand->StopPreview(bPowerLost);
        InterlockedExchange(&m_enPreviewState, PREVIEW_IDLE);
        nResult = IMAGING_DONE;
    }
    LeaveCriticalSection(&m_csEngineUse);
    return nResult;
}

int CSE4500_SW::CaptureImage(LPCWSTR pszPath)
{
    WaitForWakeUp();
    if (!IsOpened())
        return IMAGING_NOT_OPEN;
    int nResult = EnterEngineUse();
    CSE4500_COMMAND *pCommand = NULL;
    if (nResult == PREVIEW_IDLE) {
        if (ScanHoldsEngine(m_pCommand)) {
            nResult = IMAGING_FAILED;
        } else {
            // Kept alive for the capture, which runs without the lock: a Close meanwhile ends it.
            pCommand = m_pCommand;
            pCommand->AddRef();
            InterlockedExchange(&m_enPreviewState, PREVIEW_CAPTURING);
        }
    }
    LeaveCriticalSection(&m_csEngineUse);
    if (pCommand == NULL)
        return nResult;

    BOOL bSaved = pCommand->CaptureSnapShot(pszPath);
    pCommand->Release();
    InterlockedExchange(&m_enPreviewState, PREVIEW_IDLE);
    return bSaved ? IMAGING_DONE : IMAGING_FAILED;
}

void CSE4500_SW::PreviewSetCameraHandle(HWND hWnd)
{
    if (!IsOpened())
        return;
    EnterCriticalSection(&m_csEngineUse);
    if (m_pCommand != NULL)
        m_pCommand->SetPreviewWindow(hWnd);
    LeaveCriticalSection(&m_csEngineUse);
}
