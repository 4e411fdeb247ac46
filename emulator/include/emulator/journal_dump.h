// journal_dump.h: JQ_JOURNAL_DUMP=DIR — every request the engine answers, written as it returns,
// one line each, to DIR/<program>.<pid>.journal, between the marks a test program writes around its
// cases. For comparing the whole driver traffic of one run of the suites with another's
// (scripts/journal-diff). Unset or empty: nothing is written and nothing of it runs.
//
// A line holds the request's name, its input record, the bytes its record points to, the outcome
// and the bytes returned. Pointers are written "{p:HEX}" and handles "{h:HEX}": their values change
// from run to run, so a reader numbers them in order of appearance. Sequence numbers, times and
// thread ids are left out for the same reason.
#ifndef EMULATOR_JOURNAL_DUMP_H
#define EMULATOR_JOURNAL_DUMP_H

#include <string>

#include "emulator/sdl_emulator.h"

namespace jqemu {

// Whether JQ_JOURNAL_DUMP names a folder.
JQEMU_API bool JournalDumpAsked();
// Writes "mark TEXT" (a test's start or end) among the requests, in their order.
JQEMU_API void MarkJournalDump(const std::string &text);

} // namespace jqemu

#endif
