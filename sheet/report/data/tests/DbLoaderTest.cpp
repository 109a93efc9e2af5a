// The report data loader: time ranges, definition lines, and loads from SQLite through ODBC and
// from the remote SQLite server stand-in (6-hour windows, texts read as numbers), with bound
// query values and sources that do not answer.
#include <gtest/gtest.h>

#include "outside/sqliteserver/SqliteServer.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/report/data/DbLoader.h"
#include "sheet/report/data/DefinitionLines.h"
#include "sheet/report/data/LoadedRowsTable.h"
#include "sheet/report/data/tests/LoaderTestSupport.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

const TDateTime April1 = 43922; // 2020-04-01

TEST(ReportLoaderRanges, KindsAndExtensionsGiveTheQueryAndReportRanges) {
    const struct {
        TRepType Kind;
        TDateTime Dt1, Dt2;
        const char *RepStart, *RepEnd;
        TDateTime Q1, Q2, R1, R2;
    } cases[] = {
        {repDaily, April1, 0, "", "", April1, April1 + 1, April1, April1 + 1},
        {repDaily, April1, April1 + 2, "", "", April1, April1 + 3, April1, April1 + 3},
        {repMonthly, EncodeDate(2020, 2, 17), 0, "", "", EncodeDate(2020, 2, 1), EncodeDate(2020, 3, 1),
         EncodeDate(2020, 2, 1), EncodeDate(2020, 3, 1)},
        {repMonthly, EncodeDate(2020, 12, 5), 0, "", "", EncodeDate(2020, 12, 1), EncodeDate(2021, 1, 1),
         EncodeDate(2020, 12, 1), EncodeDate(2021, 1, 1)},
        // The SQL load widens the query range by the report extensions; a year is never widened.
        {repAnnual, April1, 0, "1D", "6", EncodeDate(2020, 1, 1) - 1, EncodeDate(2021, 1, 1) + 0.25,
         EncodeDate(2020, 1, 1), EncodeDate(2021, 1, 1)},
        {repDaily, April1, 0, "2H", "0.5D", April1 - 2.0 / 24, April1 + 1.5, April1 - 2.0 / 24, April1 + 1.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Q1);
        TDbLoader loader;
        loader.MakeTimeRange(c.Kind, c.Dt1, c.Dt2, c.RepStart, c.RepEnd, c.RepStart, c.RepEnd);
        EXPECT_DOUBLE_EQ(loader.fdtQ1, c.Q1);
        EXPECT_DOUBLE_EQ(loader.fdtQ2, c.Q2);
        EXPECT_DOUBLE_EQ(loader.fdtR1, c.R1);
        EXPECT_DOUBLE_EQ(loader.fdtR2, c.R2);
    }
}

TEST(ReportLoaderRanges, QueryAndNoneKindsKeepTheLastRange) {
    TDbLoader loader;
    loader.MakeTimeRange(repDaily, April1, 0, "", "", "", "");
    loader.MakeTimeRange(repQuery, April1 + 40, 0, "", "", "", "1D");
    EXPECT_DOUBLE_EQ(loader.fdtQ1, April1);
    EXPECT_DOUBLE_EQ(loader.fdtQ2, April1 + 2);
    EXPECT_DOUBLE_EQ(loader.fdtR2, April1 + 1);
}

TEST(ReportLoaderRanges, ExtensionTexts) {
    const std::pair<const char *, double> cases[] = {
        {"", 0},           {"2", 2.0 / 24}, {"2H", 2.0 / 24}, {"1D", 1}, {"1d", 1},    {"0.5D", 0.5},
        {"1.5", 1.5 / 24}, {"-1D", -1},     {"D", 0},         {"x3", 0}, {" 3 D ", 3},
    };
    for (const auto &[text, days] : cases)
        EXPECT_DOUBLE_EQ(ParseExtension(text), days) << text;
}

