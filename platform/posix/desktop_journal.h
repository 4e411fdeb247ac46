// desktop_journal.h: the journals that the desktop and notification areas of the emulation keep,
// each bounded by the journal caps.
#ifndef PLATFORM_POSIX_DESKTOP_JOURNAL_H
#define PLATFORM_POSIX_DESKTOP_JOURNAL_H

#include <mutex>
#include <utility>
#include <vector>

#include "internal.h"
#include "platform/bounded_log.h"
#include "platform/emulation.h"
#include "../common/journal_heap.h"

namespace jqplat::detail {

// One journal per kind of record, living for the whole process. Its clearer is registered with
// ClearJournals on first use rather than at static initialisation, whose order across files of the
// library is not defined. Appends call JournalChanged with no lock of ours held, so that a WaitFor
// predicate may read any journal or window.
template <class Record, class Tag>
class Journal {
public:
    static void Append(Record record) {
        Register();
        {
            std::lock_guard<std::mutex> hold(Mutex());
            Items().Add(CurrentJournalCaps()) = std::move(record);
        }
        JournalChanged();
    }
    static std::vector<Record> Snapshot() {
        Register();
        std::lock_guard<std::mutex> hold(Mutex());
        return Items().Snapshot();
    }

private:
    static void Clear() {
        std::lock_guard<std::mutex> hold(Mutex());
        Items().Clear();
    }
    static void Register() {
        static std::once_flag once;
        std::call_once(once, [] { RegisterJournalClearer(&Clear); });
    }
    // Leaked on purpose: threads may still append while the process runs its static destructors.
    static std::mutex &Mutex() {
        static auto *m = new std::mutex;
        return *m;
    }
    static BoundedLog<Record, JournalHeap> &Items() {
        static auto *v = new BoundedLog<Record, JournalHeap>;
        return *v;
    }
};

} // namespace jqplat::detail

#endif
