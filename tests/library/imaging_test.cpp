// imaging_test.cpp: preview and still capture through the exports, against the emulator's camera —
// frames drawn scaled and centred into a window, captures saved byte for byte, the refusals and
// their codes, the driver traffic, frames past the buffer, the preview's end without events,
// bounded session starts, scans kept apart from imaging, two callers at once, and the teardown.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "support/imaging_support.h"

namespace jqtest {
namespace {

using jqemu::FrameFormat;
using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point from) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - from).count();
}

const Bytes kScannerBytes = {0x01, 0x00, 0x01, 0x00};  // the emulator's default scanner handle

Bytes Concat(Bytes a, const Bytes &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST(FitImageToWindow, FitsTheSideThatOverflowsMostAndKeepsTheAspect) {
    struct Row {
        int cw, ch, w, h;
        int fw, fh;
    };
    const Row rows[] = {
        {240, 320, 640, 480, 240, 180},  // rw 266 > rh 150: the width fits
        {320, 240, 480, 640, 180, 240},  // rw 150 < rh 266: the height fits
        {200, 100, 400, 200, 200, 100},  // equal ratios: the height fits
        {100, 100, 150, 120, 100, 80},   // only the width overflows
        {100, 100, 90, 130, 69, 100},    // only the height overflows; 90 * 100 / 130 truncated
    };
    for (const Row &r : rows) {
        int fw = 0, fh = 0;
        CSE4500_COMMAND::FitImageToWindow(r.cw, r.ch, r.w, r.h, &fw, &fh);
        EXPECT_EQ(fw, r.fw) << r.w << "x" << r.h << " in " << r.cw << "x" << r.ch;
        EXPECT_EQ(fh, r.fh) << r.w << "x" << r.h << " in " << r.cw << "x" << r.ch;
    }
}

// The picture lands where the arithmetic puts it: the camera's white canvas bounds what the
// window shows, and the barcode is drawn scaled from where the camera drew it.
TEST_F(ImagingTest, PreviewFramesAreDrawnScaledDownAndCentredInTheWindow) {
    struct Row {
        LONG camW, camH, winW, winH;
        RECT drawn;
    };
    const Row rows[] = {
        {640, 480, 240, 320, {0, 70, 240, 250}},
        {480, 640, 320, 240, {70, 0, 250, 240}},
        {200, 100, 260, 300, {30, 100, 230, 200}},  // smaller than the window: its own size
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.camW << "x" << r.camH << " in " << r.winW << "x" << r.winH);
        engine.SetCameraSize(r.camW, r.camH);
        engine.SetScene({jqemu::Symbol{0x1C, jqemu::Bytes("JQ")}});
        HWND window = ShownWindow(r.winW, r.winH);
        ASSERT_TRUE(window != NULL);
        engine.ClearJournal();
        ASSERT_EQ(JQImagerPreviewSetCameraHandle(window), JQIMAGER_OK);
        ASSERT_EQ(JQImagerPreviewStart(nullptr), JQIMAGER_OK);
        ASSERT_TRUE(WaitFramesHandled(2));
        std::optional<RECT> light;
        jqplat::Pixels shown;
        jqplat::WaitFor(
            [&] {
                std::optional<jqplat::Pixels> pixels = jqplat::WindowPixels(window);
                if (!pixels) return false;
                shown = *pixels;
                light = BoundsOf(shown, IsLight);
                return light && light->left == r.drawn.left && light->top == r.drawn.top &&
                       light->right == r.drawn.right && light->bottom == r.drawn.bottom;
            },
            3000);
        EXPECT_EQ(JQImagerPreviewStop(), JQIMAGER_OK);
        ASSERT_TRUE(light.has_value());
        EXPECT_EQ(light->left, r.drawn.left);
        EXPECT_EQ(light->top, r.drawn.top);
        EXPECT_EQ(light->right, r.drawn.right);
        EXPECT_EQ(light->bottom, r.drawn.bottom);

        if (!jqemu::Engine::DrawsSymbols()) continue;  // the Windows emulator draws no barcodes
        const RECT symbol = engine.CameraPicture().symbols.at(0);
        const LONG fw = r.drawn.right - r.drawn.left, fh = r.drawn.bottom - r.drawn.top;
        const RECT expected = {r.drawn.left + symbol.left * fw / r.camW, r.drawn.top + symbol.top * fh / r.camH,
                               r.drawn.left + symbol.right * fw / r.camW, r.drawn.top + symbol.bottom * fh / r.camH};
        // Outside the drawn picture the window is black; only the barcode's modules are dark inside.
        jqplat::Pixels inside = shown;
        for (LONG y = 0; y < inside.height; ++y)
            for (LONG x = 0; x < inside.width; ++x)
                if (x < r.drawn.left || x >= r.drawn.right || y < r.drawn.top || y >= r.drawn.bottom)
                    std::fill_n(inside.rgb.begin() + (size_t(y) * inside.width + x) * 3, 3, BYTE(255));
        std::optional<RECT> dark = BoundsOf(inside, IsDark);
        ASSERT_TRUE(dark.has_value());
        EXPECT_NEAR(dark->left, expected.left, 3);
        EXPECT_NEAR(dark->top, expected.top, 3);
        EXPECT_NEAR(dark->right, expected.right, 3);
        EXPECT_NEAR(dark->bottom, expected.bottom, 3);
    }
}

