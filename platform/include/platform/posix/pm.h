/* pm.h: the power manager of the Linux emulation (Windows CE's pm.h calls, declared in
 * platform/ce_only.h).
 *
 * Nothing sleeps on the host: SetSystemPowerState records the new system power state and tells
 * everyone who would hear of it on a device. Applications registered with RequestPowerNotifications
 * receive POWER_BROADCAST messages in their queue: PBT_TRANSITION with the state's flags and name
 * on every call, and PBT_RESUME before it when the system leaves a state with POWER_STATE_SUSPEND.
 * A queue that is full, or whose messages are too small for the record, loses the notification, as
 * the power manager does not wait. In-process drivers hear suspend and resume through the handlers
 * of platform/emulation.h. The system starts in "on" (POWER_STATE_ON).
 */
#ifndef PLATFORM_POSIX_PM_H
#define PLATFORM_POSIX_PM_H

#include "platform/posix/wintypes.h"
#include "platform/ce_only.h"

#endif
