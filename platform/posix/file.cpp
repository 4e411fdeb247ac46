// file.cpp: files at Windows CE paths, mapped under the device root folder of the host.
//
// "\Nand\x" and "Nand\x" both name <root>/Nand/x; '\' and '/' separate names; case is kept as
// given (the host file system decides, so names are case-sensitive here, unlike on a device).
// A path that would leave the root — a ".." name, a drive letter or any other ':' inside a name,
// or a host path starting with '/' — is refused with ERROR_PATH_NOT_FOUND, which is what a device
// answers for a folder that does not exist. Device names ("SDL0:") go to the device manager.
// Share modes are enforced among the handles of this process, by the Win32 rule.
#include "internal.h"
#include "../common/device_manager.h"
#include "../common/write_fault.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/emulation.h"

#ifndef ERROR_TOO_MANY_OPEN_FILES
#define ERROR_TOO_MANY_OPEN_FILES 4L
#endif
#ifndef ERROR_FILENAME_EXCED_RANGE
#define ERROR_FILENAME_EXCED_RANGE 206L
#endif
#ifndef FILE_ATTRIBUTE_READONLY
#define FILE_ATTRIBUTE_READONLY 0x00000001u
#endif
#ifndef FILE_ATTRIBUTE_ARCHIVE
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#endif
#ifndef GENERIC_ALL
#define GENERIC_ALL 0x10000000u
#endif
#ifndef MOVEFILE_COPY_ALLOWED
#define MOVEFILE_COPY_ALLOWED 0x00000002u
#endif

using namespace jqplat::detail;

namespace {

// ---- the device root ------------------------------------------------------------------------------

std::mutex &RootMutex() {
    static std::mutex m;
    return m;
}
std::string &RootFolder() {
    // Never destroyed: see ProcessWide state in internal.h.
    static std::string *root = new std::string;
    return *root;
}

void MakeFolders(const std::string &path) {
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (!partial.empty()) mkdir(partial.c_str(), 0777);
    }
}

