// The collection tick over a watched temporary folder into SQLite and PostgreSQL through ODBC
// data sources: which files are taken and in which order, the values as the data types read
// them, a bad file leaving the table unchanged and moved aside with its note, the progress mark,
// and a folder that cannot be listed stopping the collection.
#include "collect/gatherer/CollectionRun.h"

#include "outside/sqliteserver/SqliteServer.h"
#include "platform/system/CodePage.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/tests/PostgresServer.h"
#include "shared/services/secrets/PasswordProtection.h"
#include "testing/FileTimes.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A fixed local time: the files' times are set from it, never taken from the clock.
const TDateTime T0 = EncodeDate(2026, 1, 15) + EncodeTime(9, 0, 0);

TDateTime Seconds(double s) {
    return s / 86400.0;
}

std::vector<std::string> Rows(const std::string &connection, const std::string &sql) {
    TLocalODBC db;
    db.Connect(connection);
    EXPECT_TRUE(db.Connected()) << connection;
    std::vector<std::string> rows;
    db.Exec(sql, 0);
    EXPECT_FALSE(db.fbError) << db.fErrorInfo.ErrorMsg;
    while (db.FetchNext() == 0) {
        std::string row;
        for (int c = 0; c < db.FieldCount(); ++c)
            row += (c ? "|" : "") + db.FieldString(c);
        rows.push_back(row);
    }
    return rows;
}

void RunSql(const std::string &connection, const std::string &sql) {
    TLocalODBC db;
    db.Connect(connection);
    ASSERT_TRUE(db.Connected()) << connection;
    db.Exec(sql, 0);
    ASSERT_FALSE(db.fbError) << db.fErrorInfo.ErrorMsg;
}

class CollectorTest : public ::testing::Test {
protected:
    TTempFolder Temp;
    std::string Watch = Temp.File("in");
    TGathererSettings Settings;
    TCollectionRun Collector;
    std::vector<std::string> Log;
    std::vector<TDateTime> Marks;
    // The file system's time now, for the files still being written.
    TDateTime FileNow = T0 + 1;

    void SetUp() override {
        fs::create_directory(Watch);
        Settings.MonitoringFolder = Watch;
        Settings.MonitoringTarget = "LOG";
        Settings.Table = "History";
        Settings.Rows = {
            TimeFieldRow("T"), {"v", fkFloat, 1}, {"N", fkInteger, 2}, {"M", fkString, 3}, {"Unmapped", fkString, -1}};
        Collector.Clock = [] { return T0; };
        Collector.OnLog = [this](const std::string &line) { Log.push_back(line); };
        Collector.FileClock = [this] { return FileNow; };
        Collector.OnProgress = [this](const TProgressMark &mark) { Marks.push_back(mark.Time); };
    }

    void Drop(const std::string &name, const std::string &text, TDateTime at) {
        Temp.Write("in/" + name, text);
        SetWritten(Watch + "/" + name, at);
    }

    static void SetWritten(const std::string &path, TDateTime value) {
        const double seconds = std::floor(value * 86400.0 + 1e-7) / 86400.0;
        SetLastWrite(path, DateTimeToUnix(seconds), std::lround((value - seconds) * 86400.0 * 1e9));
    }

    bool Logged(const std::string &text) const {
        return std::any_of(Log.begin(), Log.end(), [&](const std::string &l) { return l.find(text) != l.npos; });
    }

    // The watched folder of the main case: three history files, one of them bad, and files
    // that are no history files or are not newer than the mark.
    void DropFiles() {
        Drop("LOG_0000000A.csv",
             "T,V,N,M\r\n2026/01/15 10:00:00,1.5,12.7,O'Neil\r\n2026/01/15 10:00:01,abc,0x10,\"#no date#, "
             "\"\"q\"\"\"\r\n",
             T0 + Seconds(10));
        Drop("log_0000000b.CSV", "\xEF\xBB\xBFT,V\nnot a date,2.25,-3,x\n", T0 + Seconds(5));
        // The second record has no M, which the table refuses: the whole file stays out.
        Drop("LOG_0000000C.csv", "T,V,N,M\n2026/01/15 11:00:00,1,1,ok\n2026/01/15 11:00:01,2,2\n", T0 + Seconds(20));
        for (const char *name : {"LOG_000000A.csv", "LOG_0000000G.csv", "LOG00000000A.csv", "LOG_0000000A.txt",
                                 "LOG_00000000A.csv", "XLOG_0000000.csv"})
            Drop(name, "T\n2026/01/15 12:00:00,9,9,no\n", T0 + Seconds(30));
        fs::create_directory(Watch + "/LOG_0000000D.csv");
        // Written within the second of the mark: already collected.
        Drop("LOG_0000000E.csv", "T\n2026/01/15 12:00:00,9,9,no\n", T0 + Seconds(0.6));
    }

