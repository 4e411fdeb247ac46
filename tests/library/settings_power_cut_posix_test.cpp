// settings_power_cut_posix_test.cpp: the power is cut during a settings write — at its first file
// call, at its second, ... (that call and every later one of the library fails, so nothing more
// reaches the files), or in the middle of a block's bytes — and the device starts again. What the
// write left in the medium's write cache is lost at the cut, all of it or all but its first 1, 2,
// ... changes (the cache was writing out when the power went: platform/posix/faults.h). Each block
// file then holds the old block or the new one, whole, before the next open and after it; a call
// that returned success keeps its new blocks; and the engine gets what the files hold.
#include "support/loaded_library.h"
#include "support/settings_support.h"

#include "platform/posix/faults.h"

using namespace jqtest;

namespace {

constexpr unsigned kFileCalls = jqplat::kCallFileCreate | jqplat::kCallFileRead | jqplat::kCallFileWrite |
                                jqplat::kCallFileFlush | jqplat::kCallFileMove;

struct Blocks {
    Bytes enable, detail;
};
bool operator==(const Blocks &a, const Blocks &b) { return a.enable == b.enable && a.detail == b.detail; }

Blocks Stored() { return {FileOrEmpty(kEnableFile), FileOrEmpty(kDetailFile)}; }

// A settings change and its undoing: 'to' true makes the new settings, false the old.
struct Writer {
    const char *name;
    int (*write)(LoadedLibrary &x, bool to);
};

int Code93(LoadedLibrary &x, bool to) { return to ? x.SetSetupCode93(1, 6, 30) : x.SetSetupCode93(0, 4, 40); }
int Enable(LoadedLibrary &x, bool to) {
    ModuleSetting block;
    if (x.GetSymboleEnable(&block) != JQIMAGER_OK) return 0;
    block.nSlot[25] = to ? 1 : 0;
    block.nSlot[2] = to ? 0 : 1;
    return x.SetSymboleEnable(block);
}
const Writer kWriters[] = {{"setup call (both blocks)", Code93}, {"enable block", Enable}};

class PowerCutTest : public LibraryTest {
protected:
    LoadedLibrary x;
    Blocks oldBlocks, newBlocks;

    void SetUp() override {
        LibraryTest::SetUp();
        x.Load();
        jqplat::TrackUnflushedWrites(true);
    }
    void TearDown() override {
        jqplat::TrackUnflushedWrites(false);
        jqplat::ClearCallFaults();
        jqplat::ClearFileFaults();
        x.Unload();
        LibraryTest::TearDown();
    }

    // The blocks the old and the new settings give, written without a cut.
    void Learn(const Writer &w) {
        ASSERT_EQ(x.Open(NULL), JQIMAGER_OK);
        ASSERT_EQ(w.write(x, true), JQIMAGER_OK);
        newBlocks = Stored();
        ASSERT_EQ(w.write(x, false), JQIMAGER_OK);
        oldBlocks = Stored();
        ASSERT_EQ(x.Close(), JQIMAGER_OK);
        ASSERT_FALSE(oldBlocks == newBlocks);
        ASSERT_EQ(oldBlocks.enable.size(), sizeof(ModuleSetting));
        ASSERT_EQ(oldBlocks.detail.size(), sizeof(ModuleDetailSetting));
    }

    // Each file holds the old block or the new one, whole.
    void ExpectOldOrNew(const char *when) {
        SCOPED_TRACE(when);
        Blocks now = Stored();
        EXPECT_TRUE(now.enable == oldBlocks.enable || now.enable == newBlocks.enable)
            << "enable file of " << now.enable.size() << " bytes is neither block";
        EXPECT_TRUE(now.detail == oldBlocks.detail || now.detail == newBlocks.detail)
            << "detail file of " << now.detail.size() << " bytes is neither block";
    }

