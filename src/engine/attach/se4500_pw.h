// se4500_pw.h: CSE4500_PW, the attachment to the scan engine — the "SDL0:" driver handle, the
// scanner handle, the two events the driver signals, the attach-time parameters and power-off.
#ifndef ENGINE_ATTACH_SE4500_PW_H
#define ENGINE_ATTACH_SE4500_PW_H

#include "platform/winapi.h"

// Outcomes of AttachEngine.
enum ATTACH_RESULT {
    ATTACH_OK = -1,          // attached (also when it already was)
    ATTACH_NO_DRIVER = 0,    // "SDL0:" could not be opened
    ATTACH_NO_SCANNER = 1,   // the driver reports no scanner
    ATTACH_FAILED = 2        // connecting the scanner or the attach-time parameters failed
};

class CSE4500_PW {
public:
    CSE4500_PW();
    ~CSE4500_PW();

    int AttachEngine();
    // The scanner handle, or (DWORD)-1. enable must be 1 and pTarget this object.
    DWORD SampleApp(int nEnable, CSE4500_PW *pTarget);
    // FALSE with the outputs untouched while not attached.
    BOOL GetHandles(DWORD *pdwScanner, HANDLE *phDriver, HANDLE *phFrameReadyEvent, HANDLE *phNonFrameEvent) const;
    // Disconnects and releases the driver and both events; nothing when not attached.
    void PowerOff();
    BOOL IsAttached() const;

private:
    void CloseEvents();

    DWORD m_dwDevice;          // answer of IOCTL_SDL_GET_SCANNER
    HANDLE m_hDriver;          // "SDL0:", INVALID_HANDLE_VALUE when not open
    DWORD m_hScanner;          // scanner handle after attach, (DWORD)-1 when not attached
    HANDLE m_hFrameReadyEvent; // INVALID_HANDLE_VALUE when absent; signalled by the driver when an image frame is ready
    HANDLE m_hNonFrameEvent;   // signalled by the driver when event flags are pending

    CSE4500_PW(const CSE4500_PW &);
    CSE4500_PW &operator=(const CSE4500_PW &);
};

#endif
