// window_test.cpp: window classes, creation and destruction, lookup, text, activation and focus.
#include "desktop_test_support.h"

namespace {

using jqtest::Recorder;
using jqtest::Seen;
using jqtest::WString;

// Win32 error codes of the class and window calls (named here: not every header set has them).
constexpr DWORD kClassAlreadyExists = 1410;
constexpr DWORD kClassDoesNotExist = 1411;
constexpr DWORD kClassHasWindows = 1412;
// CreateWindowExW gives this for an unknown class name, while UnregisterClassW gives 1411 for the
// same lack, so the class tests need both codes.
constexpr DWORD kCannotFindWndClass = 1407;

// Fixture for tests that make real windows. The recorder_ that it uses comes from the base and
// notes the messages its windows receive; tests read them back with seen() and drop them with
// clear(). The handle of each window a test makes goes into made_, so that TearDown can destroy
// what is left even when a fatal assertion ends the test early.
class Windows : public jqtest::RecorderSuite<Windows> {
public:
    static constexpr LPCWSTR kClassName = TEXT("JqWindowTestClass");

protected:
    void TearDown() override {
        // Handles are visited in the order of creation, so a parent goes first and takes its
        // children with it. The IsWindow check then skips those children, the windows a test
        // destroyed itself, and a NULL left by a failed creation.
        for (HWND hwnd : made_)
            if (IsWindow(hwnd))
                DestroyWindow(hwnd);
    }
    HWND Make(LPCWSTR title, DWORD style = WS_POPUP, HWND parent = NULL, LPVOID param = NULL) {
        HWND hwnd = recorder_->Create(title, style, parent, param);
        // The handle is stored before the caller has checked it, so made_ may hold NULL. A test
        // that calls CreateWindowExW directly must add its handle here by itself.
        made_.push_back(hwnd);
        return hwnd;
    }
    std::vector<HWND> made_;
};

TEST_F(Windows, CreateSendsWmCreateWithTheCreationParameter) {
    int cookie = 0;
    HWND hwnd = Make(TEXT("created"), WS_POPUP, NULL, &cookie);
    ASSERT_TRUE(hwnd != NULL);
    // WM_CREATE is sent while the window is being created, before the handle is returned, so the
    // record is there without any message loop having run.
    std::vector<Seen> creates = recorder_->seen(WM_CREATE);
    ASSERT_EQ(1u, creates.size());
    EXPECT_EQ(hwnd, creates[0].hwnd);
    // lParam is a CREATESTRUCTW whose first member is the creation parameter.
    EXPECT_EQ(static_cast<void *>(&cookie), creates[0].createParam);
    EXPECT_TRUE(IsWindow(hwnd));
    // The thread id is the return value and the process id comes through the pointer, which may be
    // NULL when only the thread matters.
    EXPECT_EQ(GetCurrentThreadId(), GetWindowThreadProcessId(hwnd, NULL));
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    EXPECT_EQ(GetCurrentProcessId(), process);
}

TEST_F(Windows, PropertiesGivenAtCreation) {
    HWND parent = Make(TEXT("parent"));
    HWND child = Make(TEXT("child"), WS_CHILD, parent);
    ASSERT_TRUE(parent && child);
    EXPECT_EQ(parent, GetParent(child));
    EXPECT_EQ(NULL, GetParent(parent));

    WCHAR name[64];
    ASSERT_EQ(static_cast<int>(WString(recorder_->name()).size()), GetClassNameW(child, name, 64));
    EXPECT_TRUE(WString(name) == recorder_->name());
    // Truncated to the buffer, terminator included.
    EXPECT_EQ(3, GetClassNameW(child, name, 4));
    EXPECT_TRUE(WString(name) == WString(recorder_->name()).substr(0, 3));

    // Make passes no size, so 100 by 50 is what the recorder's Create gives its windows. A plain
    // WS_POPUP has no frame, so the client area is as large as the window, and client coordinates
    // start at 0, 0.
    RECT rc;
    ASSERT_TRUE(GetClientRect(parent, &rc));
    EXPECT_EQ(0, rc.left);
    EXPECT_EQ(0, rc.top);
    EXPECT_EQ(100, rc.right);
    EXPECT_EQ(50, rc.bottom);

    HDC dc = GetDC(parent);
    EXPECT_TRUE(dc != NULL);
    EXPECT_EQ(1, ReleaseDC(parent, dc));
}

TEST_F(Windows, TextGoesThroughTheWindowProcedure) {
    HWND hwnd = Make(TEXT("first title"));
    // The length leaves out the terminator: "first title" is 5 + 1 + 5 = 11 characters.
    EXPECT_EQ(11, GetWindowTextLengthW(hwnd));
    EXPECT_TRUE(jqtest::TextOf(hwnd) == TEXT("first title"));
    // Reading the title above may have left WM_GETTEXT records. Dropping them lets each count
    // below stand for exactly one call, so no further text call may be put between here and the
    // last check.
    recorder_->clear();
    ASSERT_TRUE(SetWindowTextW(hwnd, TEXT("second")));
    EXPECT_EQ(1u, recorder_->seen(WM_SETTEXT).size());
    WCHAR small[4];
    // A buffer of 4 takes three characters and the terminator, so "second" comes back as "sec" and
    // the result is 3.
    EXPECT_EQ(3, GetWindowTextW(hwnd, small, 4));
    EXPECT_TRUE(WString(small) == TEXT("sec"));
    EXPECT_EQ(1u, recorder_->seen(WM_GETTEXT).size());
}

TEST_F(Windows, FindWindowLooksAtTopLevelWindowsOnly) {
    HWND top = Make(TEXT("JqFindMe top"));
    HWND child = Make(TEXT("JqFindMe child"), WS_CHILD, top);
    ASSERT_TRUE(top && child);
    // The name is raised to capitals by hand, letter by letter, so the result depends on no
    // locale: 'q' (113) becomes 113 - 97 + 65 = 81, 'Q'.
    WString upper = recorder_->name();
    for (WCHAR &c : upper)
        if (c >= TEXT('a') && c <= TEXT('z'))
            c = static_cast<WCHAR>(c - TEXT('a') + TEXT('A'));
    // The child has the same class as its parent, so finding 'top' shows that children are passed
    // over. This needs no other top-level window of the class to be alive, which is why TearDown
    // must clear up after each test.
    EXPECT_EQ(top, FindWindowW(upper.c_str(), NULL));                  // class names ignore case
    EXPECT_EQ(top, FindWindowW(NULL, TEXT("JqFindMe top")));
    EXPECT_EQ(top, FindWindowW(recorder_->name(), TEXT("JqFindMe top")));
    EXPECT_EQ(NULL, FindWindowW(NULL, TEXT("JqFindMe child")));        // not a top-level window
    EXPECT_EQ(NULL, FindWindowW(TEXT("JqNoSuchClass"), NULL));
    // Class and title must both match: a window with this title exists, but it is of another
    // class.
    EXPECT_EQ(NULL, FindWindowW(TEXT("Edit"), TEXT("JqFindMe top")));
}

TEST_F(Windows, DestroyTakesTheChildrenAlongParentFirst) {
    HWND parent = Make(TEXT("parent"));
    HWND child = Make(TEXT("child"), WS_CHILD, parent);
    HWND grandchild = Make(TEXT("grandchild"), WS_CHILD, child);
    recorder_->clear();
    ASSERT_TRUE(DestroyWindow(parent));
    std::vector<Seen> destroys = recorder_->seen(WM_DESTROY);
    // WM_DESTROY reaches a parent while its children still exist, hence the order from the top
    // down. The count is asserted first because the next lines index the three records.
    ASSERT_EQ(3u, destroys.size());
    EXPECT_EQ(parent, destroys[0].hwnd);
    EXPECT_EQ(child, destroys[1].hwnd);
    EXPECT_EQ(grandchild, destroys[2].hwnd);
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(grandchild));
    EXPECT_EQ(NULL, FindWindowW(NULL, TEXT("parent")));

