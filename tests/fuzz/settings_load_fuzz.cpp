// settings_load_fuzz.cpp: what the library reads at load and open — the registry values "CodePage"
// (HKLM\VRAE\JQ_BarcodeAPI), UseLocalSetting and BarcodePath (HKLM\Quillmark\Barcode), of any type
// and length, and the two settings files and their pending ".new" siblings, of any content and
// length — against the engine emulator. Each input re-reads the code page, writes the driver debug
// settings, opens, scans one symbol through the code page, reads the blocks back and closes.
//
// Input: present : u8 (bit 0 CodePage, 1 UseLocalSetting, 2 BarcodePath, 3 the enable file,
// 4 the detail file, 5 the enable file's sibling, 6 the detail file's sibling, 7 the marker file
// "DumpSerial.dat"), then each present registry value as type : u32, n : u16, n bytes, then each
// present file as n : u16, n bytes, then the symbol: code type : u8, n : u8, n data bytes.
//
// Besides crashes and sanitizer reports the target stops when, after an open, the blocks the
// library works with differ from the engine's parameters, or a stored block it reads back differs
// from them: the settings files always hold what the engine holds.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "JQ_Barcode2D_SE4500.h"
#include "controller/se4500_sw.h"
#include "controller/symbology_tables.h"
#include "diag/driver_debug.h"
#include "emulator/sdl_emulator.h"
#include "platform/emulation.h"
#include "support/export_ops.h"
#include "support/fuzz_device.h"

namespace {

constexpr DWORD kScanWaitMs = 1000;
const std::u16string kProgramFolder = u"\\Apps\\Reader\\";
const std::u16string kFileNames[4] = {u"BarcodeSE4500Enable.dat", u"BarcodeSE4500DetailSetting.dat",
                                      u"BarcodeSE4500Enable.dat.new", u"BarcodeSE4500DetailSetting.dat.new"};

void SetValue(LPCWSTR key, LPCWSTR name, jqtest::InputReader &input) {
    DWORD type = input.U32();
    std::vector<uint8_t> bytes = input.Bytes(input.U16());
    HKEY hKey = NULL;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hKey, NULL) != ERROR_SUCCESS)
        return;
    RegSetValueExW(hKey, name, 0, type, bytes.data(), DWORD(bytes.size()));
    RegCloseKey(hKey);
}

// The BarcodePath value as text up to its first zero unit (the folder the library may use).
std::u16string BarcodePath() {
    HKEY hKey = NULL;
    std::u16string path;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Quillmark\\Barcode", 0, KEY_READ, &hKey) != ERROR_SUCCESS) return path;
    DWORD size = 0;
    if (RegQueryValueExW(hKey, u"BarcodePath", NULL, NULL, NULL, &size) == ERROR_SUCCESS) {
        std::vector<uint8_t> bytes(size + 2, 0);
        if (RegQueryValueExW(hKey, u"BarcodePath", NULL, NULL, bytes.data(), &size) == ERROR_SUCCESS)
            for (size_t i = 0; i + 1 < bytes.size() && (bytes[i] | bytes[i + 1]) != 0; i += 2)
                path.push_back(char16_t(bytes[i] | bytes[i + 1] << 8));
    }
    RegCloseKey(hKey);
    return path;
}

void CheckBlocksMatchEngine() {
    CSE4500_SW *sw = CSE4500_SW::GetInstance();
    jqemu::Engine &engine = jqemu::engine();
    const ModuleSetting &enable = sw->WorkingModuleSetting();
    const ModuleDetailSetting &detail = sw->WorkingModuleDetailSetting();
    for (int slot = 0; slot < JQIMAGER_ENABLE_SLOTS; ++slot) {
        auto value = engine.Parameter(DWORD(SlotParameter(SETUP_BLOCK_E, slot)));
        if (!value || INT(*value) != enable.nSlot[slot]) jqtest::Broken("enable block differs from the engine after open");
    }
    for (int slot = 0; slot < JQIMAGER_DETAIL_SLOTS; ++slot) {
        auto value = engine.Parameter(DWORD(SlotParameter(SETUP_BLOCK_D, slot)));
        if (!value || INT(*value) != detail.nSlot[slot]) jqtest::Broken("detail block differs from the engine after open");
    }
    ModuleSetting storedEnable;
    if (sw->Store().ReadEnableFile(&storedEnable) && std::memcmp(&storedEnable, &enable, sizeof(enable)) != 0)
        jqtest::Broken("stored enable block differs from the engine after open");
    ModuleDetailSetting storedDetail;
    if (sw->Store().ReadDetailFile(&storedDetail) && std::memcmp(&storedDetail, &detail, sizeof(detail)) != 0)
        jqtest::Broken("stored detail block differs from the engine after open");
}

