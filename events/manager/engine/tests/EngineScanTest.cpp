// The scan end to end over the core API stand-in and an SQLite event database through the
// SQLite3 ODBC driver (EV layout): the dead band before the raise and the recovery dead band,
// the log and summary rows, description tags with their zero reset, the count tags, the delayed
// log counter, acknowledgement tags and the hold of an unacknowledged event.
#include "events/manager/engine/tests/EngineFixture.h"
#include "platform/system/ProblemReport.h"
#include "shared/services/coreapi/KorCoreApiD.h"

#include <gtest/gtest.h>

namespace {

TKevDocument TankDocument() {
    TKevDocument doc;
    doc.Root = {{"SilentButton", "0"}};
    doc.DB = {{"DSN", "KvEvents"},    {"LogTable", "EVLOG"},  {"SumTable", "EVSUM"},   {"ServerID", "7"},
              {"LogTag", "LogCount"}, {"SumTag", "SumCount"}, {"ErrorTag", "Errors"},  {"NackTag", "Nacks"},
              {"DelaySec", "5"},      {"DeletePriod", "0"},   {"ScanInterval", "1000"}};
    doc.Rules = {{{"ID", "1"},
                  {"Enabled", "1"},
                  {"RuleID", "1"},
                  {"RuleID2", "1"},
                  {"LogCaption", "High level"},
                  {"Rule", "[T1] > 50"},
                  {"DeadBand", "5"},
                  {"EnableRep", "1"},
                  {"RepRule", "[T1] < 45"},
                  {"RepDeadBand", "3"},
                  {"DbLevel", "2"},
                  {"DbCode", "H1"},
                  {"DbExp1", "[T1]"},
                  {"UserInt", "42"},
                  {"UserStr", "it's high"},
                  {"DESEXP1S", "[T1]*2"},
                  {"DESEXP2S", "7"},
                  {"ZeroReset", "1"}}};
    doc.Points = {{{"ID", "1"},
                   {"Enabled", "1"},
                   {"EnableLog", "1"},
                   {"EnableSum", "1"},
                   {"COMMENT", "Tank 1^cam1"},
                   {"RuleID", "1"},
                   {"DES1S", "Desc1"},
                   {"DES2S", "[Pulse]"},
                   {"ACK_TAG", "AckT"},
                   {"CV", "[T1]"},
                   {"PRECISION", "1"}}};
    doc.Levels[2] = {{"CAPTION", "Alarm"}, {"ErrorCount", "L2Count"}, {"ErrorNACK", "L2Nack"}};
    return doc;
}

const char *const TankTags = "T1,double,0\nDesc1,double,0\nPulse,double,0\nAckT,double,5\nLogCount,double,0\n"
                             "SumCount,double,0\nErrors,double,0\nNacks,double,0\nL2Count,double,0\nL2Nack,double,0\n";

} // namespace

