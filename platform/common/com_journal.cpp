// com_journal.cpp: the COM call journal and the per-thread depths behind it, for both platform layers.
#include "layer_build.h"

#include "com_journal.h"
#include "journal_heap.h"

#include <map>
#include <mutex>
#include <vector>

namespace jqplat::detail {

// Supplied elsewhere; this file relies on RecordComCall calling the first with the book unlocked,
// and on TheBook calling the second once.
void JournalChanged();
void RegisterJournalClearer(void (*clear)());

namespace {

// COINIT_APARTMENTTHREADED: the one model bit; everything else is the multithreaded apartment.
constexpr DWORD kApartmentThreaded = 0x2;

struct Book {
    std::mutex mutex;
    BoundedLog<ComCall, JournalHeap> calls;
    std::map<DWORD, ComThreadState> threads; // threads with an initialisation not yet undone
};

Book &TheBook() {
    static Book *book = [] {
        RegisterJournalClearer([] {
            Book &b = TheBook();
            std::lock_guard<std::mutex> lock(b.mutex);
            b.calls.Clear();
        });
        return new Book;  // never destroyed: threads may call COM during static teardown
    }();
    return *book;
}

} // namespace

void RecordComCall(ComCall::Kind kind, HRESULT result, DWORD coInit, const CLSID *clsid) {
    Book &book = TheBook();
    ComCall call{kind, GetCurrentThreadId(), result, coInit, clsid ? *clsid : CLSID(), GetTickCount()};
    {
        std::lock_guard<std::mutex> lock(book.mutex);
        book.calls.Add(CurrentJournalCaps()) = call;
        ComThreadState &state = book.threads[call.threadId];
        if (kind == ComCall::Initialize && SUCCEEDED(result)) {
            if (state.depth++ == 0) state.coInit = coInit;
        } else if (kind == ComCall::Uninitialize && state.depth > 0) {
            --state.depth;
        }
        // A thread back at no initialisation has nothing to remember: threads come and go.
        if (state.depth == 0) book.threads.erase(call.threadId);
    }
    JournalChanged();
}

ComThreadState ComStateOfCurrentThread() {
    Book &book = TheBook();
    std::lock_guard<std::mutex> lock(book.mutex);
    auto it = book.threads.find(GetCurrentThreadId());
    return it == book.threads.end() ? ComThreadState() : it->second;
}

bool AnyMultithreadedApartment() {
    Book &book = TheBook();
    std::lock_guard<std::mutex> lock(book.mutex);
    // Entries stay in the map at depth 0 with their old flags, hence the depth test before the
    // model bit is trusted.
    for (const auto &entry : book.threads)
        if (entry.second.depth > 0 && (entry.second.coInit & kApartmentThreaded) == 0) return true;
    return false;
}

} // namespace jqplat::detail

JQ_COMMON_EXPORT std::vector<jqplat::ComCall> jqplat::ComJournal() {
    detail::Book &book = detail::TheBook();
    std::lock_guard<std::mutex> lock(book.mutex);
    return book.calls.Snapshot();
}

JQ_COMMON_EXPORT LONG jqplat::ComInitDepth(DWORD threadId) {
    detail::Book &book = detail::TheBook();
    std::lock_guard<std::mutex> lock(book.mutex);
    auto it = book.threads.find(threadId);
    return it == book.threads.end() ? 0 : it->second.depth;
}
