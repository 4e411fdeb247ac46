// error.cpp: the per-thread last error of the emulation.
#include "internal.h"

namespace {
thread_local DWORD t_lastError = 0;
} // namespace

PLATFORM_API DWORD WINAPI GetLastError(void) { return t_lastError; }
PLATFORM_API void WINAPI SetLastError(DWORD dwErrCode) { t_lastError = dwErrCode; }
