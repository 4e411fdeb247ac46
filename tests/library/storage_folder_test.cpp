// storage_folder_test.cpp: where the two block files go — next to the application's executable,
// or in the folder named by HKLM\Quillmark\Barcode when UseLocalSetting is 1, the folder used as a
// plain prefix — and what happens with values that are too long or of an unexpected type.
#include "support/settings_support.h"

#include <filesystem>

using namespace jqtest;

namespace {

// Drives the library through table cases: each wipes the device, writes registry values, opens the
// library and looks for the two block files under an expected prefix. FreshDevice must run before
// a case's arrange step, because it deletes the values that step writes. ExpectFilesIn opens and
// closes the library itself, so the module path and registry have to be in place before it is
// called. The remaining tests skip the tables and vary the executable's path instead.
const char16_t kKey[] = u"Quillmark\\Barcode";

// The size is in bytes and the type is free, so a test can store data whose type or length does
// not match what the value normally holds.
void SetValueBytes(const char16_t *value, DWORD type, const void *data, DWORD size) {
    SetRegBytes(W(kKey), W(value), type, data, size);
}
void SetValueDword(const char16_t *value, DWORD data) {
    SetRegDword(W(kKey), W(value), data);
}
void SetRegText(const char16_t *value, const std::u16string &text) {
    // The terminator is counted in the stored size: "\Data\" is 6 units, so 14 bytes are written.
    SetValueBytes(value, REG_SZ, text.c_str(), DWORD((text.size() + 1) * sizeof(char16_t)));
}

// Parents are made as well, and a folder that already exists is no error, so cases may ask for the
// same one again.
void MakeDeviceFolder(std::u16string_view cePath) {
    auto host = jqplat::HostPath(cePath);
    ASSERT_TRUE(host.has_value());
    std::filesystem::create_directories(*host);
}

// "\" + n - 2 letters + "\": a folder of exactly n units.
std::u16string FolderOfUnits(size_t n) {
    // n must be at least 2, since n - 2 is unsigned and would wrap. For n = 254 this gives 252
    // letters between two backslashes.
    return u"\\" + std::u16string(n - 2, u'f') + u"\\";
}

class StorageFolderTest : public LibraryTest {
protected:
    // Opens, and tells whether both files were created with their block sizes under 'folder'.
    void ExpectFilesIn(const std::u16string &folder) {
        ASSERT_EQ(JQImagerOpen(nullptr), JQIMAGER_OK);
        // Plain concatenation, with no separator added: the prefix "\Data" gives
        // "\DataBarcodeSE4500Enable.dat" in the root, and an empty prefix gives the bare file
        // name.
        const std::u16string enable = folder + u"BarcodeSE4500Enable.dat";
        const std::u16string detail = folder + u"BarcodeSE4500DetailSetting.dat";
        // These checks are EXPECTs so that a wrong size still reaches the JQImagerClose below; an
        // ASSERT would return with the library open and disturb the next case.
        EXPECT_EQ(FileOrEmpty(enable).size(), 168u) << jqplat::ToUtf8(enable);
        EXPECT_EQ(FileOrEmpty(detail).size(), 276u) << jqplat::ToUtf8(detail);
        if (folder != u"\\Apps\\Reader\\") {
            EXPECT_FALSE(DeviceFileExists(kEnableFile));
        }
        ASSERT_EQ(JQImagerClose(), JQIMAGER_OK);
    }
    // Gives a table case a clean start within one test, where SetUp runs only once. The library is
    // closed first, so it is not open while its device root is replaced.
    void FreshDevice() {
        ASSERT_EQ(JQImagerClose(), JQIMAGER_OK);
        // The new folder is made before the assignment destroys the old one, so the two exist side
        // by side for a moment and cannot share a name.
        root = std::make_unique<TempFolder>();
        jqplat::SetDeviceRoot(root->path());
        jqplat::SetMainModulePath(u"\\Apps\\Reader\\reader.exe");
        HKEY hKey = nullptr;
        // The registry is not part of the temporary folder, so values of the previous case would
        // survive. When the key does not exist yet the open fails and there is nothing to delete;
        // a missing value is ignored too.
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, W(kKey), 0, KEY_ALL_ACCESS, &hKey) == ERROR_SUCCESS) {
            RegDeleteValueW(hKey, W(u"UseLocalSetting"));
            RegDeleteValueW(hKey, W(u"BarcodePath"));
            RegCloseKey(hKey);
        }
    }
};

