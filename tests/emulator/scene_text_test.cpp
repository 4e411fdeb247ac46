// scene_text_test.cpp: scenes written as text, and the driver key's "Scene" value and camera values.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "emulator/sdl_emulator.h"
#include "engine/sdl/sdl_protocol.h"
#include "platform/emulation.h"
#include "sdl_client.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

// Checks two ways of configuring the emulator: scene text given straight to the parser, and values
// in the SDL driver's registry key that are picked up when the device is activated. The parser
// cases are a plain table walked in a loop. The two registry tests share the process-wide engine,
// so the order matters: reset it, write the values, call ActivateDeviceEx, look at the result
// through a client of "SDL0:", then close the client, deactivate and reset again.
struct SceneCase {
    const char *text;
    bool valid;
    std::vector<std::pair<BYTE, std::vector<BYTE>>> symbols;
};

TEST(SceneText, ParsesSymbolsAndRefusesMalformedText) {
    // Covers hex, decimal and named code types, with entries split by ';'. "0x03:A;28:q r" gives
    // type 0x03 with "A", then type 28 (0x1C) with "q r", its space kept. A trailing ';' adds no
    // symbol, and \x00 is kept as a data byte. 0x100 is refused, being one more than a BYTE can
    // hold.
    const SceneCase cases[] = {
        {"0x03:ABC123", true, {{0x03, {'A', 'B', 'C', '1', '2', '3'}}}},
        {"0x03:A;28:q r", true, {{0x03, {'A'}}, {28, {'q', ' ', 'r'}}}},
        {"Code128:A;qr:B", true, {{0x03, {'A'}}, {0x1C, {'B'}}}},
        {"0x1C:\\x00\\xC3\\xA9;", true, {{0x1C, {0x00, 0xC3, 0xA9}}}},
        {"", true, {}},
        {"ABC", false, {}},
        {":ABC", false, {}},
        {"0x100:A", false, {}},
        {"zz:A", false, {}},
        {"0x03:\\xZZ", false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        auto scene = jqemu::ParseScene(c.text);
        // Empty text must give a present but empty list, while malformed text gives no list at
        // all.
        ASSERT_EQ(scene.has_value(), c.valid);
        if (!c.valid) continue;
        ASSERT_EQ(scene->size(), c.symbols.size());
        for (size_t i = 0; i < c.symbols.size(); ++i) {
            EXPECT_EQ((*scene)[i].codeType, c.symbols[i].first);
            EXPECT_EQ((*scene)[i].data, c.symbols[i].second);
        }
    }
}

TEST(SceneText, TheDriverKeysSceneValueIsInFrontOfTheEngineAfterActivation) {
    jqemu::Engine &engine = jqemu::engine();
    engine.Reset();
    // RegOpenKeyExW opens only a key that already exists, so this activate and deactivate pair
    // comes before the open below.
    ASSERT_NE(engine.Activate(), nullptr);
    ASSERT_TRUE(engine.Deactivate());
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("Drivers\\BuiltIn\\SDL"), 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    const WCHAR scene[] = TEXT("0x0B:4006381333931");
    // The size is in bytes and includes the terminator: 18 characters plus the null make 19
    // WCHARs.
    ASSERT_EQ(RegSetValueExW(key, TEXT("Scene"), 0, REG_SZ, reinterpret_cast<const BYTE *>(scene), sizeof(scene)),
              ERROR_SUCCESS);
    RegCloseKey(key);

    HANDLE device = ActivateDeviceEx(TEXT("Drivers\\BuiltIn\\SDL"), nullptr, 0, nullptr);
    ASSERT_NE(device, nullptr) << GetLastError();
    // The scene is read back through a decode session: a started session reads it.
    {
        // The inner scope closes the client's device handle and event before the device is
        // deactivated.
        jqtest::ConnectedClient client;
        ASSERT_TRUE(client.connected);
        ASSERT_TRUE(client.StartSession());
        ASSERT_EQ(WaitForSingleObject(client.nonFrame, 2000), WAIT_OBJECT_0);
        auto results = engine.Results();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].codeType, 0x0B);
        EXPECT_EQ(results[0].data, jqemu::Bytes("4006381333931"));
    }
    DeactivateDevice(device);
    engine.Reset();
}

