// camera_test.cpp: snapshot and video sessions — frames at the frame rate into the handed buffer,
// the image record, the held buffer, the frame formats and their bytes, reported counts past the
// buffer, flags and faults during imaging, and a picture file in place of the scene.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "sdl_client.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

using jqemu::FrameFormat;
using jqemu::Symbol;
using jqtest::Answer;
using jqtest::Bytes;

// The buffer the client hands over, with a guard zone behind it that the engine must never touch.
constexpr size_t kGuard = 64;
// Not zero, because the engine pads frames with zeros and a stray pad byte would not show on a
// zeroed guard.
constexpr BYTE kGuardByte = 0xA5;

class Camera : public jqtest::EngineTest {
protected:
    // The engine is told of the first SDL_IMAGE_BUFFER_SIZE bytes only, so the last kGuard bytes
    // must keep their value.
    Bytes buffer = Bytes(SDL_IMAGE_BUFFER_SIZE + kGuard, kGuardByte);

    void StartImaging(DWORD mode) {
        SDL_SCAN_MODE_REQUEST m{scanner, mode};
        ASSERT_TRUE(Request(IOCTL_SDL_SET_SCAN_MODE, m).ok);
        HandBuffer();
        ASSERT_TRUE(Plain(IOCTL_SDL_START_SESSION).ok);
    }
    // Also the release of a held frame: after it the old record is no longer readable and the
    // engine may write again.
    void HandBuffer() {
        SDL_BUFFER_REQUEST b{scanner, buffer.data(), SDL_IMAGE_BUFFER_SIZE};
        ASSERT_TRUE(Request(IOCTL_SDL_SET_IMAGE_BUFFER, b).ok);
    }
    Answer ReadImage() { return Plain(IOCTL_SDL_READ_IMAGE_DATA, sizeof(SDL_IMAGE_DATA)); }
    // The answer's bytes must cover a whole record, as memcpy takes sizeof r of them without
    // looking at the answer's size.
    static SDL_IMAGE_DATA Record(const Answer &a) {
        SDL_IMAGE_DATA r{};
        std::memcpy(&r, a.out.data(), sizeof r);
        return r;
    }
    // Waits for the frame-ready event and reads the image record; false on time-out.
    bool AwaitFrame(SDL_IMAGE_DATA &record, DWORD timeoutMs = 2000) {
        if (WaitForSingleObject(frameReady, timeoutMs) != WAIT_OBJECT_0) return false;
        Answer a = ReadImage();
        EXPECT_TRUE(a.ok) << a.error;
        EXPECT_EQ(a.bytes, sizeof(SDL_IMAGE_DATA));
        record = Record(a);
        // A refused read ends a caller's frame loop just as a time-out does.
        return a.ok;
    }
    // The reported size can exceed what was written, so the copy stops at the size handed over: a
    // record of 400000 bytes gives SDL_IMAGE_BUFFER_SIZE bytes.
    Bytes FrameBytes(const SDL_IMAGE_DATA &r) {
        return Bytes(r.pFrame, r.pFrame + std::min<DWORD>(r.dwFrameSize, SDL_IMAGE_BUFFER_SIZE));
    }
    bool GuardIntact() const {
        return std::all_of(buffer.end() - kGuard, buffer.end(), [](BYTE b) { return b == kGuardByte; });
    }
    // Ends a session that a failed ASSERT may have left running, since the engine would go on
    // writing into a buffer that dies with the fixture. The answer is ignored because the test may
    // have stopped the session already.
    void TearDown() override {
        Plain(IOCTL_SDL_STOP_SESSION);
        EngineTest::TearDown();
    }
};

// Reads n bytes, at most 4, lowest first: the bytes 36 04 give 0x0436.
DWORD Le(const Bytes &b, size_t at, int n) {
    DWORD v = 0;
    for (int i = 0; i < n; ++i) v |= DWORD(b[at + i]) << (8 * i);
    return v;
}

