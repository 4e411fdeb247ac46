// power_wakeup_test.cpp: the library open across a system suspend and wake-up, driven by the
// platform's SetSystemPowerState against the engine emulator, which loses its state in the suspend
// — scans refused while suspended, the wake-up's initialisation packet (sent again when refused)
// and the restore of what the application set, a scan running into the suspend or started right
// after the wake-up, the preview's restart, the wake-up waiting for an application's engine call
// under way, Close during a wake-up, and the camera application's flag across Open and Close.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "platform/camera_app.h"
#include "support/power_support.h"
#include "support/preview_window.h"
#include "support/scan_support.h"

using namespace jqtest;

namespace {

CSE4500_SW *Controller() { return ImagerApp().Controller(); }

// The engine's parameter numbers the application's controls land in.
constexpr DWORD kCode128Enable = 8;     // Code 128 on / off (enable block)
constexpr DWORD kCode128Option1 = 209;  // the two Code 128 options of the detail block
constexpr DWORD kCode128Option2 = 210;
constexpr DWORD kDecodeTime = 136;      // tenths of a second
constexpr DWORD kSameSymbolTime = 137;  // tenths of a second
constexpr DWORD kMultiCount = 900, kMultiOn = 901, kMultiMode = 902;

// Lets every held request go at the end of a scope.
struct ReleaseOnExit {
    jqemu::Engine &engine;
    ~ReleaseOnExit() { engine.ReleaseHungRequests(); }
};

// A thread routine: JQImagerClose, then the atomic<bool> it is given set.
DWORD WINAPI CloseAndTell(LPVOID flag) {
    JQImagerClose();
    *static_cast<std::atomic<bool> *>(flag) = true;
    jqplat::NotifyChange();
    return 0;
}

// Whether the engine's parameter holds the value.
::testing::AssertionResult Holds(const jqemu::Engine &engine, DWORD number, DWORD value) {
    std::optional<DWORD> held = engine.Parameter(number);
    if (held == value) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "parameter " << number << " holds " << (held ? long(*held) : -1L)
                                         << ", not " << value;
}

// Whether 'expected' occurs in 'codes' in its order (other codes may come between).
bool InOrder(const std::vector<DWORD> &codes, const std::vector<DWORD> &expected) {
    auto at = codes.begin();
    for (DWORD code : expected) {
        at = std::find(at, codes.end(), code);
        if (at == codes.end()) return false;
        ++at;
    }
    return true;
}

// The journal's entries after the first one with the code, or none.
std::vector<jqemu::JournalEntry> After(const std::vector<jqemu::JournalEntry> &journal, DWORD code) {
    auto it = std::find_if(journal.begin(), journal.end(), [&](const jqemu::JournalEntry &e) { return e.code == code; });
    return it == journal.end() ? std::vector<jqemu::JournalEntry>() : std::vector<jqemu::JournalEntry>(it + 1, journal.end());
}

class PowerWakeUpTest : public LibraryTest {
protected:
    DecodeRecorder &decodes = DecodeRecorder::Get();