TEST_F(EngineTest, RaisesAfterTheDeadBandAndRecoversAfterTheRecoveryDeadBand) {
    Tags(TankTags);
    OdbcDatabase(std::string(EvLogSchema) + SummarySchema);
    Engine->fbDoLog = Engine->fbDoWt = true;
    std::string message;
    ASSERT_TRUE(Start(TankDocument(), &message)) << message;
    EXPECT_TRUE(Engine->fDB && Engine->fDB->Connected());
    EXPECT_EQ(Rows("select ev_sid, ev_id, ev_rev, ev_point, EV_STATUS1, EV_LEVEL from EVSUM"),
              std::vector<std::string>{"7|0|1|Tank 1|3|-1"});

    // The raise condition must hold for 5 s; a break in between starts the dead band again.
    Write("T1", 60);
    WaitSeen("T1", 60);
    ScanAt(2000);
    EXPECT_EQ(State(0, 0).fStatus, RuleState::RaisePending);
    Write("T1", 10);
    WaitSeen("T1", 10);
    ScanAt(3000);
    EXPECT_EQ(State(0, 0).fStatus, RuleState::Normal);
    Write("T1", 60);
    WaitSeen("T1", 60);
    ScanAt(4000);
    ScanAt(8999);
    EXPECT_EQ(State(0, 0).fStatus, RuleState::RaisePending);
    EXPECT_TRUE(Rows("select * from EVLOG").empty());
    ScanAt(9000);
    ASSERT_EQ(State(0, 0).fStatus, RuleState::Raised);

    EXPECT_EQ(Rows("select EV_SID, EV_ID, EV_POINT, EV_STATUS, EV_ACK, EV_RDATE is null, EV_LEVEL, EV_CODE, "
                   "EV_CAPTION, EV_EVALUE, EV_RVALUE is null, EV_INTCMT, EV_STRCMT from EVLOG"),
              std::vector<std::string>{"7|1|Tank 1^cam1|E|0|1|2|H1|High level|60.0|1|42|it's high"});
    EXPECT_EQ(Rows("select count(*) from EVLOG where EV_EDATE >= datetime('now', 'localtime', '-1 minute')"),
              std::vector<std::string>{"1"});
    // The raise edge: the continuous and the edge descriptions, counts and the cleared acknowledgement.
    EXPECT_EQ(Read("Desc1"), 120);
    EXPECT_EQ(Read("Pulse"), 7);
    EXPECT_EQ(Read("Errors"), 1);
    EXPECT_EQ(Read("Nacks"), 1);
    EXPECT_EQ(Read("L2Count"), 1);
    EXPECT_EQ(Read("L2Nack"), 1);
    EXPECT_EQ(Read("AckT"), 0);
    EXPECT_EQ(Rows("select ev_rev, EV_STATUS1, EV_STATUS2, EV_LEVEL, EV_EVAL, EV_RVAL is null, ev_edate is not null, "
                   "ev_rdate is null, EV_ACKID from EVSUM"),
              std::vector<std::string>{"2|1|High level|2|60.0|1|1|1|1"});

    // The zero reset: 0 at the start of the next scan; the log counter waits DelaySec.
    ScanAt(10000);
    EXPECT_EQ(Read("Pulse"), 0);
    EXPECT_EQ(Read("Desc1"), 120);
    EXPECT_EQ(Read("LogCount"), 0);
    ScanAt(14999);
    EXPECT_EQ(Read("LogCount"), 0);
    ScanAt(15000);
    EXPECT_EQ(Read("LogCount"), 1);
    EXPECT_GE(Read("SumCount"), 1);

    // Recovery after 3 s of the recovery condition; back to raised when it breaks off.
    Write("T1", 40);
    WaitSeen("T1", 40);
    ScanAt(16000);
    EXPECT_EQ(State(0, 0).fStatus, RuleState::RecoveryPending);
    Write("T1", 47);
    WaitSeen("T1", 47);
    ScanAt(17000);
    EXPECT_EQ(State(0, 0).fStatus, RuleState::Raised);
    Write("T1", 40);
    WaitSeen("T1", 40);
    ScanAt(18000);
    ScanAt(20999);
    EXPECT_EQ(State(0, 0).fStatus, RuleState::RecoveryPending);
    ScanAt(21000);
    EXPECT_EQ(State(0, 0).fStatus, RuleState::Normal);
    EXPECT_EQ(Rows("select EV_ID, EV_STATUS, EV_RVALUE, EV_RDATE >= EV_EDATE from EVLOG"),
              std::vector<std::string>{"1|R|40.0|1"});
    EXPECT_EQ(Read("Errors"), 0);
    // Shown until acknowledged (not filtered): recovered but still unacknowledged.
    EXPECT_EQ(Read("Nacks"), 1);
    EXPECT_EQ(Rows("select EV_STATUS1, EV_RVAL, ev_rdate is not null, EV_ACKID from EVSUM"),
              std::vector<std::string>{"3|40.0|1|1"});

    // The acknowledgement tag acknowledges the point.
    Write("AckT", 1);
    WaitSeen("AckT", 1);
    ScanAt(22000);
    EXPECT_TRUE((*Engine->fPointList)[0].fbAck);
    EXPECT_EQ(Read("Nacks"), 0);
}

