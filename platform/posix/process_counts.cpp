// process_counts.cpp: jqplat::CountProcessObjects on Linux — the kernel handle table's size and
// the host's own count of the process's threads (every thread: the emulation's, std::thread, the
// test framework's).
#include <dirent.h>

#include "internal.h"
#include "platform/emulation.h"

jqplat::ProcessCounts jqplat::CountProcessObjects() {
    ProcessCounts counts{DWORD(OpenHandleCount()), 0};
    if (DIR *tasks = opendir("/proc/self/task")) {
        while (dirent *entry = readdir(tasks))
            if (entry->d_name[0] != '.') ++counts.threads;
        closedir(tasks);
    }
    return counts;
}