    void SetUp() override {
        LibraryTest::SetUp();
        decodes.Reset();
        engine.SetScene({jqemu::Symbol{0x03, {'A', 'B', 'C'}}});
    }
    void TearDown() override {
        JQImagerClose();
        Transition(TEXT("on"), POWER_STATE_ON);
        LibraryTest::TearDown();
    }
    // The process's counts with the library closed after a session with a scan, so that what the
    // emulator keeps while activated (its timer thread) is counted in.
    jqplat::ProcessCounts CountsAfterASession() {
        EXPECT_EQ(JQIMAGER_OK, JQImagerOpen(nullptr));
        EXPECT_TRUE(ScanDecodes());
        JQImagerClose();
        decodes.Reset();
        return jqplat::CountProcessObjects();
    }
    // Opens and waits until the library's power thread hears the power manager.
    void OpenListening() {
        size_t before = jqplat::PowerRegistrations();
        OpenEngine();
        ASSERT_TRUE(jqplat::WaitFor([&] { return jqplat::PowerRegistrations() > before; }, 5000));
    }
    // Sends 'unattended' and waits for its 'lines'-th line: everything sent before it was handled.
    void Settle(size_t lines) {
        Transition(TEXT("unattended"), POWER_STATE_UNATTENDED);
        ASSERT_TRUE(jqplat::WaitFor([&] { return LinesEqualTo(kUnattendedLine) >= lines; }, 5000));
    }
    void Suspend() {
        Transition(TEXT("suspend"), POWER_STATE_SUSPEND);
        ASSERT_TRUE(jqplat::WaitFor([] { return !Controller()->IsOpened(); }, 5000));
    }
    static void Resume() { Transition(TEXT("resuming"), POWER_STATE_PASSWORD); }
    void WakeUp() {
        Resume();
        ASSERT_TRUE(jqplat::WaitFor([] { return Controller()->IsOpened() != FALSE; }, 5000));
    }
    static bool ScanEnded() {
        CSE4500_COMMAND *command = Controller()->Command();
        return command == nullptr || !command->IsWorkerRunning();
    }
    // A scan of the scene: its one decode, and the cycle's end.
    ::testing::AssertionResult ScanDecodes(const std::u16string &text = u"ABC") {
        size_t before = decodes.Count();
        if (JQImagerScanStart(DecodeRecorder::Address()) != JQIMAGER_OK) return ::testing::AssertionFailure() << "start refused";
        if (!decodes.WaitForCount(before + 1, 5000)) return ::testing::AssertionFailure() << "no decode";
        DecodeCall call = decodes.Calls()[before];
        if (call.text.compare(0, text.size(), text) != 0) return ::testing::AssertionFailure() << "decoded something else";
        if (!jqplat::WaitFor(ScanEnded, 5000)) return ::testing::AssertionFailure() << "the scan did not end";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(PowerWakeUpTest, ScansAreRefusedFromTheSuspendToTheWakeUpWhichInitialisesTheEngineFirst) {
    OpenListening();
    ASSERT_TRUE(ScanDecodes());
    engine.ClearJournal();

    Suspend();
    EXPECT_FALSE(engine.Initialised()) << "the emulated engine lost its state";
    EXPECT_EQ(JQIMAGER_FAIL, JQImagerScanStart(DecodeRecorder::Address()));
    EXPECT_EQ(JQIMAGER_FAIL, JQImagerSetAimer(1));
    EXPECT_EQ(JQIMAGER_NOT_OPEN, JQImagerPreviewStart(nullptr));
    // The idle bit is not the wake-up.
    Transition(TEXT("idle"), POWER_STATE_IDLE);
    Settle(1);
    EXPECT_FALSE(Controller()->IsOpened());
    EXPECT_TRUE(RequestCodes().empty()) << "no driver traffic while suspended";

    WakeUp();
    // The initialisation packet, byte for byte, before anything else; then only parameters.
    const std::vector<jqemu::JournalEntry> journal = engine.Journal();
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(DWORD(IOCTL_SDL_SEND_COMMAND), journal[0].code);
    EXPECT_EQ(jqemu::InitPacket(), journal[0].payload);
    EXPECT_EQ(engine.ScannerHandle(), Le32(journal[0].input, 0));
    for (const jqemu::JournalEntry &e : After(journal, IOCTL_SDL_SEND_COMMAND))
        EXPECT_TRUE(e.code == IOCTL_SDL_GET_PARAMETERS || e.code == IOCTL_SDL_SET_PARAMETERS) << std::hex << e.code;
    EXPECT_EQ(1u, LinesEqualTo(kInitialisedLine));
    EXPECT_TRUE(engine.Initialised());
    EXPECT_EQ(1u, decodes.Count()) << "nothing delivered across the suspend";
    EXPECT_TRUE(ScanDecodes()) << "the scan after the wake-up decodes";
}

TEST_F(PowerWakeUpTest, ASuspendRightAfterOpenIsHeard) {
    // Open returns with the power thread registered: nothing to wait for before the suspend.
    for (int round = 0; round < 5; ++round) {
        ASSERT_EQ(JQIMAGER_OK, JQImagerOpen(nullptr));
        Transition(TEXT("suspend"), POWER_STATE_SUSPEND);
        EXPECT_TRUE(jqplat::WaitFor([] { return !Controller()->IsOpened(); }, 2000)) << "round " << round;
        JQImagerClose();
        Transition(TEXT("on"), POWER_STATE_ON);
    }
}

TEST_F(PowerWakeUpTest, EveryEngineControlTheApplicationSetIsWrittenBackAtTheWakeUp) {
    struct Row {
        const char *control;
        std::function<int()> set;
        std::function<::testing::AssertionResult(const jqemu::Engine &)> engineHolds;
        std::function<bool()> libraryAgrees; // the library's get call, where it has one
    };
    const Row rows[] = {
        {"enable block",
         [] { return JQImagerSetSymboleAllDisable(); },
         [](const jqemu::Engine &e) {
             for (const jqemu::ParameterInfo &p : jqemu::ParameterTable())
                 if (p.enable && e.Parameter(p.number) != 0u) return Holds(e, p.number, 0);
             return ::testing::AssertionSuccess();
         },
         [] {
             ModuleSetting block;
             if (JQImagerGetSymboleEnable(&block) != JQIMAGER_OK) return false;
             return std::all_of(block.nSlot, block.nSlot + JQIMAGER_ENABLE_SLOTS, [](INT v) { return v == 0; });
         }},
        {"detail block",
         [] { return JQImagerSetSetupCode128(1, 1, 1); },
         [](const jqemu::Engine &e) {
             if (!Holds(e, kCode128Enable, 1)) return Holds(e, kCode128Enable, 1);
             if (!Holds(e, kCode128Option1, 1)) return Holds(e, kCode128Option1, 1);
             return Holds(e, kCode128Option2, 1);
         },
         [] {
             int a = 0, b = 0, c = 0;
             return JQImagerGetSetupCode128(&a, &b, &c) == JQIMAGER_OK && a == 1 && b == 1 && c == 1;
         }},
        {"decode time-out",
         [] { return JQImagerSetTimeOut(1000); },
         [](const jqemu::Engine &e) { return Holds(e, kDecodeTime, 10); },
         [] {
             int ms = 0;
             return JQImagerGetTimeOut(&ms) == JQIMAGER_OK && ms == 1000;
         }},
        {"same-symbol time-out",
         [] { return JQImagerSetSameSymbolTimeout(2000); },
         [](const jqemu::Engine &e) { return Holds(e, kSameSymbolTime, 20); },
         [] {
             int ms = 0;
             return JQImagerGetSameSymbolTimeout(&ms) == JQIMAGER_OK && ms == 2000;
         }},
        {"multi-decode",
         [] { return JQImagerSetMultiscan(3); },
         [](const jqemu::Engine &e) {
             if (!Holds(e, kMultiCount, 3)) return Holds(e, kMultiCount, 3);
             if (!Holds(e, kMultiOn, 1)) return Holds(e, kMultiOn, 1);
             return Holds(e, kMultiMode, 8);
         },
         [] {
             int on = 0;
             return JQImagerGetMultiscan(&on) == JQIMAGER_OK && on == 1;
         }},
        {"aimer",
         [] { return JQImagerSetAimer(1); },
         [](const jqemu::Engine &e) {
             return e.Aimer() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "aimer off";
         },
         nullptr},
        {"illumination",
         [] { return JQImagerSetLight(1); },
         [](const jqemu::Engine &e) {
             return e.Illumination() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "light off";
         },
         nullptr},
    };
    OpenListening();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.control);
        ASSERT_EQ(JQIMAGER_OK, row.set());
        ASSERT_TRUE(row.engineHolds(engine)) << "before the suspend";
        Suspend();
        EXPECT_FALSE(row.engineHolds(engine)) << "the suspend took it";
        WakeUp();
        EXPECT_TRUE(row.engineHolds(engine));
        if (row.libraryAgrees) {
            EXPECT_TRUE(row.libraryAgrees()) << "the library's get call";
        }
    }