std::string DefaultRoot() {
    if (const char *env = std::getenv("JQ_DEVICE_ROOT"); env && *env) return env;
    if (const char *xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/jq_device";
    if (const char *home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/jq_device";
    return "/tmp/jq_device";
}

// Splits a CE path into its names; false when it would leave the root.
bool SplitCePath(std::u16string_view cePath, std::vector<std::u16string> *names) {
    if (!cePath.empty() && cePath[0] == u'/') return false; // a host path, not a device path
    std::u16string name;
    auto flush = [&]() {
        if (name.empty() || name == u".") {
            name.clear();
            return true;
        }
        if (name == u"..") return false;
        names->push_back(name);
        name.clear();
        return true;
    };
    for (char16_t c : cePath) {
        if (c == u'\\' || c == u'/') {
            if (!flush()) return false;
        } else if (c == u':') {
            return false; // "C:", "file:stream" and the like
        } else {
            name += c;
        }
    }
    return flush();
}

// The CE spelling used to match fault rules: "\A\b", whatever form the caller used.
std::u16string CanonicalCePath(const std::vector<std::u16string> &names) {
    std::u16string path;
    for (const auto &n : names) path += u"\\" + n;
    return path.empty() ? u"\\" : path;
}

// ---- open files and share modes -------------------------------------------------------------------

constexpr DWORD kRead = GENERIC_READ | GENERIC_ALL;
constexpr DWORD kWrite = GENERIC_WRITE | GENERIC_ALL;

struct File : KernelObject {
    File() : KernelObject(ObjectKind::File) {}
    ~File() override;
    int fd = -1;
    DWORD access = 0;
    DWORD share = 0;
    dev_t dev = 0;
    ino_t ino = 0;
    std::u16string cePath;
    std::mutex io; // synchronous handles: one transfer at a time moves the file pointer
};

std::mutex &FilesMutex() {
    static std::mutex m;
    return m;
}
std::vector<File *> &OpenFiles() {
    // Never destroyed: see ProcessWide state in internal.h.
    static std::vector<File *> *files = new std::vector<File *>;
    return *files;
}

File::~File() {
    {
        std::lock_guard<std::mutex> lock(FilesMutex());
        auto &files = OpenFiles();
        for (size_t i = 0; i < files.size(); ++i)
            if (files[i] == this) {
                files.erase(files.begin() + long(i));
                break;
            }
    }
    if (fd >= 0) close(fd);
}

// Win32's rule: each side's access must be allowed by the other side's share mode. Opens without
// read or write access (attribute queries) take no part.
bool ShareCompatible(DWORD access, DWORD share, const File &other) {
    if (!(access & (kRead | kWrite)) || !(other.access & (kRead | kWrite))) return true;
    if ((access & kRead) && !(other.share & FILE_SHARE_READ)) return false;
    if ((access & kWrite) && !(other.share & FILE_SHARE_WRITE)) return false;
    if ((other.access & kRead) && !(share & FILE_SHARE_READ)) return false;
    if ((other.access & kWrite) && !(share & FILE_SHARE_WRITE)) return false;
    return true;
}

// With FilesMutex held: whether a delete or rename of this file is allowed by its open handles.
bool DeleteAllowed(const struct stat &st) {
    for (File *f : OpenFiles())
        if (f->dev == st.st_dev && f->ino == st.st_ino && !(f->share & FILE_SHARE_DELETE)) return false;
    return true;
}

DWORD FromErrno(int error) {
    switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_GEN_FAILURE;
    }
}

bool ParentExists(const std::string &host) {
    size_t slash = host.find_last_of('/');
    if (slash == std::string::npos) return false;
    struct stat st;
    return stat(host.substr(0, slash == 0 ? 1 : slash).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A missing file in an existing folder is FILE_NOT_FOUND; a missing folder is PATH_NOT_FOUND.
DWORD NotFound(const std::string &host) { return ParentExists(host) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND; }

// Maps a caller's path; 0 or the error to report.
DWORD MapPath(LPCWSTR path, std::string *host, std::u16string *ce = nullptr) {
    if (!path) return ERROR_INVALID_PARAMETER;
    if (!*path) return ERROR_PATH_NOT_FOUND;
    std::vector<std::u16string> names;
    if (!SplitCePath(path, &names)) return ERROR_PATH_NOT_FOUND;
    std::string out = jqplat::DeviceRoot();
    for (const auto &n : names) out += "/" + jqplat::ToUtf8(n);
    *host = out;
    if (ce) *ce = CanonicalCePath(names);
    return 0;
}

std::shared_ptr<File> FindFile(HANDLE h) {
    std::shared_ptr<KernelObject> object = LookupHandle(h);
    if (!object || object->kind != ObjectKind::File) {
        // A device handle is a real handle that has no file transfer; anything else is not open.
        SetLastError(object && object->kind == ObjectKind::Device ? ERROR_INVALID_FUNCTION : ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return std::static_pointer_cast<File>(object);
}

// ---- write faults for tests -----------------------------------------------------------------------

using FileWriteFault = jqplat::detail::WriteFault<std::u16string>;
std::mutex &FaultMutex() {
    static std::mutex m;
    return m;
}
FileWriteFault &Fault() {
    // Never destroyed: see ProcessWide state in internal.h.
    static FileWriteFault *fault = new FileWriteFault;
    return *fault;
}

// How many of 'wanted' bytes this write may store, and the error that ends it (0: none).
DWORD FaultAllowance(const File &file, DWORD wanted, DWORD *allowed) {
    std::lock_guard<std::mutex> lock(FaultMutex());
    return Fault().Allowance(FoldCase(file.cePath), wanted, allowed);
}

} // namespace

// ---- emulation.h ------------------------------------------------------------------------------------

namespace jqplat {

std::string DeviceRoot() {
    std::lock_guard<std::mutex> lock(RootMutex());
    if (RootFolder().empty()) {
        RootFolder() = DefaultRoot();
        while (RootFolder().size() > 1 && RootFolder().back() == '/') RootFolder().pop_back();
        MakeFolders(RootFolder());
        MakeDeviceFolders(RootFolder());
    }
    return RootFolder();
}

void SetDeviceRoot(const std::string &hostFolder) {
    std::lock_guard<std::mutex> lock(RootMutex());
    RootFolder() = hostFolder.empty() ? DefaultRoot() : hostFolder;
    while (RootFolder().size() > 1 && RootFolder().back() == '/') RootFolder().pop_back();
    MakeFolders(RootFolder());
    MakeDeviceFolders(RootFolder());
}

std::optional<std::string> HostPath(std::u16string_view cePath) {
    std::vector<std::u16string> names;
    if (!SplitCePath(cePath, &names)) return std::nullopt;
    std::string out = DeviceRoot();
    for (const auto &n : names) out += "/" + ToUtf8(n);
    return out;
}

void FailFileWritesAfter(std::u16string_view cePathSuffix, DWORD bytesAllowed, DWORD error, bool persistent) {
    std::u16string suffix(cePathSuffix);
    for (auto &c : suffix)
        if (c == u'/') c = u'\\';
    std::lock_guard<std::mutex> lock(FaultMutex());
    FileWriteFault &f = Fault();
    f = FileWriteFault();
    f.armed = true;
    f.persistent = persistent;
    f.suffix = FoldCase(suffix);
    f.remaining = bytesAllowed;
    f.error = error;
}

void ClearFileFaults() {
    std::lock_guard<std::mutex> lock(FaultMutex());
    Fault() = FileWriteFault();
}

} // namespace jqplat

// ---- the Win32 calls -------------------------------------------------------------------------------

PLATFORM_API HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                                       LPSECURITY_ATTRIBUTES, DWORD dwCreationDisposition, DWORD, HANDLE) {
    if (FAIL_THIS_CALL(kCallFileCreate)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    if (lpFileName && IsDeviceName(lpFileName)) return OpenDeviceHandle(lpFileName, dwDesiredAccess, dwShareMode);
    std::string host;
    std::u16string ce;
    if (DWORD error = MapPath(lpFileName, &host, &ce)) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    const DWORD d = dwCreationDisposition;
    if (d < CREATE_NEW || d > TRUNCATE_EXISTING || (d == TRUNCATE_EXISTING && !(dwDesiredAccess & kWrite))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    auto file = std::make_shared<File>();
    file->access = dwDesiredAccess;
    file->share = dwShareMode;
    file->cePath = ce;
    bool existed = false;
    {
        // Check, open, share test and registration in one step, so two opens cannot both pass.
        std::lock_guard<std::mutex> lock(FilesMutex());
        struct stat st;
        existed = stat(host.c_str(), &st) == 0;
        if (existed && S_ISDIR(st.st_mode)) {
            SetLastError(d == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        // A device's file system holds files and folders only: a FIFO, socket or host device node
        // under the root is refused as a folder is, instead of blocking the open (or a read) for
        // ever.
        if (existed && !S_ISREG(st.st_mode)) {
            SetLastError(d == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        if (existed && d == CREATE_NEW) {
            SetLastError(ERROR_FILE_EXISTS);
            return INVALID_HANDLE_VALUE;
        }
        if (!existed && (d == OPEN_EXISTING || d == TRUNCATE_EXISTING)) {
            SetLastError(NotFound(host));
            return INVALID_HANDLE_VALUE;
        }
        int flags = O_CLOEXEC;
        if ((dwDesiredAccess & kRead) && (dwDesiredAccess & kWrite)) flags |= O_RDWR;
        else if (dwDesiredAccess & kWrite) flags |= O_WRONLY;
        else flags |= O_RDONLY;
        if (!existed) flags |= O_CREAT | O_EXCL;
        // Non-blocking, in case something other than a file took the name since the check above.
        file->fd = open(host.c_str(), flags | O_NONBLOCK, 0666);
        if (file->fd < 0) {
            int e = errno;
            SetLastError(e == ENOENT ? NotFound(host) : FromErrno(e));
            return INVALID_HANDLE_VALUE;
        }
        if (fstat(file->fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE; // closes the descriptor
        }
        fcntl(file->fd, F_SETFL, fcntl(file->fd, F_GETFL) & ~O_NONBLOCK);
        file->dev = st.st_dev;
        file->ino = st.st_ino;
        for (File *other : OpenFiles()) {
            if (other->dev == file->dev && other->ino == file->ino &&
                !ShareCompatible(dwDesiredAccess, dwShareMode, *other)) {
                SetLastError(ERROR_SHARING_VIOLATION);
                return INVALID_HANDLE_VALUE; // closes the descriptor; the file was not touched
            }
        }
        if (existed && (d == CREATE_ALWAYS || d == TRUNCATE_EXISTING)) {
            int rc = (dwDesiredAccess & kWrite) ? ftruncate(file->fd, 0) : truncate(host.c_str(), 0);
            if (rc != 0) {
                SetLastError(FromErrno(errno));
                return INVALID_HANDLE_VALUE;
            }
        }
        OpenFiles().push_back(file.get());
    }
    HANDLE handle = InsertHandle(file);
    SetLastError(existed && (d == CREATE_ALWAYS || d == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

PLATFORM_API BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                                  LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped) {
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
    if (FAIL_THIS_CALL(kCallFileRead)) {
        SetLastError(ERROR_READ_FAULT);
        return FALSE;
    }
    std::shared_ptr<File> file = FindFile(hFile);
    if (!file) return FALSE;
    if (lpOverlapped) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (!(file->access & kRead)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(file->io);
    DWORD done = 0;
    while (done < nNumberOfBytesToRead) {
        ssize_t n = read(file->fd, static_cast<char *>(lpBuffer) + done, nNumberOfBytesToRead - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
            SetLastError(FromErrno(errno));
            return FALSE;
        }
        if (n == 0) break; // end of file: success with what was there
        done += DWORD(n);
    }
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
    return TRUE;
}

PLATFORM_API BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                                   LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped) {
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
    if (FAIL_THIS_CALL(kCallFileWrite)) {
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    std::shared_ptr<File> file = FindFile(hFile);
    if (!file) return FALSE;
    if (lpOverlapped) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (!(file->access & kWrite)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(file->io);
    DWORD allowed = nNumberOfBytesToWrite;
    DWORD faultError = FaultAllowance(*file, nNumberOfBytesToWrite, &allowed);
    DWORD done = 0;
    while (done < allowed) {
        ssize_t n = write(file->fd, static_cast<const char *>(lpBuffer) + done, allowed - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
            SetLastError(n < 0 ? FromErrno(errno) : ERROR_DISK_FULL);
            return FALSE;
        }
        done += DWORD(n);
    }
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
    if (faultError) {
        SetLastError(faultError);
        return FALSE;
    }
    return TRUE;
}

PLATFORM_API DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh,
                                         DWORD dwMoveMethod) {
    std::shared_ptr<File> file = FindFile(hFile);
    if (!file) return INVALID_SET_FILE_POINTER;
    int64_t distance = lpDistanceToMoveHigh
                           ? int64_t((uint64_t(uint32_t(*lpDistanceToMoveHigh)) << 32) | uint32_t(lDistanceToMove))
                           : int64_t(lDistanceToMove);
    std::lock_guard<std::mutex> lock(file->io);
    int64_t base;
    if (dwMoveMethod == FILE_BEGIN) {
        base = 0;
    } else if (dwMoveMethod == FILE_CURRENT) {
        base = lseek(file->fd, 0, SEEK_CUR);
    } else if (dwMoveMethod == FILE_END) {
        struct stat st;
        fstat(file->fd, &st);
        base = st.st_size;
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    int64_t target = base + distance;
    if (target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    if (!lpDistanceToMoveHigh && target > int64_t(0xFFFFFFFEu)) {
        SetLastError(ERROR_INVALID_PARAMETER); // the position would not fit the 32-bit answer
        return INVALID_SET_FILE_POINTER;
    }
    if (lseek(file->fd, off_t(target), SEEK_SET) < 0) {
        SetLastError(FromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = LONG(uint64_t(target) >> 32);
    return DWORD(uint64_t(target));
}

PLATFORM_API DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
    std::shared_ptr<File> file = FindFile(hFile);
    if (!file) return 0xFFFFFFFFu;
    struct stat st;
    if (fstat(file->fd, &st) != 0) {
        SetLastError(FromErrno(errno));
        return 0xFFFFFFFFu;
    }
    if (lpFileSizeHigh) *lpFileSizeHigh = DWORD(uint64_t(st.st_size) >> 32);
    return DWORD(uint64_t(st.st_size));
}

PLATFORM_API BOOL WINAPI FlushFileBuffers(HANDLE hFile) {
    if (FAIL_THIS_CALL(kCallFileFlush)) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    std::shared_ptr<File> file = FindFile(hFile);
    if (!file) return FALSE;
    if (!(file->access & kWrite)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (fsync(file->fd) != 0) {
        SetLastError(FromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

PLATFORM_API BOOL WINAPI DeleteFileW(LPCWSTR lpFileName) {
    if (FAIL_THIS_CALL(kCallFileMove)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    std::string host;
    if (DWORD error = MapPath(lpFileName, &host)) {
        SetLastError(error);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(FilesMutex());
    struct stat st;
    if (lstat(host.c_str(), &st) != 0) {
        SetLastError(NotFound(host));
        return FALSE;
    }
    if (S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!DeleteAllowed(st)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    if (unlink(host.c_str()) != 0) {
        SetLastError(FromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

namespace {
BOOL MoveFileAt(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags);
}

PLATFORM_API BOOL WINAPI MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags) {
    if (FAIL_THIS_CALL(kCallFileMove)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return MoveFileAt(lpExistingFileName, lpNewFileName, dwFlags);
}

PLATFORM_API BOOL WINAPI MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName) {
    if (FAIL_THIS_CALL(kCallFileMove)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return MoveFileAt(lpExistingFileName, lpNewFileName, 0);
}

namespace {
BOOL MoveFileAt(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags) {
    if (dwFlags & ~(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH | MOVEFILE_COPY_ALLOWED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string from, to;
    DWORD error = MapPath(lpExistingFileName, &from);
    if (!error) error = MapPath(lpNewFileName, &to);
    if (error) {
        SetLastError(error);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(FilesMutex());
    struct stat st, dst;
    if (lstat(from.c_str(), &st) != 0) {
        SetLastError(NotFound(from));
        return FALSE;
    }
    if (!DeleteAllowed(st)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    bool targetExists = lstat(to.c_str(), &dst) == 0;
    if (targetExists && !(st.st_dev == dst.st_dev && st.st_ino == dst.st_ino)) {
        if (!(dwFlags & MOVEFILE_REPLACE_EXISTING)) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        if (S_ISDIR(dst.st_mode)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (!DeleteAllowed(dst)) {
            SetLastError(ERROR_SHARING_VIOLATION);
            return FALSE;
        }
    }
    if (!ParentExists(to)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    // rename() replaces in one step, so a reader sees the old or the new file, never neither.
    int rc = (dwFlags & MOVEFILE_REPLACE_EXISTING) ? rename(from.c_str(), to.c_str())
                                                   : renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (rc != 0) {
        int e = errno;
        SetLastError(e == EEXIST ? ERROR_ALREADY_EXISTS : FromErrno(e));
        return FALSE;
    }
    if (dwFlags & MOVEFILE_WRITE_THROUGH) {
        std::string folder = to.substr(0, to.find_last_of('/'));
        int dirfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirfd >= 0) {
            fsync(dirfd);
            close(dirfd);
        }
    }
    return TRUE;
}

} // namespace

PLATFORM_API DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName) {
    std::string host;
    if (DWORD error = MapPath(lpFileName, &host)) {
        SetLastError(error);
        return INVALID_FILE_ATTRIBUTES;
    }
    struct stat st;
    if (stat(host.c_str(), &st) != 0) {
        SetLastError(errno == ENOENT ? NotFound(host) : FromErrno(errno));
        return INVALID_FILE_ATTRIBUTES;
    }
    if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
    // New files carry the archive bit on a device's FAT volumes, as on Windows.
    DWORD attributes = FILE_ATTRIBUTE_ARCHIVE;
    if (access(host.c_str(), W_OK) != 0) attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes;
}

PLATFORM_API BOOL WINAPI CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES) {
    std::string host;
    if (DWORD error = MapPath(lpPathName, &host)) {
        SetLastError(error);
        return FALSE;
    }
    if (mkdir(host.c_str(), 0777) != 0) {
        int e = errno;
        SetLastError(e == EEXIST ? ERROR_ALREADY_EXISTS : e == ENOENT ? ERROR_PATH_NOT_FOUND : FromErrno(e));
        return FALSE;
    }
    return TRUE;
}
