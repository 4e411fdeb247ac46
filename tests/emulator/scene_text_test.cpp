// scene_text_test.cpp: scenes written as text, and the driver key's "Scene" value.
#include <gtest/gtest.h>

#include "emulator/sdl_emulator.h"
#include "engine/sdl/sdl_protocol.h"
#include "platform/emulation.h"
#include "sdl_client.h"

namespace {

struct SceneCase {
    const char *text;
    bool valid;
    std::vector<std::pair<BYTE, std::vector<BYTE>>> symbols;
};

TEST(SceneText, ParsesSymbolsAndRefusesMalformedText) {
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
    ASSERT_NE(engine.Activate(), nullptr);
    ASSERT_TRUE(engine.Deactivate());
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("Drivers\\BuiltIn\\SDL"), 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    const WCHAR scene[] = TEXT("0x0B:4006381333931");
    ASSERT_EQ(RegSetValueExW(key, TEXT("Scene"), 0, REG_SZ, reinterpret_cast<const BYTE *>(scene), sizeof(scene)),
              ERROR_SUCCESS);
    RegCloseKey(key);

    HANDLE device = ActivateDeviceEx(TEXT("Drivers\\BuiltIn\\SDL"), nullptr, 0, nullptr);
    ASSERT_NE(device, nullptr) << GetLastError();
    // The scene is read back through a decode session: a started session reads it.
    {
        sdltest::ConnectedClient client;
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

} // namespace
