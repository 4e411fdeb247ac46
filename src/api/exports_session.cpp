// exports_session.cpp: the session, scanning and output-setting exports — thin wrappers over the
// controller that turn its results into the API's return codes. A NULL where a call writes its
// answer is refused with JQIMAGER_FAIL.
#include "JQ_Barcode2D_SE4500.h"
#include "controller/imager_app.h"
#include "diag/dll_log.h"
#include "util/wide_text.h"

static CSE4500_SW *Controller()
{
    return ImagerApp().Controller();
}

static int ResultOf(BOOL bOk)
{
    return bOk ? JQIMAGER_OK : JQIMAGER_FAIL;
}

// Key delay presets of JQImagerSetDelay / JQImagerGetDelay: {preset, milliseconds}; preset 4
// takes the custom value.
struct KEY_DELAY_PRESET {
    int nPreset;
    int nMilliseconds;
};
static const KEY_DELAY_PRESET s_KeyDelayPresets[] = {{0, 0}, {1, 100}, {2, 10}, {3, 1}};
static const int KEY_DELAY_CUSTOM = 4;
static const int KEY_DELAY_MAX_MS = 1000;

static const int SELECT_GOOD = 1;
static const int SELECT_BAD = 0;

extern "C" {

JQIMAGER_API int JQIMAGER_CALL JQImagerOpen(HWND hWnd)
{
    switch (Controller()->Open(TRUE)) {
    case ATTACH_OK:
        if (hWnd != NULL)
            Controller()->SetWindow(hWnd);
        return JQIMAGER_OK;
    case ATTACH_NO_DRIVER:
        return JQIMAGER_NO_DRIVER;
    case ATTACH_NO_SCANNER:
        return JQIMAGER_NO_ENGINE;
    default:
        return JQIMAGER_ATTACH_FAILED;
    }
}

JQIMAGER_API int JQIMAGER_CALL JQImagerClose(void)
{
    Controller()->Close(TRUE);
    return JQIMAGER_OK;
}

JQIMAGER_API int JQIMAGER_CALL JQImagerScanStart(UINT_PTR uCallback)
{
    // Its codes are 1 and -1: a preview or a capture holding the engine is a refusal like any other,
    // and the log tells which.
    switch (Controller()->ScanStart(uCallback)) {
    case SCAN_STARTED:
        return JQIMAGER_OK;
    case PREVIEW_RUNNING:
        DllLog(TEXT("JQImagerScanStart: a preview is running\r\n"));
        return JQIMAGER_FAIL;
    case PREVIEW_CAPTURING:
        DllLog(TEXT("JQImagerScanStart: a still capture is in progress\r\n"));
        return JQIMAGER_FAIL;
    default:
        return JQIMAGER_FAIL;
    }
}

JQIMAGER_API int JQIMAGER_CALL JQImagerScanStop(void)
{
    return ResultOf(Controller()->ScanStop());
}

JQIMAGER_API int JQIMAGER_CALL JQImagerSetWindow(HWND hWnd)
{
    Controller()->SetWindow(hWnd);
    return JQIMAGER_OK;
}

JQIMAGER_API int JQIMAGER_CALL JQImagerSetReceiveType(int nType)
{
    return ResultOf(Controller()->SetReceiveType(nType));
}

JQIMAGER_API int JQIMAGER_CALL JQImagerGetReceiveType(int *pnType)
{
    if (pnType == NULL)
        return JQIMAGER_FAIL;
    *pnType = Controller()->Setting().nReceiveType;
    return JQIMAGER_OK;
}

JQIMAGER_API int JQIMAGER_CALL JQImagerSetPrefix1(int nChar)
{
    Controller()->SetSettingCharacter(&IMAGER_SETTING::cPrefix1, (BYTE)(nChar & 0xFF));
    return JQIMAGER_OK;
}

JQIMAGER_API int JQIMAGER_CALL JQImagerSetPrefix2(int nChar)
{
    Controller()->SetSettingCharacter(&IMAGER_SETTING::cPrefix2, (BYTE)(nChar & 0xFF));
    return JQIMAGER_OK;
}

JQIMAGER_API int JQIMAGER_CALL JQImagerSetSuffix1(int nChar)
{
    Controller()->SetSettingCharacter(&IMAGER_SETTING::cSuffix1, (BYTE)(nChar & 0xFF));
    return JQIMAGER_OK;
}

JQIMAGER_API int JQIMAGER_CALL JQImagerSetSuffix2(int nChar)
{
    Controller()->SetSettingCharacter(&IMAGER_SETTING::cSuffix2, (BYTE)(nChar & 0xFF));
    return JQIMAGER_OK;
}

JQIMAGER_API int JQIMAGER_CALL JQImagerGetPrefix1(BYTE *pcChar)
{
    if (pcChar == NULL)
        return JQIMAGER_FAIL;
    *pcChar = Controller()->Setting().cPrefix1;
    return JQIMAGER_OK;
}

JQIMAGER_API int JQIMAGER_CALL JQImagerGetPrefix2(BYTE *pcChar)
{
    if (pcChar == NULL)
        return JQIMAGER_FAIL;
    *pcChar = Controller()->Setting().cPrefix2;
    return JQIMAGER_OK;
}

JQIMAGER_API int JQIMAGER_CALL JQImagerGetSuffix1(BYTE *pcChar)
{
    if (pcChar == NULL)
        return JQIMAGER_FAIL;
    *pcChar = Controller()->Setting().cSuffix1;
    return JQIMAGER_OK;
}

JQIMAGER_API int JQIMAGER_CALL JQImagerGetSuffix2(BYTE *pcChar)
{
    if (pcChar == NULL)
        return JQIMAGER_FAIL;
    *pcChar = Controller()->Setting().cSuffix2;
    return JQIMAGER_OK;
}

JQIMAGER_API int JQIMAGER_CALL JQImagerSetDelay(int nPreset, int nCustomMs)
{
    if (nCustomMs < 0 || nCustomMs > KEY_DELAY_MAX_MS)
        return JQIMAGER_OK;
    if (nPreset == KEY_DELAY_CUSTOM) {
        Controller()->SetSettingNumber(&IMAGER_SETTING::nKeyDelay, nCustomMs);
        return JQIMAGER_OK;
    }
    for (size_t i = 0; i < sizeof(s_KeyDelayPresets) / sizeof(s_KeyDelayPresets[0]); ++i) {
        if (s_KeyDelayPresets[i].nPreset == nPreset) {
            Controller()->SetSettingNumber(&IMAGER_SETTING::nKeyDelay, s_KeyDelayPresets[i].nMilliseconds);
            break;
        }
    }
    return JQIMAGER_OK;
}

JQIMAGER_API int JQIMAGER_CALL JQImagerGetDelay(int *pnPreset, int *pnCustomMs)
{
    if (pnPreset == NULL || pnCustomMs == NULL)
        return JQIMAGER_FAIL;
    int nDelay = Controller()->Setting().nKeyDelay;
    for (size_t i = 0; i < sizeof(s_KeyDelayPresets) / sizeof(s_KeyDelayPresets[0]); ++i) {
        if (s_KeyDelayPresets[i].nMilliseconds == nDelay) {
            *pnPreset = s_KeyDelayPresets[i].nPreset;
            return JQIMAGER_OK;
        }
    }
    *pnPreset = KEY_DELAY_CUSTOM;
    *pnCustomMs = nDelay;
    return JQIMAGER_OK;
}

JQIMAGER_API int JQIMAGER_CALL JQImagerSetSoundType(int nSelect, int nType)
{
    if (nSelect == SELECT_GOOD)
        Controller()->SetSettingNumber(&IMAGER_SETTING::nSoundTypeGood, nType);
    else if (nSelect == SELECT_BAD)
        Controller()->SetSettingNumber(&IMAGER_SETTING::nSoundTypeBad, nType);
    return JQIMAGER_OK;
}

JQIMAGER_API int JQIMAGER_CALL JQImagerGetSoundType(int nSelect, int *pnType)
{
    if (pnType == NULL)
        return JQIMAGER_FAIL;
    if (nSelect == SELECT_GOOD)
        *pnType = Controller()->Setting().nSoundTypeGood;
    else if (nSelect == SELECT_BAD)
        *pnType = Controller()->Setting().nSoundTypeBad;
    return JQIMAGER_OK;
}

JQIMAGER_API int JQIMAGER_CALL JQImagerSetSoundPath(int nSelect, LPCWSTR pszPath)
{
    if (pszPath == NULL)
        return JQIMAGER_FAIL;
    WCHAR (IMAGER_SETTING::*pField)[SOUND_PATH_UNITS] = NULL;
    if (nSelect == SELECT_GOOD)
        pField = &IMAGER_SETTING::szSoundPathGood;
    else if (nSelect == SELECT_BAD)
        pField = &IMAGER_SETTING::szSoundPathBad;
    if (pField == NULL)
        return JQIMAGER_OK;
    // A path that does not fit the field is refused, not cut: a cut path names another file.
    if (WideLengthBounded(pszPath, SOUND_PATH_UNITS) >= SOUND_PATH_UNITS)
        return JQIMAGER_FAIL;
    Controller()->SetSettingPath(pField, pszPath);
    return JQIMAGER_OK;
}

JQIMAGER_API int JQIMAGER_CALL JQImagerGetSoundPath(int nSelect, LPWSTR pszPath)
{
    if (pszPath == NULL)
        return JQIMAGER_FAIL;
    if (nSelect == SELECT_GOOD)
        WideCopy(pszPath, SOUND_PATH_UNITS, Controller()->Setting().szSoundPathGood);
    else if (nSelect == SELECT_BAD)
        WideCopy(pszPath, SOUND_PATH_UNITS, Controller()->Setting().szSoundPathBad);
    return JQIMAGER_OK;
}

} // extern "C"
