// journal_dump.h (the engine's side): the requests it answers, handed to the dump of
// JQ_JOURNAL_DUMP (emulator/journal_dump.h) as they return.
#ifndef EMULATOR_SRC_JOURNAL_DUMP_H
#define EMULATOR_SRC_JOURNAL_DUMP_H

#include "emulator/journal_dump.h"

namespace jqemu {

// Writes one answered request; called with the engine's lock held, in the order requests return.
// Does nothing unless JournalDumpAsked().
void DumpRequest(const JournalEntry &entry);

} // namespace jqemu

#endif
