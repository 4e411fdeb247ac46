// null_arguments_test.cpp: every export that writes its answer through a pointer refuses a NULL
// one with -1 and touches nothing — no engine traffic, no stored block, no setting — open or closed.
#include "support/settings_support.h"

#include <functional>

using namespace jqtest;

namespace {

class NullArgumentsTest : public LibraryTest {};

TEST_F(NullArgumentsTest, EveryPointerExportRefusesNullAndTouchesNothing) {
    // Gives each JQImagerGetDelay case one good pointer, so that a single NULL is what it is
    // refused for, in either position.
    int n = 0;
    struct Case {
        const char *name;
        std::function<int()> call;
    };
    const Case cases[] = {
        {"GetReceiveType", [] { return JQImagerGetReceiveType(nullptr); }},
        {"GetPrefix1", [] { return JQImagerGetPrefix1(nullptr); }},
        {"GetPrefix2", [] { return JQImagerGetPrefix2(nullptr); }},
        {"GetSuffix1", [] { return JQImagerGetSuffix1(nullptr); }},
        {"GetSuffix2", [] { return JQImagerGetSuffix2(nullptr); }},
        {"GetDelay preset", [&] { return JQImagerGetDelay(nullptr, &n); }},
        {"GetDelay custom", [&] { return JQImagerGetDelay(&n, nullptr); }},
        {"GetSoundType", [] { return JQImagerGetSoundType(1, nullptr); }},
        {"GetSoundPath", [] { return JQImagerGetSoundPath(1, nullptr); }},
        {"SetSoundPath, good", [] { return JQImagerSetSoundPath(1, nullptr); }},
        {"SetSoundPath, other selector", [] { return JQImagerSetSoundPath(2, nullptr); }},
        {"GetTimeOut", [] { return JQImagerGetTimeOut(nullptr); }},
        {"GetSameSymbolTimeout", [] { return JQImagerGetSameSymbolTimeout(nullptr); }},
        {"GetMultiscan", [] { return JQImagerGetMultiscan(nullptr); }},
        {"GetVersion", [] { return JQImagerGetVersion(nullptr); }},
        {"GetSymboleEnable", [] { return JQImagerGetSymboleEnable(nullptr); }},
    };
    // The open pass comes first, so that the closed pass has an open engine to close. The enable
    // file must exist and be deleted in the open pass; in the closed pass it is already gone, so a
    // failed delete is accepted.
    for (bool open : {true, false}) {
        if (open) OpenEngine();
        else ASSERT_EQ(JQImagerClose(), JQIMAGER_OK);
        // Without an enable file, GetSymboleEnable would otherwise read the engine and store it.
        ASSERT_TRUE(DeleteFileW(W(kEnableFile)) || !open);
        // The detail file and the sound path are taken before the calls and compared after the
        // whole table has run, so a mismatch here does not tell which call caused it.
        const Bytes detail = FileOrEmpty(kDetailFile);
        WCHAR path[JQIMAGER_SOUND_PATH_UNITS] = {};
        ASSERT_EQ(JQImagerGetSoundPath(1, path), JQIMAGER_OK);
        // Cleared after the preparation, so that requests made by opening or closing the engine
        // are not counted against the NULL calls.
        engine.ClearJournal();
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (open ? ", open" : ", closed"));
            EXPECT_EQ(c.call(), JQIMAGER_FAIL);
        }
        EXPECT_TRUE(engine.Journal().empty());
        // The file was deleted above, so finding it here would mean that a refused call had stored
        // a block.
        EXPECT_FALSE(DeviceFileExists(kEnableFile));
        EXPECT_EQ(FileOrEmpty(kDetailFile), detail);
        WCHAR after[JQIMAGER_SOUND_PATH_UNITS] = {};
        ASSERT_EQ(JQImagerGetSoundPath(1, after), JQIMAGER_OK);
        EXPECT_EQ(U16(after), U16(path));
    }
}

} // namespace
