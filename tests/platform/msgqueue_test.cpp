// msgqueue_test.cpp: Windows CE point-to-point message queues as documented — ends and options,
// sizes, order and alerts, time-outs, queues without writers, and a read whose handle is closed.
#include "platform_test_support.h"

#include <cstring>
#include <thread>
#include <vector>

using jqtest::Handle;

namespace {

// Drives both ends of message queues from one process and checks results, last errors, signal
// states and counts. A test makes a read end with CreateMsgQueue, then gets a write end either by
// creating the same name again or by passing the read handle to OpenMsgQueue. Calls that must
// block run on a second thread: StartBlockedRead launches ReadOnce on a BlockedRead record and
// returns while the read waits, so the test can close an end under it. The results in that record
// may be read only after the thread has been waited for. Many checks first set the last error to a
// marker, so that a stale code cannot pass.
MSGQUEUEOPTIONS Options(BOOL read, DWORD maxMessages = 16, DWORD maxMessage = 80, DWORD flags = 0) {
    MSGQUEUEOPTIONS o = {sizeof(MSGQUEUEOPTIONS), flags, maxMessages, maxMessage, read};
    return o;
}

// The size must be filled in before the call, as a record with another dwSize is refused. A failed
// call is reported but does not stop the test, so the caller goes on with the record as it stands.
MSGQUEUEINFO Info(HANDLE queue) {
    MSGQUEUEINFO info = {};
    info.dwSize = sizeof(info);
    EXPECT_TRUE(GetMsgQueueInfo(queue, &info));
    return info;
}

// One ReadMsgQueue on another thread, started by CreateThread so that TerminateThread can end it.
struct BlockedRead {
    // Tests fill the first three members by position, as in {reader, 300, aboutToBlock}, so their
    // order matters. The others keep their defaults until ReadOnce stores its results.
    HANDLE queue;
    DWORD timeout;
    HANDLE aboutToBlock;
    // Starts as TRUE so that a read that never came back cannot pass for one that failed.
    BOOL result = TRUE;
    DWORD error = 0;
    DWORD took = 0;
};

// The record lives on the stack of the test that started the thread, so that test must wait for
// the thread before it leaves the scope.
DWORD WINAPI ReadOnce(LPVOID param) {
    auto *r = static_cast<BlockedRead *>(param);
    BYTE buffer[80];
    DWORD got = 0, flags = 0;
    // Signalled before the read because nothing can be signalled from inside it. A short gap
    // remains in which the read has not begun yet.
    SetEvent(r->aboutToBlock);
    DWORD start = GetTickCount();
    r->result = ReadMsgQueue(r->queue, buffer, sizeof(buffer), &got, r->timeout, &flags);
    // The last error belongs to the thread, so it has to be taken here, straight after the read;
    // the test's own thread could not see it.
    r->error = GetLastError();
    r->took = GetTickCount() - start;
    return 0;
}

// Starts ReadOnce and returns once the read is (about to be) blocked.
HANDLE StartBlockedRead(BlockedRead &r) {
    HANDLE thread = CreateThread(NULL, 0, ReadOnce, &r, 0, NULL);
    EXPECT_NE(nullptr, thread);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(r.aboutToBlock, 5000));
    // These 50 ms do two jobs: they give the thread time to get from its event into the read, and
    // they show that the read does not end by itself.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(thread, 50)) << "the read must wait";
    return thread;
}

TEST(MsgQueues, OptionsAndInfoRecordsOfTheWrongShapeAreRefused) {
    MSGQUEUEOPTIONS wrongSize = Options(TRUE);
    // Each bad record has one fault: this one is 4 bytes short, the next allows messages of 0
    // bytes, and the third is a null pointer.
    wrongSize.dwSize = sizeof(MSGQUEUEOPTIONS) - 4;
    MSGQUEUEOPTIONS noMessageSize = Options(TRUE, 16, 0);
    for (MSGQUEUEOPTIONS *o : {&wrongSize, &noMessageSize, static_cast<MSGQUEUEOPTIONS *>(nullptr)}) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(nullptr, CreateMsgQueue(NULL, o));
        EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
    }
    MSGQUEUEOPTIONS read = Options(TRUE);
    Handle queue(CreateMsgQueue(NULL, &read));
    ASSERT_NE(nullptr, queue.get());
    SetLastError(0xdeadbeef);
    // The queue handle is good here, so only the record can be the reason for the refusal.
    EXPECT_EQ(nullptr, OpenMsgQueue(GetCurrentProcess(), queue, &wrongSize));
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
    MSGQUEUEINFO info = {};
    info.dwSize = sizeof(info) + 4;
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(GetMsgQueueInfo(queue, &info));
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
}

