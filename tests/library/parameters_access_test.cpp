// parameters_access_test.cpp: single engine parameters as records on the wire — sizes the engine
// reports, values refused when wider, unknown numbers — the two timeouts, aimer and illumination,
// multi-decode, the identity record, and every engine control while closed.
#include "support/settings_support.h"

#include <cstring>
#include <optional>

#include "controller/imager_app.h"

using namespace jqtest;

namespace {

class ParametersTest : public LibraryTest {
protected:
    CSE4500_COMMAND *Command() { return ImagerApp().Controller()->OpenCommand(); }
};

TEST_F(ParametersTest, TimeoutGoesToTheEngineInTenthsOfASecondWithinWhatParameter136Holds) {
    struct Case {
        int ms;
        std::optional<BYTE> sent;  // nothing: refused before any write
        int readBack;              // JQImagerGetTimeOut
    };
    // Parameter 136 is kept in one byte: 0 to 255 tenths, so 0 to 25599 ms.
    const Case cases[] = {
        {3000, 0x1E, 3000}, {3099, 0x1E, 3000}, {250, 2, -1},         {499, 4, -1},
        {500, 5, 500},      {9900, 99, 9900},   {10000, 100, -1},     {25599, 0xFF, -1},
        {25600, {}, -1},    {-1, {}, -1},       {-99, {}, -1},        {0, 0, -1},
    };
    ASSERT_EQ(EngineSize(136), 1);
    OpenEngine();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ms);
        ASSERT_EQ(JQImagerSetTimeOut(3000), JQIMAGER_OK);
        engine.ClearJournal();
        EXPECT_EQ(JQImagerSetTimeOut(c.ms), c.sent ? JQIMAGER_OK : JQIMAGER_FAIL);
        auto writes = engine.JournalOf(IOCTL_SDL_SET_PARAMETERS);
        if (c.sent) {
            ASSERT_EQ(writes.size(), 1u);
            EXPECT_EQ(writes[0].payload, (Bytes{0x88, 0x00, 0x00, 0x00, 0x01, *c.sent}));
        } else {
            EXPECT_TRUE(writes.empty());
        }
        int ms = -7;
        EXPECT_EQ(JQImagerGetTimeOut(&ms), JQIMAGER_OK);
        EXPECT_EQ(ms, c.sent ? c.readBack : 3000);
    }

    // Refused by the engine: -1, and the engine keeps its value.
    ASSERT_EQ(JQImagerSetTimeOut(3000), JQIMAGER_OK);
    engine.RefuseParameterWrite(136, jqemu::FaultPlan::Once());
    EXPECT_EQ(JQImagerSetTimeOut(5000), JQIMAGER_FAIL);
    EXPECT_EQ(engine.Parameter(136), 30u);

    // Closed: the time-out is kept (unchecked, as nothing can say what the engine holds) and
    // read back as kept; nothing reaches the engine.
    ASSERT_EQ(JQImagerClose(), JQIMAGER_OK);
    engine.ClearJournal();
    int ms = -7;
    EXPECT_EQ(JQImagerGetTimeOut(&ms), JQIMAGER_OK);
    EXPECT_EQ(ms, 3000);
    EXPECT_EQ(JQImagerSetTimeOut(1200), JQIMAGER_OK);
    EXPECT_EQ(JQImagerGetTimeOut(&ms), JQIMAGER_OK);
    EXPECT_EQ(ms, 1200);
    EXPECT_TRUE(engine.Journal().empty());
}

TEST_F(ParametersTest, ValuesTravelInTheSizeTheEngineReportsAndAreRefusedWhenWider) {
    OpenEngine();
    // Two-byte parameter 18 (Code 39 length 1) holding 0x0102.
    ASSERT_TRUE(engine.SetParameter(18, 0x0102));
    EXPECT_EQ(Command()->GetParamSize(18), 2);
    EXPECT_EQ(Command()->GetParam(18), 258);
    ASSERT_TRUE(Command()->SetParam(18, 0x0304));
    EXPECT_EQ(engine.JournalOf(IOCTL_SDL_SET_PARAMETERS).back().payload,
              (Bytes{0x12, 0x00, 0x00, 0x00, 0x02, 0x04, 0x03}));
    EXPECT_EQ(engine.Parameter(18), 0x0304u);

    // Too wide for the size the engine reports, or negative: refused with nothing written (the
    // engine's size read is all that is sent).
    struct Wide {
        DWORD param;
        int value;
    };
    for (const Wide &w : {Wide{18, 0x10000}, Wide{18, -1}, Wide{1, 256}, Wide{1, 300}}) {
        SCOPED_TRACE(testing::Message() << w.param << " = " << w.value);
        const std::optional<DWORD> before = engine.Parameter(w.param);
        engine.ClearJournal();
        EXPECT_FALSE(Command()->SetParam(int(w.param), w.value));
        EXPECT_TRUE(engine.JournalOf(IOCTL_SDL_SET_PARAMETERS).empty());
        EXPECT_EQ(ReadParameters(engine), (std::vector<DWORD>{w.param}));
        EXPECT_EQ(engine.Parameter(w.param), before);
    }
    engine.ClearJournal();
    EXPECT_EQ(JQImagerSetSetupUPCA(300), JQIMAGER_FAIL);
    EXPECT_TRUE(engine.JournalOf(IOCTL_SDL_SET_PARAMETERS).empty());
    EXPECT_EQ(engine.Parameter(1), 1u);

    // A number the engine does not know: no size, so no write.
    engine.ClearJournal();
    EXPECT_EQ(Command()->GetParamSize(4321), -1);
    EXPECT_EQ(Command()->GetParam(4321), -1);
    EXPECT_FALSE(Command()->SetParam(4321, 1));
    EXPECT_TRUE(engine.JournalOf(IOCTL_SDL_SET_PARAMETERS).empty());
    EXPECT_EQ(ReadParameters(engine), (std::vector<DWORD>{4321, 4321, 4321}));
}

