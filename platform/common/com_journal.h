// com_journal.h: the book both platform layers keep of COM calls — the journal of
// platform/emulation.h (ComJournal) and each thread's initialisation depth and model (ComInitDepth).
// The Linux emulation decides its answers from it; the Windows layer records what the real calls
// answered.
#ifndef PLATFORM_COMMON_COM_JOURNAL_H
#define PLATFORM_COMMON_COM_JOURNAL_H

#include "platform/emulation.h"

namespace jqplat::detail {

struct ComThreadState {
    LONG depth = 0;     // successful initialisations not yet undone
    DWORD coInit = 0;   // the model flags of the first of them
};

// Appends the call to the journal; a successful CoInitializeEx deepens the calling thread's state,
// a CoUninitialize makes it shallower (never below 0).
void RecordComCall(ComCall::Kind kind, HRESULT result, DWORD coInit, const CLSID *clsid);
ComThreadState ComStateOfCurrentThread();
// True while some thread has entered the multithreaded apartment and not left it.
bool AnyMultithreadedApartment();

} // namespace jqplat::detail

#endif