TEST(MsgQueues, TheEndsOfANamedQueueCarryMessagesInOrderAndSignalWhatTheyCanDo) {
    jqtest::WString name = jqtest::UniqueName(TEXT("jq.queue"));
    // The first end fixes the queue at 2 messages of 8 bytes. The 99s of the second end must have
    // no effect, which the 9-byte write and the third small write below prove.
    MSGQUEUEOPTIONS r = Options(TRUE, 2, 8), w = Options(FALSE, 99, 99);
    Handle reader(CreateMsgQueue(name.c_str(), &r));
    ASSERT_NE(nullptr, reader.get());
    Handle writer(CreateMsgQueue(name.c_str(), &w));
    ASSERT_NE(nullptr, writer.get());
    // Opening an existing queue by name succeeds and still sets this code, so it is read before
    // any other queue call.
    EXPECT_EQ(DWORD(ERROR_ALREADY_EXISTS), GetLastError());
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(reader, 0)) << "nothing to read";
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(writer, 0)) << "room to write";

    BYTE one[3] = {1, 2, 3}, two[8] = {8, 7, 6, 5, 4, 3, 2, 1}, big[9] = {};
    EXPECT_TRUE(WriteMsgQueue(writer, one, 3, 0, 0));
    EXPECT_TRUE(WriteMsgQueue(writer, two, 8, 0, 0));
    SetLastError(0xdeadbeef);
    // The queue already holds 2 of 2 messages, so this also shows that size is judged before room:
    // the error is about the buffer and not a time-out.
    EXPECT_FALSE(WriteMsgQueue(writer, big, 9, 0, 0)) << "the first end's options made the queue";
    EXPECT_EQ(DWORD(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(WriteMsgQueue(writer, one, 3, 0, 0));
    EXPECT_EQ(DWORD(ERROR_TIMEOUT), GetLastError()) << "full";
    // The signals have swapped: a full queue leaves the write end unsignalled and the read end
    // signalled.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(writer, 0));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(reader, 0));
    MSGQUEUEINFO info = Info(reader);
    EXPECT_EQ(2u, info.dwMaxMessages);
    EXPECT_EQ(8u, info.cbMaxMessage);
    EXPECT_EQ(2u, info.dwCurrentMessages);
    EXPECT_EQ(1, info.wNumReaders);
    EXPECT_EQ(1, info.wNumWriters);

    BYTE buffer[16] = {};
    // Starts at 99 so that the 0 expected after the first good read must have been written by a
    // call.
    DWORD got = 0, flags = 99;
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(ReadMsgQueue(writer, buffer, sizeof(buffer), &got, 0, &flags));
    EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), GetLastError()) << "a write end does not read";
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(WriteMsgQueue(reader, one, 3, 0, 0));
    EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), GetLastError()) << "nor a read end write";

    ASSERT_TRUE(ReadMsgQueue(reader, buffer, sizeof(buffer), &got, 0, &flags));
    EXPECT_EQ(3u, got);
    EXPECT_EQ(0u, flags);
    EXPECT_EQ(0, memcmp(one, buffer, 3));
    ASSERT_TRUE(ReadMsgQueue(reader, buffer, sizeof(buffer), &got, 0, &flags));
    EXPECT_EQ(8u, got);
    EXPECT_EQ(0, memcmp(two, buffer, 8));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(reader, 0));
    info = Info(writer);
    EXPECT_EQ(0u, info.dwCurrentMessages);
    // A high-water mark: it stays at 2 although both messages have been read and the current count
    // is 0.
    EXPECT_EQ(2u, info.dwMaxQueueMessages) << "the most that waited at once";
}

