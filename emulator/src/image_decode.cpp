// image_decode.cpp: pictures decoded with zxing-cpp (files read as the camera reads them, with stb).
#include "camera.h"
#include "emulator/images.h"

#if defined(JQEMU_HAVE_ZXING)
#include <ZXing/ReadBarcode.h>
#endif

namespace jqemu {

#if defined(JQEMU_HAVE_ZXING)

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

bool DecodeImage(const Picture &picture, std::optional<Symbol> &symbol, std::string *) {
    symbol.reset();
    const Picture image = picture.channels == 3 ? camera::GreyOf(picture) : picture;
    if (image.width <= 0 || image.height <= 0 || image.channels != 1 ||
        image.pixels.size() < size_t(image.width) * size_t(image.height))
        return true;
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    // A Codabar symbol's data is the whole of what it holds, its start and stop characters too.
    hints.setReturnCodabarStartEnd(true);
    ZXing::ImageView view(image.pixels.data(), int(image.width), int(image.height), ZXing::ImageFormat::Lum);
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
    std::optional<Picture> rgb = camera::LoadRgb(path);
    if (!rgb) {
        if (error) *error = path + ": not a readable PNG, JPEG or BMP picture";
        return false;
    }
    return DecodeImage(*rgb, symbol, error);
}

bool DecodeImageBytes(const std::vector<BYTE> &file, std::optional<Symbol> &symbol, std::string *error) {
    symbol.reset();
    std::optional<Picture> rgb = camera::RgbOfFile(file, error);
    return rgb && DecodeImage(*rgb, symbol, error);
}

#else

namespace {
bool NoDecoder(std::string *error) {
    if (error) *error = "this build of the emulator has no picture decoder (zxing-cpp)";
    return false;
}
} // namespace

bool DecodeImage(const Picture &, std::optional<Symbol> &symbol, std::string *error) {
    symbol.reset();
    return NoDecoder(error);
}

bool DecodeImageFile(const std::string &, std::optional<Symbol> &symbol, std::string *error) {
    symbol.reset();
    return NoDecoder(error);
}

bool DecodeImageBytes(const std::vector<BYTE> &, std::optional<Symbol> &symbol, std::string *error) {
    symbol.reset();
    return NoDecoder(error);
}

#endif

} // namespace jqemu
