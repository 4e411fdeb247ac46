// decode_cycle_test.cpp: the decode cycle against scripted engine sessions — which results reach the
// application and in what order, how each cycle ends, the start and stop answers, the size limits
// of a result and the engine's initialisation packet.
#include "support/scan_support.h"

using namespace jqtest;

namespace {

// Runs whole decode cycles against an engine whose results and event flags each test sets by hand.
// A test starts a scan, gives the engine its results, raises an event flag and waits for the scan
// to end; only then does it compare what the callback recorded with the requests in the engine's
// journal. Delivery and feedback happen on other threads, so the checks wait for a state or close
// the library first. The last test leaves scanning aside and checks the command sent at each open.
class DecodeCycleTest : public ScanTest {};

TEST_F(DecodeCycleTest, CompletionWithThreeResultsDeliversEachInIndexOrder) {
    ASSERT_TRUE(StartScan(DecodeRecorder::Address()));
    engine.SetResults({Result(0x01, "r0"), Result(0x03, "r1"), Result(0x1B, "r2")});
    engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
    ASSERT_TRUE(WaitScanEnded());
    auto calls = decodes.Calls();
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"r0", u"r1", u"r2"}));
    ASSERT_EQ(calls.size(), 3u);
    // The id the callback gets is not the engine's code type: 0x01 arrives as 12, 0x03 as 9 and
    // 0x1B as 17.
    EXPECT_EQ(calls[0].symbology, 12);
    EXPECT_EQ(calls[1].symbology, 9);
    EXPECT_EQ(calls[2].symbology, 17);
    EXPECT_EQ(ReadIndices(), (std::vector<DWORD>{0, 1, 2}));
    EXPECT_EQ(engine.SessionsStarted(), 1u);
    EXPECT_FALSE(engine.SessionActive());
    EXPECT_EQ(engine.JournalOf(IOCTL_SDL_STOP_SESSION).size(), 1u);
}

TEST_F(DecodeCycleTest, MultiScanDeliversEachSymbolAtItsEventAndTheRestAtCompletion) {
    ASSERT_TRUE(StartScan(DecodeRecorder::Address()));
    engine.SetResults({Result(0x01, "m0"), Result(0x01, "m1"), Result(0x01, "m2")});
    engine.RaiseFlags(SDL_DRV_EVENT_MULTISCAN);
    // Waiting for the delivery before raising the flag again ties one result to one event. The
    // completion then has only index 2 left, and the read indices 0, 1, 2 show that nothing is
    // read twice.
    ASSERT_TRUE(decodes.WaitForCount(1, 2000));
    engine.RaiseFlags(SDL_DRV_EVENT_MULTISCAN);
    ASSERT_TRUE(decodes.WaitForCount(2, 2000));
    EXPECT_TRUE(Decoding()) << "a multi-scan event does not end the session";
    engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
    ASSERT_TRUE(WaitScanEnded());
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"m0", u"m1", u"m2"}));
    EXPECT_EQ(ReadIndices(), (std::vector<DWORD>{0, 1, 2}));
}

TEST_F(DecodeCycleTest, ADecodeCountNoSessionCanHoldIsReadOnlyAsFarAsTheEnginesLargestSession) {
    // 16 million results, as a bad reply may claim, would keep the worker reading past any stop.
    ASSERT_TRUE(StartScan(DecodeRecorder::Address()));
    engine.SetResults({Result(0x03, "only")});
    engine.SetDecodeCount(0x01000000);
    engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
    ASSERT_TRUE(WaitScanEnded());
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"only"}));
    // Index 0 gives the one text; the other 254 reads find no result and must deliver nothing.
    EXPECT_EQ(ReadIndices().size(), 255u);
}

TEST_F(DecodeCycleTest, TimeoutAloneEndsTheCycleWithoutCallingTheRoutine) {
    HearFailedReads();
    ASSERT_TRUE(StartScan(DecodeRecorder::Address()));
    engine.RaiseFlags(SDL_DRV_EVENT_DECODE_TIMEOUT);
    ASSERT_TRUE(WaitScanEnded());
    EXPECT_EQ(engine.JournalOf(IOCTL_SDL_STOP_SESSION).size(), 1u);
    EXPECT_FALSE(engine.SessionActive());
    EXPECT_TRUE(engine.JournalOf(IOCTL_SDL_READ_DECODE_DATA).empty());
    // Without this, the empty sound and LED journals could merely mean that a feedback worker had
    // not run yet.
    JQImagerClose(); // waits for feedback workers
    EXPECT_EQ(decodes.Count(), 0u);
    EXPECT_TRUE(jqplat::SoundJournal().empty());
    EXPECT_TRUE(jqplat::LedJournal().empty());
}