    // Switched off before a suspend, a symbology stays off after it.
    ASSERT_EQ(JQIMAGER_OK, JQImagerSetSetupCode128(0, 0, 0));
    Suspend();
    WakeUp();
    EXPECT_TRUE(Holds(engine, kCode128Enable, 0));
    const DWORD sessions = engine.SessionsStarted();
    ASSERT_EQ(JQIMAGER_OK, JQImagerScanStart(DecodeRecorder::Address()));
    ASSERT_TRUE(jqplat::WaitFor([&] { return engine.SessionsStarted() > sessions; }, 3000));
    EXPECT_TRUE(jqplat::WaitFor(ScanEnded, 5000)) << "the scan runs to its decode time";
    EXPECT_EQ(0u, decodes.Count()) << "the Code 128 in view is not decoded";
}

TEST_F(PowerWakeUpTest, ARefusedInitialisationIsSentAgainAndOneAlwaysRefusedLeavesTheLibraryNotReadyUntilAStart) {
    OpenListening();
    ASSERT_EQ(JQIMAGER_OK, JQImagerSetTimeOut(1000));

    // Refused once: the second try is taken, and the library is ready.
    Suspend();
    engine.FailRequest(IOCTL_SDL_SEND_COMMAND, jqemu::FaultPlan::Once());
    engine.ClearJournal();
    WakeUp();
    EXPECT_EQ(2u, engine.JournalOf(IOCTL_SDL_SEND_COMMAND).size());
    EXPECT_TRUE(engine.Initialised());
    EXPECT_TRUE(ScanDecodes());

    // Refused every time: three tries, and the library stays not ready.
    Suspend();
    engine.FailRequest(IOCTL_SDL_SEND_COMMAND, jqemu::FaultPlan::Always());
    engine.ClearJournal();
    jqplat::ClearJournals();
    Resume();
    ASSERT_TRUE(jqplat::WaitFor([] { return LinesEqualTo(kInitialiseFailedLine) == 1; }, 5000));
    Settle(1);
    EXPECT_EQ(3u, engine.JournalOf(IOCTL_SDL_SEND_COMMAND).size());
    EXPECT_TRUE(engine.JournalOf(IOCTL_SDL_SET_PARAMETERS).empty()) << "nothing restored into an uninitialised engine";
    EXPECT_FALSE(Controller()->IsOpened());
    EXPECT_EQ(0u, LinesEqualTo(kInitialisedLine));
    // A start tries the initialisation again (three more tries), in vain.
    EXPECT_EQ(JQIMAGER_FAIL, JQImagerScanStart(DecodeRecorder::Address()));
    EXPECT_EQ(6u, engine.JournalOf(IOCTL_SDL_SEND_COMMAND).size());
    EXPECT_EQ(JQIMAGER_NOT_OPEN, JQImagerPreviewStart(nullptr));
    EXPECT_EQ(JQIMAGER_NOT_OPEN, JQImagerCaptureImage(TEXT("\\Temp\\shot.jpg")));
    EXPECT_EQ(JQIMAGER_FAIL, JQImagerSetAimer(1));
    EXPECT_FALSE(Controller()->IsOpened());

    // Once the engine answers, the next start initialises it, restores the session and scans.
    engine.ClearFaults();
    EXPECT_TRUE(ScanDecodes());
    EXPECT_TRUE(Controller()->IsOpened());
    EXPECT_TRUE(engine.Initialised());
    EXPECT_TRUE(Holds(engine, kDecodeTime, 10)) << "restored before the scan";
    const std::vector<jqemu::JournalEntry> journal = engine.Journal();
    const auto init = std::find_if(journal.rbegin(), journal.rend(), [](const jqemu::JournalEntry &e) {
        return e.code == IOCTL_SDL_SEND_COMMAND;
    });
    const auto start = std::find_if(journal.rbegin(), journal.rend(), [](const jqemu::JournalEntry &e) {
        return e.code == IOCTL_SDL_START_SESSION;
    });
    ASSERT_TRUE(init != journal.rend() && start != journal.rend());
    EXPECT_GT(init - journal.rbegin(), start - journal.rbegin()) << "initialised before the session";
}

TEST_F(PowerWakeUpTest, AScanThatRanIntoTheSuspendGetsANewSessionAtTheWakeUpAndDeliversWhatItThenReads) {
    OpenListening();
    HearFailedReads();
    ASSERT_EQ(JQIMAGER_OK, JQImagerSetTimeOut(1000));
    engine.SetScene({}); // nothing in view yet
    const DWORD sessions = engine.SessionsStarted();
    ASSERT_EQ(JQIMAGER_OK, JQImagerScanStart(DecodeRecorder::Address()));
    const Clock::time_point started = Clock::now();
    ASSERT_TRUE(jqplat::WaitFor([&] { return engine.SessionsStarted() > sessions; }, 3000));
    Sleep(600);
    Suspend(); // the engine's session ends with its power, without a word
    // Put in view 600 ms into the new session: 1.2 s after the scan began, past the first session's
    // decode time, so read only when the new session's time is counted anew.
    jqemu::Symbol late{0x03, {'A', 'B', 'C'}};
    late.appearAtMs = 600;
    engine.SetScene({late});
    engine.ClearJournal();
    WakeUp();

    ASSERT_TRUE(decodes.WaitForCount(1, 3000)) << "the scan delivers what the engine reads after the wake-up";
    EXPECT_EQ(u"ABC", decodes.Calls()[0].text.substr(0, 3));
    EXPECT_GE(MsBetween(started, decodes.Calls()[0].entered), 1000);
    EXPECT_TRUE(jqplat::WaitFor(ScanEnded, 3000));
    EXPECT_EQ(1u, decodes.Count());
    EXPECT_EQ(0u, FailedReadSounds()) << "the wake-up gives no failed-read feedback";
    // Initialised and restored first, then the lost session stopped and a decode session started.
    const std::vector<DWORD> codes = RequestCodes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(DWORD(IOCTL_SDL_SEND_COMMAND), codes.front());
    const auto restored = std::find(codes.rbegin(), codes.rend(), DWORD(IOCTL_SDL_SET_PARAMETERS)).base();
    EXPECT_TRUE(InOrder(std::vector<DWORD>(restored, codes.end()),
                        {IOCTL_SDL_STOP_SESSION, IOCTL_SDL_SET_SCAN_MODE, IOCTL_SDL_SET_DECODE_BUFFER,
                         IOCTL_SDL_START_SESSION}));
    EXPECT_EQ(1u, engine.JournalOf(IOCTL_SDL_START_SESSION).size());
    EXPECT_EQ(SDL_SCAN_MODE_DECODE, Le32(engine.JournalOf(IOCTL_SDL_SET_SCAN_MODE).at(0).input, 4));
    EXPECT_TRUE(ScanDecodes());
}

TEST_F(PowerWakeUpTest, AResultTheSuspendTookBeforeItWasReadIsReadAgainAfterTheWakeUp) {
    OpenListening();
    HearFailedReads();
    // After a reset earlier in the session, the completion the power emptied also counts nothing
    // right after a reset, as one an earlier session left does: it must still wait for the new
    // session, not end the scan when the wait for the session's own completion is over.
    for (bool resetBefore : {false, true}) {
        SCOPED_TRACE(resetBefore ? "a reset earlier in the session" : "no reset before");
        decodes.Reset();
        engine.ClearJournal();
        jqemu::Symbol symbol{0x03, {'A', 'B', 'C'}};
        if (resetBefore) symbol.appearAtMs = 300;
        engine.SetScene({symbol});
        // The engine has decoded and reported; the library is reading the count when the power
        // goes and takes the results with it.
        engine.HangRequest(IOCTL_SDL_GET_DECODE_COUNT, jqemu::FaultPlan::Once());
        ReleaseOnExit release{engine};
        ASSERT_EQ(JQIMAGER_OK, JQImagerScanStart(DecodeRecorder::Address()));
        if (resetBefore) {
            ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_START_SESSION, 1, 3000));
            engine.RaiseFlags(SDL_DRV_EVENT_SCANNER_RESET);
            ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_READ_ERROR_CODE, 1, 3000)) << "the reset was handled";
        }
        ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_GET_DECODE_COUNT, 1, 3000));
        Suspend();
        engine.ReleaseHungRequests();
        ASSERT_TRUE(jqplat::WaitFor([&] { return engine.JournalOf(IOCTL_SDL_GET_DECODE_COUNT).at(0).completed; }, 3000));
        EXPECT_EQ(0u, Le32(engine.JournalOf(IOCTL_SDL_GET_DECODE_COUNT).at(0).output, 0)) << "nothing left to read";
        EXPECT_FALSE(jqplat::WaitFor(ScanEnded, 200)) << "the completion with nothing to read does not end the scan";
        EXPECT_EQ(0u, decodes.Count());

        WakeUp();
        ASSERT_TRUE(decodes.WaitForCount(1, 3000)) << "read again in the session the wake-up starts";
        EXPECT_EQ(u"ABC", decodes.Calls()[0].text.substr(0, 3));
        EXPECT_TRUE(jqplat::WaitFor(ScanEnded, 3000));
        EXPECT_EQ(1u, decodes.Count());
    }
    EXPECT_EQ(0u, FailedReadSounds());
}

