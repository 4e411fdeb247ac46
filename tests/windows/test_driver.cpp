// test_driver.cpp: a stream driver DLL ("TST") for the device-manager checks: it echoes, and counts its calls.
#include "platform/winapi.h"

#include <string.h>

namespace {
LONG g_init, g_deinit, g_open, g_close;
WCHAR g_context[MAX_PATH];
} // namespace

extern "C" {

__declspec(dllexport) DWORD_PTR TST_Init(LPCWSTR pContext, LPCVOID) {
    InterlockedIncrement(&g_init);
    wcsncpy(g_context, pContext ? pContext : L"", MAX_PATH - 1);
    return 0x5000;
}

__declspec(dllexport) BOOL TST_Deinit(DWORD_PTR device) {
    InterlockedIncrement(&g_deinit);
    return device == 0x5000;
}

__declspec(dllexport) DWORD_PTR TST_Open(DWORD_PTR device, DWORD access, DWORD share) {
    // A distinct context per open, derived from the device context, so that a mix-up shows.
    return device + 0x10 * (DWORD_PTR)InterlockedIncrement(&g_open);
}

__declspec(dllexport) BOOL TST_Close(DWORD_PTR) {
    InterlockedIncrement(&g_close);
    return TRUE;
}

// 1: the input bytes reversed, preceded by the low byte of the open context.
// 2: the context string Init was given.
// other: refused with ERROR_NOT_SUPPORTED.
__declspec(dllexport) BOOL TST_IOControl(DWORD_PTR open, DWORD code, PBYTE in, DWORD inLen, PBYTE out,
                                         DWORD outLen, PDWORD actual) {
    if (code == 1 && outLen >= inLen + 1) {
        out[0] = (BYTE)open;
        for (DWORD i = 0; i < inLen; ++i) out[1 + i] = in[inLen - 1 - i];
        *actual = inLen + 1;
        return TRUE;
    }
    if (code == 2) {
        DWORD bytes = (DWORD)((wcslen(g_context) + 1) * sizeof(WCHAR));
        if (outLen < bytes) return FALSE;
        memcpy(out, g_context, bytes);
        *actual = bytes;
        return TRUE;
    }
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

// Init, Deinit, Open, Close counts, for the checks.
__declspec(dllexport) void TST_Counts(LONG counts[4]) {
    counts[0] = g_init;
    counts[1] = g_deinit;
    counts[2] = g_open;
    counts[3] = g_close;
}

} // extern "C"
