// file_posix_test.cpp: how the emulation maps Windows CE paths under the device root, refuses paths
// that would leave it, fails writes on demand, and what a power cut leaves of unflushed changes.
#include "platform_test_support.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "platform/posix/faults.h"

using jqtest::Handle;

namespace {

// The tests make Windows calls on device paths and then look at the host's files to see what
// really happened. HostContent reads through the host's own streams, past the emulation, so a
// wrong mapping or a lost write cannot hide itself. Each test gets a device root of its own from
// FileFolder, while write faults and the tracking of unflushed changes are switched on by global
// calls and must be switched off again. HostContent gives an empty string for a missing file just
// as for an empty one, so existence needs a check of its own.
std::string HostContent(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DeviceRoot, CePathsMapUnderTheRootAndEscapesAreRefused) {
    jqtest::FileFolder folder;
    const std::string root = folder.HostRoot();
    // The rows fix the rules. Both kinds of slash separate names, a missing leading backslash
    // still means the root, single dots and doubled or trailing separators vanish, and letter case
    // is kept. Any ".." is refused, even "\a\..", which would only lead back to the root. A colon
    // is refused too, and so is a leading forward slash.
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
            // The lone backslash maps to the root without a trailing slash. Its expected part is
            // an empty string, which is not null and so counts as accepted.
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
        // INVALID_FILE_ATTRIBUTES has every bit set, so without this check a missing folder would
        // pass the directory test below.
        ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
        EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
        std::u16string file = std::u16string(ce) + u"\\first.txt";
        // CREATE_NEW fails if the name exists, so success shows both that the folder can be
        // written to and that the file was not there before.
        Handle h(CreateFileW(file.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL));
        EXPECT_NE(h.get(), INVALID_HANDLE_VALUE) << GetLastError();
    }
}

TEST(DeviceRoot, FileCallsOnEscapingPathsFailWithPathNotFoundAndTouchNothing) {
    jqtest::FileFolder folder;
    // A name beside the root, not in it. The paths below try to leave the root by climbing, by a
    // drive letter and by the host's absolute path.
    std::string outside = folder.HostRoot() + "_outside";
    // Only the last part of the name is kept: for a root /tmp/r the outside name is /tmp/r_outside
    // and the path becomes "\..\r_outside".
    const std::u16string escapes[] = {u"\\..\\" + jqplat::FromUtf8(outside.substr(outside.rfind('/') + 1)),
                                      u"C:\\escape.txt", jqplat::FromUtf8(outside)};
    for (const auto &path : escapes) {
        SCOPED_TRACE(jqplat::ToUtf8(path));
        // A marker that no call here reports, so the error checked afterwards must have been set
        // by the call itself.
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
    // Share mode 0 keeps others from opening the file, so the handle must be closed before the
    // second open below.
    h.reset();
    EXPECT_EQ("bytes", HostContent(folder.HostRoot() + "/Data/Data.BIN"));
    SetLastError(0xdeadbeef);
    // OPEN_ALWAYS would make a new file if this spelling led elsewhere. It succeeds either way,
    // and only the last error tells that the file was already there.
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
    // CREATE_ALWAYS makes a file of an ordinary name, so the host check below shows that this name
    // never reached the file system.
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
    // The array has a fixed size and the copy takes the closing null too, so the length must be
    // strictly smaller. With a very long root the test ends here and does not write past the
    // array.
    ASSERT_LT(sockPath.size(), sizeof(addr.sun_path));
    std::memcpy(addr.sun_path, sockPath.c_str(), sockPath.size() + 1);
    // Binding is what creates the socket's name in the folder.
    ASSERT_EQ(0, bind(sock, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)));
    // CREATE_NEW fails because the name is taken, as it would for an ordinary file. The other
    // dispositions would have to open what is there, and get access denied.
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
        // The name is given in another letter case than the file's, so the match ignores case. The
        // 5 bytes are counted across writes: "abc" uses 3 of them and leaves 2.
        jqplat::FailFileWritesAfter(u"settings.DAT", 5, ERROR_DISK_FULL, row.persistent);
        Handle h(CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
        Handle unaffected(CreateFileW(other.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
        DWORD n = 99;
        EXPECT_TRUE(WriteFile(h, "abc", 3, &n, NULL));
        EXPECT_EQ(3u, n);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(WriteFile(h, "defg", 4, &n, NULL)); // only "de" fits the allowance
        // A failed write still reports the bytes that got through, so a caller can tell a partial
        // write from none at all.
        EXPECT_EQ(2u, n);
        EXPECT_EQ((DWORD)ERROR_DISK_FULL, GetLastError());
        EXPECT_TRUE(WriteFile(unaffected, "0123456789", 10, &n, NULL));
        // In the first row the fault is spent and "h" lands right behind "de", which gives
        // "abcdeh". In the second every further write fails with 0 bytes written.
        EXPECT_EQ(row.laterWriteWorks, WriteFile(h, "h", 1, &n, NULL) != FALSE);
        EXPECT_EQ(row.laterWriteWorks ? 1u : 0u, n);
        h.reset();
        unaffected.reset();
        EXPECT_EQ(row.laterWriteWorks ? "abcdeh" : "abcde", HostContent(folder.HostRoot() + "/work/Settings.dat"));
        EXPECT_EQ("0123456789", HostContent(folder.HostRoot() + "/work/other.dat"));
        // Without this the persistent fault would stay in force after the test.
        jqplat::ClearFileFaults();
    }
}

// ---- power cuts: what reaches the medium ----------------------------------------------------------

// The host files of the folder's names: content, or nullopt when the name is not there.
using HostFiles = std::map<std::string, std::optional<std::string>>;

// Writes the text in one call and closes the file on return. Closing is not flushing: while
// changes are tracked, an unflushed write stays in the cache. A failed ASSERT leaves only this
// helper, and the caller carries on.
void Write(const std::u16string &path, const char *text, DWORD disposition, bool flush) {
    Handle h(CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, disposition, 0, NULL));
    ASSERT_TRUE(h.valid());
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, text, DWORD(std::strlen(text)), &n, NULL));
    if (flush) {
        ASSERT_TRUE(FlushFileBuffers(h));
    }
}

