// feedback_test.cpp: what the user sees and hears after a read — the front LED, the LED 0 pulse and the
// wave file, by outcome and sound type, with the LED records and times as the device gets them.
#include "support/scan_support.h"

#include <algorithm>

using namespace jqtest;

namespace {

constexpr LPCWSTR kGoodWave = TEXT("\\Nand\\VRAEApp\\VR_BarcodeTray\\JQ_Barcode.wav");
constexpr LPCWSTR kBadWave = TEXT("\\Nand\\bad.wav");
constexpr DWORD kFrontLedMs = 400; // the front LED's flash after a good read
constexpr DWORD kPulseMs = 300;    // the LED 0 pulse

// One LED switched on and then off, from the journal.
struct LedRun {
    DWORD on;
    DWORD off;
    DWORD Duration() const { return off - on; }
};

// An LED lit for its time: not less (but for one step of the clock that stamps the journal), and
// not much more.
::testing::AssertionResult LitFor(DWORD duration, DWORD ms) {
    static const DWORD step = TickStep();
    if (duration + step >= ms && duration <= 1000) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "lit " << duration << " ms, not " << ms << " (clock step " << step << ")";
}

std::vector<LedRun> RunsOf(UINT led) {
    std::vector<LedRun> runs;
    for (const auto &e : jqplat::LedJournal()) {
        if (e.settings.LedNum != led) continue;
        if (e.settings.OffOnBlink == 1)
            runs.push_back(LedRun{e.time, 0});
        else if (e.settings.OffOnBlink == 0 && !runs.empty())
            runs.back().off = e.time;
    }
    return runs;
}

size_t DebugLinesContaining(std::u16string_view text) {
    size_t n = 0;
    for (const auto &line : jqplat::DebugOutput()) n += line.text.find(text) != std::u16string::npos;
    return n;
}

size_t LedsSwitchedOff() {
    size_t n = 0;
    for (const auto &e : jqplat::LedJournal()) n += e.settings.OffOnBlink == 0;
    return n;
}

class FeedbackTest : public ScanTest {
protected:
    // A good read through the callback, or a failed one (a stop while the cycle waits); then, once
    // 'ledRuns' LED runs have ended on their own, Close (which would end a run still under way).
    void Read(bool good, size_t ledRuns) {
        if (good) {
            ASSERT_TRUE(DecodeOnce({Result(0x01, "A")}, DecodeRecorder::Address()));
        } else {
            ASSERT_TRUE(StartScan(DecodeRecorder::Address()));
            ASSERT_EQ(JQImagerScanStop(), JQIMAGER_OK);
            ASSERT_TRUE(WaitScanEnded());
        }
        EXPECT_TRUE(jqplat::WaitFor([&] { return LedsSwitchedOff() >= ledRuns; }, 3000));
        JQImagerClose();
    }
};

TEST_F(FeedbackTest, GoodReadFlashesTheFrontLedAndPlaysTheGoodWave) {
    Read(true, 1);
    auto leds = jqplat::LedJournal();
    ASSERT_EQ(leds.size(), 2u);
    for (size_t i = 0; i < leds.size(); ++i) {
        SCOPED_TRACE(i);
        const NLED_SETTINGS_INFO &s = leds[i].settings;
        EXPECT_EQ(s.LedNum, 3u);
        EXPECT_EQ(s.OffOnBlink, i == 0 ? 1 : 0);
        EXPECT_EQ(s.TotalCycleTime, 10000000);
        EXPECT_EQ(s.OnTime, 0);
        EXPECT_EQ(s.OffTime, 0);
        EXPECT_EQ(s.MetaCycleOn, 0);
        EXPECT_EQ(s.MetaCycleOff, 0);
    }
    EXPECT_TRUE(LitFor(leds[1].time - leds[0].time, kFrontLedMs));

    auto sounds = jqplat::SoundJournal();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].sound, U16(kGoodWave));
    EXPECT_FALSE(sounds[0].nullName);
    EXPECT_EQ(sounds[0].module, HMODULE(NULL));
    EXPECT_EQ(sounds[0].flags, 0x20001u); // file name, asynchronous
    EXPECT_EQ(DebugLinesContaining(u"[APP|BARCODE2D] TreadFrontLed START\r\n"), 1u);
    EXPECT_EQ(DebugLinesContaining(u"[APP|BARCODE2D] TreadFrontLed END\r\n"), 1u);
}

