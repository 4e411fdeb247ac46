// loopback.cpp: the loopback stream driver built into the emulation (prefix "LBK", module
// "jqplatform.dll"), so that tests reach ActivateDeviceEx's real path — registry, module search,
// dlopen, entry points — without a driver of their own. See platform/emulation.h.
#include "internal.h"

#include <atomic>
#include <cstring>

#include "platform/emulation.h"

namespace {

struct LoopbackDevice {
    std::u16string initContext;
    LPCVOID busContext;
};

std::atomic<LONG> g_liveDevices{0};

} // namespace

PLATFORM_API DWORD_PTR LBK_Init(LPCWSTR pContext, LPCVOID lpvBusContext) {
    ++g_liveDevices;
    return reinterpret_cast<DWORD_PTR>(new LoopbackDevice{jqplat::detail::Wide(pContext), lpvBusContext});
}

PLATFORM_API BOOL LBK_Deinit(DWORD_PTR hDeviceContext) {
    delete reinterpret_cast<LoopbackDevice *>(hDeviceContext);
    --g_liveDevices;
    return TRUE;
}

// The open context is the device context: the loopback keeps nothing per open.
PLATFORM_API DWORD_PTR LBK_Open(DWORD_PTR hDeviceContext, DWORD, DWORD) { return hDeviceContext; }

PLATFORM_API BOOL LBK_Close(DWORD_PTR) { return TRUE; }

PLATFORM_API BOOL LBK_IOControl(DWORD_PTR hOpenContext, DWORD dwCode, PBYTE pBufIn, DWORD dwLenIn, PBYTE pBufOut,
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
        LONG live = g_liveDevices;
        answer.assign(reinterpret_cast<const char *>(&live), sizeof live);
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (pdwActualOut) *pdwActualOut = DWORD(answer.size());
    if (dwLenOut < answer.size() || (!pBufOut && !answer.empty())) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    if (!answer.empty()) std::memcpy(pBufOut, answer.data(), answer.size());
    return TRUE;
}
