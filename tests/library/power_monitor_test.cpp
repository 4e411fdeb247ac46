// power_monitor_test.cpp: CPowerMonitor on its own, with callbacks of the test's, driven by the
// platform's SetSystemPowerState and by the camera application helper — what each transition
// does, the camera thread and "BarcodeCheck", starting and stopping (twice, half-started, during a
// slow wake-up, with a camera thread that will not end), and every thread and handle gone after.
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "controller/power_monitor.h"
#include "platform/camera_app.h"
#include "support/power_support.h"

using namespace jqtest;

namespace {


// What the callbacks saw. They run on the monitor's threads; a slow one sleeps without a lock held.
std::mutex g_lock;
// Both lists are guarded by g_lock. The numbers below are atomic instead, because tests poll them
// while a callback is still asleep.
std::vector<BYTE> g_power, g_camera;
std::atomic<DWORD> g_wakeUpMs{0};      // how long a wake-up callback takes
std::atomic<DWORD> g_cameraMs{0};      // how long a camera callback takes
std::atomic<int> g_inWakeUp{0}, g_wakeUpsFinished{0}, g_inCamera{0};

// A wake-up is counted and announced before the sleep, so a test can act while the callback is
// still running. The argument is recorded only after the sleep: PowerCalls() shows finished calls,
// g_inWakeUp shows started ones.
void OnPower(BYTE bAwake) {
    if (bAwake) {
        ++g_inWakeUp;
        jqplat::NotifyChange();
        Sleep(g_wakeUpMs);
        ++g_wakeUpsFinished;
    }
    std::lock_guard<std::mutex> hold(g_lock);
    g_power.push_back(bAwake);
}

// Sleeps before taking g_lock, so a thread stopped in its sleep leaves the lock free and no entry
// in g_camera, while g_inCamera still shows that it was entered.
void OnCamera(BYTE bOpening) {
    ++g_inCamera;
    jqplat::NotifyChange();
    Sleep(g_cameraMs);
    std::lock_guard<std::mutex> hold(g_lock);
    g_camera.push_back(bOpening);
}

std::vector<BYTE> PowerCalls() {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_power;
}
std::vector<BYTE> CameraCalls() {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_camera;
}


::testing::AssertionResult CountsBackTo(const jqplat::ProcessCounts &before) {
    jqplat::ProcessCounts now{};
    if (jqplat::WaitForCountsAtMost(before, 5000, &now)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "handles " << before.handles << " -> " << now.handles << ", threads "
                                         << before.threads << " -> " << now.threads;
}

class PowerMonitorTest : public LibraryTest {
protected:
    // The test framework builds a new fixture for each test, so each has a fresh monitor. The
    // globals above outlive it, which is why SetUp resets them.
    CPowerMonitor monitor;

    void SetUp() override {
        LibraryTest::SetUp();
        {
            std::lock_guard<std::mutex> hold(g_lock);
            g_power.clear();
            g_camera.clear();
        }
        g_wakeUpMs = 0;
        g_cameraMs = 0;
        g_inWakeUp = 0;
        g_wakeUpsFinished = 0;
        g_inCamera = 0;
        monitor.SetPowerCallback(OnPower);
        monitor.SetCameraCallback(OnCamera);
    }
    // The monitor stops first, so it does not hear the transition back to "on". Planted thread
    // failures are cleared and the power state restored here because both belong to the process
    // and would carry over into the next test.
    void TearDown() override {
        monitor.StopMonitor();
        jqplat::ClearThreadFaults();
        Transition(TEXT("on"), POWER_STATE_ON);
        LibraryTest::TearDown();
    }
    // Makes the key exist by writing an unrelated value, so that a BarcodeCheck seen later comes
    // from the monitor or from the test's own explicit write.
    void CreateCameraKey() { SetRegDword(kCameraKey, TEXT("Other"), 7); }
    // Starts the monitor and waits until its power thread hears the power manager.
    void Start() {
        // Counted before the start, so that the wait sees this start's own registration. It says
        // nothing about the camera thread: a test that needs that one waits for BarcodeCheck to
        // become 1 or for a camera callback.
        size_t before = jqplat::PowerRegistrations();
        ASSERT_TRUE(monitor.StartMonitor());
        ASSERT_TRUE(jqplat::WaitFor([&] { return jqplat::PowerRegistrations() > before; }, 5000));
    }
    // Sends 'unattended' and waits for its line, the 'lines'-th in the debug output: everything
    // sent before it has been handled then.
    void Settle(size_t lines) {
        Transition(TEXT("unattended"), POWER_STATE_UNATTENDED);
        ASSERT_TRUE(jqplat::WaitFor([&] { return LinesEqualTo(kUnattendedLine) >= lines; }, 5000));
    }
};

TEST_F(PowerMonitorTest, EachTransitionIsActedOnByItsFlagsWithTheLow16BitsCleared) {
    struct Case {
        const char *what;
        LPCWSTR name;
        DWORD flags;
        std::vector<BYTE> calls;   // power callback arguments it adds
        const std::u16string *line; // its debug line, if any
    };
    // The flags are compared whole once the low half is cleared: 0x20ABCD becomes 0x200000 and
    // acts as a suspend, while 0x10200000 contains both the wake-up and the suspend bit, equals
    // neither and does nothing.
    const Case cases[] = {
        {"suspend", TEXT("suspend"), 0x200000, {0}, &kSuspendLine},
        {"suspend with low bits", TEXT("suspend"), 0x20ABCD, {0}, &kSuspendLine},
        {"unattended", TEXT("unattended"), 0x400000, {}, &kUnattendedLine},
        {"wake-up", TEXT("resuming"), 0x10000000, {1}, &kWakeUpLine},
        {"the idle bit", TEXT("idle"), 0x100000, {}, nullptr},
        {"wake-up and suspend together", TEXT("odd"), 0x10200000, {}, nullptr},
        {"on", TEXT("on"), 0x10000, {}, nullptr},
    };
    Start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The callback list grows over all cases, so the expectation is what was there before plus
        // what this case adds. The debug output is cleared for each case and is compared from its
        // start.
        std::vector<BYTE> calls = PowerCalls();
        calls.insert(calls.end(), c.calls.begin(), c.calls.end());
        jqplat::ClearJournals();
        Transition(c.name, c.flags);
        // The unattended case writes the same line that Settle waits for, so two are needed there:
        // its own and Settle's. Waiting for one could return before the second transition was
        // handled.
        Settle(c.line == &kUnattendedLine ? 2 : 1);
        EXPECT_EQ(calls, PowerCalls());
        std::vector<std::u16string> lines;
        for (const auto &line : jqplat::DebugOutput())
            if (line.text.find(u"[APP]") != std::u16string::npos) lines.push_back(line.text);
        std::vector<std::u16string> expected;
        // A case with a line expects it followed by Settle's; a case without one expects Settle's
        // alone.
        if (c.line) expected.push_back(*c.line);
        expected.push_back(kUnattendedLine);
        EXPECT_EQ(expected, lines);
    }
}

TEST_F(PowerMonitorTest, AWakeUpAnnouncedAgainWithinThePauseIsCalledBackOnceAndThePauseHoldsNothingBack) {
    // The pause after a wake-up, as the monitor's contract states it, and well below it.
    constexpr DWORD kPauseMs = 500;
    constexpr long long kPromptMs = 250;
    Start();
    Transition(TEXT("suspend"), POWER_STATE_SUSPEND);
    Transition(TEXT("resuming"), POWER_STATE_PASSWORD);
    ASSERT_TRUE(jqplat::WaitFor([] { return PowerCalls() == std::vector<BYTE>{0, 1}; }, 5000));
    const auto woken = std::chrono::steady_clock::now();
    auto msSinceWakeUp = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - woken).count();
    };

    // Announced again, with no suspend between: the same wake-up.
    Transition(TEXT("resuming"), POWER_STATE_PASSWORD);
    Settle(1);
    ASSERT_LT(msSinceWakeUp(), kPauseMs) << "too slow a run to be within the pause";
    EXPECT_EQ((std::vector<BYTE>{0, 1}), PowerCalls());

    // A suspend within the pause is called back as it comes, and the wake-up after it is one of
    // its own.
    const auto sent = std::chrono::steady_clock::now();
    Transition(TEXT("suspend"), POWER_STATE_SUSPEND);
    ASSERT_TRUE(jqplat::WaitFor([] { return PowerCalls().size() == 3; }, 5000));
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count(),
              kPromptMs);
    Transition(TEXT("resuming"), POWER_STATE_PASSWORD);
    EXPECT_TRUE(jqplat::WaitFor([] { return PowerCalls() == std::vector<BYTE>{0, 1, 0, 1}; }, 5000));

    // Past the pause, an announcement without a suspend is called back again.
    Sleep(kPauseMs + 100);
    Transition(TEXT("resuming"), POWER_STATE_PASSWORD);
    EXPECT_TRUE(jqplat::WaitFor([] { return PowerCalls() == std::vector<BYTE>{0, 1, 0, 1, 1}; }, 5000));
}

