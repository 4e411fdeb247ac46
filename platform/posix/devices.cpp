// devices.cpp: the Windows CE device manager of the emulation: stream drivers as "PREFIXn:" devices.
//
// A device counts the calls that are inside its driver (Open, IOControl, Close). No emulation lock
// is held while driver code runs; the count is dropped by a destructor, so a thread terminated
// inside IOControl (unwinding out of a platform wait in the driver) releases it as well.
// DeactivateDevice takes the name away and refuses new calls at once, gives calls still inside the
// driver a moment to return, calls Deinit (which must also release what open handles still hold),
// and unloads the module once no call is inside it. Handles still open then fail with
// ERROR_DEVICE_NOT_AVAILABLE and close without reaching the driver.
#include "internal.h"

#include <dlfcn.h>

#include <map>

#include "platform/emulation.h"

using namespace jqplat::detail;

namespace {

struct Device {
    std::u16string name; // "SDL0:"
    jqplat::StreamDriver driver{};
    DWORD_PTR context = 0;
    void *dl = nullptr; // the module, when ActivateDeviceEx loaded one

    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t cond = PTHREAD_COND_INITIALIZER;
    bool active = false; // guarded by mutex: Init done and not deactivated
    int inside = 0;      // guarded by mutex: calls now inside the driver
};

struct Manager {
    std::mutex mutex;
    std::map<std::u16string, std::shared_ptr<Device>> byName; // folded names
};
Manager &Devices() {
    // Never destroyed: see ProcessWide state in internal.h.
    static Manager *manager = new Manager;
    return *manager;
}
// ActivateDeviceEx / RegisterStreamDriver handles are 0x4Dxxxxxx.
HandleTable<Device> &Activations() {
    // Never destroyed: see ProcessWide state in internal.h.
    static HandleTable<Device> *table = new HandleTable<Device>(0x4D);
    return *table;
}

// One call into the driver; entered is false when the device no longer takes calls.
class DriverCall {
  public:
    explicit DriverCall(Device *device) : device_(device) {
        pthread_mutex_lock(&device_->mutex);
        entered_ = device_->active;
        if (entered_) ++device_->inside;
        pthread_mutex_unlock(&device_->mutex);
    }
    ~DriverCall() {
        if (!entered_) return;
        pthread_mutex_lock(&device_->mutex);
        if (--device_->inside == 0) pthread_cond_broadcast(&device_->cond);
        pthread_mutex_unlock(&device_->mutex);
    }
    DriverCall(const DriverCall &) = delete;
    DriverCall &operator=(const DriverCall &) = delete;
    bool entered() const { return entered_; }

  private:
    Device *device_;
    bool entered_ = false;
};

struct OpenDevice : KernelObject {
    OpenDevice(std::shared_ptr<Device> d, DWORD_PTR c) : KernelObject(ObjectKind::Device), device(std::move(d)), open(c) {}
    // The driver's Close runs when the last handle has closed and no request still uses the open.
    ~OpenDevice() override {
        DriverCall call(device.get());
        if (call.entered() && device->driver.Close) device->driver.Close(open);
    }
    std::shared_ptr<Device> device;
    DWORD_PTR open;
};

bool NothingInside(void *arg) { return static_cast<Device *>(arg)->inside == 0; }

// With the device mutex held.
bool WaitEmpty(Device *device, DWORD timeoutMs) {
    return BlockingWait(&device->mutex, &device->cond, timeoutMs, NothingInside, device);
}

// Takes the name, calls Init outside every lock, and makes the device live. 'index' < 0 picks the
// first free index from 1 to 9, then 0, as the device manager does when the key has no Index.
HANDLE Register(const std::u16string &prefix, long index, const jqplat::StreamDriver &driver,
                const std::u16string &initContext, LPCVOID busContext, void *dl) {
    auto device = std::make_shared<Device>();
    device->driver = driver;
    device->dl = dl;
    {
        std::lock_guard<std::mutex> lock(Devices().mutex);
        auto nameFor = [&](long i) { return prefix + char16_t(u'0' + i) + u':'; };
        if (index < 0) {
            for (long i : {1L, 2L, 3L, 4L, 5L, 6L, 7L, 8L, 9L, 0L})
                if (!Devices().byName.count(FoldCase(nameFor(i)))) {
                    index = i;
                    break;
                }
        }
        if (index < 0 || Devices().byName.count(FoldCase(nameFor(index)))) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return NULL;
        }
        device->name = nameFor(index);
        Devices().byName[FoldCase(device->name)] = device; // reserved; not active before Init
    }
    DWORD_PTR context = driver.Init(initContext.c_str(), busContext);
    if (!context) {
        std::lock_guard<std::mutex> lock(Devices().mutex);
        Devices().byName.erase(FoldCase(device->name));
        SetLastError(ERROR_DEVICE_NOT_AVAILABLE);
        return NULL;
    }
    pthread_mutex_lock(&device->mutex);
    device->context = context;
    device->active = true;
    pthread_mutex_unlock(&device->mutex);
    return (HANDLE)Activations().Insert(device);
}

