// load_test.cpp: loading and unloading the library module itself — the driver debug settings
// written at every load, and an unload while open that must close first.
#include "support/library_fixture.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

using namespace jqtest;

namespace {

const LPCWSTR kDebugKey = TEXT("Software\\Motorola Scanner\\Software Decode");

class LoadTest : public LibraryTest {
protected:
    HMODULE Load() {
        HMODULE module = LoadLibraryW(TEXT("JQ_Barcode2D_SE4500.dll"));
        EXPECT_NE(module, nullptr) << "error " << GetLastError();
        return module;
    }
    template <typename Fn> Fn Export(HMODULE module, const char *name) {
        // Through void (*)(), the one function type a cast between function types may pass.
        auto proc = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
        EXPECT_NE(proc, nullptr) << name;
        return proc;
    }
};

struct MarkerCase {
    bool serial;
    bool file;
    DWORD mode;
};

TEST_F(LoadTest, EveryLoadWritesTheDriverDebugSettingsFromTheMarkerFiles) {
    const MarkerCase cases[] = {{false, false, 0}, {true, true, 1}, {true, false, 1}, {false, true, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "serial " << c.serial << " file " << c.file);
        jqplat::ResetRegistry(); // the key does not exist: the load creates it
        std::filesystem::remove(root->path() + "/DumpSerial.dat");
        std::filesystem::remove(root->path() + "/DumpFile.dat");
        if (c.serial) WriteDeviceFile(u"\\DumpSerial.dat", {'x'});
        if (c.file) WriteDeviceFile(u"\\DumpFile.dat", {});

        HMODULE module = Load();
        ASSERT_NE(module, nullptr);
        auto file = GetReg(kDebugKey, TEXT("DebugFile"));
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(file->type, DWORD(REG_SZ));
        // The whole 256-unit buffer: the name, then zero units.
        Bytes expected(512, 0);
        const char name[] = "SDLDebugLog.txt";
        for (size_t i = 0; i + 1 < sizeof(name); ++i) expected[2 * i] = BYTE(name[i]);
        EXPECT_EQ(file->data, expected);
        auto level = GetReg(kDebugKey, TEXT("DebugLevel"));
        ASSERT_TRUE(level.has_value());
        EXPECT_EQ(level->type, DWORD(REG_DWORD));
        EXPECT_EQ(level->data, (Bytes{0x60, 0, 0, 0}));
        auto mode = GetReg(kDebugKey, TEXT("DebugMode"));
        ASSERT_TRUE(mode.has_value());
        EXPECT_EQ(mode->data, (Bytes{BYTE(c.mode), 0, 0, 0}));
        EXPECT_TRUE(FreeLibrary(module));
    }
}

TEST_F(LoadTest, UnloadWhileScanningClosesFirst) {
    engine.SetManualSessions(true); // the scan waits until the unload ends it
    HMODULE module = Load();
    ASSERT_NE(module, nullptr);
    auto open = Export<int(JQIMAGER_CALL *)(HWND)>(module, "JQImagerOpen");
    auto scanStart = Export<int(JQIMAGER_CALL *)(UINT_PTR)>(module, "JQImagerScanStart");
    ASSERT_EQ(open(nullptr), JQIMAGER_OK);
    ASSERT_EQ(scanStart(0), JQIMAGER_OK);
    ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_START_SESSION, 1, 2000));
    EXPECT_EQ(engine.OpenHandles(), 1u);

    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(engine.JournalOf(IOCTL_SDL_DISCONNECT).size(), 1u);
    EXPECT_EQ(engine.OpenHandles(), 0u);
    EXPECT_FALSE(engine.SessionActive());
}

} // namespace

