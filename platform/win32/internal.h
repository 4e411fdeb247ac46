// internal.h: what the areas of the Windows compat layer share among themselves (not for src/, tests or tools).
//
// Locks are SRW locks and condition variables of Win32 itself, never held while a driver, a window
// procedure or another area runs, so that TerminateThread of a thread blocked in one of our waits
// leaves nothing locked (a sleeping SleepConditionVariableSRW does not hold its lock).
#ifndef PLATFORM_WIN32_INTERNAL_H
#define PLATFORM_WIN32_INTERNAL_H

#ifndef JQPLATFORM_BUILDING
#define JQPLATFORM_BUILDING
#endif
#define JQ_CE_COMPAT_NO_REDIRECT
#include "platform/emulation.h"
#include "../common/journal_heap.h"
#include "../common/layer.h"

#include <string>

// The C++ half (platform/emulation.h) is declared without export
// markings, as on Linux; its definitions here carry them, so that the DLL exports only its API.
#define JQ_EXPORT __declspec(dllexport)

namespace jqplat::detail {

// A scoped exclusive hold of an SRW lock.
class Hold {
public:
    explicit Hold(SRWLOCK &lock) : m_lock(lock) { AcquireSRWLockExclusive(&m_lock); }
    ~Hold() { ReleaseSRWLockExclusive(&m_lock); }
    Hold(const Hold &) = delete;
    Hold &operator=(const Hold &) = delete;

private:
    SRWLOCK &m_lock;
};


// WCHAR (wchar_t here) and the emulation's char16_t texts hold the same UTF-16 units.
inline std::u16string U16(const WCHAR *text) {
    return text ? std::u16string(reinterpret_cast<const char16_t *>(text)) : std::u16string();
}
inline std::wstring W(std::u16string_view text) {
    return std::wstring(reinterpret_cast<const wchar_t *>(text.data()), text.size());
}
std::string Utf8(const std::wstring &text);
std::wstring FromUtf8W(const std::string &text);

// The host path a CE path stands for (see platform/emulation.h HostPath), as a wide string.
// Host paths (drive letter, "\\" prefix) and device names are not CE paths: 'isCePath' is false.
struct MappedPath {
    bool isCePath;   // false: pass the name to the real call unchanged
    bool ok;         // false: a CE path that leaves the device root
    std::wstring host;
    std::wstring ce; // the canonical CE spelling "\A\b", for the write-fault rules
};
MappedPath MapPath(const WCHAR *name);

// CreateFileW of a file: host paths as given, CE paths under the device root.
HANDLE OpenFileAtPath(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD disposition,
                      DWORD flags, HANDLE hTemplate);

// Handles that an area hands out under a real handle identity; CloseHandle asks each in turn.
bool CloseDeviceHandle(HANDLE h);
bool CloseQueueHandle(HANDLE h);
void ForgetEvent(HANDLE h);
void ForgetFile(HANDLE h);
void ForgetThread(HANDLE h);
// How many handles of each kind this layer handed out and has not seen closed: the process
// counts of platform/emulation.h count these.
size_t OpenDeviceHandles();
size_t OpenQueueHandles();
size_t OpenFileHandles();
size_t OpenEventHandles();
size_t OpenThreadHandles();

// The device's HKEY_LOCAL_MACHINE (a key under HKEY_CURRENT_USER, see ce_compat.h).
HKEY DeviceMachineKey();
inline HKEY MapRootKey(HKEY key) { return key == HKEY_LOCAL_MACHINE ? DeviceMachineKey() : key; }

// The folder holding this DLL.
std::wstring ModuleFolder(HMODULE module);
extern HMODULE g_self;

} // namespace jqplat::detail

#endif
