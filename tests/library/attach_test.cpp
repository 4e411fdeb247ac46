// attach_test.cpp: JQImagerOpen / JQImagerClose — the attach path with its driver traffic byte by
// byte and every return code, and the lifecycle around it.
#include "support/library_fixture.h"

#include "controller/imager_app.h"

using namespace jqtest;

namespace {

// The tests call the exports and check the outcome from two sides: the requests the emulated
// engine has journalled, and the state of the controller reached through ImagerApp().
class AttachTest : public LibraryTest {};

TEST_F(AttachTest, OpenSendsScannerRequestConnectPauseThenAttachParameters) {
    engine.SetScannerHandle(0x00C0FFEE);
    ASSERT_EQ(JQImagerOpen(nullptr), JQIMAGER_OK);

    auto journal = engine.Journal();
    // An assertion, because entries 0 to 2 are indexed below; further requests after them are
    // allowed.
    ASSERT_GE(journal.size(), 3u);
    EXPECT_EQ(journal[0].code, DWORD(IOCTL_SDL_GET_SCANNER));
    EXPECT_TRUE(journal[0].input.empty());
    // The handle 0x00C0FFEE, lowest byte first. Its four bytes differ, so a wrong byte order would
    // show.
    EXPECT_EQ(journal[0].output, (Bytes{0xEE, 0xFF, 0xC0, 0x00}));

    // Connect record: scanner, non-frame event, frame-ready event.
    const auto &connect = journal[1];
    EXPECT_EQ(connect.code, DWORD(IOCTL_SDL_CONNECT));
    ASSERT_EQ(connect.input.size(), sizeof(SDL_CONNECT_REQUEST));
    SDL_CONNECT_REQUEST record;
    memcpy(&record, connect.input.data(), sizeof(record));
    EXPECT_EQ(record.dwScanner, 0x00C0FFEEu);
    EXPECT_EQ(record.hNonFrameEvent, engine.NonFrameEvent());
    EXPECT_EQ(record.hFrameReadyEvent, engine.FrameReadyEvent());
    // Needed besides the two checks above, which would also hold if one event served both
    // purposes.
    EXPECT_NE(record.hNonFrameEvent, record.hFrameReadyEvent);

    const auto &attach = journal[2];
    EXPECT_EQ(attach.code, DWORD(IOCTL_SDL_SET_PARAMETERS));
    // Four entries of six bytes: number (4 bytes, lowest first), size 1, value. They set 564 to 2
    // and then 361, 298 and 306 to 1.
    EXPECT_EQ(attach.payload, (Bytes{0x34, 0x02, 0x00, 0x00, 0x01, 0x02, 0x69, 0x01, 0x00, 0x00, 0x01, 0x01,
                                     0x2A, 0x01, 0x00, 0x00, 0x01, 0x01, 0x32, 0x01, 0x00, 0x00, 0x01, 0x01}));
    EXPECT_EQ(Le32(attach.input, 0), 0x00C0FFEEu);
    // The engine needs about 200 ms between connect and the first parameter write.
    auto pause = std::chrono::duration_cast<std::chrono::milliseconds>(attach.time - connect.time).count();
    // The lower bound leaves 5 ms for timer rounding; the wide upper bound leaves room for a slow
    // machine.
    EXPECT_GE(pause, 195);
    EXPECT_LT(pause, 1000);
    EXPECT_EQ(engine.OpenHandles(), 1u);
}

// One way for the attach to fail: arrange prepares the engine, activated tells whether the driver
// is present at all, and expected is the code Open must return. The lambdas capture nothing, so
// they convert to plain function pointers.
struct AttachFailure {
    const char *name;
    void (*arrange)(jqemu::Engine &);
    bool activated;
    int expected;
};

// The rows follow the order of the attach, failing it one step later each time, except that two
// rows share the scanner request. "no driver" arranges nothing, since its activated flag already
// takes the driver away.
const AttachFailure kAttachFailures[] = {
    {"no driver", [](jqemu::Engine &) {}, false, JQIMAGER_NO_DRIVER},
    {"no scanner", [](jqemu::Engine &e) { e.SetScannerHandle(SDL_NO_SCANNER); }, true, JQIMAGER_NO_ENGINE},
    {"scanner request fails",
     [](jqemu::Engine &e) { e.FailRequest(IOCTL_SDL_GET_SCANNER, jqemu::FaultPlan::Once()); }, true,
     JQIMAGER_NO_ENGINE},
    {"connect refused", [](jqemu::Engine &e) { e.FailRequest(IOCTL_SDL_CONNECT, jqemu::FaultPlan::Once()); }, true,
     JQIMAGER_ATTACH_FAILED},
    {"attach parameter refused",
     [](jqemu::Engine &e) { e.RefuseParameterWrite(361, jqemu::FaultPlan::Once()); }, true,
     JQIMAGER_ATTACH_FAILED},
};

TEST_F(AttachTest, AttachFailuresReportTheirCodeAndLeaveNothingOpen) {
    for (const auto &row : kAttachFailures) {
        SCOPED_TRACE(row.name);
        engine.Reset();
        if (!row.activated) engine.Deactivate();
        row.arrange(engine);
        // Differs from the window passed to Open, so a failed open that stored its argument would
        // be noticed below.
        JQImagerSetWindow(reinterpret_cast<HWND>(0x1234));
        EXPECT_EQ(JQImagerOpen(reinterpret_cast<HWND>(0x5678)), row.expected);
        EXPECT_EQ(engine.OpenHandles(), 0u);
        CSE4500_SW *controller = ImagerApp().Controller();
        EXPECT_FALSE(controller->IsOpened());
        EXPECT_EQ(controller->Command(), nullptr);
        // A failed open keeps the window set before it.
        EXPECT_EQ(controller->GetWindow(), reinterpret_cast<HWND>(0x1234));
        // With no command object a scan start must be turned down.
        EXPECT_EQ(JQImagerScanStart(0), JQIMAGER_FAIL);
        // The next open starts again from the beginning and succeeds.
        engine.ClearFaults();
        // Clearing the faults is not relied on to restore the handle, which the "no scanner" row
        // changed directly.
        engine.SetScannerHandle(jqemu::Engine::kDefaultScannerHandle);
        if (!row.activated) {
            ASSERT_NE(engine.Activate(), nullptr);
        }
        EXPECT_EQ(JQImagerOpen(nullptr), JQIMAGER_OK);
        // Leaves the library closed for the next row.
        EXPECT_EQ(JQImagerClose(), JQIMAGER_OK);
    }
}

TEST_F(AttachTest, CloseDisconnectsAndReleasesTheDriver) {
    OpenEngine();
    ASSERT_EQ(JQImagerClose(), JQIMAGER_OK);
    auto disconnects = engine.JournalOf(IOCTL_SDL_DISCONNECT);
    ASSERT_EQ(disconnects.size(), 1u);
    EXPECT_EQ(disconnects[0].input, (Bytes{0x01, 0x00, 0x01, 0x00}));
    EXPECT_EQ(engine.OpenHandles(), 0u);
    EXPECT_FALSE(engine.Connected());
    EXPECT_EQ(ImagerApp().Controller()->Command(), nullptr);

    // Close again, and Close while closed: nothing reaches the driver.
    engine.ClearJournal();
    EXPECT_EQ(JQImagerClose(), JQIMAGER_OK);
    EXPECT_EQ(JQImagerClose(), JQIMAGER_OK);
    // The journal was emptied after the first close, so its disconnect does not count here.
    EXPECT_TRUE(engine.Journal().empty());
}

TEST_F(AttachTest, OpenCloseOpenCloseAttachesTwice) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(JQImagerOpen(nullptr), JQIMAGER_OK);
        EXPECT_EQ(engine.OpenHandles(), 1u);
        EXPECT_TRUE(engine.Connected());
        ASSERT_EQ(JQImagerClose(), JQIMAGER_OK);
        EXPECT_EQ(engine.OpenHandles(), 0u);
    }
    // Read after both rounds: two connects show that the second open attached afresh, and two
    // disconnects that each close let go.
    EXPECT_EQ(engine.JournalOf(IOCTL_SDL_CONNECT).size(), 2u);
    EXPECT_EQ(engine.JournalOf(IOCTL_SDL_DISCONNECT).size(), 2u);
}