namespace {

// The application's side of an unload from inside its own delivery callback.
HMODULE g_unloadModule = nullptr;
HANDLE g_callbackDone = nullptr;

int JQIMAGER_CALL UnloadingCallback(int, const WCHAR *, int) {
    FreeLibrary(g_unloadModule);
    SetEvent(g_callbackDone);
    return 0;
}

TEST_F(LoadTest, UnloadFromInsideTheCallbackEndsTheScanThenUnloads) {
    engine.SetManualSessions(true);
    g_unloadModule = Load();
    ASSERT_NE(g_unloadModule, nullptr);
    g_callbackDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    auto open = Export<int(JQIMAGER_CALL *)(HWND)>(g_unloadModule, "JQImagerOpen");
    auto scanStart = Export<int(JQIMAGER_CALL *)(UINT_PTR)>(g_unloadModule, "JQImagerScanStart");
    ASSERT_EQ(open(nullptr), JQIMAGER_OK);
    ASSERT_EQ(scanStart(reinterpret_cast<UINT_PTR>(&UnloadingCallback)), JQIMAGER_OK);
    ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_START_SESSION, 1, 2000));

    engine.SetResults({{0x03, jqemu::Bytes("UNLOAD")}});
    engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
    ASSERT_EQ(WaitForSingleObject(g_callbackDone, 5000), WAIT_OBJECT_0);
    // The worker ends its cycle after the callback, then the library unloads and closes.
    EXPECT_TRUE(engine.WaitForRequest(IOCTL_SDL_DISCONNECT, 1, 5000));
    EXPECT_TRUE(jqplat::WaitFor([&] { return engine.OpenHandles() == 0; }, 5000));
    CloseHandle(g_callbackDone);
}

} // namespace

namespace {

// The application's side of an unload from another thread during a callback-mode scan.
std::atomic<int> g_calls{0};
HANDLE g_inCallback = nullptr;
HANDLE g_leaveCallback = nullptr;

int JQIMAGER_CALL WaitingCallback(int, const WCHAR *, int) {
    ++g_calls;
    SetEvent(g_inCallback);
    WaitForSingleObject(g_leaveCallback, 5000);
    return 0;
}

// How long the application's last FreeLibrary may take to end a scan and unmap the library (the
// README's bound: the decode worker and the feedback workers get a second each).
constexpr long long kUnloadBoundMs = 2000;
// The same right after a good read, whose LED worker ends early as the library goes.
constexpr long long kUnloadWithLedOnBoundMs = 800;

class UnloadDuringScanTest : public LoadTest {
protected:
    void SetUp() override {
        LoadTest::SetUp();
        engine.SetManualSessions(true);
        g_calls = 0;
        g_inCallback = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        g_leaveCallback = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        module_ = Load();
        ASSERT_NE(module_, nullptr);
        auto open = Export<int(JQIMAGER_CALL *)(HWND)>(module_, "JQImagerOpen");
        auto scanStart = Export<int(JQIMAGER_CALL *)(UINT_PTR)>(module_, "JQImagerScanStart");
        ASSERT_EQ(open(nullptr), JQIMAGER_OK);
        ASSERT_EQ(scanStart(reinterpret_cast<UINT_PTR>(&WaitingCallback)), JQIMAGER_OK);
        ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_START_SESSION, 1, 2000));
    }
    void TearDown() override {
        SetEvent(g_leaveCallback);
        CloseHandle(g_inCallback);
        CloseHandle(g_leaveCallback);
        LoadTest::TearDown();
    }
    // FreeLibrary on a thread of its own, as the application's other thread; its duration.
    long long FreeOnAnotherThread() {
        long long ms = -1;
        std::thread unloader([&] {
            auto start = std::chrono::steady_clock::now();
            FreeLibrary(module_);
            ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                     .count();
        });
        unloader.join();
        return ms;
    }
    static bool Unloaded() { return GetModuleHandleW(TEXT("JQ_Barcode2D_SE4500.dll")) == nullptr; }
    HMODULE module_ = nullptr;
};

TEST_F(UnloadDuringScanTest, WhileTheWorkerWaitsTheScanEndsAndNoCallbackFollows) {
    long long ms = FreeOnAnotherThread();
    EXPECT_LT(ms, kUnloadBoundMs);
    EXPECT_TRUE(Unloaded()) << "unmapped by the time FreeLibrary returned";
    EXPECT_EQ(engine.JournalOf(IOCTL_SDL_DISCONNECT).size(), 1u);
    EXPECT_EQ(engine.OpenHandles(), 0u);
    // A symbol now reaches nobody.
    engine.SetResults({{0x03, jqemu::Bytes("AFTER")}});
    engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
    EXPECT_EQ(WaitForSingleObject(g_inCallback, 300), DWORD(WAIT_TIMEOUT));
    EXPECT_EQ(g_calls.load(), 0);
}