TEST(PowerCuts, TheMediumKeepsWhatWasFlushedAndThenTheCachedChangesInTheirOrder) {
    jqtest::FileFolder folder;
    const std::u16string a = folder.Path(u"a.dat"), pending = folder.Path(u"a.dat.new");
    // Reads the host's view of both names after a cut. The access call tells a missing file from
    // an empty one.
    auto files = [&] {
        HostFiles now;
        for (const char *name : {"a.dat", "a.dat.new"}) {
            std::string host = folder.HostRoot() + "/work/" + name;
            now[name] = access(host.c_str(), F_OK) == 0 ? std::optional<std::string>(HostContent(host)) : std::nullopt;
        }
        return now;
    };
    const std::optional<std::string> none;
    // Each row's keeping has cached + 1 entries, from a cut that keeps no change to one that keeps
    // them all. The last entry is therefore what the device would have had without a cut.
    struct Row {
        const char *what;
        std::function<void()> work;  // after a.dat = "old" reached the medium
        size_t cached;               // the changes it leaves in the cache
        std::vector<HostFiles> keeping; // what a cut keeping 0, 1, ... of them leaves
    };
    // CREATE_ALWAYS on an existing file makes two changes, first emptying it and then writing the
    // data. A cut that keeps just the first leaves a.dat empty, with neither old nor new content.
    const Row rows[] = {
        {"rewritten, not flushed", [&] { Write(a, "new", CREATE_ALWAYS, false); }, 2,
         {{{"a.dat", "old"}, {"a.dat.new", none}}, {{"a.dat", ""}, {"a.dat.new", none}},
          {{"a.dat", "new"}, {"a.dat.new", none}}}},
        {"rewritten and flushed", [&] { Write(a, "new", CREATE_ALWAYS, true); }, 0,
         {{{"a.dat", "new"}, {"a.dat.new", none}}}},
        {"a new file, not flushed", [&] { Write(pending, "new", CREATE_NEW, false); }, 2,
         {{{"a.dat", "old"}, {"a.dat.new", none}}, {{"a.dat", "old"}, {"a.dat.new", ""}},
          {{"a.dat", "old"}, {"a.dat.new", "new"}}}},
        {"a new file flushed, moved over without write-through",
         [&] {
             // The flush brings the new file's name and data to the medium, so only the move is
             // cached. It counts as one change: a cut leaves a.dat either old or new, never half
             // done.
             Write(pending, "new", CREATE_NEW, true);
             ASSERT_TRUE(MoveFileExW(pending.c_str(), a.c_str(), MOVEFILE_REPLACE_EXISTING));
         },
         1, {{{"a.dat", "old"}, {"a.dat.new", "new"}}, {{"a.dat", "new"}, {"a.dat.new", none}}}},
        {"a new file flushed, moved over with write-through",
         [&] {
             // With the data flushed first and the move written through, nothing is left in the
             // cache for a cut to take.
             Write(pending, "new", CREATE_NEW, true);
             ASSERT_TRUE(MoveFileExW(pending.c_str(), a.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
         },
         0, {{{"a.dat", "new"}, {"a.dat.new", none}}}},
        {"a new file not flushed, moved over with write-through: the name without the data",
         [&] {
             // Write-through covers the names but not the data, which is the one change still
             // cached. A cut that keeps nothing has therefore lost "old" already and leaves a.dat
             // empty.
             Write(pending, "new", CREATE_NEW, false);
             ASSERT_TRUE(MoveFileExW(pending.c_str(), a.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
         },
         1, {{{"a.dat", ""}, {"a.dat.new", none}}, {{"a.dat", "new"}, {"a.dat.new", none}}}},
        {"deleted", [&] { ASSERT_TRUE(DeleteFileW(a.c_str())); }, 1,
         {{{"a.dat", "old"}, {"a.dat.new", none}}, {{"a.dat", none}, {"a.dat.new", none}}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // A cut uses up the cached changes, so the work is done afresh for each number of changes
        // kept.
        for (size_t keep = 0; keep < row.keeping.size(); ++keep) {
            SCOPED_TRACE(testing::Message() << "keeping " << keep);
            // The file is there only if an earlier round left it, so the result is not checked.
            DeleteFileW(pending.c_str());
            // No flush is needed, because tracking is off at this point and starts on the next
            // line.
            Write(a, "old", CREATE_ALWAYS, false);
            jqplat::TrackUnflushedWrites(true); // what is there now is on the medium
            row.work();
            EXPECT_EQ(row.cached, jqplat::UnflushedChanges());
            ASSERT_TRUE(jqplat::CutPower(keep));
            EXPECT_EQ(row.keeping[keep], files());
            EXPECT_EQ(0u, jqplat::UnflushedChanges());
            // Switched off so that the next round's preparation is not counted among the cached
            // changes.
            jqplat::TrackUnflushedWrites(false);
        }
    }
}

TEST(PowerCuts, NoCutWhileAFileIsOpenAndReadsSeeTheCache) {
    jqtest::FileFolder folder;
    const std::u16string a = folder.Path(u"a.dat");
    jqplat::TrackUnflushedWrites(true);
    {
        // The block around the handle closes it before the second cut, which would otherwise be
        // refused like the first.
        Handle h(CreateFileW(a.c_str(), GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL));
        ASSERT_TRUE(h.valid());
        DWORD n = 0;
        ASSERT_TRUE(WriteFile(h, "cached", 6, &n, NULL));
        EXPECT_FALSE(jqplat::CutPower());
        char back[8] = {};
        ASSERT_EQ(0u, SetFilePointer(h, 0, NULL, FILE_BEGIN));
        // Asks for 8 bytes and gets the 6 that were written, so n gives the length of the text
        // compared below.
        ASSERT_TRUE(ReadFile(h, back, sizeof back, &n, NULL));
        EXPECT_EQ("cached", std::string(back, n));
    }
    // Two changes, as for the new file in the table above: its name and then its data.
    EXPECT_EQ(2u, jqplat::UnflushedChanges()) << "the refused cut changed nothing";
    // Called without a number, the cut keeps none of the cached changes, so even the file's name
    // is gone afterwards.
    EXPECT_TRUE(jqplat::CutPower());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(a.c_str()));
    jqplat::TrackUnflushedWrites(false);
}

} // namespace