// A reader of the baseline TIFF the camera writes: tags of the first IFD, in either byte order.
struct Tiff {
    // A reference, so the file's bytes must outlive the reader.
    const Bytes &b;
    bool big;
    DWORD Get(size_t at, int n) const {
        DWORD v = 0;
        // The bytes 01 00 give 256 when big is set, as the first one is shifted up, and 1 when it
        // is not.
        for (int i = 0; i < n; ++i) v = big ? (v << 8) | b[at + i] : v | DWORD(b[at + i]) << (8 * i);
        return v;
    }
    // The first value of a tag (SHORT or LONG), or 0 when it is missing.
    DWORD Tag(unsigned tag) const {
        // Byte 4 of the header holds the offset of the first IFD, which is a 16-bit count followed
        // by entries of 12 bytes.
        DWORD ifd = Get(4, 4);
        DWORD count = Get(ifd, 2);
        for (DWORD i = 0; i < count; ++i) {
            // Entry 2 of an IFD at offset 8 starts at 8 + 2 + 24 = 34. The tag comes first, the
            // type at +2 and the value at +8; type 3 is SHORT.
            size_t e = ifd + 2 + 12 * i;
            if (Get(e, 2) != tag) continue;
            return Get(e + 2, 2) == 3 ? Get(e + 8, 2) : Get(e + 8, 4);  // a SHORT sits in the first two bytes
        }
        return 0;
    }
};

TEST_F(Camera, VideoFramesComeAtTheFrameRateIntoTheHandedBuffer) {
    EXPECT_EQ(engine.FrameRate(), 15.0);
    struct Row {
        double rate;  // 0: the default
    };
    for (Row row : {Row{0}, Row{40}}) {
        SCOPED_TRACE(row.rate);
        if (row.rate > 0) {
            ASSERT_TRUE(engine.SetFrameRate(row.rate));
        }
        const double rate = engine.FrameRate();
        engine.ClearJournal();
        StartImaging(SDL_SCAN_MODE_VIDEO);
        const DWORD start = GetTickCount();
        DWORD frames = 0;
        SDL_IMAGE_DATA r{};
        while (GetTickCount() - start < 1000 && AwaitFrame(r)) {
            ++frames;
            EXPECT_EQ(static_cast<void *>(r.pFrame), buffer.data());
            const jqemu::Frame last = engine.Frames().back();
            EXPECT_EQ(r.dwFrameSize, last.reportedBytes);
            EXPECT_EQ(FrameBytes(r), last.bytes);
            HandBuffer();
        }
        ASSERT_TRUE(Plain(IOCTL_SDL_STOP_SESSION).ok);
        const DWORD spent = GetTickCount() - start;
        const double expected = rate * spent / 1000.0;
        EXPECT_GE(frames, expected * 0.5) << frames << " frames in " << spent << " ms";
        EXPECT_LE(frames, expected * 1.5 + 1) << frames << " frames in " << spent << " ms";
        // The journal shows each read with the frame it gave.
        std::vector<jqemu::JournalEntry> reads = engine.JournalOf(IOCTL_SDL_READ_IMAGE_DATA);
        ASSERT_EQ(reads.size(), frames);
        EXPECT_EQ(reads.back().pointer, buffer.data());
        EXPECT_EQ(reads.back().pointerSize, engine.Frames().back().reportedBytes);
    }
    EXPECT_FALSE(engine.SetFrameRate(0));
    EXPECT_FALSE(engine.SetFrameRate(1001));
    EXPECT_EQ(engine.FrameRate(), 40.0);
}

