/* notify.h: notification LEDs and wave sounds of the Linux emulation.
 *
 * NLedSetDevice (platform/ce_only.h) and PlaySoundW do not blink or sound anything on the host: they append to the LED
 * and sound journals (platform/emulation.h) with the time of the call, where tests and jqscan read
 * what a person would have seen and heard.
 */
#ifndef PLATFORM_POSIX_NOTIFY_H
#define PLATFORM_POSIX_NOTIFY_H

#include "platform/posix/wintypes.h"
#include "platform/ce_only.h"

PLATFORM_BEGIN_C

#define SND_SYNC 0x00000000u
#define SND_ASYNC 0x00000001u
#define SND_NODEFAULT 0x00000002u
#define SND_MEMORY 0x00000004u
#define SND_LOOP 0x00000008u
#define SND_NOSTOP 0x00000010u
#define SND_ALIAS 0x00010000u
#define SND_FILENAME 0x00020000u

PLATFORM_API BOOL WINAPI PlaySoundW(LPCWSTR pszSound, HMODULE hmod, DWORD fdwSound);

PLATFORM_END_C

#endif
