// render_zint.cpp: barcodes drawn with zint — the camera's scene symbols and the pictures made from
// text (RenderSymbol) — through the one symbology table (symbologies.h).
#include "camera.h"
#include "emulator/images.h"
#include "gs1.h"
#include "symbologies.h"

#if defined(JQEMU_HAVE_ZINT)
#include <zint.h>
#endif

namespace jqemu {

#if defined(JQEMU_HAVE_ZINT)

namespace {

// What zint is given: the data as they are, a GS1 element string with its identifiers in brackets,
// or the GTIN of a DataBar, which zint takes without its "01".
enum class ZintInput { Data, Gs1, Gtin };

constexpr int BARCODE_NONE = -1;  // a row zint does not draw

struct ZintRow {
    int symbology;
    ZintInput input;
};
// In the order of CodeTypes(), which is made from the same table.
const ZintRow kZintRows[] = {
#define JQEMU_ZINT_ROW_(name, code, enable, gs1, zint, input, zxing, digit) {BARCODE_##zint, ZintInput::input},
    JQEMU_SYMBOLOGY_TABLE(JQEMU_ZINT_ROW_)
#undef JQEMU_ZINT_ROW_
};

// The text zint takes for the symbol, with its input mode; nothing (with 'error') when the data
// are not of the form the symbology holds.
std::optional<std::string> ZintText(const ZintRow &row, const Symbol &s, int &mode, std::string *error) {
    mode = DATA_MODE;
    if (row.input == ZintInput::Data) return std::string(s.data.begin(), s.data.end());
    std::optional<std::vector<gs1::Element>> elements = gs1::Parse(s.data);
    if (!elements) {
        if (error) *error = "the data are not a GS1 element string (application identifiers and values)";
        return std::nullopt;
    }
    if (row.input == ZintInput::Gtin) {
        if (elements->size() != 1 || (*elements)[0].ai != "01") {
            if (error) *error = "GS1 DataBar holds one GTIN: \"01\" and 14 digits";
            return std::nullopt;
        }
        return (*elements)[0].value;
    }
    mode = GS1_MODE;
    return gs1::Bracketed(*elements);
}

} // namespace

std::optional<Picture> camera::DrawSymbol(const Symbol &s, float scale, bool quietZones, std::string *error) {
    const CodeTypeInfo *row = SymbologyOf(s);
    const ZintRow *zint = row != nullptr ? &kZintRows[row - CodeTypes().data()] : nullptr;
    if (zint == nullptr || zint->symbology == BARCODE_NONE) {
        if (error) *error = "code type " + std::to_string(s.codeType) + " is not one zint is asked to draw";
        return std::nullopt;
    }
    int mode = DATA_MODE;
    std::optional<std::string> text = ZintText(*zint, s, mode, error);
    if (!text) return std::nullopt;
    zint_symbol *z = ZBarcode_Create();
    if (z == nullptr) {
        if (error) *error = "zint: out of memory";
        return std::nullopt;
    }
    z->symbology = zint->symbology;
    z->input_mode = mode;
    z->show_hrt = 0;  // no human-readable text: the engine reads bars, and fonts would vary
    z->scale = scale;
    if (quietZones) z->output_options |= BARCODE_QUIET_ZONES;
    std::optional<Picture> out;
    if (ZBarcode_Encode_and_Buffer(z, reinterpret_cast<const unsigned char *>(text->data()), int(text->size()), 0) <
            ZINT_ERROR &&
        z->bitmap) {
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
}

#else

std::optional<Picture> camera::DrawSymbol(const Symbol &, float, bool, std::string *error) {
    if (error) *error = "this build of the emulator has no symbol renderer (zint)";
    return std::nullopt;
}

#endif

bool RenderSymbol(const Symbol &symbol, Picture &image, std::string *error) {
    // Four pixels a module, quiet zones round: a picture a decoder reads back from a file.
    std::optional<Picture> drawn = camera::DrawSymbol(symbol, 2.0f, true, error);
    image = drawn ? std::move(*drawn) : Picture();
    return drawn.has_value();
}

bool RenderSymbol(BYTE codeType, const std::vector<BYTE> &data, Picture &image, std::string *error) {
    Symbol symbol{codeType, data};
    return RenderSymbol(symbol, image, error);
}

} // namespace jqemu
