// framebuffer.h: the Linux emulation's window framebuffers, for tests and tools (C++17; src/ never
// includes it). Every window has a framebuffer as large as its client area, black at first, behind
// the device contexts of GetDC; IImage::Draw paints into it, and jqplat::WindowPixels
// (platform/emulation.h) reads it. GetDC(NULL) draws into a 240 x 320 screen of its own, which no
// window shows. Each window has its own pixels: a child's drawing does not appear in its parent's.
#ifndef PLATFORM_POSIX_FRAMEBUFFER_H
#define PLATFORM_POSIX_FRAMEBUFFER_H

#include "platform/emulation.h"

#pragma GCC visibility push(default)
namespace jqplat {

// How many drawing operations have painted into the window; 0 for a window that does not exist.
DWORD WindowDraws(HWND hwnd);

} // namespace jqplat
#pragma GCC visibility pop

#endif
