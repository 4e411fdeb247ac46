// se4500_command.h: CSE4500_COMMAND, the one object through which the controller talks to an
// attached engine: its request records and buffers (whose addresses the driver keeps during a
// session), its events, the decode worker, parameter access and the engine identity.
//
// Threads: construction, InitScanner, CreateScanThread, TermainateScanThread and destruction run on
// the thread that opens and closes; the decode worker runs the decode cycle and the decode-result
// routine; parameter calls run on application threads. Flags touched by two threads are LONGs
// changed with Interlocked calls.
#ifndef ENGINE_COMMAND_SE4500_COMMAND_H
#define ENGINE_COMMAND_SE4500_COMMAND_H

#include "engine/sdl/sdl_protocol.h"
#include "platform/winapi.h"

// The decode-result routine: 1 for each result read (available through the accessors during the
// call), 0 when a wait of the cycle ended without one.
typedef void (*PFN_DECODE_RESULT)(int bGood);

// Results of WaitForDecode.
enum DECODE_WAIT_RESULT {
    DECODE_WAIT_DELIVERED = 0,
    DECODE_WAIT_TIMEOUT = 1,
    DECODE_WAIT_INTERNAL_ERROR = 2,
    DECODE_WAIT_FATAL_ERROR = 3,
    DECODE_WAIT_STOPPED = 4,
    DECODE_WAIT_FAILED = 5,
    DECODE_WAIT_UNEXPECTED = 6,
    DECODE_WAIT_DETACHED = 7    // the object was closed from inside the routine: leave at once
};

// Size of the identity record of GetEngineInfo (IMAGER_VERSION_INFO).
#define ENGINE_INFO_SIZE 1288

class CSE4500_COMMAND {
public:
    CSE4500_COMMAND(DWORD hScanner, HANDLE hDriver, HANDLE hFrameReadyEvent, HANDLE hNonFrameEvent);
    ~CSE4500_COMMAND();

    // ---- scan threads and events -----------------------------------------------------------------
    void InitScanner();
    BOOL CreateScanThread();
    // Ends the decode worker (stop signal, up to 1000 ms, then termination) and closes the events.
    // Returns FALSE when the object must not be deleted by the caller: either Close runs on the
    // decode worker itself (the worker then deletes the object when it leaves), or the worker
    // could not be ended and may still use the object.
    BOOL TermainateScanThread();
    void SetDecodeCallback(PFN_DECODE_RESULT pfnRoutine);
    BYTE GetDecodeSymbology() const;
    const BYTE *GetDecodeData() const;
    int GetDecodeLength() const;

    // ---- decode cycle ------------------------------------------------------------------------------
    // bHoldModule: the worker keeps a reference to this library until it has ended, so that an
    // application that unloads the library from inside its delivery callback does not unmap the
    // code the worker returns into; the library then unloads when the worker ends.
    BOOL StartDecode(BOOL bHoldModule = FALSE);
    BOOL StopDecode();
    BOOL IsDecoding() const;
    // TRUE while a decode worker of this object exists and has not ended (it may still be ending
    // after a stop, when IsDecoding is already FALSE).
    BOOL IsWorkerRunning() const;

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
    // pRecord: an IMAGER_VERSION_INFO (ENGINE_INFO_SIZE bytes). FALSE when the scanner handle or a
    // property could not be read; the texts that were read are filled all the same.
    BOOL GetEngineInfo(BYTE *pRecord);

private:
    // decode cycle
    static DWORD WINAPI ThreadSingleScan(LPVOID pParam);
    static HMODULE HoldThisModule();
    DWORD RunDecodeCycle();
    int StartSessionRetrying();
    int WaitForDecode(DWORD hScanner);
    BOOL WaitForReset(DWORD hScanner, DWORD dwMilliseconds, DWORD *pdwCarry);
    static DWORD WaitWithoutAbsentFrameEvent(const HANDLE *phWait, DWORD nCount, DWORD dwMilliseconds);
    void ClearDecodeProcess(DWORD hScanner, DWORD dwFlags, DWORD *pdwCarry);
    BOOL SWD_IOControl(DWORD hScanner, SDL_DECODE_DATA *pRecord, DWORD dwIndex);
    int GetDecodeCount();
    BOOL ReadResetFlags(DWORD hScanner, DWORD *pdwFlags);
    void CallDecodeRoutine(int bGood);
    BOOL IsDetached() const;

    // request wrappers
    BOOL SetScanMode(DWORD dwMode);
    BOOL SetDecodeBuffer();
    BOOL StartSession();
    BOOL StopSession();
    BOOL ReadEventFlags(DWORD hScanner, DWORD *pdwFlags);
    BOOL ClearEventFlags(DWORD hScanner, DWORD dwMask);
    BOOL ReadErrorCode(DWORD hScanner, DWORD *pdwCode);
    BOOL GetParameters(DWORD hScanner, DWORD *pIds, DWORD dwCount, BYTE *pOut, DWORD dwOutSize);
    BOOL SetParameters(DWORD hScanner, BYTE *pRecords, DWORD dwByteCount);
    int GetPropertys(DWORD hScanner, DWORD dwProperty, BYTE *pOut, DWORD dwOutSize);
    BOOL ReadParameterRecord(int nParam, BYTE abRecord[8]);
    BOOL SetTimeOutParam(int nParam, LPCWSTR pszLogFormat, int nMilliseconds);
    BOOL GetTimeOutParam(int nParam, LPCWSTR pszLogFormat, int *pnMilliseconds);

    static void CloseEvent(HANDLE *phEvent);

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
    HANDLE m_hDecodeThread;              // the decode worker, kept until the next start or close
    DWORD m_dwDecodeThreadId;
    BYTE m_PreviewSettings[544];
    HWND m_hPreviewWnd;
    volatile LONG m_bSnapshotBusy;
    volatile LONG m_bPreviewRunning;
    HANDLE m_hSnapshotEvent;
    HANDLE m_hPreviewStopEvent;
    volatile LONG m_bClosing;            // Close has begun: the worker calls no further routine
    volatile LONG m_bDetached;           // closed from inside the routine: the worker owns the object
    volatile LONG m_bWorkerDone;         // the worker has left the cycle and touches the object no more
    HMODULE m_hModuleHold;               // the reference to this library the worker gives up as it ends

    CSE4500_COMMAND(const CSE4500_COMMAND &);
    CSE4500_COMMAND &operator=(const CSE4500_COMMAND &);
};

#endif
