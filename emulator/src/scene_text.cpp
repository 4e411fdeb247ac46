// scene_text.cpp: scenes written as text, and the values of the driver's registry key that set the
// scene ("Scene") and the camera ("FrameFormat", "FrameRate", "CameraImage").
#include <cstdlib>
#include <string>

#include "emulator/sdl_emulator.h"
#include "platform/emulation.h"
#include "scene_text.h"

namespace jqemu {

// Parses TYPE:DATA items separated by ';'. One bad item refuses the whole text, so the caller
// never gets part of a scene; empty items, such as the one after a closing ';', are skipped.
std::optional<std::vector<Symbol>> ParseScene(std::string_view text) {
    std::vector<Symbol> symbols;
    while (!text.empty()) {
        size_t end = text.find(';');
        // The cut at ';' comes before the escapes are read, so a semicolon in the data has to be
        // written \x3B. Colons after the first belong to the data.
        std::string_view item = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (item.empty()) continue;
        size_t colon = item.find(':');
        if (colon == std::string_view::npos || colon == 0) return std::nullopt;
        std::optional<Symbol> typed = SymbolOfType(item.substr(0, colon));
        if (!typed) return std::nullopt;
        Symbol symbol = *typed;
        std::string_view data = item.substr(colon + 1);
        for (size_t i = 0; i < data.size(); ++i) {
            // For \x41 at the end, i + 3 is the index of the last digit, so the test holds. With
            // fewer than two characters after \x the text is taken as it stands, unlike in
            // DataBytes, while \x4G is refused below.
            if (data[i] == '\\' && i + 3 < data.size() && data[i + 1] == 'x') {
                std::string hex(data.substr(i + 2, 2));
                char *hexStop = nullptr;
                unsigned long byte = std::strtoul(hex.c_str(), &hexStop, 16);
                if (hex.size() != 2 || *hexStop != '\0') return std::nullopt;
                symbol.data.push_back(BYTE(byte));
                i += 3;
            } else {
                symbol.data.push_back(BYTE(data[i]));
            }
        }
        symbols.push_back(std::move(symbol));
    }
    return symbols;
}

namespace {

// A REG_SZ value of the driver's key as UTF-8, or nothing.
std::optional<std::string> TextValue(LPCWSTR keyPath, LPCWSTR name) {
    if (keyPath == nullptr) return std::nullopt;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
    WCHAR value[1024] = {};
    DWORD type = 0;
    // Registry strings need not end in a null, so one WCHAR is held back and stays zero to stop
    // the loop below. That leaves room for 1023 characters; a longer value fails with
    // ERROR_MORE_DATA and counts as absent.
    DWORD size = sizeof(value) - sizeof(WCHAR);
    LONG result = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE *>(value), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
    std::u16string text;
    for (const WCHAR *p = value; *p != 0; ++p) text.push_back(char16_t(*p));
    return jqplat::ToUtf8(text);
}

std::optional<DWORD> NumberValue(LPCWSTR keyPath, LPCWSTR name) {
    if (keyPath == nullptr) return std::nullopt;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
    DWORD value = 0, type = 0, size = sizeof value;
    LONG result = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE *>(&value), &size);
    RegCloseKey(key);
    // A value of another type counts as missing even if its bytes fit, so text is not read as a
    // number.
    if (result != ERROR_SUCCESS || type != REG_DWORD) return std::nullopt;
    return value;
}

} // namespace

std::optional<std::string> DriverKeyText(LPCWSTR keyPath, LPCWSTR name) { return TextValue(keyPath, name); }
std::optional<DWORD> DriverKeyNumber(LPCWSTR keyPath, LPCWSTR name) { return NumberValue(keyPath, name); }

std::optional<std::string> SceneValueOfDriverKey(LPCWSTR keyPath) { return TextValue(keyPath, TEXT("Scene")); }

// Each value is applied on its own. A missing one, or a format name that FrameFormatByName does
// not find, leaves the engine's setting as it was.
void CameraFromDriverKey(LPCWSTR keyPath, Engine &engine) {
    if (std::optional<std::string> name = TextValue(keyPath, TEXT("FrameFormat")))
        if (std::optional<FrameFormat> format = FrameFormatByName(*name)) engine.SetFrameFormats({*format});
    if (std::optional<DWORD> rate = NumberValue(keyPath, TEXT("FrameRate"))) engine.SetFrameRate(double(*rate));
    if (std::optional<std::string> path = TextValue(keyPath, TEXT("CameraImage"))) engine.SetCameraImage(*path);
}

} // namespace jqemu