std::u16string ReadString(HKEY key, const WCHAR *name, bool *found) {
    DWORD type = 0, size = 0;
    *found = false;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::u16string();
    std::u16string text(size / sizeof(WCHAR), u'\0');
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE *>(&text[0]), &size) != ERROR_SUCCESS)
        return std::u16string();
    text.resize(size / sizeof(WCHAR));
    while (!text.empty() && text.back() == 0) text.pop_back(); // with or without its terminator
    *found = true;
    return text;
}

bool ValidPrefix(const std::u16string &prefix) {
    if (prefix.size() != 3) return false;
    for (char16_t c : prefix)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))) return false;
    return true;
}

} // namespace

namespace jqplat::detail {

bool IsDeviceName(const std::u16string &name) {
    size_t letters = 0;
    while (letters < name.size() &&
           ((name[letters] >= u'A' && name[letters] <= u'Z') || (name[letters] >= u'a' && name[letters] <= u'z')))
        ++letters;
    return letters > 0 && name.size() == letters + 2 && name[letters] >= u'0' && name[letters] <= u'9' &&
           name[letters + 1] == u':';
}

HANDLE OpenDeviceHandle(const std::u16string &name, DWORD access, DWORD share) {
    std::shared_ptr<Device> device;
    {
        std::lock_guard<std::mutex> lock(Devices().mutex);
        auto it = Devices().byName.find(FoldCase(name));
        if (it != Devices().byName.end()) device = it->second;
    }
    if (!device) {
        SetLastError(ERROR_DEV_NOT_EXIST);
        return INVALID_HANDLE_VALUE;
    }
    DWORD_PTR open = 0;
    {
        DriverCall call(device.get());
        if (!call.entered()) {
            SetLastError(ERROR_DEV_NOT_EXIST);
            return INVALID_HANDLE_VALUE;
        }
        if (!device->driver.Open) {
            SetLastError(ERROR_NOT_SUPPORTED);
            return INVALID_HANDLE_VALUE;
        }
        SetLastError(ERROR_SUCCESS);
        open = device->driver.Open(device->context, access, share);
        if (!open) {
            // The driver's own error when it set one.
            if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_DEVICE_NOT_AVAILABLE);
            return INVALID_HANDLE_VALUE;
        }
    }
    return InsertHandle(std::make_shared<OpenDevice>(device, open));
}

} // namespace jqplat::detail

