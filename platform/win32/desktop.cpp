// desktop.cpp: keystrokes, posted messages and the clipboard on the real desktop, journaled, and ResetDesktop.
#include "internal.h"

#include <vector>

namespace jqplat::detail {
namespace {

SRWLOCK g_lock = SRWLOCK_INIT;
BoundedLog<KeyEvent, JournalHeap> g_keys;
BoundedLog<PostedMessage, JournalHeap> g_posted;
BoundedLog<ClipboardData, JournalHeap> g_clipboard;

void Clear() {
    Hold hold(g_lock);
    g_keys.Clear();
    g_posted.Clear();
    g_clipboard.Clear();
}

struct Register {
    Register() { RegisterJournalClearer(Clear); }
} g_register;

BOOL CALLBACK DestroyThreadWindow(HWND hwnd, LPARAM) {
    DestroyWindow(hwnd);
    return TRUE;
}

} // namespace
} // namespace jqplat::detail

using namespace jqplat;
using namespace jqplat::detail;

JQ_EXPORT std::vector<jqplat::KeyEvent> jqplat::KeyJournal() {
    Hold hold(g_lock);
    return g_keys.Snapshot();
}

JQ_EXPORT std::vector<jqplat::PostedMessage> jqplat::PostedMessages() {
    Hold hold(g_lock);
    return g_posted.Snapshot();
}

JQ_EXPORT std::vector<jqplat::ClipboardData> jqplat::ClipboardJournal() {
    Hold hold(g_lock);
    return g_clipboard.Snapshot();
}

JQ_EXPORT void jqplat::ResetDesktop() {
    // Only the owning thread may destroy a window: this thread's windows go; other threads' are
    // asked to close. Then this thread's queue, the clipboard and the modifier keys are cleared.
    EnumThreadWindows(GetCurrentThreadId(), DestroyThreadWindow, 0);
    MSG msg;
    while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
    }
    if (OpenClipboard(NULL)) {
        EmptyClipboard();
        CloseClipboard();
    }
    static const BYTE modifiers[] = {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LSHIFT, VK_RSHIFT,
                                     VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU};
    for (BYTE vk : modifiers)
        if (GetAsyncKeyState(vk) & 0x8000) keybd_event(vk, (BYTE)MapVirtualKeyW(vk, MAPVK_VK_TO_VSC), KEYEVENTF_KEYUP, 0);
    NotifyChange();
}

extern "C" {

void WINAPI JqCeKeybdEvent(BYTE bVk, BYTE bScan, DWORD dwFlags, ULONG_PTR dwExtraInfo) {
    {
        Hold hold(g_lock);
        g_keys.Add(CurrentJournalCaps()) = KeyEvent{bVk, bScan, dwFlags, dwExtraInfo, GetTickCount(), GetCurrentThreadId()};
    }
    // CE's KEYEVENTF_SILENT means "no key click"; to the desktop the same bit is KEYEVENTF_UNICODE,
    // which would type the scan code as a character. The desktop clicks no keys anyway.
    keybd_event(bVk, bScan, dwFlags & ~(DWORD)KEYEVENTF_SILENT, dwExtraInfo);
    JournalChanged();
}

BOOL WINAPI PostKeybdMessage(HWND hwnd, UINT VKey, KEY_STATE_FLAGS KeyStateFlags, UINT cCharacters,
                             UINT *pShiftStateBuffer, UINT *pCharacterBuffer) {
    if (cCharacters > 0 && (!pShiftStateBuffer || !pCharacterBuffer)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    {
        Hold hold(g_lock);
        for (UINT i = 0; i < cCharacters; ++i) {
            KeyEvent event{(BYTE)VKey, 0, KeyStateFlags, 0, GetTickCount(), GetCurrentThreadId()};
            event.fromPostKeybdMessage = true;
            event.character = (char16_t)pCharacterBuffer[i];
            event.shiftState = pShiftStateBuffer[i];
            g_keys.Add(CurrentJournalCaps()) = event;
        }
    }
    JournalChanged();
    const bool down = (KeyStateFlags & KeyStateDownFlag) != 0;
    BOOL ok = TRUE;
    if (hwnd != NULL && hwnd != (HWND)(LONG_PTR)-1) {
        // SendInput reaches only the focus window; a named one gets the characters as messages.
        for (UINT i = 0; i < cCharacters && down; ++i)
            if (!(pShiftStateBuffer[i] & KeyShiftNoCharacterFlag))
                ok = PostMessageW(hwnd, WM_CHAR, pCharacterBuffer[i] & 0xFFFF, 1) && ok;
        return ok;
    }
    std::vector<INPUT> inputs;
    for (UINT i = 0; i < cCharacters; ++i) {
        if (down && (pShiftStateBuffer[i] & KeyShiftNoCharacterFlag))
            continue;
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wScan = (WORD)pCharacterBuffer[i];
        input.ki.dwFlags = KEYEVENTF_UNICODE | (down ? 0 : KEYEVENTF_KEYUP);
        inputs.push_back(input);
    }
    if (!inputs.empty() && SendInput((UINT)inputs.size(), inputs.data(), sizeof(INPUT)) != inputs.size())
        return FALSE;
    return TRUE;
}

BOOL WINAPI JqCePostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    DWORD to = hWnd ? GetWindowThreadProcessId(hWnd, NULL) : GetCurrentThreadId();
    // Documented desktop behaviour: a NULL window posts to the calling thread's queue.
    BOOL posted = PostMessageW(hWnd, Msg, wParam, lParam);
    DWORD error = GetLastError();
    {
        Hold hold(g_lock);
        g_posted.Add(CurrentJournalCaps()) = PostedMessage{hWnd, Msg, wParam, lParam, GetTickCount(), GetCurrentThreadId(),
                                         IsWindow(hWnd) || !hWnd ? to : 0, posted};
    }
    JournalChanged();
    SetLastError(error);
    return posted;
}

HANDLE WINAPI JqCeSetClipboardData(UINT uFormat, HANDLE hMem) {
    // CE hands the clipboard a LocalAlloc block, the desktop documents a movable global one; Win32's
    // local and global handles are one kind, and the desktop clipboard reads either through
    // GlobalLock, copies the data and frees the block when emptied, so both pass through as given.
    std::u16string text;
    if (uFormat == CF_UNICODETEXT && hMem) {
        if (const WCHAR *w = static_cast<const WCHAR *>(GlobalLock(hMem))) {
            size_t units = GlobalSize(hMem) / sizeof(WCHAR), n = 0;
            while (n < units && w[n]) ++n;
            text.assign(reinterpret_cast<const char16_t *>(w), n);
            GlobalUnlock(hMem);
        }
    }
    HANDLE result = SetClipboardData(uFormat, hMem);
    if (result) {
        const DWORD error = GetLastError();
        {
            Hold hold(g_lock);
            g_clipboard.Add(CurrentJournalCaps()) = ClipboardData{uFormat, text, GetTickCount()};
        }
        JournalChanged();
        SetLastError(error);
    }
    return result;
}

} // extern "C"
