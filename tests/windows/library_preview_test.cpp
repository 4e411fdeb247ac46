// library_preview_test.cpp: the Windows DLL previews into a real window. The camera shows a picture
// file (this build of the emulator draws no barcodes): white, with a black rectangle over its middle
// half. GDI reads the window back: the picture is scaled down to fit, centred, and the rectangle is
// where the scaling puts it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "JQ_Barcode2D_SE4500.h"
#include "emulator/sdl_emulator.h"
#include "engine/sdl/sdl_protocol.h"
#include "support/preview_window.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

using jqtest::BoundsOf;

// A w x h BMP file, white with black over [w/4, 3w/4) x [h/4, 3h/4).
std::string WriteCameraPicture(LONG w, LONG h) {
    std::vector<unsigned char> rgb(size_t(w) * size_t(h) * 3, 255);
    for (LONG y = h / 4; y < 3 * h / 4; ++y)
        for (LONG x = w / 4; x < 3 * w / 4; ++x) std::fill_n(rgb.begin() + (size_t(y) * w + x) * 3, 3, 0);
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("jq_preview_" + std::to_string(w) + "x" + std::to_string(h) + ".bmp");
    stbi_write_bmp(file.u8string().c_str(), int(w), int(h), 3, rgb.data());
    return file.u8string();
}

class LibraryPreview : public ::testing::Test {
protected:
    jqemu::Engine &engine = jqemu::Engine::Instance();

    void SetUp() override {
        jqplat::ResetRegistry();
        engine.Reset();
        ASSERT_NE(nullptr, engine.Activate()) << "ActivateDeviceEx: " << GetLastError();
        engine.SetFrameRate(30);
        ASSERT_EQ(JQIMAGER_OK, JQImagerOpen(NULL));
    }
    void TearDown() override {
        JQImagerClose();
        engine.Deactivate();
    }
};

TEST_F(LibraryPreview, FramesAreDrawnScaledDownAndCentredInARealWindow) {
    struct Row {
        LONG camW, camH, winW, winH;
        RECT drawn;  // where the picture goes
        RECT dark;   // where its black middle goes
    };
    const Row rows[] = {
        {640, 480, 240, 320, {0, 70, 240, 250}, {60, 115, 180, 205}},
        {480, 640, 320, 240, {70, 0, 250, 240}, {115, 60, 205, 180}},
        {200, 100, 260, 300, {30, 100, 230, 200}, {80, 125, 180, 175}},  // own size
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.camW << "x" << r.camH << " in " << r.winW << "x" << r.winH);
        ASSERT_TRUE(engine.SetCameraImage(WriteCameraPicture(r.camW, r.camH)));
        HWND window = jqtest::ShownWindow(r.winW, r.winH);
        ASSERT_TRUE(window != NULL);
        engine.ClearJournal();
        ASSERT_EQ(JQIMAGER_OK, JQImagerPreviewSetCameraHandle(window));
        ASSERT_EQ(JQIMAGER_OK, JQImagerPreviewStart(NULL));
        // One buffer hand-over at the session's start, one after each frame drawn.
        ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_SET_IMAGE_BUFFER, 3, 5000));
        std::optional<RECT> light, dark;
        auto same = [](const std::optional<RECT> &a, const RECT &b, LONG slack) {
            return a && std::abs(a->left - b.left) <= slack && std::abs(a->top - b.top) <= slack &&
                   std::abs(a->right - b.right) <= slack && std::abs(a->bottom - b.bottom) <= slack;
        };
        jqplat::WaitFor(
            [&] {
                std::optional<jqplat::Pixels> shown = jqplat::WindowPixels(window);
                if (!shown) return false;
                light = BoundsOf(*shown, jqtest::IsLight);
                // The black middle, inside the drawn picture (the window around it is black too).
                jqplat::Pixels inside = *shown;
                for (LONG y = 0; y < inside.height; ++y)
                    for (LONG x = 0; x < inside.width; ++x)
                        if (x < r.drawn.left || x >= r.drawn.right || y < r.drawn.top || y >= r.drawn.bottom)
                            std::fill_n(inside.rgb.begin() + (size_t(y) * inside.width + x) * 3, 3, BYTE(255));
                dark = BoundsOf(inside, jqtest::IsDark);
                return same(light, r.drawn, 0) && same(dark, r.dark, 2);
            },
            3000);
        EXPECT_EQ(JQIMAGER_OK, JQImagerPreviewStop());
        EXPECT_TRUE(same(light, r.drawn, 0)) << (light ? light->left : -1) << "," << (light ? light->top : -1) << " "
                                             << (light ? light->right : -1) << "," << (light ? light->bottom : -1);
        EXPECT_TRUE(same(dark, r.dark, 2)) << (dark ? dark->left : -1) << "," << (dark ? dark->top : -1) << " "
                                           << (dark ? dark->right : -1) << "," << (dark ? dark->bottom : -1);
    }
}

} // namespace
