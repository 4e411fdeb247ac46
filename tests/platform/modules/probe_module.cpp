// probe_module.cpp: the module the platform tests load and unload (see probe_module.h).
#include "probe_module.h"

#ifdef _WIN32
#define PROBE_EXPORT extern "C" __declspec(dllexport)
#else
#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

// A static object: its destructor runs when the module is unloaded.
struct UnloadCounter {
    // Stays null until ProbeWatchUnload is called, so an unload nobody watches counts nothing.
    LONG volatile *count = nullptr;
    ~UnloadCounter() {
        if (count) InterlockedIncrement(count);
    }
} g_unloads;

// Another, for the test's code to run inside the unload.
struct UnloadHook {
    ProbeUnloadHook hook = nullptr;
    void *argument = nullptr;
    ~UnloadHook() {
        if (hook) hook(argument);
    }
} g_unloadHook;

int g_data = 0x5EED;

struct CountOnUnwind {
    LONG volatile *count;
    ~CountOnUnwind() { InterlockedIncrement(count); }
};

DWORD WINAPI ExitRoutine(LPVOID parameter) {
    ProbeExit *request = static_cast<ProbeExit *>(parameter);
    // Built before the first possible return: the early return below unwinds the frame and counts
    // one, while the normal path leaves through a call that never returns.
    CountOnUnwind guard{request->unwound};
    HMODULE self = NULL;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&ExitRoutine), &self))
        return GetLastError();
    request->module = self;
    // Set only after module is stored, so a waiter can read that field at once.
    SetEvent(request->referenced);
    WaitForSingleObject(request->go, 5000);
    // Releases and exits in one call, since code following a plain FreeLibrary might already be
    // unmapped.
    FreeLibraryAndExitThread(self, request->exitCode);
}

} // namespace

PROBE_EXPORT void ProbeWatchUnload(LONG volatile *count) { g_unloads.count = count; }

PROBE_EXPORT LPTHREAD_START_ROUTINE ProbeExitRoutine(void) { return &ExitRoutine; }

PROBE_EXPORT const void *ProbeData(void) { return &g_data; }

PROBE_EXPORT void ProbeCallOnUnload(ProbeUnloadHook hook, void *argument) {
    g_unloadHook.hook = hook;
    g_unloadHook.argument = argument;
}