// A description value from 1e201 on is not written, one just below is; with writing switched off
// the zero reset writes nothing either.
TEST_F(EngineTest, DescriptionValuesAtTheNoValueLimitAndWithWritingOff) {
    Tags(std::string(TankTags) + "Big,double,0\n");
    OdbcDatabase(std::string(EvLogSchema) + SummarySchema);
    TKevDocument doc = TankDocument();
    for (auto &[name, value] : doc.Rules[0]) {
        if (name == "DeadBand")
            value = "0";
        if (name == "DESEXP1S")
            value = "[Big]";
    }
    Engine->fbDoLog = Engine->fbDoWt = true;
    std::string message;
    ASSERT_TRUE(Start(doc, &message)) << message;
    Write("Big", 1e200);
    WaitSeen("Big", 1e200);
    Write("T1", 60);
    WaitSeen("T1", 60);
    ScanAt(1000);
    ASSERT_EQ(State(0, 0).fStatus, RuleState::Raised);
    EXPECT_EQ(Read("Desc1"), 1e200) << "just below the limit";
    EXPECT_EQ(Read("Pulse"), 7);
    // Writing off before the next scan: the pulse keeps its value.
    Engine->fbDoWt = false;
    ScanAt(2000);
    EXPECT_EQ(Read("Pulse"), 7) << "no zero reset without writing";
    Engine->fbDoWt = true;
    Write("Big", 1e201);
    WaitSeen("Big", 1e201);
    ScanAt(3000);
    EXPECT_EQ(Read("Desc1"), 1e200) << "1e201 is not written";
}

TEST_F(EngineTest, WithoutRecoveryAnEventIsRaisedAndLoggedAtEveryScan) {
    Tags("T1,double,0\nOut,double,0\n");
    OdbcDatabase(std::string(EvLogSchema) + SummarySchema);
    Engine->fbDoLog = Engine->fbDoWt = true;
    TKevDocument doc;
    doc.DB = {{"DSN", "KvEvents"}, {"LogTable", "EVLOG"}, {"ServerID", "1"}};
    doc.Rules = {{{"ID", "1"},
                  {"Enabled", "1"},
                  {"RuleID", "1"},
                  {"RuleID2", "1"},
                  {"LogCaption", "Info"},
                  {"Rule", "[T1] = 1"},
                  {"EnableRep", "0"},
                  {"DbLevel", "1"},
                  {"DESEXP1S", ""},
                  {"DESEXP2S", "[T1] + 10"},
                  {"EventName", "info-event"},
                  {"UserDef", "u1"}}};
    doc.Points = {{{"ID", "1"},
                   {"Enabled", "1"},
                   {"EnableLog", "1"},
                   {"COMMENT", "P"},
                   {"RuleID", "1"},
                   {"DES1S", ""},
                   {"DES2S", "Out"}}};
    std::vector<std::string> events;
    Engine->fDoEvent = [&](TFormSumm &, const std::string &ev, const std::string &user) {
        events.push_back(ev + "/" + user);
    };
    ASSERT_TRUE(Start(doc));
    Write("T1", 1);
    WaitSeen("T1", 1);
    ScanAt(2000);
    ScanAt(3000);
    ScanAt(4000);
    EXPECT_EQ(State(0, 0).fStatus, RuleState::RaisedOnce);
    EXPECT_EQ(Rows("select EV_ID, EV_STATUS from EVLOG order by EV_ID"),
              (std::vector<std::string>{"1|C", "2|C", "3|C"}));
    // The edge outputs only when the point's first active state changes.
    EXPECT_EQ(events, std::vector<std::string>{"info-event/u1"});
    EXPECT_EQ(Read("Out"), 11);
    Write("T1", 0);
    WaitSeen("T1", 0);
    ScanAt(5000);
    EXPECT_EQ(Rows("select count(*) from EVLOG where EV_STATUS = 'C'"), std::vector<std::string>{"3"});
}