    // A handle that names no window any more, or never did, is an invalid window handle: to
    // DestroyWindow as to any other window call.
    const struct {
        const char *what;
        HWND hwnd;
    } gone[] = {
        {"destroyed top-level window", parent},
        {"destroyed child", grandchild},
        {"never a window", reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x12345678))},
    };
    for (const auto &row : gone) {
        SCOPED_TRACE(row.what);
        // The marker value shows that the call itself set the error. Without it, an error left
        // over from an earlier call could pass for the expected one.
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(SetWindowTextW(row.hwnd, TEXT("x")));
        EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE), GetLastError());
        // Needed again: the call above has just left the very code that is expected below.
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(DestroyWindow(row.hwnd));
        JQ_TODO_WINE("Wine's DestroyWindow answers ERROR_ACCESS_DENIED for a handle that is no window")
        EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE), GetLastError());
    }
}

TEST_F(Windows, WmCloseThroughDefWindowProcDestroys) {
    HWND hwnd = Make(TEXT("closing"));
    // The window belongs to this thread, so SendMessageW runs its procedure directly and returns
    // when that is done. The window can be checked at once, with no message loop.
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(1u, recorder_->seen(WM_DESTROY).size());
}

TEST_F(Windows, OnlyTheOwningThreadMayDestroy) {
    HWND hwnd = Make(TEXT("mine"));
    // Both start with values that fail the checks below, so a body that did not run could not pass
    // for a refusal.
    BOOL destroyed = TRUE;
    DWORD error = 0;
    ASSERT_TRUE(jqtest::RunOnThread([&] {
        SetLastError(0xdeadbeef);
        destroyed = DestroyWindow(hwnd);
        // The last error is kept per thread, so it has to be read here, on the thread that made
        // the call, and carried out in a variable.
        error = GetLastError();
    }));
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), error);
    EXPECT_TRUE(IsWindow(hwnd));
}

