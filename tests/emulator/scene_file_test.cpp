// scene_file_test.cpp: scene files — what each line means, what a bad line says, and a script
// played on the engine (flags in the session they name, faults on their countdown, a driver key
// naming a file).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "emulator/journal_text.h"
#include "emulator/scene_file.h"
#include "sdl_client.h"

namespace {

using jqtest::Bytes;

// Turns scene text into a SceneScript and then plays such scripts on an engine. ParseSceneFile
// yields either a script or nothing and a message in error, so the parser tests need no device.
// ScenePlayer takes a parsed script; Start puts it to work on the engine and Stop also frees
// requests that a hang line holds. The player tests count sessions by the START_SESSION requests
// they send and read the outcome from the engine's journal, flag and fault records. The last test
// goes through the registry and device activation instead, and resets the shared engine at both
// ends.
TEST(SceneFile, EveryKindOfLineReadsIntoTheScript) {
    const char *text =
        "# a comment line, then a blank one\n"
        "\n"
        "symbol code128 ABC123\n"
        "symbol 0x1C \"two words \\\"quoted\\\"\" at 40ms repeat 3 every 25   # trailing comment\n"
        "symbol datamatrix \\x1D01\\\\x\r\n"
        "flags 0x08 at 10ms session 2\n"
        "flags 0x100\n"
        "fail START_SESSION times 2\n"
        "fail ioctl_sdl_connect after 1 always error 21\n"
        "refuse write 136 times 1 error 87\n"
        "refuse read 900 always\n"
        "hang READ_DECODE_DATA after 2\n"
        "release at 500\n"
        "suspend at 100ms\n"
        "resume at 200ms\n"
        "camera open at 5\n"
        "camera close at 6\n";
    std::string error;
    std::optional<jqemu::SceneScript> script = jqemu::ParseSceneFile(text, "all.scene", &error);
    ASSERT_TRUE(script) << error;

    ASSERT_EQ(script->symbols.size(), 3u);
    EXPECT_EQ(script->symbols[0].codeType, 0x03);
    EXPECT_EQ(script->symbols[0].data, jqemu::Bytes("ABC123"));
    // The line gives no 'at', so the symbol must keep the default of its type. Comparing with a
    // fresh Symbol keeps the check right if that default changes.
    EXPECT_EQ(script->symbols[0].appearAtMs, jqemu::Symbol().appearAtMs);
    EXPECT_EQ(script->symbols[1].codeType, 0x1C);
    EXPECT_EQ(script->symbols[1].data, jqemu::Bytes("two words \"quoted\""));
    EXPECT_EQ(script->symbols[1].appearAtMs, 40u);
    EXPECT_EQ(script->symbols[1].appearances, 3u);
    EXPECT_EQ(script->symbols[1].everyMs, 25u);
    // An \x escape takes exactly two hex digits, so the 01 after \x1D is plain text, and a doubled
    // backslash stands for one. The carriage return at the end of the line is not part of the
    // data.
    EXPECT_EQ(script->symbols[2].data, (Bytes{0x1D, '0', '1', '\\', 'x'}));
    EXPECT_EQ(script->symbolLines, (std::vector<size_t>{3, 4, 5}));

    struct FaultRow {
        jqemu::SceneFault::Kind kind;
        DWORD target, passFirst, times;
        bool persistent;
        DWORD error;
        size_t line;
        std::optional<DWORD> releaseAtMs;  // the 'release' line's, for hangs
    };
    // What a line leaves out shows as a default: nothing let through, one hit,
    // ERROR_INVALID_FUNCTION. 'always' sets persistent and leaves times at 1. Request names are
    // taken in any case, with or without the prefix, as the CONNECT line shows.
    const FaultRow faults[] = {
        {jqemu::SceneFault::Request, IOCTL_SDL_START_SESSION, 0, 2, false, ERROR_INVALID_FUNCTION, 8, std::nullopt},
        {jqemu::SceneFault::Request, IOCTL_SDL_CONNECT, 1, 1, true, 21, 9, std::nullopt},
        {jqemu::SceneFault::ParameterWrite, 136, 0, 1, false, 87, 10, std::nullopt},
        {jqemu::SceneFault::ParameterRead, 900, 0, 1, true, ERROR_INVALID_FUNCTION, 11, std::nullopt},
        {jqemu::SceneFault::Hang, IOCTL_SDL_READ_DECODE_DATA, 2, 1, false, ERROR_INVALID_FUNCTION, 12, 500},
    };
    ASSERT_EQ(script->faults.size(), std::size(faults));
    for (size_t i = 0; i < std::size(faults); ++i) {
        SCOPED_TRACE(i);
        const jqemu::SceneFault &f = script->faults[i];
        EXPECT_EQ(f.kind, faults[i].kind);
        EXPECT_EQ(f.target, faults[i].target);
        EXPECT_EQ(f.plan.passFirst, faults[i].passFirst);
        EXPECT_EQ(f.plan.times, faults[i].times);
        EXPECT_EQ(f.plan.persistent, faults[i].persistent);
        EXPECT_EQ(f.plan.error, faults[i].error);
        EXPECT_EQ(f.line, faults[i].line);
        EXPECT_EQ(f.plan.releaseAtMs, faults[i].releaseAtMs);
    }

    struct EventRow {
        jqemu::SceneEvent::Kind kind;
        DWORD atMs, bits, session;
        size_t line;
    };
    const EventRow events[] = {
        {jqemu::SceneEvent::Flags, 10, 0x08, 2, 6},       {jqemu::SceneEvent::Flags, 0, 0x100, 1, 7},
        {jqemu::SceneEvent::Suspend, 100, 0, 0, 14},
        {jqemu::SceneEvent::Resume, 200, 0, 0, 15},       {jqemu::SceneEvent::CameraOpen, 5, 0, 0, 16},
        {jqemu::SceneEvent::CameraClose, 6, 0, 0, 17},
    };
    ASSERT_EQ(script->events.size(), std::size(events));
    for (size_t i = 0; i < std::size(events); ++i) {
        SCOPED_TRACE(i);
        const jqemu::SceneEvent &e = script->events[i];
        EXPECT_EQ(e.kind, events[i].kind);
        EXPECT_EQ(e.atMs, events[i].atMs);
        EXPECT_EQ(e.bits, events[i].bits);
        EXPECT_EQ(e.session, events[i].session);
        EXPECT_EQ(e.line, events[i].line);
    }
}

TEST(SceneFile, ABadLineNamesTheFileTheLineAndWhatWasExpected) {
    struct Case {
        const char *text;
        const char *message;
    };
    const Case cases[] = {
        {"symbol code128 A\n\n# fine so far\nsymbol nosuch A\n",
         "s.scene:4: expected a symbology name or a code type (0 to 0xFF) after 'symbol', found 'nosuch'"},
        {"symbol 0x100 A", "s.scene:1: expected a symbology name or a code type (0 to 0xFF) after 'symbol', found "
                           "'0x100'"},
        {"symbol code128", "s.scene:1: expected the symbol's data, found the end of the line"},
        {"symbol code128 A\\x4", "s.scene:1: expected \\xNN with two hex digits in the data, found 'A\\x4'"},
        {"symbol code128 \"open", "s.scene:1: expected a closing '\"'"},
        {"symbol code128 A at", "s.scene:1: expected milliseconds after 'at', found the end of the line"},
        {"symbol code128 A sometimes", "s.scene:1: expected 'at', 'repeat' or 'every', found 'sometimes'"},
        {"flags reset", "s.scene:1: expected event flag bits after 'flags' (0x08), found 'reset'"},
        {"flags 0x08 session 0", "s.scene:1: expected a session number from 1 after 'session', found '0'"},
        {"fail START_SESION", "s.scene:1: expected a request name after 'fail' (START_SESSION), found 'START_SESION'"},
        {"fail START_SESSION times -1", "s.scene:1: expected a number of requests to hit from 1 after 'times', found '-1'"},
        {"hang CONNECT error 5", "s.scene:1: expected 'after', 'times' or 'always', found 'error'"},
        {"refuse change 136", "s.scene:1: expected 'write' or 'read' after 'refuse', found 'change'"},
        {"suspend", "s.scene:1: expected 'at' after 'suspend', found the end of the line"},
        {"resume at 5 now", "s.scene:1: expected the end of the line, found 'now'"},
        {"camera flash at 5", "s.scene:1: expected 'open' or 'close' after 'camera', found 'flash'"},
        {"scan code128 A", "s.scene:1: expected 'symbol', 'image', 'flags', 'fail', 'refuse', 'hang', 'release', 'suspend', "
                           "'resume' or 'camera', found 'scan'"},
        // Counts that would do nothing.
        {"symbol code128 A repeat 0", "s.scene:1: expected a number of appearances from 1 after 'repeat', found '0'"},
        {"symbol code128 A every 50", "s.scene:1: expected 'repeat' 2 or more with 'every', found no 'repeat'"},
        {"symbol code128 A repeat 1 every 50", "s.scene:1: expected 'repeat' 2 or more with 'every', found one appearance"},
        {"fail START_SESSION times 0", "s.scene:1: expected a number of requests to hit from 1 after 'times', found '0'"},
        {"fail START_SESSION times 2 always", "s.scene:1: expected one of 'times' and 'always', found 'always'"},
        {"hang CONNECT always times 2", "s.scene:1: expected one of 'times' and 'always', found 'times'"},
        {"refuse write 136 error 0", "s.scene:1: expected a Win32 error number from 1 after 'error', found '0'"},
        {"flags 0 at 10", "s.scene:1: expected event flag bits after 'flags' (0x08), found '0'"},
        {"hang READ_DECODE_DATA\nrelease at 10\nrelease at 20",
         "s.scene:3: expected one 'release' line, found a second one (the first is line 2)"},
        {"fail CONNECT\n\nrelease at 10", "s.scene:3: expected a 'hang' line for 'release' to free, found none"},
        // What cannot be seen is named.
        {"fail START_SESSION\xC2\xA0", "s.scene:1: expected a request name after 'fail' (START_SESSION), found "
                                        "'START_SESSION\\u{00A0}'"},
        {"symbol code128 A at 5\x01", "s.scene:1: expected milliseconds after 'at', found '5\\x01'"},
        {"\xE2\x80\x8Bsymbol code128 A", "s.scene:1: expected 'symbol', 'image', 'flags', 'fail', 'refuse', 'hang', "
                                          "'release', 'suspend', 'resume' or 'camera', found '\\u{200B}symbol'"},
        {"symbol code128 A\nsymbol \xEF\xBB\xBFqr A", "s.scene:2: expected a symbology name or a code type (0 to 0xFF) "
                                                "after 'symbol', found '\\u{FEFF}qr'"},
    };
    for (const Case &c : cases) {
        std::string error;
        EXPECT_FALSE(jqemu::ParseSceneFile(c.text, "s.scene", &error)) << c.text;
        // The whole message is compared, so a change of wording in the parser has to be made here
        // too.
        EXPECT_EQ(error, c.message) << c.text;
    }
    std::string error;
    // A file that cannot be read has no line to point to, so the message carries the path alone.
    EXPECT_FALSE(jqemu::LoadSceneFile("no/such/file.scene", &error));
    EXPECT_EQ(error, "no/such/file.scene: cannot be read");
}

// A file saved with a byte order mark, or with CR LF line ends, reads as any other.
TEST(SceneFile, AByteOrderMarkAndCrLfLineEndsAreAccepted) {
    // The third text combines the mark with CR LF and has no line end after its last line, which
    // must still be read.
    const char *texts[] = {
        "\xEF\xBB\xBFsymbol code128 \"A B\"\nhang READ_DECODE_DATA\nrelease at 40\n",
        "symbol code128 \"A B\"\r\nhang READ_DECODE_DATA\r\nrelease at 40\r\n",
        "\xEF\xBB\xBFsymbol code128 \"A B\"\r\nhang READ_DECODE_DATA\r\nrelease at 40",
    };
    for (const char *text : texts) {
        std::string error;
        std::optional<jqemu::SceneScript> script = jqemu::ParseSceneFile(text, "bom.scene", &error);
        ASSERT_TRUE(script) << error;
        ASSERT_EQ(script->symbols.size(), 1u);
        EXPECT_EQ(script->symbols[0].data, jqemu::Bytes("A B"));
        EXPECT_EQ(script->symbolLines, std::vector<size_t>{1});
        ASSERT_EQ(script->faults.size(), 1u);
        EXPECT_EQ(script->faults[0].line, 2u);
        EXPECT_EQ(script->faults[0].plan.releaseAtMs, std::optional<DWORD>(40));
    }
}

class ScenePlayerTest : public jqtest::EngineTest {
protected:
    jqemu::SceneScript Script(const char *text) {
        std::string error;
        std::optional<jqemu::SceneScript> script = jqemu::ParseSceneFile(text, "t.scene", &error);
        EXPECT_TRUE(script) << error;
        // A script that does not parse is recorded as a failure, and the test goes on with an
        // empty one instead of dereferencing an empty optional.
        return script ? *script : jqemu::SceneScript();
    }
    // The tick at which a START_SESSION request that started a session was answered.
    DWORD StartSession() {
        EXPECT_TRUE(Plain(IOCTL_SDL_START_SESSION).ok);
        // The tick comes from the engine's journal, so it can be set directly against the tick of
        // a raised flag, without the delay between the answer and the test's own clock reading.
        return engine.JournalOf(IOCTL_SDL_START_SESSION).back().tick;
    }
};

TEST_F(ScenePlayerTest, FlagsAreRaisedInTheSessionTheyNameAtTheirTime) {
    engine.SetManualSessions(true);
    jqemu::ScenePlayer player(Script("flags 0x08 at 30ms session 2\n"));
    player.Start(false);
    // This session is the one that must stay quiet. The 100 ms wait after it is longer than the
    // flag's 30 ms, so a flag tied to the wrong session would be seen.
    StartSession();
    // Nothing in the first session.
    EXPECT_FALSE(jqplat::WaitFor([&] { return !engine.RaisedFlags().empty(); }, 100));
    DWORD second = StartSession();
    ASSERT_TRUE(jqplat::WaitFor([&] { return !engine.RaisedFlags().empty(); }, 2000));
    std::vector<jqemu::FlagRaise> raised = engine.RaisedFlags();
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].bits, 0x08u);
    // The signed difference stays right when the tick counter wraps between the two: 0x10 minus
    // 0xFFFFFFF0 is 0x20, or 32 ms. Only the lower bound is checked, since a busy machine may
    // raise the flag late.
    EXPECT_GE(LONG(raised[0].tick - second), 30);
    player.Stop();
}

