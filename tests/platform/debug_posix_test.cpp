// debug_posix_test.cpp: the debug-output journal, ClearJournals and WaitFor.
#include "platform_test_support.h"

#include <thread>

using jqtest::Handle;

namespace {

// These tests write through the platform's own calls, such as OutputDebugStringW and NKDbgPrintfW,
// and read the records back through DebugOutput and its sister journals. The journals outlast a
// single test, so the fixture empties them before each one and the counts and indexes below start
// from nothing. The limits are shared state too: a test that lowers one puts the default back
// through a local object's destructor. The last tests use a journal append or NotifyChange as the
// signal that wakes WaitFor.
class DebugJournal : public ::testing::Test {
  protected:
    void SetUp() override { jqplat::ClearJournals(); }
};

TEST_F(DebugJournal, RecordsFormattedTextWithTimeAndThread) {
    const DWORD before = GetTickCount();
    NKDbgPrintfW(u"scan %d of %s: %hs\r\n", 3, u"five", "ok");
    OutputDebugStringW(u"plain");
    // Joined at once, so this line is in the journal before it is read and is certain to be the
    // third.
    std::thread([] { OutputDebugStringW(u"from elsewhere"); }).join();
    std::vector<jqplat::DebugLine> lines = jqplat::DebugOutput();
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ(u"scan 3 of five: ok\r\n", lines[0].text);
    EXPECT_EQ(u"plain", lines[1].text);
    EXPECT_EQ(u"from elsewhere", lines[2].text);
    EXPECT_EQ(GetCurrentThreadId(), lines[0].threadId);
    EXPECT_EQ(GetCurrentThreadId(), lines[1].threadId);
    EXPECT_NE(GetCurrentThreadId(), lines[2].threadId);
    // Both sides are unsigned differences from before, so the check still holds when the tick
    // count wraps to zero in between. A time earlier than before would turn into a huge number and
    // fail.
    for (const auto &line : lines) EXPECT_LE(line.time - before, GetTickCount() - before);
    jqplat::ClearJournals();
    EXPECT_TRUE(jqplat::DebugOutput().empty());
}

TEST_F(DebugJournal, EveryJournalKeepsItsNewestRecordsUpToTheLimit) {
    EXPECT_EQ(jqplat::JournalLimit(), size_t(jqplat::kDefaultJournalLimit));
    // The destructor runs on every way out, including the early return of a failed ASSERT. Without
    // it the limit of 3 would stay in force for later tests.
    struct Restore {
        ~Restore() { jqplat::SetJournalLimit(jqplat::kDefaultJournalLimit); }
    } restore;
    jqplat::SetJournalLimit(3);
    NLED_SETTINGS_INFO led = {};
    // Each round adds one debug line, one LED event and one posted message, but two COM calls.
    // Five rounds thus make 5, 5, 5 and 10 records, of which each journal may keep 3.
    for (int i = 0; i < 5; ++i) {
        OutputDebugStringW(std::u16string(1, char16_t(u'a' + i)).c_str());
        led.LedNum = UINT(i);
        NLedSetDevice(NLED_SETTINGS_INFO_ID, &led);
        PostThreadMessageW(GetCurrentThreadId(), WM_USER + UINT(i), 0, 0);
        CoInitializeEx(NULL, i % 2 ? COINIT_APARTMENTTHREADED : COINIT_MULTITHREADED);
        CoUninitialize();
    }
    std::vector<jqplat::DebugLine> lines = jqplat::DebugOutput();
    std::vector<jqplat::LedEvent> leds = jqplat::LedJournal();
    std::vector<jqplat::PostedMessage> posted = jqplat::PostedMessages();
    std::vector<jqplat::ComCall> com = jqplat::ComJournal();
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_EQ(leds.size(), 3u);
    ASSERT_EQ(posted.size(), 3u);
    ASSERT_EQ(com.size(), 3u);
    // Rounds 0 and 1 have been given up, so record i comes from round 2 + i, oldest first: texts
    // c, d, e and LED numbers 2, 3, 4.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].text, std::u16string(1, char16_t(u'c' + i)));
        EXPECT_EQ(leds[i].settings.LedNum, UINT(2 + i));
        EXPECT_EQ(posted[i].message, WM_USER + UINT(2 + i));
    }
    // The calls of the last two rounds: the fourth's CoUninitialize, the fifth's pair.
    EXPECT_EQ(com[0].kind, jqplat::ComCall::Uninitialize);
    EXPECT_EQ(com[1].kind, jqplat::ComCall::Initialize);
    // In the fifth round i is 4, and an even i asks for COINIT_MULTITHREADED.
    EXPECT_EQ(com[1].coInit, DWORD(COINIT_MULTITHREADED));
    EXPECT_EQ(com[2].kind, jqplat::ComCall::Uninitialize);
    // The queue itself is no journal: every message is still there to read.
    MSG msg;
    int queued = 0;
    while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) ++queued;
    EXPECT_EQ(queued, 5);

    // Keeping every record: nothing more is given up.
    jqplat::SetJournalLimit(jqplat::kKeepEveryRecord);
    for (int i = 0; i < 4; ++i) OutputDebugStringW(u"more");
    // Three kept lines and four new ones. The first is still c, so lifting the limit neither
    // dropped a record nor brought an old one back.
    EXPECT_EQ(jqplat::DebugOutput().size(), 7u);
    EXPECT_EQ(jqplat::DebugOutput()[0].text, u"c");
}

