// process_exit_posix_test.cpp: a process may exit with emulation objects still open and threads
// still blocked in them, as an application that never closes the library does; the exit must run
// clean (under the sanitizers, a destroyed table reached from a later destructor fails it).
#include "platform_test_support.h"

#include <cstdlib>

namespace {

DWORD WINAPI WaitForever(LPVOID event) {
    WaitForSingleObject(static_cast<HANDLE>(event), INFINITE);
    return 0;
}

void ExitWithObjectsOpen() {
    // The unnamed event first, so that the handle table exists before the table of names: the
    // runtime destroys them in the reverse order.
    CreateEventW(NULL, FALSE, FALSE, NULL);
    HANDLE named = CreateEventW(NULL, FALSE, FALSE, TEXT("ProcessExitTestEvent"));
    CreateThread(NULL, 0, WaitForever, named, 0, NULL);
    HKEY key = NULL;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, TEXT("Software\\ProcessExitTest"), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key,
                    NULL);
    OutputDebugStringW(TEXT("exiting with objects open\r\n"));
    std::exit(0);
}

TEST(ProcessExitPosix, ObjectsAndBlockedThreadsLeftAtExitDoNotBreakTheExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWithObjectsOpen(), ::testing::ExitedWithCode(0), "");
}

} // namespace
