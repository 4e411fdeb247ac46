// symbol_text.cpp: one symbol written TYPE:TEXT (sdl_emulator.h), the way jqscan's arguments and the
// control port's requests name a symbol.
#include <cctype>
#include <cstdlib>
#include <string>

#include "emulator/sdl_emulator.h"

namespace jqemu {

namespace {

// A symbology name, or a code type in decimal, 0x hex or 0 octal, from 0 to 255.
std::optional<BYTE> CodeTypeOf(const std::string &type) {
    if (std::optional<BYTE> named = CodeTypeByName(type)) return named;
    // strtol would turn an empty string into 0 with nothing left over, so ":abc" would pass as
    // code type 0 without this check.
    if (type.empty()) return std::nullopt;
    char *end = nullptr;
    long number = std::strtol(type.c_str(), &end, 0);
    // Trailing characters refuse the whole type, as in "12abc"; a number too large for long comes
    // back as LONG_MAX and fails the range check.
    if (end == nullptr || *end != '\0' || number < 0 || number > 0xFF) return std::nullopt;
    return BYTE(number);
}

} // namespace

// On failure the result is empty and the reason goes to 'why', which may be null. Empty TEXT is
// accepted and gives a symbol without data.
std::optional<Symbol> ParseSymbol(std::string_view text, std::string *why) {
    auto fail = [&](const std::string &message) -> std::optional<Symbol> {
        if (why) *why = message;
        return std::nullopt;
    };
    const std::string quoted = "'" + std::string(text) + "'";
    // Only the first colon separates, so "qr:a:b" carries the data "a:b".
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return fail(quoted + " is not TYPE:TEXT");
    const std::string type(text.substr(0, colon));
    Symbol symbol;
    std::optional<BYTE> code = CodeTypeOf(type);
    if (!code) return fail(quoted + ": unknown symbology '" + type + "'");
    symbol.codeType = *code;
    const std::string_view data = text.substr(colon + 1);
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i] != '\\') {
            symbol.data.push_back(BYTE(data[i]));
        } else if (i + 1 < data.size() && data[i + 1] == '\\') {
            symbol.data.push_back('\\');
            ++i;
        } else if (i + 3 < data.size() && data[i + 1] == 'x' && std::isxdigit((unsigned char)data[i + 2]) &&
                   std::isxdigit((unsigned char)data[i + 3])) {
            // Both digits were checked above, so stoi cannot throw; "\x1D" becomes the single byte
            // 29.
            symbol.data.push_back(BYTE(std::stoi(std::string(data.substr(i + 2, 2)), nullptr, 16)));
            // With the loop's own step this passes all four characters of the escape.
            i += 3;
        } else {
            return fail(quoted + ": a backslash must start \\xNN or \\\\");
        }
    }
    return symbol;
}

} // namespace jqemu
