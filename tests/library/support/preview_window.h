// preview_window.h: windows to preview into — shown windows of a given client size owned by a
// thread that pumps their messages — and the bounds of what they show. Only the platform's API: the
// library tests and the tests of the Windows DLL share it.
#ifndef TESTS_LIBRARY_SUPPORT_PREVIEW_WINDOW_H
#define TESTS_LIBRARY_SUPPORT_PREVIEW_WINDOW_H

#include <optional>

#include "platform/emulation.h"
#include "platform/winapi.h"

namespace jqtest {

// A shown top-level window whose client area is width x height, painted black, owned by a thread
// of its own that pumps messages for the rest of the process. One window per size is kept: under
// Wine, destroying a shown window waits seconds for the X server. On Linux the fixture's desktop
// reset destroys it, and the next call makes a new one.
HWND ShownWindow(LONG width, LONG height);

// The rectangle of the pixels that pass 'match' in what the window shows, or nothing when none does.
std::optional<RECT> BoundsOf(const jqplat::Pixels &pixels, bool (*match)(const BYTE *rgb));
bool IsLight(const BYTE *rgb);  // every channel at least 200
bool IsDark(const BYTE *rgb);   // every channel at most 80

} // namespace jqtest

#endif
