// se4500_command.h: CSE4500_COMMAND, the one object through which the controller talks to an
// attached engine: its request records and buffers (whose addresses the driver keeps during a
// session), its events, the decode worker, parameter access and the engine identity.
//
// Threads: construction, InitScanner, CreateScanThread and TermainateScanThread run on the thread
// that opens and closes; the decode worker runs the decode cycle and the decode-result routine;
// parameter calls run on application threads. The object is reference counted, so that a worker
// still inside the application's callback when Close gives up waiting for it keeps the object
// until it has left; the last reference deletes it. Flags touched by two threads are LONGs
// changed with Interlocked calls.
#ifndef ENGINE_COMMAND_SE4500_COMMAND_H
#define ENGINE_COMMAND_SE4500_COMMAND_H

#include "JQ_Barcode2D_SE4500.h"
#include "engine/sdl/sdl_protocol.h"
#include "platform/winapi.h"
#include "util/worker_thread.h"

class CSE4500_COMMAND;

// The decode-result routine: 1 for each result read (available through pResult's accessors during
// the call), 0 when a scan ends without one (a stop, a failed or unexpected wait).
typedef void (*PFN_DECODE_RESULT)(int bGood, const CSE4500_COMMAND *pResult);

// Results of WaitForDecode.
enum DECODE_WAIT_RESULT {
    DECODE_WAIT_DELIVERED = 0,
    DECODE_WAIT_TIMEOUT = 1,
    DECODE_WAIT_INTERNAL_ERROR = 2,
    DECODE_WAIT_FATAL_ERROR = 3,
    DECODE_WAIT_STOPPED = 4,
    DECODE_WAIT_FAILED = 5,
    DECODE_WAIT_UNEXPECTED = 6,
    DECODE_WAIT_CLOSED = 7,     // Close has begun: no more driver traffic, no more routine calls
    DECODE_WAIT_SESSION_LOST = 8 // the engine lost the session with its power: a new one follows
};

// A refused session start is tried again every millisecond, for at most this many tries (decode,
// capture and preview alike); a stop ends the tries at once.
#define START_SESSION_TRIES 1000

// A read the driver refuses (the event flags, the decode count, a result) is sent this many times
// in all, and so is the initialisation packet: one transient failure must not lose an event, a
// symbol or the engine's initialisation.
#define DRIVER_READ_TRIES 3

// A completion reads at most this many results: multi-decode counts its symbols in one byte
// (parameter 900), so a larger count from the driver is not the engine's.
#define DECODE_RESULTS_MAX 255

class CSE4500_COMMAND {
public:
    // The creator holds the first reference.
    CSE4500_COMMAND(DWORD hScanner, HANDLE hDriver, HANDLE hFrameReadyEvent, HANDLE hNonFrameEvent);

    // ---- ownership ---------------------------------------------------------------------------------
    // The controller holds a reference from Open to Close and a running decode worker holds one for
    // its whole life; the last Release deletes the object, on whichever thread that is.
    void AddRef();
    void Release();

    // ---- scan threads and events -----------------------------------------------------------------
    // Sends the initialisation packet the engine needs after a power loss, DRIVER_READ_TRIES times
    // at most; TRUE once the engine took it.
    BOOL InitScanner();
    BOOL CreateScanThread();
    // Tells the decode worker to stop and waits up to 1000 ms for it to end. A worker that does not
    // end is terminated unless it is inside the decode-result routine (the application's code):
    // that one is left to end as the routine returns, with no further driver request or routine
    // call, and gives up its reference then. Closes the named events. bUnloading: the library
    // itself is being unloaded, so the worker cannot end by returning (see ThreadSingleScan).
    void TermainateScanThread(BOOL bUnloading = FALSE);
    void SetDecodeCallback(PFN_DECODE_RESULT pfnRoutine);
    BYTE GetDecodeSymbology() const;
    const BYTE *GetDecodeData() const;
    int GetDecodeLength() const;

    // ---- decode cycle ------------------------------------------------------------------------------
    // bHoldModule: the decode-result routine calls application code that may unload this library;
    // the worker then holds a reference to the library module during each call of the routine.
    BOOL StartDecode(BOOL bHoldModule = FALSE);
    BOOL StopDecode();
    // The engine lost the running cycle's session with its power (a suspend): the worker stops
    // what is left of it and starts a new session on the same cycle, in decode mode again, its
    // decode time counted anew; a cycle that has delivered a result ends with it instead (a new
    // session would read the result again). No routine call for it. FALSE when no cycle runs.
    BOOL RestartDecodeSession();
    // bLost: the system is suspending, and the engine's power goes. Until the notice is taken
    // back, a completion of the running session with nothing to read (its results went with the
    // power) does not end the cycle, which waits for RestartDecodeSession instead.
    void NotePowerLoss(BOOL bLost);
    BOOL IsDecoding() const;
    // TRUE while a decode worker of this object exists and has not ended (it may still be ending
    // after a stop, when IsDecoding is already FALSE).
    BOOL IsWorkerRunning() const;
    // TRUE when the running cycle has its last result and only its end is left (the late-reset
    // wait, the session stop), asked on another thread than its worker's. Asked with the engine lock
    // held, as starts are made; WaitDecodeEnd then waits without it, at most the end's own bound
    // with a margin: TRUE when the cycle has ended.
    BOOL IsEndingAfterResult() const;
    BOOL WaitDecodeEnd();

