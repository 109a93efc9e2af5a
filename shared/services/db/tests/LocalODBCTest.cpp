// TLocalODBC through unixODBC: the SQLite ODBC driver (DSN-less and through a DSN) for rows,
// NULLs, long texts, catalog lists and date literals; a PostgreSQL server through its ODBC
// driver for bound timestamps, parameters, decimals and warnings; and the same statements
// through TRemoteSQLite3 and the stand-in server giving the same rows.
#include "shared/services/db/LocalODBC.h"

#include "PostgresServer.h"
#include "outside/sqliteserver/SqliteServer.h"
#include "shared/remote/sql/RemoteSL3.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Runs the statements through SQLite's own library on a connection opened and closed here, so that
// tables and rows are laid down without the class under test. The ASSERT leaves only this helper:
// after a failed open the calling test carries on, with the failure recorded.
void Sql(const std::string &file, const std::string &sql) {
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char *error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The text stays null when nothing went wrong; sqlite3_free takes a null as a no-op.
    sqlite3_free(error);
    sqlite3_close(db);
}

// Joins the fields of each row with "|", so that a whole result is compared in one expectation, as
// in "2500|1553750". The loop stops at the first answer other than 0, so a failed statement gives
// an empty list just as an empty result does; a test that must tell them apart checks more than
// this list.
std::vector<std::string> Rows(TAbstractSQL &sql, const std::string &statement) {
    std::vector<std::string> rows;
    sql.Exec(statement, 0);
    while (sql.FetchNext() == 0) {
        std::string row;
        for (int c = 0; c < sql.FieldCount(); ++c)
            row += (c ? "|" : "") + sql.FieldString(c);
        rows.push_back(row);
    }
    sql.Final();
    return rows;
}

// Every value of every row as its kind, number and text; a NULL is kind -1.
struct TTypedValue {
    int Kind;
    double Number;
    std::string Text;
    // NaN differs from itself, so two NaNs are matched explicitly; otherwise a NaN at the same
    // place of both results would count as a difference. Numbers are compared without a tolerance
    // because both sides read the same stored value.
    bool operator==(const TTypedValue &o) const {
        return Kind == o.Kind && (Number == o.Number || (Number != Number && o.Number != o.Number)) && Text == o.Text;
    }
};

// The caller gives the number of columns to read, because one of the compared statements has an
// extra column at its end that must stay out of the comparison.
std::vector<std::vector<TTypedValue>> TypedRows(TLocalODBC &sql, const std::string &statement, int columns) {
    std::vector<std::vector<TTypedValue>> rows;
    sql.Exec(statement, 0);
    EXPECT_FALSE(sql.fbError) << sql.fErrorInfo.ErrorMsg;
    int answer;
    // 1 is ODBC's success with information and still brings a row. The loop ends on the end of the
    // data (100) or on an error, and the check after it lets only 100 pass, so rows cut short by
    // an error cannot look complete.
    while ((answer = sql.FetchNext()) == 0 || answer == 1) {
        auto &row = rows.emplace_back();
        for (int c = 0; c < columns; ++c)
            row.push_back({sql.FieldType(c), sql.FieldDouble(c), sql.FieldString(c)});
    }
    EXPECT_EQ(answer, 100);
    EXPECT_TRUE(sql.Eof());
    sql.Final();
    return rows;
}

// A result of numbers and date-times only comes in blocks of rows; the same columns beside a
// text come value by value. Both must read alike, NULLs and block edges included.
void ExpectBlocksReadAsValueByValue(TLocalODBC &sql, const std::string &columns, const std::string &rest, size_t rows) {
    // Counts commas: "T, R, I, F" has three, which gives four columns. The list must therefore
    // hold plain names, as a comma inside a function call would be counted too.
    const int count = static_cast<int>(std::count(columns.begin(), columns.end(), ',')) + 1;
    const auto blocks = TypedRows(sql, "select " + columns + " " + rest, count);
    // The added text stands at index count, one past the last column TypedRows reads, so it
    // changes how the rows are fetched but not what is compared.
    const auto values = TypedRows(sql, "select " + columns + ", 'text' " + rest, count);
    // Two results that are short in the same way would still be equal; the expected row count
    // rules that out.
    ASSERT_EQ(blocks.size(), rows);
    EXPECT_TRUE(blocks == values);
    int nulls = 0;
    for (const auto &row : blocks)
        for (const TTypedValue &v : row)
            nulls += v.Kind == -1;
    // Without a NULL in the data the comparison would say nothing about how NULLs are read, so the
    // data must hold at least one.
    EXPECT_GT(nulls, 0);
}

