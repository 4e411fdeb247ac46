// desktop_test_support.h: helpers of the window, message, keyboard and clipboard conformance tests
// (Win32 calls only, so the same tests run against real Win32 and against the Linux emulation).
#ifndef TESTS_PLATFORM_DESKTOP_TEST_SUPPORT_H
#define TESTS_PLATFORM_DESKTOP_TEST_SUPPORT_H

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform_test_support.h"

namespace jqtest {

// Handles what is in this thread's queue as a message loop does (TranslateMessage included) until
// done() holds or timeoutMs passes, waiting for input in between. Returns done()'s last value.
inline bool PumpUntil(const std::function<bool()> &done, DWORD timeoutMs = 3000) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done())
            return true;
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs)
            return false;
        MsgWaitForMultipleObjects(0, NULL, FALSE, timeoutMs - elapsed < 20 ? timeoutMs - elapsed : 20, QS_ALLINPUT);
    }
}

// Throws away what an earlier test left in this thread's queue.
inline void DrainQueue() {
    MSG msg;
    while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
    }
}

inline WString TextOf(HWND hwnd) {
    WCHAR text[512] = {0};
    GetWindowTextW(hwnd, text, 512);
    return text;
}

// Printable form of a text for failure messages: ASCII as is, other units as \x{...}.
inline std::string Printable(const WString &text) {
    std::string out;
    for (WCHAR c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
        } else {
            char hex[16];
            snprintf(hex, sizeof hex, "\\x{%X}", static_cast<unsigned>(c));
            out += hex;
        }
    }
    return "\"" + out + "\"";
}

// One message a window procedure saw.
struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD threadId;
    LPVOID createParam; // WM_CREATE: the first member of its CREATESTRUCTW, the creation parameter
};

// A window class whose procedure records every message into Recorder::seen (guarded by a critical
// section, as windows of other threads record too) and leaves the rest to DefWindowProcW.
// Messages WM_USER + 100 and up answer wParam * 2, so that a test can see a result come back.
class Recorder {
public:
    explicit Recorder(LPCWSTR className) : name_(className) {
        InitializeCriticalSection(&lock_);
        Self() = this;
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &Proc;
        wc.lpszClassName = name_.c_str();
        wc.hInstance = GetModuleHandleW(NULL);
        atom_ = RegisterClassW(&wc);
    }
    ~Recorder() {
        UnregisterClassW(name_.c_str(), GetModuleHandleW(NULL));
        Self() = nullptr;
        DeleteCriticalSection(&lock_);
    }
    ATOM atom() const { return atom_; }
    LPCWSTR name() const { return name_.c_str(); }

    HWND Create(LPCWSTR title, DWORD style = WS_POPUP, HWND parent = NULL, LPVOID param = NULL, int w = 100,
                int h = 50) {
        return CreateWindowExW(0, name_.c_str(), title, style, 0, 0, w, h, parent, NULL, GetModuleHandleW(NULL),
                               param);
    }
    std::vector<Seen> seen() {
        EnterCriticalSection(&lock_);
        std::vector<Seen> copy = seen_;
        LeaveCriticalSection(&lock_);
        return copy;
    }
    std::vector<Seen> seen(UINT message) {
        std::vector<Seen> out;
        for (const Seen &s : seen())
            if (s.message == message)
                out.push_back(s);
        return out;
    }
    void clear() {
        EnterCriticalSection(&lock_);
        seen_.clear();
        LeaveCriticalSection(&lock_);
    }

private:
    static Recorder *&Self() {
        static Recorder *self = nullptr;
        return self;
    }
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (Recorder *r = Self()) {
            EnterCriticalSection(&r->lock_);
            LPVOID createParam = (message == WM_CREATE && lParam) ? *reinterpret_cast<LPVOID *>(lParam) : NULL;
            r->seen_.push_back(Seen{hwnd, message, wParam, lParam, GetCurrentThreadId(), createParam});
            LeaveCriticalSection(&r->lock_);
        }
        if (message >= WM_USER + 100)
            return static_cast<LRESULT>(wParam * 2);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    WString name_;
    ATOM atom_ = 0;
    CRITICAL_SECTION lock_;
    std::vector<Seen> seen_;
};

// Runs 'body' on a thread of its own and waits for it, with a bound.
inline bool RunOnThread(const std::function<void()> &body, DWORD timeoutMs = 5000) {
    struct Call {
        static DWORD WINAPI Run(LPVOID p) {
            (*static_cast<const std::function<void()> *>(p))();
            return 0;
        }
    };
    Handle thread(CreateThread(NULL, 0, &Call::Run, const_cast<std::function<void()> *>(&body), 0, NULL));
    return thread.valid() && WaitForSingleObject(thread, timeoutMs) == WAIT_OBJECT_0;
}

// A suite whose tests share one Recorder window class (Suite::kClassName), registered for the
// suite's length; before every test this thread's queue and the recorder are emptied.
template <typename Suite> class RecorderSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { recorder_ = new Recorder(Suite::kClassName); }
    static void TearDownTestSuite() {
        delete recorder_;
        recorder_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(0, recorder_->atom());
        DrainQueue();
        recorder_->clear();
    }
    static inline Recorder *recorder_ = nullptr;
};

} // namespace jqtest

#endif
