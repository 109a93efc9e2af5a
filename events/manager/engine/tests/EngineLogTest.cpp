// The KvLOG layout through the remote SQLite stand-in: the start-up close and the deletion of
// old rows touch only the engine's own server, ids continue from the largest of the whole table,
// AppendRecover adds a recovery row, and a lost database is reconnected through the dialog;
// PostgreSQL through ODBC takes texts at their column limits and times at midnight, and an event
// whose row it refuses is said.
#include "events/manager/engine/tests/EngineFixture.h"

#include "platform/system/MessageBox.h"
#include "platform/system/ProblemReport.h"
#include "shared/services/db/tests/PostgresServer.h"
#include "testing/OdbcFolder.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Builds the document the remote SQLite tests share: one rule on T1, one point. No dead band is
// set, so a value above 50 raises in the very scan that sees it, and the next value that fails the
// condition recovers it.
TKevDocument KvLogDocument(const std::string &dsn) {
    TKevDocument doc;
    // ServerID 7 is the owner of three of the rows in OtherRows. InitUpdateForce asks for the
    // close of open rows at the start, DeletePriod 30 for the removal of rows older than 30 days,
    // and AppendRecover for a second row at each recovery.
    doc.DB = {{"DSN", dsn},      {"LogTable", "KvLOG"},  {"SumTable", "EVSUM"},    {"ServerID", "7"},
              {"UseKvLOG", "1"}, {"AppendRecover", "1"}, {"InitUpdateForce", "1"}, {"DeletePriod", "30"}};
    // The apostrophes in DbCode and UserStr, like those in the point's COMMENT, must reach the
    // table unchanged; a statement that pasted them in unescaped would break on them.
    doc.Rules = {{{"ID", "1"},
                  {"Enabled", "1"},
                  {"RuleID", "1"},
                  {"RuleID2", "1"},
                  {"LogCaption", "$[Txt]"},
                  {"Rule", "[T1] > 50"},
                  {"EnableRep", "1"},
                  {"DbLevel", "3"},
                  {"DbCode", "K'1"},
                  {"DbExp1", "[T1]"},
                  {"UserStr", "a'b"}}};
    doc.Points = {{{"ID", "2"},
                   {"Enabled", "1"},
                   {"EnableLog", "1"},
                   {"EnableSum", "1"},
                   {"COMMENT", "Pump 'A'"},
                   {"RuleID", "1"},
                   {"DES1S", ""},
                   {"PRECISION", "2"}}};
    return doc;
}

// Rows of two servers: an open event and a once-event of server 7, an open event of server 9,
// and rows of both older than 30 days.
const char *const OtherRows = R"(
insert into KvLOG (Kv_LOGTYPE, Kv_SID, Kv_ID, Kv_STATUS, Kv_DATE) values
    ('E', 7, 5, 'E', julianday('now') - 2415018.5 - 1),
    ('E', 7, 3, 'C', julianday('now') - 2415018.5 - 1),
    ('E', 9, 12, 'E', julianday('now') - 2415018.5 - 1),
    ('E', 7, 2, 'R', julianday('now') - 2415018.5 - 40),
    ('E', 9, 1, 'R', julianday('now') - 2415018.5 - 40);
)";

// psql's rows of a statement, columns joined by "|".
std::string Psql(const TPostgresServer &pg, const std::string &sql) {
    std::string out;
    // EXPECT rather than ASSERT, because the fatal GoogleTest macros need a function returning
    // void. The options -At leave out headers and padding, so each row ends in a newline and the
    // expected texts below do too.
    EXPECT_EQ(RunProgram({"psql", "-q", "-At", "-h", "127.0.0.1", "-p", std::to_string(pg.Port()), "-U", "postgres",
                          "-d", "postgres", "-c", sql},
                         &out),
              0)
        << out;
    return out;
}

// The data source over the server, under a name of this test's own; answers the name.
std::string PostgresSource(const TPostgresServer &pg, const std::string &stem) {
    // The source names no user, so a document that uses it has to pass UID itself.
    return AddUserOdbcSource(stem, "Driver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=" +
                                       std::to_string(pg.Port()) + "\nDatabase=postgres\n");
}

} // namespace

