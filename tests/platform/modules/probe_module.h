// probe_module.h: what the platform tests and their probe module (probe_module.cpp, loaded with
// LoadLibraryW as jqprobe.dll) share. Exports are plain C, without WINAPI, so that their names are
// the same on every target.
#ifndef TESTS_PLATFORM_MODULES_PROBE_MODULE_H
#define TESTS_PLATFORM_MODULES_PROBE_MODULE_H

#include "platform/winapi.h"

// Handed to the module's exit routine as the thread parameter. It lives in the test's memory, which
// outlives the module.
struct ProbeExit {
    HANDLE referenced;      // set once the thread holds its own reference to the module
    HANDLE go;              // the thread waits for it (5 s at most), then ends
    DWORD exitCode;         // what FreeLibraryAndExitThread is given
    LONG volatile *unwound; // counts destructors run in the routine's frame: must stay 0
    HMODULE module;         // out: the handle the thread took with GetModuleHandleExW
};

// Counts the runs of the module's static destructors into *count (NULL: no longer counted).
typedef void (*ProbeWatchUnloadFn)(LONG volatile *count);
// A routine for CreateThread (parameter: ProbeExit) that takes a reference to its own module,
// then ends with FreeLibraryAndExitThread on it.
typedef LPTHREAD_START_ROUTINE (*ProbeExitRoutineFn)(void);
// The address of a variable of the module.
typedef const void *(*ProbeDataFn)(void);
// Has the module's static destructors call hook(argument) as it unloads (NULL: nothing).
typedef void (*ProbeUnloadHook)(void *argument);
typedef void (*ProbeCallOnUnloadFn)(ProbeUnloadHook hook, void *argument);

// An export of the module as the function type it has.
template <class F> F Export(HMODULE module, const char *name) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)(void)>(GetProcAddress(module, name)));
}

#endif
