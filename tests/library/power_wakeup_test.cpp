// power_wakeup_test.cpp: the library open across a system suspend and wake-up, driven by the
// platform's SetSystemPowerState against the engine emulator, which loses its state in the suspend
// — scans refused while suspended, the wake-up's initialisation packet and the scan after it, the
// wake-up waiting for an application's engine call under way, Close during a wake-up, and the
// camera application's flag across Open and Close.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "platform/camera_app.h"
#include "support/power_support.h"
#include "support/preview_window.h"
#include "support/scan_support.h"

using namespace libtest;

namespace {

CSE4500_SW *Controller() { return ImagerApp().Controller(); }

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
    void WakeUp() {
        Transition(TEXT("on"), 0x10000000);
        ASSERT_TRUE(jqplat::WaitFor([] { return Controller()->IsOpened() != FALSE; }, 5000));
    }
    // A scan of the scene: its one decode, and the cycle's end.
    ::testing::AssertionResult ScanDecodes() {
        size_t before = decodes.Count();
        if (JQImagerScanStart(DecodeRecorder::Address()) != JQIMAGER_OK) return ::testing::AssertionFailure() << "start refused";
        if (!decodes.WaitForCount(before + 1, 5000)) return ::testing::AssertionFailure() << "no decode";
        DecodeCall call = decodes.Calls()[before];
        if (call.text.compare(0, 3, u"ABC") != 0) return ::testing::AssertionFailure() << "decoded something else";
        jqplat::WaitFor([] { return Controller()->OpenCommand() && !Controller()->OpenCommand()->IsWorkerRunning(); }, 5000);
        return ::testing::AssertionSuccess();
    }
};

TEST_F(PowerWakeUpTest, ScansAreRefusedFromTheSuspendToTheWakeUpWhichInitialisesTheEngineAgain) {
    OpenListening();
    ASSERT_TRUE(ScanDecodes());
    engine.ClearJournal();

    Suspend();
    EXPECT_FALSE(engine.Initialised()) << "the emulated engine lost its state";
    EXPECT_EQ(JQIMAGER_FAIL, JQImagerScanStart(DecodeRecorder::Address()));
    EXPECT_EQ(JQIMAGER_FAIL, JQImagerSetAimer(1));
    // The idle bit is not the wake-up.
    Transition(TEXT("idle"), POWER_STATE_IDLE);
    Settle(1);
    EXPECT_FALSE(Controller()->IsOpened());
    EXPECT_EQ(JQIMAGER_FAIL, JQImagerScanStart(DecodeRecorder::Address()));
    EXPECT_TRUE(RequestCodes().empty()) << "no driver traffic while suspended";

    WakeUp();
    // The wake-up's traffic: the initialisation packet alone, byte for byte.
    ASSERT_EQ(std::vector<DWORD>{IOCTL_SDL_SEND_COMMAND}, RequestCodes());
    const jqemu::JournalEntry init = engine.Journal()[0];
    EXPECT_EQ(jqemu::InitPacket(), init.payload);
    EXPECT_EQ(engine.ScannerHandle(), Le32(init.input, 0));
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

TEST_F(PowerWakeUpTest, AScanThatRanIntoTheSuspendEndsAtTheWakeUpAndTheNextOneDecodes) {
    OpenListening();
    engine.SetScene({});  // nothing in view: the scan waits for its time-out
    ASSERT_EQ(JQIMAGER_OK, JQImagerSetTimeOut(5000));
    ASSERT_EQ(JQIMAGER_OK, JQImagerScanStart(DecodeRecorder::Address()));
    ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_START_SESSION, 1, 5000));
    Suspend();  // the engine's session ends with its power
    engine.SetScene({jqemu::Symbol{0x03, {'A', 'B', 'C'}}});
    engine.ClearJournal();
    WakeUp();
    EXPECT_TRUE(jqplat::WaitFor([] { return !Controller()->OpenCommand()->IsWorkerRunning(); }, 2000))
        << "the scan ended with the wake-up";
    const std::vector<DWORD> codes = RequestCodes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(DWORD(IOCTL_SDL_STOP_SESSION), codes.front()) << "stopped before the initialisation";
    EXPECT_EQ(1u, engine.JournalOf(IOCTL_SDL_SEND_COMMAND).size());
    EXPECT_TRUE(ScanDecodes());
}