TEST(ReportLoaderRanges, KeyLinesAndDatePlaceholders) {
    std::string value = "kept";
    EXPECT_FALSE(GetKeyValue("dsn: x", "DSN:", value));
    EXPECT_EQ(value, "kept");
    EXPECT_TRUE(GetKeyValue("DSN: \t plant db \r", "DSN:", value));
    EXPECT_EQ(value, "plant db");
    const std::string sql = "a>={DATE1} and a<{DATE2} or {date1} or a<={DATE2} or '{DATE1}'={DATE1}";
    EXPECT_EQ(ReplaceReportDates(sql, April1, April1 + 1.5, TStampForm::DayNumber),
              "a>={ts '2020-04-01 00:00:00'} and a<{ts '2020-04-02 12:00:00'} or {date1} or "
              "a<={ts '2020-04-02 12:00:00'} or '{ts '2020-04-01 00:00:00'}'={ts '2020-04-01 00:00:00'}");
    // Texts: without a fraction where a kept time equal to the bound must sort above it.
    EXPECT_EQ(ReplaceReportDates("a>={DATE1} and a<{DATE2} or a<={DATE2} or a>{DATE1}", April1, April1 + 1.5,
                                 TStampForm::DashText),
              "a>='2020-04-01 00:00:00' and a<'2020-04-02 12:00:00' or a<='2020-04-02 12:00:00.000' or "
              "a>'2020-04-01 00:00:00.000'");
    EXPECT_EQ(ReplaceReportDates("{DATE1}<=a and a<{DATE2}", April1, April1 + 0.5, TStampForm::SlashText),
              "'2020/04/01 00:00:00'<=a and a<'2020/04/01 12:00:00'");
    EXPECT_EQ(MarkReportDates("a>={DATE1} and a<{DATE2} and '{date1}'<>''"),
              "a>=:DATE1 and a<:DATE2 and '{date1}'<>''");
}

// A log with a row every 4 hours from 31 March to 3 April on lines A and B, values with one
// decimal, a note and a picture.
class ReportLoaderOdbc : public ::testing::Test {
protected:
    TTempFolder Folder;
    TDbLoader Loader;
    // The driver manager keeps what it read of a data source: every database gets a name of its own.
    std::string Dsn = UniqueDataSourceName("RepLog");

    void SetUp() override {
        const std::string db = Folder.File("log.db");
        ASSERT_EQ(
            RunProgram(
                {"/usr/bin/python3", "-c",
                 "import sqlite3, sys\n"
                 "db = sqlite3.connect(sys.argv[1])\n"
                 "db.execute('create table LOG (TS timestamp, LINE text, VAL real, NOTE text, PIC longvarbinary)')\n"
                 "for h in range(0, 96, 4):\n"
                 "    db.execute('insert into LOG values (?, ?, ?, ?, ?)', ('2020-%02d-%02d %02d:00:00.000' % "
                 "(((3, 31) if h < 24 else (4, h // 24)) + (h % 24,)), 'AB'[h // 4 % 2], h + 0.5, 'n%d' % h, "
                 "bytes([h, 0, 255])))\n"
                 "db.commit()\n",
                 db}),
            0);
        OdbcSystemFolder().Write("odbc.ini", SqliteOdbcSource(Dsn, db));
    }

    TStringList Definition(const std::string &sqlTail = "where TS >= {DATE1} and TS < {DATE2}") {
        return {"QUERY_SQL",
                "NAME: T1",
                "DSN: " + Dsn,
                "REPORT_TYPE: REPORT_HOUR",
                "TIME_FIELD: TS",
                "FIXROW: LINE,A,B",
                "UID: nobody",
                "SQL: select TS, LINE, VAL, NOTE, PIC",
                "  from LOG",
                sqlTail + " order by TS",
                "-- DSN: not a key after SQL"};
    }
};

