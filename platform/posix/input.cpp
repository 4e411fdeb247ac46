// input.cpp: keyboard input of the emulated desktop: keybd_event, the key state, MapVirtualKeyW and
// TranslateMessage with a US keyboard layout.
//
// keybd_event does what the raw input thread does on a device: it updates the key state and posts
// WM_KEYDOWN / WM_KEYUP (WM_SYSKEY... with Alt and without Ctrl) to the window that has the keyboard.
// Each key message carries the key state right after its key; when a thread takes it from its queue,
// that state becomes the thread's own, so GetKeyState and TranslateMessage see Shift as it was when
// the key went down even if the whole sequence was injected before the thread looked. A thread that
// has never read keyboard input sees the keyboard as it is now.
#include "desktop_internal.h"
#include "desktop_journal.h"
#include "platform/emulation.h"

namespace jqplat::detail::desk {

namespace {

struct KeyTag;
using KeyLog = Journal<jqplat::KeyEvent, KeyTag>;

constexpr BYTE kLShift = 0xA0, kRShift = 0xA1, kLControl = 0xA2, kRControl = 0xA3, kLMenu = 0xA4, kRMenu = 0xA5;
constexpr BYTE kCapital = 0x14, kF10 = 0x79;
constexpr BYTE kNumpad0 = 0x60, kNumpad9 = 0x69, kMultiply = 0x6A, kAdd = 0x6B, kSubtract = 0x6D, kDecimal = 0x6E,
               kDivide = 0x6F;

// IBM PC scan code set 1 of a US keyboard: virtual key and make code. Where two keys share a code
// (the numeric pad and the navigation keys, left and right modifiers) the first row is what
// MAPVK_VSC_TO_VK answers.
struct ScanRow {
    BYTE vk;
    BYTE scan;
};
const ScanRow kScanCodes[] = {
    {0x1B, 0x01}, {'1', 0x02}, {'2', 0x03}, {'3', 0x04}, {'4', 0x05}, {'5', 0x06}, {'6', 0x07}, {'7', 0x08},
    {'8', 0x09}, {'9', 0x0A}, {'0', 0x0B}, {0xBD, 0x0C}, {0xBB, 0x0D}, {VK_BACK, 0x0E}, {VK_TAB, 0x0F},
    {'Q', 0x10}, {'W', 0x11}, {'E', 0x12}, {'R', 0x13}, {'T', 0x14}, {'Y', 0x15}, {'U', 0x16}, {'I', 0x17},
    {'O', 0x18}, {'P', 0x19}, {0xDB, 0x1A}, {0xDD, 0x1B}, {VK_RETURN, 0x1C}, {VK_CONTROL, 0x1D},
    {kLControl, 0x1D}, {kRControl, 0x1D}, {'A', 0x1E}, {'S', 0x1F}, {'D', 0x20}, {'F', 0x21}, {'G', 0x22},
    {'H', 0x23}, {'J', 0x24}, {'K', 0x25}, {'L', 0x26}, {0xBA, 0x27}, {0xDE, 0x28}, {0xC0, 0x29},
    {VK_SHIFT, 0x2A}, {kLShift, 0x2A}, {0xDC, 0x2B}, {'Z', 0x2C}, {'X', 0x2D}, {'C', 0x2E}, {'V', 0x2F},
    {'B', 0x30}, {'N', 0x31}, {'M', 0x32}, {0xBC, 0x33}, {0xBE, 0x34}, {0xBF, 0x35}, {kDivide, 0x35},
    {kRShift, 0x36}, {kMultiply, 0x37}, {VK_MENU, 0x38}, {kLMenu, 0x38}, {kRMenu, 0x38}, {VK_SPACE, 0x39},
    {kCapital, 0x3A}, {0x70, 0x3B}, {0x71, 0x3C}, {0x72, 0x3D}, {0x73, 0x3E}, {0x74, 0x3F}, {0x75, 0x40},
    {0x76, 0x41}, {0x77, 0x42}, {0x78, 0x43}, {0x79, 0x44}, {0x90, 0x45}, {0x91, 0x46},
    {0x24, 0x47}, {0x67, 0x47}, {0x26, 0x48}, {0x68, 0x48}, {0x21, 0x49}, {0x69, 0x49}, {kSubtract, 0x4A},
    {0x25, 0x4B}, {0x64, 0x4B}, {0x0C, 0x4C}, {0x65, 0x4C}, {0x27, 0x4D}, {0x66, 0x4D}, {kAdd, 0x4E},
    {0x23, 0x4F}, {0x61, 0x4F}, {0x28, 0x50}, {0x62, 0x50}, {0x22, 0x51}, {0x63, 0x51}, {0x2D, 0x52},
    {0x60, 0x52}, {0x2E, 0x53}, {kDecimal, 0x53}, {0x2C, 0x54}, {0xE2, 0x56}, {0x7A, 0x57}, {0x7B, 0x58},
    {0x5B, 0x5B}, {0x5C, 0x5C}, {0x5D, 0x5D},
};

// Characters of the US layout's keys other than letters, digits and the numeric pad: unshifted, shifted.
struct CharRow {
    BYTE vk;
    char16_t normal;
    char16_t shifted;
};
const CharRow kChars[] = {
    {VK_SPACE, u' ', u' '},  {VK_RETURN, u'\r', u'\r'}, {VK_BACK, 0x08, 0x08}, {VK_TAB, u'\t', u'\t'},
    {VK_ESCAPE, 0x1B, 0x1B}, {0xBA, u';', u':'},         {0xBB, u'=', u'+'},    {0xBC, u',', u'<'},
    {0xBD, u'-', u'_'},      {0xBE, u'.', u'>'},         {0xBF, u'/', u'?'},    {0xC0, u'`', u'~'},
    {0xDB, u'[', u'{'},      {0xDC, u'\\', u'|'},        {0xDD, u']', u'}'},    {0xDE, u'\'', u'"'},
    {kMultiply, u'*', u'*'}, {kAdd, u'+', u'+'},         {kSubtract, u'-', u'-'}, {kDecimal, u'.', u'.'},
    {kDivide, u'/', u'/'},
};

const char16_t kShiftedDigits[] = u")!@#$%^&*(";

bool Down(const KeyState &k, BYTE vk) { return (k[vk] & 0x80) != 0; }

// The character a key gives with the given state; -1 for none.
int CharOf(BYTE vk, const KeyState &k) {
    const bool shift = Down(k, VK_SHIFT), ctrl = Down(k, VK_CONTROL), alt = Down(k, VK_MENU);
    if (ctrl && alt)
        return -1; // no AltGr characters on a US keyboard
    if (ctrl) {
        if (vk >= 'A' && vk <= 'Z')
            return vk - 'A' + 1;
        switch (vk) {
        case 0xDB: return 0x1B; // Ctrl+[
        case 0xDC: return 0x1C; // Ctrl+backslash
        case 0xDD: return 0x1D; // Ctrl+]
        case '6': return shift ? 0x1E : -1;
        case 0xBD: return shift ? 0x1F : -1;
        case '2': return shift ? 0x00 : -1;
        case VK_RETURN: return 0x0A;
        case VK_BACK: return 0x7F;
        case VK_SPACE: return u' ';
        default: return -1;
        }
    }
    if (vk >= 'A' && vk <= 'Z') {
        const bool upper = shift != ((k[kCapital] & 0x01) != 0);
        return upper ? vk : vk - 'A' + 'a';
    }
    if (vk >= '0' && vk <= '9')
        return shift ? kShiftedDigits[vk - '0'] : vk;
    if (vk >= kNumpad0 && vk <= kNumpad9)
        return u'0' + (vk - kNumpad0);
    for (const CharRow &row : kChars)
        if (row.vk == vk)
            return shift ? row.shifted : row.normal;
    return -1;
}

// The key that window messages name for a left or right modifier.
BYTE Generic(BYTE vk) {
    switch (vk) {
    case kLShift: case kRShift: return VK_SHIFT;
    case kLControl: case kRControl: return VK_CONTROL;
    case kLMenu: case kRMenu: return VK_MENU;
    default: return vk;
    }
}

void SetKey(KeyState &k, BYTE vk, bool down) {
    if (down) {
        if (!(k[vk] & 0x80))
            k[vk] ^= 0x01; // every press flips the toggle bit, as Caps Lock shows
        k[vk] |= 0x80;
    } else {
        k[vk] &= static_cast<BYTE>(~0x80);
    }
}

// Updates both the side-specific and the generic entry of a modifier, so that GetKeyState answers
// for VK_SHIFT and VK_LSHIFT alike.
void Apply(KeyState &k, BYTE vk, BYTE scan, bool extended, bool down) {
    BYTE specific = 0;
    switch (vk) {
    case VK_SHIFT: specific = (scan == 0x36) ? kRShift : kLShift; break;
    case VK_CONTROL: specific = extended ? kRControl : kLControl; break;
    case VK_MENU: specific = extended ? kRMenu : kLMenu; break;
    case kLShift: case kRShift: case kLControl: case kRControl: case kLMenu: case kRMenu: specific = vk; break;
    default: SetKey(k, vk, down); return;
    }
    SetKey(k, specific, down);
    const BYTE generic = Generic(specific);
    const BYTE left = generic == VK_SHIFT ? kLShift : generic == VK_CONTROL ? kLControl : kLMenu;
    const bool anyDown = Down(k, left) || Down(k, static_cast<BYTE>(left + 1));
    if (anyDown != Down(k, generic))
        SetKey(k, generic, anyDown);
}

const KeyState &StateOfCurrentThread() {
    std::shared_ptr<Queue> q = QueueOf(GetCurrentThreadId());
    return (q && q->readInput) ? q->keys : Desk().asyncKeys;
}

} // namespace

void ResetKeys() { Desk().asyncKeys.fill(0); }

} // namespace jqplat::detail::desk

