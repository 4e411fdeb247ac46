/* winapi.h: the one header through which src/ reaches the platform.
 *
 * On Windows CE it is the SDK's headers; on desktop Windows <windows.h> plus platform/win32 for the
 * Windows CE calls desktop Windows lacks; on Linux the emulation in platform/posix. src/ is written
 * against the Windows CE API by its real names and never sees which of the three it got.
 */
#ifndef PLATFORM_WINAPI_H
#define PLATFORM_WINAPI_H

#if defined(_WIN32_WCE)
#include <windows.h>
#include <pm.h>
#include <msgqueue.h>
#include <nled.h>
/* The Imaging API; one file of the library defines its ids by including <initguid.h> first. */
#include <imaging.h>
#include <imgguids.h>
#elif defined(_WIN32)
#include "platform/win32/ce_compat.h"
#else
#include "platform/posix/wintypes.h"
#include "platform/posix/kernel.h"
#include "platform/posix/registry.h"
#include "platform/posix/devices.h"
#include "platform/posix/debug.h"
#include "platform/posix/text.h"
#include "platform/posix/desktop.h"
#include "platform/posix/notify.h"
#include "platform/posix/com.h"
#include "platform/ce_imaging.h"
#include "platform/posix/msgqueue.h"
#include "platform/posix/pm.h"
#endif

#endif
