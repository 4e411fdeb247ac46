// device_manager.cpp: the device manager both platform layers share (see device_manager.h), written
// against the Win32 registry and error calls and the layer's own pieces declared there.
#if defined(_WIN32)
// Part of jqplatform.dll itself: the desktop calls without redirection.
#define JQ_CE_COMPAT_NO_REDIRECT
#endif

#include "device_manager.h"

#include <map>
#include <vector>

namespace jqplat::detail {

struct Device {
    DeviceText key;  // upper-case "PFXn:"
    StreamDriver driver{};
    DWORD_PTR context = 0;
    void *module = nullptr;  // nullptr for a driver living in the process already
    HANDLE activation = NULL;

    DeviceWait *wait = NewDeviceWait();
    bool active = false;  // guarded by wait: Init done, not deactivated
    int inside = 0;       // guarded by wait: calls now inside the driver

    ~Device() { FreeDeviceWait(wait); }

    static bool NothingInside(void *arg) { return static_cast<Device *>(arg)->inside == 0; }
    // True when no call is inside within timeoutMs.
    bool WaitEmpty(DWORD timeoutMs) {
        LockDeviceWait(wait);
        bool empty = WaitDeviceUntil(wait, timeoutMs, NothingInside, this);
        UnlockDeviceWait(wait);
        return empty;
    }
};

namespace {

// One call into the driver; entered() is false when the device no longer takes calls. The count is
// dropped by the destructor, so a thread that unwinds out of the driver releases it as well.
class DriverCall {
  public:
    explicit DriverCall(Device &device) : device_(device) {
        LockDeviceWait(device_.wait);
        entered_ = device_.active;
        if (entered_) ++device_.inside;
        UnlockDeviceWait(device_.wait);
    }
    ~DriverCall() {
        if (!entered_) return;
        LockDeviceWait(device_.wait);
        if (--device_.inside == 0) WakeDeviceWaiters(device_.wait);
        UnlockDeviceWait(device_.wait);
    }
    DriverCall(const DriverCall &) = delete;
    DriverCall &operator=(const DriverCall &) = delete;
    bool entered() const { return entered_; }

