// imaging_test.cpp: COM initialisation per thread and the Imaging API's factory — pictures decoded
// from buffers, their image info, thumbnails, and drawing into a window, whose pixels are read back
// (jqplat::WindowPixels: the emulation's framebuffer on Linux, GDI on Windows).
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "desktop_test_support.h"
#include "picture_support.h"
#include "platform/emulation.h"


namespace {

using jqtest::Bytes;

// Channels are ints rather than bytes, so that Near can subtract them and get negative
// differences.
struct Rgb {
    int r, g, b;
};
// The tolerance is inclusive and applies to each channel separately: 126 against 128 passes with
// 2, and 0 demands exact equality.
bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
// Lets a failed assertion print a colour, as the messages streaming shot.At(x, y) do.
std::ostream &operator<<(std::ostream &os, Rgb c) { return os << "(" << c.r << "," << c.g << "," << c.b << ")"; }

// A window's client area as it shows now.
struct Shot {
    LONG width = 0, height = 0;
    // Rows follow one another without padding, three bytes to a pixel in the order red, green,
    // blue.
    std::vector<BYTE> rgb;
    // With a width of 96, pixel (4, 4) starts at byte (4 * 96 + 4) * 3 = 1164. Precondition: x and
    // y lie inside the shot, so an empty shot has no pixel to ask for.
    Rgb At(LONG x, LONG y) const {
        const BYTE *p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return Rgb{p[0], p[1], p[2]};
    }
};

// If the window has no pixels to give, the result is a 0 x 0 shot with an empty vector rather than
// an error. A caller can tell by the width.
Shot Grab(HWND hwnd) {
    Shot shot;
    if (std::optional<jqplat::Pixels> pixels = jqplat::WindowPixels(hwnd)) {
        shot.width = pixels->width;
        shot.height = pixels->height;
        shot.rgb = pixels->rgb;
    }
    return shot;
}

// ---- pictures ---------------------------------------------------------------------------------

// 32 x 32 pixels in four 16 x 16 quadrants: red, green / blue, white.
const Rgb kQuadrants[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
// The two comparisons form the index: in a 32-pixel picture (20, 4) is right and top, 0 * 2 + 1 =
// 1, green. The size is a parameter because the GIF is 2 x 2, where the halves meet at 1: (0, 1)
// gives 2, blue.
Rgb QuadrantAt(int x, int y, int size = 32) { return kQuadrants[(y >= size / 2) * 2 + (x >= size / 2)]; }
// Gives 32 * 32 * channels bytes. The alpha value goes in with four channels and is ignored with
// three.
Bytes QuadrantPixels(int channels, BYTE alpha = 255) {
    Bytes px;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            Rgb c = QuadrantAt(x, y);
            px.push_back(BYTE(c.r));
            px.push_back(BYTE(c.g));
            px.push_back(BYTE(c.b));
            if (channels == 4) px.push_back(alpha);
        }
    return px;
}

Bytes Png(int channels = 3, BYTE alpha = 255) { return jqtest::PngOf(32, 32, channels, QuadrantPixels(channels, alpha)); }
Bytes Bmp() { return jqtest::BmpOf(32, 32, QuadrantPixels(3)); }
Bytes Jpeg() { return jqtest::JpegOf(32, 32, QuadrantPixels(3), 95); }
// 2 x 2 pixels, red green / blue white, through a four-colour palette and LZW codes 4 0 1 2 3 5.
Bytes Gif() {
    return Bytes{'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x81, 0, 0,
                 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
                 0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0x00,
                 0x02, 0x03, 0x44, 0x34, 0x05, 0x00, 0x3B};
}

// ---- the fixture ------------------------------------------------------------------------------

LRESULT CALLBACK PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Shares one window across the suite, while COM and the factory are set up and torn down around
// each test. The window therefore carries pixels from one test to the next, which is why SetUp
// ends by painting it black.
class Imaging : public ::testing::Test {
protected:
    static constexpr LPCWSTR kClass = TEXT("JqImagingTestWindow");
    static constexpr LONG kWidth = 96, kHeight = 64;

