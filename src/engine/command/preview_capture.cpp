// preview_capture.cpp: preview and still capture — the imaging factory's life, ThreadVideo, the snapshot,
// the image wait of both modes, and the drawing of a frame scaled and centred into a window.
#if defined(_WIN32_WCE)
// The Imaging API's ids are defined in this file.
#include <windows.h>
#include <initguid.h>
#endif
#include "engine/command/se4500_command.h"

#include <string.h>

#include "diag/dll_log.h"

enum IMAGE_WAIT_MODE {
    IMAGE_WAIT_SNAPSHOT = 0,
    IMAGE_WAIT_VIDEO = 1
};

// A wait for a frame or an event ends after this long without either.
static const DWORD IMAGE_WAIT_TIMEOUT_MS = 3000;
// How long a capture lets the engine settle in snapshot mode before its session.
static const DWORD SNAPSHOT_SETTLE_MS = 100;
// How long a session's end waits for the engine's reset event.
static const DWORD IMAGING_RESET_WAIT_MS = 1000;
// How long a start waits for a worker still ending after its stop: longer than a session's reset wait.
static const DWORD PREVIOUS_WORKER_WAIT_MS = 2000;
// How long teardown waits for ThreadVideo to end (or, as the library unloads, to park).
static const DWORD PREVIEW_STOP_WAIT_MS = 1000;
// Without its stop event, how often ThreadVideo's frame wait looks whether it was told to stop.
static const DWORD PREVIEW_STOP_LOOK_MS = 50;
// How long teardown waits for a capture on another thread to end its session.
static const DWORD CAPTURE_END_WAIT_MS = 2000;

static const DWORD ALL_FLAGS = 0xFFFFFFFFu;

// The first bytes of the frames a capture saves.
struct IMAGE_SIGNATURE {
    BYTE abBytes[4];
    DWORD dwLength;
};
static const IMAGE_SIGNATURE s_ImageSignatures[] = {
    {{0xFF, 0xD8, 0xFF, 0xE0}, 4}, // JPEG (JFIF)
    {{0x42, 0x4D, 0x00, 0x00}, 2}, // BMP
    {{0x4D, 0x4D, 0x00, 0x2A}, 4}, // TIFF, big-endian
};

static BOOL IsSavedImageType(const BYTE *pFrame, DWORD dwCount)
{
    for (size_t i = 0; i < sizeof(s_ImageSignatures) / sizeof(s_ImageSignatures[0]); ++i) {
        const IMAGE_SIGNATURE &sig = s_ImageSignatures[i];
        if (dwCount >= sig.dwLength && memcmp(pFrame, sig.abBytes, sig.dwLength) == 0)
            return TRUE;
    }
    return FALSE;
}

// ---- the imaging factory's life ------------------------------------------------------------------

void CSE4500_COMMAND::InitImaging()
{
    m_pImagingFactory = NULL;
    m_pPreviewImage = NULL;
    HRESULT hr = CoInitializeEx(NULL, COINIT_MULTITHREADED);
    if (hr != S_OK && hr != S_FALSE) {
        DllLog(TEXT("CoInitializeEx  FALSE : %d\r\n"), (int)hr);
        return;
    }
    // Balanced by EndImaging, on this thread only: COM is initialised per thread.
    m_bComInitialised = TRUE;
    m_dwComThreadId = GetCurrentThreadId();
    void *pFactory = NULL;
    if (FAILED(CoCreateInstance(CLSID_ImagingFactory, NULL, CLSCTX_INPROC_SERVER, IID_IImagingFactory, &pFactory)))
        pFactory = NULL;
    m_pImagingFactory = static_cast<IImagingFactory *>(pFactory);
}

void CSE4500_COMMAND::EndImaging()
{
    if (m_pPreviewImage != NULL) {
        m_pPreviewImage->Release();
        m_pPreviewImage = NULL;
    }
    if (m_pImagingFactory != NULL) {
        m_pImagingFactory->Release();
        m_pImagingFactory = NULL;
    }
    if (!m_bComInitialised)
        return;
    // Another thread's initialisation cannot be undone from here; the objects are gone all the same.
    if (GetCurrentThreadId() != m_dwComThreadId) {
        DllLog(TEXT("CoUninitialize skipped: closed on another thread than opened\r\n"));
        return;
    }
    m_bComInitialised = FALSE;
    CoUninitialize();
}

