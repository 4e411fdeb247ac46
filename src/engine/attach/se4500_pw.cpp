// se4500_pw.cpp: attaching to and detaching from the scan engine.
#include "engine/attach/se4500_pw.h"

#include "diag/dll_log.h"
#include "engine/sdl/sdl_protocol.h"

// Parameters that must be in force before any scan: four packed records {number, size 1, value}
// of 564 = 2, 361 = 1, 298 = 1, 306 = 1, sent as one request.
static const BYTE s_AttachParameters[24] = {
    0x34, 0x02, 0x00, 0x00, 0x01, 0x02,
    0x69, 0x01, 0x00, 0x00, 0x01, 0x01,
    0x2A, 0x01, 0x00, 0x00, 0x01, 0x01,
    0x32, 0x01, 0x00, 0x00, 0x01, 0x01,
};

// Time the engine needs between connect and the first parameter write.
static const DWORD ATTACH_SETTLE_MS = 200;

static const DWORD NO_SCANNER_HANDLE = (DWORD)-1;

CSE4500_PW::CSE4500_PW()
    : m_dwDevice(0), m_hDriver(INVALID_HANDLE_VALUE), m_hScanner(NO_SCANNER_HANDLE),
      m_hFrameReadyEvent(INVALID_HANDLE_VALUE), m_hNonFrameEvent(INVALID_HANDLE_VALUE)
{
}

CSE4500_PW::~CSE4500_PW()
{
    PowerOff();
}

BOOL CSE4500_PW::IsAttached() const
{
    return m_hDriver != INVALID_HANDLE_VALUE && m_hScanner != NO_SCANNER_HANDLE;
}

int CSE4500_PW::AttachEngine()
{
    if (m_hDriver != INVALID_HANDLE_VALUE)
        return ATTACH_OK;

    m_hDriver = CreateFileW(SDL_DEVICE_NAME, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    if (m_hDriver == INVALID_HANDLE_VALUE)
        return ATTACH_NO_DRIVER;

    DWORD dwReturned = 0;
    if (!DeviceIoControl(m_hDriver, IOCTL_SDL_GET_SCANNER, NULL, 0, &m_dwDevice, sizeof(m_dwDevice), &dwReturned,
                         NULL) ||
        m_dwDevice == SDL_NO_SCANNER) {
        CloseHandle(m_hDriver);
        m_hDriver = INVALID_HANDLE_VALUE;
        return ATTACH_NO_SCANNER;
    }

    m_hScanner = SampleApp(1, this);
    if (m_hScanner == NO_SCANNER_HANDLE) {
        DllLog(TEXT("ERROR: Failed to attach to scan engine!\r\n"));
        CloseHandle(m_hDriver);
        m_hDriver = INVALID_HANDLE_VALUE;
        // The events of a failed attach are not kept: the next attach creates new ones.
        CloseEvents();
        return ATTACH_FAILED;
    }
    return ATTACH_OK;
}

DWORD CSE4500_PW::SampleApp(int nEnable, CSE4500_PW *pTarget)
{
    if (nEnable == 0 || pTarget == NULL)
        return NO_SCANNER_HANDLE;

    CloseEvents();
    HANDLE hFrameReady = CreateEventW(NULL, FALSE, FALSE, NULL);
    if (hFrameReady == NULL) {
        // Decoding works without it; only image frames would go unnoticed.
        DllLog(TEXT("SampleApp: Camera Frame Ready CreateEvent returned %u (errno=%u)\r\n"), 0u, GetLastError());
        hFrameReady = INVALID_HANDLE_VALUE;
    }
    pTarget->m_hFrameReadyEvent = hFrameReady;
    HANDLE hNonFrame = CreateEventW(NULL, FALSE, FALSE, NULL);
    if (hNonFrame == NULL) {
        DllLog(TEXT("SampleApp ERROR: Unable to create non-frame event: %u\r\n"), GetLastError());
        return NO_SCANNER_HANDLE;
    }
    pTarget->m_hNonFrameEvent = hNonFrame;

    SDL_CONNECT_REQUEST connect;
    connect.dwScanner = pTarget->m_dwDevice;
    connect.hNonFrameEvent = pTarget->m_hNonFrameEvent;
    connect.hFrameReadyEvent = pTarget->m_hFrameReadyEvent;
    if (!DeviceIoControl(pTarget->m_hDriver, IOCTL_SDL_CONNECT, &connect, sizeof(connect), NULL, 0, NULL, NULL)) {
        DllLog(TEXT("Failed SDL Connect: %d\r\n"), (int)GetLastError());
        return NO_SCANNER_HANDLE;
    }
    DllLog(TEXT("Attached to device %p\r\n"), (void *)(UINT_PTR)pTarget->m_dwDevice);
    Sleep(ATTACH_SETTLE_MS);

    SDL_PARAM_WRITE_REQUEST write;
    write.dwScanner = pTarget->m_dwDevice;
    write.pRecords = const_cast<BYTE *>(s_AttachParameters);
    write.dwByteCount = sizeof(s_AttachParameters);
    if (!DeviceIoControl(pTarget->m_hDriver, IOCTL_SDL_SET_PARAMETERS, &write, sizeof(write), NULL, 0, NULL, NULL)) {
        DllLog(TEXT("SET_PARAMETERS: %d\r\n"), (int)GetLastError());
        return NO_SCANNER_HANDLE;
    }
    return pTarget->m_dwDevice;
}

BOOL CSE4500_PW::GetHandles(DWORD *pdwScanner, HANDLE *phDriver, HANDLE *phFrameReadyEvent,
                            HANDLE *phNonFrameEvent) const
{
    if (!IsAttached())
        return FALSE;
    *pdwScanner = m_hScanner;
    *phDriver = m_hDriver;
    *phFrameReadyEvent = m_hFrameReadyEvent;
    *phNonFrameEvent = m_hNonFrameEvent;
    return TRUE;
}

void CSE4500_PW::PowerOff()
{
    if (!IsAttached())
        return;
    DeviceIoControl(m_hDriver, IOCTL_SDL_DISCONNECT, &m_hScanner, sizeof(m_hScanner), NULL, 0, NULL, NULL);
    CloseHandle(m_hDriver);
    m_hDriver = INVALID_HANDLE_VALUE;
    // The scanner handle is the driver's own number, not a system handle: nothing to close.
    m_hScanner = NO_SCANNER_HANDLE;
    // The command object that used copies of the events is gone by now (Close order).
    CloseEvents();
    DllLog(TEXT("CSE4500_PW::PowerOff()\r\n"));
}

void CSE4500_PW::CloseEvents()
{
    if (m_hFrameReadyEvent != INVALID_HANDLE_VALUE) {
        CloseHandle(m_hFrameReadyEvent);
        m_hFrameReadyEvent = INVALID_HANDLE_VALUE;
    }
    if (m_hNonFrameEvent != INVALID_HANDLE_VALUE) {
        CloseHandle(m_hNonFrameEvent);
        m_hNonFrameEvent = INVALID_HANDLE_VALUE;
    }
}