TEST_F(PowerWakeUpTest, AStartMadeAsAResultArrivesWhileTheWakeUpIsStillToBeHandledIsTakenAndEachScanDeliversOnce) {
    OpenListening();
    HearFailedReads();
    // The first scan's callback asks the library for its time-out while the wake-up is still to be
    // handled: the call waits for the handling, so that scan ends only after it. Meanwhile the
    // application starts its next scan from another thread, as soon as the callback has the result.
    std::atomic<bool> inCallback{false}, goOn{false};
    std::atomic<int> timeOutAnswer{0};
    decodes.SetHook([&](size_t call) {
        if (call != 0) return;
        inCallback = true;
        jqplat::NotifyChange();
        jqplat::WaitFor([&] { return goOn.load(); }, 5000);
        int ms = 0;
        timeOutAnswer = JQImagerGetTimeOut(&ms);
    });
    // The wake-up's handling waits in its initialisation packet, the engine lock held.
    engine.HangRequest(IOCTL_SDL_SEND_COMMAND, jqemu::FaultPlan::Once());
    ReleaseOnExit release{engine};
    ASSERT_EQ(JQIMAGER_OK, JQImagerScanStart(DecodeRecorder::Address()));
    ASSERT_TRUE(jqplat::WaitFor([&] { return inCallback.load(); }, 3000));
    Suspend();
    Resume();
    ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_SEND_COMMAND, 1, 3000));
    goOn = true;
    jqplat::NotifyChange();
    std::future<int> next = std::async(std::launch::async, [] { return JQImagerScanStart(DecodeRecorder::Address()); });
    EXPECT_EQ(std::future_status::timeout, next.wait_for(std::chrono::milliseconds(100)))
        << "the start waits for the wake-up";
    engine.ReleaseHungRequests();
    EXPECT_EQ(JQIMAGER_OK, next.get());
    ASSERT_TRUE(decodes.WaitForCount(2, 3000));
    ASSERT_TRUE(jqplat::WaitFor(ScanEnded, 3000));
    EXPECT_EQ(JQIMAGER_OK, timeOutAnswer.load());
    EXPECT_EQ(2u, decodes.Count());
    for (const DecodeCall &call : decodes.Calls()) EXPECT_EQ(u"ABC", call.text.substr(0, 3));
    EXPECT_EQ(2u, engine.JournalOf(IOCTL_SDL_START_SESSION).size())
        << "the ending scan got no new session from the wake-up: it had its result";
    EXPECT_EQ(0u, FailedReadSounds());
}

