// sync_test.cpp: events, waits, critical sections and interlocked operations, as Win32 defines them.
#include "platform_test_support.h"

#include <vector>

using jqtest::Handle;

namespace {

// Checks events, waits, critical sections and interlocked calls against Win32 behaviour.
// Single-thread cases read an event's state with zero-timeout waits, which also consume an
// auto-reset event, so the order of the checks matters. Cases with several threads pass a pointer
// or handle to a small thread function and read its result from the exit code; whatever is passed
// must outlive the thread. Where an error code is checked, the last error is first set to a
// marker, so that a stale value cannot pass.
enum Action { kNone, kSet, kReset, kPulse, kModifySet, kModifyReset, kModifyPulse };

// One row of the event table: how the event is created, what is done to it, and what two
// successive waits must return.
struct EventCase {
    const char *name;
    BOOL manual;
    BOOL initial;
    Action action;
    DWORD firstWait;  // WaitForSingleObject(h, 0) after the action
    DWORD secondWait; // and once more: an auto-reset event was consumed by the first
};

// The second wait tells the two kinds apart. After SetEvent an auto-reset event gives success and
// then a timeout, while a manual-reset one gives success twice.
const EventCase kEventCases[] = {
    {"auto, initially reset", FALSE, FALSE, kNone, WAIT_TIMEOUT, WAIT_TIMEOUT},
    {"auto, initially set, consumed by one wait", FALSE, TRUE, kNone, WAIT_OBJECT_0, WAIT_TIMEOUT},
    {"manual, initially set, stays set", TRUE, TRUE, kNone, WAIT_OBJECT_0, WAIT_OBJECT_0},
    {"auto, SetEvent", FALSE, FALSE, kSet, WAIT_OBJECT_0, WAIT_TIMEOUT},
    {"manual, SetEvent", TRUE, FALSE, kSet, WAIT_OBJECT_0, WAIT_OBJECT_0},
    {"manual, ResetEvent", TRUE, TRUE, kReset, WAIT_TIMEOUT, WAIT_TIMEOUT},
    {"auto, ResetEvent", FALSE, TRUE, kReset, WAIT_TIMEOUT, WAIT_TIMEOUT},
    {"manual, PulseEvent without waiters leaves it reset", TRUE, TRUE, kPulse, WAIT_TIMEOUT, WAIT_TIMEOUT},
    {"auto, PulseEvent without waiters leaves it reset", FALSE, FALSE, kPulse, WAIT_TIMEOUT, WAIT_TIMEOUT},
    {"auto, EVENT_SET", FALSE, FALSE, kModifySet, WAIT_OBJECT_0, WAIT_TIMEOUT},
    {"manual, EVENT_SET", TRUE, FALSE, kModifySet, WAIT_OBJECT_0, WAIT_OBJECT_0},
    {"manual, EVENT_RESET", TRUE, TRUE, kModifyReset, WAIT_TIMEOUT, WAIT_TIMEOUT},
    {"manual, EVENT_PULSE", TRUE, FALSE, kModifyPulse, WAIT_TIMEOUT, WAIT_TIMEOUT},
};

TEST(Events, StateAfterEachAction) {
    for (const EventCase &c : kEventCases) {
        SCOPED_TRACE(c.name);
        Handle event(CreateEventW(NULL, c.manual, c.initial, NULL));
        ASSERT_TRUE(event.valid());
        // Stays TRUE for kNone, so rows without an action pass the check below.
        BOOL ok = TRUE;
        switch (c.action) {
        case kNone: break;
        case kSet: ok = SetEvent(event); break;
        case kReset: ok = ResetEvent(event); break;
        case kPulse: ok = PulseEvent(event); break;
        case kModifySet: ok = EventModify(event, EVENT_SET); break;
        case kModifyReset: ok = EventModify(event, EVENT_RESET); break;
        case kModifyPulse: ok = EventModify(event, EVENT_PULSE); break;
        }
        EXPECT_TRUE(ok);
        EXPECT_EQ(c.firstWait, WaitForSingleObject(event, 0));
        // This wait must come second, as it observes what the first one left behind.
        EXPECT_EQ(c.secondWait, WaitForSingleObject(event, 0));
    }
}

TEST(Waits, LowestSignalledIndexWinsAndOnlyThatEventIsConsumed) {
    Handle a(CreateEventW(NULL, FALSE, FALSE, NULL)), b(CreateEventW(NULL, FALSE, FALSE, NULL)),
        c(CreateEventW(NULL, FALSE, FALSE, NULL));
    HANDLE all[] = {a, b, c};
    // The higher index is signalled first, so a wait that favoured the earliest signal would
    // return 2 instead of 1.
    SetEvent(c);
    SetEvent(b);
    EXPECT_EQ(WAIT_OBJECT_0 + 1, WaitForMultipleObjects(3, all, FALSE, 0));
    // The first wait consumed only b, so c is still set and index 2 is returned. After that
    // nothing is left and the third wait times out.
    EXPECT_EQ(WAIT_OBJECT_0 + 2, WaitForMultipleObjects(3, all, FALSE, 0));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(3, all, FALSE, 0));

