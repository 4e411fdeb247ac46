// file.cpp: the device root folder, CE paths mapped under it, and the main program's CE path.
//
// On a device there is one file system whose root is "\". Here that root is a host folder:
// JQ_DEVICE_ROOT, else %LOCALAPPDATA%\jq_device. "\Nand\x" and the root-relative "Nand\x" both
// land in <root>\Nand\x. Host paths (a drive letter, or "\\" as in UNC and "\\?\") pass through
// unchanged, so that a desktop application can still name real files; HostPath refuses them as
// the Linux emulation does.
#include "internal.h"
#include "../common/device_manager.h"
#include "../common/write_fault.h"

#include <cstdlib>
#include <map>

namespace jqplat {
namespace detail {
namespace {

SRWLOCK g_lock = SRWLOCK_INIT;
bool g_rootSet = false;
std::wstring g_root;
bool g_mainSet = false;
std::u16string g_main;

std::wstring EnvW(const wchar_t *name) {
    DWORD n = GetEnvironmentVariableW(name, NULL, 0);
    if (n == 0) return std::wstring();
    std::wstring v(n, L'\0');
    n = GetEnvironmentVariableW(name, &v[0], n);
    v.resize(n);
    return v;
}

void MakeFolders(const std::wstring &path) {
    // Creates every missing folder of 'path' (which uses backslashes).
    for (size_t i = 3; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == L'\\') {
            std::wstring part = path.substr(0, i);
            if (part.size() > 2) CreateDirectoryW(part.c_str(), NULL);
        }
    }
}

// A new root gets the folders a Windows CE device has from its first boot (and "\Nand", the flash
// store), so that the paths a device application uses work unchanged; as the Linux emulation does.
void MakeRoot(const std::wstring &root) {
    MakeFolders(root);
    static const wchar_t *const kFolders[] = {L"Windows", L"Temp", L"My Documents", L"Program Files",
                                              L"Application Data", L"Nand"};
    for (const wchar_t *folder : kFolders) CreateDirectoryW((root + L"\\" + folder).c_str(), NULL);
}

std::wstring RootLocked() {
    if (!g_rootSet) {
        std::wstring root = EnvW(L"JQ_DEVICE_ROOT");
        if (root.empty()) {
            std::wstring base = EnvW(L"LOCALAPPDATA");
            if (base.empty()) base = EnvW(L"TEMP");
            root = base + L"\\jq_device";
        }
        for (auto &c : root)
            if (c == L'/') c = L'\\';
        while (root.size() > 3 && root.back() == L'\\') root.pop_back();
        g_root = root;
        g_rootSet = true;
        MakeRoot(g_root);
    }
    return g_root;
}

bool IsHostPath(const WCHAR *name) {
    if (name[0] && name[1] == L':') return true;                       // C:..., also "C:" alone
    if ((name[0] == L'\\' || name[0] == L'/') && (name[1] == L'\\' || name[1] == L'/')) return true;
    return false;
}

// Joins the CE path's segments under the root; false when a ".." segment would leave it.
bool Join(const std::wstring &root, const WCHAR *cePath, std::wstring &out, std::wstring &ce) {
    out = root;
    ce.clear();
    std::wstring segment;
    auto flush = [&]() -> bool {
        if (segment.empty() || segment == L".") {
        } else if (segment == L"..") {
            return false;
        } else {
            out += L'\\';
            out += segment;
            ce += L'\\';
            ce += segment;
        }
        segment.clear();
        return true;
    };
    for (const WCHAR *p = cePath; *p; ++p) {
        if (*p == L'\\' || *p == L'/') {
            if (!flush()) return false;
        } else {
            segment += *p;
        }
    }
    if (!flush()) return false;
    if (ce.empty()) ce = L"\\";
    return true;
}

// Files opened through CreateFileW, by the folded name they were opened with, for the faults.
SRWLOCK g_filesLock = SRWLOCK_INIT;
std::map<HANDLE, std::wstring> g_files;

jqplat::detail::WriteFault<std::wstring> g_fault;

std::wstring FoldCase(std::wstring s) {
    for (auto &c : s)
        if (c >= L'a' && c <= L'z') c = (wchar_t)(c - L'a' + L'A');
    return s;
}

// How many of 'wanted' bytes this write may store, and the error that ends it (0: none).
DWORD FaultAllowance(HANDLE h, DWORD wanted, DWORD *allowed) {
    *allowed = wanted;
    Hold hold(g_filesLock);
    if (!g_fault.armed) return 0;
    auto it = g_files.find(h);
    if (it == g_files.end()) return 0;
    return g_fault.Allowance(it->second, wanted, allowed);
}

std::wstring ExeName() {
    WCHAR path[MAX_PATH];
    DWORD n = GetModuleFileNameW(NULL, path, MAX_PATH);
    std::wstring p(path, n < MAX_PATH ? n : 0);
    size_t slash = p.find_last_of(L"\\/");
    return slash == std::wstring::npos ? p : p.substr(slash + 1);
}

} // namespace

MappedPath MapPath(const WCHAR *name) {
    MappedPath m{false, true, std::wstring(), std::wstring()};
    if (!name || !name[0] || IsHostPath(name) || IsDeviceName(name)) return m;
    m.isCePath = true;
    std::wstring root;
    {
        Hold hold(g_lock);
        root = RootLocked();
    }
    m.ok = Join(root, name, m.host, m.ce);
    return m;
}

std::wstring ModuleFolder(HMODULE module) {
    WCHAR path[MAX_PATH];
    DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
    std::wstring p(path, n < MAX_PATH ? n : 0);
    size_t slash = p.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : p.substr(0, slash);
}

HANDLE OpenFileAtPath(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES sa,
                      DWORD disposition, DWORD flags, HANDLE hTemplate) {
    MappedPath m = MapPath(lpFileName);
    if (m.isCePath && !m.ok) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE h = CreateFileW(m.isCePath ? m.host.c_str() : lpFileName, dwDesiredAccess, dwShareMode, sa, disposition,
                           flags, hTemplate);
    if (h != INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError(); // ERROR_ALREADY_EXISTS of OPEN_ALWAYS / CREATE_ALWAYS
        std::wstring name = m.isCePath ? m.ce : std::wstring(lpFileName);
        for (auto &c : name)
            if (c == L'/') c = L'\\';
        {
            Hold hold(g_filesLock);
            g_files[h] = FoldCase(name);
        }
        SetLastError(error);
    }
    return h;
}

void ForgetFile(HANDLE h) {
    Hold hold(g_filesLock);
    g_files.erase(h);
}

size_t OpenFileHandles() {
    Hold hold(g_filesLock);
    return g_files.size();
}

} // namespace detail

