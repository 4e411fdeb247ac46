// se4500_sw.h: CSE4500_SW, the imager controller — one per process, reached by the exports through
// the application object and by the library's own threads through theSW. It owns the power and
// camera-sharing monitor, the attachment, the command object between Open and Close, the general
// settings, the delivery of decodes and the feedback workers.
//
// The engine lock (m_csEngine, taken through CEngineAccess) serialises whatever drives the engine
// through the command object from outside the decode worker: the application's scan starts and
// stops and its settings calls, the power thread's suspend and wake-up, and Close taking the
// command object away. So a wake-up's re-initialisation never interleaves with an application's
// request, and neither of them finds the command object gone half-way.
//
// Open and Close (also the unload's) take the Open/Close lock (m_csOpenClose) first, so that one
// runs at a time: a Close during an Open waits for the session and then ends it, a second Open
// finds the first's session. The order is m_csOpenClose, then m_csEngine, then m_csEngineUse;
// m_csSetting is taken last and holds nothing else. The power thread takes neither
// m_csOpenClose nor m_csSetting.
//
// From a suspend until the power thread has handled the wake-up the engine is not ready. A call
// that needs the engine and finds it so while the system is awake came after a wake-up not handled
// yet (on a device nothing runs while the system sleeps): it waits for the handling, at most
// WAKE_UP_WAIT_MS, outside the engine lock, which the handling holds throughout: the
// initialisation packet, the restore of what the application set since Open, then the restart of
// the preview or of the running scan's session.
#ifndef CONTROLLER_SE4500_SW_H
#define CONTROLLER_SE4500_SW_H

#include "JQ_Barcode2D_SE4500.h"
#include "controller/engine_control_table.h"
#include "controller/imager_setting.h"
#include "controller/power_monitor.h"
#include "controller/settings_store.h"
#include "engine/attach/se4500_pw.h"
#include "engine/command/se4500_command.h"
#include "platform/winapi.h"
#include "util/worker_thread.h"

C_ASSERT(sizeof(ModuleSetting) == 168);
C_ASSERT(sizeof(ModuleDetailSetting) == 276);
C_ASSERT(sizeof(IMAGER_VERSION_INFO) == 1288);

// Preview states (m_enPreviewState).
enum PREVIEW_STATE {
    PREVIEW_IDLE = 1,
    PREVIEW_RUNNING = 2,
    PREVIEW_CAPTURING = 4
};

// Outcomes of ScanStart.
#define SCAN_STARTED 0
#define SCAN_NOT_STARTED (-1)

// Outcomes of the preview and capture operations (besides the preview state they may answer).
#define IMAGING_DONE 0
#define IMAGING_FAILED (-1)
#define IMAGING_NOT_OPEN (-2)

// How long a call that finds the engine not ready after the system woke waits for the wake-up's
// handling: longer than the handling takes with a preview running (its pauses, 1.5 s, and the
// restore of the settings, about 300 driver requests).
#define WAKE_UP_WAIT_MS 5000

// The engine controls of ENGINE_CONTROL_TABLE, kept once the engine took them so that a wake-up
// writes them again.
#define ENGINE_CONTROL_ID_(id, operation, export, convert, write) CONTROL_##id,
enum ENGINE_CONTROL {
    ENGINE_CONTROL_TABLE(ENGINE_CONTROL_ID_)
    ENGINE_CONTROLS
};
#undef ENGINE_CONTROL_ID_

// The prefix and suffix characters of a typed or pasted decode (SetAffix, GetAffix).
enum AFFIX_CHARACTER {
    AFFIX_PREFIX1,
    AFFIX_PREFIX2,
    AFFIX_SUFFIX1,
    AFFIX_SUFFIX2
};

// Feedback worker threads alive at once that Close can wait for.
#define FEEDBACK_WORKER_SLOTS 16

// A slot is reused only after every other one: each text outlives JQIMAGER_DECODE_TEXTS_KEPT later ones.
#define DECODE_TEXT_SLOTS (JQIMAGER_DECODE_TEXTS_KEPT + 1)

class CSE4500_SW {
public:
    // The controller singleton: constructed on the first call.
    static CSE4500_SW *GetInstance();
    ~CSE4500_SW();