TEST_F(PowerWakeUpTest, AScanStartedAtOnceAfterTheResumingReturnsIsAcceptedAndDeliversEveryTime) {
    constexpr int kRounds = 100;
    OpenListening();
    HearFailedReads();
    for (int round = 0; round < kRounds && !HasFailure(); ++round) {
        SCOPED_TRACE(round);
        const std::string data = "W" + std::to_string(round);
        engine.SetScene({jqemu::Symbol{0x03, jqemu::Bytes(data)}});
        const size_t before = decodes.Count();
        Transition(TEXT("suspend"), POWER_STATE_SUSPEND);
        Resume();
        // The library may not have heard either notification yet.
        EXPECT_EQ(JQIMAGER_OK, JQImagerScanStart(DecodeRecorder::Address()));
        EXPECT_TRUE(decodes.WaitForCount(before + 1, 3000));
        ASSERT_TRUE(jqplat::WaitFor(ScanEnded, 5000));
        ASSERT_EQ(before + 1, decodes.Count()) << "delivered once";
        EXPECT_EQ(0, decodes.Calls()[before].text.compare(0, data.size(), std::u16string(data.begin(), data.end())));
    }
    EXPECT_EQ(size_t(kRounds), decodes.Count());
    EXPECT_EQ(0u, FailedReadSounds());
}

