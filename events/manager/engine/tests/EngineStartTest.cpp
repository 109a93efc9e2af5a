// Start and stop of the engine: the failures DoStart reports with page and line, the scan
// interval, a shared all-acknowledge tag, text tags, repeated stops and the function keys.
#include "events/manager/engine/tests/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

TKevDocument OneRule(const std::string &condition, const std::string &interval = "1000") {
    TKevDocument doc;
    doc.DB = {{"ScanInterval", interval}, {"AllAckTag", "AllAck"}};
    doc.Rules = {{{"ID", "1"},
                  {"Enabled", "1"},
                  {"RuleID", "1"},
                  {"RuleID2", "1"},
                  {"Rule", condition},
                  {"EnableRep", "1"},
                  {"DbLevel", "1"}}};
    doc.Points = {{{"ID", "1"},
                   {"Enabled", "1"},
                   {"EnableSum", "1"},
                   {"COMMENT", "P"},
                   {"RuleID", "1"},
                   {"DES1S", ""},
                   {"STR_CV", "Txt"}}};
    return doc;
}

} // namespace

TEST_F(EngineTest, StartFailuresNamePageAndLine) {
    Tags("A,double,0\nAllAck,double,0\nTxt,text,hello\n");
    struct TCase {
        const char *what;
        TKevDocument doc;
        int page;
        int line;
        bool message;
    };
    TKevDocument noRules = OneRule("[A] > 1");
    noRules.Points[0][4].second = "9"; // RuleID of no rule
    TKevDocument badPoint = OneRule("[A] > 1");
    badPoint.Points.push_back(
        {{"ID", "5"}, {"Enabled", "1"}, {"COMMENT", "Q"}, {"RuleID", "1"}, {"DES1S", ""}, {"CV", "[A] +* 2"}});
    const TCase cases[] = {
        {"rule syntax", OneRule("[A] > > 1"), 1, 0, true},
        {"no rule states", noRules, 1, -1, false},
    };
    for (const TCase &c : cases) {
        std::string message;
        int page = -9, line = -9;
        EXPECT_FALSE(Start(c.doc, &message, &page, &line)) << c.what;
        EXPECT_EQ(page, c.page) << c.what;
        EXPECT_EQ(line, c.line) << c.what;
        EXPECT_EQ(!message.empty(), c.message) << c.what << ": " << message;
        EXPECT_FALSE(Engine->Running()) << c.what;
        Engine->DoStop();
    }
    // A point that does not compile is reported but the engine runs.
    std::string message;
    int page = -9, line = -9;
    EXPECT_TRUE(Start(badPoint, &message, &page, &line));
    EXPECT_EQ(page, 0);
    EXPECT_EQ(line, 1);
    EXPECT_FALSE(message.empty());
}

TEST_F(EngineTest, ScanIntervalAllAckTagTextTagsAndStops) {
    Tags("A,double,0\nAllAck,double,3\nTxt,text,hello\n");
    const std::pair<const char *, int> intervals[] = {{"0", 100}, {"100", 100}, {"101", 101}, {"2500", 2500}};
    for (const auto &[text, ms] : intervals) {
        ASSERT_TRUE(Start(OneRule("[AllAck] > 5", text))) << text;
        EXPECT_EQ(Engine->ScanTimerInterval(), ms) << text;
        EXPECT_TRUE(Engine->Running());
    }
    // The all-acknowledge tag used by a rule is one tag.
    EXPECT_EQ(Engine->fTagList->Names(), (std::vector<std::string>{"AllAck", "Txt"}));
    EXPECT_EQ(Engine->fALLAckPos, 0);
    EXPECT_EQ(Engine->fValAllAck, 3);
    // A text tag reads as text, its number 1e200; it is the point's current text.
    const TTagValue &txt = Engine->fpTagValues[1];
    EXPECT_EQ(txt.ty, tyString);
    EXPECT_EQ(txt.val0, 1e200);
    EXPECT_EQ(txt.str0.View(), "hello");
    EXPECT_EQ((*Engine->fPointList)[0].fSummV.fStrCV, "hello");

    int acks = 0;
    Engine->fHooks.OnAckAll = [&] { ++acks; };
    Write("AllAck", 4);
    WaitSeen("AllAck", 4);
    ScanAt(5000);
    EXPECT_EQ(acks, 1);
    ScanAt(6000);
    EXPECT_EQ(acks, 1);

    Engine->DoStop();
    EXPECT_FALSE(Engine->Running());
    Engine->DoStop();
    TFormSumm never;
    never.DoStop();
    never.DoStop();
}

// tag(i, k) reads tag i of the sorted tag list (A, AllAck, Txt): k 0 its value; another k, or
// an index outside the list, gives no value.
TEST_F(EngineTest, TheTagFunctionReadsATagByItsIndex) {
    const struct {
        const char *Call;
        int32_t Expected;
    } rows[] = {{"tag(0, 0)", RuleState::Raised},  {"tag(0.9, 0.9)", RuleState::Raised},
                {"tag(0, 3)", RuleState::Normal},  {"tag(0, -1)", RuleState::Normal},
                {"tag(3, 0)", RuleState::Normal},  {"tag(-1, 0)", RuleState::Normal},
                {"tag(1, 0)", RuleState::Normal}};
    Tags("A,double,7\nAllAck,double,0\nTxt,text,hello\n");
    for (const auto &row : rows) {
        ASSERT_TRUE(Start(OneRule(std::string("[A] * 0 + ") + row.Call + " > 5"))) << row.Call;
        ASSERT_EQ(Engine->fTagList->Names(), (std::vector<std::string>{"A", "AllAck", "Txt"}));
        ScanAt(2000);
        EXPECT_EQ(State(0, 0).fStatus, row.Expected) << row.Call;
        Engine->DoStop();
    }
}