    // One visible window for the suite: under Wine without a window manager, destroying a shown
    // window waits two seconds for the X server.
    static void SetUpTestSuite() {
        // The zeroed class has no background brush, so default message handling does not erase
        // what a test has drawn.
        WNDCLASSW wc = {};
        wc.lpfnWndProc = PlainProc;
        wc.hInstance = GetModuleHandleW(NULL);
        wc.lpszClassName = kClass;
        RegisterClassW(&wc);
        // A popup without caption or border has a client area as large as the window, so the shots
        // measure kWidth x kHeight and client coordinates start at the corner.
        window_ = CreateWindowExW(0, kClass, TEXT("imaging"), WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, NULL,
                                  NULL, GetModuleHandleW(NULL), NULL);
    }
    static void TearDownTestSuite() {
        // The window goes first: a class cannot be unregistered while a window of it still exists.
        DestroyWindow(window_);
        UnregisterClassW(kClass, GetModuleHandleW(NULL));
    }
    void SetUp() override {
        // Reports a window that SetUpTestSuite failed to create; a fatal failure here keeps the
        // test body from running.
        ASSERT_TRUE(window_ != NULL);
        // S_OK, not merely success: S_FALSE would mean that an earlier test left this thread
        // initialised, so unbalanced calls show up here.
        ASSERT_EQ(S_OK, CoInitializeEx(NULL, COINIT_MULTITHREADED));
        ASSERT_EQ(S_OK, CoCreateInstance(CLSID_ImagingFactory, NULL, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                                         reinterpret_cast<void **>(&factory_)));
        // A known background: black, drawn as a picture of its own.
        Fill(Rgb{0, 0, 0});
    }
    void TearDown() override {
        // The factory must be released while COM is still initialised. The pointer is null if
        // SetUp stopped early, since TearDown runs even then.
        if (factory_) factory_->Release();
        CoUninitialize();
    }

    // Returns null when decoding fails, because the pointer starts null; pass hr to learn the
    // reason. On success the caller owns the one reference and must release it. The disposal flag
    // leaves the memory to the vector it came from.
    IImage *Make(const Bytes &data, HRESULT *hr = nullptr) {
        IImage *image = nullptr;
        HRESULT result = factory_->CreateImageFromBuffer(data.data(), UINT(data.size()), BufferDisposalFlagNone, &image);
        if (hr) *hr = result;
        return image;
    }
    // Takes a device context for this one draw and gives it back before returning, so a Grab
    // afterwards finds no context still open. The source rectangle is in 0.01 mm, not pixels; NULL
    // means the whole picture.
    HRESULT DrawAt(IImage *image, RECT dst, const RECT *src = NULL) {
        HDC dc = GetDC(window_);
        HRESULT hr = image->Draw(dc, &dst, src);
        ReleaseDC(window_, dc);
        return hr;
    }
    // Paints the whole client area in one colour.
    void Fill(Rgb c) {
        // Four equal pixels are enough: stretching a single colour over the client area gives that
        // colour everywhere, whatever filter does the scaling. An assertion that fails in here
        // returns from Fill only, not from the calling test.
        Bytes px;
        for (int i = 0; i < 4; ++i) px.insert(px.end(), {BYTE(c.r), BYTE(c.g), BYTE(c.b)});
        IImage *image = Make(jqtest::PngOf(2, 2, 3, px));
        ASSERT_TRUE(image != nullptr);
        ASSERT_EQ(S_OK, DrawAt(image, RECT{0, 0, kWidth, kHeight}));
        image->Release();
    }

