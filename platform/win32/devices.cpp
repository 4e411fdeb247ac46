// devices.cpp: the CE device manager on the desktop: stream drivers activated from the registry or
// registered in-process, reached as "SDL0:"-style devices through CreateFileW, DeviceIoControl and
// CloseHandle.
//
// The handle of an opened device (and of an activated one) is a real, never signalled event of
// ours, so it cannot collide with any kernel handle the process holds. No lock is held while a
// driver entry point runs: a driver may block, and a blocked caller may be terminated.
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
    bool ready = false;        // Init has returned a context
    ~Device() {
        // Last reference gone: no entry point of the module can be running any more.
        if (module) FreeLibrary(module);
    }
};

struct Open {
    std::shared_ptr<Device> device;
    DWORD_PTR context = 0;
    bool closed = false;       // the driver's Close has been called (DeactivateDevice)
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

// Makes '<prefix><index>:' from 'entry': calls Init outside the lock with the name reserved.
HANDLE Activate(const std::wstring &prefix, DWORD index, const StreamDriver &entry, const std::wstring &context,
                LPCVOID busContext, HMODULE module) {
    if (prefix.size() != 3 || index > 9 || !entry.Init) {
        if (module) FreeLibrary(module);
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    auto device = std::make_shared<Device>();
    device->key = Upper(prefix) + (wchar_t)(L'0' + index) + L":";
    device->entry = entry;
    device->module = module; // freed by the device from here on
    {
        Hold hold(S().lock);
        if (S().byName.count(device->key)) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return NULL;
        }
        S().byName[device->key] = device;
    }
    SetLastError(ERROR_SUCCESS);
    DWORD_PTR ctx = entry.Init(context.c_str(), busContext);
    HANDLE identity = ctx ? CreateEventW(NULL, TRUE, FALSE, NULL) : NULL;
    Hold hold(S().lock);
    if (!identity) {
        S().byName.erase(device->key);
        if (ctx && entry.Deinit) entry.Deinit(ctx);
        SetLastError(ctx ? ERROR_OUTOFMEMORY : ERROR_DEV_NOT_EXIST);
        return NULL;
    }
    device->context = ctx;
    device->identity = identity;
    device->ready = true;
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
    if (!m) SetLastError(ERROR_MOD_NOT_FOUND);
    return m;
}

bool QueryString(HKEY key, const wchar_t *name, std::wstring &out) {
    WCHAR buffer[MAX_PATH];
    DWORD type = 0, size = sizeof(buffer) - sizeof(WCHAR);
    if (RegQueryValueExW(key, name, NULL, &type, (LPBYTE)buffer, &size) != ERROR_SUCCESS || type != REG_SZ) return false;
    buffer[size / sizeof(WCHAR)] = L'\0';
    out = buffer;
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
        if (open->closed) open = nullptr; // the driver has seen Close already
        else open->closed = true;
    }
    if (open && open->device->entry.Close) open->device->entry.Close(open->context);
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
    return Activate(W(prefix), index, driver, W(context), NULL, NULL);
}

extern "C" {

HANDLE WINAPI ActivateDeviceEx(LPCWSTR lpszDevKey, LPCVOID lpRegEnts, DWORD cRegEnts, LPVOID lpvParam) {
    (void)lpRegEnts; // extra values for the Active key: nothing here reads them
    (void)cRegEnts;
    if (!lpszDevKey) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    HKEY key;
    LONG rc = RegOpenKeyExW(DeviceMachineKey(), lpszDevKey, 0, KEY_READ, &key);
    if (rc != ERROR_SUCCESS) {
        SetLastError((DWORD)rc);
        return NULL;
    }
    std::wstring dll, prefix;
    DWORD index = 0, type = 0, size = sizeof(index);
    bool haveIndex = RegQueryValueExW(key, L"Index", NULL, &type, (LPBYTE)&index, &size) == ERROR_SUCCESS &&
                     type == REG_DWORD;
    bool ok = QueryString(key, L"Dll", dll) && QueryString(key, L"Prefix", prefix);
    RegCloseKey(key);
    if (!ok || prefix.size() != 3) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    if (!haveIndex) {
        // No Index: the first free one, counting from 1 as the device manager does.
        Hold hold(S().lock);
        for (index = 1; index <= 10; ++index)
            if (!S().byName.count(Upper(prefix) + (wchar_t)(L'0' + index % 10) + L":")) break;
        index %= 10;
    }
    HMODULE module = LoadDriverModule(dll);
    if (!module) return NULL;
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
    return Activate(prefix, index, entry, lpszDevKey, lpvParam, module);
}

BOOL WINAPI DeactivateDevice(HANDLE hDevice) {
    std::shared_ptr<Device> device;
    std::vector<std::shared_ptr<Open>> opens;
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
        // Handles still open stay valid as handles, but the driver closes them before it goes.
        for (auto &o : S().opens)
            if (o.second->device == device && !o.second->closed) {
                o.second->closed = true;
                opens.push_back(o.second);
            }
    }
    for (auto &o : opens)
        if (device->entry.Close) device->entry.Close(o->context);
    if (device->entry.Deinit) device->entry.Deinit(device->context);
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
        if (it != S().byName.end() && it->second->ready) device = it->second;
    }
    if (!device) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    if (!device->entry.Open) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_SUCCESS);
    DWORD_PTR ctx = device->entry.Open(device->context, dwDesiredAccess, dwShareMode);
    if (!ctx) {
        if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_OPEN_FAILED);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE h = CreateEventW(NULL, TRUE, FALSE, NULL);
    if (!h) {
        if (device->entry.Close) device->entry.Close(ctx);
        SetLastError(ERROR_OUTOFMEMORY);
        return INVALID_HANDLE_VALUE;
    }
    auto open = std::make_shared<Open>();
    open->device = device;
    open->context = ctx;
    Hold hold(S().lock);
    S().opens[h] = open;
    return h;
}

BOOL WINAPI JqCeDeviceIoControl(HANDLE hDevice, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                                LPDWORD lpBytesReturned, LPOVERLAPPED lpOverlapped) {
    std::shared_ptr<Open> open;
    {
        Hold hold(S().lock);
        auto it = S().opens.find(hDevice);
        if (it == S().opens.end()) {
            // Not one of our devices: a real handle for the real call.
        } else if (it->second->closed) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        } else {
            open = it->second; // keeps the driver module loaded for the length of the call
        }
    }
    if (!open) return DeviceIoControl(hDevice, code, in, inSize, out, outSize, lpBytesReturned, lpOverlapped);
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