using namespace detail;

JQ_EXPORT std::string DeviceRoot() {
    Hold hold(g_lock);
    return Utf8(RootLocked());
}

JQ_EXPORT void SetDeviceRoot(const std::string &hostFolder) {
    if (hostFolder.empty()) { // back to the default
        Hold hold(g_lock);
        g_rootSet = false;
        RootLocked();
        return;
    }
    std::wstring root = FromUtf8W(hostFolder);
    for (auto &c : root)
        if (c == L'/') c = L'\\';
    while (root.size() > 3 && root.back() == L'\\') root.pop_back();
    Hold hold(g_lock);
    g_root = root;
    g_rootSet = true;
    MakeRoot(g_root);
}

JQ_EXPORT std::optional<std::string> HostPath(std::u16string_view cePath) {
    std::wstring w = W(cePath);
    if (w.empty() || IsHostPath(w.c_str())) return std::nullopt;
    MappedPath m = MapPath(w.c_str());
    if (!m.isCePath || !m.ok) return std::nullopt;
    return Utf8(m.host);
}

JQ_EXPORT void FailFileWritesAfter(std::u16string_view cePathSuffix, DWORD bytesAllowed, DWORD error, bool persistent) {
    std::wstring suffix = W(cePathSuffix);
    for (auto &c : suffix)
        if (c == L'/') c = L'\\';
    Hold hold(g_filesLock);
    g_fault = {};
    g_fault.armed = true;
    g_fault.persistent = persistent;
    g_fault.suffix = FoldCase(suffix);
    g_fault.remaining = bytesAllowed;
    g_fault.error = error;
}

JQ_EXPORT void ClearFileFaults() {
    Hold hold(g_filesLock);
    g_fault = {};
}

