// camera.h: what the engine's camera sees and sends (private to the emulator): the scene drawn as
// barcodes on a canvas, or a picture file in its place, encoded as the frame formats of
// sdl_emulator.h.
#ifndef EMULATOR_SRC_CAMERA_H
#define EMULATOR_SRC_CAMERA_H

#include <optional>
#include <string>
#include <vector>

#include "emulator/sdl_emulator.h"

namespace jqemu::camera {

// Everything the picture depends on, copied out of the engine so that rendering runs unlocked.
struct Look {
    LONG width = 640;
    LONG height = 480;
    bool colour = false;
    std::vector<Symbol> symbols;
    std::optional<Picture> standIn;  // a picture file's pixels (RGB), in place of the scene
};

Picture Render(const Look &look);
std::vector<BYTE> Encode(const Picture &picture, FrameFormat format);
// stb_codecs.cpp: a picture file's pixels as RGB (nothing when the file cannot be read or
// decoded), and a picture as a JFIF or PNG file.
std::optional<Picture> LoadRgb(const std::string &hostPath);
// The same for a picture file's bytes, at most kMaxFilePixels of them (a small file may claim a huge
// picture): nothing, with 'why', otherwise.
constexpr unsigned long kMaxFilePixels = 1ul << 24;
std::optional<Picture> RgbOfFile(const std::vector<BYTE> &file, std::string *why);
std::vector<BYTE> JpegOf(const Picture &picture, int quality);
std::vector<BYTE> PngOf(const Picture &picture);

// The grey (luma) of RGB pixels.
Picture GreyOf(const Picture &rgb);

// render_zint.cpp: a symbol drawn by zint, grey, at 'scale' (0.5: one pixel per module), with
// quiet zones round it when asked; nothing (with 'error') when its symbology is not drawn, zint
// refuses the data, or the build has no zint (DrawsSymbols false).
std::optional<Picture> DrawSymbol(const Symbol &symbol, float scale, bool quietZones, std::string *error);
bool DrawsSymbols();

} // namespace jqemu::camera

#endif