// ---- preview -------------------------------------------------------------------------------------

void CSE4500_COMMAND::SetPreviewWindow(HWND hWnd)
{
    if (hWnd == NULL)
        return;
    EnterCriticalSection(&m_csPreviewWnd);
    m_hPreviewWnd = hWnd;
    LeaveCriticalSection(&m_csPreviewWnd);
}

HWND CSE4500_COMMAND::PreviewWindow()
{
    EnterCriticalSection(&m_csPreviewWnd);
    HWND hWnd = m_hPreviewWnd;
    LeaveCriticalSection(&m_csPreviewWnd);
    return hWnd;
}

BOOL CSE4500_COMMAND::IsPreviewThreadRunning() const
{
    return m_PreviewThread.IsRunning();
}

BOOL CSE4500_COMMAND::WaitPreviewThreadEnded(DWORD dwMilliseconds)
{
    return m_PreviewThread.WaitEnded(dwMilliseconds);
}

BOOL CSE4500_COMMAND::WaitDecodeWorkerEnded(DWORD dwMilliseconds)
{
    return m_DecodeWorker.WaitEnded(dwMilliseconds);
}

BOOL CSE4500_COMMAND::StartPreview(const BYTE *pSettings)
{
    if (IsClosing())
        return FALSE;
    // Taken atomically: of two callers only one starts a thread.
    if (InterlockedCompareExchange(&m_bPreviewRunning, 1, 0) != 0)
        return FALSE;
    // A stopped ThreadVideo may still be in its reset wait; two would wait on the driver's events.
    if (!WaitPreviewThreadEnded(PREVIOUS_WORKER_WAIT_MS)) {
        DllLog(TEXT("StartPreview: previous ThreadVideo still running\r\n"));
        InterlockedExchange(&m_bPreviewRunning, 0);
        return FALSE;
    }
    if (pSettings != NULL)
        memcpy(m_PreviewSettings, pSettings, sizeof(m_PreviewSettings));
    else
        memset(m_PreviewSettings, 0, sizeof(m_PreviewSettings));
    m_PreviewThread.Forget();
    // A stop of the previous preview, signalled after its thread had ended, must not end this one.
    if (m_hPreviewStopEvent != INVALID_HANDLE_VALUE)
        ResetEvent(m_hPreviewStopEvent);
    InterlockedExchange(&m_bPreviewPowerLost, 0);
    // The thread keeps the object while it runs: a teardown never ends it from outside.
    AddRef();
    InterlockedExchange(&m_bPreviewReference, 1);
    if (!m_PreviewThread.Start(ThreadVideo, this)) {
        ReleaseThreadReference(&m_bPreviewReference);
        InterlockedExchange(&m_bPreviewRunning, 0);
        return FALSE;
    }
    return TRUE;
}

void CSE4500_COMMAND::StopPreview(BOOL bPowerLost)
{
    if (InterlockedExchange(&m_bPreviewRunning, 0) == 0)
        return;
    // Published before the stop signal, after which the thread reads it.
    InterlockedExchange(&m_bPreviewPowerLost, bPowerLost ? 1 : 0);
    Request(IOCTL_SDL_STOP_SESSION, &m_hScanner, sizeof(m_hScanner), NULL, 0, NULL);
    if (m_hPreviewStopEvent != INVALID_HANDLE_VALUE)
        SetEvent(m_hPreviewStopEvent);
}

void CSE4500_COMMAND::EndCapture()
{
    // A capture on another application thread has been told to stop (the snapshot event); it
    // stops its session before the attachment goes.
    if (ReadFlag(&m_bSnapshotBusy) == 0)
        return;
    if (m_hSnapshotIdleEvent == NULL || WaitForSingleObject(m_hSnapshotIdleEvent, CAPTURE_END_WAIT_MS) != WAIT_OBJECT_0) {
        DllLog(TEXT("CSE4500_COMMAND::TermainateScanThread() capture did not end\r\n"));
        Request(IOCTL_SDL_STOP_SESSION, &m_hScanner, sizeof(m_hScanner), NULL, 0, NULL);
    }
}