    // before1900: the condition of a time before 1900 as the road stores its times.
    void CollectsEachFileWhole(const std::string &connection,
                               const std::string &before1900 = "T < {ts '1900-01-01 00:00:00'}") {
        DropFiles();
        TProgressMark mark{T0, {}};
        ASSERT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crDone) << ::testing::PrintToString(Log);
        EXPECT_EQ(Rows(connection, "select N, V, M from History order by T, N"),
                  (std::vector<std::string>{"-3|2.25|x", "12|1.5|O'Neil", "16|0|#no date#, \"q\""}));
        EXPECT_EQ(Rows(connection, "select count(*) from History where " + before1900),
                  std::vector<std::string>{"1"})
            << "a date that does not read is 1899/12/30";
        EXPECT_EQ(Marks, (std::vector<TDateTime>{T0 + Seconds(5), T0 + Seconds(10), T0 + Seconds(20)}));
        EXPECT_DOUBLE_EQ(mark.Time, T0 + Seconds(20));
        EXPECT_TRUE(Logged("File [log_0000000b.CSV] Success"));
        EXPECT_TRUE(Logged("File [LOG_0000000A.csv] Success"));
        EXPECT_TRUE(Logged("SQL Error [INSERT INTO"));
        EXPECT_TRUE(Logged("File [LOG_0000000C.csv] Fail"));
        EXPECT_EQ(Log.front().rfind("[" + DateTimeToText(T0) + "]\t", 0), 0u) << Log.front();
        // The bad file is moved aside with a note saying which line failed.
        EXPECT_FALSE(fs::exists(Watch + "/LOG_0000000C.csv"));
        EXPECT_TRUE(fs::exists(Watch + "/Failed/LOG_0000000C.csv"));
        const std::string note = Temp.Read("in/Failed/LOG_0000000C.csv.txt");
        EXPECT_NE(note.find("LOG_0000000C.csv\tline 3: "), std::string::npos) << note;

        // Nothing new: nothing taken. A file written again later is taken again in full.
        Log.clear();
        ASSERT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crDone);
        EXPECT_TRUE(Log.empty()) << ::testing::PrintToString(Log);
        SetWritten(Watch + "/LOG_0000000A.csv", T0 + Seconds(40));
        ASSERT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crDone);
        EXPECT_EQ(Rows(connection, "select count(*) from History"), std::vector<std::string>{"5"});
    }
};

TEST_F(CollectorTest, SqliteThroughOdbc) {
    const std::string db = Temp.File("history.db");
    OdbcSystemFolder().Write("odbc.ini", SqliteOdbcSource("collect_sqlite", db));
    const std::string connection = "DRIVER=SQLite3;Database=" + db;
    RunSql(connection, "create table History (T timestamp, V real, N integer, M text not null, X text)");
    Settings.DSN = "collect_sqlite";
    CollectsEachFileWhole(connection);
    // The database's own shell sees the same rows.
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/sqlite3", db, "select count(*), sum(N) from History where M <> 'ok'"}, &out), 0);
    EXPECT_EQ(out, "5|53\n");
}

// The second road of the same database: the remote SQLite server ("*HOST:PORT") takes the rows
// as the ODBC data source does, read back through ODBC from the server's own file; the server
// keeps a time as its serial, so 1899/12/30 is 0.
TEST_F(CollectorTest, SqliteThroughTheRemoteServer) {
    const std::string db = Temp.File("remote.db");
    const std::string connection = "DRIVER=SQLite3;Database=" + db;
    RunSql(connection, "create table History (T timestamp, V real, N integer, M text not null, X text)");
    TSqliteServer server(db);
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    Settings.DSN = "*127.0.0.1:" + std::to_string(server.Port());
    CollectsEachFileWhole(connection, "T = 0");
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/sqlite3", db, "select distinct typeof(T), T from History where N = 12"}, &out), 0);
    EXPECT_EQ(out, "real|46037.4166666667\n");
}

TEST_F(CollectorTest, PostgresThroughOdbc) {
    TPostgresServer server;
    ASSERT_TRUE(server.Started());
    OdbcSystemFolder().Write("odbc.ini", "[collect_pg]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=" +
                                             std::to_string(server.Port()) +
                                             "\nDatabase=postgres\nUsername=postgres\n");
    RunSql(server.ConnectionText(),
           "create table History (T timestamp, V double precision, N integer, M varchar(40) not null, X text)");
    Settings.DSN = "collect_pg";
    Settings.UID = "postgres";
    CollectsEachFileWhole(server.ConnectionText());
    EXPECT_EQ(
        Rows(server.ConnectionText(), "select to_char(T, 'YYYY-MM-DD HH24:MI:SS') from History order by T limit 2"),
        (std::vector<std::string>{"1899-12-30 00:00:00", "2026-01-15 10:00:00"}));
}

