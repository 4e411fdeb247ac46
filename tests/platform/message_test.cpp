// message_test.cpp: thread message queues: posting, sending across threads, reading with filters,
// WM_QUIT, MsgWaitForMultipleObjects and ending a thread blocked on its queue.
#include "desktop_test_support.h"

namespace {

using jqtest::Handle;
using jqtest::Recorder;
using jqtest::Seen;

// Exercises Win32 message queues by posting, sending, reading with filters, quitting and waiting,
// and checks both the return values and what the recorder's window procedure saw. The tests that
// need a second thread hand a pointer to one of their own locals to a thread procedure. That
// thread signals an event once it has reached a known point, so the test acts in a fixed order
// instead of relying on timing. The test then waits for the thread to end, because the thread
// works on the test's stack.
constexpr UINT kNote = WM_USER + 1;
constexpr UINT kOther = WM_USER + 5;
constexpr UINT kDouble = WM_USER + 100; // the recorder answers wParam * 2

// The class passes itself to its base as the template argument, which is how a base can reach the
// static kClassName without a virtual call. The tests get recorder_ from the base.
class Messages : public jqtest::RecorderSuite<Messages> {
public:
    static constexpr LPCWSTR kClassName = TEXT("JqMessageTestClass");
};

TEST_F(Messages, PostWithoutAWindowGoesToTheCallingThreadsQueue) {
    MSG got = {};
    BOOL posted = FALSE, found = FALSE;
    // The lambda writes the locals by reference and they are read straight afterwards, so this
    // relies on RunOnThread returning only after the lambda has finished.
    ASSERT_TRUE(jqtest::RunOnThread([&] {
        posted = PostMessageW(NULL, kNote, 7, 8);
        found = PeekMessageW(&got, NULL, 0, 0, PM_REMOVE);
    }));
    EXPECT_TRUE(posted);
    ASSERT_TRUE(found);
    EXPECT_EQ(NULL, got.hwnd);
    EXPECT_EQ(kNote, got.message);
    EXPECT_EQ(7u, got.wParam);
    EXPECT_EQ(8, got.lParam);
    // Nothing reached this thread.
    MSG here;
    // The range kNote to kNote keeps unrelated messages on this thread from failing the check.
    EXPECT_FALSE(PeekMessageW(&here, NULL, kNote, kNote, PM_REMOVE));
}

// CreateThread fills id and the thread fills got and ok, so the test may read those two only after
// the thread has ended.
struct Receiver {
    DWORD id = 0;
    Handle ready{CreateEventW(NULL, TRUE, FALSE, NULL)};
    MSG got = {};
    BOOL ok = FALSE;
};
DWORD WINAPI ReceiveOne(LPVOID p) {
    auto *s = static_cast<Receiver *>(p);
    MSG msg;
    // PostThreadMessageW fails for a thread that has no queue yet, so the queue must exist before
    // ready is signalled.
    PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE); // makes this thread's queue
    SetEvent(s->ready);
    s->ok = GetMessageW(&s->got, NULL, 0, 0);
    return 0;
}

TEST_F(Messages, PostThreadMessageReachesThatThread) {
    Receiver s;
    Handle thread(CreateThread(NULL, 0, &ReceiveOne, &s, 0, &s.id));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(s.ready, 5000));
    ASSERT_TRUE(PostThreadMessageW(s.id, kOther, 3, 4));
    // ready says only that the queue exists; waiting for the thread itself makes s.got complete.
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 5000));
    EXPECT_TRUE(s.ok);
    EXPECT_EQ(kOther, s.got.message);
    EXPECT_EQ(3u, s.got.wParam);
    EXPECT_EQ(4, s.got.lParam);
    EXPECT_EQ(0, DispatchMessageW(&s.got)); // a thread message has no window procedure to go to
}

TEST_F(Messages, PostToAWindowThatIsGoneFails) {
    HWND hwnd = recorder_->Create(TEXT("short-lived"));
    ASSERT_TRUE(hwnd != NULL);
    ASSERT_TRUE(DestroyWindow(hwnd));
    // A marker value, so that the error checked below must have been set by this call and not left
    // over.
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(PostMessageW(hwnd, kNote, 0, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE), GetLastError());
}

