// se4500_command.cpp: construction of the command object, the engine initialisation packet, its
// events and the tear-down of its workers.
#include "engine/command/se4500_command.h"

#include <string.h>

#include "diag/dll_log.h"

// Engine initialisation packet, sent once per open. Bytes 0 and 1 hold the length (16), high byte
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

CSE4500_COMMAND::CSE4500_COMMAND(DWORD hScanner, HANDLE hDriver, HANDLE hFrameReadyEvent, HANDLE hNonFrameEvent)
    : m_bDecoding(0), m_pfnDecodeCallback(NULL), m_hScanner(hScanner), m_hDriver(hDriver),
      m_hFrameReadyEvent(hFrameReadyEvent), m_hNonFrameEvent(hNonFrameEvent), m_nDecodeLength(0),
      m_hSingleScanEvent(INVALID_HANDLE_VALUE), m_hMultiScanEvent(INVALID_HANDLE_VALUE),
      m_hDecodeStopEvent(INVALID_HANDLE_VALUE), m_hDecodeThread(NULL), m_dwDecodeThreadId(0), m_hPreviewWnd(NULL),
      m_bSnapshotBusy(0), m_bPreviewRunning(0), m_hSnapshotEvent(INVALID_HANDLE_VALUE),
      m_hPreviewStopEvent(INVALID_HANDLE_VALUE), m_bClosing(0), m_bDetached(0), m_bWorkerDone(0),
      m_hModuleHold(NULL)
{
    memset(&m_CommandRequest, 0, sizeof(m_CommandRequest));
    memset(&m_ScanModeRequest, 0, sizeof(m_ScanModeRequest));
    memset(&m_BufferRequest, 0, sizeof(m_BufferRequest));
    memset(m_CommandReply, 0, sizeof(m_CommandReply));
    memset(m_DecodeBuffer, 0, sizeof(m_DecodeBuffer));
    memset(m_PreviewSettings, 0, sizeof(m_PreviewSettings));
}

CSE4500_COMMAND::~CSE4500_COMMAND()
{
}

void CSE4500_COMMAND::InitScanner()
{
    s_InitPacket[INIT_PACKET_VALUE_BYTE] = INIT_PACKET_VALUE;
    BYTE bSum = 0;
    for (size_t i = INIT_PACKET_CHECKSUM_FIRST; i < INIT_PACKET_CHECKSUM_BYTE; ++i)
        bSum = (BYTE)(bSum + s_InitPacket[i]);
    s_InitPacket[INIT_PACKET_CHECKSUM_BYTE] = (BYTE)(0x100 - bSum);

    m_CommandRequest.dwScanner = m_hScanner;
    m_CommandRequest.pPacket = s_InitPacket;
    m_CommandRequest.dwLength = sizeof(s_InitPacket);
    m_CommandRequest.dwConstant = SDL_COMMAND_CONSTANT;
    DWORD dwReturned = 0;
    BOOL bOk = DeviceIoControl(m_hDriver, IOCTL_SDL_SEND_COMMAND, &m_CommandRequest, sizeof(m_CommandRequest),
                               m_CommandReply, sizeof(m_CommandReply), &dwReturned, NULL);
    NKDbgPrintfW(TEXT("----> [CSE4500_COMMAND::InitScanner] dwResult : %d\r\n"), bOk ? 0 : -1);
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
    m_hSnapshotEvent = CreateEventW(NULL, FALSE, FALSE, NULL);
    m_hPreviewStopEvent = CreateEventW(NULL, FALSE, FALSE, NULL);
    // A failed creation leaves the field at -1, as an absent event.
    HANDLE *aphEvents[] = {&m_hSingleScanEvent, &m_hMultiScanEvent, &m_hDecodeStopEvent, &m_hSnapshotEvent,
                           &m_hPreviewStopEvent};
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

BOOL CSE4500_COMMAND::TermainateScanThread()
{
    CloseEvent(&m_hSingleScanEvent);
    CloseEvent(&m_hMultiScanEvent);
    InterlockedExchange(&m_bClosing, 1);

    if (m_hDecodeThread != NULL) {
        if (GetCurrentThreadId() == m_dwDecodeThreadId) {
            if (InterlockedCompareExchange(&m_bWorkerDone, 0, 0) == 0) {
                // Closed from inside the decode-result routine: this very thread is the worker. It
                // must not wait for itself; it leaves the cycle as soon as the routine returns and
                // deletes the object then (see ThreadSingleScan).
                InterlockedExchange(&m_bDetached, 1);
                DllLog(TEXT("CSE4500_COMMAND::TermainateScanThread()\r\n"));
                return FALSE;
            }
            // The worker's last reference to the library was the last one: the unload runs on the
            // worker, after its cycle. Nothing waits; the object can go.
        } else {
            if (m_hSnapshotEvent != INVALID_HANDLE_VALUE)
                SetEvent(m_hSnapshotEvent);
            if (m_hDecodeStopEvent != INVALID_HANDLE_VALUE)
                SetEvent(m_hDecodeStopEvent);
            if (WaitForSingleObject(m_hDecodeThread, WORKER_STOP_WAIT_MS) != WAIT_OBJECT_0) {
                TerminateThread(m_hDecodeThread, 0);
                // Termination completes asynchronously; the object may only go once the thread has.
                if (WaitForSingleObject(m_hDecodeThread, WORKER_STOP_WAIT_MS) != WAIT_OBJECT_0) {
                    DllLog(TEXT("CSE4500_COMMAND::TermainateScanThread() worker did not end\r\n"));
                    return FALSE;
                }
            }
        }
        CloseHandle(m_hDecodeThread);
        m_hDecodeThread = NULL;
        m_dwDecodeThreadId = 0;
    }
    InterlockedExchange(&m_bPreviewRunning, 0);
    // Every event made by CreateScanThread goes, whether or not a worker ever ran.
    CloseEvent(&m_hDecodeStopEvent);
    CloseEvent(&m_hSnapshotEvent);
    CloseEvent(&m_hPreviewStopEvent);
    DllLog(TEXT("CSE4500_COMMAND::TermainateScanThread()\r\n"));
    return TRUE;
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
