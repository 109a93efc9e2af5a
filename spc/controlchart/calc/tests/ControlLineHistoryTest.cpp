// Per-subgroup lines from a control-line history: a CSV file (time and lot mode, title line,
// unsorted rows, empty columns, quoting and blanks) and a query on SQLite through the SQLite3
// ODBC driver and through the remote SQLite server on the same file.
#include "ChartBuilder.h"

#include "outside/sqliteserver/SqliteServer.h"
#include "platform/system/CodePage.h"
#include "shared/remote/sql/AbstractSQL.h"
#include "shared/services/net/tests/LoopbackHttp.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Checks which control lines a subgroup ends up with after SPCDataCalc. The fixtures share one day
// of three subgroups and point the chart at a history; a test then supplies or alters the rows,
// recalculates and compares the lines stored in the records. A subgroup with a history row at or
// before its time takes that row's values, and otherwise the lines computed by the chart itself.
// Further tests call the line splitters, the CSV loader and the time marker replacement directly,
// without a recalculation.
TDateTime At(int hour) {
    return EncodeDate(2026, 3, 2) + EncodeTime(hour, 0, 0);
}

// Three subgroups of two values at 07:00, 09:00 and 13:00.
void AddDay(TControlChartCalc &chart) {
    chart.FMaxRow = 2;
    AddGroup(chart, {10, 12}, At(7), "A");
    AddGroup(chart, {11, 13}, At(9), "B");
    AddGroup(chart, {12, 10}, At(13), "C");
}

// The arguments run UCL, CL, LCL, while the tables and queries further down name LCL before CL.
void ExpectX(const TDataRec &r, double ucl, double cl, double lcl) {
    EXPECT_DOUBLE_EQ(r.xucl, ucl);
    EXPECT_DOUBLE_EQ(r.xcl, cl);
    EXPECT_DOUBLE_EQ(r.xlcl, lcl);
}

class CsvHistory : public ::testing::Test {
protected:
    // Column numbers are texts counted from 0: column 0 holds the time or lot, column 4 the first
    // free line. The free line is preset to -5, a value found in no row, so a subgroup without a
    // row can be told apart. No file is written here; a test that wants rows writes it before
    // calculating.
    void SetUp() override {
        AddDay(Chart);
        Chart.FCtrlLineType = 2;
        Chart.FCSVStati.CSVFile = Temp.File("lines.csv");
        Chart.FCSVStati.CSVHAxis = "0";
        Chart.FCSVStati.CSVParamX.ColUCL = "1";
        Chart.FCSVStati.CSVParamX.ColCL = "2";
        Chart.FCSVStati.CSVParamX.ColLCL = "3";
        Chart.FCSVStati.CSVParamX.Colkikaku[1] = "4";
        Chart.FXVStyle.KikakuArrayValue[1] = -5;
    }
    TTempFolder Temp;
    TTestChart Chart;
};

} // namespace

// The 07:00 subgroup precedes both rows and keeps the computed lines, 09:00 takes the 08:00 row
// and 13:00 the 12:00 row. The last carried UCL is therefore 30, although the row with 15 stands
// last in the file.
TEST_F(CsvHistory, EachSubgroupTakesTheRowInForceAtItsTime) {
    // Rows out of time order; the lookup must still find the right one.
    Temp.Write("lines.csv", "\"2026/03/02 12:00:00\",30,20,10,3\r\n\"2026/03/02 08:00:00\",15,12,9,1\r\n");
    Chart.SPCDataCalc();
    EXPECT_TRUE(Chart.f_PCL);
    const double xu = Chart.FXUCL, xc = Chart.FXAvl, xl = Chart.FXLCL;
    // Rules out that the comparison below passes merely because nothing was computed and both
    // sides are 0.
    EXPECT_NE(xu, 0);
    ExpectX(Chart.FChartData.Items(0), xu, xc, xl);
    EXPECT_DOUBLE_EQ(Chart.FChartData.Items(0).xkikaku[1], -5);
    ExpectX(Chart.FChartData.Items(1), 15, 12, 9);
    EXPECT_DOUBLE_EQ(Chart.FChartData.Items(1).xkikaku[1], 1);
    ExpectX(Chart.FChartData.Items(2), 30, 20, 10);
    EXPECT_DOUBLE_EQ(Chart.FChartData.Items(2).xkikaku[1], 3);
    // The R chart names no columns: its subgroups carry the computed lines.
    EXPECT_DOUBLE_EQ(Chart.FChartData.Items(2).rucl, Chart.FRUCL);
    // The carried values end with the last applied row.
    EXPECT_DOUBLE_EQ(Chart.FXVStyle.vLastUCL, 30);
}

