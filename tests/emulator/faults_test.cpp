// faults_test.cpp: faults on demand — request failures on a countdown, a refused connect and start,
// a request that never answers until released or until its thread is terminated — and the fault
// record each injected fault leaves among the requests.
#include <algorithm>
#include <chrono>
#include <string>

#include "emulator/journal_text.h"
#include "sdl_client.h"

namespace {

using jqemu::FaultPlan;
using jqtest::Answer;

// Drives the engine's fault plans from the client's side: each test arms faults on the engine,
// sends device requests, and checks the answers together with the engine's state, journal or fault
// records. A request that hangs blocks its sender, so those tests send it from a second thread
// through Caller. The test thread then waits until the journal shows the request before it times,
// releases or terminates anything. Caller lives on the test's stack and carries the answer back,
// so it is read after that thread has ended, or for a check that nothing has been answered yet.
class Faults : public jqtest::EngineTest {};

TEST_F(Faults, RequestFailuresFollowTheirCountdown) {
    struct Row {
        const char *what;
        FaultPlan plan;
        const char *pattern;  // one letter per request: S succeeds, F fails with plan.error
    };
    // After(n) lets n requests through before the plan starts to count. Times(2).After(1) passes
    // request 1, fails 2 and 3 and passes 4, which gives SFFS.
    const Row rows[] = {
        {"once", FaultPlan::Once(ERROR_DEVICE_NOT_AVAILABLE), "FSSS"},
        {"once after two", FaultPlan::Once(ERROR_TIMEOUT).After(2), "SSFS"},
        {"twice after one", FaultPlan::Times(2, ERROR_DEVICE_NOT_AVAILABLE).After(1), "SFFS"},
        {"for good after one", FaultPlan::Always(ERROR_TIMEOUT).After(1), "SFFF"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // The first three plans are used up within their four requests, so nothing of them reaches
        // the next row. The Always plan is still armed when the loop ends, which is why
        // ClearFaults has to come before the final read.
        engine.FailRequest(IOCTL_SDL_READ_EVENT_FLAGS, row.plan);
        std::string seen;
        for (int i = 0; i < 4; ++i) {
            Answer a = Plain(IOCTL_SDL_READ_EVENT_FLAGS, 4);
            seen += a.ok ? 'S' : 'F';
            if (!a.ok) {
                EXPECT_EQ(a.error, row.plan.error);
            }
            // Other requests are never touched by the plan.
            EXPECT_TRUE(Plain(IOCTL_SDL_GET_DECODE_COUNT, 4).ok);
        }
        EXPECT_EQ(seen, row.pattern);
    }
    engine.ClearFaults();
    EXPECT_TRUE(Plain(IOCTL_SDL_READ_EVENT_FLAGS, 4).ok);
}

TEST_F(Faults, ConnectAndStartSessionCanBeRefused) {
    // The refusal is judged by Connected() staying false, so the test must not begin with a
    // connection already made.
    engine.Reset();
    engine.FailRequest(IOCTL_SDL_CONNECT, FaultPlan::Once(ERROR_DEVICE_NOT_AVAILABLE));
    SDL_CONNECT_REQUEST connect{scanner, nonFrame, frameReady};
    Answer refused = Request(IOCTL_SDL_CONNECT, connect);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, DWORD(ERROR_DEVICE_NOT_AVAILABLE));
    EXPECT_FALSE(engine.Connected());
    // The plan was for one failure, so the same record is accepted the second time, and only then
    // do its two event handles show up in the engine.
    ASSERT_TRUE(Request(IOCTL_SDL_CONNECT, connect).ok);
    EXPECT_TRUE(engine.Connected());
    EXPECT_EQ(engine.NonFrameEvent(), nonFrame);
    EXPECT_EQ(engine.FrameReadyEvent(), frameReady);

    engine.FailRequest(IOCTL_SDL_START_SESSION, FaultPlan::Times(2, ERROR_DEVICE_NOT_AVAILABLE));
    for (int i = 0; i < 2; ++i) {
        Answer a = Plain(IOCTL_SDL_START_SESSION);
        EXPECT_FALSE(a.ok);
        EXPECT_EQ(a.error, DWORD(ERROR_DEVICE_NOT_AVAILABLE));
        EXPECT_FALSE(engine.SessionActive());
    }
    EXPECT_TRUE(Plain(IOCTL_SDL_START_SESSION).ok);
    // Three starts were sent but the two refused ones are not counted as sessions.
    EXPECT_EQ(engine.SessionsStarted(), 1u);
}

// A client thread sending one request; 'ok' stays -1 until the request returns.
struct Caller {
    HANDLE device;
    DWORD scanner;
    DWORD code;
    // -1 is neither TRUE nor FALSE, so it can't be mistaken for a returned result. The field is
    // volatile because the test thread may read it while the request is still pending.
    volatile LONG ok = -1;
    DWORD value = 0;

