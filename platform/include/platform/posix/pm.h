/* pm.h: the power manager of the Linux emulation (Windows CE's pm.h calls).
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

PLATFORM_BEGIN_C

/* hMsgQ is the read end of a queue; the power manager writes into it through its own write end.
 * Returns the registration for StopPowerNotifications, NULL on failure. */
PLATFORM_API HANDLE WINAPI RequestPowerNotifications(HANDLE hMsgQ, DWORD Flags);
PLATFORM_API BOOL WINAPI StopPowerNotifications(HANDLE h);
/* psState names the state ("suspend"); with NULL the power manager names it from StateFlags. With
 * StateFlags 0 a known name gives its usual flags. Returns ERROR_SUCCESS or an error code. */
PLATFORM_API DWORD WINAPI SetSystemPowerState(LPCWSTR psState, DWORD StateFlags, DWORD Options);
PLATFORM_API DWORD WINAPI GetSystemPowerState(LPWSTR pBuffer, DWORD dwBufChars, PDWORD pdwFlags);

PLATFORM_END_C

#endif
