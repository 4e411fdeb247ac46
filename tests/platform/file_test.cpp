// file_test.cpp: CreateFileW dispositions, share modes, access rights, transfers, the file pointer
// and the file-system calls, with Win32's errors.
#include "platform_test_support.h"

#include <string>

using jqtest::Handle;
using jqtest::WString;

namespace {

// Exercises the Win32 file calls by their visible results alone: return value, last error and file
// content. The fixture's Make, Read and Remove set up and inspect files through the same calls, so
// a test must first close any handle whose share mode would shut them out. Tests usually set the
// last error to a marker just before a call, which proves that the code seen afterwards came from
// that call. Tables hold the cases, and in the file pointer test each row depends on the one
// before it.
class Files : public ::testing::Test {
  protected:
    // Creates 'name' holding 'content'.
    void Make(const WString &path, const std::string &content) {
        Handle h(CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL));
        ASSERT_TRUE(h.valid());
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(h, content.data(), DWORD(content.size()), &written, NULL));
        ASSERT_EQ(content.size(), written);
    }
    // Shares reading and writing, so it also works beside open handles that share reading. It
    // returns at most 256 bytes, and a marker text instead of an empty string when the file cannot
    // be opened, so the two cases stay apart.
    std::string Read(const WString &path) {
        Handle h(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL));
        if (!h.valid()) return "<cannot open>";
        char buffer[256];
        DWORD got = 0;
        ReadFile(h, buffer, sizeof buffer, &got, NULL);
        return std::string(buffer, got);
    }
    // The result is ignored on purpose, as the file may not exist.
    void Remove(const WString &path) { DeleteFileW(path.c_str()); }
    // GoogleTest builds a new fixture for each test, so each gets its own folder object.
    jqtest::FileFolder folder_;
};

