// device_events.cpp: suspend, wake-up and the camera application's announcements (device_events.h).
#include "device_events.h"

#include "platform/winapi.h"

namespace jqemu {

namespace {

// Any code but ERROR_SUCCESS goes into the text in decimal: 5 gives "refused by the power manager
// (5)".
std::string PowerResult(DWORD result, const char *done) {
    return result != ERROR_SUCCESS ? "refused by the power manager (" + std::to_string(result) + ")" : done;
}

} // namespace

std::string SuspendDevice() {
    return PowerResult(SetSystemPowerState(TEXT("suspend"), POWER_STATE_SUSPEND, POWER_FORCE), "the device suspends");
}

std::string ResumeDevice() {
    return PowerResult(SetSystemPowerState(TEXT("resuming"), POWER_STATE_PASSWORD, POWER_FORCE),
                       "the device wakes up");
}

std::string AnnounceCamera(bool opening) {
    // Opens the listener's event if the name already exists; otherwise makes an auto-reset one,
    // unsignalled.
    HANDLE h = CreateEventW(nullptr, FALSE, FALSE, TEXT("_EVENT_CAMERA_COMMAND_"));
    if (h == nullptr) return "the event could not be made";
    // Set before the signal, so that a woken listener finds this announcement's data.
    SetEventData(h, opening ? 0 : 1);
    SetEvent(h);
    // With no other handle open the event ends here, unheard, and the answer is still "announced".
    CloseHandle(h);
    return "announced";
}

} // namespace jqemu