TEST_F(Camera, AFrameHeldByTheClientKeepsTheBufferUntilItIsHandedBack) {
    ASSERT_TRUE(engine.SetFrameRate(50));
    StartImaging(SDL_SCAN_MODE_VIDEO);
    SDL_IMAGE_DATA first{};
    ASSERT_TRUE(AwaitFrame(first));
    // No new frame while the client holds the buffer; the record stays that of the held frame.
    EXPECT_EQ(WaitForSingleObject(frameReady, 300), WAIT_TIMEOUT);
    // At 50 frames a second one is due every 20 ms, so about 15 fall into the 300 ms wait. Asking
    // for only 5 drops allows for a slow machine.
    EXPECT_GE(engine.FramesDropped(), 5u);
    EXPECT_EQ(engine.Frames().size(), 1u);
    Answer again = ReadImage();
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(Record(again).dwFrameSize, first.dwFrameSize);

    HandBuffer();
    // Handing the buffer back withdraws the held record at once, so a read before the next frame
    // arrives finds nothing ready.
    Answer none = ReadImage();
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.error, DWORD(ERROR_NOT_READY));
    SDL_IMAGE_DATA next{};
    ASSERT_TRUE(AwaitFrame(next));
    EXPECT_EQ(engine.Frames().size(), 2u);
    // One byte too few for the record is refused outright, not answered with a shortened record.
    Answer small = Plain(IOCTL_SDL_READ_IMAGE_DATA, sizeof(SDL_IMAGE_DATA) - 1);
    EXPECT_FALSE(small.ok);
    EXPECT_EQ(small.error, DWORD(ERROR_INSUFFICIENT_BUFFER));
}