TEST_F(ImagingTest, CallsAnswerThePreviewState) {
    EXPECT_EQ(JQImagerPreviewStop(), JQIMAGER_FAIL);  // nothing to stop
    ASSERT_EQ(JQImagerPreviewStart(nullptr), JQIMAGER_OK);
    EXPECT_EQ(JQImagerPreviewStart(nullptr), JQIMAGER_PREVIEW_RUNNING);
    EXPECT_EQ(JQImagerCaptureImage(kShot), JQIMAGER_PREVIEW_RUNNING);
    EXPECT_EQ(JQImagerScanStart(0), JQIMAGER_FAIL) << "a scan start's codes are 1 and -1";
    EXPECT_EQ(JQImagerPreviewStop(), JQIMAGER_OK);
    EXPECT_EQ(JQImagerPreviewStop(), JQIMAGER_FAIL);
    ASSERT_TRUE(WaitPreviewThreadEnded(3000));
    // The second start started nothing: at most one video session, one ThreadVideo.
    EXPECT_LE(engine.JournalOf(IOCTL_SDL_SET_SCAN_MODE).size(), 1u);
    EXPECT_FALSE(DeviceFileExists(kShotPath));

    JQImagerClose();
    EXPECT_EQ(JQImagerPreviewStart(nullptr), JQIMAGER_NOT_OPEN);
    EXPECT_EQ(JQImagerPreviewStop(), JQIMAGER_NOT_OPEN);
    EXPECT_EQ(JQImagerCaptureImage(kShot), JQIMAGER_NOT_OPEN);
    EXPECT_EQ(JQImagerPreviewSetCameraHandle(ShownWindow(8, 8)), JQIMAGER_OK);
}

TEST_F(ImagingTest, AnEmptyPathIsRefusedWithoutDriverTraffic) {
    EXPECT_EQ(JQImagerCaptureImage(TEXT("")), JQIMAGER_FAIL);
    EXPECT_EQ(JQImagerCaptureImage(nullptr), JQIMAGER_FAIL);
    EXPECT_TRUE(engine.Journal().empty());
}

