// delivery.cpp: ProcDecodeMessage — a decode becomes UTF-16 text and a symbology id and reaches
// the application by callback, window message, keystrokes or clipboard paste.
#include "controller/se4500_sw.h"

#include <string.h>

#include "diag/dll_log.h"
#include "util/wide_text.h"

// Key-event flags as Windows CE reads them.
static const DWORD KEY_DOWN_SILENT = KEYEVENTF_SILENT;
static const DWORD KEY_UP = KEYEVENTF_KEYUP;
static const DWORD KEY_UP_SILENT = KEYEVENTF_KEYUP | KEYEVENTF_SILENT;
static const BYTE VK_V_KEY = 0x56;
// Text units below this are typed as keys of the US layout; the others as characters of their own.
static const WCHAR FIRST_UNIT_WITHOUT_KEY = 0x80;
static const BYTE CHARACTER_DEL = 0x7F;
// PostKeybdMessage's window for the one with the keyboard focus.
static const HWND KEYBOARD_FOCUS_WINDOW = (HWND)(LONG_PTR)-1;

// Engine code type -> delivered symbology id. Code types not listed are delivered as id 0.
struct SYMBOLOGY_PAIR {
    BYTE bCodeType;
    BYTE bSymbology;
};
static const SYMBOLOGY_PAIR s_SymbologyMap[] = {
    {0x01, 12}, {0x02, 6}, {0x03, 9}, {0x04, 59}, {0x05, 21}, {0x06, 22},
    {0x07, 14}, {0x08, 43}, {0x09, 53}, {0x0A, 19}, {0x0B, 20}, {0x0C, 8},
    {0x0D, 13}, {0x0E, 29}, {0x0F, 49}, {0x10, 45}, {0x11, 32}, {0x12, 10},
    {0x13, 60}, {0x14, 61}, {0x15, 62}, {0x16, 63}, {0x17, 16}, {0x18, 64},
    {0x19, 65}, {0x1A, 28}, {0x1B, 17}, {0x1C, 37}, {0x1D, 66}, {0x1E, 67},
    {0x1F, 33}, {0x20, 11}, {0x21, 68}, {0x22, 24}, {0x23, 1}, {0x24, 18},
    {0x25, 26}, {0x26, 69}, {0x27, 70}, {0x28, 71}, {0x29, 72}, {0x2C, 73},
    {0x2D, 2}, {0x2E, 74}, {0x30, 75}, {0x31, 76}, {0x32, 77}, {0x34, 46},
    {0x35, 78}, {0x36, 79}, {0x37, 80}, {0x38, 81}, {0x39, 52}, {0x48, 82},
    {0x49, 83}, {0x4A, 84}, {0x4B, 85}, {0x50, 86}, {0x51, 87}, {0x52, 88},
    {0x53, 89}, {0x54, 90}, {0x55, 91}, {0x56, 92}, {0x57, 93}, {0x58, 94},
    {0x59, 95}, {0x5A, 41}, {0x61, 96}, {0x62, 97}, {0x63, 98}, {0x64, 99},
    {0x65, 100}, {0x66, 101}, {0x67, 102}, {0x68, 103}, {0x69, 104}, {0x72, 5},
    {0x73, 25}, {0x88, 105}, {0x89, 106}, {0x8A, 107}, {0x8B, 108}, {0x90, 109},
    {0x9A, 110}, {0xB4, 111}, {0xB7, 56},
};

