// camera_app_test.cpp: event data shared by every handle of a named event, as the camera
// application and its listener use it, and the camera application helper built on it.
#include "platform_test_support.h"

#include "platform/camera_app.h"

using jqtest::Handle;

namespace {

// Creating an event under a name that exists opens the same event, so first and second are two
// handles of one object. The unnamed event is the control: its data must stay 0 while the other
// changes.
TEST(NamedEventData, IsOneWordSharedByEveryHandleOfTheName) {
    jqtest::WString name = jqtest::UniqueName(TEXT("jq.data"));
    Handle first(CreateEventW(NULL, FALSE, FALSE, name.c_str()));
    Handle second(CreateEventW(NULL, FALSE, FALSE, name.c_str()));
    Handle unnamed(CreateEventW(NULL, FALSE, FALSE, NULL));
    EXPECT_EQ(0u, GetEventData(second)) << "a new event's data is 0";
    ASSERT_TRUE(SetEventData(first, 5));
    EXPECT_EQ(5u, GetEventData(second));
    ASSERT_TRUE(SetEventData(second, 7));
    EXPECT_EQ(7u, GetEventData(first));
    EXPECT_EQ(0u, GetEventData(unnamed));
}

// Thread body that returns the data it heard as its exit code, or 0xFFFFFFFF if no signal came
// within five seconds. It sets ready only once it holds its own handle of the named event.
DWORD WINAPI ListenOnce(LPVOID ready) {
    HANDLE event = CreateEventW(NULL, FALSE, FALSE, TEXT("_EVENT_CAMERA_COMMAND_"));
    SetEvent(static_cast<HANDLE>(ready));
    // The data is read after the wait returns, so the sender must store it before it signals.
    DWORD data = WaitForSingleObject(event, 5000) == WAIT_OBJECT_0 ? GetEventData(event) : 0xFFFFFFFFu;
    CloseHandle(event);
    return data;
}

TEST(CameraApplication, AnnouncesWithTheEventDataThenTheSignal) {
    struct Case {
        const char *what;
        DWORD data;
    };
    const Case cases[] = {{"opening", jqplat::CameraApplication::kOpening},
                          {"closing", jqplat::CameraApplication::kClosing},
                          {"anything else", 5}};
    jqplat::CameraApplication camera;
    ASSERT_NE(nullptr, camera.Event());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Handle ready(CreateEventW(NULL, FALSE, FALSE, NULL));
        Handle listener(CreateThread(NULL, 0, ListenOnce, ready.get(), 0, NULL));
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(ready, 5000));
        ASSERT_TRUE(camera.Announce(c.data));
        // The exit code is final only when the thread has ended, so this wait has to come before
        // it is read.
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(listener, 5000));
        DWORD heard = 0;
        GetExitCodeThread(listener, &heard);
        EXPECT_EQ(c.data, heard);
        EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(camera.Event(), 0)) << "auto-reset: the listener took it";
    }
    EXPECT_TRUE(camera.OpenCamera());
    // The last case left 5 in the event, so a 0 here must have been written by OpenCamera.
    EXPECT_EQ(0u, GetEventData(camera.Event()));
    EXPECT_TRUE(camera.CloseCamera());
    EXPECT_EQ(1u, GetEventData(camera.Event()));
}

} // namespace