TEST(SceneText, TheDriverKeysCameraValuesSetTheCameraAtActivation) {
    jqemu::Engine &engine = jqemu::engine();
    engine.Reset();
    ASSERT_NE(engine.Activate(), nullptr);
    ASSERT_TRUE(engine.Deactivate());
    const std::filesystem::path picture = std::filesystem::temp_directory_path() / "jq_driver_key_camera.png";
    // One grey byte per pixel, 240 in all, so the row stride passed to the PNG writer is 24.
    // Unequal sides let the size checks below catch a swapped width and height.
    const std::vector<BYTE> grey(24 * 10, 0x80);
    ASSERT_NE(stbi_write_png(picture.string().c_str(), 24, 10, 1, grey.data(), 24), 0);
    std::u16string path = jqplat::FromUtf8(picture.string());
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("Drivers\\BuiltIn\\SDL"), 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    const WCHAR format[] = TEXT("tiff-be");
    const DWORD rate = 30;
    EXPECT_EQ(RegSetValueExW(key, TEXT("FrameFormat"), 0, REG_SZ, reinterpret_cast<const BYTE *>(format), sizeof(format)),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, TEXT("FrameRate"), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&rate), sizeof rate),
              ERROR_SUCCESS);
    // size() leaves out the terminator, so one WCHAR is added before converting to bytes.
    EXPECT_EQ(RegSetValueExW(key, TEXT("CameraImage"), 0, REG_SZ, reinterpret_cast<const BYTE *>(path.c_str()),
                             DWORD((path.size() + 1) * sizeof(WCHAR))),
              ERROR_SUCCESS);
    RegCloseKey(key);

    HANDLE device = ActivateDeviceEx(TEXT("Drivers\\BuiltIn\\SDL"), nullptr, 0, nullptr);
    ASSERT_NE(device, nullptr) << GetLastError();
    EXPECT_EQ(engine.FrameRate(), 30.0);
    const jqemu::Picture seen = engine.CameraPicture();
    EXPECT_EQ(seen.width, 24);
    EXPECT_EQ(seen.height, 10);
    // A snapshot through the driver: the frame is a big-endian TIFF of the picture.
    HANDLE sdl = CreateFileW(TEXT("SDL0:"), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(sdl, INVALID_HANDLE_VALUE);
    HANDLE frameReady = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    DWORD scanner = jqemu::Engine::kDefaultScannerHandle;
    // No non-frame event is passed; this client waits for the frame alone.
    SDL_CONNECT_REQUEST connect{scanner, nullptr, frameReady};
    // The driver is handed a raw pointer to this storage, so the vector must not be resized or
    // destroyed while the session may write to it.
    std::vector<BYTE> buffer(SDL_IMAGE_BUFFER_SIZE);
    SDL_SCAN_MODE_REQUEST mode{scanner, SDL_SCAN_MODE_SNAPSHOT};
    SDL_BUFFER_REQUEST handed{scanner, buffer.data(), SDL_IMAGE_BUFFER_SIZE};
    EXPECT_TRUE(DeviceIoControl(sdl, IOCTL_SDL_CONNECT, &connect, sizeof connect, nullptr, 0, nullptr, nullptr));
    EXPECT_TRUE(DeviceIoControl(sdl, IOCTL_SDL_SET_SCAN_MODE, &mode, sizeof mode, nullptr, 0, nullptr, nullptr));
    EXPECT_TRUE(DeviceIoControl(sdl, IOCTL_SDL_SET_IMAGE_BUFFER, &handed, sizeof handed, nullptr, 0, nullptr, nullptr));
    EXPECT_TRUE(DeviceIoControl(sdl, IOCTL_SDL_START_SESSION, &scanner, sizeof scanner, nullptr, 0, nullptr, nullptr));
    // The buffer is examined only after this signal, since the frame is delivered after the start
    // request.
    EXPECT_EQ(WaitForSingleObject(frameReady, 2000), WAIT_OBJECT_0);
    std::vector<jqemu::Frame> frames = engine.Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].format, jqemu::FrameFormat::TiffBigEndian);
    // "MM" marks big-endian byte order in TIFF, and the number 42 then reads 00 2A; a
    // little-endian file would begin "II" 2A 00.
    EXPECT_EQ(std::vector<BYTE>(buffer.begin(), buffer.begin() + 4), (std::vector<BYTE>{'M', 'M', 0x00, 0x2A}));
    CloseHandle(sdl);
    CloseHandle(frameReady);
    DeactivateDevice(device);
    // The values would set the camera of every later activation in this process.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("Drivers\\BuiltIn\\SDL"), 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    for (LPCWSTR value : {TEXT("FrameFormat"), TEXT("FrameRate"), TEXT("CameraImage")}) RegDeleteValueW(key, value);
    RegCloseKey(key);
    engine.Reset();
    std::filesystem::remove(picture);
}

} // namespace