BOOL CSE4500_COMMAND::StopPreviewThread()
{
    if (!m_PreviewThread.Exists())
        return TRUE;
    if (m_hPreviewStopEvent != INVALID_HANDLE_VALUE)
        SetEvent(m_hPreviewStopEvent);
    if (!m_PreviewThread.Join(PREVIEW_STOP_WAIT_MS)) {
        // Not ended from outside: it may be inside a driver request or a drawing call, holding
        // their locks. It ends by itself and keeps the object until then.
        DllLog(TEXT("CSE4500_COMMAND::TermainateScanThread() ThreadVideo did not end\r\n"));
        // Its session may still be running, and writing into this object's buffer.
        Request(IOCTL_SDL_STOP_SESSION, &m_hScanner, sizeof(m_hScanner), NULL, 0, NULL);
        return FALSE;
    }
    // One that parked as the library unloads was ended here, its reference still held.
    ReleaseThreadReference(&m_bPreviewReference);
    m_PreviewThread.Forget();
    return TRUE;
}

DWORD WINAPI CSE4500_COMMAND::ThreadVideo(LPVOID pParam)
{
    CSE4500_COMMAND *pThis = static_cast<CSE4500_COMMAND *>(pParam);
    DllLog(TEXT("[START ThreadVideo] \r\n"));
    if (!pThis->VideoStopRequested() && pThis->StartImagingSession(SDL_SCAN_MODE_VIDEO, pThis->m_hPreviewStopEvent)) {
        pThis->WaitForImage(IMAGE_WAIT_VIDEO, IMAGE_WAIT_TIMEOUT_MS, NULL);
        pThis->EndImagingSession(pThis->m_hPreviewStopEvent, ReadFlag(&pThis->m_bPreviewPowerLost) == 0);
    }
    DllLog(TEXT("[END ThreadSnapShot] \r\n"));
    pThis->m_PreviewThread.Finished();
    pThis->ReleaseThreadReference(&pThis->m_bPreviewReference); // the object may be gone from here on
    return 0;
}

// ---- capture -------------------------------------------------------------------------------------

BOOL CSE4500_COMMAND::CaptureSnapShot(LPCWSTR pszPath)
{
    if (IsClosing())
        return FALSE;
    if (InterlockedCompareExchange(&m_bSnapshotBusy, 1, 0) != 0)
        return FALSE;
    if (m_hSnapshotIdleEvent != NULL)
        ResetEvent(m_hSnapshotIdleEvent);
    BOOL bSaved = FALSE;
    // The workers that also wait on the driver's events must have ended.
    if (!WaitPreviewThreadEnded(PREVIOUS_WORKER_WAIT_MS) || !WaitDecodeWorkerEnded(PREVIOUS_WORKER_WAIT_MS)) {
        DllLog(TEXT("CaptureSnapShot: another worker still running\r\n"));
    } else if (StartImagingSession(SDL_SCAN_MODE_SNAPSHOT, m_hSnapshotEvent)) {
        bSaved = WaitForImage(IMAGE_WAIT_SNAPSHOT, IMAGE_WAIT_TIMEOUT_MS, pszPath);
        EndImagingSession(m_hSnapshotEvent);
    }
    InterlockedExchange(&m_bSnapshotBusy, 0);
    if (m_hSnapshotIdleEvent != NULL)
        SetEvent(m_hSnapshotIdleEvent);
    return bSaved;
}

// ---- the imaging session -------------------------------------------------------------------------

BOOL CSE4500_COMMAND::SnapshotStopRequested()
{
    return IsClosing();
}

BOOL CSE4500_COMMAND::VideoStopRequested()
{
    // Also a stop that came before the thread got going.
    return IsClosing() || ReadFlag(&m_bPreviewRunning) == 0;
}