TEST_F(ReportLoaderOdbc, ADailyLoadPreparesTheTableAndGivesTypedValues) {
    TRecordingTable table;
    const TStringList columns = {"ROW_DATETIME", "TS", "LINE", "VAL", "NOTE", "MISSING", "PIC"};
    Loader.DoNotify("T1", repDaily, April1, 0, "", Definition(), columns, table, {});
    ASSERT_TRUE(table.Prepared);
    EXPECT_EQ(table.RepMode, "REPORT_HOUR");
    EXPECT_EQ(table.KeyColumn, "TS");
    EXPECT_EQ(table.FixLines, TStringList{"FIXROW,LINE,A,B"});
    EXPECT_DOUBLE_EQ(table.Dt1, April1);
    EXPECT_DOUBLE_EQ(table.Dt2, April1 + 1);
    ASSERT_EQ(table.Rows.size(), 6u); // 1 April 00:00 to 20:00
    for (size_t r = 0; r < table.Rows.size(); ++r) {
        const TLoadedRow &row = table.Rows[r];
        EXPECT_NEAR(row.fDt2, April1 + 4.0 * static_cast<double>(r) / 24, 1e-9);
        EXPECT_DOUBLE_EQ(row.fDt1, row.fDt2);
        EXPECT_EQ(table.Item(r, "ROW_DATETIME").fType, TLoadedItem::RecTime);
        EXPECT_EQ(table.Item(r, "LINE").fString, r % 2 ? "B" : "A");
        EXPECT_EQ(table.Item(r, "VAL").fType, TLoadedItem::Double);
        EXPECT_DOUBLE_EQ(table.Item(r, "VAL").fDouble, 24.0 + 4 * static_cast<double>(r) + 0.5);
        EXPECT_EQ(table.Item(r, "NOTE").fType, TLoadedItem::String);
        EXPECT_EQ(table.Item(r, "MISSING").fType, TLoadedItem::Null);
        EXPECT_EQ(table.Item(r, "PIC").fType, TLoadedItem::Blob);
        EXPECT_EQ(table.Item(r, "PIC").fBlob, (std::vector<uint8_t>{static_cast<uint8_t>(24 + 4 * r), 0, 255}));
    }
}

TEST_F(ReportLoaderOdbc, APeriodIsOneStatementOverTheWholeRange) {
    TRecordingTable table;
    Loader.DoNotify("T1", repDaily, April1, April1 + 2, "", Definition(), {"TS", "VAL"}, table, {});
    EXPECT_EQ(table.Rows.size(), 18u); // 1 to 3 April
}

TEST_F(ReportLoaderOdbc, QueryValuesAreBoundAndAnInjectionStaysAValue) {
    // As a script writes it: a date from KX9_DBDATE in the text, the input's text bound.
    const std::string sql = "select TS, LINE from LOG where LINE = ? and TS >= {ts '2020-04-01 00:00:00'} order by TS";
    TRecordingTable plain, injected;
    Loader.DoNotify("T1", repDaily, April1, 0, "", Definition(), {"TS", "LINE"}, plain, {sql, {std::string("B")}});
    EXPECT_EQ(plain.Rows.size(), 9u); // the query text replaces the statement: 1 to 3 April
    Loader.DoNotify("T1", repDaily, April1, 0, "", Definition(), {"TS", "LINE"}, injected,
                    {sql, {std::string("B' or '1'='1")}});
    EXPECT_TRUE(injected.Prepared);
    EXPECT_TRUE(injected.Rows.empty());
}

TEST_F(ReportLoaderOdbc, FailuresNameTheSourceAndTheCause) {
    TStringList unknown = Definition();
    unknown[2] = "DSN: NoSuchSource";
    TStringList badSql = Definition("where NOSUCHCOLUMN = 1");
    const struct {
        TStringList Lines;
        std::string Message;
    } cases[] = {
        {unknown, "The data source \"NoSuchSource\" does not answer"},
        // The driver manager's reason follows.
        {unknown, "does not answer: [unixODBC][Driver Manager]Data source name not found"},
        {badSql, "The data source \"" + Dsn + "\" could not run the statement: "},
    };
    for (const auto &c : cases) {
        TRecordingTable table;
        try {
            Loader.DoNotify("T1", repDaily, April1, 0, "", c.Lines, {"TS"}, table, {});
            ADD_FAILURE() << "no error for " << c.Message;
        } catch (const ESQLerror &e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        }
        EXPECT_TRUE(table.Rows.empty());
    }
}

