// power_test.cpp: the engine across a system suspend, driven by the platform's SetSystemPowerState —
// what the engine loses and what the driver keeps, which transitions take its power, and that after
// the wake-up it decodes again only once the initialisation packet has arrived.
#include <string>

#include "sdl_client.h"

namespace {

using jqtest::Bytes;
using jqemu::Symbol;
using jqtest::Answer;

// Each test changes the system power state and then compares what the engine object reports with
// what its requests answer. Transition is the single way in, and the fixture's TearDown switches
// the system on again, so a test that ends suspended does not hand that state on. The order that
// counts is wake-up, then initialisation packet, then session: a session started before the packet
// is accepted but only times out.
void Transition(const WCHAR *name, DWORD flags) {
    ASSERT_EQ(DWORD(ERROR_SUCCESS), SetSystemPowerState(name, flags, POWER_FORCE));
}
void Suspend() { Transition(TEXT("suspend"), POWER_STATE_SUSPEND); }
void WakeUp() { Transition(TEXT("resuming"), POWER_STATE_PASSWORD); }

// The expected value comes from the emulator's own table, so these checks follow a changed
// default. The number must be in that table, because the result is dereferenced at once.
DWORD PowerUpValue(DWORD number) { return jqemu::FindParameter(number)->defaultValue; }

class Power : public jqtest::EngineTest {
protected:
    void TearDown() override {
        Transition(TEXT("on"), POWER_STATE_ON);
        EngineTest::TearDown();
    }
    Answer SendCommand(const Bytes &packet) {
        // The request carries a pointer to the packet, not its bytes, so the packet must live
        // until Request returns.
        SDL_COMMAND_REQUEST r{scanner, const_cast<BYTE *>(packet.data()), DWORD(packet.size()), SDL_COMMAND_CONSTANT};
        return Request(IOCTL_SDL_SEND_COMMAND, r, 100);
    }
    void Control(DWORD what, DWORD state) {
        SDL_CONTROL_REQUEST r{scanner, what, state};
        ASSERT_TRUE(Request(IOCTL_SDL_CONTROL_SCANNER, r).ok);
    }
    // Starts a decode session and tells how it ended: complete, timed out, or nothing in time.
    DWORD Scan() {
        EXPECT_TRUE(Plain(IOCTL_SDL_START_SESSION).ok);
        // The 3000 ms bound is ten times the 300 ms decode time its test sets, so the engine's own
        // time-out arrives well before this wait gives up.
        return AwaitFlags(SDL_DRV_EVENT_DECODE_COMPLETE | SDL_DRV_EVENT_DECODE_TIMEOUT, 3000);
    }
};

TEST_F(Power, ASuspendTakesTheEnginesStateAndLeavesTheDriversSide) {
    // Parameters, lights, scan mode and session are first moved off their power-up state;
    // otherwise the checks after the suspend would pass with nothing lost.
    Write(136, 1, 7);
    Write(4, 1, 0);
    Control(SDL_CONTROL_AIMER, 1);
    Control(SDL_CONTROL_ILLUMINATION, 1);
    SDL_SCAN_MODE_REQUEST snapshot{scanner, SDL_SCAN_MODE_SNAPSHOT};
    ASSERT_TRUE(Request(IOCTL_SDL_SET_SCAN_MODE, snapshot).ok);
    engine.SetManualSessions(true);
    ASSERT_TRUE(Plain(IOCTL_SDL_START_SESSION).ok);
    ASSERT_TRUE(engine.SessionActive());

    Suspend();
    EXPECT_FALSE(engine.Powered());
    EXPECT_FALSE(engine.Initialised());
    EXPECT_EQ(PowerUpValue(136), engine.Parameter(136));
    EXPECT_EQ(PowerUpValue(4), engine.Parameter(4));
    // Parameter 4 was written as 0, so a power-up value of 0 would hide a suspend that changed
    // nothing.
    EXPECT_NE(0u, PowerUpValue(4)) << "the row must show a change";
    EXPECT_FALSE(engine.Aimer());
    EXPECT_FALSE(engine.Illumination());
    EXPECT_EQ(DWORD(SDL_SCAN_MODE_DECODE), engine.ScanMode());
    EXPECT_FALSE(engine.SessionActive());
    EXPECT_TRUE(RaisedBits().empty()) << "the session ended without a word";
    // The driver's side.
    EXPECT_TRUE(engine.Connected());
    EXPECT_EQ(nonFrame, engine.NonFrameEvent());
    EXPECT_EQ(scanner, ReadDword(IOCTL_SDL_GET_SCANNER));

    WakeUp();
    EXPECT_TRUE(engine.Powered());
    EXPECT_FALSE(engine.Initialised());
}

TEST_F(Power, AfterTheWakeUpTheEngineDecodesOnlyOnceTheInitialisationPacketArrives) {
    engine.SetScene({Symbol{0x03, jqemu::Bytes("WOKEN"), 20}});
    Suspend();
    WakeUp();
    Write(136, 1, 3); // 300 ms of decode time, so that the sessions that see nothing end soon
    // Clearing the journal makes the count of one below mean this scan's start.
    engine.ClearJournal();
    EXPECT_EQ(DWORD(SDL_DRV_EVENT_DECODE_TIMEOUT), Scan()) << "the symbol is in front of it, unseen";
    std::vector<jqemu::JournalEntry> starts = engine.JournalOf(IOCTL_SDL_START_SESSION);
    ASSERT_EQ(1u, starts.size());
    EXPECT_TRUE(starts[0].result);
    EXPECT_NE(std::string::npos, starts[0].note.find("not initialised")) << starts[0].note;

    // The packet as it is kept before its first send (byte 11 and the checksum still 0) is not it.
    Bytes unsent = {0x00, 0x10, 0x70, 0x00, 0x01, 0x04, 0x83, 0x00, 0x06, 0x02, 0x75, 0x00, 0x02, 0x74, 0x01, 0x00};
    // The request succeeds although the engine stays uninitialised, so its result does not show
    // that the packet took effect.
    ASSERT_TRUE(SendCommand(unsent).ok);
    EXPECT_FALSE(engine.Initialised());
    EXPECT_EQ(DWORD(SDL_DRV_EVENT_DECODE_TIMEOUT), Scan());

    const Bytes init = {0x00, 0x10, 0x70, 0x00, 0x01, 0x04, 0x83, 0x00, 0x06, 0x02, 0x75, 0x0B, 0x02, 0x74, 0x01, 0x7E};
    EXPECT_EQ(init, jqemu::InitPacket());
    ASSERT_TRUE(SendCommand(init).ok);
    EXPECT_TRUE(engine.Initialised());
    EXPECT_EQ(DWORD(SDL_DRV_EVENT_DECODE_COMPLETE), Scan());
    Decoded d = ReadDecode(0);
    // dwSize counts the two bytes in front of the text, so the five letters of WOKEN give 7.
    EXPECT_EQ("WOKEN", std::string(d.data.begin() + 2, d.data.begin() + d.record.dwSize));
}

TEST_F(Power, OnlyAStateWithTheSuspendFlagTakesThePower) {
    struct Case {
        const WCHAR *name;
        DWORD flags;
        bool losesPower;
    };
    const Case cases[] = {
        {TEXT("idle"), POWER_STATE_IDLE, false},
        {TEXT("unattended"), POWER_STATE_UNATTENDED, false},
        {TEXT("resuming"), POWER_STATE_PASSWORD, false},
        {TEXT("useridle"), POWER_STATE_USERIDLE, false},
        {TEXT("odd"), POWER_STATE_SUSPEND | POWER_STATE_PASSWORD, true},
        {TEXT("suspend"), POWER_STATE_SUSPEND, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        Write(136, 1, 9);
        Transition(c.name, c.flags);
        EXPECT_EQ(c.losesPower ? PowerUpValue(136) : 9u, engine.Parameter(136));
        EXPECT_EQ(!c.losesPower, engine.Initialised());
        Transition(TEXT("on"), POWER_STATE_ON);
        EXPECT_TRUE(engine.Powered());
        // Without the packet the next case would start uninitialised, and its check could not tell
        // whether its own transition was the cause.
        if (!engine.Initialised()) {
            ASSERT_TRUE(SendCommand(jqemu::InitPacket()).ok);
        }
    }
}

TEST_F(Power, AnEngineNoLongerActivatedHearsNoPowerChange) {
    Write(136, 1, 9);
    CloseHandle(device);
    device = INVALID_HANDLE_VALUE;
    ASSERT_TRUE(engine.Deactivate());
    Suspend();
    // No power change reaches the engine, so 9 survives where a suspend would have restored the
    // power-up value.
    EXPECT_TRUE(engine.Powered());
    EXPECT_EQ(9u, engine.Parameter(136));
}

} // namespace
