// gs1.h: GS1 element strings (private to the emulator) — the data an engine reports for GS1-128,
// GS1 DataBar, GS1 DataMatrix and GS1 QR Code: application identifiers and their values back to
// back, a GS byte (0x1D) after each value of variable length that is not the last. zint takes them
// with the identifiers in brackets, zxing-cpp 1.4 gives DataBar Expanded in parentheses.
#ifndef EMULATOR_SRC_GS1_H
#define EMULATOR_SRC_GS1_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/winapi.h"

namespace jqemu::gs1 {

struct Element {
    std::string ai;     // the application identifier, 2 to 4 digits
    std::string value;
};

// The elements of an element string as an engine reports it; nothing when it is not one (an
// identifier this table does not know, a fixed-length value cut short).
std::optional<std::vector<Element>> Parse(const std::vector<BYTE> &data);
// The elements of "(01)09501101020917(10)ABC"; nothing when the text is not of that form.
std::optional<std::vector<Element>> ParseParenthesised(std::string_view text);
// The element string: values of variable length end with GS unless they come last.
std::vector<BYTE> Join(const std::vector<Element> &elements);
// "[01]09501101020917[10]ABC", as zint takes GS1 data.
std::string Bracketed(const std::vector<Element> &elements);

} // namespace jqemu::gs1

#endif