TEST_F(Files, CreateFileFollowsEachDisposition) {
    struct Row {
        const char *name;
        DWORD disposition;
        bool existsBefore;
        bool opens;
        // Checked for successful opens too: success must overwrite the marker, with ERROR_SUCCESS
        // or, when CREATE_ALWAYS or OPEN_ALWAYS met an existing file, ERROR_ALREADY_EXISTS.
        DWORD error;
        const char *contentAfter; // nullptr: no file afterwards
    } const rows[] = {
        {"CREATE_NEW, missing", CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {"CREATE_NEW, existing", CREATE_NEW, true, false, ERROR_FILE_EXISTS, "hello"},
        {"CREATE_ALWAYS, missing", CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {"CREATE_ALWAYS, existing: truncated", CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {"OPEN_EXISTING, missing", OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {"OPEN_EXISTING, existing", OPEN_EXISTING, true, true, ERROR_SUCCESS, "hello"},
        {"OPEN_ALWAYS, missing", OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {"OPEN_ALWAYS, existing", OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "hello"},
        {"TRUNCATE_EXISTING, missing", TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {"TRUNCATE_EXISTING, existing", TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
    };
    const WString path = folder_.Path(TEXT("disposition.bin"));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Remove(path);
        if (row.existsBefore) Make(path, "hello");
        // Set after Remove and Make, whose own calls may change the last error.
        SetLastError(0xdeadbeef);
        Handle h(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, NULL, row.disposition, FILE_ATTRIBUTE_NORMAL, NULL));
        EXPECT_EQ(row.opens, h.valid());
        EXPECT_EQ(row.error, GetLastError());
        // Opened without sharing, so Read would be refused while this handle is open.
        h.reset();
        if (row.contentAfter) {
            EXPECT_EQ(row.contentAfter, Read(path));
        } else {
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(path.c_str()));
        }
    }
    Remove(path);
}

TEST_F(Files, MissingFolderAndBadDispositionAreRefused) {
    SetLastError(0xdeadbeef);
    // A missing folder in the path gives ERROR_PATH_NOT_FOUND, unlike a missing file in an
    // existing folder.
    Handle inMissing(CreateFileW(folder_.Path(TEXT("nowhere\\x.bin")).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
    EXPECT_FALSE(inMissing.valid());
    EXPECT_EQ((DWORD)ERROR_PATH_NOT_FOUND, GetLastError());
    SetLastError(0xdeadbeef);
    // The defined dispositions run from 1 to 5, so 9 is none of them.
    Handle badDisposition(CreateFileW(folder_.Path(TEXT("x.bin")).c_str(), GENERIC_WRITE, 0, NULL, 9, 0, NULL));
    EXPECT_FALSE(badDisposition.valid());
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
}

TEST_F(Files, ShareModesOfOpenHandlesDecideASecondOpen) {
    const DWORD R = GENERIC_READ, W = GENERIC_WRITE, SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
    struct Row {
        const char *name;
        // The check runs both ways: the second access must be allowed by the first share, and the
        // first access by the second share. With W, SR against R, SR the first handle allows
        // reading, but the second does not share the writing already under way, so it is refused.
        // Adding SW to the second share lets it open. A handle with access 0 neither blocks nor is
        // blocked.
        DWORD access1, share1, access2, share2;
        bool secondOpens;
    } const rows[] = {
        {"readers sharing read", R, SR, R, SR, true},
        {"held without sharing", R, 0, R, SR | SW, false},
        {"writer not allowed by first's share", R, SR, W, SR | SW, false},
        {"writer allowed by first's share", R, SR | SW, W, SR | SW, true},
        {"second does not share the first's write", W, SR, R, SR, false},
        {"second shares the first's write", W, SR, R, SR | SW, true},
        {"read-write both sharing everything", R | W, SR | SW, R | W, SR | SW, true},
        {"first has no data access", 0, 0, R, SR, true},
        {"second has no data access", R, 0, 0, 0, true},
    };
    const WString path = folder_.Path(TEXT("shared.bin"));
    Make(path, "data");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Both handles last for one pass of the loop, so no row sees the handles of another.
        Handle first(CreateFileW(path.c_str(), row.access1, row.share1, NULL, OPEN_EXISTING, 0, NULL));
        ASSERT_TRUE(first.valid());
        SetLastError(0xdeadbeef);
        Handle second(CreateFileW(path.c_str(), row.access2, row.share2, NULL, OPEN_EXISTING, 0, NULL));
        EXPECT_EQ(row.secondOpens, second.valid());
        if (!row.secondOpens) {
            EXPECT_EQ((DWORD)ERROR_SHARING_VIOLATION, GetLastError());
        }
    }
    // A refused CREATE_ALWAYS must not have truncated the file held by the other handle.
    {
        Handle holder(CreateFileW(path.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL));
        // The share check has to come before the truncation; otherwise the refused call would
        // still empty the file.
        Handle truncating(CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
        EXPECT_FALSE(truncating.valid());
    }
    EXPECT_EQ("data", Read(path));
    // Delete needs FILE_SHARE_DELETE from every open handle.
    {
        // Reading is shared but deleting is not, which is enough to refuse the delete. Once this
        // block ends and the handle is closed, the same delete succeeds.
        Handle holder(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL));
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(DeleteFileW(path.c_str()));
        EXPECT_EQ((DWORD)ERROR_SHARING_VIOLATION, GetLastError());
    }
    EXPECT_TRUE(DeleteFileW(path.c_str()));
}

TEST_F(Files, TransfersNeedTheMatchingAccessRight) {
    const WString path = folder_.Path(TEXT("access.bin"));
    Make(path, "abc");
    char buffer[8];
    // Starts non-zero so that the check below shows the refused write set the count to 0.
    DWORD n = 99;
    Handle reader(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(WriteFile(reader, "x", 1, &n, NULL));
    EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
    EXPECT_EQ(0u, n);
    // Both handles share reading and writing, so they can be open together, and Read can open the
    // file a third time at the end.
    Handle writer(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(ReadFile(writer, buffer, sizeof buffer, &n, NULL));
    EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
    EXPECT_EQ("abc", Read(path));
}

TEST_F(Files, ReadWriteAndTheFilePointer) {
    const WString path = folder_.Path(TEXT("pointer.bin"));
    Handle h(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
    ASSERT_TRUE(h.valid());
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, NULL));
    EXPECT_EQ(10u, n);
    ASSERT_TRUE(FlushFileBuffers(h));
    // Starts non-zero to show that GetFileSize really stores the high half.
    DWORD high = 0xFFFF;
    EXPECT_EQ(10u, GetFileSize(h, &high));
    EXPECT_EQ(0u, high);

    // Rows run in order from the position the last one left, in a file of 10 bytes: 3, then 3 + 2
    // = 5, then 10 - 1 = 9. Both refused moves would land at -1 (10 - 11 and 9 - 10) and leave the
    // pointer at 9. Position 20 is past the end yet allowed, and 20 - 16 = 4 is where the read
    // below starts.
    struct Row {
        LONG distance;
        DWORD method;
        DWORD expected; // INVALID_SET_FILE_POINTER: refused, pointer unchanged
    } const rows[] = {
        {3, FILE_BEGIN, 3}, {2, FILE_CURRENT, 5}, {-1, FILE_END, 9}, {-11, FILE_END, INVALID_SET_FILE_POINTER},
        {-10, FILE_CURRENT, INVALID_SET_FILE_POINTER}, {20, FILE_BEGIN, 20}, {-16, FILE_CURRENT, 4},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.distance) + " from " + testing::PrintToString(row.method));
        SetLastError(0xdeadbeef);
        EXPECT_EQ(row.expected, SetFilePointer(h, row.distance, NULL, row.method));
        if (row.expected == INVALID_SET_FILE_POINTER) {
            EXPECT_EQ((DWORD)ERROR_NEGATIVE_SEEK, GetLastError());
        }
    }
    char buffer[16] = {};
    ASSERT_TRUE(ReadFile(h, buffer, 4, &n, NULL)); // from 4, where the last row left it
    EXPECT_EQ(4u, n);
    EXPECT_EQ(std::string("4567"), std::string(buffer, n));
    // The end of the file is a successful read of nothing.
    SetFilePointer(h, 0, NULL, FILE_END);
    // Reset so that the 0 below must come from the call.
    n = 99;
    EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, NULL));
    EXPECT_EQ(0u, n);
    // Writing past the end fills the gap with zeros.
    EXPECT_EQ(12u, SetFilePointer(h, 12, NULL, FILE_BEGIN));
    // Seeking past the end does not grow the file, but this write does: one byte at position 12
    // makes the size 13, with zeros at 10 and 11.
    ASSERT_TRUE(WriteFile(h, "Z", 1, &n, NULL));
    EXPECT_EQ(13u, GetFileSize(h, NULL));
    SetFilePointer(h, 10, NULL, FILE_BEGIN);
    ASSERT_TRUE(ReadFile(h, buffer, 3, &n, NULL));
    // The length is given because a string built from the literal alone would stop at its first
    // zero.
    EXPECT_EQ(std::string("\0\0Z", 3), std::string(buffer, n));
    // A 64-bit position through the high part.
    LONG hi = 1;
    // The high part 1 and low part 5 make position 4294967301. The call returns the low half and
    // stores the high half in hi.
    EXPECT_EQ(5u, SetFilePointer(h, 5, &hi, FILE_BEGIN));
    EXPECT_EQ(1, hi);
    // Moving by 0 from the current position only asks where the pointer is; hi goes in as 0 and
    // must come back as 1.
    hi = 0;
    EXPECT_EQ(5u, SetFilePointer(h, 0, &hi, FILE_CURRENT));
    EXPECT_EQ(1, hi);
    // Closed first, because a handle opened without sharing would block the delete.
    h.reset();
    Remove(path);
}

TEST_F(Files, CallsOnClosedOrForeignHandlesFail) {
    const WString path = folder_.Path(TEXT("closed.bin"));
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_TRUE(CloseHandle(h));
    // Created after the close, so even if h's old value were given out again it would not name a
    // file.
    Handle event(CreateEventW(NULL, FALSE, FALSE, NULL));
    char buffer[4];
    DWORD n = 0;
    // Three kinds of bad handle: one already closed, an arbitrary value, and a live handle to an
    // object that is not a file.
    for (HANDLE bad : {h, (HANDLE)(ULONG_PTR)0x12345678, event.get()}) {
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(ReadFile(bad, buffer, 4, &n, NULL));
        EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(WriteFile(bad, buffer, 4, &n, NULL));
        EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
        SetLastError(0xdeadbeef);
        EXPECT_EQ(INVALID_SET_FILE_POINTER, SetFilePointer(bad, 0, NULL, FILE_BEGIN));
        EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
    }
    Remove(path);
}

TEST_F(Files, DeleteMoveAndReplace) {
    const WString a = folder_.Path(TEXT("a.txt")), b = folder_.Path(TEXT("b.txt")), c = folder_.Path(TEXT("c.txt"));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(DeleteFileW(a.c_str()));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(MoveFileW(a.c_str(), b.c_str()));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());

    // Different contents show which of the two files survives each move.
    Make(a, "new");
    Make(b, "old");
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(MoveFileW(a.c_str(), b.c_str()));
    EXPECT_EQ((DWORD)ERROR_ALREADY_EXISTS, GetLastError());
    SetLastError(0xdeadbeef);
    // Without the replace flag, MoveFileExW refuses an existing target just as MoveFileW does.
    EXPECT_FALSE(MoveFileExW(a.c_str(), b.c_str(), 0));
    EXPECT_EQ((DWORD)ERROR_ALREADY_EXISTS, GetLastError());
    // Neither refused move may have touched the target.
    EXPECT_EQ("old", Read(b));

    EXPECT_TRUE(MoveFileExW(a.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ("new", Read(b));
    // A move leaves nothing under the old name, unlike a copy.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(a.c_str()));
    EXPECT_TRUE(MoveFileW(b.c_str(), c.c_str()));
    EXPECT_EQ("new", Read(c));
    EXPECT_TRUE(DeleteFileW(c.c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(c.c_str()));
}

TEST_F(Files, AttributesAndDirectories) {
    const WString dir = folder_.Path(TEXT("sub")), file = folder_.Path(TEXT("sub\\f.txt"));
    EXPECT_TRUE(CreateDirectoryW(dir.c_str(), NULL));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(CreateDirectoryW(dir.c_str(), NULL));
    EXPECT_EQ((DWORD)ERROR_ALREADY_EXISTS, GetLastError());
    SetLastError(0xdeadbeef);
    // Only the last part of the path is created; the missing parent "none" is not made on the way.
    EXPECT_FALSE(CreateDirectoryW(folder_.Path(TEXT("none\\deeper")).c_str(), NULL));
    EXPECT_EQ((DWORD)ERROR_PATH_NOT_FOUND, GetLastError());

    DWORD attributes = GetFileAttributesW(dir.c_str());
    // Must stop the test: INVALID_FILE_ATTRIBUTES has all bits set, so the directory check below
    // would pass on a failed call.
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, attributes);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    Make(file, "x");
    attributes = GetFileAttributesW(file.c_str());
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, attributes);
    EXPECT_FALSE(attributes & FILE_ATTRIBUTE_DIRECTORY);

    // The error tells a missing name in an existing folder from a missing folder.
    struct Row {
        LPCWSTR name;
        DWORD error;
    } const missing[] = {{TEXT("sub\\missing.txt"), ERROR_FILE_NOT_FOUND}, {TEXT("nofolder\\missing.txt"), ERROR_PATH_NOT_FOUND}};
    for (const Row &row : missing) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(folder_.Path(row.name).c_str()));
        EXPECT_EQ(row.error, GetLastError());
    }
    // A folder is not a file to open or delete.
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(DeleteFileW(dir.c_str()));
    EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
    // The file goes first, as RemoveDirectoryW only removes an empty folder.
    Remove(file);
#ifdef _WIN32
    RemoveDirectoryW(dir.c_str());
#endif
}

} // namespace
