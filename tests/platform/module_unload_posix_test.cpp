// module_unload_posix_test.cpp: GetModuleHandleExW for libraries the host loaded by itself, and
// FreeLibraryAndExitThread on a thread the emulation did not start (the thread unwinds, then the
// module is freed).
#include "platform_test_support.h"

#include <dlfcn.h>
#include <pthread.h>
#include <time.h>

#include <filesystem>

#include "modules/probe_module.h"

namespace {

// Loads the probe library through dlopen or LoadLibraryW and follows its lifetime with counters
// that the library itself updates. The tests drop the references one at a time and check after
// each step whether the library is still there, through the counter, the module handle and the
// host loader. The counters belong to the test program, so they are still valid while the library
// is being unloaded. Each test resets them before it registers them.
LONG volatile g_unloads = 0;
LONG volatile g_unwound = 0;

std::string ProbePath() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/jqprobe.so";
}

// RTLD_NOLOAD finds the library only if it is already loaded, but a hit still takes a reference.
// Without the dlclose this check would itself keep the library in memory.
bool HostHasLoaded(const std::string &path) {
    void *dl = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (dl) dlclose(dl);
    return dl != nullptr;
}

// The probe module opened by the host's own dlopen, its unloads counted in g_unloads (from 0).
struct HostProbe {
    void *dl = nullptr;
    void *data = nullptr;
    bool Open() {
        dl = dlopen(ProbePath().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!dl) return false;
        auto watch = reinterpret_cast<ProbeWatchUnloadFn>(dlsym(dl, "ProbeWatchUnload"));
        data = dlsym(dl, "ProbeData");
        if (!watch || !data) return false;
        g_unloads = 0;
        watch(&g_unloads);
        return true;
    }
};

// The buffer starts zeroed, so a failed call gives an empty string.
std::u16string FileNameOf(HMODULE module) {
    WCHAR name[MAX_PATH] = {0};
    GetModuleFileNameW(module, name, MAX_PATH);
    return name;
}

TEST(GetModuleHandleExWHost, ALibraryTheHostOpenedGetsAHandleWhoseReferenceOutlivesTheHosts) {
    const std::string path = ProbePath();
    struct Row {
        DWORD flags;
        bool counted;
    } const rows[] = {
        {GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, true},
        {GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.flags);
        HostProbe probe;
        ASSERT_TRUE(probe.Open()) << dlerror();
        void *data = probe.data;
        EXPECT_EQ((HMODULE)NULL, GetModuleHandleW(u"jqprobe.dll")); // not through LoadLibraryW

        HMODULE module = NULL;
        ASSERT_TRUE(GetModuleHandleExW(row.flags, reinterpret_cast<LPCWSTR>(data), &module));
        EXPECT_NE(GetModuleHandleW(NULL), module);
        EXPECT_EQ(module, GetModuleHandleW(u"jqprobe.dll"));
        EXPECT_EQ(u"\\Windows\\jqprobe.dll", FileNameOf(module));
        EXPECT_EQ(data, reinterpret_cast<void *>(GetProcAddress(module, "ProbeData")));

        dlclose(probe.dl);
        EXPECT_EQ(row.counted ? 0 : 1, g_unloads);
        EXPECT_EQ(row.counted, HostHasLoaded(path));
        if (row.counted) {
            EXPECT_EQ(module, GetModuleHandleW(u"jqprobe.dll"));
            EXPECT_TRUE(FreeLibrary(module));
            EXPECT_EQ(1, g_unloads);
            EXPECT_FALSE(HostHasLoaded(path));
        }
        // Gone either way, and the handle with it.
        SetLastError(0xdeadbeef);
        EXPECT_EQ((HMODULE)NULL, GetModuleHandleW(u"jqprobe.dll"));
        EXPECT_EQ((DWORD)ERROR_MOD_NOT_FOUND, GetLastError());
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(FreeLibrary(module));
        EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
    }
}

TEST(GetModuleHandleExWHost, AHandleGivenBackIsClosedAndTheNextHoldOpensTheSameOne) {
    // A library the host opened holds itself from an address around each call into an
    // application; the emulation gives it the same handle each time.
    HostProbe probe;
    ASSERT_TRUE(probe.Open()) << dlerror();
    void *data = probe.data;
    HMODULE first = NULL;
    ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(data), &first));
    EXPECT_TRUE(FreeLibrary(first));
    // Given back: closed for every call that takes a handle, while the host keeps the library.
    WCHAR name[MAX_PATH];
    SetLastError(0xdeadbeef);
    EXPECT_EQ(0u, GetModuleFileNameW(first, name, MAX_PATH));
    EXPECT_EQ((DWORD)ERROR_MOD_NOT_FOUND, GetLastError());
    SetLastError(0xdeadbeef);
    EXPECT_EQ(nullptr, reinterpret_cast<void *>(GetProcAddress(first, "ProbeData")));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
    EXPECT_EQ((HMODULE)NULL, GetModuleHandleW(u"jqprobe.dll"));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(FreeLibrary(first));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
    EXPECT_EQ(0, g_unloads);

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        HMODULE again = NULL;
        ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(data), &again));
        EXPECT_EQ(first, again);
        EXPECT_EQ(u"\\Windows\\jqprobe.dll", FileNameOf(again));
        EXPECT_EQ(data, reinterpret_cast<void *>(GetProcAddress(again, "ProbeData")));
        EXPECT_EQ(again, GetModuleHandleW(u"jqprobe.dll"));
        if (i == 2) dlclose(probe.dl); // the hold now keeps the library alone
        EXPECT_EQ(0, g_unloads);
        EXPECT_TRUE(FreeLibrary(again));
    }
    EXPECT_EQ(1, g_unloads);
    EXPECT_FALSE(HostHasLoaded(ProbePath()));
}

