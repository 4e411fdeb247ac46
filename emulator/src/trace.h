// trace.h: the trace of JQ_TRACE — what a process using the library over this engine did, written
// as it happens: every request decoded, the flags the engine raised, the library's log (every
// delivery among it), keystrokes, clipboard, posted messages, LEDs, sounds and debug output.
//
// JQ_TRACE=FILE writes to FILE (a host path; replaced at the start, and once it holds 4 MiB moved
// to FILE.1 and begun again, so that it never takes more than 8 MiB); JQ_TRACE=- writes to
// standard error. Unset or empty: no trace, and nothing of it runs.
#ifndef EMULATOR_TRACE_H
#define EMULATOR_TRACE_H

namespace jqemu {

// At the first SDL_Init: starts the trace when JQ_TRACE asks for one (once per process; it goes on
// from where it was after a deactivation).
void StartTraceIfAsked();
// At the last SDL_Deinit, before the module may unload: writes what is left and stops its thread.
void StopTrace();
// Writes what has happened so far (SDL_Close: the application closing the driver may be about to
// end the process).
void FlushTrace();

} // namespace jqemu

#endif
