// png_file.cpp: jqplat::SavePng (platform/emulation.h) for both platform layers, with stb_image_write.
#include "layer_build.h"

#include "platform/emulation.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBIW_WINDOWS_UTF8  // host paths are UTF-8 on both targets
#include <stb_image_write.h>

JQ_COMMON_EXPORT bool jqplat::SavePng(const Pixels &pixels, const std::string &hostPath) {
    if (pixels.width <= 0 || pixels.height <= 0 || pixels.rgb.size() < size_t(pixels.width) * pixels.height * 3)
        return false;
    return stbi_write_png(hostPath.c_str(), int(pixels.width), int(pixels.height), 3, pixels.rgb.data(),
                          int(pixels.width * 3)) != 0;
}
