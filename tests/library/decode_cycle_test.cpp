// decode_cycle_test.cpp: the decode cycle against scripted engine sessions — which results reach the
// application and in what order, how each cycle ends, the start and stop answers, the size limits
// of a result, the engine's initialisation packet and the whole symbology map.
#include "support/scan_support.h"

using namespace libtest;

namespace {

class DecodeCycleTest : public ScanTest {};

TEST_F(DecodeCycleTest, CompletionWithThreeResultsDeliversEachInIndexOrder) {
    ASSERT_TRUE(StartScan(DecodeRecorder::Address()));
    engine.SetResults({Result(0x01, "r0"), Result(0x03, "r1"), Result(0x1B, "r2")});
    engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
    ASSERT_TRUE(WaitScanEnded());
    auto calls = decodes.Calls();
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"r0", u"r1", u"r2"}));
    ASSERT_EQ(calls.size(), 3u);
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
    ASSERT_TRUE(decodes.WaitForCount(1, 2000));
    engine.RaiseFlags(SDL_DRV_EVENT_MULTISCAN);
    ASSERT_TRUE(decodes.WaitForCount(2, 2000));
    EXPECT_TRUE(Decoding()) << "a multi-scan event does not end the session";
    engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
    ASSERT_TRUE(WaitScanEnded());
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"m0", u"m1", u"m2"}));
    EXPECT_EQ(ReadIndices(), (std::vector<DWORD>{0, 1, 2}));
}

TEST_F(DecodeCycleTest, TimeoutAloneEndsTheCycleWithoutCallingTheRoutine) {
    HearFailedReads();
    ASSERT_TRUE(StartScan(DecodeRecorder::Address()));
    engine.RaiseFlags(SDL_DRV_EVENT_DECODE_TIMEOUT);
    ASSERT_TRUE(WaitScanEnded());
    EXPECT_EQ(engine.JournalOf(IOCTL_SDL_STOP_SESSION).size(), 1u);
    EXPECT_FALSE(engine.SessionActive());
    EXPECT_TRUE(engine.JournalOf(IOCTL_SDL_READ_DECODE_DATA).empty());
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
    EXPECT_EQ(engine.JournalOf(IOCTL_SDL_SET_SCAN_MODE).size(), 1u);
    EXPECT_EQ(engine.SessionsStarted(), 1u);
}

TEST_F(DecodeCycleTest, FullSizeResultIsDeliveredWith4094Bytes) {
    std::string data(4094, ' ');
    for (size_t i = 0; i < data.size(); ++i) data[i] = char('a' + i % 26);
    ASSERT_TRUE(DecodeOnce({Result(0x01, data)}, DecodeRecorder::Address()));
    auto calls = decodes.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].length, 4094);
    ASSERT_EQ(calls[0].text.size(), 4094u);
    EXPECT_EQ(jqplat::ToUtf8(calls[0].text), data);
}

TEST_F(DecodeCycleTest, ResultWithFourZeroBytesIsNotDelivered) {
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
    engine.ClearJournal();
    ASSERT_TRUE(DecodeOnce({empty}, DecodeRecorder::Address()));
    EXPECT_EQ(decodes.Count(), 1u);
    EXPECT_EQ(engine.JournalOf(IOCTL_SDL_STOP_SESSION).size(), 1u);
    JQImagerClose(); // waits for feedback workers
    EXPECT_EQ(FailedReadSounds(), 0u);
}

TEST_F(DecodeCycleTest, EveryOpenSendsTheInitialisationPacket) {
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
        memcpy(&record, c.input.data(), sizeof(record));
        // Taken by value: a reference to the constant would have to be imported from the emulator's
        // DLL on Windows, which does not export it.
        EXPECT_EQ(record.dwScanner, DWORD(jqemu::Engine::kDefaultScannerHandle));
        EXPECT_EQ(record.dwLength, 16u);
        EXPECT_EQ(record.dwConstant, 20u);
    }
}

// Engine code type -> delivered symbology id, the 87 pairs; anything else is 0.
const std::pair<BYTE, int> kSymbologyMap[] = {
    {0x01, 12},  {0x02, 6},   {0x03, 9},   {0x04, 59},  {0x05, 21},  {0x06, 22},  {0x07, 14},  {0x08, 43},
    {0x09, 53},  {0x0A, 19},  {0x0B, 20},  {0x0C, 8},   {0x0D, 13},  {0x0E, 29},  {0x0F, 49},  {0x10, 45},
    {0x11, 32},  {0x12, 10},  {0x13, 60},  {0x14, 61},  {0x15, 62},  {0x16, 63},  {0x17, 16},  {0x18, 64},
    {0x19, 65},  {0x1A, 28},  {0x1B, 17},  {0x1C, 37},  {0x1D, 66},  {0x1E, 67},  {0x1F, 33},  {0x20, 11},
    {0x21, 68},  {0x22, 24},  {0x23, 1},   {0x24, 18},  {0x25, 26},  {0x26, 69},  {0x27, 70},  {0x28, 71},
    {0x29, 72},  {0x2C, 73},  {0x2D, 2},   {0x2E, 74},  {0x30, 75},  {0x31, 76},  {0x32, 77},  {0x34, 46},
    {0x35, 78},  {0x36, 79},  {0x37, 80},  {0x38, 81},  {0x39, 52},  {0x48, 82},  {0x49, 83},  {0x4A, 84},
    {0x4B, 85},  {0x50, 86},  {0x51, 87},  {0x52, 88},  {0x53, 89},  {0x54, 90},  {0x55, 91},  {0x56, 92},
    {0x57, 93},  {0x58, 94},  {0x59, 95},  {0x5A, 41},  {0x61, 96},  {0x62, 97},  {0x63, 98},  {0x64, 99},
    {0x65, 100}, {0x66, 101}, {0x67, 102}, {0x68, 103}, {0x69, 104}, {0x72, 5},   {0x73, 25},  {0x88, 105},
    {0x89, 106}, {0x8A, 107}, {0x8B, 108}, {0x90, 109}, {0x9A, 110}, {0xB4, 111}, {0xB7, 56},
    // not in the map
    {0x00, 0},   {0xFF, 0},   {0x2A, 0},   {0x40, 0},
};

TEST_F(DecodeCycleTest, EveryEngineCodeTypeIsDeliveredWithItsSymbologyId) {
    // One session holding a result of every code type, read in one completion.
    std::vector<jqemu::DecodeResult> results;
    for (const auto &row : kSymbologyMap) results.push_back(Result(row.first, "#" + std::to_string(row.first)));
    ASSERT_EQ(results.size(), 87u + 4u);
    ASSERT_TRUE(DecodeOnce(results, DecodeRecorder::Address()));
    auto calls = decodes.Calls();
    ASSERT_EQ(calls.size(), results.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "code type 0x" << std::hex << int(kSymbologyMap[i].first));
        EXPECT_EQ(calls[i].text, jqplat::FromUtf8("#" + std::to_string(kSymbologyMap[i].first)));
        EXPECT_EQ(calls[i].symbology, kSymbologyMap[i].second);
    }
}

} // namespace