TEST_F(Messages, ReadingHonoursWindowAndRangeFilters) {
    HWND a = recorder_->Create(TEXT("a"));
    HWND b = recorder_->Create(TEXT("b"));
    // The queue now holds a/kNote/1, b/kOther/2 and a/kOther/3. The range read takes 2, the reads
    // for window a then give 1 (peeked), 1 and 3, and nothing is left.
    ASSERT_TRUE(PostMessageW(a, kNote, 1, 0));
    ASSERT_TRUE(PostMessageW(b, kOther, 2, 0));
    ASSERT_TRUE(PostMessageW(a, kOther, 3, 0));

    MSG msg;
    // Range: the first kOther, though a kNote was posted before it.
    ASSERT_TRUE(GetMessageW(&msg, NULL, kOther, kOther));
    EXPECT_EQ(b, msg.hwnd);
    EXPECT_EQ(2u, msg.wParam);
    // Window: only a's messages, oldest first; PM_NOREMOVE leaves the message where it was.
    ASSERT_TRUE(PeekMessageW(&msg, a, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(1u, msg.wParam);
    ASSERT_TRUE(PeekMessageW(&msg, a, 0, 0, PM_REMOVE));
    EXPECT_EQ(1u, msg.wParam);
    ASSERT_TRUE(PeekMessageW(&msg, a, 0, 0, PM_REMOVE));
    EXPECT_EQ(3u, msg.wParam);
    EXPECT_FALSE(PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE));

    // Dispatching hands the message to the window procedure.
    recorder_->clear();
    ASSERT_TRUE(PostMessageW(b, kNote, 9, 10));
    ASSERT_TRUE(GetMessageW(&msg, NULL, 0, 0));
    DispatchMessageW(&msg);
    std::vector<Seen> seen = recorder_->seen(kNote);
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(b, seen[0].hwnd);
    EXPECT_EQ(9u, seen[0].wParam);
    DestroyWindow(a);
    DestroyWindow(b);
}

// PostQuitMessage marks the thread as quitting instead of queueing an ordinary message, and
// WM_QUIT is handed out once the posted messages are used up.
TEST_F(Messages, QuitComesAfterWhatWasPostedBeforeIt) {
    ASSERT_TRUE(PostMessageW(NULL, kNote, 0, 0));
    PostQuitMessage(42);
    MSG msg;
    // GetMessageW returns -1 on failure, so the comparison with TRUE is stricter than a test for
    // nonzero.
    ASSERT_EQ(TRUE, GetMessageW(&msg, NULL, 0, 0));
    EXPECT_EQ(kNote, msg.message);
    ASSERT_EQ(FALSE, GetMessageW(&msg, NULL, 0, 0));
    EXPECT_EQ(static_cast<UINT>(WM_QUIT), msg.message);
    EXPECT_EQ(42u, msg.wParam);
    // WM_QUIT is delivered once; a second one would end the next message loop on this thread.
    EXPECT_FALSE(PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE));
}

TEST_F(Messages, SendOnTheSameThreadCallsTheProcedureDirectly) {
    HWND hwnd = recorder_->Create(TEXT("direct"));
    // No message loop runs here: a send within one thread bypasses the queue, and 21 comes back as
    // 42.
    EXPECT_EQ(42, SendMessageW(hwnd, kDouble, 21, 0));
    std::vector<Seen> seen = recorder_->seen(kDouble);
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(GetCurrentThreadId(), seen[0].threadId);
    DestroyWindow(hwnd);
}

// A thread sends to a window of this thread: the send completes only once this thread reads its
// queue, and the procedure runs here.
struct Sender {
    HWND hwnd;
    LRESULT result = 0;
    Handle done{CreateEventW(NULL, TRUE, FALSE, NULL)};
};
DWORD WINAPI SendDouble(LPVOID p) {
    auto *s = static_cast<Sender *>(p);
    // Blocks until the window's thread has answered. done is set after result is stored, so a
    // signalled done means that result can be read.
    s->result = SendMessageW(s->hwnd, kDouble, 50, 0);
    SetEvent(s->done);
    return 0;
}

TEST_F(Messages, SendFromAnotherThreadWaitsForTheOwnerToReadItsQueue) {
    HWND hwnd = recorder_->Create(TEXT("owner"));
    Sender s;
    // Must be set before CreateThread, because the new thread reads it at once.
    s.hwnd = hwnd;
    Handle thread(CreateThread(NULL, 0, &SendDouble, &s, 0, NULL));
    // While this thread does not look at its queue, the send stays unanswered.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(s.done, 100));
    // WaitForSingleObject does not deliver sent messages, so the procedure has not run yet.
    EXPECT_TRUE(recorder_->seen(kDouble).empty());
    // The condition polls done with a zero timeout; a longer wait here would hold up the pumping
    // that the sender depends on.
    EXPECT_TRUE(jqtest::PumpUntil([&] { return WaitForSingleObject(s.done, 0) == WAIT_OBJECT_0; }));
    EXPECT_EQ(100, s.result);
    std::vector<Seen> seen = recorder_->seen(kDouble);
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(GetCurrentThreadId(), seen[0].threadId);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 5000));
    DestroyWindow(hwnd);
}

