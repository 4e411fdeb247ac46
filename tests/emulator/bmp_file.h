// bmp_file.h: a test's own writer of pictures, a grey picture as a 24-bit BMP file.
#ifndef TESTS_EMULATOR_BMP_FILE_H
#define TESTS_EMULATOR_BMP_FILE_H

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "emulator/images.h"

namespace jqtest {

// An 8-bit grey picture as a 24-bit BMP file, bottom row first as the format has it.
inline void WriteBmp(const std::filesystem::path &file, const jqemu::Picture &image) {
    const uint32_t row = (uint32_t(image.width) * 3 + 3) / 4 * 4;
    const uint32_t size = 54 + row * uint32_t(image.height);
    std::vector<uint8_t> b(size, 0);
    auto put = [&](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b[at + i] = uint8_t(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put(2, size, 4), put(10, 54, 4), put(14, 40, 4), put(18, uint32_t(image.width), 4);
    put(22, uint32_t(image.height), 4), put(26, 1, 2), put(28, 24, 2), put(34, row * uint32_t(image.height), 4);
    for (LONG y = 0; y < image.height; ++y)
        for (LONG x = 0; x < image.width; ++x)
            for (int c = 0; c < 3; ++c)
                b[54 + size_t(image.height - 1 - y) * row + size_t(x) * 3 + c] = image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
}

// A white square: a picture without a barcode.
inline jqemu::Picture WhiteImage(int side) {
    jqemu::Picture white;
    white.width = white.height = side;
    white.pixels.assign(size_t(side) * size_t(side), 0xFF);
    return white;
}

} // namespace jqtest

#endif