TEST_F(PowerWakeUpTest, ASuspendRightAfterAWakeUpIsHandledAtOnce) {
    // Far below the power thread's pause after a wake-up (500 ms).
    constexpr long long kBoundMs = 300;
    OpenListening();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Suspend();
        WakeUp();
        Sleep(100);
        const Clock::time_point sent = Clock::now();
        Transition(TEXT("suspend"), POWER_STATE_SUSPEND);
        ASSERT_TRUE(jqplat::WaitFor([] { return !Controller()->IsOpened(); }, 5000));
        EXPECT_LE(MsBetween(sent, Clock::now()), kBoundMs);
        WakeUp();
    }
    EXPECT_TRUE(ScanDecodes());
}

TEST_F(PowerWakeUpTest, AResumingWithoutASuspendLeavesARunningScanAlone) {
    OpenListening();
    HearFailedReads();
    jqemu::Symbol late{0x03, {'A', 'B', 'C'}};
    late.appearAtMs = 400;
    engine.SetScene({late});
    ASSERT_EQ(JQIMAGER_OK, JQImagerScanStart(DecodeRecorder::Address()));
    ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_START_SESSION, 1, 3000));
    Resume();
    Settle(1);
    ASSERT_TRUE(decodes.WaitForCount(1, 3000)) << "the scan delivers";
    EXPECT_EQ(u"ABC", decodes.Calls()[0].text.substr(0, 3));
    EXPECT_TRUE(jqplat::WaitFor(ScanEnded, 3000));
    EXPECT_EQ(1u, engine.JournalOf(IOCTL_SDL_START_SESSION).size()) << "its one session";
    EXPECT_TRUE(engine.JournalOf(IOCTL_SDL_SEND_COMMAND).empty()) << "nothing to initialise";
    EXPECT_EQ(0u, FailedReadSounds());
    EXPECT_TRUE(Controller()->IsOpened());
}

TEST_F(PowerWakeUpTest, AStartWaitsForAWakeUpWithinItsBoundAndThenFailsAsWhileSuspended) {
    constexpr long long kStatedBoundMs = 5000; // as the README states it
    OpenListening();
    Suspend();
    // The system is on again, but nothing announces the wake-up the library would handle.
    Transition(TEXT("on"), POWER_STATE_ON);
    const Clock::time_point began = Clock::now();
    EXPECT_EQ(JQIMAGER_FAIL, JQImagerScanStart(DecodeRecorder::Address()));
    const long long waited = MsBetween(began, Clock::now());
    EXPECT_GE(waited, kStatedBoundMs - 100);
    EXPECT_LE(waited, kStatedBoundMs + 2000);
    WakeUp();
    EXPECT_TRUE(ScanDecodes());
}

