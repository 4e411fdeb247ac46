// edit.cpp: the built-in "EDIT" window class of the emulated desktop, as far as typing and pasting go.
//
// The control's text is its window text. The caret stays at the end: typed characters and pastes
// are appended, Backspace removes the last character (a whole "\r\n" line break in a multi-line
// control). Enter and Tab only do something in an ES_MULTILINE control; a single-line control beeps
// at them on a device and takes nothing, and a paste into it stops at the first line break, as a
// real single-line edit does. Other control characters (Ctrl+letter) are ignored. Every change is
// reported to the parent with WM_COMMAND / EN_CHANGE.
#include "desktop_internal.h"
#include "platform/emulation.h"

namespace jqplat::detail::desk {

namespace {

constexpr WORD kEnChange = 0x0300;
constexpr WPARAM kCtrlV = 0x16;

// Applies 'edit' to the control's text under the lock; reports a change to the parent.
template <class F>
void Change(HWND hwnd, F edit) {
    HWND parent = NULL;
    HMENU id = NULL;
    bool changed = false;
    {
        Lock lock;
        Window *w = Find(hwnd);
        if (!w)
            return;
        const std::u16string before = w->text;
        edit(*w);
        changed = w->text != before;
        parent = w->parent;
        id = w->menu;
    }
    if (!changed)
        return;
    NotifyChange();
    if (parent)
        Send(parent, WM_COMMAND, MAKELONG(static_cast<WORD>(reinterpret_cast<uintptr_t>(id)), kEnChange),
             reinterpret_cast<LPARAM>(hwnd));
}

void Paste(HWND hwnd) {
    std::u16string text;
    if (!OpenClipboard(hwnd))
        return; // another window holds the clipboard: nothing to paste
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        const auto *p = static_cast<const WCHAR *>(data);
        const size_t units = LocalSize(data) / sizeof(WCHAR);
        for (size_t i = 0; i < units && p[i]; ++i)
            text.push_back(p[i]);
    }
    CloseClipboard();
    Change(hwnd, [&](Window &w) {
        std::u16string add = text;
        if (!(w.style & ES_MULTILINE)) {
            const size_t end = add.find_first_of(u"\r\n");
            if (end != std::u16string::npos)
                add.resize(end);
        }
        w.text += add;
    });
}

void Type(HWND hwnd, WPARAM c) {
    if (c == kCtrlV) {
        Paste(hwnd);
        return;
    }
    Change(hwnd, [c](Window &w) {
        const bool multiline = (w.style & ES_MULTILINE) != 0;
        if (c == VK_BACK) {
            if (multiline && w.text.size() >= 2 && w.text.compare(w.text.size() - 2, 2, u"\r\n") == 0)
                w.text.resize(w.text.size() - 2);
            else if (!w.text.empty())
                w.text.pop_back();
        } else if (c == u'\r') {
            if (multiline)
                w.text += u"\r\n";
        } else if (c == u'\t') {
            if (multiline)
                w.text.push_back(u'\t');
        } else if (c >= 0x20 && c != 0x7F && c <= 0xFFFF) {
            w.text.push_back(static_cast<char16_t>(c));
        }
    });
}

} // namespace

LRESULT CALLBACK EditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CHAR:
        Type(hwnd, wParam);
        return 0;
    case WM_PASTE:
        Paste(hwnd);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace jqplat::detail::desk
