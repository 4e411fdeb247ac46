// picture_support.cpp: the stb_image_write side of picture_support.h, in a file of its own so that
// the sanitizer check stb's JPEG coder trips is waived for it alone (jq_stb_jpeg_writer).
#include "picture_support.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace jqtest {

namespace {
void Append(void *context, void *data, int size) {
    Bytes *out = static_cast<Bytes *>(context);
    out->insert(out->end(), static_cast<BYTE *>(data), static_cast<BYTE *>(data) + size);
}
} // namespace

Bytes PngOf(int width, int height, int channels, const Bytes &pixels) {
    Bytes out;
    stbi_write_png_to_func(Append, &out, width, height, channels, pixels.data(), width * channels);
    return out;
}

Bytes BmpOf(int width, int height, const Bytes &rgb) {
    Bytes out;
    stbi_write_bmp_to_func(Append, &out, width, height, 3, rgb.data());
    return out;
}

Bytes JpegOf(int width, int height, const Bytes &rgb, int quality) {
    Bytes out;
    stbi_write_jpg_to_func(Append, &out, width, height, 3, rgb.data(), quality);
    return out;
}

} // namespace jqtest