TEST_F(ParametersTest, VersionHoldsTheScannerHandleHalvesAndTrimmedPropertyTexts) {
    engine.SetScannerHandle(0x12345678);
    ASSERT_TRUE(engine.SetProperty(2, " \tS/N 0042\r\n"));
    // 128 bytes: only the first 127 are taken.
    ASSERT_TRUE(engine.SetProperty(1, std::string(128, 'A')));
    ASSERT_TRUE(engine.SetProperty(6, "  \xC3\x84rger  "));  // "Ärger", two-byte UTF-8 first
    // Property 7 keeps the engine's power-up text, which has blanks around it.
    OpenEngine();

    BYTE record[1288];
    memset(record, 0xCD, sizeof(record));
    ASSERT_EQ(JQImagerGetVersion(reinterpret_cast<IMAGER_VERSION_INFO *>(record)), JQIMAGER_OK);
    auto textAt = [&](size_t offset) { return std::u16string(reinterpret_cast<const char16_t *>(record + offset)); };
    EXPECT_EQ(textAt(0), u"S/N 0042");
    EXPECT_EQ(textAt(256), std::u16string(127, u'A'));
    EXPECT_EQ(textAt(512), u"PAAFNS00-001-R00");
    EXPECT_EQ(textAt(1024), u"\u00C4rger");
    EXPECT_EQ(Le32(Bytes(record, record + sizeof(record)), 1280), 0x5678u);
    EXPECT_EQ(Le32(Bytes(record, record + sizeof(record)), 1284), 0x1234u);
    auto properties = engine.JournalOf(IOCTL_SDL_GET_PROPERTIES);
    ASSERT_EQ(properties.size(), 4u);
    const DWORD order[] = {2, 1, 7, 6};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Le32(properties[i].input, 4), order[i]);

    // A property that cannot be read leaves its text as it was, the others are filled, and the
    // call says that the record is not whole.
    engine.FailRequest(IOCTL_SDL_GET_PROPERTIES, jqemu::FaultPlan::Once().After(1));
    memset(record, 0, sizeof(record));
    record[256] = 'k';
    EXPECT_EQ(JQImagerGetVersion(reinterpret_cast<IMAGER_VERSION_INFO *>(record)), JQIMAGER_FAIL);
    EXPECT_EQ(textAt(0), u"S/N 0042");
    EXPECT_EQ(textAt(256), u"k");
    EXPECT_EQ(textAt(512), u"PAAFNS00-001-R00");

    // No scanner handle to be had: -1 and the record untouched.
    engine.FailRequest(IOCTL_SDL_GET_SCANNER, jqemu::FaultPlan::Once());
    memset(record, 0xCD, sizeof(record));
    EXPECT_EQ(JQImagerGetVersion(reinterpret_cast<IMAGER_VERSION_INFO *>(record)), JQIMAGER_FAIL);
    EXPECT_EQ(Bytes(record, record + sizeof(record)), Bytes(sizeof(record), 0xCD));
}

TEST_F(ParametersTest, SameSymbolTimeoutUsesParameter137) {
    OpenEngine();
    EXPECT_EQ(JQImagerSetSameSymbolTimeout(1550), JQIMAGER_OK);
    auto writes = engine.JournalOf(IOCTL_SDL_SET_PARAMETERS);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].payload, (Bytes{0x89, 0x00, 0x00, 0x00, 0x01, 15}));
    int ms = -7;
    EXPECT_EQ(JQImagerGetSameSymbolTimeout(&ms), JQIMAGER_OK);
    EXPECT_EQ(ms, 1500);

    // Outside 5..99 tenths the reading fails and says so in the value too.
    ASSERT_TRUE(engine.SetParameter(137, 100));
    ms = -7;
    EXPECT_EQ(JQImagerGetSameSymbolTimeout(&ms), JQIMAGER_FAIL);
    EXPECT_EQ(ms, -1);
    engine.RefuseParameterWrite(137, jqemu::FaultPlan::Once());
    EXPECT_EQ(JQImagerSetSameSymbolTimeout(2000), JQIMAGER_FAIL);
}

