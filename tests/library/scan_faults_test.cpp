// scan_faults_test.cpp: the decode cycle where the engine, the timing of start and stop, or the
// application make it go wrong — duplicate results, lost stops, overlapping workers, failing and
// refused requests, bad result records, and Close at awkward moments.
#include "support/scan_support.h"

#include <atomic>
#include <chrono>
#include <string>

using namespace jqtest;

namespace {

class ScanFaultsTest : public ScanTest {
protected:
    // A scan whose first event is a reset, and whose completion (one result) is raised while the
    // reset branch reads the error code: the re-read of the flag word that follows takes it.
    ::testing::AssertionResult ScanWithCompletionDuringTheReset(const char *text) {
        ::testing::AssertionResult started = StartScan(DecodeRecorder::Address());
        if (!started) return started;
        engine.HangRequest(IOCTL_SDL_READ_ERROR_CODE, jqemu::FaultPlan::Once());
        engine.RaiseFlags(SDL_DRV_EVENT_SCANNER_RESET);
        if (!engine.WaitForRequest(IOCTL_SDL_READ_ERROR_CODE, 1, 2000))
            return ::testing::AssertionFailure() << "the reset's error code was not read";
        engine.SetResults({Result(0x01, text)});
        engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
        engine.ReleaseHungRequests();
        if (!WaitScanEnded(2000)) return ::testing::AssertionFailure() << "the scan did not end";
        return ::testing::AssertionSuccess();
    }
};

// ---- results ---------------------------------------------------------------------------------------

TEST_F(ScanFaultsTest, CompletionAndMultiScanInOneWordDeliverEachResultOnce) {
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

TEST_F(ScanFaultsTest, MultiDecodeSessionOfTheEngineEndsTheScanOnceItCompletes) {
    HearFailedReads();
    engine.SetManualSessions(false);
    ASSERT_EQ(JQImagerSetMultiscan(5), JQIMAGER_OK);
    // One symbol in view twice, 100 ms apart: within the same-symbol window the engine reports it
    // once, then completes with nothing more to read.
    jqemu::Symbol twice{0x03, jqemu::Bytes("TWICE")};
    twice.appearances = 2;
    twice.everyMs = 100;
    engine.SetScene({twice});
    for (int scan = 0; scan < 2; ++scan) {
        SCOPED_TRACE(scan);
        decodes.Reset();
        auto start = Clock::now();
        ASSERT_EQ(JQImagerScanStart(DecodeRecorder::Address()), JQIMAGER_OK);
        ASSERT_TRUE(WaitScanEnded(2000));
        EXPECT_LT(MsBetween(start, Clock::now()), 1500) << "well before the decode time (3 s)";
        EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"TWICE"}));
        EXPECT_FALSE(engine.SessionActive());
    }
    JQImagerClose(); // waits for feedback workers
    EXPECT_EQ(FailedReadSounds(), 0u);
}

// How a completion (0x40) comes to be pending as the next scan starts.
enum class StaleCompletion {
    kAcknowledgementsRefused,      // the previous scan's two acknowledgements of it refused
    kRaisedWhileClosed,            // Close, the engine raises it, Open
    kLeftAndNotAcknowledgedAgain,  // as the first, and the new scan's acknowledgement of it refused too
};

struct StaleCompletionCase {
    const char *name;
    StaleCompletion how;
};

