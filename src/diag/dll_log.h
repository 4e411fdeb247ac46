// dll_log.h: the library's diagnostic log. Every module logs through DllLog with wide printf-style
// messages ending in CR LF. Both sinks are build options (JQ_DLLLOG_DEBUG_OUTPUT: the platform debug
// output; JQ_DLLLOG_FILE: "Nand\DllLog.txt"), off in the delivered build, where a call
// returns at once without formatting. The builds over the emulation (JQ_DLLLOG_EMULATION_SINK)
// also hand each message to a tool that listens (JqGetLogSink: the trace of JQ_TRACE), and
// format nothing while none does.
#ifndef DIAG_DLL_LOG_H
#define DIAG_DLL_LOG_H

#include "platform/winapi.h"

// Units of the message buffer, terminator included; longer messages are cut.
#define DLLLOG_MESSAGE_UNITS 1024

void DllLog(LPCWSTR pszFormat, ...);

#endif