TEST_F(Camera, FramesPerSessionBySnapshotAndVideo) {
    ASSERT_TRUE(engine.SetFrameRate(50));
    struct Row {
        DWORD mode;
        // No value leaves the mode's own limit in force, which for a snapshot is one frame.
        std::optional<DWORD> perSession;
        DWORD expected;  // frames in 600 ms, the buffer handed back after each
    };
    const Row rows[] = {
        {SDL_SCAN_MODE_SNAPSHOT, std::nullopt, 1},
        {SDL_SCAN_MODE_SNAPSHOT, 3, 3},
        {SDL_SCAN_MODE_VIDEO, 2, 2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(::testing::Message() << "mode " << row.mode << " limit " << row.perSession.value_or(0));
        engine.SetFramesPerSession(row.perSession);
        engine.ClearJournal();
        StartImaging(row.mode);
        DWORD frames = 0;
        SDL_IMAGE_DATA r{};
        // Ends at the first 600 ms without a frame. At 50 frames a second the next would be due
        // after 20 ms, so the silence shows that the session reached its limit.
        while (AwaitFrame(r, 600)) {
            ++frames;
            HandBuffer();
        }
        EXPECT_EQ(frames, row.expected);
        for (const jqemu::Frame &f : engine.Frames()) EXPECT_EQ(f.mode, row.mode);
        ASSERT_TRUE(Plain(IOCTL_SDL_STOP_SESSION).ok);
    }
}

TEST_F(Camera, FormatsCarryTheirSignaturesAndThePicture) {
    engine.SetScene({Symbol{0x03, jqemu::Bytes("FORMATS-128")}});
    // The reference for the formats below: each is decoded, or its strip read, and compared with
    // these pixels.
    const jqemu::Picture picture = engine.CameraPicture();
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 480);
    ASSERT_EQ(picture.channels, 1);

    // JPEG: JFIF, and the picture again when decoded, but for the loss of the compression.
    Bytes jpeg = engine.EncodeFrame(FrameFormat::Jpeg);
    EXPECT_EQ(Bytes(jpeg.begin(), jpeg.begin() + 4), (Bytes{0xFF, 0xD8, 0xFF, 0xE0}));
    int w = 0, h = 0, n = 0;
    stbi_uc *decoded = stbi_load_from_memory(jpeg.data(), int(jpeg.size()), &w, &h, &n, 1);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    double difference = 0;
    // Absolute values keep brighter and darker errors from cancelling out. The mean must stay
    // below 4 of 255 grey levels.
    for (size_t i = 0; i < picture.pixels.size(); ++i) difference += std::abs(int(picture.pixels[i]) - int(decoded[i]));
    EXPECT_LT(difference / picture.pixels.size(), 4.0);
    stbi_image_free(decoded);

    // BMP: 8-bit with a grey palette, fits the buffer, decodes to exactly the picture.
    Bytes bmp = engine.EncodeFrame(FrameFormat::Bmp);
    EXPECT_EQ(Bytes(bmp.begin(), bmp.begin() + 2), (Bytes{'B', 'M'}));
    // A BMP holds its file size at offset 2 and its bits per pixel at offset 28, both lowest byte
    // first.
    EXPECT_EQ(Le(bmp, 2, 4), bmp.size());
    EXPECT_EQ(Le(bmp, 28, 2), 8u);
    EXPECT_LE(bmp.size(), SDL_IMAGE_BUFFER_SIZE);
    decoded = stbi_load_from_memory(bmp.data(), int(bmp.size()), &w, &h, &n, 1);
    ASSERT_NE(decoded, nullptr);
    // BMP loses nothing, so the match is exact. stb_image returns the top row first even when the
    // file stores the bottom row first, so the rows line up.
    EXPECT_TRUE(std::equal(picture.pixels.begin(), picture.pixels.end(), decoded));
    stbi_image_free(decoded);

    // TIFF in both byte orders: the header, the tags, and the strip holding the picture's rows.
    for (FrameFormat f : {FrameFormat::TiffBigEndian, FrameFormat::TiffLittleEndian}) {
        SCOPED_TRACE(jqemu::FrameFormatName(f));
        Bytes tiff = engine.EncodeFrame(f);
        const bool big = f == FrameFormat::TiffBigEndian;
        // MM or II names the byte order, and the number 42 follows as 16 bits in that order: 00 2A
        // or 2A 00.
        EXPECT_EQ(Bytes(tiff.begin(), tiff.begin() + 4),
                  big ? (Bytes{'M', 'M', 0x00, 0x2A}) : (Bytes{'I', 'I', 0x2A, 0x00}));
        Tiff t{tiff, big};
        // In turn: width, height, bits per sample, compression (1 is none), photometric
        // interpretation (1 makes zero black) and the strip's byte count, 307200 at one byte per
        // pixel.
        EXPECT_EQ(t.Tag(256), 640u);
        EXPECT_EQ(t.Tag(257), 480u);
        EXPECT_EQ(t.Tag(258), 8u);
        EXPECT_EQ(t.Tag(259), 1u);
        EXPECT_EQ(t.Tag(262), 1u);
        EXPECT_EQ(t.Tag(279), 640u * 480u);
        // Tag 273 is the strip's offset, and Tag returns 0 when it is missing. These two ASSERTs
        // keep the comparison below inside the file.
        ASSERT_GT(t.Tag(273), 0u);
        ASSERT_LE(t.Tag(273) + t.Tag(279), tiff.size());
        EXPECT_TRUE(std::equal(picture.pixels.begin(), picture.pixels.end(), tiff.begin() + t.Tag(273)));
    }

    // Garbage starts like none of them and decodes as nothing.
    Bytes garbage = engine.EncodeFrame(FrameFormat::Garbage);
    // A JPEG starts with FF, a BMP with 'B' and a TIFF with 'M' or 'I', so a zero matches none of
    // them.
    EXPECT_EQ(garbage[0], 0x00);
    EXPECT_EQ(stbi_load_from_memory(garbage.data(), int(garbage.size()), &w, &h, &n, 1), nullptr);

    // A session's frames follow the format list, the last one repeating; what is written is what
    // EncodeFrame gives.
    engine.SetFrameFormats({FrameFormat::Garbage, FrameFormat::TiffBigEndian, FrameFormat::Bmp});
    // A snapshot session would otherwise end after its first frame.
    engine.SetFramesPerSession(4);
    ASSERT_TRUE(engine.SetFrameRate(50));
    StartImaging(SDL_SCAN_MODE_SNAPSHOT);
    std::vector<Bytes> written;
    SDL_IMAGE_DATA r{};
    while (written.size() < 4 && AwaitFrame(r)) {
        // Copied before the buffer goes back, since the next frame lands at the same address.
        written.push_back(FrameBytes(r));
        HandBuffer();
    }
    ASSERT_EQ(written.size(), 4u);
    // Comparing with an encoding made earlier relies on equal picture and format giving equal
    // bytes.
    EXPECT_EQ(written[0], garbage);
    EXPECT_EQ(written[1], engine.EncodeFrame(FrameFormat::TiffBigEndian));
    EXPECT_EQ(written[2], bmp);
    EXPECT_EQ(written[3], bmp);
}

