// journal_test.cpp: the request journal — order, thread, input and output bytes, results, and the
// bytes that pointer-carrying records point to, copied at the time of the request.
#include <string>

#include "sdl_client.h"

namespace {

using jqtest::Bytes;
using jqtest::Record;

class Journal : public jqtest::EngineTest {};

TEST_F(Journal, RecordsEveryRequestWithItsBytesAndPayload) {
    engine.SetResults({{0x03, jqemu::Bytes("Z")}});
    engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
    engine.ClearJournal();

    SDL_CLEAR_FLAGS_REQUEST clear{scanner, 0x0C};
    ASSERT_TRUE(Request(IOCTL_SDL_CLEAR_EVENT_FLAGS, clear).ok);
    ReadDword(IOCTL_SDL_READ_EVENT_FLAGS);
    Bytes records = Record(18, 2, 0x0102);
    for (BYTE b : Record(136, 1, 0x32)) records.push_back(b);
    ASSERT_TRUE(SetParameters(records).ok);
    records.assign(records.size(), 0);  // the journal holds a copy taken during the request
    ASSERT_TRUE(GetParameter(137).ok);
    BYTE packet[] = {0xC6, 0x04, 0x08};
    SDL_COMMAND_REQUEST command{scanner, packet, sizeof packet, SDL_COMMAND_CONSTANT};
    ASSERT_TRUE(Request(IOCTL_SDL_SEND_COMMAND, command, SDL_COMMAND_REPLY_SIZE).ok);
    static BYTE decodeBuffer[SDL_DECODE_BUFFER_SIZE];
    SDL_BUFFER_REQUEST buffer{scanner, decodeBuffer, sizeof decodeBuffer};
    ASSERT_TRUE(Request(IOCTL_SDL_SET_DECODE_BUFFER, buffer).ok);
    EXPECT_FALSE(GetParameter(999).ok);
    Decoded decoded = ReadDecode(0, 64);

    std::vector<jqemu::JournalEntry> j = engine.Journal();
    ASSERT_EQ(j.size(), 8u);
    struct Row {
        DWORD code;
        BOOL result;
        DWORD error;
        DWORD bytesReturned;
        Bytes payload;
    };
    const Row rows[] = {
        {IOCTL_SDL_CLEAR_EVENT_FLAGS, TRUE, 0, 0, {}},
        {IOCTL_SDL_READ_EVENT_FLAGS, TRUE, 0, 4, {}},
        {IOCTL_SDL_SET_PARAMETERS, TRUE, 0, 0,
         {0x12, 0x00, 0x00, 0x00, 0x02, 0x02, 0x01, 0x88, 0x00, 0x00, 0x00, 0x01, 0x32}},
        {IOCTL_SDL_GET_PARAMETERS, TRUE, 0, 6, {0x89, 0x00, 0x00, 0x00}},
        {IOCTL_SDL_SEND_COMMAND, TRUE, 0, 0, {0xC6, 0x04, 0x08}},
        {IOCTL_SDL_SET_DECODE_BUFFER, TRUE, 0, 0, {}},
        {IOCTL_SDL_GET_PARAMETERS, FALSE, ERROR_INVALID_PARAMETER, 0, {0xE7, 0x03, 0x00, 0x00}},
        {IOCTL_SDL_READ_DECODE_DATA, TRUE, 0, sizeof(SDL_DECODE_DATA), {0x03, 0x00, 'Z'}},
    };
    for (size_t i = 0; i < j.size(); ++i) {
        SCOPED_TRACE(jqemu::RequestName(rows[i].code));
        EXPECT_EQ(j[i].sequence, i + 1);
        EXPECT_EQ(j[i].code, rows[i].code);
        EXPECT_EQ(j[i].threadId, GetCurrentThreadId());
        EXPECT_TRUE(j[i].completed);
        EXPECT_EQ(j[i].result, rows[i].result);
        EXPECT_EQ(j[i].error, rows[i].error);
        EXPECT_EQ(j[i].bytesReturned, rows[i].bytesReturned);
        EXPECT_EQ(j[i].payload, rows[i].payload);
        if (i > 0) {
            EXPECT_GE(j[i].tick, j[i - 1].tick);
            EXPECT_GE(j[i].time, j[i - 1].time);
        }
    }
    // Records without pointers are journalled byte for byte, outputs as the buffer stood after.
    EXPECT_EQ(j[0].input, (Bytes{0x01, 0x00, 0x01, 0x00, 0x0C, 0x00, 0x00, 0x00}));
    EXPECT_TRUE(j[0].output.empty());
    EXPECT_EQ(j[1].input, (Bytes{0x01, 0x00, 0x01, 0x00}));
    EXPECT_EQ(j[1].output, (Bytes{0x40, 0x00, 0x00, 0x00}));
    EXPECT_EQ(j[3].output, (Bytes{0x89, 0x00, 0x00, 0x00, 0x01, 0x05, 0xCC, 0xCC}));
    EXPECT_EQ(j[4].output.size(), SDL_COMMAND_REPLY_SIZE);
    EXPECT_EQ(j[6].note, "unknown parameter 999");
    // Records with pointers: their size here, and the buffer they name.
    EXPECT_EQ(j[2].input.size(), sizeof(SDL_PARAM_WRITE_REQUEST));
    EXPECT_EQ(j[5].pointer, decodeBuffer);
    EXPECT_EQ(j[5].pointerSize, SDL_DECODE_BUFFER_SIZE);
    EXPECT_EQ(j[7].pointer, decoded.record.pData);
    EXPECT_EQ(j[7].pointerSize, 64u);

    EXPECT_EQ(engine.JournalOf(IOCTL_SDL_GET_PARAMETERS).size(), 2u);
    EXPECT_TRUE(engine.WaitForRequest(IOCTL_SDL_GET_PARAMETERS, 2, 0));
    EXPECT_FALSE(engine.WaitForRequest(IOCTL_SDL_START_SESSION, 1, 50));
    engine.ClearJournal();
    EXPECT_TRUE(engine.Journal().empty());
    ReadDword(IOCTL_SDL_READ_ERROR_CODE);
    EXPECT_EQ(engine.Journal().at(0).sequence, 1u);
}

// Restores the default limit, whatever the test did.
class BoundedJournal : public jqtest::EngineTest {
protected:
    void TearDown() override {
        engine.SetJournalLimit(jqemu::Engine::kDefaultJournalLimit);
        engine.SetJournalByteLimit(jqemu::Engine::kDefaultJournalBytes);
        jqtest::EngineTest::TearDown();
    }
};

TEST_F(BoundedJournal, KeepsTheNewestEntriesInOrderAndReusesTheOldestOnesPlace) {
    EXPECT_EQ(engine.JournalLimit(), size_t(jqemu::Engine::kDefaultJournalLimit));
    engine.SetJournalLimit(3);
    engine.ClearJournal();
    // Entries of different sizes, so that a reused place must not keep bytes of its old entry.
    BYTE packet[] = {0xC6, 0x04, 0x08};
    SDL_COMMAND_REQUEST command{scanner, packet, sizeof packet, SDL_COMMAND_CONSTANT};
    ASSERT_TRUE(Request(IOCTL_SDL_SEND_COMMAND, command, SDL_COMMAND_REPLY_SIZE).ok);
    EXPECT_FALSE(GetParameter(999).ok);
    for (int i = 0; i < 4; ++i) ReadDword(IOCTL_SDL_READ_EVENT_FLAGS);
    ReadDword(IOCTL_SDL_READ_ERROR_CODE);

    std::vector<jqemu::JournalEntry> j = engine.Journal();
    ASSERT_EQ(j.size(), 3u);
    const DWORD codes[] = {IOCTL_SDL_READ_EVENT_FLAGS, IOCTL_SDL_READ_EVENT_FLAGS, IOCTL_SDL_READ_ERROR_CODE};
    for (size_t i = 0; i < j.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(j[i].sequence, i + 5);
        EXPECT_EQ(j[i].code, codes[i]);
        EXPECT_TRUE(j[i].completed);
        EXPECT_EQ(j[i].input, (Bytes{0x01, 0x00, 0x01, 0x00}));
        EXPECT_EQ(j[i].output.size(), 4u);
        EXPECT_TRUE(j[i].payload.empty());
        EXPECT_TRUE(j[i].note.empty());
    }
    EXPECT_EQ(engine.JournalOf(IOCTL_SDL_READ_EVENT_FLAGS).size(), 2u);
    EXPECT_TRUE(engine.WaitForRequest(IOCTL_SDL_READ_EVENT_FLAGS, 2, 0));
    EXPECT_FALSE(engine.WaitForRequest(IOCTL_SDL_SEND_COMMAND, 1, 0));

    // A larger limit keeps what is there, in order, and grows from it; no limit keeps everything.
    engine.SetJournalLimit(jqplat::kKeepEveryRecord);
    for (int i = 0; i < 10; ++i) ReadDword(IOCTL_SDL_GET_DECODE_COUNT);
    j = engine.Journal();
    ASSERT_EQ(j.size(), 13u);
    for (size_t i = 0; i < j.size(); ++i) EXPECT_EQ(j[i].sequence, i + 5);
    // A smaller one gives up the oldest at the next request.
    engine.SetJournalLimit(2);
    ReadDword(IOCTL_SDL_READ_ERROR_CODE);
    j = engine.Journal();
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0].sequence, 17u);
    EXPECT_EQ(j[1].sequence, 18u);

    // The raised flags are kept to the same limit.
    for (DWORD bit : {0x04u, 0x08u, 0x10u}) engine.RaiseFlags(bit);
    std::vector<jqemu::FlagRaise> raised = engine.RaisedFlags();
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[0].bits, 0x08u);
    EXPECT_EQ(raised[1].bits, 0x10u);
}

