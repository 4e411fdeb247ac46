// images.h: real pictures in front of the engine. A picture (PNG, JPEG or BMP) is decoded by
// zxing-cpp into the symbols the engine reports: every barcode in it of a symbology the engine
// names, each with the code type of the decoder's format (GS1-flagged reads as the GS1 symbology:
// a GS1-128 picture is GS1-128, not Code 128), its data the bytes an engine reports (a GS1 element
// string keeps its GS bytes), and its position in the picture, so that single decode reads the one
// nearest the centre as an aimer picks it. A picture without such a barcode gives no symbol, so a
// session over it times out as over an empty scene. RenderSymbol draws a symbol's data with zint
// (the renderer the camera draws its scene with), so that text -> picture -> decode is one real
// path. Built where the host has the libraries (libzxing-dev, libzint-dev); elsewhere every call
// says so in 'error'.
#ifndef EMULATOR_IMAGES_H
#define EMULATOR_IMAGES_H

#include <optional>
#include <string>
#include <vector>

#include "emulator/sdl_emulator.h"

namespace jqemu {

struct DecodeOptions {
    // Also read light symbols on a dark ground, as an engine does with its inverse decoding on.
    bool tryInverted = false;
};

// 'image' grey (one channel, 0 black) or RGB: every symbol in it, in reading order (ReadingOrder),
// each untimed and placed where it is in the picture (MaxiCode unplaced: zxing-cpp 1.4 does not
// say where it found one). False (with 'error') when this build has no decoder.
JQEMU_API bool DecodeImage(const Picture &image, std::vector<Symbol> &symbols, std::string *error,
                           const DecodeOptions &options = {});
// Reads a picture file and decodes it; false (with 'error' naming the file) when it cannot be read.
JQEMU_API bool DecodeImageFile(const std::string &path, std::vector<Symbol> &symbols, std::string *error,
                               const DecodeOptions &options = {});
// The first of those symbols (the one single decode reads), or nothing.
JQEMU_API bool DecodeImage(const Picture &image, std::optional<Symbol> &symbol, std::string *error);
JQEMU_API bool DecodeImageFile(const std::string &path, std::optional<Symbol> &symbol, std::string *error);
// The same for a picture file's bytes (an upload); false (with 'error') when they are no picture.
JQEMU_API bool DecodeImageBytes(const std::vector<BYTE> &file, std::optional<Symbol> &symbol, std::string *error);

// Draws the symbol's data, grey, with quiet zones round it; false (with 'error') for a symbology
// zint is not asked to draw or data the symbology cannot hold. GS1 symbologies take the element
// string an engine reports (for GS1 DataBar: "01" and the 14 digits of its GTIN).
JQEMU_API bool RenderSymbol(const Symbol &symbol, Picture &image, std::string *error);
JQEMU_API bool RenderSymbol(BYTE codeType, const std::vector<BYTE> &data, Picture &image, std::string *error);

} // namespace jqemu

#endif
