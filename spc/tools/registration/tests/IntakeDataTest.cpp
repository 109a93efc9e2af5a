// The registration program's settings file and its writes on SQLite through ODBC, read back with
// the sqlite3 shell: one entered row, and a batch that a failing row undoes whole.
#include "spc/tools/registration/IntakeData.h"
#include "outside/sqliteserver/SqliteServer.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/tests/PostgresServer.h"
#include "testing/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>

namespace {

// Reads the file in a separate process, outside the connection under test, so a check sees only
// what has reached the database file. Columns come back joined by "|" and each row ends in a line
// feed, which the expected strings below copy. A statement that fails marks the test as failed and
// names its SQL, but the test goes on.
std::string Shell(const std::string &db, const std::string &sql) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/sqlite3", "-separator", "|", db, sql}, &out), 0) << sql;
    return out;
}

TEST(IntakeSettingsFile, ReadsBackWhatItWrote) {
    TTempFolder folder;
    TIntakeSettings s = DefaultIntakeSettings();
    s.XmlFile = "/c/chart.xml";
    // The changed places are scattered over the arrays (Masters 2, Columns 5, Tables 3, ColStyle
    // 19), so a key that is off by one on writing or reading shows up as a difference below.
    s.Masters[2] = {"設備名", false};
    s.Columns[5] = {"温度", false, false};
    s.DSN = "KorSPC_Intake";
    s.USER = "u";
    s.PWD = "secret";
    s.Tables[3] = "KP_EQ";
    s.DataPeriod = 9;
    s.DBType = 3;
    s.ColStyle[19] = "style";
    s.Selected[0] = "ボルト";
    WriteIntakeSettings(s, folder.File("a.kpdr"));
    const std::string bytes = folder.Read("a.kpdr");
    // The password may not stand in the file as readable text, yet it must come back whole from
    // the same file further down.
    EXPECT_EQ(bytes.find("secret"), std::string::npos);
    // Order is part of the format: sections first, then the keys within one. If the name on the
    // left were missing, find would give npos, the largest value, and the comparison would fail
    // too.
    EXPECT_LT(bytes.find("[COMMON]"), bytes.find("[DISP]"));
    EXPECT_LT(bytes.find("KINDTITLE1"), bytes.find("KINDVISIBLE1"));
    const TIntakeSettings r = ReadIntakeSettings(folder.File("a.kpdr"));
    EXPECT_EQ(r.XmlFile, s.XmlFile);
    EXPECT_EQ(r.Masters[2].Title, "設備名");
    EXPECT_FALSE(r.Masters[2].Offered);
    EXPECT_EQ(r.Columns[5].Title, "温度");
    EXPECT_FALSE(r.Columns[5].Input);
    // Column 4 was not changed, so this is the default having passed through the file beside the
    // changed column 5.
    EXPECT_TRUE(r.Columns[4].Rule);
    EXPECT_EQ(r.PWD, "secret");
    EXPECT_EQ(r.Tables, s.Tables);
    EXPECT_EQ(r.DataPeriod, 9);
    EXPECT_EQ(r.DBType, 3);
    EXPECT_EQ(r.ColStyle, s.ColStyle);
    EXPECT_EQ(r.Selected, s.Selected);

    // What an older file leaves out takes the defaults; a readable password is taken as it is.
    folder.Write("old.kpdr", "[db]\r\npwd=plain\r\n");
    // Section and key stand in lower case here and must still be found, so names are matched
    // without regard to case.
    const TIntakeSettings old = ReadIntakeSettings(folder.File("old.kpdr"));
    EXPECT_EQ(old.PWD, "plain");
    EXPECT_EQ(old.Masters[4].Title, "担当者");
    // The default of Rule differs by column: off for column 0, on for column 11. One common
    // default for all columns would fail one of these two lines.
    EXPECT_FALSE(old.Columns[0].Rule);
    EXPECT_TRUE(old.Columns[11].Rule);
    EXPECT_EQ(old.Tables[0], "");
}

