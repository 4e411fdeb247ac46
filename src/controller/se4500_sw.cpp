// se4500_sw.cpp: the controller singleton, its construction and unload, Open, Close, the scan
// start and stop behind the exports, the engine lock and the power handler.
#include "controller/se4500_sw.h"

#include <string.h>

#include <new>

#include "diag/dll_log.h"
#include "util/wide_text.h"

CSE4500_SW *theSW = NULL;

static const UINT DEFAULT_CODE_PAGE = CP_UTF8;
// How long a scan start waits for a stopped preview's thread, still ending: longer than the
// preview session's reset wait.
static const DWORD PREVIOUS_IMAGING_WAIT_MS = 2000;

CSE4500_SW *CSE4500_SW::GetInstance()
{
    // Constructed once, at library load, before any thread of the library exists; destroyed by
    // the runtime at unload.
    static CSE4500_SW s_Controller;
    return &s_Controller;
}

CSE4500_SW::CSE4500_SW()
    : m_bOpened(0), m_hWnd(NULL), m_pCommand(NULL), m_pScanCallback(0), m_pDecodeTexts(NULL), m_nDecodeTextSlot(0),
      m_bUnloading(FALSE), m_nPulseTime(0), m_enPreviewState(PREVIEW_IDLE), m_nCodePage(DEFAULT_CODE_PAGE),
      m_nSession(0), m_lEngineOwner(0), m_nEngineDepth(0), m_bRestoring(FALSE), m_bSuspended(0), m_bWakeUpPending(0),
      m_hWakeUpHandled(NULL)
{
    memset(&m_Setting, 0, sizeof(m_Setting));
    memset(m_aControls, 0, sizeof(m_aControls));
    InitializeCriticalSection(&m_csSetting);
    m_DecodeResult.nSymbology = 0;
    m_DecodeResult.pszText = NULL;
    m_DecodeResult.nLength = 0;
    theSW = this;
    ReadCodePage();
    memset(&m_ModuleSetting, 0, sizeof(m_ModuleSetting));
    memset(&m_ModuleDetailSetting, 0, sizeof(m_ModuleDetailSetting));
    InitializeCriticalSection(&m_csWorkers);
    InitializeCriticalSection(&m_csEngineUse);
    for (int i = 0; i < FEEDBACK_WORKER_SLOTS; ++i)
        m_aFeedbackWorkers[i].pOwner = this;
    m_hFeedbackStarted = CreateEventW(NULL, FALSE, FALSE, NULL);
    m_hFeedbackEndEvent = NULL;
    m_bFeedbackEnded = FALSE;
    InitializeCriticalSection(&m_csEngine);
    InitializeCriticalSection(&m_csOpenClose);
    // Without it a call that comes before the wake-up's handling does not wait for it.
    m_hWakeUpHandled = CreateEventW(NULL, TRUE, TRUE, NULL);
    m_PowerMonitor.SetPowerCallback(PowerEventRoutine);
}

CSE4500_SW::~CSE4500_SW()
{
    // An application that unloads the library while open would otherwise leave the decode and
    // feedback workers running in unloaded code.
    m_bUnloading = TRUE;
    Close(TRUE);
    delete[] m_pDecodeTexts;
    m_pDecodeTexts = NULL;
    m_DecodeResult.pszText = NULL;
    m_PW.PowerOff();
    DeleteCriticalSection(&m_csWorkers);
    if (m_hFeedbackStarted != NULL)
        CloseHandle(m_hFeedbackStarted);
    DeleteCriticalSection(&m_csEngineUse);
    DeleteCriticalSection(&m_csOpenClose);
    // A power thread that outlived Close's wait may still reach the controller: then kept.
    if (!m_PowerMonitor.IsPowerThreadAlive()) {
        DeleteCriticalSection(&m_csEngine);
        if (m_hWakeUpHandled != NULL)
            CloseHandle(m_hWakeUpHandled);
    }
    DeleteCriticalSection(&m_csSetting);
    if (theSW == this)
        theSW = NULL;
}

void CSE4500_SW::ReadCodePage()
{
    UINT nCodePage = DEFAULT_CODE_PAGE;
    HKEY hKey = NULL;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("VRAE\\JQ_BarcodeAPI"), 0, KEY_READ, &hKey) == ERROR_SUCCESS) {
        DWORD dwValue = 0;
        DWORD dwType = REG_NONE;
        DWORD cbData = sizeof(dwValue);
        // Only a 32-bit number naming a code page this device can convert is taken: anything else
        // would turn every scan into an empty text.
        if (RegQueryValueExW(hKey, TEXT("CodePage"), NULL, &dwType, (LPBYTE)&dwValue, &cbData) == ERROR_SUCCESS &&
            dwType == REG_DWORD && cbData == sizeof(dwValue) && IsValidCodePage(dwValue))
            nCodePage = dwValue;
        RegCloseKey(hKey);
        DllLog(TEXT("[DECODE CODE PAGE] : %d\r\n"), (int)nCodePage);
    }
    EnterCriticalSection(&m_csSetting);
    m_nCodePage = nCodePage;
    LeaveCriticalSection(&m_csSetting);
}

