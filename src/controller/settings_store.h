// settings_store.h: SettingsStore — the defaults of the general settings, and the two symbology
// block files in the storage folder ("BarcodeSE4500Enable.dat", "BarcodeSE4500DetailSetting.dat").
//
// Nothing is cached: every file operation looks the folder up again. A block is written to a
// sibling file that then replaces the stored one, so that a failed or interrupted write leaves the
// previous block whole; a file shorter than its block is a failed read.
#ifndef CONTROLLER_SETTINGS_STORE_H
#define CONTROLLER_SETTINGS_STORE_H

#include "JQ_Barcode2D_SE4500.h"
#include "controller/imager_setting.h"

// Units of the storage folder, terminator included; a longer folder counts as absent.
#define STORAGE_FOLDER_UNITS 255

class SettingsStore {
public:
    SettingsStore();
    // Copies the defaults over the whole record, both sound paths included.
    void RestoreGeneralSettings(IMAGER_SETTING *pSetting) const;

    BOOL WriteEnableFile(ModuleSetting setting) const;
    BOOL ReadEnableFile(ModuleSetting *pSetting) const;
    BOOL WriteDetailFile(ModuleDetailSetting setting) const;
    BOOL ReadDetailFile(ModuleDetailSetting *pSetting) const;
    // The folder the files live in, ending as given ("" when none): szFolder receives it.
    void GetStorageFolder(WCHAR szFolder[STORAGE_FOLDER_UNITS]) const;

private:
    BOOL WriteBlock(LPCWSTR pszFileName, const void *pBlock, DWORD cbBlock) const;
    BOOL ReadBlock(LPCWSTR pszFileName, void *pBlock, DWORD cbBlock) const;
    BOOL BuildPath(LPCWSTR pszFileName, LPCWSTR pszSuffix, WCHAR *pszPath, size_t nUnits) const;

    IMAGER_SETTING m_Defaults;
};

#endif