TEST_F(PowerMonitorTest, StartingTwiceMakesNoThreadsAndStoppingTwiceDoesNothing) {
    CreateCameraKey();
    jqplat::CameraApplication camera;
    const jqplat::ProcessCounts before = jqplat::CountProcessObjects();
    Start();
    // Both threads set up: the power thread has registered, the camera thread hears the camera.
    ASSERT_TRUE(camera.OpenCamera());
    ASSERT_TRUE(jqplat::WaitFor([] { return CameraCalls().size() == 1; }, 5000));
    const jqplat::ProcessCounts running = jqplat::CountProcessObjects();
    EXPECT_EQ(before.threads + 2, running.threads);
    EXPECT_EQ(1u, BarcodeCheck());
    EXPECT_TRUE(monitor.StartMonitor());
    EXPECT_EQ(running.threads, jqplat::CountProcessObjects().threads);
    EXPECT_EQ(running.handles, jqplat::CountProcessObjects().handles);

    monitor.StopMonitor();
    EXPECT_FALSE(monitor.IsRunning());
    EXPECT_EQ(0u, BarcodeCheck());
    EXPECT_EQ(0u, jqplat::PowerRegistrations());
    // The first stop left 0, so a second stop that wrote 0 again would go unnoticed. With 9 in
    // place, any such write shows.
    SetRegDword(kCameraKey, kBarcodeCheck, 9);
    monitor.StopMonitor();
    EXPECT_EQ(9u, BarcodeCheck()) << "a stopped monitor's stop does nothing";
    EXPECT_TRUE(CountsBackTo(before));

    // Sent while no monitor runs. The one started next must report only the wake-up, so a list of
    // {0, 1} would mean that it had picked up the old suspend.
    Transition(TEXT("suspend"), POWER_STATE_SUSPEND);
    Start();
    Transition(TEXT("resuming"), POWER_STATE_PASSWORD);
    EXPECT_TRUE(jqplat::WaitFor([] { return PowerCalls() == std::vector<BYTE>{1}; }, 5000))
        << "started again, it hears the wake-up and nothing from before";
}

