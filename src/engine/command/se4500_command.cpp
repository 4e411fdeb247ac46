// se4500_command.cpp: construction of the command object, the engine initialisation packet, its
// events and the tear-down of its workers.
#include "engine/command/se4500_command.h"

#include <string.h>

#include "diag/dll_log.h"
#include "util/bounded_wait.h"

// Engine initialisation packet, sent at every open and after every wake-up. Bytes 0 and 1 hold the length (16), high byte
// first. Bytes 11 and 15 are filled before each send: 11, and the checksum that makes bytes 6 to 15
// add up to 0 modulo 256.
static BYTE s_InitPacket[16] = {0x00, 0x10, 0x70, 0x00, 0x01, 0x04, 0x83, 0x00,
                                0x06, 0x02, 0x75, 0x00, 0x02, 0x74, 0x01, 0x00};
static const size_t INIT_PACKET_VALUE_BYTE = 11;
static const BYTE INIT_PACKET_VALUE = 11;
static const size_t INIT_PACKET_CHECKSUM_FIRST = 6;
static const size_t INIT_PACKET_CHECKSUM_BYTE = 15;

// How long Close waits for a worker before and after forcing it to end.
static const DWORD WORKER_STOP_WAIT_MS = 1000;

LONG CSE4500_COMMAND::ReadFlag(volatile LONG *plFlag)
{
    return InterlockedCompareExchange(plFlag, 0, 0);
}

CSE4500_COMMAND::CSE4500_COMMAND(DWORD hScanner, HANDLE hDriver, HANDLE hFrameReadyEvent, HANDLE hNonFrameEvent)
    : m_bDecoding(0), m_pfnDecodeCallback(NULL), m_hScanner(hScanner), m_hDriver(hDriver),
      m_hFrameReadyEvent(hFrameReadyEvent), m_hNonFrameEvent(hNonFrameEvent), m_nDecodeLength(0),
      m_hSingleScanEvent(INVALID_HANDLE_VALUE), m_hMultiScanEvent(INVALID_HANDLE_VALUE),
      m_hDecodeStopEvent(INVALID_HANDLE_VALUE), m_hSessionLostEvent(INVALID_HANDLE_VALUE),
      m_hPowerLostEvent(INVALID_HANDLE_VALUE), m_hDecodeThread(NULL), m_dwDecodeThreadId(0),
      m_hWorkerParkedEvent(NULL), m_hDecodeEndedEvent(NULL), m_bEndingAfterResult(0), m_hPreviewWnd(NULL),
      m_bSnapshotBusy(0), m_bPreviewRunning(0), m_bPreviewPowerLost(0),
      m_hSnapshotEvent(INVALID_HANDLE_VALUE), m_hPreviewStopEvent(INVALID_HANDLE_VALUE), m_hPreviewThread(NULL),
      m_hSnapshotIdleEvent(NULL),
      m_pImagingFactory(NULL), m_pPreviewImage(NULL), m_bComInitialised(FALSE), m_dwComThreadId(0), m_lReferences(1),
      m_bWorkerReference(0), m_bClosing(0), m_bUnloading(0), m_bInRoutine(0), m_bStopReported(0), m_bHoldModule(FALSE),
      m_hModuleHold(NULL)
{
    memset(&m_CommandRequest, 0, sizeof(m_CommandRequest));
    memset(&m_ScanModeRequest, 0, sizeof(m_ScanModeRequest));
    memset(&m_BufferRequest, 0, sizeof(m_BufferRequest));
    memset(m_CommandReply, 0, sizeof(m_CommandReply));
    memset(m_DecodeBuffer, 0, sizeof(m_DecodeBuffer));
    memset(m_PreviewSettings, 0, sizeof(m_PreviewSettings));
    InitializeCriticalSection(&m_csPreviewWnd);
    m_hSnapshotIdleEvent = CreateEventW(NULL, TRUE, TRUE, NULL);
    m_hDecodeEndedEvent = CreateEventW(NULL, TRUE, TRUE, NULL);
    InitImaging();
}