    // ---- lifecycle -----------------------------------------------------------------------------
    // Attach outcome: ATTACH_OK (-1) opened, else ATTACH_NO_DRIVER, ATTACH_NO_SCANNER, ATTACH_FAILED.
    int Open(BOOL bStartMonitor);
    void Close(BOOL bStopMonitor);
    // SCAN_STARTED; SCAN_NOT_STARTED (not open, a scan runs, no worker); or the preview state
    // (PREVIEW_RUNNING, PREVIEW_CAPTURING) while a preview or a capture holds the engine. A scan
    // that has delivered its last result and is only ending is waited for (not from its own
    // worker), so that a start made as the result arrives is taken.
    int ScanStart(UINT_PTR uScanCallback);
    BOOL ScanStop();
    BOOL IsOpened() const;

    // ---- preview and capture -------------------------------------------------------------------
    // Each: IMAGING_DONE; IMAGING_NOT_OPEN; the preview state when it forbids the call; and
    // IMAGING_FAILED when the engine is busy with a scan or the work failed.
    int PreviewStart(const BYTE *pSettings);
    int PreviewStop();
    int CaptureImage(LPCWSTR pszPath);
    void PreviewSetCameraHandle(HWND hWnd);
    LONG PreviewState() const { return InterlockedCompareExchange(const_cast<volatile LONG *>(&m_enPreviewState), 0, 0); }

    // ---- delivery (runs on the decode worker) --------------------------------------------------
    static void DecodeResultRoutine(int bGood, const CSE4500_COMMAND *pResult);
    void ProcDecodeMessage(int bGood, const CSE4500_COMMAND *pResult);
    static INT MapSymbology(BYTE bCodeType);
    static void CharToVirtualKey(BYTE c, BYTE *pbVirtualKey, BOOL *pbShift);

    // ---- feedback (the settings as the delivery took them) ---------------------------------------
    void PlayFeedback(int bGood, const IMAGER_SETTING &setting);
    void PlayFeedbackSound(int bGood, const IMAGER_SETTING &setting);
    void StartLedPulse(int nMilliseconds);
    static void SetNotificationLed(UINT nLed, INT nOffOnBlink);

    // ---- settings (behind the general-settings exports) ----------------------------------------
    // Written only through the setters, under m_csSetting: a delivery takes its copy of them under
    // the same lock as it begins, so a value set during a scan applies from the next result on.
    const IMAGER_SETTING &Setting() const { return m_Setting; }
    // One of the receive types; FALSE, keeping the previous one, for any other value.
    BOOL SetReceiveType(int nType);
    int GetReceiveType() const;
    // nAffix: an AFFIX_CHARACTER.
    void SetAffix(int nAffix, BYTE c);
    BYTE GetAffix(int nAffix) const;
    // nPreset 0 to 3, or 4 for nCustomMs (0 to 1000 ms); anything else changes nothing. The read
    // gives the preset of the delay, and writes *pnCustomMs only for a delay no preset has.
    void SetKeyDelay(int nPreset, int nCustomMs);
    void GetKeyDelay(int *pnPreset, int *pnCustomMs) const;
    // nSelect 1: after a good read, 0: after a failed one; another selector changes and reads
    // nothing.
    void SetSoundType(int nSelect, int nType);
    void GetSoundType(int nSelect, int *pnType) const;
    // FALSE for a path of JQIMAGER_SOUND_PATH_UNITS units or more, which is not kept.
    BOOL SetSoundPath(int nSelect, LPCWSTR pszPath);
    // Writes at most JQIMAGER_SOUND_PATH_UNITS units.
    void GetSoundPath(int nSelect, LPWSTR pszPath) const;
    HWND GetWindow() const { return m_hWnd; }
    void SetWindow(HWND hWnd);
    UINT GetCodePage() const { return m_nCodePage; }
    // Reads "CodePage" (HKLM\VRAE\JQ_BarcodeAPI) into the conversion code page; a construction
    // step, public so that the value can be read again after the registry changed.
    void ReadCodePage();
    // The command object between Open and Close (also while suspended), else NULL.
    CSE4500_COMMAND *Command() { return m_pCommand; }
    // The command object while the engine is open and awake, else NULL, without the engine lock
    // (for inspection; the controller's own engine calls go through CEngineAccess).
    CSE4500_COMMAND *OpenCommand() { return IsOpened() ? m_pCommand : NULL; }
    const CPowerMonitor &PowerMonitor() const { return m_PowerMonitor; }