    IImagingFactory *factory_ = nullptr;
    // Static because SetUpTestSuite creates it before a fixture object exists.
    static inline HWND window_ = NULL;
};

// ---- COM ----------------------------------------------------------------------------------------

TEST(Com, InitialisationIsCountedPerThreadAndBalanced) {
    // Drops calls recorded by earlier tests, whose thread ids could be reused by the thread below.
    jqplat::ClearJournals();
    DWORD thread = 0;
    std::vector<HRESULT> results;
    // -1 is no possible depth, so a value that was not filled in cannot pass for a result.
    LONG depthAfterTwo = -1, depthAfterAll = -1;
    // A new thread starts with a count of zero, whatever the main thread has done. Assertions wait
    // until it is over; the lambda just collects values.
    ASSERT_TRUE(jqtest::RunOnThread([&] {
        thread = GetCurrentThreadId();
        results.push_back(CoInitializeEx(NULL, COINIT_MULTITHREADED));
        results.push_back(CoInitializeEx(NULL, COINIT_MULTITHREADED));
        results.push_back(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED));  // another model: refused
        // The refused call must not count: three attempts leave a depth of 2, and two
        // CoUninitialize calls bring it back to 0.
        depthAfterTwo = jqplat::ComInitDepth(GetCurrentThreadId());
        CoUninitialize();
        CoUninitialize();
        depthAfterAll = jqplat::ComInitDepth(GetCurrentThreadId());
    }));
    // The first call initialises, the second nests and reports S_FALSE, the third asks for a
    // different model.
    EXPECT_EQ(results, (std::vector<HRESULT>{S_OK, S_FALSE, RPC_E_CHANGED_MODE}));
    EXPECT_EQ(2, depthAfterTwo);
    EXPECT_EQ(0, depthAfterAll);
    std::vector<jqplat::ComCall::Kind> kinds;
    // The journal covers the whole process, so it is narrowed to the test's thread. It holds
    // attempts, not successes: the refused call appears as a third Initialize, although the depth
    // reached only 2.
    for (const jqplat::ComCall &c : jqplat::ComJournal())
        if (c.threadId == thread) kinds.push_back(c.kind);
    using K = jqplat::ComCall;
    EXPECT_EQ(kinds, (std::vector<K::Kind>{K::Initialize, K::Initialize, K::Initialize, K::Uninitialize,
                                           K::Uninitialize}));
}

TEST(Com, CreatingTheFactoryNeedsAnApartment) {
    struct Row {
        const char *name;
        bool mainThreadInMta;   // the implicit MTA: another thread of the process is in the MTA
        bool threadInitialises;
        HRESULT expected;
    };
    const Row rows[] = {
        {"no COM anywhere", false, false, CO_E_NOTINITIALIZED},
        {"its own apartment", false, true, S_OK},
        {"the process's multithreaded apartment", true, false, S_OK},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The main thread must enter the multithreaded apartment before the worker starts and stay
        // until it has finished, since that apartment lasts only while some thread holds it.
        // Leaving it at the end of the row keeps the rows independent.
        if (row.mainThreadInMta) {
            ASSERT_EQ(S_OK, CoInitializeEx(NULL, COINIT_MULTITHREADED));
        }
        HRESULT hr = E_UNEXPECTED;
        // Starts non-null, so that a null afterwards proves the failed call cleared it.
        void *made = reinterpret_cast<void *>(1);
        ASSERT_TRUE(jqtest::RunOnThread([&] {
            if (row.threadInitialises) CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
            hr = CoCreateInstance(CLSID_ImagingFactory, NULL, CLSCTX_INPROC_SERVER, IID_IImagingFactory, &made);
            // Released on the creating thread and before its CoUninitialize, while the apartment
            // still exists.
            if (made) static_cast<IUnknown *>(made)->Release();
            if (row.threadInitialises) CoUninitialize();
        }));
        EXPECT_EQ(row.expected, hr);
        EXPECT_EQ(row.expected == S_OK, made != NULL);
        if (row.mainThreadInMta) CoUninitialize();
    }
    // With an apartment: a class no one registered, and the factory through another interface.
    ASSERT_EQ(S_OK, CoInitializeEx(NULL, COINIT_MULTITHREADED));
    const CLSID nobody = {0x4A514E4F, 0x424F, 0x4459, {0x8A, 0x11, 0x00, 0x00, 0x00, 0x00, 0x45, 0x00}};
    void *made = reinterpret_cast<void *>(1);
    EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(nobody, NULL, CLSCTX_INPROC_SERVER, IID_IUnknown, &made));
    EXPECT_EQ(NULL, made);
    IUnknown *unknown = NULL;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_ImagingFactory, NULL, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                     reinterpret_cast<void **>(&unknown)));
    IImagingFactory *factory = NULL;
    EXPECT_EQ(S_OK, unknown->QueryInterface(IID_IImagingFactory, reinterpret_cast<void **>(&factory)));
    // Both interfaces are expected at the same address, so asking for the derived one needs no
    // pointer adjustment.
    EXPECT_EQ(static_cast<void *>(factory), static_cast<void *>(unknown));
    EXPECT_EQ(E_NOINTERFACE, unknown->QueryInterface(IID_IImage, &made));
    // QueryInterface added a reference, making two. This gives one back, and the release that
    // follows must then be the last and return 0.
    factory->Release();
    EXPECT_EQ(0u, unknown->Release());
    CoUninitialize();
}

