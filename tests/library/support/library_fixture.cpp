// library_fixture.cpp: the library tests' fixture and helpers.
#include "support/library_fixture.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace jqtest {

// Builds and tears down the emulated device each library test runs on, and gives tests direct
// access to its files, registry and request journal. A TempFolder holds the device's file system,
// and device paths are turned into host paths under it by the platform layer, so the file helpers
// need the device root set first. LibraryTest::SetUp puts the parts together in a fixed order and
// TearDown takes them apart, closing the library before the engine and the folder go away.
TempFolder::TempFolder() {
    // A name nobody else holds: create_directory answers false for a folder that already exists.
    namespace fs = std::filesystem;
    // Shared by all instances, so two folders of one process get different names even if the
    // random parts are equal; the random part separates processes.
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof(name), "jqlib-%08x-%u", unsigned(random()), counter++);
        std::error_code error;
        // The error_code overload does not throw, so a name that is taken or fails just leads to
        // the next of the 100 attempts.
        if (fs::create_directory(base / name, error)) {
            // The emulation's host paths are UTF-8 on both targets.
            path_ = (base / name).u8string();
            return;
        }
    }
    throw std::runtime_error("no temporary folder could be made under " + base.u8string());
}

TempFolder::~TempFolder() {
    // A destructor must not throw, so a file that cannot be removed is left behind silently.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::u8path(path_), ignored);
}

// Lowest byte first: 78 56 34 12 gives 0x12345678. at() throws when fewer than four bytes remain,
// so a short record fails the test instead of reading past its end.
DWORD Le32(const Bytes &b, size_t at) {
    return DWORD(b.at(at)) | DWORD(b.at(at + 1)) << 8 | DWORD(b.at(at + 2)) << 16 | DWORD(b.at(at + 3)) << 24;
}

// Takes as many bytes as a pointer has in this build, four or eight, so offsets after such a field
// differ between targets.
UINT_PTR LePtr(const Bytes &b, size_t at) {
    UINT_PTR value = 0;
    for (size_t i = 0; i < sizeof(UINT_PTR); ++i) value |= UINT_PTR(b.at(at + i)) << (8 * i);
    return value;
}

// Four bytes of number, one byte of size, then the low bytes of the value: (90, 1, 1) gives 5A 00
// 00 00 01 01. The size may be at most 4, the width of the value.
Bytes ParamRecord(DWORD number, BYTE size, DWORD value) {
    Bytes r{BYTE(number), BYTE(number >> 8), BYTE(number >> 16), BYTE(number >> 24), size};
    for (BYTE i = 0; i < size; ++i) r.push_back(BYTE(value >> (8 * i)));
    return r;
}

// An empty file gives an empty vector, which is different from the nullopt of a file that cannot
// be opened.
std::optional<Bytes> ReadDeviceFile(std::u16string_view cePath) {
    auto host = jqplat::HostPath(cePath);
    if (!host) return std::nullopt;
    std::ifstream in(std::filesystem::u8path(*host), std::ios::binary);
    if (!in) return std::nullopt;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteDeviceFile(std::u16string_view cePath, const Bytes &bytes) {
    auto host = jqplat::HostPath(cePath);
    ASSERT_TRUE(host.has_value());
    const std::filesystem::path file = std::filesystem::u8path(*host);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

bool DeviceFileExists(std::u16string_view cePath) {
    auto host = jqplat::HostPath(cePath);
    return host && std::filesystem::exists(std::filesystem::u8path(*host));
}

// Creates the key when it is missing, so tests need no separate step for that. The ASSERTs end
// only this helper; the calling test goes on.
void SetRegBytes(LPCWSTR key, LPCWSTR value, DWORD type, const void *data, DWORD size) {
    HKEY hKey = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(hKey, value, 0, type, static_cast<const BYTE *>(data), size), ERROR_SUCCESS);
    RegCloseKey(hKey);
}

void SetRegDword(LPCWSTR key, LPCWSTR value, DWORD data) {
    SetRegBytes(key, value, REG_DWORD, &data, sizeof(data));
}

std::optional<RegValue> GetReg(LPCWSTR key, LPCWSTR value) {
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return std::nullopt;
    DWORD type = 0, size = 0;
    std::optional<RegValue> result;
    // The first query asks only for the size, and the second fills a buffer of that size. A
    // missing value leaves the result empty, and the key is closed either way.
    if (RegQueryValueExW(hKey, value, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        RegValue v{type, Bytes(size)};
        if (RegQueryValueExW(hKey, value, nullptr, &type, v.data.data(), &size) == ERROR_SUCCESS) result = v;
    }
    RegCloseKey(hKey);
    return result;
}

void LibraryTest::SetUp() {
    // A test that stopped early may have left the controller open, so it is closed before the
    // engine, registry and root it uses are reset.
    JQImagerClose();
    engine.Reset();
    jqplat::ResetRegistry();
    jqplat::ResetDesktop();
    jqplat::ClearJournals();
    root = std::make_unique<TempFolder>();
    jqplat::SetDeviceRoot(root->path());
    jqplat::SetMainModulePath(u"\\Apps\\Reader\\reader.exe");
    ASSERT_NE(engine.Activate(), nullptr) << "error " << GetLastError();
    // Drops what activation itself recorded.
    engine.ClearJournal();
}

void LibraryTest::TearDown() {
    // Held requests are let go before the close, so that it does not have to wait for one. The
    // engine is deactivated only afterwards, as the library may still talk to it while closing.
    engine.ReleaseHungRequests();
    JQImagerClose();
    engine.ClearFaults();
    engine.Deactivate();
    root.reset();
}

void LibraryTest::OpenEngine() {
    ASSERT_EQ(JQImagerOpen(nullptr), JQIMAGER_OK);
    engine.ClearJournal();
}

std::vector<DWORD> LibraryTest::RequestCodes() const {
    std::vector<DWORD> codes;
    for (const auto &entry : engine.Journal()) codes.push_back(entry.code);
    return codes;
}

std::vector<DWORD> LibraryTest::WrittenParameters() const {
    std::vector<DWORD> numbers;
    for (const auto &entry : engine.JournalOf(IOCTL_SDL_SET_PARAMETERS)) {
        // Walks records laid out as in ParamRecord: byte 4 holds the value's size, so a one-byte
        // value moves on by the header plus 1. A tail shorter than a header is ignored.
        for (size_t at = 0; at + SDL_PARAM_RECORD_HEADER <= entry.payload.size();
             at += SDL_PARAM_RECORD_HEADER + entry.payload[at + 4])
            numbers.push_back(Le32(entry.payload, at));
    }
    return numbers;
}

} // namespace jqtest