    // The new settings written with 'arm' set up just before, then the cut, the medium keeping the
    // first 'keep' changes of its cache; the checks of the cut and the start after it. Returns
    // how many changes the cache held at the cut, or -1 when it did not come to the cut.
    long WriteCutAndRestart(const Writer &w, const std::function<void()> &arm, size_t keep,
                            jqplat::CallFaultReport *report) {
        SCOPED_TRACE(testing::Message() << "the medium keeps " << keep << " of the cached changes");
        if (x.Open(NULL) != JQIMAGER_OK) {
            ADD_FAILURE() << "open before the write";
            return -1;
        }
        arm();
        const int result = w.write(x, true);
        x.Close();
        *report = jqplat::CallFaults();
        jqplat::ClearCallFaults();
        jqplat::ClearFileFaults();
        const size_t cached = jqplat::UnflushedChanges();
        if (!jqplat::CutPower(keep)) {
            ADD_FAILURE() << "a file of the library is still open after the close";
            return -1;
        }
        ExpectOldOrNew("right after the cut");
        if (result == JQIMAGER_OK) {
            EXPECT_TRUE(Stored() == newBlocks) << "the call returned success, so its settings outlive the cut";
        }
        Restart(w);
        return long(cached);
    }

    // The start after the cut: the open takes the files (completing a write cut between its two
    // steps), which again hold the old or the new blocks, and what the engine holds matches them;
    // then the old settings are written back for the next cut.
    void Restart(const Writer &w) {
        ASSERT_EQ(x.Open(NULL), JQIMAGER_OK);
        ExpectOldOrNew("after the next open");
        Blocks now = Stored();
        EXPECT_EQ(EngineValues(kEnableSlotParams), SlotsOf(now.enable)) << "engine and enable file disagree";
        EXPECT_EQ(EngineValues(kDetailSlotParams), SlotsOf(now.detail)) << "engine and detail file disagree";
        ASSERT_EQ(w.write(x, false), JQIMAGER_OK);
        ASSERT_EQ(x.Close(), JQIMAGER_OK);
        ASSERT_TRUE(Stored() == oldBlocks);
    }

    // The write with 'arm' before it, cut with every number of cached changes kept, from none to
    // all. False once a check failed or the run did not come to the cut.
    bool EveryKeep(const Writer &w, const std::function<void()> &arm, jqplat::CallFaultReport *report) {
        for (size_t keep = 0;; ++keep) {
            long cached = WriteCutAndRestart(w, arm, keep, report);
            if (cached < 0 || HasFailure()) return false;
            if (keep >= size_t(cached)) return true;
        }
    }
};

TEST_F(PowerCutTest, ACutAtAnyFileCallOfASettingsWriteLeavesTheOldOrTheNewBlock) {
    for (const Writer &w : kWriters) {
        SCOPED_TRACE(w.name);
        Learn(w);
        unsigned long cuts = 0;
        for (unsigned long n = 1; !HasFailure(); ++n) {
            SCOPED_TRACE(testing::Message() << "cut at file call " << n);
            jqplat::CallFaultReport report;
            auto arm = [n] { jqplat::FailNthCall(kFileCalls, n, kLibraryModule, true); };
            if (!EveryKeep(w, arm, &report) || !report.injected) break;
            ++cuts;
        }
        std::printf("[ power-cut ] %s: cut at each of %lu file calls\n", w.name, cuts);
        EXPECT_GE(cuts, 4u) << "a write makes at least its create, write, flush and move";
    }
}

TEST_F(PowerCutTest, ACutInTheMiddleOfABlocksBytesLeavesTheOldOrTheNewBlock) {
    const Writer &w = kWriters[0];
    Learn(w);
    // Within the enable block's bytes, at its end, and within the detail block's (written second).
    for (DWORD bytes : {0u, 1u, 100u, 167u, 168u, 168u + 1u, 168u + 200u}) {
        SCOPED_TRACE(testing::Message() << "cut after " << bytes << " bytes");
        jqplat::CallFaultReport report;
        if (!EveryKeep(w, [bytes] { jqplat::FailFileWritesAfter(u"", bytes, ERROR_DISK_FULL, true); }, &report))
            break;
    }
}

} // namespace
