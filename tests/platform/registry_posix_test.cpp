// registry_posix_test.cpp: where the emulation's registry follows Windows CE rather than desktop
// Windows, and how tests reset it.
#include "platform_test_support.h"

namespace {

#ifndef ERROR_KEY_DELETED
#define ERROR_KEY_DELETED 1018L
#endif

// Exercises the emulated registry through the Win32 calls, mostly where a desktop program would
// expect another result, and ends with a check of narrow text in wide formatting. The registry is
// state shared by the whole process, so a test that relies on missing keys resets it first. This
// helper opens or creates a key and reports a failure without stopping the test; the caller closes
// the handle.
HKEY CreateKey(HKEY root, const char16_t *path) {
    HKEY key = NULL;
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExW(root, path, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL));
    return key;
}

TEST(RegistryCe, DeleteKeyRemovesTheWholeSubtreeAndOpenHandlesSeeItDeleted) {
    jqplat::ResetRegistry();
    HKEY deep = CreateKey(HKEY_LOCAL_MACHINE, u"Drivers\\BuiltIn\\SDL\\Settings");
    DWORD one = 1;
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(deep, u"Beep", 0, REG_DWORD, reinterpret_cast<BYTE *>(&one), 4));
    // The lower-case path matches the key made in mixed case. SDL goes together with Settings
    // below it, while the parent BuiltIn remains.
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"drivers\\builtin\\sdl"));
    HKEY again = NULL;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\BuiltIn\\SDL\\Settings", 0, KEY_READ, &again));
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\BuiltIn", 0, KEY_READ, &again));
    RegCloseKey(again);
    DWORD size = 4;
    EXPECT_EQ(ERROR_KEY_DELETED, RegQueryValueExW(deep, u"Beep", NULL, NULL, NULL, &size));
    EXPECT_EQ(ERROR_KEY_DELETED, RegSetValueExW(deep, u"Beep", 0, REG_DWORD, reinterpret_cast<BYTE *>(&one), 4));
    // A handle to a deleted key still has to be closed, and closing it succeeds even though reads
    // and writes through it fail.
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(deep));
}

TEST(RegistryCe, ResetEmptiesEveryRootAndPathsNeedSingleBackslashes) {
    HKEY key = CreateKey(HKEY_CURRENT_USER, u"Software\\JQ");
    RegCloseKey(key);
    jqplat::ResetRegistry();
    HKEY gone = NULL;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\JQ", 0, KEY_READ, &gone));
    EXPECT_NE(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\\\JQ", 0, NULL, 0, KEY_ALL_ACCESS, NULL, &gone, NULL));
    EXPECT_NE(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, u"\\Software", 0, NULL, 0, KEY_ALL_ACCESS, NULL, &gone, NULL));
    // The refused paths must leave nothing behind, not even the valid first part of the one with
    // the doubled backslash.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &gone));
    // Opened key handles are distinct from each other and from the roots.
    HKEY a = CreateKey(HKEY_CURRENT_USER, u"A"), b = NULL;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, u"a", 0, KEY_READ, &b));
    EXPECT_NE(a, b);
    EXPECT_NE(HKEY_CURRENT_USER, a);
    RegCloseKey(a);
    DWORD size = 0;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueExW(b, u"x", NULL, NULL, NULL, &size)); // b still works
    RegCloseKey(b);
}

TEST(WideFormatPosix, NarrowTextIsUtf8WhenValidAndBytesOtherwise) {
    WCHAR buffer[32];
    int n = _snwprintf(buffer, 32, u"%hs|%hs|%hc", "caf\xC3\xA9", "\xE9t\xE9", '\xE9');
    // C3 A9 is valid UTF-8 and becomes one unit. E9 74 E9 is not, so each of its bytes becomes the
    // unit of the same value. The result has 4 + 1 + 3 + 1 + 1 = 10 units.
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::u16string(u"caf\u00E9|\u00E9t\u00E9|\u00E9"), std::u16string(buffer, size_t(n)));
}

} // namespace
