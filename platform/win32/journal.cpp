// journal.cpp: the journals of platform/emulation.h on Windows, WaitFor, debug output and UTF-8 text.
#include "internal.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace jqplat {
namespace detail {
namespace {

SRWLOCK g_waitLock = SRWLOCK_INIT;
CONDITION_VARIABLE g_waitCond = CONDITION_VARIABLE_INIT;
// Counts journal changes, guarded by g_waitLock. WaitFor compares two readings to learn whether
// something changed while it was not sleeping.
unsigned long long g_generation = 0;

SRWLOCK g_clearLock = SRWLOCK_INIT;
// A function-local static, so that a static constructor in another source file can register before
// this file's own globals are set up.
std::vector<void (*)()> &Clearers() {
    static std::vector<void (*)()> clearers;
    return clearers;
}

SRWLOCK g_debugLock = SRWLOCK_INIT;
BoundedLog<DebugLine, JournalHeap> g_debug;

void ClearDebug() {
    Hold hold(g_debugLock);
    g_debug.Clear();
}

// Builds the record before taking g_debugLock, which is then held only for the insertion. A null
// text is recorded as an empty line.
void AppendDebug(const WCHAR *text) {
    DebugLine line{GetTickCount(), GetCurrentThreadId(), U16(text)};
    // As on Linux: JQ_DEBUG_STDERR=1 also shows the line where a person running the tests looks.
    static const bool toStderr = [] {
        const char *v = getenv("JQ_DEBUG_STDERR");
        return v && v[0] == '1' && v[1] == '\0';
    }();
    if (toStderr) fprintf(stderr, "%s", Utf8(W(line.text)).c_str());
    {
        Hold hold(g_debugLock);
        // The caps are read afresh for each line, so a limit changed at run time applies from the
        // next one.
        g_debug.Add(CurrentJournalCaps()) = std::move(line);
    }
    // Called after g_debugLock is released, so the journal lock and g_waitLock are never held
    // together here.
    JournalChanged();
}

struct RegisterDebug {
    RegisterDebug() { RegisterJournalClearer(ClearDebug); }
} g_registerDebug;

} // namespace

// Call it after the change is visible to readers: a waiter that wakes runs its predicate at once
// and would otherwise see the old state.
void JournalChanged() {
    {
        Hold hold(g_waitLock);
        ++g_generation;
    }
    WakeAllConditionVariable(&g_waitCond);
}

void RegisterJournalClearer(void (*clear)()) {
    Hold hold(g_clearLock);
    Clearers().push_back(clear);
}

// The first call measures, the second converts. The length is passed explicitly, so embedded zeros
// survive and no terminator is counted: the single unit U+00E9 gives n = 2. Empty text returns
// early because the API treats a length of 0 as an error. A failed conversion yields an empty
// string.
std::string Utf8(const std::wstring &text) {
    if (text.empty()) return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), NULL, 0, NULL, NULL);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), &out[0], n, NULL, NULL);
    return out;
}

std::wstring FromUtf8W(const std::string &text) {
    if (text.empty()) return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), NULL, 0);
    std::wstring out(n > 0 ? n : 0, L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), &out[0], n);
    return out;
}

} // namespace detail

using namespace detail;

JQ_EXPORT std::string ToUtf8(std::u16string_view text) { return Utf8(W(text)); }

JQ_EXPORT std::u16string FromUtf8(std::string_view text) {
    std::wstring w = FromUtf8W(std::string(text));
    return std::u16string(reinterpret_cast<const char16_t *>(w.data()), w.size());
}

namespace {
PFN_JQ_LOG_SINK volatile g_logSink = NULL;
}
JQ_EXPORT void SetLogSink(PFN_JQ_LOG_SINK sink) {
    InterlockedExchangePointer(reinterpret_cast<PVOID volatile *>(&g_logSink), reinterpret_cast<PVOID>(sink));
}

JQ_EXPORT std::vector<DebugLine> DebugOutput() {
    Hold hold(g_debugLock);
    return g_debug.Snapshot();
}

// Runs the clearers from a copy of the list, so g_clearLock is not held while each takes its own
// journal's lock. The final JournalChanged makes waiters look at the emptied journals.
JQ_EXPORT void ClearJournals() {
    std::vector<void (*)()> clearers;
    {
        Hold hold(g_clearLock);
        clearers = Clearers();
    }
    for (auto clear : clearers) clear();
    JournalChanged();
}

