// module.cpp: modules of the emulation: the main program's module and path, and LoadLibraryW /
// GetProcAddress over dlopen with the module search of platform/emulation.h.
#include "internal.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/emulation.h"

using namespace jqplat::detail;

namespace {

struct Module {
    void *dl = nullptr;
    std::u16string key;      // folded file name, as GetModuleHandleW looks it up
    std::u16string cePath;   // what GetModuleFileNameW answers
    std::string hostPath;
    int loads = 0;           // guarded by ModulesMutex
};

// Loaded modules are 0x4Cxxxxxx; the main program has the fixed value below.
HandleTable<Module> &Modules() {
    static HandleTable<Module> table(0x4C);
    return table;
}
std::mutex &ModulesMutex() {
    static std::mutex m;
    return m;
}
const HMODULE kMainModule = (HMODULE)(uintptr_t)0x4C000000u;

struct Settings {
    std::mutex mutex;
    std::vector<std::string> searchFolders;
    std::u16string mainPath;
};
Settings &State() {
    static Settings settings;
    return settings;
}

std::string ExecutablePath() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return std::string();
    path[n] = 0;
    return path;
}

std::string FolderOf(const std::string &path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::string PlatformLibraryFolder() {
    Dl_info info;
    if (dladdr((void *)&OpenModuleFile, &info) && info.dli_fname && std::strchr(info.dli_fname, '/'))
        return FolderOf(info.dli_fname);
    return std::string();
}

bool IsFile(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The file name part of a Windows module name, with ".dll" added when it has no extension.
std::u16string ModuleFileName(const std::u16string &name) {
    size_t slash = name.find_last_of(u"\\/");
    std::u16string base = slash == std::u16string::npos ? name : name.substr(slash + 1);
    if (base.find(u'.') == std::u16string::npos) base += u".dll";
    return base;
}

// Creates the folders of a CE file path under the root ("\\Program Files\\x.exe" -> "Program Files"),
// without touching the caller's last error.
void MakeFoldersFor(const std::u16string &cePath) {
    std::optional<std::string> host = jqplat::HostPath(cePath);
    if (!host) return;
    std::string folder = FolderOf(*host);
    for (size_t pos = 1; pos != std::string::npos;) {
        pos = folder.find('/', pos + 1);
        mkdir(folder.substr(0, pos).c_str(), 0777);
    }
}

std::shared_ptr<Module> FindModule(HMODULE h) { return Modules().Find((uintptr_t)h); }

FARPROC Lookup(HMODULE hModule, const char *name) {
    if ((uintptr_t)name < 0x10000) { // ordinals: no export tables here
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    void *symbol = nullptr;
    if (hModule == kMainModule || hModule == NULL) {
        symbol = dlsym(RTLD_DEFAULT, name);
    } else {
        std::shared_ptr<Module> module = FindModule(hModule);
        if (!module) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        symbol = dlsym(module->dl, name);
    }
    if (!symbol) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

} // namespace

namespace jqplat::detail {

void *OpenModuleFile(const std::u16string &name, std::string *hostPath) {
    std::vector<std::string> candidates;
    // A Windows path names a file inside the device root; try it as given first.
    if (name.find_first_of(u"\\/") != std::u16string::npos) {
        if (auto host = jqplat::HostPath(name)) candidates.push_back(*host);
    }
    std::u16string file = ModuleFileName(name);
    std::vector<std::string> names;
    std::string utf8 = jqplat::ToUtf8(file);
    std::u16string folded = FoldCase(file);
    // Windows module names ignore case; host file names do not: the name as given, then in lower case.
    std::string lower = utf8;
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    for (const std::string &spelling : {utf8, lower}) {
        if (folded.size() > 4 && folded.compare(folded.size() - 4, 4, u".DLL") == 0) {
            std::string stem = spelling.substr(0, spelling.size() - 4);
            for (const std::string &n : {spelling, "lib" + stem + ".so", stem + ".so"})
                if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
        } else if (std::find(names.begin(), names.end(), spelling) == names.end()) {
            names.push_back(spelling);
        }
    }
    std::vector<std::string> folders;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        folders = State().searchFolders;
    }
    folders.push_back(FolderOf(ExecutablePath()));
    std::string own = PlatformLibraryFolder();
    if (!own.empty()) folders.push_back(own);
    for (const auto &folder : folders)
        for (const auto &n : names) candidates.push_back(folder + "/" + n);
    for (const auto &path : candidates) {
        if (!IsFile(path)) continue;
        if (void *dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            if (hostPath) *hostPath = path;
            return dl;
        }
        // A file that is there but does not load (wrong format, missing symbols) says why.
        const char *why = dlerror();
        std::u16string message = u"jqplatform: cannot load " + jqplat::FromUtf8(path) + u": " +
                                 jqplat::FromUtf8(why ? why : "?") + u"\n";
        OutputDebugStringW(message.c_str());
    }
    return nullptr;
}

} // namespace jqplat::detail

namespace jqplat {

void AddModuleSearchFolder(const std::string &hostFolder) {
    std::lock_guard<std::mutex> lock(State().mutex);
    for (const auto &f : State().searchFolders)
        if (f == hostFolder) return;
    State().searchFolders.push_back(hostFolder);
}

void SetMainModulePath(std::u16string_view cePath) {
    std::u16string path(cePath);
    if (!path.empty() && path[0] != u'\\') path.insert(0, 1, u'\\');
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        State().mainPath = path;
    }
    MakeFoldersFor(path);
}

std::u16string MainModulePath() {
    std::u16string path;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        if (State().mainPath.empty()) {
            std::string exe = ExecutablePath();
            std::string name = exe.substr(exe.find_last_of('/') + 1);
            if (name.empty()) name = "program";
            if (name.size() < 4 || name.compare(name.size() - 4, 4, ".exe") != 0) name += ".exe";
            State().mainPath = u"\\Program Files\\" + FromUtf8(name);
        }
        path = State().mainPath;
    }
    MakeFoldersFor(path);
    return path;
}

} // namespace jqplat

