// devices.cpp: the CE device manager on the desktop: stream drivers activated from the registry or
// registered in-process, reached as "SDL0:"-style devices through CreateFileW, DeviceIoControl and
// CloseHandle.
//
// The handle of an opened device (and of an activated one) is a real, never signalled event of
// ours, so it cannot collide with any kernel handle the process holds. No lock is held while a
// driver entry point runs: a driver may block, and a blocked caller may be terminated.
//
// As in the Linux emulation: a device counts the calls inside its driver. DeactivateDevice takes
// the name away and refuses new calls at once, gives calls still inside a second to return, calls
// Deinit (which must release what open handles hold), and unloads the module once no call is
// inside. Handles still open then fail with ERROR_DEVICE_NOT_AVAILABLE and close without reaching
// the driver. A driver's Close runs when its handle is closed and no request still uses it.
// Unlike Linux, TerminateThread does not unwind: a thread killed inside the driver stays counted,
// and its module then stays loaded.
#include "internal.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace jqplat::detail {
namespace {

struct Device {
    std::wstring key;          // upper-case "PFXn:"
    StreamDriver entry{};
    DWORD_PTR context = 0;
    HMODULE module = NULL;     // NULL for a driver living in the process already
    HANDLE identity = NULL;

    SRWLOCK lock = SRWLOCK_INIT;
    CONDITION_VARIABLE idle = CONDITION_VARIABLE_INIT;
    bool active = false;       // guarded by lock: Init done, not deactivated
    int inside = 0;            // guarded by lock: calls now inside the driver

