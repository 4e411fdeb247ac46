// power_source.h: the emulated power manager of the Windows compat layer, for tests and tools (C++17).
//
// Desktop Windows sends no CE power notifications, so a test plays the power manager: each call
// writes one POWER_BROADCAST {message, flags, byte length of the name with its terminator, name}
// into every queue registered (RequestPowerNotifications) for a kind that includes 'message'.
#ifndef PLATFORM_WIN32_POWER_SOURCE_H
#define PLATFORM_WIN32_POWER_SOURCE_H

#include <string_view>

#include "platform/winapi.h"

namespace jqplat {

// E.g. SendPowerNotification(PBT_TRANSITION, POWER_STATE_SUSPEND, u"suspend"). Returns how many
// queues took the message (a full queue loses it, as the power manager does not wait).
int SendPowerNotification(DWORD message, DWORD flags, std::u16string_view stateName);

} // namespace jqplat

#endif
