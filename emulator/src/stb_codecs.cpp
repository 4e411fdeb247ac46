// stb_codecs.cpp: the camera's use of stb — picture files read with stb_image, JPEG frames and PNG
// pictures written with stb_image_write — in a file of its own, so that the two sanitizer checks
// stb itself trips (a left shift of a negative int in its JPEG coder; a copy of zero bytes to a null
// buffer for a PNG whose first data chunk is empty) are waived for stb alone (cmake/imaging_libraries.cmake).
#include "camera.h"

#include <climits>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_WINDOWS_UTF8  // host paths are UTF-8 on both targets
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace jqemu::camera {

namespace {

// stb's RGB pixels as a picture, given back to stb.
Picture Taken(stbi_uc *rgb, int w, int h) {
    Picture p;
    p.width = w;
    p.height = h;
    p.channels = 3;
    p.pixels.assign(rgb, rgb + size_t(w) * size_t(h) * 3);
    stbi_image_free(rgb);
    return p;
}

} // namespace

std::optional<Picture> LoadRgb(const std::string &hostPath) {
    int w = 0, h = 0, channels = 0;
    stbi_uc *rgb = stbi_load(hostPath.c_str(), &w, &h, &channels, 3);
    if (rgb == nullptr) return std::nullopt;
    return Taken(rgb, w, h);
}

std::optional<Picture> RgbOfFile(const std::vector<BYTE> &file, std::string *why) {
    auto fail = [&](const std::string &message) -> std::optional<Picture> {
        if (why) *why = message;
        return std::nullopt;
    };
    if (file.empty() || file.size() > size_t(INT_MAX)) return fail("not a PNG, JPEG or BMP picture");
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(file.data(), int(file.size()), &w, &h, &channels))
        return fail("not a PNG, JPEG or BMP picture");
    if (w <= 0 || h <= 0 || (unsigned long)w * (unsigned long)h > kMaxFilePixels)
        return fail("a picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is larger than " +
                    std::to_string(kMaxFilePixels) + " pixels");
    stbi_uc *rgb = stbi_load_from_memory(file.data(), int(file.size()), &w, &h, &channels, 3);
    if (rgb == nullptr) return fail(std::string("the picture does not decode: ") + stbi_failure_reason());
    return Taken(rgb, w, h);
}

namespace {
void Append(void *context, void *data, int size) {
    auto *bytes = static_cast<std::vector<BYTE> *>(context);
    const BYTE *from = static_cast<const BYTE *>(data);
    bytes->insert(bytes->end(), from, from + size);
}
} // namespace

std::vector<BYTE> JpegOf(const Picture &p, int quality) {
    std::vector<BYTE> out;
    stbi_write_jpg_to_func(Append, &out, int(p.width), int(p.height), p.channels, p.pixels.data(), quality);
    return out;
}

std::vector<BYTE> PngOf(const Picture &p) {
    std::vector<BYTE> out;
    stbi_write_png_to_func(Append, &out, int(p.width), int(p.height), p.channels, p.pixels.data(),
                           int(p.width) * p.channels);
    return out;
}

} // namespace jqemu::camera
