// driver_debug.cpp: the driver debug settings step run at library load.
#include "diag/driver_debug.h"

#include <string.h>

#include "diag/dll_log.h"
#include "platform/winapi.h"
#include "util/wide_text.h"

// DebugMode values the driver understands.
enum DRIVER_DEBUG_MODE {
    DRIVER_DEBUG_NONE = 0,
    DRIVER_DEBUG_SERIAL = 1,
    DRIVER_DEBUG_FILE = 2
};

static const DWORD DRIVER_DEBUG_LEVEL = 0x60;
// DebugFile is stored as a whole 256-unit buffer (512 bytes), as the driver expects to read it.
static const DWORD DRIVER_DEBUG_FILE_UNITS = 256;

// Tests for presence only: OPEN_EXISTING never creates the marker, and the handle is closed again
// unread. With share mode 0, a marker that another program holds open counts as absent.
static BOOL CanOpenMarker(LPCWSTR pszName)
{
    HANDLE hFile = CreateFileW(pszName, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    CloseHandle(hFile);
    return TRUE;
}

void WriteDriverDebugSettings()
{
    BOOL bSerialSuccess = CanOpenMarker(TEXT("DumpSerial.dat"));
    BOOL bFileSuccess = CanOpenMarker(TEXT("DumpFile.dat"));
    DllLog(TEXT("bSerialSuccess : %d\r\n"), bSerialSuccess);
    DllLog(TEXT("bFileSuccess : %d\r\n"), bFileSuccess);

    DWORD dwMode = DRIVER_DEBUG_NONE;
    // Serial wins when both markers exist: both give 1, DumpFile.dat alone gives 2, neither leaves
    // 0.
    if (bSerialSuccess)
        dwMode = DRIVER_DEBUG_SERIAL;
    else if (bFileSuccess)
        dwMode = DRIVER_DEBUG_FILE;

    HKEY hKey = NULL;
    DWORD dwDisposition = 0;
    // Creates the key when it is missing. On failure nothing is written, so values from an earlier
    // load stay in force.
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, TEXT("Software\\Motorola Scanner\\Software Decode"), 0, NULL, 0, KEY_ALL_ACCESS,
                        NULL, &hKey, &dwDisposition) != ERROR_SUCCESS)
        return;

    WCHAR szDebugFile[DRIVER_DEBUG_FILE_UNITS];
    // All 512 bytes go into the registry, so the units after the 15-character name must be zero,
    // not leftover stack contents.
    memset(szDebugFile, 0, sizeof(szDebugFile));
    WideCopy(szDebugFile, DRIVER_DEBUG_FILE_UNITS, TEXT("SDLDebugLog.txt"));
    RegSetValueExW(hKey, TEXT("DebugFile"), 0, REG_SZ, (const BYTE *)szDebugFile, sizeof(szDebugFile));
    DWORD dwLevel = DRIVER_DEBUG_LEVEL;
    RegSetValueExW(hKey, TEXT("DebugLevel"), 0, REG_DWORD, (const BYTE *)&dwLevel, sizeof(dwLevel));
    // Written for mode 0 too, so that removing the markers replaces a mode stored by an earlier
    // load.
    RegSetValueExW(hKey, TEXT("DebugMode"), 0, REG_DWORD, (const BYTE *)&dwMode, sizeof(dwMode));
    RegCloseKey(hKey);
}
