// registry_test.cpp: keys and values of the registry, with Win32's return codes.
#include "platform_test_support.h"

#include <cstring>
#include <vector>

namespace {

// Each test works below its own key, removed leaf first so that desktop Windows can delete it too.
class Registry : public ::testing::Test {
  protected:
    // The unique base name keeps tests apart where the registry is the real one and cannot be
    // reset.
    void SetUp() override {
#ifndef _WIN32
        jqplat::ResetRegistry();
#endif
        base_ = TEXT("Software\\JQTest\\") + jqtest::UniqueName(TEXT("reg"));
    }
    // Return codes are ignored because a test may have deleted a key itself or recorded the same
    // path twice. The base key goes last, once its children are gone.
    void TearDown() override {
        for (auto it = created_.rbegin(); it != created_.rend(); ++it) RegDeleteKeyW(HKEY_CURRENT_USER, it->c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, base_.c_str());
    }
    // Builds a path below the base key and records it for TearDown. It does not create the key, so
    // tests that need their own creation flags can call this directly.
    jqtest::WString Path(LPCWSTR sub) {
        jqtest::WString path = base_ + TEXT("\\") + sub;
        created_.push_back(path);
        return path;
    }
    // Creates or opens a key below the base with full access. The caller closes the handle;
    // TearDown only deletes the key by its path.
    HKEY Create(LPCWSTR sub, DWORD *disposition = nullptr) {
        HKEY key = NULL;
        EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, Path(sub).c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL,
                                                 &key, disposition));
        return key;
    }
    jqtest::WString base_;
    // Full paths in creation order. A parent must stand before its children, because TearDown
    // walks the list backwards.
    std::vector<jqtest::WString> created_;
};

TEST_F(Registry, CreateMakesIntermediateKeysAndReportsTheDisposition) {
    DWORD disposition = 0;
    HKEY key = Create(TEXT("A\\B"), &disposition);
    EXPECT_EQ(REG_CREATED_NEW_KEY, disposition);
    RegCloseKey(key);
    // Create recorded only A\B, though A was made on the way. Putting A at the front makes the
    // backward walk delete A\B first; appended at the end, A would be tried while it still had a
    // child.
    created_.insert(created_.begin(), base_ + TEXT("\\A"));
    key = Create(TEXT("A\\B"), &disposition);
    EXPECT_EQ(REG_OPENED_EXISTING_KEY, disposition);
    RegCloseKey(key);
    HKEY middle = NULL;
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, (base_ + TEXT("\\A")).c_str(), 0, KEY_READ, &middle));
    RegCloseKey(middle);
}

// Windows CE ignores the access mask, and programs written for it pass 0. On desktop Windows this
// goes through the compat layer, which gives 0 the device's meaning.
TEST_F(Registry, AccessMaskZeroOpensAndCreatesKeysThatReadAndWrite) {
    const jqtest::WString path = Path(TEXT("Zero"));
    HKEY created = NULL;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, NULL, 0, 0, NULL, &created, NULL));
    DWORD value = 7, type = 0, size = sizeof value;
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(created, TEXT("N"), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value),
                                            sizeof value));
    // Clearing the variable proves that the 7 checked below comes from the registry and not from
    // the earlier assignment.
    value = 0;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(created, TEXT("N"), NULL, &type, reinterpret_cast<BYTE *>(&value), &size));
    EXPECT_EQ(7u, value);
    RegCloseKey(created);

    HKEY opened = NULL;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, 0, &opened));
    value = 0;
    // The size is both input and output: capacity going in, stored length coming out. It is set
    // again before each query.
    size = sizeof value;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(opened, TEXT("N"), NULL, &type, reinterpret_cast<BYTE *>(&value), &size));
    EXPECT_EQ(7u, value);
    value = 8;
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(opened, TEXT("N"), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value),
                                            sizeof value));
    value = 0;
    size = sizeof value;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(opened, TEXT("N"), NULL, &type, reinterpret_cast<BYTE *>(&value), &size));
    EXPECT_EQ(8u, value);
    RegCloseKey(opened);
}

TEST_F(Registry, OpenOfAMissingKeyFailsWithFileNotFound) {
    HKEY key = (HKEY)(ULONG_PTR)0x1234;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_CURRENT_USER, (base_ + TEXT("\\Missing")).c_str(), 0, KEY_READ, &key));
}

// Runs one stored string against several buffer sizes. Whatever the outcome, the query reports the
// full stored size and the type, so a caller can learn the size first and then allocate.
TEST_F(Registry, QueryHonoursTheCallersCapacity) {
    HKEY key = Create(TEXT("Q"));
    const WCHAR text[] = TEXT("abc"); // 4 units with the terminator
    // Four units of two bytes give 8 bytes, so the row that is one byte short offers 7.
    const DWORD stored = sizeof text;
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, TEXT("Name"), 0, REG_SZ, reinterpret_cast<const BYTE *>(text), stored));
    struct Row {
        const char *name;
        bool withBuffer;
        DWORD capacity;
        LONG rc;
        DWORD sizeOut;
    } const rows[] = {
        {"size only", false, 0, ERROR_SUCCESS, stored},
        {"exact", true, stored, ERROR_SUCCESS, stored},
        {"one byte short", true, stored - 1, ERROR_MORE_DATA, stored},
        {"empty buffer", true, 0, ERROR_MORE_DATA, stored},
        {"roomy", true, 64, ERROR_SUCCESS, stored},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        BYTE buffer[64];
        // The fill pattern makes a write past the end of the value visible.
        std::memset(buffer, 0xCC, sizeof buffer);
        DWORD type = 0, size = row.capacity;
        EXPECT_EQ(row.rc, RegQueryValueExW(key, TEXT("Name"), NULL, &type, row.withBuffer ? buffer : NULL, &size));
        EXPECT_EQ(row.sizeOut, size);
        EXPECT_EQ((DWORD)REG_SZ, type);
        if (row.rc == ERROR_SUCCESS && row.withBuffer) {
            EXPECT_EQ(0, std::memcmp(buffer, text, stored));
            EXPECT_EQ(0xCC, buffer[stored]); // nothing past the value
        }
    }
    DWORD size = 4;
    BYTE small[4];
    // A missing name is reported as not found even when a buffer is supplied.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueExW(key, TEXT("Absent"), NULL, NULL, small, &size));
    RegCloseKey(key);
}