    static DWORD WINAPI Run(LPVOID param) {
        Caller *c = static_cast<Caller *>(param);
        DWORD value = 0, bytes = 0;
        BOOL ok = DeviceIoControl(c->device, c->code, &c->scanner, sizeof c->scanner, &value, sizeof value, &bytes,
                                  nullptr);
        // Stored before 'ok' is exchanged, so a thread that sees 'ok' changed also finds the value
        // in place.
        c->value = value;
        InterlockedExchange(&c->ok, ok);
        // Differs from the 0x55 given to TerminateThread, so the exit code tells a normal return
        // from a termination.
        return 7;
    }
};

TEST_F(Faults, HungRequestEndsWithTerminateThreadAndLeavesTheEngineUsable) {
    engine.HangRequest(IOCTL_SDL_GET_DECODE_COUNT, FaultPlan::Once());
    Caller caller{device, scanner, IOCTL_SDL_GET_DECODE_COUNT};
    DWORD threadId = 0;
    HANDLE thread = CreateThread(nullptr, 0, Caller::Run, &caller, 0, &threadId);
    ASSERT_NE(thread, nullptr);

    // The journal lists a request while it is still unanswered. Without this wait the thread could
    // be terminated before its request had reached the engine, and the test would prove nothing.
    ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_GET_DECODE_COUNT, 1, 2000));
    std::vector<jqemu::JournalEntry> entries = engine.JournalOf(IOCTL_SDL_GET_DECODE_COUNT);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FALSE(entries[0].completed);
    EXPECT_EQ(entries[0].threadId, threadId);
    EXPECT_EQ(WaitForSingleObject(thread, 100), WAIT_TIMEOUT);  // still blocked

    // TerminateThread unwinds nothing and releases no lock, so a lock held by the engine around
    // the hang would stay held for good and block the requests below.
    ASSERT_TRUE(TerminateThread(thread, 0x55));
    ASSERT_EQ(WaitForSingleObject(thread, 2000), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &exitCode));
    EXPECT_EQ(exitCode, 0x55u);
    EXPECT_EQ(LONG(caller.ok), -1);  // the request never returned
    CloseHandle(thread);

    // No lock of the engine was left held: it answers, signals and decodes as before.
    EXPECT_EQ(ReadDword(IOCTL_SDL_GET_DECODE_COUNT), 0u);
    engine.SetScene({jqemu::Symbol{0x03, jqemu::Bytes("AFTER"), 10}});
    ASSERT_TRUE(Plain(IOCTL_SDL_START_SESSION).ok);
    EXPECT_EQ(AwaitFlags(SDL_DRV_EVENT_DECODE_COMPLETE, 2000), SDL_DRV_EVENT_DECODE_COMPLETE);
    // Entry 0 is the terminated request, and the later successful read of the same code must not
    // have completed it.
    EXPECT_FALSE(engine.JournalOf(IOCTL_SDL_GET_DECODE_COUNT)[0].completed);
}

TEST_F(Faults, HungRequestPushedOutOfAFullJournalAnswersAndLeavesNewerEntriesAlone) {
    // With room for two entries, the first read below joins the hung request, the second pushes it
    // out and the third pushes out the first read, leaving two reads.
    engine.SetJournalLimit(2);
    // A count other than 0 makes the hung request's answer distinguishable from the zero bytes the
    // error code reads return.
    engine.SetDecodeCount(7);
    engine.HangRequest(IOCTL_SDL_GET_DECODE_COUNT, FaultPlan::Once());
    Caller caller{device, scanner, IOCTL_SDL_GET_DECODE_COUNT};
    HANDLE thread = CreateThread(nullptr, 0, Caller::Run, &caller, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_GET_DECODE_COUNT, 1, 2000));
    for (int i = 0; i < 3; ++i) ReadDword(IOCTL_SDL_READ_ERROR_CODE);  // its place is taken
    engine.ReleaseHungRequests();
    ASSERT_EQ(WaitForSingleObject(thread, 2000), WAIT_OBJECT_0);
    CloseHandle(thread);
    // Losing its journal entry must not cost the request its answer: the client still gets TRUE
    // and the count.
    EXPECT_EQ(LONG(caller.ok), TRUE);
    EXPECT_EQ(caller.value, 7u);
    std::vector<jqemu::JournalEntry> j = engine.Journal();
    // The entries are copied before the limit goes back, and it goes back before the size check,
    // which would end the test on failure.
    engine.SetJournalLimit(jqemu::Engine::kDefaultJournalLimit);
    ASSERT_EQ(j.size(), 2u);
    for (const jqemu::JournalEntry &e : j) {
        EXPECT_EQ(e.code, DWORD(IOCTL_SDL_READ_ERROR_CODE));
        EXPECT_EQ(e.output, (jqtest::Bytes{0, 0, 0, 0}));  // not the hung request's answer (7) over it
        EXPECT_TRUE(e.completed);
    }
}

