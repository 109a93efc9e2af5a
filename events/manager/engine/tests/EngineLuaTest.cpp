// Lua mode end to end: the same rule written for Lua raises and recovers with the same rows,
// Japanese texts come back from Lua as UTF-8, and description lists written by Lua functions
// reach number and text tags.
#include "events/manager/engine/tests/EngineFixture.h"
#include "platform/system/CodePage.h"

#include <gtest/gtest.h>

// Runs one Lua rule through a raise at 64 and a recovery at 20 and compares the log, the summary
// and the output tags. Both switches are on, fbDoLog for the rows and fbDoWt for the tags.
TEST_F(EngineTest, LuaRulesGiveTheSameRows) {
    Tags("T1,double,0\nOutN,double,0\nOutS,text,\nName,text,ポンプ\n");
    OdbcDatabase(std::string(EvLogSchema) + SummarySchema);
    Engine->fbDoLog = Engine->fbDoWt = true;
    TKevDocument doc;
    doc.Root = {{"LuaExpMode", "true"}};
    doc.DB = {{"DSN", "KvEvents"}, {"LogTable", "EVLOG"}, {"SumTable", "EVSUM"}, {"ServerID", "2"}};
    // A leading "=" marks the caption as an expression. DESEXP1S is a list split at the semicolon
    // whose parts go in order to the tags of DES1S: SRC1 + 1 to OutN, the text to OutS.
    doc.Rules = {{{"ID", "1"},
                  {"Enabled", "true"},
                  {"RuleID", "4"},
                  {"RuleID2", "1"},
                  {"LogCaption", "=\"水位高 \" .. string.format('%d', SRC1)"},
                  {"Rule", "SRC1 > 50"},
                  {"EnableRep", "1"},
                  {"DbLevel", "1"},
                  {"DbExp1", "[T1] / 2"},
                  {"UserInt", "6 * 7"},
                  {"DESEXP1S", "SRC1 + 1;\"値\" .. [T1]"}}};
    doc.Points = {{{"ID", "1"},
                   {"Enabled", "1"},
                   {"EnableLog", "1"},
                   {"EnableSum", "1"},
                   {"COMMENT", "=[Name] .. '1'"},
                   {"RuleID", "4"},
                   {"DES1S", "OutN;OutS"},
                   {"SRC1", "[T1]"},
                   {"PRECISION", "1"}}};
    std::string message;
    ASSERT_TRUE(Start(doc, &message)) << message;
    Write("T1", 64);
    WaitSeen("T1", 64);
    ScanAt(2000);
    ASSERT_EQ(State(0, 0).fStatus, RuleState::Raised);
    Write("T1", 20);
    WaitSeen("T1", 20);
    ScanAt(3000);
    // DbExp1 halves T1, giving 32.0 at the raise and 10.0 at the recovery, and UserInt is computed
    // to 42. The log keeps the point's COMMENT as written, while the summary below shows its
    // result.
    EXPECT_EQ(Rows("select EV_SID, EV_ID, EV_POINT, EV_STATUS, EV_CAPTION, EV_EVALUE, EV_RVALUE, EV_INTCMT from EVLOG"),
              std::vector<std::string>{"2|1|=[Name] .. '1'|R|水位高 64|32.0|10.0|42"});
    // The summary shows the caption as the rule computes it now.
    EXPECT_EQ(Rows("select ev_point, EV_STATUS1, EV_STATUS2, EV_EVAL, EV_RVAL from EVSUM"),
              std::vector<std::string>{"ポンプ1|3|水位高 20|32.0|10.0"});
    // Still 64 + 1 from the raise: the recovery scan at 20 does not write the description again.
    EXPECT_EQ(Read("OutN"), 65);
    const int s = Engine->fTagList->IndexOf("OutS");
    // Stops the test before a negative index is cast to size_t below.
    ASSERT_GE(s, 0);
    // Lua 5.3 joins a float to a string with its decimal part, hence 64.0. The table holds text in
    // the ANSI code page, so the expected UTF-8 is converted first.
    EXPECT_EQ(Engine->fpTagValues[static_cast<size_t>(s)].toStrWrite.View(), Utf8ToAnsi("値64.0"));
}