// Gives each test a database file of its own, filled before the ODBC connection is opened, and
// stops the test in SetUp when the connection fails.
class SqliteOdbc : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("KORVANE_REGISTRY_DIR", Temp.File("registry").c_str(), 1);
        // Each TREND1 row brings its own case: plain values, a negative number with a multi-byte
        // text, NULL numbers with the long text, and a very small number with a NULL text. The
        // times are day numbers six hours apart, 44561.0 being 2021/12/31 00:00.
        Sql(Db, "create table TREND1 (TIME real, V1 real, V2 integer, NAME text);"
                "insert into TREND1 values (44561.0, 1.5, 1, 'a'), (44561.25, -2.125, 2, '温度'),"
                "(44561.5, null, null, '" +
                    LongText +
                    "'), (44561.75, 1e-7, 4, null);"
                    "create table EVENTS (T timestamp, MSG varchar(40));"
                    "insert into EVENTS values ('2021-12-01 00:00:00', 'one'), ('2021-12-01 12:00:00', 'two'),"
                    "('2021-12-02 00:00:00', 'three');"
                    "create view V as select NAME from TREND1;");
        // Set before Connect, so that the message of a failed connection reaches Notes and is
        // printed by the assertion below.
        Odbc.fDbNotify = [this](const std::string &msg) { Notes.push_back(msg); };
        Odbc.Connect("DRIVER=SQLite3;Database=" + Db);
        ASSERT_TRUE(Odbc.Connected()) << (Notes.empty() ? "" : Notes[0]);
    }
    // The variable belongs to the whole process; left set, it would point later tests at this
    // test's folder.
    void TearDown() override { unsetenv("KORVANE_REGISTRY_DIR"); }

    // The order of the members matters: Db is initialised from Temp, so Temp must stand before it,
    // and Odbc, declared later, is destroyed before the folder it works in.
    TTempFolder Temp;
    std::string Db = Temp.File("trend.db");
    // 300 letters and two characters of three bytes each make 306 bytes in UTF-8. The multi-byte
    // end shows a cut by a few bytes as well as one at a buffer's edge.
    std::string LongText = std::string(300, 'x') + "末尾";
    TLocalODBC Odbc;
    std::vector<std::string> Notes;
};

} // namespace

TEST_F(SqliteOdbc, ReadsTypedRowsNullsAndLongTexts) {
    Odbc.Exec("select TIME, V1, V2, NAME from TREND1 order by TIME", 0);
    ASSERT_FALSE(Odbc.fbError) << Odbc.fErrorInfo.ErrorMsg;
    ASSERT_EQ(Odbc.FieldCount(), 4);
    EXPECT_EQ(Odbc.Colname(3), "NAME");
    ASSERT_EQ(Odbc.FetchNext(), 0);
    // The kind belongs to the value and not just to the column: V1 is fdtDouble in this row and -1
    // in the third, where it is NULL.
    EXPECT_EQ(Odbc.FieldType(1), fdtDouble);
    EXPECT_EQ(Odbc.FieldDouble(1), 1.5);
    EXPECT_EQ(Odbc.FieldType(2), fdtInteger);
    EXPECT_EQ(Odbc.FieldString(2), "1");
    ASSERT_EQ(Odbc.FetchNext(), 0);
    EXPECT_EQ(Odbc.FieldString(3), "温度");
    ASSERT_EQ(Odbc.FetchNext(), 0);
    EXPECT_EQ(Odbc.FieldType(1), -1); // NULL is NULL, not a number
    // A NULL also gives -1 as its number, so FieldDouble alone cannot tell it from a stored -1;
    // FieldType has to be asked.
    EXPECT_EQ(Odbc.FieldDouble(1), -1);
    EXPECT_EQ(Odbc.FieldString(1), "");
    EXPECT_EQ(Odbc.FieldString(3), LongText); // read whole, not cut at 255 characters
    ASSERT_EQ(Odbc.FetchNext(), 0);
    EXPECT_EQ(Odbc.FieldType(3), -1);
    EXPECT_EQ(Odbc.FieldString(3), "");
    EXPECT_EQ(Odbc.FieldDateTime(3), 0);
    EXPECT_EQ(Odbc.FetchNext(), 100);
    EXPECT_TRUE(Odbc.Eof());
}