TEST_F(ReportLoaderOdbc, DefinitionsWithoutASourceOrOfAnotherKindLeaveTheTableAlone) {
    TStringList noSource = Definition();
    noSource.erase(noSource.begin() + 2);
    TStringList emptySource = Definition();
    emptySource[2] = "DSN:   ";
    TStringList table1 = Definition();
    table1[0] = "QUERY_TABLE";
    TStringList lower = Definition();
    lower[0] = "query_sql";
    for (const TStringList &lines : {noSource, emptySource, table1, lower}) {
        TRecordingTable table;
        Loader.DoNotify("T1", repDaily, April1, 0, "", lines, {"TS"}, table, {});
        EXPECT_FALSE(table.Prepared) << lines[0];
        EXPECT_TRUE(table.Rows.empty());
    }
    // A definition without a source is a table without rows, said with its name.
    for (const TStringList &lines : {noSource, emptySource}) {
        TRecordingTable table;
        Loader.DoNotify("T1", repDaily, April1, 0, "", lines, {"TS"}, table, {});
        EXPECT_EQ(table.NoRowsText,
                  "table T1: no rows: the definition names no data source (its \"DSN:\" line is missing or empty)");
    }
    // The driver plug-in's own source stands in for the definition's.
    Loader.fbExternalDSN = true;
    Loader.fExternalDSN = Dsn;
    TRecordingTable table;
    Loader.DoNotify("T1", repDaily, April1, 0, "", noSource, {"TS"}, table, {});
    EXPECT_EQ(table.Rows.size(), 6u);
}

// SQLite's driver types a result column without a declared type (an aggregate, a literal) by its
// first row's value: after a NULL or a text the whole column comes as text ("24.5"). Said for a
// column whose texts are all numbers, never for one with a word among them or of a typed column.
TEST_F(ReportLoaderOdbc, NumbersTheDriverGivesAsTextsAreSaid) {
    const std::string day = " from LOG where TS >= {DATE1} and TS < {DATE2}";
    const struct {
        std::string Sql;
        size_t Rows;
        std::vector<std::pair<int, std::string>> Said;
    } cases[] = {
        {"select 'Carried' as LINE, sum(VAL) as VAL from LOG where TS < '2020-03-01' union all select LINE, VAL" + day,
         7,
         {{1, "data source \"" + Dsn +
                  "\", table T1: column VAL comes as text from the driver though it holds only numbers (\"24.5\"): "
                  "it counts as no number"}}},
        {"select 'Carried' as LINE, cast(sum(VAL) as real) as VAL from LOG where TS < '2020-03-01' union all "
         "select LINE, VAL" +
             day,
         7,
         {{1, "data source \"" + Dsn +
                  "\", table T1: column VAL comes as text from the driver though it holds only numbers (\"24.5\"): "
                  "it counts as no number"}}},
        // A heading among the numbers: a text column.
        {"select 'Line' as LINE, 'Value' as VAL union all select LINE, VAL" + day, 7, {}},
        {"select LINE, VAL" + day, 6, {}},
        {"select LINE, VAL" + day + " union all select 'Total', sum(VAL)" + day, 7, {}},
        {"select LINE, NOTE as VAL" + day, 6, {}},
    };
    for (const auto &c : cases) {
        const TStringList lines = {"QUERY_SQL", "NAME: T1", "DSN: " + Dsn, "SQL: " + c.Sql};
        TRecordingTable table;
        Loader.DoNotify("T1", repDaily, April1, 0, "", lines, {"LINE", "VAL"}, table, {});
        ASSERT_EQ(table.Rows.size(), c.Rows) << c.Sql;
        EXPECT_EQ(table.NumberTexts, c.Said) << c.Sql;
        if (!c.Said.empty()) {
            EXPECT_EQ(table.Item(1, "VAL").fType, TLoadedItem::String) << "the item stays the driver's text";
        }
    }
}

