// heap.cpp: LocalAlloc, LocalFree and LocalSize of the emulation, and GlobalAlloc / GlobalFree over
// the same heap, as Windows CE has one heap for both.
//
// Each block carries a small header with its requested size (LocalSize answers it) and a mark that
// lets LocalFree refuse a pointer it never handed out, as Windows does for a bad handle, instead of
// corrupting the host heap. A count of live blocks lets tests see who frees what.
#include "internal.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/emulation.h"

namespace {

constexpr uint64_t kLiveMark = 0x4A514C4F43414C31ull; // "JQLOCAL1"
constexpr uint64_t kFreeMark = 0x4A514652454544ull;

struct alignas(16) Header {
    uint64_t mark;
    SIZE_T size;
};


Header *HeaderOf(HLOCAL mem) {
    if (!mem || (uintptr_t(mem) & 15) != 0) return nullptr;
    Header *header = static_cast<Header *>(mem) - 1;
    return header->mark == kLiveMark ? header : nullptr;
}

} // namespace

PLATFORM_API HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes) {
    if (FAIL_THIS_CALL(kCallLocalHeap)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    if (uBytes > SIZE_T(-1) - sizeof(Header)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    void *block = (uFlags & LMEM_ZEROINIT) ? std::calloc(1, sizeof(Header) + uBytes)
                                           : std::malloc(sizeof(Header) + uBytes);
    if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    Header *header = static_cast<Header *>(block);
    header->mark = kLiveMark;
    header->size = uBytes;
    jqplat::detail::CountLocalBlock(1);
    // Moveable blocks (LHND) are fixed here: the handle is the pointer, which LocalLock would give.
    return header + 1;
}

PLATFORM_API HLOCAL WINAPI LocalFree(HLOCAL hMem) {
    if (!hMem) return NULL;
    Header *header = HeaderOf(hMem);
    if (!header) {
        SetLastError(ERROR_INVALID_HANDLE);
        return hMem; // failure: the handle comes back
    }
    header->mark = kFreeMark;
    std::free(header);
    jqplat::detail::CountLocalBlock(-1);
    return NULL;
}

PLATFORM_API SIZE_T WINAPI LocalSize(HLOCAL hMem) {
    Header *header = HeaderOf(hMem);
    if (!header) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return header->size;
}

PLATFORM_API HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
    // The GMEM_ flags have the values of the LMEM_ ones.
    return LocalAlloc(uFlags, dwBytes);
}

PLATFORM_API HGLOBAL WINAPI GlobalFree(HGLOBAL hMem) { return LocalFree(hMem); }

LONG jqplat::LocalHeapBlocks() { return LONG(jqplat::LocalBlockCount()); }