TEST(IntakeSettingsFile, DamagedFilesAreRefused) {
    TTempFolder folder;
    // Each pair holds the bytes of a file and the cause its refusal must name. The NUL case gives
    // its length, 13, because a string built from the bare literal would end at the NUL and lose
    // "b" and the line feed.
    const std::pair<std::string, const char *> cases[] = {
        {"[DB]\nDATAPERIOD=7x\n", "bad integer in [DB] DATAPERIOD"},
        {"[DB]\nDBTTYPE=4\n", "DBTTYPE out of 0 to 3"},
        {"[DB]\nPWD=KVWP:AAAA\n", "the password cannot be read"},
        // A lone CR or a NUL stays inside a value on reading but no INI file can store it again.
        {"[DISP]\r\nDATATITLE3=a\rb\r\n", "a CR or NUL inside the value of [DISP] DATATITLE3"},
        {"[MAIN]\nSEL_ITEM=x\ry\n", "a CR or NUL inside the value of [MAIN] SEL_ITEM"},
        {std::string("[DB]\nDSN=a\0b\n", 13), "a CR or NUL inside the value of [DB] DSN"},
        // Bytes of another kind read as an INI file without a section of its own.
        {"\x89PNG\r\n\x1a\n\x01\xff=junk\n[OTHER]\nA=1\n", "it holds none of the sections [COMMON], [DISP], [DB] and [MAIN]"},
    };
    for (const auto &[bytes, cause] : cases) {
        folder.Write("bad.kpdr", bytes);
        try {
            ReadIntakeSettings(folder.File("bad.kpdr"));
            // Reached only when the read raised nothing; the cause tells which case went through.
            // An exception of another type leaves the loop and fails the test.
            ADD_FAILURE() << cause;
        } catch (const EIntakeSettings &e) {
            // Only the cause has to occur somewhere in the message, so the text around it may
            // change freely.
            EXPECT_NE(std::string(e.what()).find(cause), std::string::npos) << e.what();
        }
    }
}