// A row is in force from its own second on, not before.
TEST_F(CsvHistory, ARowIsInForceFromItsOwnTime) {
    // The 09:00:00 row already applies to the 09:00 subgroup. The second row starts one second
    // after the 13:00 subgroup, which therefore stays with 15, 12, 9.
    Temp.Write("lines.csv", "\"2026/03/02 09:00:00\",15,12,9,1\n\"2026/03/02 13:00:01\",30,20,10,3\n");
    Chart.SPCDataCalc();
    ExpectX(Chart.FChartData.Items(0), Chart.FXUCL, Chart.FXAvl, Chart.FXLCL);
    ExpectX(Chart.FChartData.Items(1), 15, 12, 9);
    ExpectX(Chart.FChartData.Items(2), 15, 12, 9);
}

// With no column named for CL, the 12 in the file is ignored and the computed average stands in,
// while UCL and LCL still come from the row.
TEST_F(CsvHistory, AnEmptyColumnTextTakesTheCarriedLine) {
    Temp.Write("lines.csv", "\"2026/03/02 08:00:00\",15,12,9,1\n");
    Chart.FCSVStati.CSVParamX.ColCL = "";
    Chart.SPCDataCalc();
    ExpectX(Chart.FChartData.Items(1), 15, Chart.FXAvl, 9);
    ExpectX(Chart.FChartData.Items(2), 15, Chart.FXAvl, 9);
}

// Unless bTitle is set, the title line is read as data and its first field cannot be converted to
// a time. The second calculation uses the same chart, so it also shows that a failed run does not
// block the next one.
TEST_F(CsvHistory, ATitleLineIsSkippedWhenTheSettingsSaySo) {
    Temp.Write("lines.csv", "TIME,UCL,CL,LCL,K1\n\"2026/03/02 08:00:00\",15,12,9,1\n");
    EXPECT_THROW(Chart.SPCDataCalc(), EConvertError);
    Chart.FCSVStati.bTitle = true;
    Chart.SPCDataCalc();
    ExpectX(Chart.FChartData.Items(2), 15, 12, 9);
}

// In lot mode column 0 is matched against the lot name. B has no row, so the search goes back
// through FCSVLotList and finds A; the order of that list decides what counts as earlier.
TEST_F(CsvHistory, LotModeFallsBackToTheLastEarlierLotWithARow) {
    Temp.Write("lines.csv", "A,15,12,9,1\nC,30,20,10,3\n");
    Chart.FLotType = true;
    Chart.FCSVLotList = {"A", "B", "C"};
    Chart.SPCDataCalc();
    ExpectX(Chart.FChartData.Items(0), 15, 12, 9);
    ExpectX(Chart.FChartData.Items(1), 15, 12, 9);
    ExpectX(Chart.FChartData.Items(2), 30, 20, 10);
}

