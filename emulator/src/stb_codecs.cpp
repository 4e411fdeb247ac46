// stb_codecs.cpp: the camera's use of stb — picture files read with stb_image, JPEG frames written
// with stb_image_write — in a file of its own, so that the one sanitizer check stb's JPEG coder
// trips (a left shift of a negative int, defined since C++20) is waived for stb alone (CMakeLists).
#include "camera.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_WINDOWS_UTF8  // host paths are UTF-8 on both targets
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace jqemu::camera {

std::optional<Picture> LoadRgb(const std::string &hostPath) {
    int w = 0, h = 0, channels = 0;
    stbi_uc *rgb = stbi_load(hostPath.c_str(), &w, &h, &channels, 3);
    if (rgb == nullptr) return std::nullopt;
    Picture p;
    p.width = w;
    p.height = h;
    p.channels = 3;
    p.pixels.assign(rgb, rgb + size_t(w) * size_t(h) * 3);
    stbi_image_free(rgb);
    return p;
}

std::vector<BYTE> JpegOf(const Picture &p, int quality) {
    std::vector<BYTE> out;
    auto append = [](void *context, void *data, int size) {
        auto *bytes = static_cast<std::vector<BYTE> *>(context);
        const BYTE *from = static_cast<const BYTE *>(data);
        bytes->insert(bytes->end(), from, from + size);
    };
    stbi_write_jpg_to_func(append, &out, int(p.width), int(p.height), p.channels, p.pixels.data(), quality);
    return out;
}

} // namespace jqemu::camera