    // A set manual-reset event keeps winning without being consumed; the auto one behind it stays set.
    Handle manual(CreateEventW(NULL, TRUE, TRUE, NULL));
    HANDLE mixed[] = {manual, a};
    SetEvent(a);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(2, mixed, FALSE, 0));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(2, mixed, FALSE, 0));
    // Succeeds only if the two waits above left the auto-reset event alone when they returned for
    // index 0.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(a, 0));
}

TEST(Waits, TimeoutIsHonouredWithinBounds) {
    Handle event(CreateEventW(NULL, FALSE, FALSE, NULL));
    HANDLE both[] = {event, event};
    DWORD took = jqtest::Elapsed([&] { EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(event, 100)); });
    // The lower bound is 10 ms under the requested time to allow for coarse clocks. The upper one
    // is generous, so that a busy machine does not fail the test.
    EXPECT_GE(took, 90u);
    EXPECT_LT(took, 2000u);
    took = jqtest::Elapsed([&] { EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(2, both, FALSE, 60)); });
    EXPECT_GE(took, 50u);
    EXPECT_LT(took, 2000u);
    EXPECT_EQ(258u, WAIT_TIMEOUT);
}

// Returns the wait result as the thread's exit code, so the test can check it after the thread has
// ended.
DWORD WINAPI WaitAndReport(LPVOID param) { return WaitForSingleObject(static_cast<HANDLE>(param), 5000); }

TEST(Waits, SetEventFromAnotherThreadReleasesAnInfiniteWait) {
    Handle event(CreateEventW(NULL, FALSE, FALSE, NULL));
    Handle thread(CreateThread(NULL, 0, WaitAndReport, event.get(), 0, NULL));
    ASSERT_TRUE(thread.valid());
    // The thread must not finish before the event is set.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(thread, 30));
    SetEvent(event);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 5000));
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(WAIT_OBJECT_0, code);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(event, 0)); // the waiter consumed it
}

// Arguments for one waiting thread. The handles are borrowed: the test owns them and keeps them
// open until the thread has finished.
struct PulseWaiter {
    HANDLE event;
    HANDLE ready;
};
// Signals that the thread is running and then waits. The two steps are not atomic, so a pulse sent
// right after the ready signal can miss this thread.
DWORD WINAPI SignalThenWait(LPVOID param) {
    auto *w = static_cast<PulseWaiter *>(param);
    SetEvent(w->ready);
    return WaitForSingleObject(w->event, 10000);
}

