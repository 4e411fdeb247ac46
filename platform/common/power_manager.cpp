// power_manager.cpp: the emulated Power Manager of both platform layers — the system power state,
// the applications' notification queues, the in-process drivers' power handlers and the power
// journal. Only CE calls: it writes into a registered queue through a write end of its own (the
// registration handle), as the device's Power Manager does, so the same source serves both.
#include <string.h>

#include <mutex>
#include <string>
#include <vector>

#include "journal_heap.h"
#include "layer.h"
#include "platform/emulation.h"
#include "platform/winapi.h"

namespace {

using WString = std::basic_string<WCHAR>;

struct Registration {
    HANDLE writeEnd; // also the registration's handle
    DWORD kinds;     // PBT_... the application asked for
};

struct Handler {
    int id;
    jqplat::PowerHandler handler;
    void *context;
};

// The system power states a device knows by name, with their usual flags. A state asked for by
// flags alone gets the name of the first row whose flag it has.
struct StateName {
    const WCHAR *name;
    DWORD flags;
};
const StateName kStateNames[] = {
    {TEXT("suspend"), POWER_STATE_SUSPEND},   {TEXT("reset"), POWER_STATE_RESET},
    {TEXT("off"), POWER_STATE_OFF},           {TEXT("critical"), POWER_STATE_CRITICAL},
    {TEXT("unattended"), POWER_STATE_UNATTENDED}, {TEXT("resuming"), POWER_STATE_PASSWORD},
    {TEXT("useridle"), POWER_STATE_USERIDLE}, {TEXT("idle"), POWER_STATE_IDLE},
    {TEXT("boot"), POWER_STATE_BOOT},         {TEXT("on"), POWER_STATE_ON},
};

struct PowerManager {
    std::mutex transition; // one SetSystemPowerState at a time, handlers included
    std::mutex lock;       // everything below
    WString state = TEXT("on");
    DWORD flags = POWER_STATE_ON;
    std::vector<Registration> registrations;
    std::vector<Handler> handlers; // changed with both locks held
    int nextHandler = 1;
    jqplat::BoundedLog<jqplat::PowerBroadcast, jqplat::detail::JournalHeap> journal;
};

PowerManager &Manager() {
    static PowerManager *pm = new PowerManager; // leaked: reached while the process ends
    return *pm;
}

void ClearPowerJournal() {
    PowerManager &pm = Manager();
    std::lock_guard<std::mutex> hold(pm.lock);
    pm.journal.Clear();
}

struct RegisterClearer {
    RegisterClearer() { jqplat::detail::RegisterJournalClearer(ClearPowerJournal); }
} g_registerClearer;

WCHAR Fold(WCHAR c) { return c >= 'A' && c <= 'Z' ? WCHAR(c - 'A' + 'a') : c; }

bool SameName(const WString &a, const WCHAR *b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return i == a.size() && !b[i];
}

std::u16string U16(const WString &text) { return std::u16string(text.begin(), text.end()); }

// Writes one POWER_BROADCAST into every queue registered for its kind; a queue that is full or
// whose messages are too small loses it. With pm.lock held.
void BroadcastLocked(PowerManager &pm, DWORD message, DWORD flags, const WString &name) {
    const DWORD kHeader = 3 * sizeof(DWORD);
    DWORD length = message == PBT_TRANSITION ? DWORD((name.size() + 1) * sizeof(WCHAR)) : 0;
    std::vector<BYTE> record(kHeader + length, 0);
    memcpy(&record[0], &message, sizeof(DWORD));
    memcpy(&record[4], &flags, sizeof(DWORD));
    memcpy(&record[8], &length, sizeof(DWORD));
    if (length) memcpy(&record[kHeader], name.c_str(), length);
    DWORD delivered = 0;
    for (const Registration &r : pm.registrations)
        if ((r.kinds & message) && WriteMsgQueue(r.writeEnd, record.data(), DWORD(record.size()), 0, 0)) ++delivered;
    pm.journal.Add(jqplat::CurrentJournalCaps()) =
        jqplat::PowerBroadcast{message, flags, length ? U16(name) : std::u16string(), delivered, GetTickCount()};
}

void CallHandlers(PowerManager &pm, bool suspend) {
    std::vector<Handler> handlers;
    {
        std::lock_guard<std::mutex> hold(pm.lock);
        handlers = pm.handlers;
    }
    for (const Handler &h : handlers) h.handler(suspend, h.context);
}

} // namespace

// ---- the CE calls ---------------------------------------------------------------------------------

#if defined(_WIN32)
#define JQ_PM_API JQ_CE_API
#else
#define JQ_PM_API PLATFORM_API
#endif