TEST_F(DebugJournal, EveryJournalKeepsItsNewestRecordsWithinItsByteCap) {
    EXPECT_EQ(jqplat::JournalByteLimit(), size_t(jqplat::kDefaultJournalBytes));
    struct Restore {
        ~Restore() { jqplat::SetJournalByteLimit(jqplat::kDefaultJournalBytes); }
    } restore;
    // Lines of 2000 bytes of text each, under a cap of 32 KiB: no more than 16 of them fit, and
    // the newest comes beside the cap.
    constexpr size_t kUnits = 1000, kCap = 32 * 1024;
    jqplat::SetJournalByteLimit(kCap);
    auto line = [](int i) { return std::u16string(kUnits, char16_t(u'A' + i % 26)); };
    for (int i = 0; i < 60; ++i) OutputDebugStringW(line(i).c_str());
    std::vector<jqplat::DebugLine> lines = jqplat::DebugOutput();
    // 32768 + 2000 is 34768 bytes, so at most 17 lines may remain: 16 within the cap and one
    // beside it.
    EXPECT_LE(lines.size() * kUnits * sizeof(char16_t), kCap + kUnits * sizeof(char16_t));
    // 32768 / 4000 is 8, half of the 16 lines that the text alone would allow.
    EXPECT_GE(lines.size(), kCap / (4 * kUnits)); // not far fewer than fit
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].text, line(int(60 - lines.size() + i))) << i;

    // No byte cap: nothing more is given up.
    jqplat::SetJournalByteLimit(jqplat::kKeepEveryRecord);
    for (int i = 0; i < 40; ++i) OutputDebugStringW(line(i).c_str());
    EXPECT_EQ(jqplat::DebugOutput().size(), lines.size() + 40);
}

TEST_F(DebugJournal, LongFormattedTextIsCutNotLost) {
    std::u16string longText(3000, u'x');
    NKDbgPrintfW(u"%s", longText.c_str());
    std::vector<jqplat::DebugLine> lines = jqplat::DebugOutput();
    ASSERT_EQ(1u, lines.size());
    // The exact place of the cut is left open: more than 200 and fewer than 3000 units must
    // remain, and all of them must be x, so nothing foreign ends the text.
    EXPECT_GT(lines[0].text.size(), 200u);
    EXPECT_LT(lines[0].text.size(), longText.size());
    EXPECT_EQ(std::u16string::npos, lines[0].text.find_first_not_of(u'x'));
}

DWORD WINAPI PrintAfterSignal(LPVOID go) {
    WaitForSingleObject(static_cast<HANDLE>(go), INFINITE);
    OutputDebugStringW(u"done");
    return 0;
}

TEST_F(DebugJournal, WaitForWakesOnAnAppendFromAnotherThread) {
    Handle go(CreateEventW(NULL, FALSE, FALSE, NULL));
    Handle thread(CreateThread(NULL, 0, PrintAfterSignal, go.get(), 0, NULL));
    auto printed = [] { return !jqplat::DebugOutput().empty(); };
    // A timeout of 0 checks without waiting. The false result shows that the journal is still
    // empty before the event is set, so the line found later comes from the thread.
    EXPECT_FALSE(jqplat::WaitFor(printed, 0));
    SetEvent(go);
    // A poll interval far longer than the bound: only the journal's wake-up can make it in time.
    DWORD took = jqtest::Elapsed([&] { EXPECT_TRUE(jqplat::WaitFor(printed, 5000, 60000)); });
    EXPECT_LT(took, 2000u);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 5000));
}

TEST_F(DebugJournal, WaitForGivesUpAfterItsTimeoutAndPollsOtherState) {
    DWORD took = jqtest::Elapsed([] { EXPECT_FALSE(jqplat::WaitFor([] { return false; }, 100, 10)); });
    // 95 and not 100, because GetTickCount moves in coarse steps and a full wait can measure a
    // little short.
    EXPECT_GE(took, 95u);
    EXPECT_LT(took, 2000u);
    // State outside the journals is seen through polling, or at once through NotifyChange.
    LONG flag = 0;
    std::thread setter([&] {
        // The flag must change before NotifyChange. The other way round, the waiter could wake,
        // still read 0 and go back to sleep.
        InterlockedExchange(&flag, 1);
        jqplat::NotifyChange();
    });
    // Exchanging 0 for 0 never changes the flag, so this is an atomic read.
    EXPECT_TRUE(jqplat::WaitFor([&] { return InterlockedCompareExchange(&flag, 0, 0) == 1; }, 5000, 60000));
    setter.join();
}

} // namespace
