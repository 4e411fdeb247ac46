// power_test.cpp: the power manager — SetSystemPowerState broadcasting POWER_BROADCAST records to
// every registered queue in the documented layout, PBT_RESUME on leaving suspend, lost
// notifications, ending a registration, and the in-process drivers' power handlers.
#include "platform_test_support.h"

#include <string>
#include <vector>

#include "platform/emulation.h"

using jqtest::Handle;

namespace {

using Bytes = std::vector<BYTE>;

// Changes the system power state and checks the raw bytes that arrive in registered message
// queues. A Listener makes a queue and registers it, SetSystemPowerState broadcasts, Drain empties
// the queue, and Record builds the bytes to compare with. The power state, the journal and the
// list of handler calls are shared by the process: the fixture forces the state to "on" around
// each test, and tests that count broadcasts clear the journal after setting up their listeners or
// handler.
MSGQUEUEOPTIONS Options(DWORD maxMessages = 16, DWORD maxMessage = 80) {
    MSGQUEUEOPTIONS o = {sizeof(MSGQUEUEOPTIONS), 0, maxMessages, maxMessage, TRUE};
    return o;
}

// The record a device's power manager writes: Message, Flags, Length, then the name in UTF-16.
Bytes Record(DWORD message, DWORD flags, const char16_t *name) {
    // A null name means a record without a name, 12 bytes with a length of 0. An empty name would
    // still carry its terminator and a length of 2.
    Bytes b;
    auto put = [&b](DWORD v) {
        // Lowest byte first, so 0x00200000 becomes 0, 0, 0x20, 0.
        for (int i = 0; i < 4; ++i) b.push_back(BYTE(v >> (8 * i)));
    };
    std::u16string text = name ? name : u"";
    put(message);
    put(flags);
    // Counted in bytes with the terminator: "suspend" has 7 characters, which gives (7 + 1) * 2 =
    // 16.
    put(name ? DWORD((text.size() + 1) * 2) : 0);
    if (name)
        for (size_t i = 0; i <= text.size(); ++i) {
            // The loop runs one step past the text, and that last step adds the terminator.
            char16_t c = i < text.size() ? text[i] : u'\0';
            b.push_back(BYTE(c));
            b.push_back(BYTE(c >> 8));
        }
    return b;
}

// Every message waiting in the queue, in order.
std::vector<Bytes> Drain(HANDLE queue) {
    std::vector<Bytes> messages;
    // Has to hold the largest message a test queue accepts: a read into too small a buffer fails,
    // and the loop would take that for an empty queue.
    BYTE buffer[1280];
    DWORD got = 0, flags = 0;
    while (ReadMsgQueue(queue, buffer, sizeof(buffer), &got, 0, &flags)) messages.emplace_back(buffer, buffer + got);
    return messages;
}

// A queue registered for power notifications, both given back at the end of the test.
class Listener {
  public:
    explicit Listener(DWORD kinds = PBT_TRANSITION | PBT_RESUME, MSGQUEUEOPTIONS o = Options()) {
        queue_.reset(CreateMsgQueue(NULL, &o));
        EXPECT_NE(nullptr, queue_.get());
        registration_ = RequestPowerNotifications(queue_, kinds);
        EXPECT_NE(nullptr, registration_);
    }
    ~Listener() {
        // Runs before queue_ is destroyed, so the registration ends while the queue handle is
        // still open.
        if (registration_) StopPowerNotifications(registration_);
    }
    HANDLE queue() const { return queue_; }
    HANDLE registration() const { return registration_; }
    // For a test that has already ended the registration, so that the destructor does not end it
    // again.
    void forget() { registration_ = NULL; }

  private:
    Handle queue_;
    HANDLE registration_ = NULL;
};

class PowerManager : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(DWORD(ERROR_SUCCESS), SetSystemPowerState(TEXT("on"), POWER_STATE_ON, POWER_FORCE)); }
    void TearDown() override { SetSystemPowerState(TEXT("on"), POWER_STATE_ON, POWER_FORCE); }
};

