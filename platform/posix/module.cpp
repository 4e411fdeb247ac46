// module.cpp: modules of the emulation: the main program's module and path, and LoadLibraryW /
// GetProcAddress over dlopen with the module search of platform/emulation.h.
//
// Each module handle stands for one object of the host's dynamic loader. 'loads' counts the
// references the emulation's callers hold; while there are any, the entry holds one dlopen
// reference for all of them, which the FreeLibrary that gives back the last load closes with
// dlclose. An entry with no loads (a handle GetModuleHandleExW handed out without a
// reference for a library the host loaded by itself) is checked against the loader whenever it is
// used, and dropped once its library is gone. dlclose is called with no lock of this file held: the
// last one runs the library's static destructors, which may call back into these functions.
//
// A library asks for a reference to its own module from an address before every routine call of a
// scan, and gives it back after. So an entry, once made, stays in the table when FreeLibrary gives
// back its last load: its handle is closed for every caller ('released'), and the next
// GetModuleHandleExW from an address in the same loader object (known by its link_map, the
// loader's own identity of it) opens it again without building names or a new entry. While the
// entry holds loads, that is a lookup and a count.
#include "internal.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/emulation.h"

using namespace jqplat::detail;

namespace {

// Every field is guarded by ModulesMutex.
struct Module {
    void *dl = nullptr;
    const struct link_map *map = nullptr; // the loader's record of the object
    std::u16string key;      // folded file name, as GetModuleHandleW looks it up
    std::u16string cePath;   // what GetModuleFileNameW answers
    std::string hostPath;    // the name the loader knows the file by (reopened with RTLD_NOLOAD)
    int loads = 0;
    bool pinned = false;     // GET_MODULE_HANDLE_EX_FLAG_PIN, never unloaded
    bool namedByAddress = false; // key and cePath made from hostPath, as an address lookup names it
    bool released = false;   // FreeLibrary gave back its last load: the handle is closed
    unsigned long releasedAt = 0; // when it was released, to give up the longest released first
};

// Released entries kept for an address lookup to open again; the longest released go beyond this.
constexpr size_t kKeptReleased = 16;

// Loaded modules are 0x4Cxxxxxx; the main program has the fixed value below.
HandleTable<Module> &Modules() {
    // Never destroyed: see ProcessWide state in internal.h.
    static HandleTable<Module> *table = new HandleTable<Module>(0x4C);
    return *table;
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
    // Never destroyed: see ProcessWide state in internal.h.
    static Settings *settings = new Settings;
    return *settings;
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

// With ModulesMutex held: the entry of an open handle, or null.
std::shared_ptr<Module> FindModuleLocked(HMODULE h) {
    std::shared_ptr<Module> module = Modules().Find((uintptr_t)h);
    if (module && module->released) module.reset();
    return module;
}

const struct link_map *LinkMapOf(void *dl) {
    struct link_map *map = nullptr;
    return dl && dlinfo(dl, RTLD_DI_LINKMAP, &map) == 0 ? map : nullptr;
}

// With ModulesMutex held: FreeLibrary gave back the entry's last load. Its handle is closed; the
// entry stays for an address lookup, and the longest released beyond kKeptReleased go.
void ReleaseLocked(uintptr_t value, Module &module) {
    static unsigned long releases = 0;
    module.released = true;
    module.loads = 0;
    module.releasedAt = ++releases;
    size_t kept = 0;
    uintptr_t oldest = 0;
    unsigned long oldestAt = 0;
    Modules().ForEach([&](uintptr_t v, const std::shared_ptr<Module> &m) {
        if (!m->released) return;
        ++kept;
        if (!oldest || m->releasedAt < oldestAt) {
            oldest = v;
            oldestAt = m->releasedAt;
        }
    });
    if (kept > kKeptReleased && oldest != value) Modules().Remove(oldest);
}

// dlopen references to give back once ModulesMutex is released (declared before the lock guard).
struct PendingCloses {
    std::vector<void *> handles;
    PendingCloses() = default;
    PendingCloses(const PendingCloses &) = delete;
    PendingCloses &operator=(const PendingCloses &) = delete;
    ~PendingCloses() {
        for (void *dl : handles) dlclose(dl);
    }
};

// One more reference to the module if its library is still loaded under its name, else NULL.
void *Reopen(const Module &module, int extraFlags, PendingCloses &pending) {
    if (module.hostPath.empty()) return nullptr;
    void *dl = dlopen(module.hostPath.c_str(), RTLD_NOW | RTLD_NOLOAD | extraFlags);
    if (dl && dl != module.dl) { // another library under that name: this one is gone
        pending.handles.push_back(dl);
        return nullptr;
    }
    return dl;
}

// With ModulesMutex held and a reference to 'dl' in the caller's hands: the handle of that loader
// object, made when there is none, with 'addLoads' more references counted. An entry without
// references whose name no longer opens 'dl' is what is left of a library unloaded behind the
// emulation's back (the loader reuses its records); it gives way to the new one. A released entry
// of the object is opened again, under the names given.
HMODULE AdoptLocked(void *dl, const std::u16string &key, const std::u16string &cePath,
                    const std::string &hostPath, bool namedByAddress, int addLoads, bool pin,
                    PendingCloses &pending) {
    const struct link_map *map = LinkMapOf(dl);
    std::vector<std::pair<uintptr_t, std::shared_ptr<Module>>> same;
    Modules().ForEach([&](uintptr_t value, const std::shared_ptr<Module> &m) {
        if (m->dl == dl || m->map == map) same.emplace_back(value, m);
    });
    uintptr_t found = 0, released = 0;
    for (auto &entry : same) {
        const Module &m = *entry.second;
        bool current = !m.released && (m.loads > 0 || m.pinned);
        if (!current && !m.released && !found) {
            if (void *again = Reopen(m, 0, pending)) {
                pending.handles.push_back(again);
                current = true;
            }
        }
        if (current) {
            if (!found) found = entry.first;
        } else if (m.released && !released) {
            released = entry.first;
        } else {
            Modules().Remove(entry.first);
        }
    }
    std::shared_ptr<Module> module;
    if (found) {
        module = Modules().Find(found);
        if (released) Modules().Remove(released);
        // The entry's own reference stands for the new loads too.
        if (addLoads > 0 && module->loads > 0) pending.handles.push_back(dl);
    } else {
        module = released ? Modules().Find(released) : std::make_shared<Module>();
        module->dl = dl;
        module->map = map;
        module->key = key;
        module->cePath = cePath;
        module->hostPath = hostPath;
        module->namedByAddress = namedByAddress;
        module->released = false;
        module->loads = 0;
        found = released ? released : Modules().Insert(module);
    }
    module->loads += addLoads;
    if (pin) module->pinned = true;
    return (HMODULE)found;
}

// With ModulesMutex held: the module of the loader object 'map', with one more load unless
// 'unchanged', when its entry holds loads (so that the object is loaded and its record is the
// one known); else NULL. No names are made and nothing is allocated.
HMODULE HoldKnownLocked(const struct link_map *map, bool unchanged) {
    uintptr_t found = 0;
    Modules().ForEach([&](uintptr_t value, const std::shared_ptr<Module> &m) {
        if (!found && m->map == map && !m->released && (m->loads > 0 || m->pinned)) {
            found = value;
            if (!unchanged && !m->pinned) ++m->loads;
        }
    });
    return (HMODULE)found;
}

// With ModulesMutex held: the entry of 'map' that holds no loads (released, or handed out without
// a reference), opened again with the loader's reference 'dl' to that very object and counted
// unless 'unchanged'; NULL when there is none named as an address lookup names it, or when it
// names another file (the loader reused the record for another library).
HMODULE ReopenKnownLocked(const struct link_map *map, void *dl, bool unchanged) {
    uintptr_t found = 0;
    Modules().ForEach([&](uintptr_t value, const std::shared_ptr<Module> &m) {
        if (found || m->map != map || m->pinned || m->loads > 0 || !m->namedByAddress) return;
        if (m->hostPath == map->l_name) found = value;
    });
    if (!found) return NULL;
    std::shared_ptr<Module> module = Modules().Find(found);
    module->dl = dl;
    module->released = false;
    module->loads = unchanged ? 0 : 1;
    return (HMODULE)found;
}

// With ModulesMutex held: the module of that folded name, NULL when none is loaded.
HMODULE FindByNameLocked(const std::u16string &key, PendingCloses &pending) {
    std::vector<std::pair<uintptr_t, std::shared_ptr<Module>>> named;
    Modules().ForEach([&](uintptr_t value, const std::shared_ptr<Module> &m) {
        if (!m->released && m->key == key) named.emplace_back(value, m);
    });
    for (auto &entry : named) {
        const Module &m = *entry.second;
        if (m.loads > 0 || m.pinned) return (HMODULE)entry.first;
        if (void *again = Reopen(m, 0, pending)) {
            pending.handles.push_back(again);
            return (HMODULE)entry.first;
        }
        Modules().Remove(entry.first);
    }
    return NULL;
}

// The Windows name of a library the host loaded: "libname.so" and "name.so" are "name.dll".
std::u16string WindowsNameOf(const std::string &hostPath) {
    std::string file = hostPath.substr(hostPath.find_last_of('/') + 1);
    if (file.size() > 3 && file.compare(file.size() - 3, 3, ".so") == 0) {
        file.resize(file.size() - 3);
        if (file.size() > 3 && file.compare(0, 3, "lib") == 0) file.erase(0, 3);
        file += ".dll";
    }
    return ModuleFileName(jqplat::FromUtf8(file));
}

const struct link_map *MainProgramMap() {
    static const struct link_map *const map = [] {
        struct link_map *found = nullptr;
        if (void *self = dlopen(nullptr, RTLD_NOW)) {
            if (dlinfo(self, RTLD_DI_LINKMAP, &found) != 0) found = nullptr;
            dlclose(self);
        }
        return found;
    }();
    return map;
}

FARPROC Lookup(HMODULE hModule, const char *name) {
    if ((uintptr_t)name < 0x10000) { // ordinals: no export tables here
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    void *symbol = nullptr;
    if (hModule == kMainModule || hModule == NULL) {
        symbol = dlsym(RTLD_DEFAULT, name);
    } else {
        void *dl = nullptr;
        {
            std::lock_guard<std::mutex> lock(ModulesMutex());
            if (std::shared_ptr<Module> module = FindModuleLocked(hModule)) dl = module->dl;
        }
        if (!dl) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        symbol = dlsym(dl, name);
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
    PendingCloses pending;
    std::lock_guard<std::mutex> lock(ModulesMutex());
    HMODULE found = FindByNameLocked(key, pending);
    if (!found) SetLastError(ERROR_MOD_NOT_FOUND);
    return found;
}

PLATFORM_API BOOL WINAPI GetModuleHandleExW(DWORD dwFlags, LPCWSTR lpModuleName, HMODULE *phModule) {
    const DWORD known = GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT |
                        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS;
    const bool pin = (dwFlags & GET_MODULE_HANDLE_EX_FLAG_PIN) != 0;
    const bool unchanged = (dwFlags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) != 0;
    if (phModule) *phModule = NULL;
    if (!phModule || (dwFlags & ~known) || (pin && unchanged)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A pinned library is never unloaded: its reference is kept for good and flagged undeletable.
    const int extraFlags = pin ? RTLD_NODELETE : 0;
    PendingCloses pending;
    if (dwFlags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) {
        // The loader's own sorted table of mappings names the object at once; dladdr would also
        // search the object's symbols for the nearest one, which costs more than the rest of the
        // call (the library asks this before every routine call of a scan).
        struct dl_find_object found;
        const struct link_map *map =
            _dl_find_object(const_cast<WCHAR *>(lpModuleName), &found) == 0 ? found.dlfo_link_map : nullptr;
        if (!map) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return FALSE;
        }
        if (map == MainProgramMap()) {
            *phModule = kMainModule;
            return TRUE;
        }
        if (!pin) {
            std::lock_guard<std::mutex> lock(ModulesMutex());
            if (HMODULE known = HoldKnownLocked(map, unchanged)) {
                *phModule = known;
                return TRUE;
            }
        }
        // Whoever loaded it (the start-up, the host's dlopen, LoadLibraryW), dlopen by the loader's
        // own name for it counts one more reference.
        const char *loaderName = map->l_name;
        void *dl = loaderName && *loaderName ? dlopen(loaderName, RTLD_NOW | RTLD_NOLOAD | extraFlags) : nullptr;
        if (dl && LinkMapOf(dl) != map) { // not the object the address is in
            pending.handles.push_back(dl);
            dl = nullptr;
        }
        if (!dl) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return FALSE;
        }
        if (unchanged) pending.handles.push_back(dl);
        if (!pin) {
            std::lock_guard<std::mutex> lock(ModulesMutex());
            if (HMODULE known = ReopenKnownLocked(map, dl, unchanged)) {
                *phModule = known;
                return TRUE;
            }
        }
        std::string hostPath = loaderName;
        std::u16string name = WindowsNameOf(hostPath);
        std::lock_guard<std::mutex> lock(ModulesMutex());
        *phModule = AdoptLocked(dl, FoldCase(name), u"\\Windows\\" + name, hostPath, true,
                                unchanged || pin ? 0 : 1, pin, pending);
        return TRUE;
    }
    if (!lpModuleName) {
        *phModule = kMainModule;
        return TRUE;
    }
    std::u16string key = FoldCase(ModuleFileName(Wide(lpModuleName)));
    std::lock_guard<std::mutex> lock(ModulesMutex());
    HMODULE found = FindByNameLocked(key, pending);
    if (found && !unchanged) {
        std::shared_ptr<Module> module = FindModuleLocked(found);
        if (module->loads > 0 && !pin) {
            ++module->loads; // its reference stands for this load too
        } else if (void *dl = Reopen(*module, extraFlags, pending)) {
            // Kept: the entry's reference from now on (a pinned one for good).
            if (pin) {
                module->pinned = true;
            } else {
                module->dl = dl;
                ++module->loads;
            }
        } else {
            found = NULL;
        }
    }
    if (!found) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    *phModule = found;
    return TRUE;
}

PLATFORM_API DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
    std::u16string path;
    if (hModule == NULL || hModule == kMainModule) {
        path = jqplat::MainModulePath();
    } else {
        std::lock_guard<std::mutex> lock(ModulesMutex());
        std::shared_ptr<Module> module = FindModuleLocked(hModule);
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
    std::u16string file = ModuleFileName(name);
    std::u16string cePath = name.find_first_of(u"\\/") != std::u16string::npos ? name : u"\\Windows\\" + file;
    if (cePath[0] != u'\\') cePath.insert(0, 1, u'\\');
    // Loaded before: dlopen counted this load as well, and the entry gives that reference back (its
    // own stands for all its loads).
    PendingCloses pending;
    std::lock_guard<std::mutex> lock(ModulesMutex());
    return AdoptLocked(dl, FoldCase(file), cePath, hostPath, false, 1, false, pending);
}

PLATFORM_API BOOL WINAPI FreeLibrary(HMODULE hLibModule) {
    if (hLibModule == kMainModule) return TRUE;
    PendingCloses pending;
    std::lock_guard<std::mutex> lock(ModulesMutex());
    std::shared_ptr<Module> module = FindModuleLocked(hLibModule);
    if (!module) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (module->pinned) return TRUE;
    if (module->loads == 0) {
        // A handle handed out without a reference: as on Win32, the library's count drops all the
        // same (the reference of whoever loaded it), provided the library is still there.
        void *again = Reopen(*module, 0, pending);
        if (!again) {
            Modules().Remove((uintptr_t)hLibModule);
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        ReleaseLocked((uintptr_t)hLibModule, *module);
        pending.handles.push_back(again);
        pending.handles.push_back(module->dl);
        return TRUE;
    }
    if (--module->loads == 0) {
        pending.handles.push_back(module->dl);
        ReleaseLocked((uintptr_t)hLibModule, *module);
    }
    return TRUE;
}

PLATFORM_API FARPROC WINAPI GetProcAddressA(HMODULE hModule, LPCSTR lpProcName) { return Lookup(hModule, lpProcName); }

PLATFORM_API FARPROC WINAPI GetProcAddressW(HMODULE hModule, LPCWSTR lpProcName) {
    if ((uintptr_t)lpProcName < 0x10000) return Lookup(hModule, reinterpret_cast<const char *>(lpProcName));
    std::string name = jqplat::ToUtf8(Wide(lpProcName));
    return Lookup(hModule, name.c_str());
}