TEST_F(EngineTest, KvLogRowsThroughTheRemoteServer) {
    // The tag file doubles quotes inside a quoted field, so Txt holds Hot "pump" with its quotes,
    // which the caption $[Txt] carries into Kv_Description.
    Tags("T1,double,0\nTxt,text,\"Hot \"\"pump\"\"\"\n");
    const std::string dsn = RemoteDatabase(std::string(KvLogSchema) + SummarySchema + OtherRows);
    // Switched on before Start, because the close and the deletion are checked below without a
    // scan in between.
    Engine->fbDoLog = true;
    ASSERT_TRUE(Start(KvLogDocument(dsn)));
    // Start-up close and deletion: only the rows of server 7.
    EXPECT_EQ(Rows("select Kv_SID, Kv_ID, Kv_STATUS from KvLOG order by Kv_ID"),
              (std::vector<std::string>{"9|1|R", "7|3|C", "7|5|R", "9|12|E"}));

    // Three decimals against PRECISION 2 tell the two tables apart: the log holds the rounded text
    // 61.26, the summary the full 61.256.
    Write("T1", 61.256);
    WaitSeen("T1", 61.256);
    ScanAt(2000);
    Write("T1", 3);
    WaitSeen("T1", 3);
    ScanAt(3000);
    // The largest id before the raise is 12, a row of server 9, so the raise gets 13. The recovery
    // closes row 13 with status R and 3.00 as second value, and AppendRecover adds row 14 with
    // status B. Row 14 has no Kv_DATE2 or Kv_VALUE2, so both the value and the date comparison
    // print as nothing.
    EXPECT_EQ(Rows("select Kv_LOGTYPE, Kv_SID, Kv_ID, Kv_TARGET, Kv_STATUS, Kv_ACK, Kv_LEVEL, Kv_CODE, Kv_Description, "
                   "Kv_VALUE, Kv_VALUE2, Kv_INT_CMT, Kv_STR_CMT, Kv_DATE2 >= Kv_DATE from KvLOG where Kv_ID > 12 "
                   "order by Kv_ID"),
              (std::vector<std::string>{"E|7|13|Pump 'A'|R|0|3|K'1|Hot \"pump\"|61.26|3.00|0|a'b|1",
                                        "E|7|14|Pump 'A'|B|0|3|K'1|Hot \"pump\"|3.00||0|a'b|"}));
    // The recovery row must start at exactly the time that closed the raise row, so both have to
    // come from one reading of the clock.
    EXPECT_EQ(Rows("select count(*) from KvLOG where Kv_ID = 14 and Kv_DATE = (select Kv_DATE2 from KvLOG where "
                   "Kv_ID = 13)"),
              std::vector<std::string>{"1"});
    // ev_id is the position of the point counted from 0, not its ID, which is 2 here. Status 3 is
    // the normal state after the recovery, with both values kept.
    EXPECT_EQ(Rows("select ev_id, ev_point, EV_STATUS1, EV_EVAL, EV_RVAL from EVSUM"),
              std::vector<std::string>{"0|Pump 'A'|3|61.256|3.0"});
}

