// request_dump.h: the engine hands each request it answers to the dump of
// JQ_JOURNAL_DUMP (emulator/journal_dump.h) as they return.
#ifndef EMULATOR_REQUEST_DUMP_H
#define EMULATOR_REQUEST_DUMP_H

#include "emulator/journal_dump.h"

namespace jqemu {

// Writes one answered request; called with the engine's lock held, in the order requests return.
// Does nothing unless JournalDumpAsked().
void DumpRequest(const JournalEntry &entry);

} // namespace jqemu

#endif