BOOL CSE4500_COMMAND::StartImagingSession(DWORD dwMode, HANDLE hStopEvent)
{
    BOOL bModeSet = SetScanMode(dwMode);
    if (dwMode == SDL_SCAN_MODE_VIDEO) {
        DllLog(TEXT("[ThreadVideo] SetScanMode : %d\r\n"), bModeSet ? 0 : -1);
        DllLog(TEXT("[SetImageBuffer] : %d\r\n"), SetImageBuffer());
    } else {
        DllLog(TEXT("[IOCTL_SDL_SET_SCAN_MODE] : %d\r\n"), bModeSet ? 0 : -1);
        // Ended early by a teardown, as every wait of the capture is.
        if (hStopEvent != INVALID_HANDLE_VALUE && WaitForSingleObject(hStopEvent, SNAPSHOT_SETTLE_MS) == WAIT_OBJECT_0)
            return FALSE;
        if (hStopEvent == INVALID_HANDLE_VALUE)
            Sleep(SNAPSHOT_SETTLE_MS);
        SetImageBuffer();
    }
    BOOL bStopped = FALSE;
    return StartSessionBounded(hStopEvent,
                               dwMode == SDL_SCAN_MODE_VIDEO ? &CSE4500_COMMAND::VideoStopRequested
                                                             : &CSE4500_COMMAND::SnapshotStopRequested,
                               TEXT("[IOCTL_SDL_START_SESSION] : %d\r\n"), &bStopped);
}

void CSE4500_COMMAND::EndImagingSession(HANDLE hStopEvent, BOOL bWaitForReset)
{
    // Stopped even once Close has begun: the engine must not write frames into the buffer of an
    // object that goes. Close waits for this before it detaches.
    Request(IOCTL_SDL_STOP_SESSION, &m_hScanner, sizeof(m_hScanner), NULL, 0, NULL);
    if (IsClosing() || !bWaitForReset)
        return;
    // Teardown signals the stop object again: it does not wait out the engine's reset.
    WaitForReset(IMAGING_RESET_WAIT_MS, NULL, hStopEvent);
}

int CSE4500_COMMAND::SetImageBuffer()
{
    m_BufferRequest.dwScanner = m_hScanner;
    m_BufferRequest.pBuffer = m_ImageBuffer;
    m_BufferRequest.dwSize = SDL_IMAGE_BUFFER_SIZE;
    return Request(IOCTL_SDL_SET_IMAGE_BUFFER, &m_BufferRequest, sizeof(m_BufferRequest), NULL, 0, NULL) ? 0 : -1;
}

// ---- the image wait ------------------------------------------------------------------------------

