// tables.cpp: the engine's fixed data — its parameter table, the symbologies it names (with the
// enable parameter that gates each), its identity properties, its initialisation packet, and
// request names taken from the protocol's request table.
#include "emulator/sdl_emulator.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "engine/sdl/sdl_protocol.h"
#include "symbologies.h"

namespace jqemu {

const char *RequestName(DWORD code) {
    switch (code) {
#define JQEMU_NAME_(name, function) \
    case name:                      \
        return #name;
        SDL_REQUEST_TABLE(JQEMU_NAME_)
#undef JQEMU_NAME_
    default:
        return nullptr;
    }
}

std::optional<DWORD> RequestByName(std::string_view name) {
    static const struct {
        const char *name;
        DWORD code;
    } kRequests[] = {
#define JQEMU_REQUEST_(name, function) {#name, name},
        SDL_REQUEST_TABLE(JQEMU_REQUEST_)
#undef JQEMU_REQUEST_
    };
    auto same = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    };
    const std::string_view prefix = "IOCTL_SDL_";
    for (const auto &request : kRequests) {
        std::string_view known(request.name);
        if (same(known, name) || same(known.substr(prefix.size()), name)) return request.code;
    }
    return std::nullopt;
}

namespace {

// The one parameter table, in parameter order: number, size in bytes, power-up value, and whether
// it switches a symbology on and off (ENABLE/DISABLE_ALL_SYMBOLOGIES set those). Most 1D
// symbologies and the common 2D ones are on at power-up; postal codes and rarely used symbologies
// are off. The lengths 18..23 are kept in two bytes, so that clients meet two-byte records too.
constexpr bool E = true;   // a symbology's enable parameter
constexpr bool D = false;  // anything else
const ParameterInfo kParameters[] = {
    {0, 1, 1, E},    {1, 1, 1, E},    {2, 1, 1, E},    {3, 1, 1, E},    {4, 1, 1, E},    {5, 1, 0, E},
    {6, 1, 1, E},    {7, 1, 1, E},    {8, 1, 1, E},    {9, 1, 1, E},    {10, 1, 0, E},   {11, 1, 0, E},
    {12, 1, 0, E},   {13, 1, 0, E},   {14, 1, 1, E},   {15, 1, 1, E},   {16, 1, 0, D},   {17, 1, 0, D},
    {18, 2, 2, D},   {19, 2, 55, D},  {20, 2, 14, D},  {21, 2, 0, D},   {22, 2, 12, D},  {23, 2, 0, D},
    {24, 1, 4, D},   {25, 1, 55, D},  {26, 1, 4, D},   {27, 1, 55, D},  {28, 1, 4, D},   {29, 1, 55, D},
    {30, 1, 4, D},   {31, 1, 55, D},  {34, 1, 1, D},   {35, 1, 1, D},   {36, 1, 1, D},   {37, 1, 1, D},
    {38, 1, 1, D},   {39, 1, 1, D},   {40, 1, 0, D},   {41, 1, 0, D},   {42, 1, 0, D},   {43, 1, 0, D},
    {44, 1, 0, D},   {46, 1, 0, D},   {47, 1, 0, D},   {48, 1, 0, D},   {49, 1, 0, D},   {50, 1, 0, D},
    {51, 1, 1, D},   {52, 1, 0, D},   {54, 1, 0, D},   {55, 1, 0, D},   {77, 1, 0, D},   {78, 1, 0, D},
    {80, 1, 10, D},  {82, 1, 0, D},   {83, 1, 0, E},   {84, 1, 1, E},   {85, 1, 0, D},   {86, 1, 0, D},
    {89, 1, 0, E},   {90, 1, 0, E},   {91, 1, 0, E},   {95, 1, 0, D},   {96, 1, 0, D},   {123, 1, 0, E},
    {136, 1, 30, D},   // decode time, tenths of a second
    {137, 1, 5, D},    // same-symbol window of multi-decode, tenths of a second
    {209, 1, 0, D},  {210, 1, 0, D},  {223, 1, 0, D},  {227, 1, 0, E},  {231, 1, 0, D},  {290, 1, 0, E},
    {291, 1, 0, E},  {292, 1, 1, E},  {293, 1, 1, E},  {294, 1, 1, E},  {298, 1, 0, D},  {306, 1, 0, D},
    {326, 1, 0, E},  {338, 1, 1, E},  {339, 1, 1, E},  {340, 1, 1, E},  {341, 1, 0, E},  {342, 1, 0, E},
    {344, 1, 0, D},  {361, 1, 0, D},  {371, 1, 0, E},  {381, 1, 0, D},  {397, 1, 0, D},  {408, 1, 0, E},
    {427, 1, 0, D},  {537, 1, 0, D},  {564, 1, 0, D},  {573, 1, 1, E},  {574, 1, 1, E},  {576, 1, 0, D},
    {577, 1, 0, D},  {578, 1, 0, D},  {581, 1, 0, E},  {586, 1, 0, D},  {587, 1, 0, D},  {588, 1, 0, D},
    {589, 1, 0, D},  {592, 1, 0, E},  {611, 1, 0, E},  {617, 1, 0, D},  {618, 1, 0, E},  {619, 1, 0, D},
    {620, 1, 0, D},  {621, 1, 0, D},  {622, 1, 0, D},  {623, 1, 0, D},  {718, 1, 0, D},  {728, 1, 0, D},
    {730, 1, 0, D},
    {900, 1, 0, D},    // multi-decode: symbols to read, 0 = as many as appear
    {901, 1, 0, D},    // multi-decode on / off
    {902, 1, 1, D},    // multi-decode: the engine's mode for it
};

// The code types this engine names, from the one symbology table (symbologies.h).
constexpr bool Listed(std::string_view token) { return token != "NONE" && token != "None"; }
const CodeTypeInfo kCodeTypes[] = {
#define JQEMU_CODE_TYPE_ROW_(name, code, enable, gs1, zint, input, zxing, digit) \
    {code, name, enable, gs1, Listed(#zint), Listed(#zxing)},
    JQEMU_SYMBOLOGY_TABLE(JQEMU_CODE_TYPE_ROW_)
#undef JQEMU_CODE_TYPE_ROW_
};

struct PropertyText {
    DWORD number;
    const char *text;
};
const PropertyText kProperties[] = {
    {1, "SE4500-DL0000R"},
    {2, "14015010503347"},
    {6, "NBRHACAK"},
    {7, "  PAAFNS00-001-R00  "},
};

} // namespace

const std::vector<ParameterInfo> &ParameterTable() {
    static const std::vector<ParameterInfo> table(std::begin(kParameters), std::end(kParameters));
    return table;
}

const ParameterInfo *FindParameter(DWORD number) {
    for (const ParameterInfo &p : kParameters)
        if (p.number == number) return &p;
    return nullptr;
}

std::optional<DWORD> EnableParameterOf(BYTE codeType) {
    for (const CodeTypeInfo &t : kCodeTypes)
        if (t.codeType == codeType) return t.enableParameter;
    return std::nullopt;
}

const std::vector<CodeTypeInfo> &CodeTypes() {
    static const std::vector<CodeTypeInfo> table(std::begin(kCodeTypes), std::end(kCodeTypes));
    return table;
}

const CodeTypeInfo *SymbologyByName(std::string_view name) {
    for (const CodeTypeInfo &t : CodeTypes()) {
        std::string_view known(t.name);
        if (known.size() == name.size() &&
            std::equal(known.begin(), known.end(), name.begin(),
                       [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
            return &t;
    }
    return nullptr;
}

std::optional<BYTE> CodeTypeByName(std::string_view name) {
    if (const CodeTypeInfo *t = SymbologyByName(name)) return t->codeType;
    return std::nullopt;
}

const CodeTypeInfo *SymbologyOf(const Symbol &symbol) {
    const CodeTypeInfo *first = nullptr;
    for (const CodeTypeInfo &t : CodeTypes()) {
        if (t.codeType != symbol.codeType) continue;
        if (t.gs1 == symbol.gs1) return &t;
        if (first == nullptr) first = &t;
    }
    return first;
}

std::optional<Symbol> SymbolOfType(std::string_view type) {
    Symbol symbol;
    if (const CodeTypeInfo *t = SymbologyByName(type)) {
        symbol.codeType = t->codeType;
        symbol.gs1 = t->gs1;
        return symbol;
    }
    const std::string text(type);
    char *stop = nullptr;
    unsigned long code = text.empty() ? 0x100 : std::strtoul(text.c_str(), &stop, 0);
    if (text.empty() || *stop != '\0' || text[0] == '-' || code > 0xFF) return std::nullopt;
    symbol.codeType = BYTE(code);
    return symbol;
}

std::vector<DWORD> PropertyNumbers() {
    std::vector<DWORD> numbers;
    for (const PropertyText &p : kProperties) numbers.push_back(p.number);
    return numbers;
}

std::optional<std::string> PropertyDefault(DWORD number) {
    for (const PropertyText &p : kProperties)
        if (p.number == number) return std::string(p.text);
    return std::nullopt;
}

const std::vector<BYTE> &InitPacket() {
    // Length 16 high byte first, then the command; bytes 6 to 15 add up to 0 modulo 256.
    static const std::vector<BYTE> packet = {0x00, 0x10, 0x70, 0x00, 0x01, 0x04, 0x83, 0x00,
                                             0x06, 0x02, 0x75, 0x0B, 0x02, 0x74, 0x01, 0x7E};
    return packet;
}

} // namespace jqemu