TEST(MsgQueues, AMessageTooLargeForTheReadersBufferIsRemoved) {
    MSGQUEUEOPTIONS r = Options(TRUE);
    Handle reader(CreateMsgQueue(NULL, &r));
    MSGQUEUEOPTIONS w = Options(FALSE);
    Handle writer(OpenMsgQueue(GetCurrentProcess(), reader, &w));
    ASSERT_NE(nullptr, writer.get());
    BYTE eight[8] = {1, 2, 3, 4, 5, 6, 7, 8}, small[4] = {}, buffer[8] = {};
    DWORD got = 0, flags = 0;
    ASSERT_TRUE(WriteMsgQueue(writer, eight, 8, 0, 0));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(ReadMsgQueue(reader, small, sizeof(small), &got, 0, &flags));
    EXPECT_EQ(DWORD(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    SetLastError(0xdeadbeef);
    // This buffer holds all 8 bytes, so a message still in the queue would be read. ERROR_TIMEOUT
    // with a zero time-out therefore means that the failed read above took it out.
    EXPECT_FALSE(ReadMsgQueue(reader, buffer, sizeof(buffer), &got, 0, &flags));
    EXPECT_EQ(DWORD(ERROR_TIMEOUT), GetLastError()) << "the message is gone";
}

TEST(MsgQueues, AnAlertIsReadBeforeTheOtherMessagesWithItsFlag) {
    MSGQUEUEOPTIONS r = Options(TRUE);
    Handle reader(CreateMsgQueue(NULL, &r));
    MSGQUEUEOPTIONS w = Options(FALSE);
    Handle writer(OpenMsgQueue(GetCurrentProcess(), reader, &w));
    BYTE plain = 1, alert = 2, buffer[4] = {};
    DWORD got = 0, flags = 0;
    ASSERT_TRUE(WriteMsgQueue(writer, &plain, 1, 0, 0));
    // Written second but expected first, so plain arrival order would fail the test.
    ASSERT_TRUE(WriteMsgQueue(writer, &alert, 1, 0, MSGQUEUE_MSGALERT));
    ASSERT_TRUE(ReadMsgQueue(reader, buffer, sizeof(buffer), &got, 0, &flags));
    EXPECT_EQ(2, buffer[0]);
    EXPECT_EQ(DWORD(MSGQUEUE_MSGALERT), flags);
    ASSERT_TRUE(ReadMsgQueue(reader, buffer, sizeof(buffer), &got, 0, &flags));
    EXPECT_EQ(1, buffer[0]);
    EXPECT_EQ(0u, flags);
}

TEST(MsgQueues, EachUnnamedQueueIsItsOwnAndIsReachedThroughOpenMsgQueue) {
    MSGQUEUEOPTIONS r = Options(TRUE), w = Options(FALSE);
    Handle first(CreateMsgQueue(NULL, &r)), second(CreateMsgQueue(NULL, &r));
    ASSERT_NE(nullptr, first.get());
    ASSERT_NE(nullptr, second.get());
    Handle writer(OpenMsgQueue(GetCurrentProcess(), first, &w));
    ASSERT_NE(nullptr, writer.get());
    BYTE note = 7, buffer[4] = {};
    DWORD got = 0, flags = 0;
    ASSERT_TRUE(WriteMsgQueue(writer, &note, 1, 0, 0));
    // The message went into the first queue only; the second has nothing to read and counts no
    // writer, so two unnamed queues share nothing.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(second, 0));
    EXPECT_EQ(0, Info(second).wNumWriters);
    ASSERT_TRUE(ReadMsgQueue(first, buffer, sizeof(buffer), &got, 0, &flags));
    EXPECT_EQ(7, buffer[0]);

    // A valid handle of the wrong kind, which is refused as a bad handle and not as a bad
    // parameter.
    Handle event(CreateEventW(NULL, FALSE, FALSE, NULL));
    SetLastError(0xdeadbeef);
    EXPECT_EQ(nullptr, OpenMsgQueue(GetCurrentProcess(), event, &w)) << "an event is no queue";
    EXPECT_EQ(DWORD(ERROR_INVALID_HANDLE), GetLastError());
}

TEST(MsgQueues, WaitingCallsEndWhenTheOtherSideActsOrTheirTimeOutPasses) {
    // With a single slot, one message fills the queue and the next write has to wait.
    MSGQUEUEOPTIONS r = Options(TRUE, 1, 4);
    Handle reader(CreateMsgQueue(NULL, &r));
    MSGQUEUEOPTIONS w = Options(FALSE);
    Handle writer(OpenMsgQueue(GetCurrentProcess(), reader, &w));
    BYTE note = 1, buffer[4] = {};
    DWORD got = 0, flags = 0;

    std::thread later([&] {
        Sleep(50);
        WriteMsgQueue(writer, &note, 1, 0, 0);
    });
    DWORD took = jqtest::Elapsed([&] { EXPECT_TRUE(ReadMsgQueue(reader, buffer, sizeof(buffer), &got, 5000, &flags)); });
    // The message comes after about 50 ms and the time-out is 5000, so anything under 4000 shows
    // that the message ended the wait.
    EXPECT_LT(took, 4000u);
    later.join();

    SetLastError(0xdeadbeef);
    took = jqtest::Elapsed([&] { EXPECT_FALSE(ReadMsgQueue(reader, buffer, sizeof(buffer), &got, 100, &flags)); });
    EXPECT_EQ(DWORD(ERROR_TIMEOUT), GetLastError());
    // Slightly under the 100 ms asked for, because GetTickCount advances in coarse steps.
    EXPECT_GE(took, 90u);

    // A write into a full queue waits for the reader to make room.
    ASSERT_TRUE(WriteMsgQueue(writer, &note, 1, 0, 0));
    // Takes out the message that fills the only slot. Its own result goes unchecked, but if it
    // failed, the write below would run into its time-out and fail the test.
    std::thread drain([&] {
        Sleep(50);
        BYTE b[4];
        DWORD n = 0, f = 0;
        ReadMsgQueue(reader, b, sizeof(b), &n, 0, &f);
    });
    took = jqtest::Elapsed([&] { EXPECT_TRUE(WriteMsgQueue(writer, &note, 1, 5000, 0)); });
    EXPECT_LT(took, 4000u);
    // Must come before the scope ends: the thread uses locals by reference, and destroying a
    // joinable std::thread terminates the program.
    drain.join();
}

TEST(MsgQueues, ClosingTheHandleAReadWaitsOnEndsTheReadWithInvalidHandle) {
    for (bool byCloseHandle : {false, true}) {
        SCOPED_TRACE(byCloseHandle ? "CloseHandle" : "CloseMsgQueue");
        MSGQUEUEOPTIONS r = Options(TRUE);
        // A bare HANDLE, since the test closes it itself below; a Handle would close it a second
        // time.
        HANDLE reader = CreateMsgQueue(NULL, &r);
        MSGQUEUEOPTIONS w = Options(FALSE);
        Handle writer(OpenMsgQueue(GetCurrentProcess(), reader, &w));
        Handle aboutToBlock(CreateEventW(NULL, FALSE, FALSE, NULL));
        // Without a time-out, only the close can end this read.
        BlockedRead read{reader, INFINITE, aboutToBlock};
        Handle thread(StartBlockedRead(read));
        EXPECT_TRUE(byCloseHandle ? CloseHandle(reader) : CloseMsgQueue(reader));
        DWORD took = jqtest::Elapsed([&] { EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 5000)); });
        EXPECT_LT(took, 2000u);
        EXPECT_FALSE(read.result);
        EXPECT_EQ(DWORD(ERROR_INVALID_HANDLE), read.error);
        EXPECT_EQ(1, Info(writer).wNumWriters) << "the write end lives on";
        // The reader count drops to 0 while the write end still answers, so closing one end does
        // not take the queue away from the other.
        EXPECT_EQ(0, Info(writer).wNumReaders);
    }
}