BOOL CSE4500_COMMAND::WaitForImage(int nMode, DWORD dwTimeout, LPCWSTR pszPath)
{
    HANDLE ahWait[3] = {m_hFrameReadyEvent, m_hNonFrameEvent,
                        nMode == IMAGE_WAIT_SNAPSHOT ? m_hSnapshotEvent : m_hPreviewStopEvent};
    // An absent stop event is left out of the wait: it would fail every time.
    DWORD nWait = ahWait[2] != INVALID_HANDLE_VALUE ? 3 : 2;
    // A preview without its stop event still answers a stop within the teardown's bound: its
    // wait is cut into slices, after each of which it looks at the stop request.
    const BOOL bLookForStop = nMode == IMAGE_WAIT_VIDEO && nWait == 2;
    DWORD dwWaited = 0;
    for (;;) {
        DWORD dwLeft = dwTimeout - dwWaited;
        DWORD dwSlice = bLookForStop && dwLeft > PREVIEW_STOP_LOOK_MS ? PREVIEW_STOP_LOOK_MS : dwLeft;
        DWORD dwStatus = WaitWithoutAbsentFrameEvent(ahWait, nWait, dwSlice);
        if (IsClosing() || (bLookForStop && VideoStopRequested())) {
            DllLog(TEXT("Break\r\n"));
            return FALSE;
        }
        // Each frame or event gives the wait its whole time again.
        dwWaited = dwStatus == WAIT_TIMEOUT ? dwWaited + dwSlice : 0;
        if (dwStatus == WAIT_TIMEOUT && dwWaited < dwTimeout)
            continue;
        if (dwStatus == WAIT_OBJECT_0) {
            SDL_IMAGE_DATA record;
            memset(&record, 0, sizeof(record));
            if (!Request(IOCTL_SDL_READ_IMAGE_DATA, &m_hScanner, sizeof(m_hScanner), &record, sizeof(record), NULL)) {
                SetImageBuffer();
                DllLog(TEXT("Unable to read image buffer!\r\n"));
                continue;
            }
            // A frame is read only where it lies inside the image buffer: a count past the buffer
            // (or a pointer elsewhere) is a failed frame, never read.
            const BYTE *pFrame = record.pFrame;
            DWORD dwCount = record.dwFrameSize;
            UINT_PTR uFrame = (UINT_PTR)pFrame;
            UINT_PTR uBuffer = (UINT_PTR)m_ImageBuffer;
            BOOL bInBuffer = uFrame >= uBuffer && uFrame - uBuffer <= SDL_IMAGE_BUFFER_SIZE &&
                             dwCount <= SDL_IMAGE_BUFFER_SIZE - (uFrame - uBuffer);
            if (nMode == IMAGE_WAIT_SNAPSHOT) {
                DllLog(TEXT("Frame event detected!\r\n"));
                if (!bInBuffer) {
                    DllLog(TEXT("ERROR - Frame of %d bytes does not fit the image buffer\r\n"), (int)dwCount);
                    SetImageBuffer();
                    continue;
                }
                if (!IsSavedImageType(pFrame, dwCount)) {
                    DllLog(TEXT("ERROR - Unknown image file type received\r\n"));
                    // Handed back, so that the engine has somewhere to put the next frame.
                    SetImageBuffer();
                    continue;
                }
                return SaveFrame(pFrame, dwCount, pszPath);
            }
            if (bInBuffer && dwCount > 0)
                DrawPreviewFrame(PreviewWindow(), pFrame, dwCount);
            SetImageBuffer();
        } else if (dwStatus == WAIT_OBJECT_0 + 1) {
            HandleImagingEvent();
        } else if (dwStatus == WAIT_OBJECT_0 + 2) {
            DllLog(TEXT("Break\r\n"));
            return FALSE;
        } else if (dwStatus == WAIT_TIMEOUT) {
            DllLog(TEXT("Snapshot timeout!\r\n"));
            return FALSE;
        } else if (dwStatus == WAIT_FAILED) {
            DllLog(TEXT("Wait for event failed (0x%x)!\r\n"), GetLastError());
            return FALSE;
        } else {
            DllLog(TEXT("Unknown return from wait (%d)!\r\n"), (int)dwStatus);
        }
    }
}

// Writes the whole frame to a new file at the path; TRUE only when every byte was written. A file
// that could not be written whole is removed: a cut picture is no picture.
BOOL CSE4500_COMMAND::SaveFrame(const BYTE *pFrame, DWORD dwCount, LPCWSTR pszPath)
{
    HANDLE hFile = CreateFileW(pszPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE) {
        DllLog(TEXT("Unable to open file %s!\r\n"), pszPath);
        return FALSE;
    }
    DWORD dwWritten = 0;
    BOOL bWritten = WriteFile(hFile, pFrame, dwCount, &dwWritten, NULL) && dwWritten == dwCount;
    if (bWritten)
        DllLog(TEXT("Saved %d bytes to %s\r\n"), (int)dwCount, pszPath);
    if (!CloseHandle(hFile))
        bWritten = FALSE;
    if (!bWritten) {
        DllLog(TEXT("Unable to write file %s!\r\n"), pszPath);
        DeleteFileW(pszPath);
    }
    return bWritten;
}

