// module_test.cpp: the main module, GetModuleFileNameW's truncation and LoadLibraryW failures.
#include "platform_test_support.h"

#include <vector>

namespace {

// Checks the main module's file name against buffers of several sizes, then the errors for modules
// and procedures that do not exist. The full name is read first and serves as the reference for
// each shortened copy.
TEST(Modules, MainModuleFileNameIsTruncatedAsWin32Does) {
    EXPECT_NE((HMODULE)NULL, GetModuleHandleW(NULL));
    WCHAR full[MAX_PATH * 2];
    const DWORD length = GetModuleFileNameW(NULL, full, MAX_PATH * 2);
    ASSERT_GT(length, 3u);
    ASSERT_EQ(0, full[length]);
    EXPECT_EQ(length, GetModuleFileNameW(GetModuleHandleW(NULL), full, MAX_PATH * 2));

    // A buffer of length + 1 holds the whole name. In the smaller ones the call returns the buffer
    // size, not the number of characters kept.
    struct Row {
        DWORD size;
        DWORD result;
        DWORD error; // 0: not set
    } const rows[] = {
        {length + 1, length, 0},
        {length, length, ERROR_INSUFFICIENT_BUFFER},
        {3, 3, ERROR_INSUFFICIENT_BUFFER},
        {1, 1, ERROR_INSUFFICIENT_BUFFER},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.size);
        std::vector<WCHAR> buffer(row.size + 4, WCHAR('#'));
        // Where no error is expected the value starts at 0, which the call must leave alone;
        // elsewhere a marker shows that the call set it.
        SetLastError(row.error ? 0xdeadbeef : 0);
        EXPECT_EQ(row.result, GetModuleFileNameW(NULL, buffer.data(), row.size));
        EXPECT_EQ(row.error, GetLastError());
        // Characters before the terminator: size 3 with result 3 keeps 2, size 1 keeps none, and
        // size length + 1 keeps them all.
        const DWORD kept = row.result < row.size ? row.result : row.size - 1;
        EXPECT_EQ(jqtest::WString(full, kept), jqtest::WString(buffer.data(), kept));
        EXPECT_EQ(0, buffer[kept]);
        EXPECT_EQ(WCHAR('#'), buffer[row.size]); // nothing past nSize
    }
}

TEST(Modules, MissingLibrariesAndProceduresAreReported) {
    SetLastError(0xdeadbeef);
    EXPECT_EQ((HMODULE)NULL, LoadLibraryW(TEXT("jq_no_such_module.dll")));
    EXPECT_EQ((DWORD)ERROR_MOD_NOT_FOUND, GetLastError());
    SetLastError(0xdeadbeef);
    EXPECT_EQ((HMODULE)NULL, GetModuleHandleW(TEXT("jq_no_such_module.dll")));
    EXPECT_EQ((DWORD)ERROR_MOD_NOT_FOUND, GetLastError());
    SetLastError(0xdeadbeef);
    EXPECT_EQ((FARPROC)NULL, GetProcAddress(GetModuleHandleW(NULL), "jq_no_such_procedure"));
    EXPECT_EQ((DWORD)ERROR_PROC_NOT_FOUND, GetLastError());
}

} // namespace
