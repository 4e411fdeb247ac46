// imaging_bench.cpp: what the preview costs.
//
// 1. Frames drawn per second by a preview through the exports against the emulator's frame rate,
//    at several rates (window 240 x 320, camera 640 x 480 JPEG frames of a QR scene).
// 2. The library's per-frame work (DrawPreviewFrame: the copy, the decode, the scaled draw) against
//    a bare decode and draw of the same JPEG by the same imaging factory, alternating in one run:
//    the ratio of the medians.
// 3. Heap allocations per frame of both (every malloc of the process counted while each runs), and
//    what the library's path allocates besides the one copy of the frame.
// Prints plain "name value" lines; not part of ctest.
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <vector>

#include "JQ_Barcode2D_SE4500.h"
#include "bench_timing.h"
#include "emulator/sdl_emulator.h"
#include "engine/command/se4500_command.h"
#include "engine/sdl/sdl_protocol.h"
#include "platform/emulation.h"
#include "platform/posix/framebuffer.h"
#include "platform/winapi.h"

// ---- counted allocations ---------------------------------------------------------------------------
// The process's malloc family, counted while g_counting is set (this executable's definitions are
// the ones every library of the process binds to).
extern "C" void *__libc_malloc(size_t);
extern "C" void *__libc_calloc(size_t, size_t);
extern "C" void *__libc_realloc(void *, size_t);
extern "C" void *__libc_memalign(size_t, size_t);
extern "C" void __libc_free(void *);

static std::atomic<bool> g_counting{false};
static std::atomic<long> g_allocations{0};

static void Count() {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
}
extern "C" void *malloc(size_t n) {
    Count();
    return __libc_malloc(n);
}
extern "C" void *calloc(size_t n, size_t size) {
    Count();
    return __libc_calloc(n, size);
}
extern "C" void *realloc(void *p, size_t n) {
    Count();
    return __libc_realloc(p, n);
}
extern "C" void *memalign(size_t alignment, size_t n) {
    Count();
    return __libc_memalign(alignment, n);
}
extern "C" int posix_memalign(void **out, size_t alignment, size_t n) {
    Count();
    *out = __libc_memalign(alignment, n);
    return *out ? 0 : 12;
}
extern "C" void *aligned_alloc(size_t alignment, size_t n) {
    Count();
    return __libc_memalign(alignment, n);
}
extern "C" void free(void *p) { __libc_free(p); }

namespace {

using namespace bench;

HWND MakeWindow(LONG width, LONG height) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = TEXT("JqImagingBench");
    RegisterClassW(&wc);
    return CreateWindowExW(0, wc.lpszClassName, TEXT("bench"), WS_POPUP | WS_VISIBLE, 0, 0, width, height, NULL, NULL,
                           NULL, NULL);
}

// The bare path: what any application does with the same factory to show one JPEG scaled down.
void BareDecodeAndDraw(IImagingFactory *factory, HWND window, const std::vector<BYTE> &jpeg) {
    IImage *image = nullptr;
    if (FAILED(factory->CreateImageFromBuffer(jpeg.data(), UINT(jpeg.size()), BufferDisposalFlagNone, &image))) return;
    ImageInfo info{};
    image->GetImageInfo(&info);
    IImage *thumb = nullptr;
    if (SUCCEEDED(image->GetThumbnail(240, 180, &thumb))) {
        RECT dst = {0, 70, 240, 250};
        HDC dc = GetDC(window);
        thumb->Draw(dc, &dst, nullptr);
        ReleaseDC(window, dc);
        thumb->Release();
    }
    image->Release();
}

void PreviewRates(HWND window) {
    jqemu::Engine &engine = jqemu::engine();
    for (double rate : {15.0, 30.0, 60.0}) {
        engine.SetFrameRate(rate);
        if (JQImagerOpen(nullptr) != JQIMAGER_OK) return;
        JQImagerPreviewSetCameraHandle(window);
        const DWORD drawsBefore = jqplat::WindowDraws(window);
        JQImagerPreviewStart(nullptr);
        // Timed from the first frame drawn, for two seconds.
        jqplat::WaitFor([&] { return jqplat::WindowDraws(window) > drawsBefore; }, 2000, 1);
        const DWORD first = jqplat::WindowDraws(window);
        const Clock::time_point start = Clock::now();
        Sleep(2000);
        const DWORD drawn = jqplat::WindowDraws(window) - first;
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        JQImagerPreviewStop();
        JQImagerClose();
        const double fps = double(drawn) / seconds;
        std::printf("preview_fps_at_%.0f %.1f\n", rate, fps);
        std::printf("preview_fps_ratio_at_%.0f %.3f\n", rate, fps / rate);
    }
}

} // namespace

int main() {
    jqemu::Engine &engine = jqemu::engine();
    engine.Reset();
    if (engine.Activate() == nullptr) {
        std::fprintf(stderr, "imaging_bench: the engine emulator could not be activated\n");
        return 1;
    }
    engine.SetScene({jqemu::Symbol{0x1C, jqemu::Bytes("https://example.com/jq?bench=1")}});
    HWND window = MakeWindow(240, 320);
    PreviewRates(window);

    // Per-frame work, the library's against the bare path, alternating.
    const std::vector<BYTE> jpeg = engine.EncodeFrame(jqemu::FrameFormat::Jpeg);
    std::printf("frame_bytes %zu\n", jpeg.size());
    CSE4500_COMMAND *command = new CSE4500_COMMAND(0, INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE);
    IImagingFactory *factory = nullptr;
    CoInitializeEx(NULL, COINIT_MULTITHREADED);
    CoCreateInstance(CLSID_ImagingFactory, NULL, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                     reinterpret_cast<void **>(&factory));
    if (factory == nullptr) return 1;
    const int kRounds = 200;
    std::vector<double> library, bare;
    for (int i = 0; i < kRounds; ++i) {
        Clock::time_point t0 = Clock::now();
        command->DrawPreviewFrame(window, jpeg.data(), DWORD(jpeg.size()));
        Clock::time_point t1 = Clock::now();
        BareDecodeAndDraw(factory, window, jpeg);
        Clock::time_point t2 = Clock::now();
        library.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        bare.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    const double lib = Median(library), raw = Median(bare);
    std::printf("library_frame_us %.0f\n", lib);
    std::printf("bare_decode_draw_us %.0f\n", raw);
    std::printf("library_over_bare %.3f\n", lib / raw);

    // Allocations per frame.
    auto allocationsOf = [](auto &&work) {
        g_allocations = 0;
        g_counting = true;
        work();
        g_counting = false;
        return g_allocations.load();
    };
    const long libraryAllocs = allocationsOf([&] { command->DrawPreviewFrame(window, jpeg.data(), DWORD(jpeg.size())); });
    const long bareAllocs = allocationsOf([&] { BareDecodeAndDraw(factory, window, jpeg); });
    const long copyAllocs = allocationsOf([&] { LocalFree(LocalAlloc(LMEM_FIXED, jpeg.size())); });
    std::printf("allocations_per_frame_library %ld\n", libraryAllocs);
    std::printf("allocations_per_frame_bare %ld\n", bareAllocs);
    std::printf("allocations_of_the_frame_copy %ld\n", copyAllocs);
    std::printf("allocations_per_frame_besides_the_copy %ld\n", libraryAllocs - bareAllocs - copyAllocs);

    factory->Release();
    CoUninitialize();
    command->TermainateScanThread();
    command->Release();
    engine.Deactivate();
    return 0;
}
