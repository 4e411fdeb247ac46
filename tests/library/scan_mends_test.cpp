// scan_mends_test.cpp: the decode cycle where the engine, the timing of start and stop, or the
// application make it go wrong — duplicate results, lost stops, overlapping workers, failing and
// refused requests, bad result records, and Close at awkward moments.
#include "support/scan_support.h"

#include <atomic>

using namespace libtest;

namespace {

class ScanMendsTest : public ScanTest {
protected:
    void HearFailedReads() {
        JQImagerSetSoundType(0, 1);
        ASSERT_EQ(JQImagerSetSoundPath(0, TEXT("\\Nand\\bad.wav")), JQIMAGER_OK);
    }
    static size_t FailedReadSounds() {
        size_t n = 0;
        for (const auto &s : jqplat::SoundJournal()) n += s.sound == u"\\Nand\\bad.wav";
        return n;
    }
    static std::vector<std::u16string> Texts() {
        std::vector<std::u16string> texts;
        for (const auto &c : DecodeRecorder::Get().Calls()) texts.push_back(c.text);
        return texts;
    }
};

// ---- results ---------------------------------------------------------------------------------------

TEST_F(ScanMendsTest, CompletionAndMultiScanInOneWordDeliverEachResultOnce) {
    // Both bits in the first word.
    ASSERT_TRUE(StartScan(DecodeRecorder::Address()));
    engine.SetResults({Result(0x01, "a0"), Result(0x01, "a1")});
    engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE | SDL_DRV_EVENT_MULTISCAN);
    ASSERT_TRUE(WaitScanEnded());
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"a0", u"a1"}));
    EXPECT_EQ(ReadIndices(), (std::vector<DWORD>{0, 1}));

    // Both bits after a multi-scan result was delivered on its own.
    decodes.Reset();
    engine.ClearJournal();
    ASSERT_TRUE(StartScan(DecodeRecorder::Address()));
    engine.SetResults({Result(0x01, "b0"), Result(0x01, "b1"), Result(0x01, "b2")});
    engine.RaiseFlags(SDL_DRV_EVENT_MULTISCAN);
    ASSERT_TRUE(decodes.WaitForCount(1, 2000));
    engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE | SDL_DRV_EVENT_MULTISCAN);
    ASSERT_TRUE(WaitScanEnded());
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"b0", u"b1", u"b2"}));
    EXPECT_EQ(ReadIndices(), (std::vector<DWORD>{0, 1, 2}));
}

struct BadRecordCase {
    const char *name;
    jqemu::ResultOverride how;
};

TEST_F(ScanMendsTest, RecordWithBadSizePointerOrStatusIsAFailedRead) {
    jqemu::ResultOverride tooSmall, tooLarge, noPointer, badStatus;
    tooSmall.size = 1;
    tooLarge.size = 5000;
    noPointer.clearPointer = true;
    badStatus.status = SDL_STAT_FAILED;
    const BadRecordCase cases[] = {
        {"size 1", tooSmall}, {"size 5000", tooLarge}, {"no data pointer", noPointer}, {"status -1", badStatus}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        decodes.Reset();
        engine.OverrideResult(0, c.how);
        // The bad record first, a good one after it in the same session.
        ASSERT_TRUE(DecodeOnce({Result(0x01, std::string(100, 'x')), Result(0x03, "good")},
                               DecodeRecorder::Address()));
        auto calls = decodes.Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].text, u"good");
        EXPECT_EQ(calls[0].length, 4);
        EXPECT_EQ(calls[0].symbology, 9);
    }
}

// ---- start and stop ----------------------------------------------------------------------------------

