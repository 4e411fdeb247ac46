// exports_session.cpp: the session, scanning and output-setting exports — thin wrappers over the
// controller that turn its results into the API's return codes. A NULL where a call writes its
// answer is refused with JQIMAGER_FAIL.
#include "JQ_Barcode2D_SE4500.h"
#include "controller/imager_app.h"
#include "diag/dll_log.h"

// Wraps the controller for C callers: each export makes its call on the object ImagerApp() gives
// and maps the outcome to an API code. Opening and starting a scan sort several outcomes, while
// calls whose controller method reports nothing answer JQIMAGER_OK. The window, receive type,
// affixes, key delay and sounds set here steer ProcDecodeMessage, which takes the settings once
// per delivery, so a change made during one applies from the next.
static CSE4500_SW *Controller()
{
    return ImagerApp().Controller();
}

static int ResultOf(BOOL bOk)
{
    return bOk ? JQIMAGER_OK : JQIMAGER_FAIL;
}

// The prefix and suffix exports, one character each.
static int SetAffix(int nAffix, int nChar)
{
    // Only the low byte is kept: 0x141 is stored as 0x41.
    Controller()->SetAffix(nAffix, (BYTE)(nChar & 0xFF));
    return JQIMAGER_OK;
}

static int GetAffix(int nAffix, BYTE *pcChar)
{
    if (pcChar == NULL)
        return JQIMAGER_FAIL;
    *pcChar = Controller()->GetAffix(nAffix);
    return JQIMAGER_OK;
}

extern "C" {

JQIMAGER_API int JQIMAGER_CALL JQImagerOpen(HWND hWnd)
{
    switch (Controller()->Open(TRUE)) {
    case ATTACH_OK:
        // A NULL window skips the call and leaves the current one in place, whereas
        // JQImagerSetWindow passes NULL on.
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
    // A scan callback may get here: ProcDecodeMessage compares the session number after the
    // callback and ends the delivery without feedback if it changed.
    Controller()->Close(TRUE);
    return JQIMAGER_OK;
}

// A uCallback of 0 or 1 means no callback, and decodes then go out by the receive type. Any other
// value is called as a JQIMAGER_DECODE_CALLBACK, so it must stay valid while scanning. The text it
// receives lies in a slot that later decodes reuse.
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

// With the message receive type, this window is posted WM_IMAGER_DECODE with the symbology id in
// wParam and the text pointer in lParam.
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
    *pnType = Controller()->GetReceiveType();
    return JQIMAGER_OK;
}

// Prefixes go out before the text, for keystrokes and paste only. A first byte of Shift, Control
// or Alt (0x10 to 0x12) turns the pair into a chord: 0x11 then 0x41 presses Ctrl+A. Otherwise a 0
// byte sends nothing.
JQIMAGER_API int JQIMAGER_CALL JQImagerSetPrefix1(int nChar)
{
    return SetAffix(AFFIX_PREFIX1, nChar);
}

JQIMAGER_API int JQIMAGER_CALL JQImagerSetPrefix2(int nChar)
{
    return SetAffix(AFFIX_PREFIX2, nChar);
}

// Sent after the text under the same pair rules as the prefixes; 0x0D here presses Enter after
// each decode.
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSuffix1(int nChar)
{
    return SetAffix(AFFIX_SUFFIX1, nChar);
}

JQIMAGER_API int JQIMAGER_CALL JQImagerSetSuffix2(int nChar)
{
    return SetAffix(AFFIX_SUFFIX2, nChar);
}

JQIMAGER_API int JQIMAGER_CALL JQImagerGetPrefix1(BYTE *pcChar)
{
    return GetAffix(AFFIX_PREFIX1, pcChar);
}

JQIMAGER_API int JQIMAGER_CALL JQImagerGetPrefix2(BYTE *pcChar)
{
    return GetAffix(AFFIX_PREFIX2, pcChar);
}

JQIMAGER_API int JQIMAGER_CALL JQImagerGetSuffix1(BYTE *pcChar)
{
    return GetAffix(AFFIX_SUFFIX1, pcChar);
}

JQIMAGER_API int JQIMAGER_CALL JQImagerGetSuffix2(BYTE *pcChar)
{
    return GetAffix(AFFIX_SUFFIX2, pcChar);
}

// Typing sleeps for the resulting delay after each character, and twice for one that needs Shift.
JQIMAGER_API int JQIMAGER_CALL JQImagerSetDelay(int nPreset, int nCustomMs)
{
    Controller()->SetKeyDelay(nPreset, nCustomMs);
    return JQIMAGER_OK;
}

JQIMAGER_API int JQIMAGER_CALL JQImagerGetDelay(int *pnPreset, int *pnCustomMs)
{
    // Both pointers are checked first, so a NULL in either leaves the other's target unwritten.
    if (pnPreset == NULL || pnCustomMs == NULL)
        return JQIMAGER_FAIL;
    Controller()->GetKeyDelay(pnPreset, pnCustomMs);
    return JQIMAGER_OK;
}

JQIMAGER_API int JQIMAGER_CALL JQImagerSetSoundType(int nSelect, int nType)
{
    // A stored type that PlayFeedback does not know gives no sound or pulse, though a good read
    // still flashes the front LED.
    Controller()->SetSoundType(nSelect, nType);
    return JQIMAGER_OK;
}

JQIMAGER_API int JQIMAGER_CALL JQImagerGetSoundType(int nSelect, int *pnType)
{
    if (pnType == NULL)
        return JQIMAGER_FAIL;
    Controller()->GetSoundType(nSelect, pnType);
    return JQIMAGER_OK;
}

JQIMAGER_API int JQIMAGER_CALL JQImagerSetSoundPath(int nSelect, LPCWSTR pszPath)
{
    if (pszPath == NULL)
        return JQIMAGER_FAIL;
    return ResultOf(Controller()->SetSoundPath(nSelect, pszPath));
}

// No buffer length is passed, so the caller must provide room for the whole stored path and its
// terminator.
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSoundPath(int nSelect, LPWSTR pszPath)
{
    if (pszPath == NULL)
        return JQIMAGER_FAIL;
    Controller()->GetSoundPath(nSelect, pszPath);
    return JQIMAGER_OK;
}

} // extern "C"