TEST_F(PowerWakeUpTest, AWakeUpWithAPreviewRunningRestartsItAfterItsPausesWithoutInitialisingTheEngine) {
    engine.SetFrameRate(30);
    HWND window = ShownWindow(64, 48);
    OpenListening();
    ASSERT_EQ(JQIMAGER_OK, JQImagerPreviewSetCameraHandle(window));
    ASSERT_EQ(JQIMAGER_OK, JQImagerPreviewStart(nullptr));
    ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_SET_IMAGE_BUFFER, 3, 5000)) << "frames before the suspend";
    Suspend();
    engine.ClearJournal();

    const Clock::time_point woken = Clock::now();
    Transition(TEXT("on"), 0x10000000);
    Sleep(300);
    // Still waking: the application can neither stop the preview nor scan.
    EXPECT_EQ(JQIMAGER_NOT_OPEN, JQImagerPreviewStop());
    EXPECT_EQ(JQIMAGER_FAIL, JQImagerScanStart(DecodeRecorder::Address()));
    ASSERT_TRUE(jqplat::WaitFor([] { return Controller()->IsOpened() != FALSE; }, 5000));
    EXPECT_LT(MsBetween(woken, Clock::now()), 4000);
    // The new preview's thread starts its session on its own.
    ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_START_SESSION, 1, 3000));

    // Stopped after the first pause, started again after the second, and nothing else sent.
    const std::vector<jqemu::JournalEntry> journal = engine.Journal();
    auto first = [&](DWORD code, std::vector<jqemu::JournalEntry>::const_iterator from) {
        return std::find_if(from, journal.cend(), [&](const jqemu::JournalEntry &e) { return e.code == code; });
    };
    const auto stopped = first(IOCTL_SDL_STOP_SESSION, journal.cbegin());
    ASSERT_NE(stopped, journal.cend());
    EXPECT_EQ(stopped, journal.cbegin()) << "nothing before the stop";
    const auto mode = first(IOCTL_SDL_SET_SCAN_MODE, stopped);
    ASSERT_NE(mode, journal.cend());
    EXPECT_EQ(3u, Le32(mode->input, 4)) << "video mode";
    const auto started = first(IOCTL_SDL_START_SESSION, mode);
    ASSERT_NE(started, journal.cend());
    EXPECT_GE(MsBetween(woken, stopped->time), 950);
    EXPECT_GE(MsBetween(stopped->time, mode->time), 450);
    EXPECT_TRUE(engine.JournalOf(IOCTL_SDL_SEND_COMMAND).empty()) << "no initialisation on the preview's path";
    EXPECT_EQ(0u, LinesEqualTo(kInitialisedLine));
    EXPECT_FALSE(engine.Initialised());

    // The preview runs again: frames flow, and the application stops it as usual.
    EXPECT_EQ(PREVIEW_RUNNING, Controller()->PreviewState());
    const size_t handed = engine.JournalOf(IOCTL_SDL_SET_IMAGE_BUFFER).size();
    EXPECT_TRUE(engine.WaitForRequest(IOCTL_SDL_SET_IMAGE_BUFFER, handed + 3, 5000)) << "frames after the wake-up";
    EXPECT_EQ(JQIMAGER_OK, JQImagerPreviewStop());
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
    Transition(TEXT("on"), 0x10000000);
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
    Transition(TEXT("on"), 0x10000000);
    ASSERT_TRUE(jqplat::WaitFor([] { return LinesEqualTo(kSuspendLine) >= 1; }, 5000)) << "the suspend was heard";
    Sleep(300);
    EXPECT_TRUE(engine.JournalOf(IOCTL_SDL_SEND_COMMAND).empty()) << "no initialisation inside the write";

    engine.ReleaseHungRequests();
    EXPECT_EQ(JQIMAGER_OK, write.get());
    // The suspend held back by the write is handled now, then the wake-up.
    ASSERT_TRUE(jqplat::WaitFor(
        [] { return LinesEqualTo(kInitialisedLine) == 1 && Controller()->IsOpened() != FALSE; }, 5000));
    // The write's requests, then the initialisation.
    std::vector<DWORD> codes = RequestCodes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(DWORD(IOCTL_SDL_SEND_COMMAND), codes.back());
    EXPECT_EQ(1u, engine.JournalOf(IOCTL_SDL_SEND_COMMAND).size());
}

TEST_F(PowerWakeUpTest, CloseDuringAWakeUpWaitsForItWithinABoundAndLeavesNothingBehind) {
    // How long Close may take once the engine has answered the wake-up's initialisation: the
    // power thread's pause after a wake-up (500 ms) and the teardown, with room for slow runs.
    constexpr long long kCloseBoundMs = 2000;
    const jqplat::ProcessCounts before = CountsAfterASession();
    OpenListening();
    Suspend();
    // The engine takes its time over the initialisation packet.
    engine.HangRequest(IOCTL_SDL_SEND_COMMAND, jqemu::FaultPlan::Once());
    Transition(TEXT("on"), 0x10000000);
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
