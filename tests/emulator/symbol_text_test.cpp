// symbol_text_test.cpp: one symbol written TYPE:TEXT, as jqscan's arguments and the control port's
// requests give it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "emulator/sdl_emulator.h"

namespace {

// Each row goes through ParseSymbol once. A row with a codeType must parse to exactly that type
// and data, while a row without one must be refused with a reason that contains its text.
TEST(SymbolText, ReadsTypeAndDataAndNamesWhatIsWrong) {
    struct Case {
        const char *text;
        std::optional<BYTE> codeType;  // nothing: refused
        // The bytes expected after escapes are undone; an empty list on an accepted row means that
        // an empty text is allowed, as in "3:".
        std::vector<BYTE> data;
        const char *why;               // a part of the reason when refused
    };
    // Only the first colon separates, so "QR:a:b" keeps "a:b" as its text. C++ halves the
    // backslashes: "\\x00\\xff" reaches the parser as \x00\xff and must become the two bytes 00
    // FF.
    const Case cases[] = {
        {"code128:PANEL-1", 0x03, {'P', 'A', 'N', 'E', 'L', '-', '1'}, nullptr},
        {"QR:a:b", 0x1C, {'a', ':', 'b'}, nullptr},
        {"0x1B:\\x00\\xff", 0x1B, {0x00, 0xFF}, nullptr},
        {"11:x\\\\y", 0x0B, {'x', '\\', 'y'}, nullptr},
        {"3:", 0x03, {}, nullptr},
        {"code128", std::nullopt, {}, "'code128' is not TYPE:TEXT"},
        {"nosuch:A", std::nullopt, {}, "unknown symbology 'nosuch'"},
        {":A", std::nullopt, {}, "unknown symbology ''"},
        {"256:A", std::nullopt, {}, "unknown symbology '256'"},
        {"-1:A", std::nullopt, {}, "unknown symbology '-1'"},
        {"code128:A\\q", std::nullopt, {}, "a backslash must start \\xNN or \\\\"},
        {"code128:\\x4", std::nullopt, {}, "a backslash must start"},
        {"code128:A\\", std::nullopt, {}, "a backslash must start"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        std::optional<jqemu::Symbol> symbol = jqemu::ParseSymbol(c.text, &why);
        // An ASSERT, since a wrongly accepted row would otherwise go on to dereference an empty
        // codeType.
        ASSERT_EQ(symbol.has_value(), c.codeType.has_value()) << why;
        if (symbol) {
            EXPECT_EQ(symbol->codeType, *c.codeType);
            EXPECT_EQ(symbol->data, c.data);
        } else {
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
        }
    }
}

} // namespace
