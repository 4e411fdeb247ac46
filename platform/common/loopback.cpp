// loopback.cpp: the loopback stream driver built into jqplatform on both targets (prefix "LBK",
// module "jqplatform.dll"), so that tests reach ActivateDeviceEx's real path — registry, module
// search, loading, entry points — without a driver of their own. Its IOControl codes are those of
// platform/emulation.h. Only Win32 calls: the same source serves Linux and Windows.
#if defined(_WIN32)
// Part of jqplatform.dll itself (the build defines JQPLATFORM_BUILDING): the desktop calls
// without redirection.
#define JQ_CE_COMPAT_NO_REDIRECT
#endif

#include <string.h>

#include <string>

#include "platform/emulation.h"
#include "platform/winapi.h"

#if defined(_WIN32)
#define LOOPBACK_ENTRY extern "C" __declspec(dllexport)
#else
#define LOOPBACK_ENTRY PLATFORM_API
#endif

namespace {

struct LoopbackDevice {
    std::basic_string<WCHAR> initContext;
    LPCVOID busContext;
};

LONG volatile g_liveDevices = 0;

} // namespace

LOOPBACK_ENTRY DWORD_PTR LBK_Init(LPCWSTR pContext, LPCVOID lpvBusContext) {
    InterlockedIncrement(&g_liveDevices);
    return reinterpret_cast<DWORD_PTR>(
        new LoopbackDevice{pContext ? std::basic_string<WCHAR>(pContext) : std::basic_string<WCHAR>(), lpvBusContext});
}

LOOPBACK_ENTRY BOOL LBK_Deinit(DWORD_PTR hDeviceContext) {
    delete reinterpret_cast<LoopbackDevice *>(hDeviceContext);
    InterlockedDecrement(&g_liveDevices);
    return TRUE;
}

// The open context is the device context: the loopback keeps nothing per open.
LOOPBACK_ENTRY DWORD_PTR LBK_Open(DWORD_PTR hDeviceContext, DWORD, DWORD) { return hDeviceContext; }

LOOPBACK_ENTRY BOOL LBK_Close(DWORD_PTR) { return TRUE; }

LOOPBACK_ENTRY BOOL LBK_IOControl(DWORD_PTR hOpenContext, DWORD dwCode, PBYTE pBufIn, DWORD dwLenIn, PBYTE pBufOut,
                                  DWORD dwLenOut, PDWORD pdwActualOut) {
    auto *device = reinterpret_cast<LoopbackDevice *>(hOpenContext);
    std::string answer;
    if (dwCode == jqplat::kLoopbackEcho) {
        answer.assign(reinterpret_cast<const char *>(pBufIn), pBufIn ? dwLenIn : 0);
    } else if (dwCode == jqplat::kLoopbackInitContext) {
        answer.assign(reinterpret_cast<const char *>(device->initContext.c_str()),
                      (device->initContext.size() + 1) * sizeof(WCHAR));
    } else if (dwCode == jqplat::kLoopbackBusContext) {
        answer.assign(reinterpret_cast<const char *>(&device->busContext), sizeof device->busContext);
    } else if (dwCode == jqplat::kLoopbackLiveDevices) {
        LONG live = InterlockedCompareExchange(&g_liveDevices, 0, 0);
        answer.assign(reinterpret_cast<const char *>(&live), sizeof live);
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (pdwActualOut) *pdwActualOut = (DWORD)answer.size();
    if (dwLenOut < answer.size() || (!pBufOut && !answer.empty())) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    if (!answer.empty()) memcpy(pBufOut, answer.data(), answer.size());
    return TRUE;
}