PLATFORM_API BOOL WINAPI DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer,
                                         DWORD nInBufferSize, LPVOID lpOutBuffer, DWORD nOutBufferSize,
                                         LPDWORD lpBytesReturned, LPOVERLAPPED lpOverlapped) {
    std::shared_ptr<KernelObject> object = LookupHandle(hDevice);
    if (!object || object->kind != ObjectKind::Device) {
        SetLastError(object && object->kind == ObjectKind::File ? ERROR_INVALID_FUNCTION : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (lpOverlapped) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    auto open = std::static_pointer_cast<OpenDevice>(object);
    DriverCall call(open->device.get());
    if (!call.entered()) {
        SetLastError(ERROR_DEVICE_NOT_AVAILABLE);
        return FALSE;
    }
    if (!open->device->driver.IOControl) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    DWORD actual = 0;
    BOOL ok = open->device->driver.IOControl(open->open, dwIoControlCode, static_cast<PBYTE>(lpInBuffer),
                                             nInBufferSize, static_cast<PBYTE>(lpOutBuffer), nOutBufferSize, &actual);
    if (lpBytesReturned) *lpBytesReturned = actual;
    return ok;
}

PLATFORM_API HANDLE WINAPI ActivateDeviceEx(LPCWSTR lpszDevKey, LPCVOID, DWORD, LPVOID lpvParam) {
    HKEY key;
    if (!lpszDevKey || RegOpenKeyExW(HKEY_LOCAL_MACHINE, lpszDevKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return NULL;
    }
    bool hasDll = false, hasPrefix = false;
    std::u16string dll = ReadString(key, u"Dll", &hasDll);
    std::u16string prefix = ReadString(key, u"Prefix", &hasPrefix);
    DWORD index = 0, type = 0, size = sizeof index;
    bool hasIndex = RegQueryValueExW(key, u"Index", nullptr, &type, reinterpret_cast<BYTE *>(&index), &size) ==
                        ERROR_SUCCESS && type == REG_DWORD && size == sizeof index;
    RegCloseKey(key);
    if (!hasDll || dll.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return NULL;
    }
    if (!ValidPrefix(prefix) || (hasIndex && index > 9)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    void *dl = OpenModuleFile(dll, nullptr);
    if (!dl) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return NULL;
    }
    std::string p = jqplat::ToUtf8(prefix);
    jqplat::StreamDriver driver{};
    driver.Init = reinterpret_cast<PFN_STREAM_INIT>(dlsym(dl, (p + "_Init").c_str()));
    driver.Deinit = reinterpret_cast<PFN_STREAM_DEINIT>(dlsym(dl, (p + "_Deinit").c_str()));
    driver.Open = reinterpret_cast<PFN_STREAM_OPEN>(dlsym(dl, (p + "_Open").c_str()));
    driver.Close = reinterpret_cast<PFN_STREAM_CLOSE>(dlsym(dl, (p + "_Close").c_str()));
    driver.IOControl = reinterpret_cast<PFN_STREAM_IOCONTROL>(dlsym(dl, (p + "_IOControl").c_str()));
    if (!driver.Init || !driver.Deinit) {
        dlclose(dl);
        SetLastError(ERROR_PROC_NOT_FOUND);
        return NULL;
    }
    // Windows CE hands Init the device's "Active" key; here it gets the driver's own key, which is
    // where its settings are.
    HANDLE handle = Register(prefix, hasIndex ? long(index) : -1, driver, lpszDevKey, lpvParam, dl);
    if (!handle) {
        DWORD error = GetLastError();
        dlclose(dl);
        SetLastError(error);
    }
    return handle;
}

PLATFORM_API BOOL WINAPI DeactivateDevice(HANDLE hDevice) {
    std::shared_ptr<Device> device = Activations().Remove((uintptr_t)hDevice);
    if (!device) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    {
        std::lock_guard<std::mutex> lock(Devices().mutex);
        Devices().byName.erase(FoldCase(device->name));
    }
    pthread_mutex_lock(&device->mutex);
    device->active = false;
    // Calls already inside get a moment to return; a driver that blocks them until Deinit gets
    // its Deinit after that.
    WaitEmpty(device.get(), 1000);
    pthread_mutex_unlock(&device->mutex);
    device->driver.Deinit(device->context);
    pthread_mutex_lock(&device->mutex);
    bool empty = WaitEmpty(device.get(), 5000);
    pthread_mutex_unlock(&device->mutex);
    if (device->dl) {
        if (empty) {
            dlclose(device->dl);
        } else {
            // Unloading code a thread is still running would crash it; keep the module loaded.
            std::u16string message = u"jqplatform: " + device->name + u" still busy after Deinit; module kept loaded\n";
            OutputDebugStringW(message.c_str());
        }
        device->dl = nullptr;
    }
    return TRUE;
}

namespace jqplat {

HANDLE RegisterStreamDriver(std::u16string_view prefix, DWORD index, const StreamDriver &driver,
                            std::u16string_view context) {
    if (!driver.Init || !driver.Deinit || prefix.empty() || index > 9) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    return Register(std::u16string(prefix), long(index), driver, std::u16string(context), nullptr, nullptr);
}

} // namespace jqplat
