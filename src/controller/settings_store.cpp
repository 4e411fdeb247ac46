// settings_store.cpp: the general-settings defaults, the storage folder and the block files.
#include "controller/settings_store.h"

#include <string.h>

#include "util/wide_text.h"

static const BYTE DEFAULT_SUFFIX2 = 13; // every keystroke or paste delivery ends with Enter
static const INT DEFAULT_TIMEOUT_MS = 3000;

static LPCWSTR const ENABLE_FILE_NAME = TEXT("BarcodeSE4500Enable.dat");
static LPCWSTR const DETAIL_FILE_NAME = TEXT("BarcodeSE4500DetailSetting.dat");
// The sibling a block is written to before it replaces the stored file.
static LPCWSTR const PENDING_SUFFIX = TEXT(".new");
// Folder, longest file name, suffix and terminator.
static const size_t BLOCK_PATH_UNITS = STORAGE_FOLDER_UNITS + 32 + 4 + 1;
static const DWORD USE_LOCAL_SETTING = 1;

SettingsStore::SettingsStore()
{
    memset(&m_Defaults, 0, sizeof(m_Defaults));
    m_Defaults.cSuffix2 = DEFAULT_SUFFIX2;
    m_Defaults.nReceiveType = RECEIVE_MESSAGE;
    m_Defaults.nTimeOut = DEFAULT_TIMEOUT_MS;
    m_Defaults.nSoundTypeGood = SOUND_TYPE_WAVE;
    m_Defaults.nSoundTypeBad = SOUND_TYPE_NONE;
    WideCopy(m_Defaults.szSoundPathGood, JQIMAGER_SOUND_PATH_UNITS, TEXT("\\Nand\\VRAEApp\\VR_BarcodeTray\\JQ_Barcode.wav"));
}

void SettingsStore::RestoreGeneralSettings(IMAGER_SETTING *pSetting) const
{
    memcpy(pSetting, &m_Defaults, sizeof(*pSetting));
}

void SettingsStore::GetStorageFolder(WCHAR szFolder[STORAGE_FOLDER_UNITS]) const
{
    memset(szFolder, 0, STORAGE_FOLDER_UNITS * sizeof(WCHAR));
    HKEY hKey = NULL;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("Quillmark\\Barcode"), 0, KEY_READ, &hKey) == ERROR_SUCCESS) {
        DWORD dwUseLocal = 0;
        DWORD cbData = sizeof(dwUseLocal);
        if (RegQueryValueExW(hKey, TEXT("UseLocalSetting"), NULL, NULL, (LPBYTE)&dwUseLocal, &cbData) !=
            ERROR_SUCCESS)
            dwUseLocal = 0;
        if (dwUseLocal == USE_LOCAL_SETTING) {
            cbData = STORAGE_FOLDER_UNITS * sizeof(WCHAR);
            LONG lResult = RegQueryValueExW(hKey, TEXT("BarcodePath"), NULL, NULL, (LPBYTE)szFolder, &cbData);
            RegCloseKey(hKey);
            // A value that does not fit, terminator included, counts as absent.
            if (lResult != ERROR_SUCCESS || WideLengthBounded(szFolder, STORAGE_FOLDER_UNITS) >= STORAGE_FOLDER_UNITS)
                memset(szFolder, 0, STORAGE_FOLDER_UNITS * sizeof(WCHAR));
            return;
        }
        RegCloseKey(hKey);
    }

    WCHAR szModule[STORAGE_FOLDER_UNITS];
    memset(szModule, 0, sizeof(szModule));
    DWORD nUnits = GetModuleFileNameW(NULL, szModule, STORAGE_FOLDER_UNITS);
    // A name cut to the buffer counts as absent: its folder could be another one.
    if (nUnits == 0 || nUnits >= STORAGE_FOLDER_UNITS)
        return;
    const WCHAR *pLastBackslash = WideFindLast(szModule, '\\');
    if (pLastBackslash == NULL)
        return;
    size_t nFolder = (size_t)(pLastBackslash - szModule) + 1;
    memcpy(szFolder, szModule, nFolder * sizeof(WCHAR));
}

