// device_manager.h: the Windows CE device manager, shared by both platform layers — stream drivers
// as "PFXn:" devices, activated from a registry key (ActivateDeviceEx) or registered in-process,
// opened, asked with requests and deactivated.
//
// A device counts the calls that are inside its driver (Open, IOControl, Close); no lock of ours is
// held while driver code runs, since a driver may block and a blocked caller may be terminated.
// Deactivation takes the name away and refuses new calls at once, gives calls still inside a
// second to return, calls Deinit (which must also release what open handles still hold), and
// unloads the module once no call is inside it. Handles still open then fail with
// ERROR_DEVICE_NOT_AVAILABLE and close without reaching the driver. A driver's Close runs when the
// last owner of an open — its handle, or a request still inside — lets go of it.
//
// Each layer hands out the handles of opens itself (its handle table, or an event on the desktop)
// and supplies the few things it does its own way: the functions at the end of this header.
#ifndef PLATFORM_COMMON_DEVICE_MANAGER_H
#define PLATFORM_COMMON_DEVICE_MANAGER_H

#include <memory>
#include <string>
#include <string_view>

#include "platform/emulation.h"
#include "platform/winapi.h"

namespace jqplat::detail {

using DeviceText = std::basic_string<WCHAR>;

struct Device;

// One open of a device.
class DeviceOpen {
  public:
    DeviceOpen(std::shared_ptr<Device> device, DWORD_PTR context);
    ~DeviceOpen();  // the driver's Close, unless the device is gone
    BOOL IoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD bytesReturned,
                   LPOVERLAPPED overlapped);
    DeviceOpen(const DeviceOpen &) = delete;
    DeviceOpen &operator=(const DeviceOpen &) = delete;

  private:
    std::shared_ptr<Device> device_;
    DWORD_PTR context_;
};

// Letters, one digit, a colon: "SDL0:", "COM1:".
bool IsDeviceName(const WCHAR *name);

// The driver's Open of the named device; nothing (with the last error set) when it cannot be had.
std::shared_ptr<DeviceOpen> OpenStreamDevice(const WCHAR *name, DWORD access, DWORD share);

// ActivateDeviceEx, DeactivateDevice and jqplat::RegisterStreamDriver.
HANDLE ActivateDeviceFromKey(LPCWSTR key, LPVOID busContext);
BOOL DeactivateStreamDevice(HANDLE activation);
HANDLE RegisterInProcessDriver(std::u16string_view prefix, DWORD index, const StreamDriver &driver,
                               std::u16string_view context);

// ---- supplied by each platform layer ------------------------------------------------------------

// A lock with a condition to wait on, of the layer's own kind: a wait ended by TerminateThread
// must leave nothing locked.
struct DeviceWait;
DeviceWait *NewDeviceWait();
void FreeDeviceWait(DeviceWait *wait);
void LockDeviceWait(DeviceWait *wait);
void UnlockDeviceWait(DeviceWait *wait);
void WakeDeviceWaiters(DeviceWait *wait);
// With the lock held: waits until done(arg) holds or timeoutMs has passed; returns done(arg).
bool WaitDeviceUntil(DeviceWait *wait, DWORD timeoutMs, bool (*done)(void *), void *arg);

// The driver module a "Dll" value names, its entry points, and its unloading.
void *LoadDriverModule(const DeviceText &dll);
void *DriverModuleEntry(void *module, const char *name);
void FreeDriverModule(void *module);

// HKEY_LOCAL_MACHINE as this layer's registry calls reach it.
HKEY DeviceRegistryRoot();
// A handle that names one activation and nothing else the process holds; and its release.
HANDLE NewActivationHandle();
void FreeActivationHandle(HANDLE handle);
// One line of debug output.
void DeviceManagerNote(const DeviceText &text);

} // namespace jqplat::detail

#endif