// ---- decoding and drawing ---------------------------------------------------------------------

TEST_F(Imaging, DecodesEachContainerAndDrawsItAtItsOwnSize) {
    struct Row {
        const char *name;
        Bytes data;
        const GUID *format;
        UINT size;
        int tolerance;  // 0: lossless, every pixel exact
    };
    const Row rows[] = {
        {"PNG", Png(), &ImageFormatPNG, 32, 0},
        {"BMP", Bmp(), &ImageFormatBMP, 32, 0},
        {"GIF", Gif(), &ImageFormatGIF, 2, 0},
        {"JPEG", Jpeg(), &ImageFormatJPEG, 32, 12},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Clears the previous row's picture: the 2 x 2 GIF would otherwise sit among the remains
        // of the 32 x 32 BMP.
        Fill(Rgb{0, 0, 0});
        IImage *image = Make(row.data);
        ASSERT_TRUE(image != nullptr);
        ImageInfo info;
        ASSERT_EQ(S_OK, image->GetImageInfo(&info));
        EXPECT_TRUE(IsEqualGUID(info.RawDataFormat, *row.format));
        EXPECT_EQ(row.size, info.Width);
        EXPECT_EQ(row.size, info.Height);
        // The GIF is expected as 24-bit RGB too, although its file uses a palette: the format
        // describes the decoded pixels.
        EXPECT_EQ(PixelFormat24bppRGB, info.PixelFormat);
        EXPECT_EQ(0u, info.Flags & ImageFlagsHasAlpha);
        EXPECT_EQ(96.0, info.Xdpi);
        SIZE physical;
        ASSERT_EQ(S_OK, image->GetPhysicalDimension(&physical));
        // The physical size is in 0.01 mm: 32 pixels at 96 dpi are 32 * 2540 / 96 = 846.67. The
        // margin of 1 accepts either way of rounding to a whole number.
        EXPECT_NEAR(row.size * 2540.0 / 96.0, physical.cx, 1);

        const LONG left = 10, top = 5;
        ASSERT_EQ(S_OK, DrawAt(image, RECT{left, top, left + LONG(row.size), top + LONG(row.size)}));
        Shot shot = Grab(window_);
        // Stops here if Grab came back empty, before the loop reads pixels.
        ASSERT_EQ(kWidth, shot.width);
        // Walks the whole window, not just the picture, so that a draw spilling over its rectangle
        // is caught as well.
        for (LONG y = 0; y < kHeight; ++y)
            for (LONG x = 0; x < kWidth; ++x) {
                // Right and bottom edges are exclusive: a 32-pixel picture at left 10 covers
                // columns 10 to 41.
                const bool inside = x >= left && x < left + LONG(row.size) && y >= top && y < top + LONG(row.size);
                Rgb want = inside ? QuadrantAt(x - left, y - top, int(row.size)) : Rgb{0, 0, 0};
                // JPEG: colours are held to a tolerance away from the quadrants' edges only.
                const int ex = (x - left) % 16, ey = (y - top) % 16;
                // Quadrants are 16 pixels wide, so offsets 0, 1, 14 and 15 touch an edge and 2 to
                // 13 are compared. Column 25 has offset 15 and is skipped; column 28 has offset 2
                // and is checked.
                if (inside && row.tolerance > 0 && (ex < 2 || ex > 13 || ey < 2 || ey > 13)) continue;
                ASSERT_TRUE(Near(shot.At(x, y), want, row.tolerance)) << x << "," << y << " " << shot.At(x, y);
            }
        EXPECT_EQ(0u, image->Release());
    }
}

