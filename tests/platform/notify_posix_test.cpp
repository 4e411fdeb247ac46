// notify_posix_test.cpp: notification LEDs and sounds, which the emulation keeps as journals.
#include <functional>

#include "platform_test_support.h"

namespace {

// Checks that LED and sound requests are recorded in order with the values they were given, and
// that refused LED requests leave no record. The journals are shared by the whole process, so the
// fixture empties them before each test; the sizes and indexes checked later count from that
// point. Led builds the settings that the LED tests send and then compare with the journal or with
// the device's answer.
class Notify : public ::testing::Test {
protected:
    void SetUp() override { jqplat::ClearJournals(); }
};

// Only the LED number and its state vary; the on and off times, 250000 each, add up to the cycle
// of 500000.
NLED_SETTINGS_INFO Led(UINT number, INT offOnBlink) {
    NLED_SETTINGS_INFO info = {};
    info.LedNum = number;
    info.OffOnBlink = offOnBlink;
    info.TotalCycleTime = 500000;
    info.OnTime = 250000;
    info.OffTime = 250000;
    return info;
}

TEST_F(Notify, LedSettingsAreJournaledAndKept) {
    NLED_COUNT_INFO count = {};
    ASSERT_TRUE(NLedGetDeviceInfo(NLED_COUNT_INFO_ID, &count));
    EXPECT_EQ(5u, count.cLeds);

    // Taken before the first request so that the two journal times can be bracketed between it and
    // the clock at the check.
    const DWORD before = GetTickCount();
    NLED_SETTINGS_INFO blink = Led(1, 2);
    ASSERT_TRUE(NLedSetDevice(NLED_SETTINGS_INFO_ID, &blink));
    NLED_SETTINGS_INFO off = Led(4, 0);
    ASSERT_TRUE(NLedSetDevice(NLED_SETTINGS_INFO_ID, &off));

    std::vector<jqplat::LedEvent> journal = jqplat::LedJournal();
    ASSERT_EQ(2u, journal.size());
    EXPECT_EQ(1u, journal[0].settings.LedNum);
    EXPECT_EQ(2, journal[0].settings.OffOnBlink);
    EXPECT_EQ(500000, journal[0].settings.TotalCycleTime);
    EXPECT_EQ(250000, journal[0].settings.OnTime);
    EXPECT_EQ(4u, journal[1].settings.LedNum);
    EXPECT_GE(journal[0].time, before);
    EXPECT_LE(journal[1].time, GetTickCount());

    // The device answers the settings each LED was last given.
    NLED_SETTINGS_INFO asked = {};
    // Only the number is filled in, so the 2 and the 250000 checked below must come from the
    // device. They also show that switching LED 4 off left LED 1 alone.
    asked.LedNum = 1;
    ASSERT_TRUE(NLedGetDeviceInfo(NLED_SETTINGS_INFO_ID, &asked));
    EXPECT_EQ(2, asked.OffOnBlink);
    EXPECT_EQ(250000, asked.OffTime);
}

TEST_F(Notify, LedRequestsTheDeviceRefuses) {
    NLED_SETTINGS_INFO fifth = Led(5, 1); // LEDs are numbered 0..4
    NLED_SETTINGS_INFO badState = Led(0, 3);
    // Valid settings, so that in its row the wrong request number is the only fault.
    NLED_SETTINGS_INFO fine = Led(0, 1);
    const struct {
        const char *what;
        std::function<BOOL()> call;
    } rows[] = {
        {"a LED past the count", [&] { return NLedSetDevice(NLED_SETTINGS_INFO_ID, &fifth); }},
        {"neither off, on nor blink", [&] { return NLedSetDevice(NLED_SETTINGS_INFO_ID, &badState); }},
        {"not a settings request", [&] { return NLedSetDevice(NLED_COUNT_INFO_ID, &fine); }},
        {"no settings", [&] { return NLedSetDevice(NLED_SETTINGS_INFO_ID, NULL); }},
        {"settings of a LED past the count", [&] { return NLedGetDeviceInfo(NLED_SETTINGS_INFO_ID, &fifth); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // Reset for each row, or the code left by the row before would satisfy the check.
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(row.call());
        EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    }
    EXPECT_TRUE(jqplat::LedJournal().empty()); // nothing lit, nothing journaled
}

TEST_F(Notify, SoundsAreJournaledAsAsked) {
    // Only the first four bytes are set. The array is passed through a cast as if it were a name,
    // and SND_MEMORY is what tells the call otherwise.
    static const BYTE wave[16] = {'R', 'I', 'F', 'F'};
    HMODULE module = GetModuleHandleW(NULL);
    EXPECT_TRUE(PlaySoundW(TEXT("\\Windows\\Scan.wav"), NULL, SND_FILENAME | SND_ASYNC));
    EXPECT_TRUE(PlaySoundW(TEXT("Beep"), module, SND_ALIAS | SND_NODEFAULT));
    EXPECT_TRUE(PlaySoundW(reinterpret_cast<LPCWSTR>(wave), NULL, SND_MEMORY | SND_ASYNC));
    EXPECT_TRUE(PlaySoundW(NULL, NULL, 0)); // stops what plays

    std::vector<jqplat::SoundEvent> journal = jqplat::SoundJournal();
    ASSERT_EQ(4u, journal.size());
    EXPECT_TRUE(journal[0].sound == u"\\Windows\\Scan.wav");
    EXPECT_FALSE(journal[0].nullName);
    EXPECT_EQ(SND_FILENAME | SND_ASYNC, journal[0].flags);
    EXPECT_TRUE(journal[1].sound == u"Beep");
    EXPECT_EQ(module, journal[1].module);
    EXPECT_TRUE(journal[2].sound.empty()); // a wave image is not a name
    // A wave image and a null name both leave the sound text empty; nullName tells them apart,
    // false here and true for the call that stops playback.
    EXPECT_FALSE(journal[2].nullName);
    EXPECT_TRUE(journal[3].nullName);
    EXPECT_LE(journal[3].time, GetTickCount());

    jqplat::ClearJournals();
    EXPECT_TRUE(jqplat::SoundJournal().empty());
}

} // namespace