TEST_F(PowerWakeUpTest, AWakeUpDuringAPreviewInitialisesAndRestoresTheEngineThenRestartsThePreviewHalfASecondAfterItsStop) {
    engine.SetFrameRate(30);
    HWND window = ShownWindow(64, 48);
    OpenListening();
    ASSERT_EQ(JQIMAGER_OK, JQImagerSetTimeOut(1000));
    ASSERT_EQ(JQIMAGER_OK, JQImagerPreviewSetCameraHandle(window));
    ASSERT_EQ(JQIMAGER_OK, JQImagerPreviewStart(nullptr));
    ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_SET_IMAGE_BUFFER, 3, 5000)) << "frames before the suspend";
    Suspend();
    engine.ClearJournal();

    const Clock::time_point woken = Clock::now();
    WakeUp();
    EXPECT_LT(MsBetween(woken, Clock::now()), 3000);
    EXPECT_EQ(PREVIEW_RUNNING, Controller()->PreviewState());
    ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_START_SESSION, 1, 3000));

    // Stopped after the first pause; initialised and restored; started again in video mode half
    // a second after the stop.
    const std::vector<jqemu::JournalEntry> journal = engine.Journal();
    auto first = [&](DWORD code, std::vector<jqemu::JournalEntry>::const_iterator from) {
        return std::find_if(from, journal.cend(), [&](const jqemu::JournalEntry &e) { return e.code == code; });
    };
    const auto stopped = first(IOCTL_SDL_STOP_SESSION, journal.cbegin());
    ASSERT_EQ(stopped, journal.cbegin()) << "nothing before the stop";
    const auto init = first(IOCTL_SDL_SEND_COMMAND, stopped);
    ASSERT_NE(init, journal.cend());
    EXPECT_EQ(jqemu::InitPacket(), init->payload);
    const auto restored = first(IOCTL_SDL_SET_PARAMETERS, init);
    ASSERT_NE(restored, journal.cend());
    const auto mode = first(IOCTL_SDL_SET_SCAN_MODE, restored);
    ASSERT_NE(mode, journal.cend());
    EXPECT_EQ(SDL_SCAN_MODE_VIDEO, Le32(mode->input, 4));
    const auto started = first(IOCTL_SDL_START_SESSION, mode);
    ASSERT_NE(started, journal.cend());
    EXPECT_GE(MsBetween(woken, stopped->time), 950);
    EXPECT_GE(MsBetween(stopped->time, mode->time), 450);
    EXPECT_LT(MsBetween(stopped->time, mode->time), 800) << "the stopped preview's thread is not waited for a second";
    EXPECT_TRUE(engine.Initialised());
    EXPECT_EQ(1u, LinesEqualTo(kInitialisedLine));
    EXPECT_TRUE(Holds(engine, kDecodeTime, 10));

    // The preview runs again: frames flow, the application stops it, and a scan decodes.
    const size_t handed = engine.JournalOf(IOCTL_SDL_SET_IMAGE_BUFFER).size();
    EXPECT_TRUE(engine.WaitForRequest(IOCTL_SDL_SET_IMAGE_BUFFER, handed + 3, 5000)) << "frames after the wake-up";
    EXPECT_EQ(JQIMAGER_OK, JQImagerPreviewStop());
    EXPECT_TRUE(ScanDecodes());
}

TEST_F(PowerWakeUpTest, CloseInTheWakeUpsPreviewPausesEndsThePreviewForGoodWithinTheirLength) {
    // The pauses (1.5 s) and the teardown, with room for slow runs.
    constexpr long long kCloseBoundMs = 2500;
    engine.SetFrameRate(30);
    HWND window = ShownWindow(64, 48);
    const jqplat::ProcessCounts before = CountsAfterASession();
    OpenListening();
    ASSERT_EQ(JQIMAGER_OK, JQImagerPreviewSetCameraHandle(window));
    ASSERT_EQ(JQIMAGER_OK, JQImagerPreviewStart(nullptr));
    ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_SET_IMAGE_BUFFER, 2, 5000));
    Suspend();
    Resume();
    Sleep(200);
    const Clock::time_point closing = Clock::now();
    EXPECT_EQ(JQIMAGER_OK, JQImagerClose());
    EXPECT_LE(MsBetween(closing, Clock::now()), kCloseBoundMs);
    engine.ClearJournal();
    Sleep(1600);  // past where the restart would have come
    EXPECT_TRUE(engine.Journal().empty()) << "nothing restarted after Close";
    EXPECT_FALSE(Controller()->IsOpened());
    jqplat::ProcessCounts now{};
    EXPECT_TRUE(jqplat::WaitForCountsAtMost(before, 5000, &now))
        << "handles " << before.handles << " -> " << now.handles << ", threads " << before.threads << " -> "
        << now.threads;
}

TEST_F(PowerWakeUpTest, AWakeUpWaitsForAnEngineCallUnderWayInsteadOfInterleavingWithIt) {
    OpenListening();
    // The application's time-out write is under way (its request held by the engine) when the
    // system suspends and wakes up.
    engine.HangRequest(IOCTL_SDL_SET_PARAMETERS, jqemu::FaultPlan::Once());
    auto write = std::async(std::launch::async, [] { return JQImagerSetTimeOut(2000); });
    ReleaseOnExit release{engine}; // before the future waits for the write, whatever fails
    ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_SET_PARAMETERS, 1, 5000));
    Transition(TEXT("suspend"), POWER_STATE_SUSPEND);
    Resume();
    ASSERT_TRUE(jqplat::WaitFor([] { return LinesEqualTo(kSuspendLine) >= 1; }, 5000)) << "the suspend was heard";
    Sleep(300);
    EXPECT_TRUE(engine.JournalOf(IOCTL_SDL_SEND_COMMAND).empty()) << "no initialisation inside the write";

    engine.ReleaseHungRequests();
    EXPECT_EQ(JQIMAGER_OK, write.get());
    // The suspend held back by the write is handled now, then the wake-up.
    ASSERT_TRUE(jqplat::WaitFor(
        [] { return LinesEqualTo(kInitialisedLine) == 1 && Controller()->IsOpened() != FALSE; }, 5000));
    // The write's requests (the size read and the write), then the initialisation and the restore,
    // which writes the time-out just set.
    const std::vector<DWORD> codes = RequestCodes();
    const auto init = std::find(codes.begin(), codes.end(), DWORD(IOCTL_SDL_SEND_COMMAND));
    ASSERT_NE(init, codes.end());
    EXPECT_EQ((std::vector<DWORD>{IOCTL_SDL_GET_PARAMETERS, IOCTL_SDL_SET_PARAMETERS}), std::vector<DWORD>(codes.begin(), init));
    EXPECT_EQ(1u, engine.JournalOf(IOCTL_SDL_SEND_COMMAND).size());
    EXPECT_TRUE(Holds(engine, kDecodeTime, 20));
}

