// power_monitor.cpp: CPowerMonitor — the power thread, the camera thread, their start and stop, and
// the camera application's "BarcodeCheck" flag.
#include "controller/power_monitor.h"

#include <string.h>

#include "diag/dll_log.h"

static const WCHAR CAMERA_EVENT_NAME[] = TEXT("_EVENT_CAMERA_COMMAND_");
static const WCHAR CAMERA_KEY[] = TEXT("VRAE\\Camera");
static const WCHAR BARCODE_CHECK_VALUE[] = TEXT("BarcodeCheck");

// Camera event data.
static const DWORD CAMERA_OPENING = 0;
static const DWORD CAMERA_CLOSING = 1;

// The notification queue holds 16 messages of at most 80 bytes; each is read into 1280 bytes.
static const DWORD POWER_QUEUE_MESSAGES = 16;
static const DWORD POWER_QUEUE_MESSAGE_BYTES = 80;
static const DWORD POWER_MESSAGE_BUFFER_BYTES = 1280;
// A transition's state is in the high 16 bits of its flags, compared whole.
static const DWORD POWER_STATE_MASK = 0xFFFF0000;
// The state a device wakes up into.
static const DWORD POWER_STATE_WAKE_UP = POWER_STATE_PASSWORD;
static const int POWER_QUEUE_NAME_UNITS = 64;
// How often a stop repeats its wake-up of a thread that has not ended yet.
static const DWORD STOP_NOTE_INTERVAL = 50;
// How long StartMonitor waits for its threads to listen. A thread that has not started when the
// library unloads could not start before the unload ends (it needs the loader's lock), nor be
// stopped; and a suspend before the power thread registers goes unheard.
static const DWORD THREAD_LISTENING_WAIT = 1000;

C_ASSERT(sizeof(MSGQUEUEOPTIONS) == 20);
C_ASSERT(sizeof(POWER_BROADCAST) == 16);

CPowerMonitor::CPowerMonitor()
    : m_bRunning(0), m_bPowerStop(0), m_hPowerNotify(INVALID_HANDLE_VALUE), m_pfnPowerCallback(NULL),
      m_hCameraEvent(INVALID_HANDLE_VALUE), m_bCameraStop(0), m_pfnCameraCallback(NULL), m_hPowerListening(NULL),
      m_hCameraListening(NULL), m_bWoken(FALSE), m_dwWokenAt(0)
{
    InitializeCriticalSection(&m_cs);
}

CPowerMonitor::~CPowerMonitor()
{
    StopMonitor();
    // A power thread still inside its callback would yet enter and leave m_cs: it is kept then.
    if (ReapPowerThread())
        DeleteCriticalSection(&m_cs);
}

BOOL CPowerMonitor::IsPowerThreadAlive() const
{
    return m_PowerThread.IsRunning();
}

bool CPowerMonitor::StartMonitor()
{
    if (m_bRunning)
        return true;
    // A power thread that outlived the last stop's wait is still ending: it gets one more wait.
    if (!ReapPowerThread())
        return false;
    InterlockedExchange(&m_bPowerStop, 0);
    InterlockedExchange(&m_bCameraStop, 0);
    m_hPowerListening = CreateEventW(NULL, TRUE, FALSE, NULL);
    m_hCameraListening = CreateEventW(NULL, TRUE, FALSE, NULL);
    if (m_hPowerListening == NULL || m_hCameraListening == NULL) {
        CloseListeningEvents();
        return false;
    }
    BOOL bPowerStarted = m_PowerThread.Start(PowerThread, this);
    BOOL bCameraStarted = m_CameraThread.Start(CameraThread, this);
    if (!bPowerStarted || !bCameraStarted) {
        // Half a monitor is none: the thread that did start is stopped again.
        StopThreads();
        return false;
    }
    // Not examined: a thread that takes longer still works, it is only late.
    DWORD dwStart = GetTickCount();
    WaitForSingleObject(m_hPowerListening, THREAD_LISTENING_WAIT);
    DWORD dwElapsed = GetTickCount() - dwStart;
    WaitForSingleObject(m_hCameraListening, dwElapsed < THREAD_LISTENING_WAIT ? THREAD_LISTENING_WAIT - dwElapsed : 0);
    m_bRunning = 1;
    return true;
}

