// window.cpp: window classes, windows, activation and keyboard focus of the emulated desktop.
//
// Differences from Windows, kept on purpose: a class is known by its name alone (the instance is
// not part of its identity); GetFocus and SetFocus work per desktop rather than per thread's input
// state, so any thread sees and may move the focus; activation (WM_ACTIVATE) itself puts the focus
// on the window that last had it inside the activated window, or on the window itself, rather than
// leaving that to DefWindowProcW; hiding or destroying the foreground window leaves no foreground
// window instead of activating the next one. Windows of a thread that ends are removed without
// messages, a moment after its handle is signalled.
#include <algorithm>
#include <cstring>

#include "desktop_internal.h"
#include "platform/emulation.h"

namespace jqplat::detail::desk {

namespace {

// The layout of Windows' CREATESTRUCTW, which WM_CREATE carries in lParam.
struct CreateParams {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};

// The size a top-level window asking for CW_USEDEFAULT gets: the QVGA portrait screen of a handheld.
constexpr LONG kScreenWidth = 240;
constexpr LONG kScreenHeight = 320;

const char16_t kEditClassName[] = u"Edit";

char16_t Fold(char16_t c) {
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return static_cast<char16_t>(c - 0x20);
    return c;
}

bool SameName(const std::u16string &a, const std::u16string &b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    return true;
}

bool IsAtom(LPCWSTR name) { return reinterpret_cast<uintptr_t>(name) < 0x10000; }

// A registered class, or the built-in "EDIT" that every process has; nullptr when unknown.
const WindowClass *FindClass(LPCWSTR name) {
    static const WindowClass edit{kEditClassName, 0xC001, &EditWindowProc, NULL, 0};
    Desktop &d = Desk();
    if (IsAtom(name)) {
        const ATOM atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
        for (const WindowClass &c : d.classes)
            if (c.atom == atom)
                return &c;
        return atom == edit.atom ? &edit : nullptr;
    }
    const std::u16string wanted = Wide(name);
    // Application classes come first, so one may take a built-in name, as a local class does.
    for (const WindowClass &c : d.classes)
        if (SameName(c.name, wanted))
            return &c;
    return SameName(edit.name, wanted) ? &edit : nullptr;
}

// The window and its descendants, parents first.
void CollectTree(HWND hwnd, std::vector<HWND> &out) {
    Window *w = Find(hwnd);
    if (!w)
        return;
    out.push_back(hwnd);
    for (HWND child : w->children)
        CollectTree(child, out);
}

// Removes windows from every list of the desktop, and the foreground and focus from them.
void Unlink(const std::vector<HWND> &tree) {
    Desktop &d = Desk();
    for (HWND hwnd : tree) {
        Window *w = Find(hwnd);
        if (!w)
            continue;
        if (Window *p = Find(w->parent))
            p->children.erase(std::remove(p->children.begin(), p->children.end(), hwnd), p->children.end());
        d.topLevels.erase(std::remove(d.topLevels.begin(), d.topLevels.end(), hwnd), d.topLevels.end());
        if (d.foreground == hwnd)
            d.foreground = NULL;
        if (d.focus == hwnd)
            d.focus = NULL;
        for (auto &entry : d.windows)
            if (entry.second.lastFocus == hwnd)
                entry.second.lastFocus = NULL;
    }
    for (HWND hwnd : tree)
        d.windows.erase(hwnd);
}

struct Delivery {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

void DeliverAll(const std::vector<Delivery> &list) {
    for (const Delivery &m : list)
        Notify(m.hwnd, m.message, m.wParam, m.lParam);
}

// Moves the focus under the lock and lists the messages that tell the two windows; returns the
// window that had it.
HWND MoveFocus(HWND to, std::vector<Delivery> &messages) {
    Desktop &d = Desk();
    const HWND from = d.focus;
    if (from == to)
        return from;
    d.focus = to;
    if (to)
        if (Window *top = Find(TopLevelOf(to)))
            top->lastFocus = to;
    if (from && Find(from))
        messages.push_back({from, WM_KILLFOCUS, reinterpret_cast<WPARAM>(to), 0});
    if (to)
        messages.push_back({to, WM_SETFOCUS, reinterpret_cast<WPARAM>(from), 0});
    return from;
}

// Makes a top-level window the foreground window: WM_ACTIVATE to both, then the focus.
void Activate(HWND top) {
    std::vector<Delivery> messages;
    {
        Lock lock;
        Desktop &d = Desk();
        if (!Find(top))
            return;
        d.topLevels.erase(std::remove(d.topLevels.begin(), d.topLevels.end(), top), d.topLevels.end());
        d.topLevels.insert(d.topLevels.begin(), top);
        const HWND old = d.foreground;
        if (old == top)
            return;
        d.foreground = top;
        if (old && Find(old))
            messages.push_back({old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(top)});
        messages.push_back({top, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old)});
    }
    DeliverAll(messages);
    messages.clear();
    {
        Lock lock;
        Window *w = Find(top);
        if (!w || Desk().foreground != top)
            return;
        // A WM_ACTIVATE handler may already have put the focus inside the window.
        if (Desk().focus && IsSelfOrDescendant(top, Desk().focus))
            return;
        HWND to = (w->lastFocus && IsSelfOrDescendant(top, w->lastFocus)) ? w->lastFocus : top;
        MoveFocus(to, messages);
    }
    DeliverAll(messages);
    NotifyChange();
}

} // namespace

Desktop &Desk() {
    static Desktop *desktop = new Desktop; // leaked: threads may end after static destruction began
    return *desktop;
}

Window *Find(HWND hwnd) {
    if (!hwnd)
        return nullptr;
    auto it = Desk().windows.find(hwnd);
    return it == Desk().windows.end() ? nullptr : &it->second;
}

HWND TopLevelOf(HWND hwnd) {
    Window *w = Find(hwnd);
    while (w && w->parent) {
        Window *p = Find(w->parent);
        if (!p)
            break;
        hwnd = w->parent;
        w = p;
    }
    return w ? hwnd : NULL;
}

bool IsSelfOrDescendant(HWND ancestor, HWND hwnd) {
    for (Window *w = Find(hwnd); w; w = Find(w->parent)) {
        if (hwnd == ancestor)
            return true;
        hwnd = w->parent;
    }
    return false;
}

HWND KeyboardTarget() {
    Desktop &d = Desk();
    if (!Find(d.foreground))
        return NULL;
    if (d.focus && IsSelfOrDescendant(d.foreground, d.focus))
        return d.focus;
    return d.foreground;
}

// Called when a thread that had a queue ends: its windows go, its queue stops taking messages and
// those who wait for a reply from it get 0, as on Windows.
void EndThread(DWORD threadId) {
    {
        Lock lock;
        Desktop &d = Desk();
        // The thread's windows and, with them, their children of any thread.
        std::vector<HWND> tree;
        for (const auto &entry : d.windows)
            if (entry.second.ownerThread == threadId && std::find(tree.begin(), tree.end(), entry.first) == tree.end())
                CollectTree(entry.first, tree);
        std::sort(tree.begin(), tree.end());
        tree.erase(std::unique(tree.begin(), tree.end()), tree.end());
        Unlink(tree);
        auto it = d.queues.find(threadId);
        if (it != d.queues.end()) {
            std::shared_ptr<Queue> q = it->second;
            d.queues.erase(it);
            q->dead = true;
            for (auto &sent : q->sent) {
                sent->done = true;
                if (sent->sender)
                    pthread_cond_broadcast(&sent->sender->cond);
            }
            q->sent.clear();
            q->posted.clear();
            q->input.clear();
            if (q->wakeEvent) {
                CloseHandle(q->wakeEvent);
                q->wakeEvent = NULL;
            }
        }
    }
    ReleaseClipboard(threadId);
    NotifyChange();
}

} // namespace jqplat::detail::desk