TEST_F(ReportLoaderOdbc, LoadedRowsTablesReadRawRowsAndRefuseBuckets) {
    TStringList raw = Definition();
    raw.erase(raw.begin() + 3); // REPORT_TYPE
    auto load = [this](TStringList lines) {
        return [this, lines](TLoadedRowsTable &table) {
            Loader.DoNotify("T1", repDaily, April1, 0, "", lines, {"ROW_DATETIME", "LINE", "VAL", "NOSUCH", "TS"},
                            table, {});
        };
    };
    TLoadedRowsTable rows(u"T1", load(raw));
    ASSERT_EQ(rows.RowCount(), 6);
    EXPECT_EQ(rows.GetColumn(u"line"), 1);
    EXPECT_EQ(rows.ValueAt(1, 0), TCellValue::FromDateTime(April1 + 4.0 / 24));
    EXPECT_EQ(rows.ValueAt(1, 1), TCellValue::FromText(u"B"));
    EXPECT_EQ(rows.ValueAt(1, 2), TCellValue::FromNumber(28.5));
    EXPECT_TRUE(rows.ValueAt(1, 3).IsEmpty());
    TLoadedRowsTable hours(u"T1", load(Definition()));
    try {
        hours.RowCount();
        ADD_FAILURE() << "hour buckets taken";
    } catch (const EZoduVerException &e) {
        EXPECT_NE(e.Message().find(u"asks for REPORT_HOUR rows"), std::u16string::npos);
    }
}

// The remote server: day numbers in TS, texts in V.
class ReportLoaderRemote : public ::testing::Test {
protected:
    TTempFolder Folder;
    std::unique_ptr<TSqliteServer> Server;
    TDbLoader Loader;

    void SetUp() override {
        const std::string db = Folder.File("remote.db");
        ASSERT_EQ(
            RunProgram(
                {"/usr/bin/python3", "-c",
                 "import sqlite3, sys\n"
                 "db = sqlite3.connect(sys.argv[1])\n"
                 "db.execute('create table R (TS real, V text)')\n"
                 "for h in range(-3, 30):\n"
                 "    db.execute('insert into R values (?, ?)', (43922 + h / 24, ['12.5', '12.5kg', ''][h % 3]))\n"
                 "db.commit()\n",
                 db}),
            0);
        Server = std::make_unique<TSqliteServer>(db);
        ASSERT_TRUE(Server->Start("127.0.0.1", 0));
        Loader.fRemotePort = Server->Port();
    }

    static TStringList Definition(const std::string &dsn = "*127.0.0.1") {
        return {"QUERY_SQL",      "NAME: R1",
                "DSN: " + dsn,    "REPORT_EXT_END: 2",
                "TIME_FIELD: TS", "SQL: select TS, V from R where TS >= {DATE1} and TS < {DATE2} order by TS"};
    }
};

TEST_F(ReportLoaderRemote, WindowsOfSixHoursCoverTheRangeOnce) {
    TRecordingTable table;
    Loader.DoNotify("R1", repDaily, April1, 0, "", Definition(), {"TS", "V"}, table, {});
    ASSERT_EQ(table.Rows.size(), 26u); // 1 April 00:00 to 2 April 01:00, each once
    for (size_t r = 0; r < table.Rows.size(); ++r)
        EXPECT_NEAR(table.Rows[r].fDt2, April1 + static_cast<double>(r) / 24, 1e-9);
    // Texts that are whole numbers become numbers; others, also the empty one, stay texts.
    EXPECT_EQ(table.Item(0, "V").fType, TLoadedItem::Double);
    EXPECT_DOUBLE_EQ(table.Item(0, "V").fDouble, 12.5);
    EXPECT_EQ(table.Item(1, "V").fType, TLoadedItem::String);
    EXPECT_EQ(table.Item(1, "V").fString, "12.5kg");
    EXPECT_EQ(table.Item(2, "V").fType, TLoadedItem::String);
    EXPECT_EQ(table.Item(2, "V").fString, "");
}