TEST_F(ScanFaultsTest, CompletionLeftByAPreviousSessionNeverDecidesTheNextScan) {
    const StaleCompletionCase cases[] = {
        {"acknowledgements refused", StaleCompletion::kAcknowledgementsRefused},
        {"raised while closed", StaleCompletion::kRaisedWhileClosed},
        {"not acknowledged before the new session either", StaleCompletion::kLeftAndNotAcknowledgedAgain},
    };
    for (const auto &c : cases) {
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(testing::Message() << c.name << ", round " << round);
            if (c.how == StaleCompletion::kRaisedWhileClosed) {
                JQImagerClose();
                engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
                ASSERT_EQ(JQImagerOpen(nullptr), JQIMAGER_OK);
                engine.SetManualSessions(true);
            } else {
                // The read and the end of pass acknowledgements refused: the completion stays.
                engine.FailRequest(IOCTL_SDL_CLEAR_EVENT_FLAGS, jqemu::FaultPlan::Times(2));
                decodes.Reset();
                ASSERT_TRUE(DecodeOnce({Result(0x01, "before")}, DecodeRecorder::Address()));
                ASSERT_EQ(Texts(), (std::vector<std::u16string>{u"before"}));
                engine.ClearFaults();
                if (c.how == StaleCompletion::kLeftAndNotAcknowledgedAgain)
                    engine.FailRequest(IOCTL_SDL_CLEAR_EVENT_FLAGS, jqemu::FaultPlan::Once());
            }
            ASSERT_EQ(engine.PendingFlags(), DWORD(SDL_DRV_EVENT_DECODE_COMPLETE)) << "the fixture left no completion";

            decodes.Reset();
            engine.ClearJournal();
            ASSERT_TRUE(ScanWithCompletionDuringTheReset("own"));
            EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"own"}));
            engine.ClearFaults();
        }
    }

    // When no completion of its own follows, the one left over ends the scan within its hold (the
    // time a suspend's notice is given to come), as a decode time that ran out: silently.
    decodes.Reset();
    JQImagerClose();
    engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
    ASSERT_EQ(JQImagerOpen(nullptr), JQIMAGER_OK);
    HearFailedReads();
    engine.SetManualSessions(true);
    engine.FailRequest(IOCTL_SDL_CLEAR_EVENT_FLAGS, jqemu::FaultPlan::Once());
    ASSERT_TRUE(StartScan(DecodeRecorder::Address()));
    auto reset = Clock::now();
    engine.RaiseFlags(SDL_DRV_EVENT_SCANNER_RESET);
    ASSERT_TRUE(WaitScanEnded(2000));
    EXPECT_LT(MsBetween(reset, Clock::now()), 500);
    JQImagerClose();
    EXPECT_EQ(decodes.Count(), 0u);
    EXPECT_EQ(FailedReadSounds(), 0u);

    // Nor does the hold's end cut a multi-decode scan short: once the session delivers a result,
    // its own completion decides it, however late.
    decodes.Reset();
    engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
    ASSERT_EQ(JQImagerOpen(nullptr), JQIMAGER_OK);
    HearFailedReads();
    engine.SetManualSessions(true);
    engine.ClearJournal();
    engine.FailRequest(IOCTL_SDL_CLEAR_EVENT_FLAGS, jqemu::FaultPlan::Once());
    ASSERT_TRUE(StartScan(DecodeRecorder::Address()));
    engine.RaiseFlags(SDL_DRV_EVENT_SCANNER_RESET);
    ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_READ_ERROR_CODE, 1, 2000));
    engine.SetResults({Result(0x01, "m0"), Result(0x01, "m1")});
    engine.RaiseFlags(SDL_DRV_EVENT_MULTISCAN);
    ASSERT_TRUE(decodes.WaitForCount(1, 2000));
    EXPECT_FALSE(WaitScanEnded(300)) << "ended by the hold of the completion left over";
    engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
    ASSERT_TRUE(WaitScanEnded(2000));
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"m0", u"m1"}));
    JQImagerClose();
    EXPECT_EQ(FailedReadSounds(), 0u);
}

TEST_F(ScanFaultsTest, RefusedReadIsSentAgainAndAReadThatKeepsFailingEndsTheScan) {
    HearFailedReads();
    // Each read is sent three times in all: two refusals are outlived, the third ends the scan.
    // The flags are read once before the session starts (what a previous session left): the
    // refusals are for the session's own read.
    struct Read {
        const char *name;
        DWORD request;
        DWORD before;  // reads of the same request before the session's own
    };
    const Read reads[] = {{"flags", IOCTL_SDL_READ_EVENT_FLAGS, 1},
                          {"count", IOCTL_SDL_GET_DECODE_COUNT, 0},
                          {"result", IOCTL_SDL_READ_DECODE_DATA, 0}};
    struct Refusal {
        const char *times;
        jqemu::FaultPlan plan;
        std::vector<std::u16string> delivered;
    };
    const Refusal refusals[] = {{"once", jqemu::FaultPlan::Once(), {u"kept"}},
                                {"twice", jqemu::FaultPlan::Times(2), {u"kept"}},
                                {"three times", jqemu::FaultPlan::Times(3), {}},
                                {"always", jqemu::FaultPlan::Always(), {}}};
    for (const Read &read : reads) {
        for (const Refusal &r : refusals) {
            SCOPED_TRACE(testing::Message() << read.name << " refused " << r.times);
            decodes.Reset();
            engine.ClearFaults();
            engine.FailRequest(read.request, r.plan.After(read.before));
            ASSERT_TRUE(DecodeOnce({Result(0x01, "kept")}, DecodeRecorder::Address()));
            EXPECT_EQ(Texts(), r.delivered);
        }
    }
    JQImagerClose();
    EXPECT_EQ(FailedReadSounds(), 0u) << "a scan that cannot read its result ends silently";
}