TEST_F(ScenePlayerTest, FaultsTakeEffectOnTheirCountdownAndStopReleasesHungRequests) {
    // 'after 1 times 1' makes the three starts below pass, fail with error 31 and pass again.
    jqemu::ScenePlayer player(Script("fail START_SESSION after 1 times 1 error 31\n"
                                     "hang READ_EVENT_FLAGS\n"));
    player.Start(false);
    EXPECT_TRUE(Plain(IOCTL_SDL_START_SESSION).ok);
    jqtest::Answer refused = Plain(IOCTL_SDL_START_SESSION);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, 31u);
    EXPECT_TRUE(Plain(IOCTL_SDL_START_SESSION).ok);

    // The hung request does not return until it is released, so it needs a thread of its own.
    std::thread reader([&] { Plain(IOCTL_SDL_READ_EVENT_FLAGS, 4); });
    // Waiting for the request to reach the journal keeps Stop from running before there is
    // anything to free.
    ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_READ_EVENT_FLAGS, 1, 2000));
    // The journal lists a request while it is still being held; completed turns true only when it
    // is answered.
    EXPECT_FALSE(engine.JournalOf(IOCTL_SDL_READ_EVENT_FLAGS).back().completed);
    // Stop has to come before join. The script has no release line, so without Stop the reader
    // would stay in its request and join would wait for it.
    player.Stop();
    reader.join();
    EXPECT_TRUE(engine.JournalOf(IOCTL_SDL_READ_EVENT_FLAGS).back().completed);
    // The engine's records of them name the lines that set them.
    std::vector<std::string> records;
    for (const jqemu::FaultRecord &f : engine.Faults()) records.push_back(jqemu::DescribeFault(f));
    // Two faults leave three records: the refusal, the hang and the release of the hang.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], "scene line 1: START_SESSION refused (0 left)");
    EXPECT_EQ(records[1], "scene line 2: READ_EVENT_FLAGS hangs until released (0 left)");
    // The text goes on with a measured time, so only its beginning is compared; rfind from
    // position 0 matches nowhere but at the start.
    EXPECT_EQ(records[2].rfind("scene line 2: READ_EVENT_FLAGS released after ", 0), 0u) << records[2];
}