    // ---- power (runs on the power thread, m_PowerMonitor's m_cs held) ----------------------------
    // 0: the system suspends — the controller is marked not ready. Otherwise it has woken up: the
    // engine, which lost its state, is initialised again and given back what the application set;
    // a running preview is stopped before and started again after, a running scan's session is
    // started again; then the controller is marked ready. An engine that refuses its
    // initialisation leaves the controller not ready (the next ScanStart tries again). Nothing
    // happens for a controller closed meanwhile, nor for a wake-up without a suspend before it.
    void OnPowerEvent(BYTE bAwake);

    // ---- engine controls (behind the timeout, aimer, light, multi-decode and version exports) -------
    // While closed the time-out is only kept (and GetTimeOut answers the kept one); while open a
    // value the engine refuses, or that parameter 136 cannot hold, is not kept either.
    BOOL SetTimeOut(int nMilliseconds);
    BOOL GetTimeOut(int *pnMilliseconds);
    // One setter per ENGINE_CONTROL_TABLE row: FALSE while closed, or when the engine refused the
    // value (then not kept).
#define ENGINE_CONTROL_SETTER_(id, operation, export, convert, write) BOOL Set##operation(int nValue);
    ENGINE_CONTROL_TABLE(ENGINE_CONTROL_SETTER_)
#undef ENGINE_CONTROL_SETTER_
    BOOL GetSameSymbolTimeOut(int *pnMilliseconds);
    BOOL GetMultiScan(int *pbOn);
    BOOL GetVersion(IMAGER_VERSION_INFO *pInfo);

    // ---- symbology blocks and single parameters ------------------------------------------------
    // Whatever a set call of the blocks or groups leaves behind, the stored blocks hold what the
    // engine holds: only accepted values are stored, and when a store fails the engine is put back
    // to the stored values. FALSE whenever a value was refused or could not be stored.
    BOOL SetModuleParam(int nParam, int nValue);
    BOOL GetModuleParam(int nParam, int *pnValue);
    // Checks every value's size before it writes any; *pnWritten (when given) receives how many
    // slots, in visiting order, the engine took before the first refusal.
    BOOL SaveModuleSettins(ModuleSetting setting, int *pnWritten = NULL);
    BOOL LoadModuleSetting(ModuleSetting *pSetting);
    BOOL LoadModuleDetailSetting(ModuleDetailSetting *pSetting);
    BOOL SaveModuleSettingFile(ModuleSetting setting);
    BOOL LoadModuleSettingFile(ModuleSetting *pSetting);
    BOOL SaveModuleDetailSettingFile(ModuleDetailSetting setting);
    BOOL LoadModuleDetailSettingFile(ModuleDetailSetting *pSetting);
    BOOL SetSymboleEnable(ModuleSetting setting);
    BOOL GetSymboleEnable(ModuleSetting *pSetting);
    BOOL SetSymboleAllEnable();
    BOOL SetSymboleAllDisable();
    // One setup group (SETUP_GROUP_ID): one address / value per value of the group, in value order.
    BOOL GetSetup(int nGroup, int *const apnValues[]);
    BOOL SetSetup(int nGroup, const int anValues[]);
    const ModuleSetting &WorkingModuleSetting() const { return m_ModuleSetting; }
    const ModuleDetailSetting &WorkingModuleDetailSetting() const { return m_ModuleDetailSetting; }
    const SettingsStore &Store() const { return m_SettingStore; }

private:
    void SetSettingCharacter(BYTE IMAGER_SETTING::*pField, BYTE c);
    void SetSettingNumber(INT IMAGER_SETTING::*pField, INT nValue);
    void SetSettingPath(WCHAR (IMAGER_SETTING::*pField)[JQIMAGER_SOUND_PATH_UNITS], LPCWSTR pszPath);

