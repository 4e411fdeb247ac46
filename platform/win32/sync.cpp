// sync.cpp: the CE event calls desktop Windows lacks: EventModify and the event data word, kept
// beside each event the CreateEventW below makes.
#include "internal.h"

#include <map>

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

size_t OpenEventHandles() {
    Hold hold(g_lock);
    return g_events.size();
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

} // extern "C"
