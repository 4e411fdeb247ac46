// devices.cpp: the Linux emulation's side of the shared device manager (platform/common): opened
// devices as kernel objects of the handle table, activations as handles of their own, driver
// modules through the module search, and the device's lock and wait. A wait ended by
// TerminateThread unwinds (BlockingWait), so a thread terminated inside a driver's IOControl drops
// its count of calls inside the driver as it goes.
#include "internal.h"

#include <dlfcn.h>

#include "../common/device_manager.h"

using namespace jqplat::detail;

namespace jqplat::detail {

struct DeviceWait {
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t cond = PTHREAD_COND_INITIALIZER;
};

DeviceWait *NewDeviceWait() { return new DeviceWait; }
void FreeDeviceWait(DeviceWait *wait) { delete wait; }
void LockDeviceWait(DeviceWait *wait) { pthread_mutex_lock(&wait->mutex); }
void UnlockDeviceWait(DeviceWait *wait) { pthread_mutex_unlock(&wait->mutex); }
void WakeDeviceWaiters(DeviceWait *wait) { pthread_cond_broadcast(&wait->cond); }
bool WaitDeviceUntil(DeviceWait *wait, DWORD timeoutMs, bool (*done)(void *), void *arg) {
    return BlockingWait(&wait->mutex, &wait->cond, timeoutMs, done, arg);
}

void *LoadDriverModule(const DeviceText &dll) { return OpenModuleFile(dll, nullptr); }
void *DriverModuleEntry(void *module, const char *name) { return dlsym(module, name); }
void FreeDriverModule(void *module) { dlclose(module); }

HKEY DeviceRegistryRoot() { return HKEY_LOCAL_MACHINE; }

namespace {
// ActivateDeviceEx / RegisterStreamDriver handles are 0x4Dxxxxxx.
struct Activation {};
HandleTable<Activation> &Activations() {
    // Never destroyed: see ProcessWide state in internal.h.
    static HandleTable<Activation> *table = new HandleTable<Activation>(0x4D);
    return *table;
}
} // namespace

HANDLE NewActivationHandle() { return (HANDLE)Activations().Insert(std::make_shared<Activation>()); }
void FreeActivationHandle(HANDLE handle) { Activations().Remove((uintptr_t)handle); }
void DeviceManagerNote(const DeviceText &text) { OutputDebugStringW(text.c_str()); }

namespace {
// An opened device in the handle table: closing its last handle lets go of the open.
struct OpenDevice : KernelObject {
    explicit OpenDevice(std::shared_ptr<DeviceOpen> o) : KernelObject(ObjectKind::Device), open(std::move(o)) {}
    std::shared_ptr<DeviceOpen> open;
};
} // namespace

HANDLE OpenDeviceHandle(const WCHAR *name, DWORD access, DWORD share) {
    std::shared_ptr<DeviceOpen> open = OpenStreamDevice(name, access, share);
    if (!open) return INVALID_HANDLE_VALUE;
    return InsertHandle(std::make_shared<OpenDevice>(std::move(open)));
}

} // namespace jqplat::detail

PLATFORM_API BOOL WINAPI DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer,
                                         DWORD nInBufferSize, LPVOID lpOutBuffer, DWORD nOutBufferSize,
                                         LPDWORD lpBytesReturned, LPOVERLAPPED lpOverlapped) {
    if (FAIL_THIS_CALL(kCallDeviceIo)) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    std::shared_ptr<KernelObject> object = LookupHandle(hDevice);
    if (!object || object->kind != ObjectKind::Device) {
        SetLastError(object && object->kind == ObjectKind::File ? ERROR_INVALID_FUNCTION : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Held for the call: the driver's Close waits for it.
    std::shared_ptr<DeviceOpen> open = std::static_pointer_cast<OpenDevice>(object)->open;
    object.reset();
    return open->IoControl(dwIoControlCode, lpInBuffer, nInBufferSize, lpOutBuffer, nOutBufferSize, lpBytesReturned,
                           lpOverlapped);
}

PLATFORM_API HANDLE WINAPI ActivateDeviceEx(LPCWSTR lpszDevKey, LPCVOID, DWORD, LPVOID lpvParam) {
    return ActivateDeviceFromKey(lpszDevKey, lpvParam);
}

PLATFORM_API BOOL WINAPI DeactivateDevice(HANDLE hDevice) { return DeactivateStreamDevice(hDevice); }

namespace jqplat {

HANDLE RegisterStreamDriver(std::u16string_view prefix, DWORD index, const StreamDriver &driver,
                            std::u16string_view context) {
    return RegisterInProcessDriver(prefix, index, driver, context);
}

} // namespace jqplat
