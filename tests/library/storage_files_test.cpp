// storage_files_test.cpp: how the block files survive bad moments — a write that fails part-way
// leaves the previous block whole, is reported, and puts the engine back to it; a write
// interrupted between its two steps is completed by the next read; a file shorter than its block
// counts as unreadable; a longer one is cut to size by the next write.
#include "support/settings_support.h"

using namespace jqtest;

namespace {

struct BlockFiles {
    const char *name;
    const char16_t *target;
    const char16_t *pending;
    const std::vector<DWORD> *params;
};
const BlockFiles kBlocks[] = {
    {"enable block", kEnableFile, kEnablePending, &kEnableSlotParams},
    {"detail block", kDetailFile, kDetailPending, &kDetailSlotParams},
};

class StorageFilesTest : public LibraryTest {
protected:
    void FreshDevice() {
        ASSERT_EQ(JQImagerClose(), JQIMAGER_OK);
        engine.Reset();
        root = std::make_unique<TempFolder>();
        jqplat::SetDeviceRoot(root->path());
        jqplat::SetMainModulePath(u"\\Apps\\Reader\\reader.exe");
    }
    void TearDown() override {
        jqplat::ClearFileFaults();
        LibraryTest::TearDown();
    }
};

TEST_F(StorageFilesTest, AStoreThatFailsIsReportedAndTheEngineGoesBackToTheStoredBlock) {
    struct Writer {
        const char *name;
        const char16_t *fullFile;  // the block file the full medium refuses (a suffix)
        std::function<int()> call;
        bool enableStored;  // the enable block's new values were stored all the same
    };
    const Writer writers[] = {
        {"setup set call, both blocks refused", u".new", [] { return JQImagerSetSetupCode128(0, 1, 1); }, false},
        {"setup set call, detail block refused", u"DetailSetting.dat.new",
         [] { return JQImagerSetSetupCode128(0, 1, 1); }, true},
        {"setup set call, detail only", u".new", [] { return JQImagerSetSetupCommonOptions(1, 1, 1); }, false},
        {"enable block write", u".new",
         [] {
             ModuleSetting block;
             if (JQImagerGetSymboleEnable(&block) != JQIMAGER_OK) return 0;
             block.nSlot[25] = 1 - block.nSlot[25];
             return JQImagerSetSymboleEnable(block);
         },
         false},
        {"all disable", u".new", [] { return JQImagerSetSymboleAllDisable(); }, false},
        {"all enable", u".new", [] { return JQImagerSetSymboleAllEnable(); }, false},
    };
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.name);
        FreshDevice();
        ASSERT_EQ(JQImagerOpen(nullptr), JQIMAGER_OK);
        Slots enable = SlotsOf(FileOrEmpty(kEnableFile));
        const Bytes detail = FileOrEmpty(kDetailFile);
        ASSERT_EQ(enable.size(), 42u);
        // The medium takes 100 bytes of the next block file written and then nothing more.
        jqplat::FailFileWritesAfter(w.fullFile, 100, ERROR_DISK_FULL, true);
        EXPECT_EQ(w.call(), JQIMAGER_FAIL);
        jqplat::ClearFileFaults();
        if (w.enableStored) enable[6] = 0;
        EXPECT_EQ(SlotsOf(FileOrEmpty(kEnableFile)), enable);
        EXPECT_EQ(FileOrEmpty(kDetailFile), detail);
        EXPECT_FALSE(DeviceFileExists(kEnablePending));
        EXPECT_FALSE(DeviceFileExists(kDetailPending));
        ExpectStoredBlocksEqualEngine();
    }
}

TEST_F(StorageFilesTest, APullWhoseStoreFailsLeavesNoFileAndTheNextOpenStoresIt) {
    jqplat::FailFileWritesAfter(u".new", 100, ERROR_DISK_FULL, true);
    ASSERT_EQ(JQImagerOpen(nullptr), JQIMAGER_OK);
    for (const BlockFiles &b : kBlocks) {
        SCOPED_TRACE(b.name);
        EXPECT_FALSE(DeviceFileExists(b.target));
        EXPECT_FALSE(DeviceFileExists(b.pending));
    }
    ASSERT_EQ(JQImagerClose(), JQIMAGER_OK);
    jqplat::ClearFileFaults();
    ASSERT_EQ(JQImagerOpen(nullptr), JQIMAGER_OK);
    for (const BlockFiles &b : kBlocks) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(SlotsOf(FileOrEmpty(b.target)), EngineValues(*b.params));
    }
}

TEST_F(StorageFilesTest, OpenReadsEachBlockFromWhatAnInterruptedWriteLeft) {
    struct Situation {
        const char *name;
        bool target;       // a complete stored file
        size_t pending;    // bytes of a ".new" sibling (0: none; the block's size: complete)
        size_t targetSize; // when a stored file is there: its size (the block's size unless short)
        bool pushed;       // the stored values (from target, else sibling) reach the engine
    };
    const size_t whole = SIZE_MAX;
    const Situation situations[] = {
        {"power lost before the replace: complete sibling, no stored file", false, whole, 0, true},
        {"power lost while writing: short sibling, no stored file", false, 100, 0, false},
        {"stored file and a stale sibling", true, whole, whole, true},
        {"stored file shorter than its block", true, 0, 100, false},
    };
    for (const BlockFiles &b : kBlocks) {
        for (const Situation &s : situations) {
            SCOPED_TRACE(testing::Message() << b.name << ": " << s.name);
            FreshDevice();
            const size_t slots = b.params->size();
            const Slots stored = PatternSlots(slots, [](size_t k) { return INT(2 + k); });
            const Slots stale = PatternSlots(slots, [](size_t k) { return INT(100 + k); });
            const Slots engineBefore = EngineValues(*b.params);
            if (s.target) {
                Bytes bytes = BytesOf(stored);
                if (s.targetSize != whole) bytes.resize(s.targetSize);
                WriteDeviceFile(b.target, bytes);
            }
            if (s.pending != 0) {
                Bytes bytes = BytesOf(s.target ? stale : stored);
                if (s.pending != whole) bytes.resize(s.pending);
                WriteDeviceFile(b.pending, bytes);
            }
            ASSERT_EQ(JQImagerOpen(nullptr), JQIMAGER_OK);

            if (s.pushed) {
                EXPECT_EQ(EngineValues(*b.params), stored);
                EXPECT_EQ(FileOrEmpty(b.target), BytesOf(stored));
            } else {
                // Unreadable: the engine's values are pulled and stored whole.
                EXPECT_EQ(EngineValues(*b.params), engineBefore);
                EXPECT_EQ(FileOrEmpty(b.target), BytesOf(engineBefore));
            }
            if (!s.target) {
                EXPECT_FALSE(DeviceFileExists(b.pending));
            }
        }
    }
}

TEST_F(StorageFilesTest, ALongerFileIsReadByItsLeadingBlockAndCutToSizeByTheNextWrite) {
    Slots stored = PatternSlots(42, [](size_t k) { return INT(k % 2); });
    Bytes longer = BytesOf(stored);
    longer.resize(200, 0xAB);
    WriteDeviceFile(kEnableFile, longer);
    ASSERT_EQ(JQImagerOpen(nullptr), JQIMAGER_OK);
    EXPECT_EQ(EngineValues(kEnableSlotParams), stored);
    EXPECT_EQ(FileOrEmpty(kEnableFile), longer);

    EXPECT_EQ(JQImagerSetSetupUPCA(0), JQIMAGER_OK);
    stored[3] = 0;
    EXPECT_EQ(FileOrEmpty(kEnableFile), BytesOf(stored));
}

} // namespace
