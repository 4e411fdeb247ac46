// images.h: real pictures in front of the engine. A picture (PNG, JPEG or BMP) is decoded by
// zxing-cpp into the symbol the engine reports: its code type from the decoder's format, its data
// the decoder's bytes as they are. A picture without a barcode the engine names gives no symbol,
// so a session over it times out as over an empty scene. RenderSymbol draws a symbol's data with
// zint (the renderer the camera draws its scene with), so that text -> picture -> decode is one real
// path. Built where the host has the libraries (libzxing-dev, libzint-dev); elsewhere every call
// says so in 'error'.
#ifndef EMULATOR_IMAGES_H
#define EMULATOR_IMAGES_H

#include <optional>
#include <string>
#include <vector>

#include "emulator/sdl_emulator.h"

namespace jqemu {

// 'image' grey (one channel, 0 black) or RGB. False (with 'error') when this build has no decoder.
JQEMU_API bool DecodeImage(const Picture &image, std::optional<Symbol> &symbol, std::string *error);
// Reads a picture file and decodes it; false (with 'error' naming the file) when it cannot be read.
JQEMU_API bool DecodeImageFile(const std::string &path, std::optional<Symbol> &symbol, std::string *error);
// The same for a picture file's bytes (an upload); false (with 'error') when they are no picture.
JQEMU_API bool DecodeImageBytes(const std::vector<BYTE> &file, std::optional<Symbol> &symbol, std::string *error);
// Draws 'data' as the engine's code type, grey, with quiet zones round it; false (with 'error') for
// a code type zint is not asked to draw or data the symbology cannot hold.
JQEMU_API bool RenderSymbol(BYTE codeType, const std::vector<BYTE> &data, Picture &image, std::string *error);

} // namespace jqemu

#endif
