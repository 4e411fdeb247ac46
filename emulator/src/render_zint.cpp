// render_zint.cpp: barcodes drawn with zint — the camera's scene symbols and the pictures made from
// text (RenderSymbol) — through the one code-type table of tables.cpp.
#include "camera.h"
#include "emulator/images.h"

#if defined(JQEMU_HAVE_ZINT)
#include <zint.h>
#endif

namespace jqemu {

std::optional<Picture> camera::DrawSymbol(BYTE codeType, const std::vector<BYTE> &data, float scale, bool quietZones,
                                          std::string *error) {
#if defined(JQEMU_HAVE_ZINT)
    std::optional<int> symbology = ZintSymbologyOf(codeType);
    if (!symbology) {
        if (error) *error = "code type " + std::to_string(codeType) + " is not one zint is asked to draw";
        return std::nullopt;
    }
    zint_symbol *z = ZBarcode_Create();
    if (z == nullptr) {
        if (error) *error = "zint: out of memory";
        return std::nullopt;
    }
    z->symbology = *symbology;
    z->input_mode = DATA_MODE;
    z->show_hrt = 0;  // no human-readable text: the engine reads bars, and fonts would vary
    z->scale = scale;
    if (quietZones) z->output_options |= BARCODE_QUIET_ZONES;
    std::optional<Picture> out;
    if (ZBarcode_Encode_and_Buffer(z, data.data(), int(data.size()), 0) < ZINT_ERROR && z->bitmap) {
        Picture p;
        p.width = z->bitmap_width;
        p.height = z->bitmap_height;
        p.channels = 1;
        p.pixels.resize(size_t(p.width) * size_t(p.height));
        for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = z->bitmap[3 * i];  // black or white
        out = std::move(p);
    } else if (error) {
        *error = std::string("zint: ") + z->errtxt;
    }
    ZBarcode_Delete(z);
    return out;
#else
    (void)codeType, (void)data, (void)scale, (void)quietZones;
    if (error) *error = "this build of the emulator has no symbol renderer (zint)";
    return std::nullopt;
#endif
}

bool RenderSymbol(BYTE codeType, const std::vector<BYTE> &data, Picture &image, std::string *error) {
    // Four pixels a module, quiet zones round: a picture a decoder reads back from a file.
    std::optional<Picture> drawn = camera::DrawSymbol(codeType, data, 2.0f, true, error);
    image = drawn ? std::move(*drawn) : Picture();
    return drawn.has_value();
}

} // namespace jqemu