TEST_F(Windows, ClassRegistrationErrors) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = recorder_->name();
    SetLastError(0xdeadbeef);
    EXPECT_EQ(0, RegisterClassW(&wc));
    EXPECT_EQ(kClassAlreadyExists, GetLastError());

    // A class cannot be unregistered while a window of it exists; this window brings about the
    // refusal below.
    HWND hwnd = Make(TEXT("keeps the class"));
    ASSERT_TRUE(hwnd != NULL);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(UnregisterClassW(recorder_->name(), GetModuleHandleW(NULL)));
    EXPECT_EQ(kClassHasWindows, GetLastError());

    SetLastError(0xdeadbeef);
    EXPECT_FALSE(UnregisterClassW(TEXT("JqNeverRegistered"), GetModuleHandleW(NULL)));
    EXPECT_EQ(kClassDoesNotExist, GetLastError());

    SetLastError(0xdeadbeef);
    EXPECT_EQ(NULL, CreateWindowExW(0, TEXT("JqNeverRegistered"), TEXT(""), WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                                    GetModuleHandleW(NULL), NULL));
    JQ_TODO_WINE("Wine's CreateWindowExW answers ERROR_CLASS_DOES_NOT_EXIST for a class never registered")
    EXPECT_EQ(kCannotFindWndClass, GetLastError());

    // A class can be named by the atom RegisterClassW gave.
    HWND byAtom = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(recorder_->atom())),
                                  TEXT("by atom"), WS_POPUP, 0, 0, 10, 10, NULL, NULL, GetModuleHandleW(NULL), NULL);
    // Made without Make, so it is listed by hand for TearDown. It goes in before the check, which
    // is fine since TearDown skips NULL.
    made_.push_back(byAtom);
    EXPECT_TRUE(byAtom != NULL);
}

