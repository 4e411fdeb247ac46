// image_decode.cpp: pictures decoded with zxing-cpp (files read with stb_image).
#include "emulator/images.h"

#if defined(JQEMU_IMAGES)
#include <ZXing/ReadBarcode.h>
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#include <stb/stb_image.h>
#endif

namespace jqemu {

#if defined(JQEMU_IMAGES)

namespace {

// The decoder's formats and the engine code types they are reported as.
const struct {
    ZXing::BarcodeFormat format;
    BYTE codeType;
} kFormats[] = {
    {ZXing::BarcodeFormat::Code39, 0x01},     {ZXing::BarcodeFormat::Codabar, 0x02},
    {ZXing::BarcodeFormat::Code128, 0x03},    {ZXing::BarcodeFormat::ITF, 0x06},
    {ZXing::BarcodeFormat::Code93, 0x07},     {ZXing::BarcodeFormat::UPCA, 0x08},
    {ZXing::BarcodeFormat::UPCE, 0x09},       {ZXing::BarcodeFormat::EAN8, 0x0A},
    {ZXing::BarcodeFormat::EAN13, 0x0B},      {ZXing::BarcodeFormat::PDF417, 0x11},
    {ZXing::BarcodeFormat::DataMatrix, 0x1B}, {ZXing::BarcodeFormat::QRCode, 0x1C},
    {ZXing::BarcodeFormat::MaxiCode, 0x1D},   {ZXing::BarcodeFormat::Aztec, 0x2D},
};

} // namespace

bool DecodeImage(const GreyImage &image, std::optional<Symbol> &symbol, std::string *) {
    symbol.reset();
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() < size_t(image.width) * image.height)
        return true;
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    // A Codabar symbol's data is the whole of what it holds, its start and stop characters too.
    hints.setReturnCodabarStartEnd(true);
    ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
    ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) return true;
    for (const auto &f : kFormats) {
        if (f.format != result.format()) continue;
        Symbol s;
        s.codeType = f.codeType;
        s.data.assign(result.bytes().begin(), result.bytes().end());
        symbol = s;
    }
    return true;
}

bool DecodeImageFile(const std::string &path, std::optional<Symbol> &symbol, std::string *error) {
    symbol.reset();
    int width = 0, height = 0, channels = 0;
    unsigned char *pixels = stbi_load(path.c_str(), &width, &height, &channels, 1);
    if (pixels == nullptr) {
        if (error) *error = path + ": not a readable PNG, JPEG or BMP picture (" + stbi_failure_reason() + ")";
        return false;
    }
    GreyImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(pixels, pixels + size_t(width) * height);
    stbi_image_free(pixels);
    return DecodeImage(image, symbol, error);
}

#else

namespace {
bool NoDecoder(std::string *error) {
    if (error) *error = "this build of the emulator has no picture decoder (zxing-cpp, stb)";
    return false;
}
} // namespace

bool DecodeImage(const GreyImage &, std::optional<Symbol> &symbol, std::string *error) {
    symbol.reset();
    return NoDecoder(error);
}

bool DecodeImageFile(const std::string &, std::optional<Symbol> &symbol, std::string *error) {
    symbol.reset();
    return NoDecoder(error);
}

#endif

} // namespace jqemu