// The driver key's "Scene" value may name a scene file: activation plays it, and a file with a bad
// line keeps the driver from starting.
TEST(SceneFile, ADriverKeySceneValueNamingAFileIsPlayedAtActivation) {
    namespace fs = std::filesystem;
    jqemu::Engine &engine = jqemu::engine();
    engine.Reset();
    ASSERT_NE(engine.Activate(), nullptr);
    ASSERT_TRUE(engine.Deactivate());
    const fs::path good = fs::temp_directory_path() / "jq_scene_file_test_good.scene";
    const fs::path bad = fs::temp_directory_path() / "jq_scene_file_test_bad.scene";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the driver is asked to read it.
    std::ofstream(good) << "symbol ean13 4006381333931 at 20ms\nfail START_SESSION times 1\n";
    std::ofstream(bad) << "symbol ean13 4006381333931\nsymbol\n";
    // Every later activation in this process reads the key: the value goes with the files.
    struct Cleanup {
        fs::path good, bad;
        // The destructor also runs when a failed ASSERT returns from the test early, so neither
        // the registry value nor the files stay behind for later activations.
        ~Cleanup() {
            HKEY key = nullptr;
            if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("Drivers\\BuiltIn\\SDL"), 0, KEY_ALL_ACCESS, &key) ==
                ERROR_SUCCESS) {
                RegDeleteValueW(key, TEXT("Scene"));
                RegCloseKey(key);
            }
            // The overloads that take an error code do not throw, which matters in a destructor; a
            // file that is already gone is no failure.
            std::error_code ignored;
            fs::remove(good, ignored);
            fs::remove(bad, ignored);
        }
    } cleanup{good, bad};

    auto activateWith = [](const fs::path &file) {
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("Drivers\\BuiltIn\\SDL"), 0, KEY_ALL_ACCESS, &key),
                  ERROR_SUCCESS);
        std::u16string value = jqplat::FromUtf8(file.string());
        // REG_SZ sizes are in bytes and include the terminator: 10 characters take (10 + 1) * 2 =
        // 22 bytes.
        RegSetValueExW(key, TEXT("Scene"), 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                       DWORD((value.size() + 1) * sizeof(char16_t)));
        // The value is written and the key closed before the activation below, since the driver
        // reads the scene at that moment.
        RegCloseKey(key);
        return ActivateDeviceEx(TEXT("Drivers\\BuiltIn\\SDL"), nullptr, 0, nullptr);
    };

    // The bad file goes first, so the activation after it also shows that a failed start does not
    // block the next one.
    EXPECT_EQ(activateWith(bad), nullptr);
    HANDLE device = activateWith(good);
    ASSERT_NE(device, nullptr) << GetLastError();
    {
        // The inner scope ends the client's life before the device is deactivated.
        jqtest::ConnectedClient client;
        ASSERT_TRUE(client.connected);
        // The file's fault refuses the first start; its symbol is read in the second.
        EXPECT_FALSE(client.StartSession());
        ASSERT_TRUE(client.StartSession());
        ASSERT_EQ(WaitForSingleObject(client.nonFrame, 2000), WAIT_OBJECT_0);
        // One result in all: the refused start left none, and the second session read the symbol
        // once.
        ASSERT_EQ(engine.Results().size(), 1u);
        EXPECT_EQ(engine.Results()[0].data, jqemu::Bytes("4006381333931"));
    }
    DeactivateDevice(device);
    // The engine is shared by the whole process, so it goes back to a clean state here. The
    // registry value is removed just after, when cleanup leaves scope.
    engine.Reset();
}

} // namespace
