// handles.cpp: the process-wide kernel handle table and CloseHandle.
#include "internal.h"

#include "platform/emulation.h"

namespace jqplat::detail {
namespace {

// Tag 0x4A: kernel handles are 0x4Axxxxxx, far from 0, 1, -1 and typical DWORD payloads.
HandleTable<KernelObject> &Table() {
    // Never destroyed: see ProcessWide state in internal.h.
    static HandleTable<KernelObject> *table = new HandleTable<KernelObject>(0x4A);
    return *table;
}

// GetCurrentThread's pseudo handle, as on desktop Windows.
const HANDLE kCurrentThreadPseudo = (HANDLE)(LONG_PTR)-2;

} // namespace

HANDLE InsertHandle(std::shared_ptr<KernelObject> object) {
    return (HANDLE)Table().Insert(std::move(object));
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
    if (handle == kCurrentThreadPseudo) return CurrentThreadObject();
    return Table().Find((uintptr_t)handle);
}

} // namespace jqplat::detail

using namespace jqplat::detail;

size_t jqplat::OpenHandleCount() { return Table().Size(); }

PLATFORM_API HANDLE WINAPI GetCurrentThread(void) { return kCurrentThreadPseudo; }
PLATFORM_API HANDLE WINAPI GetCurrentProcess(void) { return INVALID_HANDLE_VALUE; }

PLATFORM_API BOOL WINAPI CloseHandle(HANDLE hObject) {
    if (hObject == kCurrentThreadPseudo) return TRUE; // closing a pseudo handle has no effect
    std::shared_ptr<KernelObject> object = Table().Remove((uintptr_t)hObject);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The object goes when its last user lets go: here, or when a wait or a device request that
    // still holds it returns. No table lock is held while it is destroyed.
    object->HandleClosed();
    object.reset();
    return TRUE;
}
