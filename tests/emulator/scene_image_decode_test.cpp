// scene_image_decode_test.cpp: image lines of scene files, in the builds that draw and read
// barcodes (zint and zxing-cpp): the picture's symbol, with the line's timing, and a picture that
// cannot be read as a bad line.
#include <filesystem>
#include <fstream>

#include "bmp_file.h"
#include "emulator/images.h"
#include "emulator/scene_file.h"
#include "sdl_client.h"

namespace {

using jqtest::Bytes;

// An image line is decoded as the scene is read, from the scene file's folder; a picture without
// a barcode puts nothing in the scene; one that cannot be read is a bad line.
TEST(SceneFile, AnImageLineIsThePicturesSymbolWithItsTiming) {
    jqemu::Picture code;
    std::string error;
    ASSERT_TRUE(jqemu::RenderSymbol(0x1C, {'Q', 0x00, 0xFF, 'R'}, code, &error)) << error;
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("scene_images_" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(folder);
    jqtest::WriteBmp(folder / "qr.bmp", code);
    jqtest::WriteBmp(folder / "white.bmp", jqtest::WhiteImage(48));
    std::ofstream(folder / "a.scene") << "image white.bmp\nimage qr.bmp at 40 repeat 2 every 300\n";
    std::ofstream(folder / "bad.scene") << "symbol code128 A\nimage nothing.png\n";

    std::optional<jqemu::SceneScript> script = jqemu::LoadSceneFile((folder / "a.scene").string(), &error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->symbols.size(), 1u);
    EXPECT_EQ(script->symbols[0].codeType, 0x1C);
    EXPECT_EQ(script->symbols[0].data, Bytes({'Q', 0x00, 0xFF, 'R'}));  // binary-safe
    EXPECT_EQ(script->symbols[0].appearAtMs, 40u);
    EXPECT_EQ(script->symbols[0].appearances, 2u);
    EXPECT_EQ(script->symbols[0].everyMs, 300u);

    EXPECT_FALSE(jqemu::LoadSceneFile((folder / "bad.scene").string(), &error));
    EXPECT_NE(error.find("bad.scene:2: expected a picture the emulator can decode"), std::string::npos) << error;
    fs::remove_all(folder);
}

} // namespace
