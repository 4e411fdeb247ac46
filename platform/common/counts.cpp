// counts.cpp: the leak checks' wait over jqplat::CountProcessObjects, which each layer counts in its
// own way, for both platform layers.
#include "layer.h"
#include "platform/emulation.h"

JQ_COMMON_EXPORT bool jqplat::WaitForCountsAtMost(const ProcessCounts &limit, DWORD timeoutMs, ProcessCounts *last) {
    ProcessCounts now = limit;
    bool reached = WaitFor(
        [&] {
            now = CountProcessObjects();
            return now.handles <= limit.handles && now.threads <= limit.threads;
        },
        timeoutMs);
    if (last) *last = now;
    return reached;
}