// A query text has no dates to cut into windows: it runs once, whatever the range, and its rows
// come once as over ODBC.
TEST_F(ReportLoaderRemote, AQueryTextRunsOnceWithItsValuesAsLiterals) {
    const std::string sql = "select TS, V from R where V = ? and TS >= 43922 and TS < 43922.26";
    // A day and two hours (five windows), eight hours (two), six hours (one).
    for (const char *end : {"REPORT_EXT_END: 2", "REPORT_EXT_END: -16", "REPORT_EXT_END: -18"}) {
        TStringList lines = Definition();
        lines[3] = end;
        TRecordingTable rows;
        Loader.DoNotify("R1", repDaily, April1, 0, "", lines, {"TS", "V"}, rows, {sql, {std::string("12.5")}});
        ASSERT_EQ(rows.Rows.size(), 3u) << end; // 00:00, 03:00 and 06:00
        for (size_t r = 0; r < rows.Rows.size(); ++r)
            EXPECT_NEAR(rows.Rows[r].fDt2, April1 + 3.0 * static_cast<double>(r) / 24, 1e-9) << end;
    }
    TRecordingTable injected;
    Loader.DoNotify("R1", repDaily, April1, 0, "", Definition(), {"TS", "V"}, injected,
                    {sql, {std::string("x' or '1'='1")}});
    EXPECT_TRUE(injected.Rows.empty());
}

TEST_F(ReportLoaderRemote, AServerThatDoesNotAnswerIsAClearError) {
    TSilentPort silent;
    Server->Stop();
    for (int port : {Server->Port(), silent.Port()}) {
        TDbLoader loader;
        loader.fRemotePort = port;
        loader.fTimeOutSec = 1;
        TRecordingTable table;
        try {
            loader.DoNotify("R1", repDaily, April1, 0, "", Definition(), {"TS", "V"}, table, {});
            ADD_FAILURE() << "no error on port " << port;
        } catch (const ESQLerror &e) {
            EXPECT_NE(std::string(e.what()).find("The data source \"*127.0.0.1\""), std::string::npos) << e.what();
            if (port == Server->Port()) {
                EXPECT_NE(std::string(e.what()).find("127.0.0.1:" + std::to_string(port) + " does not answer"),
                          std::string::npos)
                    << e.what();
            }
        }
        EXPECT_TRUE(table.Rows.empty());
    }
}

TEST_F(ReportLoaderRemote, AHostWithAPortIsAskedAtThatPort) {
    TRecordingTable table;
    Loader.fRemotePort = 1; // the name's own port counts
    Loader.DoNotify("R1", repDaily, April1, 0, "", Definition("*127.0.0.1:" + std::to_string(Server->Port())),
                    {"TS", "V"}, table, {});
    EXPECT_EQ(table.Rows.size(), 26u);
    try {
        Loader.DoNotify("R1", repDaily, April1, 0, "", Definition("*127.0.0.1:port"), {"TS", "V"}, table, {});
        ADD_FAILURE() << "a port that is no number was taken";
    } catch (const ESQLerror &e) {
        EXPECT_NE(std::string(e.what()).find("the port is not a number"), std::string::npos) << e.what();
    }
}

} // namespace

namespace {

// Definitions without TIME_FIELD over the remote server: the dates take the form of the column
// they are compared with, and rows that come whatever the window come once.
TEST_F(ReportLoaderRemote, WithoutATimeFieldTheDatesTakeTheComparedColumnsForm) {
    const struct {
        const char *Sql;
        size_t Rows;
    } cases[] = {
        {"select TS, V from R where TS >= {DATE1} and TS < {DATE2} order by TS", 26},
        // The compared column is not among the statement's columns: the table tells.
        {"select V from R where R.TS >= {DATE1} and R.TS < {DATE2}", 26},
        // No date at all: the rows once, not once a window.
        {"select TS, V from R where TS < 43922", 3},
    };
    for (const auto &c : cases) {
        TRecordingTable table;
        const TStringList lines = {"QUERY_SQL", "NAME: R1", "DSN: *127.0.0.1", "REPORT_EXT_END: 2",
                                   std::string("SQL: ") + c.Sql};
        Loader.DoNotify("R1", repDaily, April1, 0, "", lines, {"V"}, table, {});
        EXPECT_EQ(table.Rows.size(), c.Rows) << c.Sql;
    }
}

// Text stamps, read through ODBC and through the remote server from the same file: a RAW
// definition without TIME_FIELD gets the same rows both ways, and a heading made by UNION once.
class ReportLoaderTextStamps : public ::testing::Test {
protected:
    TTempFolder Folder;
    std::unique_ptr<TSqliteServer> Server;
    std::string Dsn = UniqueDataSourceName("RepText");

