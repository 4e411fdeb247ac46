// pictures_decode_test.cpp: pictures in front of the engine — every barcode in a picture is found,
// where it is, turned, scaled or light on dark; single decode then reads the one nearest the centre
// and multi-decode all of them.
#include <algorithm>
#include <string>

#include "emulator/images.h"
#include "sdl_client.h"

namespace {

using jqemu::Bytes;
using jqemu::Picture;
using jqemu::Symbol;

Picture Canvas(LONG width, LONG height) {
    Picture p;
    p.width = width;
    p.height = height;
    p.pixels.assign(size_t(width) * size_t(height), 0xFF);
    return p;
}

// Draws the symbol with zint and pastes it with its centre at (cx, cy) of the canvas.
void Put(Picture &canvas, const Symbol &s, LONG cx, LONG cy) {
    Picture drawn;
    std::string why;
    ASSERT_TRUE(jqemu::RenderSymbol(s, drawn, &why)) << why;
    const LONG left = cx - drawn.width / 2, top = cy - drawn.height / 2;
    for (LONG y = 0; y < drawn.height; ++y)
        for (LONG x = 0; x < drawn.width; ++x)
            if (left + x >= 0 && left + x < canvas.width && top + y >= 0 && top + y < canvas.height)
                canvas.pixels[size_t(top + y) * size_t(canvas.width) + size_t(left + x)] =
                    drawn.pixels[size_t(y) * size_t(drawn.width) + size_t(x)];
}

Picture Turned(const Picture &p) {  // a quarter turn clockwise
    Picture t = Canvas(p.height, p.width);
    for (LONG y = 0; y < p.height; ++y)
        for (LONG x = 0; x < p.width; ++x)
            t.pixels[size_t(x) * size_t(t.width) + size_t(p.height - 1 - y)] = p.pixels[size_t(y) * size_t(p.width) + size_t(x)];
    return t;
}

Picture Scaled(const Picture &p, int k) {
    Picture s = Canvas(p.width * k, p.height * k);
    for (LONG y = 0; y < s.height; ++y)
        for (LONG x = 0; x < s.width; ++x)
            s.pixels[size_t(y) * size_t(s.width) + size_t(x)] = p.pixels[size_t(y / k) * size_t(p.width) + size_t(x / k)];
    return s;
}

Picture Inverted(Picture p) {
    for (BYTE &v : p.pixels) v = BYTE(255 - v);
    return p;
}

std::vector<Symbol> Decode(const Picture &p, jqemu::DecodeOptions options = {}) {
    std::vector<Symbol> symbols;
    std::string why;
    EXPECT_TRUE(jqemu::DecodeImage(p, symbols, &why, options)) << why;
    return symbols;
}

std::vector<std::string> Texts(const std::vector<Symbol> &symbols) {
    std::vector<std::string> texts;
    for (const Symbol &s : symbols) texts.push_back(std::string(s.data.begin(), s.data.end()));
    return texts;
}

// A shelf: a QR Code in the middle, a Code 128 near the top edge, an EAN-13 at the bottom right.
Picture Shelf() {
    Picture shelf = Canvas(1000, 700);
    Put(shelf, Symbol{0x1C, Bytes("MIDDLE QR")}, 500, 350);
    Put(shelf, Symbol{0x03, Bytes("EDGE-128")}, 280, 70);
    Put(shelf, Symbol{0x0B, Bytes("4006381333931")}, 800, 600);
    return shelf;
}

TEST(Pictures, EveryBarcodeIsFoundWhereItIsNearestTheCentreFirst) {
    const std::vector<Symbol> found = Decode(Shelf());
    ASSERT_EQ(Texts(found), (std::vector<std::string>{"MIDDLE QR", "EDGE-128", "4006381333931"}));
    struct Row {
        BYTE codeType;
        double x, y;  // where it was put, as fractions of the picture
    };
    const Row rows[] = {{0x1C, 0.5, 0.5}, {0x03, 0.28, 0.1}, {0x0B, 0.8, 6.0 / 7.0}};
    for (size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(found[i].codeType, rows[i].codeType);
        EXPECT_FALSE(found[i].appearAtMs);
        ASSERT_TRUE(found[i].position);
        EXPECT_NEAR(found[i].position->x, rows[i].x, 0.05);
        EXPECT_NEAR(found[i].position->y, rows[i].y, 0.05);
    }
}

// Tall linear barcodes and alike ones side by side are what stops zxing-cpp 1.4 when it is asked
// for all of them at once; each is found, and the process goes on.
TEST(Pictures, TallAndAlikeLinearBarcodesAreEachFound) {
    Picture code128;
    std::string why;
    ASSERT_TRUE(jqemu::RenderSymbol(Symbol{0x03, Bytes("TALL")}, code128, &why)) << why;
    const Picture big = Scaled(code128, 3);
    Picture tall = Canvas(std::max<LONG>(big.width, 1200), big.height + 300);
    Put(tall, Symbol{0x0B, Bytes("4006381333931")}, 300, 140);
    Put(tall, Symbol{0x0B, Bytes("4006381333931")}, 900, 140);
    for (LONG y = 0; y < big.height; ++y)
        std::copy_n(&big.pixels[size_t(y) * size_t(big.width)], big.width, &tall.pixels[size_t(300 + y) * size_t(tall.width)]);
    std::vector<std::string> texts = Texts(Decode(tall));
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"4006381333931", "4006381333931", "TALL"}));
}