TEST_F(ImagingTest, ACaptureInProgressKeepsTheOtherCallsOut) {
    engine.SetFrameRate(2);  // the frame comes 500 ms after the session's start
    std::atomic<int> captured{0};
    std::thread capture([&] { captured = JQImagerCaptureImage(kShot); });
    EXPECT_TRUE(jqplat::WaitFor([&] { return Controller()->PreviewState() == PREVIEW_CAPTURING; }, 2000, 1));
    EXPECT_EQ(JQImagerPreviewStart(nullptr), JQIMAGER_CAPTURE_BUSY);
    EXPECT_EQ(JQImagerPreviewStop(), JQIMAGER_CAPTURE_BUSY);
    EXPECT_EQ(JQImagerScanStart(0), JQIMAGER_FAIL);
    EXPECT_EQ(JQImagerCaptureImage(TEXT("\\Nand\\second.img")), JQIMAGER_FAIL);
    capture.join();
    EXPECT_EQ(captured.load(), JQIMAGER_OK);
    EXPECT_FALSE(DeviceFileExists(u"\\Nand\\second.img"));
    EXPECT_EQ(engine.JournalOf(IOCTL_SDL_SET_SCAN_MODE).size(), 1u);
}

TEST_F(ImagingTest, ACaptureSavesTheEnginesBytesOfAJpegBmpOrBigEndianTiff) {
    struct Row {
        const char *name;
        std::vector<FrameFormat> formats;
        size_t savedFrame;  // which frame of the session the file holds (1-based)
    };
    const Row rows[] = {
        {"jpeg", {FrameFormat::Jpeg}, 1},
        {"bmp", {FrameFormat::Bmp}, 1},
        {"tiff-be", {FrameFormat::TiffBigEndian}, 1},
        {"tiff-le, then jpeg", {FrameFormat::TiffLittleEndian, FrameFormat::Jpeg}, 2},
        {"garbage, then bmp", {FrameFormat::Garbage, FrameFormat::Bmp}, 2},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        engine.ClearJournal();
        engine.SetFrameFormats(r.formats);
        engine.SetFramesPerSession(DWORD(r.formats.size()));
        ASSERT_EQ(JQImagerCaptureImage(kShot), JQIMAGER_OK);
        std::vector<jqemu::Frame> frames = engine.Frames();
        ASSERT_GE(frames.size(), r.savedFrame);
        const jqemu::Frame &saved = frames[r.savedFrame - 1];
        EXPECT_EQ(saved.format, r.formats.back());
        EXPECT_EQ(ReadDeviceFile(kShotPath), saved.bytes);
        EXPECT_EQ(saved.bytes.size(), saved.reportedBytes);
    }
}

TEST_F(ImagingTest, ACaptureWithoutAKnownPictureFailsAndSavesNothing) {
    engine.SetFrameFormats({FrameFormat::Garbage});
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(JQImagerCaptureImage(kShot), JQIMAGER_FAIL);
    EXPECT_GE(MsSince(start), 3000);  // it waited 3 s for another frame
    EXPECT_FALSE(DeviceFileExists(kShotPath));
    EXPECT_EQ(engine.Frames().size(), 1u);
}

