// control_server.h: the control port opened and closed with the driver (private to the emulator;
// control_port.h is what clients see).
#ifndef EMULATOR_SRC_CONTROL_SERVER_H
#define EMULATOR_SRC_CONTROL_SERVER_H

#include "platform/winapi.h"

namespace jqemu::control {

// Opens the port when the driver key's "Control" value (or JQ_EMULATOR_CONTROL) asks for it and it
// is not open yet; a port that cannot be opened is said on the debug output and standard error.
void OpenControlPortAtInit(LPCWSTR keyPath);
// Closes it (when the last device instance goes): every connection ends, the discovery file goes.
void CloseControlPortAtDeinit();

} // namespace jqemu::control

#endif