using namespace jqplat::detail::desk;

std::vector<jqplat::KeyEvent> jqplat::KeyJournal() { return KeyLog::Snapshot(); }

PLATFORM_API void WINAPI keybd_event(BYTE bVk, BYTE bScan, DWORD dwFlags, ULONG_PTR dwExtraInfo) {
    KeyLog::Append(jqplat::KeyEvent{bVk, bScan, dwFlags, dwExtraInfo, jqplat::detail::TickCount(), GetCurrentThreadId()});
    // KEYEVENTF_SILENT only drops the click: without KEYEVENTF_KEYUP it is a key going down.
    const bool up = (dwFlags & KEYEVENTF_KEYUP) != 0;
    const bool extended = (dwFlags & KEYEVENTF_EXTENDEDKEY) != 0;
    const BYTE vk = Generic(bVk);
    Lock lock;
    KeyState &k = Desk().asyncKeys;
    const bool wasDown = Down(k, vk);
    const bool altBefore = Down(k, VK_MENU), ctrlBefore = Down(k, VK_CONTROL);
    Apply(k, bVk, bScan, extended, !up);
    // Alt held during this key (for Alt itself: on its way down, and still when it comes up).
    const bool alt = up ? altBefore : Down(k, VK_MENU);
    const bool ctrl = up ? ctrlBefore : Down(k, VK_CONTROL);
    const bool sys = !ctrl && (alt || vk == kF10);

    const HWND target = KeyboardTarget();
    if (!target)
        return;
    Window *w = Find(target);
    std::shared_ptr<Queue> q = w ? QueueOf(w->ownerThread) : nullptr;
    if (!q || q->dead)
        return;
    DWORD lParam = 1u | (static_cast<DWORD>(bScan) << 16);
    if (extended)
        lParam |= 1u << 24;
    if (alt)
        lParam |= 1u << 29;
    if (up)
        lParam |= (1u << 30) | (1u << 31);
    else if (wasDown)
        lParam |= 1u << 30; // an auto-repeat: the key was already down
    const UINT message = up ? (sys ? WM_SYSKEYUP : WM_KEYUP) : (sys ? WM_SYSKEYDOWN : WM_KEYDOWN);
    q->input.push_back(QueuedMessage{
        MSG{target, message, vk, static_cast<LPARAM>(lParam), jqplat::detail::TickCount(), {0, 0}},
        std::make_shared<const KeyState>(k)});
    Wake(*q);
}

