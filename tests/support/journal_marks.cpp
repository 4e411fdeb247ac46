// journal_marks.cpp: with JQ_JOURNAL_DUMP set, marks the start and end of each case in the
// engine's journal dump, and names the case to the programs it starts (JQ_JOURNAL_TEST), so that
// scripts/journal-diff can tell whose traffic each request was. Linked into every test program that
// talks to the engine; without the variable it installs nothing.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "emulator/journal_dump.h"

namespace {

class JournalMarks : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &test) override {
        const std::string name = std::string(test.test_suite_name()) + "." + test.name();
#ifdef _WIN32
        _putenv_s("JQ_JOURNAL_TEST", name.c_str());
#else
        setenv("JQ_JOURNAL_TEST", name.c_str(), 1);
#endif
        jqemu::MarkJournalDump("begin " + name);
    }
    void OnTestEnd(const ::testing::TestInfo &test) override {
        jqemu::MarkJournalDump(std::string("end ") + test.test_suite_name() + "." + test.name());
    }
};

const bool g_installed = [] {
    if (!jqemu::JournalDumpAsked()) return false;
    ::testing::UnitTest::GetInstance()->listeners().Append(new JournalMarks);
    return true;
}();

} // namespace