TEST_F(EngineTest, HeldEventWaitsForTheAcknowledgementUnlessTheLevelIsHigher) {
    Tags("A,double,0\nB,double,0\nC,double,0\n");
    OdbcDatabase(std::string(EvLogSchema) + SummarySchema);
    Engine->fbDoLog = true;
    TKevDocument doc;
    doc.DB = {{"DSN", "KvEvents"}, {"SumTable", "EVSUM"}, {"ServerID", "3"}, {"DoHold", "1"}, {"DoFilter", "1"}};
    auto rule = [](const char *id, const char *id2, const char *caption, const char *condition, const char *level) {
        return TAttributes{{"ID", id},         {"Enabled", "1"},        {"RuleID", "1"},
                           {"RuleID2", id2},   {"LogCaption", caption}, {"Rule", condition},
                           {"EnableRep", "1"}, {"DbLevel", level}};
    };
    doc.Rules = {rule("1", "1", "A high", "[A] > 0", "2"), rule("2", "2", "B high", "[B] > 0", "2"),
                 rule("3", "3", "C high", "[C] > 0", "5")};
    doc.Points = {
        {{"ID", "1"}, {"Enabled", "1"}, {"EnableSum", "1"}, {"COMMENT", "P"}, {"RuleID", "1"}, {"DES1S", ""}}};
    ASSERT_TRUE(Start(doc));
    const TPointItem1 &p = (*Engine->fPointList)[0];
    Write("A", 1);
    WaitSeen("A", 1);
    ScanAt(2000);
    EXPECT_EQ(p.fSummV.fStat2, "A high");
    EXPECT_EQ(p.fAckID, 1);
    // A recovers while B comes up with the same level: A stays shown as back to normal.
    Write("A", 0);
    Write("B", 1);
    WaitSeen("A", 0);
    WaitSeen("B", 1);
    ScanAt(3000);
    EXPECT_EQ(p.fSummV.fStat2, "A high");
    EXPECT_EQ(p.fSummV.fStat1, SummCode::Normal);
    EXPECT_TRUE(p.fbSummValid);
    EXPECT_EQ(p.fSumm.fStat2, "B high");
    EXPECT_EQ(Engine->fAlarmList->size(), 1u);
    // The summary follows the first raised rule of the point: C waits behind B, and when B goes,
    // its higher level replaces the held event without an acknowledgement.
    Write("C", 1);
    WaitSeen("C", 1);
    ScanAt(4000);
    EXPECT_EQ(p.fSummV.fStat2, "A high");
    EXPECT_EQ(p.fSumm.fStat2, "B high");
    Write("B", 0);
    WaitSeen("B", 0);
    ScanAt(5000);
    EXPECT_EQ(p.fSummV.fStat2, "C high");
    EXPECT_EQ(p.fSummV.fStat1, SummCode::Raised);
    EXPECT_EQ(Rows("select ev_id, EV_STATUS2, EV_LEVEL, EV_ACKID from EVSUM"),
              std::vector<std::string>{"0|C high|5|2"});
}

