// sessions_test.cpp: decode sessions driven by the scene — single and multi-decode, the decode
// timeout, symbologies switched off, the same-symbol window — and the results as READ_DECODE_DATA
// stores them, including the lies a test can script.
#include <string>

#include "sdl_client.h"

namespace {

using jqemu::Bytes;
using jqemu::Symbol;
using sdltest::Answer;

// Drives the engine emulator through its SDL requests: a test places symbols in a scene or scripts
// results directly, starts a session, waits for event flags, then reads the decode count and the
// records. The helpers of the fixture share the steps of starting and of collecting texts, one
// record per index below the count. Table tests reset the engine for each row and connect the
// event handles again before they write parameters; parameters and scene are in place before the
// session starts. Comparing the full list of raised flags also catches events that should not have
// come.
class Sessions : public sdltest::EngineTest {
protected:
    // A failed ASSERT returns from this helper but not from the test that called it, so after a
    // refused start the test is marked as failed and still runs on.
    void Start() { ASSERT_TRUE(Plain(IOCTL_SDL_START_SESSION).ok); }
    // The data bytes of a stored result (after the two header bytes).
    static std::string Text(const Decoded &d) {
        // dwSize counts the two header bytes, so it is also the end offset of the data: for "ABC"
        // it is 5 and the text is bytes 2 to 4. The size must lie between 2 and the buffer's
        // length; a scripted size such as 5000 would put the end iterator outside the buffer.
        return std::string(d.data.begin() + 2, d.data.begin() + d.record.dwSize);
    }
    std::vector<std::string> AllTexts() {
        std::vector<std::string> texts;
        DWORD count = ReadDword(IOCTL_SDL_GET_DECODE_COUNT);
        for (DWORD i = 0; i < count; ++i) {
            Decoded d = ReadDecode(i);
            EXPECT_EQ(d.record.lStatus, SDL_STAT_SUCCESS) << i;
            // A failed record adds a placeholder instead of being skipped, so the later texts keep
            // their index and Text is not called on a record without data.
            texts.push_back(d.record.lStatus == SDL_STAT_SUCCESS ? Text(d) : "<status>");
        }
        return texts;
    }
};

TEST_F(Sessions, SingleDecodeReadsEverySymbolThatAppearsFirstAndEnds) {
    // Three symbols appear together at 10 ms and one at 120 ms, so the session has to take the
    // whole first group and end before the last. The 0x5D of the third symbol comes back as the
    // second header byte of its record.
    engine.SetScene({
        Symbol{0x03, Bytes("ABC"), 10},
        Symbol{0x1C, Bytes("QR-1"), 10},
        Symbol{0x08, Bytes("0123"), 10, 1, 100, 0x5D},
        Symbol{0x01, Bytes("LATE"), 120},
    });
    Start();
    EXPECT_EQ(AwaitFlags(SDL_DRV_EVENT_DECODE_COMPLETE, 2000), SDL_DRV_EVENT_DECODE_COMPLETE);
    EXPECT_EQ(ReadDword(IOCTL_SDL_GET_DECODE_COUNT), 3u);

    struct Row {
        DWORD index;
        LONG status;
        DWORD size;
        sdltest::Bytes head;  // the first bytes of the caller's buffer
    };
    // Each size is the data length plus two header bytes, and the closing 0xCC is the buffer's
    // fill, which shows that nothing was written past the data. Index 3 equals the count, so its
    // record is refused and the buffer keeps its fill from the first byte.
    const Row rows[] = {
        {0, SDL_STAT_SUCCESS, 5, {0x03, 0x00, 'A', 'B', 'C', 0xCC}},
        {1, SDL_STAT_SUCCESS, 6, {0x1C, 0x00, 'Q', 'R', '-', '1', 0xCC}},
        {2, SDL_STAT_SUCCESS, 6, {0x08, 0x5D, '0', '1', '2', '3', 0xCC}},
        {3, SDL_STAT_INVALIDARG, 0, {0xCC, 0xCC}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.index);
        Decoded d = ReadDecode(row.index);
        // The request itself succeeds and returns a full record even for the index out of range;
        // the failure shows only in lStatus.
        ASSERT_TRUE(d.answer.ok) << d.answer.error;
        EXPECT_EQ(d.answer.bytes, sizeof(SDL_DECODE_DATA));
        EXPECT_EQ(d.record.lStatus, row.status);
        EXPECT_EQ(d.record.dwSize, row.size);
        EXPECT_EQ(d.record.dwIndex, row.index);
        EXPECT_EQ(sdltest::Bytes(d.data.begin(), d.data.begin() + row.head.size()), row.head);
    }
    // The session is over: the symbol at 120 ms is never reported.
    EXPECT_EQ(WaitForSingleObject(nonFrame, 300), WAIT_TIMEOUT);
    EXPECT_EQ(RaisedBits(), (std::vector<DWORD>{SDL_DRV_EVENT_DECODE_COMPLETE}));
    EXPECT_FALSE(engine.SessionActive());

    // The scene stays in front of the engine: the next session reads it again.
    Start();
    EXPECT_EQ(AwaitFlags(SDL_DRV_EVENT_DECODE_COMPLETE, 2000), SDL_DRV_EVENT_DECODE_COMPLETE);
    EXPECT_EQ(AllTexts(), (std::vector<std::string>{"ABC", "QR-1", "0123"}));
    EXPECT_EQ(engine.SessionsStarted(), 2u);
}

TEST_F(Sessions, MultiDecodeReportsEachSymbolThenCompletes) {
    const DWORD M = SDL_DRV_EVENT_MULTISCAN, C = SDL_DRV_EVENT_DECODE_COMPLETE;
    struct Row {
        DWORD target;  // parameter 900
        std::vector<Symbol> scene;
        std::vector<DWORD> raised;
        std::vector<std::string> texts;
    };
    // Target 2 ends the session after "B", so the "C" due at 70 ms is not reported. Target 0 sets
    // no such limit: the same scene then gives three MULTISCAN raises before the completion.
    const Row rows[] = {
        {0, {Symbol{0x03, Bytes("ONE"), 10}, Symbol{0x0B, Bytes("4006381333931"), 60}}, {M, M, C},
         {"ONE", "4006381333931"}},
        {2, {Symbol{0x03, Bytes("A"), 10}, Symbol{0x03, Bytes("B"), 40}, Symbol{0x03, Bytes("C"), 70}}, {M, M, C},
         {"A", "B"}},
        {0, {Symbol{0x03, Bytes("A"), 10}, Symbol{0x03, Bytes("B"), 40}, Symbol{0x03, Bytes("C"), 70}},
         {M, M, M, C}, {"A", "B", "C"}},
    };
    for (const Row &row : rows) {
        // Gives a different trace number per row: 2 texts with target 0 make 2, 2 texts with
        // target 2 make 22, and 3 texts with target 0 make 3.
        SCOPED_TRACE(row.texts.size() + 10 * row.target);
        // Reset drops what the previous row left behind, so the raised flags compared below belong
        // to this row alone.
        engine.Reset();
        ASSERT_TRUE(Request(IOCTL_SDL_CONNECT, SDL_CONNECT_REQUEST{scanner, nonFrame, frameReady}).ok);
        Write(901, 1, 1);
        Write(900, 1, row.target);
        engine.SetScene(row.scene);
        Start();
        // Only the completion is awaited, but the result also holds the MULTISCAN flags collected
        // on the way, which the next check relies on.
        DWORD seen = AwaitFlags(C, 2000);
        EXPECT_EQ(seen & (M | C), M | C);
        // Nothing is raised after the completion (the event may still hold the completion's signal).
        EXPECT_FALSE(jqplat::WaitFor([&] { return engine.RaisedFlags().size() > row.raised.size(); }, 150));
        EXPECT_EQ(RaisedBits(), row.raised);
        EXPECT_EQ(AllTexts(), row.texts);
    }
}

TEST_F(Sessions, DecodeTimeoutFollowsParameter136) {
    struct Row {
        DWORD tenths;
        std::vector<Symbol> scene;
    };
    // Parameter 136 counts tenths of a second: 2 means 200 ms and 5 means 500 ms. In the last row
    // the symbol is due at 400 ms, after the 200 ms have run out, so the row must end like an
    // empty scene.
    const Row rows[] = {
        {2, {}},
        {5, {}},
        {2, {Symbol{0x03, Bytes("TOO LATE"), 400}}},  // appears after the decode time
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tenths);
        engine.Reset();
        ASSERT_TRUE(Request(IOCTL_SDL_CONNECT, SDL_CONNECT_REQUEST{scanner, nonFrame, frameReady}).ok);
        Write(136, 1, row.tenths);
        engine.SetScene(row.scene);
        // The clock is read before the start request, so the measured time includes the request
        // and cannot come out short because of it.
        DWORD start = GetTickCount();
        Start();
        EXPECT_EQ(AwaitFlags(SDL_DRV_EVENT_DECODE_TIMEOUT, 3000), SDL_DRV_EVENT_DECODE_TIMEOUT);
        DWORD elapsed = GetTickCount() - start;
        // For a value of 2 the accepted time runs from 180 ms to just under 1200 ms; the wide
        // upper side leaves room for a busy machine.
        EXPECT_GE(elapsed + 20, row.tenths * 100);  // room for tick granularity
        EXPECT_LT(elapsed, row.tenths * 100 + 1000);
        EXPECT_EQ(ReadDword(IOCTL_SDL_GET_DECODE_COUNT), 0u);
        EXPECT_EQ(RaisedBits(), (std::vector<DWORD>{SDL_DRV_EVENT_DECODE_TIMEOUT}));
    }
}

