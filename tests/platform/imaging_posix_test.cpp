// imaging_posix_test.cpp: what only the Linux emulation shows of imaging — who frees a buffer handed
// to the factory (the local heap's block count), the window framebuffers behind device contexts,
// and their pixels saved as PNG.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "picture_support.h"
#include "platform_test_support.h"
#include "platform/posix/framebuffer.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace {

using jqtest::Bytes;

// A 4 x 2 PNG: the top row red, the bottom row blue.
Bytes TwoRows() {
    Bytes px;
    for (int i = 0; i < 4; ++i) px.insert(px.end(), {255, 0, 0});
    for (int i = 0; i < 4; ++i) px.insert(px.end(), {0, 0, 255});
    return jqtest::PngOf(4, 2, 3, px);
}

class ImagingPosix : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(S_OK, CoInitializeEx(NULL, COINIT_MULTITHREADED));
        ASSERT_EQ(S_OK, CoCreateInstance(CLSID_ImagingFactory, NULL, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                                         reinterpret_cast<void **>(&factory_)));
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = TEXT("JqImagingPosixWindow");
        RegisterClassW(&wc);
        window_ = CreateWindowExW(0, wc.lpszClassName, TEXT("fb"), WS_POPUP, 0, 0, 8, 4, NULL, NULL, NULL, NULL);
        ASSERT_TRUE(window_ != NULL);
    }
    void TearDown() override {
        DestroyWindow(window_);
        factory_->Release();
        CoUninitialize();
    }
    // A copy of 'data' in a LocalAlloc block, as the library hands frames to the factory.
    static void *LocalCopy(const Bytes &data) {
        void *block = LocalAlloc(LMEM_FIXED, data.size());
        std::memcpy(block, data.data(), data.size());
        return block;
    }
    IImagingFactory *factory_ = nullptr;
    HWND window_ = NULL;
};

TEST_F(ImagingPosix, TheDisposalFlagDecidesWhoFreesTheBuffer) {
    const Bytes png = TwoRows();
    struct Row {
        const char *name;
        Bytes data;
        BufferDisposalFlag flag;
        bool decodes;
        bool freedWithTheImage;
    };
    const Row rows[] = {
        {"GlobalFree", png, BufferDisposalFlagGlobalFree, true, true},
        {"none", png, BufferDisposalFlagNone, true, false},
        {"GlobalFree, but the data do not decode", Bytes(32, 0x11), BufferDisposalFlagGlobalFree, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const LONG before = jqplat::LocalHeapBlocks();
        void *block = LocalCopy(row.data);
        IImage *image = nullptr;
        HRESULT hr = factory_->CreateImageFromBuffer(block, UINT(row.data.size()), row.flag, &image);
        ASSERT_EQ(row.decodes, SUCCEEDED(hr));
        // The image keeps the buffer for as long as it lives.
        EXPECT_EQ(before + 1, jqplat::LocalHeapBlocks());
        if (image) {
            EXPECT_EQ(0u, image->Release());
        }
        EXPECT_EQ(before + (row.freedWithTheImage ? 0 : 1), jqplat::LocalHeapBlocks());
        if (!row.freedWithTheImage) {
            EXPECT_EQ(NULL, LocalFree(block));
        }
        EXPECT_EQ(before, jqplat::LocalHeapBlocks());
    }
}

TEST_F(ImagingPosix, AWindowsFramebufferShowsWhatIsDrawnIntoItsDeviceContexts) {
    std::optional<jqplat::Pixels> fresh = jqplat::WindowPixels(window_);
    ASSERT_TRUE(fresh.has_value());
    EXPECT_EQ(8, fresh->width);
    EXPECT_EQ(4, fresh->height);
    EXPECT_EQ(Bytes(8 * 4 * 3, 0), fresh->rgb);  // black at first
    EXPECT_EQ(0u, jqplat::WindowDraws(window_));

    IImage *image = nullptr;
    const Bytes png = TwoRows();
    ASSERT_EQ(S_OK, factory_->CreateImageFromBuffer(png.data(), UINT(png.size()), BufferDisposalFlagNone, &image));
    HDC dc = GetDC(window_);
    RECT at = {2, 1, 6, 3};
    ASSERT_EQ(S_OK, image->Draw(dc, &at, NULL));
    EXPECT_EQ(1u, jqplat::WindowDraws(window_));
    jqplat::Pixels shown = *jqplat::WindowPixels(window_);
    EXPECT_EQ(Bytes({255, 0, 0}), Bytes(shown.At(2, 1), shown.At(2, 1) + 3));
    EXPECT_EQ(Bytes({0, 0, 255}), Bytes(shown.At(5, 2), shown.At(5, 2) + 3));
    EXPECT_EQ(Bytes({0, 0, 0}), Bytes(shown.At(1, 1), shown.At(1, 1) + 3));

    // Each GetDC is a device context of its own, given back to its window only; a released one
    // draws nowhere.
    HDC second = GetDC(window_);
    EXPECT_NE(dc, second);
    EXPECT_EQ(0, ReleaseDC(NULL, second));
    EXPECT_EQ(1, ReleaseDC(window_, second));
    EXPECT_EQ(1, ReleaseDC(window_, dc));
    EXPECT_EQ(0, ReleaseDC(window_, dc));
    EXPECT_EQ(E_INVALIDARG, image->Draw(dc, &at, NULL));
    EXPECT_EQ(1u, jqplat::WindowDraws(window_));

    // The screen's device context draws into no window.
    HDC screen = GetDC(NULL);
    ASSERT_TRUE(screen != NULL);
    EXPECT_EQ(S_OK, image->Draw(screen, &at, NULL));
    EXPECT_EQ(1, ReleaseDC(NULL, screen));
    EXPECT_EQ(1u, jqplat::WindowDraws(window_));

    // The pixels as a PNG file read back the same.
    const std::string path = (std::filesystem::temp_directory_path() / "jq_framebuffer_test.png").string();
    ASSERT_TRUE(jqplat::SavePng(shown, path));
    int w = 0, h = 0, n = 0;
    stbi_uc *read = stbi_load(path.c_str(), &w, &h, &n, 3);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(8, w);
    EXPECT_EQ(4, h);
    EXPECT_EQ(shown.rgb, Bytes(read, read + shown.rgb.size()));
    stbi_image_free(read);
    std::remove(path.c_str());
    EXPECT_FALSE(jqplat::SavePng(shown, "/nonexistent-folder/x.png"));
    image->Release();

    // A destroyed window has no pixels any more.
    HWND gone = window_;
    DestroyWindow(gone);
    window_ = CreateWindowExW(0, TEXT("JqImagingPosixWindow"), TEXT("fb"), WS_POPUP, 0, 0, 8, 4, NULL, NULL, NULL,
                              NULL);
    EXPECT_FALSE(jqplat::WindowPixels(gone).has_value());
    EXPECT_EQ(0u, jqplat::WindowDraws(gone));
}

} // namespace