TEST_F(EngineTest, LostDatabaseIsReconnectedThroughTheDialog) {
    Tags("T1,double,0\nTxt,text,x\n");
    TKevDocument doc = KvLogDocument(RemoteDatabase(KvLogSchema));
    Engine->fbDoLog = true;
    ASSERT_TRUE(Start(doc));
    // Stopped only after Start, so the engine holds a connection that breaks under it and notices
    // the loss when the scan has a row to write.
    StopRemote();
    std::vector<std::string> boxes;
    // The handler stands in for the user and is called from inside ScanAt. It answers OK twice:
    // the first time with the server still down, which must bring the box up again, the second
    // time after starting the server.
    SetMessageBoxHandler([&](const std::string &text, const std::string &caption, unsigned) {
        boxes.push_back(caption + ": " + text);
        if (boxes.size() == 1)
            return IDOK; // the server is still away: asked again
        RestartRemote();
        return IDOK;
    });
    Write("T1", 60);
    WaitSeen("T1", 60);
    ScanAt(2000);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "EVMAN ERROR: DB DISCONNECTED \n" + Engine->fFilename + "\nRetry Connect? ");
    // The event raised while the database was away is not lost: its row is written after the
    // reconnection, with id 1 because the table was empty.
    EXPECT_EQ(Rows("select Kv_ID, Kv_STATUS, Kv_VALUE from KvLOG"), std::vector<std::string>{"1|E|60.00"});

    // Cancelled: the engine runs on without the log.
    StopRemote();
    // From here the box is cancelled. T1 falls to 0 next, so the recovery gives the scan something
    // to write and makes it notice the second loss.
    SetMessageBoxHandler([&](const std::string &, const std::string &, unsigned) { return IDCANCEL; });
    Write("T1", 0);
    WaitSeen("T1", 0);
    ScanAt(3000);
    EXPECT_EQ(Engine->fDB, nullptr);
    // The server is back before the next raise, so a row count still at 1 shows that the engine
    // stays without the log after a cancel and does not reconnect by itself.
    RestartRemote();
    Write("T1", 70);
    WaitSeen("T1", 70);
    ScanAt(4000);
    EXPECT_EQ(State(0, 0).fStatus, RuleState::Raised);
    EXPECT_EQ(Rows("select count(*) from KvLOG"), std::vector<std::string>{"1"});
    auto log = Temp.Read("common/RyxLOG/RqUpdateLog.Log");
    EXPECT_NE(log.find("DB DISCONNECTED"), std::string::npos);
}

// The box of a lost database is shown inside the scan and runs the event loop, where the scan
// timer goes on ticking and the host may acknowledge: those ticks scan nothing while the box is
// open (the scan holds the engine's tables), an acknowledgement is written at once, and the scan
// after the box runs as usual.
TEST_F(EngineTest, TimerTicksWhileTheLostDatabaseBoxIsOpenDoNotScanAgain) {
    Tags("T1,double,0\nTxt,text,x\n");
    TKevDocument doc = KvLogDocument(RemoteDatabase(KvLogSchema));
    // Short against the 450 ms the box stays open, so the scan timer falls due several times while
    // the first scan is still waiting for its answer.
    doc.DB.emplace_back("ScanInterval", "100");
    Engine->fbDoLog = true;
    ASSERT_TRUE(Start(doc));
    StopRemote();
    int boxes = 0;
    SetMessageBoxHandler([&](const std::string &, const std::string &, unsigned) {
        // A scan started by a timer tick inside the box would meet the same lost database and open
        // another box, so the count of 1 below proves that no nested scan ran.
        ++boxes;
        // As a modal box does: the events of the program run until the user answers.
        QEventLoop loop;
        QTimer::singleShot(450, &loop, &QEventLoop::quit);
        loop.exec();
        // The host acknowledges through the control meanwhile.
        Engine->WriteAckTags({});
        return IDCANCEL;
    });
    Write("T1", 60);
    WaitSeen("T1", 60);
    ScanAt(2000);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(Engine->fDB, nullptr);
    EXPECT_EQ(State(0, 0).fStatus, RuleState::Raised);
    // The scans after the box go on without the log: the event recovers.
    Write("T1", 0);
    WaitSeen("T1", 0);
    ScanAt(3000);
    EXPECT_EQ(State(0, 0).fStatus, RuleState::Normal);
    // With the database object gone, the recovery has nothing to write to and asks nothing more.
    EXPECT_EQ(boxes, 1);
}