TEST(MsgQueues, WithoutAWriterAReadFailsButOneAlreadyWaitingIsNotReleased) {
    MSGQUEUEOPTIONS r = Options(TRUE), w = Options(FALSE);
    Handle reader(CreateMsgQueue(NULL, &r));
    BYTE note = 5, buffer[4] = {};
    DWORD got = 0, flags = 0;
    // The read must be waiting when the writer leaves. It says so just before it starts; one that
    // has not started by then fails at once, which decides nothing, and the round is played again.
    bool decided = false;
    for (int round = 0; round < 5 && !decided; ++round) {
        HANDLE writer = OpenMsgQueue(GetCurrentProcess(), reader, &w);
        Handle aboutToBlock(CreateEventW(NULL, FALSE, FALSE, NULL));
        // A finite time-out, because the read is expected to run its full 300 ms after the writer
        // has gone.
        BlockedRead read{reader, 300, aboutToBlock};
        Handle thread(StartBlockedRead(read));
        ASSERT_TRUE(CloseMsgQueue(writer));
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 5000));
        // A read that was waiting has already spent about 50 ms inside StartBlockedRead. One
        // released by the writer's leaving would therefore show 40 ms or more and go on to fail
        // the checks below; a shorter time means that it started too late.
        if (read.error == DWORD(ERROR_PIPE_NOT_CONNECTED) && read.took < 40) continue;
        decided = true;
        EXPECT_FALSE(read.result);
        EXPECT_EQ(DWORD(ERROR_TIMEOUT), read.error) << "the last writer leaving does not end a read";
        EXPECT_GE(read.took, 250u);
    }
    // Five undecided rounds fail the test instead of letting it pass without having checked
    // anything.
    EXPECT_TRUE(decided);

    SetLastError(0xdeadbeef);
    DWORD took = jqtest::Elapsed([&] { EXPECT_FALSE(ReadMsgQueue(reader, buffer, sizeof(buffer), &got, 1000, &flags)); });
    EXPECT_EQ(DWORD(ERROR_PIPE_NOT_CONNECTED), GetLastError());
    EXPECT_LT(took, 500u) << "a new read fails at once";

    // What was written before the writer left is still read; a queue that allows it to be
    // broken waits instead of failing.
    MSGQUEUEOPTIONS tolerant = Options(TRUE, 16, 80, MSGQUEUE_ALLOW_BROKEN);
    Handle brokenOk(CreateMsgQueue(NULL, &tolerant));
    HANDLE last = OpenMsgQueue(GetCurrentProcess(), brokenOk, &w);
    ASSERT_TRUE(WriteMsgQueue(last, &note, 1, 0, 0));
    ASSERT_TRUE(CloseMsgQueue(last));
    EXPECT_TRUE(ReadMsgQueue(brokenOk, buffer, sizeof(buffer), &got, 0, &flags));
    SetLastError(0xdeadbeef);
    // Empty and without a writer, this queue waits its 50 ms and times out, where the reader above
    // got ERROR_PIPE_NOT_CONNECTED at once.
    EXPECT_FALSE(ReadMsgQueue(brokenOk, buffer, sizeof(buffer), &got, 50, &flags));
    EXPECT_EQ(DWORD(ERROR_TIMEOUT), GetLastError());
}