TEST_F(UnloadDuringScanTest, WhileTheCallbackRunsTheLibraryGoesWhenItReturnsAndNoOtherCallbackStarts) {
    engine.SetResults({{0x03, jqemu::Bytes("FIRST")}, {0x03, jqemu::Bytes("SECOND")}});
    engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
    ASSERT_EQ(WaitForSingleObject(g_inCallback, 2000), WAIT_OBJECT_0);
    // The worker holds the library while the callback runs: it stays until the callback returns.
    EXPECT_LT(FreeOnAnotherThread(), 500);
    EXPECT_FALSE(Unloaded());
    auto returned = std::chrono::steady_clock::now();
    SetEvent(g_leaveCallback);
    EXPECT_TRUE(jqplat::WaitFor([] { return Unloaded(); }, DWORD(kUnloadBoundMs)));
    // The good read's LED is still on: its worker must not hold the unload for its wait's second
    // (under Wine, ending it from outside while it waited for the loader's lock then also stalled
    // the next GetModuleHandle for five seconds).
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - returned)
                  .count(),
              kUnloadWithLedOnBoundMs);
    EXPECT_TRUE(engine.WaitForRequest(IOCTL_SDL_DISCONNECT, 1, 1000));
    // The unload closes the driver right after the disconnect, on its own thread.
    EXPECT_TRUE(jqplat::WaitFor([&] { return engine.OpenHandles() == 0; }, 1000)) << engine.OpenHandles();
    EXPECT_EQ(g_calls.load(), 1) << "the second result came after the application let go";
}

} // namespace

namespace {

// An unload while the library's imaging runs: the preview's own thread, or a capture made on one
// of the application's threads. Either ends within the bound of the unload during a scan, without
// ending a thread from outside (the session is stopped once, by its own thread), and leaves the
// loader usable at once.
class UnloadDuringImagingTest : public UnloadDuringScanTest {
protected:
    void SetUp() override {
        LoadTest::SetUp();
        engine.SetManualSessions(true); // a session waits for frames that do not come
        module_ = Load();
        ASSERT_NE(module_, nullptr);
        auto open = Export<int(JQIMAGER_CALL *)(HWND)>(module_, "JQImagerOpen");
        ASSERT_EQ(open(nullptr), JQIMAGER_OK);
        engine.ClearJournal();
    }
    void TearDown() override { LoadTest::TearDown(); }
    // The unload's own time, then the loader's answer to the next lookup (under Wine a thread
    // ended while it waited for the loader's lock held up that lookup for seconds).
    void ExpectUnloadWithinTheScansBound() {
        auto start = std::chrono::steady_clock::now();
        EXPECT_LT(FreeOnAnotherThread(), kUnloadBoundMs);
        EXPECT_TRUE(Unloaded());
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                      .count(),
                  kUnloadBoundMs);
        EXPECT_EQ(engine.JournalOf(IOCTL_SDL_STOP_SESSION).size(), 1u);
        EXPECT_EQ(engine.JournalOf(IOCTL_SDL_DISCONNECT).size(), 1u);
        EXPECT_EQ(engine.OpenHandles(), 0u);
        EXPECT_FALSE(engine.SessionActive());
    }
};

TEST_F(UnloadDuringImagingTest, DuringAPreview) {
    auto previewStart = Export<int(JQIMAGER_CALL *)(const BYTE *)>(module_, "JQImagerPreviewStart");
    ASSERT_EQ(previewStart(nullptr), JQIMAGER_OK);
    ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_START_SESSION, 1, 2000));
    ExpectUnloadWithinTheScansBound();
}

TEST_F(UnloadDuringImagingTest, DuringACapture) {
    auto capture = Export<int(JQIMAGER_CALL *)(LPCWSTR)>(module_, "JQImagerCaptureImage");
    std::atomic<int> captured{-1};
    std::thread application([&] { captured = capture(TEXT("\\Nand\\unload.jpg")); });
    const bool started = engine.WaitForRequest(IOCTL_SDL_START_SESSION, 1, 2000);
    EXPECT_TRUE(started);
    // The capture is told to end and leaves the library before it goes.
    if (started) ExpectUnloadWithinTheScansBound();
    application.join();
    EXPECT_EQ(captured.load(), JQIMAGER_FAIL);
}

} // namespace
