// registry.cpp: the emulation's registry: one in-memory tree per process under the predefined roots.
//
// Names compare case-insensitively and keep the spelling they were created with. Values keep the
// exact bytes and length written. RegDeleteKeyW removes a key with all its subkeys, as Windows CE
// does (desktop Windows refuses a key that still has subkeys).
#include "internal.h"

#include <cstring>
#include <map>

#include "platform/emulation.h"

#ifndef ERROR_BAD_PATHNAME
#define ERROR_BAD_PATHNAME 161L
#endif
#ifndef ERROR_KEY_DELETED
#define ERROR_KEY_DELETED 1018L
#endif

using namespace jqplat::detail;

namespace {

// One stored value; its bytes are opaque here, and a type such as a string gets no terminator
// added or checked.
struct Value {
    std::u16string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// A node of the tree, guarded by Registry::mutex. It has no link to its parent, so a key held
// through a handle can tell that it was removed only by its own flag.
struct Key {
    std::u16string name;
    // Holds no null pointers once the registry lock is released, which MarkDeleted relies on.
    std::map<std::u16string, std::shared_ptr<Key>> subkeys; // by folded name
    std::map<std::u16string, Value> values;                  // by folded name
    // Set once and never cleared: creating the same path again makes a new Key, so old handles do
    // not come back to life.
    bool deleted = false;
};

constexpr int kRootCount = 4;

struct Registry {
    // Guards the roots and everything below them, including the deleted flags.
    std::mutex mutex;
    std::shared_ptr<Key> roots[kRootCount];
    Registry() {
        for (auto &root : roots) root = std::make_shared<Key>();
    }
};

Registry &Reg() {
    // Never destroyed: see ProcessWide state in internal.h.
    static Registry *registry = new Registry;
    return *registry;
}

// Open keys are 0x4Bxxxxxx, apart from kernel handles and the predefined roots 0x8000000n.
HandleTable<Key> &OpenKeys() {
    // Never destroyed: see ProcessWide state in internal.h.
    static HandleTable<Key> *table = new HandleTable<Key>(0x4B);
    return *table;
}

// Needs the registry lock. The flag goes to the whole subtree because a handle may be open on a
// descendant, and Resolve looks at that key alone.
void MarkDeleted(Key &key) {
    key.deleted = true;
    for (auto &sub : key.subkeys) MarkDeleted(*sub.second);
}

// With the registry lock held: the key an HKEY stands for, or an error code.
LONG Resolve(HKEY hKey, std::shared_ptr<Key> *key) {
    uintptr_t value = (uintptr_t)hKey;
    // Accepts 0x80000000 to 0x80000003, which index roots 0 to 3. Roots are not in the handle
    // table and are not checked for deletion.
    if (value >= 0x80000000u && value < 0x80000000u + kRootCount) {
        *key = Reg().roots[value - 0x80000000u];
        return ERROR_SUCCESS;
    }
    *key = OpenKeys().Find(value);
    if (!*key) return ERROR_INVALID_HANDLE;
    if ((*key)->deleted) return ERROR_KEY_DELETED;
    return ERROR_SUCCESS;
}

// Splits "a\b\c" into its names; a trailing backslash is tolerated, empty names are not.
LONG SplitPath(LPCWSTR path, std::vector<std::u16string> *names) {
    std::u16string text = Wide(path);
    // Only one trailing backslash is dropped: "a\" gives {a}, while "a\\" still ends in an empty
    // name and is refused.
    if (!text.empty() && text.back() == u'\\') text.pop_back();
    // A null or empty path, or a lone "\", succeeds with no names, which Open takes to mean hKey
    // itself.
    if (text.empty()) return ERROR_SUCCESS;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(u'\\', start);
        std::u16string name = text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
        // Also reached by a leading backslash. Names found earlier stay in the vector, so callers
        // must not use it after an error.
        if (name.empty()) return ERROR_BAD_PATHNAME;
        names->push_back(std::move(name));
        if (end == std::u16string::npos) return ERROR_SUCCESS;
        start = end + 1;
    }
}

// Shared body of create and open: walks from hKey one name at a time and puts a new handle on the
// last key. The outputs are written only on success. The handle is inserted after the lock is
// released; if the key is deleted in between, the handle simply answers ERROR_KEY_DELETED.
LONG Open(HKEY hKey, LPCWSTR lpSubKey, bool create, PHKEY phkResult, LPDWORD disposition) {
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    std::vector<std::u16string> names;
    LONG rc = SplitPath(lpSubKey, &names);
    if (rc != ERROR_SUCCESS) return rc;
    std::shared_ptr<Key> key;
    bool created = false;
    {
        std::lock_guard<std::mutex> lock(Reg().mutex);
        rc = Resolve(hKey, &key);
        if (rc != ERROR_SUCCESS) return rc;
        for (const auto &name : names) {
            // operator[] adds an empty slot when the name is missing, so one lookup serves both
            // finding and creating.
            auto &slot = key->subkeys[FoldCase(name)];
            if (!slot) {
                if (!create) {
                    // The lookup just added a null entry; left in place, it would be dereferenced
                    // by a later MarkDeleted.
                    key->subkeys.erase(FoldCase(name));
                    return ERROR_FILE_NOT_FOUND;
                }
                slot = std::make_shared<Key>();
                slot->name = name;
                created = true;
            }
            key = slot;
        }
    }
    *phkResult = (HKEY)OpenKeys().Insert(key);
    // Reports a new key if any level was created. With "a\b" where only "a" exists, "b" is made
    // and the answer is REG_CREATED_NEW_KEY.
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

} // namespace

PLATFORM_API LONG WINAPI RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM,
                                         LPSECURITY_ATTRIBUTES, PHKEY phkResult, LPDWORD lpdwDisposition) {
    if (FAIL_THIS_CALL(kCallRegistry)) {
        if (phkResult) *phkResult = NULL;
        return ERROR_ACCESS_DENIED;
    }
    return Open(hKey, lpSubKey, true, phkResult, lpdwDisposition);
}

