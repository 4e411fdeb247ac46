// journal.cpp: the change signal behind WaitFor, and ClearJournals over every area's journals.
#include "internal.h"

#include <time.h>

#include <atomic>

#include "platform/emulation.h"
#include "../common/journal_heap.h"

namespace jqplat {
namespace detail {
namespace {

// Every journal append (and every driver request of the emulator) moves the generation; only a
// WaitFor that sleeps needs telling, so an append with nobody waiting neither locks nor signals.
// A waiter counts itself in before its last look at the generation, with the mutex held, and the
// append moves the generation before it looks at the count: either the waiter sees the new
// generation, or the append sees the waiter and signals once the waiter sleeps.
struct ChangeSignal {
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t cond = PTHREAD_COND_INITIALIZER;
    std::atomic<uint64_t> generation{0};
    std::atomic<int> waiters{0};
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
    signal.generation.fetch_add(1);
    if (signal.waiters.load() == 0) return;
    pthread_mutex_lock(&signal.mutex); // the waiter seen is asleep once this is taken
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
std::atomic<size_t> g_journalBytes{kDefaultJournalBytes};
}
void SetJournalLimit(size_t records) { g_journalLimit.store(records); }
size_t JournalLimit() { return g_journalLimit.load(std::memory_order_relaxed); }
void SetJournalByteLimit(size_t bytes) { g_journalBytes.store(bytes); }
size_t JournalByteLimit() { return g_journalBytes.load(std::memory_order_relaxed); }
JournalCaps CurrentJournalCaps() { return JournalCaps{JournalLimit(), JournalByteLimit()}; }
size_t JournalsByteBound() { return detail::JournalsBound(CurrentJournalCaps()); }

bool WaitFor(const std::function<bool()> &pred, DWORD timeoutMs, DWORD pollMs) {
    using namespace detail;
    const DWORD start = TickCount();
    if (pollMs == 0) pollMs = 1;
    for (;;) {
        // Read the generation before the check, so a change between check and wait is not lost.
        ChangeSignal &signal = Changes();
        SeenGeneration seen{signal.generation.load()};
        if (pred()) return true;
        DWORD elapsed = TickCount() - start;
        if (timeoutMs != INFINITE && elapsed >= timeoutMs) return false;
        DWORD slice = pollMs;
        if (timeoutMs != INFINITE && timeoutMs - elapsed < slice) slice = timeoutMs - elapsed;
        // Counted out also when TerminateThread unwinds the thread out of the wait.
        struct Counted {
            std::atomic<int> &waiters;
            ~Counted() { waiters.fetch_sub(1); }
        };
        pthread_mutex_lock(&signal.mutex);
        signal.waiters.fetch_add(1);
        {
            Counted counted{signal.waiters};
            BlockingWait(&signal.mutex, &signal.cond, slice, GenerationMoved, &seen);
        }
        pthread_mutex_unlock(&signal.mutex);
    }
}

} // namespace jqplat