TEST(Pictures, TurnedScaledAndInvertedPicturesAndBinaryData) {
    const Symbol binary{0x1C, {'Q', 0x00, 0xFF, 0x1D, 'R'}};
    Picture qr;
    std::string why;
    ASSERT_TRUE(jqemu::RenderSymbol(binary, qr, &why)) << why;
    const Picture shelf = Shelf();
    struct Row {
        const char *what;
        Picture picture;
        jqemu::DecodeOptions options;
        std::vector<std::string> texts;
    };
    const Row rows[] = {
        {"binary", qr, {}, {std::string("Q\0\xFF\x1DR", 5)}},
        {"turned", Turned(shelf), {}, {"MIDDLE QR", "EDGE-128", "4006381333931"}},
        {"scaled", Scaled(qr, 3), {}, {std::string("Q\0\xFF\x1DR", 5)}},
        {"light on dark, not tried", Inverted(shelf), {}, {}},
        {"light on dark, tried", Inverted(shelf), {true}, {"MIDDLE QR", "EDGE-128", "4006381333931"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Texts(Decode(row.picture, row.options)), row.texts);
    }
}

class PicturesInView : public jqtest::EngineTest {};

TEST_F(PicturesInView, SingleDecodeReadsTheMiddleSymbolAndMultiDecodeAll) {
    engine.SetScene(Decode(Shelf()));
    auto scan = [&] {
        std::vector<std::string> texts;
        EXPECT_TRUE(Plain(IOCTL_SDL_START_SESSION).ok);
        EXPECT_NE(AwaitFlags(SDL_DRV_EVENT_DECODE_COMPLETE, 3000) & SDL_DRV_EVENT_DECODE_COMPLETE, 0u);
        for (const jqemu::DecodeResult &r : engine.Results()) texts.push_back(std::string(r.data.begin(), r.data.end()));
        return texts;
    };
    // The picture stays in view: every trigger reads its middle symbol.
    EXPECT_EQ(scan(), std::vector<std::string>{"MIDDLE QR"});
    EXPECT_EQ(scan(), std::vector<std::string>{"MIDDLE QR"});
    Write(901, 1, 1);
    Write(900, 1, 3);
    EXPECT_EQ(scan(), (std::vector<std::string>{"MIDDLE QR", "EDGE-128", "4006381333931"}));
}

} // namespace
