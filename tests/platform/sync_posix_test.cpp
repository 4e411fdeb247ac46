// sync_posix_test.cpp: where the emulation's handles and waits knowingly differ from Windows.
#include "platform_test_support.h"

#include <vector>

using jqtest::Handle;

namespace {

TEST(HandlesPosix, AClosedHandleStaysInvalidWhileNewHandlesAreMade) {
    // Windows reuses handle values; the emulation does not (until its 4M values wrap), so a stale
    // handle in the library is caught instead of reaching an unrelated object.
    HANDLE stale = CreateEventW(NULL, TRUE, TRUE, NULL);
    ASSERT_TRUE(CloseHandle(stale));
    std::vector<HANDLE> fresh;
    for (int i = 0; i < 200; ++i) {
        fresh.push_back(CreateEventW(NULL, TRUE, TRUE, NULL));
        ASSERT_NE(stale, fresh.back());
    }
    SetLastError(0xdeadbeef);
    EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(stale, 0));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
    for (HANDLE h : fresh) CloseHandle(h);
}

TEST(WaitsPosix, WaitAllOverSeveralObjectsIsNotSupported) {
    Handle a(CreateEventW(NULL, TRUE, TRUE, NULL)), b(CreateEventW(NULL, TRUE, TRUE, NULL));
    HANDLE both[] = {a, b};
    SetLastError(0xdeadbeef);
    EXPECT_EQ(WAIT_FAILED, WaitForMultipleObjects(2, both, TRUE, 0));
    EXPECT_EQ((DWORD)ERROR_NOT_SUPPORTED, GetLastError());
    HANDLE one[] = {a};
    EXPECT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(1, one, TRUE, 0)); // one object: same as wait-any
}

} // namespace
