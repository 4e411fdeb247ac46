// journal.cpp: the change signal behind WaitFor, and ClearJournals over every area's journals.
#include "internal.h"

#include <time.h>

#include <atomic>

#include "platform/emulation.h"

namespace jqplat {
namespace detail {
namespace {

// Lets a thread sleep until a condition over the journals holds, and empties the journals on
// request. JournalChanged raises a generation number under the signal's mutex and wakes the
// sleepers; WaitFor notes that number, tests its predicate, then sleeps until the number differs
// or a poll slice ends. ClearJournals runs the registered clearers before announcing a change, so
// that woken predicates see the result.
struct ChangeSignal {
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t cond = PTHREAD_COND_INITIALIZER;
    uint64_t generation = 0;
};

ChangeSignal &Changes() {
    // Never destroyed: see ProcessWide state in internal.h.
    static ChangeSignal *signal = new ChangeSignal;
    return *signal;
}

std::mutex &ClearersMutex() {
    static std::mutex m;
    return m;
}
std::vector<void (*)()> &Clearers() {
    // Never destroyed: see ProcessWide state in internal.h.
    static std::vector<void (*)()> *clearers = new std::vector<void (*)()>;
    return *clearers;
}

struct SeenGeneration {
    uint64_t seen;
};
bool GenerationMoved(void *arg) { return Changes().generation != static_cast<SeenGeneration *>(arg)->seen; }

} // namespace

void JournalChanged() {
    ChangeSignal &signal = Changes();
    pthread_mutex_lock(&signal.mutex);
    ++signal.generation;
    pthread_cond_broadcast(&signal.cond);
    pthread_mutex_unlock(&signal.mutex);
}

void RegisterJournalClearer(void (*clear)()) {
    std::lock_guard<std::mutex> lock(ClearersMutex());
    for (auto existing : Clearers())
        if (existing == clear) return;
    Clearers().push_back(clear);
}

void ClearDebugJournal(); // debug.cpp

} // namespace detail

void ClearJournals() {
    detail::ClearDebugJournal();
    std::vector<void (*)()> clearers;
    {
        std::lock_guard<std::mutex> lock(detail::ClearersMutex());
        // The copy lets the clearers run without this lock, so one that registers another clearer
        // does not deadlock.
        clearers = detail::Clearers();
    }
    for (auto clear : clearers) clear();
    detail::JournalChanged();
}

void NotifyChange() { detail::JournalChanged(); }

namespace {
std::atomic<size_t> g_journalLimit{kDefaultJournalLimit};
}
void SetJournalLimit(size_t records) { g_journalLimit.store(records); }
size_t JournalLimit() { return g_journalLimit.load(std::memory_order_relaxed); }

bool WaitFor(const std::function<bool()> &pred, DWORD timeoutMs, DWORD pollMs) {
    using namespace detail;
    const DWORD start = TickCount();
    // A zero slice would turn the loop into a busy spin.
    if (pollMs == 0) pollMs = 1;
    for (;;) {
        // Read the generation before the check, so a change between check and wait is not lost.
        ChangeSignal &signal = Changes();
        pthread_mutex_lock(&signal.mutex);
        SeenGeneration seen{signal.generation};
        pthread_mutex_unlock(&signal.mutex);
        // Runs with the signal's mutex released, so the predicate may itself cause a
        // JournalChanged. Tested before the time limit, so a timeout of 0 still gets one check.
        if (pred()) return true;
        // Unsigned subtraction survives a tick wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
        DWORD elapsed = TickCount() - start;
        if (timeoutMs != INFINITE && elapsed >= timeoutMs) return false;
        DWORD slice = pollMs;
        // With timeoutMs 100, elapsed 95 and pollMs 20, the last sleep is 5 ms.
        if (timeoutMs != INFINITE && timeoutMs - elapsed < slice) slice = timeoutMs - elapsed;
        pthread_mutex_lock(&signal.mutex);
        // The result is not needed: either way the predicate is tested again, which also catches
        // changes nobody announced.
        BlockingWait(&signal.mutex, &signal.cond, slice, GenerationMoved, &seen);
        pthread_mutex_unlock(&signal.mutex);
    }
}

} // namespace jqplat
