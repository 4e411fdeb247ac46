// process_counts.cpp: jqplat::CountProcessObjects on Windows — the handles this layer handed out
// and the process's threads.
#include "internal.h"

#include <tlhelp32.h>

using namespace jqplat;
using namespace jqplat::detail;

JQ_EXPORT jqplat::ProcessCounts jqplat::CountProcessObjects() {
    ProcessCounts counts{DWORD(OpenHandleCount()), 0};
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot != INVALID_HANDLE_VALUE) {
        THREADENTRY32 entry;
        entry.dwSize = sizeof(entry);
        for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
            if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++counts.threads;
        CloseHandle(snapshot);
    }
    return counts;
}