TEST_F(ScanFaultsTest, CompletionThatComesWhileTheResetBranchReadsTheErrorCodeIsDelivered) {
    ASSERT_TRUE(ScanWithCompletionDuringTheReset("late"));
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"late"}));
}

TEST_F(ScanFaultsTest, ResultAndDriverErrorOfOneSessionDeliverOnceAndEndTheScan) {
    for (DWORD error : {SDL_DRV_EVENT_INTERNAL_ERROR, SDL_DRV_EVENT_FATAL_ERROR}) {
        SCOPED_TRACE(error);
        // In one flag word with the completion.
        decodes.Reset();
        DWORD sessions = engine.SessionsStarted();
        ASSERT_TRUE(StartScan(DecodeRecorder::Address()));
        engine.SetResults({Result(0x01, "once")});
        engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE | error);
        ASSERT_TRUE(WaitScanEnded(2000));
        EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"once"}));
        EXPECT_EQ(engine.SessionsStarted(), sessions + 1) << "no new session after a delivery";

        // Alone, after a multi-scan result.
        decodes.Reset();
        sessions = engine.SessionsStarted();
        ASSERT_TRUE(StartScan(DecodeRecorder::Address()));
        engine.SetResults({Result(0x01, "multi")});
        engine.RaiseFlags(SDL_DRV_EVENT_MULTISCAN);
        ASSERT_TRUE(decodes.WaitForCount(1, 2000));
        engine.RaiseFlags(error);
        ASSERT_TRUE(WaitScanEnded(2000));
        EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"multi"}));
        EXPECT_EQ(engine.SessionsStarted(), sessions + 1);
    }
}

TEST_F(ScanFaultsTest, DecodeCountBeyondMultiDecodeIsBoundedAndAStopEndsTheReadsBetweenTwoRecords) {
    // Left alone: at most 255 records are read, and the real ones are delivered.
    ASSERT_TRUE(StartScan(DecodeRecorder::Address()));
    engine.SetResults({Result(0x01, "r0"), Result(0x01, "r1")});
    engine.SetDecodeCount(0x7FFFFFFF);
    engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
    ASSERT_TRUE(WaitScanEnded(3000));
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"r0", u"r1"}));
    EXPECT_EQ(ReadIndices().size(), 255u);

    // A stop while the third record is read: no record after it.
    HearFailedReads();
    decodes.Reset();
    engine.ClearJournal();
    ASSERT_TRUE(StartScan(DecodeRecorder::Address()));
    engine.SetResults({Result(0x01, "r0"), Result(0x01, "r1")});
    engine.SetDecodeCount(0x7FFFFFFF);
    engine.HangRequest(IOCTL_SDL_READ_DECODE_DATA, jqemu::FaultPlan::Once().After(2));
    engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
    ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_READ_DECODE_DATA, 3, 2000));
    EXPECT_EQ(JQImagerScanStop(), JQIMAGER_OK);
    auto released = Clock::now();
    engine.ReleaseHungRequests();
    ASSERT_TRUE(WaitScanEnded(2000));
    EXPECT_LT(MsBetween(released, Clock::now()), 100);
    EXPECT_EQ(ReadIndices().size(), 3u);
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"r0", u"r1"}));
    EXPECT_EQ(FailedReadSounds(), 1u);
}

struct BadRecordCase {
    const char *name;
    jqemu::ResultOverride how;
};