TEST_F(PowerManager, ATransitionReachesEveryRegisteredQueueInTheDocumentedLayout) {
    Listener a, b, other(PBT_POWERSTATUSCHANGE);
    jqplat::ClearJournals();
    ASSERT_EQ(DWORD(ERROR_SUCCESS), SetSystemPowerState(TEXT("suspend"), POWER_STATE_SUSPEND, POWER_FORCE));
    // Spelled out byte by byte instead of built with Record, so that the layout is checked
    // independently of that helper: message 1, flags 0x00200000, length 16, then the name.
    const Bytes suspend = {1, 0, 0, 0, 0, 0, 0x20, 0, 16, 0, 0, 0, 's', 0, 'u', 0, 's', 0, 'p', 0,
                           'e', 0, 'n', 0, 'd', 0, 0, 0};
    EXPECT_EQ(std::vector<Bytes>{suspend}, Drain(a.queue()));
    EXPECT_EQ(std::vector<Bytes>{suspend}, Drain(b.queue()));
    EXPECT_TRUE(Drain(other.queue()).empty()) << "a kind it did not ask for";
    WCHAR state[32] = {};
    DWORD flags = 0;
    ASSERT_EQ(DWORD(ERROR_SUCCESS), GetSystemPowerState(state, 32, &flags));
    EXPECT_EQ(jqtest::WString(TEXT("suspend")), state);
    EXPECT_EQ(DWORD(POWER_STATE_SUSPEND), flags);
    // Room for 7 characters is one short, as "suspend" needs 8 with its terminator.
    EXPECT_EQ(DWORD(ERROR_INSUFFICIENT_BUFFER), GetSystemPowerState(state, 7, &flags));

    // Leaving suspend: PBT_RESUME (no name) comes first.
    ASSERT_EQ(DWORD(ERROR_SUCCESS), SetSystemPowerState(TEXT("resuming"), POWER_STATE_PASSWORD, POWER_FORCE));
    const std::vector<Bytes> wake = {Record(PBT_RESUME, 0, nullptr),
                                     Record(PBT_TRANSITION, POWER_STATE_PASSWORD, u"resuming")};
    EXPECT_EQ(wake, Drain(a.queue()));
    EXPECT_EQ(wake, Drain(b.queue()));

    std::vector<jqplat::PowerBroadcast> journal = jqplat::PowerJournal();
    ASSERT_EQ(3u, journal.size());
    EXPECT_EQ(DWORD(PBT_TRANSITION), journal[0].message);
    EXPECT_EQ(u"suspend", journal[0].state);
    // Counts a and b; the third listener did not ask for transitions.
    EXPECT_EQ(2u, journal[0].queues);
    EXPECT_EQ(DWORD(PBT_RESUME), journal[1].message);
    EXPECT_EQ(DWORD(POWER_STATE_PASSWORD), journal[2].flags);
}

TEST_F(PowerManager, NameAndFlagsAreBroadcastAsGivenAndEachNamesTheOtherWhenMissing) {
    struct Case {
        const WCHAR *name;
        DWORD flags;
        DWORD result;
        const char16_t *sentName;
        DWORD sentFlags;
    };
    // A missing name is found from the flags and missing flags from the name. A name that is given
    // goes out unchanged, capital letter included, and an unknown name is accepted as long as
    // flags come with it. A null sentName marks a request that must be refused and broadcast
    // nothing.
    const Case cases[] = {
        {NULL, POWER_STATE_IDLE, ERROR_SUCCESS, u"idle", POWER_STATE_IDLE},
        {TEXT("Unattended"), 0, ERROR_SUCCESS, u"Unattended", POWER_STATE_UNATTENDED},
        {TEXT("odd"), POWER_STATE_SUSPEND | POWER_STATE_PASSWORD, ERROR_SUCCESS, u"odd",
         POWER_STATE_SUSPEND | POWER_STATE_PASSWORD},
        {NULL, POWER_STATE_SUSPEND | POWER_STATE_PASSWORD, ERROR_SUCCESS, u"suspend",
         POWER_STATE_SUSPEND | POWER_STATE_PASSWORD},
        {NULL, 0, ERROR_INVALID_PARAMETER, nullptr, 0},
        {TEXT("nosuchstate"), 0, ERROR_INVALID_PARAMETER, nullptr, 0},
    };
    Listener listener(PBT_TRANSITION);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sentName ? jqplat::ToUtf8(c.sentName) : "refused");
        EXPECT_EQ(c.result, SetSystemPowerState(c.name, c.flags, 0));
        std::vector<Bytes> sent = Drain(listener.queue());
        if (c.sentName)
            EXPECT_EQ(std::vector<Bytes>{Record(PBT_TRANSITION, c.sentFlags, c.sentName)}, sent);
        else
            EXPECT_TRUE(sent.empty());
        // Each case must start from "on" with an empty queue, so the broadcast of this reset is
        // drained as well.
        SetSystemPowerState(TEXT("on"), POWER_STATE_ON, POWER_FORCE);
        Drain(listener.queue());
    }
}

