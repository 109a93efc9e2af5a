// Loading the event grid from an SQLite event log: through the SQLite3 ODBC driver and through
// the remote SQLite stand-in the grid stores the rows the sqlite3 shell reads; the markers, the
// value tables, the row limit, the colour rules, failures and the refresh throttle.
#include "events/list/grid/EvGridData.h"
#include "events/list/grid/EvGridInfo.h"

#include "outside/sqliteserver/SqliteServer.h"
#include "platform/ui/Application.h"
#include "shared/remote/sql/SqlText.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using TRows = std::vector<std::string>;

// Rows as the shell prints them: columns joined by "|", NULL as nothing.
TRows ShellRows(const std::string &db, const std::string &query) {
    // The output is cut at each newline, so a value that itself holds a line break would come out
    // as two rows. EXPECT is used here because ASSERT needs a function returning void; after a
    // failed run the rows printed so far are still returned.
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/sqlite3", "-batch", db, query}, &out), 0) << query;
    TRows rows;
    for (size_t at = 0; at < out.size();) {
        const size_t end = out.find('\n', at);
        // When the last line has no newline, end is npos and the count npos - at is still larger
        // than what is left, so substr takes the rest.
        rows.push_back(out.substr(at, end - at));
        at = end == std::string::npos ? out.size() : end + 1;
    }
    return rows;
}

// With -bail the shell stops at the first failing statement and reports it in the exit code. A
// failing ASSERT leaves this function but not its caller, so a test goes on after a broken script.
void Shell(const std::string &db, const std::string &script) {
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/sqlite3", "-batch", "-bail", db, script}, &out), 0) << out;
}