TEST_F(Faults, HungRequestAnswersOnceReleased) {
    engine.RaiseFlags(SDL_DRV_EVENT_FATAL_ERROR);
    // The first read passes and the second hangs, so the wait below asks for two requests of this
    // code.
    engine.HangRequest(IOCTL_SDL_READ_EVENT_FLAGS, FaultPlan::Once().After(1));
    EXPECT_EQ(ReadDword(IOCTL_SDL_READ_EVENT_FLAGS), SDL_DRV_EVENT_FATAL_ERROR);  // let through

    Caller caller{device, scanner, IOCTL_SDL_READ_EVENT_FLAGS};
    HANDLE thread = CreateThread(nullptr, 0, Caller::Run, &caller, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_READ_EVENT_FLAGS, 2, 2000));
    EXPECT_EQ(WaitForSingleObject(thread, 100), WAIT_TIMEOUT);
    EXPECT_EQ(LONG(caller.ok), -1);

    engine.RaiseFlags(SDL_DRV_EVENT_ENGINE_RESET);  // the answer reflects the state at release
    engine.ReleaseHungRequests();
    ASSERT_EQ(WaitForSingleObject(thread, 2000), WAIT_OBJECT_0);
    CloseHandle(thread);
    EXPECT_EQ(LONG(caller.ok), TRUE);
    EXPECT_EQ(caller.value, SDL_DRV_EVENT_FATAL_ERROR | SDL_DRV_EVENT_ENGINE_RESET);
    jqemu::JournalEntry last = engine.JournalOf(IOCTL_SDL_READ_EVENT_FLAGS).back();
    EXPECT_TRUE(last.completed);
    // The fatal error bit 0x08 and the reset bit 0x10 make 0x18, lowest byte first. The entry is
    // filled in at release, not when the request arrived.
    EXPECT_EQ(last.output, (jqtest::Bytes{0x18, 0x00, 0x00, 0x00}));
}

// The requests and the fault records in the engine's one order, each as its words.
std::vector<std::string> InOrder(const jqemu::Engine::Records &records) {
    // Requests and faults draw on one sequence, so sorting pairs with the number first merges the
    // two lists.
    std::vector<std::pair<DWORD, std::string>> lines;
    for (const jqemu::JournalEntry &e : records.requests) lines.push_back({e.sequence, jqemu::RequestName(e.code)});
    for (const jqemu::FaultRecord &f : records.faults) lines.push_back({f.sequence, "fault " + jqemu::DescribeFault(f)});
    std::sort(lines.begin(), lines.end());
    std::vector<std::string> texts;
    for (const auto &l : lines) texts.push_back(l.second);
    return texts;
}

TEST_F(Faults, EveryInjectedFaultIsARecordInOrderWithTheRequests) {
    FaultPlan refusals = FaultPlan::Times(2, 31);
    // The source becomes the prefix of the record's description; the plans without one start
    // directly with "fault write" or "fault read".
    refusals.source = "scene line 7";
    engine.FailRequest(IOCTL_SDL_START_SESSION, refusals);
    engine.RefuseParameterWrite(136, FaultPlan::Once(87));
    engine.RefuseParameterRead(900, FaultPlan::Always());
    engine.OverrideResult(0, {SDL_STAT_FAILED, std::nullopt, true});
    engine.SetManualSessions(true);
    // Clears the records but not the armed faults, which take effect in the requests below.
    engine.ClearJournal();

    EXPECT_FALSE(Plain(IOCTL_SDL_START_SESSION).ok);
    EXPECT_FALSE(Plain(IOCTL_SDL_START_SESSION).ok);
    EXPECT_TRUE(Plain(IOCTL_SDL_START_SESSION).ok);
    EXPECT_EQ(SetParameters(jqtest::Record(136, 1, 9)).error, 87u);
    EXPECT_FALSE(GetParameter(900).ok);
    // This fault is injected directly rather than by a request, so it stands in the order without
    // a request before it.
    engine.RaiseFlags(SDL_DRV_EVENT_FATAL_ERROR, "scene line 9");
    engine.SetResults({{0x03, jqemu::Bytes("X")}});
    EXPECT_EQ(ReadDecode(0).record.lStatus, SDL_STAT_FAILED);

    const jqemu::Engine::Records records = engine.RecordsAfter(0);
    EXPECT_EQ(InOrder(records), (std::vector<std::string>{
                                    "IOCTL_SDL_START_SESSION",
                                    "fault scene line 7: START_SESSION refused (1 left)",
                                    "IOCTL_SDL_START_SESSION",
                                    "fault scene line 7: START_SESSION refused (0 left)",
                                    "IOCTL_SDL_START_SESSION",
                                    "IOCTL_SDL_SET_PARAMETERS",
                                    "fault write of parameter 136 refused (0 left)",
                                    "IOCTL_SDL_GET_PARAMETERS",
                                    "fault read of parameter 900 refused (every time)",
                                    "fault scene line 9: flags raised: fatal error (0x008)",
                                    "IOCTL_SDL_READ_DECODE_DATA",
                                    "fault READ_DECODE_DATA of result 0 stored status -1, no data pointer",
                                }));
    // Each record names the request it hit, and the journal itself holds requests only.
    ASSERT_EQ(records.faults.size(), 6u);
    EXPECT_EQ(records.faults[0].request, records.requests[0].sequence);
    EXPECT_EQ(records.faults[0].error, 31u);
    EXPECT_EQ(std::string(jqemu::FaultKindName(records.faults[3].kind)), "read-refused");
    EXPECT_EQ(records.faults[5].request, records.requests[5].sequence);
    EXPECT_EQ(engine.Journal().size(), 6u);
    // Fault 3 is the refused read of parameter 900; after it come only the raised flags and the
    // overridden result.
    EXPECT_EQ(engine.FaultsAfter(records.faults[3].sequence).size(), 2u);
    engine.ClearJournal();
    EXPECT_TRUE(engine.Faults().empty());
}