TEST_F(ImagingTest, CaptureTrafficIsOneSnapshotSession) {
    ASSERT_EQ(JQImagerCaptureImage(kShot), JQIMAGER_OK);
    std::vector<jqemu::JournalEntry> journal = engine.Journal();
    std::vector<DWORD> codes;
    for (const auto &e : journal) codes.push_back(e.code);
    EXPECT_EQ(codes, (std::vector<DWORD>{IOCTL_SDL_SET_SCAN_MODE, IOCTL_SDL_SET_IMAGE_BUFFER, IOCTL_SDL_START_SESSION,
                                         IOCTL_SDL_READ_IMAGE_DATA, IOCTL_SDL_STOP_SESSION}));
    ASSERT_EQ(journal.size(), 5u);
    EXPECT_EQ(journal[0].input, Concat(kScannerBytes, {0x02, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Bytes(journal[1].input.begin(), journal[1].input.begin() + 4), kScannerBytes);
    EXPECT_EQ(journal[1].pointerSize, SDL_IMAGE_BUFFER_SIZE);
    for (size_t i = 2; i < journal.size(); ++i) EXPECT_EQ(journal[i].input, kScannerBytes) << i;
    // The frame read is the one the engine wrote into the handed buffer.
    EXPECT_EQ(journal[3].pointer, journal[1].pointer);
    EXPECT_EQ(ReadDeviceFile(kShotPath), engine.Frames().at(0).bytes);
}

TEST_F(ImagingTest, PreviewTrafficHandsTheBufferBackAfterEveryFrame) {
    engine.SetImagingFlags({{60, SDL_DRV_EVENT_SCANNER_RESET}});
    ASSERT_EQ(JQImagerPreviewStart(nullptr), JQIMAGER_OK);
    ASSERT_TRUE(WaitFramesHandled(5));
    ASSERT_EQ(JQImagerPreviewStop(), JQIMAGER_OK);
    ASSERT_TRUE(WaitPreviewThreadEnded(3000));
    std::vector<jqemu::JournalEntry> journal = engine.Journal();
    ASSERT_GE(journal.size(), 3u);
    EXPECT_EQ(journal[0].code, DWORD(IOCTL_SDL_SET_SCAN_MODE));
    EXPECT_EQ(journal[0].input, Concat(kScannerBytes, {0x03, 0x00, 0x00, 0x00}));
    EXPECT_EQ(journal[1].code, DWORD(IOCTL_SDL_SET_IMAGE_BUFFER));
    EXPECT_EQ(journal[2].code, DWORD(IOCTL_SDL_START_SESSION));
    // ThreadVideo's own requests: after each frame read, the buffer is handed back.
    std::vector<jqemu::JournalEntry> video;
    for (const auto &e : journal)
        if (e.threadId == journal[0].threadId) video.push_back(e);
    size_t reads = 0, resetClears = 0;
    for (size_t i = 3; i < video.size(); ++i) {
        if (video[i].code == IOCTL_SDL_READ_IMAGE_DATA) {
            ++reads;
            ASSERT_LT(i + 1, video.size());
            EXPECT_EQ(video[i + 1].code, DWORD(IOCTL_SDL_SET_IMAGE_BUFFER)) << "after read " << reads;
            EXPECT_EQ(video[i + 1].pointer, journal[1].pointer);
            EXPECT_EQ(video[i].pointer, journal[1].pointer);
        }
        if (video[i].code == IOCTL_SDL_CLEAR_EVENT_FLAGS && (Le32(video[i].input, 4) & SDL_DRV_EVENT_SCANNER_RESET))
            ++resetClears;
    }
    EXPECT_GE(reads, 5u);
    // The reset raised during the preview was read and acknowledged, and frames went on after it.
    EXPECT_EQ(resetClears, 1u);
    EXPECT_EQ(engine.PendingFlags() & SDL_DRV_EVENT_SCANNER_RESET, 0u);
    // The stop and the thread's end each stop the session.
    EXPECT_EQ(engine.JournalOf(IOCTL_SDL_STOP_SESSION).size(), 2u);
}

// A reset the engine reports during a preview leaves no signal of the non-frame event behind: one
// that came while the preview thread was reading the flags is dropped with the reset, so the
// thread does not wake once more for it. Any other flag's second signal is a wake-up of its own.
TEST_F(ImagingTest, AResetFlagDuringAPreviewDropsTheSignalThatCameWithIt) {
    struct Row {
        const char *what;
        DWORD flag;
        size_t handled; // general events the preview thread handles
    };
    const Row rows[] = {
        {"scanner reset", SDL_DRV_EVENT_SCANNER_RESET, 1},
        {"engine reset", SDL_DRV_EVENT_ENGINE_RESET, 1},
        {"another flag", SDL_DRV_EVENT_DECODE_COMPLETE, 2},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_EQ(JQImagerPreviewStart(nullptr), JQIMAGER_OK);
        ASSERT_TRUE(WaitFramesHandled(1));
        // The thread stops in its handling of the flag, between its two reads of the flags; the
        // flag comes again meanwhile, with a second signal.
        engine.HangRequest(IOCTL_SDL_READ_ERROR_CODE, jqemu::FaultPlan::Once());
        engine.RaiseFlags(r.flag);
        ASSERT_TRUE(jqplat::WaitFor([&] { return engine.JournalOf(IOCTL_SDL_READ_ERROR_CODE).size() == 1; }, 3000));
        engine.RaiseFlags(r.flag);
        engine.ReleaseHungRequests();
        // Frames go on after it; by then a signal left behind has been handled as well.
        const size_t frames = engine.JournalOf(IOCTL_SDL_SET_IMAGE_BUFFER).size();
        ASSERT_TRUE(WaitFramesHandled(frames + 2));
        EXPECT_EQ(engine.JournalOf(IOCTL_SDL_READ_ERROR_CODE).size(), r.handled);
        EXPECT_EQ(engine.PendingFlags() & r.flag, 0u) << "read and acknowledged";
        ASSERT_EQ(JQImagerPreviewStop(), JQIMAGER_OK);
        ASSERT_TRUE(WaitPreviewThreadEnded(3000));
        engine.ClearJournal();
    }
}

TEST_F(ImagingTest, ACaptureWhoseFileCannotBeWrittenWholeFails) {
    struct Row {
        const char *name;
        LPCWSTR path;
        const char16_t *cePath;
        bool fault;
    };
    const Row rows[] = {
        {"folder missing", TEXT("\\Nand\\missing\\shot.img"), u"\\Nand\\missing\\shot.img", false},
        {"disk full part-way", kShot, kShotPath, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        if (r.fault) jqplat::FailFileWritesAfter(u"shot.img", 100, ERROR_DISK_FULL);
        EXPECT_EQ(JQImagerCaptureImage(r.path), JQIMAGER_FAIL);
        jqplat::ClearFileFaults();
        EXPECT_FALSE(DeviceFileExists(r.cePath));  // no cut picture left behind
    }
}

TEST_F(ImagingTest, FramesAreReadOnlyInsideTheImageBuffer) {
    // The camera's white canvas at the window's size: a frame drawn turns the black window white.
    HWND window = ShownWindow(66, 50);
    ASSERT_TRUE(window != NULL);
    ASSERT_EQ(JQImagerPreviewSetCameraHandle(window), JQIMAGER_OK);
    engine.SetCameraSize(66, 50);
    struct Row {
        DWORD reported;
        bool drawn;
    };
    // The rows that must not draw come first: once drawn, the window stays white.
    const Row rows[] = {{0, false}, {SDL_IMAGE_BUFFER_SIZE + 1, false}, {SDL_IMAGE_BUFFER_SIZE, true}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.reported);
        engine.SetReportedFrameBytes(r.reported);
        ASSERT_EQ(JQImagerPreviewStart(nullptr), JQIMAGER_OK);
        engine.ClearJournal();
        ASSERT_TRUE(WaitFramesHandled(3));
        bool light = jqplat::WaitFor(
            [&] {
                std::optional<jqplat::Pixels> p = jqplat::WindowPixels(window);
                return p && p->width == 66 && IsLight(p->At(33, 25));
            },
            r.drawn ? 2000 : 300);
        EXPECT_EQ(light, r.drawn);
        EXPECT_EQ(JQImagerPreviewStop(), JQIMAGER_OK);
        ASSERT_TRUE(WaitPreviewThreadEnded(3000));
    }
    // A capture treats such a frame as failed: nothing is read or saved.
    engine.SetReportedFrameBytes(SDL_IMAGE_BUFFER_SIZE + 1);
    EXPECT_EQ(JQImagerCaptureImage(kShot), JQIMAGER_FAIL);
    EXPECT_FALSE(DeviceFileExists(kShotPath));
}

TEST_F(ImagingTest, APreviewWithoutEventsForThreeSecondsEndsButStaysStarted) {
    engine.SetFramesPerSession(0);
    const Clock::time_point start = Clock::now();
    ASSERT_EQ(JQImagerPreviewStart(nullptr), JQIMAGER_OK);
    ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_START_SESSION, 1, 2000));
    EXPECT_FALSE(WaitPreviewThreadEnded(2500));
    EXPECT_TRUE(WaitPreviewThreadEnded(4000));
    EXPECT_GE(MsSince(start), 3000);
    EXPECT_EQ(Controller()->PreviewState(), PREVIEW_RUNNING);
    EXPECT_EQ(JQImagerCaptureImage(kShot), JQIMAGER_PREVIEW_RUNNING);
    EXPECT_EQ(JQImagerPreviewStop(), JQIMAGER_OK);
    engine.SetFramesPerSession(std::nullopt);
    EXPECT_EQ(JQImagerCaptureImage(kShot), JQIMAGER_OK);
}

