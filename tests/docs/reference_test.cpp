// The public header's reference against the library's own tables: each setup call's documentation
// names the engine parameter and the stored slot behind each of its values as the group table has
// them, so that the reference cannot drift from what the calls do.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controller/setup_group_table.h"

namespace {

std::string ReadHeader() {
    std::ifstream in(JQ_PUBLIC_HEADER);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The documentation block written just before the declaration of `function`.
std::string DocumentationOf(const std::string &header, const std::string &function) {
    size_t declaration = header.find("JQIMAGER_CALL " + function + "(");
    if (declaration == std::string::npos) return std::string();
    size_t start = header.rfind("/**", declaration);
    size_t end = header.rfind("*/", declaration);
    if (start == std::string::npos || end == std::string::npos || end < start) return std::string();
    return header.substr(start, end - start);
}

struct Row {
    const char *group; // set on the row that opens a group, null on its values
    int position;
    char block;
    int slot;
    int parameter;
};

#define GROUP(name, values, rule) {#name, 0, 0, 0, 0},
#define VALUE(position, block, slot, parameter) {nullptr, position, #block[0], slot, parameter},
const Row kRows[] = {SETUP_GROUP_TABLE(GROUP, VALUE)};
#undef GROUP
#undef VALUE

TEST(HeaderReference, SetupCallsNameTheParameterAndSlotOfEachValue) {
    std::string header = ReadHeader();
    ASSERT_FALSE(header.empty()) << JQ_PUBLIC_HEADER;
    std::string get, set;
    int groups = 0;
    for (const Row &row : kRows) {
        if (row.group != nullptr) {
            ++groups;
            get = DocumentationOf(header, std::string("JQImagerGetSetup") + row.group);
            set = DocumentationOf(header, std::string("JQImagerSetSetup") + row.group);
            EXPECT_FALSE(get.empty() || set.empty()) << row.group << ": get or set call undocumented";
            continue;
        }
        std::string target = "parameter " + std::to_string(row.parameter) + " (slot " + row.block +
                             std::to_string(row.slot) + ").";
        std::string getLine = "@param pnValue" + std::to_string(row.position) + "  receives " + target;
        std::string setLine = "@param nValue" + std::to_string(row.position) + "  " + target;
        EXPECT_NE(get.find(getLine), std::string::npos) << "get call lacks: " << getLine;
        EXPECT_NE(set.find(setLine), std::string::npos) << "set call lacks: " << setLine;
    }
    EXPECT_EQ(groups, 50);
}

} // namespace