TEST_F(Camera, ReportedCountsNeverWritePastTheBuffer) {
    ASSERT_TRUE(engine.SetFrameRate(50));
    // Serves the padding check below, which applies only to rows with the same grey 640 x 480
    // camera.
    const Bytes jpeg = engine.EncodeFrame(FrameFormat::Jpeg);
    struct Row {
        const char *name;
        std::optional<DWORD> reported;
        bool colourBmp;     // a 640 x 480 RGB BMP: larger than the buffer by itself
        DWORD recordSize;   // what the record reports
        DWORD written;      // bytes the engine wrote
    };
    // File header, info header and three bytes per pixel: 921654 bytes. A row of 1920 bytes is a
    // multiple of 4 and needs no padding.
    const DWORD colourBmpSize = 14 + 40 + 640 * 480 * 3;
    const Row rows[] = {
        {"exactly the buffer", SDL_IMAGE_BUFFER_SIZE, false, SDL_IMAGE_BUFFER_SIZE, SDL_IMAGE_BUFFER_SIZE},
        {"zero", 0u, false, 0, 0},
        {"past the buffer", 400000u, false, 400000, SDL_IMAGE_BUFFER_SIZE},
        {"a frame larger than the buffer", std::nullopt, true, colourBmpSize, SDL_IMAGE_BUFFER_SIZE},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Refilled for each row, so that bytes left by the row before cannot pass for this row's
        // frame.
        std::fill(buffer.begin(), buffer.end(), kGuardByte);
        // An empty value returns to the frame's true size, which undoes the count set by the row
        // before.
        engine.SetReportedFrameBytes(row.reported);
        engine.SetCameraSize(640, 480, row.colourBmp);
        engine.SetFrameFormats({row.colourBmp ? FrameFormat::Bmp : FrameFormat::Jpeg});
        engine.ClearJournal();
        StartImaging(SDL_SCAN_MODE_SNAPSHOT);
        SDL_IMAGE_DATA r{};
        ASSERT_TRUE(AwaitFrame(r));
        // The record repeats the reported count even past the buffer, while the engine's own copy
        // holds what was written: 400000 against SDL_IMAGE_BUFFER_SIZE.
        EXPECT_EQ(r.dwFrameSize, row.recordSize);
        EXPECT_EQ(engine.Frames().back().bytes.size(), row.written);
        EXPECT_TRUE(GuardIntact());
        // Leaves out the row with count zero, where the JPEG does not fit, and the BMP row.
        if (!row.colourBmp && row.written >= jpeg.size()) {
            // The JPEG comes first, zeros pad it up to the count.
            EXPECT_TRUE(std::equal(jpeg.begin(), jpeg.end(), buffer.begin()));
            EXPECT_TRUE(std::all_of(buffer.begin() + jpeg.size(), buffer.begin() + row.written,
                                    [](BYTE b) { return b == 0; }));
        }
        ASSERT_TRUE(Plain(IOCTL_SDL_STOP_SESSION).ok);
    }
}

