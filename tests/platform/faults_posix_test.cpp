// faults_posix_test.cpp: the fail-Nth counter — which calls it counts, the failure each gives, and
// how it tells callers apart.
#include "platform_test_support.h"

#include "platform/posix/faults.h"

namespace {

// Each test that arms the counter does so with FailNthCall, then makes calls through the small
// functions below and reads the outcome from CallFaults. The counter is shared by the whole
// program, so these tests end with ClearCallFaults; otherwise a later test could run into a
// failure it did not ask for. This name is passed as the module whose calls are to count.
const char kThisProgram[] = "platform_tests";

struct FamilyCase {
    const char *name;
    unsigned family;
    // Makes one call of the family; true when it succeeded. Its failure's last error goes to *error.
    bool (*call)(DWORD *error);
    DWORD expectedError;
};

// The last error is read before CloseHandle can overwrite it. It means something only after a
// failure, and the tests look at it only then.
bool Event(DWORD *error) {
    HANDLE h = CreateEventW(NULL, FALSE, FALSE, NULL);
    *error = GetLastError();
    if (h) CloseHandle(h);
    return h != NULL;
}
// The event is created signalled, so a wait of 0 ms succeeds unless the counter makes it fail.
bool Wait(DWORD *error) {
    HANDLE h = CreateEventW(NULL, TRUE, TRUE, NULL);
    DWORD rc = WaitForSingleObject(h, 0);
    *error = GetLastError();
    CloseHandle(h);
    return rc == WAIT_OBJECT_0;
}
bool Alloc(DWORD *error) {
    HLOCAL block = LocalAlloc(LMEM_FIXED, 16);
    *error = GetLastError();
    if (block) LocalFree(block);
    return block != NULL;
}
bool Registry(DWORD *error) {
    // Starts out non-null, so the check below shows that the failing call itself sets the key to
    // null.
    HKEY key = reinterpret_cast<HKEY>(1);
    // Registry calls return their error code, so rc, not the last error, is handed to the caller.
    LONG rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, TEXT("Software\\FailNth"), 0, NULL, 0, 0, NULL, &key, NULL);
    *error = DWORD(rc);
    if (rc == ERROR_SUCCESS) RegCloseKey(key);
    else EXPECT_EQ(key, HKEY(NULL));
    return rc == ERROR_SUCCESS;
}
bool Create(DWORD *error) {
    // CREATE_ALWAYS lets the call succeed again although the call before left the file there.
    // Failure is INVALID_HANDLE_VALUE here, not null.
    HANDLE h = CreateFileW(TEXT("\\faults.txt"), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    *error = GetLastError();
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return h != INVALID_HANDLE_VALUE;
}

TEST(FailNth, TheNthCallOfAFamilyFailsOnceAsTheRealCallFails) {
    jqtest::FileFolder folder; // a device root of the test's own for the file it creates
    const FamilyCase cases[] = {
        {"event", jqplat::kCallEventCreate, Event, ERROR_NOT_ENOUGH_MEMORY},
        {"wait", jqplat::kCallWait, Wait, ERROR_INVALID_HANDLE},
        {"local heap", jqplat::kCallLocalHeap, Alloc, ERROR_NOT_ENOUGH_MEMORY},
        {"registry", jqplat::kCallRegistry, Registry, ERROR_ACCESS_DENIED},
        {"file create", jqplat::kCallFileCreate, Create, ERROR_ACCESS_DENIED},
    };
    for (const FamilyCase &c : cases) {
        SCOPED_TRACE(c.name);
        // With 3, calls one and two succeed, the third fails and the fourth succeeds. Arming also
        // starts the count afresh, as each row ends with 4 counted calls.
        jqplat::FailNthCall(c.family, 3, kThisProgram);
        DWORD error = 0;
        EXPECT_TRUE(c.call(&error));
        EXPECT_TRUE(c.call(&error));
        EXPECT_FALSE(c.call(&error));
        EXPECT_EQ(error, c.expectedError);
        EXPECT_TRUE(c.call(&error)) << "the failure is not repeated";
        jqplat::CallFaultReport report = jqplat::CallFaults();
        EXPECT_TRUE(report.injected);
        EXPECT_EQ(report.family, c.family);
        // Four calls were made and exactly four counted, so the clean-up calls in the helpers,
        // such as LocalFree and RegCloseKey, do not count towards their families.
        EXPECT_EQ(report.counted, 4u);
        EXPECT_EQ(report.failed, 1u);
    }
    jqplat::ClearCallFaults();
}

TEST(FailNth, OnlyCallsOfTheChosenFamiliesAndModuleCount) {
    DWORD error = 0;
    // Another family: events are made freely while only waits are counted.
    jqplat::FailNthCall(jqplat::kCallWait, 1, kThisProgram);
    EXPECT_TRUE(Event(&error));
    // The first counted call would have failed, so the count of 0 and the success above say the
    // same thing.
    EXPECT_EQ(jqplat::CallFaults().counted, 0u);
    // Calls from this program are not calls of another module.
    jqplat::FailNthCall(jqplat::kCallAll, 1, "libJQ_Barcode2D_SE4500");
    EXPECT_TRUE(Event(&error));
    EXPECT_TRUE(Alloc(&error));
    EXPECT_EQ(jqplat::CallFaults().counted, 0u);
    EXPECT_FALSE(jqplat::CallFaults().injected);
    // A call the emulation makes for itself (WaitForSingleObject inside its own code) is not the caller's.
    jqplat::FailNthCall(jqplat::kCallWait, 1, kThisProgram);
    HANDLE h = CreateEventW(NULL, TRUE, TRUE, NULL);
    // Both kinds of wait belong to one family. This one is the first counted call and fails; the
    // next is the second and succeeds, as the failure is spent.
    EXPECT_EQ(WaitForMultipleObjects(1, &h, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);
    EXPECT_EQ(jqplat::CallFaults().counted, 2u) << "one wait counted once, not again inside the other";
    CloseHandle(h);
    jqplat::ClearCallFaults();
    EXPECT_TRUE(Event(&error));
}

TEST(FailNth, AndLaterFailsEveryCallFromTheNthOn) {
    // The last argument makes the failure last: call one succeeds, calls two, three and four fail,
    // which gives the 3 checked below.
    jqplat::FailNthCall(jqplat::kCallLocalHeap, 2, kThisProgram, true);
    DWORD error = 0;
    EXPECT_TRUE(Alloc(&error));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Alloc(&error));
    EXPECT_EQ(jqplat::CallFaults().failed, 3u);
    jqplat::ClearCallFaults();
    EXPECT_TRUE(Alloc(&error));
}

TEST(FailNth, CountsLiveThreadsAndLocalBlocks) {
    // Threads and blocks may exist before this test starts, so the checks compare against these
    // starting counts and not against fixed numbers.
    const size_t threads = jqplat::LiveThreadCount();
    const size_t blocks = jqplat::LocalBlockCount();
    // Unsignalled, so the thread stays in its wait until SetEvent and is still alive when it is
    // counted.
    HANDLE gate = CreateEventW(NULL, TRUE, FALSE, NULL);
    HANDLE thread = CreateThread(
        NULL, 0, [](LPVOID gate) -> DWORD { return WaitForSingleObject(static_cast<HANDLE>(gate), 5000); }, gate, 0,
        NULL);
    ASSERT_NE(thread, HANDLE(NULL));
    EXPECT_EQ(jqplat::LiveThreadCount(), threads + 1);
    HLOCAL block = LocalAlloc(LMEM_FIXED, 8);
    EXPECT_EQ(jqplat::LocalBlockCount(), blocks + 1);
    SetEvent(gate);
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    // The thread's handle is still open here, so the count goes by running threads and not by open
    // handles.
    EXPECT_EQ(jqplat::LiveThreadCount(), threads);
    LocalFree(block);
    EXPECT_EQ(jqplat::LocalBlockCount(), blocks);
    CloseHandle(thread);
    CloseHandle(gate);
}

} // namespace
