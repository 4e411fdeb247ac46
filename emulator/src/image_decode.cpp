// image_decode.cpp: pictures decoded with zxing-cpp (files read as the camera reads them, with stb).
//
// zxing-cpp 1.4 as Debian builds it stops the process with a failed assertion when it reads several
// linear barcodes at once and one of them spans more than a couple of scan lines (a tall Code 128,
// two alike EAN-13s, any stacked DataBar). So only the matrix symbologies are read all at once;
// linear ones are read one at a time, each painted over before looking for the next.
#include "camera.h"
#include "emulator/images.h"
#include "gs1.h"
#include "symbologies.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(JQEMU_HAVE_ZXING)
#include <ZXing/ReadBarcode.h>
#endif

namespace jqemu {

#if defined(JQEMU_HAVE_ZXING)

namespace {

struct ZxingRow {
    ZXing::BarcodeFormat format;
    char digit;  // the data's first digit that picks this row, or 0
};
// In the order of CodeTypes(), which is made from the same table.
const ZxingRow kZxingRows[] = {
#define JQEMU_ZXING_ROW_(name, code, enable, gs1, zint, input, zxing, digit) {ZXing::BarcodeFormat::zxing, digit},
    JQEMU_SYMBOLOGY_TABLE(JQEMU_ZXING_ROW_)
#undef JQEMU_ZXING_ROW_
};

// The symbology identifiers of GS1 data (FNC1 in the first position): Code 128 ]C1, DataBar ]e0,
// Data Matrix ]d2, QR Code ]Q3.
bool IsGs1(const std::string &identifier) {
    return identifier == "]C1" || identifier == "]e0" || identifier == "]d2" || identifier == "]Q3";
}

// A read as the symbol the engine reports, or nothing for a format the engine has no code type for.
std::optional<Symbol> SymbolOf(const ZXing::Result &r) {
    std::vector<BYTE> data(r.bytes().begin(), r.bytes().end());
    const bool gs1 = IsGs1(r.symbologyIdentifier());
    // zxing-cpp 1.4 gives a DataBar's GTIN without its application identifier, and DataBar
    // Expanded as text with the identifiers in parentheses; an engine reports the element string.
    if (r.format() == ZXing::BarcodeFormat::DataBar && data.size() == 14) data.insert(data.begin(), {'0', '1'});
    if (r.format() == ZXing::BarcodeFormat::DataBarExpanded && !data.empty() && data[0] == '(') {
        if (auto elements = gs1::ParseParenthesised(std::string(data.begin(), data.end()))) data = gs1::Join(*elements);
    }
    const std::vector<CodeTypeInfo> &types = CodeTypes();
    const CodeTypeInfo *match = nullptr;
    for (size_t i = 0; i < types.size(); ++i) {
        const ZxingRow &z = kZxingRows[i];
        if (z.format != r.format() || (z.digit != 0 && (data.empty() || data[0] != BYTE(z.digit)))) continue;
        if (types[i].gs1 == gs1) {
            match = &types[i];
            break;
        }
        if (match == nullptr) match = &types[i];
    }
    if (match == nullptr) return std::nullopt;
    Symbol s;
    s.codeType = match->codeType;
    s.gs1 = match->gs1;
    s.data = std::move(data);
    return s;
}

struct Box {
    int left, top, right, bottom;  // inclusive
};

Box BoxOf(const ZXing::Position &p) {
    Box b{p[0].x, p[0].y, p[0].x, p[0].y};
    for (const auto &corner : p) {
        b.left = std::min(b.left, corner.x);
        b.top = std::min(b.top, corner.y);
        b.right = std::max(b.right, corner.x);
        b.bottom = std::max(b.bottom, corner.y);
    }
    return b;
}

void Place(Symbol &s, const Box &b, const Picture &image) {
    // zxing-cpp 1.4 leaves a MaxiCode's position at the origin.
    if (b.right <= b.left && b.bottom <= b.top) return;
    s.position = ViewPoint{(b.left + b.right) / 2.0 / double(image.width), (b.top + b.bottom) / 2.0 / double(image.height)};
}

// Grey value changes of more than a quarter of the range along a row (or a column) of the box.
int Edges(const Picture &g, const Box &b, int line, bool horizontal) {
    int edges = 0;
    const int from = horizontal ? b.left : b.top, to = horizontal ? b.right : b.bottom;
    int previous = -1;
    for (int i = from; i <= to; ++i) {
        const int x = horizontal ? i : line, y = horizontal ? line : i;
        const int v = g.pixels[size_t(y) * size_t(g.width) + size_t(x)];
        if (previous >= 0 && std::abs(v - previous) > 64) ++edges;
        previous = v;
    }
    return edges;
}

// Paints a linear barcode white: a read gives the scan lines it was found on, and the barcode goes
// on across them (up and down for a horizontal one) as long as the lines are as busy as those.
// Returns the box painted, the barcode's extent.
Box PaintOver(Picture &g, Box b) {
    b.left = std::clamp(b.left, 0, int(g.width) - 1);
    b.right = std::clamp(b.right, 0, int(g.width) - 1);
    b.top = std::clamp(b.top, 0, int(g.height) - 1);
    b.bottom = std::clamp(b.bottom, 0, int(g.height) - 1);
    const bool horizontal = b.right - b.left >= b.bottom - b.top;
    const int reference = Edges(g, b, horizontal ? (b.top + b.bottom) / 2 : (b.left + b.right) / 2, horizontal);
    auto busy = [&](int line) { return Edges(g, b, line, horizontal) * 2 >= reference; };
    if (horizontal) {
        while (b.top > 0 && busy(b.top - 1)) --b.top;
        while (b.bottom + 1 < g.height && busy(b.bottom + 1)) ++b.bottom;
    } else {
        while (b.left > 0 && busy(b.left - 1)) --b.left;
        while (b.right + 1 < g.width && busy(b.right + 1)) ++b.right;
    }
    // A margin round it, so that no guard bar is left to be read as a barcode of its own.
    const int mx = std::max(4, (b.right - b.left) / 16), my = std::max(4, (b.bottom - b.top) / 16);
    const Box painted{std::max(0, b.left - mx), std::max(0, b.top - my), std::min(int(g.width) - 1, b.right + mx),
                      std::min(int(g.height) - 1, b.bottom + my)};
    for (int y = painted.top; y <= painted.bottom; ++y)
        std::memset(&g.pixels[size_t(y) * size_t(g.width) + size_t(painted.left)], 0xFF,
                    size_t(painted.right - painted.left + 1));
    return b;
}

constexpr int kMostLinearSymbols = 16;

void Read(Picture grey, const Picture &image, std::vector<Symbol> &symbols) {
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    // A Codabar symbol's data is the whole of what it holds, its start and stop characters too.
    hints.setReturnCodabarStartEnd(true);
    hints.setFormats(ZXing::BarcodeFormat::MatrixCodes);
    const ZXing::ImageView view(grey.pixels.data(), int(grey.width), int(grey.height), ZXing::ImageFormat::Lum);
    for (const ZXing::Result &r : ZXing::ReadBarcodes(view, hints)) {
        if (!r.isValid()) continue;
        std::optional<Symbol> s = SymbolOf(r);
        if (!s) continue;
        Place(*s, BoxOf(r.position()), image);
        symbols.push_back(*s);
    }
    hints.setFormats(ZXing::BarcodeFormat::LinearCodes);
    for (int n = 0; n < kMostLinearSymbols; ++n) {
        const ZXing::Result r = ZXing::ReadBarcode(view, hints);  // the view is of 'grey', painted over as we go
        if (!r.isValid()) break;
        const Box extent = PaintOver(grey, BoxOf(r.position()));
        std::optional<Symbol> s = SymbolOf(r);
        if (!s) continue;
        Place(*s, extent, image);
        symbols.push_back(*s);
    }
}

} // namespace

bool DecodeImage(const Picture &picture, std::vector<Symbol> &symbols, std::string *, const DecodeOptions &options) {
    symbols.clear();
    Picture grey = picture.channels == 3 ? camera::GreyOf(picture) : picture;
    if (grey.width <= 0 || grey.height <= 0 || grey.channels != 1 ||
        grey.pixels.size() < size_t(grey.width) * size_t(grey.height))
        return true;
    Read(grey, grey, symbols);
    if (options.tryInverted) {
        for (BYTE &p : grey.pixels) p = BYTE(255 - p);
        Read(grey, grey, symbols);
    }
    std::vector<Symbol> ordered;
    for (size_t i : ReadingOrder(symbols)) ordered.push_back(symbols[i]);
    symbols.swap(ordered);
    return true;
}

bool DecodeImageFile(const std::string &path, std::vector<Symbol> &symbols, std::string *error,
                     const DecodeOptions &options) {
    symbols.clear();
    std::optional<Picture> rgb = camera::LoadRgb(path);
    if (!rgb) {
        if (error) *error = path + ": not a readable PNG, JPEG or BMP picture";
        return false;
    }
    return DecodeImage(*rgb, symbols, error, options);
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

bool DecodeImage(const Picture &, std::vector<Symbol> &symbols, std::string *error, const DecodeOptions &) {
    symbols.clear();
    return NoDecoder(error);
}

bool DecodeImageFile(const std::string &, std::vector<Symbol> &symbols, std::string *error, const DecodeOptions &) {
    symbols.clear();
    return NoDecoder(error);
}

bool DecodeImageBytes(const std::vector<BYTE> &, std::optional<Symbol> &symbol, std::string *error) {
    symbol.reset();
    return NoDecoder(error);
}

#endif

bool DecodeImage(const Picture &image, std::optional<Symbol> &symbol, std::string *error) {
    std::vector<Symbol> symbols;
    bool ok = DecodeImage(image, symbols, error);
    symbol = symbols.empty() ? std::nullopt : std::optional<Symbol>(symbols.front());
    return ok;
}

bool DecodeImageFile(const std::string &path, std::optional<Symbol> &symbol, std::string *error) {
    std::vector<Symbol> symbols;
    bool ok = DecodeImageFile(path, symbols, error);
    symbol = symbols.empty() ? std::nullopt : std::optional<Symbol>(symbols.front());
    return ok;
}

} // namespace jqemu
