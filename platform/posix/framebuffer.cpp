// framebuffer.cpp: device contexts of the emulated desktop and the window framebuffers behind them
// (platform/posix/framebuffer.h), read by jqplat::WindowPixels.
//
// GetDC hands out a device context of its own for each call; ReleaseDC takes it back (1) when it
// belongs to that window, else answers 0, as Windows does. A released device context draws nowhere.
#include "desktop_internal.h"
#include "platform/emulation.h"
#include "platform/posix/framebuffer.h"

namespace jqplat::detail::desk {

namespace {

// The screen GetDC(NULL) reaches: the QVGA portrait screen of a handheld, as window.cpp's default.
constexpr LONG kScreenWidth = 240;
constexpr LONG kScreenHeight = 320;

// A framebuffer of the given size, reusing 'fb' when it already has it. With the desktop lock held.
std::shared_ptr<Framebuffer> Sized(std::shared_ptr<Framebuffer> &fb, LONG width, LONG height) {
    if (!fb) fb = std::make_shared<Framebuffer>();
    std::lock_guard<std::mutex> lock(fb->mutex);
    if (fb->width != width || fb->height != height) {
        fb->width = width;
        fb->height = height;
        fb->bgrx.assign(size_t(width) * size_t(height) * 4, 0);
    }
    return fb;
}

std::shared_ptr<Framebuffer> OfWindowLocked(HWND hwnd) {
    if (hwnd == NULL) return Sized(Desk().screen, kScreenWidth, kScreenHeight);
    Window *w = Find(hwnd);
    return w ? Sized(w->framebuffer, w->width, w->height) : nullptr;
}

} // namespace

void ResetDeviceContexts() {
    Desktop &d = Desk();
    d.dcs.clear();
    d.screen.reset();
}

std::shared_ptr<Framebuffer> FramebufferOfDc(HDC hdc) {
    Lock lock;
    auto it = Desk().dcs.find(hdc);
    return it == Desk().dcs.end() ? nullptr : OfWindowLocked(it->second);
}

} // namespace jqplat::detail::desk

using namespace jqplat::detail::desk;

PLATFORM_API HDC WINAPI GetDC(HWND hWnd) {
    Lock lock;
    if (hWnd && !Find(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return NULL;
    }
    Desktop &d = Desk();
    // Values apart from window handles, never 0, never reused until they wrap.
    d.nextDc = (d.nextDc + 1) & 0xFFFFFu;
    HDC dc = reinterpret_cast<HDC>(uintptr_t(0x0DC00000u) | (uintptr_t(d.nextDc ? d.nextDc : 1) << 2));
    d.dcs[dc] = hWnd;
    return dc;
}

PLATFORM_API int WINAPI ReleaseDC(HWND hWnd, HDC hDC) {
    Lock lock;
    auto it = Desk().dcs.find(hDC);
    if (it == Desk().dcs.end() || it->second != hWnd) return 0;
    Desk().dcs.erase(it);
    return 1;
}

namespace jqplat {

std::optional<Pixels> WindowPixels(HWND hwnd) {
    std::shared_ptr<Framebuffer> fb;
    {
        Lock lock;
        if (!hwnd || !Find(hwnd)) return std::nullopt;
        fb = OfWindowLocked(hwnd);
    }
    Pixels pixels;
    std::lock_guard<std::mutex> hold(fb->mutex);
    pixels.width = fb->width;
    pixels.height = fb->height;
    pixels.rgb.resize(size_t(fb->width) * size_t(fb->height) * 3);
    const BYTE *from = fb->bgrx.data();
    for (BYTE *to = pixels.rgb.data(), *end = to + pixels.rgb.size(); to != end; to += 3, from += 4) {
        to[0] = from[2];
        to[1] = from[1];
        to[2] = from[0];
    }
    return pixels;
}

DWORD WindowDraws(HWND hwnd) {
    std::shared_ptr<Framebuffer> fb;
    {
        Lock lock;
        Window *w = hwnd ? Find(hwnd) : nullptr;
        if (!w || !w->framebuffer) return 0;
        fb = w->framebuffer;
    }
    std::lock_guard<std::mutex> hold(fb->mutex);
    return fb->draws;
}

} // namespace jqplat
