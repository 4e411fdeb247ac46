// library_fixture.h: the library tests' fixture — a fresh emulated device (registry, file system
// root, desktop, journals) with the engine emulator activated as "SDL0:", and the process-wide
// controller closed before and after every test.
#ifndef TESTS_LIBRARY_SUPPORT_LIBRARY_FIXTURE_H
#define TESTS_LIBRARY_SUPPORT_LIBRARY_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "JQ_Barcode2D_SE4500.h"
#include "emulator/sdl_emulator.h"
#include "engine/sdl/sdl_protocol.h"
#include "platform/emulation.h"
#include "platform/winapi.h"

namespace jqtest {

using Bytes = std::vector<BYTE>;

// UTF-16 literals and buffers as the platform's wide type (WCHAR is char16_t on Linux and wchar_t
// on Windows, both 16 bits): W(u"...") where a call takes LPCWSTR, U16(buffer) to compare texts.
inline LPCWSTR W(const char16_t *text) { return reinterpret_cast<LPCWSTR>(text); }
inline std::u16string U16(const WCHAR *text) { return std::u16string(reinterpret_cast<const char16_t *>(text)); }
inline std::u16string U16(const WCHAR *text, size_t units) {
    return std::u16string(reinterpret_cast<const char16_t *>(text), units);
}

// A temporary host folder that is removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

// Little-endian helpers for records read back from the journal.
DWORD Le32(const Bytes &bytes, size_t at);
UINT_PTR LePtr(const Bytes &bytes, size_t at);
Bytes ParamRecord(DWORD number, BYTE size, DWORD value);

// Reads / writes a file of the emulated device; nothing when it does not exist.
std::optional<Bytes> ReadDeviceFile(std::u16string_view cePath);
void WriteDeviceFile(std::u16string_view cePath, const Bytes &bytes);
bool DeviceFileExists(std::u16string_view cePath);

// Registry helpers under HKEY_LOCAL_MACHINE.
void SetRegDword(LPCWSTR key, LPCWSTR value, DWORD data);
void SetRegBytes(LPCWSTR key, LPCWSTR value, DWORD type, const void *data, DWORD size);
struct RegValue {
    DWORD type;
    Bytes data;
};
std::optional<RegValue> GetReg(LPCWSTR key, LPCWSTR value);

class LibraryTest : public ::testing::Test {
protected:
    jqemu::Engine &engine = jqemu::engine();
    std::unique_ptr<TempFolder> root;

    void SetUp() override;
    void TearDown() override;

    // JQImagerOpen(NULL) == 1, then the journal is cleared so a test sees only its own traffic.
    void OpenEngine();
    std::vector<DWORD> RequestCodes() const;
    // Parameter numbers of every SET_PARAMETERS request since the journal was cleared, in order.
    std::vector<DWORD> WrittenParameters() const;
};

} // namespace jqtest

#endif
