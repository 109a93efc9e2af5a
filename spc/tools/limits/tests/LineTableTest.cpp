// The control-line table on SQLite through ODBC: the creation statements, the write of the
// enabled rows with rising IDs and bound values, refused rows named, old rows dropped; read back
// with the sqlite3 shell.
#include "spc/tools/limits/LineTable.h"
#include "outside/sqliteserver/SqliteServer.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/SqlStatement.h"
#include "shared/services/db/tests/PostgresServer.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Reads and writes the file in a process of its own, without the connection under test, so that a
// mistake in the writer cannot hide itself when the rows are read back.
std::string Shell(const std::string &db, const std::string &sql) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/sqlite3", "-separator", "|", db, sql}, &out), 0) << sql;
    return out;
}

// Only XUCL takes the given line; the other five are valid numbers. A refused row is therefore
// refused for XUCL, which the error texts below rely on. P[0] and P[9] land in the columns P1 and
// P10.
TColData1 Row(char enable, const std::string &name, const std::string &line) {
    TColData1 row;
    row.Enable = enable;
    row.NAME = name;
    row.CMT = "c";
    row.XUCL = line;
    row.XLCL = "1";
    row.XCL = "2.5";
    row.RSUCL = "3";
    row.RSLCL = "0";
    row.RSCL = "1.25";
    row.P[0] = "p1";
    row.P[9] = "p10";
    return row;
}

TEST(LineTable, CreationStatements) {
    EXPECT_EQ(CreateLineTableStatement("KP_StaticLine", LineDialectTypes(ldMDB), false),
              "Create Table KP_StaticLine( ID DOUBLE,PTIME DATETIME,NAME varchar(14),CMT varchar(14),XUCL DOUBLE,"
              "XLCL DOUBLE,XCL DOUBLE,RSUCL DOUBLE,RSLCL DOUBLE,RSCL DOUBLE,P1 varchar(14),P2 varchar(14),"
              "P3 varchar(14),P4 varchar(14),P5 varchar(14),P6 varchar(14),P7 varchar(14),P8 varchar(14),"
              "P9 varchar(14),P10 varchar(14));");
    // Without type names each column is its name and a blank, and the commas stay in place.
    EXPECT_EQ(CreateLineTableStatement("T", LineDialectTypes(ldOther), true),
              "Create Table T( ID ,PTIME ,NAME ,CMT ,XUCL ,XLCL ,XCL ,RSUCL ,RSLCL ,RSCL ,P1 ,P2 ,P3 ,P4 ,P5 ,P6 ,"
              "P7 ,P8 ,P9 ,P10 )");
    // The types stand in column order: index 0 belongs to ID, index 1 to PTIME.
    EXPECT_EQ(LineDialectTypes(ldOracle)[1], "DATE");
    EXPECT_EQ(LineDialectTypes(ldKvDB)[0], "REAL");
    EXPECT_EQ(CreateLineIndexStatement("KP_StaticLine"),
              "create unique index KP_StaticLine_IDX on KP_StaticLine( ID )");
    EXPECT_EQ(LineTableNameProblem("KP_StaticLine"), "");
    // A table name cannot be bound like a value and goes into the statement as text, so one that
    // carries a second statement has to be reported before it is used.
    EXPECT_NE(LineTableNameProblem("T; drop table x"), "");
}