TEST_F(ImagingTest, ARefusedSessionStartIsTriedABoundedNumberOfTimes) {
    engine.FailRequest(IOCTL_SDL_START_SESSION, jqemu::FaultPlan::Always());
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(JQImagerCaptureImage(kShot), JQIMAGER_FAIL);
    EXPECT_LT(MsSince(start), 10000);
    EXPECT_EQ(engine.JournalOf(IOCTL_SDL_START_SESSION).size(), size_t(START_SESSION_TRIES));

    // A stop ends the preview's tries at once.
    engine.ClearJournal();
    ASSERT_EQ(JQImagerPreviewStart(nullptr), JQIMAGER_OK);
    ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_START_SESSION, 5, 2000));
    ASSERT_EQ(JQImagerPreviewStop(), JQIMAGER_OK);
    EXPECT_TRUE(WaitPreviewThreadEnded(500));
    EXPECT_LT(engine.JournalOf(IOCTL_SDL_START_SESSION).size(), size_t(START_SESSION_TRIES) / 2);

    // So does Close for a capture on another thread.
    engine.ClearJournal();
    std::atomic<int> captured{0};
    std::thread capture([&] { captured = JQImagerCaptureImage(kShot); });
    ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_START_SESSION, 5, 2000));
    JQImagerClose();
    capture.join();
    EXPECT_EQ(captured.load(), JQIMAGER_FAIL);
    EXPECT_LT(engine.JournalOf(IOCTL_SDL_START_SESSION).size(), size_t(START_SESSION_TRIES) / 2);
}