    // ---- preview and capture ---------------------------------------------------------------------
    // The window preview frames are drawn into; NULL leaves the stored one. Each frame takes the
    // window stored at that moment.
    void SetPreviewWindow(HWND hWnd);
    // Keeps a copy of the settings record (zeros for NULL) and starts ThreadVideo. FALSE when a
    // preview is already started (and not stopped), the previous ThreadVideo is still ending, or
    // the thread cannot be made.
    BOOL StartPreview(const BYTE *pSettings);
    // bPowerLost: the engine lost the session with its power and sends no reset after the stop, so
    // ThreadVideo does not wait for one.
    void StopPreview(BOOL bPowerLost = FALSE);
    // TRUE while a ThreadVideo of this object exists and has not ended.
    BOOL IsPreviewThreadRunning() const;
    // Waits up to dwMilliseconds for a ThreadVideo that is still ending; TRUE when none runs.
    BOOL WaitPreviewThreadEnded(DWORD dwMilliseconds);
    // Waits up to dwMilliseconds for a decode worker that is still ending; TRUE when none runs.
    BOOL WaitDecodeWorkerEnded(DWORD dwMilliseconds);
    // One snapshot saved to pszPath: TRUE when a JPEG, BMP or big-endian TIFF frame arrived and
    // its every byte was written to the file.
    BOOL CaptureSnapShot(LPCWSTR pszPath);
    const BYTE *PreviewSettings() const { return m_PreviewSettings; }
    // Decodes one frame through the imaging factory and draws it, scaled down to fit and centred,
    // into the window's client area.
    void DrawPreviewFrame(HWND hWnd, const BYTE *pFrame, DWORD dwCount);
    // The size an image of w x h is drawn at in a window of cw x ch that it does not fit.
    static void FitImageToWindow(int cw, int ch, int w, int h, int *pnWidth, int *pnHeight);

    // ---- parameters and identity ------------------------------------------------------------------
    int GetParamSize(int nParam);
    int GetParam(int nParam);
    // Refuses (FALSE, nothing written) a value the parameter's reported size cannot hold.
    BOOL SetParam(int nParam, int nValue);
    // The size a write of the parameter uses (-1 when the engine reports none), whether a value
    // fits it, and the write itself with that size: for callers that check a whole set of values
    // before they write any.
    int GetWriteSize(int nParam);
    static BOOL ValueFitsSize(int nValue, int nSize);
    BOOL SetParamOfSize(int nParam, int nValue, int nSize);
    BOOL SetTimeOut(int nMilliseconds);
    BOOL GetTimeOut(int *pnMilliseconds);
    BOOL SetSameSymbolTimeOut(int nMilliseconds);
    BOOL GetSameSymbolTimeOut(int *pnMilliseconds);
    // Multi-decode parameters 900-902: FALSE when any of the three writes failed.
    BOOL SetMultiScan(int nCount);
    BOOL GetMultiScan(int *pbOn);
    BOOL ControlScanner(DWORD dwControl, BOOL bOn);
    BOOL SetSymbologyAllEnable();
    BOOL SetSymbologyAllDisable();
    // FALSE when the property could not be read (the text is then left as it was).
    BOOL GetPropertyString(DWORD dwProperty, WCHAR *pszText, DWORD nTextUnits, BOOL bWide);
    // pRecord: an IMAGER_VERSION_INFO. FALSE when the scanner handle or a
    // property could not be read; the texts that were read are filled all the same.
    BOOL GetEngineInfo(BYTE *pRecord);

private:
    // What one run of WaitForDecode (one engine session) has seen so far.
    struct DECODE_WAIT {
        int nResult;          // DECODE_WAIT_RESULT once the run is decided, else -1
        BOOL bDelivered;      // the run ends with a delivery (a later timeout clears it)
        BOOL bAnyDelivered;   // some result of this run reached the routine
        int nMultiDelivered;  // results the multi-scan branch delivered: the completion reads on from here
        DWORD dwFlags;        // the flag word of the pass
        DWORD dwCarry;        // action bits an acknowledgement read, for the next pass
        BOOL bResetSeen;      // the engine reported a reset in this run
        BOOL bCompletionHeld; // a completion that did not decide the run holds it (HoldCompletion)
        DWORD dwHeldSince;    // GetTickCount when it came
        DWORD dwHeldFor;      // and for how long it holds the run
        BOOL bPowerLost;      // the run waits for the wake-up's new session (RestartDecodeSession)
    };