// Printable characters 0x20 to 0x7E -> {virtual key, Shift} of a US keyboard. Every other
// character is sent as its own code, without Shift.
struct KEY_STROKE {
    BYTE bVirtualKey;
    BYTE bShift;
};
static const BYTE FIRST_PRINTABLE = 0x20;
static const BYTE LAST_PRINTABLE = 0x7E;
static const KEY_STROKE s_PrintableKeys[LAST_PRINTABLE - FIRST_PRINTABLE + 1] = {
    {0x20, 0}, {0x31, 1}, {0xDE, 1}, {0x33, 1}, {0x34, 1}, {0x35, 1},  // 0x20-0x25
    {0x37, 1}, {0xDE, 0}, {0x39, 1}, {0x30, 1}, {0x38, 1}, {0xBB, 1},  // 0x26-0x2B
    {0xBC, 0}, {0xBD, 0}, {0xBE, 0}, {0xBF, 0}, {0x30, 0}, {0x31, 0},  // 0x2C-0x31
    {0x32, 0}, {0x33, 0}, {0x34, 0}, {0x35, 0}, {0x36, 0}, {0x37, 0},  // 0x32-0x37
    {0x38, 0}, {0x39, 0}, {0xBA, 1}, {0xBA, 0}, {0xBC, 1}, {0xBB, 0},  // 0x38-0x3D
    {0xBE, 1}, {0xBF, 1}, {0x32, 1}, {0x41, 1}, {0x42, 1}, {0x43, 1},  // 0x3E-0x43
    {0x44, 1}, {0x45, 1}, {0x46, 1}, {0x47, 1}, {0x48, 1}, {0x49, 1},  // 0x44-0x49
    {0x4A, 1}, {0x4B, 1}, {0x4C, 1}, {0x4D, 1}, {0x4E, 1}, {0x4F, 1},  // 0x4A-0x4F
    {0x50, 1}, {0x51, 1}, {0x52, 1}, {0x53, 1}, {0x54, 1}, {0x55, 1},  // 0x50-0x55
    {0x56, 1}, {0x57, 1}, {0x58, 1}, {0x59, 1}, {0x5A, 1}, {0xDB, 0},  // 0x56-0x5B
    {0xDC, 0}, {0xDD, 0}, {0x36, 1}, {0xBD, 1}, {0xC0, 0}, {0x41, 0},  // 0x5C-0x61
    {0x42, 0}, {0x43, 0}, {0x44, 0}, {0x45, 0}, {0x46, 0}, {0x47, 0},  // 0x62-0x67
    {0x48, 0}, {0x49, 0}, {0x4A, 0}, {0x4B, 0}, {0x4C, 0}, {0x4D, 0},  // 0x68-0x6D
    {0x4E, 0}, {0x4F, 0}, {0x50, 0}, {0x51, 0}, {0x52, 0}, {0x53, 0},  // 0x6E-0x73
    {0x54, 0}, {0x55, 0}, {0x56, 0}, {0x57, 0}, {0x58, 0}, {0x59, 0},  // 0x74-0x79
    {0x5A, 0}, {0xDB, 1}, {0xDC, 1}, {0xDD, 1}, {0xC0, 1},  // 0x7A-0x7E
};

INT CSE4500_SW::MapSymbology(BYTE bCodeType)
{
    for (size_t i = 0; i < sizeof(s_SymbologyMap) / sizeof(s_SymbologyMap[0]); ++i) {
        if (s_SymbologyMap[i].bCodeType == bCodeType)
            return s_SymbologyMap[i].bSymbology;
    }
    DllLog(TEXT("***** OTHER SYMBOLOGY : [%d]\r\n"), bCodeType);
    return 0;
}

void CSE4500_SW::CharToVirtualKey(BYTE c, BYTE *pbVirtualKey, BOOL *pbShift)
{
    if (c >= FIRST_PRINTABLE && c <= LAST_PRINTABLE) {
        *pbVirtualKey = s_PrintableKeys[c - FIRST_PRINTABLE].bVirtualKey;
        *pbShift = s_PrintableKeys[c - FIRST_PRINTABLE].bShift;
    } else {
        *pbVirtualKey = c;
        *pbShift = FALSE;
    }
}

void CSE4500_SW::DecodeResultRoutine(int bGood, const CSE4500_COMMAND *pResult)
{
    if (theSW != NULL)
        theSW->ProcDecodeMessage(bGood, pResult);
}

WCHAR *CSE4500_SW::NextDecodeText()
{
    if (m_pDecodeTexts == NULL)
        return NULL;
    m_nDecodeTextSlot = (m_nDecodeTextSlot + 1) % DECODE_TEXT_SLOTS;
    return m_pDecodeTexts + m_nDecodeTextSlot * DECODE_TEXT_UNITS;
}

// Of the characters below 0x80, those typed as keys: the printable ones, and tab, carriage return
// and line feed. A control character's key would be another key altogether (0x02 a mouse button,
// 0x03 Ctrl-Break, 0x1D a conversion key), so the control characters and DEL go as themselves.
static BOOL TypedAsKey(BYTE c)
{
    if (c == '\t' || c == '\r' || c == '\n')
        return TRUE;
    return c >= 0x20 && c != CHARACTER_DEL;
}