    // The engine lock for the scope of the object (recursive: a settings call made of other
    // settings calls holds it throughout).
    class CEngineAccess {
    public:
        // bWaitForWakeUp: first waits for a wake-up still to be handled (above); the power
        // handler and Close, which must not wait for it, pass FALSE.
        explicit CEngineAccess(CSE4500_SW *pController, BOOL bWaitForWakeUp = TRUE);
        ~CEngineAccess();
        // The command object while the engine is open and awake, else NULL.
        CSE4500_COMMAND *Command() const;

    private:
        CSE4500_SW *m_pController;
        CEngineAccess(const CEngineAccess &);
        CEngineAccess &operator=(const CEngineAccess &);
    };

    // What one delivery reads of the controller, copied under m_csSetting as it begins.
    struct DELIVERY_SETTINGS {
        IMAGER_SETTING setting;
        HWND hWnd;
        UINT nCodePage;
        UINT_PTR uScanCallback;
    };

    CSE4500_SW();
    static void PowerEventRoutine(BYTE bAwake);
    int OpenSession(BOOL bStartMonitor);
    void CloseSession(BOOL bStopMonitor);
    // Waits, holding no lock, for a scan that has its last result to end (ScanStart).
    void WaitForEndingScan();
    void TakeDeliverySettings(DELIVERY_SETTINGS *pDelivery);
    // The wait for a wake-up still to be handled; TRUE when there was one to wait for.
    BOOL WakeUpAwaited() const;
    BOOL WaitForWakeUp();
    void SetWakeUpPending(BOOL bPending);
    void OnWakeUp();
    // With the engine lock held, after a power loss: the initialisation packet, then what the
    // application set since Open. FALSE (nothing restored) when the engine refused the packet.
    BOOL BringEngineBack();
    void MarkAwake();
    // ScanStart's second chance after a wake-up whose initialisation the engine refused.
    BOOL RetryWakeUp();
    BOOL StopPreviewForWakeUp(BYTE *pSettings);
    void InitModuleSettings();
    // Both settings blocks into the engine from their files (a refused slot logged, re-read and
    // stored as the engine has it). Without a file, at Open the engine's values become the block;
    // after a wake-up the working copy, what the engine held, goes in.
    void PushModuleBlocks(BOOL bOpening);
    void RestoreEngineControls();
    BOOL SetControl(int nControl, int nValue);
    int EnterEngineUse(BOOL bAwakeOnly = TRUE);
    // PreviewStart and PreviewStop without their open check (the wake-up restarts a preview while
    // the engine is still marked asleep); bAwakeOnly refuses them while it sleeps all the same.
    int BeginPreview(const BYTE *pSettings, BOOL bAwakeOnly);
    // bPowerLost: the engine's session went with its power (no reset follows the stop).
    int EndPreview(BOOL bAwakeOnly, BOOL bPowerLost = FALSE);
    BOOL SetAllEnableSlots(BOOL bEnable);
    WCHAR *NextDecodeText();
    // The sizes the values' parameters are written in; FALSE, with nothing written, when the engine
    // reports no size for one or a value does not fit its size.
    BOOL CheckModuleParams(const int *anParam, const int *anValue, int nCount, int *anSize);
    BOOL SetModuleParamOfSize(int nParam, int nValue, int nSize);
    // The typing steps, each with the key delay of its delivery.
    void SendPair(BYTE bFirst, BYTE bSecond, DWORD dwKeyDelay);
    void TypeText(const WCHAR *pszText, DWORD dwKeyDelay);
    void TypeCharacter(BYTE c, DWORD dwKeyDelay);
    void TypeUnicodeCharacter(WCHAR c, DWORD dwKeyDelay);
    void PasteText(const WCHAR *pszText, DWORD dwKeyDelay);
    void ActivateShellWindow();
    void ShellWindowPause(DWORD dwKeyDelay);
    BOOL StartFeedbackWorker(LPTHREAD_START_ROUTINE pfnWorker);
    void StartLedWorker(volatile LONG *pbBusy, LPTHREAD_START_ROUTINE pfnWorker);
    void PrepareFeedbackWorkers();
    void WaitForFeedbackWorkers();
    // An LED's on-time: TRUE when it ran out, FALSE when Close ended it early.
    BOOL WaitLedOnTime(DWORD dwMilliseconds);
    static DWORD WINAPI PulseLedThread(LPVOID pParam);
    static DWORD WINAPI TreadFrontLed(LPVOID pParam);
    // A feedback worker's place: its thread (which parks at its end during an unload). A worker's
    // routine gets its slot.
    struct FEEDBACK_WORKER {
        CSE4500_SW *pOwner;
        CWorkerThread thread;
    };