// Binary columns of every binary type give their bytes, NULs and all; a NULL gives none.
TEST_F(SqliteOdbc, ReadsBinaryColumnsAsBytes) {
    // Both values hold zero bytes inside and at the end. Read as zero-terminated text, x'00ff4100'
    // would come back empty and x'41004200' as one byte.
    Sql(Db, "create table PICS (ID integer, B blob, V varbinary(8));"
            "insert into PICS values (1, x'00ff4100', x'41004200'), (2, null, null);");
    Odbc.Exec("select B, V from PICS order by ID", 0);
    ASSERT_FALSE(Odbc.fbError) << Odbc.fErrorInfo.ErrorMsg;
    // The driver names a BLOB column BINARY and a VARBINARY one as declared.
    EXPECT_EQ(Odbc.ColumnSqlType(0), SQL_BINARY);
    EXPECT_EQ(Odbc.ColumnSqlType(1), SQL_VARBINARY);
    const std::vector<std::vector<uint8_t>> expected = {{0x00, 0xff, 0x41, 0x00}, {0x41, 0x00, 0x42, 0x00}};
    ASSERT_EQ(Odbc.FetchNext(), 0);
    for (int c = 0; c < 2; ++c) {
        std::vector<uint8_t> bytes;
        Odbc.FieldBlob(c, bytes);
        EXPECT_EQ(Odbc.FieldType(c), fdtBlob) << c;
        EXPECT_EQ(bytes, expected[static_cast<size_t>(c)]) << c;
    }
    ASSERT_EQ(Odbc.FetchNext(), 0);
    for (int c = 0; c < 2; ++c) {
        // Starts with one byte in it, so the check shows that FieldBlob empties the caller's
        // vector for a NULL instead of leaving it as it was.
        std::vector<uint8_t> bytes{1};
        Odbc.FieldBlob(c, bytes);
        EXPECT_TRUE(bytes.empty()) << c;
    }
    EXPECT_EQ(Odbc.FetchNext(), 100);
    Odbc.Final();
}

TEST_F(SqliteOdbc, ReportsFailedStatementsAndConnections) {
    // A statement that fails does not throw: it sets fbError, fills fErrorInfo and sends one
    // message through fDbNotify, and the next FetchNext answers -1 rather than 100.
    Odbc.Exec("select nope from TREND1", 0);
    EXPECT_TRUE(Odbc.fbError);
    EXPECT_EQ(Odbc.FetchNext(), -1);
    EXPECT_FALSE(Odbc.fErrorInfo.NativeError.empty());
    ASSERT_EQ(Notes.size(), 1u);
    // rfind with position 0 looks only at the start of the text, so this tests that the message
    // begins with these words.
    EXPECT_EQ(Notes[0].rfind("ODBC Exec error", 0), 0u);
    EXPECT_NE(Notes[0].find("nope"), std::string::npos);
    // A statement that changes nothing is no failure.
    Odbc.Exec("delete from TREND1 where 0", 0);
    // ODBC may answer a delete that hits no row with "no data". That must not count as an error,
    // and the flag left by the failed select above must be cleared too.
    EXPECT_FALSE(Odbc.fbError) << Odbc.fErrorInfo.ErrorMsg;
    EXPECT_EQ(Odbc.FetchNext(), 100);
    // Only the third TREND1 row has a NULL in V2, hence one affected row.
    Odbc.Exec("update TREND1 set V2 = 9 where V2 is null", 0);
    EXPECT_EQ(Odbc.AffectedRecord, 1);

    TLocalODBC bad;
    std::string note;
    bad.fDbNotify = [&](const std::string &msg) { note = msg; };
    bad.Connect("DRIVER=NoSuchDriver;Database=x");
    EXPECT_FALSE(bad.Connected());
    EXPECT_EQ(note.rfind("ODBC connect error", 0), 0u);
    // Without a connection Exec behaves as after a failed statement: fbError is set and FetchNext
    // gives -1.
    bad.Exec("select 1", 0);
    EXPECT_TRUE(bad.fbError);
    EXPECT_EQ(bad.FetchNext(), -1);
}