// ---- the general settings ----------------------------------------------------------------------

void CSE4500_SW::SetSettingCharacter(BYTE IMAGER_SETTING::*pField, BYTE c)
{
    EnterCriticalSection(&m_csSetting);
    m_Setting.*pField = c;
    LeaveCriticalSection(&m_csSetting);
}

void CSE4500_SW::SetSettingNumber(INT IMAGER_SETTING::*pField, INT nValue)
{
    EnterCriticalSection(&m_csSetting);
    m_Setting.*pField = nValue;
    LeaveCriticalSection(&m_csSetting);
}

void CSE4500_SW::SetSettingPath(WCHAR (IMAGER_SETTING::*pField)[JQIMAGER_SOUND_PATH_UNITS], LPCWSTR pszPath)
{
    EnterCriticalSection(&m_csSetting);
    WideCopy(m_Setting.*pField, JQIMAGER_SOUND_PATH_UNITS, pszPath);
    LeaveCriticalSection(&m_csSetting);
}

void CSE4500_SW::SetWindow(HWND hWnd)
{
    EnterCriticalSection(&m_csSetting);
    m_hWnd = hWnd;
    LeaveCriticalSection(&m_csSetting);
}

void CSE4500_SW::TakeDeliverySettings(DELIVERY_SETTINGS *pDelivery)
{
    EnterCriticalSection(&m_csSetting);
    memcpy(&pDelivery->setting, &m_Setting, sizeof(m_Setting));
    pDelivery->hWnd = m_hWnd;
    pDelivery->nCodePage = m_nCodePage;
    pDelivery->uScanCallback = m_pScanCallback;
    LeaveCriticalSection(&m_csSetting);
}

BOOL CSE4500_SW::IsOpened() const
{
    return InterlockedCompareExchange(const_cast<volatile LONG *>(&m_bOpened), 0, 0) != 0;
}

int CSE4500_SW::Open(BOOL bStartMonitor)
{
    EnterCriticalSection(&m_csOpenClose);
    int nResult = OpenSession(bStartMonitor);
    LeaveCriticalSection(&m_csOpenClose);
    return nResult;
}

void CSE4500_SW::Close(BOOL bStopMonitor)
{
    EnterCriticalSection(&m_csOpenClose);
    CloseSession(bStopMonitor);
    LeaveCriticalSection(&m_csOpenClose);
}

int CSE4500_SW::OpenSession(BOOL bStartMonitor)
{
    // Already open: a successful no-op, so that the running session (its command object, events
    // and workers) stays the only one.
    if (m_pCommand != NULL)
        return ATTACH_OK;

    // Made before anything is attached, so that a failure has nothing to undo.
    if (m_pDecodeTexts == NULL) {
        m_pDecodeTexts = new (std::nothrow) WCHAR[DECODE_TEXT_SLOTS * DECODE_TEXT_UNITS];
        if (m_pDecodeTexts == NULL)
            return ATTACH_FAILED;
        memset(m_pDecodeTexts, 0, DECODE_TEXT_SLOTS * DECODE_TEXT_UNITS * sizeof(WCHAR));
    }

    int nAttach = m_PW.AttachEngine();
    if (nAttach != ATTACH_OK)
        return nAttach;

    DWORD hScanner = 0;
    HANDLE hDriver = INVALID_HANDLE_VALUE;
    HANDLE hFrameReady = INVALID_HANDLE_VALUE;
    HANDLE hNonFrame = INVALID_HANDLE_VALUE;
    m_PW.GetHandles(&hScanner, &hDriver, &hFrameReady, &hNonFrame);

    m_pCommand = new (std::nothrow) CSE4500_COMMAND(hScanner, hDriver, hFrameReady, hNonFrame);
    if (m_pCommand == NULL) {
        // Never marked open without a command object: the attach is undone and reported failed.
        m_PW.PowerOff();
        return ATTACH_FAILED;
    }
    // A new session: nothing set yet, nothing asleep.
    memset(m_aControls, 0, sizeof(m_aControls));
    InterlockedExchange(&m_bSuspended, 0);
    SetWakeUpPending(FALSE);
    InterlockedExchange(&m_bOpened, 1);
    PrepareFeedbackWorkers();
    m_pCommand->CreateScanThread();
    m_pCommand->SetDecodeCallback(DecodeResultRoutine);
    InitModuleSettings();
    m_pCommand->InitScanner();
    m_pCommand->SetTimeOut(m_Setting.nTimeOut);
    // Without the monitor the session works on, only blind to suspends and the camera application.
    if (bStartMonitor && !m_PowerMonitor.StartMonitor())
        DllLog(TEXT("StartMonitor FAIL\r\n"));
    return ATTACH_OK;
}