TEST_F(CollectorTest, RefusedLinesAndFoldersAndNames) {
    const std::string db = Temp.File("many.db");
    OdbcSystemFolder().Write("odbc.ini", SqliteOdbcSource("collect_many", db));
    const std::string connection = "DRIVER=SQLite3;Database=" + db;
    RunSql(connection, "create table History (T timestamp, V real, N integer, M text not null, X text)");
    RunSql(connection, "create table Many (D1 timestamp, D2 timestamp, D3 timestamp, D4 timestamp, D5 timestamp,"
                       " D6 timestamp, D7 timestamp, D8 timestamp)");
    Settings.DSN = "collect_many";
    TProgressMark mark;

    // An empty line inside a file gives no values: the file fails.
    Drop("LOG_00000001.csv", "h\n2026/01/15 10:00:00,1,1,a\n\n2026/01/15 10:00:02,1,1,b\n", T0);
    ASSERT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crDone);
    EXPECT_TRUE(Logged("File [LOG_00000001.csv] Fail"));
    EXPECT_EQ(Rows(connection, "select count(*) from History"), std::vector<std::string>{"0"});
    EXPECT_NE(Temp.Read("in/Failed/LOG_00000001.csv.txt").find("line 3: no field has a value"), std::string::npos);

    // More date-times in one line than the database layer binds.
    Settings.Table = "Many";
    Settings.Rows = {TimeFieldRow("D1")};
    for (int i = 2; i <= 8; ++i)
        Settings.Rows.push_back({"D" + std::to_string(i), fkDatetime, i - 1});
    Drop("LOG_00000002.csv", "h\n1,2,3,4,5,6,7,8\n", T0 + Seconds(1));
    ASSERT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crDone);
    EXPECT_TRUE(Logged("File [LOG_00000002.csv] Fail"));
    EXPECT_NE(Temp.Read("in/Failed/LOG_00000002.csv.txt").find("more than 7 date/time values"), std::string::npos);
    Settings.Rows.pop_back();
    Drop("LOG_00000003.csv", "h\n2026/01/15 10:00:00,,,,,,,\n", T0 + Seconds(2));
    ASSERT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crDone);
    EXPECT_TRUE(Logged("File [LOG_00000003.csv] Success"));

    // A field or table that the database does not have, or a watch folder that is gone, stops
    // the collection and leaves the files where they are.
    Drop("LOG_00000004.csv", "h\n2026/01/15 10:00:00\n", T0 + Seconds(3));
    const struct {
        const char *table, *field, *folder, *reason;
    } critical[] = {{"Many", "D1; drop table Many", "in", "フィールド名が不正です"},
                    {"Many\"; drop table Many; --", "D1", "in", "not a table name"},
                    {"Nothing", "D1", "in", "no table Nothing"},
                    {"Many", "D1", "gone", "gone"}};
    for (const auto &c : critical) {
        Log.clear();
        Settings.Table = c.table;
        Settings.Rows = {TimeFieldRow(c.field)};
        Settings.MonitoringFolder = Temp.File(c.folder);
        EXPECT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crCritical) << c.reason;
        EXPECT_TRUE(Logged("Critical Error"));
        EXPECT_TRUE(Logged(c.reason)) << ::testing::PrintToString(Log);
        EXPECT_TRUE(fs::exists(Watch + "/LOG_00000004.csv"));
    }
    EXPECT_EQ(Rows(connection, "select count(*) from Many"), std::vector<std::string>{"1"});

    // No data source, or one that does not connect: nothing happens, nothing is logged.
    Log.clear();
    Settings.DSN.clear();
    EXPECT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crIdle);
    Settings.DSN = "no_such_source";
    EXPECT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crIdle);
    EXPECT_TRUE(Log.empty());
}

// A table of its own in SQLite for the cases below.
class CollectorMarkTest : public CollectorTest {
protected:
    std::string Connection;
    void SetUp() override {
        CollectorTest::SetUp();
        const std::string db = Temp.File("mark.db");
        // A source name of each test's own: the driver manager keeps what it read of odbc.ini.
        static int made = 0;
        Settings.DSN = "collect_mark" + std::to_string(++made);
        OdbcSystemFolder().Write("odbc.ini", SqliteOdbcSource(Settings.DSN, db));
        Connection = "DRIVER=SQLite3;Database=" + db;
        RunSql(Connection, "create table History (T timestamp, V real, N integer, M text, X text)");
    }
    std::vector<std::string> Taken() { return Rows(Connection, "select M from History order by M"); }
};

