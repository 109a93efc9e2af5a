// The record editor against real databases through ODBC (SQLite, and PostgreSQL on a server the
// test starts) and over our remote SQLite server (its file made through ODBC): the report window and its slots, rows loaded into slots, and saves that insert,
// update, skip and log history in one transaction that a failure rolls back.
#include "reporthelpers/recordeditor/RecordEdit.h"
#include "outside/sqliteserver/SqliteServer.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/SqlConnection.h"
#include "shared/services/db/tests/PostgresServer.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace recordeditor;

namespace {

// PostgreSQL keeps unquoted names in lower case; the editor uses the catalog's spelling.
std::string Upper(std::string s) {
    // The cast matters: toupper on a negative char is undefined, and the messages passed through
    // here hold multi-byte Japanese text.
    for (char &c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Text(TDateTime t) {
    return DateTimeToText(t);
}

// A stored time as its date-time text: the remote server keeps times as day numbers.
std::string StoredTime(const std::string &field) {
    // A plain number such as "41844.5" is read by strtod to its end and taken as a day number. In
    // "2014/12/31 23:59:59" strtod stops at the first separator, so the text branch applies.
    char *end = nullptr;
    const double day = std::strtod(field.c_str(), &end);
    // Empty text needs its own test, because strtod would stop at its terminating zero and it
    // would pass for a number. The first 19 characters are the length of a date and time down to
    // the second, which cuts a fraction off.
    return !field.empty() && *end == '\0' ? DateTimeToText(day) : field.substr(0, 19);
}

TEST(ReportWindow, FollowsTheSettingAndTheDate) {
    TRepSetting rep;
    rep.ReportHourOffs = 1;
    rep.ReportMiniOffs = 30;
    rep.QueryLength = 1;
    rep.DailyAddHour = 2;
    TDateTime start, end;
    // The time part of the given date (0.7 of a day) has no influence. The start is the day plus
    // 1:30, and the end is that plus one day of QueryLength and two hours of DailyAddHour, which
    // gives 03:30 on the 25th.
    ReportWindow(rep, EncodeDate(2014, 7, 24) + 0.7, start, end);
    EXPECT_EQ(Text(start), "2014/07/24 01:30:00");
    EXPECT_EQ(Text(end), "2014/07/25 03:30:00");
    // An aggregate report works on whole hours: the 30 minutes of offset vanish from both ends,
    // while the hour offset and the added hours stay.
    rep.CollectType = ckAggregate;
    ReportWindow(rep, EncodeDate(2014, 7, 24), start, end);
    EXPECT_EQ(Text(start), "2014/07/24 01:00:00");
    EXPECT_EQ(Text(end), "2014/07/25 03:00:00");
    TRepSetting month;
    month.ReportType = rpMonth;
    // Day 31 does not exist in February 2015 and is held at the 28th. The end falls on March 28,
    // not 31, so it follows the shortened start.
    month.ReportDayOffs = 31;
    ReportWindow(month, EncodeDate(2015, 2, 10), start, end);
    EXPECT_EQ(Text(start), "2015/02/28 00:00:00");
    EXPECT_EQ(Text(end), "2015/03/28 00:00:00");
    TRepSetting year;
    year.ReportType = rpYear;
    year.YearReportMonth = 4;
    ReportWindow(year, EncodeDate(2015, 8, 1), start, end);
    EXPECT_EQ(Text(start), "2015/04/01 00:00:00");
    EXPECT_EQ(Text(end), "2016/04/01 00:00:00");
    // A month outside the year falls back to January instead of running over into the next year.
    year.YearReportMonth = 13;
    ReportWindow(year, EncodeDate(2015, 8, 1), start, end);
    EXPECT_EQ(Text(start), "2015/01/01 00:00:00");
    EXPECT_EQ(Text(AddMonths(EncodeDate(2015, 1, 31), 1)), "2015/02/28 00:00:00");
}

TEST(RecordEditText, NumbersRoundAndCompare) {
    // Trailing zeros go after rounding, along with a decimal point that has nothing behind it.
    // Text that is no number, the empty one included, comes back unchanged.
    EXPECT_EQ(RoundNumberText("2.50", 1), "2.5");
    EXPECT_EQ(RoundNumberText("3.000", 2), "3");
    EXPECT_EQ(RoundNumberText("1.25", 1), "1.2");
    EXPECT_EQ(RoundNumberText("abc", 1), "abc");
    EXPECT_EQ(RoundNumberText("", 1), "");
    EXPECT_TRUE(NumericTextEqual("12.5", "12.50"));
    EXPECT_FALSE(NumericTextEqual("abc", "ABC"));
    // Empty text is not zero, so a cell without a value stays distinct from one holding 0.
    EXPECT_FALSE(NumericTextEqual("", "0"));
    // Exact decimals: no digit is lost to a double, halves go to the even neighbour as written.
    EXPECT_FALSE(NumericTextEqual("9007199254740993", "9007199254740992"));
    // As doubles both texts would be the same value, so a comparison through double would call
    // them equal.
    EXPECT_FALSE(NumericTextEqual("0.10000000000000001", "0.1"));
    // Equality is by value: sign of zero, trailing zeros and exponent notation make no difference.
    EXPECT_TRUE(NumericTextEqual("-0", "0.000"));
    EXPECT_TRUE(NumericTextEqual("1e3", "1000"));
    EXPECT_EQ(RoundNumberText("12345678901234567", 0), "12345678901234567");
    EXPECT_EQ(RoundNumberText("2.675", 2), "2.68");
    EXPECT_EQ(RoundNumberText("2.665", 2), "2.66");
    // The carry runs through the nines into a new integer digit: 9.995 becomes 10.00, then loses
    // its zeros.
    EXPECT_EQ(RoundNumberText("9.995", 2), "10");
    EXPECT_EQ(RoundNumberText("0.5", 0), "0");
    // The even rule looks at the digit and not at the sign: -1.5 lies between -1 and -2, and 2 is
    // even.
    EXPECT_EQ(RoundNumberText("-1.5", 0), "-2");
    EXPECT_EQ(RoundNumberText("0.004", 2), "0");
    EXPECT_EQ(RoundNumberText("1.5e2", 0), "150");
    // The interval codes in their stored order (not sorted by length); 0 and 18 have no step.
    const int steps[] = {0, 1, 5, 10, 30, 60, 180, 360, 720, 1440, 2, 3, 4, 6, 15, 20, 120, 240, 0};
    // The table has one entry for each code from 0 to 18, in minutes. Code 5 gives 60, which is
    // why the fixture's SaveType of 5 leads to hourly slots; code 10 gives 2, although it follows
    // the 1440 of code 9.
    for (int code = 0; code <= 18; ++code)
        EXPECT_EQ(SaveTypeStep(code), steps[code]) << code;
    // A code below the table must be answered without indexing into it.
    EXPECT_EQ(SaveTypeStep(-1), 0);
}

// One database per backend, reached through a data source of its own.
class TBackend {
public:
    // The fixture deletes the derived backends through this base, and their destructors have to
    // run to take back ODBCINI and release their servers.
    virtual ~TBackend() = default;
    // When this is false the fixture skips the test before sending any SQL.
    virtual bool Ready() const = 0;
    // The base's Open connects with this text, so the tests' own statements do not depend on the
    // data source that the editor uses.
    virtual std::string ConnectionText() const = 0;
    // What the setting names as its data source.
    virtual std::string Source() const { return Dsn; }
    std::string User;
    // The driver manager keeps what it read of a data source: every database gets a name of its own.
    std::string Dsn = "KvEdit" + std::to_string(NextNumber());
    // The counter lives as long as the process, so two backends built one after the other in the
    // same run get different names.
    static int NextNumber() {
        static int n = 0;
        return ++n;
    }
    // As a base member the folder exists before the derived constructors write odbc.ini into it,
    // and it outlives the servers that derived classes hold as members.
    TTempFolder Temp;

    // The database as the editor's road reaches it.
    virtual std::unique_ptr<TAbstractSQL> Open() const {
        // Each call gives a new connection that the caller owns. Statements sent by a test
        // therefore run outside the editor's connection and see what it has committed.
        auto db = std::make_unique<TLocalODBC>();
        db->Connect(ConnectionText());
        return db;
    }
    // Runs one statement on a connection of its own. The ASSERT macros end this helper and not the
    // calling test. The driver's error is examined on a local ODBC connection; for the remote
    // server the cast gives null and that check does not apply.
    void Sql(const std::string &sql) {
        const std::unique_ptr<TAbstractSQL> db = Open();
        ASSERT_TRUE(db->Connected());
        db->Exec(sql, 0);
        const auto *odbc = dynamic_cast<const TLocalODBC *>(db.get());
        ASSERT_FALSE(odbc && odbc->fbError) << odbc->fErrorInfo.ErrorMsg << "\n" << sql;
    }
    // Reads a whole result as text, so that one comparison covers all backends. Callers that
    // expect several rows sort them in SQL, since the order is otherwise up to the database.
    std::vector<std::vector<std::string>> Rows(const std::string &sql) {
        const std::unique_ptr<TAbstractSQL> db = Open();
        db->Exec(sql, 0);
        std::vector<std::vector<std::string>> rows;
        // Codes 0 and 1 match ODBC's SQL_SUCCESS and SQL_SUCCESS_WITH_INFO, and both bring a row.
        // Any other code ends the loop, whether the data is used up or a fetch failed.
        for (int rc = db->FetchNext(); rc == 0 || rc == 1; rc = db->FetchNext()) {
            std::vector<std::string> row;
            for (int i = 0; i < db->FieldCount(); ++i)
                row.push_back(db->FieldString(i));
            rows.push_back(row);
        }
        return rows;
    }
};

class TSqliteBackend : public TBackend {
public:
    // ODBCINI points the driver manager at a private file, so the machine's own data sources stay
    // out of play. The variable belongs to the process, hence one backend lives at a time. The
    // database file need not exist yet, as SQLite creates it on connecting.
    TSqliteBackend() {
        Temp.Write("odbc.ini", "[" + Dsn + "]\nDriver=SQLite3\nDatabase=" + Temp.File("edit.db") + "\n");
        setenv("ODBCINI", Temp.File("odbc.ini").c_str(), 1);
    }
    // Without this the next test would inherit a path into a folder that has been removed.
    ~TSqliteBackend() override { unsetenv("ODBCINI"); }
    bool Ready() const override { return true; }
    std::string ConnectionText() const override { return "DRIVER=SQLite3;Database=" + Temp.File("edit.db"); }
};

// The same file as the SQLite backend's, read and written by the editor over the remote server.
class TRemoteSqliteBackend : public TSqliteBackend {
public:
    // The base class is built first, so the folder and its odbc.ini exist by the time the server
    // is given its path.
    TRemoteSqliteBackend() : Server(Temp.File("edit.db")) {
        // The qualified call goes round this class's own Open, which would try to reach the server
        // before it has started.
        TSqliteBackend::Open()->Exec("CREATE TABLE KvMade (X integer)", 0); // the server opens a file that exists
        // Port 0 lets the system choose a free port, so parallel runs do not collide. The real
        // number is read from Server.Port() afterwards.
        Server.Start("127.0.0.1", 0);
    }
    // Through the server, which keeps "#...#" times as day numbers.
    std::unique_ptr<TAbstractSQL> Open() const override { return CreateSQLConnection(Source(), "", ""); }
    bool Ready() const override { return Server.Port() > 0; }
    // The port is known once the constructor has started the server. The fixture puts this same
    // text into the setting, so editor and tests meet the same server.
    std::string Source() const override { return "*127.0.0.1:" + std::to_string(Server.Port()); }
    TSqliteServer Server;
};

class TPostgresBackend : public TBackend {
public:
    // Server is a member and thus already constructed when this body runs, which is what makes its
    // port available for odbc.ini.
    TPostgresBackend() {
        User = "postgres";
        Temp.Write("odbc.ini", "[" + Dsn + "]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=" +
                                   std::to_string(Server.Port()) + "\nDatabase=postgres\nUsername=postgres\n");
        setenv("ODBCINI", Temp.File("odbc.ini").c_str(), 1);
    }
    ~TPostgresBackend() override { unsetenv("ODBCINI"); }
    bool Ready() const override { return Server.Started(); }
    std::string ConnectionText() const override { return Server.ConnectionText(); }
    TPostgresServer Server;
};

// Each TEST_P runs once per backend name. All of them start from the same four records and an
// hourly setting for July 24, 2014, and change only what they are about.
class RecordEditDb : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override {
        if (std::string(GetParam()) == "postgresql")
            Db = std::make_unique<TPostgresBackend>();
        else if (std::string(GetParam()) == "remote")
            Db = std::make_unique<TRemoteSqliteBackend>();
        else
            Db = std::make_unique<TSqliteBackend>();
        // A skip leaves SetUp at once, and the test body does not run either.
        if (!Db->Ready())
            GTEST_SKIP() << "the " << GetParam() << " backend could not be started here";
        Db->Sql("CREATE TABLE DATA1 (TIME timestamp, V1 varchar(40), V2 varchar(40))");
        Db->Sql(
            "CREATE TABLE HIST (KvDBEDIT_DATE timestamp, KvDBEDIT_CLIENT varchar(80), KvDBEDIT_USERNAME varchar(80), "
            "KvDBEDIT_TABLE varchar(80), KvDBEDIT_KIND varchar(10), KvDBEDIT_TDATE timestamp, "
            "KvDBEDIT_COLUMN varchar(80), KvDBEDIT_OLDVALUE varchar(80), KvDBEDIT_NEWVALUE varchar(80), "
            "KvDBEDIT_REASON varchar(80))");
        // The first two records share the 10:00 slot, the third sits exactly on a slot, and the
        // fourth lies on the end of the window, which no longer belongs to the day.
        Db->Sql("INSERT INTO DATA1 VALUES (#2014/07/24 10:00:05#, '12.5', 'abc')");
        Db->Sql("INSERT INTO DATA1 VALUES (#2014/07/24 10:00:30#, '99', 'dropped')");
        Db->Sql("INSERT INTO DATA1 VALUES (#2014/07/24 11:00:00#, '1', 'x')");
        Db->Sql("INSERT INTO DATA1 VALUES (#2014/07/25 00:00:00#, '7', 'next day')");
        Edit.fRep.strODBCName = Db->Source();
        Edit.fRep.strODBCUid = Db->User;
        Edit.fRep.strHistTable = "HIST";
        TTableInfo &t = Edit.fRep.TableInfoArray[0];
        t.strTableName = "DATA1";
        t.strTableCol = "TIME,V1,V2";
        t.strColDispName = "時刻,値1,値2";
        // Code 5 means a step of 60 minutes, so one day gives 24 slots and the index into Grid is
        // the hour.
        t.SaveType = 5;
        // With the record limit off, the slots and not MaxRecord decide how many rows the grid
        // has.
        t.bMaxEnabled = false;
        Edit.fTable = 0;
        Edit.fDate = EncodeDate(2014, 7, 24);
        Edit.fstrClient = "pc1";
        Edit.fstrUser = "kato";
        // The apostrophe is deliberate: the history has to keep it as it is on every backend.
        Edit.fstrReason = "it's wrong";
        Edit.OnError = [this](const std::string &m) { Errors.push_back(m); };
        Edit.OnWarning = [this](const std::string &m) { Warnings.push_back(m); };
        // A question is recorded among the errors as well, so a test can read its text, and is
        // answered with the current value of Confirm.
        Edit.OnConfirm = [this](const std::string &m) {
            Errors.push_back(m);
            return Confirm;
        };
    }
    // Declared before Edit and therefore destroyed after it: the database and its server outlast
    // the editor that uses them.
    std::unique_ptr<TBackend> Db;
    TRecordEdit Edit;
    std::vector<std::string> Errors, Warnings;
    // The default declines, so a test that wants a save to go on after a question has to say so.
    bool Confirm = false;
};

TEST_P(RecordEditDb, LoadsSlotsAndSavesTheDifferences) {
    ASSERT_TRUE(Edit.LoadTableData()) << (Errors.empty() ? "" : Errors[0]);
    ASSERT_EQ(Edit.Grid.size(), 24u);
    EXPECT_EQ(Edit.fColInfo[1].strDispName, "値1");
    // A slot without a record still shows its own time, and its value cells are empty.
    EXPECT_EQ(Edit.Grid[0], (std::vector<std::string>{"2014/07/24 00:00:00", "", ""}));
    // The record at 10:00:05 fills the 10:00 slot and gives it its time; the one at 10:00:30 is dropped.
    EXPECT_EQ(Edit.Grid[10], (std::vector<std::string>{"2014/07/24 10:00:05", "12.5", "abc"}));
    EXPECT_EQ(Edit.Grid[11], (std::vector<std::string>{"2014/07/24 11:00:00", "1", "x"}));

    Edit.Grid[10][1] = "12.50";     // numerically equal: not written
    Edit.Grid[10][2] = "ABC";       // written
    Edit.Grid[11][1] = "";          // cleared: NULL
    Edit.Grid[11][2] = "q'uote";    // quotes travel as they are
    Edit.Grid[3][1] = "5";          // an empty slot typed in: inserted
    Edit.Grid[4][0] = "not a time"; // skipped silently
    Edit.Grid[4][1] = "8";
    // A record that appears in an empty slot after the search is not overwritten.
    Db->Sql("INSERT INTO DATA1 VALUES (#2014/07/24 05:00:00#, 'late', '')");
    // The slot was empty when the grid was loaded, so the editor can learn of the other record
    // only while it saves.
    Edit.Grid[5][1] = "mine";
    ASSERT_TRUE(Edit.SaveData()) << (Errors.empty() ? "" : Errors[0]);
    // V1 still reads 12.5 and not 12.50, which shows that the numerically equal cell was left
    // alone.
    EXPECT_EQ(Db->Rows("SELECT V1, V2 FROM DATA1 WHERE V2 = 'ABC'"),
              (std::vector<std::vector<std::string>>{{"12.5", "ABC"}}));
    EXPECT_EQ(Db->Rows("SELECT V1, V2 FROM DATA1 WHERE V2 = 'q''uote'"),
              (std::vector<std::vector<std::string>>{{"", "q'uote"}}));
    EXPECT_EQ(Db->Rows("SELECT V1 FROM DATA1 WHERE V1 = '5'").size(), 1u);
    EXPECT_EQ(Db->Rows("SELECT V1 FROM DATA1 WHERE V1 = '8' OR V1 = 'mine'").size(), 0u);
    // Only the occupied 05:00 slot warns; the row with the unreadable time is passed over without
    // a message.
    ASSERT_EQ(Warnings.size(), 1u);
    EXPECT_NE(Warnings[0].find("2014/07/24 05:00:00"), std::string::npos);
    auto history = Db->Rows("SELECT KvDBEDIT_KIND, KvDBEDIT_COLUMN, KvDBEDIT_OLDVALUE, KvDBEDIT_NEWVALUE, "
                            "KvDBEDIT_CLIENT, KvDBEDIT_USERNAME, KvDBEDIT_REASON, KvDBEDIT_TABLE FROM HIST "
                            "ORDER BY KvDBEDIT_KIND, KvDBEDIT_COLUMN, KvDBEDIT_NEWVALUE");
    // Column and table names come in the catalog's spelling, lower case on PostgreSQL, and are
    // brought to one form before comparing.
    for (auto &row : history) {
        row[1] = Upper(row[1]);
        row[7] = Upper(row[7]);
    }
    // One entry per changed cell: the inserted row logs V1 but not its empty V2, and neither 12.50
    // nor the two skipped rows leave a trace.
    EXPECT_EQ(history, (std::vector<std::vector<std::string>>{
                           {"INSERT", "V1", "", "5", "pc1", "kato", "it's wrong", "DATA1"},
                           {"UPDATE", "V1", "1", "", "pc1", "kato", "it's wrong", "DATA1"},
                           {"UPDATE", "V2", "abc", "ABC", "pc1", "kato", "it's wrong", "DATA1"},
                           {"UPDATE", "V2", "x", "q'uote", "pc1", "kato", "it's wrong", "DATA1"}}));
}

TEST_P(RecordEditDb, ARecordAtMidnightFillsTheDaysFirstSlot) {
    // Written as text without a fraction, as SQLite keeps what it is given; the remote server's
    // tables keep day numbers.
    const bool remote = std::string(GetParam()) == "remote";
    // 41844 is the day number of July 24, 2014; having no fraction, it stands for midnight.
    Db->Sql(std::string("INSERT INTO DATA1 VALUES (") + (remote ? "41844" : "'2014-07-24 00:00:00'") +
            ", '3', 'midnight')");
    ASSERT_TRUE(Edit.LoadTableData()) << (Errors.empty() ? "" : Errors[0]);
    ASSERT_EQ(Edit.Grid.size(), 24u);
    EXPECT_EQ(Edit.Grid[0], (std::vector<std::string>{"2014/07/24 00:00:00", "3", "midnight"}));
    EXPECT_EQ(Edit.Grid[23], (std::vector<std::string>{"2014/07/24 23:00:00", "", ""})) << "the next day's 00:00";
    if (std::string(GetParam()) != "sqlite")
        return;
    // A time column declared as text gives its date-times, not 0.
    Db->Sql("CREATE TABLE DATA2 (TIME text, V1 varchar(40), V2 varchar(40))");
    // The rows test both ends of the window and a fraction: midnight belongs to slot 0, half a
    // second past ten shows as 10:00:00, and the next midnight stays out.
    Db->Sql("INSERT INTO DATA2 VALUES ('2014-07-24 00:00:00', 'a', 'b'), ('2014-07-24 10:00:00.5', 'c', 'd'), "
            "('2014-07-25 00:00:00', 'e', 'f')");
    Edit.fRep.TableInfoArray[0].strTableName = "DATA2";
    ASSERT_TRUE(Edit.LoadTableData()) << (Errors.empty() ? "" : Errors[0]);
    ASSERT_EQ(Edit.Grid.size(), 24u);
    EXPECT_EQ(Edit.Grid[0], (std::vector<std::string>{"2014/07/24 00:00:00", "a", "b"}));
    EXPECT_EQ(Edit.Grid[10], (std::vector<std::string>{"2014/07/24 10:00:00", "c", "d"}));
    EXPECT_EQ(Edit.Grid[23][1], "");
}

TEST_P(RecordEditDb, AFailedSaveLeavesTheTableAsItWas) {
    ASSERT_TRUE(Edit.LoadTableData());
    // One update and one insert are pending, so the rollback has to cover both kinds of write.
    Edit.Grid[10][2] = "changed";
    Edit.Grid[2][1] = "new";
    // The history table refuses its rows: the whole save is undone.
    Db->Sql("DROP TABLE HIST");
    // The table exists again under its name but lacks the columns, so the save gets past the
    // question about an absent table and fails while writing.
    Db->Sql("CREATE TABLE HIST (KvDBEDIT_DATE timestamp)");
    EXPECT_FALSE(Edit.SaveData());
    ASSERT_FALSE(Errors.empty());
    EXPECT_EQ(Db->Rows("SELECT V2 FROM DATA1 WHERE V2 = 'changed' OR V1 = 'new'").size(), 0u);
    EXPECT_EQ(Db->Rows("SELECT V2 FROM DATA1 WHERE V2 = 'abc'").size(), 1u);
}

TEST_P(RecordEditDb, AMissingHistoryTableIsAskedFor) {
    // Loading does not need the history table; its absence comes up when saving.
    Edit.fRep.strHistTable = "NOHIST";
    ASSERT_TRUE(Edit.LoadTableData());
    Edit.Grid[10][2] = "changed";
    Confirm = false;
    EXPECT_FALSE(Edit.SaveData());
    EXPECT_EQ(Db->Rows("SELECT V2 FROM DATA1 WHERE V2 = 'changed'").size(), 0u);
    // The edit is still in the grid after the refusal, so the second save succeeds without a new
    // load.
    Confirm = true;
    EXPECT_TRUE(Edit.SaveData());
    EXPECT_EQ(Db->Rows("SELECT V2 FROM DATA1 WHERE V2 = 'changed'").size(), 1u);
    EXPECT_NE(Errors[0].find("NOHIST"), std::string::npos);
}

TEST_P(RecordEditDb, SettingsThatNameNothingAreRefused) {
    Edit.fRep.TableInfoArray[0].strTableCol = "TIME";
    EXPECT_FALSE(Edit.LoadTableData());
    // The quotes keep this together as one column name. It is looked up among the table's columns
    // and refused there, and the count of four records below shows that it never ran as SQL.
    Edit.fRep.TableInfoArray[0].strTableCol = "TIME,V1,\"V2; DROP TABLE DATA1\"";
    EXPECT_FALSE(Edit.LoadTableData());
    Edit.fRep.TableInfoArray[0].strTableName = "NOPE";
    EXPECT_FALSE(Edit.LoadTableData());
    Edit.fRep.strODBCName.clear();
    EXPECT_FALSE(Edit.LoadTableData());
    // The table and column names inside the messages vary in case between backends.
    for (std::string &e : Errors)
        e = Upper(e);
    EXPECT_EQ(Errors,
              (std::vector<std::string>{"列選択されていません", "列 V2; DROP TABLE DATA1 がテーブル DATA1 にありません",
                                        "テーブル NOPE が存在しません", Upper("DB設定が行われていません")}));
    EXPECT_EQ(Db->Rows("SELECT V1 FROM DATA1").size(), 4u);
    // A data source that does not answer is said with the driver's reason.
    Edit.fRep.strODBCName = "KvNoSuchSource";
    EXPECT_FALSE(Edit.LoadTableData());
    // rfind with position 0 tests the beginning of the text: the fixed message first, then the
    // data source, then the driver's words.
    EXPECT_EQ(Edit.LastError.rfind("DB接続に失敗しました\r\nKvNoSuchSource\r\n", 0), 0u) << Edit.LastError;
    EXPECT_NE(Edit.LastError.find("Data source name not found"), std::string::npos) << Edit.LastError;
    // Without an interval rows are loaded one by one up to the record limit.
    Edit.fRep.strODBCName = Db->Source();
    // The fresh entry drops both the hourly interval and the switched-off record limit of the
    // fixture.
    Edit.fRep.TableInfoArray[0] = TTableInfo{};
    Edit.fRep.TableInfoArray[0].strTableName = "DATA1";
    Edit.fRep.TableInfoArray[0].strTableCol = "TIME V1 V2";
    Edit.fRep.TableInfoArray[0].MaxRecord = 2;
    // Two days take in all four records, so the two rows in the grid are the work of MaxRecord.
    Edit.fRep.QueryLength = 2;
    ASSERT_TRUE(Edit.LoadTableData());
    EXPECT_EQ(Edit.Grid.size(), 2u);
}

TEST_P(RecordEditDb, ASaveFindsItsRecordHoweverTheBackEndKeepsItsTime) {
    // Written by others: without a fraction, and with one (the remote server's day numbers).
    const bool remote = std::string(GetParam()) == "remote";
    Db->Sql(std::string("INSERT INTO DATA1 VALUES (") + (remote ? "41844.5" : "'2014-07-24 12:00:00'") +
            ", 'plain', '')");
    // The fraction .541669560185 of a day is 13:00:00.25, the same moment as the text form.
    Db->Sql(std::string("INSERT INTO DATA1 VALUES (") +
            (remote ? "41844.541669560185" : "'2014-07-24 13:00:00.250'") + ", 'fraction', '')");
    ASSERT_TRUE(Edit.LoadTableData()) << (Errors.empty() ? "" : Errors[0]);
    ASSERT_EQ(Edit.Grid[12][1], "plain");
    ASSERT_EQ(Edit.Grid[13][1], "fraction");
    // To update these records the save must match times that are stored with, or without, a
    // fraction; comparing against a single spelling would miss one of them.
    Edit.Grid[12][2] = "p";
    Edit.Grid[13][2] = "f";
    ASSERT_TRUE(Edit.SaveData()) << (Errors.empty() ? "" : Errors[0]);
    EXPECT_EQ(Db->Rows("SELECT V1, V2 FROM DATA1 WHERE V1 = 'plain' OR V1 = 'fraction' ORDER BY V1"),
              (std::vector<std::vector<std::string>>{{"fraction", "f"}, {"plain", "p"}}));
    // Four records from the fixture and two from here: both saves were updates, and nothing was
    // inserted beside the originals.
    EXPECT_EQ(Db->Rows("SELECT V1 FROM DATA1").size(), 6u);
}

TEST_P(RecordEditDb, AFilterWithAnOrStaysInsideTheWindowAndTheRecord) {
    // AND binds tighter than OR. Unless the filter is bracketed, its second half would stand apart
    // from the time condition and bring in the record of the next day.
    Edit.fRep.TableInfoArray[0].strFilter = "V2 = 'abc' OR V2 = 'next day'";
    ASSERT_TRUE(Edit.LoadTableData()) << (Errors.empty() ? "" : Errors[0]);
    EXPECT_EQ(Edit.Grid[10][2], "abc");
    EXPECT_EQ(Edit.Grid[11][2], "") << "the filter leaves 11:00 out";
    Edit.Grid[10][1] = "13";
    ASSERT_TRUE(Edit.SaveData()) << (Errors.empty() ? "" : Errors[0]);
    // The same holds for the update: an unbracketed filter would write 13 into this record too,
    // where 7 has to remain.
    EXPECT_EQ(Db->Rows("SELECT V1 FROM DATA1 WHERE V2 = 'next day'"), (std::vector<std::vector<std::string>>{{"7"}}));
    EXPECT_EQ(Db->Rows("SELECT V1 FROM DATA1 WHERE V2 = 'abc'"), (std::vector<std::vector<std::string>>{{"13"}}));
}

TEST_P(RecordEditDb, RecordsThatShareTheirTimeAreNotUpdatedTogether) {
    Db->Sql("INSERT INTO DATA1 VALUES (#2014/07/24 14:00:00#, 'first', '')");
    Db->Sql("INSERT INTO DATA1 VALUES (#2014/07/24 14:00:00#, 'second', '')");
    ASSERT_TRUE(Edit.LoadTableData());
    Edit.Grid[11][2] = "kept";
    ASSERT_TRUE(Edit.SaveData()) << "an untouched pair blocks nothing";
    // Both records at 14:00 match the edited slot, so the editor cannot tell which one is meant
    // and refuses the whole save, including the change to 11:00.
    Edit.Grid[14][1] = "both?";
    Edit.Grid[11][2] = "undone";
    EXPECT_FALSE(Edit.SaveData());
    ASSERT_FALSE(Errors.empty());
    EXPECT_EQ(Errors.back(), "日時 2014/07/24 14:00:00 のレコードが複数あるため更新できません");
    EXPECT_EQ(Edit.LastError, Errors.back());
    EXPECT_EQ(Db->Rows("SELECT V1 FROM DATA1 WHERE V1 = 'both?' OR V2 = 'undone'").size(), 0u);
    // The earlier save was committed on its own and is not touched by the later rollback.
    EXPECT_EQ(Db->Rows("SELECT V2 FROM DATA1 WHERE V2 = 'kept'").size(), 1u);
}

TEST_P(RecordEditDb, AValueShownRoundedIsNotWrittenBackRounded) {
    Db->Sql("INSERT INTO DATA1 VALUES (#2014/07/24 15:00:00#, '1.25', 'a')");
    Edit.fRep.DecimalDigits = 1;
    ASSERT_TRUE(Edit.LoadTableData());
    ASSERT_EQ(Edit.Grid[15], (std::vector<std::string>{"2014/07/24 15:00:00", "1.2", "a"}));
    // Only V2 is edited. V1 shows 1.2 while 1.25 is stored, and that difference must not count as
    // an edit.
    Edit.Grid[15][2] = "b";
    ASSERT_TRUE(Edit.SaveData()) << (Errors.empty() ? "" : Errors[0]);
    EXPECT_EQ(Db->Rows("SELECT V1, V2 FROM DATA1 WHERE V2 = 'b'"),
              (std::vector<std::vector<std::string>>{{"1.25", "b"}}));
    ASSERT_EQ(Edit.History().size(), 1u);
    EXPECT_EQ(Upper(Edit.History()[0].strColumn), "V2");
    // Typed in, the value is written with the setting's decimals.
    ASSERT_TRUE(Edit.LoadTableData());
    Edit.Grid[15][1] = "1.36";
    ASSERT_TRUE(Edit.SaveData());
    EXPECT_EQ(Db->Rows("SELECT V1 FROM DATA1 WHERE V2 = 'b'"), (std::vector<std::vector<std::string>>{{"1.4"}}));
}

TEST_P(RecordEditDb, ADateThatDoesNotReadRefusesTheSaveInsteadOfClearingTheStoredOne) {
    Db->Sql("CREATE TABLE DATA3 (TIME timestamp, V1 varchar(40), DONE timestamp)");
    Db->Sql("INSERT INTO DATA3 VALUES (#2014/07/24 10:00:00#, 'a', #2014/12/31 23:59:59#)");
    TTableInfo &t = Edit.fRep.TableInfoArray[0];
    t.strTableName = "DATA3";
    t.strTableCol = "TIME,V1,DONE";
    // The flags follow the column order: TIME and DONE are date-times, V1 is not.
    t.strColDateType = "1,0,1";
    ASSERT_TRUE(Edit.LoadTableData()) << (Errors.empty() ? "" : Errors[0]);
    ASSERT_EQ(Edit.Grid[10], (std::vector<std::string>{"2014/07/24 10:00:00", "a", "2014/12/31 23:59:59"}));
    // A month that does not exist, February 29 outside a leap year, and hour 24: each looks like a
    // date but names no valid time.
    for (const char *typo : {"2014/13/01", "2015/02/29 00:00:00", "2014/12/31 24:00:00"}) {
        Edit.Grid[10][1] = "b";
        Edit.Grid[10][2] = typo;
        // The typo also goes into a new row, so the refusal is tried with an update and an insert
        // pending together.
        Edit.Grid[3][1] = "new";
        Edit.Grid[3][2] = typo;
        EXPECT_FALSE(Edit.SaveData()) << typo;
        EXPECT_EQ(Edit.LastError, Edit.fColumns[2] + " の \"" + typo + "\" は日時ではありません");
    }
    // Neither the readable edit "b" nor the new row got through; a bad date stops the whole save
    // and not just its own cell.
    auto rows = Db->Rows("SELECT V1, DONE FROM DATA3 ORDER BY TIME");
    for (auto &row : rows)
        row[1] = StoredTime(row[1]);
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"a", "2014/12/31 23:59:59"}}));
    // The first moment of a year is written as it is.
    Edit.Grid[10][2] = "2015/01/01 00:00:00";
    // Both rows still hold the V1 texts from the last turn of the loop, so correcting the dates is
    // enough for the save to pass.
    Edit.Grid[3][2] = "2016/12/31 23:59:59";
    ASSERT_TRUE(Edit.SaveData()) << Edit.LastError;
    rows = Db->Rows("SELECT V1, DONE FROM DATA3 ORDER BY TIME");
    for (auto &row : rows)
        row[1] = StoredTime(row[1]);
    EXPECT_EQ(rows,
              (std::vector<std::vector<std::string>>{{"new", "2016/12/31 23:59:59"}, {"b", "2015/01/01 00:00:00"}}));
}