struct SoundTypeCase {
    const char *name;
    bool good;
    int type;
    bool frontLed;
    bool pulse;
    LPCWSTR wave; // nullptr: none
};

TEST_F(FeedbackTest, SoundTypeChoosesWaveAndPulseForEachOutcome) {
    const SoundTypeCase cases[] = {
        {"good, none", true, 0, true, false, nullptr},
        {"good, pulse", true, 2, true, true, nullptr},
        {"good, pulse and wave", true, 3, true, true, kGoodWave},
        {"good, unknown type", true, 7, true, false, nullptr},
        {"failed, default none", false, 0, false, false, nullptr},
        {"failed, wave", false, 1, false, false, kBadWave},
        {"failed, pulse and wave", false, 3, false, true, kBadWave},
        {"failed, unknown type", false, 7, false, false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(JQImagerOpen(nullptr), JQIMAGER_OK); // restores the default settings
        JQImagerSetSoundType(c.good ? 1 : 0, c.type);
        ASSERT_EQ(JQImagerSetSoundPath(0, kBadWave), JQIMAGER_OK);
        jqplat::ClearJournals();
        Read(c.good, (c.frontLed ? 1 : 0) + (c.pulse ? 1 : 0));

        auto front = RunsOf(3);
        ASSERT_EQ(front.size(), c.frontLed ? 1u : 0u);
        if (c.frontLed) {
            EXPECT_TRUE(LitFor(front[0].Duration(), kFrontLedMs));
        }
        auto pulse = RunsOf(0);
        ASSERT_EQ(pulse.size(), c.pulse ? 1u : 0u);
        if (c.pulse) {
            EXPECT_TRUE(LitFor(pulse[0].Duration(), kPulseMs));
        }
        auto sounds = jqplat::SoundJournal();
        ASSERT_EQ(sounds.size(), c.wave ? 1u : 0u);
        if (c.wave) {
            EXPECT_EQ(sounds[0].sound, U16(c.wave));
            EXPECT_EQ(sounds[0].flags, 0x20001u);
        }
    }
}

TEST_F(FeedbackTest, TwoGoodReadsWithin400msLightTheFrontLedOnce) {
    ASSERT_TRUE(DecodeOnce({Result(0x01, "1"), Result(0x01, "2")}, DecodeRecorder::Address()));
    ASSERT_TRUE(jqplat::WaitFor([] { return LedsSwitchedOff() >= 1; }, 3000));
    JQImagerClose();
    ASSERT_EQ(decodes.Count(), 2u);
    auto front = RunsOf(3);
    ASSERT_EQ(front.size(), 1u);
    EXPECT_TRUE(LitFor(front[0].Duration(), kFrontLedMs));
    EXPECT_EQ(jqplat::LedJournal().size(), 2u);
    // The second flash started, found the LED busy and ended at once.
    EXPECT_EQ(DebugLinesContaining(u"TreadFrontLed START"), 2u);
    EXPECT_EQ(DebugLinesContaining(u"TreadFrontLed END"), 1u);
    // Sounds are not held back.
    EXPECT_EQ(jqplat::SoundJournal().size(), 2u);
}

TEST_F(FeedbackTest, AGoodReadWhileTheFrontLedIsLitStartsNoThreadAndIsStillLogged) {
    // From the second result's callback on, the next thread the process tries to start fails:
    // the flash that result asks for needs none.
    decodes.SetHook([](size_t number) {
        if (number == 1) jqplat::FailThreadCreationAfter(0);
    });
    ASSERT_TRUE(DecodeOnce({Result(0x01, "1"), Result(0x01, "2")}, DecodeRecorder::Address()));
    ASSERT_TRUE(jqplat::WaitFor([] { return LedsSwitchedOff() >= 1; }, 3000));
    JQImagerClose();
    jqplat::ClearThreadFaults();
    ASSERT_EQ(decodes.Count(), 2u);
    EXPECT_EQ(RunsOf(3).size(), 1u);
    EXPECT_EQ(DebugLinesContaining(u"[APP|BARCODE2D] TreadFrontLed START\r\n"), 2u);
    EXPECT_EQ(DebugLinesContaining(u"[APP|BARCODE2D] TreadFrontLed END\r\n"), 1u);
}

} // namespace
