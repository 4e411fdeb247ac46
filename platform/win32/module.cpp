// module.cpp: GetProcAddressW, the wide-named lookup of Windows CE.
#include "internal.h"

using namespace jqplat::detail;

extern "C" {

FARPROC WINAPI GetProcAddressW(HMODULE hModule, LPCWSTR lpProcName) {
    // An ordinal passes as a small integer in place of the name, as with GetProcAddress.
    if ((ULONG_PTR)lpProcName >> 16 == 0) return GetProcAddress(hModule, (LPCSTR)lpProcName);
    std::string name = Utf8(lpProcName);
    return GetProcAddress(hModule, name.c_str());
}

} // extern "C"
