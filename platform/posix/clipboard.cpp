// clipboard.cpp: the clipboard of the emulated desktop.
//
// One thread at a time has it open; data is a LocalAlloc block per format that the clipboard owns
// from SetClipboardData on and frees with LocalFree when it is emptied or replaced. Every
// SetClipboardData is journaled with its text, where a person would see what was copied. Formats
// are not synthesised (CF_TEXT does not appear as CF_UNICODETEXT or the other way round), and data
// cannot be rendered late: a NULL block makes the format present with no data.
#include <map>
#include <mutex>

#include "desktop_internal.h"
#include "desktop_journal.h"
#include "platform/emulation.h"

namespace jqplat::detail::desk {

namespace {

struct ClipboardTag;
using ClipboardLog = Journal<jqplat::ClipboardData, ClipboardTag>;

struct Clipboard {
    std::mutex mutex;
    DWORD openThread = 0; // 0: closed
    HWND openWindow = NULL;
    HWND owner = NULL;    // the window that emptied it last
    std::map<UINT, HANDLE> data;
};

Clipboard &Board() {
    static auto *board = new Clipboard; // leaked: a thread may end after static destruction began
    return *board;
}

void FreeAll(Clipboard &c) {
    for (auto &entry : c.data)
        if (entry.second)
            LocalFree(entry.second);
    c.data.clear();
}

// The text a block holds for the journal: CF_UNICODETEXT up to its terminator, CF_TEXT read as the
// ANSI page, never past the block's end.
std::u16string TextOf(UINT format, HANDLE block) {
    std::u16string text;
    if (!block)
        return text;
    const SIZE_T bytes = LocalSize(block);
    if (format == CF_UNICODETEXT) {
        const auto *p = static_cast<const WCHAR *>(block);
        for (SIZE_T i = 0; i < bytes / sizeof(WCHAR) && p[i]; ++i)
            text.push_back(p[i]);
    } else if (format == CF_TEXT) {
        const auto *p = static_cast<const char *>(block);
        SIZE_T n = 0;
        while (n < bytes && p[n])
            ++n;
        if (n) {
            text.resize(n);
            MultiByteToWideChar(CP_ACP, 0, p, static_cast<int>(n), text.data(), static_cast<int>(n));
        }
    }
    return text;
}

} // namespace

void ResetClipboard() {
    Clipboard &c = Board();
    std::lock_guard<std::mutex> hold(c.mutex);
    FreeAll(c);
    c.openThread = 0;
    c.openWindow = NULL;
    c.owner = NULL;
}

void ReleaseClipboard(DWORD threadId) {
    Clipboard &c = Board();
    std::lock_guard<std::mutex> hold(c.mutex);
    if (c.openThread == threadId) {
        c.openThread = 0;
        c.openWindow = NULL;
    }
}

} // namespace jqplat::detail::desk

using namespace jqplat::detail::desk;

std::vector<jqplat::ClipboardData> jqplat::ClipboardJournal() { return ClipboardLog::Snapshot(); }

PLATFORM_API BOOL WINAPI OpenClipboard(HWND hWndNewOwner) {
    if (FAIL_THIS_CALL(kCallClipboard)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (hWndNewOwner && !IsWindow(hWndNewOwner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    Clipboard &c = Board();
    const DWORD self = GetCurrentThreadId();
    std::lock_guard<std::mutex> hold(c.mutex);
    if (c.openThread && c.openThread != self) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    c.openThread = self;
    c.openWindow = hWndNewOwner;
    return TRUE;
}

PLATFORM_API BOOL WINAPI CloseClipboard(void) {
    Clipboard &c = Board();
    std::lock_guard<std::mutex> hold(c.mutex);
    if (c.openThread != GetCurrentThreadId()) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    c.openThread = 0;
    c.openWindow = NULL;
    return TRUE;
}

PLATFORM_API BOOL WINAPI EmptyClipboard(void) {
    if (FAIL_THIS_CALL(kCallClipboard)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    Clipboard &c = Board();
    std::lock_guard<std::mutex> hold(c.mutex);
    if (c.openThread != GetCurrentThreadId()) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    FreeAll(c);
    c.owner = c.openWindow;
    return TRUE;
}

PLATFORM_API HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hMem) {
    // A failed call leaves the block with the caller, as on Windows.
    if (FAIL_THIS_CALL(kCallClipboard)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return NULL;
    }
    Clipboard &c = Board();
    std::u16string text;
    {
        std::lock_guard<std::mutex> hold(c.mutex);
        if (c.openThread != GetCurrentThreadId()) {
            SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
            return NULL;
        }
        if (uFormat == 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return NULL;
        }
        auto it = c.data.find(uFormat);
        if (it != c.data.end() && it->second && it->second != hMem)
            LocalFree(it->second);
        c.data[uFormat] = hMem;
        text = TextOf(uFormat, hMem);
    }
    ClipboardLog::Append(jqplat::ClipboardData{uFormat, std::move(text), jqplat::detail::TickCount()});
    return hMem;
}

PLATFORM_API HANDLE WINAPI GetClipboardData(UINT uFormat) {
    Clipboard &c = Board();
    std::lock_guard<std::mutex> hold(c.mutex);
    if (c.openThread != GetCurrentThreadId()) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return NULL;
    }
    auto it = c.data.find(uFormat);
    return it == c.data.end() ? NULL : it->second;
}

PLATFORM_API BOOL WINAPI IsClipboardFormatAvailable(UINT format) {
    Clipboard &c = Board();
    std::lock_guard<std::mutex> hold(c.mutex);
    return c.data.count(format) ? TRUE : FALSE;
}
