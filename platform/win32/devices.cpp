// devices.cpp: the desktop side of the shared device manager (platform/common): "SDL0:"-style
// devices reached through CreateFileW, DeviceIoControl and CloseHandle, driver modules loaded from
// the search folders, and the device's lock and wait (Win32 SRW locks and condition variables: a
// sleeping SleepConditionVariableSRW holds no lock, so TerminateThread of a waiter leaves none held).
//
// The handle of an opened device (and of an activation) is a real, never signalled event of ours,
// so it cannot collide with any kernel handle the process holds. Unlike Linux, TerminateThread does
// not unwind: a thread killed inside the driver stays counted, and its module then stays loaded.
#include "internal.h"
#include "../common/device_manager.h"

#include <map>
#include <memory>
#include <vector>

namespace jqplat::detail {

struct DeviceWait {
    SRWLOCK lock = SRWLOCK_INIT;
    CONDITION_VARIABLE cond = CONDITION_VARIABLE_INIT;
};

DeviceWait *NewDeviceWait() { return new DeviceWait; }
void FreeDeviceWait(DeviceWait *wait) { delete wait; }
void LockDeviceWait(DeviceWait *wait) { AcquireSRWLockExclusive(&wait->lock); }
void UnlockDeviceWait(DeviceWait *wait) { ReleaseSRWLockExclusive(&wait->lock); }
void WakeDeviceWaiters(DeviceWait *wait) { WakeAllConditionVariable(&wait->cond); }
bool WaitDeviceUntil(DeviceWait *wait, DWORD timeoutMs, bool (*done)(void *), void *arg) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (!done(arg)) {
        ULONGLONG now = GetTickCount64();
        if (now >= end) return false;
        SleepConditionVariableSRW(&wait->cond, &wait->lock, (DWORD)(end - now), 0);
    }
    return true;
}

namespace {

// Never destroyed: at process exit nothing may be unloaded from inside the loader's detach.
struct State {
    SRWLOCK lock = SRWLOCK_INIT;
    std::map<HANDLE, std::shared_ptr<DeviceOpen>> opens;
    std::vector<std::wstring> folders;
};
State &S() {
    static State *s = new State;
    return *s;
}

bool Exists(const std::wstring &path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

} // namespace

// The added folders first, then beside the program and this DLL, then the normal search. mingw
// names a shared library "libx.dll", so that is tried too.
void *LoadDriverModule(const DeviceText &dll) {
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

void *DriverModuleEntry(void *module, const char *name) {
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(module), name));
}
void FreeDriverModule(void *module) { FreeLibrary(static_cast<HMODULE>(module)); }

HKEY DeviceRegistryRoot() { return DeviceMachineKey(); }
HANDLE NewActivationHandle() { return CreateEventW(NULL, TRUE, FALSE, NULL); }
void FreeActivationHandle(HANDLE handle) { CloseHandle(handle); }
void DeviceManagerNote(const DeviceText &text) { JqCeOutputDebugStringW(text.c_str()); }

bool CloseDeviceHandle(HANDLE h) {
    std::shared_ptr<DeviceOpen> open;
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

size_t OpenDeviceHandles() {
    Hold hold(S().lock);
    return S().opens.size();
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
    return RegisterInProcessDriver(prefix, index, driver, context);
}

extern "C" {

HANDLE WINAPI ActivateDeviceEx(LPCWSTR lpszDevKey, LPCVOID lpRegEnts, DWORD cRegEnts, LPVOID lpvParam) {
    (void)lpRegEnts; // extra values for the Active key: nothing here reads them
    (void)cRegEnts;
    return ActivateDeviceFromKey(lpszDevKey, lpvParam);
}

BOOL WINAPI DeactivateDevice(HANDLE hDevice) { return DeactivateStreamDevice(hDevice); }

HANDLE WINAPI JqCeCreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                              LPSECURITY_ATTRIBUTES sa, DWORD disposition, DWORD flags, HANDLE hTemplate) {
    if (!IsDeviceName(lpFileName)) return OpenFileAtPath(lpFileName, dwDesiredAccess, dwShareMode, sa, disposition, flags, hTemplate);
    std::shared_ptr<DeviceOpen> open = OpenStreamDevice(lpFileName, dwDesiredAccess, dwShareMode);
    if (!open) return INVALID_HANDLE_VALUE;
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
    std::shared_ptr<DeviceOpen> open; // held for the call: the driver's Close waits for it
    {
        Hold hold(S().lock);
        auto it = S().opens.find(hDevice);
        if (it != S().opens.end()) open = it->second;
    }
    if (!open) return DeviceIoControl(hDevice, code, in, inSize, out, outSize, lpBytesReturned, lpOverlapped);
    return open->IoControl(code, in, inSize, out, outSize, lpBytesReturned, lpOverlapped);
}

} // extern "C"
