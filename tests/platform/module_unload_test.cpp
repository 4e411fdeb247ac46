// module_unload_test.cpp: GetModuleHandleExW and FreeLibraryAndExitThread with the probe module
// (modules/probe_module.cpp): which module an address is in, which calls take a reference, and a
// module's thread that drops the last reference to its own module.
#include "platform_test_support.h"

#include <vector>

#include "modules/probe_module.h"

namespace {

// The counters the probe module's destructors update; static, so that they outlive any module.
LONG volatile g_unloads = 0;
LONG volatile g_unwound = 0;
// Kept apart from g_unloads because the pinned module stays loaded beside the later tests, each of
// which resets and checks g_unloads for its own copy.
LONG volatile g_pinnedUnloads = 0;
int g_mainData = 7;

// Not called in this test file: it is used only for its address, as g_mainData is, to give one
// code and one data address inside the main program.
void MainCode() { g_mainData = g_mainData + 1; }

// With the FROM_ADDRESS flag the name parameter carries an address instead of text, so this is a
// cast only and the result must not be read as a string.
LPCWSTR AsName(const void *address) { return reinterpret_cast<LPCWSTR>(address); }

// The probe module loaded once more, with its exports.
struct Probe {
    // Load takes one reference and the struct has no destructor, so each test must give that
    // reference back with FreeLibrary itself.
    HMODULE module = NULL;
    ProbeWatchUnloadFn watch = nullptr;
    ProbeExitRoutineFn exitRoutine = nullptr;
    ProbeDataFn data = nullptr;