TEST_F(EngineTest, PostgreSqlTakesTextsAtTheirLimitsAndMidnightAndARefusedRowIsSaid) {
    TPostgresServer pg;
    if (!pg.Started())
        GTEST_SKIP() << "PostgreSQL did not start";
    // A real PostgreSQL is needed here because SQLite ignores the length in varchar(n). PostgreSQL
    // counts characters, not bytes, and refuses a longer text instead of cutting it.
    Psql(pg, "create table KvLOG (Kv_LOGTYPE varchar(1), Kv_SID integer, Kv_ID integer, Kv_TARGET varchar(32), "
             "Kv_STATUS varchar(1), Kv_ACK varchar(1), Kv_DATE timestamp, Kv_DATE2 timestamp, Kv_LEVEL varchar(8), "
             "Kv_CODE varchar(8), Kv_Description varchar(40), Kv_VALUE varchar(16), Kv_VALUE2 varchar(16), "
             "Kv_INT_CMT integer, Kv_STR_CMT varchar(8));");
    const std::string dsn = PostgresSource(pg, "KvEventsPg");
    // 32 characters, one of them outside the basic plane; the second point's has 33.
    const std::string atLimit = "ポンプ𠮷ABCDEFGHIJKLMNOPQRSTUVWXYZ12", overLimit = atLimit + "3";
    // Exactly the 40 characters of Kv_Description, mixing both kinds of quotes, a comma and
    // letters of several bytes, so that a limit counted in bytes would show.
    const std::string caption = "高温 'q' \"dq\", comma — ümlaut, forty chars";
    Tags("T1,double,0\nTxt,text,x\n");
    TKevDocument doc;
    // AppendRecover is left out, so a recovery only closes the raise row and one event leaves one
    // row.
    doc.DB = {{"DSN", dsn}, {"UID", "postgres"}, {"LogTable", "KvLOG"}, {"ServerID", "7"}, {"UseKvLOG", "1"}};
    doc.Rules = {{{"ID", "1"},
                  {"Enabled", "1"},
                  {"RuleID", "1"},
                  {"RuleID2", "1"},
                  {"LogCaption", caption},
                  {"Rule", "[T1] > 50"},
                  {"EnableRep", "1"},
                  {"DbLevel", "3"},
                  {"DbCode", "コード８文字まで"},
                  {"DbExp1", "[T1]"},
                  {"UserStr", "利用者"}}};
    // Two points on the same rule that differ in ID and COMMENT: the first fits Kv_TARGET, the
    // second is one character too long.
    for (const std::string &comment : {atLimit, overLimit})
        doc.Points.push_back({{"ID", doc.Points.empty() ? "1" : "2"},
                              {"Enabled", "1"},
                              {"EnableLog", "1"},
                              {"COMMENT", comment},
                              {"RuleID", "1"},
                              {"DES1S", ""},
                              {"PRECISION", "2"}});
    std::vector<std::string> said;
    SetProblemHandler([&](const std::string &text) { said.push_back(text); });
    Engine->fbDoLog = true;
    ASSERT_TRUE(Start(doc));
    // The raise falls on the last second of the year and the recovery on a date without a time
    // part, which must still arrive as 00:00:00 of the next day.
    Engine->fNow = [] { return EncodeDate(2026, 12, 31) + EncodeTime(23, 59, 59); };
    Write("T1", 61.256);
    WaitSeen("T1", 61.256);
    ScanAt(2000);
    Engine->fNow = [] { return EncodeDate(2027, 1, 1); };
    Write("T1", 3);
    WaitSeen("T1", 3);
    ScanAt(3000);
    SetProblemHandler({});
    EXPECT_EQ(Psql(pg, "select Kv_ID, Kv_TARGET, Kv_STATUS, Kv_DATE, Kv_DATE2, Kv_CODE, Kv_Description, Kv_VALUE, "
                       "Kv_VALUE2, Kv_STR_CMT from KvLOG order by Kv_ID"),
              "1|" + atLimit + "|R|2026-12-31 23:59:59|2027-01-01 00:00:00|コード８文字まで|" + caption +
                  "|61.26|3.00|利用者\n");
    // One message for two scans: the refused raise is said, and the recovery of that point, which
    // has no row to close, adds none.
    ASSERT_EQ(said.size(), 1u);
    // rfind with position 0 tests for a prefix; what follows is the database's own error text,
    // which is not compared.
    EXPECT_EQ(
        said[0].rfind("data source \"" + dsn + "\": the event of \"" + overLimit + "\" was not written to KvLOG: ", 0),
        0u)
        << said[0];
}