void CSE4500_COMMAND::HandleImagingEvent()
{
    DllLog(TEXT("General event detected!\r\n"));
    DWORD dwFlags = 0;
    if (!ReadDriverValue(IOCTL_SDL_READ_EVENT_FLAGS, &dwFlags, NULL)) {
        DllLog(TEXT("ERROR: Unable to read event flags!\r\n"));
        return;
    }
    DWORD dwErrorCode = 0;
    ReadErrorCode(&dwErrorCode);
    if (!ReadDriverValue(IOCTL_SDL_READ_EVENT_FLAGS, &dwFlags, NULL)) {
        DllLog(TEXT("Rst ERROR: Unable to read event flags!\r\n"));
        dwFlags = ALL_FLAGS;
    }
    if (dwFlags == 0)
        DllLog(TEXT("[WaitForReset] No Error\r\n"));
    if (dwFlags & (SDL_DRV_EVENT_SCANNER_RESET | SDL_DRV_EVENT_ENGINE_RESET)) {
        DllLog(TEXT("[WaitForReset] Scanner reset event detected.\r\n"));
        ResetEvent(m_hNonFrameEvent);
    }
    SDL_CLEAR_FLAGS_REQUEST clear;
    clear.dwScanner = m_hScanner;
    clear.dwMask = dwFlags;
    Request(IOCTL_SDL_CLEAR_EVENT_FLAGS, &clear, sizeof(clear), NULL, 0, NULL);
    DllLog(TEXT("udwEventFlags : 0x%x\r\n"), dwFlags);
}

// ---- drawing -------------------------------------------------------------------------------------

void CSE4500_COMMAND::FitImageToWindow(int cw, int ch, int w, int h, int *pnWidth, int *pnHeight)
{
    int rw = (w * 100) / cw;
    int rh = (h * 100) / ch;
    if (rh < rw) {
        *pnWidth = cw;
        *pnHeight = (h * cw) / w;
    } else {
        *pnWidth = (w * ch) / h;
        *pnHeight = ch;
    }
}

void CSE4500_COMMAND::DrawPreviewFrame(HWND hWnd, const BYTE *pFrame, DWORD dwCount)
{
    if (m_pImagingFactory == NULL) {
        DllLog(TEXT("Exit if we don't have image factory\r\n"));
        return;
    }
    // The one copy: the image keeps it, and frees it when released.
    void *pCopy = LocalAlloc(LMEM_FIXED, dwCount);
    if (pCopy == NULL)
        return;
    memcpy(pCopy, pFrame, dwCount);
    IImage *pImage = NULL;
    if (FAILED(m_pImagingFactory->CreateImageFromBuffer(pCopy, dwCount, BufferDisposalFlagGlobalFree, &pImage)) ||
        pImage == NULL) {
        LocalFree(pCopy);
        return;
    }
    if (m_pPreviewImage != NULL)
        m_pPreviewImage->Release();
    m_pPreviewImage = pImage;

    RECT rcClient;
    if (hWnd == NULL || !GetClientRect(hWnd, &rcClient))
        return;
    int cw = rcClient.right - rcClient.left;
    int ch = rcClient.bottom - rcClient.top;
    if (cw <= 0 || ch <= 0)
        return;
    ImageInfo info;
    memset(&info, 0, sizeof(info));
    if (FAILED(pImage->GetImageInfo(&info)) || info.Width == 0 || info.Height == 0)
        return;
    int w = (int)info.Width;
    int h = (int)info.Height;
    int fw = w;
    int fh = h;
    IImage *pThumbnail = NULL;
    IImage *pDrawn = pImage;
    if (cw < w || ch < h) {
        FitImageToWindow(cw, ch, w, h, &fw, &fh);
        if (fw <= 0 || fh <= 0)
            return;
        if (FAILED(pImage->GetThumbnail((UINT)fw, (UINT)fh, &pThumbnail)) || pThumbnail == NULL)
            return;
        pDrawn = pThumbnail;
    }
    RECT rcDest;
    rcDest.left = (cw - fw) / 2;
    rcDest.top = (ch - fh) / 2;
    rcDest.right = rcDest.left + fw;
    rcDest.bottom = rcDest.top + fh;
    HDC hDC = GetDC(hWnd);
    if (hDC != NULL) {
        pDrawn->Draw(hDC, &rcDest, NULL);
        ReleaseDC(hWnd, hDC);
    }
    if (pThumbnail != NULL)
        pThumbnail->Release();
}