TEST_F(ImagingTest, ScansAndImagingNeverWaitOnTheEngineTogether) {
    engine.SetManualSessions(true);
    ASSERT_EQ(JQImagerScanStart(0), JQIMAGER_OK);
    ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_START_SESSION, 1, 2000));
    EXPECT_EQ(JQImagerPreviewStart(nullptr), JQIMAGER_FAIL);
    EXPECT_EQ(JQImagerCaptureImage(kShot), JQIMAGER_FAIL);
    EXPECT_EQ(engine.JournalOf(IOCTL_SDL_SET_IMAGE_BUFFER).size(), 0u);
    ASSERT_EQ(JQImagerScanStop(), JQIMAGER_OK);
    // Once the scan has ended (a stopped worker is waited for), imaging goes ahead.
    EXPECT_EQ(JQImagerCaptureImage(kShot), JQIMAGER_OK);
    EXPECT_TRUE(DeviceFileExists(kShotPath));
}

TEST_F(ImagingTest, OfTwoCallersAtOnceOnlyOneStarts) {
    struct Row {
        const char *name;
        int (*call)();
        std::vector<int> results;
    };
    const Row rows[] = {
        {"preview", [] { return JQImagerPreviewStart(nullptr); }, {JQIMAGER_PREVIEW_RUNNING, JQIMAGER_OK}},
        {"capture", [] { return JQImagerCaptureImage(kShot); }, {JQIMAGER_FAIL, JQIMAGER_OK}},
    };
    for (const Row &r : rows) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(testing::Message() << r.name << " round " << round);
            engine.ClearJournal();
            HANDLE go = CreateEventW(NULL, TRUE, FALSE, NULL);
            std::vector<int> results(2);
            std::vector<std::thread> callers;
            for (int i = 0; i < 2; ++i)
                callers.emplace_back([&, i] {
                    WaitForSingleObject(go, 5000);
                    results[i] = r.call();
                });
            SetEvent(go);
            for (std::thread &t : callers) t.join();
            CloseHandle(go);
            EXPECT_EQ(Sorted(results), r.results);
            // One session: the preview's is let start before it is stopped.
            EXPECT_TRUE(engine.WaitForRequest(IOCTL_SDL_START_SESSION, 1, 2000));
            JQImagerPreviewStop();
            EXPECT_TRUE(WaitPreviewThreadEnded(3000));
            EXPECT_EQ(engine.JournalOf(IOCTL_SDL_SET_SCAN_MODE).size(), 1u);
        }
    }
}