TEST_F(EngineTest, LevelsDisablingCountersAndRevisions) {
    Tags("A,double,0\nEn,double,1\nLogCount,double,9999\nSumCount,double,1e300\n");
    OdbcDatabase(std::string(EvLogSchema) + SummarySchema);
    Engine->fbDoLog = Engine->fbDoWt = true;
    TKevDocument doc;
    doc.DB = {{"DSN", "KvEvents"},    {"LogTable", "EVLOG"},  {"SumTable", "EVSUM"}, {"ServerID", "4"},
              {"LogTag", "LogCount"}, {"SumTag", "SumCount"}, {"DeletePriod", "0"}};
    auto rule = [](const char *id, const char *id2, const char *caption, const char *level) {
        return TAttributes{{"ID", id},         {"Enabled", "[En] > 0"}, {"RuleID", "1"},
                           {"RuleID2", id2},   {"LogCaption", caption}, {"Rule", "[A] > 0"},
                           {"EnableRep", "1"}, {"DbLevel", level}};
    };
    // Level -1 writes no rows; level 0 is logged but never shown in the summary.
    doc.Rules = {rule("1", "1", "unlogged", "-1"), rule("2", "2", "level 0", "0"), rule("3", "3", "level 4", "4")};
    doc.Points = {{{"ID", "1"},
                   {"Enabled", "1"},
                   {"EnableLog", "1"},
                   {"EnableSum", "1"},
                   {"COMMENT", "P"},
                   {"RuleID", "1"},
                   {"DES1S", ""}}};
    ASSERT_TRUE(Start(doc));
    Write("A", 1);
    WaitSeen("A", 1);
    ScanAt(2000);
    EXPECT_EQ(Rows("select EV_CAPTION, EV_STATUS from EVLOG order by EV_ID"),
              (std::vector<std::string>{"level 0|E", "level 4|E"}));
    EXPECT_EQ(Rows("select EV_STATUS1, EV_STATUS2, EV_LEVEL from EVSUM"), std::vector<std::string>{"1|level 4|4"});
    // The counters: a value never read starts at 0 (the start's summary change), 9999 counts on to
    // 10000, and 10000 wraps to 0 (at the recoveries below).
    EXPECT_EQ(Read("SumCount"), 0);
    EXPECT_EQ(Read("LogCount"), 9999);
    ScanAt(3000);
    EXPECT_EQ(Read("SumCount"), 1);
    EXPECT_EQ(Read("LogCount"), 10000);

    // Disabling ends the events as recoveries; the summary shows "disabled".
    Engine->fSummCache[0]->fiRev = 1000;
    Write("En", 0);
    WaitSeen("En", 0);
    ScanAt(5000);
    EXPECT_EQ(State(0, 2).fStatus, RuleState::Disabled);
    EXPECT_EQ(Rows("select EV_CAPTION, EV_STATUS, EV_RDATE is not null from EVLOG order by EV_ID"),
              (std::vector<std::string>{"level 0|R|1", "level 4|R|1"}));
    EXPECT_EQ(Rows("select EV_STATUS1, ev_rev from EVSUM"), std::vector<std::string>{"4|1"});
    // Enabled again: normal without looking at the raise condition in that scan.
    Engine->fSummCache[0]->fiRev = 999;
    Write("En", 1);
    WaitSeen("En", 1);
    ScanAt(6000);
    EXPECT_EQ(State(0, 2).fStatus, RuleState::Normal);
    EXPECT_EQ(Read("LogCount"), 0);
    ScanAt(7000);
    EXPECT_EQ(State(0, 2).fStatus, RuleState::Raised);
    EXPECT_EQ(Rows("select ev_rev from EVSUM"), std::vector<std::string>{"1000"}); // 1000 is still a revision
}

TEST_F(EngineTest, OldRowsOfTheOwnServerGoAtTheFirstScanAndEveryFourHours) {
    Tags("A,double,0\n");
    OdbcDatabase(std::string(EvLogSchema) + R"(
insert into EVLOG (EV_SID, EV_ID, EV_STATUS, EV_EDATE) values
    (4, 1, 'R', datetime('now', 'localtime', '-40 days')), (5, 2, 'R', datetime('now', 'localtime', '-40 days')),
    (4, 3, 'E', datetime('now', 'localtime', '-20 days')), (4, 4, 'C', datetime('now', 'localtime', '-1 days'));
)");
    Engine->fbDoLog = true;
    TKevDocument doc;
    doc.DB = {
        {"DSN", "KvEvents"}, {"LogTable", "EVLOG"}, {"ServerID", "4"}, {"DeletePriod", "30"}, {"InitUpdateForce", "1"}};
    doc.Rules = {{{"ID", "1"},
                  {"Enabled", "1"},
                  {"RuleID", "1"},
                  {"RuleID2", "1"},
                  {"Rule", "[A] > 0"},
                  {"EnableRep", "1"},
                  {"DbLevel", "1"}}};
    doc.Points = {
        {{"ID", "1"}, {"Enabled", "1"}, {"EnableLog", "1"}, {"COMMENT", "P"}, {"RuleID", "1"}, {"DES1S", ""}}};
    ASSERT_TRUE(Start(doc));
    EXPECT_EQ(Rows("select EV_SID, EV_ID, EV_STATUS from EVLOG order by EV_ID"),
              (std::vector<std::string>{"5|2|R", "4|3|R", "4|4|C"}));
    Shell(DbFile,
          "insert into EVLOG (EV_SID, EV_ID, EV_EDATE) values (4, 9, datetime('now', 'localtime', '-31 days'))");
    ScanAt(1000 + 14400000);
    EXPECT_EQ(Rows("select count(*) from EVLOG where EV_ID = 9"), std::vector<std::string>{"1"});
    ScanAt(1000 + 14400001);
    EXPECT_EQ(Rows("select count(*) from EVLOG where EV_ID = 9"), std::vector<std::string>{"0"});
}