// The system tags are bound by role: the log count only while the log is written, the counts
// the engine writes only while it writes tags; the summary count always.
TEST_F(EngineTest, SystemTagsAreBoundByTheirRole) {
    Tags("A,double,0\nAllAck,double,0\nTxt,text,t\nLogs,double,0\nSums,double,0\nNacks,double,0\n"
         "Errors,double,0\nL2Count,double,0\nL2Nack,double,0\n");
    TKevDocument doc = OneRule("[A] > 1");
    doc.DB.insert(doc.DB.end(), {{"LogTag", "Logs"}, {"SumTag", "Sums"}, {"NackTag", "Nacks"}, {"ErrorTag", "Errors"}});
    doc.Levels[2] = {{"ErrorCount", "L2Count"}, {"ErrorNACK", "L2Nack"}};
    using S = TFormSumm;
    for (const auto &[doLog, doWrite] : {std::pair{false, false}, {true, false}, {false, true}}) {
        SCOPED_TRACE(std::to_string(doLog) + " " + std::to_string(doWrite));
        Engine->fbDoLog = doLog;
        Engine->fbDoWt = doWrite;
        ASSERT_TRUE(Start(doc));
        auto bound = [&](int slot) { return Engine->fSysOrder[slot] && Engine->fSysOrder[slot]->Id >= 0; };
        EXPECT_TRUE(bound(S::SlotSumCount));
        EXPECT_EQ(bound(S::SlotLogCount), doLog);
        for (int slot : {int(S::SlotNack), int(S::SlotError), S::SlotLevelBase + 4, S::SlotLevelBase + 5})
            EXPECT_EQ(bound(slot), doWrite) << slot;
        EXPECT_FALSE(bound(S::SlotLevelBase + 2)) << "level 1 names no tag";
        EXPECT_GE(Engine->fSyncID2, 0);
        Engine->DoStop();
    }
}

TEST_F(EngineTest, FunctionKeysAreSeenByTheNextScanOnly) {
    Tags("A,double,0\n");
    TKevDocument doc = OneRule("IsFKEY(3) + IsFKEY(0) + IsFKEY(21) + 0 * (IsFKEY(1) + IsFKEY(20))");
    doc.DB.clear();
    ASSERT_TRUE(Start(doc));
    EXPECT_TRUE(Engine->fFuncKeys[3].registered);
    EXPECT_FALSE(Engine->fFuncKeys[0].registered);
    // Keys 1 and 20 are the ends of the keys there are.
    EXPECT_TRUE(Engine->fFuncKeys[1].registered);
    EXPECT_TRUE(Engine->fFuncKeys[20].registered);
    Engine->HotKey(0);
    Engine->HotKey(21);
    ScanAt(2000);
    EXPECT_EQ(State(0, 0).fStatus, RuleState::Normal);
    Engine->HotKey(20);
    ScanAt(2500);
    EXPECT_EQ(State(0, 0).fStatus, RuleState::Normal); // pressed, but outside the condition's sum
    Engine->HotKey(3);
    ScanAt(3000);
    EXPECT_EQ(State(0, 0).fStatus, RuleState::Raised);
    ScanAt(4000);
    EXPECT_EQ(State(0, 0).fStatus, RuleState::Normal);
}

TEST_F(EngineTest, AKeyNumberNoIntegerHoldsIsNoKey) {
    Tags("A,double,0\n");
    TKevDocument doc = OneRule("IsFKEY(99999999999) + IsFKEY(-99999999999) + IsFKEY(3)");
    doc.DB.clear();
    ASSERT_TRUE(Start(doc));
    EXPECT_TRUE(Engine->fFuncKeys[3].registered);
    ScanAt(2000);
    EXPECT_EQ(State(0, 0).fStatus, RuleState::Normal);
}

// The silence lasts SilentButton minutes: still on a millisecond before, released at them; 0
// never ends it; -1 shows no button. A new event ends any silence at once.
TEST_F(EngineTest, SilenceLastsTheSilentButtonMinutes) {
    Tags("A,double,0\n");
    for (const char *minutes : {"2", "0", "-1"}) {
        TKevDocument doc = OneRule("[A] > 5");
        doc.Root = {{"SilentButton", minutes}};
        ASSERT_TRUE(Start(doc)) << minutes;
        EXPECT_EQ(Engine->fbSilentVisible, std::string(minutes) != "-1") << minutes;
        if (!Engine->fbSilentVisible)
            continue;
        ScanAt(10000);
        Engine->SetSilent(true, ssBtn);
        ScanAt(10000 + 119999);
        EXPECT_TRUE(Engine->fbSilentDown) << minutes;
        ScanAt(10000 + 120000);
        EXPECT_EQ(Engine->fbSilentDown, std::string(minutes) == "0") << minutes;
        ScanAt(10000 + 24 * 3600000u);
        EXPECT_EQ(Engine->fbSilentDown, std::string(minutes) == "0") << minutes;
    }
    TKevDocument doc = OneRule("[A] > 5");
    doc.Root = {{"SilentButton", "0"}};
    ASSERT_TRUE(Start(doc));
    ScanAt(2000);
    Engine->SetSilent(true, ssBtn);
    Write("A", 10);
    WaitSeen("A", 10);
    ScanAt(3000);
    EXPECT_EQ(State(0, 0).fStatus, RuleState::Raised);
    EXPECT_FALSE(Engine->fbSilentDown);
}
