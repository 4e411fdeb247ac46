/* devices.h: the Windows CE device manager of the Linux emulation.
 *
 * A stream driver is a module exporting PREFIX_Init, _Deinit, _Open, _Close and _IOControl (the
 * emulation looks for the names SDL_Init ... with the prefix read from the registry). ActivateDeviceEx
 * reads the driver's key under HKEY_LOCAL_MACHINE (values "Dll", "Prefix", "Index"), loads the module
 * and calls its Init; the device is then reachable as "PREFIXn:" through CreateFileW (Open),
 * DeviceIoControl (IOControl) and CloseHandle (Close). DeactivateDevice calls Deinit and unloads it.
 * Contexts are pointer-sized so that a driver can hand out its own object addresses.
 * No lock of the emulation is held while a driver entry point runs. A handle's Close runs when the
 * handle is closed and no request on it is still inside the driver. DeactivateDevice refuses new
 * calls at once, lets calls inside the driver return (for up to a second), then calls Deinit, which
 * must release what handles still open hold: their later Close is not called, their requests fail.
 */
#ifndef PLATFORM_POSIX_DEVICES_H
#define PLATFORM_POSIX_DEVICES_H

#include "platform/posix/wintypes.h"
#include "platform/ce_only.h"

PLATFORM_BEGIN_C

#define FILE_DEVICE_UNKNOWN 0x00000022u
#define METHOD_BUFFERED 0
#define FILE_ANY_ACCESS 0
#define CTL_CODE(DeviceType, Function, Method, Access) \
    (((DeviceType) << 16) | ((Access) << 14) | ((Function) << 2) | (Method))

PLATFORM_API BOOL WINAPI DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer,
                                         DWORD nInBufferSize, LPVOID lpOutBuffer, DWORD nOutBufferSize,
                                         LPDWORD lpBytesReturned, LPOVERLAPPED lpOverlapped);

PLATFORM_END_C

#endif