TEST_F(Camera, ImagingSessionsRaiseTheirScriptedFlags) {
    // The delays count from the start of the session and decide the order, not the list: the flag
    // at 40 ms is raised before the one at 120 ms.
    engine.SetImagingFlags({{120, SDL_DRV_EVENT_ENGINE_RESET}, {40, SDL_DRV_EVENT_SCANNER_RESET}});
    const DWORD start = GetTickCount();
    StartImaging(SDL_SCAN_MODE_VIDEO);
    // Waiting for the later flag also collects the earlier one, so both bits are expected.
    DWORD seen = AwaitFlags(SDL_DRV_EVENT_ENGINE_RESET, 2000);
    EXPECT_EQ(seen, SDL_DRV_EVENT_SCANNER_RESET | SDL_DRV_EVENT_ENGINE_RESET);
    std::vector<jqemu::FlagRaise> raised = engine.RaisedFlags();
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[0].bits, SDL_DRV_EVENT_SCANNER_RESET);
    EXPECT_EQ(raised[1].bits, SDL_DRV_EVENT_ENGINE_RESET);
    // The tick counter moves in steps, so 20 ms are allowed: a measured 31 ms passes as 51 against
    // 40.
    EXPECT_GE(raised[0].tick - start + 20, 40u);  // a tick may read one step short
    // The two flags are 120 - 40 = 80 ms apart, with the same allowance.
    EXPECT_GE(raised[1].tick - raised[0].tick + 20, 80u);
    // A decode session does not play them.
    ASSERT_TRUE(Plain(IOCTL_SDL_STOP_SESSION).ok);
    SDL_SCAN_MODE_REQUEST decode{scanner, SDL_SCAN_MODE_DECODE};
    ASSERT_TRUE(Request(IOCTL_SDL_SET_SCAN_MODE, decode).ok);
    engine.SetManualSessions(true);
    ASSERT_TRUE(Plain(IOCTL_SDL_START_SESSION).ok);
    // 300 ms is well past the 120 ms of the later flag, so silence means that the script was not
    // played.
    EXPECT_EQ(WaitForSingleObject(nonFrame, 300), WAIT_TIMEOUT);
}

TEST_F(Camera, RefusedStartsAndFailedReadsComeFromTheFaultPlans) {
    // Three starts are refused and the fourth goes through. Mode and buffer are set once, before
    // the refusals, so this also shows that a refused start leaves them in place.
    engine.FailRequest(IOCTL_SDL_START_SESSION, jqemu::FaultPlan::Times(3, ERROR_DEVICE_NOT_AVAILABLE));
    engine.FailRequest(IOCTL_SDL_READ_IMAGE_DATA, jqemu::FaultPlan::Once(ERROR_INVALID_FUNCTION));
    SDL_SCAN_MODE_REQUEST m{scanner, SDL_SCAN_MODE_SNAPSHOT};
    ASSERT_TRUE(Request(IOCTL_SDL_SET_SCAN_MODE, m).ok);
    HandBuffer();
    for (int i = 0; i < 3; ++i) {
        Answer refused = Plain(IOCTL_SDL_START_SESSION);
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.error, DWORD(ERROR_DEVICE_NOT_AVAILABLE));
    }
    EXPECT_FALSE(engine.SessionActive());
    ASSERT_TRUE(Plain(IOCTL_SDL_START_SESSION).ok);
    ASSERT_EQ(WaitForSingleObject(frameReady, 2000), WAIT_OBJECT_0);
    Answer failed = ReadImage();
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error, DWORD(ERROR_INVALID_FUNCTION));
    // The single fault is used up, and the failed read did not consume the frame: this read gets
    // its record without waiting for another event.
    Answer read = ReadImage();
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(Record(read).dwFrameSize, engine.Frames().back().reportedBytes);
    std::vector<jqemu::JournalEntry> reads = engine.JournalOf(IOCTL_SDL_READ_IMAGE_DATA);
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].note, "fault injected");
    EXPECT_EQ(reads[0].pointer, nullptr);
    EXPECT_EQ(reads[1].pointer, buffer.data());
}

