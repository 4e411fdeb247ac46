// sessions_test.cpp: decode sessions driven by the scene — what single and multi-decode read of the
// symbols in view, a list read as a queue, the decode timeout, symbologies switched off — and the
// results as READ_DECODE_DATA stores them, including the lies a test can script.
#include <string>

#include "sdl_client.h"

namespace {

using jqemu::Bytes;
using jqemu::Symbol;
using jqtest::Answer;

class Sessions : public jqtest::EngineTest {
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

// A symbol placed at a point of the view: x, y as fractions of its width and height.
Symbol Placed(BYTE codeType, const char *data, double x, double y, DWORD atMs = 10) {
    Symbol s{codeType, Bytes(data), atMs};
    s.position = jqemu::ViewPoint{x, y};
    return s;
}

TEST_F(Sessions, SingleDecodeReadsTheOneSymbolThatAppearsFirstAndEnds) {
    engine.SetScene({
        Symbol{0x08, Bytes("0123"), 10, 1, 100, 0x5D},
        Symbol{0x03, Bytes("ABC"), 10},
        Symbol{0x1C, Bytes("QR-1"), 10},
        Symbol{0x01, Bytes("LATE"), 120},
    });
    Start();
    EXPECT_EQ(AwaitFlags(SDL_DRV_EVENT_DECODE_COMPLETE, 2000), SDL_DRV_EVENT_DECODE_COMPLETE);
    EXPECT_EQ(ReadDword(IOCTL_SDL_GET_DECODE_COUNT), 1u);

    struct Row {
        DWORD index;
        LONG status;
        DWORD size;
        jqtest::Bytes head;  // the first bytes of the caller's buffer
    };
    const Row rows[] = {
        {0, SDL_STAT_SUCCESS, 6, {0x08, 0x5D, '0', '1', '2', '3', 0xCC}},
        {1, SDL_STAT_INVALIDARG, 0, {0xCC, 0xCC}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.index);
        Decoded d = ReadDecode(row.index);
        ASSERT_TRUE(d.answer.ok) << d.answer.error;
        EXPECT_EQ(d.answer.bytes, sizeof(SDL_DECODE_DATA));
        EXPECT_EQ(d.record.lStatus, row.status);
        EXPECT_EQ(d.record.dwSize, row.size);
        EXPECT_EQ(d.record.dwIndex, row.index);
        EXPECT_EQ(jqtest::Bytes(d.data.begin(), d.data.begin() + row.head.size()), row.head);
    }
    // The session is over: nothing else is reported, the symbol at 120 ms least of all.
    EXPECT_EQ(WaitForSingleObject(nonFrame, 300), WAIT_TIMEOUT);
    EXPECT_EQ(RaisedBits(), (std::vector<DWORD>{SDL_DRV_EVENT_DECODE_COMPLETE}));
    EXPECT_FALSE(engine.SessionActive());

    // A timed scene stays in front of the engine as it is: the next session reads the same one.
    Start();
    EXPECT_EQ(AwaitFlags(SDL_DRV_EVENT_DECODE_COMPLETE, 2000), SDL_DRV_EVENT_DECODE_COMPLETE);
    EXPECT_EQ(AllTexts(), (std::vector<std::string>{"0123"}));
    EXPECT_EQ(engine.SessionsStarted(), 2u);
}

// Of the symbols in view, single decode reads the first to appear; of those that appear together,
// the one nearest the centre (unplaced ones count as at the centre), then the first in scene order.
TEST_F(Sessions, SingleDecodeReadsTheSymbolNearestTheCentreOfThoseInView) {
    struct Row {
        const char *what;
        std::vector<Symbol> scene;
        std::string read;
    };
    const Row rows[] = {
        {"first to appear", {Symbol{0x03, Bytes("LATER"), 60}, Symbol{0x03, Bytes("SOONER"), 20}}, "SOONER"},
        {"scene order", {Symbol{0x03, Bytes("FIRST"), 10}, Symbol{0x1C, Bytes("SECOND"), 10}}, "FIRST"},
        {"nearest the centre",
         {Placed(0x03, "EDGE", 0.08, 0.1), Placed(0x1C, "MIDDLE", 0.55, 0.45), Placed(0x1B, "SIDE", 0.9, 0.5)},
         "MIDDLE"},
        {"unplaced counts as centred", {Placed(0x03, "OFF-CENTRE", 0.6, 0.5), Symbol{0x1C, Bytes("HELD UP"), 10}},
         "HELD UP"},
        {"the centre's symbology off", {Placed(0x0E, "MSI-MIDDLE", 0.5, 0.5), Placed(0x03, "ON", 0.1, 0.9)}, "ON"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        engine.SetScene(row.scene);
        Start();
        EXPECT_EQ(AwaitFlags(SDL_DRV_EVENT_DECODE_COMPLETE, 2000), SDL_DRV_EVENT_DECODE_COMPLETE);
        EXPECT_EQ(AllTexts(), std::vector<std::string>{row.read});
    }
}

// A list without timing is a queue: a trigger reads one, the next trigger the next, and after the
// last the first again. A session that reads nothing leaves it where it is; multi-decode reads the
// whole list at once and leaves it too.
TEST_F(Sessions, AListWithoutTimingIsAQueueOfOneSymbolATrigger) {
    std::optional<std::vector<Symbol>> list = jqemu::ParseScene("code128:A;code39:B;code128:C");
    ASSERT_TRUE(list);
    engine.SetScene(*list);
    Write(136, 1, 2);
    auto trigger = [&] {
        Start();
        DWORD flags = AwaitFlags(SDL_DRV_EVENT_DECODE_COMPLETE | SDL_DRV_EVENT_DECODE_TIMEOUT, 2000);
        return flags & SDL_DRV_EVENT_DECODE_COMPLETE ? AllTexts() : std::vector<std::string>{"timeout"};
    };
    using Texts = std::vector<std::string>;
    EXPECT_EQ(trigger(), Texts{"A"});
    Write(0, 1, 0);  // Code 39 off: B stays in front of the engine, unread
    EXPECT_EQ(trigger(), Texts{"timeout"});
    EXPECT_EQ(trigger(), Texts{"timeout"});
    Write(0, 1, 1);
    EXPECT_EQ(trigger(), Texts{"B"});

    Write(901, 1, 1);
    Write(900, 1, 3);
    EXPECT_EQ(trigger(), (Texts{"A", "B", "C"}));
    Write(901, 1, 0);
    EXPECT_EQ(trigger(), Texts{"C"});
    EXPECT_EQ(trigger(), Texts{"A"});  // round again
    engine.AddSymbol(Symbol{0x1C, Bytes("D")});
    EXPECT_EQ(trigger(), Texts{"B"});
    EXPECT_EQ(trigger(), Texts{"C"});
    EXPECT_EQ(trigger(), Texts{"D"});
    engine.SetScene(*list);  // a new scene is a new queue
    EXPECT_EQ(trigger(), Texts{"A"});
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
    const Row rows[] = {
        {"Code 39 off", 0x01, {{0, 0}}, false},
        {"QR off", 0x1C, {{293, 0}}, false},
        {"Aztec off", 0x2D, {{574, 0}}, false},
        {"MSI off at power-up", 0x0E, {}, false},
        {"MSI switched on", 0x0E, {{11, 1}}, true},
        {"GS1 DataBar Expanded off", 0x32, {{340, 0}}, false},
        {"Micro QR off", 0x2C, {{573, 0}}, false},
        {"US Postnet off at power-up", 0x1E, {}, false},
        {"Code 39 with Code 128 off", 0x01, {{8, 0}}, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        engine.Reset();
        ASSERT_TRUE(Request(IOCTL_SDL_CONNECT, SDL_CONNECT_REQUEST{scanner, nonFrame, frameReady}).ok);
        Write(136, 1, 2);
        for (const auto &w : row.writes) Write(w.first, 1, w.second);
        engine.SetScene({Symbol{row.codeType, Bytes("DATA"), 10}});
        Start();
        DWORD want = row.decoded ? SDL_DRV_EVENT_DECODE_COMPLETE : SDL_DRV_EVENT_DECODE_TIMEOUT;
        EXPECT_EQ(AwaitFlags(SDL_DRV_EVENT_DECODE_COMPLETE | SDL_DRV_EVENT_DECODE_TIMEOUT, 3000), want);
        EXPECT_EQ(ReadDword(IOCTL_SDL_GET_DECODE_COUNT), row.decoded ? 1u : 0u);
    }
    // Code types without an enable parameter are read even with every symbology off.
    ASSERT_TRUE(Plain(IOCTL_SDL_DISABLE_ALL_SYMBOLOGIES).ok);
    engine.SetScene({Symbol{0x01, Bytes("OFF"), 10}, Symbol{0x12, Bytes("UNGATED"), 20}});
    Start();
    EXPECT_EQ(AwaitFlags(SDL_DRV_EVENT_DECODE_COMPLETE | SDL_DRV_EVENT_DECODE_TIMEOUT, 3000),
              SDL_DRV_EVENT_DECODE_COMPLETE);
    EXPECT_EQ(AllTexts(), (std::vector<std::string>{"UNGATED"}));
}

// Multi-decode reads each symbol in view once a session, however often it shows (parameter 137
// changes nothing), and completes once it has read all it can see; symbols that appear together
// come nearest the centre first.
TEST_F(Sessions, MultiDecodeReadsEachSymbolOncePerSessionInReadingOrder) {
    const DWORD M = SDL_DRV_EVENT_MULTISCAN, C = SDL_DRV_EVENT_DECODE_COMPLETE;
    struct Row {
        DWORD tenths;  // parameter 137
        std::vector<Symbol> scene;
        std::vector<std::string> texts;
    };
    const Row rows[] = {
        {5, {Symbol{0x03, Bytes("A"), 10, 3, 100}, Symbol{0x03, Bytes("B"), 150}}, {"A", "B"}},
        {0, {Symbol{0x03, Bytes("A"), 10, 3, 100}, Symbol{0x03, Bytes("B"), 150}}, {"A", "B"}},
        {0, {Placed(0x03, "EDGE", 0.1, 0.1, 20), Placed(0x1C, "CENTRE", 0.5, 0.5, 20), Placed(0x1B, "NEAR", 0.4, 0.6, 20)},
         {"CENTRE", "NEAR", "EDGE"}},
        // Two alike symbols are two symbols.
        {0, {Symbol{0x03, Bytes("SAME"), 10}, Symbol{0x03, Bytes("SAME"), 30}}, {"SAME", "SAME"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.texts.front() + std::to_string(row.tenths));
        engine.Reset();
        ASSERT_TRUE(Request(IOCTL_SDL_CONNECT, SDL_CONNECT_REQUEST{scanner, nonFrame, frameReady}).ok);
        Write(901, 1, 1);
        Write(137, 1, row.tenths);
        engine.SetScene(row.scene);
        Start();
        EXPECT_NE(AwaitFlags(C, 3000) & C, 0u);
        EXPECT_FALSE(jqplat::WaitFor([&] { return engine.RaisedFlags().size() > row.texts.size() + 1; }, 250));
        EXPECT_EQ(AllTexts(), row.texts);
        std::vector<DWORD> raised(row.texts.size(), M);
        raised.push_back(C);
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
    jqtest::Bytes big(4094);
    for (size_t i = 0; i < big.size(); ++i) big[i] = BYTE(i * 7);
    engine.SetResults({{0x03, Bytes("ABC")}, {0x11, big}, {0x11, jqtest::Bytes(4095, 'x')}});

    Decoded tight = ReadDecode(0, 4);
    EXPECT_EQ(tight.record.lStatus, SDL_STAT_BUFFERTOOSMALL);
    EXPECT_EQ(tight.record.dwSize, 5u);
    EXPECT_EQ(tight.data, jqtest::Bytes(4, 0xCC));  // nothing written

    Decoded exact = ReadDecode(0, 5);
    EXPECT_EQ(exact.record.lStatus, SDL_STAT_SUCCESS);
    EXPECT_EQ(exact.data, (jqtest::Bytes{0x03, 0x00, 'A', 'B', 'C'}));

    Decoded noBuffer = ReadDecode(0, 16, false);
    EXPECT_EQ(noBuffer.record.lStatus, SDL_STAT_NOBUFFER);

    Decoded largest = ReadDecode(1, 4096);
    EXPECT_EQ(largest.record.lStatus, SDL_STAT_SUCCESS);
    EXPECT_EQ(largest.record.dwSize, 4096u);
    EXPECT_EQ(largest.data[0], 0x11);
    EXPECT_EQ(largest.data[1], 0x00);
    EXPECT_EQ(largest.data[4095], BYTE(4093 * 7));
    EXPECT_EQ(jqtest::Bytes(largest.data.begin() + 2, largest.data.end()), big);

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
    engine.SetDecodeCount(5);
    Decoded missing = ReadDecode(3);
    EXPECT_EQ(missing.record.lStatus, SDL_STAT_INVALIDARG);
}

} // namespace
