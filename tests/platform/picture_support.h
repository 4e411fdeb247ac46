// picture_support.h: picture files in memory for the imaging tests, written by stb_image_write from
// top-down rows of RGB or RGBA bytes.
#ifndef TESTS_PLATFORM_PICTURE_SUPPORT_H
#define TESTS_PLATFORM_PICTURE_SUPPORT_H

#include <vector>

#include "platform/winapi.h"

namespace jqtest {

using Bytes = std::vector<BYTE>;

Bytes PngOf(int width, int height, int channels, const Bytes &pixels);
Bytes BmpOf(int width, int height, const Bytes &rgb);
Bytes JpegOf(int width, int height, const Bytes &rgb, int quality);

} // namespace jqtest

#endif