// Follows one write from old rows to new ones. The clock stands at July 1, so 30 days reach back
// to June 1: the row of January goes, the one of June 20 stays, and the new rows continue from
// what is left.
TEST(LineTable, WritesEnabledRowsWithRisingIds) {
    TTempFolder folder;
    const std::string file = folder.File("lines.db");
    TLocalODBC db;
    db.Connect("DRIVER=SQLite3;Database=" + file);
    ASSERT_TRUE(db.Connected());
    db.Exec(CreateLineTableStatement("KP_StaticLine", LineDialectTypes(ldSQLServer), false), 0);
    ASSERT_FALSE(db.fbError) << db.fErrorInfo.ErrorMsg;
    db.Exec(CreateLineIndexStatement("KP_StaticLine"), 0);
    ASSERT_FALSE(db.fbError) << db.fErrorInfo.ErrorMsg;
    db.Final();
    // The old row has the higher ID, 7. Whether the deletion came first is therefore visible in
    // the next ID.
    Shell(file, "insert into KP_StaticLine (ID, PTIME, NAME) values (7, '2026-01-01 00:00:00', 'old');"
                "insert into KP_StaticLine (ID, PTIME, NAME) values (3, '2026-06-20 00:00:00', 'recent');");

    TDataListRecord rows;
    // Gives the items 1 to 5. Item 5 is left as created, which is not enabled, and must add no row
    // and no error.
    rows.SetCount(6);
    rows.Items(1) = Row('1', "O'Neil", "12.5");
    rows.Items(2) = Row('0', "off", "1");
    rows.Items(3) = Row('1', "empty", "NAN");
    rows.Items(4) = Row('1', "last", "-4E-3");
    std::vector<std::string> errors, warnings;
    // Half a day is noon, which comes back below as 12:00:00.000. A fixed clock makes both the
    // deletion limit and the written time predictable.
    const TDateTime now = EncodeDate(2026, 7, 1) + 0.5;
    TLineTableWriter writer(
        db, "KP_StaticLine", [&](const std::string &t) { errors.push_back(t); },
        [&](const std::string &t) { warnings.push_back(t); }, [now] { return now; });
    writer.DeleteOldRows(30);
    // 3 and not 7, because the deletion has already run.
    EXPECT_EQ(writer.ReadMaxId(), 3u);
    // The result counts rows written: item 2 is off and item 3 is refused, which leaves 1 and 4.
    EXPECT_EQ(writer.WriteRows(rows), 2);
    ASSERT_EQ(errors.size(), 1u);
    // The message begins with the cause, followed by the statement on a new line. rfind from
    // position 0 gives 0 only if the text starts with this.
    EXPECT_EQ(errors[0].rfind("XUCL is not a number: \"NAN\"\r\nINSERT INTO KP_StaticLine ( ID, PTIME, NAME,", 0), 0u)
        << errors[0];
    EXPECT_TRUE(warnings.empty());
    // The IDs 4 and 5 follow each other, so the refused row used none. The quote in O'Neil arrives
    // unchanged, and -4E-3 is stored as the number -0.004.
    EXPECT_EQ(Shell(file, "select ID, PTIME, NAME, CMT, XUCL, XLCL, XCL, RSUCL, RSLCL, RSCL, P1, P2, P10 "
                          "from KP_StaticLine order by ID"),
              "3.0|2026-06-20 00:00:00|recent||||||||||\n"
              "4.0|2026-07-01 12:00:00.000|O'Neil|c|12.5|1.0|2.5|3.0|0.0|1.25|p1||p10\n"
              "5.0|2026-07-01 12:00:00.000|last|c|-0.004|1.0|2.5|3.0|0.0|1.25|p1||p10\n");
}

// PostgreSQL names an existing key 23505: a row that meets an ID another writer took in between
// is written again under the next ID, not given up. The trigger refuses the first attempt as
// such a writer would, by a sequence that no failed statement rolls back.
TEST(LineTable, AnIdTakenMeanwhileOnPostgresIsTriedAgain) {
    TPostgresServer server;
    // A machine without PostgreSQL skips the test instead of failing it.
    if (!server.Started())
        GTEST_SKIP() << "no PostgreSQL server";
    TLocalODBC db;
    db.Connect(server.ConnectionText());
    ASSERT_TRUE(db.Connected());
    // The table and the function must exist before the trigger that joins them. The sequence
    // starts at 1 and refusals holds 1, so the first insert is refused and the second, drawing 2,
    // goes through.
    for (const std::string &sql :
         {std::string("create table KP_StaticLine (ID float, PTIME timestamp, NAME varchar(14), CMT varchar(14), "
                      "XUCL float, XLCL float, XCL float, RSUCL float, RSLCL float, RSCL float, P1 varchar(14), "
                      "P2 varchar(14), P3 varchar(14), P4 varchar(14), P5 varchar(14), P6 varchar(14), "
                      "P7 varchar(14), P8 varchar(14), P9 varchar(14), P10 varchar(14))"),
          CreateLineIndexStatement("KP_StaticLine"), std::string("create sequence attempts"),
          std::string("create table refusals (n int)"), std::string("insert into refusals values (1)"),
          std::string("create function taken() returns trigger as $$ begin if nextval('attempts') <= "
                      "(select n from refusals) then raise unique_violation; end if; return new; end $$ "
                      "language plpgsql"),
          std::string("create trigger taken before insert on KP_StaticLine for each row execute function taken()")}) {
        db.Exec(sql, 0);
        ASSERT_FALSE(db.fbError) << sql << ": " << db.fErrorInfo.ErrorMsg;
        db.Final();
    }
    TDataListRecord rows;
    rows.SetCount(2);
    rows.Items(1) = Row('1', "boiler", "12.5");
    std::vector<std::string> errors;
    TLineTableWriter writer(
        db, "KP_StaticLine", [&](const std::string &t) { errors.push_back(t); }, [](const std::string &) {},
        [] { return EncodeDate(2026, 7, 1); });
    EXPECT_EQ(writer.WriteRows(rows), 1);
    // A refusal that a later attempt makes good is not reported.
    EXPECT_TRUE(errors.empty()) << errors[0];
    EXPECT_EQ(QueryFirstField(db, TSqlStatement("select NAME from KP_StaticLine")), "boiler");

    // A row has 101 attempts: refused 100 times it is written by the last, refused 101 times it
    // is given up and said.
    for (auto [refusals, written] : {std::pair{100, 1}, {101, 0}}) {
        for (const std::string &sql : {"update refusals set n = " + std::to_string(refusals),
                                       std::string("alter sequence attempts restart")}) {
            db.Exec(sql, 0);
            ASSERT_FALSE(db.fbError) << sql << ": " << db.fErrorInfo.ErrorMsg;
            db.Final();
        }
        // The writer and its list serve both rounds, so an error from one must not be counted in
        // the next.
        errors.clear();
        EXPECT_EQ(writer.WriteRows(rows), written) << refusals;
        EXPECT_EQ(errors.size(), 1u - written) << refusals;
    }
}