TEST_F(CollectorMarkTest, FilesOfTheMarksSecondAreTakenOnceAlsoAfterTheMarkIsSaved) {
    TProgressMark mark{T0, {}};
    Drop("LOG_00000001.csv", "T,V,N,M\n2026/01/15 10:00:00,1,1,a\n", T0 + Seconds(10.10));
    ASSERT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crDone);
    // Two more in the same second, one of them written before the first was taken.
    Drop("LOG_00000002.csv", "T,V,N,M\n2026/01/15 10:00:00,1,1,b\n", T0 + Seconds(10.35));
    Drop("LOG_00000003.csv", "T,V,N,M\n2026/01/15 10:00:00,1,1,c\n", T0 + Seconds(10.05));
    ASSERT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crDone);
    EXPECT_EQ(Taken(), (std::vector<std::string>{"a", "b", "c"}));

    // The mark goes through the settings document and back.
    TPasswordProtector protector{Temp.File("user.key")};
    TGathererSettings saved = Settings;
    saved.LastTime = mark.Time;
    saved.LastTaken = mark.Taken;
    const std::string document = WriteGathererSettings(saved, protector);
    EXPECT_NE(document.find("LastTime=\"2026/01/15 09:00:10\""), std::string::npos) << document;
    EXPECT_NE(document.find("<Taken File=\"LOG_00000003.csv\" Second=\"" + std::to_string(DateTimeToUnix(T0) + 10) +
                            "\" Nanosecond=\""),
              std::string::npos)
        << document;
    TGathererSettings read;
    ReadGathererSettings(document, read, protector);
    EXPECT_EQ(read.LastTaken, mark.Taken);
    TProgressMark reloaded{read.LastTime, read.LastTaken};
    Drop("LOG_00000004.csv", "T,V,N,M\n2026/01/15 10:00:00,1,1,d\n", T0 + Seconds(10.90));
    ASSERT_EQ(Collector.Tick(Settings, reloaded), TCollectionRun::crDone);
    EXPECT_EQ(Taken(), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(reloaded.Taken.size(), 4u);

    // A mark of an older document lists nothing: its whole second counts as taken.
    TProgressMark old{UnixToDateTime(DateTimeToUnix(T0) + 10), {}};
    Drop("LOG_00000005.csv", "T,V,N,M\n2026/01/15 10:00:00,1,1,e\n", T0 + Seconds(10.95));
    Drop("LOG_00000006.csv", "T,V,N,M\n2026/01/15 10:00:00,1,1,f\n", T0 + Seconds(11));
    ASSERT_EQ(Collector.Tick(Settings, old), TCollectionRun::crDone);
    EXPECT_EQ(Taken(), (std::vector<std::string>{"a", "b", "c", "d", "f"}));
    EXPECT_EQ(old.Taken, (std::vector<TTakenFile>{{"LOG_00000006.csv", DateTimeToUnix(T0) + 11, 0}}));
}

TEST_F(CollectorMarkTest, AFileIsTakenOnceItHasStoppedChanging) {
    TProgressMark mark;
    Settings.TimePeriod = 2;
    // Caught the moment it was made, still empty, then growing by a line at a time.
    FileNow = T0 + Seconds(100);
    Drop("LOG_00000001.csv", "", FileNow);
    std::string text = "T,V,N,M\n";
    for (int line = 0; line < 40; ++line) {
        ASSERT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crDone);
        EXPECT_TRUE(Taken().empty()) << "line " << line;
        text += "2026/01/15 10:00:00,1," + std::to_string(line) + ",r" + std::to_string(100 + line) + "\n";
        FileNow += Seconds(0.5);
        Drop("LOG_00000001.csv", text, FileNow);
        FileNow += Seconds(1.4);
    }
    EXPECT_TRUE(Marks.empty());
    // Quiet for the period: taken, each row once, and not again.
    FileNow += Seconds(1);
    for (int tick = 0; tick < 3; ++tick)
        ASSERT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crDone);
    EXPECT_EQ(Rows(Connection, "select count(*), count(distinct N) from History"), std::vector<std::string>{"40|40"});
    EXPECT_EQ(Marks.size(), 1u);
}

