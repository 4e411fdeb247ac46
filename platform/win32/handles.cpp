// handles.cpp: the CloseHandle that also releases the compat layer's own handles, and the count of
// the handles it handed out.
#include "internal.h"

using namespace jqplat;
using namespace jqplat::detail;

extern "C" {

BOOL WINAPI JqCeCloseHandle(HANDLE hObject) {
    // Device and queue handles are real handles this layer owns; it closes them itself.
    if (CloseDeviceHandle(hObject)) return TRUE;
    if (CloseQueueHandle(hObject)) return TRUE;
    ForgetEvent(hObject);
    ForgetFile(hObject);
    ForgetThread(hObject);
    return CloseHandle(hObject);
}

} // extern "C"

// The handles this layer handed out (events, threads, files, devices, message queue ends) and has
// not seen closed, as the emulation counts its handle table: not every handle of the process, which
// also holds those a runtime makes for itself when it likes. The mingw-w64 C++ runtime's
// std::mutex, say, makes an event the first time two threads meet at it and keeps it as long as the
// mutex lives: a global mutex thus adds a handle at a moment the thread scheduling picks.
JQ_EXPORT size_t jqplat::OpenHandleCount() {
    return OpenThreadHandles() + OpenEventHandles() + OpenFileHandles() + OpenDeviceHandles() + OpenQueueHandles();
}