TEST_F(EngineTest, TheSummaryKeepsTheValueAnEventWasRaisedWith) {
    Tags("A,double,0\n");
    TKevDocument doc;
    auto rule = [](const char *id, const char *id2, const char *condition, const char *level) {
        return TAttributes{{"ID", id},           {"Enabled", "1"}, {"RuleID", "1"},     {"RuleID2", id2},
                           {"Rule", condition},  {"EnableRep", "1"}, {"DbLevel", level}, {"DbExp1", "[A]"}};
    };
    // The first raised rule of the point is the one shown.
    doc.Rules = {rule("1", "1", "[A] > 80", "5"), rule("2", "2", "[A] > 50", "2")};
    doc.Points = {{{"ID", "1"},
                   {"Enabled", "1"},
                   {"EnableSum", "1"},
                   {"COMMENT", "P"},
                   {"RuleID", "1"},
                   {"DES1S", ""},
                   {"PRECISION", "0"}}};
    ASSERT_TRUE(Start(doc));
    const TPointItem1 &p = (*Engine->fPointList)[0];
    Write("A", 90);
    WaitSeen("A", 90);
    ScanAt(2000);
    EXPECT_EQ(p.fSumm.fVal1, "90");
    // The first rule recovers; the second, raised at 90, becomes the one shown, still with 90.
    Write("A", 60);
    WaitSeen("A", 60);
    ScanAt(3000);
    EXPECT_EQ(State(0, 1).fStatus, RuleState::Raised);
    EXPECT_EQ(p.fSumm.fVal1, "90");
}

// The not-raised descriptions follow the pending raise as they do the normal state; a recovery
// dead band of one second still waits; the acknowledgement id after 100 is 0.
TEST_F(EngineTest, PendingStatesAndTheAcknowledgementIdWrap) {
    Tags("A,double,0\nOut,double,0\n");
    OdbcDatabase(std::string(EvLogSchema) + SummarySchema);
    Engine->fbDoWt = true;
    TKevDocument doc;
    doc.DB = {{"DSN", "KvEvents"}, {"SumTable", "EVSUM"}, {"ServerID", "2"}};
    doc.Rules = {{{"ID", "1"},
                  {"Enabled", "1"},
                  {"RuleID", "1"},
                  {"RuleID2", "1"},
                  {"LogCaption", "A on"},
                  {"Rule", "[A] > 0"},
                  {"DeadBand", "5"},
                  {"EnableRep", "1"},
                  {"RepDeadBand", "1"},
                  {"DbLevel", "1"},
                  {"DESEXP3S", "[A] + 100"}}};
    doc.Points = {{{"ID", "1"},
                   {"Enabled", "1"},
                   {"EnableSum", "1"},
                   {"COMMENT", "P"},
                   {"RuleID", "1"},
                   {"DES1S", ""},
                   {"DES3S", "Out"}}};
    ASSERT_TRUE(Start(doc));
    EXPECT_EQ(Read("Out"), 100);
    TPointItem1 &p = (*Engine->fPointList)[0];
    p.fAckID = 100;
    Write("A", 1);
    WaitSeen("A", 1);
    ScanAt(2000);
    EXPECT_EQ(State(0, 0).fStatus, RuleState::RaisePending);
    EXPECT_EQ(Read("Out"), 101);
    ScanAt(7000);
    ASSERT_EQ(State(0, 0).fStatus, RuleState::Raised);
    EXPECT_EQ(p.fAckID, 0);
    Write("A", 0);
    WaitSeen("A", 0);
    ScanAt(8000);
    EXPECT_EQ(State(0, 0).fStatus, RuleState::RecoveryPending);
    EXPECT_EQ(Read("Out"), 101);
    ScanAt(8999);
    EXPECT_EQ(State(0, 0).fStatus, RuleState::RecoveryPending);
    ScanAt(9000);
    EXPECT_EQ(State(0, 0).fStatus, RuleState::Normal);
    EXPECT_EQ(Read("Out"), 100);
    EXPECT_EQ(p.fSummV.fStat1, SummCode::Normal);
    p.fAckID = 99;
    Write("A", 1);
    WaitSeen("A", 1);
    ScanAt(10000);
    ScanAt(15000);
    ASSERT_EQ(State(0, 0).fStatus, RuleState::Raised);
    EXPECT_EQ(p.fAckID, 100) << "only 101 wraps to 0";
}