    // Loads 'name' and has its unloads counted in *unloads (reset to 0).
    bool Load(LPCWSTR name, LONG volatile *unloads) {
        module = LoadLibraryW(name);
        if (!module) return false;
        watch = Export<ProbeWatchUnloadFn>(module, "ProbeWatchUnload");
        exitRoutine = Export<ProbeExitRoutineFn>(module, "ProbeExitRoutine");
        data = Export<ProbeDataFn>(module, "ProbeData");
        if (!watch || !exitRoutine || !data) return false;
        *unloads = 0;
        // The registration lives in the module's own static object, so it is lost when the module
        // unloads and has to be made again on each load.
        watch(unloads);
        return true;
    }
};

// Each row starts from a fresh load with one reference, makes the call, then frees the load's
// reference. Whether the module unloads at that moment shows if the call took a reference of its
// own.
TEST(GetModuleHandleExW, FindsTheModuleOfAnAddressOrNameAndCountsAReferenceUnlessAskedNotTo) {
    enum class Where { MainCode, MainData, ModuleCode, ModuleData, ModuleName, NoName };
    const DWORD from = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS;
    const DWORD unchanged = GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    struct Row {
        const char *what;
        Where where;
        DWORD flags;
    } const rows[] = {
        {"code of the main program", Where::MainCode, from},
        {"code of the main program, count unchanged", Where::MainCode, from | unchanged},
        {"data of the main program", Where::MainData, from},
        {"code of the module", Where::ModuleCode, from},
        {"code of the module, count unchanged", Where::ModuleCode, from | unchanged},
        {"data of the module", Where::ModuleData, from},
        {"data of the module, count unchanged", Where::ModuleData, from | unchanged},
        {"the module by name", Where::ModuleName, 0},
        {"the module by name, count unchanged", Where::ModuleName, unchanged},
        {"no name: the main program", Where::NoName, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Probe probe;
        ASSERT_TRUE(probe.Load(TEXT("jqprobe.dll"), &g_unloads));
        LPCWSTR name = NULL;
        switch (row.where) {
        case Where::MainCode: name = AsName(reinterpret_cast<const void *>(&MainCode)); break;
        case Where::MainData: name = AsName(&g_mainData); break;
        // An exported function serves as an address in the module's code, while the variable
        // ProbeData returns serves as one in its data.
        case Where::ModuleCode: name = AsName(reinterpret_cast<const void *>(probe.watch)); break;
        case Where::ModuleData: name = AsName(probe.data()); break;
        // Spelled in other letter case than the load, so the lookup by name has to ignore case.
        case Where::ModuleName: name = TEXT("JQPROBE.dll"); break;
        case Where::NoName: break;
        }
        const bool inModule = row.where == Where::ModuleCode || row.where == Where::ModuleData ||
                              row.where == Where::ModuleName;
        // Rows that find the main program are never counted here, since their call adds nothing to
        // the probe. For example, ModuleCode with FROM_ADDRESS alone leaves g_unloads at 0 after
        // the first FreeLibrary and 1 after the second; with UNCHANGED_REFCOUNT added it is 1
        // after the first.
        const bool counted = inModule && !(row.flags & unchanged);

        // Starts as a value that is no real handle, so a call that succeeds without writing its
        // output fails the comparison below.
        HMODULE found = (HMODULE)(INT_PTR)0x1234;
        ASSERT_TRUE(GetModuleHandleExW(row.flags, name, &found));
        EXPECT_EQ(inModule ? probe.module : GetModuleHandleW(NULL), found);
        // The load's own reference: the last one unless the call took another.
        EXPECT_TRUE(FreeLibrary(probe.module));
        EXPECT_EQ(counted ? 0 : 1, g_unloads);
        if (counted) {
            EXPECT_EQ(probe.module, GetModuleHandleW(TEXT("jqprobe.dll")));
            EXPECT_TRUE(FreeLibrary(found));
            EXPECT_EQ(1, g_unloads);
        }
        EXPECT_EQ((HMODULE)NULL, GetModuleHandleW(TEXT("jqprobe.dll")));
    }
}

TEST(GetModuleHandleExW, EachReferenceFromAnAddressIsOneLoadOfItsOwn) {
    // As a library holds its own module around each call into an application: several holds at
    // once, given back in any order around the load that keeps the module; it unloads with the
    // last reference, whichever that is.
    struct Row {
        const char *what;
        int holds;
        bool loadFreedFirst;
    } const rows[] = {
        {"one hold, the load freed first", 1, true},
        {"three holds, the load freed first", 3, true},
        {"three holds, the load freed last", 3, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Probe probe;
        ASSERT_TRUE(probe.Load(TEXT("jqprobe.dll"), &g_unloads));
        // With three holds and the load freed first, the references go 1, 4, 1 in round 0, then 4,
        // 3, 0 in round 1.
        for (int round = 0; round < 2; ++round) { // taken and given back twice over
            std::vector<HMODULE> holds;
            for (int i = 0; i < row.holds; ++i) {
                HMODULE held = NULL;
                ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, AsName(probe.data()), &held));
                EXPECT_EQ(probe.module, held);
                holds.push_back(held);
            }
            // Only in the last round: without the load's reference the module is gone after the
            // holds are returned, and the next round could no longer call probe.data().
            if (round == 1 && row.loadFreedFirst) {
                EXPECT_TRUE(FreeLibrary(probe.module));
            }
            for (HMODULE held : holds) {
                // Checked before each release, so an unload that comes one reference too early is
                // caught at the hold where it happens.
                EXPECT_EQ(0, g_unloads);
                EXPECT_TRUE(FreeLibrary(held));
            }
        }
        if (!row.loadFreedFirst) {
            EXPECT_EQ(0, g_unloads);
            EXPECT_TRUE(FreeLibrary(probe.module));
        }
        EXPECT_EQ(1, g_unloads);
        EXPECT_EQ((HMODULE)NULL, GetModuleHandleW(TEXT("jqprobe.dll")));
    }
}

TEST(GetModuleHandleExW, RefusesWhatItCannotAnswer) {
    // A local variable lies on the thread's stack, which belongs to no loaded module.
    int onTheStack = 0;
    struct Row {
        const char *what;
        DWORD flags;
        LPCWSTR name;
        bool noOutput;
        DWORD error;
    } const rows[] = {
        {"no place for the handle", 0, NULL, true, ERROR_INVALID_PARAMETER},
        {"pinned and count unchanged at once",
         GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, NULL, false,
         ERROR_INVALID_PARAMETER},
        {"an unknown flag", 0x8, NULL, false, ERROR_INVALID_PARAMETER},
        {"a module that is not loaded", 0, TEXT("jq_no_such_module.dll"), false, ERROR_MOD_NOT_FOUND},
        {"an address in no module", GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, AsName(&onTheStack), false,
         ERROR_MOD_NOT_FOUND},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        HMODULE found = (HMODULE)(INT_PTR)0x1234;
        // A marker value, so that an error code left by an earlier call cannot pass for the one
        // expected here.
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(GetModuleHandleExW(row.flags, row.name, row.noOutput ? NULL : &found));
        EXPECT_EQ(row.error, GetLastError());
        if (!row.noOutput) {
            // A failed call must also clear the output, which held 0x1234 before it.
            EXPECT_EQ((HMODULE)NULL, found);
        }
    }
}

TEST(GetModuleHandleExW, APinnedModuleStaysLoadedWhateverIsFreed) {
    Probe probe;
    // A separate module file is pinned, because a pinned jqprobe.dll would stay loaded and the
    // other tests expect it to be gone after their last FreeLibrary.
    ASSERT_TRUE(probe.Load(TEXT("jqprobe_pinned.dll"), &g_pinnedUnloads));
    HMODULE pinned = NULL;
    ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                   AsName(probe.data()), &pinned));
    EXPECT_EQ(probe.module, pinned);
    // More releases than the single load took: each still reports success and none of them unloads
    // the module.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(FreeLibrary(pinned));
    EXPECT_EQ(0, g_pinnedUnloads);
    EXPECT_EQ(pinned, GetModuleHandleW(TEXT("jqprobe_pinned.dll")));
    EXPECT_EQ(probe.data, Export<ProbeDataFn>(pinned, "ProbeData"));
    // Stops the counting, so the module's static destructor leaves g_pinnedUnloads alone when it
    // runs at process end.
    probe.watch(NULL); // it stays until the process ends
}