void CSE4500_SW::CloseSession(BOOL bStopMonitor)
{
    // Taken away under the engine lock: a wake-up under way finishes its re-initialisation first,
    // and one that comes later finds nothing to wake.
    CSE4500_COMMAND *pCommand = NULL;
    {
        CEngineAccess engine(this, FALSE);
        pCommand = m_pCommand;
        // Also from under the calls that admit a scan, preview or capture, which look at it.
        EnterCriticalSection(&m_csEngineUse);
        m_pCommand = NULL;
        LeaveCriticalSection(&m_csEngineUse);
        InterlockedExchange(&m_bOpened, 0);
        // Closed, nothing sleeps: a call waiting for the wake-up goes on, and finds it closed.
        InterlockedExchange(&m_bSuspended, 0);
        SetWakeUpPending(FALSE);
    }
    if (pCommand != NULL) {
        InterlockedIncrement(&m_nSession);
        // A worker still inside the application's callback keeps the object until it has left.
        pCommand->TermainateScanThread(m_bUnloading);
        pCommand->Release();
    }
    WaitForFeedbackWorkers();
    m_PW.PowerOff();
    if (bStopMonitor)
        m_PowerMonitor.StopMonitor(m_bUnloading);
    // A preview ends with its command object; a capture still running on another thread sets the
    // state back itself.
    InterlockedCompareExchange(&m_enPreviewState, PREVIEW_IDLE, PREVIEW_RUNNING);
}

int CSE4500_SW::ScanStart(UINT_PTR uScanCallback)
{
    // Both waits come before any lock, each bounded: a wake-up still to be handled (its handling
    // takes the engine lock), then a scan that has delivered its last result ending. The wake-up
    // first, because the ending scan may itself wait for it (its callback calling the library, its
    // tail's requests) and would spend the other wait's bound; and its handling restarts the
    // session of a scan that is only ending, which then ends as it would have. A wake-up whose
    // wait ran out is not waited for again; one heard while the ending scan was waited for is.
    const BOOL bWaitedInVain = WaitForWakeUp() && WakeUpAwaited();
    WaitForEndingScan();
    // The engine lock first (a wake-up does not interleave), then the admission of a scan against a
    // preview or a capture.
    CEngineAccess engine(this, !bWaitedInVain);
    if (engine.Command() == NULL && !RetryWakeUp())
        return SCAN_NOT_STARTED;
    // A scan never waits on the driver's events beside a preview or a capture.
    int nResult = EnterEngineUse();
    if (nResult == PREVIEW_IDLE) {
        nResult = SCAN_NOT_STARTED;
        if (m_pCommand->WaitPreviewThreadEnded(PREVIOUS_IMAGING_WAIT_MS)) {
            EnterCriticalSection(&m_csSetting);
            m_pScanCallback = uScanCallback;
            LeaveCriticalSection(&m_csSetting);
            // A callback may unload the library from inside itself: the worker then holds the module.
            if (m_pCommand->StartDecode(uScanCallback != 0 && uScanCallback != 1))
                nResult = SCAN_STARTED;
        }
    }
    LeaveCriticalSection(&m_csEngineUse);
    return nResult;
}

// An application that starts its next scan as soon as a result arrives (from its message handler,
// or from another thread after the callback) finds the scan that delivered it still ending: its
// late-reset wait and its session stop. That end is waited for here, without any lock (a Close
// meanwhile takes the engine lock; the command object stays alive by the reference taken). The
// look does not wait for a wake-up (ScanStart waits before and takes the lock after), and it is
// made whether or not the engine is ready: a scan ending while the engine is not ready again (a
// suspend since, a refused initialisation ScanStart is about to try again) is waited for all the
// same, or the start would find it still running.
void CSE4500_SW::WaitForEndingScan()
{
    CSE4500_COMMAND *pCommand = NULL;
    {
        CEngineAccess engine(this, FALSE);
        pCommand = m_pCommand;
        if (pCommand == NULL || !pCommand->IsEndingAfterResult())
            return;
        pCommand->AddRef();
    }
    pCommand->WaitDecodeEnd();
    pCommand->Release();
}

