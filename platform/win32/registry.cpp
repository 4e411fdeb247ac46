// registry.cpp: the device's HKEY_LOCAL_MACHINE on the desktop, and ResetRegistry.
//
// A device has its own registry; the desktop's HKLM is the host's, shared by every program and
// writable only by administrators. So HKLM, as the compat layer's callers name it, is the key
// HKCU\Software\JQ_Device\HKLM.<process id>: empty when the process starts, gone when it ends,
// private to the process like the Linux emulation's registry. Everything below it is the real
// Win32 registry. Keys left by a process that died are removed by the next one.
#include "internal.h"

#include <vector>

namespace jqplat::detail {
namespace {

const wchar_t kBase[] = L"Software\\JQ_Device";

SRWLOCK g_lock = SRWLOCK_INIT;
HKEY g_machine = NULL;
std::wstring g_machinePath;

void RemoveStaleTrees() {
    HKEY base;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kBase, 0, KEY_READ | KEY_WRITE, &base) != ERROR_SUCCESS) return;
    std::vector<std::wstring> stale;
    WCHAR name[64];
    for (DWORD i = 0;; ++i) {
        DWORD n = 64;
        if (RegEnumKeyExW(base, i, name, &n, NULL, NULL, NULL, NULL) != ERROR_SUCCESS) break;
        DWORD pid = 0;
        if (swscanf(name, L"HKLM.%lu", &pid) != 1) continue;
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
        bool alive = process && WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
        if (process) CloseHandle(process);
        if (!alive) stale.push_back(name);
    }
    for (const auto &s : stale) RegDeleteTreeW(base, s.c_str());
    RegCloseKey(base);
}

// Windows CE ignores samDesired and its documentation asks for 0; the desktop grants a handle only
// what was asked for, so that a 0 handle could neither read nor write. A 0 asks for everything, or
// for reading where the key grants no more.
template <typename Open> LONG WithCeAccess(REGSAM samDesired, Open open) {
    if (samDesired != 0) return open(samDesired);
    LONG rc = open(KEY_ALL_ACCESS);
    return rc == ERROR_ACCESS_DENIED ? open(KEY_READ) : rc;
}

} // namespace

HKEY DeviceMachineKey() {
    Hold hold(g_lock);
    if (!g_machine) {
        RemoveStaleTrees();
        WCHAR name[64];
        swprintf(name, 64, L"HKLM.%lu", (unsigned long)GetCurrentProcessId());
        g_machinePath = std::wstring(kBase) + L"\\" + name;
        RegDeleteTreeW(HKEY_CURRENT_USER, g_machinePath.c_str()); // a recycled process id
        RegCreateKeyExW(HKEY_CURRENT_USER, g_machinePath.c_str(), 0, NULL, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, NULL, &g_machine, NULL);
    }
    return g_machine;
}

void DropDeviceRegistry() {
    Hold hold(g_lock);
    if (!g_machine) return;
    RegCloseKey(g_machine);
    g_machine = NULL;
    RegDeleteTreeW(HKEY_CURRENT_USER, g_machinePath.c_str());
}

} // namespace jqplat::detail

using namespace jqplat;
using namespace jqplat::detail;

JQ_EXPORT void jqplat::ResetRegistry() {
    // Deleting what is below the key, not the key, keeps handles to it valid.
    HKEY machine = DeviceMachineKey();
    std::vector<std::wstring> names;
    WCHAR name[256];
    for (DWORD i = 0;; ++i) {
        DWORD n = 256;
        if (RegEnumKeyExW(machine, i, name, &n, NULL, NULL, NULL, NULL) != ERROR_SUCCESS) break;
        names.push_back(name);
    }
    for (const auto &n : names) RegDeleteTreeW(machine, n.c_str());
    RegDeleteTreeW(machine, NULL); // the values of the key itself
    NotifyChange();
}

extern "C" {

LONG WINAPI JqCeRegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions,
                                REGSAM samDesired, LPSECURITY_ATTRIBUTES sa, PHKEY phkResult, LPDWORD lpdwDisposition) {
    return WithCeAccess(samDesired, [&](REGSAM access) {
        return RegCreateKeyExW(MapRootKey(hKey), lpSubKey, Reserved, lpClass, dwOptions, access, sa, phkResult,
                               lpdwDisposition);
    });
}

LONG WINAPI JqCeRegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult) {
    return WithCeAccess(samDesired, [&](REGSAM access) {
        return RegOpenKeyExW(MapRootKey(hKey), lpSubKey, ulOptions, access, phkResult);
    });
}

LONG WINAPI JqCeRegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                                 LPDWORD lpcbData) {
    return RegQueryValueExW(MapRootKey(hKey), lpValueName, lpReserved, lpType, lpData, lpcbData);
}

LONG WINAPI JqCeRegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE *lpData,
                               DWORD cbData) {
    return RegSetValueExW(MapRootKey(hKey), lpValueName, Reserved, dwType, lpData, cbData);
}

LONG WINAPI JqCeRegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
    return RegDeleteValueW(MapRootKey(hKey), lpValueName);
}

LONG WINAPI JqCeRegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) { return RegDeleteKeyW(MapRootKey(hKey), lpSubKey); }

} // extern "C"