// Checks that the registry stores raw bytes under the given type, without trimming strings at
// their terminator or rounding odd lengths.
TEST_F(Registry, ValuesKeepExactlyTheBytesAndLengthWritten) {
    HKEY key = Create(TEXT("V"));
    std::vector<BYTE> padded(512, 0);
    const WCHAR text[] = TEXT("short");
    // The text takes 12 bytes with its terminator and the other 500 stay zero. All 512 must come
    // back.
    std::memcpy(padded.data(), text, sizeof text);
    const DWORD number = 0x01020304;
    const BYTE odd[3] = {1, 2, 3};
    struct Row {
        LPCWSTR name;
        DWORD type;
        const BYTE *data;
        DWORD size;
    } const rows[] = {
        {TEXT("Padded"), REG_SZ, padded.data(), 512},
        {TEXT("Number"), REG_DWORD, reinterpret_cast<const BYTE *>(&number), 4},
        {TEXT("Odd"), REG_BINARY, odd, 3},
        {TEXT("Empty"), REG_BINARY, NULL, 0},
    };
    // All values are written before any is read, so a value that overwrote its neighbour would
    // show up.
    for (const Row &row : rows) ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, row.name, 0, row.type, row.data, row.size));
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.size));
        // The buffer is larger than the longest value, 512 bytes, so the size read back is the
        // stored length and not the capacity.
        std::vector<BYTE> back(600, 0xEE);
        DWORD type = 0, size = DWORD(back.size());
        ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, row.name, NULL, &type, back.data(), &size));
        EXPECT_EQ(row.type, type);
        ASSERT_EQ(row.size, size);
        // The empty row has a null data pointer, which must not be passed to memcmp even with
        // length zero.
        if (row.size) {
            EXPECT_EQ(0, std::memcmp(back.data(), row.data, row.size));
        }
    }
    // Writing again replaces type and length.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, TEXT("Padded"), 0, REG_BINARY, odd, 3));
    DWORD type = 0, size = 0;
    // Without a buffer the query still returns type and size, which is enough to see that 512
    // bytes of REG_SZ became 3 bytes of REG_BINARY.
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, TEXT("Padded"), NULL, &type, NULL, &size));
    EXPECT_EQ(3u, size);
    EXPECT_EQ((DWORD)REG_BINARY, type);
    RegCloseKey(key);
}

TEST_F(Registry, KeyAndValueNamesAreCaseInsensitive) {
    HKEY key = Create(TEXT("Mixed"));
    DWORD one = 1;
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, TEXT("Enable"), 0, REG_DWORD, reinterpret_cast<BYTE *>(&one), 4));
    RegCloseKey(key);
    HKEY upper = NULL;
    // The path is built from the base directly because Create has already recorded this key under
    // its first spelling.
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, (base_ + TEXT("\\MIXED")).c_str(), 0, KEY_READ, &upper));
    DWORD value = 0, size = 4;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(upper, TEXT("eNABLE"), NULL, NULL, reinterpret_cast<BYTE *>(&value), &size));
    EXPECT_EQ(1u, value);
    RegCloseKey(upper);
}

TEST_F(Registry, DeletedValuesAndKeysAreGone) {
    HKEY key = Create(TEXT("D"));
    DWORD one = 1;
    RegSetValueExW(key, TEXT("X"), 0, REG_DWORD, reinterpret_cast<BYTE *>(&one), 4);
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteValueW(key, TEXT("x")));
    // With every output pointer null the query only asks whether the value exists.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueExW(key, TEXT("X"), NULL, NULL, NULL, NULL));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValueW(key, TEXT("X")));
    // The handle is closed first, so this covers plain deletion and not what an open handle to a
    // deleted key sees.
    RegCloseKey(key);
    const jqtest::WString path = base_ + TEXT("\\D");
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str()));
    HKEY again = NULL;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &again));
    // Deleting twice reports not found, which is also what TearDown will get for this key and
    // ignore.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str()));
}

TEST_F(Registry, ClosedAndGarbageKeysAreInvalidHandles) {
    HKEY key = Create(TEXT("C"));
    ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(key));
    // The closed handle is tried before anything else is opened, so its value cannot have been
    // given to another key in this test.
    for (HKEY bad : {key, (HKEY)(ULONG_PTR)0x12345678}) {
        DWORD size = 0;
        EXPECT_EQ(ERROR_INVALID_HANDLE, RegQueryValueExW(bad, TEXT("X"), NULL, NULL, NULL, &size));
        EXPECT_EQ(ERROR_INVALID_HANDLE, RegSetValueExW(bad, TEXT("X"), 0, REG_BINARY, NULL, 0));
        EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(bad));
    }
}

} // namespace