    ~CSE4500_COMMAND();
    // The reference of a thread, given up by the thread as it ends or by Close for a thread it
    // ended: exactly one of them.
    void ReleaseThreadReference(volatile LONG *pbReference);

    // preview and capture
    void InitImaging();
    void EndImaging();
    // TRUE once ThreadVideo has ended (or none ran); FALSE when it runs on past its bound.
    BOOL StopPreviewThread();
    void EndCapture();
    static DWORD WINAPI ThreadVideo(LPVOID pParam);
    // Scan mode, image buffer and a started session for an imaging session; FALSE when the start
    // was refused START_SESSION_TRIES times, or the stop object or Close ended the tries.
    BOOL StartImagingSession(DWORD dwMode, HANDLE hStopEvent);
    BOOL SnapshotStopRequested();
    BOOL VideoStopRequested();
    void EndImagingSession(HANDLE hStopEvent, BOOL bWaitForReset = TRUE);
    int SetImageBuffer();
    BOOL WaitForImage(int nMode, DWORD dwTimeout, LPCWSTR pszPath);
    BOOL SaveFrame(const BYTE *pFrame, DWORD dwCount, LPCWSTR pszPath);
    void HandleImagingEvent();
    HWND PreviewWindow();

    // decode cycle
    static DWORD WINAPI ThreadSingleScan(LPVOID pParam);
    DWORD RunDecodeCycle();
    BOOL StartSessionRetrying();
    void AcknowledgeStaleFlags();
    // The bounded repetition of START_SESSION behind every session: TRUE once started; FALSE when
    // refused every time, or when hStopEvent (may be absent) or pfnStopped ended the tries.
    BOOL StartSessionBounded(HANDLE hStopEvent, BOOL (CSE4500_COMMAND::*pfnStopped)(), LPCWSTR pszLog,
                             BOOL *pbStopped);
    int WaitForDecode();
    // How long the decode wait may block: without end, or for what is left of a held completion's time.
    static DWORD DecodeWaitTime(const DECODE_WAIT &wait);
    void HandleDecodeComplete(DECODE_WAIT &wait);
    // A completion that did not decide the run holds it, bounded, or makes it wait for the new
    // session after a power loss; bMaybeLeftOver: it counted nothing right after a reset.
    void HoldCompletion(DECODE_WAIT &wait, BOOL bMaybeLeftOver);
    void EndCompletionHold(DECODE_WAIT &wait);
    void HandleMultiScan(DECODE_WAIT &wait);
    void HandleDecodeTimeout(DECODE_WAIT &wait);
    void HandleScannerReset(DECODE_WAIT &wait);
    void HandleDriverErrors(DECODE_WAIT &wait);
    void RecordOutcome(DECODE_WAIT &wait, int nResult);
    // bLast: no result of the cycle comes after this one, so it ends once this one is delivered.
    BOOL DeliverResult(DECODE_WAIT &wait, DWORD dwIndex, BOOL bLast);
    // hStopEvent (absent by default) ends the wait early.
    BOOL WaitForReset(DWORD dwMilliseconds, DWORD *pdwCarry, HANDLE hStopEvent = INVALID_HANDLE_VALUE);
    static DWORD WaitWithoutAbsentFrameEvent(const HANDLE *phWait, DWORD nCount, DWORD dwMilliseconds);
    void ClearDecodeProcess(DWORD dwFlags, DWORD *pdwCarry);
    BOOL SWD_IOControl(SDL_DECODE_DATA *pRecord, DWORD dwIndex);
    int GetDecodeCount();
    BOOL ReadResetFlags(DWORD *pdwFlags);
    void CallDecodeRoutine(int bGood);
    void ReportStop();
    BOOL StopRequested();
    // Whether NotePowerLoss holds, at this moment.
    BOOL PowerLossNoted();
    BOOL IsClosing() const;
    HMODULE HoldThisModule();
    void ReleaseModuleHold();

