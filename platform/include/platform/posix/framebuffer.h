// framebuffer.h: what the Linux emulation's windows show, for tests and tools (C++17; src/ never
// includes it). Every window has a framebuffer as large as its client area, black at first, behind
// the device contexts of GetDC; IImage::Draw paints into it. GetDC(NULL) draws into a 240 x 320
// screen of its own, which no window shows. Each window has its own pixels: a child's drawing does
// not appear in its parent's.
#ifndef PLATFORM_POSIX_FRAMEBUFFER_H
#define PLATFORM_POSIX_FRAMEBUFFER_H

#include <optional>
#include <string>
#include <vector>

#include "platform/winapi.h"

#pragma GCC visibility push(default)
namespace jqplat {

struct Pixels {
    LONG width = 0;
    LONG height = 0;
    std::vector<BYTE> rgb;  // top-down rows of width x 3 bytes: red, green, blue

    const BYTE *At(LONG x, LONG y) const { return rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3; }
};

// The client area's pixels as they are now; nothing for a window that does not exist.
std::optional<Pixels> WindowPixels(HWND hwnd);
// How many drawing operations have painted into the window; 0 for a window that does not exist.
DWORD WindowDraws(HWND hwnd);
// Writes pixels as a PNG file at a host path; false when the file cannot be written.
bool SavePng(const Pixels &pixels, const std::string &hostPath);

} // namespace jqplat
#pragma GCC visibility pop

#endif
