// The alarm log writers against real databases: the year's ID range, quotes in lot names, the
// purge by age, table names checked against the catalogue, and the same rows over ODBC (SQLite
// and PostgreSQL) and the remote SQLite server.
#include "ChartTestSupport.h"

#include "outside/sqliteserver/SqliteServer.h"
#include "platform/system/MessageBox.h"
#include "platform/system/ProblemReport.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/tests/PostgresServer.h"
#include "spc/controlchart/panel/SpcAlarmLog.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Start of the ID range for 2031; the first ID given is one above it.
constexpr long long KBase2031 = 31LL * 10000000;

// Gives each test its own SQLite file with an empty alarm table. Source is built from Temp and has
// to be declared after it. TSpcAlarmLog keeps a reference to DB, so a test may change the settings
// after it has made the log.
class AlarmLog : public ::testing::Test {
protected:
    void SetUp() override {
        // Messages are recorded across tests; without the clearing, the counts below could include
        // those of an earlier test.
        ClearRecordedMessages();
        Source.Shell(KAlarmTableDDL);
        DB.DSN = Source.Dsn();
    }
    std::string Ids() { return Source.Shell("select ID from KP_Alarm_Log order by ID;"); }
    TTempFolder Temp;
    TSqliteDataSource Source{Temp};
    TAlarmEventDB DB;
    // A time-axis row at 09:00, while the tests pass 10:00 as the current time, so E_DATE shows
    // which of the two was stored.
    TAlarmRowContext Row{false, At2031(9, 0), "", "T", "U"};
};

} // namespace

TEST_F(AlarmLog, IdsRunWithinTheYearOfInsertion) {
    TSpcAlarmLog log(DB, 0);
    const TDateTime now = At2031(10, 0);
    EXPECT_EQ(log.InsertAlarmLog(KAlarmChartX, 1, "c", Row, now), KBase2031 + 1);
    // Leaves a gap in the IDs: the next one follows the maximum, not the number of rows.
    Source.Shell("insert into KP_Alarm_Log (ID) values (" + std::to_string(KBase2031 + 41) + ");");
    EXPECT_EQ(log.InsertAlarmLog(KAlarmChartX, 1, "c", Row, now), KBase2031 + 42);
    EXPECT_EQ(log.SelectMaxAlarmID(), KBase2031 + 42);

    Source.Shell("delete from KP_Alarm_Log; insert into KP_Alarm_Log (ID) values (300000007);");
    EXPECT_EQ(log.InsertAlarmLog(KAlarmChartS, 2, "c", Row, now), KBase2031 + 1); // rows of 2030

    // The year's last id is still given; past it the insert fails.
    Source.Shell("insert into KP_Alarm_Log (ID) values (" + std::to_string(KBase2031 + 9999998) + ");");
    EXPECT_EQ(log.InsertAlarmLog(KAlarmChartR, 3, "c", Row, now), KBase2031 + 9999999);
    EXPECT_TRUE(RecordedMessages().empty());
    // The next ID would be 320,000,000, past the range. A single message is expected because an ID
    // of 0 ends the insert loop at once instead of trying again.
    EXPECT_EQ(log.InsertAlarmLog(KAlarmChartR, 3, "c", Row, now), 0);
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Text, "AlarmTable Over Frow : ");
    EXPECT_EQ(Ids(), "300000007\n310000001\n319999998\n319999999\n");
}

// The lot holds both kinds of quotes and the text of a statement. It has to come back unchanged as
// a value, and the table has to be there afterwards.
TEST_F(AlarmLog, RowsHoldWhatTheChartPassesAndQuotesStay) {
    DB.bExAlarm = true;
    TSpcAlarmLog log(DB, 0);
    const TAlarmRowContext lot{true, 0, "L'01\"; drop table KP_Alarm_Log; --", "Boiler 'A'", "kPa"};
    const double id = log.InsertAlarmLog(KAlarmChartS, 7, "it's rule 7", lot, At2031(10, 0));
    ASSERT_GT(id, 0);
    EXPECT_EQ(Source.Shell("select E_STR, c_type, ERROR_CODE, ERROR_CMT, e_type, CONFIRM, TITLE, UNIT from "
                           "KP_Alarm_Log;"),
              "L'01\"; drop table KP_Alarm_Log; --|s|7|it's rule 7|1|0|Boiler 'A'|kPa\n");
    // The closing changes e_type from 1 to 2 and stores the lot at which the alarm ended together
    // with the time passed in.
    log.UpdateAlarmLog("L'02", id, true, At2031(10, 5));
    EXPECT_EQ(Source.Shell("select e_type, R_STR, substr(R_DATE, 1, 16) from KP_Alarm_Log;"),
              "2|L'02|2031-01-05 10:05\n");
    // Time axis: the subgroup's time, no lot, no extended columns.
    DB.bExAlarm = false;
    log.InsertAlarmLog(KAlarmChartX, 1, "", Row, At2031(10, 0));
    EXPECT_EQ(Source.Shell("select substr(E_DATE, 1, 16), E_STR is null, TITLE is null from KP_Alarm_Log "
                           "where c_type = 'x';"),
              "2031-01-05 09:00|1|1\n");
}