TEST(LineTable, AnEmptyTableStartsAtOne) {
    TTempFolder folder;
    const std::string file = folder.File("lines.db");
    Shell(file, CreateLineTableStatement("L", LineDialectTypes(ldKvDB), false));
    TLocalODBC db;
    db.Connect("DRIVER=SQLite3;Database=" + file);
    TDataListRecord rows;
    rows.SetCount(3);
    rows.Items(1) = Row('1', "a", "1");
    rows.Items(2) = Row('1', "b", "2");
    std::vector<std::string> errors;
    TLineTableWriter writer(
        db, "L", [&](const std::string &t) { errors.push_back(t); }, [](const std::string &) {},
        [] { return EncodeDate(2026, 1, 2); });
    // The highest ID of a table without rows is null in SQL; here it must come out as 0, so that
    // the first row gets 1.
    EXPECT_EQ(writer.ReadMaxId(), 0u);
    EXPECT_EQ(writer.WriteRows(rows), 2);
    EXPECT_TRUE(errors.empty()) << errors[0];
    EXPECT_EQ(Shell(file, "select ID, NAME, XUCL from L order by ID"), "1.0|a|1.0\n2.0|b|2.0\n");
}

} // namespace

namespace {

// Over the remote SQLite server the values travel as literals; a quote in a name stays.
TEST(LineTableRemote, WritesWithLiterals) {
    // The same writer over another kind of connection: deletion, highest ID, refusal and count
    // must come out as they do through ODBC.
    TTempFolder folder;
    const std::string file = folder.File("remote.db");
    Shell(file, CreateLineTableStatement("KP_StaticLine", LineDialectTypes(ldKvDB), false));
    // The server keeps times as day numbers: 30 days before the write's 46148.5 is 46118.5, and a
    // row 9 seconds older goes.
    Shell(file, "insert into KP_StaticLine (ID, PTIME, NAME) values (5, 46118.4999, 'old');"
                "insert into KP_StaticLine (ID, PTIME, NAME) values (3, 46118.5, 'kept');");
    TSqliteServer server(file);
    // Port 0 lets the system choose a free port, so test runs do not collide. The connection below
    // asks the server which one it got.
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    std::unique_ptr<TAbstractSQL> db = OpenSqlConnection("*127.0.0.1", "", "", server.Port());
    ASSERT_TRUE(db && db->Connected());
    TDataListRecord rows;
    rows.SetCount(3);
    // In an SQL literal the quote would end the text unless it is doubled; the name read back at
    // the end shows that it arrived as one character.
    rows.Items(1) = Row('1', "it's", "12.5");
    rows.Items(2) = Row('1', "b", "NAN");
    std::vector<std::string> errors;
    TLineTableWriter writer(
        *db, "KP_StaticLine", [&](const std::string &t) { errors.push_back(t); }, [](const std::string &) {},
        [] { return EncodeDate(2026, 5, 6) + 0.5; });
    writer.DeleteOldRows(30);
    // The row with ID 5 is gone, so 3 is the highest and the new row gets 4. The row exactly at
    // the limit stays: deletion takes what is older, not what is equal.
    EXPECT_EQ(writer.ReadMaxId(), 3u);
    EXPECT_EQ(writer.WriteRows(rows), 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("XUCL is not a number", 0), 0u);
    db->DisConnect();
    // PTIME is stored as a number here, so the clock's noon reads back as 46148.5 instead of as a
    // date text.
    EXPECT_EQ(Shell(file, "select ID, PTIME, NAME, XUCL, P10 from KP_StaticLine order by ID"),
              "3.0|46118.5|kept||\n4.0|46148.5|it's|12.5|p10\n");
}

} // namespace