TEST_F(StorageFolderTest, FolderComesFromTheExecutableOrFromBarcodePathAsAPlainPrefix) {
    struct Case {
        const char *name;
        std::function<void()> arrange;
        std::u16string folder;  // where the files are expected; "" = the root, by bare name
    };
    const std::u16string exe = u"\\Apps\\Reader\\";
    const Case cases[] = {
        {"no key", [] {}, exe},
        {"BarcodePath without UseLocalSetting", [] { SetRegText(u"BarcodePath", u"\\Data\\"); }, exe},
        {"local setting on, folder with its backslash",
         [] {
             SetValueDword(u"UseLocalSetting", 1);
             SetRegText(u"BarcodePath", u"\\Data\\");
         },
         u"\\Data\\"},
        {"local setting on, folder without its backslash",
         [] {
             SetValueDword(u"UseLocalSetting", 1);
             SetRegText(u"BarcodePath", u"\\Data");
         },
         u"\\Data"},
        {"local setting 0",
         [] {
             SetValueDword(u"UseLocalSetting", 0);
             SetRegText(u"BarcodePath", u"\\Data\\");
         },
         exe},
        {"local setting 2",
         [] {
             SetValueDword(u"UseLocalSetting", 2);
             SetRegText(u"BarcodePath", u"\\Data\\");
         },
         exe},
        {"local setting on, no BarcodePath", [] { SetValueDword(u"UseLocalSetting", 1); }, u""},
        {"BarcodePath of 254 units fits",
         [] {
             // 254 units and their terminator make 255 units, or 510 bytes, the largest text that
             // is still accepted. One letter more makes 512 bytes, and the next case expects the
             // bare name.
             SetValueDword(u"UseLocalSetting", 1);
             SetRegText(u"BarcodePath", FolderOfUnits(254));
         },
         FolderOfUnits(254)},
        {"BarcodePath of 255 units does not",
         [] {
             SetValueDword(u"UseLocalSetting", 1);
             SetRegText(u"BarcodePath", FolderOfUnits(255));
         },
         u""},
        {"BarcodePath of 400 units",
         [] {
             SetValueDword(u"UseLocalSetting", 1);
             SetRegText(u"BarcodePath", FolderOfUnits(400));
         },
         u""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FreshDevice();
        // Present in every case, so that whether "\Data" is used depends on the registry values
        // alone and not on the folder being there.
        MakeDeviceFolder(u"\\Data");
        // The size test comes first because back() must not be called on the empty prefix. A
        // prefix without a final backslash is the start of a file name, so there is no folder to
        // make for it.
        if (c.folder.size() > 2 && c.folder.back() == u'\\') MakeDeviceFolder(c.folder);
        c.arrange();
        ExpectFilesIn(c.folder);
    }
}

TEST_F(StorageFolderTest, RegistryValuesOfOtherTypesNeverOverrunTheirBuffers) {
    struct Case {
        const char *name;
        std::function<void()> arrange;
        std::u16string folder;
    };
    const std::u16string exe = u"\\Apps\\Reader\\";
    // 255 units without a terminator fill the folder buffer exactly.
    const std::u16string full(255, u'g');
    // Read as a little-endian DWORD, the first four bytes are 1. The expected executable folder
    // therefore shows that a value of the wrong length is not cut down to its first half and taken
    // as "on".
    const Bytes eightBytes = {1, 0, 0, 0, 1, 0, 0, 0};
    const Case cases[] = {
        {"UseLocalSetting as the text \"1\"", [] { SetRegText(u"UseLocalSetting", u"1"); }, exe},
        {"UseLocalSetting of eight bytes",
         [&] { SetValueBytes(u"UseLocalSetting", REG_BINARY, eightBytes.data(), 8); }, exe},
        {"BarcodePath as 255 units without terminator",
         [&] {
             SetValueDword(u"UseLocalSetting", 1);
             SetValueBytes(u"BarcodePath", REG_BINARY, full.data(), DWORD(full.size() * 2));
         },
         u""},
        {"BarcodePath as a number",
         [] {
             SetValueDword(u"UseLocalSetting", 1);
             // The DWORD 0x5C is stored as 5C 00 00 00, which read as UTF-16 is a backslash and a
             // terminator, hence the expected prefix "\".
             SetValueDword(u"BarcodePath", '\\');
         },
         u"\\"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FreshDevice();
        c.arrange();
        ExpectFilesIn(c.folder);
    }
}

TEST_F(StorageFolderTest, AnExecutablePathLongerThanTheBufferCountsAsAbsent) {
    // Starts at 1 unit and grows by 11 a turn, so it stops at 309 units, well past MAX_PATH even
    // before the file name is added.
    std::u16string folder = u"\\";
    while (folder.size() < 300) folder += u"exe_folder\\";
    jqplat::SetMainModulePath(folder + u"reader.exe");
    ExpectFilesIn(u"");
    EXPECT_FALSE(DeviceFileExists(folder + u"BarcodeSE4500Enable.dat"));
}

TEST_F(StorageFolderTest, ProgramsInDifferentFoldersKeepSeparateFiles) {
    jqplat::SetMainModulePath(u"\\Apps\\One\\one.exe");
    // The parameter is changed between the two runs so that the files differ. Slot 25 shows it: 1
    // in the first program's file and 0 in the second's. Both are read at the end, so a second run
    // that wrote into the first folder would be noticed.
    ASSERT_TRUE(engine.SetParameter(90, 1));
    ExpectFilesIn(u"\\Apps\\One\\");
    jqplat::SetMainModulePath(u"\\Apps\\Two\\two.exe");
    ASSERT_TRUE(engine.SetParameter(90, 0));
    ExpectFilesIn(u"\\Apps\\Two\\");
    EXPECT_EQ(SlotsOf(FileOrEmpty(u"\\Apps\\One\\BarcodeSE4500Enable.dat"))[25], 1);
    EXPECT_EQ(SlotsOf(FileOrEmpty(u"\\Apps\\Two\\BarcodeSE4500Enable.dat"))[25], 0);
}

} // namespace
