// internal.h: what the areas of the Linux emulation share among themselves (not installed, not for
// src/, tests or tools).
//
// Termination model: threads made by CreateThread run with POSIX cancellation disabled. Every
// blocking point of the emulation (waits, Sleep, GetMessageW, a driver that blocks) goes through
// BlockingWait, which enables deferred cancellation only around the condition wait and releases the
// mutex through a cleanup handler, so that TerminateThread (pthread_cancel) ends a blocked thread at
// once and leaves no lock of the emulation held. Code that holds an emulation mutex and does not
// block never runs with cancellation enabled.
#ifndef PLATFORM_POSIX_INTERNAL_H
#define PLATFORM_POSIX_INTERNAL_H

#include <pthread.h>

#include <string>

#include "platform/winapi.h"

namespace jqplat::detail {

// Waits on 'cond' with 'mutex' locked by the caller until ready(arg) is true or timeoutMs has
// passed (INFINITE: no limit). Returns ready(arg)'s last value. The mutex is held again on return.
// A cancellation (TerminateThread) while waiting unlocks the mutex and unwinds the thread.
bool BlockingWait(pthread_mutex_t *mutex, pthread_cond_t *cond, DWORD timeoutMs, bool (*ready)(void *),
                  void *arg);

// Every journal append calls this; it wakes jqplat::WaitFor.
void JournalChanged();

// Registers a function that ClearJournals calls (each area clears its own journals).
void RegisterJournalClearer(void (*clear)());

// Milliseconds since the emulated device started, as GetTickCount answers.
DWORD TickCount();

// UTF-16 helpers for the emulation's own use.
std::u16string Wide(const WCHAR *text);         // NULL gives an empty string
std::u16string Wide(const WCHAR *text, size_t n);

} // namespace jqplat::detail

#endif