TEST_P(RecordEditDb, HistoryCarriesTheSaveTimeAndOldEntriesArePurged) {
    // A fixed clock makes the purge limit and the logged time predictable.
    Edit.Clock = [] { return EncodeDate(2015, 3, 31) + 14.0 / 24; };
    // Thirty days before March 31 is March 1, counted in whole days: the entry at 00:00:00 stays
    // although the save is at 14:00, and the one a second earlier goes.
    Edit.fRep.HistTablePeriod = 30;
    Db->Sql("INSERT INTO HIST (KvDBEDIT_DATE, KvDBEDIT_COLUMN) VALUES (#2015/02/28 23:59:59#, 'old')");
    Db->Sql("INSERT INTO HIST (KvDBEDIT_DATE, KvDBEDIT_COLUMN) VALUES (#2015/03/01 00:00:00#, 'kept')");
    ASSERT_TRUE(Edit.LoadTableData());
    Edit.Grid[10][2] = "new";
    ASSERT_TRUE(Edit.SaveData()) << (Errors.empty() ? "" : Errors[0]);
    auto rows = Db->Rows("SELECT KvDBEDIT_DATE, KvDBEDIT_COLUMN, KvDBEDIT_TDATE FROM HIST ORDER BY KvDBEDIT_DATE");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1], "kept");
    EXPECT_EQ(StoredTime(rows[1][0]), "2015/03/31 14:00:00");
    EXPECT_EQ(Upper(rows[1][1]), "V2");
    // The entry names the record by its stored time, 10:00:05, and not by the 10:00 slot it was
    // shown in.
    EXPECT_EQ(StoredTime(rows[1][2]), "2014/07/24 10:00:05");
}

// SetUp compares these names; a name it does not know would run as plain SQLite.
INSTANTIATE_TEST_SUITE_P(Backends, RecordEditDb, ::testing::Values("sqlite", "remote", "postgresql"));

} // namespace