TEST_F(CollectorMarkTest, LinesEndAtCrLfOrCrAndTextIsUtf8OrTheAnsiCodePage) {
    const struct {
        const char *name, *bytes, *taken;
    } cases[] = {
        {"LOG_00000001.csv", "T,V,N,M\r2026/01/15 10:00:00,1,1,cr\r2026/01/15 10:00:01,1,2,cr2\r", "cr|cr2"},
        // 日本 in Shift_JIS, as a logger writes it in the machine's code page, and in UTF-8.
        {"LOG_00000002.csv", "T,V,N,M\n2026/01/15 10:00:00,1,5,\x93\xfa\x96\x7b\n", "日本"},
        {"LOG_00000003.csv", "T,V,N,M\n2026/01/15 10:00:00,1,6,\xE6\x97\xA5\xE6\x9C\xAC\n", "日本"},
    };
    TProgressMark mark;
    double second = 1;
    for (const auto &c : cases) {
        RunSql(Connection, "delete from History");
        Drop(c.name, c.bytes, T0 + Seconds(second++));
        ASSERT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crDone) << c.name;
        std::string taken;
        for (const std::string &m : Rows(Connection, "select M from History order by N"))
            taken += (taken.empty() ? "" : "|") + m;
        EXPECT_EQ(taken, c.taken) << c.name;
    }
}

TEST_F(CollectorMarkTest, AQuotedValueKeepsItsLineBreaksAndDoubledQuotes) {
    TProgressMark mark;
    // The third record spans three lines; a quote inside a quoted value is doubled.
    Drop("LOG_00000001.csv",
         "T,V,N,M\r\n2026/01/15 10:00:00,1,1,\"one\r\ntwo\"\r\n2026/01/15 10:00:01,1,2,\"say \"\"hi\"\"\"\r\n"
         "2026/01/15 10:00:02,1,3,\"a,\nb\rc\"\n2026/01/15 10:00:03,1,4,\x93\xfa\"\n\"\x96\x7b\n",
         T0 + Seconds(1));
    ASSERT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crDone) << ::testing::PrintToString(Log);
    EXPECT_EQ(Rows(Connection, "select N, M from History order by N"),
              (std::vector<std::string>{"1|one\r\ntwo", "2|say \"hi\"", "3|a,\nb\rc", "4|日\n本"}));

    // UTF-16 with its mark reads the same.
    std::string utf16 = "\xFF\xFE";
    for (char16_t unit : Utf8ToUtf16("T,V,N,M\r\n2026/01/15 10:00:00,1,8,\"日\r\n本\"\r\n"))
        utf16 += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    Drop("LOG_00000004.csv", utf16, T0 + Seconds(1.5));
    ASSERT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crDone) << ::testing::PrintToString(Log);
    EXPECT_EQ(Rows(Connection, "select M from History where N = 8"), std::vector<std::string>{"日\r\n本"});

    // A failing record is named by the line it begins on.
    Drop("LOG_00000002.csv", "T,V,N,M\n2026/01/15 10:00:00,1,5,\"x\ny\"\n\n", T0 + Seconds(2));
    ASSERT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crDone);
    EXPECT_NE(Temp.Read("in/Failed/LOG_00000002.csv.txt").find("line 4: no field has a value"), std::string::npos);

    // A quote that never closes opened no value: each line stands alone.
    Drop("LOG_00000003.csv", "T,V,N,M\n2026/01/15 10:00:00,1,6,\"open\n2026/01/15 10:00:01,1,7,next\n",
         T0 + Seconds(3));
    ASSERT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crDone) << ::testing::PrintToString(Log);
    EXPECT_EQ(Rows(Connection, "select N, M from History where N in (6, 7) order by N"),
              (std::vector<std::string>{"6|open", "7|next"}));
}

// The collector killed after a file's commit, before its mark is saved: the next run finds the
// file committed and moves the mark past it without inserting its rows again.
TEST_F(CollectorMarkTest, AKillBetweenTheCommitAndTheMarksSaveTakesNoFileTwice) {
    Drop("LOG_00000001.csv", "T,V,N,M\n2026/01/15 10:00:00,1,1,a\n2026/01/15 10:00:01,1,2,b\n", T0 + Seconds(1));
    Drop("LOG_00000002.csv", "T,V,N,M\n2026/01/15 10:00:02,1,3,c\n", T0 + Seconds(2));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Collector.OnProgress = [](const TProgressMark &) { ::raise(SIGKILL); };
        TProgressMark mark;
        Collector.Tick(Settings, mark);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(Taken(), (std::vector<std::string>{"a", "b"})) << "committed before the kill";

    // The mark on disk is still the one before the first file.
    TProgressMark mark;
    ASSERT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crDone) << ::testing::PrintToString(Log);
    EXPECT_EQ(Taken(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(Logged("File [LOG_00000001.csv] taken before"));
    EXPECT_TRUE(Logged("File [LOG_00000002.csv] Success"));
    EXPECT_EQ(Marks, (std::vector<TDateTime>{T0 + Seconds(1), T0 + Seconds(2)}));

    // The same happens when the commit's answer is lost: the mark a run could not save.
    const TProgressMark before = mark;
    Drop("LOG_00000003.csv", "T,V,N,M\n2026/01/15 10:00:03,1,4,d\n", T0 + Seconds(3));
    ASSERT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crDone);
    mark = before;
    ASSERT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crDone);
    EXPECT_EQ(Taken(), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_TRUE(Logged("File [LOG_00000003.csv] taken before"));
    EXPECT_DOUBLE_EQ(mark.Time, T0 + Seconds(3));
}