TEST_F(Camera, APictureFileStandsInForTheScene) {
    // A 200 x 100 picture: left half red, right half a grey ramp.
    const int w = 200, h = 100;
    Bytes rgb(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Three bytes per pixel, row by row: pixel (150, 50) starts at (50 * 200 + 150) * 3 =
            // 30450.
            BYTE *p = &rgb[(size_t(y) * w + x) * 3];
            if (x < w / 2) {
                p[0] = 255, p[1] = 0, p[2] = 0;
            } else {
                // Equal channels give a grey whose luma is the value itself. The last row reaches
                // 99 * 2 = 198, which fits a byte.
                p[0] = p[1] = p[2] = BYTE(y * 2);
            }
        }
    const std::string path = (std::filesystem::temp_directory_path() / "jq_camera_stand_in.png").string();
    ASSERT_NE(stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3), 0);
    // This scene must not show through: the picture from the file is expected to carry no symbols.
    engine.SetScene({Symbol{0x1C, jqemu::Bytes("NOT-SEEN")}});
    ASSERT_TRUE(engine.SetCameraImage(path));

    jqemu::Picture grey = engine.CameraPicture();
    ASSERT_EQ(grey.width, w);
    ASSERT_EQ(grey.height, h);
    ASSERT_EQ(grey.channels, 1);
    // 0.299 * 255 is about 76.2, and the margin of 1 admits either way of rounding.
    EXPECT_NEAR(grey.pixels[0], 76, 1);  // red's luma
    EXPECT_EQ(grey.pixels[size_t(50) * w + 150], 100);
    EXPECT_TRUE(grey.symbols.empty());
    // The size applies to the drawn scene. A picture file keeps its own 200 x 100, so only the
    // switch to colour shows here.
    engine.SetCameraSize(640, 480, true);
    jqemu::Picture colour = engine.CameraPicture();
    EXPECT_EQ(colour.channels, 3);
    EXPECT_EQ(colour.pixels, rgb);

    // The frames are the picture; an unreadable file changes nothing.
    EXPECT_FALSE(engine.SetCameraImage(path + ".missing"));
    StartImaging(SDL_SCAN_MODE_SNAPSHOT);
    SDL_IMAGE_DATA r{};
    ASSERT_TRUE(AwaitFrame(r));
    int dw = 0, dh = 0, n = 0;
    // The camera is still set to colour, hence three channels. JPEG loss rules out an exact
    // comparison of pixels, so the size is what is checked.
    stbi_uc *decoded = stbi_load_from_memory(r.pFrame, int(r.dwFrameSize), &dw, &dh, &n, 3);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(dw, w);
    EXPECT_EQ(dh, h);
    stbi_image_free(decoded);

    engine.ClearCameraImage();
    EXPECT_EQ(engine.CameraPicture().width, 640);
    std::remove(path.c_str());
}

TEST_F(Camera, SceneSymbolsAreDrawnBlackOnWhiteInBandsOfTheirOwn) {
    if (!jqemu::Engine::DrawsSymbols()) GTEST_SKIP() << "this build of the emulator draws no barcodes";
    engine.SetScene({Symbol{0x03, jqemu::Bytes("TOP")}, Symbol{0x1B, jqemu::Bytes("BOTTOM")},
                     Symbol{0xEE, jqemu::Bytes("no such code type")}});
    jqemu::Picture p = engine.CameraPicture();
    ASSERT_EQ(p.symbols.size(), 3u);
    // At a height of 480 a band is 160 rows, so the second symbol must lie within rows 160 to 320.
    // The symbol that cannot be drawn still takes up a band.
    const LONG band = p.height / 3;
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const RECT r = p.symbols[i];
        // Checked first, because an empty rectangle would leave the loops below nothing to count.
        ASSERT_LT(r.left, r.right);
        ASSERT_LT(r.top, r.bottom);
        EXPECT_GE(r.top, LONG(i) * band);
        EXPECT_LE(r.bottom, LONG(i + 1) * band);
        EXPECT_NEAR((r.left + r.right) / 2, p.width / 2, 1);
        // Dark modules inside, white all round outside.
        LONG dark = 0;
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x) dark += p.pixels[size_t(y) * p.width + x] < 128;
        // More than a fifth of the rectangle must be dark, which tells a drawn barcode from a
        // blank or nearly blank area.
        EXPECT_GT(dark, (r.right - r.left) * (r.bottom - r.top) / 5);
        for (LONG x = 0; x < p.width; ++x) {
            // The bottom edge is exclusive, so r.top - 1 is the last row above the symbol and
            // r.bottom the first one below it. Both rows must lie inside the picture.
            EXPECT_EQ(p.pixels[size_t(r.top - 1) * p.width + x], 255) << x;
            EXPECT_EQ(p.pixels[size_t(r.bottom) * p.width + x], 255) << x;
        }
    }
    EXPECT_EQ(p.symbols[2].right, 0);  // a code type without a barcode is not drawn
}

} // namespace