using namespace jqplat::detail::desk;
using jqplat::NotifyChange;
using jqplat::detail::Wide;

// ---- classes ------------------------------------------------------------------------------------

PLATFORM_API ATOM WINAPI RegisterClassW(const WNDCLASSW *lpWndClass) {
    if (!lpWndClass || !lpWndClass->lpfnWndProc || !lpWndClass->lpszClassName ||
        IsAtom(lpWndClass->lpszClassName) || !lpWndClass->lpszClassName[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Lock lock;
    Desktop &d = Desk();
    const std::u16string name = Wide(lpWndClass->lpszClassName);
    for (const WindowClass &c : d.classes)
        if (SameName(c.name, name)) {
            SetLastError(kErrorClassAlreadyExists);
            return 0;
        }
    WindowClass c;
    c.name = name;
    c.atom = d.nextAtom++;
    if (c.atom == 0xC001) // the built-in EDIT class's atom
        c.atom = d.nextAtom++;
    c.proc = lpWndClass->lpfnWndProc;
    c.instance = lpWndClass->hInstance;
    c.style = lpWndClass->style;
    d.classes.push_back(c);
    return c.atom;
}

PLATFORM_API BOOL WINAPI UnregisterClassW(LPCWSTR lpClassName, HINSTANCE hInstance) {
    if (!lpClassName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Lock lock;
    Desktop &d = Desk();
    for (auto it = d.classes.begin(); it != d.classes.end(); ++it) {
        const bool match = IsAtom(lpClassName)
                               ? it->atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(lpClassName))
                               : SameName(it->name, Wide(lpClassName));
        if (!match)
            continue;
        for (const auto &entry : d.windows)
            if (SameName(entry.second.className, it->name)) {
                SetLastError(kErrorClassHasWindows);
                return FALSE;
            }
        d.classes.erase(it);
        return TRUE;
    }
    SetLastError(kErrorClassDoesNotExist);
    return FALSE;
}

// ---- windows ------------------------------------------------------------------------------------

PLATFORM_API HWND WINAPI CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName,
                                         DWORD dwStyle, int X, int Y, int nWidth, int nHeight,
                                         HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
    HWND hwnd = NULL;
    std::u16string className;
    {
        Lock lock;
        Desktop &d = Desk();
        const WindowClass *c = lpClassName ? FindClass(lpClassName) : nullptr;
        if (!c) {
            SetLastError(kErrorCannotFindWndClass);
            return NULL;
        }
        if (hWndParent && !Find(hWndParent)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return NULL;
        }
        if ((dwStyle & WS_CHILD) && !hWndParent) {
            SetLastError(kErrorTlwWithWsChild);
            return NULL;
        }
        Window w;
        hwnd = reinterpret_cast<HWND>(d.nextHandle);
        d.nextHandle += 4;
        w.handle = hwnd;
        w.className = c->name;
        w.proc = c->proc;
        w.text = Wide(lpWindowName);
        w.style = dwStyle;
        w.exStyle = dwExStyle;
        w.parent = hWndParent;
        w.menu = hMenu;
        w.ownerThread = CurrentQueue().threadId;
        if (nWidth == CW_USEDEFAULT) {
            w.width = hWndParent ? 0 : kScreenWidth;
            w.height = hWndParent ? 0 : kScreenHeight;
        } else {
            w.width = std::max(nWidth, 0);
            w.height = (nHeight == CW_USEDEFAULT) ? 0 : std::max(nHeight, 0);
        }
        className = c->name;
        d.windows.emplace(hwnd, std::move(w));
        if (hWndParent)
            Find(hWndParent)->children.push_back(hwnd);
        else
            d.topLevels.insert(d.topLevels.begin(), hwnd);
    }
    CreateParams cs{lpParam,
                    hInstance,
                    hMenu,
                    hWndParent,
                    nHeight,
                    nWidth,
                    Y,
                    X,
                    static_cast<LONG>(dwStyle),
                    lpWindowName,
                    className.c_str(),
                    dwExStyle};
    if (Send(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return NULL;
    }
    // A visible top-level window is shown, and showing activates it.
    if ((dwStyle & WS_VISIBLE) && !hWndParent && IsWindow(hwnd))
        Activate(hwnd);
    NotifyChange();
    return hwnd;
}

PLATFORM_API BOOL WINAPI DestroyWindow(HWND hWnd) {
    std::vector<HWND> tree;
    std::vector<Delivery> focusMessages;
    {
        Lock lock;
        Window *w = Find(hWnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (w->ownerThread != CurrentQueue().threadId) {
            SetLastError(ERROR_ACCESS_DENIED); // only the thread that made a window may destroy it
            return FALSE;
        }
        if (w->destroying)
            return TRUE;
        CollectTree(hWnd, tree);
        for (HWND h : tree)
            Find(h)->destroying = true;
        Desktop &d = Desk();
        // The focus leaves the dying windows for the parent that stays, else no window has it.
        if (d.focus && std::find(tree.begin(), tree.end(), d.focus) != tree.end()) {
            HWND to = Find(w->parent) ? w->parent : NULL;
            d.focus = to;
            if (to)
                focusMessages.push_back({to, WM_SETFOCUS, 0, 0});
        }
        if (std::find(tree.begin(), tree.end(), d.foreground) != tree.end())
            d.foreground = NULL;
    }
    DeliverAll(focusMessages);
    for (HWND h : tree)
        Notify(h, WM_DESTROY, 0, 0);
    {
        Lock lock;
        Unlink(tree);
    }
    NotifyChange();
    return TRUE;
}

PLATFORM_API BOOL WINAPI IsWindow(HWND hWnd) {
    Lock lock;
    return Find(hWnd) ? TRUE : FALSE;
}

PLATFORM_API BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
    bool wasVisible = false, activate = false;
    {
        Lock lock;
        Window *w = Find(hWnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        wasVisible = (w->style & WS_VISIBLE) != 0;
        if (nCmdShow == SW_HIDE) {
            w->style &= ~WS_VISIBLE;
            if (Desk().foreground == hWnd)
                Desk().foreground = NULL;
        } else {
            w->style |= WS_VISIBLE;
            // SW_SHOWNOACTIVATE (4), SW_SHOWMINNOACTIVE (7) and SW_SHOWNA (8) show without activating.
            activate = !w->parent && nCmdShow != 4 && nCmdShow != 7 && nCmdShow != 8;
        }
    }
    if (activate)
        Activate(hWnd);
    return wasVisible ? TRUE : FALSE;
}

PLATFORM_API HWND WINAPI FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName) {
    Lock lock;
    Desktop &d = Desk();
    std::u16string className;
    if (lpClassName) {
        const WindowClass *c = FindClass(lpClassName);
        if (!c)
            return NULL; // no window can have a class that does not exist
        className = c->name;
    }
    const std::u16string title = lpWindowName ? Wide(lpWindowName) : std::u16string();
    for (HWND hwnd : d.topLevels) {
        const Window &w = *Find(hwnd);
        if (lpClassName && !SameName(w.className, className))
            continue;
        if (lpWindowName && !SameName(w.text, title))
            continue;
        return hwnd;
    }
    return NULL;
}

PLATFORM_API HWND WINAPI GetForegroundWindow(void) {
    Lock lock;
    return Desk().foreground;
}

PLATFORM_API BOOL WINAPI SetForegroundWindow(HWND hWnd) {
    HWND top;
    {
        Lock lock;
        top = TopLevelOf(hWnd);
    }
    if (!top)
        return FALSE;
    Activate(top);
    return TRUE;
}

PLATFORM_API HWND WINAPI GetFocus(void) {
    Lock lock;
    return Desk().focus;
}

// Returns the window that had the focus when it moved to hWnd: activating the top-level window
// comes first and may itself have given the focus to that window (or to hWnd), as on Windows.
PLATFORM_API HWND WINAPI SetFocus(HWND hWnd) {
    HWND top = NULL, previous = NULL;
    {
        Lock lock;
        if (hWnd && !Find(hWnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return NULL;
        }
        if (hWnd)
            top = TopLevelOf(hWnd);
    }
    // Focusing a window activates its top-level window first.
    if (top)
        Activate(top);
    std::vector<Delivery> messages;
    {
        Lock lock;
        if (hWnd && !Find(hWnd))
            return NULL;
        previous = MoveFocus(hWnd, messages);
    }
    DeliverAll(messages);
    NotifyChange();
    return previous;
}

PLATFORM_API HWND WINAPI GetParent(HWND hWnd) {
    Lock lock;
    Window *w = Find(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return NULL;
    }
    return w->parent;
}

PLATFORM_API int WINAPI GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount) {
    Lock lock;
    Window *w = Find(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (!lpClassName || nMaxCount <= 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const size_t n = std::min(w->className.size(), static_cast<size_t>(nMaxCount - 1));
    std::copy(w->className.begin(), w->className.begin() + n, lpClassName);
    lpClassName[n] = 0;
    return static_cast<int>(n);
}

// The text calls go through the window's procedure, as on Windows for windows of this process, so
// that a window (an EDIT control) answers with what it holds.
PLATFORM_API int WINAPI GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount) {
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (!lpString || nMaxCount <= 0)
        return 0;
    lpString[0] = 0;
    return static_cast<int>(Send(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

PLATFORM_API int WINAPI GetWindowTextLengthW(HWND hWnd) {
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<int>(Send(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

PLATFORM_API BOOL WINAPI SetWindowTextW(HWND hWnd, LPCWSTR lpString) {
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return Send(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)) ? TRUE : FALSE;
}

PLATFORM_API DWORD WINAPI GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
    DWORD thread;
    {
        Lock lock;
        Window *w = Find(hWnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        thread = w->ownerThread;
    }
    if (lpdwProcessId)
        *lpdwProcessId = GetCurrentProcessId();
    return thread;
}

PLATFORM_API BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
    Lock lock;
    Window *w = Find(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!lpRect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpRect = RECT{0, 0, w->width, w->height};
    return TRUE;
}

PLATFORM_API LRESULT WINAPI DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    switch (Msg) {
    case WM_GETTEXT: {
        auto *buffer = reinterpret_cast<WCHAR *>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        Lock lock;
        Window *w = Find(hWnd);
        if (!w) {
            buffer[0] = 0;
            return 0;
        }
        const size_t n = std::min(w->text.size(), static_cast<size_t>(wParam - 1));
        std::copy(w->text.begin(), w->text.begin() + n, buffer);
        buffer[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
        Lock lock;
        Window *w = Find(hWnd);
        return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_SETTEXT: {
        {
            Lock lock;
            Window *w = Find(hWnd);
            if (!w)
                return FALSE;
            w->text = Wide(reinterpret_cast<const WCHAR *>(lParam));
        }
        NotifyChange();
        return TRUE;
    }
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    default:
        return 0;
    }
}

// ---- the reset between tests --------------------------------------------------------------------

void jqplat::ResetDesktop() {
    {
        Lock lock;
        Desktop &d = Desk();
        d.windows.clear();
        d.topLevels.clear();
        d.foreground = NULL;
        d.focus = NULL;
        ResetMessages();
        ResetKeys();
        ResetDeviceContexts();
    }
    ResetClipboard();
    NotifyChange();
}
