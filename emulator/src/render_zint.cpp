// render_zint.cpp: symbols drawn with zint, for pictures made from text.
#include "emulator/images.h"

#if defined(JQEMU_IMAGES)
#include <zint.h>
#endif

namespace jqemu {

#if defined(JQEMU_IMAGES)

namespace {

// The engine code types drawn, and zint's symbology for each.
const struct {
    BYTE codeType;
    int zint;
} kDrawn[] = {
    {0x01, BARCODE_CODE39}, {0x02, BARCODE_CODABAR}, {0x03, BARCODE_CODE128}, {0x06, BARCODE_C25INTER},
    {0x07, BARCODE_CODE93}, {0x08, BARCODE_UPCA},    {0x0A, BARCODE_EANX},    {0x0B, BARCODE_EANX},
    {0x11, BARCODE_PDF417}, {0x1B, BARCODE_DATAMATRIX}, {0x1C, BARCODE_QRCODE}, {0x2D, BARCODE_AZTEC},
};

} // namespace

bool RenderSymbol(BYTE codeType, const std::vector<BYTE> &data, GreyImage &image, std::string *error) {
    image = GreyImage();
    int zint = 0;
    for (const auto &d : kDrawn)
        if (d.codeType == codeType) zint = d.zint;
    if (zint == 0) {
        if (error) *error = "code type " + std::to_string(codeType) + " is not one zint is asked to draw";
        return false;
    }
    zint_symbol *symbol = ZBarcode_Create();
    if (symbol == nullptr) {
        if (error) *error = "zint: out of memory";
        return false;
    }
    symbol->symbology = zint;
    symbol->input_mode = DATA_MODE;
    symbol->scale = 2.0f;
    symbol->show_hrt = 0;
    symbol->output_options |= BARCODE_QUIET_ZONES;
    int result = ZBarcode_Encode_and_Buffer(symbol, data.data(), int(data.size()), 0);
    bool ok = result < ZINT_ERROR;
    if (ok) {
        // The bitmap is 8-bit RGB; the symbol is black on white, so one channel is its grey.
        image.width = symbol->bitmap_width;
        image.height = symbol->bitmap_height;
        image.pixels.resize(size_t(image.width) * image.height);
        for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = symbol->bitmap[3 * i];
    } else if (error) {
        *error = std::string("zint: ") + symbol->errtxt;
    }
    ZBarcode_Delete(symbol);
    return ok;
}

#else

bool RenderSymbol(BYTE, const std::vector<BYTE> &, GreyImage &image, std::string *error) {
    image = GreyImage();
    if (error) *error = "this build of the emulator has no symbol renderer (zint)";
    return false;
}

#endif

} // namespace jqemu