  private:
    Device &device_;
    bool entered_ = false;
};

// Never destroyed: at process exit nothing may be unloaded from inside the loader's detach, and
// the last release of a handle may come after the runtime's static destructors.
struct Devices {
    DeviceWait *lock = NewDeviceWait();
    std::map<DeviceText, std::shared_ptr<Device>> byName;
    std::map<HANDLE, std::shared_ptr<Device>> byActivation;
};
Devices &All() {
    static Devices *devices = new Devices;
    return *devices;
}

class Hold {
  public:
    Hold() { LockDeviceWait(All().lock); }
    ~Hold() { UnlockDeviceWait(All().lock); }
    Hold(const Hold &) = delete;
    Hold &operator=(const Hold &) = delete;
};

bool IsLetter(WCHAR c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

DeviceText Upper(DeviceText text) {
    for (WCHAR &c : text)
        if (c >= 'a' && c <= 'z') c = WCHAR(c - 'a' + 'A');
    return text;
}

DeviceText Text(std::u16string_view text) {
    DeviceText out;
    for (char16_t c : text) out += WCHAR(c);
    return out;
}

// Makes '<prefix><index>:' of the driver ('index' < 0: the first free of 1..9, then 0, as the
// device manager does for a key without Index) and calls Init outside every lock with the name
// reserved. The device owns 'module' from here on: on failure it is unloaded.
HANDLE Activate(const DeviceText &prefix, long index, const StreamDriver &driver, const DeviceText &initContext,
                LPCVOID busContext, void *module) {
    auto device = std::make_shared<Device>();
    device->driver = driver;
    auto nameFor = [&](long i) { return Upper(prefix) + WCHAR('0' + i) + WCHAR(':'); };
    bool taken;
    {
        Hold hold;
        if (index < 0) {
            for (long i : {1L, 2L, 3L, 4L, 5L, 6L, 7L, 8L, 9L, 0L})
                if (!All().byName.count(nameFor(i))) {
                    index = i;
                    break;
                }
        }
        taken = index < 0 || All().byName.count(nameFor(index)) != 0;
        if (!taken) {
            device->key = nameFor(index);
            All().byName[device->key] = device;  // reserved; takes no calls before Init has returned
        }
    }
    if (taken) {
        if (module) FreeDriverModule(module);  // outside the lock: its detach may call back into us
        SetLastError(ERROR_ALREADY_EXISTS);
        return NULL;
    }
    DWORD_PTR context = driver.Init(initContext.c_str(), busContext);
    HANDLE activation = context ? NewActivationHandle() : NULL;
    if (!activation) {
        if (context) driver.Deinit(context);
        if (module) FreeDriverModule(module);
        Hold hold;
        All().byName.erase(device->key);
        SetLastError(context ? ERROR_OUTOFMEMORY : ERROR_DEVICE_NOT_AVAILABLE);
        return NULL;
    }
    LockDeviceWait(device->wait);
    device->context = context;
    device->module = module;
    device->activation = activation;
    device->active = true;
    UnlockDeviceWait(device->wait);
    Hold hold;
    All().byActivation[activation] = device;
    return activation;
}

// A string value with or without its terminator; false when missing or not a string.
bool QueryString(HKEY key, const WCHAR *name, DeviceText *out) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, name, NULL, &type, NULL, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    DeviceText text(size / sizeof(WCHAR) + 1, WCHAR(0));
    if (RegQueryValueExW(key, name, NULL, &type, reinterpret_cast<LPBYTE>(&text[0]), &size) != ERROR_SUCCESS)
        return false;
    text.resize(size / sizeof(WCHAR));
    while (!text.empty() && text.back() == 0) text.pop_back();
    *out = text;
    return true;
}

bool ValidPrefix(const DeviceText &prefix) {
    if (prefix.size() != 3) return false;
    for (WCHAR c : prefix)
        if (!IsLetter(c)) return false;
    return true;
}

} // namespace

DeviceOpen::DeviceOpen(std::shared_ptr<Device> device, DWORD_PTR context)
    : device_(std::move(device)), context_(context) {}

DeviceOpen::~DeviceOpen() {
    DriverCall call(*device_);
    if (call.entered() && device_->driver.Close) device_->driver.Close(context_);
}

BOOL DeviceOpen::IoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD bytesReturned,
                           LPOVERLAPPED overlapped) {
    if (overlapped) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    DriverCall call(*device_);
    if (!call.entered()) {
        SetLastError(ERROR_DEVICE_NOT_AVAILABLE);
        return FALSE;
    }
    if (!device_->driver.IOControl) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    DWORD actual = 0;
    BOOL ok = device_->driver.IOControl(context_, code, static_cast<PBYTE>(in), inSize, static_cast<PBYTE>(out),
                                        outSize, &actual);
    if (bytesReturned) *bytesReturned = actual;
    return ok;
}

bool IsDeviceName(const WCHAR *name) {
    if (!name) return false;
    size_t letters = 0;
    while (IsLetter(name[letters])) ++letters;
    return letters > 0 && name[letters] >= '0' && name[letters] <= '9' && name[letters + 1] == ':' &&
           name[letters + 2] == 0;
}

std::shared_ptr<DeviceOpen> OpenStreamDevice(const WCHAR *name, DWORD access, DWORD share) {
    std::shared_ptr<Device> device;
    {
        Hold hold;
        auto it = All().byName.find(Upper(name));
        if (it != All().byName.end()) device = it->second;
    }
    if (!device) {
        SetLastError(ERROR_DEV_NOT_EXIST);
        return nullptr;
    }
    DWORD_PTR context = 0;
    {
        DriverCall call(*device);
        if (!call.entered()) {
            SetLastError(ERROR_DEV_NOT_EXIST);
            return nullptr;
        }
        if (!device->driver.Open) {
            SetLastError(ERROR_NOT_SUPPORTED);
            return nullptr;
        }
        SetLastError(ERROR_SUCCESS);
        context = device->driver.Open(device->context, access, share);
        if (!context) {
            // The driver's own error when it set one.
            if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_DEVICE_NOT_AVAILABLE);
            return nullptr;
        }
    }
    return std::make_shared<DeviceOpen>(device, context);
}

