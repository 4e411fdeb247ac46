// debug.cpp: NKDbgPrintfW / OutputDebugStringW and the debug-output journal of the emulation.
#include "internal.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/emulation.h"
#include "../common/journal_heap.h"

namespace jqplat {
namespace detail {
namespace {

std::mutex &JournalMutex() {
    static std::mutex m;
    return m;
}
// The newest lines only (to the journal caps), so a long jqscan session does not grow without bound.
BoundedLog<DebugLine, JournalHeap> &Journal() {
    // Never destroyed: see ProcessWide state in internal.h.
    static auto *journal = new BoundedLog<DebugLine, JournalHeap>;
    return *journal;
}

bool ToStderr() {
    static const bool enabled = [] {
        const char *value = std::getenv("JQ_DEBUG_STDERR");
        return value && std::strcmp(value, "1") == 0;
    }();
    return enabled;
}

void Append(std::u16string text) {
    if (ToStderr()) {
        std::string utf8 = ToUtf8(text);
        std::fprintf(stderr, "%s%s", utf8.c_str(), (!utf8.empty() && utf8.back() == '\n') ? "" : "\n");
    }
    {
        std::lock_guard<std::mutex> lock(JournalMutex());
        Journal().Add(CurrentJournalCaps()) = DebugLine{TickCount(), GetCurrentThreadId(), std::move(text)};
    }
    JournalChanged();
}

} // namespace

void ClearDebugJournal() {
    std::lock_guard<std::mutex> lock(JournalMutex());
    Journal().Clear();
}

} // namespace detail

namespace {
std::atomic<PFN_JQ_LOG_SINK> g_logSink{nullptr};
}
void SetLogSink(PFN_JQ_LOG_SINK sink) { g_logSink.store(sink); }

std::vector<DebugLine> DebugOutput() {
    std::lock_guard<std::mutex> lock(detail::JournalMutex());
    return detail::Journal().Snapshot();
}

} // namespace jqplat

PLATFORM_API PFN_JQ_LOG_SINK WINAPI JqGetLogSink(void) { return jqplat::g_logSink.load(std::memory_order_acquire); }

PLATFORM_API void WINAPI OutputDebugStringW(LPCWSTR lpOutputString) {
    jqplat::detail::Append(jqplat::detail::Wide(lpOutputString));
}

// The kernel formats into a bounded buffer too; longer text is cut, not refused.
PLATFORM_API void WINAPIV NKDbgPrintfW(LPCWSTR lpszFmt, ...) {
    WCHAR buffer[1024];
    va_list args;
    va_start(args, lpszFmt);
    int n = _vsnwprintf(buffer, sizeof buffer / sizeof buffer[0], lpszFmt ? lpszFmt : u"", args);
    va_end(args);
    size_t length = (n < 0 || size_t(n) >= sizeof buffer / sizeof buffer[0]) ? sizeof buffer / sizeof buffer[0] : size_t(n);
    jqplat::detail::Append(std::u16string(buffer, length));
}
