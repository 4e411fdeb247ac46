// process_faults_test.cpp: what the emulation offers leak and failure tests on both targets — the
// process's handle and thread counts, and thread creation that fails on demand.
#include "platform_test_support.h"

#include "platform/emulation.h"

using jqtest::Handle;

namespace {

// Checks what the emulation reports about its own process and how it injects a thread failure. The
// first test compares three snapshots of the handle and thread counts: before, while one event and
// one blocked thread exist, and after both are gone. The second arms a one-time CreateThread
// failure, then arms another and withdraws it. An armed rule outlasts the call that sets it, so it
// must be used up or cleared before later code creates threads.
DWORD WINAPI WaitForRelease(LPVOID release) { return WaitForSingleObject(static_cast<HANDLE>(release), 10000); }

TEST(ProcessCounts, FollowHandlesAndThreadsAsTheyComeAndGo) {
    const jqplat::ProcessCounts before = jqplat::CountProcessObjects();
    ASSERT_GT(before.threads, 0u);
    HANDLE release = CreateEventW(NULL, TRUE, FALSE, NULL);
    HANDLE thread = CreateThread(NULL, 0, WaitForRelease, release, 0, NULL);
    ASSERT_NE(nullptr, thread);
    const jqplat::ProcessCounts during = jqplat::CountProcessObjects();
    // The event and the thread handle add two handles. The thread itself is still blocked on the
    // unset event, so it adds one to the thread count.
    EXPECT_EQ(before.handles + 2, during.handles);
    EXPECT_EQ(before.threads + 1, during.threads);
    SetEvent(release);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 5000));
    CloseHandle(thread);
    CloseHandle(release);
    // A thread that has ended may still be counted for a moment.
    jqplat::ProcessCounts now{};
    EXPECT_TRUE(jqplat::WaitForCountsAtMost(before, 5000, &now))
        << "handles " << before.handles << " -> " << now.handles << ", threads " << before.threads << " -> "
        << now.threads;
}

DWORD WINAPI ReturnAtOnce(LPVOID) { return 0; }

TEST(ThreadFaults, OneCreationFailsAfterTheAllowedOnes) {
    // With one creation allowed, the first CreateThread works, the second fails with the given
    // code and the third works again.
    jqplat::FailThreadCreationAfter(1, ERROR_NOT_ENOUGH_MEMORY);
    Handle first(CreateThread(NULL, 0, ReturnAtOnce, NULL, 0, NULL));
    EXPECT_TRUE(first.valid());
    SetLastError(0);
    Handle second(CreateThread(NULL, 0, ReturnAtOnce, NULL, 0, NULL));
    EXPECT_FALSE(second.valid());
    EXPECT_EQ(DWORD(ERROR_NOT_ENOUGH_MEMORY), GetLastError());
    Handle third(CreateThread(NULL, 0, ReturnAtOnce, NULL, 0, NULL));
    EXPECT_TRUE(third.valid()) << "the rule disarms after its one failure";

    jqplat::FailThreadCreationAfter(0, ERROR_OUTOFMEMORY);
    // Zero allowed creations would make the very next CreateThread fail, so the success of the
    // fourth shows that clearing disarms a rule not yet used.
    jqplat::ClearThreadFaults();
    Handle fourth(CreateThread(NULL, 0, ReturnAtOnce, NULL, 0, NULL));
    EXPECT_TRUE(fourth.valid());
    for (HANDLE h : {first.get(), third.get(), fourth.get()}) WaitForSingleObject(h, 5000);
}

} // namespace