// Two events keep the test and the module's thread in step: the thread takes its reference and
// signals the first, the test checks the counts while the thread waits, then the second lets it
// finish.
TEST(FreeLibraryAndExitThread, AModuleThreadFreesItsModuleAndEndsWithTheCodeWithoutUnwinding) {
    struct Row {
        const char *what;
        DWORD exitCode;
        bool testKeepsReference; // else the thread's reference is the last one
    } const rows[] = {
        {"the thread holds the last reference", 0x5EC, false},
        {"the test holds one more", 0, true},
        {"the last reference, code 0xFFFFFFFF", 0xFFFFFFFFu, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Probe probe;
        ASSERT_TRUE(probe.Load(TEXT("jqprobe.dll"), &g_unloads));
        g_unwound = 0;
        jqtest::Handle referenced(CreateEventW(NULL, TRUE, FALSE, NULL));
        jqtest::Handle go(CreateEventW(NULL, TRUE, FALSE, NULL));
        // The thread reads and writes this struct on the test's stack, so the thread has to end
        // before the row's scope does; the wait after SetEvent(go) sees to that.
        ProbeExit request = {referenced, go, row.exitCode, &g_unwound, NULL};
        jqtest::Handle thread(CreateThread(NULL, 0, probe.exitRoutine(), &request, 0, NULL));
        ASSERT_TRUE(thread.valid());
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(referenced, 5000));
        // Readable only after the wait, because the thread stores the handle before it signals the
        // event.
        EXPECT_EQ(probe.module, request.module);
        if (!row.testKeepsReference) {
            EXPECT_TRUE(FreeLibrary(probe.module));
        }
        EXPECT_EQ(0, g_unloads); // the thread's reference holds it
        // A zero timeout only polls: the thread must still be waiting for go, running code of a
        // module that its own reference keeps loaded.
        EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(thread, 0));

        SetEvent(go);
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 5000));
        // Differs from the exit code of every row, so an unwritten result is noticed.
        DWORD code = 0x1234;
        EXPECT_TRUE(GetExitCodeThread(thread, &code));
        EXPECT_EQ(row.exitCode, code);
        // The routine's frame holds a guard whose destructor would raise this counter; a thread
        // ended by FreeLibraryAndExitThread leaves without running it.
        EXPECT_EQ(0, g_unwound);
        // With the test's reference kept, the thread's release leaves one and the count stays 0;
        // otherwise the thread dropped the last one and the count is 1.
        EXPECT_EQ(row.testKeepsReference ? 0 : 1, g_unloads);
        EXPECT_EQ(row.testKeepsReference ? probe.module : (HMODULE)NULL, GetModuleHandleW(TEXT("jqprobe.dll")));
        if (row.testKeepsReference) {
            EXPECT_TRUE(FreeLibrary(probe.module));
            EXPECT_EQ(1, g_unloads);
        }
    }
}

} // namespace
