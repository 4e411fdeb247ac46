// thread_test.cpp: CreateThread, exit codes, priorities, thread ids and TerminateThread.
#include "platform_test_support.h"

#include <atomic>
#include <thread>

using jqtest::Handle;

namespace {

DWORD WINAPI ReturnSeven(LPVOID param) {
    *static_cast<LONG *>(param) = 1;
    return 7;
}

TEST(Threads, SuspendedThreadRunsOnlyAfterResumeAndReportsItsExitCode) {
    LONG ran = 0;
    DWORD id = 0;
    Handle thread(CreateThread(NULL, 0, ReturnSeven, &ran, CREATE_SUSPENDED, &id));
    ASSERT_TRUE(thread.valid());
    EXPECT_NE(0u, id);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(thread, 50));
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(STILL_ACTIVE, code);
    EXPECT_EQ(259u, STILL_ACTIVE);
    EXPECT_EQ(0, InterlockedCompareExchange(&ran, 0, 0));
    EXPECT_EQ(1u, ResumeThread(thread)); // the previous suspend count
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 5000));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 0)); // an ended thread stays signalled
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(7u, code);
    EXPECT_EQ(1, ran);
    EXPECT_EQ(0u, ResumeThread(thread));
}

DWORD WINAPI ReportOwnId(LPVOID param) {
    *static_cast<DWORD *>(param) = GetCurrentThreadId();
    return 0;
}

TEST(Threads, EveryThreadHasItsOwnIdAndLastError) {
    DWORD seen = 0, announced = 0;
    Handle thread(CreateThread(NULL, 0, ReportOwnId, &seen, 0, &announced));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 5000));
    EXPECT_EQ(announced, seen);
    EXPECT_NE(GetCurrentThreadId(), seen);
    EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());

    // Threads the platform did not start have ids and last errors of their own as well. The other
    // thread sets its error between this thread's SetLastError and GetLastError; the two sides meet
    // through atomics alone, since starting and joining a std::thread may itself reset this thread's
    // last error on Windows.
    DWORD foreignId = 0, foreignError = 0;
    std::atomic<bool> go{false}, done{false};
    std::thread other([&] {
        while (!go.load()) std::this_thread::yield();
        foreignId = GetCurrentThreadId();
        SetLastError(222);
        foreignError = GetLastError();
        done.store(true);
    });
    SetLastError(111);
    go.store(true);
    const DWORD start = GetTickCount();
    while (!done.load() && GetTickCount() - start < 5000) {
    }
    const DWORD mine = GetLastError();
    other.join();
    ASSERT_TRUE(done.load());
    EXPECT_EQ(111u, mine);
    EXPECT_NE(0u, foreignId);
    EXPECT_NE(GetCurrentThreadId(), foreignId);
    EXPECT_NE(seen, foreignId);
    EXPECT_EQ(222u, foreignError);
}

DWORD WINAPI WaitForever(LPVOID param) {
    return WaitForSingleObject(static_cast<HANDLE>(param), INFINITE);
}

TEST(Threads, PriorityIsKeptPerThreadAndInvalidValuesAreRefused) {
    HANDLE stop = CreateEventW(NULL, TRUE, FALSE, NULL);
    Handle thread(CreateThread(NULL, 0, WaitForever, stop, 0, NULL));
    EXPECT_EQ(THREAD_PRIORITY_NORMAL, GetThreadPriority(thread));
    const int valid[] = {THREAD_PRIORITY_TIME_CRITICAL, THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_ABOVE_NORMAL,
                         THREAD_PRIORITY_NORMAL,        THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_LOWEST,
                         THREAD_PRIORITY_ABOVE_IDLE,    THREAD_PRIORITY_IDLE};
    for (int priority : valid) {
        SCOPED_TRACE(priority);
        EXPECT_TRUE(SetThreadPriority(thread, priority));
        EXPECT_EQ(priority, GetThreadPriority(thread));
    }
    for (int invalid : {8, 0x1000}) {
        SCOPED_TRACE(invalid);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(SetThreadPriority(thread, invalid));
        EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
        EXPECT_EQ(THREAD_PRIORITY_IDLE, GetThreadPriority(thread));
    }
    // The current thread's pseudo handle works too, and is independent of the other thread.
    int mine = GetThreadPriority(GetCurrentThread());
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL));
    EXPECT_EQ(THREAD_PRIORITY_ABOVE_NORMAL, GetThreadPriority(GetCurrentThread()));
    EXPECT_EQ(THREAD_PRIORITY_IDLE, GetThreadPriority(thread));
    SetThreadPriority(GetCurrentThread(), mine);

    SetLastError(0xdeadbeef);
    EXPECT_EQ(THREAD_PRIORITY_ERROR_RETURN, GetThreadPriority((HANDLE)(ULONG_PTR)0x12345678));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
    SetEvent(stop);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 5000));
    CloseHandle(stop);
}

