// camera_app.h: the device's camera application as tests and tools play it (C++17, CE calls only).
//
// The camera application announces through the named event "_EVENT_CAMERA_COMMAND_" that it opens
// (event data 0) or closes (data 1) the camera: it sets the event's data word, then signals the
// auto-reset event. Whoever waits on the event under that name wakes and reads the word with
// GetEventData. The object keeps its own handle, so an announcement made before the listener has
// opened the event is not lost; a second one made before the listener has read the first replaces
// its data, as on a device.
#ifndef PLATFORM_CAMERA_APP_H
#define PLATFORM_CAMERA_APP_H

#include "platform/winapi.h"

namespace jqplat {

class CameraApplication {
public:
    static constexpr DWORD kOpening = 0;
    static constexpr DWORD kClosing = 1;

    CameraApplication() : event_(CreateEventW(NULL, FALSE, FALSE, TEXT("_EVENT_CAMERA_COMMAND_"))) {}
    ~CameraApplication() {
        if (event_) CloseHandle(event_);
    }
    CameraApplication(const CameraApplication &) = delete;
    CameraApplication &operator=(const CameraApplication &) = delete;

    bool Announce(DWORD data) { return event_ && SetEventData(event_, data) && SetEvent(event_); }
    bool OpenCamera() { return Announce(kOpening); }
    bool CloseCamera() { return Announce(kClosing); }
    HANDLE Event() const { return event_; }

private:
    HANDLE event_;
};

} // namespace jqplat

#endif
