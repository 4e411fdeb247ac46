// device_events.h: what happens to the device around the engine, as a scene file or a client of the
// control port makes it happen (private to the emulator). Each returns what took place, in words.
#ifndef EMULATOR_SRC_DEVICE_EVENTS_H
#define EMULATOR_SRC_DEVICE_EVENTS_H

#include <string>

namespace jqemu {

// The system suspends or wakes up through the platform's power manager, as the device's own does
// it: every registered application hears the transition, and the engine loses its state in the
// suspend.
std::string SuspendDevice();
std::string ResumeDevice();
// The camera application announces that it opens or closes the camera: the named event
// "_EVENT_CAMERA_COMMAND_", its data 0 opening, 1 closing.
std::string AnnounceCamera(bool opening);

} // namespace jqemu

#endif
