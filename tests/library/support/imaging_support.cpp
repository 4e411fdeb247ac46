// imaging_support.cpp: the preview and capture tests' fixture.
#include "support/imaging_support.h"

namespace jqtest {

void ImagingTest::SetUp() {
    LibraryTest::SetUp();
    engine.SetFrameRate(30);
    WriteDeviceFile(u"\\Nand\\placeholder", {});  // the folder the captures go to
    OpenEngine();
}

bool ImagingTest::WaitFramesHandled(size_t frames, DWORD timeoutMs) const {
    return engine.WaitForRequest(IOCTL_SDL_SET_IMAGE_BUFFER, frames + 1, timeoutMs);
}

bool ImagingTest::WaitPreviewThreadEnded(DWORD timeoutMs) const {
    return jqplat::WaitFor(
        [] {
            CSE4500_COMMAND *command = Controller()->Command();
            return command == nullptr || !command->IsPreviewThreadRunning();
        },
        timeoutMs, 10);
}

} // namespace jqtest