TEST_F(ScanFaultsTest, RecordWithBadSizePointerOrStatusIsAFailedRead) {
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

TEST_F(ScanFaultsTest, StopBeforeTheWorkerHasStartedIsNotLost) {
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

TEST_F(ScanFaultsTest, StartAndStopBackToBackEachEndWithAFailedRead) {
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

struct StopPoint {
    const char *name;
    DWORD hung;          // the request of the worker that is under way when the stop comes
    size_t hungNumber;   // how many of it have arrived by then (since the scan started)
    DWORD raised;        // what the engine reports first
};

TEST_F(ScanFaultsTest, StopAtAnyPointOfARestartGivesOneFailedRead) {
    HearFailedReads();
    const StopPoint points[] = {
        {"the session stop after a fatal error", IOCTL_SDL_STOP_SESSION, 1, SDL_DRV_EVENT_FATAL_ERROR},
        {"the new decode buffer after an internal error", IOCTL_SDL_SET_DECODE_BUFFER, 2,
         SDL_DRV_EVENT_INTERNAL_ERROR},
        {"the new session start after a fatal error", IOCTL_SDL_START_SESSION, 2, SDL_DRV_EVENT_FATAL_ERROR},
    };
    for (const auto &p : points) {
        SCOPED_TRACE(p.name);
        jqplat::ClearJournals();
        engine.ClearJournal();
        ASSERT_TRUE(StartScan(DecodeRecorder::Address()));
        engine.HangRequest(p.hung, jqemu::FaultPlan::Once());
        engine.RaiseFlags(p.raised);
        ASSERT_TRUE(engine.WaitForRequest(p.hung, p.hungNumber, 2000));
        EXPECT_EQ(JQImagerScanStop(), JQIMAGER_OK);
        engine.ReleaseHungRequests();
        ASSERT_TRUE(WaitScanEnded(2000));
        EXPECT_EQ(FailedReadSounds(), 1u);
        EXPECT_EQ(decodes.Count(), 0u);
    }
}

TEST_F(ScanFaultsTest, NewStartNeverRunsBesideAWorkerStillEnding) {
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

// The application's window of message mode, on a thread of its own that pumps its messages: its
// procedure starts the next scan as message 1124 arrives, with a symbol of its own in view.
struct StartOnMessage {
    int scans = 0;                       // how many scans the handler starts
    std::vector<std::u16string> texts;   // the decodes, in arrival order
    std::vector<int> starts;             // the handler's JQImagerScanStart answers
    HANDLE done = CreateEventW(NULL, TRUE, FALSE, NULL);
    ~StartOnMessage() { CloseHandle(done); }
};
StartOnMessage *g_startOnMessage = nullptr;

jqemu::Symbol NumberedSymbol(int n) { return jqemu::Symbol{0x03, jqemu::Bytes("S" + std::to_string(n))}; }

LRESULT CALLBACK StartOnMessageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_IMAGER_DECODE) return DefWindowProcW(hwnd, message, wParam, lParam);
    StartOnMessage &state = *g_startOnMessage;
    state.texts.push_back(U16(reinterpret_cast<const WCHAR *>(lParam)));
    if (int(state.starts.size()) < state.scans) {
        jqemu::engine().SetScene({NumberedSymbol(int(state.starts.size()) + 1)});
        state.starts.push_back(JQImagerScanStart(0));
        if (state.starts.back() == JQIMAGER_OK) return 0;
    }
    SetEvent(state.done);
    return 0;
}

std::vector<std::u16string> NumberedTexts(int count) {
    std::vector<std::u16string> texts;
    for (int n = 0; n < count; ++n) texts.push_back(jqplat::FromUtf8("S" + std::to_string(n)));
    return texts;
}

size_t GoodReadSounds() {
    size_t n = 0;
    for (const auto &s : jqplat::SoundJournal()) n += s.sound == u"\\Nand\\VRAEApp\\VR_BarcodeTray\\JQ_Barcode.wav";
    return n;
}

TEST_F(ScanFaultsTest, ScanStartedAsTheResultArrivesIsTakenButNotWhileTheScanReads) {
    constexpr int kScans = 100;
    engine.SetManualSessions(false);

    // From the handler of message 1124.
    {
        StartOnMessage state;
        state.scans = kScans;
        g_startOnMessage = &state;
        HANDLE ready = CreateEventW(NULL, TRUE, FALSE, NULL);
        DWORD windowThread = 0;
        std::thread pump([&] {
            WNDCLASSW wc = {};
            wc.lpfnWndProc = StartOnMessageProc;
            wc.lpszClassName = TEXT("JqStartOnMessage");
            RegisterClassW(&wc);
            HWND window = CreateWindowExW(0, TEXT("JqStartOnMessage"), TEXT("Reader"), WS_OVERLAPPED, 0, 0, 100, 100,
                                          NULL, NULL, NULL, NULL);
            JQImagerSetWindow(window);
            windowThread = GetCurrentThreadId();
            MSG msg;
            PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE);
            SetEvent(ready);
            while (GetMessageW(&msg, NULL, 0, 0) > 0) DispatchMessageW(&msg);
            JQImagerSetWindow(NULL);
            DestroyWindow(window);
        });
        ASSERT_EQ(WaitForSingleObject(ready, 3000), WAIT_OBJECT_0);
        CloseHandle(ready);
        engine.SetScene({NumberedSymbol(0)});
        ASSERT_EQ(JQImagerScanStart(0), JQIMAGER_OK);
        EXPECT_EQ(WaitForSingleObject(state.done, 60000), WAIT_OBJECT_0);
        PostThreadMessageW(windowThread, WM_QUIT, 0, 0);
        pump.join();
        g_startOnMessage = nullptr;
        EXPECT_EQ(state.starts, std::vector<int>(kScans, JQIMAGER_OK));
        EXPECT_EQ(state.texts, NumberedTexts(kScans + 1));
        ASSERT_TRUE(WaitScanEnded());
    }

    // From another thread, once the callback has returned.
    {
        HANDLE returned = CreateEventW(NULL, FALSE, FALSE, NULL);
        decodes.Reset();
        decodes.SetHook([&](size_t) { SetEvent(returned); }); // the callback's last act
        std::vector<int> starts;
        std::thread starter([&] {
            for (int n = 1; n <= kScans; ++n) {
                if (WaitForSingleObject(returned, 5000) != WAIT_OBJECT_0) break;
                jqemu::engine().SetScene({NumberedSymbol(n)});
                starts.push_back(JQImagerScanStart(DecodeRecorder::Address()));
                if (starts.back() != JQIMAGER_OK) break;
            }
        });
        engine.SetScene({NumberedSymbol(0)});
        ASSERT_EQ(JQImagerScanStart(DecodeRecorder::Address()), JQIMAGER_OK);
        starter.join();
        EXPECT_EQ(starts, std::vector<int>(kScans, JQIMAGER_OK));
        EXPECT_TRUE(decodes.WaitForCount(kScans + 1, 5000));
        EXPECT_TRUE(WaitScanEnded());
        decodes.SetHook(nullptr);
        EXPECT_EQ(Texts(), NumberedTexts(kScans + 1));
        CloseHandle(returned);
    }
    // The feedback of each: one good-read sound, none lost, none twice.
    const size_t sounds = GoodReadSounds();
    EXPECT_TRUE(jqplat::WaitFor([&] { return GoodReadSounds() == size_t(2 * (kScans + 1)); }, 2000)) << sounds;

    // Not so a start while the scan still reads: a multi-decode scan has delivered one symbol.
    engine.SetManualSessions(true);
    decodes.Reset();
    DWORD sessions = engine.SessionsStarted();
    ASSERT_TRUE(StartScan(DecodeRecorder::Address()));
    engine.SetResults({Result(0x01, "m0"), Result(0x01, "m1")});
    engine.RaiseFlags(SDL_DRV_EVENT_MULTISCAN);
    ASSERT_TRUE(decodes.WaitForCount(1, 2000));
    ASSERT_TRUE(jqplat::WaitFor([&] { return decodes.Inside() == 0; }, 2000));
    auto before = Clock::now();
    EXPECT_EQ(JQImagerScanStart(DecodeRecorder::Address()), JQIMAGER_FAIL);
    EXPECT_LT(MsBetween(before, Clock::now()), 500) << "the start waited for a scan still reading";

    // Its completion's last result: a start from inside the callback is refused, at once.
    std::atomic<int> insideRc{0};
    std::atomic<long long> insideMs{0};
    decodes.SetHook([&](size_t call) {
        if (call != 1) return;
        auto began = Clock::now();
        insideRc = JQImagerScanStart(DecodeRecorder::Address());
        insideMs = MsBetween(began, Clock::now());
    });
    engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
    ASSERT_TRUE(WaitScanEnded());
    decodes.SetHook(nullptr);
    EXPECT_EQ(insideRc.load(), JQIMAGER_FAIL);
    EXPECT_LT(insideMs.load(), 500);
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"m0", u"m1"}));
    EXPECT_EQ(engine.SessionsStarted(), sessions + 1) << "no refused start made a session";
}

