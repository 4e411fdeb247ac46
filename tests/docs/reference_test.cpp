// The public header's reference against the library's own tables: the symbology ids and slot names
// the header defines, and what each setup call's documentation says of its values, are read from the
// header's text and compared with the delivery map, the group table and the slots behind it, so that
// neither the names nor the reference can drift from what the calls do.
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controller/se4500_sw.h"
#include "controller/symbology_tables.h"

namespace {

std::string ReadHeader() {
    std::ifstream in(JQ_PUBLIC_HEADER);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The documentation block written just before the declaration of `function`, its lines joined and
// its runs of blanks made one, so that a sentence reads the same however it was wrapped.
std::string DocumentationOf(const std::string &header, const std::string &function) {
    size_t declaration = header.find("JQIMAGER_CALL " + function + "(");
    if (declaration == std::string::npos) return std::string();
    size_t start = header.rfind("/**", declaration);
    size_t end = header.rfind("*/", declaration);
    if (start == std::string::npos || end == std::string::npos || end < start) return std::string();
    std::string block = std::regex_replace(header.substr(start, end - start), std::regex("\n \\*"), " ");
    return std::regex_replace(block, std::regex("[ \t]+"), " ");
}

// "#define NAME VALUE /**< COMMENT */" for the names with this prefix.
struct Macro {
    std::string name;
    int value;
    std::string comment;
};
std::vector<Macro> MacrosOf(const std::string &header, const std::string &prefix) {
    std::vector<Macro> found;
    std::regex line("#define (" + prefix + "\\w+) +([0-9]+) +/\\*\\*< (.*?) \\*/");
    for (std::sregex_iterator m(header.begin(), header.end(), line), end; m != end; ++m)
        found.push_back({(*m)[1], std::stoi((*m)[2]), (*m)[3]});
    return found;
}

// The delivery map as the library walks it: every code type with the id it is delivered with.
std::map<int, int> DeliveredIds() {
    std::map<int, int> ids;
    for (int codeType = 0; codeType < 256; ++codeType) {
        int id = CSE4500_SW::MapSymbology(BYTE(codeType));
        if (id != 0) ids[codeType] = id;
    }
    return ids;
}

TEST(HeaderReference, EachDeliveredSymbologyIdHasOneMacroNamingItsCodeType) {
    const std::string header = ReadHeader();
    ASSERT_FALSE(header.empty()) << JQ_PUBLIC_HEADER;
    const std::map<int, int> delivered = DeliveredIds();
    std::set<int> named;
    std::set<std::string> names;
    for (const Macro &m : MacrosOf(header, "JQIMAGER_SYMBOLOGY_")) {
        SCOPED_TRACE(m.name);
        std::smatch codeType;
        ASSERT_TRUE(std::regex_search(m.comment, codeType, std::regex("\\(engine code type 0x([0-9A-F]{2})\\)$")))
            << m.comment;
        const int type = std::stoi(codeType[1], nullptr, 16);
        EXPECT_EQ(delivered.count(type) ? delivered.at(type) : 0, m.value) << "code type " << codeType[1];
        EXPECT_TRUE(named.insert(m.value).second) << "a second macro for id " << m.value;
        EXPECT_TRUE(names.insert(m.name).second);
    }
    for (const auto &pair : delivered) EXPECT_EQ(named.count(pair.second), 1u) << "id " << pair.second << " unnamed";
    // Written-out rows of the map, as an application meets them.
    EXPECT_EQ(CSE4500_SW::MapSymbology(0x03), JQIMAGER_SYMBOLOGY_CODE128);
    EXPECT_EQ(CSE4500_SW::MapSymbology(0x1C), JQIMAGER_SYMBOLOGY_QRCODE);
    EXPECT_EQ(CSE4500_SW::MapSymbology(0x0B), JQIMAGER_SYMBOLOGY_EAN13);
}

// Each slot of a block has one macro, whose comment names the parameter the library keeps there.
void ExpectOneMacroPerSlot(const std::vector<Macro> &macros, BYTE block, int slots) {
    std::vector<int> seen(size_t(slots), 0);
    for (const Macro &m : macros) {
        SCOPED_TRACE(m.name);
        ASSERT_TRUE(m.value >= 0 && m.value < slots) << m.value;
        ++seen[size_t(m.value)];
        std::smatch parameter;
        ASSERT_TRUE(std::regex_search(m.comment, parameter, std::regex("^parameter ([0-9]+): ."))) << m.comment;
        EXPECT_EQ(std::stoi(parameter[1]), SlotParameter(block, m.value)) << "slot " << m.value;
    }
    for (int slot = 0; slot < slots; ++slot) EXPECT_EQ(seen[size_t(slot)], 1) << "macros for slot " << slot;
}

TEST(HeaderReference, EachSlotOfBothBlocksHasOneMacroNamingItsParameter) {
    const std::string header = ReadHeader();
    ExpectOneMacroPerSlot(MacrosOf(header, "JQIMAGER_ENABLE_"), SETUP_BLOCK_E, JQIMAGER_ENABLE_SLOTS);
    ExpectOneMacroPerSlot(MacrosOf(header, "JQIMAGER_DETAIL_"), SETUP_BLOCK_D, JQIMAGER_DETAIL_SLOTS);
}

TEST(HeaderReference, SetupCallsNameTheParameterSlotAndMeaningOfEachValue) {
    const std::string header = ReadHeader();
    // The slot macros by block and slot: their names and what their comments say the value means.
    std::map<std::pair<BYTE, int>, Macro> slotMacros;
    for (const Macro &m : MacrosOf(header, "JQIMAGER_ENABLE_")) slotMacros[{BYTE(SETUP_BLOCK_E), m.value}] = m;
    for (const Macro &m : MacrosOf(header, "JQIMAGER_DETAIL_")) slotMacros[{BYTE(SETUP_BLOCK_D), m.value}] = m;
    int groups = 0;
    for (int g = 0; g < SETUP_GROUP_COUNT; ++g) {
        const SETUP_GROUP &group = g_SetupGroups[g];
        ++groups;
        const std::string get = DocumentationOf(header, std::string("JQImagerGetSetup") + group.pszName);
        const std::string set = DocumentationOf(header, std::string("JQImagerSetSetup") + group.pszName);
        EXPECT_FALSE(get.empty() || set.empty()) << group.pszName << ": get or set call undocumented";
        for (int v = 0; v < group.nValues; ++v) {
            const SETUP_VALUE &value = g_SetupValues[group.wFirst + v];
            const Macro &slot = slotMacros[{value.bBlock, value.bSlot}];
            std::string meaning = slot.comment.substr(slot.comment.find(": ") + 2);
            if (value.bBlock == SETUP_BLOCK_E) meaning += " on (1) or off (0)";
            const std::string target = "parameter " + std::to_string(value.wParam) + " (slot " +
                                       (value.bBlock == SETUP_BLOCK_E ? "E" : "D") + std::to_string(value.bSlot) +
                                       ", #" + slot.name + "): " + meaning + ".";
            const std::string position = std::to_string(value.bPosition + 1);
            EXPECT_NE(get.find("@param pnValue" + position + " receives " + target), std::string::npos)
                << group.pszName << " get call lacks: " << target;
            EXPECT_NE(set.find("@param nValue" + position + " " + target), std::string::npos)
                << group.pszName << " set call lacks: " << target;
        }
    }
    EXPECT_EQ(groups, 50);
}

} // namespace
