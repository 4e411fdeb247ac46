// activation.cpp: makes the engine the device "SDL0:" — loaded from its registry key as a device
// does at boot, or registered in-process — and takes it down again.
#include "emulator/sdl_emulator.h"

#include <mutex>
#include <string>

#ifndef _WIN32
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#endif

#include "platform/emulation.h"

namespace jqemu {

namespace {

using WString = std::basic_string<WCHAR>;

const WCHAR kDriverKey[] = TEXT("Drivers\\BuiltIn\\SDL");

std::mutex g_lock;
HANDLE g_device = nullptr;  // from ActivateDeviceEx or RegisterStreamDriver

// This module's file, as a UTF-8 host path.
std::string ThisModulePath() {
#ifdef _WIN32
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&SDL_Init), &self))
        return std::string();
    WCHAR path[MAX_PATH];
    DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
    std::u16string wide(path, path + n);
    return jqplat::ToUtf8(wide);
#else
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&SDL_Init), &info) == 0 || info.dli_fname == nullptr) return std::string();
    char resolved[PATH_MAX];
    return realpath(info.dli_fname, resolved) != nullptr ? resolved : info.dli_fname;
#endif
}

// The "Dll" value naming this module. The device manager looks a value "x.dll" up in its search
// folders as x.dll, libx.dll or libx.so, so the value is the plain Windows name and this module's
// folder joins those folders: the same value works for the Linux and the mingw-w64 build.
WString ThisModuleForRegistry() {
    std::string path = ThisModulePath();
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (slash != std::string::npos) jqplat::AddModuleSearchFolder(path.substr(0, slash));
    if (name.compare(0, 3, "lib") == 0) name.erase(0, 3);
    size_t ext = name.find('.');
    if (ext != std::string::npos) name.erase(ext);
    if (name.empty()) name = "jqemulator";
    std::u16string value = jqplat::FromUtf8(name + ".dll");
    return WString(value.begin(), value.end());
}

bool WriteDriverKey() {
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kDriverKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                        &key, &disposition) != ERROR_SUCCESS)
        return false;
    WString dll = ThisModuleForRegistry();
    const WCHAR prefix[] = TEXT("SDL");
    DWORD index = 0;
    bool ok = RegSetValueExW(key, TEXT("Dll"), 0, REG_SZ, reinterpret_cast<const BYTE *>(dll.c_str()),
                             DWORD((dll.size() + 1) * sizeof(WCHAR))) == ERROR_SUCCESS &&
              RegSetValueExW(key, TEXT("Prefix"), 0, REG_SZ, reinterpret_cast<const BYTE *>(prefix),
                             DWORD(sizeof prefix)) == ERROR_SUCCESS &&
              RegSetValueExW(key, TEXT("Index"), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&index),
                             DWORD(sizeof index)) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

} // namespace

HANDLE Engine::Activate() {
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_device != nullptr) return g_device;
    if (!WriteDriverKey()) return nullptr;
    g_device = ActivateDeviceEx(kDriverKey, nullptr, 0, nullptr);
    return g_device;
}

HANDLE Engine::RegisterInProcess() {
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_device != nullptr) return g_device;
    jqplat::StreamDriver driver{SDL_Init, SDL_Deinit, SDL_Open, SDL_Close, SDL_IOControl};
    g_device = jqplat::RegisterStreamDriver(u"SDL", 0, driver, u"Drivers\\BuiltIn\\SDL");
    return g_device;
}

BOOL Engine::Deactivate() {
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_device == nullptr) return FALSE;
    BOOL ok = DeactivateDevice(g_device);
    g_device = nullptr;
    return ok;
}

} // namespace jqemu
