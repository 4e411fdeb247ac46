// dll_log.h: the library's diagnostic log. Every module logs through DllLog with wide printf-style
// messages ending in CR LF. Both sinks are build options (JQ_DLLLOG_DEBUG_OUTPUT: the platform debug
// output; JQ_DLLLOG_FILE: "Nand\DllLog.txt"), off in the delivered build, where a call
// returns at once without formatting.
#ifndef DIAG_DLL_LOG_H
#define DIAG_DLL_LOG_H

#include "platform/winapi.h"

// Units of the message buffer, terminator included; longer messages are cut.
#define DLLLOG_MESSAGE_UNITS 1024

void DllLog(LPCWSTR pszFormat, ...);

#endif
