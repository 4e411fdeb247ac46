// imaging_support.h: the fixture of the preview and capture tests.
#ifndef TESTS_LIBRARY_SUPPORT_IMAGING_SUPPORT_H
#define TESTS_LIBRARY_SUPPORT_IMAGING_SUPPORT_H

#include "controller/imager_app.h"
#include "support/library_fixture.h"
#include "support/preview_window.h"

namespace jqtest {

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

} // namespace jqtest

#endif