// Starts two waiters on one event, pulses until one gets out, and then checks the other according
// to the kind of event. It runs once for each kind.
TEST(Waits, PulseReleasesWaitersAndLeavesTheEventReset) {
    for (BOOL manual : {TRUE, FALSE}) {
        SCOPED_TRACE(manual ? "manual reset" : "auto reset");
        Handle event(CreateEventW(NULL, manual, FALSE, NULL));
        // Each thread has its own ready event. Being manual reset, it stays set whether the test
        // waits before or after the signal.
        Handle ready[2] = {Handle(CreateEventW(NULL, TRUE, FALSE, NULL)), Handle(CreateEventW(NULL, TRUE, FALSE, NULL))};
        PulseWaiter waiters[2] = {{event, ready[0]}, {event, ready[1]}};
        Handle threads[2] = {Handle(CreateThread(NULL, 0, SignalThenWait, &waiters[0], 0, NULL)),
                             Handle(CreateThread(NULL, 0, SignalThenWait, &waiters[1], 0, NULL))};
        HANDLE readies[] = {ready[0], ready[1]};
        HANDLE handles[] = {threads[0], threads[1]};
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(readies[0], 5000));
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(readies[1], 5000));
        // A waiter may still be between its ready signal and its wait: pulse until one is released.
        DWORD first = WAIT_TIMEOUT;
        for (int i = 0; i < 100 && first == WAIT_TIMEOUT; ++i) {
            PulseEvent(event);
            // The 50 ms wait gives a released thread time to end, and a waiter that missed the
            // pulse time to reach its wait.
            first = WaitForMultipleObjects(2, handles, FALSE, 50);
        }
        ASSERT_NE(WAIT_TIMEOUT, first);
        // Turns the wait result into the index of the thread still running: if index 1 ended, this
        // gives 0. The assertion above keeps a timeout out of this arithmetic.
        DWORD other = 1 - (first - WAIT_OBJECT_0);
        if (manual) {
            // Both were waiting by now unless the pulse came too early; pulse until both are out.
            for (int i = 0; i < 100 && WaitForSingleObject(handles[other], 50) == WAIT_TIMEOUT; ++i) PulseEvent(event);
            EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(handles[other], 0));
        } else {
            // One pulse of an auto-reset event releases one waiter and does not stay set for the other.
            EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(handles[other], 200));
            // Unlike a pulse, SetEvent stays in effect until a wait consumes it, so the remaining
            // thread gets out whatever its timing.
            SetEvent(event);
            EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(handles[other], 5000));
        }
        // Neither the pulses nor the SetEvent taken by the last waiter may leave the event set.
        EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(event, 0));
        for (HANDLE t : handles) {
            DWORD code = 0;
            GetExitCodeThread(t, &code);
            // A thread whose own wait timed out would also have ended, so the exit code is needed
            // to show that the event released it.
            EXPECT_EQ(WAIT_OBJECT_0, code);
        }
    }
}

TEST(Waits, BadHandlesFailWithInvalidHandle) {
    // The good handle comes first: Windows hands a closed handle's value to the next object made,
    // and 'closed' must stay closed for the whole test (nothing below creates a kernel object).
    Handle good(CreateEventW(NULL, TRUE, TRUE, NULL));
    ASSERT_TRUE(good.valid());
    HANDLE closed = CreateEventW(NULL, TRUE, TRUE, NULL);
    ASSERT_TRUE(CloseHandle(closed));
    struct BadHandle {
        const char *name;
        HANDLE handle;
        // False skips the wait and close checks for that row, while SetEvent and ResetEvent are
        // still checked.
        bool waitIsInvalid; // INVALID_HANDLE_VALUE is the current process on Windows: waitable there
    } const rows[] = {
        {"NULL", NULL, true},
        {"closed", closed, true},
        {"garbage", (HANDLE)(ULONG_PTR)0x12345678, true},
        {"INVALID_HANDLE_VALUE", INVALID_HANDLE_VALUE, false},
    };
    for (const BadHandle &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.waitIsInvalid) {
            SetLastError(0xdeadbeef);
            EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(row.handle, 0));
            EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
            // One bad handle among good ones fails the whole wait.
            HANDLE pair[] = {good, row.handle};
            SetLastError(0xdeadbeef);
            EXPECT_EQ(WAIT_FAILED, WaitForMultipleObjects(2, pair, FALSE, 0));
            EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
            SetLastError(0xdeadbeef);
            EXPECT_FALSE(CloseHandle(row.handle));
            EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
        }
        SetLastError(0xdeadbeef);
        // This holds for INVALID_HANDLE_VALUE too: as a process handle it can be waited on, but it
        // is not an event.
        EXPECT_FALSE(SetEvent(row.handle));
        EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(ResetEvent(row.handle));
        EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
    }
}