CSE4500_COMMAND::~CSE4500_COMMAND()
{
    // Whatever TermainateScanThread left for a worker that was still running goes with the object.
    CloseEvent(&m_hSingleScanEvent);
    CloseEvent(&m_hMultiScanEvent);
    CloseEvent(&m_hDecodeStopEvent);
    CloseEvent(&m_hSessionLostEvent);
    CloseEvent(&m_hPowerLostEvent);
    CloseEvent(&m_hSnapshotEvent);
    CloseEvent(&m_hPreviewStopEvent);
    if (m_hDecodeThread != NULL)
        CloseHandle(m_hDecodeThread);
    if (m_hWorkerParkedEvent != NULL)
        CloseHandle(m_hWorkerParkedEvent);
    if (m_hPreviewThread != NULL)
        CloseHandle(m_hPreviewThread);
    if (m_hSnapshotIdleEvent != NULL)
        CloseHandle(m_hSnapshotIdleEvent);
    if (m_hDecodeEndedEvent != NULL)
        CloseHandle(m_hDecodeEndedEvent);
    // Normally done by TermainateScanThread on the closing thread already.
    EndImaging();
    DeleteCriticalSection(&m_csPreviewWnd);
}

void CSE4500_COMMAND::AddRef()
{
    InterlockedIncrement(&m_lReferences);
}

void CSE4500_COMMAND::Release()
{
    if (InterlockedDecrement(&m_lReferences) == 0)
        delete this;
}

void CSE4500_COMMAND::ReleaseWorkerReference()
{
    // The worker as it ends, or Close for a worker it had to end: exactly one of them.
    if (InterlockedExchange(&m_bWorkerReference, 0) != 0)
        Release();
}

BOOL CSE4500_COMMAND::InitScanner()
{
    s_InitPacket[INIT_PACKET_VALUE_BYTE] = INIT_PACKET_VALUE;
    BYTE bSum = 0;
    for (size_t i = INIT_PACKET_CHECKSUM_FIRST; i < INIT_PACKET_CHECKSUM_BYTE; ++i)
        bSum = (BYTE)(bSum + s_InitPacket[i]);
    s_InitPacket[INIT_PACKET_CHECKSUM_BYTE] = (BYTE)(0x100 - bSum);

    for (int nTry = 0; nTry < DRIVER_READ_TRIES; ++nTry) {
        m_CommandRequest.dwScanner = m_hScanner;
        m_CommandRequest.pPacket = s_InitPacket;
        m_CommandRequest.dwLength = sizeof(s_InitPacket);
        m_CommandRequest.dwConstant = SDL_COMMAND_CONSTANT;
        BOOL bOk = Request(IOCTL_SDL_SEND_COMMAND, &m_CommandRequest, sizeof(m_CommandRequest), m_CommandReply,
                           sizeof(m_CommandReply), NULL);
        NKDbgPrintfW(TEXT("----> [CSE4500_COMMAND::InitScanner] dwResult : %d\r\n"), bOk ? 0 : -1);
        if (bOk)
            return TRUE;
    }
    return FALSE;
}

BOOL CSE4500_COMMAND::CreateScanThread()
{
    if (m_hSingleScanEvent != INVALID_HANDLE_VALUE || m_hMultiScanEvent != INVALID_HANDLE_VALUE ||
        m_hSnapshotEvent != INVALID_HANDLE_VALUE || m_hDecodeThread != NULL) {
        DllLog(TEXT("CSE4500_COMMAND::CreateScanThread() FAIL\r\n"));
        return FALSE;
    }
    m_hSingleScanEvent = CreateEventW(NULL, FALSE, FALSE, TEXT("EventNameThreadSingleScan"));
    m_hMultiScanEvent = CreateEventW(NULL, FALSE, FALSE, TEXT("EventNameThreadMultiScan"));
    m_hDecodeStopEvent = CreateEventW(NULL, FALSE, FALSE, NULL);
    m_hSessionLostEvent = CreateEventW(NULL, FALSE, FALSE, NULL);
    m_hPowerLostEvent = CreateEventW(NULL, TRUE, FALSE, NULL);
    m_hSnapshotEvent = CreateEventW(NULL, FALSE, FALSE, NULL);
    m_hPreviewStopEvent = CreateEventW(NULL, FALSE, FALSE, NULL);
    // A failed creation leaves the field at -1, as an absent event.
    HANDLE *aphEvents[] = {&m_hSingleScanEvent, &m_hMultiScanEvent, &m_hDecodeStopEvent, &m_hSessionLostEvent,
                           &m_hPowerLostEvent, &m_hSnapshotEvent, &m_hPreviewStopEvent};
    for (size_t i = 0; i < sizeof(aphEvents) / sizeof(aphEvents[0]); ++i) {
        if (*aphEvents[i] == NULL)
            *aphEvents[i] = INVALID_HANDLE_VALUE;
    }
    return TRUE;
}