TEST_F(ImagingTest, CloseEndsARunningPreviewAndGivesEverythingBack) {
    HWND window = ShownWindow(64, 48);  // made before the handles are counted
    // A preview before the count: what the process makes at its first drawing into a window (the
    // display's connection under Wine) is counted in.
    ASSERT_EQ(JQImagerPreviewSetCameraHandle(window), JQIMAGER_OK);
    ASSERT_EQ(JQImagerPreviewStart(nullptr), JQIMAGER_OK);
    ASSERT_TRUE(WaitFramesHandled(2));
    ASSERT_EQ(JQImagerPreviewStop(), JQIMAGER_OK);
    ASSERT_TRUE(WaitPreviewThreadEnded(3000));
    JQImagerClose();
    const DWORD self = GetCurrentThreadId();
    const size_t handles = jqplat::OpenHandleCount();
#ifndef _WIN32
    const LONG blocks = jqplat::LocalHeapBlocks();
#endif
    // Counted from here: a library closed on another thread than it was opened on leaves the
    // opener's COM initialised (README), as earlier tests of this process may have done.
    const LONG depth = jqplat::ComInitDepth(self);
    jqplat::ClearJournals();
    ASSERT_EQ(JQImagerOpen(nullptr), JQIMAGER_OK);
    EXPECT_EQ(jqplat::ComInitDepth(self), depth + 1);
    ASSERT_EQ(JQImagerPreviewSetCameraHandle(window), JQIMAGER_OK);
    ASSERT_EQ(JQImagerPreviewStart(nullptr), JQIMAGER_OK);
    ASSERT_TRUE(WaitFramesHandled(3));

    const Clock::time_point start = Clock::now();
    JQImagerClose();
    EXPECT_LT(MsSince(start), 2500);
    const size_t framesAtClose = engine.Frames().size();
    EXPECT_EQ(jqplat::ComInitDepth(self), depth);
    EXPECT_EQ(jqplat::OpenHandleCount(), handles);
#ifndef _WIN32
    EXPECT_EQ(jqplat::LocalHeapBlocks(), blocks);  // the last frame's copy went with its image
#endif
    bool initialised = false, created = false;
    for (const jqplat::ComCall &c : jqplat::ComJournal()) {
        if (c.threadId != self) continue;
        initialised |= c.kind == jqplat::ComCall::Initialize && c.coInit == COINIT_MULTITHREADED;
        created |= c.kind == jqplat::ComCall::CreateInstance && IsEqualCLSID(c.clsid, CLSID_ImagingFactory);
    }
    EXPECT_TRUE(initialised);
    EXPECT_TRUE(created);
    Sleep(200);
    EXPECT_EQ(engine.Frames().size(), framesAtClose);  // no session left running

    // The next open starts from idle.
    ASSERT_EQ(JQImagerOpen(nullptr), JQIMAGER_OK);
    EXPECT_EQ(JQImagerPreviewStart(nullptr), JQIMAGER_OK);
    EXPECT_EQ(JQImagerPreviewStop(), JQIMAGER_OK);
}

} // namespace
} // namespace jqtest