void CPowerMonitor::StopMonitor(BOOL bUnloading)
{
    if (!m_bRunning)
        return;
    // Before the stop requests, which the threads act on.
    if (bUnloading) {
        m_PowerThread.PrepareUnload();
        m_CameraThread.PrepareUnload();
    }
    StopThreads();
    m_bRunning = 0;
}

void CPowerMonitor::StopThreads()
{
    StopPowerThread();
    StopCameraThread();
    CloseListeningEvents();
    // Also after a camera thread that had to be terminated: the camera application must not
    // believe the engine busy for ever.
    SetBarcodeCheck(0);
}

void CPowerMonitor::StopPowerThread()
{
    if (!m_PowerThread.Exists())
        return;
    InterlockedExchange(&m_bPowerStop, 1);
    // The thread reads its queue without a time limit, and ending its registration would not wake
    // it: a note through a write end of that queue does, and it then sees the stop request. Its
    // queue and registration stay its own to release. A thread that has only just started may not
    // have made its queue yet, or may have looked at the request just before it was made: the note
    // is sent again until the thread has ended.
    BOOL bEnded = FALSE;
    for (DWORD dwWaited = 0; !bEnded && dwWaited < POWER_THREAD_STOP_WAIT; dwWaited += STOP_NOTE_INTERVAL) {
        WakePowerThread();
        bEnded = m_PowerThread.Join(STOP_NOTE_INTERVAL);
    }
    if (!bEnded) {
        DWORD dwExitCode = 0;
        GetExitCodeThread(m_PowerThread.Handle(), &dwExitCode);
        DllLog(TEXT("EXIT CODE : %d\r\n"), (int)dwExitCode);
        // Still inside the power callback, perhaps holding m_cs: never terminated. It ends by
        // itself once the callback returns, and the next start waits for it.
        return;
    }
    m_PowerThread.Forget();
}

void CPowerMonitor::StopCameraThread()
{
    if (!m_CameraThread.Exists())
        return;
    InterlockedExchange(&m_bCameraStop, 1);
    // Signalled through a handle of our own: the thread may have closed its handle already. Set
    // again until the thread has ended, as a thread that has only just started may not wait yet.
    HANDLE hEvent = CreateEventW(NULL, FALSE, FALSE, CAMERA_EVENT_NAME);
    BOOL bEnded = FALSE;
    for (DWORD dwWaited = 0; !bEnded && dwWaited < CAMERA_THREAD_STOP_WAIT; dwWaited += STOP_NOTE_INTERVAL) {
        if (hEvent != NULL)
            EventModify(hEvent, EVENT_SET);
        bEnded = m_CameraThread.Join(STOP_NOTE_INTERVAL);
    }
    if (!bEnded) {
        DWORD dwExitCode = 0;
        GetExitCodeThread(m_CameraThread.Handle(), &dwExitCode);
        DllLog(TEXT("EXIT CODE : %d\r\n"), (int)dwExitCode);
        // Inside the camera callback (the controller sets none), which holds none of the monitor's locks.
        if (dwExitCode != 0)
            m_CameraThread.EndUnanswered(CAMERA_THREAD_STOP_WAIT);
        // A terminated thread did not close its handle of the event; nobody else will.
        if (m_hCameraEvent != INVALID_HANDLE_VALUE) {
            CloseHandle(m_hCameraEvent);
            m_hCameraEvent = INVALID_HANDLE_VALUE;
        }
    }
    if (hEvent != NULL) {
        // The wake-up signal, if the thread had already left, must not greet the next camera thread.
        EventModify(hEvent, EVENT_RESET);
        CloseHandle(hEvent);
    }
    m_CameraThread.Forget();
}