TEST_F(EngineTest, ASummaryRowTheDatabaseRefusesIsSaidAndTheOtherPointsKeepTheirs) {
    TPostgresServer pg;
    if (!pg.Started())
        GTEST_SKIP() << "PostgreSQL did not start";
    // ev_point takes 8 characters: "Pump 2" fits, "Pump one, too long" does not.
    Psql(pg, "create table EVSUM (ev_sid integer, ev_id integer, ev_rev integer, ev_point varchar(8), "
             "EV_STATUS1 varchar(1), EV_STATUS2 varchar(40), EV_LEVEL integer, ev_edate timestamp, "
             "ev_rdate timestamp, EV_EVAL double precision, EV_RVAL double precision, EV_ACKID integer);");
    const std::string dsn = PostgresSource(pg, "KvSummaryPg");
    Tags("T1,double,0\nTxt,text,x\n");
    TKevDocument doc;
    doc.DB = {{"DSN", dsn}, {"UID", "postgres"}, {"SumTable", "EVSUM"}, {"ServerID", "7"}};
    doc.Rules = {{{"ID", "1"},
                  {"Enabled", "1"},
                  {"RuleID", "1"},
                  {"RuleID2", "1"},
                  {"LogCaption", "High"},
                  {"Rule", "[T1] > 50"},
                  {"EnableRep", "1"},
                  {"DbLevel", "3"},
                  {"DbExp1", "[T1]"}}};
    for (const char *comment : {"Pump one, too long", "Pump 2"})
        doc.Points.push_back({{"ID", doc.Points.empty() ? "1" : "2"},
                              {"Enabled", "1"},
                              {"EnableSum", "1"},
                              {"COMMENT", comment},
                              {"RuleID", "1"},
                              {"DES1S", ""},
                              {"PRECISION", "2"}});
    std::vector<std::string> said;
    SetProblemHandler([&](const std::string &text) { said.push_back(text); });
    Engine->fbDoLog = true;
    ASSERT_TRUE(Start(doc));
    Write("T1", 61);
    WaitSeen("T1", 61);
    ScanAt(2000);
    SetProblemHandler({});
    // The refusal for the first point must not stop the second, whose ev_id is 1 as the second
    // position.
    EXPECT_EQ(Psql(pg, "select ev_sid, ev_id, ev_point, EV_STATUS1, EV_STATUS2, EV_EVAL from EVSUM"),
              "7|1|Pump 2|1|High|61\n");
    // Not a fixed count, since summary rows are written at the start as well as in scans and each
    // attempt may be refused.
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said[0].rfind("data source \"" + dsn + "\": the summary row of \"Pump one, too long\" was not written to "
                            "EVSUM: ",
                            0),
              0u)
        << said[0];
}

TEST_F(EngineTest, ARecoveryTheDatabaseRefusesIsSaid) {
    Tags("T1,double,0\n");
    // The trigger blocks updates only, so the raise row can be inserted while closing it at the
    // recovery fails.
    OdbcDatabase(std::string(EvLogSchema) +
                 "create trigger Refuse before update on EVLOG begin select raise(abort, 'closing refused'); end;");
    TKevDocument doc;
    doc.DB = {{"DSN", "KvEvents"}, {"LogTable", "EVLOG"}, {"ServerID", "2"}};
    doc.Rules = {{{"ID", "1"},
                  {"Enabled", "1"},
                  {"RuleID", "1"},
                  {"RuleID2", "1"},
                  {"LogCaption", "High"},
                  {"Rule", "[T1] > 50"},
                  {"EnableRep", "1"},
                  {"DbLevel", "3"},
                  {"DbExp1", "[T1]"}}};
    doc.Points = {{{"ID", "1"}, {"Enabled", "1"}, {"EnableLog", "1"}, {"COMMENT", "Pump 3"}, {"RuleID", "1"}}};
    std::vector<std::string> said;
    SetProblemHandler([&](const std::string &text) { said.push_back(text); });
    Engine->fbDoLog = true;
    ASSERT_TRUE(Start(doc));
    Write("T1", 61);
    WaitSeen("T1", 61);
    ScanAt(2000);
    Write("T1", 3);
    WaitSeen("T1", 3);
    ScanAt(3000);
    SetProblemHandler({});
    // The row stays open as E, because its closing update was aborted.
    EXPECT_EQ(Rows("select EV_ID, EV_STATUS from EVLOG"), std::vector<std::string>{"1|E"});
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind("data source \"KvEvents\": the recovery of \"Pump 3\" was not written to EVLOG: ", 0), 0u)
        << said[0];
    // The trigger's own text has to come through the driver into the message, so that the cause
    // can be read there.
    EXPECT_NE(said[0].find("closing refused"), std::string::npos) << said[0];
    // The state lets go of its row id although the close failed.
    EXPECT_EQ(State(0, 0).fLogID, -1);
}