TEST_F(Imaging, DrawScalesIntoTheDestinationAndTheWindowClipsIt) {
    IImage *image = Make(Png());
    ASSERT_TRUE(image != nullptr);
    // 32 x 32 stretched to 64 x 48 at (16, 8): each quadrant becomes 32 x 24.
    ASSERT_EQ(S_OK, DrawAt(image, RECT{16, 8, 80, 56}));
    Shot shot = Grab(window_);
    struct Probe {
        LONG x, y;
        Rgb want;
    };
    // The first four points are the centres of the stretched quadrants: the first spans x 16 to 47
    // and y 8 to 31, so its centre is (32, 20). The other four lie left, right, above and below
    // the destination and must stay black.
    const Probe probes[] = {
        {32, 20, kQuadrants[0]}, {64, 20, kQuadrants[1]}, {32, 44, kQuadrants[2]}, {64, 44, kQuadrants[3]},
        {8, 30, {0, 0, 0}},      {88, 30, {0, 0, 0}},     {48, 4, {0, 0, 0}},      {48, 60, {0, 0, 0}},
    };
    for (const Probe &p : probes) EXPECT_TRUE(Near(shot.At(p.x, p.y), p.want, 2)) << p.x << "," << p.y;

    // Half of the picture left of the window and below it: the rest lands inside.
    Fill(Rgb{0, 0, 0});
    // The window's left edge cuts the picture at its column 16. Window pixel (4, 52) therefore
    // shows picture pixel (20, 4), which is green, while (20, 52) lies beyond the destination's
    // right edge at 16.
    ASSERT_EQ(S_OK, DrawAt(image, RECT{-16, kHeight - 16, 16, kHeight + 16}));
    shot = Grab(window_);
    EXPECT_TRUE(Near(shot.At(4, kHeight - 12), kQuadrants[1], 0));
    EXPECT_TRUE(Near(shot.At(20, kHeight - 12), Rgb{0, 0, 0}, 0));

    // The source rectangle, in 0.01 mm: the right half only, at its own size.
    SIZE physical;
    ASSERT_EQ(S_OK, image->GetPhysicalDimension(&physical));
    // Halving a rounded size may put the cut a fraction of a pixel off column 16. The probes at x
    // = 8 show picture column 24, deep inside a quadrant, so they can still demand exact colours.
    RECT rightHalf = {physical.cx / 2, 0, physical.cx, physical.cy};
    Fill(Rgb{0, 0, 0});
    ASSERT_EQ(S_OK, DrawAt(image, RECT{0, 0, 16, 32}, &rightHalf));
    shot = Grab(window_);
    EXPECT_TRUE(Near(shot.At(8, 8), kQuadrants[1], 0));
    EXPECT_TRUE(Near(shot.At(8, 24), kQuadrants[3], 0));
    image->Release();
}

TEST_F(Imaging, ThumbnailIsANewImageOfTheAskedSize) {
    IImage *image = Make(Png());
    ASSERT_TRUE(image != nullptr);
    IImage *thumb = nullptr;
    // The request does not keep the proportions: 32 x 32 becomes 16 x 8, so each quadrant shrinks
    // to 8 x 4. The probes below stay clear of the seams at x = 8 and y = 4, where scaling may mix
    // colours.
    ASSERT_EQ(S_OK, image->GetThumbnail(16, 8, &thumb));
    ASSERT_TRUE(thumb != nullptr);
    ImageInfo info;
    ASSERT_EQ(S_OK, thumb->GetImageInfo(&info));
    EXPECT_EQ(16u, info.Width);
    EXPECT_EQ(8u, info.Height);
    // A thumbnail comes from no file, so its raw format is the in-memory bitmap and not the PNG of
    // its source.
    EXPECT_TRUE(IsEqualGUID(info.RawDataFormat, ImageFormatMemoryBMP));
    ASSERT_EQ(S_OK, image->GetImageInfo(&info));
    EXPECT_EQ(32u, info.Width);  // the original keeps its size

    ASSERT_EQ(S_OK, DrawAt(thumb, RECT{0, 0, 16, 8}));
    Shot shot = Grab(window_);
    EXPECT_TRUE(Near(shot.At(2, 1), kQuadrants[0], 2));
    EXPECT_TRUE(Near(shot.At(13, 1), kQuadrants[1], 2));
    EXPECT_TRUE(Near(shot.At(2, 6), kQuadrants[2], 2));
    EXPECT_TRUE(Near(shot.At(13, 6), kQuadrants[3], 2));
    EXPECT_TRUE(Near(shot.At(20, 4), Rgb{0, 0, 0}, 0));
    // The thumbnail has a reference count of its own: it ends here while the original remains
    // usable.
    EXPECT_EQ(0u, thumb->Release());

    // A non-null start shows that the refused call resets the pointer.
    IImage *none = reinterpret_cast<IImage *>(1);
    EXPECT_EQ(E_INVALIDARG, image->GetThumbnail(0, 8, &none));
    EXPECT_EQ(NULL, none);
    EXPECT_EQ(E_POINTER, image->GetThumbnail(8, 8, NULL));
    image->Release();
}

