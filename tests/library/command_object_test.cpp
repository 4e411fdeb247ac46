// command_object_test.cpp: the command object on its own, against the engine: a decode cycle that
// runs on the non-frame event alone, as after an attach that could not make the frame-ready event.
#include "support/library_fixture.h"

#include <string>

#include "engine/command/se4500_command.h"

using namespace jqtest;

namespace {

HANDLE g_routineCalled = nullptr;
int g_lastGood = -1;

void Routine(int bGood, const CSE4500_COMMAND *) {
    g_lastGood = bGood;
    SetEvent(g_routineCalled);
}

class CommandObjectTest : public LibraryTest {};

TEST_F(CommandObjectTest, DecodesThroughTheNonFrameEventWhenThereIsNoFrameReadyEvent) {
    engine.SetManualSessions(true);
    DWORD scanner = engine.ScannerHandle();
    HANDLE driver = CreateFileW(SDL_DEVICE_NAME, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(driver, INVALID_HANDLE_VALUE);
    HANDLE nonFrame = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    SDL_CONNECT_REQUEST connect{scanner, nonFrame, nullptr};
    ASSERT_TRUE(DeviceIoControl(driver, IOCTL_SDL_CONNECT, &connect, sizeof(connect), nullptr, 0, nullptr, nullptr));
    g_routineCalled = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    g_lastGood = -1;

    // The test holds the creator's reference, as the controller does.
    CSE4500_COMMAND *command = new CSE4500_COMMAND(scanner, driver, INVALID_HANDLE_VALUE, nonFrame);
    ASSERT_TRUE(command->CreateScanThread());
    command->SetDecodeCallback(Routine);
    ASSERT_TRUE(command->StartDecode());
    ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_START_SESSION, 1, 2000));
    engine.SetResults({{0x03, jqemu::Bytes("FRAMELESS")}});
    engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);

    ASSERT_EQ(WaitForSingleObject(g_routineCalled, 3000), WAIT_OBJECT_0);
    EXPECT_EQ(g_lastGood, 1);
    EXPECT_EQ(command->GetDecodeLength(), 9);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(command->GetDecodeData())), "FRAMELESS");
    // The cycle ends by itself after the delivery, with its session stopped.
    EXPECT_TRUE(jqplat::WaitFor([&] { return !command->IsDecoding(); }, 3000));
    EXPECT_TRUE(engine.WaitForRequest(IOCTL_SDL_STOP_SESSION, 1, 3000));
    command->TermainateScanThread();
    EXPECT_FALSE(command->IsWorkerRunning());
    command->Release();
    CloseHandle(g_routineCalled);
    CloseHandle(nonFrame);
    CloseHandle(driver);
}

} // namespace