void CSE4500_COMMAND::CloseEvent(HANDLE *phEvent)
{
    if (*phEvent != INVALID_HANDLE_VALUE) {
        CloseHandle(*phEvent);
        *phEvent = INVALID_HANDLE_VALUE;
    }
}

void CSE4500_COMMAND::TermainateScanThread(BOOL bUnloading)
{
    CloseEvent(&m_hSingleScanEvent);
    CloseEvent(&m_hMultiScanEvent);
    if (bUnloading && m_hWorkerParkedEvent == NULL)
        m_hWorkerParkedEvent = CreateEventW(NULL, TRUE, FALSE, NULL);
    // Published before the closing flag, which the worker reads first.
    if (bUnloading && m_hWorkerParkedEvent != NULL)
        InterlockedExchange(&m_bUnloading, 1);
    InterlockedExchange(&m_bClosing, 1);

    // A capture running on another application thread ends its wait.
    if (m_hSnapshotEvent != INVALID_HANDLE_VALUE)
        SetEvent(m_hSnapshotEvent);
    // Closed from inside the decode-result routine, this thread is the worker: it must not wait
    // for itself, and leaves the cycle as soon as the routine returns.
    if (m_hDecodeThread != NULL && GetCurrentThreadId() != m_dwDecodeThreadId) {
        if (m_hDecodeStopEvent != INVALID_HANDLE_VALUE)
            SetEvent(m_hDecodeStopEvent);
        HANDLE ahEnd[2] = {m_hDecodeThread, m_hWorkerParkedEvent};
        DWORD dwEnd = WaitWithinBound(ReadFlag(&m_bUnloading) ? 2 : 1, ahEnd, WORKER_STOP_WAIT_MS);
        BOOL bParked = dwEnd == WAIT_OBJECT_0 + 1;
        if (dwEnd != WAIT_OBJECT_0) {
            // Never inside the application's code: it may hold locks, or be midway through its own
            // work; it finishes, and the worker with it, when the call returns.
            if (!bParked && ReadFlag(&m_bInRoutine) != 0) {
                DllLog(TEXT("CSE4500_COMMAND::TermainateScanThread() worker still in the routine\r\n"));
            } else {
                // Parked (it gave the library up and waits to be ended), or stuck in a request.
                TerminateThread(m_hDecodeThread, 0);
                if (WaitForSingleObject(m_hDecodeThread, WORKER_STOP_WAIT_MS) == WAIT_OBJECT_0)
                    ReleaseWorkerReference(); // unless it gave it up itself before it ended
                else
                    DllLog(TEXT("CSE4500_COMMAND::TermainateScanThread() worker did not end\r\n"));
            }
        }
    }
    StopPreviewThread();
    EndCapture();
    InterlockedExchange(&m_bPreviewRunning, 0);
    // No preview thread draws any more: the imaging objects go, and COM with them, on this thread.
    EndImaging();
    DllLog(TEXT("CSE4500_COMMAND::TermainateScanThread()\r\n"));
}

void CSE4500_COMMAND::SetDecodeCallback(PFN_DECODE_RESULT pfnRoutine)
{
    m_pfnDecodeCallback = pfnRoutine;
}

BYTE CSE4500_COMMAND::GetDecodeSymbology() const
{
    return m_DecodeBuffer[0];
}

const BYTE *CSE4500_COMMAND::GetDecodeData() const
{
    return m_DecodeBuffer + 2;
}

int CSE4500_COMMAND::GetDecodeLength() const
{
    return m_nDecodeLength;
}
