// file_posix_test.cpp: how the emulation maps Windows CE paths under the device root, refuses paths
// that would leave it, and fails writes on demand.
#include "platform_test_support.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

using jqtest::Handle;

namespace {

std::string HostContent(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DeviceRoot, CePathsMapUnderTheRootAndEscapesAreRefused) {
    jqtest::FileFolder folder;
    const std::string root = folder.HostRoot();
    struct Row {
        const char16_t *ce;
        const char *host; // nullptr: refused
    } const rows[] = {
        {u"\\Nand\\x", "/Nand/x"},
        {u"Nand\\x", "/Nand/x"},
        {u"\\Nand/sub\\x.txt", "/Nand/sub/x.txt"},
        {u"\\a\\.\\b\\\\c\\", "/a/b/c"},
        {u"\\Program Files\\Case.EXE", "/Program Files/Case.EXE"},
        {u"\\", ""},
        {u"..\\x", nullptr},
        {u"\\a\\..\\..\\x", nullptr},
        {u"\\a\\..", nullptr},
        {u"C:\\x", nullptr},
        {u"\\Nand\\file:stream", nullptr},
        {u"/etc/passwd", nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(jqplat::ToUtf8(row.ce));
        std::optional<std::string> host = jqplat::HostPath(row.ce);
        if (row.host) {
            ASSERT_TRUE(host.has_value());
            EXPECT_EQ(root + row.host, *host);
        } else {
            EXPECT_FALSE(host.has_value());
        }
    }
}

// The paths a device application writes to from its first run work on a root made a moment ago.
TEST(DeviceRoot, ANewRootHasTheFoldersOfADevice) {
    jqtest::FileFolder folder;
    for (LPCWSTR ce : {u"\\Temp", u"\\Windows", u"\\My Documents", u"\\Program Files", u"\\Application Data",
                       u"\\Nand"}) {
        SCOPED_TRACE(jqplat::ToUtf8(ce));
        DWORD attributes = GetFileAttributesW(ce);
        ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
        EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
        std::u16string file = std::u16string(ce) + u"\\first.txt";
        Handle h(CreateFileW(file.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL));
        EXPECT_NE(h.get(), INVALID_HANDLE_VALUE) << GetLastError();
    }
}

TEST(DeviceRoot, FileCallsOnEscapingPathsFailWithPathNotFoundAndTouchNothing) {
    jqtest::FileFolder folder;
    std::string outside = folder.HostRoot() + "_outside";
    const std::u16string escapes[] = {u"\\..\\" + jqplat::FromUtf8(outside.substr(outside.rfind('/') + 1)),
                                      u"C:\\escape.txt", jqplat::FromUtf8(outside)};
    for (const auto &path : escapes) {
        SCOPED_TRACE(jqplat::ToUtf8(path));
        SetLastError(0xdeadbeef);
        Handle h(CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
        EXPECT_FALSE(h.valid());
        EXPECT_EQ((DWORD)ERROR_PATH_NOT_FOUND, GetLastError());
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(CreateDirectoryW(path.c_str(), NULL));
        EXPECT_EQ((DWORD)ERROR_PATH_NOT_FOUND, GetLastError());
        SetLastError(0xdeadbeef);
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(path.c_str()));
        EXPECT_EQ((DWORD)ERROR_PATH_NOT_FOUND, GetLastError());
    }
    std::ifstream probe(outside);
    EXPECT_FALSE(probe.good());
}

TEST(DeviceRoot, BothSpellingsReachTheSameHostFileWhoseCaseIsKept) {
    jqtest::FileFolder folder;
    ASSERT_TRUE(CreateDirectoryW(u"\\Data", NULL));
    Handle h(CreateFileW(u"Data\\Data.BIN", GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL));
    ASSERT_TRUE(h.valid());
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "bytes", 5, &n, NULL));
    h.reset();
    EXPECT_EQ("bytes", HostContent(folder.HostRoot() + "/Data/Data.BIN"));
    SetLastError(0xdeadbeef);
    Handle again(CreateFileW(u"\\Data\\Data.BIN", GENERIC_READ, 0, NULL, OPEN_ALWAYS, 0, NULL));
    EXPECT_TRUE(again.valid());
    EXPECT_EQ((DWORD)ERROR_ALREADY_EXISTS, GetLastError());
}

