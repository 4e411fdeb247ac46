// imaging_support.h: helpers of the preview and capture tests — shown windows of a given client
// size owned by a thread that pumps their messages, what a window shows, and the fixture.
#ifndef TESTS_LIBRARY_SUPPORT_IMAGING_SUPPORT_H
#define TESTS_LIBRARY_SUPPORT_IMAGING_SUPPORT_H

#include <optional>
#include <string>

#include "controller/imager_app.h"
#include "support/library_fixture.h"

namespace libtest {

// A shown top-level window whose client area is width x height, painted black, owned by a thread
// of its own that pumps messages for the rest of the process. One window per size is kept: under
// Wine, destroying a shown window waits seconds for the X server. On Linux the fixture's desktop
// reset destroys it, and the next call makes a new one.
HWND ShownWindow(LONG width, LONG height);

// The rectangle of the pixels that pass 'match' in what the window shows, or nothing when none does.
std::optional<RECT> BoundsOf(const jqplat::Pixels &pixels, bool (*match)(const BYTE *rgb));
bool IsLight(const BYTE *rgb);  // every channel at least 200
bool IsDark(const BYTE *rgb);   // every channel at most 80

// The fixture: the engine open, the camera at a known rate.
class ImagingTest : public LibraryTest {
protected:
    static constexpr LPCWSTR kShot = TEXT("\\Nand\\shot.img");
    static constexpr const char16_t *kShotPath = u"\\Nand\\shot.img";

    void SetUp() override;
    static CSE4500_SW *Controller() { return ImagerApp().Controller(); }
    // Waits until the library has handed the image buffer back after 'frames' frames of a preview
    // (one SET_IMAGE_BUFFER at the session's start, one after each frame).
    bool WaitFramesHandled(size_t frames, DWORD timeoutMs = 5000) const;
    // Waits until no ThreadVideo runs.
    bool WaitPreviewThreadEnded(DWORD timeoutMs) const;
};

} // namespace libtest

#endif
