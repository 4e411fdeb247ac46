// bounded_wait.h: waits for a worker's end that one failing wait call does not cut short.
#ifndef UTIL_BOUNDED_WAIT_H
#define UTIL_BOUNDED_WAIT_H

#include "platform/winapi.h"

// WaitForMultipleObjects (wait-any) within dwBoundMs, tried again while the call fails and time is
// left. Whoever gives a worker up after the wait (terminates it) must do so only when the worker
// really did not end in time: ended on a failed wait call, it may be holding one of our locks.
// Returns what the last wait returned; WAIT_FAILED only when every try failed.
DWORD WaitWithinBound(DWORD nCount, const HANDLE *phObjects, DWORD dwBoundMs);

#endif