    void SetUp() override {
        const std::string db = Folder.File("text.db");
        // The day's first and last second, and the next day's midnight, which the day leaves out.
        ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                              "import sqlite3, sys\n"
                              "db = sqlite3.connect(sys.argv[1])\n"
                              "db.execute('create table D (STAMP text, VAL real)')\n"
                              "for s, v in [('2020-03-31 23:59:59', 1.5), ('2020-04-01 00:00:00', 2.5),\n"
                              "             ('2020-04-01 07:30:00', 3.5), ('2020-04-01 23:59:59', 4.5),\n"
                              "             ('2020-04-02 00:00:00', 5.5)]:\n"
                              "    db.execute('insert into D values (?, ?)', (s, v))\n"
                              "db.commit()\n",
                              db}),
                  0);
        OdbcSystemFolder().Write("odbc.ini", SqliteOdbcSource(Dsn, db));
        Server = std::make_unique<TSqliteServer>(db);
        ASSERT_TRUE(Server->Start("127.0.0.1", 0));
    }

    // The texts of one column of the rows a RAW definition of the statement gives for 1 April.
    std::vector<std::string> Load(const std::string &dsn, const std::string &sql, const std::string &column) {
        TDbLoader loader;
        loader.fRemotePort = Server->Port();
        TRecordingTable table;
        loader.DoNotify("D1", repDaily, April1, 0, "", {"QUERY_SQL", "NAME: D1", "DSN: " + dsn, "SQL: " + sql},
                        {"STAMP", "VAL"}, table, {});
        EXPECT_TRUE(table.NoRowsText.empty()) << table.NoRowsText;
        std::vector<std::string> texts;
        for (size_t r = 0; r < table.Rows.size(); ++r) {
            const TLoadedItem &item = table.Item(r, column);
            texts.push_back(item.fType == TLoadedItem::Double ? std::to_string(item.fDouble) : item.fString);
        }
        return texts;
    }
};

TEST_F(ReportLoaderTextStamps, TheRemoteServerGivesTheRowsOdbcGives) {
    const std::vector<std::string> day = {"2020-04-01 00:00:00", "2020-04-01 07:30:00", "2020-04-01 23:59:59"};
    const struct {
        const char *Sql;
        const char *Column;
        std::vector<std::string> Expected;
    } cases[] = {
        {"select STAMP, VAL from D where STAMP >= {DATE1} and STAMP < {DATE2} order by STAMP", "STAMP", day},
        {"select d.STAMP, d.VAL from D as d where d.STAMP >= {DATE1} and d.STAMP < {DATE2} order by 1", "STAMP", day},
        {"select STAMP, VAL from D where {DATE1} <= STAMP and {DATE2} > STAMP order by STAMP", "STAMP", day},
        {"select VAL from D where STAMP >= {DATE1} and STAMP < {DATE2} order by VAL",
         "VAL",
         {std::to_string(2.5), std::to_string(3.5), std::to_string(4.5)}},
        // A heading row: once, before the day's rows.
        {"select 'Stamp' as STAMP, 'Value' as VAL union all\n"
         "select STAMP, VAL from D where STAMP >= {DATE1} and STAMP < {DATE2}",
         "STAMP",
         {"Stamp", day[0], day[1], day[2]}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Load(Dsn, c.Sql, c.Column), c.Expected) << "ODBC: " << c.Sql;
        EXPECT_EQ(Load("*127.0.0.1", c.Sql, c.Column), c.Expected) << "remote: " << c.Sql;
    }
}

} // namespace