void CSE4500_SW::ProcDecodeMessage(int bGood, const CSE4500_COMMAND *pResult)
{
    // The settings as they are now, for this whole delivery: a setter on another thread meanwhile
    // applies from the next one.
    DELIVERY_SETTINGS delivery;
    TakeDeliverySettings(&delivery);
    const IMAGER_SETTING &setting = delivery.setting;
    if (!bGood) {
        DllLog(TEXT("[ProcDecodeMessage] FALSE\r\n"));
        PlayFeedback(0, setting);
        return;
    }
    WCHAR *pszText = NextDecodeText();
    if (pszText == NULL || pResult == NULL)
        return;
    m_DecodeResult.pszText = pszText;
    memset(pszText, 0, DECODE_TEXT_UNITS * sizeof(WCHAR));
    m_DecodeResult.nSymbology = MapSymbology(pResult->GetDecodeSymbology());

    int nLength = pResult->GetDecodeLength();
    const BYTE *pData = pResult->GetDecodeData();
    // The bytes up to their terminating zero, never more than the data has, converted into at
    // most as many units; the zeroed buffer keeps the text terminated.
    int nBytes = 0;
    while (nBytes < nLength && pData[nBytes] != 0)
        ++nBytes;
    if (nBytes > DECODE_TEXT_UNITS - 1)
        nBytes = DECODE_TEXT_UNITS - 1;
    if (nBytes > 0)
        MultiByteToWideChar(delivery.nCodePage, 0, (LPCSTR)pData, nBytes, pszText, nBytes);
    m_DecodeResult.nLength = nLength;

    UINT_PTR uCallback = delivery.uScanCallback;
    // Which way the decode goes, so that a log shows every delivery, the callback's too.
    static const WCHAR *const s_apszReceiveTypes[] = {TEXT("message"), TEXT("keystrokes"), TEXT("paste")};
    const int nType = setting.nReceiveType;
    DllLog(TEXT("[ProcDecodeMessage] symbology %d, %d bytes, %s: %s\r\n"), m_DecodeResult.nSymbology, nLength,
           uCallback != 0 && uCallback != 1 ? TEXT("callback")
           : nType >= 0 && nType < 3        ? s_apszReceiveTypes[nType]
                                            : TEXT("receive type without delivery"),
           pszText);
    if (uCallback != 0 && uCallback != 1) {
        LONG nSession = InterlockedCompareExchange(&m_nSession, 0, 0);
        JQIMAGER_DECODE_CALLBACK pfnCallback = (JQIMAGER_DECODE_CALLBACK)uCallback;
        pfnCallback(m_DecodeResult.nSymbology, pszText, m_DecodeResult.nLength);
        // Closed from inside the callback: this delivery ends here, without feedback.
        if (nSession != InterlockedCompareExchange(&m_nSession, 0, 0))
            return;
        PlayFeedback(1, setting);
        return;
    }

    const DWORD dwKeyDelay = (DWORD)setting.nKeyDelay;
    switch (setting.nReceiveType) {
    case RECEIVE_MESSAGE:
        PostMessageW(delivery.hWnd, WM_IMAGER_DECODE, (WPARAM)m_DecodeResult.nSymbology, (LPARAM)pszText);
        break;
    case RECEIVE_KEYSTROKES:
        SendPair(setting.cPrefix1, setting.cPrefix2, dwKeyDelay);
        TypeText(pszText, dwKeyDelay);
        SendPair(setting.cSuffix1, setting.cSuffix2, dwKeyDelay);
        break;
    case RECEIVE_PASTE:
        SendPair(setting.cPrefix1, setting.cPrefix2, dwKeyDelay);
        PasteText(pszText, dwKeyDelay);
        SendPair(setting.cSuffix1, setting.cSuffix2, dwKeyDelay);
        break;
    default:
        return;
    }
    PlayFeedback(1, setting);
}

// The converted text, every unit of it: those of the US layout as keys (so that printable ASCII
// types exactly as keys always have), every other one as a character of its own.
void CSE4500_SW::TypeText(const WCHAR *pszText, DWORD dwKeyDelay)
{
    for (const WCHAR *p = pszText; *p != 0; ++p) {
        if (*p < FIRST_UNIT_WITHOUT_KEY)
            TypeCharacter((BYTE)*p, dwKeyDelay);
        else
            TypeUnicodeCharacter(*p, dwKeyDelay);
    }
}