// A result of 1e200 or above is no value, so it is not true.
TEST_F(EngineTest, AResultOfNoValueIsNotTrue) {
    Tags("A,double,0\n");
    TKevDocument doc;
    doc.Rules = {{{"ID", "1"}, {"Enabled", "1"}, {"RuleID", "1"}, {"RuleID2", "1"}, {"Rule", "[A]"},
                  {"EnableRep", "1"}, {"DbLevel", "1"}}};
    doc.Points = {{{"ID", "1"}, {"Enabled", "1"}, {"COMMENT", "P"}, {"RuleID", "1"}, {"DES1S", ""}}};
    ASSERT_TRUE(Start(doc));
    for (const auto &[value, raised] : {std::pair{1e200, false}, std::pair{1e300, false}, std::pair{1e199, true},
                                        std::pair{-1.0, true}, std::pair{0.0, false}}) {
        Write("A", value);
        WaitSeen("A", value);
        Tick += 1000;
        ScanAt(Tick);
        EXPECT_EQ(State(0, 0).fStatus == RuleState::Raised, raised) << value;
    }
}

namespace {

// "$SRC1" as the caption is the text of the point's first source; "$SRC0" names no source and
// stays the caption as written.
TEST_F(EngineTest, ACaptionOfASourceTakesThePointsSourceText) {
    Tags("A,double,0\nTxt,text,\"hot\"\n");
    TKevDocument doc;
    auto rule = [](const char *id, const char *caption, const char *condition) {
        return TAttributes{{"ID", id},           {"Enabled", "1"}, {"RuleID", id},      {"RuleID2", "1"},
                           {"LogCaption", caption}, {"Rule", condition}, {"EnableRep", "1"}, {"DbLevel", "1"}};
    };
    doc.Rules = {rule("1", "$SRC1", "[A] > 0"), rule("2", "$SRC0", "[A] > 0")};
    doc.Points = {{{"ID", "1"}, {"Enabled", "1"}, {"EnableSum", "1"}, {"COMMENT", "P"}, {"RuleID", "1"},
                   {"DES1S", ""}, {"SRC1", "$[Txt]"}},
                  {{"ID", "2"}, {"Enabled", "1"}, {"EnableSum", "1"}, {"COMMENT", "Q"}, {"RuleID", "2"},
                   {"DES1S", ""}, {"SRC1", "$[Txt]"}}};
    ASSERT_TRUE(Start(doc));
    Write("A", 1);
    WaitSeen("A", 1);
    ScanAt(2000);
    EXPECT_EQ((*Engine->fPointList)[0].fSummV.fStat2, "hot");
    EXPECT_EQ((*Engine->fPointList)[1].fSummV.fStat2, "$SRC0");
}

} // namespace

TEST_F(EngineTest, AnAcknowledgementTagWriteTheTagServerRefusesIsSaid) {
    Tags("T1,double,0\nAckT,double,1\n");
    TKevDocument doc;
    doc.Rules = {{{"ID", "1"},
                  {"Enabled", "1"},
                  {"RuleID", "1"},
                  {"RuleID2", "1"},
                  {"LogCaption", "High"},
                  {"Rule", "[T1] > 50"},
                  {"EnableRep", "1"},
                  {"DbLevel", "2"}}};
    doc.Points = {
        {{"ID", "1"}, {"Enabled", "1"}, {"EnableSum", "1"}, {"COMMENT", "P"}, {"RuleID", "1"}, {"ACK_TAG", "AckT"}}};
    ASSERT_TRUE(Start(doc));
    Write("T1", 60);
    WaitSeen("T1", 60);
    // The raise clears the point's acknowledgement tag; the tag server has gone meanwhile (the
    // connections of the test and of the engine are closed).
    KorCoreApiD::DisconnectNet();
    KorCoreApiD::DisconnectNet();
    std::vector<std::string> said;
    SetProblemHandler([&](const std::string &text) { said.push_back(text); });
    ScanAt(2000);
    SetProblemHandler({});
    EXPECT_FALSE((*Engine->fPointList)[0].fbAck);
    EXPECT_EQ(said,
              std::vector<std::string>{"the tag server did not take the event manager's write of 1 tag value(s)"});
}