TEST_F(ScanMendsTest, StopBeforeTheWorkerHasStartedIsNotLost) {
    HearFailedReads();
    // The worker's first request blocks, so the stop comes before its session exists.
    engine.HangRequest(IOCTL_SDL_SET_SCAN_MODE, jqemu::FaultPlan::Once());
    ASSERT_EQ(JQImagerScanStart(DecodeRecorder::Address()), JQIMAGER_OK);
    ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_SET_SCAN_MODE, 1, 2000));
    EXPECT_EQ(JQImagerScanStop(), JQIMAGER_OK);
    engine.ReleaseHungRequests();
    EXPECT_TRUE(WaitScanEnded(2000));
    EXPECT_TRUE(jqplat::WaitFor([] { return FailedReadSounds() == 1; }, 2000));
    EXPECT_TRUE(jqplat::WaitFor([&] { return !engine.SessionActive(); }, 2000));
    EXPECT_EQ(decodes.Count(), 0u);
}

TEST_F(ScanMendsTest, StartAndStopBackToBackEachEndWithAFailedRead) {
    HearFailedReads();
    constexpr int kRounds = 30;
    auto start = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
        ASSERT_EQ(JQImagerScanStart(DecodeRecorder::Address()), JQIMAGER_OK) << "round " << i;
        ASSERT_EQ(JQImagerScanStop(), JQIMAGER_OK) << "round " << i;
    }
    EXPECT_TRUE(WaitScanEnded(2000));
    EXPECT_TRUE(jqplat::WaitFor([] { return FailedReadSounds() == kRounds; }, 3000)) << FailedReadSounds();
    EXPECT_LT(MsBetween(start, Clock::now()), 10000);
    EXPECT_TRUE(jqplat::WaitFor([&] { return !engine.SessionActive(); }, 2000));
    EXPECT_EQ(decodes.Count(), 0u);
}

TEST_F(ScanMendsTest, NewStartNeverRunsBesideAWorkerStillEnding) {
    ASSERT_TRUE(StartScan(DecodeRecorder::Address()));
    // The stop request of ScanStop passes; the worker's own one, as it ends, blocks.
    engine.HangRequest(IOCTL_SDL_STOP_SESSION, jqemu::FaultPlan::Once().After(1));
    ASSERT_EQ(JQImagerScanStop(), JQIMAGER_OK);
    ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_STOP_SESSION, 2, 2000));

    // Refused after a bounded wait while the old worker cannot end.
    auto before = Clock::now();
    EXPECT_EQ(JQImagerScanStart(DecodeRecorder::Address()), JQIMAGER_FAIL);
    auto waited = MsBetween(before, Clock::now());
    EXPECT_GE(waited, 900);
    EXPECT_LT(waited, 3000);
    EXPECT_EQ(engine.JournalOf(IOCTL_SDL_SET_SCAN_MODE).size(), 1u);

    // Accepted once it has ended, and the new worker starts only then.
    std::atomic<int> rc{0};
    std::thread starter([&] { rc = JQImagerScanStart(DecodeRecorder::Address()); });
    Sleep(100); // either order of start and release must give the same outcome
    auto released = Clock::now();
    engine.ReleaseHungRequests();
    starter.join();
    EXPECT_EQ(rc.load(), JQIMAGER_OK);
    ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_SET_SCAN_MODE, 2, 2000));
    auto modes = engine.JournalOf(IOCTL_SDL_SET_SCAN_MODE);
    EXPECT_GE(modes[1].time, released);
    EXPECT_NE(modes[1].threadId, modes[0].threadId);
    ASSERT_TRUE(WaitForSession(1));
    engine.SetResults({Result(0x01, "after")});
    engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
    ASSERT_TRUE(WaitScanEnded());
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"after"}));
}

TEST_F(ScanMendsTest, StopWhoseRequestFailsStillEndsTheWorker) {
    HearFailedReads();
    ASSERT_TRUE(StartScan(DecodeRecorder::Address()));
    engine.FailRequest(IOCTL_SDL_STOP_SESSION, jqemu::FaultPlan::Once());
    EXPECT_EQ(JQImagerScanStop(), JQIMAGER_FAIL);
    EXPECT_TRUE(WaitScanEnded(2000));
    EXPECT_TRUE(jqplat::WaitFor([] { return FailedReadSounds() == 1; }, 2000));
    EXPECT_EQ(JQImagerScanStop(), JQIMAGER_FAIL);
    // The next scan works as usual.
    ASSERT_TRUE(DecodeOnce({Result(0x01, "next")}, DecodeRecorder::Address()));
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"next"}));
}