    volatile LONG m_bOpened;            // 1 while the engine is open and awake (the power thread writes it too)
    CPowerMonitor m_PowerMonitor;
    CSE4500_PW m_PW;
    HWND m_hWnd;                        // receives WM_IMAGER_DECODE in receive type 0
    CSE4500_COMMAND *m_pCommand;        // exists exactly between Open and Close
    UINT_PTR m_pScanCallback;           // 0 or 1: deliver by receive type; else a callback address
    DECODE_RESULT m_DecodeResult;
    // The decode texts, DECODE_TEXT_SLOTS of DECODE_TEXT_UNITS each, used in turn so that a text
    // posted with WM_IMAGER_DECODE outlives JQIMAGER_DECODE_TEXTS_KEPT later decodes. Made at the
    // first Open, kept until unload (a posted message may be read after Close).
    WCHAR *m_pDecodeTexts;
    UINT m_nDecodeTextSlot;             // the slot of the last decode (decode worker only)
    BOOL m_bUnloading;                  // the library is being unloaded: Close runs for the last time
    IMAGER_SETTING m_Setting;
    SettingsStore m_SettingStore;
    ModuleSetting m_ModuleSetting;
    ModuleDetailSetting m_ModuleDetailSetting;
    volatile LONG m_nPulseTime;         // on-time of the LED 0 pulse worker, milliseconds
    volatile LONG m_enPreviewState;
    UINT m_nCodePage;
    volatile LONG m_nSession;           // counts Closes: a delivery notices one made by its callback

    CRITICAL_SECTION m_csOpenClose;     // one Open or Close at a time (above)
    CRITICAL_SECTION m_csEngine;        // the engine lock (above)
    // Guards what a delivery reads and the application sets: m_Setting, m_hWnd, m_nCodePage and
    // m_pScanCallback are written under it.
    CRITICAL_SECTION m_csSetting;
    volatile LONG m_lEngineOwner;       // the thread id holding m_csEngine, 0 when none
    LONG m_nEngineDepth;                // how often the owner holds it
    BOOL m_bRestoring;                  // engine lock held: a wake-up's calls reach the engine not yet ready
    volatile LONG m_bSuspended;         // a suspend was heard, and the engine not initialised since
    volatile LONG m_bWakeUpPending;     // from a heard suspend until the wake-up has been handled
    HANDLE m_hWakeUpHandled;            // manual-reset: set while no wake-up is pending
    // What the application set of each ENGINE_CONTROL since Open (engine lock).
    struct CONTROL_SETTING {
        BOOL bSet;
        int nValue;
    };
    CONTROL_SETTING m_aControls[ENGINE_CONTROLS];
    // Held while a scan, preview or capture is admitted, so that the checks of one against the
    // others and the change of m_enPreviewState are one step; never held during a capture. Taken
    // after m_csEngine when both are.
    CRITICAL_SECTION m_csEngineUse;
    CRITICAL_SECTION m_csWorkers;       // guards the three below
    FEEDBACK_WORKER m_aFeedbackWorkers[FEEDBACK_WORKER_SLOTS];
    // Manual-reset, made at Open and set by Close: an LED worker's on-time ends at once, its LED
    // switched off, so that Close does not wait out a flash. NULL: the workers wait their whole time.
    HANDLE m_hFeedbackEndEvent;
    BOOL m_bFeedbackEnded;              // Close has collected the workers: no new one until Open
    HANDLE m_hFeedbackStarted;          // set by each feedback worker as its routine begins

    CSE4500_SW(const CSE4500_SW &);
    CSE4500_SW &operator=(const CSE4500_SW &);
};

// The controller, for the library's own threads.
extern CSE4500_SW *theSW;

#endif