TEST(IntakeSettingsFile, AWriteThatFailsIsReportedAndKeepsTheOldFile) {
    TTempFolder folder;
    TIntakeSettings s = DefaultIntakeSettings();
    WriteIntakeSettings(s, folder.File("a.kpdr"));
    const std::string before = folder.Read("a.kpdr");
    // Two kinds of failure: a value that no INI file can hold, aimed at the existing file, and a
    // good value aimed at a folder that does not exist.
    const std::pair<std::string, std::string> cases[] = {
        {"title\rwith a CR", folder.File("a.kpdr")},
        {"title", folder.File("no folder/a.kpdr")},
    };
    for (const auto &[title, path] : cases) {
        // The title is set anew in each round, so the CR of the first case cannot be what makes
        // the second one fail.
        s.Columns[0].Title = title;
        EXPECT_THROW(WriteIntakeSettings(s, path), EIntakeSettings) << path;
    }
    EXPECT_EQ(folder.Read("a.kpdr"), before);
    // One entry in the folder means that a failed write leaves no half-written or temporary file
    // beside the old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

class IntakeTable : public testing::Test {
protected:
    // Each test gets its own folder and an empty table. The shell makes the table before the ODBC
    // connection opens the file.
    void SetUp() override {
        file = folder.File("intake.db");
        Shell(file, IntakeCreateStatement("KP_DATA_LOG", IntakeDataLayout(1), false));
        db.Connect("DRIVER=SQLite3;Database=" + file);
        // A fatal failure in SetUp keeps the test body from running, so no test works on a closed
        // connection.
        ASSERT_TRUE(db.Connected());
        settings = DefaultIntakeSettings();
    }
    // Members are destroyed in reverse order: the connection goes before the folder that holds its
    // file, so the folder has to stay declared first.
    TTempFolder folder;
    std::string file;
    TLocalODBC db;
    TIntakeSettings settings;
};

TEST_F(IntakeTable, RegistersOneEntryWithBoundValues) {
    EXPECT_EQ(IntakeCreateStatement("KP_ITEM", IntakeMasterLayout(2), true),
              "Create Table KP_ITEM( ID varchar2(14), DATA varchar2(14))");
    TIntakeEntry e;
    // A TDateTime counts days, so adding 0.5 gives noon, read back below as 12:00:00.000.
    e.PTime = EncodeDate(2026, 5, 6) + 0.5;
    e.Lot = "L'1";
    // The five places are ITEM, PROCESS, EQUIPMENT, INSPECTION and CHARGE in this order. The
    // apostrophes here and in the lot would end a text literal early if the values were pasted
    // into the statement as they are.
    e.Masters = {"bolt", "", "press 2", "", "O'Neil"};
    e.Data[0] = "10.5";
    e.Data[2] = "-3";
    e.Cmt[1] = "note";
    // Place 2 is EQUIPMENT. It is no longer offered, so "press 2" must not reach the table
    // although the entry still carries it.
    settings.Masters[2].Offered = false;
    std::vector<std::string> warnings;
    auto warn = [&](const std::string &t) { warnings.push_back(t); };
    RegisterIntakeEntry(db, settings, e, EncodeDate(2026, 5, 7), warn);
    // The same entry a second time is a new row with the next ID, not a duplicate to be refused.
    RegisterIntakeEntry(db, settings, e, EncodeDate(2026, 5, 7), warn);
    EXPECT_TRUE(warnings.empty());
    // The shell prints NULL as nothing, so PROCESS (left empty) and EQUIPMENT (not offered) look
    // alike here. ID and the data columns are reals, hence "1.0" and "-3.0".
    EXPECT_EQ(Shell(file, "select ID, PTIME, LOT, ITEM, PROCESS, EQUIPMENT, CHARGE, DATA1, DATA2, DATA3, CMT1, CMT2 "
                          "from KP_DATA_LOG order by ID"),
              "1.0|2026-05-06 12:00:00.000|L'1|bolt|||O'Neil|10.5||-3.0||note\n"
              "2.0|2026-05-06 12:00:00.000|L'1|bolt|||O'Neil|10.5||-3.0||note\n");
    // The subgroup text keeps the numbers as they were typed ("-3", not "-3.0") and skips the
    // empty DATA2 without leaving a comma for it.
    EXPECT_EQ(IntakeSubgroupText(settings, e, false), "10.5,-3");
    EXPECT_EQ(IntakeSubgroupText(settings, e, true), "L'1,10.5,-3");
    TIntakeEntry noLot = e;
    noLot.Lot.clear();
    // An empty lot keeps its place, unlike an empty data box: the leading comma stays, so the
    // first field is the lot in either case.
    EXPECT_EQ(IntakeSubgroupText(settings, noLot, true), ",10.5,-3");

    e.Data[1] = "1,5";
    try {
        RegisterIntakeEntry(db, settings, e, EncodeDate(2026, 5, 7), warn);
        ADD_FAILURE();
    } catch (const ESQLerror &error) {
        // rfind with position 0 tests for a beginning: the message opens with the column and the
        // value, then a line break and the statement, whose rest is left open.
        EXPECT_EQ(std::string(error.what()).rfind("DATA2 is not a number: \"1,5\"\r\nINSERT INTO KP_DATA_LOG ( ID,", 0),
                  0u)
            << error.what();
    }
    EXPECT_EQ(Shell(file, "select count(*) from KP_DATA_LOG"), "2\n");
}

// The keep period deletes rows older than now minus its days (one at the limit stays; 0 keeps
// all); the new ID follows the highest, from 1 after a negative one, and from 100000000 on it
// warns and registers still; a column whose input is off is not written.
TEST_F(IntakeTable, KeepPeriodIdsAndInputFlags) {
    std::vector<std::string> warnings;
    auto warn = [&](const std::string &t) { warnings.push_back(t); };
    const TDateTime now = EncodeDate(2026, 5, 7);
    TIntakeEntry e;
    e.Data[0] = "1";
    e.Cmt[0] = "c";
    // 1.0 / 86400 of a day is one second, so the two rows lie at 2026-05-01 23:59:59 and
    // 2026-05-02 00:00:00, on either side of the limit for a period of 5 days.
    for (const TDateTime at : {now - 5 - 1.0 / 86400, now - 5}) {
        e.PTime = at;
        RegisterIntakeEntry(db, settings, e, now, warn);
    }
    e.PTime = now;
    settings.DataPeriod = 0;
    // The clock is put 100 days ahead; with a period of 0 the two old rows must stay all the same,
    // which makes three rows.
    RegisterIntakeEntry(db, settings, e, now + 100, warn);
    EXPECT_EQ(Shell(file, "select count(*) from KP_DATA_LOG"), "3\n");
    settings.DataPeriod = 5;
    // Now the limit is 2026-05-07 minus 5 days: row 1 is one second too old and goes, row 2 lies
    // exactly on it and stays. The new row takes 4, one more than the highest ID.
    RegisterIntakeEntry(db, settings, e, now, warn);
    EXPECT_EQ(Shell(file, "select ID, PTIME from KP_DATA_LOG order by ID"),
              "2.0|2026-05-02 00:00:00.000\n3.0|2026-05-07 00:00:00.000\n4.0|2026-05-07 00:00:00.000\n");
    settings.DataPeriod = 0;

    // With -5 as the only ID, adding one would give -4; the numbering has to start again at 1.
    Shell(file, "delete from KP_DATA_LOG; insert into KP_DATA_LOG (ID) values (-5);");
    RegisterIntakeEntry(db, settings, e, now, warn);
    EXPECT_EQ(Shell(file, "select max(ID) from KP_DATA_LOG"), "1.0\n");
    // From 99999998 the next two entries get 99999999, still without a warning, and 100000000, the
    // first that warns.
    Shell(file, "insert into KP_DATA_LOG (ID) values (99999998);");
    RegisterIntakeEntry(db, settings, e, now, warn);
    EXPECT_TRUE(warnings.empty());
    RegisterIntakeEntry(db, settings, e, now, warn);
    EXPECT_EQ(warnings, std::vector<std::string>{"ID 100000000 Over : "});
    EXPECT_EQ(Shell(file, "select max(ID) from KP_DATA_LOG"), "100000000.0\n");

    // The data columns start at index 2 and the comments at 12, so DATAn is Columns[n + 1].
    settings.Columns[2].Input = false;  // DATA1
    settings.Columns[12].Input = false; // CMT1
    // Data[0] and Cmt[0] still hold "1" and "c", so a NULL in DATA1 and CMT1 comes from the
    // switched-off input and not from an empty box. DATA2 shows that its neighbour is still
    // written.
    e.Data[1] = "2";
    RegisterIntakeEntry(db, settings, e, now, warn);
    EXPECT_EQ(Shell(file, "select DATA1 is null, DATA2, CMT1 is null from KP_DATA_LOG where ID = 100000001"),
              "1|2.0|1\n");
}

TEST_F(IntakeTable, ABatchWithAFailingRowWritesNothing) {
    // This row has the ID of the batch's first row, so it would be replaced if the batch went
    // through; its lot shows whether it was touched.
    Shell(file, "insert into KP_DATA_LOG (ID, PTIME, LOT) values (1, '2026-01-01 00:00:00', 'kept');");
    const std::vector<std::string> columns = {"ID", "PTIME", "LOT", "DATA1"};
    // Rows 1 and 2 are good and only the last one fails, so the refusal comes with two acceptable
    // rows ahead of it.
    std::vector<std::vector<std::string>> rows = {{"1", "2026/02/01 08:00:00", "new'1", "1.5"},
                                                  {"2", "2026/02/02 08:00:00", "two", "2"},
                                                  {"3", "yesterday", "three", "3"}};
    try {
        WriteRowsToTable(db, "KP_DATA_LOG", columns, rows);
        ADD_FAILURE();
    } catch (const ESQLerror &e) {
        EXPECT_STREQ(e.what(), "row 3: PTIME does not read as a date: \"yesterday\"");
    }
    EXPECT_EQ(Shell(file, "select ID, LOT from KP_DATA_LOG"), "1.0|kept\n");
    // The same date between "#" signs is read like the plain form, so the batch passes now and its
    // row 1 takes the place of "kept".
    rows[2][1] = "#2026/02/03 08:00:00#";
    WriteRowsToTable(db, "KP_DATA_LOG", columns, rows);
    EXPECT_EQ(Shell(file, "select ID, PTIME, LOT, DATA1 from KP_DATA_LOG order by ID"),
              "1.0|2026-02-01 08:00:00.000|new'1|1.5\n2.0|2026-02-02 08:00:00.000|two|2.0\n"
              "3.0|2026-02-03 08:00:00.000|three|3.0\n");
    // A database refusal undoes the batch too, naming its row.
    Shell(file, "create unique index KP_DATA_LOG_LOT on KP_DATA_LOG(LOT)");
    // Lot "two" already belongs to the row with ID 2, so the index refuses the second row. That
    // this clashes at all shows that the write does not empty the table of other IDs first.
    rows = {{"4", "2026/02/04 08:00:00", "four", "4"}, {"5", "2026/02/05 08:00:00", "two", "5"}};
    try {
        WriteRowsToTable(db, "KP_DATA_LOG", columns, rows);
        ADD_FAILURE();
    } catch (const ESQLerror &e) {
        // The number is the place within the batch, counted from 1, and not the ID, which is 5
        // here.
        EXPECT_EQ(std::string(e.what()).rfind("row 2: ", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find("UNIQUE"), std::string::npos) << e.what();
    }
    // Row 4 had nothing against it and is still not there, so the count stays at 3.
    EXPECT_EQ(Shell(file, "select count(*) from KP_DATA_LOG"), "3\n");
}

} // namespace

namespace {

// The same entry over the remote SQLite server, which takes statement text only: the values
// travel as literals, the date as "#...#", which the server keeps as a day number.
// What is entered is what the table holds, on both roads: every digit of a number, a lot in
// Japanese (Windows' own characters and one Shift_JIS lacks included), an empty box as NULL and
// a time at midnight.
TEST(IntakeRoads, AnEntryLandsAsEntered) {
    TTempFolder folder;
    const std::string odbcFile = folder.File("odbc.db"), remoteFile = folder.File("remote.db");
    Shell(odbcFile, IntakeCreateStatement("KP_DATA_LOG", IntakeDataLayout(1), false));
    // The table behind the remote server uses layout 3, the ODBC one layout 1; the different forms
    // of PTIME at the end go with them.
    Shell(remoteFile, IntakeCreateStatement("KP_DATA_LOG", IntakeDataLayout(3), false));
    TSqliteServer server(remoteFile);
    // Port 0 lets the system choose a free port, so tests can run side by side; the connection
    // below asks the server which one it got.
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    TLocalODBC odbc;
    odbc.Connect("DRIVER=SQLite3;Database=" + odbcFile);
    ASSERT_TRUE(odbc.Connected());
    std::unique_ptr<TAbstractSQL> remote = OpenSqlConnection("*127.0.0.1", "", "", server.Port());
    ASSERT_TRUE(remote && remote->Connected());
    const TIntakeSettings settings = DefaultIntakeSettings();
    TIntakeEntry e;
    e.PTime = EncodeDate(2026, 12, 31);
    e.Lot = "ロット①髙한";
    e.Masters[0] = "ボルト'Ｍ８";
    // The numbers are chosen to break when digits are lost: 17 decimals, the greatest size a
    // double holds, the smallest one above zero, and a whole number beyond 2^53.
    e.Data[0] = "0.12345678901234567";
    e.Data[1] = "-1.7976931348623157e308";
    e.Data[3] = "5e-324";
    e.Data[9] = "123456789012345678";
    e.Cmt[1] = std::string(255, 'c');
    for (TAbstractSQL *db : {static_cast<TAbstractSQL *>(&odbc), remote.get()})
        RegisterIntakeEntry(*db, settings, e, EncodeDate(2027, 1, 1), [](const std::string &) {});
    remote->DisConnect();
    // The numbers are compared inside the database, since printed digits could be rounded and hide
    // a loss. typeof tells NULL from an empty text, which the shell would print alike.
    const std::string query =
        "select ID, LOT, ITEM, DATA1 = 0.12345678901234567, DATA2 = -1.7976931348623157e308, "
        "DATA4 = 5e-324, DATA10 = 123456789012345678.0, typeof(DATA3), typeof(CMT1), length(CMT2) "
        "from KP_DATA_LOG";
    const std::string row = "|ロット①髙한|ボルト'Ｍ８|1|1|1|1|null|null|255\n";
    EXPECT_EQ(Shell(odbcFile, query), "1.0" + row);
    EXPECT_EQ(Shell(remoteFile, query), "1.0" + row);
    EXPECT_EQ(Shell(odbcFile, "select PTIME from KP_DATA_LOG"), "2026-12-31 00:00:00.000\n");
    // Day numbers count from 1899-12-30, which makes 2026-12-31 day 46387; midnight leaves no
    // fraction.
    EXPECT_EQ(Shell(remoteFile, "select PTIME from KP_DATA_LOG"), "46387.0\n");
}

// The remote server has no transaction: a batch with a row that does not read is refused before
// any row is replaced.
TEST(IntakeRemote, ABatchWithAValueThatDoesNotReadWritesNothing) {
    TTempFolder folder;
    const std::string file = folder.File("remote.db");
    Shell(file, IntakeCreateStatement("KP_DATA_LOG", IntakeDataLayout(3), false) +
                    "; insert into KP_DATA_LOG (ID, PTIME, LOT) values (1, 46000, 'kept');");
    TSqliteServer server(file);
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    std::unique_ptr<TAbstractSQL> db = OpenSqlConnection("*127.0.0.1", "", "", server.Port());
    ASSERT_TRUE(db && db->Connected());
    // The first row reads well and has the ID of the stored one. Writing row by row would have
    // replaced "kept" before "yesterday" was met.
    const std::vector<std::vector<std::string>> rows = {{"1", "2026/02/01 08:00:00", "new"}, {"2", "yesterday", "two"}};
    try {
        WriteRowsToTable(*db, "KP_DATA_LOG", {"ID", "PTIME", "LOT"}, rows);
        ADD_FAILURE();
    } catch (const ESQLerror &e) {
        EXPECT_STREQ(e.what(), "row 2: PTIME does not read as a date: \"yesterday\"");
    }
    db->DisConnect();
    EXPECT_EQ(Shell(file, "select ID, LOT from KP_DATA_LOG"), "1.0|kept\n");
}

// The same entry on PostgreSQL through its ODBC driver, read back with psql; its varchar(14)
// refuses a longer lot, which is said and writes nothing.
TEST(IntakeRoads, AnEntryLandsInPostgresAsEntered) {
    TPostgresServer server;
    // Without a server the test is skipped instead of failed, so the suite can run on a machine
    // that has no PostgreSQL.
    if (!server.Started())
        GTEST_SKIP() << "no PostgreSQL server";
    // -A and -t leave out alignment, headings and the row count, so the output has the same "|"
    // form as that of the sqlite3 shell.
    auto psql = [&](const std::string &sql) {
        std::string out;
        EXPECT_EQ(RunProgram({"/usr/bin/psql", "-h", "127.0.0.1", "-p", std::to_string(server.Port()), "-U", "postgres",
                              "-d", "postgres", "-At", "-c", sql},
                             &out),
                  0)
            << sql;
        return out;
    };
    std::string columns = "ID integer, PTIME timestamp, LOT varchar(14), ITEM varchar(14), PROCESS varchar(14), "
                          "EQUIPMENT varchar(14), INSPECTION varchar(14), CHARGE varchar(14)";
    for (int n = 1; n <= 10; ++n)
        columns += ", DATA" + std::to_string(n) + " float";
    psql("create table KP_DATA_LOG (" + columns + ", CMT1 varchar(255), CMT2 varchar(255))");
    TLocalODBC db;
    db.Connect(server.ConnectionText());
    ASSERT_TRUE(db.Connected());
    TIntakeEntry e;
    e.PTime = EncodeDate(2026, 12, 31);
    // These 6 characters take 18 bytes in UTF-8 and still fit varchar(14), because PostgreSQL
    // counts characters.
    e.Lot = "ロット①髙한";
    e.Masters[0] = "ボルト'Ｍ８";
    e.Data[0] = "0.12345678901234567";
    e.Data[9] = "-1.7976931348623157e308";
    e.Cmt[1] = std::string(255, 'c');
    const TIntakeSettings settings = DefaultIntakeSettings();
    RegisterIntakeEntry(db, settings, e, EncodeDate(2027, 1, 1), [](const std::string &) {});
    // psql prints a true comparison as "t", where SQLite gives 1.
    EXPECT_EQ(psql("select ID, PTIME, LOT, ITEM, DATA1 = 0.12345678901234567, DATA10 = -1.7976931348623157e308, "
                   "DATA2 is null, CMT1 is null, length(CMT2) from KP_DATA_LOG"),
              "1|2026-12-31 00:00:00|ロット①髙한|ボルト'Ｍ８|t|t|t|t|255\n");
    e.Lot = std::string(15, 'L');
    EXPECT_THROW(RegisterIntakeEntry(db, settings, e, EncodeDate(2027, 1, 1), [](const std::string &) {}), ESQLerror);
    // The count is still 1: the refused entry left no row behind.
    EXPECT_EQ(psql("select count(*) from KP_DATA_LOG"), "1\n");
}

TEST(IntakeRemote, RegistersWithLiterals) {
    TTempFolder folder;
    const std::string file = folder.File("remote.db");
    Shell(file, IntakeCreateStatement("KP_DATA_LOG", IntakeDataLayout(3), false));
    TSqliteServer server(file);
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    std::unique_ptr<TAbstractSQL> db = OpenSqlConnection("*127.0.0.1", "", "", server.Port());
    ASSERT_TRUE(db && db->Connected());
    TIntakeSettings settings = DefaultIntakeSettings();
    TIntakeEntry e;
    // Noon of 2026-05-06 is day 46148 and a half, which is the 46148.5 expected at the end.
    e.PTime = EncodeDate(2026, 5, 6) + 0.5;
    e.Lot = "it's";
    e.Data[0] = "2.5";
    RegisterIntakeEntry(*db, settings, e, EncodeDate(2026, 5, 7), [](const std::string &) {});
    // The second entry must get ID 2, so the highest ID is found over the remote connection as
    // well.
    RegisterIntakeEntry(*db, settings, e, EncodeDate(2026, 5, 7), [](const std::string &) {});
    db->DisConnect();
    EXPECT_EQ(Shell(file, "select ID, PTIME, LOT, DATA1 from KP_DATA_LOG order by ID"),
              "1.0|46148.5|it's|2.5\n2.0|46148.5|it's|2.5\n");
}

} // namespace