HANDLE ActivateDeviceFromKey(LPCWSTR keyName, LPVOID busContext) {
    HKEY key;
    if (!keyName || RegOpenKeyExW(DeviceRegistryRoot(), keyName, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return NULL;
    }
    DeviceText dll, prefix;
    DWORD index = 0, type = 0, size = sizeof(index);
    bool hasIndex = RegQueryValueExW(key, TEXT("Index"), NULL, &type, reinterpret_cast<LPBYTE>(&index), &size) ==
                        ERROR_SUCCESS &&
                    type == REG_DWORD && size == sizeof(index);
    bool hasDll = QueryString(key, TEXT("Dll"), &dll) && !dll.empty();
    QueryString(key, TEXT("Prefix"), &prefix);
    RegCloseKey(key);
    if (!hasDll) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return NULL;
    }
    if (!ValidPrefix(prefix) || (hasIndex && index > 9)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    void *module = LoadDriverModule(dll);
    if (!module) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return NULL;
    }
    std::string entry;
    for (WCHAR c : prefix) entry += char(c);
    StreamDriver driver{};
    driver.Init = reinterpret_cast<PFN_STREAM_INIT>(DriverModuleEntry(module, (entry + "_Init").c_str()));
    driver.Deinit = reinterpret_cast<PFN_STREAM_DEINIT>(DriverModuleEntry(module, (entry + "_Deinit").c_str()));
    driver.Open = reinterpret_cast<PFN_STREAM_OPEN>(DriverModuleEntry(module, (entry + "_Open").c_str()));
    driver.Close = reinterpret_cast<PFN_STREAM_CLOSE>(DriverModuleEntry(module, (entry + "_Close").c_str()));
    driver.IOControl = reinterpret_cast<PFN_STREAM_IOCONTROL>(DriverModuleEntry(module, (entry + "_IOControl").c_str()));
    if (!driver.Init || !driver.Deinit) {
        FreeDriverModule(module);
        SetLastError(ERROR_PROC_NOT_FOUND);
        return NULL;
    }
    // Windows CE hands Init the device's "Active" key; here it gets the driver's own key, which is
    // where its settings are.
    return Activate(prefix, hasIndex ? long(index) : -1, driver, keyName, busContext, module);
}

HANDLE RegisterInProcessDriver(std::u16string_view prefix, DWORD index, const StreamDriver &driver,
                               std::u16string_view context) {
    if (!driver.Init || !driver.Deinit || prefix.empty() || index > 9) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    return Activate(Text(prefix), long(index), driver, Text(context), NULL, nullptr);
}

BOOL DeactivateStreamDevice(HANDLE activation) {
    std::shared_ptr<Device> device;
    {
        Hold hold;
        auto it = All().byActivation.find(activation);
        if (it == All().byActivation.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        device = it->second;
        All().byActivation.erase(it);
        All().byName.erase(device->key);
    }
    LockDeviceWait(device->wait);
    device->active = false;
    UnlockDeviceWait(device->wait);
    // Calls already inside get a moment to return; a driver that blocks them until Deinit gets
    // its Deinit after that.
    device->WaitEmpty(1000);
    device->driver.Deinit(device->context);
    bool empty = device->WaitEmpty(5000);
    if (device->module) {
        if (empty) {
            FreeDriverModule(device->module);
        } else {
            // Unloading code a thread is still running would crash it; keep the module loaded.
            DeviceText note = Text(u"jqplatform: ") + device->key + Text(u" still busy after Deinit; module kept loaded\n");
            DeviceManagerNote(note);
        }
        device->module = nullptr;
    }
    FreeActivationHandle(device->activation);
    return TRUE;
}

} // namespace jqplat::detail