// A date and time goes in to its second, as written: milliseconds never carry it into the next
// second, nor the last second of a day into the next day.
TEST_F(CollectorMarkTest, DateTimesArriveToTheSecondAlsoAtMidnight) {
    Drop("LOG_00000001.csv",
         "T,V,N,M\n2026/01/15 23:59:59.700,1,1,a\n2026/01/16 00:00:00,1,2,b\n2026/01/16,1,3,c\n"
         "2026/12/31 23:59:59.999,1,4,d\n2026/01/15 10:00:00.5,1,5,e\n2026/01/15 24:00:00,1,6,f\n",
         T0 + Seconds(1));
    TProgressMark mark;
    ASSERT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crDone) << ::testing::PrintToString(Log);
    EXPECT_EQ(
        Rows(Connection, "select strftime('%Y-%m-%d %H:%M:%f', T) from History order by N"),
        (std::vector<std::string>{"2026-01-15 23:59:59.000", "2026-01-16 00:00:00.000", "2026-01-16 00:00:00.000",
                                  "2026-12-31 23:59:59.000", "2026-01-15 10:00:00.000", "1899-12-30 00:00:00.000"}));
}

TEST_F(CollectorMarkTest, ALastLineWithoutItsEndWaitsUntilItEndsOrANewerFileFollows) {
    TProgressMark mark;
    // The writer paused for longer than a period in the middle of a line.
    Drop("LOG_00000001.csv", "T,V,N,M\n2026/01/15 10:00:00,1,1,full\n2026/01/15 10:00:01,2.7", T0 + Seconds(1));
    ASSERT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crDone);
    EXPECT_TRUE(Taken().empty());
    EXPECT_TRUE(Marks.empty());
    Drop("LOG_00000001.csv", "T,V,N,M\n2026/01/15 10:00:00,1,1,full\n2026/01/15 10:00:01,2.75,9,done\n",
         T0 + Seconds(2));
    ASSERT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crDone);
    EXPECT_EQ(Rows(Connection, "select V, N, M from History order by N"),
              (std::vector<std::string>{"1|1|full", "2.75|9|done"}));

    // Once the writer has gone on to a newer file, the last line stands as it is.
    Drop("LOG_00000002.csv", "T,V,N,M\n2026/01/15 10:00:02,3,10,last", T0 + Seconds(3));
    ASSERT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crDone);
    EXPECT_EQ(Taken(), (std::vector<std::string>{"done", "full"}));
    Drop("LOG_00000003.csv", "T,V,N,M\n2026/01/15 10:00:03,4,11,next\n", T0 + Seconds(4));
    ASSERT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crDone);
    EXPECT_EQ(Taken(), (std::vector<std::string>{"done", "full", "last", "next"}));
}

TEST_F(CollectorMarkTest, AFileWrittenWhileItIsReadIsTakenWholeOnceItSettles) {
    TProgressMark mark;
    Drop("LOG_00000001.csv", "T,V,N,M\n2026/01/15 10:00:00,1,1,a\n", T0 + Seconds(1));
    Drop("LOG_00000002.csv", "T,V,N,M\n2026/01/15 10:00:00,1,2,b\n", T0 + Seconds(2));
    // The writer goes on with the second file, mid-line, after the folder was listed.
    Collector.OnProgress = [this](const TProgressMark &m) {
        Marks.push_back(m.Time);
        if (Marks.size() == 1)
            Temp.Write("in/LOG_00000002.csv", "T,V,N,M\n2026/01/15 10:00:00,1,2,b\n2026/01/15 10:00:01,1,3,");
    };
    ASSERT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crDone);
    EXPECT_EQ(Taken(), std::vector<std::string>{"a"});
    EXPECT_DOUBLE_EQ(mark.Time, T0 + Seconds(1));
    Drop("LOG_00000002.csv", "T,V,N,M\n2026/01/15 10:00:00,1,2,b\n2026/01/15 10:00:01,1,3,c\n", T0 + Seconds(5));
    ASSERT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crDone);
    EXPECT_EQ(Rows(Connection, "select N, M from History order by N"), (std::vector<std::string>{"1|a", "2|b", "3|c"}));
}