TEST_F(ParametersTest, AimerAndLightSwitchTheEngine) {
    OpenEngine();
    EXPECT_EQ(JQImagerSetAimer(1), JQIMAGER_OK);
    EXPECT_TRUE(engine.Aimer());
    EXPECT_FALSE(engine.Illumination());
    EXPECT_EQ(JQImagerSetLight(7), JQIMAGER_OK);  // any non-zero value is on
    EXPECT_TRUE(engine.Illumination());
    EXPECT_EQ(JQImagerSetAimer(0), JQIMAGER_OK);
    EXPECT_FALSE(engine.Aimer());
    EXPECT_TRUE(engine.Illumination());
    EXPECT_EQ(JQImagerSetLight(0), JQIMAGER_OK);
    EXPECT_FALSE(engine.Illumination());
    auto controls = engine.JournalOf(IOCTL_SDL_CONTROL_SCANNER);
    ASSERT_EQ(controls.size(), 4u);
    EXPECT_EQ(controls[1].input, (Bytes{0x01, 0x00, 0x01, 0x00, 0x02, 0, 0, 0, 0x01, 0, 0, 0}));

    engine.FailRequest(IOCTL_SDL_CONTROL_SCANNER, jqemu::FaultPlan::Once());
    EXPECT_EQ(JQImagerSetAimer(1), JQIMAGER_FAIL);
}

TEST_F(ParametersTest, MultiscanWritesCountSwitchAndModeInOrder) {
    struct Case {
        int n;
        std::vector<DWORD> values;  // of 900, 901, 902
        int reported;
    };
    const Case cases[] = {{3, {3, 1, 8}, 1}, {0, {0, 0, 1}, 0}, {1, {1, 1, 8}, 1}};
    OpenEngine();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        engine.ClearJournal();
        EXPECT_EQ(JQImagerSetMultiscan(c.n), JQIMAGER_OK);
        auto records = WrittenRecords(engine);
        ASSERT_EQ(records.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(records[i].number, 900 + i);
            EXPECT_EQ(records[i].value, c.values[i]);
        }
        int on = -7;
        EXPECT_EQ(JQImagerGetMultiscan(&on), JQIMAGER_OK);
        EXPECT_EQ(on, c.reported);
    }
    // Any of the three refused: -1, and the other two are written all the same.
    for (DWORD refused : {900u, 901u, 902u}) {
        SCOPED_TRACE(refused);
        engine.RefuseParameterWrite(refused, jqemu::FaultPlan::Once());
        engine.ClearJournal();
        EXPECT_EQ(JQImagerSetMultiscan(2), JQIMAGER_FAIL);
        EXPECT_EQ(WrittenParameters(), (std::vector<DWORD>{900, 901, 902}));
    }
    engine.RefuseParameterRead(900, jqemu::FaultPlan::Once());
    int on = -7;
    EXPECT_EQ(JQImagerGetMultiscan(&on), JQIMAGER_FAIL);
    EXPECT_EQ(on, -7);
}

TEST_F(ParametersTest, BetweenCloseAndOpenEngineControlsFail) {
    OpenEngine();
    ASSERT_EQ(JQImagerClose(), JQIMAGER_OK);
    engine.ClearJournal();
    int out = -7;
    IMAGER_VERSION_INFO info;
    memset(&info, 0xCD, sizeof(info));
    const IMAGER_VERSION_INFO untouched = info;
    struct Case {
        const char *name;
        std::function<int()> call;
        int expected;
    };
    const Case cases[] = {
        {"SetSameSymbolTimeout", [] { return JQImagerSetSameSymbolTimeout(1000); }, JQIMAGER_FAIL},
        {"GetSameSymbolTimeout", [&] { return JQImagerGetSameSymbolTimeout(&out); }, JQIMAGER_FAIL},
        {"SetAimer", [] { return JQImagerSetAimer(1); }, JQIMAGER_FAIL},
        {"SetLight", [] { return JQImagerSetLight(1); }, JQIMAGER_FAIL},
        {"SetMultiscan", [] { return JQImagerSetMultiscan(2); }, JQIMAGER_FAIL},
        {"GetMultiscan", [&] { return JQImagerGetMultiscan(&out); }, JQIMAGER_FAIL},
        {"GetVersion", [&] { return JQImagerGetVersion(&info); }, JQIMAGER_FAIL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.expected);
        EXPECT_EQ(out, -7);
    }
    EXPECT_EQ(memcmp(&info, &untouched, sizeof(info)), 0);
    EXPECT_TRUE(engine.Journal().empty());
}

} // namespace
