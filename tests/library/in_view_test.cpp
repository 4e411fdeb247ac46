// in_view_test.cpp: what an application receives of the symbols in view — a list of symbols without
// timing read one a scan, in order, in single decode, and all of them once in one multi-decode scan.
#include "support/scan_support.h"

#include <string>

using namespace jqtest;

namespace {

class InView : public ScanTest {
protected:
    // One scan with the recording callback: the texts it delivered.
    std::vector<std::u16string> Scan() {
        decodes.Reset();
        if (JQImagerScanStart(DecodeRecorder::Address()) != JQIMAGER_OK) return {u"(not started)"};
        EXPECT_TRUE(WaitScanEnded());
        return Texts();
    }
};

TEST_F(InView, AListIsReadOneSymbolAScanAndByMultiDecodeAllAtOnce) {
    engine.SetManualSessions(false);
    std::optional<std::vector<jqemu::Symbol>> list = jqemu::ParseScene("code128:A;code128:B;code128:C");
    ASSERT_TRUE(list);
    engine.SetScene(*list);
    using Texts = std::vector<std::u16string>;
    EXPECT_EQ(Scan(), Texts{u"A"});
    EXPECT_EQ(Scan(), Texts{u"B"});
    EXPECT_EQ(Scan(), Texts{u"C"});

    ASSERT_EQ(JQImagerSetMultiscan(3), JQIMAGER_OK);
    engine.SetScene(*list);
    EXPECT_EQ(Scan(), (Texts{u"A", u"B", u"C"}));
    // The engine read each once, in that one session.
    std::vector<std::string> read;
    for (const jqemu::DecodeResult &r : engine.Ledger()) read.push_back(std::string(r.data.begin(), r.data.end()));
    EXPECT_EQ(read, (std::vector<std::string>{"A", "B", "C", "A", "B", "C"}));
}

} // namespace
