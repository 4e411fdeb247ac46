// real_window.h: a real top-level window in the foreground, with a focused multi-line EDIT child and a
// message loop, as the application in front of the user has when a scan is delivered.
#ifndef TESTS_WINDOWS_REAL_WINDOW_H
#define TESTS_WINDOWS_REAL_WINDOW_H

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/emulation.h"

namespace jqtest {

const UINT kDecodeMessage = WM_USER + 100; // 1124, the library's WM_IMAGER_DECODE

// A message 1124 as the window procedure saw it; the text is copied on arrival, as the library
// keeps it valid only until its next decode.
struct Received {
    WPARAM wParam;
    std::wstring text;
};
inline std::vector<Received> &ReceivedMessages() {
    static std::vector<Received> received;
    return received;
}

// Every WM_CHAR the loop has dispatched, with its window, in order: what reached a field, also what
// its control keeps no character for.
struct TypedCharacter {
    HWND hwnd;
    wchar_t character;
};
inline std::vector<TypedCharacter> &TypedCharacters() {
    static std::vector<TypedCharacter> typed;
    return typed;
}

inline LRESULT CALLBACK TopProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kDecodeMessage) {
        const wchar_t *text = reinterpret_cast<const wchar_t *>(lParam);
        ReceivedMessages().push_back(Received{wParam, text ? text : L""});
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Runs this thread's message loop until done() holds or timeoutMs passes; returns done().
inline bool Pump(const std::function<bool()> &done, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            if (msg.message == WM_CHAR) TypedCharacters().push_back(TypedCharacter{msg.hwnd, wchar_t(msg.wParam)});
            DispatchMessageW(&msg);
        }
        if (done()) return true;
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs) return done();
        MsgWaitForMultipleObjects(0, NULL, FALSE, std::min<DWORD>(20, timeoutMs - elapsed), QS_ALLINPUT);
    }
}

inline std::string Narrow(const std::wstring &text) {
    return jqplat::ToUtf8(std::u16string(reinterpret_cast<const char16_t *>(text.c_str()), text.size()));
}

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override {
        jqplat::ClearJournals();
        ReceivedMessages().clear();
        TypedCharacters().clear();
        HINSTANCE instance = GetModuleHandleW(NULL);
        WNDCLASSW wc = {};
        wc.lpfnWndProc = TopProc;
        wc.hInstance = instance;
        wc.lpszClassName = L"JqRealWindowTop";
        RegisterClassW(&wc); // a second registration fails harmlessly
        top_ = CreateWindowExW(0, L"JqRealWindowTop", L"scan target", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 200,
                               NULL, NULL, instance, NULL);
        ASSERT_NE(nullptr, top_);
        edit_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_WANTRETURN, 10,
                                10, 360, 120, top_, NULL, instance, NULL);
        ASSERT_NE(nullptr, edit_);
        SetForegroundWindow(top_);
        SetFocus(edit_);
        // Under Wine the window manager grants the foreground asynchronously; wait for it.
        ASSERT_TRUE(Pump([&] { return GetForegroundWindow() == top_ && GetFocus() == edit_; }, 5000))
            << "foreground " << GetForegroundWindow() << " focus " << GetFocus();
    }
    void TearDown() override {
        if (top_) DestroyWindow(top_);
        Pump([] { return false; }, 50); // let the destruction's messages pass before the next case
    }

    // The characters the EDIT received, in order.
    std::wstring EditCharacters() const {
        std::wstring typed;
        for (const TypedCharacter &t : TypedCharacters())
            if (t.hwnd == edit_) typed.push_back(t.character);
        return typed;
    }

    std::wstring EditText() {
        WCHAR text[256] = {};
        GetWindowTextW(edit_, text, 256);
        return text;
    }
    // Pumps until the EDIT holds 'want'; the message names what it holds instead.
    ::testing::AssertionResult PumpUntilText(const std::wstring &want, DWORD timeoutMs = 5000) {
        if (Pump([&] { return EditText() == want; }, timeoutMs)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the EDIT holds [" << Narrow(EditText()) << "]";
    }

    HWND top_ = NULL;
    HWND edit_ = NULL;
};

} // namespace jqtest

#endif
