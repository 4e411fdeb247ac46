// kernel.cpp: the CE kernel calls desktop Windows lacks: EventModify, event data, GetProcAddressW,
// the CloseHandle that also releases the compat layer's own handles, the CreateThread that honours
// the injected faults, and the process counts of platform/emulation.h.
#include "internal.h"

#include <tlhelp32.h>

#include <map>
#include <set>

#include "../common/thread_fault.h"

namespace jqplat::detail {
namespace {

// Event data beside the event (see ce_compat.h): a named event's word lives in a named section
// shared by every handle of that name, an unnamed event's in this table.
struct EventEntry {
    HANDLE section = NULL;          // named events: the section's handle
    volatile LONG *shared = nullptr; // named events: the mapped word
    DWORD local = 0;                // unnamed events
};

SRWLOCK g_lock = SRWLOCK_INIT;
std::map<HANDLE, EventEntry> g_events;
std::set<HANDLE> g_threads; // thread handles CreateThread handed out, guarded by g_lock

// Kernel object names share one namespace per session, so the section gets a name no event has,
// after any "Global\" or "Local\" prefix.
std::wstring SectionName(const WCHAR *eventName) {
    std::wstring name(eventName);
    std::wstring prefix;
    size_t slash = name.find(L'\\');
    if (slash != std::wstring::npos) {
        prefix = name.substr(0, slash + 1);
        name = name.substr(slash + 1);
    }
    return prefix + L"JqCeEventData." + name;
}

void Release(EventEntry &e) {
    if (e.shared) UnmapViewOfFile(const_cast<LONG *>(e.shared));
    if (e.section) CloseHandle(e.section);
    e.shared = nullptr;
    e.section = NULL;
}

} // namespace

void ForgetEvent(HANDLE h) {
    EventEntry e;
    {
        Hold hold(g_lock);
        auto it = g_events.find(h);
        if (it == g_events.end()) return;
        e = it->second;
        g_events.erase(it);
    }
    Release(e);
}

} // namespace jqplat::detail

using namespace jqplat;
using namespace jqplat::detail;

extern "C" {

HANDLE WINAPI JqCeCreateEventW(LPSECURITY_ATTRIBUTES sa, BOOL bManualReset, BOOL bInitialState, LPCWSTR lpName) {
    HANDLE h = CreateEventW(sa, bManualReset, bInitialState, lpName);
    if (!h) return h;
    const DWORD error = GetLastError(); // ERROR_ALREADY_EXISTS must survive the bookkeeping
    EventEntry e;
    if (lpName && lpName[0]) {
        // A fresh section is zero-filled: an event's data starts at 0, as on CE.
        e.section = CreateFileMappingW(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, sizeof(LONG),
                                       SectionName(lpName).c_str());
        if (e.section) e.shared = static_cast<volatile LONG *>(MapViewOfFile(e.section, FILE_MAP_WRITE, 0, 0, sizeof(LONG)));
    }
    EventEntry old;
    {
        Hold hold(g_lock);
        // A stale entry means its handle was closed behind our back (not through CloseHandle here).
        auto it = g_events.find(h);
        if (it != g_events.end()) old = it->second;
        g_events[h] = e;
    }
    Release(old);
    SetLastError(error);
    return h;
}

BOOL WINAPI EventModify(HANDLE hEvent, DWORD func) {
    switch (func) {
    case EVENT_PULSE: return PulseEvent(hEvent);
    case EVENT_RESET: return ResetEvent(hEvent);
    case EVENT_SET: return SetEvent(hEvent);
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
}

BOOL WINAPI SetEventData(HANDLE hEvent, DWORD dwData) {
    Hold hold(g_lock);
    auto it = g_events.find(hEvent);
    if (it == g_events.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (it->second.shared) InterlockedExchange(it->second.shared, (LONG)dwData);
    else it->second.local = dwData;
    return TRUE;
}

DWORD WINAPI GetEventData(HANDLE hEvent) {
    Hold hold(g_lock);
    auto it = g_events.find(hEvent);
    if (it == g_events.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    SetLastError(ERROR_SUCCESS);
    if (it->second.shared) return (DWORD)InterlockedCompareExchange(it->second.shared, 0, 0);
    return it->second.local;
}

FARPROC WINAPI GetProcAddressW(HMODULE hModule, LPCWSTR lpProcName) {
    // An ordinal passes as a small integer in place of the name, as with GetProcAddress.
    if ((ULONG_PTR)lpProcName >> 16 == 0) return GetProcAddress(hModule, (LPCSTR)lpProcName);
    std::string name = Utf8(lpProcName);
    return GetProcAddress(hModule, name.c_str());
}

HANDLE WINAPI JqCeCreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                               LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter, DWORD dwCreationFlags,
                               LPDWORD lpThreadId) {
    DWORD error = 0;
    if (ThreadCreationRefused(&error)) {
        SetLastError(error);
        return NULL;
    }
    HANDLE h = CreateThread(lpThreadAttributes, dwStackSize, lpStartAddress, lpParameter, dwCreationFlags, lpThreadId);
    if (h) {
        Hold hold(g_lock);
        g_threads.insert(h);
    }
    return h;
}

BOOL WINAPI JqCeCloseHandle(HANDLE hObject) {
    // Device and queue handles are real handles this layer owns; it closes them itself.
    if (CloseDeviceHandle(hObject)) return TRUE;
    if (CloseQueueHandle(hObject)) return TRUE;
    ForgetEvent(hObject);
    ForgetFile(hObject);
    {
        Hold hold(g_lock);
        g_threads.erase(hObject);
    }
    return CloseHandle(hObject);
}

} // extern "C"

// The handles this layer handed out (events, threads, files, devices, message queue ends) and has
// not seen closed, as the emulation counts its handle table: not every handle of the process, which
// also holds those a runtime makes for itself when it likes. The mingw-w64 C++ runtime's
// std::mutex, say, makes an event the first time two threads meet at it and keeps it as long as the
// mutex lives: a global mutex thus adds a handle at a moment the thread scheduling picks.
JQ_EXPORT size_t jqplat::OpenHandleCount() {
    size_t threads = 0, events = 0;
    {
        Hold hold(g_lock);
        threads = g_threads.size();
        events = g_events.size();
    }
    return threads + events + OpenFileHandles() + OpenDeviceHandles() + OpenQueueHandles();
}

JQ_EXPORT jqplat::ProcessCounts jqplat::CountProcessObjects() {
    ProcessCounts counts{DWORD(OpenHandleCount()), 0};
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot != INVALID_HANDLE_VALUE) {
        THREADENTRY32 entry;
        entry.dwSize = sizeof(entry);
        for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
            if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++counts.threads;
        CloseHandle(snapshot);
    }
    return counts;
}
