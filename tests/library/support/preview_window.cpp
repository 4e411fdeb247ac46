// preview_window.cpp: shown windows owned by a pumping thread, and pixel bounds.
#include "support/preview_window.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace jqtest {

namespace {

// Supplies preview windows from one background thread and measures what is drawn in them. A caller
// posts a size to that thread, which creates the window, stores the handle in made_ and signals
// done_; the caller then keeps the handle under its size for later calls. The mutex lets one
// request run at a time, because made_ and done_ are shared by all of them.
constexpr UINT kMakeWindow = WM_APP + 1;
constexpr LPCWSTR kClass = TEXT("JqPreviewTarget");

LRESULT CALLBACK TargetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The thread that owns the shown windows; it makes one per request and pumps their messages.
class WindowHost {
public:
    static WindowHost &Get() {
        static WindowHost *host = new WindowHost;  // lives, and its thread with it, until the process ends
        return *host;
    }

    HWND Window(LONG width, LONG height) {
        std::lock_guard<std::mutex> lock(mutex_);
        HWND &window = windows_[{width, height}];
        // A remembered handle may have been destroyed since, so it is checked before reuse. A new
        // size starts as NULL in the map and falls through to creation.
        if (window != NULL && IsWindow(window)) return window;
        made_ = NULL;
        // done_ is a manual-reset event and still signalled from the previous request or the
        // thread's start. Without the reset the wait below would return at once, before made_ is
        // set.
        ResetEvent(done_);
        PostThreadMessageW(threadId_, kMakeWindow, WPARAM(width), LPARAM(height));
        if (WaitForSingleObject(done_, 5000) != WAIT_OBJECT_0) return NULL;
        window = made_;
        return window;
    }

private:
    WindowHost() {
        done_ = CreateEventW(NULL, TRUE, FALSE, NULL);
        std::thread([this] { Run(); }).detach();
        // Returns once Run has published threadId_ and has a message queue, both of which the
        // first PostThreadMessageW needs.
        WaitForSingleObject(done_, 5000);
    }

    void Run() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = TargetProc;
        wc.hInstance = GetModuleHandleW(NULL);
        wc.lpszClassName = kClass;
#ifdef _WIN32
        // The emulation's framebuffers start black; a real window is painted so.
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
#endif
        RegisterClassW(&wc);
        MSG msg;
        PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE);  // the queue exists before anyone posts to it
        threadId_ = GetCurrentThreadId();
        SetEvent(done_);
        while (GetMessageW(&msg, NULL, 0, 0) > 0) {
            // The request is a thread message without a window, so DispatchMessageW would have
            // nowhere to deliver it; it has to be handled here.
            if (msg.hwnd == NULL && msg.message == kMakeWindow) {
                RECT rc = {0, 0, LONG(msg.wParam), LONG(msg.lParam)};
                // Created on this thread because a window's messages go to the thread that made
                // it. WS_POPUP has no border or caption, so the client area is the full width and
                // height asked for.
                HWND window = CreateWindowExW(0, kClass, TEXT("preview"), WS_POPUP | WS_VISIBLE, 0, 0,
                                              rc.right, rc.bottom, NULL, NULL, GetModuleHandleW(NULL), NULL);
#ifdef _WIN32
                // Paints the background now, before the caller is given the handle.
                if (window != NULL) UpdateWindow(window);
#endif
                made_ = window;
                SetEvent(done_);
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    std::mutex mutex_;
    std::map<std::pair<LONG, LONG>, HWND> windows_;
    HANDLE done_ = NULL;
    DWORD threadId_ = 0;
    HWND made_ = NULL;
};

} // namespace

HWND ShownWindow(LONG width, LONG height) { return WindowHost::Get().Window(width, height); }

std::optional<RECT> BoundsOf(const jqplat::Pixels &pixels, bool (*match)(const BYTE *rgb)) {
    std::optional<RECT> bounds;
    for (LONG y = 0; y < pixels.height; ++y)
        for (LONG x = 0; x < pixels.width; ++x) {
            if (!match(pixels.At(x, y))) continue;
            if (!bounds) {
                // Right and bottom are exclusive: a single match at (3, 5) gives {3, 5, 4, 6}, so
                // right - left is the width in pixels.
                bounds = RECT{x, y, x + 1, y + 1};
                continue;
            }
            bounds->left = std::min(bounds->left, x);
            bounds->top = std::min(bounds->top, y);
            bounds->right = std::max(bounds->right, x + 1);
            bounds->bottom = std::max(bounds->bottom, y + 1);
        }
    return bounds;
}

// A grey of 120 is neither light nor dark; the gap between 80 and 200 keeps blended edge pixels
// out of both.
bool IsLight(const BYTE *rgb) { return rgb[0] >= 200 && rgb[1] >= 200 && rgb[2] >= 200; }
bool IsDark(const BYTE *rgb) { return rgb[0] <= 80 && rgb[1] <= 80 && rgb[2] <= 80; }

} // namespace jqtest
