// loaded_library.h: the library module loaded as an application loads it, with the exports the
// fault loops call. Its calls into the platform are then the module's own, which the emulation's
// fail-Nth counter tells apart from the emulator's and the test's (platform/posix/faults.h).
#ifndef TESTS_LIBRARY_SUPPORT_LOADED_LIBRARY_H
#define TESTS_LIBRARY_SUPPORT_LOADED_LIBRARY_H

#include <gtest/gtest.h>

#include "JQ_Barcode2D_SE4500.h"
#include "platform/winapi.h"

namespace jqtest {

// The module name the fail-Nth counter matches the library's code by.
inline constexpr char kLibraryModule[] = "libJQ_Barcode2D_SE4500";

struct LoadedLibrary {
    HMODULE module = nullptr;
    int(WINAPI *Open)(HWND) = nullptr;
    int(WINAPI *Close)() = nullptr;
    int(WINAPI *ScanStart)(UINT_PTR) = nullptr;
    int(WINAPI *SetReceiveType)(int) = nullptr;
    int(WINAPI *SetSoundType)(int, int) = nullptr;
    int(WINAPI *SetTimeOut)(int) = nullptr;
    int(WINAPI *SetSetupCode93)(int, int, int) = nullptr;
    int(WINAPI *GetSetupCode93)(int *, int *, int *) = nullptr;
    int(WINAPI *SetSymboleEnable)(ModuleSetting) = nullptr;
    int(WINAPI *GetSymboleEnable)(ModuleSetting *) = nullptr;
    int(WINAPI *PreviewStart)(const BYTE *) = nullptr;
    int(WINAPI *PreviewStop)() = nullptr;

    // Loads the module and binds every export above (a failure is reported to the test).
    void Load() {
        module = LoadLibraryW(TEXT("JQ_Barcode2D_SE4500.dll"));
        ASSERT_NE(module, nullptr) << "error " << GetLastError();
        Bind(Open, "JQImagerOpen");
        Bind(Close, "JQImagerClose");
        Bind(ScanStart, "JQImagerScanStart");
        Bind(SetReceiveType, "JQImagerSetReceiveType");
        Bind(SetSoundType, "JQImagerSetSoundType");
        Bind(SetTimeOut, "JQImagerSetTimeOut");
        Bind(SetSetupCode93, "JQImagerSetSetupCode93");
        Bind(GetSetupCode93, "JQImagerGetSetupCode93");
        Bind(SetSymboleEnable, "JQImagerSetSymboleEnable");
        Bind(GetSymboleEnable, "JQImagerGetSymboleEnable");
        Bind(PreviewStart, "JQImagerPreviewStart");
        Bind(PreviewStop, "JQImagerPreviewStop");
    }
    // Closes and unloads.
    void Unload() {
        if (!module) return;
        Close();
        FreeLibrary(module);
        module = nullptr;
    }

private:
    template <typename Fn> void Bind(Fn &fn, const char *name) {
        // Through void (*)(void), the one function type GCC lets any other be cast from without a word.
        fn = reinterpret_cast<Fn>(reinterpret_cast<void (*)(void)>(GetProcAddress(module, name)));
        ASSERT_NE(fn, nullptr) << name;
    }
};

} // namespace jqtest

#endif
