/* scan.c: the smallest scanning application, in C — open the engine, scan by window message and
 * by callback, print what arrived, close. Against the engine emulator it first does what a device
 * does at boot: it activates the "SDL0:" driver from its registry key (here with a symbol in front
 * of the engine, the driver key's "Scene" value that only the emulator reads).
 *
 * It is built as an application outside this tree is: against <windows.h> (on Linux the installed
 * package's, over the emulation) and the library's header, with L"..." text. The build runs it as a
 * test, and tests/package builds it from the installed files on Linux and with mingw-w64.
 *
 * Exit code 0 when both scans delivered the symbol with its symbology id. */
#include <windows.h>
#include <stdio.h>
#include <string.h>

#include "JQ_Barcode2D_SE4500.h"
/* ActivateDeviceEx and the rest of Windows CE that desktop Windows lacks (jqplatform.dll); on
 * Linux the package's windows.h has brought them already. */
#include "platform/winapi.h"

static HANDLE g_hDecoded;
static int g_nSymbology = -1;
static int g_nLength = -1;
static char g_szText[64];

static void KeepText(int nSymbology, const WCHAR *pszText)
{
    int i;
    for (i = 0; i < (int)sizeof(g_szText) - 1 && pszText != NULL && pszText[i] != 0; ++i)
        g_szText[i] = pszText[i] < 0x80 ? (char)pszText[i] : '?';
    g_szText[i] = 0;
    g_nSymbology = nSymbology;
}

static int JQIMAGER_CALL OnDecode(int nSymbology, const WCHAR *pszText, int nLength)
{
    g_nLength = nLength;
    KeepText(nSymbology, pszText);
    SetEvent(g_hDecoded);
    return 0;
}

static LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_IMAGER_DECODE) {
        KeepText((int)wParam, (const WCHAR *)lParam);
        SetEvent(g_hDecoded);
        return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

static void SetText(HKEY hKey, LPCWSTR pszName, LPCWSTR pszValue)
{
    DWORD cb = 0;
    while (pszValue[cb / sizeof(WCHAR)] != 0)
        cb += sizeof(WCHAR);
    RegSetValueExW(hKey, pszName, 0, REG_SZ, (const BYTE *)pszValue, cb + sizeof(WCHAR));
}

/* The driver key of "SDL0:" and ActivateDeviceEx, as the device manager does at boot; the "Scene"
 * value puts a Code 128 symbol in front of the emulated engine. */
static int BootEmulatedDevice(void)
{
    HKEY hKey = NULL;
    DWORD dwIndex = 0;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Drivers\\BuiltIn\\SDL", 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hKey, NULL) !=
        ERROR_SUCCESS)
        return 0;
    SetText(hKey, L"Dll", L"libjqemulator.dll");
    SetText(hKey, L"Prefix", L"SDL");
    RegSetValueExW(hKey, L"Index", 0, REG_DWORD, (const BYTE *)&dwIndex, sizeof(dwIndex));
    SetText(hKey, L"Scene", L"0x03:ABC123");
    RegCloseKey(hKey);
    return ActivateDeviceEx(L"Drivers\\BuiltIn\\SDL", NULL, 0, NULL) != NULL;
}

/* The message loop until a decode arrived, for at most 5 s. */
static int PumpUntilDecoded(void)
{
    DWORD dwStart = GetTickCount();
    for (;;) {
        MSG msg;
        DWORD dwElapsed = GetTickCount() - dwStart;
        while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (WaitForSingleObject(g_hDecoded, 0) == WAIT_OBJECT_0)
            return 1;
        if (dwElapsed >= 5000)
            return 0;
        MsgWaitForMultipleObjects(1, &g_hDecoded, FALSE, 5000 - dwElapsed, QS_ALLINPUT);
    }
}

static int Delivered(const char *pszHow)
{
    int bOk = g_nSymbology == JQIMAGER_SYMBOLOGY_CODE128 && strcmp(g_szText, "ABC123") == 0;
    if (g_nLength >= 0)
        printf("decoded %s: symbology id %d, %d bytes: %s\n", pszHow, g_nSymbology, g_nLength, g_szText);
    else
        printf("decoded %s: symbology id %d: %s\n", pszHow, g_nSymbology, g_szText);
    g_nSymbology = g_nLength = -1;
    g_szText[0] = 0;
    ResetEvent(g_hDecoded);
    return bOk;
}

int main(void)
{
    WNDCLASSW wc;
    HWND hWnd;
    int nResult, bMessage, bCallback;

    nResult = JQImagerOpen(NULL);
    printf("JQImagerOpen without a driver: %d\n", nResult);
    if (nResult != JQIMAGER_NO_DRIVER)
        return 1;
    if (!BootEmulatedDevice()) {
        printf("the engine emulator could not be activated (error %lu)\n", (unsigned long)GetLastError());
        return 1;
    }
    memset(&wc, 0, sizeof(wc));
    wc.lpfnWndProc = WindowProc;
    wc.lpszClassName = L"JqPackageApp";
    RegisterClassW(&wc);
    hWnd = CreateWindowExW(0, L"JqPackageApp", L"Scan", WS_OVERLAPPED, 0, 0, 240, 320, NULL, NULL, NULL, NULL);
    g_hDecoded = CreateEventW(NULL, TRUE, FALSE, NULL);

    nResult = JQImagerOpen(hWnd);
    printf("JQImagerOpen: %d\n", nResult);
    if (nResult != JQIMAGER_OK)
        return 1;
    JQImagerSetReceiveType(0);
    nResult = JQImagerScanStart(0);
    bMessage = nResult == JQIMAGER_OK && PumpUntilDecoded() && Delivered("by message");

    /* The first scan's worker may still be on its way out: its start is tried again. */
    {
        DWORD dwStart = GetTickCount();
        while ((nResult = JQImagerScanStart((UINT_PTR)OnDecode)) != JQIMAGER_OK && GetTickCount() - dwStart < 2000)
            Sleep(10);
    }
    bCallback = nResult == JQIMAGER_OK && WaitForSingleObject(g_hDecoded, 5000) == WAIT_OBJECT_0 &&
                Delivered("by callback");
    JQImagerClose();
    DestroyWindow(hWnd);
    CloseHandle(g_hDecoded);
    printf(bMessage && bCallback ? "scan done\n" : "nothing was read\n");
    return bMessage && bCallback ? 0 : 1;
}