void CPowerMonitor::WakePowerThread() const
{
    WCHAR szName[POWER_QUEUE_NAME_UNITS];
    PowerQueueName(szName, POWER_QUEUE_NAME_UNITS);
    MSGQUEUEOPTIONS options = {sizeof(MSGQUEUEOPTIONS), 0, POWER_QUEUE_MESSAGES, POWER_QUEUE_MESSAGE_BYTES, FALSE};
    HANDLE hWake = CreateMsgQueue(szName, &options);
    if (hWake != NULL) {
        DWORD dwNote = 0;
        WriteMsgQueue(hWake, &dwNote, sizeof(dwNote), 0, 0);
        CloseMsgQueue(hWake);
    }
}

static void CloseEvent(HANDLE *phEvent)
{
    if (*phEvent == NULL)
        return;
    CloseHandle(*phEvent);
    *phEvent = NULL;
}

void CPowerMonitor::CloseListeningEvents()
{
    // The power thread's stays while that thread outlives the stop.
    if (!m_PowerThread.Exists())
        CloseEvent(&m_hPowerListening);
    if (!m_CameraThread.Exists())
        CloseEvent(&m_hCameraListening);
}

BOOL CPowerMonitor::ReapPowerThread()
{
    if (!m_PowerThread.Exists())
        return TRUE;
    if (!m_PowerThread.Join(POWER_THREAD_STOP_WAIT))
        return FALSE;
    m_PowerThread.Forget();
    CloseListeningEvents();
    return TRUE;
}

void CPowerMonitor::PowerQueueName(WCHAR *pszName, int nUnits) const
{
    // Named, so that StopMonitor can reach the queue without sharing a handle with the thread; the
    // process and the monitor make the name unique on the device.
    _snwprintf(pszName, nUnits - 1, TEXT("JQ_SE4500_PowerMonitor_%u_%p"), (unsigned)GetCurrentProcessId(),
               (const void *)this);
    pszName[nUnits - 1] = 0;
}

void CPowerMonitor::SetBarcodeCheck(DWORD dwValue)
{
    HKEY hKey = NULL;
    // Opened, never created: without the camera application's key there is nobody to tell.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, CAMERA_KEY, 0, KEY_SET_VALUE, &hKey) != ERROR_SUCCESS)
        return;
    RegSetValueExW(hKey, BARCODE_CHECK_VALUE, 0, REG_DWORD, (const BYTE *)&dwValue, sizeof(dwValue));
    RegCloseKey(hKey);
}

// ---- the power thread --------------------------------------------------------------------------

DWORD WINAPI CPowerMonitor::PowerThread(LPVOID pParam)
{
    static_cast<CPowerMonitor *>(pParam)->RunPowerThread();
    return 0;
}

void CPowerMonitor::RunPowerThread()
{
    WCHAR szName[POWER_QUEUE_NAME_UNITS];
    PowerQueueName(szName, POWER_QUEUE_NAME_UNITS);
    MSGQUEUEOPTIONS options = {sizeof(MSGQUEUEOPTIONS), 0, POWER_QUEUE_MESSAGES, POWER_QUEUE_MESSAGE_BYTES, TRUE};
    HANDLE hQueue = CreateMsgQueue(szName, &options);
    if (hQueue == NULL)
        InterlockedExchange(&m_bPowerStop, 1);
    m_hPowerNotify = INVALID_HANDLE_VALUE;
    if (hQueue != NULL) {
        HANDLE hNotify = RequestPowerNotifications(hQueue, PBT_TRANSITION | PBT_RESUME);
        if (hNotify == NULL)
            InterlockedExchange(&m_bPowerStop, 1);
        else
            m_hPowerNotify = hNotify;
    }
    m_bWoken = FALSE;
    if (m_hPowerListening != NULL)
        SetEvent(m_hPowerListening);
    // DWORDs, so that the record's fields are aligned.
    DWORD adwMessage[POWER_MESSAGE_BUFFER_BYTES / sizeof(DWORD)];
    while (InterlockedCompareExchange(&m_bPowerStop, 0, 0) == 0) {
        memset(adwMessage, 0, sizeof(adwMessage));
        DWORD dwRead = 0;
        DWORD dwFlags = 0;
        if (!ReadMsgQueue(hQueue, adwMessage, sizeof(adwMessage), &dwRead, INFINITE, &dwFlags))
            break;
        // Shorter than a record (StopMonitor's note among them), or not a transition.
        const POWER_BROADCAST *pBroadcast = (const POWER_BROADCAST *)adwMessage;
        if (dwRead < sizeof(POWER_BROADCAST) || pBroadcast->Message != PBT_TRANSITION)
            continue;
        OnPowerTransition(pBroadcast->Flags);
    }
    if (m_hPowerNotify != INVALID_HANDLE_VALUE) {
        StopPowerNotifications(m_hPowerNotify);
        m_hPowerNotify = INVALID_HANDLE_VALUE;
    }
    if (hQueue != NULL)
        CloseMsgQueue(hQueue);
    m_PowerThread.Finished();
}