void ExitFromDeepInside(int depth) {
    if (depth > 0)
        ExitFromDeepInside(depth - 1);
    else
        ExitThread(33);
}
DWORD WINAPI ExitEarly(LPVOID param) {
    ExitFromDeepInside(3);
    *static_cast<LONG *>(param) = 1; // never reached
    return 1;
}

TEST(Threads, ExitThreadEndsTheThreadWithItsCode) {
    LONG after = 0;
    Handle thread(CreateThread(NULL, 0, ExitEarly, &after, 0, NULL));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 5000));
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(33u, code);
    EXPECT_EQ(0, after);
}

// ---- TerminateThread of a thread blocked in the platform -------------------------------------------

struct Blocker {
    HANDLE aboutToBlock;
    HANDLE event;            // what the waiting row blocks on
    CRITICAL_SECTION *cs;    // taken and left before blocking
};
Blocker g_blocker;

DWORD WINAPI BlockInWait(LPVOID) {
    EnterCriticalSection(g_blocker.cs);
    LeaveCriticalSection(g_blocker.cs);
    SetEvent(g_blocker.aboutToBlock);
    WaitForSingleObject(g_blocker.event, INFINITE);
    return 1; // not reached: terminated
}
DWORD WINAPI BlockInSleep(LPVOID) {
    EnterCriticalSection(g_blocker.cs);
    LeaveCriticalSection(g_blocker.cs);
    SetEvent(g_blocker.aboutToBlock);
    Sleep(0x7FFFFFFF);
    return 1;
}
DWORD WINAPI PollWithoutBlocking(LPVOID) {
    SetEvent(g_blocker.aboutToBlock);
    for (;;) WaitForSingleObject(g_blocker.event, 0); // never blocks, but calls into the platform
}
DWORD WINAPI BlockInMultipleWait(LPVOID) {
    SetEvent(g_blocker.aboutToBlock);
    HANDLE two[] = {g_blocker.event, g_blocker.event};
    WaitForMultipleObjects(2, two, FALSE, 600000);
    return 1;
}

TEST(TerminateThread, EndsABlockedThreadPromptlyAndLeavesThePlatformUsable) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    struct Row {
        const char *name;
        LPTHREAD_START_ROUTINE routine;
        DWORD code;
    } const rows[] = {
        {"blocked in WaitForSingleObject(INFINITE)", BlockInWait, 0xDEAD0001},
        {"blocked in Sleep", BlockInSleep, 0xDEAD0002},
        {"blocked in WaitForMultipleObjects", BlockInMultipleWait, 0xDEAD0003},
        {"polling with zero timeouts", PollWithoutBlocking, 0xDEAD0004},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Handle aboutToBlock(CreateEventW(NULL, FALSE, FALSE, NULL));
        Handle event(CreateEventW(NULL, FALSE, FALSE, NULL));
        g_blocker = Blocker{aboutToBlock, event, &cs};
        // A second waiter on the same event must not be disturbed by the first one's end.
        Handle bystander(CreateThread(NULL, 0, WaitForever, event.get(), 0, NULL));
        jqtest::ExpectTerminatedPromptly(row.routine, aboutToBlock, row.code);
        EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(bystander, 20));
        SetEvent(event);
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(bystander, 5000));
        DWORD code = 0;
        GetExitCodeThread(bystander, &code);
        EXPECT_EQ(WAIT_OBJECT_0, code);
        // The critical section and the event still work for everyone.
        EXPECT_TRUE(TryEnterCriticalSection(&cs));
        LeaveCriticalSection(&cs);
        SetEvent(event);
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event, 1000));
    }
    DeleteCriticalSection(&cs);
}

TEST(TerminateThread, OfASuspendedThreadEndsItWithoutRunningIt) {
    LONG ran = 0;
    Handle thread(CreateThread(NULL, 0, ReturnSeven, &ran, CREATE_SUSPENDED, NULL));
    ASSERT_TRUE(TerminateThread(thread, 0x51));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 5000));
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(0x51u, code);
    EXPECT_EQ(0, ran);
}

TEST(TerminateThread, OfAnEndedThreadKeepsItsExitCode) {
    LONG ran = 0;
    Handle thread(CreateThread(NULL, 0, ReturnSeven, &ran, 0, NULL));
    // Once under Wine, in a full run beside a build, this wait failed at once: the error says whether
    // the thread was never made or its handle went bad.
    ASSERT_TRUE(thread.valid()) << "CreateThread failed, error " << GetLastError();
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 5000)) << "error " << GetLastError();
    // Terminating sets the exit status only as it changes from STILL_ACTIVE; this thread's status
    // is already 7. What TerminateThread answers here is not documented, so it is not checked.
    TerminateThread(thread, 99);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    JQ_TODO_WINE("Wine's TerminateThread replaces the exit code of a thread that has ended")
    EXPECT_EQ(7u, code);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(TerminateThread((HANDLE)(ULONG_PTR)0x12345678, 1));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
}

} // namespace
