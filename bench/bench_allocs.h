// bench_allocs.h: heap allocations counted while a window is open, by where they come from. The
// program that includes this header (once: it defines malloc and operator new) replaces the heap's
// entry points; each allocation made while counting is attributed by the first caller frame
// outside the hook and the C and C++ runtimes: the library, the platform emulation
// (libjqplatform), the engine emulator (libjqemulator), the benchmark itself, or other.
//
// Where the library is linked into the benchmark, its frames are the benchmark's own: such a
// program calls SetLibraryIsProgram(), and its allocations count as the library's.
//
// With JQ_BENCH_ALLOC_TRACE=1 every counted allocation also prints its call stack (addresses with
// module offsets, for addr2line), to find where one comes from.
#ifndef BENCH_BENCH_ALLOCS_H
#define BENCH_BENCH_ALLOCS_H

#include <dlfcn.h>
#include <errno.h>
#include <execinfo.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <new>

extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void *__libc_memalign(size_t, size_t);
void __libc_free(void *);
}

// Every function of the hook lives in this section, so that its frames can be told from callers'.
#define BENCH_ALLOC_HOOK __attribute__((section("jqallochook"), noinline, used))
extern "C" char __start_jqallochook[];
extern "C" char __stop_jqallochook[];

namespace bench {

enum Origin { kLibrary, kPlatform, kEmulator, kBench, kOther, kOrigins };
inline const char *const kOriginNames[kOrigins] = {"library", "platform", "emulator", "bench", "other"};

struct AllocCounts {
    long n[kOrigins] = {};
    long Total() const {
        long t = 0;
        for (long v : n) t += v;
        return t;
    }
};

namespace allocs_detail {

inline std::atomic<bool> g_counting{false};
inline std::atomic<long> g_counts[kOrigins];
inline void *g_programBase = nullptr;
inline bool g_libraryIsProgram = false;
inline bool g_trace = false;
inline thread_local bool t_inHook = false;
inline thread_local bool t_notCounted = false;

inline bool IsRuntime(const char *file) {
    return strstr(file, "libc.so") || strstr(file, "libstdc++") || strstr(file, "libgcc") || strstr(file, "ld-linux") ||
           strstr(file, "libm.so");
}

BENCH_ALLOC_HOOK void Trace(void *const *frames, int n) {
    char line[160];
    int len = snprintf(line, sizeof line, "alloc_trace\n");
    (void)!write(2, line, size_t(len));
    for (int i = 0; i < n; ++i) {
        Dl_info info;
        if (!dladdr(frames[i], &info) || !info.dli_fname) continue;
        len = snprintf(line, sizeof line, "  %s+0x%lx\n", info.dli_fname,
                       (unsigned long)(static_cast<char *>(frames[i]) - static_cast<char *>(info.dli_fbase)));
        (void)!write(2, line, size_t(len));
    }
}

BENCH_ALLOC_HOOK void Note() {
    if (!g_counting.load(std::memory_order_relaxed) || t_inHook || t_notCounted) return;
    t_inHook = true;
    void *frames[40];
    int n = backtrace(frames, 40);
    Origin origin = kOther;
    for (int i = 0; i < n; ++i) {
        char *pc = static_cast<char *>(frames[i]);
        if (pc >= __start_jqallochook && pc < __stop_jqallochook) continue;
        Dl_info info;
        if (!dladdr(pc, &info) || !info.dli_fname) continue;
        if (info.dli_fbase == g_programBase) {
            origin = g_libraryIsProgram ? kLibrary : kBench;
            break;
        }
        if (IsRuntime(info.dli_fname)) continue;
        origin = strstr(info.dli_fname, "libJQ_Barcode2D_SE4500") ? kLibrary
                 : strstr(info.dli_fname, "libjqplatform")         ? kPlatform
                 : strstr(info.dli_fname, "libjqemulator")         ? kEmulator
                                                                    : kOther;
        break;
    }
    g_counts[origin].fetch_add(1, std::memory_order_relaxed);
    if (g_trace) Trace(frames, n);
    t_inHook = false;
}

} // namespace allocs_detail

// Called first thing in main: finds the program's own image and loads the unwinder, so that no
// allocation of its own falls into a window. The calling thread (the benchmark's driver) is not
// counted unless CountThisThread says so.
inline void InitAllocationCounting(void *addressInProgram) {
    using namespace allocs_detail;
    Dl_info info;
    dladdr(addressInProgram, &info);
    g_programBase = info.dli_fbase;
    const char *trace = getenv("JQ_BENCH_ALLOC_TRACE");
    g_trace = trace && strcmp(trace, "1") == 0;
    void *warm[4];
    backtrace(warm, 4);
    t_notCounted = true;
}
inline void SetLibraryIsProgram() { allocs_detail::g_libraryIsProgram = true; }
inline void CountThisThread(bool counted) { allocs_detail::t_notCounted = !counted; }

inline void StartCounting() {
    for (auto &c : allocs_detail::g_counts) c.store(0);
    allocs_detail::g_counting.store(true);
}
inline void StopCounting() { allocs_detail::g_counting.store(false); }
inline AllocCounts Counted() {
    AllocCounts c;
    for (int o = 0; o < kOrigins; ++o) c.n[o] = allocs_detail::g_counts[o].load();
    return c;
}

} // namespace bench

extern "C" {
BENCH_ALLOC_HOOK void *malloc(size_t size) {
    bench::allocs_detail::Note();
    return __libc_malloc(size);
}
BENCH_ALLOC_HOOK void *calloc(size_t count, size_t size) {
    bench::allocs_detail::Note();
    return __libc_calloc(count, size);
}
BENCH_ALLOC_HOOK void *realloc(void *p, size_t size) {
    bench::allocs_detail::Note();
    return __libc_realloc(p, size);
}
BENCH_ALLOC_HOOK void *memalign(size_t alignment, size_t size) {
    bench::allocs_detail::Note();
    return __libc_memalign(alignment, size);
}
BENCH_ALLOC_HOOK void *aligned_alloc(size_t alignment, size_t size) {
    bench::allocs_detail::Note();
    return __libc_memalign(alignment, size);
}
BENCH_ALLOC_HOOK int posix_memalign(void **out, size_t alignment, size_t size) {
    bench::allocs_detail::Note();
    void *p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
BENCH_ALLOC_HOOK void free(void *p) { __libc_free(p); }
}

BENCH_ALLOC_HOOK void *operator new(size_t size) {
    bench::allocs_detail::Note();
    void *p = __libc_malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
BENCH_ALLOC_HOOK void *operator new[](size_t size) {
    bench::allocs_detail::Note();
    void *p = __libc_malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
BENCH_ALLOC_HOOK void *operator new(size_t size, const std::nothrow_t &) noexcept {
    bench::allocs_detail::Note();
    return __libc_malloc(size ? size : 1);
}
BENCH_ALLOC_HOOK void *operator new[](size_t size, const std::nothrow_t &) noexcept {
    bench::allocs_detail::Note();
    return __libc_malloc(size ? size : 1);
}
BENCH_ALLOC_HOOK void operator delete(void *p) noexcept { __libc_free(p); }
BENCH_ALLOC_HOOK void operator delete[](void *p) noexcept { __libc_free(p); }
BENCH_ALLOC_HOOK void operator delete(void *p, size_t) noexcept { __libc_free(p); }
BENCH_ALLOC_HOOK void operator delete[](void *p, size_t) noexcept { __libc_free(p); }

#endif
