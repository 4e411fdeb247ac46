// se4500_sw.cpp: the controller singleton, its construction and unload, Open, Close and the scan
// start and stop behind the exports.
#include "controller/se4500_sw.h"

#include <string.h>

#include <new>

#include "diag/dll_log.h"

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
      m_nSession(0)
{
    memset(&m_Setting, 0, sizeof(m_Setting));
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
        m_ahFeedbackWorkers[i] = NULL;
    m_hFeedbackStarted = CreateEventW(NULL, FALSE, FALSE, NULL);
    m_hFeedbackEndEvent = NULL;
    m_bFeedbackEnded = FALSE;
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
    if (theSW == this)
        theSW = NULL;
}

void CSE4500_SW::ReadCodePage()
{
    m_nCodePage = DEFAULT_CODE_PAGE;
    HKEY hKey = NULL;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("VRAE\\JQ_BarcodeAPI"), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return;
    DWORD dwValue = 0;
    DWORD dwType = REG_NONE;
    DWORD cbData = sizeof(dwValue);
    // Only a 32-bit number naming a code page this device can convert is taken: anything else would
    // turn every scan into an empty text.
    if (RegQueryValueExW(hKey, TEXT("CodePage"), NULL, &dwType, (LPBYTE)&dwValue, &cbData) == ERROR_SUCCESS &&
        dwType == REG_DWORD && cbData == sizeof(dwValue) && IsValidCodePage(dwValue))
        m_nCodePage = dwValue;
    RegCloseKey(hKey);
    DllLog(TEXT("[DECODE CODE PAGE] : %d\r\n"), (int)m_nCodePage);
}

BOOL CSE4500_SW::IsOpened() const
{
    return m_bOpened != 0;
}

int CSE4500_SW::Open(BOOL bStartMonitor)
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
    InterlockedExchange(&m_bOpened, 1);
    PrepareFeedbackWorkers();
    m_pCommand->CreateScanThread();
    m_pCommand->SetDecodeCallback(DecodeResultRoutine);
    InitModuleSettings();
    m_pCommand->InitScanner();
    m_pCommand->SetTimeOut(m_Setting.nTimeOut);
    (void)bStartMonitor;
    return ATTACH_OK;
}

void CSE4500_SW::Close(BOOL bStopMonitor)
{
    if (m_pCommand != NULL) {
        InterlockedIncrement(&m_nSession);
        CSE4500_COMMAND *pCommand = m_pCommand;
        // A worker still inside the application's callback keeps the object until it has left.
        pCommand->TermainateScanThread(m_bUnloading);
        // Taken from under the calls that admit a scan, preview or capture, which look at it.
        EnterCriticalSection(&m_csEngineUse);
        m_pCommand = NULL;
        LeaveCriticalSection(&m_csEngineUse);
        pCommand->Release();
    }
    WaitForFeedbackWorkers();
    m_PW.PowerOff();
    (void)bStopMonitor;
    InterlockedExchange(&m_bOpened, 0);
    // A preview ends with its command object; a capture still running on another thread sets the
    // state back itself.
    InterlockedCompareExchange(&m_enPreviewState, PREVIEW_IDLE, PREVIEW_RUNNING);
}

int CSE4500_SW::ScanStart(UINT_PTR uScanCallback)
{
    if (!m_bOpened)
        return SCAN_NOT_STARTED;
    // A scan never waits on the driver's events beside a preview or a capture.
    int nResult = EnterEngineUse();
    if (nResult == PREVIEW_IDLE) {
        nResult = SCAN_NOT_STARTED;
        if (m_pCommand->WaitPreviewThreadEnded(PREVIOUS_IMAGING_WAIT_MS)) {
            m_pScanCallback = uScanCallback;
            // A callback may unload the library from inside itself: the worker then holds the module.
            if (m_pCommand->StartDecode(uScanCallback != 0 && uScanCallback != 1))
                nResult = SCAN_STARTED;
        }
    }
    LeaveCriticalSection(&m_csEngineUse);
    return nResult;
}

BOOL CSE4500_SW::ScanStop()
{
    if (!m_bOpened)
        return FALSE;
    return m_pCommand->StopDecode();
}