BOOL CSE4500_SW::ScanStop()
{
    CEngineAccess engine(this);
    CSE4500_COMMAND *pCommand = engine.Command();
    return pCommand != NULL && pCommand->StopDecode();
}

// ---- the engine lock ---------------------------------------------------------------------------

CSE4500_SW::CEngineAccess::CEngineAccess(CSE4500_SW *pController, BOOL bWaitForWakeUp) : m_pController(pController)
{
    const LONG lThread = (LONG)GetCurrentThreadId();
    // Held by this thread already: nothing to wait for (the wake-up may be its own work).
    const BOOL bMayWait = bWaitForWakeUp && InterlockedCompareExchange(&pController->m_lEngineOwner, 0, 0) != lThread;
    const BOOL bWaited = bMayWait && pController->WaitForWakeUp();
    EnterCriticalSection(&pController->m_csEngine);
    // The suspend was handled while this thread waited for the lock, and the wake-up is still to
    // be: that is waited for outside the lock.
    if (bMayWait && !bWaited && pController->WakeUpAwaited()) {
        LeaveCriticalSection(&pController->m_csEngine);
        pController->WaitForWakeUp();
        EnterCriticalSection(&pController->m_csEngine);
    }
    if (pController->m_nEngineDepth++ == 0)
        InterlockedExchange(&pController->m_lEngineOwner, lThread);
}

CSE4500_SW::CEngineAccess::~CEngineAccess()
{
    if (--m_pController->m_nEngineDepth == 0)
        InterlockedExchange(&m_pController->m_lEngineOwner, 0);
    LeaveCriticalSection(&m_pController->m_csEngine);
}

CSE4500_COMMAND *CSE4500_SW::CEngineAccess::Command() const
{
    // While a wake-up brings the engine back, its own calls go through before the engine is ready.
    if (m_pController->m_bRestoring)
        return m_pController->m_pCommand;
    return m_pController->OpenCommand();
}

// ---- the power handler -------------------------------------------------------------------------

// A wake-up with a preview running: the pause before it is stopped, and before it starts again.
static const DWORD WAKE_PREVIEW_STOP_PAUSE_MS = 1000;
static const DWORD WAKE_PREVIEW_START_PAUSE_MS = 500;
static const int POWER_STATE_NAME_UNITS = 64;

void CSE4500_SW::PowerEventRoutine(BYTE bAwake)
{
    if (theSW != NULL)
        theSW->OnPowerEvent(bAwake);
}

BOOL CSE4500_SW::WakeUpAwaited() const
{
    if (InterlockedCompareExchange(const_cast<volatile LONG *>(&m_bWakeUpPending), 0, 0) == 0 || m_hWakeUpHandled == NULL)
        return FALSE;
    // Asleep (only the emulation's tests call then) a call fails at once, as the engine has no power.
    WCHAR szState[POWER_STATE_NAME_UNITS];
    DWORD dwFlags = 0;
    return GetSystemPowerState(szState, POWER_STATE_NAME_UNITS, &dwFlags) != ERROR_SUCCESS ||
           (dwFlags & POWER_STATE_SUSPEND) == 0;
}

BOOL CSE4500_SW::WaitForWakeUp()
{
    if (!WakeUpAwaited())
        return FALSE;
    DllLog(TEXT("WAIT FOR WAKE UP\r\n"));
    // Bounded: a wake-up that is never announced leaves the call to fail as while suspended.
    WaitForSingleObject(m_hWakeUpHandled, WAKE_UP_WAIT_MS);
    return TRUE;
}

void CSE4500_SW::SetWakeUpPending(BOOL bPending)
{
    // The event is reset before the flag says pending, so that a call that sees the flag never
    // finds the event still set from the last wake-up.
    if (bPending && m_hWakeUpHandled != NULL)
        ResetEvent(m_hWakeUpHandled);
    InterlockedExchange(&m_bWakeUpPending, bPending ? 1 : 0);
    if (!bPending && m_hWakeUpHandled != NULL)
        SetEvent(m_hWakeUpHandled);
}

void CSE4500_SW::OnPowerEvent(BYTE bAwake)
{
    if (bAwake) {
        OnWakeUp();
        return;
    }
    CEngineAccess engine(this, FALSE);
    if (m_pCommand != NULL) {
        // Pending first: a call from here to the wake-up's handling waits for it.
        SetWakeUpPending(TRUE);
        InterlockedExchange(&m_bSuspended, 1);
        m_pCommand->NotePowerLoss(TRUE);
    }
    InterlockedExchange(&m_bOpened, 0);
    DllLog(TEXT("SUSPEND!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\r\n"));
}