TEST_F(PowerMonitorTest, TheCameraThreadHoldsBarcodeCheckAndEndsOnAnUnknownAnnouncement) {
    CreateCameraKey();
    jqplat::CameraApplication camera;
    Start();
    ASSERT_TRUE(jqplat::WaitFor([] { return BarcodeCheck() == 1u; }, 5000));
    ASSERT_TRUE(camera.OpenCamera());
    ASSERT_TRUE(jqplat::WaitFor([] { return CameraCalls() == std::vector<BYTE>{1}; }, 5000));
    ASSERT_TRUE(camera.CloseCamera());
    ASSERT_TRUE(jqplat::WaitFor([] { return CameraCalls() == std::vector<BYTE>{1, 0}; }, 5000));

    ASSERT_TRUE(camera.Announce(5));
    // The thread's end is seen from outside by BarcodeCheck going back to 0, though the monitor as
    // a whole still counts as running.
    EXPECT_TRUE(jqplat::WaitFor([] { return BarcodeCheck() == 0u; }, 5000)) << "the camera thread has ended";
    EXPECT_TRUE(monitor.IsRunning());
    ASSERT_TRUE(camera.OpenCamera());
    // Waiting for the power callback proves the other thread alive, and also gives a camera thread
    // that was still listening time to record the opening before the list is compared.
    Transition(TEXT("suspend"), POWER_STATE_SUSPEND);
    EXPECT_TRUE(jqplat::WaitFor([] { return PowerCalls() == std::vector<BYTE>{0}; }, 5000)) << "the power thread runs on";
    EXPECT_EQ((std::vector<BYTE>{1, 0}), CameraCalls()) << "nobody listens to the camera any more";
    monitor.StopMonitor();
    EXPECT_EQ(0u, BarcodeCheck());
}

