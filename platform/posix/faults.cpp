// faults.cpp: the fail-Nth counter (platform/posix/faults.h).
//
// The hooks sit at the top of each counted call (FailThisCall in internal.h) and cost one relaxed
// load while no rule is armed. The caller is told apart by the return address of the call: the
// module holding it is looked up with dladdr.
#include "internal.h"

#include <dlfcn.h>

#include <atomic>
#include <cstring>

#include "platform/posix/faults.h"

namespace {

struct Rule {
    unsigned families = 0;
    unsigned long n = 0;
    bool andLater = false;
    std::string module;
    jqplat::CallFaultReport report;
};

std::atomic<bool> g_armed{false};
std::atomic<long> g_liveThreads{0};
std::atomic<long> g_localBlocks{0};

// Process-wide, never destroyed: a worker may still make a counted call during exit.
std::mutex &RuleMutex() {
    static std::mutex *mutex = new std::mutex;
    return *mutex;
}
Rule &TheRule() {
    static Rule *rule = new Rule;
    return *rule;
}

bool CallerInModule(const void *caller, const std::string &module) {
    if (module.empty()) return true;
    Dl_info info;
    if (!dladdr(caller, &info) || !info.dli_fname) return false;
    return std::strstr(info.dli_fname, module.c_str()) != nullptr;
}

} // namespace

namespace jqplat::detail {

bool FailThisCallFrom(unsigned family, const char *function, const void *caller) {
    if (!g_armed.load(std::memory_order_acquire)) return false;
    std::lock_guard<std::mutex> lock(RuleMutex());
    Rule &rule = TheRule();
    if (!(rule.families & family) || !CallerInModule(caller, rule.module)) return false;
    ++rule.report.byFunction[function];
    const unsigned long at = ++rule.report.counted;
    if (at < rule.n || (at > rule.n && !rule.andLater)) return false;
    if (at == rule.n) {
        rule.report.injected = true;
        rule.report.family = family;
        rule.report.function = function;
    }
    ++rule.report.failed;
    return true;
}

void CountThread(int delta) { g_liveThreads.fetch_add(delta, std::memory_order_relaxed); }
void CountLocalBlock(int delta) { g_localBlocks.fetch_add(delta, std::memory_order_relaxed); }

} // namespace jqplat::detail

namespace jqplat {

void FailNthCall(unsigned families, unsigned long n, std::string_view module, bool andLater) {
    std::lock_guard<std::mutex> lock(RuleMutex());
    Rule &rule = TheRule();
    rule = Rule();
    rule.families = families;
    rule.n = n;
    rule.andLater = andLater;
    rule.module = std::string(module);
    g_armed.store(families != 0, std::memory_order_release);
}

CallFaultReport CallFaults() {
    std::lock_guard<std::mutex> lock(RuleMutex());
    return TheRule().report;
}

void ClearCallFaults() {
    std::lock_guard<std::mutex> lock(RuleMutex());
    g_armed.store(false, std::memory_order_release);
    TheRule() = Rule();
}

size_t LiveThreadCount() { return size_t(g_liveThreads.load()); }
size_t LocalBlockCount() { return size_t(g_localBlocks.load()); }

} // namespace jqplat