void ScanOnce(BYTE codeType, const std::vector<uint8_t> &data) {
    if (data.empty()) return; // no symbol in the input
    jqemu::Engine &engine = jqemu::engine();
    // A symbology switched off by the stored block would only run into the decode timeout.
    auto enable = jqemu::EnableParameterOf(codeType);
    if (enable && engine.Parameter(*enable).value_or(0) == 0) return;
    jqemu::Symbol symbol;
    symbol.codeType = codeType;
    symbol.data = data;
    engine.SetScene({symbol});
    const int delivered = jqtest::Deliveries();
    const DWORD sessions = engine.SessionsStarted();
    if (JQImagerScanStart(jqtest::CheckingCallback()) != JQIMAGER_OK) return;
    jqplat::WaitFor(
        [&] { return jqtest::Deliveries() > delivered || (engine.SessionsStarted() > sessions && !engine.SessionActive()); },
        kScanWaitMs, 5);
    JQImagerScanStop();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    jqtest::SetUpDevice();
    if (jqemu::engine().RegisterInProcess() == NULL) jqtest::Broken("SDL0: is taken");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    jqtest::FreshDevice();
    jqemu::engine().Reset();
    // The engine reports the end of every session at once, so that no decode pass waits out its
    // reset window.
    jqemu::engine().SetLateReset(0);
    jqtest::InputReader input(data, size);
    const uint8_t present = input.U8();
    if (present & 0x01) SetValue(u"VRAE\\JQ_BarcodeAPI", u"CodePage", input);
    if (present & 0x02) SetValue(u"Quillmark\\Barcode", u"UseLocalSetting", input);
    if (present & 0x04) SetValue(u"Quillmark\\Barcode", u"BarcodePath", input);

    // Each file goes to the program's folder and under BarcodePath as given, whichever the library
    // takes; that folder is made even without files, so that the library can write there.
    const std::u16string barcodePath = BarcodePath();
    if (!barcodePath.empty()) jqtest::MakeParentFolder(barcodePath + kFileNames[0]);
    for (int file = 0; file < 4; ++file) {
        if (!(present & (0x08 << file))) continue;
        std::vector<uint8_t> bytes = input.Bytes(input.U16());
        jqtest::WriteDeviceFile(kProgramFolder + kFileNames[file], bytes.data(), bytes.size());
        if (!barcodePath.empty()) jqtest::WriteDeviceFile(barcodePath + kFileNames[file], bytes.data(), bytes.size());
    }
    if (present & 0x80) jqtest::WriteDeviceFile(kProgramFolder + u"DumpSerial.dat", nullptr, 0);
    const BYTE codeType = input.U8();
    const std::vector<uint8_t> symbol = input.Bytes(input.U8());

    // What the library does at load, done again for this input's registry.
    CSE4500_SW::GetInstance()->ReadCodePage();
    WriteDriverDebugSettings();

    if (JQImagerOpen(NULL) != JQIMAGER_OK) jqtest::Broken("open refused by the emulator");
    CheckBlocksMatchEngine();
    ScanOnce(codeType, symbol);
    ModuleSetting enable;
    JQImagerGetSymboleEnable(&enable);
    JQImagerClose();
    // The next open reads what this one stored.
    if (JQImagerOpen(NULL) != JQIMAGER_OK) jqtest::Broken("second open refused by the emulator");
    CheckBlocksMatchEngine();
    JQImagerClose();
    return 0;
}