TEST_F(AttachTest, SecondOpenWhileOpenIsANoOpThatKeepsTheSession) {
    OpenEngine();
    // Kept from before the second open; finding the same pointer afterwards shows that the session
    // was not rebuilt.
    CSE4500_COMMAND *command = ImagerApp().Controller()->Command();
    JQImagerSetReceiveType(2);
    EXPECT_EQ(JQImagerOpen(reinterpret_cast<HWND>(0x4242)), JQIMAGER_OK);
    EXPECT_EQ(ImagerApp().Controller()->Command(), command);
    // Covers the setter as well: neither changing the receive type nor opening again may send a
    // request.
    EXPECT_TRUE(engine.Journal().empty());
    EXPECT_EQ(engine.OpenHandles(), 1u);
    // The settings of the running session stay; the window given is taken.
    int type = -1;
    // The variable starts at -1, so a getter that wrote nothing would fail the check.
    JQImagerGetReceiveType(&type);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(ImagerApp().Controller()->GetWindow(), reinterpret_cast<HWND>(0x4242));
}

// The controller the exports use (the application object's, taken at load), the one asked for
// later, and the one the library's own threads reach through theSW are one object.
TEST_F(AttachTest, ExactlyOneControllerAndTheSWIsIt) {
    CSE4500_SW *fromApp = ImagerApp().Controller();
    ASSERT_NE(fromApp, nullptr);
    EXPECT_EQ(CSE4500_SW::GetInstance(), fromApp);
    EXPECT_EQ(theSW, fromApp);
}

} // namespace