struct Owner {
    HWND hwnd = NULL;
    DWORD id = 0;
    Handle ready{CreateEventW(NULL, TRUE, FALSE, NULL)};
    Recorder *recorder;
};
// A window belongs to the thread that creates it, and only that thread may destroy it, so both
// calls are made here. ready is set after hwnd is stored.
DWORD WINAPI OwnAndPump(LPVOID p) {
    auto *s = static_cast<Owner *>(p);
    s->hwnd = s->recorder->Create(TEXT("pumped"));
    SetEvent(s->ready);
    MSG msg;
    // The comparison with 0 ends the loop on WM_QUIT (0) and also on an error (-1).
    while (GetMessageW(&msg, NULL, 0, 0) > 0)
        DispatchMessageW(&msg);
    DestroyWindow(s->hwnd);
    return 0;
}

// This thread sends to a window of a thread that pumps its queue.
TEST_F(Messages, SendToAPumpingThreadReturnsItsAnswer) {
    Owner s;
    s.recorder = recorder_;
    Handle thread(CreateThread(NULL, 0, &OwnAndPump, &s, 0, &s.id));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(s.ready, 5000));
    EXPECT_EQ(s.id, GetWindowThreadProcessId(s.hwnd, NULL));
    EXPECT_EQ(14, SendMessageW(s.hwnd, kDouble, 7, 0));
    std::vector<Seen> seen = recorder_->seen(kDouble);
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(s.id, seen[0].threadId);
    // PostQuitMessage would reach only the calling thread, so WM_QUIT is posted to the owner by
    // its id.
    ASSERT_TRUE(PostThreadMessageW(s.id, WM_QUIT, 0, 0));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 5000));
}

DWORD WINAPI PostNoteTo(LPVOID p) {
    return PostThreadMessageW(*static_cast<DWORD *>(p), kNote, 0, 0) ? 0 : 1;
}

// With one handle, a result of WAIT_OBJECT_0 means the event and WAIT_OBJECT_0 + 1 means input in
// the queue.
TEST_F(Messages, MsgWaitReportsObjectsBeforeInputAndInputAsIndexCount) {
    // Auto-reset: the wait that reports the event also clears it, so the last wait can report
    // input again.
    Handle event(CreateEventW(NULL, FALSE, FALSE, NULL));
    HANDLE handles[1] = {event};
    DWORD took = jqtest::Elapsed([&] {
        EXPECT_EQ(WAIT_TIMEOUT, MsgWaitForMultipleObjects(1, handles, FALSE, 30, QS_ALLINPUT));
    });
    // Leaves 10 ms of slack below the 30 ms timeout for coarse timers.
    EXPECT_GE(took, 20u);

    ASSERT_TRUE(PostMessageW(NULL, kNote, 0, 0));
    EXPECT_EQ(WAIT_OBJECT_0 + 1, MsgWaitForMultipleObjects(1, handles, FALSE, 1000, QS_ALLINPUT));
    // The note is still queued, so both the event and input are ready, and the event wins.
    SetEvent(event);
    EXPECT_EQ(WAIT_OBJECT_0, MsgWaitForMultipleObjects(1, handles, FALSE, 1000, QS_ALLINPUT));
    jqtest::DrainQueue();

    // Input that another thread posts ends the wait too.
    DWORD target = GetCurrentThreadId();
    Handle thread(CreateThread(NULL, 0, &PostNoteTo, &target, 0, NULL));
    EXPECT_EQ(WAIT_OBJECT_0 + 1, MsgWaitForMultipleObjects(1, handles, FALSE, 5000, QS_ALLINPUT));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 5000));
    // Starts as the failure code, so a failed GetExitCodeThread cannot pass for success.
    DWORD code = 1;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(0u, code);
    jqtest::DrainQueue();
}

DWORD WINAPI BlockInGetMessage(LPVOID p) {
    MSG msg;
    SetEvent(static_cast<HANDLE>(p));
    GetMessageW(&msg, NULL, 0, 0);
    return 0;
}

DWORD WINAPI BlockInMsgWait(LPVOID p) {
    SetEvent(static_cast<HANDLE>(p));
    // With no handles and no timeout, only input could end this wait, and the test sends none.
    MsgWaitForMultipleObjects(0, NULL, FALSE, INFINITE, QS_ALLINPUT);
    return 0;
}

TEST_F(Messages, TerminateThreadEndsAThreadBlockedOnItsQueue) {
    const LPTHREAD_START_ROUTINE routines[] = {&BlockInGetMessage, &BlockInMsgWait};
    for (LPTHREAD_START_ROUTINE routine : routines) {
        // A new event for each routine: a manual-reset event stays signalled, so a reused one
        // would announce the second thread too early.
        Handle aboutToBlock(CreateEventW(NULL, TRUE, FALSE, NULL));
        jqtest::ExpectTerminatedPromptly(routine, aboutToBlock, 77);
    }
}

} // namespace
