// camera.cpp: the engine's pictures — scene symbols drawn with zint on a white canvas, or a picture
// file standing in — and the frame encodings: JPEG (stb_image_write, in stb_codecs.cpp), BMP
// (8-bit palette for grey, 24-bit for colour), baseline TIFF in either byte order, and bytes that
// are no picture at all.
#include "camera.h"

#include <algorithm>
#include <cstring>

namespace jqemu::camera {

namespace {

constexpr BYTE kWhite = 255;
constexpr int kJpegQuality = 90;

// ---- drawing --------------------------------------------------------------------------------------

void Paste(Picture &canvas, const Picture &grey, LONG left, LONG top) {
    for (LONG y = 0; y < grey.height; ++y) {
        LONG cy = top + y;
        if (cy < 0 || cy >= canvas.height) continue;
        for (LONG x = 0; x < grey.width; ++x) {
            LONG cx = left + x;
            if (cx < 0 || cx >= canvas.width) continue;
            BYTE v = grey.pixels[size_t(y) * size_t(grey.width) + size_t(x)];
            BYTE *to = canvas.pixels.data() + (size_t(cy) * size_t(canvas.width) + size_t(cx)) * size_t(canvas.channels);
            for (int c = 0; c < canvas.channels; ++c) to[c] = v;
        }
    }
}

// Each symbol in a band of its own, top to bottom, centred, at the largest whole number of pixels
// per module that leaves a tenth of the band free on every side.
void DrawScene(Picture &canvas, const std::vector<Symbol> &symbols) {
    canvas.symbols.assign(symbols.size(), RECT{0, 0, 0, 0});
    if (symbols.empty()) return;
    const LONG band = canvas.height / LONG(symbols.size());
    for (size_t i = 0; i < symbols.size(); ++i) {
        const Symbol &s = symbols[i];
        std::optional<Picture> unit = DrawSymbol(s, 0.5f, false, nullptr);
        if (!unit || unit->width <= 0 || unit->height <= 0) continue;
        LONG k = std::min((canvas.width * 8 / 10) / unit->width, (band * 8 / 10) / unit->height);
        std::optional<Picture> drawn = k > 1 ? DrawSymbol(s, 0.5f * float(k), false, nullptr) : unit;
        if (!drawn) continue;
        LONG left = (canvas.width - drawn->width) / 2;
        LONG top = LONG(i) * band + (band - drawn->height) / 2;
        Paste(canvas, *drawn, left, top);
        canvas.symbols[i] = RECT{left, top, left + drawn->width, top + drawn->height};
    }
}

// ---- encoding ------------------------------------------------------------------------------------

class Writer {
public:
    explicit Writer(bool bigEndian = false) : big_(bigEndian) {}
    void U8(unsigned v) { out.push_back(BYTE(v)); }
    void U16(unsigned v) {
        if (big_) {
            U8(v >> 8);
            U8(v);
        } else {
            U8(v);
            U8(v >> 8);
        }
    }
    void U32(DWORD v) {
        if (big_) {
            U16(v >> 16);
            U16(v & 0xFFFF);
        } else {
            U16(v & 0xFFFF);
            U16(v >> 16);
        }
    }
    void Bytes(const BYTE *p, size_t n) { out.insert(out.end(), p, p + n); }
    std::vector<BYTE> out;

private:
    bool big_;
};

// Bottom-up rows padded to 4 bytes; grey as 8 bits through a grey palette, so that a 640 x 480
// frame fits the engine's image buffer.
std::vector<BYTE> Bmp(const Picture &p) {
    const DWORD rowBytes = (DWORD(p.width) * DWORD(p.channels) + 3) & ~3u;
    const DWORD palette = p.channels == 1 ? 256 * 4 : 0;
    const DWORD offset = 14 + 40 + palette;
    const DWORD size = offset + rowBytes * DWORD(p.height);
    Writer w;
    w.U8('B');
    w.U8('M');
    w.U32(size);
    w.U32(0);
    w.U32(offset);
    w.U32(40);
    w.U32(DWORD(p.width));
    w.U32(DWORD(p.height));
    w.U16(1);
    w.U16(p.channels == 1 ? 8 : 24);
    w.U32(0);  // BI_RGB
    w.U32(rowBytes * DWORD(p.height));
    w.U32(3780);  // 96 dpi in pixels per metre
    w.U32(3780);
    w.U32(p.channels == 1 ? 256 : 0);
    w.U32(0);
    for (unsigned i = 0; p.channels == 1 && i < 256; ++i) {
        w.U8(i);
        w.U8(i);
        w.U8(i);
        w.U8(0);
    }
    for (LONG y = p.height - 1; y >= 0; --y) {
        const BYTE *row = p.pixels.data() + size_t(y) * size_t(p.width) * size_t(p.channels);
        for (LONG x = 0; x < p.width; ++x) {
            const BYTE *px = row + size_t(x) * size_t(p.channels);
            if (p.channels == 1) {
                w.U8(px[0]);
            } else {
                w.U8(px[2]);
                w.U8(px[1]);
                w.U8(px[0]);
            }
        }
        for (DWORD pad = DWORD(p.width) * DWORD(p.channels); pad < rowBytes; ++pad) w.U8(0);
    }
    return w.out;
}

// Baseline TIFF: one uncompressed strip, grey (BlackIsZero) or RGB, 96 dpi.
std::vector<BYTE> Tiff(const Picture &p, bool bigEndian) {
    enum : unsigned { kShort = 3, kLong = 4, kRational = 5 };
    const unsigned entries = 12;
    const DWORD ifd = 8;
    const DWORD extra = ifd + 2 + entries * 12 + 4;    // what the IFD's fields point to
    const DWORD bitsAt = extra;                        // RGB: three BitsPerSample values
    const DWORD xResAt = bitsAt + (p.channels == 3 ? 6 : 0);
    const DWORD yResAt = xResAt + 8;
    const DWORD dataAt = yResAt + 8;
    const DWORD dataBytes = DWORD(p.pixels.size());
    Writer w(bigEndian);
    w.U8(bigEndian ? 'M' : 'I');
    w.U8(bigEndian ? 'M' : 'I');
    w.U16(42);
    w.U32(ifd);
    w.U16(entries);
    auto field = [&](unsigned tag, unsigned type, DWORD count, DWORD value) {
        w.U16(tag);
        w.U16(type);
        w.U32(count);
        if (type == kShort && count == 1) {
            w.U16(value);  // left-justified in the four value bytes
            w.U16(0);
        } else {
            w.U32(value);
        }
    };
    field(256, kLong, 1, DWORD(p.width));                                // ImageWidth
    field(257, kLong, 1, DWORD(p.height));                               // ImageLength
    field(258, kShort, DWORD(p.channels), p.channels == 3 ? bitsAt : 8); // BitsPerSample
    field(259, kShort, 1, 1);                                            // Compression: none
    field(262, kShort, 1, p.channels == 3 ? 2 : 1);                      // Photometric: RGB, BlackIsZero
    field(273, kLong, 1, dataAt);                                        // StripOffsets
    field(277, kShort, 1, DWORD(p.channels));                            // SamplesPerPixel
    field(278, kLong, 1, DWORD(p.height));                               // RowsPerStrip
    field(279, kLong, 1, dataBytes);                                     // StripByteCounts
    field(282, kRational, 1, xResAt);                                    // XResolution
    field(283, kRational, 1, yResAt);                                    // YResolution
    field(296, kShort, 1, 2);                                            // ResolutionUnit: inch
    w.U32(0);                                                            // no next IFD
    if (p.channels == 3)
        for (int i = 0; i < 3; ++i) w.U16(8);
    for (int i = 0; i < 2; ++i) {
        w.U32(96);
        w.U32(1);
    }
    w.Bytes(p.pixels.data(), p.pixels.size());
    return w.out;
}

// Bytes no decoder takes: a fixed pseudo-random run that starts with no picture signature.
std::vector<BYTE> Garbage() {
    std::vector<BYTE> out(20000);
    DWORD state = 0x4A51u;
    for (BYTE &b : out) {
        state = state * 1103515245u + 12345u;
        b = BYTE(state >> 16);
    }
    out[0] = 0x00;
    return out;
}

} // namespace

Picture Render(const Look &look) {
    Picture canvas;
    canvas.channels = look.colour ? 3 : 1;
    if (look.standIn) {
        const Picture &rgb = *look.standIn;
        canvas.width = rgb.width;
        canvas.height = rgb.height;
        if (look.colour) {
            canvas.pixels = rgb.pixels;
        } else {
            canvas.pixels = GreyOf(rgb).pixels;
        }
        return canvas;
    }
    canvas.width = look.width;
    canvas.height = look.height;
    canvas.pixels.assign(size_t(look.width) * size_t(look.height) * size_t(canvas.channels), kWhite);
    DrawScene(canvas, look.symbols);
    return canvas;
}

std::vector<BYTE> Encode(const Picture &picture, FrameFormat format) {
    switch (format) {
    case FrameFormat::Jpeg: return JpegOf(picture, kJpegQuality);
    case FrameFormat::Bmp: return Bmp(picture);
    case FrameFormat::TiffBigEndian: return Tiff(picture, true);
    case FrameFormat::TiffLittleEndian: return Tiff(picture, false);
    case FrameFormat::Garbage: break;
    }
    return Garbage();
}

Picture GreyOf(const Picture &rgb) {
    Picture grey;
    grey.width = rgb.width;
    grey.height = rgb.height;
    grey.pixels.resize(size_t(rgb.width) * size_t(rgb.height));
    for (size_t i = 0; i < grey.pixels.size(); ++i) {
        const BYTE *p = &rgb.pixels[3 * i];
        grey.pixels[i] = BYTE((p[0] * 299 + p[1] * 587 + p[2] * 114 + 500) / 1000);
    }
    return grey;
}

bool DrawsSymbols() {
#if defined(JQEMU_HAVE_ZINT)
    return true;
#else
    return false;
#endif
}

} // namespace jqemu::camera
