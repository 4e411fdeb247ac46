// module_posix_test.cpp: the main program's CE path and the module search of the emulation.
#include "platform_test_support.h"

#include <unistd.h>

#include <filesystem>

namespace {

// Checks the CE path reported for the main program and how Windows-style module names lead to host
// libraries. The search test links several file names to the platform library that is already
// loaded, so a successful lookup can be proved by comparing function addresses. The main module
// path is shared by the whole process, so the first test puts the original back at the end.
TEST(ModulePaths, MainModulePathIsACePathInsideTheRootAndCanBeSet) {
    jqtest::FileFolder folder;
    std::u16string original = jqplat::MainModulePath();
    EXPECT_EQ(u"\\Program Files\\platform_tests.exe", original);
    EXPECT_TRUE(GetFileAttributesW(u"\\Program Files") & FILE_ATTRIBUTE_DIRECTORY);

    jqplat::SetMainModulePath(u"\\Windows\\Scanner\\scan.exe");
    WCHAR path[MAX_PATH];
    // The count leaves out the terminator: 8 for \Windows, 8 for \Scanner and 9 for \scan.exe make
    // 25.
    ASSERT_EQ(25u, GetModuleFileNameW(NULL, path, MAX_PATH));
    EXPECT_EQ(std::u16string(u"\\Windows\\Scanner\\scan.exe"), std::u16string(path));
    DWORD attributes = GetFileAttributesW(u"\\Windows\\Scanner");
    // INVALID_FILE_ATTRIBUTES has every bit set and would pass the directory test below, so it is
    // ruled out first.
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, attributes);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    jqplat::SetMainModulePath(original);
}

// Going through /proc/self/exe makes the result independent of the working directory.
std::string PlatformLibrary() {
    // The folder of the running test program holds libjqplatform.so in the build tree.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/libjqplatform.so";
}

TEST(ModuleSearch, WindowsNamesFindHostLibrariesInTheSearchFolders) {
    jqtest::FileFolder folder;
    const std::string search = folder.HostRoot() + "/modules";
    std::filesystem::create_directories(search);
    jqplat::AddModuleSearchFolder(search);
    // The rows cover an exact name, an added lib prefix with .so for .dll, a name in capitals, a
    // name without extension, and a CE folder that is dropped: \Windows\probe_e.dll finds
    // libprobe_e.so.
    struct Row {
        const char *file;      // made in the search folder, a link to the platform library
        const char16_t *name;  // what the program asks for
    } const rows[] = {
        {"probe_a.dll", u"probe_a.dll"},
        {"libprobe_b.so", u"probe_b.dll"},
        {"probe_c.so", u"PROBE_C.DLL"},
        {"probe_d.dll", u"probe_d"},
        {"libprobe_e.so", u"\\Windows\\probe_e.dll"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.file);
        std::filesystem::create_symlink(PlatformLibrary(), search + "/" + row.file);
        HMODULE module = LoadLibraryW(row.name);
        ASSERT_NE((HMODULE)NULL, module);
        // The very same library, not a second copy: its GetTickCount is ours.
        EXPECT_EQ(reinterpret_cast<void *>(&GetTickCount), reinterpret_cast<void *>(GetProcAddress(module, "GetTickCount")));
        EXPECT_EQ(reinterpret_cast<void *>(&GetTickCount), reinterpret_cast<void *>(GetProcAddressW(module, u"GetTickCount")));
        EXPECT_TRUE(FreeLibrary(module));
    }
}

TEST(ModuleSearch, LoadsAreCountedAndTheModuleIsFoundByName) {
    HMODULE first = LoadLibraryW(u"jqplatform.dll");
    ASSERT_NE((HMODULE)NULL, first);
    // The second load returns the same handle and raises the count to two. GetModuleHandleW adds
    // nothing, so two FreeLibrary calls balance the test.
    EXPECT_EQ(first, LoadLibraryW(u"JQPLATFORM.dll"));
    EXPECT_EQ(first, GetModuleHandleW(u"jqplatform"));
    WCHAR path[MAX_PATH];
    EXPECT_GT(GetModuleFileNameW(first, path, MAX_PATH), 0u);
    SetLastError(0xdeadbeef);
    EXPECT_EQ((FARPROC)NULL, GetProcAddress(first, "NoSuchExport"));
    EXPECT_EQ((DWORD)ERROR_PROC_NOT_FOUND, GetLastError());
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_EQ(first, GetModuleHandleW(u"jqplatform.dll")); // one load left
    EXPECT_TRUE(FreeLibrary(first));
    SetLastError(0xdeadbeef);
    // The count is zero, so the name is no longer found, although the test program itself still
    // uses the library.
    EXPECT_EQ((HMODULE)NULL, GetModuleHandleW(u"jqplatform.dll"));
    EXPECT_EQ((DWORD)ERROR_MOD_NOT_FOUND, GetLastError());
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(FreeLibrary(first));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
}

} // namespace