// 31 days before 5 January 10:00 is 5 December 10:00. Row 2 lies exactly there and stays, row 3 is
// one second older and goes.
TEST_F(AlarmLog, PurgeKeepsRowsAtTheLimit) {
    Source.Shell("insert into KP_Alarm_Log (ID, E_DATE) values (1, '2031-01-05 10:00:00.000'), "
                 "(2, '2030-12-05 10:00:00.000'), (3, '2030-12-05 09:59:59.000');"
                 "create table KP_Event_Log (ID integer, ETIME timestamp);"
                 "insert into KP_Event_Log values (1, '2030-12-04 09:59:59.000'), (2, '2031-01-01 00:00:00.000');");
    TSpcAlarmLog log(DB, 0);
    const TDateTime now = At2031(10, 0);
    log.DeleteDBLog("KP_Alarm_Log", 0, now - 31); // 31 days kept
    EXPECT_EQ(Ids(), "1\n2\n");
    // Flag 1 compares ETIME, the event table's date column. The lower-case name is found in the
    // catalogue as well.
    log.DeleteDBLog("kp_event_log", 1, now - 31);
    EXPECT_EQ(Source.Shell("select ID from KP_Event_Log;"), "2\n");
}

// Neither a name with a statement attached nor an unknown one gets past the catalogue check, so
// the insert answers 0. The final list of IDs shows that only the correctly named insert left a
// row.
TEST_F(AlarmLog, TableNamesMustBeTheDatabasesOwn) {
    TSpcAlarmLog log(DB, 0);
    DB.alog_Table = "KP_Alarm_Log; delete from KP_Alarm_Log";
    EXPECT_EQ(log.InsertAlarmLog(KAlarmChartX, 1, "", Row, At2031(10, 0)), 0);
    DB.alog_Table = "NoSuchTable";
    EXPECT_EQ(log.InsertAlarmLog(KAlarmChartX, 1, "", Row, At2031(10, 0)), 0);
    log.DeleteDBLog("KP_Alarm_Log where 1=1 or ID", 0, At2031(10, 0));
    DB.alog_Table = "kp_alarm_log"; // the catalogue's spelling is used
    EXPECT_EQ(log.InsertAlarmLog(KAlarmChartX, 1, "", Row, At2031(10, 0)), KBase2031 + 1);
    EXPECT_EQ(Ids(), "310000001\n");
    // No data source: nothing is tried.
    DB.DSN.clear();
    // The empty DSN is noticed before a connection is opened.
    EXPECT_EQ(log.InsertAlarmLog(KAlarmChartX, 1, "", Row, At2031(10, 0)), 0);
}

// The failing insert goes through all its attempts but is reported once, after the loop, with the
// last error. The failed closing adds the second problem.
TEST_F(AlarmLog, AnAlarmTheLogDoesNotTakeIsSaid) {
    std::vector<std::string> problems;
    SetProblemHandler([&problems](const std::string &text) { problems.push_back(text); });
    TSpcAlarmLog log(DB, 0);
    DB.alog_Table = "NoSuchTable";
    EXPECT_EQ(log.InsertAlarmLog(KAlarmChartX, 1, "", Row, At2031(10, 0)), 0);
    log.UpdateAlarmLog("", KBase2031 + 1, false, At2031(10, 5));
    // The handler holds a reference to the local vector, so it is removed before the test ends.
    SetProblemHandler({});
    const std::string source = "data source " + DataSourceLabel(DB.DSN);
    EXPECT_EQ(problems, (std::vector<std::string>{
                            source + ": alarm not logged in NoSuchTable: no table NoSuchTable in the database",
                            source + ": alarm not closed in NoSuchTable: no table NoSuchTable in the database"}));
}

