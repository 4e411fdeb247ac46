/* registry_calls.h: the registry calls src/ makes, declared once for both layers. Plain C.
 *
 * The Linux emulation implements them by their own names (platform/posix/registry.h); desktop
 * Windows has them already, and platform/win32/ce_compat.h reaches them through its own functions
 * JqCe<name>, which give HKEY_LOCAL_MACHINE the device's meaning. Each layer says first how it
 * exports them (REGISTRY_API) and under which name (REGISTRY_CALL). */
#ifndef PLATFORM_REGISTRY_CALLS_H
#define PLATFORM_REGISTRY_CALLS_H

#if !defined(REGISTRY_API) || !defined(REGISTRY_CALL)
#error "define REGISTRY_API and REGISTRY_CALL before including platform/registry_calls.h"
#endif

#ifdef __cplusplus
extern "C" {
#endif

REGISTRY_API LONG WINAPI REGISTRY_CALL(RegCreateKeyExW)(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass,
                                                        DWORD dwOptions, REGSAM samDesired,
                                                        LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                                                        LPDWORD lpdwDisposition);
REGISTRY_API LONG WINAPI REGISTRY_CALL(RegOpenKeyExW)(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                                                      PHKEY phkResult);
REGISTRY_API LONG WINAPI REGISTRY_CALL(RegQueryValueExW)(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved,
                                                         LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
REGISTRY_API LONG WINAPI REGISTRY_CALL(RegSetValueExW)(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType,
                                                       const BYTE *lpData, DWORD cbData);
REGISTRY_API LONG WINAPI REGISTRY_CALL(RegDeleteValueW)(HKEY hKey, LPCWSTR lpValueName);
REGISTRY_API LONG WINAPI REGISTRY_CALL(RegDeleteKeyW)(HKEY hKey, LPCWSTR lpSubKey);

#ifdef __cplusplus
}
#endif

#endif