PLATFORM_API HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName) {
    if (!lpModuleName) return kMainModule;
    std::u16string key = FoldCase(ModuleFileName(Wide(lpModuleName)));
    HMODULE found = NULL;
    Modules().ForEach([&](uintptr_t value, const std::shared_ptr<Module> &m) {
        if (m->key == key) found = (HMODULE)value;
    });
    if (!found) SetLastError(ERROR_MOD_NOT_FOUND);
    return found;
}

PLATFORM_API DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
    std::u16string path;
    if (hModule == NULL || hModule == kMainModule) {
        path = jqplat::MainModulePath();
    } else {
        std::shared_ptr<Module> module = FindModule(hModule);
        if (!module) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        path = module->cePath;
    }
    if (nSize == 0 || !lpFilename) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // As Windows XP and later: too small a buffer gets the truncated path, terminated, and nSize.
    if (path.size() >= nSize) {
        path.copy(lpFilename, nSize - 1);
        lpFilename[nSize - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    path.copy(lpFilename, path.size());
    lpFilename[path.size()] = 0;
    return DWORD(path.size());
}

PLATFORM_API HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName) {
    if (!lpLibFileName || !*lpLibFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    std::u16string name = Wide(lpLibFileName);
    std::string hostPath;
    void *dl = OpenModuleFile(name, &hostPath);
    if (!dl) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return NULL;
    }
    std::lock_guard<std::mutex> lock(ModulesMutex());
    HMODULE found = NULL;
    Modules().ForEach([&](uintptr_t value, const std::shared_ptr<Module> &m) {
        if (m->dl == dl) found = (HMODULE)value;
    });
    if (found) {
        // Loaded before: dlopen counted this load as well; FreeLibrary undoes one each.
        ++FindModule(found)->loads;
        return found;
    }
    auto module = std::make_shared<Module>();
    module->dl = dl;
    std::u16string file = ModuleFileName(name);
    module->key = FoldCase(file);
    module->cePath = name.find_first_of(u"\\/") != std::u16string::npos ? name : u"\\Windows\\" + file;
    if (module->cePath[0] != u'\\') module->cePath.insert(0, 1, u'\\');
    module->hostPath = hostPath;
    module->loads = 1;
    return (HMODULE)Modules().Insert(module);
}

PLATFORM_API BOOL WINAPI FreeLibrary(HMODULE hLibModule) {
    if (hLibModule == kMainModule) return TRUE;
    std::lock_guard<std::mutex> lock(ModulesMutex());
    std::shared_ptr<Module> module = FindModule(hLibModule);
    if (!module) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (--module->loads == 0) Modules().Remove((uintptr_t)hLibModule);
    dlclose(module->dl);
    return TRUE;
}

PLATFORM_API FARPROC WINAPI GetProcAddressA(HMODULE hModule, LPCSTR lpProcName) { return Lookup(hModule, lpProcName); }

PLATFORM_API FARPROC WINAPI GetProcAddressW(HMODULE hModule, LPCWSTR lpProcName) {
    if ((uintptr_t)lpProcName < 0x10000) return Lookup(hModule, reinterpret_cast<const char *>(lpProcName));
    std::string name = jqplat::ToUtf8(Wide(lpProcName));
    return Lookup(hModule, name.c_str());
}