JQ_PM_API HANDLE WINAPI RequestPowerNotifications(HANDLE hMsgQ, DWORD Flags) {
    if (Flags == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    MSGQUEUEOPTIONS write = {sizeof(MSGQUEUEOPTIONS), 0, 0, 0, FALSE};
    HANDLE writeEnd = OpenMsgQueue(GetCurrentProcess(), hMsgQ, &write);
    if (!writeEnd) return NULL; // OpenMsgQueue's error: the handle is no queue
    PowerManager &pm = Manager();
    {
        std::lock_guard<std::mutex> hold(pm.lock);
        pm.registrations.push_back(Registration{writeEnd, Flags});
    }
    jqplat::detail::JournalChanged();
    return writeEnd;
}

JQ_PM_API BOOL WINAPI StopPowerNotifications(HANDLE h) {
    PowerManager &pm = Manager();
    bool found = false;
    {
        std::lock_guard<std::mutex> hold(pm.lock);
        for (size_t i = 0; i < pm.registrations.size(); ++i)
            if (pm.registrations[i].writeEnd == h) {
                pm.registrations.erase(pm.registrations.begin() + long(i));
                found = true;
                break;
            }
    }
    if (!found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The queue loses a writer; a read already waiting on it is not released by that.
    CloseMsgQueue(h);
    jqplat::detail::JournalChanged();
    return TRUE;
}

JQ_PM_API DWORD WINAPI SetSystemPowerState(LPCWSTR psState, DWORD StateFlags, DWORD Options) {
    (void)Options; // POWER_FORCE or not: nothing here can refuse or delay a transition
    WString name = psState ? WString(psState) : WString();
    DWORD flags = StateFlags;
    for (const StateName &s : kStateNames) {
        if (!name.empty() && flags == 0 && SameName(name, s.name)) flags = s.flags;
        if (name.empty() && (flags & s.flags)) name = s.name;
    }
    if (name.empty() || flags == 0) return ERROR_INVALID_PARAMETER;

    PowerManager &pm = Manager();
    std::lock_guard<std::mutex> one(pm.transition);
    bool wasAsleep, asleep = (flags & POWER_STATE_SUSPEND) != 0;
    {
        std::lock_guard<std::mutex> hold(pm.lock);
        wasAsleep = (pm.flags & POWER_STATE_SUSPEND) != 0;
    }
    // Waking: the drivers are powered up before the applications hear of it.
    if (wasAsleep && !asleep) CallHandlers(pm, false);
    {
        std::lock_guard<std::mutex> hold(pm.lock);
        if (wasAsleep && !asleep) BroadcastLocked(pm, PBT_RESUME, 0, WString());
        pm.state = name;
        pm.flags = flags;
        BroadcastLocked(pm, PBT_TRANSITION, flags, name);
    }
    jqplat::detail::JournalChanged();
    // Going to sleep: the applications were told first, then the drivers lose power.
    if (!wasAsleep && asleep) CallHandlers(pm, true);
    return ERROR_SUCCESS;
}

JQ_PM_API DWORD WINAPI GetSystemPowerState(LPWSTR pBuffer, DWORD dwBufChars, PDWORD pdwFlags) {
    PowerManager &pm = Manager();
    std::lock_guard<std::mutex> hold(pm.lock);
    if (pBuffer) {
        if (dwBufChars < pm.state.size() + 1) return ERROR_INSUFFICIENT_BUFFER;
        memcpy(pBuffer, pm.state.c_str(), (pm.state.size() + 1) * sizeof(WCHAR));
    }
    if (pdwFlags) *pdwFlags = pm.flags;
    return ERROR_SUCCESS;
}

// ---- what the emulation shows of it ---------------------------------------------------------------

namespace jqplat {

JQ_COMMON_EXPORT int AddPowerHandler(PowerHandler handler, void *context) {
    PowerManager &pm = Manager();
    std::lock_guard<std::mutex> one(pm.transition);
    std::lock_guard<std::mutex> hold(pm.lock);
    pm.handlers.push_back(Handler{pm.nextHandler, handler, context});
    return pm.nextHandler++;
}

JQ_COMMON_EXPORT void RemovePowerHandler(int id) {
    PowerManager &pm = Manager();
    std::lock_guard<std::mutex> one(pm.transition); // a transition in progress may be calling it
    std::lock_guard<std::mutex> hold(pm.lock);
    for (size_t i = 0; i < pm.handlers.size(); ++i)
        if (pm.handlers[i].id == id) {
            pm.handlers.erase(pm.handlers.begin() + long(i));
            return;
        }
}

JQ_COMMON_EXPORT std::vector<PowerBroadcast> PowerJournal() {
    PowerManager &pm = Manager();
    std::lock_guard<std::mutex> hold(pm.lock);
    return pm.journal.Snapshot();
}

JQ_COMMON_EXPORT size_t PowerRegistrations() {
    PowerManager &pm = Manager();
    std::lock_guard<std::mutex> hold(pm.lock);
    return pm.registrations.size();
}

} // namespace jqplat