TEST(GetModuleHandleExWHost, ALibraryLoadedAtStartUpIsFoundByAddressAndThenByName) {
    // The emulation's own library: the test program was linked against it.
    HMODULE platform = NULL;
    ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                   reinterpret_cast<LPCWSTR>(&GetTickCount), &platform));
    EXPECT_NE(GetModuleHandleW(NULL), platform);
    EXPECT_EQ(platform, GetModuleHandleW(u"jqplatform.dll"));
    EXPECT_EQ(u"\\Windows\\jqplatform.dll", FileNameOf(platform));
    EXPECT_EQ(reinterpret_cast<void *>(&GetTickCount), reinterpret_cast<void *>(GetProcAddress(platform, "GetTickCount")));
    HMODULE again = NULL;
    // A different function of the same library must give the same handle. The count is unchanged,
    // so the single FreeLibrary below is enough.
    ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   reinterpret_cast<LPCWSTR>(&CreateThread), &again));
    EXPECT_EQ(platform, again);
    EXPECT_TRUE(FreeLibrary(platform)); // the one reference taken: the handle goes, the library stays
    EXPECT_EQ((HMODULE)NULL, GetModuleHandleW(u"jqplatform.dll"));
    // The call shows that the library's code is still mapped after its handle has gone.
    EXPECT_NE(0u, GetTickCount());
}

// Carries a Win32 thread routine and its argument through the single pointer that pthread_create
// passes on. It lives on the test's stack, so the thread has to be joined before the test returns.
struct HostThread {
    LPTHREAD_START_ROUTINE routine;
    ProbeExit *request;
};

void *HostThreadMain(void *parameter) {
    HostThread *thread = static_cast<HostThread *>(parameter);
    thread->routine(thread->request);
    return parameter; // not reached: FreeLibraryAndExitThread ends the thread
}

TEST(FreeLibraryAndExitThreadHost, AThreadTheEmulationDidNotStartEndsAndTheModuleUnloads) {
    HMODULE module = LoadLibraryW(u"jqprobe.dll");
    ASSERT_NE((HMODULE)NULL, module);
    auto watch = Export<ProbeWatchUnloadFn>(module, "ProbeWatchUnload");
    auto exitRoutine = Export<ProbeExitRoutineFn>(module, "ProbeExitRoutine");
    ASSERT_TRUE(watch && exitRoutine);
    g_unloads = 0;
    g_unwound = 0;
    watch(&g_unloads);
    jqtest::Handle referenced(CreateEventW(NULL, TRUE, FALSE, NULL));
    jqtest::Handle go(CreateEventW(NULL, TRUE, FALSE, NULL));
    // The 3 is the exit code. module starts as NULL and is filled in by the thread before it
    // signals referenced.
    ProbeExit request = {referenced, go, 3, &g_unwound, NULL};
    HostThread host = {exitRoutine(), &request};
    pthread_t thread;
    ASSERT_EQ(0, pthread_create(&thread, nullptr, HostThreadMain, &host));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(referenced, 5000));
    EXPECT_EQ(module, request.module);
    // Gives up the load's reference only after the thread has taken its own; otherwise the code
    // that the thread is running could be unloaded.
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(0, g_unloads);
    SetEvent(go);
    timespec deadline;
    // pthread_timedjoin_np takes an absolute time on the realtime clock, so the limit is now plus
    // 5 seconds.
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += 5;
    // Starts as &host, which is also what HostThreadMain would return, so a null result can come
    // only from the thread being ended early.
    void *result = &host;
    int joined = pthread_timedjoin_np(thread, &result, &deadline);
    ASSERT_EQ(0, joined);
    EXPECT_EQ(nullptr, result); // ended by pthread_exit, not by a return
    EXPECT_EQ(1, g_unloads);
    // pthread_exit unwinds: the module's frame ran its destructor, while the module was still there.
    EXPECT_EQ(1, g_unwound);
    EXPECT_FALSE(HostHasLoaded(ProbePath()));
}

} // namespace
