// requests_test.cpp: the engine's answers to single requests — scanner handle, parameters,
// properties, scanner controls, event flags, commands — byte for byte as a client sees them.
#include <map>
#include <string>

#include "sdl_client.h"

namespace {

using jqtest::Answer;
using jqtest::Bytes;
using jqtest::Record;

// Sends single requests and checks the answer (ok, error, byte count, output) against the state
// the engine object reports and, for some refusals, the note in its journal. Request and Plain
// work on the fixture's device, while jqtest::Call spells out the input and output sizes, which
// the tests of short buffers need. Output buffers arrive filled with 0xCC, so bytes the engine did
// not write can be told from those it did. Several tests count on power-up values, such as 30 for
// parameter 136 and 2 for parameter 18. The last test needs no device and checks only the lookup
// between request codes and names.
class Requests : public jqtest::EngineTest {};

TEST_F(Requests, GetScannerAnswersTheHandleAndNoScannerRefusesTheRest) {
    struct Row {
        DWORD handle;
        Bytes reply;
    };
    // Handles travel low byte first: 0x12345678 comes back as 78 56 34 12. The default handle is
    // therefore 0x00010001, one away from the wrong handle used in the next test.
    const Row rows[] = {
        {jqemu::Engine::kDefaultScannerHandle, {0x01, 0x00, 0x01, 0x00}},
        {0x12345678, {0x78, 0x56, 0x34, 0x12}},
        {SDL_NO_SCANNER, {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.handle);
        engine.SetScannerHandle(row.handle);
        // This request goes out with no input, since a client learns from its answer the handle
        // that the others must carry.
        Answer a = jqtest::Call(device, IOCTL_SDL_GET_SCANNER, nullptr, 0, 4);
        ASSERT_TRUE(a.ok) << a.error;
        EXPECT_EQ(a.bytes, 4u);
        EXPECT_EQ(a.out, row.reply);
        // The handle just answered is the one every other request must carry.
        Answer flags = Request(IOCTL_SDL_READ_EVENT_FLAGS, row.handle, 4);
        // With SDL_NO_SCANNER even a request that carries the very handle just reported is
        // refused, so matching handles are not enough.
        EXPECT_EQ(flags.ok, row.handle != SDL_NO_SCANNER);
        if (!flags.ok) {
            EXPECT_EQ(flags.error, DWORD(ERROR_INVALID_PARAMETER));
        }
    }
    // Three bytes cannot hold the four-byte handle; the request fails instead of returning a
    // shortened one.
    Answer small = jqtest::Call(device, IOCTL_SDL_GET_SCANNER, nullptr, 0, 3);
    EXPECT_FALSE(small.ok);
    EXPECT_EQ(small.error, DWORD(ERROR_INSUFFICIENT_BUFFER));
}

TEST_F(Requests, WrongOrMissingScannerHandleIsRefused) {
    const DWORD codes[] = {IOCTL_SDL_CLEAR_EVENT_FLAGS, IOCTL_SDL_CONNECT,        IOCTL_SDL_CONTROL_SCANNER,
                           IOCTL_SDL_DISCONNECT,        IOCTL_SDL_GET_PROPERTIES, IOCTL_SDL_READ_EVENT_FLAGS,
                           IOCTL_SDL_SET_SCAN_MODE,     IOCTL_SDL_START_SESSION,  IOCTL_SDL_ENABLE_ALL_SYMBOLOGIES,
                           IOCTL_SDL_GET_DECODE_COUNT};
    // The buffer is longer than a bare handle, so that requests with larger structures are refused
    // for the handle and not for their length. The journal note compared below confirms which
    // reason it was.
    BYTE wrong[32] = {0x02, 0x00, 0x01, 0x00};  // 0x00010002, the rest zero
    for (DWORD code : codes) {
        SCOPED_TRACE(jqemu::RequestName(code));
        Answer a = jqtest::Call(device, code, wrong, sizeof wrong, 8);
        EXPECT_FALSE(a.ok);
        EXPECT_EQ(a.error, DWORD(ERROR_INVALID_PARAMETER));
        EXPECT_EQ(engine.Journal().back().note, "wrong scanner handle 0x10002");
        // Three bytes do not even hold a handle; the caller sees the same error code as for a
        // wrong one.
        Answer shortInput = jqtest::Call(device, code, wrong, 3, 8);
        EXPECT_FALSE(shortInput.ok);
        EXPECT_EQ(shortInput.error, DWORD(ERROR_INVALID_PARAMETER));
    }
    // The codes above include ones that set the scan mode, start a session and disconnect, so
    // these three checks show that a refused request had no effect.
    EXPECT_EQ(engine.ScanMode(), SDL_SCAN_MODE_DECODE);
    EXPECT_EQ(engine.SessionsStarted(), 0u);
    EXPECT_TRUE(engine.Connected());

    // The handle is right this time, so the refusal is about the code alone, and it has its own
    // error: ERROR_INVALID_FUNCTION.
    Answer unknown = jqtest::Call(device, SDL_CTL_CODE(5), &scanner, sizeof scanner, 4);
    EXPECT_FALSE(unknown.ok);
    EXPECT_EQ(unknown.error, DWORD(ERROR_INVALID_FUNCTION));
}

TEST_F(Requests, ParametersReadBackAsPackedRecords) {
    // A record is a four-byte number, a size byte and the value, low byte first and without
    // padding. Here 88 00 00 00 is 136, 01 the size and 1E the value 30. The answer counts 6
    // bytes, and the two 0xCC after them are untouched buffer.
    Answer def = GetParameter(136);
    ASSERT_TRUE(def.ok) << def.error;
    EXPECT_EQ(def.bytes, 6u);
    EXPECT_EQ(def.out, (Bytes{0x88, 0x00, 0x00, 0x00, 0x01, 0x1E, 0xCC, 0xCC}));  // 30 tenths

    // The two value bytes differ so that their order shows: 02 01 must be stored as 0x0102, not
    // 0x0201.
    ASSERT_TRUE(SetParameters(Bytes{0x12, 0x00, 0x00, 0x00, 0x02, 0x02, 0x01}).ok);
    Answer two = GetParameter(18);
    ASSERT_TRUE(two.ok) << two.error;
    EXPECT_EQ(two.bytes, 7u);
    EXPECT_EQ(two.out, (Bytes{0x12, 0x00, 0x00, 0x00, 0x02, 0x02, 0x01, 0xCC}));
    EXPECT_EQ(engine.Parameter(18), 0x0102u);

    // Several records in one request are all written.
    Bytes records = Record(136, 1, 50);
    for (BYTE b : Record(0, 1, 0)) records.push_back(b);
    for (BYTE b : Record(901, 1, 1)) records.push_back(b);
    ASSERT_TRUE(SetParameters(records).ok);
    EXPECT_EQ(engine.Parameter(136), 50u);
    EXPECT_EQ(engine.Parameter(0), 0u);
    EXPECT_EQ(engine.Parameter(901), 1u);

    // Parameter 18 needs 4 + 1 + 2 = 7 bytes, so 6 is one short.
    Answer small = GetParameter(18, 6);
    EXPECT_FALSE(small.ok);
    EXPECT_EQ(small.error, DWORD(ERROR_INSUFFICIENT_BUFFER));
}

TEST_F(Requests, EveryParameterTheLibraryTouchesIsKnownAndOthersAreNot) {
    // The engine's parameters, by number: the symbology parameters of both settings blocks, the
    // decode time-outs (136, 137), multi-decode (900-902) and the attach-time ones (298, 306, 361,
    // 564). The length parameters 18-23 are kept in two bytes, every other one in one.
    const std::pair<DWORD, DWORD> known[] = {
        {0, 31},    {34, 44},   {46, 52},   {54, 55},   {77, 78},   {80, 80},   {82, 86},   {89, 91},
        {95, 96},   {123, 123}, {136, 137}, {209, 210}, {223, 223}, {227, 227}, {231, 231}, {290, 294},
        {298, 298}, {306, 306}, {326, 326}, {338, 342}, {344, 344}, {361, 361}, {371, 371}, {381, 381},
        {397, 397}, {408, 408}, {427, 427}, {537, 537}, {564, 564}, {573, 574}, {576, 578}, {581, 581},
        {586, 589}, {592, 592}, {611, 611}, {617, 623}, {718, 718}, {728, 728}, {730, 730}, {900, 902}};
    auto sizeOf = [](DWORD id) { return id >= 18 && id <= 23 ? 2 : 1; };
    std::map<DWORD, int> expected;
    for (auto [first, last] : known)
        for (DWORD id = first; id <= last; ++id) expected[id] = sizeOf(id);
    // Guards the list above against slips: the ranges add up to 120 numbers. A parameter added to
    // the engine needs a change in the ranges and in this count.
    ASSERT_EQ(expected.size(), 120u);

    std::map<DWORD, int> table;
    // Comparing whole maps catches a missing number, an extra one and a wrong size in one check.
    for (const jqemu::ParameterInfo &p : jqemu::ParameterTable()) table[p.number] = p.size;
    EXPECT_EQ(table, expected) << "the emulator's table";
    // Every number up to 1000 and the largest: known ones answer in their size, others are refused.
    std::vector<DWORD> ids;
    for (DWORD id = 0; id <= 1000; ++id) ids.push_back(id);
    // The far end of the DWORD range would expose a lookup that narrows the number or uses it as
    // an index.
    ids.push_back(0xFFFFFFFFu);
    for (DWORD id : ids) {
        SCOPED_TRACE(id);
        Answer a = GetParameter(id);
        auto found = expected.find(id);
        if (found == expected.end()) {
            EXPECT_FALSE(a.ok);
            EXPECT_EQ(a.error, DWORD(ERROR_INVALID_PARAMETER));
            continue;
        }
        ASSERT_TRUE(a.ok) << a.error;
        EXPECT_EQ(jqtest::Le32(a.out), id);
        EXPECT_EQ(a.out[4], found->second);
        // Four bytes of number and one of size come before the value, which makes 6 bytes for a
        // one-byte parameter and 7 for a two-byte one.
        EXPECT_EQ(a.bytes, 5u + DWORD(found->second));
    }
}

TEST_F(Requests, BadParameterWritesChangeNothingAndSayWhy) {
    auto join = [](Bytes a, const Bytes &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Row {
        const char *what;
        Bytes records;
        const char *note;
    };
    // A whole record of parameter 137 takes 6 bytes; without the last one it ends right after its
    // size. Joined behind another 6-byte record it starts at byte 6, the offset the note names.
    Bytes cut = Record(137, 1, 9);
    cut.pop_back();
    const Row rows[] = {
        {"unknown number", join(Record(136, 1, 50), Record(999, 1, 1)), "unknown parameter 999"},
        {"2-byte parameter sent in 1", join(Record(136, 1, 50), Record(18, 1, 7)), "parameter 18 size 1, table 2"},
        {"1-byte parameter sent in 2", Record(136, 2, 50), "parameter 136 size 2, table 1"},
        {"truncated record", join(Record(136, 1, 50), cut), "truncated record at byte 6"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Answer a = SetParameters(row.records);
        EXPECT_FALSE(a.ok);
        EXPECT_EQ(a.error, DWORD(ERROR_INVALID_PARAMETER));
        EXPECT_EQ(engine.JournalOf(IOCTL_SDL_SET_PARAMETERS).back().note, row.note);
        // Still 30, not the 50 carried by the good record in front of the bad one: the records of
        // a request take effect together or not at all.
        EXPECT_EQ(engine.Parameter(136), 30u);
        EXPECT_EQ(engine.Parameter(18), 2u);
        EXPECT_EQ(engine.Parameter(137), 5u);
    }
}

TEST_F(Requests, RefusedParameterReadsAndWritesFollowTheirCountdown) {
    // The plan lets one write of 137 pass, refuses the next and is then used up. So 7 is stored,
    // the pair is refused whole, and the same pair sent again goes through.
    engine.RefuseParameterWrite(137, jqemu::FaultPlan::Once(ERROR_ACCESS_DENIED).After(1));
    Bytes both = Record(136, 1, 40);
    for (BYTE b : Record(137, 1, 9)) both.push_back(b);

    EXPECT_TRUE(SetParameters(Record(137, 1, 7)).ok);  // the one let through
    Answer refused = SetParameters(both);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(engine.Parameter(136), 30u);  // nothing of a refused request is written
    EXPECT_EQ(engine.Parameter(137), 7u);
    EXPECT_TRUE(SetParameters(Record(136, 1, 31)).ok);  // other numbers never were refused
    EXPECT_TRUE(SetParameters(both).ok);
    EXPECT_EQ(engine.Parameter(136), 40u);
    EXPECT_EQ(engine.Parameter(137), 9u);

    // Reads have a plan apart from writes. Two reads of 136 fail, and the third finds the 40 that
    // the last write stored.
    engine.RefuseParameterRead(136, jqemu::FaultPlan::Times(2, ERROR_ACCESS_DENIED));
    for (int i = 0; i < 2; ++i) {
        Answer a = GetParameter(136);
        EXPECT_FALSE(a.ok);
        EXPECT_EQ(a.error, DWORD(ERROR_ACCESS_DENIED));
    }
    EXPECT_TRUE(GetParameter(137).ok);
    Answer a = GetParameter(136);
    ASSERT_TRUE(a.ok) << a.error;
    // Byte 5 is the first value byte, behind the four of the number and the one of the size.
    EXPECT_EQ(a.out[5], 40);
}

TEST_F(Requests, AllSymbologiesSwitchOnlyEnableParameters) {
    ASSERT_TRUE(Plain(IOCTL_SDL_DISABLE_ALL_SYMBOLOGIES).ok);
    for (DWORD id : {0u, 1u, 15u, 293u, 574u, 84u}) EXPECT_EQ(engine.Parameter(id), 0u) << id;
    // Parameters that are not on/off switches must keep their values, here 2, 30 and 10, when
    // everything is disabled.
    EXPECT_EQ(engine.Parameter(18), 2u);
    EXPECT_EQ(engine.Parameter(136), 30u);
    EXPECT_EQ(engine.Parameter(80), 10u);

    ASSERT_TRUE(Plain(IOCTL_SDL_ENABLE_ALL_SYMBOLOGIES).ok);
    for (DWORD id : {0u, 83u, 89u, 611u, 227u, 11u}) EXPECT_EQ(engine.Parameter(id), 1u) << id;
    // Parameter 16 stays 0 and 137 keeps its 5, so an implementation that simply wrote 1 to every
    // one-byte parameter would fail here.
    EXPECT_EQ(engine.Parameter(16), 0u);
    EXPECT_EQ(engine.Parameter(137), 5u);
}

TEST_F(Requests, PropertiesAreUtf8TextWithoutTerminator) {
    engine.SetProperty(2, "Größe");
    struct Row {
        DWORD number;
        std::string text;
    };
    // The second row spells out the UTF-8 bytes: five letters, two of them two bytes long, make a
    // size of 7. The literal is split before the last e because the compiler would otherwise read
    // that letter as one more hex digit of the escape.
    const Row rows[] = {
        {1, "SE4500-DL0000R"},
        {2, "Gr\xC3\xB6\xC3\x9F" "e"},
        {6, "NBRHACAK"},
        {7, "  PAAFNS00-001-R00  "},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.number);
        SDL_PROPERTY_REQUEST r{scanner, row.number};
        Answer a = Request(IOCTL_SDL_GET_PROPERTIES, r, 128);
        ASSERT_TRUE(a.ok) << a.error;
        ASSERT_EQ(a.bytes, row.text.size());
        EXPECT_EQ(std::string(a.out.begin(), a.out.begin() + a.bytes), row.text);
        EXPECT_EQ(a.out[a.bytes], 0xCC);  // not terminated
    }
    SDL_PROPERTY_REQUEST missing{scanner, 3};
    Answer none = Request(IOCTL_SDL_GET_PROPERTIES, missing, 128);
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.error, DWORD(ERROR_INVALID_PARAMETER));
    SDL_PROPERTY_REQUEST seven{scanner, 7};
    // The text of property 7 is 20 bytes including the two spaces at each end, which belong to the
    // value, so 10 bytes are too few.
    Answer small = Request(IOCTL_SDL_GET_PROPERTIES, seven, 10);
    EXPECT_FALSE(small.ok);
    EXPECT_EQ(small.error, DWORD(ERROR_INSUFFICIENT_BUFFER));
}

TEST_F(Requests, ScannerControlsAndScanModes) {
    struct Row {
        DWORD control, state;
        bool ok, aimer, illumination;
    };
    // The rows build on each other: the aimer switched on by the first is still on in the second.
    // The last two, an unknown control and a state of 2, are refused and must leave both lights as
    // they were, so reordering rows changes what they expect.
    const Row rows[] = {
        {SDL_CONTROL_AIMER, 1, true, true, false},        {SDL_CONTROL_ILLUMINATION, 1, true, true, true},
        {SDL_CONTROL_AIMER, 0, true, false, true},        {3, 1, false, false, true},
        {SDL_CONTROL_ILLUMINATION, 2, false, false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.control) + "/" + std::to_string(row.state));
        SDL_CONTROL_REQUEST r{scanner, row.control, row.state};
        Answer a = Request(IOCTL_SDL_CONTROL_SCANNER, r);
        EXPECT_EQ(a.ok, row.ok);
        if (!row.ok) {
            EXPECT_EQ(a.error, DWORD(ERROR_INVALID_PARAMETER));
        }
        EXPECT_EQ(engine.Aimer(), row.aimer);
        EXPECT_EQ(engine.Illumination(), row.illumination);
    }
    // The illumination is still on from the rows above, so the reset has something to switch off.
    ASSERT_TRUE(Plain(IOCTL_SDL_RESET_SCANNER).ok);
    EXPECT_FALSE(engine.Illumination());

    // 0 and 4 are the neighbours just outside the valid range of 1 to 3.
    for (DWORD mode : {0u, 1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(mode);
        SDL_SCAN_MODE_REQUEST r{scanner, mode};
        Answer a = Request(IOCTL_SDL_SET_SCAN_MODE, r);
        bool valid = mode >= 1 && mode <= 3;
        EXPECT_EQ(a.ok, valid);
        if (valid) {
            EXPECT_EQ(engine.ScanMode(), mode);
        }
    }
}

TEST_F(Requests, RaisedFlagsSignalTheEventAndClearByMask) {
    EXPECT_EQ(WaitForSingleObject(nonFrame, 0), WAIT_TIMEOUT);
    engine.RaiseFlags(SDL_DRV_EVENT_INTERNAL_ERROR | SDL_DRV_EVENT_FATAL_ERROR);
    EXPECT_EQ(WaitForSingleObject(nonFrame, 2000), WAIT_OBJECT_0);
    EXPECT_EQ(ReadDword(IOCTL_SDL_READ_EVENT_FLAGS), 0x0Cu);
    EXPECT_EQ(ReadDword(IOCTL_SDL_READ_EVENT_FLAGS), 0x0Cu);  // reading does not clear

    // The mask also names a flag that is not pending, which is no error. Only the internal error
    // bit goes, taking 0x0C to 0x08.
    SDL_CLEAR_FLAGS_REQUEST clear{scanner, SDL_DRV_EVENT_INTERNAL_ERROR | SDL_DRV_EVENT_DECODE_COMPLETE};
    ASSERT_TRUE(Request(IOCTL_SDL_CLEAR_EVENT_FLAGS, clear).ok);
    EXPECT_EQ(ReadDword(IOCTL_SDL_READ_EVENT_FLAGS), 0x08u);

    engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE | SDL_DRV_EVENT_MULTISCAN);
    EXPECT_EQ(WaitForSingleObject(nonFrame, 2000), WAIT_OBJECT_0);
    // New flags join those not yet cleared: 0x08 with 0x240 gives 0x248.
    EXPECT_EQ(ReadDword(IOCTL_SDL_READ_EVENT_FLAGS), 0x248u);
    // One entry for each raise, with only the bits of that raise; clearing pending flags does not
    // remove anything from this record.
    EXPECT_EQ(RaisedBits(), (std::vector<DWORD>{0x0C, 0x240}));

    engine.SetErrorCode(0x1234);
    EXPECT_EQ(ReadDword(IOCTL_SDL_READ_ERROR_CODE), 0x1234u);

    // After DISCONNECT the engine no longer signals the client's event.
    ASSERT_TRUE(Plain(IOCTL_SDL_DISCONNECT).ok);
    EXPECT_FALSE(engine.Connected());
    engine.RaiseFlags(SDL_DRV_EVENT_SCANNER_RESET);
    EXPECT_EQ(WaitForSingleObject(nonFrame, 0), WAIT_TIMEOUT);
    // Flags still gather while disconnected: 0x248 with 0x100 gives 0x348. Only the signal to the
    // client's event is gone.
    EXPECT_EQ(engine.PendingFlags(), 0x348u);
}

TEST_F(Requests, CommandsBuffersAndImages) {
    BYTE packet[] = {0x0A, 0x80, 0x04, 0x00, 0x5A};
    BYTE reply[SDL_COMMAND_REPLY_SIZE];
    SDL_COMMAND_REQUEST command{scanner, packet, sizeof packet, SDL_COMMAND_CONSTANT};
    Answer sent = jqtest::Call(device, IOCTL_SDL_SEND_COMMAND, &command, sizeof command, sizeof reply);
    ASSERT_TRUE(sent.ok) << sent.error;
    EXPECT_EQ(engine.LastCommand(), (Bytes{0x0A, 0x80, 0x04, 0x00, 0x5A}));
    // Only the constant differs from the request that has just succeeded, so it alone causes the
    // refusal.
    command.dwConstant = 21;
    Answer odd = Request(IOCTL_SDL_SEND_COMMAND, command, sizeof reply);
    EXPECT_FALSE(odd.ok);
    EXPECT_EQ(odd.error, DWORD(ERROR_INVALID_PARAMETER));

    // The engine holds on to this address after the request returns, so the buffer is static and
    // outlives the test's stack frame.
    static BYTE decodeBuffer[SDL_DECODE_BUFFER_SIZE];
    SDL_BUFFER_REQUEST buffer{scanner, decodeBuffer, sizeof decodeBuffer};
    ASSERT_TRUE(Request(IOCTL_SDL_SET_DECODE_BUFFER, buffer).ok);
    EXPECT_EQ(engine.DecodeBuffer(), (std::pair<const void *, DWORD>(decodeBuffer, SDL_DECODE_BUFFER_SIZE)));
    // The decode and image buffers are registered separately; setting one leaves the other null.
    EXPECT_EQ(engine.ImageBuffer().first, nullptr);

    // No frame has been taken: there is no image record to read.
    Answer image = Plain(IOCTL_SDL_READ_IMAGE_DATA, sizeof(SDL_IMAGE_DATA));
    EXPECT_FALSE(image.ok);
    EXPECT_EQ(image.error, DWORD(ERROR_NOT_READY));
}

TEST(RequestNames, ComeFromTheRequestTable) {
    struct Row {
        DWORD code;
        const char *name;
    };
    // The two null rows are codes without a request: 0x220014 lies in a gap between known codes,
    // and 0x220074 is one step of 4 past GET_DECODE_COUNT.
    const Row rows[] = {
        {0x220000, "IOCTL_SDL_CLEAR_EVENT_FLAGS"},  {0x220004, "IOCTL_SDL_CONNECT"},
        {0x22001C, "IOCTL_SDL_GET_PARAMETERS"},     {0x220028, "IOCTL_SDL_GET_SCANNER"},
        {0x220058, "IOCTL_SDL_SET_SCAN_MODE"},      {0x220070, "IOCTL_SDL_GET_DECODE_COUNT"},
        {0x220014, nullptr},                        {0x220074, nullptr},
    };
    for (const Row &row : rows) {
        const char *name = jqemu::RequestName(row.code);
        if (row.name == nullptr)
            EXPECT_EQ(name, nullptr) << std::hex << row.code;
        else
            EXPECT_STREQ(name, row.name) << std::hex << row.code;
    }
    // And back: the name in any case, with or without its prefix.
    for (const Row &row : rows) {
        if (row.name == nullptr) continue;
        // The prefix IOCTL_SDL_ is 10 characters long, so IOCTL_SDL_CONNECT becomes connect after
        // the lowering below.
        std::string shortName = std::string(row.name).substr(10);
        for (char &c : shortName) c = char(std::tolower((unsigned char)c));
        EXPECT_EQ(jqemu::RequestByName(row.name), std::optional<DWORD>(row.code)) << row.name;
        EXPECT_EQ(jqemu::RequestByName(shortName), std::optional<DWORD>(row.code)) << shortName;
    }
    // A bare prefix leaves an empty name, which must match nothing, and the misspelt name below
    // must not find its near neighbour.
    EXPECT_EQ(jqemu::RequestByName("IOCTL_SDL_"), std::nullopt);
    EXPECT_EQ(jqemu::RequestByName("START_SESION"), std::nullopt);
}

} // namespace