TEST_F(Sessions, SymbologiesSwitchedOffAreNotDecoded) {
    struct Row {
        const char *what;
        BYTE codeType;
        std::vector<std::pair<DWORD, DWORD>> writes;  // parameter, value
        bool decoded;
    };
    // A row without writes tests the state after Reset. The last row switches off a symbology
    // other than the one in view, which must not stop the decode.
    const Row rows[] = {
        {"Code 39 off", 0x01, {{0, 0}}, false},
        {"QR off", 0x1C, {{293, 0}}, false},
        {"Aztec off", 0x2D, {{574, 0}}, false},
        {"MSI off at power-up", 0x0E, {}, false},
        {"MSI switched on", 0x0E, {{11, 1}}, true},
        {"Code 39 with Code 128 off", 0x01, {{8, 0}}, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        engine.Reset();
        ASSERT_TRUE(Request(IOCTL_SDL_CONNECT, SDL_CONNECT_REQUEST{scanner, nonFrame, frameReady}).ok);
        // Shortens the decode time to 200 ms, so the rows that expect no decode finish quickly.
        Write(136, 1, 2);
        for (const auto &w : row.writes) Write(w.first, 1, w.second);
        engine.SetScene({Symbol{row.codeType, Bytes("DATA"), 10}});
        Start();
        DWORD want = row.decoded ? SDL_DRV_EVENT_DECODE_COMPLETE : SDL_DRV_EVENT_DECODE_TIMEOUT;
        // With both flags in the mask, a row also fails when the opposite outcome is raised.
        EXPECT_EQ(AwaitFlags(SDL_DRV_EVENT_DECODE_COMPLETE | SDL_DRV_EVENT_DECODE_TIMEOUT, 3000), want);
        EXPECT_EQ(ReadDword(IOCTL_SDL_GET_DECODE_COUNT), row.decoded ? 1u : 0u);
    }
    // Code types without an enable parameter are read even with every symbology off.
    ASSERT_TRUE(Plain(IOCTL_SDL_DISABLE_ALL_SYMBOLOGIES).ok);
    // Only the second symbol may be read, although the first appears 10 ms earlier: a gated symbol
    // takes no result index and does not end the session.
    engine.SetScene({Symbol{0x01, Bytes("OFF"), 10}, Symbol{0x30, Bytes("UNGATED"), 20}});
    Start();
    EXPECT_EQ(AwaitFlags(SDL_DRV_EVENT_DECODE_COMPLETE | SDL_DRV_EVENT_DECODE_TIMEOUT, 3000),
              SDL_DRV_EVENT_DECODE_COMPLETE);
    EXPECT_EQ(AllTexts(), (std::vector<std::string>{"UNGATED"}));
}

TEST_F(Sessions, SameSymbolWindowSuppressesRepeatsInMultiDecode) {
    // "A" is in view at 10, 110 and 210 ms; "B" once at 150 ms.
    struct Row {
        DWORD tenths;  // parameter 137
        std::vector<std::string> texts;
    };
    // With 500 ms both repeats of "A" are dropped, even though "B" came between them. With 200 ms
    // the one at 110 ms is dropped, but the one at 210 ms is reported: it comes 200 ms after the
    // last reported "A", so the window's end is exclusive and a dropped repeat does not start the
    // window again. With 0 nothing is dropped.
    const Row rows[] = {
        {5, {"A", "B"}},
        {2, {"A", "B", "A"}},
        {0, {"A", "A", "B", "A"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tenths);
        engine.Reset();
        ASSERT_TRUE(Request(IOCTL_SDL_CONNECT, SDL_CONNECT_REQUEST{scanner, nonFrame, frameReady}).ok);
        Write(901, 1, 1);
        Write(137, 1, row.tenths);
        engine.SetScene({Symbol{0x03, Bytes("A"), 10, 3, 100}, Symbol{0x03, Bytes("B"), 150}});
        Start();
        EXPECT_NE(AwaitFlags(SDL_DRV_EVENT_DECODE_COMPLETE, 3000) & SDL_DRV_EVENT_DECODE_COMPLETE, 0u);
        EXPECT_EQ(AllTexts(), row.texts);
        // Suppressed repeats must raise no event either: one MULTISCAN is expected per stored
        // text, then the completion.
        std::vector<DWORD> raised(row.texts.size(), SDL_DRV_EVENT_MULTISCAN);
        raised.push_back(SDL_DRV_EVENT_DECODE_COMPLETE);
        EXPECT_EQ(RaisedBits(), raised);
    }
}

TEST_F(Sessions, StopEndsTheSessionAndMayBeFollowedByALateReset) {
    engine.SetScene({Symbol{0x03, Bytes("A"), 150}});
    Start();
    ASSERT_TRUE(Plain(IOCTL_SDL_STOP_SESSION).ok);
    EXPECT_FALSE(engine.SessionActive());
    // The wait goes well past the 150 ms at which "A" would appear, so a session that survived the
    // stop would show itself here. Without a late reset the stop itself raises nothing.
    EXPECT_EQ(WaitForSingleObject(nonFrame, 400), WAIT_TIMEOUT);
    EXPECT_TRUE(RaisedBits().empty());

    engine.SetLateReset(60);
    Start();
    // Taken before the stop request, so the 60 ms delay is measured from no later than the stop;
    // 20 ms are allowed for tick granularity.
    DWORD stopped = GetTickCount();
    ASSERT_TRUE(Plain(IOCTL_SDL_STOP_SESSION).ok);
    EXPECT_EQ(AwaitFlags(SDL_DRV_EVENT_SCANNER_RESET, 2000), SDL_DRV_EVENT_SCANNER_RESET);
    EXPECT_GE(GetTickCount() - stopped + 20, 60u);
    EXPECT_EQ(RaisedBits(), (std::vector<DWORD>{SDL_DRV_EVENT_SCANNER_RESET}));
}

TEST_F(Sessions, ManualSessionsRaiseOnlyWhatTheTestScripts) {
    engine.SetManualSessions(true);
    // A decode time of 100 ms and a symbol at 10 ms would both fall within the 300 ms wait below
    // if the engine ran the session itself.
    Write(136, 1, 1);
    engine.SetScene({Symbol{0x03, Bytes("IGNORED"), 10}});
    Start();
    EXPECT_EQ(WaitForSingleObject(nonFrame, 300), WAIT_TIMEOUT);  // neither decode nor timeout
    EXPECT_TRUE(engine.SessionActive());

    // The results are stored before the flags are raised, so a reader woken by the event finds
    // them. The optional third value becomes the second header byte.
    engine.SetResults({{0x03, Bytes("X1")}, {0x1B, Bytes("X2"), 0x31}});
    engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE | SDL_DRV_EVENT_MULTISCAN);
    // 0x240 is both raised flags together: the wait names one of them but returns the other as
    // well.
    EXPECT_EQ(AwaitFlags(SDL_DRV_EVENT_DECODE_COMPLETE, 2000), 0x240u);
    EXPECT_EQ(AllTexts(), (std::vector<std::string>{"X1", "X2"}));
    EXPECT_EQ(ReadDecode(1).data[1], 0x31);
}

TEST_F(Sessions, DecodeRecordsHonourCapacityAndScriptedLies) {
    // With two header bytes this result makes 4096 bytes and just fills the largest buffer used
    // here; the 4095-byte result makes 4097 and is one byte too long. The i * 7 pattern makes
    // shifted or cut data visible.
    sdltest::Bytes big(4094);
    for (size_t i = 0; i < big.size(); ++i) big[i] = BYTE(i * 7);
    engine.SetResults({{0x03, Bytes("ABC")}, {0x11, big}, {0x11, sdltest::Bytes(4095, 'x')}});

    // A buffer one byte short gets no partial copy, but dwSize still tells the size needed.
    Decoded tight = ReadDecode(0, 4);
    EXPECT_EQ(tight.record.lStatus, SDL_STAT_BUFFERTOOSMALL);
    EXPECT_EQ(tight.record.dwSize, 5u);
    EXPECT_EQ(tight.data, sdltest::Bytes(4, 0xCC));  // nothing written

    Decoded exact = ReadDecode(0, 5);
    EXPECT_EQ(exact.record.lStatus, SDL_STAT_SUCCESS);
    EXPECT_EQ(exact.data, (sdltest::Bytes{0x03, 0x00, 'A', 'B', 'C'}));

    Decoded noBuffer = ReadDecode(0, 16, false);
    EXPECT_EQ(noBuffer.record.lStatus, SDL_STAT_NOBUFFER);

    Decoded largest = ReadDecode(1, 4096);
    EXPECT_EQ(largest.record.lStatus, SDL_STAT_SUCCESS);
    EXPECT_EQ(largest.record.dwSize, 4096u);
    EXPECT_EQ(largest.data[0], 0x11);
    EXPECT_EQ(largest.data[1], 0x00);
    EXPECT_EQ(largest.data[4095], BYTE(4093 * 7));
    EXPECT_EQ(sdltest::Bytes(largest.data.begin() + 2, largest.data.end()), big);

    Decoded over = ReadDecode(2, 4096);
    EXPECT_EQ(over.record.lStatus, SDL_STAT_BUFFERTOOSMALL);
    EXPECT_EQ(over.record.dwSize, 4097u);

    // Lies for given indexes: a failed status, a size past the buffer, a pointer taken away.
    engine.OverrideResult(0, {SDL_STAT_FAILED, std::nullopt, false});
    engine.OverrideResult(1, {std::nullopt, 5000u, false});
    engine.OverrideResult(2, {std::nullopt, 1u, true});
    struct Row {
        DWORD index;
        LONG status;
        DWORD size;
        bool pointer;
    };
    // The status comes from the real result and not from the lie: index 1 fits its 4096 bytes and
    // stays a success while claiming 5000, and index 2 needs 4097 and stays too small while
    // claiming 1.
    const Row rows[] = {
        {0, SDL_STAT_FAILED, 5, true},
        {1, SDL_STAT_SUCCESS, 5000, true},
        {2, SDL_STAT_BUFFERTOOSMALL, 1, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.index);
        Decoded d = ReadDecode(row.index);
        EXPECT_EQ(d.record.lStatus, row.status);
        EXPECT_EQ(d.record.dwSize, row.size);
        EXPECT_EQ(d.record.pData != nullptr, row.pointer);
    }
    // A decode count that disagrees with the results held.
    engine.SetDecodeCount(1);
    EXPECT_EQ(ReadDword(IOCTL_SDL_GET_DECODE_COUNT), 1u);
    Decoded beyond = ReadDecode(1);
    EXPECT_EQ(beyond.record.lStatus, SDL_STAT_INVALIDARG);
    EXPECT_EQ(beyond.record.dwSize, 5000u);  // the size lie of index 1 stays in force
    // A count above the three results held does not create records: index 3 is below the count and
    // is still refused.
    engine.SetDecodeCount(5);
    Decoded missing = ReadDecode(3);
    EXPECT_EQ(missing.record.lStatus, SDL_STAT_INVALIDARG);
}

} // namespace
