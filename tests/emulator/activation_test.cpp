// activation_test.cpp: the engine becomes "SDL0:" through its registry key or in-process, answers
// there, and is gone again after deactivation.
#include <functional>
#include <string>

#include "sdl_client.h"

namespace {

using jqtest::Answer;
using jqtest::Call;

using WString = std::basic_string<WCHAR>;

// Checks that the device name opens after activation and not before it or after deactivation, for
// both ways of activating, and that the registry way leaves the expected driver key. The
// parameterised test opens, asks, closes and deactivates in that order; the second test reads the
// key back through the string helper here. Engine and registry are shared by the tests, so both
// are reset before a test starts.
WString ReadString(HKEY key, LPCWSTR name, DWORD *type) {
    WCHAR buffer[MAX_PATH] = {};
    DWORD size = sizeof buffer;
    // A failed query yields a text that no expected value equals, so the caller's comparison fails
    // and shows it.
    if (RegQueryValueExW(key, name, nullptr, type, reinterpret_cast<BYTE *>(buffer), &size) != ERROR_SUCCESS)
        return TEXT("<missing>");
    return WString(buffer);
}

// One way to bring the engine up. The name becomes part of the test's name, where GoogleTest takes
// only letters, digits and underscores.
struct Activation {
    const char *name;
    std::function<HANDLE()> activate;
};

class ActivationTest : public ::testing::TestWithParam<Activation> {
protected:
    void SetUp() override {
        jqemu::engine().Reset();
        jqplat::ResetRegistry();
    }
    void TearDown() override {
        // Needed although the test deactivates by itself: a failed ASSERT leaves the body early
        // and would hand an active engine to the next test.
        jqemu::engine().Deactivate();
        jqplat::ResetRegistry();
    }
};

TEST_P(ActivationTest, Sdl0AnswersOnlyWhileActive) {
    jqemu::Engine &engine = jqemu::engine();
    HANDLE before = CreateFileW(SDL_DEVICE_NAME, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(before, INVALID_HANDLE_VALUE);

    ASSERT_NE(GetParam().activate(), nullptr) << "error " << GetLastError();
    // Relative to what is open already: a request ended by TerminateThread may keep its handle.
    DWORD open = engine.OpenHandles();
    HANDLE device = CreateFileW(SDL_DEVICE_NAME, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(device, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    EXPECT_EQ(engine.OpenHandles(), open + 1);

    Answer a = Call(device, IOCTL_SDL_GET_SCANNER, nullptr, 0, 4);
    ASSERT_TRUE(a.ok) << a.error;
    EXPECT_EQ(a.bytes, 4u);
    EXPECT_EQ(a.out, (jqtest::Bytes{0x01, 0x00, 0x01, 0x00}));
    ASSERT_EQ(engine.JournalOf(IOCTL_SDL_GET_SCANNER).size(), 1u);

    EXPECT_TRUE(CloseHandle(device));
    EXPECT_EQ(engine.OpenHandles(), open);
    EXPECT_TRUE(engine.Deactivate());
    EXPECT_FALSE(engine.Deactivate());
    HANDLE after = CreateFileW(SDL_DEVICE_NAME, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(after, INVALID_HANDLE_VALUE);
}

INSTANTIATE_TEST_SUITE_P(Ways, ActivationTest,
                         ::testing::Values(Activation{"RegistryKey", [] { return jqemu::engine().Activate(); }},
                                           Activation{"InProcess",
                                                      [] { return jqemu::engine().RegisterInProcess(); }}),
                         [](const ::testing::TestParamInfo<Activation> &info) { return info.param.name; });

TEST(Activation, WritesTheDriverKeyAsADeviceHasItAtBoot) {
    jqemu::engine().Reset();
    jqplat::ResetRegistry();
    ASSERT_NE(jqemu::engine().Activate(), nullptr) << "error " << GetLastError();

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("Drivers\\BuiltIn\\SDL"), 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0;
    EXPECT_EQ(ReadString(key, TEXT("Dll"), &type), TEXT("jqemulator.dll"));
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(ReadString(key, TEXT("Prefix"), &type), TEXT("SDL"));
    EXPECT_EQ(type, DWORD(REG_SZ));
    // Starts from a value other than the expected 0, so the check below cannot pass on a variable
    // that was not written.
    DWORD index = 0xDEADBEEF;
    DWORD size = sizeof index;
    EXPECT_EQ(RegQueryValueExW(key, TEXT("Index"), nullptr, &type, reinterpret_cast<BYTE *>(&index), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_DWORD));
    EXPECT_EQ(index, 0u);
    RegCloseKey(key);

    // A second activation while active hands back the same device rather than a second instance.
    HANDLE first = jqemu::engine().Activate();
    EXPECT_EQ(jqemu::engine().Activate(), first);
    EXPECT_TRUE(jqemu::engine().Deactivate());
    jqplat::ResetRegistry();
}

} // namespace