TEST_F(DecodeCycleTest, StopWhileWaitingReportsAFailedReadAndSecondStopFails) {
    HearFailedReads();
    ASSERT_TRUE(StartScan(DecodeRecorder::Address()));
    EXPECT_EQ(JQImagerScanStop(), JQIMAGER_OK);
    ASSERT_TRUE(WaitScanEnded());
    EXPECT_EQ(JQImagerScanStop(), JQIMAGER_FAIL);
    // The sound comes from a feedback worker and may follow the end of the scan, so it is waited
    // for.
    ASSERT_TRUE(jqplat::WaitFor([] { return FailedReadSounds() == 1; }, 2000));
    EXPECT_EQ(decodes.Count(), 0u);
    EXPECT_FALSE(engine.SessionActive());
    EXPECT_TRUE(jqplat::LedJournal().empty()) << "no front LED after a failed read";
}

TEST_F(DecodeCycleTest, StartWhileRunningIsRefusedAndStartsNothing) {
    ASSERT_TRUE(StartScan(DecodeRecorder::Address()));
    EXPECT_EQ(JQImagerScanStart(DecodeRecorder::Address()), JQIMAGER_FAIL);
    engine.SetResults({Result(0x01, "one")});
    engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
    ASSERT_TRUE(WaitScanEnded());
    EXPECT_EQ(decodes.Count(), 1u);
    // A single scan mode request shows that the refused start did not get as far as setting up the
    // engine.
    EXPECT_EQ(engine.JournalOf(IOCTL_SDL_SET_SCAN_MODE).size(), 1u);
    EXPECT_EQ(engine.SessionsStarted(), 1u);
}

TEST_F(DecodeCycleTest, FullSizeResultIsDeliveredWith4094Bytes) {
    std::string data(4094, ' ');
    // The letters repeat every 26 bytes, so the last, at index 4093, is 'l' (4093 % 26 = 11). A
    // lost or displaced piece shows up in the comparison unless the shift is a multiple of 26.
    for (size_t i = 0; i < data.size(); ++i) data[i] = char('a' + i % 26);
    ASSERT_TRUE(DecodeOnce({Result(0x01, data)}, DecodeRecorder::Address()));
    auto calls = decodes.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].length, 4094);
    ASSERT_EQ(calls[0].text.size(), 4094u);
    EXPECT_EQ(jqplat::ToUtf8(calls[0].text), data);
}

TEST_F(DecodeCycleTest, ResultWithFourZeroBytesIsNotDelivered) {
    // The four zeros are the two outer fields and the first two data bytes. The 'Z' behind them
    // shows that the result is skipped although its data are neither empty nor all zero.
    const jqemu::DecodeResult empty{0x00, Bytes{0x00, 0x00, 'Z'}, 0x00};
    // Skipped, the next result of the session still read.
    ASSERT_TRUE(DecodeOnce({empty, Result(0x01, "ok")}, DecodeRecorder::Address()));
    auto calls = decodes.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, u"ok");
    EXPECT_EQ(ReadIndices(), (std::vector<DWORD>{0, 1}));

    // Alone, it leaves the completion with nothing to deliver: the scan ends as after its decode
    // time, silently.
    HearFailedReads();
    // Leaves only the second scan's stop request to be counted below; the recorder keeps its one
    // call from the first scan.
    engine.ClearJournal();
    ASSERT_TRUE(DecodeOnce({empty}, DecodeRecorder::Address()));
    EXPECT_EQ(decodes.Count(), 1u);
    EXPECT_EQ(engine.JournalOf(IOCTL_SDL_STOP_SESSION).size(), 1u);
    JQImagerClose(); // waits for feedback workers
    EXPECT_EQ(FailedReadSounds(), 0u);
}

TEST_F(DecodeCycleTest, EveryOpenSendsTheInitialisationPacket) {
    // An open while already open sends nothing, so the library must be closed before the first
    // counted open.
    JQImagerClose();
    engine.ClearJournal();
    for (int open = 0; open < 2; ++open) {
        ASSERT_EQ(JQImagerOpen(nullptr), JQIMAGER_OK);
        JQImagerClose();
    }
    auto commands = engine.JournalOf(IOCTL_SDL_SEND_COMMAND);
    ASSERT_EQ(commands.size(), 2u);
    for (const auto &c : commands) {
        EXPECT_EQ(c.payload, (Bytes{0x00, 0x10, 0x70, 0x00, 0x01, 0x04, 0x83, 0x00, 0x06, 0x02, 0x75, 0x0B, 0x02,
                                    0x74, 0x01, 0x7E}));
        EXPECT_TRUE(c.result);
        SDL_COMMAND_REQUEST record;
        ASSERT_EQ(c.input.size(), sizeof(record));
        // The size check above keeps this copy within the journalled bytes.
        memcpy(&record, c.input.data(), sizeof(record));
        // Taken by value: a reference to the constant would have to be imported from the emulator's
        // DLL on Windows, which does not export it.
        EXPECT_EQ(record.dwScanner, DWORD(jqemu::Engine::kDefaultScannerHandle));
        // Counts the 16 payload bytes compared above, not the size of the record.
        EXPECT_EQ(record.dwLength, 16u);
        EXPECT_EQ(record.dwConstant, 20u);
    }
}

} // namespace