TEST(DeviceRoot, DeviceNamesGoToTheDeviceManagerNotTheFileSystem) {
    jqtest::FileFolder folder;
    SetLastError(0xdeadbeef);
    Handle h(CreateFileW(u"ZZZ9:", GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL));
    EXPECT_EQ(INVALID_HANDLE_VALUE, h.get());
    EXPECT_EQ((DWORD)ERROR_DEV_NOT_EXIST, GetLastError());
    Handle create(CreateFileW(u"ZZZ9:", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
    EXPECT_FALSE(create.valid());
    std::ifstream probe(folder.HostRoot() + "/ZZZ9:");
    EXPECT_FALSE(probe.good());
}

TEST(DeviceRoot, AFifoOrSocketUnderTheRootIsRefusedAtOnceAsAFolderIs) {
    // A device's file system holds files and folders only; opening a host FIFO would block until a
    // writer came, and reading a socket fails strangely. Every disposition is refused at once.
    jqtest::FileFolder folder;
    const std::string host = folder.HostRoot() + "/work/";
    ASSERT_EQ(0, mkfifo((host + "fifo").c_str(), 0666));
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string sockPath = host + "sock";
    ASSERT_LT(sockPath.size(), sizeof(addr.sun_path));
    std::memcpy(addr.sun_path, sockPath.c_str(), sockPath.size() + 1);
    ASSERT_EQ(0, bind(sock, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)));
    struct Row {
        DWORD access, disposition, error;
    } const rows[] = {
        {GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},  {GENERIC_WRITE, CREATE_ALWAYS, ERROR_ACCESS_DENIED},
        {GENERIC_WRITE, OPEN_ALWAYS, ERROR_ACCESS_DENIED},   {GENERIC_WRITE, TRUNCATE_EXISTING, ERROR_ACCESS_DENIED},
        {GENERIC_WRITE, CREATE_NEW, ERROR_FILE_EXISTS},
    };
    for (LPCWSTR name : {TEXT("fifo"), TEXT("sock")}) {
        for (const Row &row : rows) {
            SCOPED_TRACE(jqplat::ToUtf8(name) + " " + std::to_string(row.disposition));
            SetLastError(0xdeadbeef);
            Handle h(CreateFileW(folder.Path(name).c_str(), row.access, 0, NULL, row.disposition, 0, NULL));
            EXPECT_FALSE(h.valid());
            EXPECT_EQ(row.error, GetLastError());
        }
    }
    close(sock);
}

TEST(WriteFaults, AWriteFailsHalfWayOnceOrPersistently) {
    jqtest::FileFolder folder;
    struct Row {
        bool persistent;
        bool laterWriteWorks;
    } const rows[] = {{false, true}, {true, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.persistent ? "persistent" : "once");
        const std::u16string path = folder.Path(u"Settings.dat"), other = folder.Path(u"other.dat");
        jqplat::FailFileWritesAfter(u"settings.DAT", 5, ERROR_DISK_FULL, row.persistent);
        Handle h(CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
        Handle unaffected(CreateFileW(other.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
        DWORD n = 99;
        EXPECT_TRUE(WriteFile(h, "abc", 3, &n, NULL));
        EXPECT_EQ(3u, n);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(WriteFile(h, "defg", 4, &n, NULL)); // only "de" fits the allowance
        EXPECT_EQ(2u, n);
        EXPECT_EQ((DWORD)ERROR_DISK_FULL, GetLastError());
        EXPECT_TRUE(WriteFile(unaffected, "0123456789", 10, &n, NULL));
        EXPECT_EQ(row.laterWriteWorks, WriteFile(h, "h", 1, &n, NULL) != FALSE);
        EXPECT_EQ(row.laterWriteWorks ? 1u : 0u, n);
        h.reset();
        unaffected.reset();
        EXPECT_EQ(row.laterWriteWorks ? "abcdeh" : "abcde", HostContent(folder.HostRoot() + "/work/Settings.dat"));
        EXPECT_EQ("0123456789", HostContent(folder.HostRoot() + "/work/other.dat"));
        jqplat::ClearFileFaults();
    }
}

} // namespace
