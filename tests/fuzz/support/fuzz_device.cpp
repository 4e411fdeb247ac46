// fuzz_device.cpp: the fuzz targets' emulated device.
#include "support/fuzz_device.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "JQ_Barcode2D_SE4500.h"
#include "platform/emulation.h"

namespace jqtest {
namespace {

std::string &Root() {
    static std::string root;
    return root;
}

void RemoveRoot() {
    std::error_code ignored;
    if (!Root().empty()) std::filesystem::remove_all(Root(), ignored);
}

} // namespace

void SetUpDevice() {
    std::string pattern = (std::filesystem::temp_directory_path() / "jqfuzz-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so afterwards the pattern holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) Broken("no temporary device root");
    Root() = pattern;
    // Registered after Root() has built its string. Exit work runs in reverse order, so the string
    // still exists when RemoveRoot reads it.
    std::atexit(RemoveRoot);
    jqplat::SetDeviceRoot(Root());
    jqplat::SetMainModulePath(u"\\Apps\\Reader\\reader.exe");
    jqplat::LimitSleep(1);
}

void FreshDevice() {
    // Closed before the files and registry go, so that the library is not open while they are
    // cleared.
    JQImagerClose();
    std::error_code ignored;
    // Removes the entries but keeps the root itself, which is handed to the platform only once, in
    // SetUpDevice.
    for (const auto &entry : std::filesystem::directory_iterator(Root(), ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    jqplat::SetMainModulePath(u"\\Apps\\Reader\\reader.exe"); // its folder again
    jqplat::ResetRegistry();
    jqplat::ResetDesktop();
    jqplat::ClearJournals();
}

void WriteDeviceFile(const std::u16string &cePath, const uint8_t *data, size_t size) {
    auto host = jqplat::HostPath(cePath);
    if (!host) return;
    MakeParentFolder(cePath);
    std::ofstream out(std::filesystem::path(*host), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), std::streamsize(size));
}

void MakeParentFolder(const std::u16string &cePath) {
    auto host = jqplat::HostPath(cePath);
    if (!host) return;
    std::error_code ignored;
    // Drops the last path component, so callers must pass a file's path and not just the folder.
    std::filesystem::create_directories(std::filesystem::path(*host).parent_path(), ignored);
}

std::vector<uint8_t> InputReader::Bytes(size_t n) {
    // The result has n bytes even when the input is shorter: two left and n = 4 give those two and
    // two zeros.
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < n; ++i) bytes.push_back(U8());
    return bytes;
}

void Broken(const char *what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

} // namespace jqtest