BOOL SettingsStore::BuildPath(LPCWSTR pszFileName, LPCWSTR pszSuffix, WCHAR *pszPath, size_t nUnits) const
{
    WCHAR szFolder[STORAGE_FOLDER_UNITS];
    GetStorageFolder(szFolder);
    // The folder is a plain prefix: a BarcodePath without a closing backslash joins the name.
    size_t nFolder = WideLength(szFolder);
    size_t nName = WideLength(pszFileName);
    size_t nSuffix = pszSuffix != NULL ? WideLength(pszSuffix) : 0;
    if (nFolder + nName + nSuffix + 1 > nUnits)
        return FALSE;
    memcpy(pszPath, szFolder, nFolder * sizeof(WCHAR));
    memcpy(pszPath + nFolder, pszFileName, nName * sizeof(WCHAR));
    if (nSuffix != 0)
        memcpy(pszPath + nFolder + nName, pszSuffix, nSuffix * sizeof(WCHAR));
    pszPath[nFolder + nName + nSuffix] = 0;
    return TRUE;
}

// Moves the pending sibling over the stored file, as one step where the platform has it.
static BOOL ReplaceWithPending(LPCWSTR pszPending, LPCWSTR pszPath)
{
#if defined(_WIN32_WCE)
    // No replacing rename here: a power loss between the two steps leaves the sibling, which the
    // next read takes over.
    DeleteFileW(pszPath);
    return MoveFileW(pszPending, pszPath);
#else
    return MoveFileExW(pszPending, pszPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#endif
}

BOOL SettingsStore::WriteBlock(LPCWSTR pszFileName, const void *pBlock, DWORD cbBlock) const
{
    WCHAR szPath[BLOCK_PATH_UNITS];
    WCHAR szPending[BLOCK_PATH_UNITS];
    if (!BuildPath(pszFileName, NULL, szPath, BLOCK_PATH_UNITS) ||
        !BuildPath(pszFileName, PENDING_SUFFIX, szPending, BLOCK_PATH_UNITS))
        return FALSE;
    HANDLE hFile = CreateFileW(szPending, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD dwWritten = 0;
    BOOL bWritten = WriteFile(hFile, pBlock, cbBlock, &dwWritten, NULL) && dwWritten == cbBlock;
    if (bWritten)
        bWritten = FlushFileBuffers(hFile);
    CloseHandle(hFile);
    if (!bWritten || !ReplaceWithPending(szPending, szPath)) {
        // The stored block stays as it was.
        DeleteFileW(szPending);
        return FALSE;
    }
    return TRUE;
}

// Reads exactly cbBlock bytes of a file into pBlock; FALSE, with pBlock untouched, otherwise.
static BOOL ReadWholeBlock(LPCWSTR pszPath, void *pBlock, DWORD cbBlock)
{
    HANDLE hFile = CreateFileW(pszPath, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    BYTE abBlock[sizeof(ModuleDetailSetting)];
    DWORD dwRead = 0;
    BOOL bRead = cbBlock <= sizeof(abBlock) && ReadFile(hFile, abBlock, cbBlock, &dwRead, NULL) && dwRead == cbBlock;
    CloseHandle(hFile);
    if (bRead)
        memcpy(pBlock, abBlock, cbBlock);
    return bRead;
}

BOOL SettingsStore::ReadBlock(LPCWSTR pszFileName, void *pBlock, DWORD cbBlock) const
{
    WCHAR szPath[BLOCK_PATH_UNITS];
    if (!BuildPath(pszFileName, NULL, szPath, BLOCK_PATH_UNITS))
        return FALSE;
    if (ReadWholeBlock(szPath, pBlock, cbBlock))
        return TRUE;
    if (GetFileAttributesW(szPath) != INVALID_FILE_ATTRIBUTES)
        return FALSE; // there, but short or unreadable
    // No stored file: a complete sibling is a write that lost power before its replace step.
    WCHAR szPending[BLOCK_PATH_UNITS];
    if (!BuildPath(pszFileName, PENDING_SUFFIX, szPending, BLOCK_PATH_UNITS) ||
        !ReadWholeBlock(szPending, pBlock, cbBlock))
        return FALSE;
    ReplaceWithPending(szPending, szPath);
    return TRUE;
}

BOOL SettingsStore::WriteEnableFile(ModuleSetting setting) const
{
    return WriteBlock(ENABLE_FILE_NAME, &setting, sizeof(setting));
}

BOOL SettingsStore::ReadEnableFile(ModuleSetting *pSetting) const
{
    return ReadBlock(ENABLE_FILE_NAME, pSetting, sizeof(*pSetting));
}

BOOL SettingsStore::WriteDetailFile(ModuleDetailSetting setting) const
{
    return WriteBlock(DETAIL_FILE_NAME, &setting, sizeof(setting));
}

BOOL SettingsStore::ReadDetailFile(ModuleDetailSetting *pSetting) const
{
    return ReadBlock(DETAIL_FILE_NAME, pSetting, sizeof(*pSetting));
}