TEST_F(CollectorTest, TextUpToTheColumnsLengthIsTakenAndPastItRefusesItsFile) {
    TPostgresServer server;
    ASSERT_TRUE(server.Started());
    RunSql(server.ConnectionText(), "create table History (T timestamp, V double precision, N integer, M varchar(4))");
    Settings.DSN = "collect_pg_length";
    Collector.OpenConnection = [&](const TGathererSettings &) {
        auto db = std::make_unique<TLocalODBC>();
        db->Connect(server.ConnectionText());
        return db;
    };
    // Four characters, also when three of them are three bytes each; then five.
    Drop("LOG_00000001.csv", "T,V,N,M\n2026/01/15 10:00:00,1,1,abcd\n2026/01/15 10:00:01,1,2,日本語x\n", T0);
    Drop("LOG_00000002.csv", "T,V,N,M\n2026/01/15 10:00:02,1,3,abc\n2026/01/15 10:00:03,1,4,abcde\n", T0 + Seconds(1));
    TProgressMark mark;
    ASSERT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crDone) << ::testing::PrintToString(Log);
    EXPECT_EQ(Rows(server.ConnectionText(), "select N, M from History order by N"),
              (std::vector<std::string>{"1|abcd", "2|日本語x"}));
    EXPECT_TRUE(Logged("File [LOG_00000002.csv] Fail"));
    EXPECT_NE(Temp.Read("in/Failed/LOG_00000002.csv.txt").find("line 3: "), std::string::npos);
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/psql", "-h", "127.0.0.1", "-p", std::to_string(server.Port()), "-U", "postgres",
                          "-At", "-c", "select count(*), max(length(M)) from History", "postgres"},
                         &out),
              0);
    EXPECT_EQ(out, "2|4\n");
}

// A PostgreSQL connection whose server end goes away before its fourth INSERT.
class TDroppedConnection : public TLocalODBC {
public:
    explicit TDroppedConnection(const TPostgresServer &server) : FServer(server) {
        Connect(server.ConnectionText());
        Exec("select pg_backend_pid()", 0);
        if (FetchNext() == 0)
            FPid = FieldString(0);
        Final();
    }
    int ExecWP(const std::string &s, const TSqlArgs &args) override {
        if (s.rfind("INSERT", 0) == 0 && ++FInserts == 4)
            RunSql(FServer.ConnectionText(), "select pg_terminate_backend(" + FPid + ")");
        return TLocalODBC::ExecWP(s, args);
    }

private:
    const TPostgresServer &FServer;
    std::string FPid = "0";
    int FInserts = 0;
};

TEST_F(CollectorTest, ADatabaseThatStopsAnsweringMidFileLeavesTheFileAndTheMarkForTheNextPeriod) {
    TPostgresServer server;
    ASSERT_TRUE(server.Started());
    RunSql(server.ConnectionText(), "create table History (T timestamp, V double precision, N integer, M text)");
    Settings.DSN = "collect_pg_dropped";
    Collector.OpenConnection = [&](const TGathererSettings &) { return std::make_unique<TDroppedConnection>(server); };
    Drop("LOG_00000001.csv", "T,V,N,M\n2026/01/15 10:00:00,1,1,a\n2026/01/15 10:00:01,1,2,b\n", T0 + Seconds(1));
    Drop("LOG_00000002.csv",
         "T,V,N,M\n2026/01/15 10:00:02,1,3,c\n2026/01/15 10:00:03,1,4,d\n2026/01/15 10:00:04,1,5,e\n", T0 + Seconds(2));
    TProgressMark mark;
    EXPECT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crIdle) << ::testing::PrintToString(Log);
    EXPECT_TRUE(Logged("File [LOG_00000001.csv] Success"));
    EXPECT_TRUE(Logged("File [LOG_00000002.csv] Wait")) << ::testing::PrintToString(Log);
    EXPECT_FALSE(Logged("File [LOG_00000002.csv] Fail"));
    EXPECT_TRUE(fs::exists(Watch + "/LOG_00000002.csv"));
    EXPECT_FALSE(fs::exists(Watch + "/Failed"));
    EXPECT_EQ(Marks, std::vector<TDateTime>{T0 + Seconds(1)});
    EXPECT_EQ(Rows(server.ConnectionText(), "select N from History order by N"), (std::vector<std::string>{"1", "2"}));

    // The database answers again: the rest of the file, each row once.
    Collector.OpenConnection = [&](const TGathererSettings &) {
        auto db = std::make_unique<TLocalODBC>();
        db->Connect(server.ConnectionText());
        return db;
    };
    EXPECT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crDone);
    EXPECT_EQ(Rows(server.ConnectionText(), "select N from History order by N"),
              (std::vector<std::string>{"1", "2", "3", "4", "5"}));
}