TEST_F(PowerMonitorTest, WithoutTheCameraKeyTheMonitorRunsAndWritesNothing) {
    jqplat::CameraApplication camera;
    Start();
    ASSERT_TRUE(camera.OpenCamera());
    ASSERT_TRUE(jqplat::WaitFor([] { return CameraCalls() == std::vector<BYTE>{1}; }, 5000));
    monitor.StopMonitor();
    HKEY key = NULL;
    // The open must fail: neither the start nor the stop may create the key just to hold
    // BarcodeCheck.
    EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, kCameraKey, 0, KEY_READ, &key));
}

TEST_F(PowerMonitorTest, AStopDuringASlowWakeUpWaitsForItWithinTheBoundAndTerminatesNothing) {
    CreateCameraKey();
    const jqplat::ProcessCounts before = jqplat::CountProcessObjects();
    g_wakeUpMs = 1500; // as long as the preview path's wake-up
    Start();
    Transition(TEXT("suspend"), POWER_STATE_SUSPEND);
    Transition(TEXT("resuming"), POWER_STATE_PASSWORD);
    ASSERT_TRUE(jqplat::WaitFor([] { return g_inWakeUp == 1; }, 5000));
    DWORD start = GetTickCount();
    monitor.StopMonitor();
    DWORD took = GetTickCount() - start;
    EXPECT_EQ(1, g_wakeUpsFinished) << "the callback ran to its end";
    EXPECT_GE(took, 1000u) << "the stop waited for the callback";
    EXPECT_LT(took, DWORD(POWER_THREAD_STOP_WAIT));
    EXPECT_EQ((std::vector<BYTE>{0, 1}), PowerCalls());
    EXPECT_EQ(0u, BarcodeCheck());
    EXPECT_TRUE(CountsBackTo(before));

    // The lock the callback ran under is free: a new power thread takes it at once.
    g_wakeUpMs = 0;
    Start();
    Transition(TEXT("suspend"), POWER_STATE_SUSPEND);
    EXPECT_TRUE(jqplat::WaitFor([] { return PowerCalls().size() == 3; }, 5000));
}

TEST_F(PowerMonitorTest, ACameraThreadThatWillNotEndIsStoppedAndBarcodeCheckStillGoesTo0) {
    CreateCameraKey();
    jqplat::CameraApplication camera;
    const jqplat::ProcessCounts before = jqplat::CountProcessObjects();
    g_cameraMs = 20000;
    Start();
    // Waiting for 1 first gives the later check for 0 its meaning: the value was set and then
    // taken back.
    ASSERT_TRUE(jqplat::WaitFor([] { return BarcodeCheck() == 1u; }, 5000));
    ASSERT_TRUE(camera.OpenCamera());
    ASSERT_TRUE(jqplat::WaitFor([] { return g_inCamera == 1; }, 5000));
    DWORD start = GetTickCount();
    monitor.StopMonitor();
    EXPECT_LT(GetTickCount() - start, DWORD(CAMERA_THREAD_STOP_WAIT) * 3);
    EXPECT_EQ(0u, BarcodeCheck());
    // An entry would mean that the callback had slept its full 20 seconds. None shows that the
    // thread was ended in mid-sleep.
    EXPECT_TRUE(CameraCalls().empty());
    EXPECT_TRUE(CountsBackTo(before));
}

TEST_F(PowerMonitorTest, WhenOnlyOneThreadStartsItIsStoppedAndTheStartFails) {
    CreateCameraKey();
    // The number is how many thread creations still succeed: with 0 the power thread's fails, with
    // 1 the power thread starts and the camera thread's fails, so there is a running thread to
    // take down again.
    for (DWORD allowed : {0u, 1u}) {
        SCOPED_TRACE(allowed == 0 ? "no power thread" : "no camera thread");
        const jqplat::ProcessCounts before = jqplat::CountProcessObjects();
        jqplat::FailThreadCreationAfter(allowed);
        EXPECT_FALSE(monitor.StartMonitor());
        EXPECT_FALSE(monitor.IsRunning());
        EXPECT_EQ(0u, BarcodeCheck());
        EXPECT_EQ(0u, jqplat::PowerRegistrations());
        EXPECT_TRUE(CountsBackTo(before));
    }
    // The same monitor object must still start after two failed attempts. No fault is cleared in
    // between, so this also relies on the planted failures being spent.
    Start();
    EXPECT_TRUE(monitor.IsRunning());
}

} // namespace