TEST_F(ScanFaultsTest, StopWhoseRequestFailsStillEndsTheWorker) {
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

TEST_F(ScanFaultsTest, RefusedSessionStartIsRetriedBoundedlyAndAStopEndsTheRetries) {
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

TEST_F(ScanFaultsTest, SessionRestartsAfterDriverErrorsAreBounded) {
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

TEST_F(ScanFaultsTest, CloseRightAfterAGoodReadEndsTheFrontLedFlash) {
    ASSERT_TRUE(StartScan(DecodeRecorder::Address()));
    engine.SetResults({Result(0x01, "A")});
    engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
    // The front LED has just gone on: its worker has most of its 400 ms still to run.
    ASSERT_TRUE(jqplat::WaitFor([] { return !jqplat::LedJournal().empty(); }, 2000));
    auto before = Clock::now();
    JQImagerClose();
    EXPECT_LT(MsBetween(before, Clock::now()), 150) << "Close waited out the flash";
    // The flash ended with the LED switched off, by the worker itself (it was not killed).
    auto leds = jqplat::LedJournal();
    ASSERT_EQ(leds.size(), 2u);
    EXPECT_EQ(leds[1].settings.LedNum, 3u);
    EXPECT_EQ(leds[1].settings.OffOnBlink, 0);
    EXPECT_LT(leds[1].time - leds[0].time, 300u);
    size_t ends = 0;
    for (const auto &line : jqplat::DebugOutput()) ends += line.text.find(u"TreadFrontLed END") != std::u16string::npos;
    EXPECT_EQ(ends, 1u);

    // The next session's flashes run their whole time again.
    ASSERT_EQ(JQImagerOpen(nullptr), JQIMAGER_OK);
    engine.SetManualSessions(true);
    jqplat::ClearJournals();
    ASSERT_TRUE(DecodeOnce({Result(0x01, "B")}, DecodeRecorder::Address()));
    ASSERT_TRUE(jqplat::WaitFor([] { return jqplat::LedJournal().size() == 2; }, 2000));
    leds = jqplat::LedJournal();
    EXPECT_GE(leds[1].time - leds[0].time, 350u);
}

TEST_F(ScanFaultsTest, CloseDuringTheWindowForALateResetEndsItAtOnce) {
    // After a pass the worker watches for a reset the engine may send (25 ms). Close's stop ends
    // that watch; the best of three tries keeps a busy machine from deciding the outcome.
    long long best = 1000;
    for (int attempt = 0; attempt < 3 && best >= 15; ++attempt) {
        SCOPED_TRACE(attempt);
        if (attempt > 0) {
            ASSERT_EQ(JQImagerOpen(nullptr), JQIMAGER_OK);
            engine.SetManualSessions(true);
        }
        ASSERT_TRUE(StartScan(DecodeRecorder::Address()));
        engine.ClearJournal();
        // A flag no handler acts on: the pass acknowledges it (read and clear, read and clear
        // again) and clears once more before its window opens.
        engine.RaiseFlags(SDL_DRV_EVENT_ENGINE_RESET);
        ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_CLEAR_EVENT_FLAGS, 3, 2000));
        auto before = Clock::now();
        JQImagerClose();
        best = std::min(best, MsBetween(before, Clock::now()));
        EXPECT_FALSE(WorkerRunning());
        // No request of the cycle once Close had begun: after the clear before the window, only
        // the disconnect of Close itself.
        auto journal = engine.Journal();
        ASSERT_GE(journal.size(), 2u);
        EXPECT_EQ(journal[journal.size() - 2].code, DWORD(IOCTL_SDL_CLEAR_EVENT_FLAGS));
        EXPECT_EQ(journal.back().code, DWORD(IOCTL_SDL_DISCONNECT));
    }
    EXPECT_LT(best, 15) << "Close waited for the window to run out";
}

// ---- Open against Close ---------------------------------------------------------------------------

// What a closed library holds, counted after one whole session, so that what the process makes once
// at its first use is counted in.
size_t HandlesWhenClosed() {
    JQImagerClose();
    if (JQImagerOpen(nullptr) != JQIMAGER_OK) ADD_FAILURE() << "JQImagerOpen";
    JQImagerClose();
    return jqplat::OpenHandleCount();
}

// Two JQImagerOpen calls on two threads at the same moment; their answers. Plain threads of the
// platform: a C++ thread library may keep objects of its own for a thread that joins one.
struct OpenAtOnce {
    volatile LONG *arrived;
    int result;
};

DWORD WINAPI OpenWhenBothHaveArrived(LPVOID param) {
    OpenAtOnce *open = static_cast<OpenAtOnce *>(param);
    InterlockedIncrement(open->arrived);
    const DWORD start = GetTickCount();
    while (InterlockedCompareExchange(open->arrived, 0, 0) < 2 && GetTickCount() - start < 5000) Sleep(0);
    open->result = JQImagerOpen(nullptr);
    return 0;
}

std::pair<int, int> TwoOpensAtOnce() {
    volatile LONG arrived = 0;
    OpenAtOnce opens[2] = {{&arrived, 0}, {&arrived, 0}};
    HANDLE threads[2] = {CreateThread(NULL, 0, OpenWhenBothHaveArrived, &opens[0], 0, NULL),
                         CreateThread(NULL, 0, OpenWhenBothHaveArrived, &opens[1], 0, NULL)};
    for (HANDLE thread : threads) {
        if (thread == NULL) {
            ADD_FAILURE() << "CreateThread";
            continue;
        }
        // Both always end: the opens are what the test checks, not how long they take.
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    return {opens[0].result, opens[1].result};
}

TEST_F(ScanFaultsTest, OpenAndCloseOnTwoThreadsLeaveNothingBehind) {
    const size_t handles = HandlesWhenClosed();
    const auto end = Clock::now() + std::chrono::seconds(10);
    std::atomic<int> failedOpens{0};
    std::atomic<long> opens{0}, closes{0};
    std::thread opener([&] {
        while (Clock::now() < end) {
            if (JQImagerOpen(nullptr) != JQIMAGER_OK) ++failedOpens;
            ++opens;
        }
    });
    std::thread closer([&] {
        while (Clock::now() < end) {
            JQImagerClose();
            ++closes;
        }
    });
    opener.join();
    closer.join();
    JQImagerClose();
    EXPECT_GT(opens.load(), 10);
    EXPECT_EQ(failedOpens.load(), 0);
    EXPECT_EQ(engine.OpenHandles(), 0u) << "driver handles left open";
    EXPECT_EQ(jqplat::PowerRegistrations(), 0u);
    EXPECT_TRUE(jqplat::WaitFor([&] { return jqplat::OpenHandleCount() == handles; }, 2000))
        << jqplat::OpenHandleCount() << " handles open, " << handles << " before";
}

TEST_F(ScanFaultsTest, TwoOpensAtOnceMakeOneSessionThatOneCloseEnds) {
    const size_t handles = HandlesWhenClosed();
    // The round goes with each message, not in a SCOPED_TRACE: GoogleTest's first trace on a thread
    // makes a handle of its own on Windows, which would count as the library's.
    for (int round = 0; round < 100; ++round) {
        EXPECT_EQ(TwoOpensAtOnce(), std::make_pair(JQIMAGER_OK, JQIMAGER_OK)) << "round " << round;
        EXPECT_EQ(engine.OpenHandles(), 1u) << "one attachment, round " << round;
        JQImagerClose();
        ASSERT_EQ(engine.OpenHandles(), 0u) << "round " << round;
        ASSERT_EQ(jqplat::PowerRegistrations(), 0u) << "round " << round;
        ASSERT_TRUE(jqplat::WaitFor([&] { return jqplat::OpenHandleCount() == handles; }, 2000))
            << jqplat::OpenHandleCount() << " handles open, " << handles << " before, round " << round;
    }
}

// ---- settings set while scans run -------------------------------------------------------------------

TEST_F(ScanFaultsTest, OutputSettingsSetOnAnotherThreadWhileScansRunLoseNoDelivery) {
    constexpr int kScans = 100;
    engine.SetManualSessions(false);
    engine.SetScene({NumberedSymbol(0)});
    HWND window = CreateFrameWindow();
    ASSERT_NE(window, nullptr);
    std::atomic<bool> stop{false};
    std::thread setter([&] {
        for (int i = 0; !stop; ++i) {
            JQImagerSetPrefix1('A' + i % 26);
            JQImagerSetPrefix2(i % 3 ? 0 : '[');
            JQImagerSetSuffix1(i % 2 ? ']' : 0);
            JQImagerSetSuffix2(i % 4 ? 13 : 9);
            JQImagerSetReceiveType(i % 3);
            JQImagerSetWindow(i % 2 ? window : NULL);
            JQImagerSetDelay(4, i % 2);
            JQImagerSetSoundPath(1, i % 2 ? TEXT("\\Nand\\a.wav") : TEXT("\\Nand\\b.wav"));
        }
    });
    int delivered = 0;
    for (int scan = 0; scan < kScans; ++scan) {
        ASSERT_EQ(JQImagerScanStart(0), JQIMAGER_OK) << "scan " << scan;
        ASSERT_TRUE(WaitScanEnded()) << "scan " << scan;
        // Every delivery ends with its good-read sound.
        if (!jqplat::WaitFor([&] { return jqplat::SoundJournal().size() == size_t(scan + 1); }, 2000)) break;
        ++delivered;
    }
    stop = true;
    setter.join();
    EXPECT_EQ(delivered, kScans);
    JQImagerSetWindow(NULL);
    DestroyWindow(window);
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

TEST_F(ScanFaultsTest, CloseFromInsideTheCallbackReturnsAndTheWorkerEnds) {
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

TEST_F(ScanFaultsTest, CloseFromAnotherThreadWhileTheCallbackRunsEndsTheDeliveries) {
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

TEST_F(ScanFaultsTest, CloseWhileASlowCallbackRunsNeitherKillsItNorWaitsForItsEnd) {
    // Counted after a whole session with a delivery, so that what the process makes once, at its
    // first use (the debug output's lock on Windows), is counted in.
    ASSERT_TRUE(StartScan(DecodeRecorder::Address()));
    engine.SetResults({Result(0x01, "first")});
    engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
    ASSERT_TRUE(WaitScanEnded());
    decodes.Reset();
    JQImagerClose();
    const size_t handlesClosed = jqplat::OpenHandleCount();
    ASSERT_EQ(JQImagerOpen(nullptr), JQIMAGER_OK);

    HANDLE entered = CreateEventW(NULL, TRUE, FALSE, NULL);
    std::atomic<HANDLE> workerEnded{NULL};
    decodes.SetHook([&](size_t) {
        workerEnded = ThisThreadsEnd();
        SetEvent(entered);
        Sleep(3000); // a slow application
    });
    ASSERT_TRUE(StartScan(DecodeRecorder::Address()));
    engine.SetResults({Result(0x01, "slow"), Result(0x01, "never")});
    engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
    ASSERT_EQ(WaitForSingleObject(entered, 2000), WAIT_OBJECT_0);
    auto before = Clock::now();
    EXPECT_EQ(JQImagerClose(), JQIMAGER_OK);
    EXPECT_LT(MsBetween(before, Clock::now()), 2000) << "Close keeps to its own bound";
    EXPECT_EQ(decodes.Inside(), 1) << "the callback still runs";
    EXPECT_EQ(engine.OpenHandles(), 0u) << "the engine is detached all the same";

    // The callback runs to its end; then the worker ends without another delivery.
    ASSERT_EQ(WaitForSingleObject(workerEnded.load(), 5000), WAIT_OBJECT_0);
    CloseHandle(workerEnded.load());
    decodes.SetHook(nullptr);
    auto calls = decodes.Calls();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_NE(calls[0].left, Clock::time_point()) << "the callback was cut short";
    EXPECT_GE(MsBetween(calls[0].entered, calls[0].left), 2900);
    CloseHandle(entered);
    // Everything of the session is given back, by the worker as it ended.
    EXPECT_TRUE(jqplat::WaitFor([&] { return jqplat::OpenHandleCount() == handlesClosed; }, 2000))
        << jqplat::OpenHandleCount() << " handles open, " << handlesClosed << " after a plain Close";
}

} // namespace