// A database that cannot take rows for a while (another writer holds the lock, mid-file too; a
// read-only standby) rolls the file back; the file and the mark wait, and once the database can
// take them, each row arrives once.
TEST_F(CollectorTest, ADatabaseThatCannotTakeRowsForNowLeavesTheFileForTheNextPeriod) {
    TPostgresServer server;
    ASSERT_TRUE(server.Started());
    const std::string sqlite = "DRIVER=SQLite3;Database=" + Temp.File("busy.db") + ";Timeout=100";
    RunSql(sqlite, "create table History (T timestamp, V real, N integer primary key, M text)");
    RunSql(server.ConnectionText(),
           "create table History (T timestamp, V double precision, N integer primary key, M text)");
    struct {
        const char *Name;
        std::string Connection;
        const char *Session; // run on the collector's connection
        const char *Held;    // another connection's uncommitted statement
        const char *Begin;   // how that connection begins its transaction; null: through ODBC
    } cases[] = {
        {"sqlite busy", sqlite, nullptr, "insert into History (N, M) values (100, 'other')", nullptr},
        // Not even the table can be looked up.
        {"sqlite locked", sqlite, nullptr, "insert into History (N, M) values (100, 'other')", "begin exclusive"},
        {"postgres lock, mid-file", server.ConnectionText(), "set lock_timeout = '200ms'",
         "insert into History (N, M) values (2, 'other')", nullptr},
        {"postgres read-only", server.ConnectionText(), "set default_transaction_read_only = on", nullptr, nullptr},
    };
    Settings.DSN = "collect_busy";
    for (const auto &c : cases) {
        const char *session = c.Session;
        Collector.OpenConnection = [&](const TGathererSettings &) {
            auto db = std::make_unique<TLocalODBC>();
            db->Connect(c.Connection);
            if (session)
                db->Exec(session, 0);
            return db;
        };
        TLocalODBC other;
        other.Connect(c.Connection);
        if (c.Held) {
            if (c.Begin)
                other.Exec(c.Begin, 0);
            else
                other.StartTransaction();
            other.Exec(c.Held, 0);
            ASSERT_FALSE(other.fbError) << c.Name << ": " << other.fErrorInfo.ErrorMsg;
        }
        fs::remove_all(Watch);
        fs::create_directory(Watch);
        Log.clear();
        Marks.clear();
        Drop("LOG_00000001.csv", "T,V,N,M\n2026/01/15 10:00:00,1,1,a\n2026/01/15 10:00:01,1,2,b\n", T0 + Seconds(1));
        Drop("LOG_00000002.csv", "T,V,N,M\n2026/01/15 10:00:02,1,3,c\n", T0 + Seconds(2));
        TProgressMark mark;
        EXPECT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crIdle) << c.Name << ::testing::PrintToString(Log);
        EXPECT_TRUE(Logged((c.Begin ? "]\tWait: " : "]\tFile [LOG_00000001.csv] Wait: ") +
                           std::string("the database cannot take rows now: ")))
            << c.Name << ::testing::PrintToString(Log);
        EXPECT_FALSE(Logged("] Fail")) << c.Name;
        EXPECT_FALSE(Logged("Critical Error")) << c.Name;
        EXPECT_FALSE(fs::exists(Watch + "/Failed")) << c.Name;
        EXPECT_TRUE(Marks.empty()) << c.Name;
        if (!c.Begin) { // an exclusive lock lets no one read
            EXPECT_EQ(Rows(c.Connection, "select count(*) from History where M <> 'other'"),
                      std::vector<std::string>{"0"})
                << c.Name;
        }

        if (c.Begin)
            other.Exec("rollback", 0);
        else if (c.Held)
            other.Rollback();
        session = nullptr;
        EXPECT_EQ(Collector.Tick(Settings, mark), TCollectionRun::crDone) << c.Name << ::testing::PrintToString(Log);
        EXPECT_EQ(Rows(c.Connection, "select N, M from History order by N"),
                  (std::vector<std::string>{"1|a", "2|b", "3|c"}))
            << c.Name;
        EXPECT_EQ(Marks.size(), 2u) << c.Name;
        // The next case drops the same files again.
        RunSql(c.Connection, "delete from History");
        RunSql(c.Connection, std::string("delete from ") + TakenTableName);
    }
}

TEST(HistoryFileNames, PrefixUnderscoreEightHexDigitsCsv) {
    EXPECT_TRUE(IsHistoryFileName("plant_0123abCD.CSV", "PLANT"));
    for (const char *name : {"plant_0123abC.csv", "plant_0123abCDE.csv", "plant_0123abCG.csv", "plant_0123abcg.csv",
                             "plant0123abCDx.csv", "plant_0123abCD.txt", "plan_0123abCD.csv"})
        EXPECT_FALSE(IsHistoryFileName(name, "plant")) << name;
}

} // namespace