PLATFORM_API LONG WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM, PHKEY phkResult) {
    if (FAIL_THIS_CALL(kCallRegistry)) {
        if (phkResult) *phkResult = NULL;
        return ERROR_ACCESS_DENIED;
    }
    return Open(hKey, lpSubKey, false, phkResult, nullptr);
}

PLATFORM_API LONG WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                                          LPBYTE lpData, LPDWORD lpcbData) {
    if (FAIL_THIS_CALL(kCallRegistry)) return ERROR_ACCESS_DENIED;
    if (lpReserved || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(Reg().mutex);
    std::shared_ptr<Key> key;
    LONG rc = Resolve(hKey, &key);
    if (rc != ERROR_SUCCESS) return rc;
    // A null name becomes the empty string, so null and "" both address the key's unnamed value.
    auto it = key->values.find(FoldCase(Wide(lpValueName)));
    if (it == key->values.end()) return ERROR_FILE_NOT_FOUND;
    const Value &value = it->second;
    const DWORD size = DWORD(value.data.size());
    // Filled in before the size check, so the caller learns the type even when the answer is
    // ERROR_MORE_DATA.
    if (lpType) *lpType = value.type;
    // Without a buffer this is a size query; with lpcbData null as well it only tests that the
    // value exists and reports its type.
    if (!lpData) {
        if (lpcbData) *lpcbData = size;
        return ERROR_SUCCESS;
    }
    // For a 6-byte value and a 4-byte buffer, *lpcbData becomes 6 and the buffer is left
    // untouched, so the caller can retry with enough room.
    if (*lpcbData < size) {
        *lpcbData = size;
        return ERROR_MORE_DATA;
    }
    if (size) std::memcpy(lpData, value.data.data(), size);
    *lpcbData = size;
    return ERROR_SUCCESS;
}

PLATFORM_API LONG WINAPI RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE *lpData,
                                        DWORD cbData) {
    if (FAIL_THIS_CALL(kCallRegistry)) return ERROR_ACCESS_DENIED;
    if (!lpData && cbData != 0) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(Reg().mutex);
    std::shared_ptr<Key> key;
    LONG rc = Resolve(hKey, &key);
    if (rc != ERROR_SUCCESS) return rc;
    std::u16string name = Wide(lpValueName);
    Value &value = key->values[FoldCase(name)];
    // Keeps the first spelling: writing "Foo" and then "FOO" replaces type and data but leaves the
    // name "Foo".
    if (value.name.empty()) value.name = name;
    value.type = dwType;
    value.data.assign(lpData, lpData + cbData);
    return ERROR_SUCCESS;
}

PLATFORM_API LONG WINAPI RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
    std::lock_guard<std::mutex> lock(Reg().mutex);
    std::shared_ptr<Key> key;
    LONG rc = Resolve(hKey, &key);
    if (rc != ERROR_SUCCESS) return rc;
    return key->values.erase(FoldCase(Wide(lpValueName))) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

PLATFORM_API LONG WINAPI RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
    std::vector<std::u16string> names;
    LONG rc = SplitPath(lpSubKey, &names);
    if (rc != ERROR_SUCCESS) return rc;
    // An empty path would mean hKey itself, which cannot be deleted this way; names.back() below
    // also needs at least one name.
    if (names.empty()) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(Reg().mutex);
    std::shared_ptr<Key> key;
    rc = Resolve(hKey, &key);
    if (rc != ERROR_SUCCESS) return rc;
    // Stops at the parent of the last name: for "a\b\c" it steps through a and b, and c is then
    // erased from b's map.
    for (size_t i = 0; i + 1 < names.size(); ++i) {
        auto it = key->subkeys.find(FoldCase(names[i]));
        if (it == key->subkeys.end()) return ERROR_FILE_NOT_FOUND;
        key = it->second;
    }
    auto it = key->subkeys.find(FoldCase(names.back()));
    if (it == key->subkeys.end()) return ERROR_FILE_NOT_FOUND;
    // Handles still open on the key (or below it) now answer ERROR_KEY_DELETED.
    MarkDeleted(*it->second);
    key->subkeys.erase(it);
    return ERROR_SUCCESS;
}

PLATFORM_API LONG WINAPI RegCloseKey(HKEY hKey) {
    uintptr_t value = (uintptr_t)hKey;
    // Closing a predefined root succeeds and changes nothing, so it stays usable.
    if (value >= 0x80000000u && value < 0x80000000u + kRootCount) return ERROR_SUCCESS;
    return OpenKeys().Remove(value) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

namespace jqplat {

// Gives each root a fresh empty key. Handles opened earlier on the old trees answer
// ERROR_KEY_DELETED but still have to be closed, while the predefined roots work at once on the
// new trees.
void ResetRegistry() {
    std::lock_guard<std::mutex> lock(Reg().mutex);
    for (auto &root : Reg().roots) {
        MarkDeleted(*root);
        root = std::make_shared<Key>();
    }
}

} // namespace jqplat