TEST_F(Windows, TheEditClassIsBuiltIn) {
    HWND edit = CreateWindowExW(0, TEXT("edit"), TEXT("typed"), WS_POPUP, 0, 0, 100, 20, NULL, NULL,
                                GetModuleHandleW(NULL), NULL);
    made_.push_back(edit);
    ASSERT_TRUE(edit != NULL);
    WCHAR name[16];
    GetClassNameW(edit, name, 16);
    // Class lookup ignores case, but the name that comes back is spelled as it was registered:
    // asked for as "edit", reported as "Edit".
    EXPECT_TRUE(WString(name) == TEXT("Edit"));
    EXPECT_TRUE(jqtest::TextOf(edit) == TEXT("typed"));
}

TEST_F(Windows, ForegroundAndFocus) {
    HWND first = Make(TEXT("first"), WS_POPUP | WS_VISIBLE);
    HWND second = Make(TEXT("second"), WS_POPUP | WS_VISIBLE);
    HWND child = Make(TEXT("child"), WS_CHILD | WS_VISIBLE, second);
    ASSERT_TRUE(SetForegroundWindow(first));
    EXPECT_EQ(first, GetForegroundWindow());
    EXPECT_EQ(first, GetFocus());

    // Focusing the child activates its top-level window first, and activation gives that window
    // the focus (DefWindowProcW's WM_ACTIVATE does); so when the focus moves on to the child, the
    // window that had it, which SetFocus returns, is 'second'.
    recorder_->clear();
    EXPECT_EQ(second, SetFocus(child));
    EXPECT_EQ(second, GetForegroundWindow());
    EXPECT_EQ(child, GetFocus());
    std::vector<Seen> activations = recorder_->seen(WM_ACTIVATE);
    // WM_ACTIVATE goes to top-level windows, so the child gets none: one message for the window
    // that loses activation and one for the window that gains it, in that order.
    ASSERT_EQ(2u, activations.size());
    EXPECT_EQ(first, activations[0].hwnd);
    // The low word of wParam holds the activation state and the high word tells whether the window
    // is minimised, so the low word has to be taken out before comparing.
    EXPECT_EQ(static_cast<WPARAM>(WA_INACTIVE), LOWORD(activations[0].wParam));
    EXPECT_EQ(second, activations[1].hwnd);
    // There are two active states, by mouse click and by other means; either will do here.
    EXPECT_NE(static_cast<WPARAM>(WA_INACTIVE), LOWORD(activations[1].wParam));
    // Each focus message names the other window of its move: WM_KILLFOCUS the one that gets the
    // focus, WM_SETFOCUS the one that lost it.
    const struct {
        UINT message;
        HWND hwnd;
        HWND other;
    } moves[] = {
        {WM_KILLFOCUS, first, second},
        {WM_SETFOCUS, second, first},
        {WM_KILLFOCUS, second, child},
        {WM_SETFOCUS, child, second},
    };
    std::vector<Seen> focus;
    // Both kinds are picked from the one full list. Asking the recorder for each message
    // separately would lose how kill and set alternate, which is what the table checks.
    for (const Seen &s : recorder_->seen())
        if (s.message == WM_KILLFOCUS || s.message == WM_SETFOCUS)
            focus.push_back(s);
    // Fatal on purpose: the loop runs over focus.size() and indexes moves with it, so a fifth
    // record would read past the table.
    ASSERT_EQ(sizeof moves / sizeof moves[0], focus.size());
    for (size_t i = 0; i < focus.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(moves[i].message, focus[i].message);
        EXPECT_EQ(moves[i].hwnd, focus[i].hwnd);
        EXPECT_EQ(reinterpret_cast<WPARAM>(moves[i].other), focus[i].wParam);
    }

    // Focusing a window that has the focus moves nothing and returns that window.
    recorder_->clear();
    EXPECT_EQ(child, SetFocus(child));
    EXPECT_TRUE(recorder_->seen(WM_KILLFOCUS).empty());
    EXPECT_TRUE(recorder_->seen(WM_SETFOCUS).empty());
}

} // namespace