TEST_F(CsvHistory, NoFileOrLinesOffKeepTheComputedLines) {
    Chart.SPCDataCalc(); // no file yet
    for (int i = 0; i < 3; ++i)
        ExpectX(Chart.FChartData.Items(i), Chart.FXUCL, Chart.FXAvl, Chart.FXLCL);
    Temp.Write("lines.csv", "\"2026/03/02 08:00:00\",15,12,9,1\n");
    // With At off the manual lines win over the file: the 13:00 subgroup shows 40, 30, 20 and not
    // the row's 15, 12, 9.
    Chart.FXVStyle.At = false;
    Chart.FXVStyle.vUCL = 40;
    Chart.FXVStyle.vCL = 30;
    Chart.FXVStyle.vLCL = 20;
    Chart.FXAvl = 30;
    Chart.SPCDataCalc();
    ExpectX(Chart.FChartData.Items(2), 40, 30, 20);
    // The flag is true although the subgroups show the manual lines, so it must not be read as
    // proof that history lines were applied.
    EXPECT_TRUE(Chart.f_PCL);

    // Any other source type leaves the lines of the calculation.
    Chart.FXVStyle.At = true;
    Chart.FCtrlLineType = 3;
    Chart.SPCDataCalc();
    EXPECT_FALSE(Chart.f_PCL);
    ExpectX(Chart.FChartData.Items(2), Chart.FXUCL, Chart.FXAvl, Chart.FXLCL);
}