TEST_F(EngineTest, ALuaRuleThatDoesNotLoadIsDisabledAndTheOthersRun) {
    Tags("T1,double,0\nT2,double,0\n");
    TKevDocument doc;
    doc.Root = {{"LuaExpMode", "true"}};
    auto rule = [](const char *id, const char *group, const char *condition) {
        return TAttributes{{"ID", id},         {"Enabled", "true"}, {"RuleID", group},  {"RuleID2", "1"},
                           {"Rule", condition}, {"DbLevel", "1"},   {"EnableRep", "1"}};
    };
    auto point = [](const char *id, const char *group, const char *source) {
        return TAttributes{{"ID", id},       {"Enabled", "1"}, {"EnableSum", "1"}, {"COMMENT", id},
                           {"RuleID", group}, {"DES1S", ""},   {"SRC1", source}};
    };
    // Each rule has a group of its own and each point uses one group, so the broken first rule can
    // affect only the first point. The doubled ">" is a Lua syntax error.
    doc.Rules = {rule("1", "4", "SRC1 > > 50"), rule("2", "5", "SRC1 > 50")};
    doc.Points = {point("1", "4", "[T1]"), point("2", "5", "[T2]")};
    std::string message;
    int page = -9, line = -9;
    ASSERT_TRUE(Start(doc, &message, &page, &line)) << message;
    // The start succeeds all the same; the rule that failed to load is reported here with its line
    // and its text.
    ASSERT_EQ(Engine->fDisabledRules.size(), 1u);
    EXPECT_EQ(Engine->fDisabledRules[0].rfind("line 1: ", 0), 0u) << Engine->fDisabledRules[0];
    EXPECT_NE(Engine->fDisabledRules[0].find("SRC1 > > 50"), std::string::npos) << Engine->fDisabledRules[0];

    Write("T1", 64);
    Write("T2", 64);
    WaitSeen("T1", 64);
    WaitSeen("T2", 64);
    ScanAt(2000);
    ScanAt(3000);
    EXPECT_EQ(State(1, 0).fStatus, RuleState::Raised);
    EXPECT_NE(State(0, 0).fStatus, RuleState::Raised); // the disabled rule never raises
}

// Lua truth: a number that is not 0 and below 1e200, a string that is not empty.
TEST_F(EngineTest, LuaResultsAreTrueByTheirType) {
    Tags("T1,double,0\n");
    TKevDocument doc;
    doc.Root = {{"LuaExpMode", "true"}};
    auto rule = [](const char *id2, const char *condition) {
        return TAttributes{{"ID", id2},          {"Enabled", "true"}, {"RuleID", "1"}, {"RuleID2", id2},
                           {"Rule", condition}, {"EnableRep", "1"},  {"DbLevel", "1"}};
    };
    // In plain Lua both 0 and '' count as true, so the engine has to apply its own test to the
    // result. The second rule yields 'x' above 5 and '' otherwise.
    doc.Rules = {rule("1", "SRC1"), rule("2", "SRC1 > 5 and 'x' or ''")};
    doc.Points = {{{"ID", "1"}, {"Enabled", "1"}, {"COMMENT", "P"}, {"RuleID", "1"}, {"DES1S", ""}, {"SRC1", "[T1]"}}};
    std::string message;
    ASSERT_TRUE(Start(doc, &message)) << message;
    // 1e200 is no value as a number, yet it is above 5, so only the text rule raises. With 3 it is
    // the other way round: a number other than 0, but an empty string.
    const struct {
        double Value;
        bool Number, Text;
    } cases[] = {{1e200, false, true}, {1e199, true, true}, {0, false, false}, {3, true, false}};
    for (const auto &c : cases) {
        Write("T1", c.Value);
        WaitSeen("T1", c.Value);
        // The clock moves on for every case, and EnableRep lets a rule raised by one case fall
        // back in the next.
        Tick += 1000;
        ScanAt(Tick);
        EXPECT_EQ(State(0, 0).fStatus == RuleState::Raised, c.Number) << c.Value;
        EXPECT_EQ(State(0, 1).fStatus == RuleState::Raised, c.Text) << c.Value;
    }
}

TEST_F(EngineTest, ALuaIntegerComesBackWithAllItsDigits) {
    Tags("T1,double,0\n");
    TKevDocument doc;
    doc.Root = {{"LuaExpMode", "true"}};
    // The condition never holds, so the scan only has to compute the point's COMMENT.
    doc.Rules = {{{"ID", "1"}, {"Enabled", "true"}, {"RuleID", "1"}, {"RuleID2", "1"}, {"Rule", "false"}}};
    // The product has 16 digits and is above 2^53; Lua 5.3 computes it as a 64-bit integer, while
    // formatting it as a double with 15 digits would lose the end.
    doc.Points = {{{"ID", "1"},
                   {"Enabled", "1"},
                   {"COMMENT", "=1234567890123456 * 8"},
                   {"RuleID", "1"},
                   {"DES1S", ""},
                   {"SRC1", "[T1]"}}};
    std::string message;
    ASSERT_TRUE(Start(doc, &message)) << message;
    ScanAt(2000);
    // As lua5.3 prints it, not the 15 digits of the double.
    EXPECT_EQ((*Engine->fPointList)[0].fComment, "9876543120987648");
}