// The stored rows in the same form, each definition in list order.
TRows GridRows(const TEvGridData &g) {
    // The texts must match the shell's character by character, since the tests compare whole rows.
    // The columns follow fDefList and not the display list, so hidden columns are included.
    TRows rows;
    for (int r = 0; r < g.fRecordCount; ++r) {
        std::string row;
        for (size_t i = 0; i < g.fDefList.size(); ++i) {
            const TColDef1 &d = *g.fDefList[i];
            // Cell 0 of a row holds its colours, so the value of database column n is in cell n +
            // 1.
            const double v = g.Row(r)[d.fDBPos + 1].dbl;
            row += i ? "|" : "";
            switch (d.fDataType) {
            case dtString:
                row += g.CellString(r, d);
                break;
            case dtFloat:
                // Values from EmptyNumber upwards mark a missing number; they become an empty
                // text, as the shell prints NULL.
                row += v < TEvGridData::EmptyNumber ? FloatToText(v) : "";
                break;
            case dtBool:
                // A switch has its own mark for a missing value. Without this test a NULL would
                // read as "1", because the mark is not zero.
                row += v < TEvGridData::EmptySwitch ? (v != 0 ? "1" : "0") : "";
                break;
            case dtDate:
                row += DateTimeToText(v);
                break;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// Counts the loads that fetched rows.
class TCountingGrid : public TEvGridData {
public:
    // Grows with each call of ApplyLocalFilter. After LoadDocument has read its rows it stands at
    // 1, and the tests count further loads from there.
    int Loads = 0;

protected:
    void ApplyLocalFilter(bool bAll) override {
        ++Loads;
        TEvGridData::ApplyLocalFilter(bAll);
    }
};

// Of the 40 rows, multiples of 4 belong to Kv_SID 2 and multiples of 3 have status 'C', which
// KvSTATUS does not list; 20 rows remain for the grid. Row i is dated i hours after midnight of 1
// December 2021, so row 7 is at 07:00 and row 31 at 07:00 the next day. Values end in .25 or .75,
// so the number written back equals the stored text. The view gives dates as days since 30
// December 1899, the day numbers the remote road reads.
const char *const LogSchema = R"(
create table KvLOG (Kv_LOGTYPE text, Kv_SID integer, Kv_ID integer, Kv_TARGET text, Kv_STATUS text, Kv_ACK text,
    Kv_DATE timestamp, Kv_DATE2 timestamp, Kv_LEVEL text, Kv_CODE text, Kv_Description text, Kv_VALUE text,
    Kv_VALUE2 text, Kv_INT_CMT integer, Kv_STR_CMT text);
with recursive n(i) as (select 1 union all select i + 1 from n where i < 40)
insert into KvLOG select 'E', 1 + (i % 4 = 0), i, 'P' || i,
    case i % 3 when 0 then 'C' when 1 then 'E' else 'R' end, case when i % 5 = 0 then '1' else '0' end,
    strftime('%Y-%m-%d %H:%M:%f', '2021-12-01', '+' || i || ' hours'), null, cast(1 + i % 3 as text), 'C' || i,
    case i % 7 when 0 then '' when 1 then '温度高 ''注意''  ' when 2 then '0' when 3 then '1' else 'desc ' || i end,
    case when i % 6 = 0 then null else printf('%.2f', i * 1.5 + 0.25) end, null, i, 's' || i from n;
create view KvLOGN as select Kv_SID, Kv_ID, Kv_STATUS, Kv_ACK, julianday(Kv_DATE) - 2415018.5 as Kv_DATE,
    Kv_LEVEL, Kv_Description, Kv_VALUE from KvLOG;
create table KvSTATUS (CODE text, NAME text);
insert into KvSTATUS values ('E', '発生'), ('R', '復帰');
create table KvCOLOR (ID integer, LEV text, STAT text, BLINK integer, FC integer, BC integer);
insert into KvCOLOR values (1, '3', '*', 1, 255, 65535), (2, '1', 'R', 0, 32768, 16777215);
)";

// The order fixes fDBPos of the definitions in LoadDocument, and the tests address columns by it:
// 1 is the date, 2 the acknowledgement, 3 the level, 4 the description, 5 the status.
const char *const Columns = "Kv_ID, Kv_DATE, Kv_ACK, Kv_LEVEL, Kv_Description, Kv_STATUS, Kv_VALUE";
// What the grid's definitions should make of the log, as the shell reads it.
const char *const ShellColumns = "Kv_ID, replace(substr(Kv_DATE, 1, 19), '-', '/'), Kv_ACK, Kv_LEVEL, "
                                 "rtrim(Kv_Description), Kv_STATUS, Kv_VALUE";

// Each test gets its own folder, database, ODBC source and server, so a test may change the log
// without touching the others.
class EventLogGrid : public ::testing::Test {
protected:
    void SetUp() override {
        TApplication::Ensure();
        Shell(Db, LogSchema);
        Dsn = AddSqliteUserSource("KvEventLog", Db);
        // Port 0 lets the system choose a free port; LoadDocument hands the chosen one to the
        // grid.
        ASSERT_TRUE(Server.Start("127.0.0.1", 0));
    }

    // The settings document of the event log grid, through the document reader.
    void LoadDocument(TEvGridData &g, const std::string &dsn, const std::string &table) {
        // The settings are written to a document text and read back by the grid, which loads its
        // rows at once. Tests that change fData or fDefList afterwards must call LoadData to see
        // the effect.
        TEvGridParam p;
        p.fDBDsn = dsn;
        p.FDBUid = "";
        p.FDbPwd = "not shown";
        // Both markers are SQL comments, so the statement stays valid where they are left in
        // place. They follow a first condition, which lets further ones be joined with "and".
        p.fSQL = std::string("select ") + Columns + " from " + table + " where Kv_SID = 1 /*TIME*/ /*FILTER*/ " +
                 "order by Kv_ID desc";
        // A rule has one key column for each definition with fbColor, in list order, here level
        // and status, followed by blink, text colour and background colour.
        p.fSQLC = "select LEV, STAT, BLINK, FC, BC from KvCOLOR order by ID";
        TColDefList defs;
        const struct {
            const char *Caption;
            TDataType Type;
            bool Color;
        } Cols[] = {{"ID", dtFloat, false},   {"発生\\n日時", dtDate, false}, {"確認", dtString, false},
                    {"Level", dtFloat, true}, {"内容", dtString, false},      {"状態", dtString, true},
                    {"値", dtFloat, false}};
        for (const auto &c : Cols) {
            auto d = std::make_unique<TColDef1>();
            d->fCaption = c.Caption;
            d->fDBPos = static_cast<int>(defs.size());
            d->fDataType = c.Type;
            d->fbColor = c.Color;
            // Each column gets a width of its own, 40 to 46, so a width landing on the wrong
            // column shows up.
            d->fWidth = 40 + d->fDBPos;
            defs.push_back(std::move(d));
        }
        defs[1]->fDBCaption = "Kv_DATE";
        defs[2]->fbCheckBox = true;
        defs[5]->fStrFmt = 1;
        // Format 1 reads the value table with a query. The table also filters: rows whose status
        // is not among its codes are dropped, which Expected repeats with its "in" condition.
        defs[5]->fStrOption = "select CODE, NAME from KvSTATUS";
        std::string stream;
        // With true the settings go from p and defs into stream.
        LoadEvGridInfo(p, defs, true, stream);
        // The port must be set before LoadFromStream, because that call already connects.
        g.fRemotePort = Server.Port();
        g.LoadFromStream(stream);
    }

    // The condition is appended to a where clause and so has to begin with " and ". Without one
    // the result is the 20 rows from Kv_ID 38 down to 1, in the order the grid's query uses.
    TRows Expected(const std::string &condition = std::string()) {
        return ShellRows(Db, std::string("select ") + ShellColumns +
                                 " from KvLOG where Kv_SID = 1 and Kv_STATUS in (select CODE from KvSTATUS)" +
                                 condition + " order by Kv_ID desc");
    }

    // Members are built in this order and destroyed in reverse: Db needs the folder, Server needs
    // Db, and the server is gone before the folder is.
    TTempFolder Temp;
    const std::string Db = Temp.File("events.db");
    std::string Dsn;
    TSqliteServer Server{Db};
};

} // namespace

TEST_F(EventLogGrid, OdbcRoadStoresTheRowsTheShellReads) {
    TEvGridData g;
    LoadDocument(g, Dsn, "KvLOG");
    ASSERT_TRUE(g.fErrorMsg.empty()) << g.fErrorMsg;
    ASSERT_TRUE(g.fDB);
    const TRows expected = Expected();
    ASSERT_GT(expected.size(), 10u);
    EXPECT_EQ(GridRows(g), expected);
    // The extra row is the header: 20 records give 21 rows.
    EXPECT_EQ(g.fRowCount, static_cast<int>(expected.size()) + 1);
    ASSERT_EQ(g.fFilteredList.size(), expected.size());
    // The filtered list holds record indices; without a local filter it ends with the last record.
    EXPECT_EQ(g.fFilteredList.back(), g.fRecordCount - 1);
    // The leading 10 is the line number column, which is there even when no numbers are shown. The
    // width of definition n is therefore at index n + 1.
    EXPECT_EQ(g.fColWidths, (std::vector<int>{10, 40, 41, 42, 43, 44, 45, 46}));
    EXPECT_EQ(g.fMapList->size(), 7u);

    // Empty strings and "1" share the fixed entries; every other string is stored once per cell.
    size_t strings = 0;
    // Columns 2, 4 and 5 are the string columns. Row 1 has "0", a description and "E" and adds
    // three entries; row 10 has "1", "1" and "E" and adds one. A "0" is counted although it is
    // also a fixed entry.
    for (const std::string &row : expected) {
        std::vector<std::string> cells;
        SplitText(row, cells, '|');
        for (size_t c : {2u, 4u, 5u})
            strings += !cells[c].empty() && cells[c] != "1";
    }
    EXPECT_EQ(g.fStrList.size(), 3 + strings);
    EXPECT_EQ(std::vector<std::string>(g.fStrList.begin(), g.fStrList.begin() + 3),
              (std::vector<std::string>{"", "1", "0"}));
}

TEST_F(EventLogGrid, RemoteRoadStoresTheSameRows) {
    TEvGridData odbc, remote, lone;
    LoadDocument(odbc, Dsn, "KvLOG");
    // An asterisk in front selects the remote road. It reads the view, whose dates are day numbers
    // instead of timestamps.
    LoadDocument(remote, "*127.0.0.1", "KvLOGN");
    ASSERT_TRUE(remote.fErrorMsg.empty()) << remote.fErrorMsg;
    ASSERT_TRUE(remote.fDB);
    // Comparing with the ODBC grid is enough, since OdbcRoadStoresTheRowsTheShellReads ties that
    // one to the shell.
    EXPECT_EQ(GridRows(remote), GridRows(odbc));
    // A lone asterisk reaches the server on this machine.
    LoadDocument(lone, "*", "KvLOGN");
    EXPECT_EQ(GridRows(lone), GridRows(odbc));
}

TEST_F(EventLogGrid, TimeAndFilterMarkersLimitTheRowsOnBothRoads) {
    // ODBC binds the limits as timestamps, so rows exactly at a limit are in. The remote server
    // turns them into day numbers, which meet the view's computed days only to 15 digits: its
    // limits lie a second outside the same rows.
    const struct {
        std::string Source;
        const char *Table;
        int Second0, Second1;
        const char *Condition;
    } Roads[] = {
        {Dsn, "KvLOG", 0, 0,
         " and Kv_DATE >= '2021-12-01 07:00:00.000' and Kv_DATE <= '2021-12-02 07:00:00.000'"},
        {"*127.0.0.1", "KvLOGN", -1, 1, " and Kv_DATE >= '2021-12-01 06:59:59' and Kv_DATE <= '2021-12-02 07:00:01'"}};
    for (const auto &road : Roads) {
        SCOPED_TRACE(road.Source);
        TEvGridData g;
        LoadDocument(g, road.Source, road.Table);
        // Date values count days, so a shift in seconds is divided by the 86400 seconds of a day.
        g.fDefList[1]->fDtFilter0 = {true, EncodeDateTime({2021, 12, 1, 7, 0, 0}) + road.Second0 / 86400.0};
        g.fDefList[1]->fDtFilter1 = {true, EncodeDateTime({2021, 12, 2, 7, 0, 0}) + road.Second1 / 86400.0};
        g.fDefList[2]->fstrCustomWhere = "Kv_ACK = '0'";
        // LoadDocument has already loaded without limits. The new limits need a full load, which
        // runs the query again; a refresh so soon would be held back by the throttle.
        g.LoadData(false);
        ASSERT_TRUE(g.fErrorMsg.empty()) << g.fErrorMsg;
        const TRows expected = Expected(std::string(road.Condition) + " and Kv_ACK = '0'");
        ASSERT_FALSE(expected.empty());
        // Rows 7 and 31 lie exactly on the limits, and both are unacknowledged. The bar after the
        // number keeps a row such as 70 from matching.
        EXPECT_TRUE(expected.back().starts_with("7|")) << expected.back();
        EXPECT_TRUE(expected.front().starts_with("31|")) << expected.front();
        EXPECT_EQ(GridRows(g), expected);
    }
}

// The rows on both limits kept without a fraction, as another program may keep them: the ODBC
// road takes them as it takes the same times kept with one.
TEST_F(EventLogGrid, RowsOnTheTimeLimitsKeptWithoutAFractionAreIn) {
    Shell(Db, "update KvLOG set Kv_DATE = substr(Kv_DATE, 1, 19) where Kv_ID in (6, 7, 31, 32);");
    TEvGridData g;
    LoadDocument(g, Dsn, "KvLOG");
    g.fDefList[1]->fDtFilter0 = {true, EncodeDateTime({2021, 12, 1, 7, 0, 0})};
    g.fDefList[1]->fDtFilter1 = {true, EncodeDateTime({2021, 12, 2, 7, 0, 0})};
    g.LoadData(false);
    ASSERT_TRUE(g.fErrorMsg.empty()) << g.fErrorMsg;
    // The shell selects by Kv_ID here because it compares dates as text, where '2021-12-01
    // 07:00:00' sorts before '2021-12-01 07:00:00.000' and row 7 would be lost.
    const TRows expected = Expected(" and Kv_ID between 7 and 31");
    EXPECT_TRUE(expected.back().starts_with("7|")) << expected.back();
    EXPECT_TRUE(expected.front().starts_with("31|")) << expected.front();
    EXPECT_EQ(GridRows(g), expected);
}

TEST_F(EventLogGrid, InlineValueTablesKeepOnlyTheirEntries) {
    // The kind is the format modulo 5: 8 is an inline table as 3 is, 9 display only as 4 is.
    for (const auto &[filtering, display] : {std::pair{3, 4}, std::pair{8, 9}}) {
        SCOPED_TRACE(filtering);
        TEvGridData g;
        LoadDocument(g, Dsn, "KvLOG");
        g.fDefList[3]->fStrFmt = filtering; // numbers are compared in their written-back form
        // Level 3 is written back as "3", so the entry "3.0" never meets it and the last entry
        // gives the shown text.
        g.fDefList[3]->fStrOption = "2=中;3.0=none;3=高";
        g.fDefList[4]->fStrFmt = display; // display only: no filtering
        // If this table filtered, rows whose description is not "0" would vanish; the expected
        // rows still contain them.
        g.fDefList[4]->fStrOption = "0=OFF";
        g.LoadData(false);
        EXPECT_EQ(GridRows(g), Expected(" and Kv_LEVEL in ('2', '3')"));
        std::string shown;
        // fStrHash00 maps a stored code to its shown text, for inline tables and, as with the
        // status below, for tables read by a query.
        ASSERT_TRUE(g.fDefList[3]->fStrHash00->Value("3", shown));
        EXPECT_EQ(shown, "高");
        EXPECT_TRUE(g.fDefList[5]->fStrHash00->Value("R", shown));
        EXPECT_EQ(shown, "復帰");
    }
}

TEST_F(EventLogGrid, RowColoursFollowTheFirstMatchingRule) {
    TEvGridData g;
    LoadDocument(g, Dsn, "KvLOG");
    ASSERT_EQ(g.fColorList->size(), 2u);
    bool anyBlink = false;
    for (int r = 0; r < g.fRecordCount; ++r) {
        // Row 2 has level 3 and status R, so the first rule gives it text colour 255 on 65535,
        // blinking. Row 1 has level 2 and status E, meets no rule and keeps the grid's own
        // colours.
        const auto &c = g.Row(r)[0].color;
        const std::string level = FloatToText(g.Row(r)[4].dbl);
        const std::string status = g.CellString(r, *g.fDefList[5]);
        SCOPED_TRACE(level + ";" + status);
        if (level == "3") {
            EXPECT_EQ(std::tuple(c.fcl, c.bcl, c.fbBlink), std::tuple(255, 65535, true));
            anyBlink = true;
        } else if (level == "1" && status == "R") {
            EXPECT_EQ(std::tuple(c.fcl, c.bcl, c.fbBlink), std::tuple(32768, 16777215, false));
        } else {
            EXPECT_EQ(std::tuple(c.fcl, c.bcl, c.fbBlink), std::tuple(g.fFontColor, g.fColor, false));
        }
    }
    // Makes sure a blinking row was really seen; the blink timer is checked on that ground.
    ASSERT_TRUE(anyBlink);
    ASSERT_NE(g.TimerBlink(), nullptr);
    EXPECT_TRUE(g.TimerBlink()->Enabled());
}

TEST_F(EventLogGrid, EmptyColourColumnsKeepTheDefaultColours) {
    TEvGridData g;
    LoadDocument(g, Dsn, "KvLOG");
    // Three keys are tried: both columns empty, "x;3", and an empty text with 5. The first gets no
    // colour even though the second rule accepts anything; the second meets "*;3" and gets 255.
    g.fData.fSQL = "select '', null union all select 'x', 3 union all select '', 5";
    g.fData.fSQLC = "select '*', '3', 0, 255, 0 union all select '*', '*', 1, 1, 2";
    // The definitions must fit the query, which now returns two columns. Both take part in the
    // key, so a rule has two key columns before blink and the colours.
    g.fDefList.resize(2);
    g.fDefList[0]->fDataType = dtString;
    g.fDefList[1]->fDataType = dtFloat;
    g.fDefList[0]->fbColor = g.fDefList[1]->fbColor = true;
    g.fDefList[0]->fStrFmt = g.fDefList[1]->fStrFmt = 0;
    g.LoadData(false);
    ASSERT_EQ(g.fRecordCount, 3);
    EXPECT_EQ(g.Row(0)[0].color.fcl, g.fFontColor);
    EXPECT_EQ(g.Row(1)[0].color.fcl, 255);
    // The key of the third row is "5": no ";", so the catch-all rule of two columns does not match.
    EXPECT_EQ(g.Row(2)[0].color.fcl, g.fFontColor);
}

// Switch keys are "1" and "0" and empty without a value; number keys are written "%g"; a rule
// of only key, text and background colour never blinks; at most 200 rules are read.
TEST_F(EventLogGrid, ColourKeysAndRulesAtTheirEdges) {
    TEvGridData g;
    LoadDocument(g, Dsn, "KvLOG");
    g.fDefList.resize(1);
    g.fDefList[0]->fbColor = true;
    g.fDefList[0]->fStrFmt = 0;
    g.fDefList[0]->fDataType = dtBool;
    g.fData.fSQL = "select null union all select 0 union all select 1";
    // Three columns are key, text colour and background colour. The NULL row has an empty key and
    // stays in the default colour, 0 finds the second rule and 1 the first.
    g.fData.fSQLC = "select '1', 255, 7 union all select '0', 128, 9";
    g.LoadData(false);
    ASSERT_EQ(g.fRecordCount, 3);
    ASSERT_EQ(g.fColorList->size(), 2u);
    EXPECT_FALSE((*g.fColorList)[0].fbBlink);
    EXPECT_EQ(g.Row(0)[0].color.fcl, g.fFontColor);
    EXPECT_EQ(std::tuple(g.Row(1)[0].color.fcl, g.Row(1)[0].color.bcl), std::tuple(128, 9));
    EXPECT_EQ(std::tuple(g.Row(2)[0].color.fcl, g.Row(2)[0].color.bcl, g.Row(2)[0].color.fbBlink),
              std::tuple(255, 7, false));

    g.fDefList[0]->fDataType = dtFloat;
    // "%g" keeps six digits, so 1234567 and 1234567.5 both become "1.23457e+06" and share a rule,
    // while 0.5 stays "0.5".
    g.fData.fSQL = "select 0.5 union all select 1234567.0 union all select 1234567.5";
    g.fData.fSQLC = "select '1.23457e+06', 1, 0 union all select '0.5', 2, 0";
    g.LoadData(false);
    ASSERT_EQ(g.fRecordCount, 3);
    EXPECT_EQ(g.Row(0)[0].color.fcl, 2);
    EXPECT_EQ(g.Row(1)[0].color.fcl, 1);
    EXPECT_EQ(g.Row(2)[0].color.fcl, 1);

    // The query offers 250 rules, more than the grid takes.
    g.fData.fSQLC = "with recursive n(i) as (select 1 union all select i + 1 from n where i < 250) "
                    "select i, 0, i, i from n";
    g.LoadData(false);
    EXPECT_EQ(g.fColorList->size(), 200u);
}

TEST_F(EventLogGrid, RowLimitStopsTheFetch) {
    Shell(Db, "create table BIG (N integer);"
              "with recursive n(i) as (select 1 union all select i + 1 from n where i < 10500) "
              "insert into BIG select i from n;");
    // A limit of 50 is raised to 100 by ClampMaxRec. Each query offers more rows than are stored,
    // 500 or 10500, so it is the limit that ends the fetch.
    for (const auto &[limit, stored] : {std::pair{100, 100}, std::pair{10000, 10000}, std::pair{50, 100}}) {
        TEvGridData g;
        LoadDocument(g, Dsn, "KvLOG");
        g.fData.fSQL = limit == 50 ? "select N from BIG where N <= 500" : "select N from BIG order by N";
        g.fData.fMaxRec = limit;
        g.fData.ClampMaxRec();
        g.fDefList.resize(1);
        g.fDefList[0]->fDataType = dtFloat;
        g.fDefList[0]->fbColor = false;
        g.LoadData(false);
        EXPECT_EQ(g.fRecordCount, stored) << limit;
        // N counts up from 1, so the last stored value equals the number of rows when none was
        // skipped.
        EXPECT_EQ(g.Row(g.fRecordCount - 1)[1].dbl, stored) << limit;
    }
}

TEST_F(EventLogGrid, QueryErrorsAreShownAndTheNextFullLoadConnectsAnew) {
    TEvGridData g;
    LoadDocument(g, Dsn, "KvLOG");
    ASSERT_GT(g.fRecordCount, 0);
    const std::string good = g.fData.fSQL;
    // The source can be reached but the statement fails. The connection is given up and the
    // earlier rows are cleared, so no old data stands beside the error text.
    g.fData.fSQL = "select nosuch from KvLOG";
    g.LoadData(false);
    EXPECT_FALSE(g.fErrorMsg.empty());
    EXPECT_EQ(g.fDB, nullptr);
    EXPECT_EQ(g.fRecordCount, 0);
    // Without records the grid still has the header and one row below it.
    EXPECT_EQ(g.fRowCount, 2);
    EXPECT_TRUE(g.fFilteredList.empty());
    EXPECT_FALSE(g.Timer()->Enabled());

    g.fData.fSQL = good;
    g.LoadData(false);
    EXPECT_TRUE(g.fErrorMsg.empty());
    EXPECT_EQ(GridRows(g), Expected());
}

TEST_F(EventLogGrid, UnreachableSourcesWaitForTheNextLoad) {
    for (const char *dsn : {"KvNoSuchSource", "*127.0.0.1"}) {
        SCOPED_TRACE(dsn);
        TCountingGrid g;
        LoadDocument(g, dsn, "KvLOG");
        // LoadDocument has set the port of the running server, so the port is changed afterwards
        // and the load is run again. For the ODBC name the port plays no part.
        g.fRemotePort = FreeLoopbackPort(); // nobody listens there
        g.LoadData(false);
        // The pending mark is what later turns a refresh into a full load; no timer retries in the
        // meantime.
        EXPECT_TRUE(g.fbRefreshPending);
        EXPECT_EQ(g.fDB, nullptr);
        EXPECT_EQ(g.fMapList, nullptr);
        // A source that is not there is said as such, with the driver's reason; a server as silent.
        if (dsn[0] == '*')
            EXPECT_EQ(g.fErrorMsg, std::string("data source \"") + dsn + "\" does not answer");
        else
            EXPECT_EQ(g.fErrorMsg.rfind(std::string("data source \"") + dsn + "\" cannot be opened: ", 0), 0u)
                << g.fErrorMsg;
        EXPECT_TRUE(g.fFilteredList.empty());
        EXPECT_FALSE(g.Timer()->Enabled());

        // Once the source is back, even a refresh is a full load.
        g.fData.fDBDsn = Dsn;
        // True asks for a refresh. With the pending mark set, it connects and loads at once
        // instead of waiting for the throttle.
        g.LoadData(true);
        EXPECT_FALSE(g.fbRefreshPending);
        EXPECT_TRUE(g.fErrorMsg.empty());
        EXPECT_EQ(GridRows(g), Expected());
        EXPECT_NE(g.fMapList, nullptr);
    }
}

TEST_F(EventLogGrid, RefreshesWithinThreeSecondsRunOnceWhenTheThrottleFires) {
    TCountingGrid g;
    LoadDocument(g, Dsn, "KvLOG");
    ASSERT_EQ(g.Loads, 1);
    const int before = g.fRecordCount;
    // The new row has Kv_SID 1 and the listed status 'E', so it passes the query and the value
    // table and must add exactly one record.
    Shell(Db, "insert into KvLOG (Kv_SID, Kv_ID, Kv_STATUS, Kv_ACK, Kv_DATE, Kv_LEVEL) "
              "values (1, 100, 'E', '0', '2021-12-05 00:00:00.000', '2');");
    // Both calls come within three seconds of the first load. They just leave a request in
    // fbReqest, and the two requests together cause one load.
    g.LoadData(true);
    g.LoadData(true);
    EXPECT_TRUE(g.fbReqest);
    EXPECT_EQ(g.fRecordCount, before);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The throttle is a timer, so events have to be processed for it to fire. The deadline keeps a
    // timer that never fires from hanging the test.
    while (g.Loads < 2 && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(g.Loads, 2);
    EXPECT_FALSE(g.fbReqest);
    EXPECT_EQ(g.fRecordCount, before + 1);
    EXPECT_TRUE(g.Timer()->Enabled()); // armed again for the next requests
}

TEST_F(EventLogGrid, LoadsInsideAnAcknowledgementWaitForItsEnd) {
    TCountingGrid g;
    LoadDocument(g, Dsn, "KvLOG");
    // A nonzero count means an acknowledgement is under way. LoadData then fetches nothing, notes
    // the wish in fbDirtyInAck and drops the throttled request, so Loads stays at the 1 from
    // LoadDocument.
    g.fiDirtyinACK = 1;
    g.fbReqest = true;
    g.LoadData(false);
    EXPECT_TRUE(g.fbDirtyInAck);
    EXPECT_FALSE(g.fbReqest);
    EXPECT_EQ(g.Loads, 1);
}

TEST_F(EventLogGrid, DocumentsReplaceTheGridOnlyWhenTheyRead) {
    TEvGridData g;
    LoadDocument(g, Dsn, "KvLOG");
    const TRows rows = GridRows(g);
    // A document lacking parts, a broken one and a missing file all throw, and the definitions and
    // rows must be the same afterwards as before.
    EXPECT_THROW(g.LoadFromStream("<EvGridInfo><DB DSN=\"x\"/></EvGridInfo>"), EEvGridError);
    EXPECT_THROW(g.LoadFromStream("<EvGridInfo"), EEvGridError);
    EXPECT_THROW(g.LoadFromFile(Temp.File("missing.kgr")), std::system_error);
    EXPECT_EQ(g.fDefList.size(), 7u);
    EXPECT_EQ(GridRows(g), rows);

    // Column widths go back into the document.
    g.fColWidths[2] = 123;
    g.SaveToFile(Temp.File("saved.kgr"));
    TEvGridData saved;
    saved.fRemotePort = Server.Port();
    saved.LoadFromFile(Temp.File("saved.kgr"));
    EXPECT_EQ(saved.fDefList[1]->fWidth, 123);
    EXPECT_EQ(GridRows(saved), rows);

    // Well-formed XML with another root does not throw: it is taken as a document without settings
    // and leaves the grid empty.
    g.LoadFromStream("<?xml version=\"1.0\"?><OtherRoot/>");
    EXPECT_TRUE(g.fDefList.empty());
    EXPECT_EQ(g.fRecordCount, 0);
    EXPECT_TRUE(g.fFilteredList.empty());
}

TEST_F(EventLogGrid, HiddenColumnsAreStoredButNotDisplayed) {
    TEvGridData g;
    LoadDocument(g, Dsn, "KvLOG");
    g.fDefList[0]->fVisible = false;
    g.fDefList[6]->fVisible = false;
    g.fData.fbShowLineNo = true;
    g.LoadData(false);
    // Seven definitions less two hidden ones leave five displayed; with the line number column
    // that makes six widths.
    ASSERT_EQ(g.fMapList->size(), 5u);
    EXPECT_EQ((*g.fMapList)[0], g.fDefList[1].get());
    EXPECT_EQ(g.fColWidths.size(), 6u);
    EXPECT_GT(g.fColWidths[0], 10); // room for line numbers
    EXPECT_EQ(GridRows(g), Expected());
}

TEST_F(EventLogGrid, DocumentTextsCannotAddConnectionAttributes) {
    // Unbraced, the "Database" after ";" would point the data source at another file.
    const std::string other = Temp.File("other.db");
    // The other file has the same tables, so a load that ended up there would succeed and the
    // checks below would notice it.
    Shell(other, LogSchema);
    TEvGridData g;
    LoadDocument(g, Dsn + ";Database=" + other, "KvLOG");
    EXPECT_TRUE(g.fbRefreshPending);
    EXPECT_EQ(g.fDB, nullptr);
    // Braced values still name the data source, user and password of an ordinary document.
    g.fData.fDBDsn = Dsn;
    // The SQLite file needs no password. This one holds the characters that matter in a connection
    // string, so the load succeeds only when they are kept inside the value.
    g.fData.FDbPwd = "p;w{d}";
    g.LoadData(false);
    EXPECT_EQ(GridRows(g), Expected());
}