// A comma followed by blanks is one separator, while two commas in a row enclose an empty field. A
// doubled quote inside quotes stands for one quote, and a quote left open runs to the end of the
// line, commas included. An unquoted date and time fall apart into two fields.
TEST(CsvLines, FieldsSplitAtCommasAndUnquotedBlanks) {
    struct {
        const char *line;
        std::vector<std::string> fields;
    } cases[] = {
        {"a, b \"c d\",,\"e\"\"f\" g", {"a", "b", "c d", "", "e\"f", "g"}},
        {"2026/03/02 08:00:00,1", {"2026/03/02", "08:00:00", "1"}},
        {"x,", {"x", ""}},
        {"  ", {}},
        {"\"open,ended", {"open,ended"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitDelimitedLine(c.line), c.fields) << c.line;
}

// Blanks inside a field survive here, so an unquoted date and time stay together as one field. A
// trailing comma still yields an empty last field, and a line of blanks yields none.
TEST(CsvLines, DataLinesSplitAtCommasOnlyAndLoseTheBlanksAround) {
    struct {
        const char *line;
        std::vector<std::string> fields;
    } cases[] = {
        {"2026/12/19 10:53:34,0.82, 0.84 ,", {"2026/12/19 10:53:34", "0.82", "0.84", ""}},
        {"\"L 1\",\"a,b\"\r", {"L 1", "a,b"}},
        {"  ", {}},
        {"x\0,y", {"x"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitCsvDataLine(c.line), c.fields) << c.line;
}

TEST_F(CsvHistory, UnquotedDateTimesAndEitherEncodingReadTheSameRows) {
    const std::string text = "日時,UCL,CL,LCL,K1\n2026/03/02 08:00:00,15,12,9,1\n2026/03/02 12:00:00,30,20,10,3\n";
    Chart.FCSVStati.bTitle = true;
    std::string crOnly = text; // and lines ended by a lone CR
    std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
    // The same rows as UTF-8 without and with a byte order mark, in the ANSI code page, and with
    // lone CR line ends. The Japanese title makes the byte forms of the first and third really
    // differ.
    for (const std::string &bytes : {text, "\xEF\xBB\xBF" + text, Utf8ToAnsi(text), crOnly}) {
        Temp.Write("lines.csv", bytes);
        const TControlLineList rows = LoadCSVControlLines(Chart.FCSVStati, KCsvKindX, false);
        // Must stop the test on a mismatch, since the lines below index both rows.
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_DOUBLE_EQ(rows[0].PTIME, At(8));
        EXPECT_DOUBLE_EQ(rows[1].PTIME, At(12));
        EXPECT_DOUBLE_EQ(rows[1].ucl, 30);
        EXPECT_DOUBLE_EQ(rows[1].lcl, 10);
        EXPECT_DOUBLE_EQ(rows[1].stdArray[1], 3);
    }
}

// A bad number spoils only its own field: L1 loses its UCL but keeps the CL of 2. The texts nan
// and -inf count as missing too, so they cannot enter the lines as special floating-point values.
TEST(CsvLines, ValuesThatAreNoNumbersAreMissing) {
    TTempFolder temp;
    temp.Write("l.csv", "L1,abc,2\nL2,nan,-inf\n");
    TCSVStatiParams stati;
    stati.CSVFile = temp.File("l.csv");
    stati.CSVHAxis = "0";
    stati.CSVParamR.ColUCL = "1";
    stati.CSVParamR.ColCL = "2";
    const TControlLineList rows = LoadCSVControlLines(stati, KCsvKindR, true);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].LOT, "L1");
    EXPECT_EQ(rows[0].ucl, KMissingValue);
    EXPECT_DOUBLE_EQ(rows[0].cl, 2);
    EXPECT_EQ(rows[1].ucl, KMissingValue);
    EXPECT_EQ(rows[1].cl, KMissingValue);
    // A chart kind the loader does not know gives an empty list, not an error.
    EXPECT_TRUE(LoadCSVControlLines(stati, 3, true).empty());
}

// The end of the window is passed before its start: 13:00 replaces :tto and 07:00 replaces :tfrom.
// A marker that occurs twice is replaced in both places.
TEST(DbLines, TimeMarkersBecomeHashDates) {
    EXPECT_EQ(ReplaceControlLineTimes("select * from T where A >= :tfrom and A <= :tto or B = :tto", At(13), At(7)),
              "select * from T where A >= #2026/03/02 07:00:00# and A <= #2026/03/02 13:00:00# or B = "
              "#2026/03/02 13:00:00#");
}

namespace {

// A failed ASSERT leaves only this helper, not the test that called it. The error text belongs to
// SQLite and is released with its own function, which accepts null.
void Sql(const std::string &file, const std::string &sql) {
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char *error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

class DbHistory : public ::testing::Test {
protected:
    void SetUp() override {
        Db = Temp.File("lines.db");
        // XLINESN repeats the rows of XLINES with times as day numbers: 46083 is 2 March 2026, .5
        // is 12:00 and a third is 08:00. Both tables can therefore be checked against the same
        // expected lines. K2 holds 99, which would show up if an unrequested column were used.
        Sql(Db, "create table XLINES (PTIME timestamp, UCL real, LCL real, CL real, K1 real, K2 real);"
                "insert into XLINES values ('2026-03-02 12:00:00', 30, 10, 20, 3, 99),"
                "('2026-03-02 08:00:00', 15, 9, 12, 1, 99), ('2026-03-03 08:00:00', 50, 40, 45, 5, 99);"
                "create table XLINESN (PTIME real, UCL real, LCL real, CL real, K1 real);"
                "insert into XLINESN values (46083.5, 30, 10, 20, 3), (46083 + 1.0 / 3, 15, 9, 12, 1),"
                "(46084 + 1.0 / 3, 50, 40, 45, 5);"
                "create table BAD (PTIME timestamp, UCL text);"
                "insert into BAD values ('2026-03-02 08:00:00', 'abc');");
        Dsn = AddSqliteUserSource("KvSpcLines", Db);
        // The environment belongs to the whole process, so TearDown has to remove the variable
        // again for the tests that follow.
        setenv("KORVANE_REGISTRY_DIR", Temp.File("registry").c_str(), 1);
        AddDay(Chart);
        Chart.FCtrlLineType = 0;
        Chart.FDBP.DataSource = Dsn;
        Chart.FMaxTime = At(13);
        // The width is in seconds, so the window reaches back six hours from 13:00. The row of 3
        // March lies behind its end.
        Chart.FTimeWidth = 6 * 3600;
        Chart.FXVStyle.KikakuArrayValue[2] = -7;
        TDBStatiParam &x = Chart.FDBStati.DBParamX;
        // Rows later than the window are left out by the query's time markers.
        x.SQL = "select PTIME, UCL, LCL, CL, K1 from XLINES where PTIME <= :tto order by PTIME desc";
        x.bUCL = x.bLCL = x.bCL = true;
        x.bKikaku[1] = true;
    }
    void TearDown() override { unsetenv("KORVANE_REGISTRY_DIR"); }
    // The lines expected from either table. The second free line is not flagged, so it must show
    // the preset -7.
    void ExpectDayLines() {
        ExpectX(Chart.FChartData.Items(0), Chart.FXUCL, Chart.FXAvl, Chart.FXLCL);
        ExpectX(Chart.FChartData.Items(1), 15, 12, 9);
        ExpectX(Chart.FChartData.Items(2), 30, 20, 10);
        EXPECT_DOUBLE_EQ(Chart.FChartData.Items(1).xkikaku[1], 1);
        EXPECT_DOUBLE_EQ(Chart.FChartData.Items(2).xkikaku[2], -7);
        EXPECT_TRUE(Chart.f_PCL);
    }
    TTempFolder Temp;
    std::string Db, Dsn;
    TTestChart Chart;
};

} // namespace

// Neither query delivers the rows in rising time order: the first sorts them downwards, the second
// not at all. The 13:00 subgroup must still find the 12:00 row, whose LCL is 10.
TEST_F(DbHistory, RowsOfAQueryThroughTheSqliteOdbcDriver) {
    Chart.SPCDataCalc();
    ExpectDayLines();
    // Only the flagged lines come from the rows.
    Chart.FDBStati.DBParamX.SQL = "select PTIME, LCL from XLINES where PTIME <= :tto";
    Chart.FDBStati.DBParamX.bUCL = Chart.FDBStati.DBParamX.bCL = Chart.FDBStati.DBParamX.bKikaku[1] = false;
    Chart.SPCDataCalc();
    ExpectX(Chart.FChartData.Items(2), Chart.FXUCL, Chart.FXAvl, 10);
}

TEST_F(DbHistory, RowsOfTheSameQueryThroughTheRemoteServer) {
    TSqliteServer server(Db);
    // Port 0 lets the system pick a free port, so the chart must be given the number the server
    // reports after its start. The leading * in the data source selects the remote route.
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    Chart.FDBP.DataSource = "*127.0.0.1";
    Chart.FRemotePort = server.Port();
    // The server keeps times as day numbers and turns the "#...#" dates into day numbers.
    Chart.FDBStati.DBParamX.SQL = "select PTIME, UCL, LCL, CL, K1 from XLINESN where PTIME <= :tto order by PTIME desc";
    Chart.SPCDataCalc();
    ExpectDayLines();
}

// Covers the two ways to have no history: a query without a data source, then a data source
// without a query. The preset free lines reach the subgroups all the same.
TEST_F(DbHistory, NoConnectionOrNoQueryKeepsTheComputedLines) {
    Chart.FDBP.DataSource = "";
    Chart.SPCDataCalc();
    for (int i = 0; i < 3; ++i)
        ExpectX(Chart.FChartData.Items(i), Chart.FXUCL, Chart.FXAvl, Chart.FXLCL);
    Chart.FDBP.DataSource = Dsn;
    Chart.FDBStati.DBParamX.SQL = "";
    Chart.SPCDataCalc();
    ExpectX(Chart.FChartData.Items(2), Chart.FXUCL, Chart.FXAvl, Chart.FXLCL);
    EXPECT_DOUBLE_EQ(Chart.FChartData.Items(2).xkikaku[2], -7);
    // Every subgroup takes the lines as set, a line set to -0 with its sign.
    Chart.FXVStyle.KikakuArrayValue[2] = -0.0;
    Chart.SPCDataCalc();
    // -0.0 equals 0.0 in a comparison, so only the sign bit shows the difference. Reading through
    // a const reference picks the operator that does not make the record take its own copy of the
    // free lines.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(std::signbit(static_cast<const TDataRec &>(Chart.FChartData.Items(i)).xkikaku[2])) << i;
}

// Text in a flagged database column raises an error, unlike in a CSV file, where it counts as
// missing. The parameters are replaced first so that UCL is the only line requested.
TEST_F(DbHistory, BadValuesAndBadQueriesAreErrors) {
    Chart.FDBStati.DBParamX = TDBStatiParam();
    Chart.FDBStati.DBParamX.SQL = "select PTIME, UCL from BAD";
    Chart.FDBStati.DBParamX.bUCL = true;
    EXPECT_THROW(Chart.SPCDataCalc(), EConvertError);
    Chart.FDBStati.DBParamX.SQL = "select PTIME, UCL from NO_SUCH_TABLE";
    EXPECT_THROW(Chart.SPCDataCalc(), ESQLerror);
}

// The first run leaves its last applied row in the carried lines. The second query returns just
// the 12:00 row, so the 09:00 subgroup must show neither the old 15 nor the later 30.
TEST_F(DbHistory, EarlierDataSetsDoNotLeakThroughTheCarriedLines) {
    Chart.SPCDataCalc();
    ExpectDayLines();
    // A history that starts after the first two subgroups: they get the computed lines, not the
    // rows of the previous query.
    Chart.FDBStati.DBParamX.SQL = "select PTIME, UCL, LCL, CL, K1 from XLINES where PTIME > '2026-03-02 10:00:00' "
                                  "and PTIME <= :tto";
    Chart.SPCDataCalc();
    ExpectX(Chart.FChartData.Items(1), Chart.FXUCL, Chart.FXAvl, Chart.FXLCL);
    ExpectX(Chart.FChartData.Items(2), 30, 20, 10);
}

namespace {

// Copies the four bytes in the machine's own byte order.
std::string Int(int32_t v) {
    return std::string(reinterpret_cast<const char *>(&v), 4);
}
// A typed field of the web database reply: 0 number, 1 date-time.
std::string Num(unsigned char type, double v) {
    return std::string(1, static_cast<char>(type)) + std::string(reinterpret_cast<const char *>(&v), 8);
}

} // namespace

TEST(WebHistory, TheQueryGoesToTheChartsDataServiceOfThePageServer) {
    const std::string reply =
        "DROP" + Int(0) + Int(0) + Int(2) + Int(2) + Num(1, At(12)) + Num(0, 30) + Num(1, At(8)) + Num(0, 15);
    // The handler refers to the reply text instead of copying it, so the text has to be declared
    // before the server and outlive it. It gives the same two rows whatever the query asks, which
    // is why the query text is checked separately at the end.
    TLoopbackHttp server([&](const THttpSeen &) { return TLoopbackHttp::Reply(200, reply); });
    TTestChart chart;
    AddDay(chart);
    chart.FCtrlLineType = 1;
    chart.FbInWeb = true;
    chart.Fsrc = "http://127.0.0.1:1/doc.kdt"; // the document address serves only without a data server
    chart.FDataHttpServer = server.Base();
    // The query window starts at the end time less both widths in seconds: 13:00 - 3600 - 1800
    // gives 11:30, the start expected in the request below.
    chart.FMaxTime = At(13);
    chart.FTimeWidth = 3600;
    chart.FXWidth = 1800;
    chart.FDBStati.DBParamX.SQL = "select PTIME, UCL from L where PTIME between :tfrom and :tto";
    chart.FDBStati.DBParamX.bUCL = true;
    chart.SPCDataCalc();
    EXPECT_DOUBLE_EQ(chart.FChartData.Items(1).xucl, 15);
    EXPECT_DOUBLE_EQ(chart.FChartData.Items(2).xucl, 30);
    // CL is not flagged, so it stays computed although the row in force supplies the UCL.
    EXPECT_DOUBLE_EQ(chart.FChartData.Items(2).xcl, chart.FXAvl);
    const std::vector<THttpSeen> seen = server.Seen(1);
    // Exactly one request is expected, and the check also protects the access to the first entry
    // below.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Path, "/VuRIZIRIZ");
    EXPECT_NE(seen[0].Body.find("between #2026/03/02 11:30:00# and #2026/03/02 13:00:00#"), std::string::npos);
}
