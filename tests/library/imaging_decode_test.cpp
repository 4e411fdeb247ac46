// imaging_decode_test.cpp: end to end, the pictures are real — the captured JPEG of a scene, and a
// preview frame as the window shows it, read back with zxing-cpp as the scene's text (Linux: the
// Windows build of the emulator draws no barcodes, and zxing-cpp is a Linux package).
#if !defined(_WIN32)
#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include "support/imaging_support.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace jqtest {
namespace {

std::vector<std::string> Read(const BYTE *grey, int width, int height) {
    std::vector<std::string> texts;
    for (const ZXing::Result &r : ZXing::ReadBarcodes(ZXing::ImageView(grey, width, height, ZXing::ImageFormat::Lum)))
        if (r.isValid()) texts.push_back(std::string(ZXing::ToString(r.format())) + ":" + r.text());
    return texts;
}

std::vector<std::string> ReadJpeg(const Bytes &jpeg) {
    int w = 0, h = 0, n = 0;
    stbi_uc *grey = stbi_load_from_memory(jpeg.data(), int(jpeg.size()), &w, &h, &n, 1);
    if (grey == nullptr) return {};
    std::vector<std::string> texts = Read(grey, w, h);
    stbi_image_free(grey);
    return texts;
}

std::vector<std::string> ReadWindow(HWND window) {
    std::optional<jqplat::Pixels> shown = jqplat::WindowPixels(window);
    if (!shown) return {};
    Bytes grey(size_t(shown->width) * size_t(shown->height));
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = shown->rgb[i * 3 + 1];
    return Read(grey.data(), shown->width, shown->height);
}

TEST_F(ImagingTest, TheCapturedJpegAndThePreviewReadAsTheScene) {
    struct Row {
        BYTE codeType;
        const char *text;
        const char *read;  // zxing's format name and the text
    };
    const Row rows[] = {
        {0x03, "JQ-CAPTURE-128", "Code128:JQ-CAPTURE-128"},
        {0x1C, "https://example.com/jq?preview=1", "QRCode:https://example.com/jq?preview=1"},
        {0x1B, "DATA MATRIX 4500", "DataMatrix:DATA MATRIX 4500"},
    };
    HWND window = ShownWindow(640, 480);  // the camera's size: frames are drawn unscaled
    ASSERT_TRUE(window != NULL);
    for (const Row &r : rows) {
        SCOPED_TRACE(r.read);
        engine.SetScene({jqemu::Symbol{r.codeType, jqemu::Bytes(r.text)}});
        ASSERT_EQ(JQImagerCaptureImage(kShot), JQIMAGER_OK);
        std::optional<Bytes> file = ReadDeviceFile(kShotPath);
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(ReadJpeg(*file), std::vector<std::string>{r.read});

        ASSERT_EQ(JQImagerPreviewSetCameraHandle(window), JQIMAGER_OK);
        ASSERT_EQ(JQImagerPreviewStart(nullptr), JQIMAGER_OK);
        engine.ClearJournal();
        ASSERT_TRUE(WaitFramesHandled(2));
        std::vector<std::string> reads;
        jqplat::WaitFor(
            [&] {
                reads = ReadWindow(window);
                return reads == std::vector<std::string>{r.read};
            },
            2000);
        EXPECT_EQ(reads, std::vector<std::string>{r.read});
        EXPECT_EQ(JQImagerPreviewStop(), JQIMAGER_OK);
        ASSERT_TRUE(WaitPreviewThreadEnded(3000));
    }
}

} // namespace
} // namespace jqtest
#endif