    // Waits up to timeoutMs for no call to be inside; true when none is.
    bool WaitEmpty(DWORD timeoutMs) {
        const ULONGLONG end = GetTickCount64() + timeoutMs;
        Hold hold(lock);
        while (inside > 0) {
            ULONGLONG now = GetTickCount64();
            if (now >= end) return false;
            SleepConditionVariableSRW(&idle, &lock, (DWORD)(end - now), 0);
        }
        return true;
    }
};

// One call into the driver; entered() is false when the device no longer takes calls.
class DriverCall {
public:
    explicit DriverCall(Device &device) : m_device(device) {
        Hold hold(m_device.lock);
        m_entered = m_device.active;
        if (m_entered) ++m_device.inside;
    }
    ~DriverCall() {
        if (!m_entered) return;
        bool last;
        {
            Hold hold(m_device.lock);
            last = --m_device.inside == 0;
        }
        if (last) WakeAllConditionVariable(&m_device.idle);
    }
    DriverCall(const DriverCall &) = delete;
    DriverCall &operator=(const DriverCall &) = delete;
    bool entered() const { return m_entered; }

private:
    Device &m_device;
    bool m_entered = false;
};

struct Open {
    std::shared_ptr<Device> device;
    DWORD_PTR context = 0;
    // The last user of the open (its handle or a request in flight) closes it in the driver.
    ~Open() {
        DriverCall call(*device);
        if (call.entered() && device->entry.Close) device->entry.Close(context);
    }
};

// Never destroyed: at process exit nothing may be unloaded from inside the loader's detach.
struct State {
    SRWLOCK lock = SRWLOCK_INIT;
    std::map<std::wstring, std::shared_ptr<Device>> byName;
    std::map<HANDLE, std::shared_ptr<Device>> byHandle;
    std::map<HANDLE, std::shared_ptr<Open>> opens;
    std::vector<std::wstring> folders;
};
State &S() {
    static State *s = new State;
    return *s;
}

std::wstring Upper(std::wstring s) {
    for (auto &c : s)
        if (c >= L'a' && c <= L'z') c = (wchar_t)(c - L'a' + L'A');
    return s;
}

// Makes '<prefix><index>:' from 'entry' ('index' < 0: the first free of 1..9, then 0); calls Init
// outside the lock with the name reserved.
HANDLE Activate(const std::wstring &prefix, long index, const StreamDriver &entry, const std::wstring &context,
                LPCVOID busContext, HMODULE module) {
    auto device = std::make_shared<Device>();
    device->entry = entry;
    auto nameFor = [&](long i) { return Upper(prefix) + (wchar_t)(L'0' + i) + L":"; };
    bool taken;
    {
        Hold hold(S().lock);
        if (index < 0) {
            for (long i : {1L, 2L, 3L, 4L, 5L, 6L, 7L, 8L, 9L, 0L})
                if (!S().byName.count(nameFor(i))) {
                    index = i;
                    break;
                }
        }
        taken = index < 0 || S().byName.count(nameFor(index)) != 0;
        if (!taken) {
            device->key = nameFor(index);
            S().byName[device->key] = device; // reserved; takes no calls before Init has returned
        }
    }
    if (taken) {
        if (module) FreeLibrary(module); // outside the lock: its detach may call back into us
        SetLastError(ERROR_ALREADY_EXISTS);
        return NULL;
    }
    DWORD_PTR ctx = entry.Init(context.c_str(), busContext);
    HANDLE identity = ctx ? CreateEventW(NULL, TRUE, FALSE, NULL) : NULL;
    if (!identity) {
        if (ctx) entry.Deinit(ctx);
        if (module) FreeLibrary(module);
        Hold hold(S().lock);
        S().byName.erase(device->key);
        SetLastError(ctx ? ERROR_OUTOFMEMORY : ERROR_DEVICE_NOT_AVAILABLE);
        return NULL;
    }
    {
        Hold hold(device->lock);
        device->context = ctx;
        device->module = module;
        device->identity = identity;
        device->active = true;
    }
    Hold hold(S().lock);
    S().byHandle[identity] = device;
    return identity;
}

bool Exists(const std::wstring &path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The driver module named by a "Dll" value: the added folders first, then beside the program and
// this DLL, then the normal search. mingw names a shared library "libx.dll", so that is tried too.
HMODULE LoadDriverModule(const std::wstring &dll) {
    std::wstring file = dll;
    size_t slash = file.find_last_of(L"\\/");
    std::wstring base = slash == std::wstring::npos ? file : file.substr(slash + 1);
    if (base.find(L'.') == std::wstring::npos) base += L".dll";
    std::vector<std::wstring> folders;
    {
        Hold hold(S().lock);
        folders = S().folders;
    }
    folders.push_back(ModuleFolder(NULL));
    folders.push_back(ModuleFolder(g_self));
    if (slash == std::wstring::npos) {
        for (const auto &folder : folders) {
            for (const std::wstring &name : {base, L"lib" + base}) {
                std::wstring path = folder + L"\\" + name;
                if (!Exists(path)) continue;
                HMODULE m = LoadLibraryExW(path.c_str(), NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
                if (m) return m;
            }
        }
    }
    HMODULE m = LoadLibraryW(file.c_str());
    if (!m && slash == std::wstring::npos) m = LoadLibraryW((L"lib" + base).c_str());
    return m;
}

// A string value with or without its terminator; false when missing or not a string.
bool QueryString(HKEY key, const wchar_t *name, std::wstring &out) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, name, NULL, &type, NULL, &size) != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    std::wstring text(size / sizeof(WCHAR) + 1, L'\0');
    if (RegQueryValueExW(key, name, NULL, &type, (LPBYTE)&text[0], &size) != ERROR_SUCCESS) return false;
    text.resize(size / sizeof(WCHAR));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    out = text;
    return true;
}

bool ValidPrefix(const std::wstring &prefix) {
    if (prefix.size() != 3) return false;
    for (wchar_t c : prefix)
        if (!((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'))) return false;
    return true;
}

} // namespace

bool CloseDeviceHandle(HANDLE h) {
    std::shared_ptr<Open> open;
    {
        Hold hold(S().lock);
        auto it = S().opens.find(h);
        if (it == S().opens.end()) return false;
        open = it->second;
        S().opens.erase(it);
    }
    open.reset(); // the driver's Close, unless a request still holds the open
    CloseHandle(h);
    return true;
}

} // namespace jqplat::detail

using namespace jqplat;
using namespace jqplat::detail;

JQ_EXPORT void jqplat::AddModuleSearchFolder(const std::string &hostFolder) {
    std::wstring folder = FromUtf8W(hostFolder);
    for (auto &c : folder)
        if (c == L'/') c = L'\\';
    while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
    Hold hold(S().lock);
    S().folders.push_back(folder);
}

JQ_EXPORT HANDLE jqplat::RegisterStreamDriver(std::u16string_view prefix, DWORD index, const StreamDriver &driver,
                                    std::u16string_view context) {
    if (!driver.Init || !driver.Deinit || prefix.empty() || index > 9) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    return Activate(W(prefix), (long)index, driver, W(context), NULL, NULL);
}

extern "C" {

HANDLE WINAPI ActivateDeviceEx(LPCWSTR lpszDevKey, LPCVOID lpRegEnts, DWORD cRegEnts, LPVOID lpvParam) {
    (void)lpRegEnts; // extra values for the Active key: nothing here reads them
    (void)cRegEnts;
    HKEY key;
    if (!lpszDevKey || RegOpenKeyExW(DeviceMachineKey(), lpszDevKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return NULL;
    }
    std::wstring dll, prefix;
    DWORD index = 0, type = 0, size = sizeof(index);
    bool hasIndex = RegQueryValueExW(key, L"Index", NULL, &type, (LPBYTE)&index, &size) == ERROR_SUCCESS &&
                    type == REG_DWORD && size == sizeof(index);
    bool hasDll = QueryString(key, L"Dll", dll) && !dll.empty();
    QueryString(key, L"Prefix", prefix);
    RegCloseKey(key);
    if (!hasDll) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return NULL;
    }
    if (!ValidPrefix(prefix) || (hasIndex && index > 9)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    HMODULE module = LoadDriverModule(dll);
    if (!module) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return NULL;
    }
    auto proc = [&](const wchar_t *suffix) { return GetProcAddress(module, Utf8(prefix + suffix).c_str()); };
    StreamDriver entry;
    entry.Init = reinterpret_cast<PFN_STREAM_INIT>(proc(L"_Init"));
    entry.Deinit = reinterpret_cast<PFN_STREAM_DEINIT>(proc(L"_Deinit"));
    entry.Open = reinterpret_cast<PFN_STREAM_OPEN>(proc(L"_Open"));
    entry.Close = reinterpret_cast<PFN_STREAM_CLOSE>(proc(L"_Close"));
    entry.IOControl = reinterpret_cast<PFN_STREAM_IOCONTROL>(proc(L"_IOControl"));
    if (!entry.Init || !entry.Deinit) {
        FreeLibrary(module);
        SetLastError(ERROR_PROC_NOT_FOUND);
        return NULL;
    }
    // Windows CE hands Init the device's "Active" key; here, as on Linux, it gets the driver's
    // own key, where its settings are.
    return Activate(prefix, hasIndex ? (long)index : -1, entry, lpszDevKey, lpvParam, module);
}

BOOL WINAPI DeactivateDevice(HANDLE hDevice) {
    std::shared_ptr<Device> device;
    {
        Hold hold(S().lock);
        auto it = S().byHandle.find(hDevice);
        if (it == S().byHandle.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        device = it->second;
        S().byHandle.erase(it);
        S().byName.erase(device->key);
    }
    {
        Hold hold(device->lock);
        device->active = false;
    }
    // Calls already inside get a moment to return; a driver that blocks them until Deinit gets
    // its Deinit after that.
    device->WaitEmpty(1000);
    device->entry.Deinit(device->context);
    bool empty = device->WaitEmpty(5000);
    if (device->module) {
        if (empty) {
            FreeLibrary(device->module);
        } else {
            // Unloading code a thread is still running would crash it; keep the module loaded.
            std::wstring message = L"jqplatform: " + device->key + L" still busy after Deinit; module kept loaded\n";
            JqCeOutputDebugStringW(message.c_str());
        }
        device->module = NULL;
    }
    CloseHandle(device->identity);
    return TRUE;
}

HANDLE WINAPI JqCeCreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                              LPSECURITY_ATTRIBUTES sa, DWORD disposition, DWORD flags, HANDLE hTemplate) {
    if (!IsDeviceName(lpFileName)) return OpenFileAtPath(lpFileName, dwDesiredAccess, dwShareMode, sa, disposition, flags, hTemplate);
    std::shared_ptr<Device> device;
    {
        Hold hold(S().lock);
        auto it = S().byName.find(Upper(lpFileName));
        if (it != S().byName.end()) device = it->second;
    }
    if (!device) {
        SetLastError(ERROR_DEV_NOT_EXIST);
        return INVALID_HANDLE_VALUE;
    }
    DWORD_PTR ctx = 0;
    {
        DriverCall call(*device);
        if (!call.entered()) {
            SetLastError(ERROR_DEV_NOT_EXIST);
            return INVALID_HANDLE_VALUE;
        }
        if (!device->entry.Open) {
            SetLastError(ERROR_NOT_SUPPORTED);
            return INVALID_HANDLE_VALUE;
        }
        SetLastError(ERROR_SUCCESS);
        ctx = device->entry.Open(device->context, dwDesiredAccess, dwShareMode);
        if (!ctx) {
            // The driver's own error when it set one.
            if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_DEVICE_NOT_AVAILABLE);
            return INVALID_HANDLE_VALUE;
        }
    }
    auto open = std::make_shared<Open>();
    open->device = device;
    open->context = ctx;
    HANDLE h = CreateEventW(NULL, TRUE, FALSE, NULL);
    if (!h) {
        SetLastError(ERROR_OUTOFMEMORY);
        return INVALID_HANDLE_VALUE; // 'open' closes the driver's open on the way out
    }
    Hold hold(S().lock);
    S().opens[h] = open;
    return h;
}

BOOL WINAPI JqCeDeviceIoControl(HANDLE hDevice, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                                LPDWORD lpBytesReturned, LPOVERLAPPED lpOverlapped) {
    std::shared_ptr<Open> open; // held for the call: the driver's Close waits for it
    {
        Hold hold(S().lock);
        auto it = S().opens.find(hDevice);
        if (it != S().opens.end()) open = it->second;
    }
    if (!open) return DeviceIoControl(hDevice, code, in, inSize, out, outSize, lpBytesReturned, lpOverlapped);
    if (lpOverlapped) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    DriverCall call(*open->device);
    if (!call.entered()) {
        SetLastError(ERROR_DEVICE_NOT_AVAILABLE);
        return FALSE;
    }
    if (!open->device->entry.IOControl) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    DWORD actual = 0;
    BOOL ok = open->device->entry.IOControl(open->context, code, static_cast<PBYTE>(in), inSize,
                                            static_cast<PBYTE>(out), outSize, &actual);
    if (lpBytesReturned) *lpBytesReturned = actual;
    return ok;
}

} // extern "C"