// Guards code that compares a handle with NULL or INVALID_HANDLE_VALUE, or tells it from small
// integers. Values up to 0x40, which is 64, are ruled out.
TEST(Waits, HandlesAreNeitherNullNorSmallIntegers) {
    std::vector<HANDLE> handles;
    for (int i = 0; i < 16; ++i) handles.push_back(CreateEventW(NULL, FALSE, FALSE, NULL));
    for (HANDLE h : handles) {
        EXPECT_NE((HANDLE)NULL, h);
        EXPECT_NE(INVALID_HANDLE_VALUE, h);
        EXPECT_GT((ULONG_PTR)h, 0x40u);
    }
    for (HANDLE h : handles) CloseHandle(h);
}

// Follows one named event through its life. Each create returns a separate handle, while state,
// reset kind and data belong to the shared object, which lasts until its last handle is closed.
TEST(NamedEvents, SecondCreateOpensTheSameObjectUntilTheLastHandleCloses) {
    const jqtest::WString name = jqtest::UniqueName(TEXT("jq_event"));
    SetLastError(0xdeadbeef);
    Handle first(CreateEventW(NULL, TRUE, FALSE, name.c_str()));
    ASSERT_TRUE(first.valid());
    // A successful create must overwrite the marker with ERROR_SUCCESS, since the last error is
    // how a caller tells a new object from an existing one.
    EXPECT_EQ((DWORD)ERROR_SUCCESS, GetLastError());
    SetLastError(0xdeadbeef);
    Handle second(CreateEventW(NULL, FALSE, TRUE, name.c_str())); // flags of an existing object are ignored
    ASSERT_TRUE(second.valid());
    EXPECT_EQ((DWORD)ERROR_ALREADY_EXISTS, GetLastError());
    EXPECT_NE(first.get(), second.get());
    // The second create asked for an initially set event. The timeout shows that the existing
    // object was left reset.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(first, 0));
    SetEvent(second);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(first, 0));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(first, 0)); // still manual reset

    ASSERT_TRUE(SetEventData(first, 0xC0FFEE));
    EXPECT_EQ(0xC0FFEEu, GetEventData(second));

    // With one handle left the object lives on; with none, the name makes a new object.
    first.reset();
    SetLastError(0xdeadbeef);
    Handle third(CreateEventW(NULL, FALSE, FALSE, name.c_str()));
    EXPECT_EQ((DWORD)ERROR_ALREADY_EXISTS, GetLastError());
    // The third handle sees the signal set through the second, so closing the first handle did not
    // replace the object.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(third, 0));
    second.reset();
    third.reset();
    SetLastError(0xdeadbeef);
    Handle fresh(CreateEventW(NULL, FALSE, FALSE, name.c_str()));
    EXPECT_EQ((DWORD)ERROR_SUCCESS, GetLastError());
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(fresh, 0));
    // A new object under the old name starts with zero data, so nothing of 0xC0FFEE survives.
    EXPECT_EQ(0u, GetEventData(fresh));
}

TEST(EventData, IsKeptPerEventAndRefusedForBadHandles) {
    Handle a(CreateEventW(NULL, FALSE, FALSE, NULL)), b(CreateEventW(NULL, FALSE, FALSE, NULL));
    EXPECT_TRUE(SetEventData(a, 7));
    EXPECT_TRUE(SetEventData(b, 9));
    EXPECT_EQ(7u, GetEventData(a));
    EXPECT_EQ(9u, GetEventData(b));
    SetEvent(a); // signalling does not touch the data
    EXPECT_EQ(7u, GetEventData(a));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(SetEventData((HANDLE)(ULONG_PTR)0x12345678, 1));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
}

// ---- critical sections --------------------------------------------------------------------------

