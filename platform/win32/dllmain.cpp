// dllmain.cpp: the jqplatform DLL's entry point: remembers its module, drops the device registry at exit.
#include "internal.h"

namespace jqplat::detail {
HMODULE g_self = NULL;
void DropDeviceRegistry();
} // namespace jqplat::detail

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        jqplat::detail::g_self = instance;
        DisableThreadLibraryCalls(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        // Registry calls load nothing, so they are safe here; the key must not outlive the process.
        jqplat::detail::DropDeviceRegistry();
    }
    return TRUE;
}