TEST_F(SqliteOdbc, ArrayExecutionWritesEveryRowOrNoneInATransaction) {
    // The unique NAME is what lets a single row of the second run be refused.
    Sql(Db, "create table KP (T timestamp, NAME text unique, V real)");
    const int rows = 2500;
    std::vector<TSqlColumn> columns(3);
    // Written in lower case on purpose of the match: the statement has :T, so column names and
    // markers are paired without regard to case.
    columns[0].Name = "t";
    columns[0].Kind = TSqlColumn::Timestamp;
    columns[1].Name = "NAME";
    columns[1].Kind = TSqlColumn::Text;
    // Kind is left at its default here, and the numbers are taken from Values as for the timestamp
    // column.
    columns[2].Name = "V";
    for (int i = 0; i < rows; ++i) {
        // One hour per row: i = 7 gives 07:00 on 2021/12/31, and i = 2499 is 104 days and 3 hours
        // later, 2022/04/14 03:00.
        columns[0].Values.push_back(44561.0 + i / 24.0);
        // The eighth text is 49 bytes long among texts of at most five, so a buffer sized by the
        // first rows would cut it.
        columns[1].Texts.push_back(i == 7 ? "温度計" + std::string(40, 'x') : "R" + std::to_string(i));
        columns[2].Values.push_back(i * 0.5 - 3.25);
    }
    Odbc.StartTransaction();
    Odbc.ExecArray("insert into KP (T, NAME, V) values (:T, :NAME, :V)", columns);
    Odbc.Commit();
    // The sum follows from the loop: 0.5 * (2499 * 2500 / 2) is 1561875, less 2500 * 3.25 = 8125,
    // which leaves 1553750.
    EXPECT_EQ(Rows(Odbc, "select count(*), sum(V) from KP"), std::vector<std::string>{"2500|1553750"});
    // SQLite numbers the rows of a new table from 1, so rowids 1, 8 and 2500 are i = 0, 7 and
    // 2499; for i = 7 the number is 3.5 - 3.25 = 0.25.
    EXPECT_EQ(Rows(Odbc, "select T, NAME, V from KP where rowid in (1, 8, 2500) order by rowid"),
              (std::vector<std::string>{"2021/12/31 00:00:00|R0|-3.25",
                                        "2021/12/31 07:00:00|温度計" + std::string(40, 'x') + "|0.25",
                                        "2022/04/14 03:00:00|R2499|1246.25"}));
    // A row the table refuses: the error names it, and the transaction leaves nothing.
    for (int i = 0; i < rows; ++i)
        columns[1].Texts[i] = i == 1200 ? "R5" : "S" + std::to_string(i);
    Odbc.StartTransaction();
    try {
        Odbc.ExecArray("insert into KP (T, NAME, V) values (:T, :NAME, :V)", columns);
        ADD_FAILURE() << "the duplicate was written";
    } catch (const ESQLerror &error) {
        // The message counts rows from 1, so index 1200, whose "R5" is already in the table from
        // the first run, is row 1201.
        EXPECT_NE(std::string(error.what()).find("row 1201 of 2500"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("UNIQUE"), std::string::npos) << error.what();
    }
    Odbc.Rollback();
    // Still the 2500 rows of the first run: the rows ahead of the refused one have gone with the
    // rollback.
    EXPECT_EQ(Rows(Odbc, "select count(*) from KP"), std::vector<std::string>{"2500"});
    // V now has 2499 values against 2500 in the other columns; columns of unequal length are
    // refused with an exception.
    columns[2].Values.pop_back();
    EXPECT_THROW(Odbc.ExecArray("insert into KP (T, NAME, V) values (:T, :NAME, :V)", columns), ESQLerror);
}

TEST_F(SqliteOdbc, BindsEveryDateLiteral) {
    // The driver writes bound timestamps with milliseconds; datetime() compares the instants.
    EXPECT_EQ(Rows(Odbc, "select MSG from EVENTS where datetime(T) >= datetime(#2021/12/01 00:00:00#) and "
                         "datetime(T) < datetime(#2021/12/02 00:00:00#) order by T"),
              (std::vector<std::string>{"one", "two"}));
    // Each #...# literal has become one bound parameter, and ParamCount tells how many the last
    // statement had.
    EXPECT_EQ(Odbc.ParamCount(), 2);
    EXPECT_EQ(Rows(Odbc, "select count(*) from EVENTS where datetime(T) in (datetime(#2021/12/01 00:00:00#), "
                         "datetime(#2021/12/01 12:00:00#), datetime(#2021/12/02 00:00:00#), datetime(#2021/12/03#), "
                         "datetime(#2021/12/04#)) and MSG <> '#not a date#'"),
              (std::vector<std::string>{"3"}));
    // Five, not six: the marks inside the quoted '#not a date#' are plain text. A literal without
    // a time, such as #2021/12/03#, is bound as well.
    EXPECT_EQ(Odbc.ParamCount(), 5);
    // There is no month 13. An unreadable literal is thrown as a conversion error instead of being
    // reported through fbError.
    EXPECT_THROW(Odbc.Exec("select 1 where #2021/13/01 00:00:00#", 0), EConvertError);
    std::string sql = "select count(*) from EVENTS where T < [END]";
    // [end] finds [END], so the marker is matched without regard to case. 44531 is 2021-12-01 and
    // the half day is noon, written as ODBC's own timestamp escape, which each driver turns into
    // its dialect.
    Odbc.ReplaceDatetime(sql, "[end]", 44531.5);
    EXPECT_EQ(sql, "select count(*) from EVENTS where T < {ts '2021-12-01 12:00:00.0'}");
}

TEST_F(SqliteOdbc, ListsTablesColumnsStatementColumnsAndDataSources) {
    TStringList tables, columns, sqlColumns, sources;
    Odbc.GetTableNames(tables);
    // Sorted here so that the test does not depend on the order in which the driver lists tables.
    std::sort(tables.begin(), tables.end());
    EXPECT_EQ(tables, (TStringList{"EVENTS", "TREND1", "V"}));
    // The table is found although its name is given in lower case, and the columns come in the
    // order they were declared.
    Odbc.GetColumnNames("trend1", columns);
    EXPECT_EQ(columns, (TStringList{"TIME", "V1", "V2", "NAME"}));
    // Disconnected, the column list connects with the last connection text and leaves again.
    Odbc.DisConnect();
    TStringList again;
    Odbc.GetColumnNames("TREND1", again);
    EXPECT_EQ(again, columns);
    EXPECT_FALSE(Odbc.Connected());
    Odbc.Connect("DRIVER=SQLite3;Database=" + Db);
    ASSERT_TRUE(Odbc.Connected());
    // The list alternates names and declared types, so two selected columns give four entries.
    Odbc.GetSQLColumns("select V2, MSG from TREND1, EVENTS", sqlColumns);
    EXPECT_EQ(sqlColumns, (TStringList{"V2", "INTEGER", "MSG", "VARCHAR(40)"}));

    Temp.Write("odbc.ini", "[KvTestSource]\nDriver=SQLite3\nDatabase=" + Db + "\n");
    // unixODBC takes the user's data sources from the file named in ODBCINI, so it must be set
    // before the sources are listed or the DSN is opened.
    setenv("ODBCINI", Temp.File("odbc.ini").c_str(), 1);
    TLocalODBC::GetDataSourceNames(sources);
    // Searched for rather than compared as a whole list, because the machine may have data sources
    // of its own.
    EXPECT_NE(std::find(sources.begin(), sources.end(), "KvTestSource"), sources.end());
    TLocalODBC byName;
    byName.Connect("DSN=KvTestSource");
    EXPECT_TRUE(byName.Connected());
    EXPECT_EQ(Rows(byName, "select count(*) from TREND1"), (std::vector<std::string>{"4"}));
    unsetenv("ODBCINI");
}

TEST_F(SqliteOdbc, GivesTheSameRowsAsTheRemoteServerOnTheSameFile) {
    TSqliteServer server(Db);
    // Port 0 lets the system choose a free port; the client then takes the number from
    // server.Port().
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    TRemoteSQLite3 remote;
    remote.fServerPort = server.Port();
    remote.Connect("127.0.0.1");
    ASSERT_TRUE(remote.Connected());
    for (const char *statement : {
             "select TIME, V1, V2, NAME from TREND1 order by TIME",
             "select NAME, V1 * 2, V2 + 1 from TREND1 where TIME > 44561.1 order by TIME desc",
             "select count(*), sum(V2), min(TIME) from TREND1",
             "select MSG from EVENTS where MSG like 't%' order by MSG",
             "select NAME from V where NAME is not null order by NAME",
         }) {
        std::vector<std::string> odbcRows = Rows(Odbc, statement), remoteRows = Rows(remote, statement);
        // Rows gives an empty list on failure, so two failing sides would compare equal; this
        // check keeps that from passing.
        EXPECT_FALSE(odbcRows.empty()) << statement;
        EXPECT_EQ(odbcRows, remoteRows) << statement;
    }
}

TEST_F(SqliteOdbc, NumbersAndDateTimesInBlocksReadAsValueByValue) {
    // 1300 rows: two full blocks and a part; a NULL every seventh value of a column.
    Sql(Db, "create table B (T timestamp, R real, I integer, F real); insert into B with recursive k(i) as "
            "(select 0 union all select i + 1 from k where i < 1299) select case when i % 7 = 3 then null else "
            "strftime('%Y-%m-%d %H:%M:%S', '2026-12-01', '+' || i || ' minutes') end, case when i % 7 = 5 then null "
            "else i * 0.1 - 20 end, case when i % 7 = 6 then null else i end, 1.0 / (i + 1) from k;");
    // Ordering by rowid gives both statements the same row order, which the comparison by position
    // needs.
    ExpectBlocksReadAsValueByValue(Odbc, "T, R, I, F", "from B order by rowid", 1300);
    // 11 leaves remainder 4 when divided by 7, so none of the columns is NULL in this row, and T
    // is eleven minutes past midnight.
    Odbc.Exec("select T, R from B where I = 11", 0);
    ASSERT_EQ(Odbc.FetchNext(), 0);
    EXPECT_EQ(Odbc.FieldType(0), fdtDate);
    EXPECT_EQ(Odbc.FieldString(0), "2026/12/01 00:11:00");
    EXPECT_EQ(Odbc.FieldDouble(1), 11 * 0.1 - 20);
    EXPECT_EQ(Odbc.FetchNext(), 100);
    Odbc.Final();
}

TEST_F(SqliteOdbc, RowsOfManyBlocksComeInOrderBesideOtherCallsAndStopWithTheStatement) {
    // Many rows, texts among them, read beside a catalog call on the same connection.
    Sql(Db, "create table N (I integer, S text); insert into N with recursive k(i) as (select 0 union all "
            "select i + 1 from k where i < 4999) select i, 'r' || i from k;");
    // Number and text both carry i, so a row that is skipped, repeated or put together from two
    // rows shows up here.
    auto expectRow = [this](int i) {
        EXPECT_EQ(Odbc.FieldDouble(0), i);
        EXPECT_EQ(Odbc.FieldString(1), "r" + std::to_string(i));
    };
    Odbc.Exec("select I, S from N order by I", 0);
    for (int i = 0; i < 700; ++i) {
        ASSERT_EQ(Odbc.FetchNext(), 0) << i;
        expectRow(i);
    }
    TStringList tables;
    Odbc.GetTableNames(tables); // on the connection whose statement is open
    EXPECT_NE(std::find(tables.begin(), tables.end(), "N"), tables.end());
    // The catalog call must neither move the open statement nor overwrite its current row, which
    // is still the last one fetched, 699.
    expectRow(699);
    for (int i = 700; i < 5000; ++i) {
        ASSERT_EQ(Odbc.FetchNext(), 0) << i;
        expectRow(i);
    }
    EXPECT_EQ(Odbc.FetchNext(), 100);
    // Asking again after the end repeats 100 and is not an error.
    EXPECT_EQ(Odbc.FetchNext(), 100);
    EXPECT_TRUE(Odbc.Eof());
    expectRow(4999); // the last row stays readable after the end and after Final
    Odbc.Final();
    expectRow(4999);

    // A statement run in the middle of the rows ends the open one.
    Odbc.Exec("select I, S from N order by I desc", 0);
    // Reads 999 rows, 4999 down to 4001, and leaves 4001 unread, so the next Exec meets a
    // statement that is still open.
    for (int i = 4999; i > 4000; --i) {
        ASSERT_EQ(Odbc.FetchNext(), 0) << i;
        expectRow(i);
    }
    Odbc.Exec("select count(*), min(S) from N", 0);
    ASSERT_EQ(Odbc.FetchNext(), 0);
    // A row left over from the interrupted statement would show 4000 and "r4000" here instead of
    // the new result.
    EXPECT_EQ(Odbc.FieldDouble(0), 5000);
    EXPECT_EQ(Odbc.FieldString(1), "r0");
    EXPECT_EQ(Odbc.FetchNext(), 100);
    Odbc.Final();
}

TEST(PostgresOdbc, NumbersAndDateTimesInBlocksReadAsValueByValue) {
    TPostgresServer server;
    ASSERT_TRUE(server.Started());
    TLocalODBC pg;
    // These driver options fetch through a cursor in batches of 300, so the 1300 rows arrive as
    // four full batches and one of 100, and batch edges fall inside the compared rows.
    pg.Connect(server.ConnectionText() + ";UseDeclareFetch=1;Fetch=300");
    ASSERT_TRUE(pg.Connected());
    pg.Exec("create table b as select case when i % 7 = 3 then null else timestamp '2026-12-01' + i * interval "
            "'1 minute' end as t, case when i % 7 = 5 then null else i * 0.1 - 20 end::double precision as r, "
            "case when i % 7 = 6 then null else i end::integer as i, "
            "(i * 0.25)::numeric(10,2) as d from generate_series(0, 1299) i",
            0);
    ASSERT_FALSE(pg.fbError) << pg.fErrorInfo.ErrorMsg;
    // i is NULL in every seventh row and cannot order those by itself. t is NULL only at remainder
    // 3 and i only at remainder 6, so t tells them apart and both statements give one fixed order.
    ExpectBlocksReadAsValueByValue(pg, "t, r, i, d", "from b order by i nulls first, t", 1300);
}

TEST(PostgresOdbc, BindsTimestampsAndParametersAndReadsTypedValues) {
    TPostgresServer server;
    ASSERT_TRUE(server.Started());
    TLocalODBC pg;
    std::string note;
    pg.fDbNotify = [&](const std::string &msg) { note = msg; };
    pg.Connect(server.ConnectionText());
    ASSERT_TRUE(pg.Connected()) << note;

    pg.Exec("create table samples (t timestamp, v double precision, d2 numeric(10,2), d0 numeric(10,0), s text)", 0);
    ASSERT_FALSE(pg.fbError) << pg.fErrorInfo.ErrorMsg;
    TDateTime noon = EncodeDate(2021, 12, 1) + EncodeTime(12, 0, 0);
    struct {
        TDateTime at;
        const char *text;
    } rows[] = {{noon + 995.0 / 86400000.0, "温度"}, {noon + 3600.0 / 86400 + 700.0 / 86400000.0, "b"}};
    for (const auto &row : rows) {
        // The pairs come in any order; the markers pick their values by name.
        pg.ExecWP("insert into samples values (:T1, 2.5, 12.25, 7, :S)",
                  {std::string("s"), std::string(row.text), std::string("t1"), row.at});
        ASSERT_FALSE(pg.fbError) << pg.fErrorInfo.ErrorMsg;
    }
    pg.ExecWP("select t, v, d2, d0, s from samples where t >= :T1 and t < :T2 order by t",
              {std::string("T2"), noon + 1.0, std::string("T1"), noon});
    ASSERT_FALSE(pg.fbError) << pg.fErrorInfo.ErrorMsg;
    ASSERT_EQ(pg.FetchNext(), 0);
    EXPECT_EQ(pg.FieldType(0), fdtDate);
    EXPECT_EQ(pg.FieldString(0), "2021/12/01 12:00:00"); // .995 stays in its second
    // A day has 86400000 milliseconds, so the tolerance is a tenth of a millisecond: enough for
    // rounding in a day number, too little to hide a lost fraction.
    EXPECT_NEAR(pg.FieldDateTime(0), rows[0].at, 0.1 / 86400000.0);
    EXPECT_EQ(pg.FieldType(2), fdtDouble);
    EXPECT_EQ(pg.FieldString(2), "12.25");
    EXPECT_EQ(pg.FieldType(3), fdtDouble); // NUMERIC, whatever its scale
    EXPECT_EQ(pg.FieldString(3), "7");
    EXPECT_EQ(pg.FieldString(4), "温度");
    ASSERT_EQ(pg.FetchNext(), 0);
    EXPECT_NEAR(pg.FieldDateTime(0), rows[1].at, 0.1 / 86400000.0); // .700 is kept
    EXPECT_EQ(pg.FetchNext(), 100);

    // The first row, at 12:00:00.995, lies in the range; the second, an hour later at
    // 13:00:00.700, does not.
    EXPECT_EQ(Rows(pg, "select count(*) from samples where t between #2021/12/01 12:00:00# and #2021/12/01 12:30:00#"),
              (std::vector<std::string>{"1"}));
    // ':S' stands in quotes and is a text, not a marker. The literal must also work with a cast
    // right behind it.
    EXPECT_EQ(Rows(pg, "select s from samples where s = ':S' or t::date = #2021/12/01#::date order by t"),
              (std::vector<std::string>{"温度", "b"}));
    pg.Exec("select decode('00ff10', 'hex') as b, null::bytea as n", 0);
    ASSERT_EQ(pg.FetchNext(), 0);
    std::vector<uint8_t> bytes;
    pg.FieldBlob(0, bytes);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x00, 0xff, 0x10}));
    EXPECT_EQ(pg.FieldType(0), fdtBlob);
    // bytes still holds the three bytes read before, so the empty result shows that the NULL
    // cleared it.
    pg.FieldBlob(1, bytes);
    EXPECT_TRUE(bytes.empty());
    pg.Final();
    // Read as VARBINARY, bytea keeps its bytes too.
    TLocalODBC varbinary;
    varbinary.Connect(server.ConnectionText() + ";ByteaAsLongVarBinary=0");
    ASSERT_TRUE(varbinary.Connected());
    varbinary.Exec("select decode('00ff10', 'hex') as b", 0);
    ASSERT_FALSE(varbinary.fbError) << varbinary.fErrorInfo.ErrorMsg;
    EXPECT_EQ(varbinary.ColumnSqlType(0), SQL_VARBINARY);
    ASSERT_EQ(varbinary.FetchNext(), 0);
    EXPECT_EQ(varbinary.FieldType(0), fdtBlob);
    varbinary.FieldBlob(0, bytes);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x00, 0xff, 0x10}));
    varbinary.Final();
    // Closed here because the count below expects exactly one client session besides admin's own,
    // that of pg.
    varbinary.DisConnect();
    // A connection lost under the statement: one reconnect and a second try.
    TLocalODBC admin;
    admin.Connect(server.ConnectionText());
    // Ends the other client sessions on the server and counts them; the 1 shows that pg's
    // connection has been cut.
    EXPECT_EQ(Rows(admin, "select count(pg_terminate_backend(pid)) from pg_stat_activity where pid <> "
                          "pg_backend_pid() and datname = 'postgres' and backend_type = 'client backend'"),
              (std::vector<std::string>{"1"}));
    pg.fbRecconnect = true;
    // The first try meets the cut connection. With fbRecconnect set, the statement is run again on
    // a new one, and the end result carries no error.
    EXPECT_EQ(Rows(pg, "select count(*) from samples"), (std::vector<std::string>{"2"}));
    EXPECT_FALSE(pg.fbError);
    pg.fbRecconnect = false;
    // A notice comes back as success with information: not a failure.
    pg.Exec("drop table if exists not_there", 0);
    EXPECT_FALSE(pg.fbError) << pg.fErrorInfo.ErrorMsg;
    pg.Exec("select * from not_there", 0);
    EXPECT_TRUE(pg.fbError);
    // NativeError holds the SQLSTATE; 42P01 is PostgreSQL's code for a table that does not exist.
    EXPECT_EQ(pg.fErrorInfo.NativeError, "42P01");
}

TEST(OdbcAttributeValue, ValuesCannotAddAttributes) {
    // A semicolon would end the value and begin another attribute, so such a value is put in
    // braces. Inside them only "}" is doubled, as a single one would close the value: "p}w{d"
    // becomes "{p}}w{d}". A leading space also calls for braces, while multi-byte text does not.
    const std::pair<const char *, const char *> cases[] = {
        {"plant", "plant"},
        {"", ""},
        {"a;DATABASE=x", "{a;DATABASE=x}"},
        {"p}w{d", "{p}}w{d}"},
        {" lead", "{ lead}"},
        {"パスワード", "パスワード"},
    };
    for (const auto &[value, written] : cases)
        EXPECT_EQ(OdbcAttributeValue(value), written) << value;
}