// ---- refusals and driver errors --------------------------------------------------------------------

TEST_F(ScanMendsTest, RefusedSessionStartIsRetriedBoundedlyAndAStopEndsTheRetries) {
    HearFailedReads();
    engine.FailRequest(IOCTL_SDL_START_SESSION, jqemu::FaultPlan::Always());

    // Left alone, the worker gives up silently, as after a decode timeout.
    auto start = Clock::now();
    ASSERT_EQ(JQImagerScanStart(DecodeRecorder::Address()), JQIMAGER_OK);
    EXPECT_TRUE(WaitScanEnded(10000));
    EXPECT_LT(MsBetween(start, Clock::now()), 10000);
    size_t tries = engine.JournalOf(IOCTL_SDL_START_SESSION).size();
    EXPECT_GE(tries, 2u);

    // A stop during the retries ends the scan at once, with a failed read.
    engine.ClearJournal();
    ASSERT_EQ(JQImagerScanStart(DecodeRecorder::Address()), JQIMAGER_OK);
    ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_START_SESSION, 5, 2000));
    auto stop = Clock::now();
    EXPECT_EQ(JQImagerScanStop(), JQIMAGER_OK);
    EXPECT_TRUE(WaitScanEnded(2000));
    EXPECT_LT(MsBetween(stop, Clock::now()), 500);
    JQImagerClose();
    EXPECT_EQ(FailedReadSounds(), 1u) << "only the stopped scan reports a failed read";
    EXPECT_EQ(decodes.Count(), 0u);
}

TEST_F(ScanMendsTest, SessionRestartsAfterDriverErrorsAreBounded) {
    for (DWORD error : {SDL_DRV_EVENT_INTERNAL_ERROR, SDL_DRV_EVENT_FATAL_ERROR}) {
        SCOPED_TRACE(error);
        ASSERT_TRUE(StartScan(DecodeRecorder::Address()));
        DWORD first = engine.SessionsStarted();
        // Every session the worker starts fails at once.
        for (int i = 0; i < 30 && Decoding(); ++i) {
            DWORD before = engine.SessionsStarted();
            engine.RaiseFlags(error);
            if (!WaitForSession(before, 1000)) break;
        }
        EXPECT_TRUE(WaitScanEnded(2000));
        DWORD sessions = engine.SessionsStarted() - first + 1;
        EXPECT_GE(sessions, 2u) << "an error restarts the session";
        EXPECT_LE(sessions, 10u);
        EXPECT_EQ(decodes.Count(), 0u);
    }
}

// ---- Close -------------------------------------------------------------------------------------------

TEST_F(ScanMendsTest, CloseRightAfterAGoodReadWaitsForTheFrontLed) {
    ASSERT_TRUE(StartScan(DecodeRecorder::Address()));
    engine.SetResults({Result(0x01, "A")});
    engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
    // The front LED has just gone on: its worker has most of its 400 ms still to run.
    ASSERT_TRUE(jqplat::WaitFor([] { return !jqplat::LedJournal().empty(); }, 2000));
    auto before = Clock::now();
    JQImagerClose();
    auto leds = jqplat::LedJournal();
    ASSERT_EQ(leds.size(), 2u);
    EXPECT_EQ(leds[1].settings.LedNum, 3u);
    EXPECT_EQ(leds[1].settings.OffOnBlink, 0);
    EXPECT_LT(MsBetween(before, Clock::now()), 1500);
}