void CSE4500_SW::OnWakeUp()
{
    const LONG enPreviewState = PreviewState();
    DllLog(TEXT("theSW->m_enPreviewState : %d\r\n"), (int)enPreviewState);
    // Only this thread sets it; Close may clear it meanwhile, and then there is nothing to wake.
    if (InterlockedCompareExchange(&m_bSuspended, 0, 0) == 0) {
        // No suspend heard since the engine was last initialised: it lost nothing, and a scan or a
        // preview that runs goes on.
        DllLog(TEXT("WAKE UP without a suspend\r\n"));
        return;
    }
    BYTE abSettings[JQIMAGER_PREVIEW_SETTINGS_SIZE];
    const BOOL bPreview = enPreviewState == PREVIEW_RUNNING && StopPreviewForWakeUp(abSettings);
    // One step under the engine lock: no scan or settings call waiting for it comes in between.
    CEngineAccess engine(this, FALSE);
    // Closed during the suspend or the preview's pauses: nothing to wake, and it stays closed.
    if (m_pCommand != NULL) {
        const BOOL bReady = BringEngineBack();
        if (bReady && bPreview) {
            DllLog(TEXT("Preview Start !!!!!!!\r\n"));
            BeginPreview(abSettings, FALSE);
        }
        // A scan that ran into the suspend, or started since the system woke, lost its session with
        // the engine's power: it goes on with a new one. Without an initialised engine it would
        // read nothing, and it ends as a stop ends it.
        if (m_pCommand->IsDecoding() && !(bReady && m_pCommand->RestartDecodeSession()))
            m_pCommand->StopDecode();
        if (bReady)
            MarkAwake();
    }
    SetWakeUpPending(FALSE);
}

BOOL CSE4500_SW::BringEngineBack()
{
    if (!m_pCommand->InitScanner()) {
        NKDbgPrintfW(TEXT("======================[APP] WAKE Up...... init FAIL\r\n"));
        DllLog(TEXT("WAKE UP: the engine refused its initialisation, not ready\r\n"));
        return FALSE;
    }
    NKDbgPrintfW(TEXT("======================[APP] WAKE Up...... init.....\r\n"));
    m_bRestoring = TRUE;
    PushModuleBlocks(FALSE);
    m_pCommand->SetTimeOut(m_Setting.nTimeOut);
    RestoreEngineControls();
    m_bRestoring = FALSE;
    m_pCommand->NotePowerLoss(FALSE);
    return TRUE;
}

void CSE4500_SW::MarkAwake()
{
    InterlockedExchange(&m_bSuspended, 0);
    InterlockedExchange(&m_bOpened, 1);
    DllLog(TEXT("WAKE UP!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\r\n"));
}

BOOL CSE4500_SW::RetryWakeUp()
{
    // Only once the wake-up was handled and left the engine uninitialised; while the system still
    // sleeps, or before the handling, the call fails.
    if (m_pCommand == NULL || InterlockedCompareExchange(&m_bSuspended, 0, 0) == 0 ||
        InterlockedCompareExchange(&m_bWakeUpPending, 0, 0) != 0)
        return FALSE;
    DllLog(TEXT("ScanStart: initialising the engine again\r\n"));
    if (!BringEngineBack())
        return FALSE;
    MarkAwake();
    return TRUE;
}

// The preview that ran into the suspend is stopped as PreviewStop does, after a pause for the
// engine to come back, while the engine is still marked asleep (so the application cannot start or
// stop one meanwhile); it starts again, with its own settings, once the engine is initialised and
// restored. The pauses are spent outside the engine lock: a Close meanwhile takes the command
// object away, and the restart then finds nothing to restart. FALSE when there is none to restart.
BOOL CSE4500_SW::StopPreviewForWakeUp(BYTE *pSettings)
{
    Sleep(WAKE_PREVIEW_STOP_PAUSE_MS);
    DllLog(TEXT("PreviewStop STOP !!!!!!!\r\n"));
    {
        CEngineAccess engine(this, FALSE);
        if (m_pCommand == NULL)
            return FALSE;
        memcpy(pSettings, m_pCommand->PreviewSettings(), JQIMAGER_PREVIEW_SETTINGS_SIZE);
        // The engine sends no reset for a session its power cut: the preview's thread ends at once
        // instead of waiting for one, and the restart comes after the pause alone.
        if (EndPreview(FALSE, TRUE) != IMAGING_DONE)
            return FALSE;
    }
    Sleep(WAKE_PREVIEW_START_PAUSE_MS);
    return TRUE;
}