TEST_F(PowerWakeUpTest, CloseDuringAWakeUpWaitsForItWithinABoundAndLeavesNothingBehind) {
    // How long Close may take once the engine has answered the wake-up's initialisation: the
    // restore of the settings and the teardown, with room for slow runs.
    constexpr long long kCloseBoundMs = 2000;
    const jqplat::ProcessCounts before = CountsAfterASession();
    OpenListening();
    Suspend();
    // The engine takes its time over the initialisation packet.
    engine.HangRequest(IOCTL_SDL_SEND_COMMAND, jqemu::FaultPlan::Once());
    Resume();
    ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_SEND_COMMAND, 1, 5000));

    std::atomic<bool> closed{false};
    ReleaseOnExit release{engine};
    // A thread of the platform's own, counted and given back like the library's.
    HANDLE closer = CreateThread(NULL, 0, CloseAndTell, &closed, 0, NULL);
    ASSERT_NE(closer, (HANDLE)NULL);
    Sleep(300);
    EXPECT_FALSE(closed) << "Close waits for the initialisation under way";
    EXPECT_TRUE(engine.JournalOf(IOCTL_SDL_DISCONNECT).empty()) << "the engine is not detached under it";
    const auto released = Clock::now();
    engine.ReleaseHungRequests();
    EXPECT_TRUE(jqplat::WaitFor([&] { return closed.load(); }, 10000));
    EXPECT_LE(MsBetween(released, Clock::now()), kCloseBoundMs);
    EXPECT_EQ(WaitForSingleObject(closer, 5000), WAIT_OBJECT_0);
    CloseHandle(closer);

    // Initialised, then detached: the wake-up finished before Close took the engine away.
    std::vector<DWORD> codes = RequestCodes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(DWORD(IOCTL_SDL_SEND_COMMAND), codes.front());
    EXPECT_EQ(DWORD(IOCTL_SDL_DISCONNECT), codes.back());
    EXPECT_FALSE(Controller()->IsOpened());
    EXPECT_EQ(nullptr, Controller()->Command());
    EXPECT_FALSE(Controller()->PowerMonitor().IsRunning());
    jqplat::ProcessCounts now{};
    EXPECT_TRUE(jqplat::WaitForCountsAtMost(before, 5000, &now))
        << "handles " << before.handles << " -> " << now.handles << ", threads " << before.threads << " -> "
        << now.threads;
    EXPECT_EQ(0u, engine.OpenHandles());
}

TEST_F(PowerWakeUpTest, TheCameraFlagIsSetWhileOpenAndClearedAtCloseAndWhenTheCameraThreadEnds) {
    SetRegDword(kCameraKey, TEXT("Other"), 7);
    OpenListening();
    EXPECT_TRUE(jqplat::WaitFor([] { return BarcodeCheck() == 1u; }, 5000));
    JQImagerClose();
    EXPECT_EQ(0u, BarcodeCheck());

    // Data the camera application does not define ends the camera thread; the library stays open.
    OpenListening();
    ASSERT_TRUE(jqplat::WaitFor([] { return BarcodeCheck() == 1u; }, 5000));
    jqplat::CameraApplication camera;
    ASSERT_TRUE(camera.Announce(5));
    EXPECT_TRUE(jqplat::WaitFor([] { return BarcodeCheck() == 0u; }, 5000));
    EXPECT_TRUE(Controller()->IsOpened());
    EXPECT_TRUE(ScanDecodes());
    JQImagerClose();
    EXPECT_EQ(0u, BarcodeCheck());
}

TEST_F(PowerWakeUpTest, AMonitorThatCannotStartBothThreadsLeavesTheSessionOpenWithoutIt) {
    const jqplat::ProcessCounts before = CountsAfterASession();
    const size_t registrations = jqplat::PowerRegistrations();
    jqplat::FailThreadCreationAfter(1); // the power thread starts, the camera thread does not
    ASSERT_EQ(JQIMAGER_OK, JQImagerOpen(nullptr));
    jqplat::ClearThreadFaults();
    EXPECT_FALSE(Controller()->PowerMonitor().IsRunning());
    EXPECT_TRUE(jqplat::WaitFor([&] { return jqplat::PowerRegistrations() == registrations; }, 5000))
        << "the power thread that did start was stopped again";
    EXPECT_TRUE(ScanDecodes());
    JQImagerClose();
    jqplat::ProcessCounts now{};
    EXPECT_TRUE(jqplat::WaitForCountsAtMost(before, 5000, &now))
        << "handles " << before.handles << " -> " << now.handles << ", threads " << before.threads << " -> "
        << now.threads;
}

} // namespace