JQ_EXPORT void SetMainModulePath(std::u16string_view cePath) {
    Hold hold(g_lock);
    g_main = std::u16string(cePath);
    g_mainSet = true;
}

JQ_EXPORT std::u16string MainModulePath() {
    std::u16string path;
    {
        Hold hold(g_lock);
        if (!g_mainSet) {
            // The host program already ends in ".exe".
            g_main = u"\\Program Files\\" + U16(ExeName().c_str());
            g_mainSet = true;
        }
        path = g_main;
    }
    // Its folder exists on the device, so the program can keep files beside itself.
    MappedPath m = MapPath(W(path).c_str());
    if (m.isCePath && m.ok) {
        size_t slash = m.host.find_last_of(L'\\');
        if (slash != std::wstring::npos) MakeFolders(m.host.substr(0, slash));
    }
    return path;
}

} // namespace jqplat

using namespace jqplat;
using namespace jqplat::detail;

namespace {

// Runs 'call' with the host form of a path: unchanged for host paths, mapped for CE paths.
template <typename Call>
auto WithPath(const WCHAR *name, DWORD failError, Call call) -> decltype(call(name)) {
    MappedPath m = MapPath(name);
    if (!m.isCePath) return call(name);
    if (!m.ok) {
        SetLastError(failError);
        return decltype(call(name))();
    }
    return call(m.host.c_str());
}

} // namespace

extern "C" {

BOOL WINAPI JqCeWriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
                          LPOVERLAPPED lpOverlapped) {
    DWORD allowed = nNumberOfBytesToWrite;
    DWORD faultError = FaultAllowance(hFile, nNumberOfBytesToWrite, &allowed);
    if (!faultError) return WriteFile(hFile, lpBuffer, nNumberOfBytesToWrite, lpNumberOfBytesWritten, lpOverlapped);
    // A medium that fills up part-way: the bytes up to the limit are stored, then the error.
    DWORD written = 0;
    if (allowed > 0) WriteFile(hFile, lpBuffer, allowed, &written, lpOverlapped);
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = written;
    SetLastError(faultError);
    return FALSE;
}

BOOL WINAPI JqCeDeleteFileW(LPCWSTR lpFileName) {
    return WithPath(lpFileName, ERROR_PATH_NOT_FOUND, [](const WCHAR *p) { return DeleteFileW(p); });
}

BOOL WINAPI JqCeMoveFileW(LPCWSTR from, LPCWSTR to) { return JqCeMoveFileExW(from, to, MOVEFILE_COPY_ALLOWED); }

BOOL WINAPI JqCeMoveFileExW(LPCWSTR from, LPCWSTR to, DWORD dwFlags) {
    MappedPath a = MapPath(from), b = MapPath(to);
    if ((a.isCePath && !a.ok) || (b.isCePath && !b.ok)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return MoveFileExW(a.isCePath ? a.host.c_str() : from, b.isCePath ? b.host.c_str() : to, dwFlags);
}

DWORD WINAPI JqCeGetFileAttributesW(LPCWSTR lpFileName) {
    MappedPath m = MapPath(lpFileName);
    if (!m.isCePath) return GetFileAttributesW(lpFileName);
    if (!m.ok) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    return GetFileAttributesW(m.host.c_str());
}

BOOL WINAPI JqCeCreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES sa) {
    return WithPath(lpPathName, ERROR_PATH_NOT_FOUND, [sa](const WCHAR *p) { return CreateDirectoryW(p, sa); });
}

DWORD WINAPI JqCeGetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
    // The main program by NULL or by its own module handle; other modules keep their host paths.
    if (hModule != NULL && hModule != GetModuleHandleW(NULL)) return GetModuleFileNameW(hModule, lpFilename, nSize);
    const DWORD error = GetLastError(); // finding the path must not leave an error of its own
    std::wstring path = W(jqplat::MainModulePath());
    SetLastError(error);
    if (!lpFilename || nSize == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // As Windows does: a path that does not fit is cut, terminated, and nSize is answered.
    if (path.size() >= nSize) {
        memcpy(lpFilename, path.data(), (nSize - 1) * sizeof(WCHAR));
        lpFilename[nSize - 1] = L'\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    memcpy(lpFilename, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
    return (DWORD)path.size();
}

} // extern "C"