PLATFORM_API BOOL WINAPI PostKeybdMessage(HWND hwnd, UINT VKey, KEY_STATE_FLAGS KeyStateFlags, UINT cCharacters,
                                          UINT *pShiftStateBuffer, UINT *pCharacterBuffer) {
    if (cCharacters > 0 && (!pShiftStateBuffer || !pCharacterBuffer)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (UINT i = 0; i < cCharacters; ++i) {
        jqplat::KeyEvent event{static_cast<BYTE>(VKey), 0, KeyStateFlags, 0, jqplat::detail::TickCount(),
                               GetCurrentThreadId()};
        event.fromPostKeybdMessage = true;
        event.character = static_cast<char16_t>(pCharacterBuffer[i]);
        event.shiftState = pShiftStateBuffer[i];
        KeyLog::Append(event);
    }
    const bool down = (KeyStateFlags & KeyStateDownFlag) != 0;
    Lock lock;
    const HWND target = (hwnd == NULL || hwnd == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) ? KeyboardTarget() : hwnd;
    Window *w = target ? Find(target) : nullptr;
    std::shared_ptr<Queue> q = w ? QueueOf(w->ownerThread) : nullptr;
    if (!q || q->dead)
        return TRUE; // as keystrokes with nobody to receive them: gone, not an error
    if (!down)
        return TRUE;
    // With the keyboard input, not the posted messages, so that characters and keys keep their order.
    for (UINT i = 0; i < cCharacters; ++i) {
        if (pShiftStateBuffer[i] & KeyShiftNoCharacterFlag)
            continue;
        q->input.push_back(QueuedMessage{
            MSG{target, WM_CHAR, static_cast<WPARAM>(pCharacterBuffer[i] & 0xFFFFu), 1, jqplat::detail::TickCount(),
                {0, 0}},
            std::make_shared<const KeyState>(Desk().asyncKeys)});
    }
    Wake(*q);
    return TRUE;
}

PLATFORM_API UINT WINAPI MapVirtualKeyW(UINT uCode, UINT uMapType) {
    constexpr UINT kVscToVkEx = 3; // left and right modifiers told apart
    switch (uMapType) {
    case MAPVK_VK_TO_VSC:
        for (const ScanRow &row : kScanCodes)
            if (row.vk == uCode)
                return row.scan;
        return 0;
    case MAPVK_VSC_TO_VK:
    case kVscToVkEx:
        for (const ScanRow &row : kScanCodes)
            if (row.scan == uCode && row.scan != 0x5B && row.scan != 0x5C && row.scan != 0x5D) {
                if (uMapType == kVscToVkEx)
                    switch (row.vk) {
                    case VK_SHIFT: return uCode == 0x36 ? kRShift : kLShift;
                    case VK_CONTROL: return kLControl;
                    case VK_MENU: return kLMenu;
                    default: break;
                    }
                if (row.vk == kRShift)
                    return VK_SHIFT;
                return row.vk;
            }
        return 0;
    case MAPVK_VK_TO_CHAR: {
        if (uCode > 0xFF)
            return 0;
        const BYTE vk = static_cast<BYTE>(uCode);
        if (vk >= 'A' && vk <= 'Z')
            return vk; // letters answer in upper case, as the key caps show
        KeyState none{};
        const int c = CharOf(vk, none);
        return c < 0 ? 0 : static_cast<UINT>(c);
    }
    default:
        return 0;
    }
}

PLATFORM_API SHORT WINAPI GetKeyState(int nVirtKey) {
    if (nVirtKey < 0 || nVirtKey > 0xFF)
        return 0;
    Lock lock;
    const BYTE s = StateOfCurrentThread()[nVirtKey];
    return static_cast<SHORT>(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

PLATFORM_API SHORT WINAPI GetAsyncKeyState(int vKey) {
    if (vKey < 0 || vKey > 0xFF)
        return 0;
    Lock lock;
    return (Desk().asyncKeys[vKey] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
}

PLATFORM_API BOOL WINAPI TranslateMessage(const MSG *lpMsg) {
    if (!lpMsg)
        return FALSE;
    switch (lpMsg->message) {
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return TRUE; // a key message, though nothing comes of it
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        break;
    default:
        return FALSE;
    }
    Lock lock;
    const int c = CharOf(static_cast<BYTE>(lpMsg->wParam), StateOfCurrentThread());
    if (c < 0)
        return TRUE;
    Queue &q = CurrentQueue();
    // The character goes with the posted messages, ahead of keyboard input still waiting, so that it
    // is read right after its key.
    if (q.posted.size() < kPostedQuota) {
        q.posted.push_back(QueuedMessage{MSG{lpMsg->hwnd, lpMsg->message == WM_SYSKEYDOWN ? UINT{WM_SYSCHAR} : UINT{WM_CHAR},
                                             static_cast<WPARAM>(c), lpMsg->lParam, jqplat::detail::TickCount(),
                                             {0, 0}},
                                         nullptr});
        Wake(q);
    }
    return TRUE;
}