TEST_F(Imaging, TranslucentPixelsBlendOverWhatTheWindowShows) {
    Fill(Rgb{0, 0, 0});
    // With alpha 128 over black, a full channel becomes 255 * 128 / 255 = 128; ignoring the alpha
    // would leave 255. The tolerance of 2 allows for rounding in the blend.
    IImage *image = Make(Png(4, 128));
    ASSERT_TRUE(image != nullptr);
    ImageInfo info;
    ASSERT_EQ(S_OK, image->GetImageInfo(&info));
    EXPECT_EQ(PixelFormat32bppARGB, info.PixelFormat);
    EXPECT_NE(0u, info.Flags & ImageFlagsHasAlpha);
    ASSERT_EQ(S_OK, DrawAt(image, RECT{0, 0, 32, 32}));
    Shot shot = Grab(window_);
    EXPECT_TRUE(Near(shot.At(4, 4), Rgb{128, 0, 0}, 2)) << shot.At(4, 4);     // half red over black
    EXPECT_TRUE(Near(shot.At(28, 28), Rgb{128, 128, 128}, 2)) << shot.At(28, 28);
    image->Release();
}

TEST_F(Imaging, WhatCannotBeDecodedOrDrawnIsRefused) {
    struct Row {
        const char *name;
        Bytes data;
    };
    Bytes truncated = Png();
    // The first half still begins like a PNG, so this row tests data that run out after the format
    // has been recognised. No partial picture may come back.
    truncated.resize(truncated.size() / 2);
    const Row rows[] = {
        {"no picture", Bytes(64, 0x5A)},
        {"a PNG cut in half", truncated},
        {"a little-endian TIFF header", Bytes{'I', 'I', 0x2A, 0x00, 8, 0, 0, 0, 0, 0}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Starts as success, so the failure checked below must have come from the call.
        HRESULT hr = S_OK;
        IImage *image = Make(row.data, &hr);
        EXPECT_TRUE(FAILED(hr));
        EXPECT_EQ(nullptr, image);
    }
    Bytes png = Png();
    IImage *image = reinterpret_cast<IImage *>(1);
    EXPECT_EQ(E_INVALIDARG, factory_->CreateImageFromBuffer(NULL, 16, BufferDisposalFlagNone, &image));
    EXPECT_EQ(NULL, image);
    EXPECT_EQ(E_INVALIDARG, factory_->CreateImageFromBuffer(png.data(), 0, BufferDisposalFlagNone, &image));
    EXPECT_EQ(E_POINTER, factory_->CreateImageFromBuffer(png.data(), UINT(png.size()), BufferDisposalFlagNone, NULL));
    // The data are valid here, so the refusal can come only from the disposal flag.
    EXPECT_EQ(E_INVALIDARG,
              factory_->CreateImageFromBuffer(png.data(), UINT(png.size()), BufferDisposalFlagUnmapView, &image));

    image = Make(png);
    ASSERT_TRUE(image != nullptr);
    HDC dc = GetDC(window_);
    // Left equals right, so the rectangle has height but no width and counts as empty.
    RECT empty = {10, 10, 10, 20};
    EXPECT_EQ(E_INVALIDARG, image->Draw(dc, NULL, NULL));
    EXPECT_EQ(E_INVALIDARG, image->Draw(dc, &empty, NULL));
    ReleaseDC(window_, dc);
    void *other = reinterpret_cast<void *>(1);
    EXPECT_EQ(E_NOINTERFACE, image->QueryInterface(IID_IImagingFactory, &other));
    EXPECT_EQ(NULL, other);
    IImage *same = NULL;
    ASSERT_EQ(S_OK, image->QueryInterface(IID_IImage, reinterpret_cast<void **>(&same)));
    EXPECT_EQ(image, same);
    // QueryInterface raised the count to two. The returned counts, 1 and then 0, show that nothing
    // else holds the image, the refused draws and the failed query included.
    EXPECT_EQ(1u, same->Release());
    EXPECT_EQ(0u, image->Release());
}

} // namespace