JQ_EXPORT void NotifyChange() { JournalChanged(); }

namespace {
volatile LONG64 g_journalLimit = kDefaultJournalLimit;
volatile LONG64 g_journalBytes = kDefaultJournalBytes;
}
JQ_EXPORT void SetJournalLimit(size_t records) { InterlockedExchange64(&g_journalLimit, LONG64(records)); }
// Exchanging 0 for 0 changes nothing and serves as an atomic 64-bit read, which a plain load would
// not be in a 32-bit process.
JQ_EXPORT size_t JournalLimit() { return size_t(InterlockedCompareExchange64(&g_journalLimit, 0, 0)); }
JQ_EXPORT void SetJournalByteLimit(size_t bytes) { InterlockedExchange64(&g_journalBytes, LONG64(bytes)); }
JQ_EXPORT size_t JournalByteLimit() { return size_t(InterlockedCompareExchange64(&g_journalBytes, 0, 0)); }
JQ_EXPORT JournalCaps CurrentJournalCaps() { return JournalCaps{JournalLimit(), JournalByteLimit()}; }
JQ_EXPORT size_t JournalsByteBound() { return detail::JournalsBound(CurrentJournalCaps()); }

// Returns true as soon as pred holds, and false only after a last check at the deadline. pred
// therefore runs at least once even with a timeout of 0, and may run many times. The poll interval
// also catches conditions that change without a JournalChanged.
JQ_EXPORT bool WaitFor(const std::function<bool()> &pred, DWORD timeoutMs, DWORD pollMs) {
    const ULONGLONG start = GetTickCount64();
    if (pollMs == 0) pollMs = 1;
    for (;;) {
        unsigned long long seen;
        {
            Hold hold(g_waitLock);
            // The generation must be read before pred runs: a change arriving during pred then
            // makes the comparison below fail, and the loop checks again instead of sleeping
            // through it.
            seen = g_generation;
        }
        // pred() runs unlocked: it reads journals, which take their own locks.
        if (pred()) return true;
        const ULONGLONG elapsed = GetTickCount64() - start;
        if (timeoutMs != INFINITE && elapsed >= timeoutMs) return pred();
        DWORD slice = pollMs;
        // The last sleep is cut to the time left: with a timeout of 100, 95 elapsed and a poll of
        // 10, it lasts 5 ms.
        if (timeoutMs != INFINITE) slice = (DWORD)std::min<ULONGLONG>(slice, timeoutMs - elapsed);
        AcquireSRWLockExclusive(&g_waitLock);
        if (g_generation == seen) SleepConditionVariableSRW(&g_waitCond, &g_waitLock, slice, 0);
        ReleaseSRWLockExclusive(&g_waitLock);
    }
}

} // namespace jqplat

using namespace jqplat;
using namespace jqplat::detail;

extern "C" {

void WINAPIV NKDbgPrintfW(LPCWSTR lpszFmt, ...) {
    if (!lpszFmt) return;
    WCHAR buffer[1024];
    va_list args;
    va_start(args, lpszFmt);
    // msvcrt's _vsnwprintf: Microsoft conversions (%s wide, %hs narrow), no terminator on overflow.
    int n = _vsnwprintf(buffer, 1023, lpszFmt, args);
    va_end(args);
    // A negative result means the text did not fit; it is then cut to 1023 characters, with the
    // terminator in the last element.
    buffer[n < 0 ? 1023 : n] = L'\0';
    OutputDebugStringW(buffer);
    AppendDebug(buffer);
}

PFN_JQ_LOG_SINK WINAPI JqGetLogSink(void) {
    return reinterpret_cast<PFN_JQ_LOG_SINK>(InterlockedCompareExchangePointer(
        reinterpret_cast<PVOID volatile *>(&jqplat::g_logSink), NULL, NULL));
}

// Unlike NKDbgPrintfW, which ignores a null format, a null string here still adds an empty line to
// the journal.
void WINAPI JqCeOutputDebugStringW(LPCWSTR lpOutputString) {
    OutputDebugStringW(lpOutputString ? lpOutputString : L"");
    AppendDebug(lpOutputString);
}

} // extern "C"