    // request wrappers
    BOOL Request(DWORD dwCode, LPVOID pIn, DWORD cbIn, LPVOID pOut, DWORD cbOut, LPCWSTR pszFailureLog,
                 DWORD *pdwReturned = NULL);
    BOOL ReadDriverValue(DWORD dwCode, DWORD *pdwValue, LPCWSTR pszFailureLog);
    BOOL SetScanMode(DWORD dwMode);
    BOOL SetDecodeBuffer();
    BOOL StartSession();
    BOOL StopSession();
    BOOL ReadEventFlags(DWORD *pdwFlags);
    BOOL ClearEventFlags(DWORD dwMask);
    BOOL ReadErrorCode(DWORD *pdwCode);
    BOOL GetParameters(DWORD *pIds, DWORD dwCount, BYTE *pOut, DWORD dwOutSize);
    BOOL SetParameters(BYTE *pRecords, DWORD dwByteCount);
    int GetPropertys(DWORD dwProperty, BYTE *pOut, DWORD dwOutSize);
    BOOL ReadParameterRecord(int nParam, BYTE abRecord[8]);
    BOOL SetTimeOutParam(int nParam, LPCWSTR pszLogFormat, int nMilliseconds);
    BOOL GetTimeOutParam(int nParam, LPCWSTR pszLogFormat, int *pnMilliseconds);

    static void CloseEvent(HANDLE *phEvent);
    // Reads a flag that another thread changes with Interlocked calls.
    static LONG ReadFlag(volatile LONG *plFlag);

    volatile LONG m_bDecoding;           // a decode cycle is running
    PFN_DECODE_RESULT m_pfnDecodeCallback;
    DWORD m_hScanner;
    HANDLE m_hDriver;                    // copies of the attachment's handles
    HANDLE m_hFrameReadyEvent;
    HANDLE m_hNonFrameEvent;
    SDL_COMMAND_REQUEST m_CommandRequest;
    SDL_SCAN_MODE_REQUEST m_ScanModeRequest;
    SDL_BUFFER_REQUEST m_BufferRequest;
    BYTE m_CommandReply[SDL_COMMAND_REPLY_SIZE];
    BYTE m_DecodeBuffer[SDL_DECODE_BUFFER_SIZE + 1]; // + the terminator of a full-size result
    int m_nDecodeLength;
    BYTE m_ImageBuffer[SDL_IMAGE_BUFFER_SIZE];
    HANDLE m_hSingleScanEvent;           // "EventNameThreadSingleScan", visible to other processes
    HANDLE m_hMultiScanEvent;            // "EventNameThreadMultiScan"
    HANDLE m_hDecodeStopEvent;
    HANDLE m_hSessionLostEvent;          // set by RestartDecodeSession for the decode wait
    HANDLE m_hPowerLostEvent;            // manual-reset: set while NotePowerLoss holds
    CWorkerThread m_DecodeWorker;        // kept until the next start or the end
    HANDLE m_hDecodeEndedEvent;          // manual-reset: set while no cycle runs
    volatile LONG m_bEndingAfterResult;  // the running cycle has its last result (IsEndingAfterResult)
    BYTE m_PreviewSettings[JQIMAGER_PREVIEW_SETTINGS_SIZE];
    HWND m_hPreviewWnd;                  // guarded by m_csPreviewWnd
    volatile LONG m_bSnapshotBusy;
    volatile LONG m_bPreviewRunning;
    volatile LONG m_bPreviewPowerLost;   // the preview was stopped for an engine that lost its power
    HANDLE m_hSnapshotEvent;
    HANDLE m_hPreviewStopEvent;
    CWorkerThread m_PreviewThread;       // the last ThreadVideo, kept until the next start or the end
    HANDLE m_hSnapshotIdleEvent;         // manual-reset: set while no capture runs
    CRITICAL_SECTION m_csPreviewWnd;
    IImagingFactory *m_pImagingFactory;  // made at construction when COM could be initialised
    IImage *m_pPreviewImage;             // the last frame decoded for display (ThreadVideo, teardown)
    BOOL m_bComInitialised;              // COM was initialised for m_dwComThreadId by this object
    DWORD m_dwComThreadId;
    volatile LONG m_lReferences;
    volatile LONG m_bWorkerReference;    // one of the references is the running worker's
    volatile LONG m_bPreviewReference;   // and one the running ThreadVideo's
    volatile LONG m_bClosing;            // Close has begun: no routine call and no request start any more
    volatile LONG m_bInRoutine;          // the worker is inside the decode-result routine
    volatile LONG m_bStopReported;       // the routine had its 0 for the stop of this cycle
    BOOL m_bHoldModule;                  // worker only: hold the library module around the routine
    HMODULE m_hModuleHold;               // worker only: the reference held, or NULL

    CSE4500_COMMAND(const CSE4500_COMMAND &);
    CSE4500_COMMAND &operator=(const CSE4500_COMMAND &);
};

#endif
