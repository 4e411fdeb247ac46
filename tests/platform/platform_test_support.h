// platform_test_support.h: small helpers shared by the platform conformance tests (Win32 calls
// only, so that the same tests build against real Win32 and against the Linux emulation).
#ifndef TESTS_PLATFORM_TEST_SUPPORT_H
#define TESTS_PLATFORM_TEST_SUPPORT_H

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/winapi.h"

#ifndef _WIN32
#include <stdlib.h>
#include <filesystem>
#include "platform/emulation.h"
#endif

namespace jqtest {

// WCHAR text as Win32 sees it (wchar_t on Windows, char16_t on Linux); literals are TEXT("...").
using WString = std::basic_string<WCHAR>;

// Closes a kernel handle at the end of a scope.
class Handle {
  public:
    explicit Handle(HANDLE h = NULL) : h_(h) {}
    ~Handle() { reset(); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    HANDLE get() const { return h_; }
    operator HANDLE() const { return h_; }
    bool valid() const { return h_ != NULL && h_ != INVALID_HANDLE_VALUE; }
    void reset(HANDLE h = NULL) {
        if (valid()) CloseHandle(h_);
        h_ = h;
    }
    HANDLE release() {
        HANDLE h = h_;
        h_ = NULL;
        return h;
    }

  private:
    HANDLE h_;
};

// A name no other test run uses (named kernel objects are process-wide, on Windows system-wide).
inline WString UniqueName(LPCWSTR stem) {
    static LONG counter = 0;
    WCHAR text[128];
    _snwprintf(text, 128, TEXT("%s_%lu_%ld"), stem, GetCurrentProcessId(), InterlockedIncrement(&counter));
    return text;
}

// True when the program runs under Wine, whose ntdll exports wine_get_version (no Windows has it).
inline bool RunningOnWine() {
#ifdef _WIN32
    static const bool wine = [] {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll != NULL && GetProcAddress(ntdll, "wine_get_version") != NULL;
    }();
    return wine;
#else
    return false;
#endif
}

// One check that Wine is known to fail where documented Windows (and so the emulation) passes, as
// Wine's own todo_wine marks it. On Windows and on Linux the check is an ordinary expectation. Under
// Wine it still runs: its failure is printed as a note and not counted, and the test fails if the
// check passes, since a deviation Wine no longer shows must lose its marker. Mark each check on
// its own, so that each one is held to failing: JQ_TODO_WINE("why") EXPECT_EQ(a, b);
// JQ_TODO_WINE_IF(cond, "why") marks the check only where cond holds (a row of a table).
class TodoWine {
  public:
    TodoWine(bool applies, const char *why, const char *file, int line) : why_(why), file_(file), line_(line) {
        if (applies && RunningOnWine())
            catcher_.reset(new ::testing::ScopedFakeTestPartResultReporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures_));
    }
    ~TodoWine() {
        if (!catcher_)
            return;
        catcher_.reset(); // from here on, failures are reported again
        if (failures_.size() == 0) {
            ADD_FAILURE_AT(file_, line_) << "marked as a known Wine deviation (" << why_
                                         << ") but Wine passes it now: remove the marker";
            return;
        }
        std::printf("[ TODO_WINE] %s:%d: %s\n", file_, line_, why_);
        for (int i = 0; i < failures_.size(); ++i)
            std::printf("             %s\n", failures_.GetTestPartResult(i).message());
        std::fflush(stdout);
    }
    TodoWine(const TodoWine &) = delete;
    TodoWine &operator=(const TodoWine &) = delete;
    bool Once() { return !ran_ && (ran_ = true); }

  private:
    const char *why_;
    const char *file_;
    int line_;
    bool ran_ = false;
    ::testing::TestPartResultArray failures_;
    std::unique_ptr<::testing::ScopedFakeTestPartResultReporter> catcher_;
};

#define JQ_TODO_WINE_IF(cond, why) \
    for (::jqtest::TodoWine jq_todo_wine_((cond), (why), __FILE__, __LINE__); jq_todo_wine_.Once();)
#define JQ_TODO_WINE(why) JQ_TODO_WINE_IF(true, why)

// Milliseconds a call took.
template <class F> DWORD Elapsed(F f) {
    DWORD start = GetTickCount();
    f();
    return GetTickCount() - start;
}

// Ends a thread with TerminateThread once it has said it is about to block, and checks that it
// ends promptly with the given code. 'blocking' is the thread's routine; it must SetEvent(*param)
// just before it blocks.
inline void ExpectTerminatedPromptly(LPTHREAD_START_ROUTINE blocking, HANDLE aboutToBlock, DWORD code) {
    Handle thread(CreateThread(NULL, 0, blocking, aboutToBlock, 0, NULL));
    ASSERT_TRUE(thread.valid());
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(aboutToBlock, 5000));
    // The thread is blocked (or about to): it must not end on its own.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(thread, 50));
    ASSERT_TRUE(TerminateThread(thread, code));
    DWORD took = Elapsed([&] { EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 5000)); });
    EXPECT_LT(took, 2000u);
    DWORD exitCode = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &exitCode));
    EXPECT_EQ(code, exitCode);
}

// A folder for file tests, as a Windows CE path. On Linux each test gets a fresh device root.
class FileFolder {
  public:
    FileFolder() {
#ifdef _WIN32
        WCHAR temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        base_ = WString(temp) + UniqueName(TEXT("jqtest"));
#else
        char pattern[] = "/tmp/jq_platform_test_XXXXXX";
        hostRoot_ = mkdtemp(pattern);
        jqplat::SetDeviceRoot(hostRoot_);
        base_ = TEXT("\\work");
#endif
        CreateDirectoryW(base_.c_str(), NULL);
    }
    ~FileFolder() {
#ifdef _WIN32
        // Tests remove what they create; the folder goes when empty.
        RemoveDirectoryW(base_.c_str());
#else
        std::error_code ignored;
        std::filesystem::remove_all(hostRoot_, ignored);
#endif
    }
    WString Path(LPCWSTR name) const { return base_ + TEXT("\\") + name; }
    const WString &Base() const { return base_; }
#ifndef _WIN32
    const std::string &HostRoot() const { return hostRoot_; }
#endif

  private:
    WString base_;
#ifndef _WIN32
    std::string hostRoot_;
#endif
};

} // namespace jqtest

#endif