// A handle, for the caller to close, that is signalled once the calling thread has ended.
#if defined(_WIN32)
// The thread itself. A thread_local object's destructor cannot tell the end here: at thread exit
// mingw-w64's runtime can free thread_local storage (emutls) before it runs the destructors, which
// then read freed memory, and the event the object held is lost.
HANDLE ThisThreadsEnd() { return OpenThread(SYNCHRONIZE, FALSE, GetCurrentThreadId()); }
#else
// The emulation has no OpenThread; a thread_local object's destructor runs as the thread exits.
struct ThreadEndSignal {
    HANDLE event = CreateEventW(NULL, TRUE, FALSE, NULL);
    ~ThreadEndSignal() { SetEvent(event); }
};
HANDLE ThisThreadsEnd() {
    static thread_local ThreadEndSignal endOfThisThread;
    return endOfThisThread.event;
}
#endif

TEST_F(ScanMendsTest, CloseFromInsideTheCallbackReturnsAndTheWorkerEnds) {
    std::atomic<int> closeRc{0};
    std::atomic<HANDLE> workerEnded{NULL};
    decodes.SetHook([&](size_t call) {
        if (call != 0) return;
        workerEnded = ThisThreadsEnd();
        closeRc = JQImagerClose();
    });
    ASSERT_TRUE(StartScan(DecodeRecorder::Address()));
    engine.SetResults({Result(0x01, "c0"), Result(0x01, "c1")});
    engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
    ASSERT_TRUE(jqplat::WaitFor([&] { return closeRc != 0; }, 3000)) << "Close inside the callback did not return";
    EXPECT_EQ(closeRc.load(), JQIMAGER_OK);
    ASSERT_TRUE(jqplat::WaitFor([&] { return decodes.Inside() == 0; }, 2000));
    ASSERT_NE(workerEnded.load(), HANDLE(NULL));
    EXPECT_EQ(WaitForSingleObject(workerEnded.load(), 2000), WAIT_OBJECT_0) << "the worker did not end";
    CloseHandle(workerEnded.load());
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"c0"}));
    EXPECT_FALSE(Controller()->IsOpened());
    EXPECT_EQ(engine.OpenHandles(), 0u);
    decodes.SetHook(nullptr);

    // A new session works.
    ASSERT_EQ(JQImagerOpen(nullptr), JQIMAGER_OK);
    decodes.Reset();
    ASSERT_TRUE(DecodeOnce({Result(0x01, "new")}, DecodeRecorder::Address()));
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"new"}));
}

TEST_F(ScanMendsTest, CloseFromAnotherThreadWhileTheCallbackRunsEndsTheDeliveries) {
    HANDLE entered = CreateEventW(NULL, TRUE, FALSE, NULL);
    decodes.SetHook([&](size_t) {
        SetEvent(entered);
        Sleep(250); // the application is busy with the result
    });
    ASSERT_TRUE(StartScan(DecodeRecorder::Address()));
    engine.SetResults({Result(0x01, "d0"), Result(0x01, "d1"), Result(0x01, "d2")});
    engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
    ASSERT_EQ(WaitForSingleObject(entered, 2000), WAIT_OBJECT_0);
    JQImagerClose();
    auto closed = Clock::now();
    decodes.SetHook(nullptr);
    auto calls = decodes.Calls();
    // The call under way finished (it was not killed), and no other began once Close had started.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].left, Clock::time_point());
    EXPECT_LE(calls[0].left, closed);
    EXPECT_EQ(decodes.Inside(), 0);
    // Nothing more arrives afterwards either.
    EXPECT_FALSE(decodes.WaitForCount(2, 300));
    CloseHandle(entered);

    ASSERT_EQ(JQImagerOpen(nullptr), JQIMAGER_OK);
    ASSERT_TRUE(DecodeOnce({Result(0x01, "new")}, DecodeRecorder::Address()));
    EXPECT_EQ(decodes.Calls().back().text, u"new");
}

} // namespace