// A hung request leaves a record when it hangs and when it goes on; a release time counts from the
// start of the session it hung in, not from when it hung.
TEST_F(Faults, AHangsReleaseTimeCountsFromItsSession) {
    FaultPlan plan = FaultPlan::Once();
    plan.releaseAtMs = 400;
    engine.HangRequest(IOCTL_SDL_READ_EVENT_FLAGS, plan);
    engine.SetManualSessions(true);
    ASSERT_TRUE(Plain(IOCTL_SDL_START_SESSION).ok);
    // Taken after the start request has returned, so slightly later than the session's own start.
    // The lower bound below is therefore 380 ms rather than 400.
    const auto sessionStart = std::chrono::steady_clock::now();
    Sleep(250);
    Caller caller{device, scanner, IOCTL_SDL_READ_EVENT_FLAGS};
    HANDLE thread = CreateThread(nullptr, 0, Caller::Run, &caller, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // Nothing calls ReleaseHungRequests here, so the thread can end only through the plan's own
    // release time.
    ASSERT_EQ(WaitForSingleObject(thread, 3000), WAIT_OBJECT_0);
    CloseHandle(thread);
    const auto answered = std::chrono::steady_clock::now() - sessionStart;
    EXPECT_EQ(LONG(caller.ok), TRUE);
    EXPECT_GE(answered, std::chrono::milliseconds(380));
    EXPECT_LT(answered, std::chrono::milliseconds(1200));

    std::vector<jqemu::FaultRecord> faults = engine.Faults();
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(jqemu::DescribeFault(faults[0]), "READ_EVENT_FLAGS hangs until 400 ms into its session (0 left)");
    EXPECT_EQ(faults[1].kind, jqemu::FaultRecord::Released);
    EXPECT_LT(faults[1].heldMs, 380u);  // about 150 ms: the 400 less the 250 before it hung
    // The hang and the release are two records of one request.
    EXPECT_EQ(faults[1].request, faults[0].request);
}

TEST_F(Faults, ReleasingHungRequestsLeavesNoEventBehind) {
    // The baseline for the final comparison, so every thread handle opened below has to be closed
    // again within its round.
    const size_t before = jqplat::OpenHandleCount();
    for (int i = 0; i < 20; ++i) engine.ReleaseHungRequests();  // nothing hung
    for (int i = 0; i < 3; ++i) {
        engine.HangRequest(IOCTL_SDL_GET_DECODE_COUNT, FaultPlan::Once());
        Caller caller{device, scanner, IOCTL_SDL_GET_DECODE_COUNT};
        HANDLE thread = CreateThread(nullptr, 0, Caller::Run, &caller, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        // The journal is not cleared between rounds, so round i waits for i + 1 requests.
        // Releasing before the request has arrived could leave it hanging.
        ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_GET_DECODE_COUNT, DWORD(i + 1), 2000));
        engine.ReleaseHungRequests();
        ASSERT_EQ(WaitForSingleObject(thread, 2000), WAIT_OBJECT_0);
        CloseHandle(thread);
        EXPECT_EQ(LONG(caller.ok), TRUE);
    }
    EXPECT_EQ(jqplat::OpenHandleCount(), before);
}

} // namespace
