// camera_decode_test.cpp: the camera's frames are real pictures of the scene — a JPEG frame taken
// through the driver's requests reads back, with zxing-cpp, as the symbols in front of the engine.
#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <string>

#include "sdl_client.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace {

using jqemu::Symbol;

// Turns a camera frame back into text: the fixture takes a snapshot through driver requests,
// decodes the JPEG to grey pixels, lets zxing-cpp find the barcodes, and compares format and text
// with the scene. The engine writes into a buffer the fixture owns, so a snapshot is returned as a
// copy that the next one cannot overwrite. Equality and the stream operator serve the vector
// comparisons and their failure messages.
struct Read {
    std::string format;
    std::string text;
    bool operator==(const Read &o) const { return format == o.format && text == o.text; }
};
std::ostream &operator<<(std::ostream &os, const Read &r) { return os << r.format << ":" << r.text; }

class CameraDecode : public jqtest::EngineTest {
protected:
    jqtest::Bytes buffer = jqtest::Bytes(SDL_IMAGE_BUFFER_SIZE);

    // One snapshot through the requests a client sends; the frame's bytes.
    jqtest::Bytes Snapshot() {
        SDL_SCAN_MODE_REQUEST mode{scanner, SDL_SCAN_MODE_SNAPSHOT};
        SDL_BUFFER_REQUEST handed{scanner, buffer.data(), SDL_IMAGE_BUFFER_SIZE};
        EXPECT_TRUE(Request(IOCTL_SDL_SET_SCAN_MODE, mode).ok);
        EXPECT_TRUE(Request(IOCTL_SDL_SET_IMAGE_BUFFER, handed).ok);
        EXPECT_TRUE(Plain(IOCTL_SDL_START_SESSION).ok);
        if (WaitForSingleObject(frameReady, 2000) != WAIT_OBJECT_0) return {};
        jqtest::Answer a = Plain(IOCTL_SDL_READ_IMAGE_DATA, sizeof(SDL_IMAGE_DATA));
        EXPECT_TRUE(Plain(IOCTL_SDL_STOP_SESSION).ok);
        if (!a.ok) return {};
        SDL_IMAGE_DATA record{};
        std::memcpy(&record, a.out.data(), sizeof record);
        return jqtest::Bytes(record.pFrame, record.pFrame + record.dwFrameSize);
    }

    static std::vector<Read> Decode(const jqtest::Bytes &jpeg) {
        int w = 0, h = 0, n = 0;
        stbi_uc *grey = stbi_load_from_memory(jpeg.data(), int(jpeg.size()), &w, &h, &n, 1);
        if (grey == nullptr) return {};
        std::vector<Read> reads;
        for (const ZXing::Result &r : ZXing::ReadBarcodes(ZXing::ImageView(grey, w, h, ZXing::ImageFormat::Lum)))
            if (r.isValid()) reads.push_back({ZXing::ToString(r.format()), r.text()});
        stbi_image_free(grey);
        std::sort(reads.begin(), reads.end(), [](const Read &a, const Read &b) { return a.text < b.text; });
        return reads;
    }
};

TEST_F(CameraDecode, AJpegFrameReadsBackAsTheScenesSymbol) {
    struct Row {
        BYTE codeType;
        const char *text;
        const char *format;  // zxing's name
    };
    const Row rows[] = {
        {0x03, "JQ-CODE128-0042", "Code128"},
        {0x1C, "https://example.com/jq?qr=1", "QRCode"},
        {0x1B, "DATA MATRIX 4500", "DataMatrix"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.format);
        engine.SetScene({Symbol{row.codeType, jqemu::Bytes(row.text)}});
        jqtest::Bytes frame = Snapshot();
        ASSERT_FALSE(frame.empty());
        EXPECT_EQ(Decode(frame), (std::vector<Read>{{row.format, row.text}}));
    }
}

TEST_F(CameraDecode, EverySymbolOfTheSceneIsInTheFrame) {
    engine.SetScene({Symbol{0x1C, jqemu::Bytes("first: QR")}, Symbol{0x03, jqemu::Bytes("second-128")}});
    EXPECT_EQ(Decode(Snapshot()), (std::vector<Read>{{"QRCode", "first: QR"}, {"Code128", "second-128"}}));
}

} // namespace