// A character no key gives, the way Windows CE types one: it goes down to the focused window with
// the character and comes up without, then the key delay.
void CSE4500_SW::TypeUnicodeCharacter(WCHAR c, DWORD dwKeyDelay)
{
    UINT uShiftState = KeyStateDownFlag;
    UINT uCharacter = c;
    PostKeybdMessage(KEYBOARD_FOCUS_WINDOW, 0, KeyStateDownFlag, 1, &uShiftState, &uCharacter);
    uShiftState = KeyShiftNoCharacterFlag;
    PostKeybdMessage(KEYBOARD_FOCUS_WINDOW, 0, 0, 1, &uShiftState, &uCharacter);
    Sleep(dwKeyDelay);
}

void CSE4500_SW::TypeCharacter(BYTE c, DWORD dwDelay)
{
    if (!TypedAsKey(c)) {
        TypeUnicodeCharacter(c, dwDelay);
        return;
    }
    BYTE bKey = 0;
    BOOL bShift = FALSE;
    CharToVirtualKey(c, &bKey, &bShift);
    if (bShift)
        keybd_event(VK_SHIFT, 0, KEY_DOWN_SILENT, 0);
    keybd_event(bKey, 0, KEY_DOWN_SILENT, 0);
    keybd_event(bKey, 0, KEY_UP, 0);
    Sleep(dwDelay);
    if (bShift) {
        keybd_event(VK_SHIFT, 0, KEY_UP, 0);
        Sleep(dwDelay);
    }
}

void CSE4500_SW::SendPair(BYTE bFirst, BYTE bSecond, DWORD dwKeyDelay)
{
    if (bFirst == VK_SHIFT || bFirst == VK_CONTROL || bFirst == VK_MENU) {
        // A chord of raw keys: the second byte goes unchanged, also when it is 0.
        keybd_event(bFirst, 0, KEY_DOWN_SILENT, 0);
        keybd_event(bSecond, 0, KEY_DOWN_SILENT, 0);
        keybd_event(bSecond, 0, KEY_UP, 0);
        keybd_event(bFirst, 0, KEY_UP, 0);
        return;
    }
    if (bFirst != 0)
        TypeCharacter(bFirst, dwKeyDelay);
    if (bSecond != 0)
        TypeCharacter(bSecond, dwKeyDelay);
}

void CSE4500_SW::PasteText(const WCHAR *pszText, DWORD dwKeyDelay)
{
    OpenClipboard(NULL);
    EmptyClipboard();
    size_t nUnits = WideLength(pszText);
    HLOCAL hBlock = LocalAlloc(LMEM_FIXED, (nUnits + 1) * sizeof(WCHAR));
    if (hBlock != NULL) {
        memcpy(hBlock, pszText, (nUnits + 1) * sizeof(WCHAR));
        // The clipboard owns the block from here on; one it refused is ours to free.
        if (SetClipboardData(CF_UNICODETEXT, hBlock) == NULL)
            LocalFree(hBlock);
    }
    CloseClipboard();

    ActivateShellWindow();
    UINT nControlScan = MapVirtualKeyW(VK_CONTROL, MAPVK_VK_TO_VSC);
    UINT nVScan = MapVirtualKeyW(VK_V_KEY, MAPVK_VK_TO_VSC);
    keybd_event(VK_CONTROL, (BYTE)nControlScan, KEY_DOWN_SILENT, 0);
    keybd_event(VK_V_KEY, (BYTE)nVScan, KEY_DOWN_SILENT, 0);
    keybd_event(VK_V_KEY, (BYTE)nVScan, KEY_UP_SILENT, 0);
    keybd_event(VK_CONTROL, (BYTE)nControlScan, KEY_UP_SILENT, 0);
    ShellWindowPause(dwKeyDelay);
}

static HWND ForegroundShellWindow()
{
    HWND hShell = FindWindowW(TEXT("TSSHELLWND"), NULL);
    if (hShell != NULL && hShell == GetForegroundWindow())
        return hShell;
    return NULL;
}

void CSE4500_SW::ActivateShellWindow()
{
    HWND hShell = ForegroundShellWindow();
    if (hShell == NULL)
        return;
    if (PostMessageW(hShell, WM_ACTIVATE, WA_ACTIVE, 0))
        DllLog(TEXT("WM_ACTIVATE POSTMESSAE SUCCESS\r\n"));
    else
        DllLog(TEXT("WM_ACTIVATE POSTMESSAE FAIL\r\n"));
}

void CSE4500_SW::ShellWindowPause(DWORD dwKeyDelay)
{
    if (ForegroundShellWindow() != NULL)
        Sleep(dwKeyDelay);
}