// The server works on the same file that Source reads directly, so the rows can be checked without
// going through the connection under test.
TEST_F(AlarmLog, TheRemoteServerGetsTheSameRows) {
    TSqliteServer server(Source.File());
    // Port 0 lets the system choose a free port; the log is then given the one the server reports.
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    DB.DSN = "*127.0.0.1";
    TSpcAlarmLog log(DB, server.Port());
    const TAlarmRowContext lot{true, 0, "L'9", "", ""};
    const double id = log.InsertAlarmLog(KAlarmChartR, 2, "rule 'two'", lot, At2031(10, 0));
    EXPECT_EQ(id, KBase2031 + 1);
    // The second ID shows that the maximum is read back through the server too.
    EXPECT_EQ(log.InsertAlarmLog(KAlarmChartR, 2, "", lot, At2031(10, 0)), KBase2031 + 2);
    log.UpdateAlarmLog("L'10", id, true, At2031(10, 5));
    EXPECT_EQ(Source.Shell("select ID, E_STR, c_type, ERROR_CMT, e_type, R_STR from KP_Alarm_Log order by ID;"),
              "310000001|L'9|r|rule 'two'|2|L'10\n310000002|L'9|r||1|\n");
    // The limit lies one day after the insertion time, which lot-axis rows carry as E_DATE, so
    // both rows go.
    log.DeleteDBLog("KP_Alarm_Log", 0, At2031(10, 0) + 1);
    EXPECT_EQ(Ids(), "");
}

TEST(AlarmLogPostgres, RowsWrittenAndReadBackOverODBC) {
    TPostgresServer server;
    if (!server.Started())
        GTEST_SKIP() << "no PostgreSQL server";
    TTempFolder temp;
    // Cuts the port out of the connection text, between "Port=" with its five characters and
    // ";Database": "Port=5433;Database=x" gives 5433.
    const std::string ini = "[KvSpcPg]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=" +
                            server.ConnectionText().substr(server.ConnectionText().find("Port=") + 5,
                                                           server.ConnectionText().find(";Database") -
                                                               server.ConnectionText().find("Port=") - 5) +
                            "\nDatabase=postgres\nUsername=postgres\n";
    temp.Write("odbc.ini", ini);
    setenv("ODBCINI", temp.File("odbc.ini").c_str(), 1);
    setenv("KORVANE_REGISTRY_DIR", temp.File("registry").c_str(), 1);
    {
        // The block ends this connection's life before the log opens its own.
        TLocalODBC db;
        db.Connect(server.ConnectionText());
        ASSERT_TRUE(db.Connected());
        // PostgreSQL folds unquoted names to lower case, so the catalogue holds kp_alarm_log. The
        // log has to find it under its own spelling of the name.
        db.Exec("create table KP_Alarm_Log (ID numeric(12), E_DATE timestamp, E_STR varchar(64), c_type "
                "varchar(1), ERROR_CODE integer, ERROR_CMT varchar(255), e_type integer, CONFIRM integer, TITLE "
                "varchar(255), UNIT varchar(255), R_DATE timestamp, R_STR varchar(64))",
                0);
        ASSERT_FALSE(db.fbError) << db.fErrorInfo.ErrorMsg;
    }
    TAlarmEventDB settings;
    settings.DSN = "KvSpcPg";
    settings.UID = "postgres";
    TSpcAlarmLog log(settings, 0);
    const TAlarmRowContext lot{true, 0, "L'1", "", ""};
    const double id = log.InsertAlarmLog(KAlarmChartX, 5, "五", lot, At2031(10, 0));
    EXPECT_EQ(id, KBase2031 + 1);
    EXPECT_EQ(log.InsertAlarmLog(KAlarmChartX, 6, "", lot, At2031(10, 0)), KBase2031 + 2);
    log.UpdateAlarmLog("L'2", id, true, At2031(10, 30));
    TLocalODBC db;
    db.Connect(server.ConnectionText());
    db.Exec("select ID, E_STR, c_type, ERROR_CODE, ERROR_CMT, e_type, R_STR, R_DATE from kp_alarm_log order by ID", 0);
    std::vector<std::string> rows;
    for (int f = db.FetchNext(); f == 0 || f == 1; f = db.FetchNext()) {
        std::string row;
        for (int c = 0; c < 8; ++c)
            row += (c ? "|" : "") + db.FieldString(c);
        rows.push_back(row);
    }
    ASSERT_EQ(rows.size(), 2u);
    // R_DATE is selected last so that it can be split off at the last bar and compared on its own.
    EXPECT_EQ(rows[0].substr(0, rows[0].rfind('|')), "310000001|L'1|x|5|五|2|L'2");
    // Sixteen characters end at the minutes. Slashes are turned into dashes, so either date
    // separator passes.
    std::string closed = rows[0].substr(rows[0].rfind('|') + 1, 16);
    std::replace(closed.begin(), closed.end(), '/', '-');
    EXPECT_EQ(closed, "2031-01-05 10:30");
    // The second alarm was not closed: e_type is still 1, and R_STR and R_DATE read as empty text.
    EXPECT_EQ(rows[1], "310000002|L'1|x|6||1||");
    // The variables point into the temporary folder, which is gone after this test; later tests in
    // the process must not pick them up.
    unsetenv("ODBCINI");
    unsetenv("KORVANE_REGISTRY_DIR");
}