DWORD WINAPI TryEnterFromOtherThread(LPVOID param) {
    auto *cs = static_cast<CRITICAL_SECTION *>(param);
    // Try and not Enter, because the owner is waiting for this thread to end and a blocking call
    // would deadlock both. On success the section is left again, so the owner finds it unchanged.
    if (!TryEnterCriticalSection(cs)) return 0;
    LeaveCriticalSection(cs);
    return 1;
}

// Enters twice on this thread and asks a second thread for the section after each leave. Only the
// leave that matches the first enter frees it.
TEST(CriticalSections, AreRecursiveAndOwnedByOneThread) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EXPECT_TRUE(TryEnterCriticalSection(&cs)); // recursion by the owner
    auto otherThreadGetsIt = [&] {
        Handle t(CreateThread(NULL, 0, TryEnterFromOtherThread, &cs, 0, NULL));
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(t, 5000));
        // 2 is a value the thread function does not return, so a failed exit code query cannot be
        // mistaken for an answer.
        DWORD code = 2;
        GetExitCodeThread(t, &code);
        return code == 1;
    };
    EXPECT_FALSE(otherThreadGetsIt());
    LeaveCriticalSection(&cs);
    EXPECT_FALSE(otherThreadGetsIt()); // still held once
    LeaveCriticalSection(&cs);
    EXPECT_TRUE(otherThreadGetsIt());
    DeleteCriticalSection(&cs);
}

// State shared by the counting threads. The plain counter may be changed only while holding cs;
// the atomic one is changed only through InterlockedIncrement.
struct Counter {
    CRITICAL_SECTION cs;
    long plain;
    LONG atomic;
};
DWORD WINAPI CountMany(LPVOID param) {
    auto *c = static_cast<Counter *>(param);
    for (int i = 0; i < 20000; ++i) {
        EnterCriticalSection(&c->cs);
        ++c->plain;
        LeaveCriticalSection(&c->cs);
        // Done outside the section, so this counter depends on the interlocked call alone.
        InterlockedIncrement(&c->atomic);
    }
    return 0;
}

// Four threads add 20000 each to both counters, so each must end at 80000. A lower total means
// that two threads read the same old value and one increment was lost.
TEST(CriticalSections, AndInterlockedIncrementLoseNoUpdateUnderContention) {
    Counter counter{};
    InitializeCriticalSection(&counter.cs);
    HANDLE threads[4];
    for (HANDLE &t : threads) t = CreateThread(NULL, 0, CountMany, &counter, 0, NULL);
    for (HANDLE t : threads) {
        // The counters live on this stack frame and are read without a lock below, so every thread
        // must have ended first.
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(t, 30000));
        CloseHandle(t);
    }
    EXPECT_EQ(80000, counter.plain);
    EXPECT_EQ(80000, counter.atomic);
    DeleteCriticalSection(&counter.cs);
}

// Increment and decrement return the new value, while exchange, compare-exchange and exchange-add
// return the old one.
TEST(Interlocked, ReturnTheDocumentedValues) {
    LONG v = 5;
    EXPECT_EQ(6, InterlockedIncrement(&v));
    EXPECT_EQ(5, InterlockedDecrement(&v));
    EXPECT_EQ(5, InterlockedExchange(&v, 11));
    EXPECT_EQ(11, v);
    // The new value comes before the comparand: v is 11 and the comparand 10, so 20 is not stored.
    EXPECT_EQ(11, InterlockedCompareExchange(&v, 20, 10)); // no match: unchanged
    EXPECT_EQ(11, v);
    EXPECT_EQ(11, InterlockedCompareExchange(&v, 20, 11));
    EXPECT_EQ(20, v);
    // Returns the old 20 and leaves 20 - 25 = -5.
    EXPECT_EQ(20, InterlockedExchangeAdd(&v, -25));
    EXPECT_EQ(-5, v);
    LONG wrap = 0x7FFFFFFF;
    // The largest positive value wraps to the most negative one.
    EXPECT_EQ((LONG)0x80000000, InterlockedIncrement(&wrap));
}

} // namespace
