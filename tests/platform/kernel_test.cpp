// kernel_test.cpp: time, Sleep and the local heap.
#include "platform_test_support.h"

#include <cstring>

namespace {

TEST(Time, TickCountIsMillisecondsAndSleepWaitsAtLeastItsTime) {
    DWORD before = GetTickCount();
    DWORD slept = jqtest::Elapsed([] { Sleep(120); });
    // The bound is a little under the 120 asked for because tick counts advance in steps and can
    // measure a wait slightly short.
    EXPECT_GE(slept, 110u);
    EXPECT_LT(slept, 2000u);
    DWORD after = GetTickCount();
    // Unsigned subtraction stays right even if the tick count wraps between the readings.
    EXPECT_GE(after - before, slept);
    EXPECT_LT(jqtest::Elapsed([] { Sleep(0); }), 500u);
}

TEST(LocalHeap, AllocZeroInitSizeAndFree) {
    struct Row {
        UINT flags;
        SIZE_T bytes;
        bool zeroed;
    } const rows[] = {{LPTR, 100, true}, {LMEM_FIXED | LMEM_ZEROINIT, 1, true}, {LMEM_FIXED, 64, false}, {LPTR, 0, true}};
    // The zero-byte row must still give a real block that can be freed. Zeroing is checked before
    // the memset overwrites it.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.bytes);
        HLOCAL block = LocalAlloc(row.flags, row.bytes);
        ASSERT_NE((HLOCAL)NULL, block);
        EXPECT_GE(LocalSize(block), row.bytes);
        if (row.zeroed) {
            const BYTE *p = static_cast<const BYTE *>(block);
            for (SIZE_T i = 0; i < row.bytes; ++i) ASSERT_EQ(0, p[i]) << "byte " << i;
        }
        std::memset(block, 0xAB, row.bytes); // the whole size is usable
        EXPECT_EQ((HLOCAL)NULL, LocalFree(block));
    }
    EXPECT_EQ((HLOCAL)NULL, LocalFree(NULL));
}

} // namespace