void CPowerMonitor::OnPowerTransition(DWORD dwFlags)
{
    switch (dwFlags & POWER_STATE_MASK) {
    case POWER_STATE_SUSPEND:
        NKDbgPrintfW(TEXT("======================[APP] PWM : POWER_STATE_SUSPEND\r\n"));
        m_bWoken = FALSE;
        CallPowerCallback(0);
        break;
    case POWER_STATE_UNATTENDED:
        NKDbgPrintfW(TEXT("======================[APP] PWM : POWER_STATE_UNATTENDED\r\n"));
        break;
    case POWER_STATE_WAKE_UP:
        // Printed under the idle state's name, as the device's logs have always shown it.
        NKDbgPrintfW(TEXT("======================[APP] PWM : POWER_STATE_IDLE..............\r\n"));
        // A wake-up announced more than once is handled once; the pause holds nothing back, and
        // the next notification (a suspend above all) is acted on as it comes.
        if (m_bWoken && GetTickCount() - m_dwWokenAt < WAKE_UP_PAUSE) {
            DllLog(TEXT("WAKE UP again within the pause\r\n"));
            break;
        }
        CallPowerCallback(1);
        m_bWoken = TRUE;
        m_dwWokenAt = GetTickCount();
        break;
    default:
        // The idle bit alone, combinations of the above and everything else: no action.
        break;
    }
}

void CPowerMonitor::CallPowerCallback(BYTE bAwake)
{
    EnterCriticalSection(&m_cs);
    if (m_pfnPowerCallback != NULL)
        m_pfnPowerCallback(bAwake);
    LeaveCriticalSection(&m_cs);
}

// ---- the camera thread -------------------------------------------------------------------------

DWORD WINAPI CPowerMonitor::CameraThread(LPVOID pParam)
{
    static_cast<CPowerMonitor *>(pParam)->RunCameraThread();
    return 0;
}

void CPowerMonitor::RunCameraThread()
{
    SetBarcodeCheck(1);
    // Auto-reset, not signalled; an event the camera application made under the name is shared.
    HANDLE hEvent = CreateEventW(NULL, FALSE, FALSE, CAMERA_EVENT_NAME);
    m_hCameraEvent = hEvent != NULL ? hEvent : INVALID_HANDLE_VALUE;
    if (m_hCameraListening != NULL)
        SetEvent(m_hCameraListening);
    while (hEvent != NULL) {
        if (WaitForSingleObject(hEvent, INFINITE) != WAIT_OBJECT_0)
            break;
        if (InterlockedCompareExchange(&m_bCameraStop, 0, 0) != 0)
            break;
        DWORD dwData = GetEventData(hEvent);
        if (dwData == CAMERA_OPENING) {
            DllLog(TEXT("CAMERA OPEN\r\n"));
            if (m_pfnCameraCallback != NULL)
                m_pfnCameraCallback(1);
        } else if (dwData == CAMERA_CLOSING) {
            DllLog(TEXT("CAMERA CLOSE\r\n"));
            if (m_pfnCameraCallback != NULL)
                m_pfnCameraCallback(0);
        } else {
            DllLog(TEXT("OTHER MESSAGE!!!\r\n"));
            break;
        }
    }
    // The field first: a thread terminated in between leaves a handle, never one closed twice.
    m_hCameraEvent = INVALID_HANDLE_VALUE;
    if (hEvent != NULL)
        CloseHandle(hEvent);
    SetBarcodeCheck(0);
    m_CameraThread.Finished();
}