TEST_F(PowerManager, AQueueThatCannotTakeTheRecordLosesIt) {
    // The record for "unattended" takes 12 + 22 = 34 bytes and the one for "on" 12 + 6 = 18. Both
    // fit into 80 bytes and neither into 16.
    Listener oneSlot(PBT_TRANSITION, Options(1, 80)), tooSmall(PBT_TRANSITION, Options(16, 16));
    jqplat::ClearJournals();
    ASSERT_EQ(DWORD(ERROR_SUCCESS), SetSystemPowerState(TEXT("unattended"), POWER_STATE_UNATTENDED, 0));
    ASSERT_EQ(DWORD(ERROR_SUCCESS), SetSystemPowerState(TEXT("on"), POWER_STATE_ON, 0));
    EXPECT_EQ(std::vector<Bytes>{Record(PBT_TRANSITION, POWER_STATE_UNATTENDED, u"unattended")}, Drain(oneSlot.queue()))
        << "the second did not wait for room";
    EXPECT_TRUE(Drain(tooSmall.queue()).empty()) << "a 16-byte queue cannot hold a named record";
    std::vector<jqplat::PowerBroadcast> journal = jqplat::PowerJournal();
    ASSERT_EQ(2u, journal.size());
    EXPECT_EQ(1u, journal[0].queues);
    // By now the one-slot queue is still full and the other is too small, so the broadcast reaches
    // no queue, yet the state change itself succeeds.
    EXPECT_EQ(0u, journal[1].queues);
}

TEST_F(PowerManager, EndingARegistrationStopsDeliveryAndLeavesTheQueueWithoutItsWriter) {
    Listener listener;
    // Compared as a difference, so the test does not depend on how many registrations exist
    // already.
    size_t registered = jqplat::PowerRegistrations();
    ASSERT_TRUE(StopPowerNotifications(listener.registration()));
    listener.forget();
    EXPECT_EQ(registered - 1, jqplat::PowerRegistrations());
    SetSystemPowerState(TEXT("unattended"), POWER_STATE_UNATTENDED, 0);
    BYTE buffer[80];
    DWORD got = 0, flags = 0;
    SetLastError(0xdeadbeef);
    // A record delivered after the registration ended would make this read succeed, so the failure
    // shows both that nothing came and that the writer is gone.
    EXPECT_FALSE(ReadMsgQueue(listener.queue(), buffer, sizeof(buffer), &got, 0, &flags));
    EXPECT_EQ(DWORD(ERROR_PIPE_NOT_CONNECTED), GetLastError()) << "the power manager was its only writer";

    SetLastError(0xdeadbeef);
    // The queue handle is open, but it is not the handle that the registration returned.
    EXPECT_FALSE(StopPowerNotifications(listener.queue()));
    EXPECT_EQ(DWORD(ERROR_INVALID_HANDLE), GetLastError());
    Handle event(CreateEventW(NULL, FALSE, FALSE, NULL));
    EXPECT_EQ(nullptr, RequestPowerNotifications(event, PBT_TRANSITION)) << "an event is no queue";
    SetLastError(0xdeadbeef);
    EXPECT_EQ(nullptr, RequestPowerNotifications(listener.queue(), 0));
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
}

struct HandlerCall {
    bool suspend;
    size_t journalled; // power broadcasts journalled when the handler ran
};
std::vector<HandlerCall> g_calls;

void RecordCall(bool suspend, void *context) {
    g_calls.push_back({suspend, jqplat::PowerJournal().size()});
    // The context must point to an int that lives until the handler is removed; here it is a local
    // of the test.
    ++*static_cast<int *>(context);
}

TEST_F(PowerManager, DriversLosePowerAfterTheApplicationsHearAndRegainItBeforeThey) {
    g_calls.clear();
    int calls = 0;
    int id = jqplat::AddPowerHandler(RecordCall, &calls);
    jqplat::ClearJournals();
    SetSystemPowerState(TEXT("idle"), POWER_STATE_IDLE, 0);                 // 1 broadcast, no edge
    SetSystemPowerState(TEXT("suspend"), POWER_STATE_SUSPEND, 0);           // 2: then suspend
    SetSystemPowerState(TEXT("suspend"), POWER_STATE_SUSPEND, 0);           // 3, still asleep
    SetSystemPowerState(TEXT("resuming"), POWER_STATE_PASSWORD, 0);         // resume, then 4, 5
    SetSystemPowerState(TEXT("unattended"), POWER_STATE_UNATTENDED, 0);     // 6, no edge
    ASSERT_EQ(2u, g_calls.size());
    EXPECT_TRUE(g_calls[0].suspend);
    // The broadcasts for "idle" and "suspend" make 2, so the handler ran after the suspend
    // broadcast was journalled. The repeated suspend made a third broadcast but no further call.
    EXPECT_EQ(2u, g_calls[0].journalled);
    EXPECT_FALSE(g_calls[1].suspend);
    // Still 3, although leaving suspend adds two broadcasts: the handler ran before either of
    // them.
    EXPECT_EQ(3u, g_calls[1].journalled) << "before PBT_RESUME";
    jqplat::RemovePowerHandler(id);
    // Going from "unattended" to "suspend" would call the handler again, so calls staying at 2
    // proves the removal.
    SetSystemPowerState(TEXT("suspend"), POWER_STATE_SUSPEND, 0);
    EXPECT_EQ(2, calls);
}

} // namespace
