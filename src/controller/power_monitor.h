// power_monitor.h: CPowerMonitor, the power and camera-sharing monitor — between Open and Close its
// power thread hears the system suspend and wake up and calls the power callback (0 suspend, 1
// wake-up) with m_cs held; its camera thread keeps "BarcodeCheck" at 1 under HKLM\VRAE\Camera
// and listens to the camera application's announcements on "_EVENT_CAMERA_COMMAND_".
//
// Stopping never terminates the power thread: StopMonitor wakes it through its own queue and
// joins it, so m_cs is never left owned by a dead thread and a wake-up in progress is waited for.
// The camera thread alone opens and closes its handle of the camera event; StopMonitor signals the
// event through a handle of its own, and writes "BarcodeCheck" 0 at every stop.
//
// While the library is being unloaded a thread cannot end by returning into it (on Windows its end
// waits for the loader, which the unloading thread holds): then each thread, once it has let go of
// everything it held, parks, and StopMonitor ends the parked thread.
#ifndef CONTROLLER_POWER_MONITOR_H
#define CONTROLLER_POWER_MONITOR_H

#include "platform/winapi.h"
#include "util/worker_thread.h"

// Power callback: 0 the system suspends, 1 it has woken up. Runs on the power thread. A wake-up
// announced again within WAKE_UP_PAUSE of the last one's callback, with no suspend between, is the
// same wake-up and has no callback of its own; the pause holds no notification back.
typedef void (*PFN_POWER_CALLBACK)(BYTE bAwake);
// Camera callback: 1 the camera application opens the camera, 0 it closes it.
typedef void (*PFN_CAMERA_CALLBACK)(BYTE bOpening);

// How long StopMonitor waits for each thread. The power thread may be inside a wake-up callback
// (about 1.5 s on the preview path, and as long as the engine takes to be initialised and given
// its settings again); the camera thread wakes at once.
#define POWER_THREAD_STOP_WAIT 5000
#define CAMERA_THREAD_STOP_WAIT 1000
// Milliseconds after a wake-up's callback during which the wake-up is not called back again.
#define WAKE_UP_PAUSE 500

class CPowerMonitor {
public:
    CPowerMonitor();
    ~CPowerMonitor();

    // Starts both threads; true when they run (also when they already did). When only one of them
    // could be made, it is stopped again and the result is false.
    bool StartMonitor();
    // Stops both threads and writes "BarcodeCheck" 0; nothing when not running. bUnloading: the
    // library is being unloaded (above).
    void StopMonitor(BOOL bUnloading = FALSE);
    // Both set before StartMonitor: the threads read them without a lock.
    void SetPowerCallback(PFN_POWER_CALLBACK pfnCallback) { m_pfnPowerCallback = pfnCallback; }
    void SetCameraCallback(PFN_CAMERA_CALLBACK pfnCallback) { m_pfnCameraCallback = pfnCallback; }
    BOOL IsRunning() const { return m_bRunning != 0; }
    // A power thread that outlived the last stop's wait (inside a callback that did not return).
    BOOL IsPowerThreadAlive() const;

    // Writes "BarcodeCheck" (0 or 1) under HKLM\VRAE\Camera; nothing when that key does not exist.
    static void SetBarcodeCheck(DWORD dwValue);

private:
    static DWORD WINAPI PowerThread(LPVOID pParam);
    static DWORD WINAPI CameraThread(LPVOID pParam);
    void RunPowerThread();
    void RunCameraThread();
    void OnPowerTransition(DWORD dwFlags);
    void CallPowerCallback(BYTE bAwake);
    void StopThreads();
    void StopPowerThread();
    void StopCameraThread();
    BOOL ReapPowerThread();
    void WakePowerThread() const;
    void CloseListeningEvents();
    void PowerQueueName(WCHAR *pszName, int nUnits) const;

    CRITICAL_SECTION m_cs;              // held while the power callback runs
    BYTE m_bRunning;                    // both threads have been started
    CWorkerThread m_PowerThread;
    volatile LONG m_bPowerStop;         // stop request; also set by the thread when it cannot set up
    HANDLE m_hPowerNotify;              // the power thread's notification registration
    PFN_POWER_CALLBACK m_pfnPowerCallback;
    CWorkerThread m_CameraThread;
    HANDLE m_hCameraEvent;              // the camera thread's handle of the camera event
    volatile LONG m_bCameraStop;        // stop request for the camera thread
    PFN_CAMERA_CALLBACK m_pfnCameraCallback;
    // Manual-reset: set by each thread once it listens (the power thread registered, the camera
    // thread with its event), so that StartMonitor returns with both running. Closed once the
    // thread is gone.
    HANDLE m_hPowerListening;
    HANDLE m_hCameraListening;
    // The power thread's own: a wake-up's callback has returned at m_dwWokenAt, no suspend since.
    BOOL m_bWoken;
    DWORD m_dwWokenAt;

    CPowerMonitor(const CPowerMonitor &);
    CPowerMonitor &operator=(const CPowerMonitor &);
};

#endif
