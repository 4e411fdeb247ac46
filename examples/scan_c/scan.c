/* scan.c: the smallest scanning application, in C — open the engine, scan once, print what the
 * callback received, close. Against the engine emulator it first does what a device does at boot:
 * it activates the "SDL0:" driver from its registry key (here with a symbol in front of the
 * engine, the driver key's "Scene" value that only the emulator reads).
 *
 * Exit code 0 when a barcode was read. */
#include <stdio.h>
#include <string.h>

#include "JQ_Barcode2D_SE4500.h"
#include "platform/winapi.h"

static HANDLE g_hDecoded;

static int JQIMAGER_CALL OnDecode(int nSymbology, const WCHAR *pszText, int nLength)
{
    char szText[128];
    int i;
    for (i = 0; i < (int)sizeof(szText) - 1 && pszText[i] != 0; ++i)
        szText[i] = pszText[i] < 0x80 ? (char)pszText[i] : '?';
    szText[i] = 0;
    printf("decoded: symbology id %d, %d bytes: %s\n", nSymbology, nLength, szText);
    SetEvent(g_hDecoded);
    return 0;
}

static void SetText(HKEY hKey, LPCWSTR pszName, LPCWSTR pszValue)
{
    DWORD cb = 0;
    while (pszValue[cb / sizeof(WCHAR)] != 0)
        cb += sizeof(WCHAR);
    RegSetValueExW(hKey, pszName, 0, REG_SZ, (const BYTE *)pszValue, cb + sizeof(WCHAR));
}

/* Activates the emulated engine as SDL0:, as the device manager does at boot. */
static int BootEmulatedDevice(void)
{
    HKEY hKey = NULL;
    DWORD dwIndex = 0;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, TEXT("Drivers\\BuiltIn\\SDL"), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hKey,
                        NULL) != ERROR_SUCCESS)
        return 0;
    SetText(hKey, TEXT("Dll"), TEXT("libjqemulator.dll"));
    SetText(hKey, TEXT("Prefix"), TEXT("SDL"));
    RegSetValueExW(hKey, TEXT("Index"), 0, REG_DWORD, (const BYTE *)&dwIndex, sizeof(dwIndex));
    SetText(hKey, TEXT("Scene"), TEXT("0x03:ABC123"));
    RegCloseKey(hKey);
    return ActivateDeviceEx(TEXT("Drivers\\BuiltIn\\SDL"), NULL, 0, NULL) != NULL;
}

int main(void)
{
    int nResult = JQImagerOpen(NULL);
    printf("JQImagerOpen without a driver: %d\n", nResult);
    if (nResult != JQIMAGER_NO_DRIVER)
        return 1;

    if (!BootEmulatedDevice()) {
        printf("the engine emulator could not be activated (error %lu)\n", (unsigned long)GetLastError());
        return 1;
    }
    nResult = JQImagerOpen(NULL);
    printf("JQImagerOpen: %d\n", nResult);
    if (nResult != JQIMAGER_OK)
        return 1;

    g_hDecoded = CreateEventW(NULL, FALSE, FALSE, NULL);
    nResult = JQImagerScanStart((UINT_PTR)OnDecode);
    printf("JQImagerScanStart: %d\n", nResult);
    int bRead = nResult == JQIMAGER_OK && WaitForSingleObject(g_hDecoded, 5000) == WAIT_OBJECT_0;
    JQImagerClose();
    CloseHandle(g_hDecoded);
    printf(bRead ? "scan done\n" : "nothing was read\n");
    return bRead ? 0 : 1;
}