TEST_F(BoundedJournal, KeepsTheNewestEntriesWithinItsByteCapAndStartsEachAnewAfterAClear) {
    EXPECT_EQ(engine.JournalByteLimit(), size_t(jqemu::Engine::kDefaultJournalBytes));
    // Packets of 16 KiB under a cap of 256 KiB: no more than 16 of their entries fit, and the
    // newest comes beside the cap.
    constexpr size_t kPacket = 16 * 1024, kCap = 256 * 1024;
    constexpr int kSent = 40;
    engine.SetJournalByteLimit(kCap);
    engine.ClearJournal();
    Bytes packet;
    for (int i = 0; i < kSent; ++i) {
        packet.assign(kPacket, BYTE(i));
        SDL_COMMAND_REQUEST command{scanner, packet.data(), DWORD(packet.size()), SDL_COMMAND_CONSTANT};
        ASSERT_TRUE(Request(IOCTL_SDL_SEND_COMMAND, command, SDL_COMMAND_REPLY_SIZE).ok);
    }
    std::vector<jqemu::JournalEntry> j = engine.Journal();
    EXPECT_LE(j.size() * kPacket, kCap + kPacket);
    EXPECT_GE(j.size(), kCap / (2 * kPacket)); // not far fewer than fit
    for (size_t i = 0; i < j.size(); ++i) {
        SCOPED_TRACE(i);
        const size_t sent = kSent - j.size() + i;
        EXPECT_EQ(j[i].sequence, sent + 1);
        EXPECT_EQ(j[i].payload, Bytes(kPacket, BYTE(sent)));
    }

    // Cleared, the journal's places hold nothing of what they held: each entry has its own bytes.
    for (int i = 0; i < kSent; ++i) { // places holding packets of every size now
        packet.assign(size_t(1 + i), BYTE(i));
        SDL_COMMAND_REQUEST command{scanner, packet.data(), DWORD(packet.size()), SDL_COMMAND_CONSTANT};
        ASSERT_TRUE(Request(IOCTL_SDL_SEND_COMMAND, command, SDL_COMMAND_REPLY_SIZE).ok);
    }
    engine.ClearJournal();
    BYTE small[] = {0xC6, 0x04, 0x08};
    SDL_COMMAND_REQUEST command{scanner, small, sizeof small, SDL_COMMAND_CONSTANT};
    for (int i = 0; i < kSent; ++i) {
        if (i % 2)
            ReadDword(IOCTL_SDL_READ_EVENT_FLAGS);
        else
            ASSERT_TRUE(Request(IOCTL_SDL_SEND_COMMAND, command, SDL_COMMAND_REPLY_SIZE).ok);
    }
    j = engine.Journal();
    ASSERT_EQ(j.size(), size_t(kSent));
    for (size_t i = 0; i < j.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(j[i].sequence, i + 1);
        if (i % 2) {
            EXPECT_EQ(j[i].input, (Bytes{0x01, 0x00, 0x01, 0x00}));
            EXPECT_EQ(j[i].output.size(), 4u);
            EXPECT_TRUE(j[i].payload.empty());
        } else {
            EXPECT_EQ(j[i].input.size(), sizeof(SDL_COMMAND_REQUEST));
            EXPECT_EQ(j[i].output.size(), SDL_COMMAND_REPLY_SIZE);
            EXPECT_EQ(j[i].payload, (Bytes{0xC6, 0x04, 0x08}));
        }
    }
}

} // namespace