DWORD WINAPI ReadForever(LPVOID aboutToBlock) {
    MSGQUEUEOPTIONS r = Options(TRUE);
    HANDLE queue = CreateMsgQueue(NULL, &r);
    MSGQUEUEOPTIONS w = Options(FALSE);
    // The write end is held only to keep the read waiting: without a writer the read would fail at
    // once and the routine would return 1.
    HANDLE writer = OpenMsgQueue(GetCurrentProcess(), queue, &w);
    BYTE buffer[80];
    DWORD got = 0, flags = 0;
    SetEvent(static_cast<HANDLE>(aboutToBlock));
    ReadMsgQueue(queue, buffer, sizeof(buffer), &got, INFINITE, &flags);
    CloseMsgQueue(writer);
    CloseMsgQueue(queue);
    return 1;
}

TEST(MsgQueues, AReaderEndedByTerminateThreadLeavesTheQueuesUsable) {
    Handle aboutToBlock(CreateEventW(NULL, FALSE, FALSE, NULL));
    // The code 42 differs from the 1 that ReadForever returns, so a thread that ended by itself
    // could not pass. The new queue made below must then work although the ended thread never
    // closed its two handles.
    jqtest::ExpectTerminatedPromptly(ReadForever, aboutToBlock, 42);
    MSGQUEUEOPTIONS r = Options(TRUE);
    Handle reader(CreateMsgQueue(NULL, &r));
    MSGQUEUEOPTIONS w = Options(FALSE);
    Handle writer(OpenMsgQueue(GetCurrentProcess(), reader, &w));
    BYTE note = 9, buffer[4] = {};
    DWORD got = 0, flags = 0;
    EXPECT_TRUE(WriteMsgQueue(writer, &note, 1, 0, 0));
    EXPECT_TRUE(ReadMsgQueue(reader, buffer, sizeof(buffer), &got, 0, &flags));
}

} // namespace
