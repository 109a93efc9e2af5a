// Loading item samples into the item file: queries split at "---", rows of one key merged into
// one record, missing values kept in their slots, the subgroup size and the chart type it sets.
#include "spc/multichart/engine/DBInsert.h"
#include "EngineFixture.h"
#include "platform/system/MessageBox.h"
#include "platform/system/ProblemReport.h"
#include "shared/services/net/tests/LoopbackHttp.h"
#include "spc/controlchart/panel/tests/ChartTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Clearing the recorded message boxes before each test lets a test count the boxes it caused
// itself, such as the single one expected for a missing CSV file.
class DBInsert : public ::testing::Test {
protected:
    void SetUp() override { ClearRecordedMessages(); }

    // The item file's rows: key text, then the valid values with their slot numbers.
    static std::vector<std::string> Rows(TBinaryVozoFeeder &item) {
        // The walk uses the item's own cursor and leaves it at the end, so a test that reads
        // fields directly afterwards has to call First() again.
        std::vector<std::string> rows;
        for (item.First(); !item.Eof(); item.Next()) {
            std::string row = item.Fields(0).AsString();
            // Field 0 is the key and fields 1 to KItemSlots are the value slots. Missing slots are
            // skipped but the others print their number, so a gap stays visible: the values 1,
            // missing, 7 under key A give "A 1:1 3:7".
            for (int s = 1; s <= KItemSlots; ++s)
                if (IsValidSample(item.Fields(s).AsFloat())) {
                    // With %g a value shows six significant digits, so expected values have to be
                    // short numbers. The longest piece, a three-digit slot with a signed exponent
                    // value, stays well under 40 characters.
                    char text[40];
                    std::snprintf(text, sizeof text, " %d:%g", s, item.Fields(s).AsFloat());
                    row += text;
                }
            // Fields behind the last slot hold the texts that came with the values. The brackets
            // make an empty text show as "[]" instead of vanishing.
            for (int a = KItemSlots + 1; a < item.FieldCount(); ++a)
                row += " [" + item.Fields(a).AsString() + "]";
            rows.push_back(row);
        }
        return rows;
    }

    TTempFolder Temp;
};

TEST_F(DBInsert, SplitsQueriesAtTheirEndMarkers) {
    // The line break before a marker stays part of its query and the one after the marker does not
    // start the next. Text behind the last marker is dropped, which is why "not run" is not in the
    // result.
    EXPECT_EQ(SplitItemQueries("select 1\r\n---\r\nselect 2\r\n---\r\nnot run"),
              (std::vector<std::string>{"select 1\r\n", "select 2\r\n"}));
    // A query becomes complete through its marker, so a text without one gives no query at all.
    EXPECT_TRUE(SplitItemQueries("select 1").empty());
    std::vector<std::string> fields;
    // The result is the number of fields. Two commas in a row and a comma at the end each give an
    // empty field, and the blank after "b" is kept.
    EXPECT_EQ(TDBInsert::SplitLine("a,,b ,", fields), 4);
    EXPECT_EQ(fields, (std::vector<std::string>{"a", "", "b ", ""}));
}

// Regroup is driven directly from a row table, without a data source. The expected types follow
// from the largest subgroup: size 1 gives type 2 unless the type was 3, sizes 2 to 10 keep the
// type, sizes above 10 give type 1, and size 0 changes nothing.
TEST_F(DBInsert, RegroupsRowsByKey) {
    struct TCase {
        const char *Name;
        bool Lot;
        std::vector<std::pair<std::string, std::vector<double>>> Rows;
        // ChartType before the call; it matters because several sizes leave it as it is.
        int StartType;
        std::vector<std::string> Expected;
        // MaxRow is the highest slot with a valid value in any record, not the number of valid
        // values: 1, missing, 7 gives 3. In the first case the rows of L1 bring 2, 2 and 1 values,
        // which makes 5.
        int MaxRow, Type;
    } cases[] = {
        {"three rows of one time make one record",
         true,
         {{"L1", {1, 2}}, {"L1", {3, 4}}, {"L1", {5}}, {"L2", {6, 7}}},
         1,
         {"L1 1:1 2:2 3:3 4:4 5:5", "L2 1:6 2:7"},
         5,
         1},
        {"a missing value keeps its slot", true, {{"A", {1, KMissingValue, 7}}}, 1, {"A 1:1 3:7"}, 3, 1},
        {"one value per key makes X-bar/s", true, {{"A", {1}}, {"B", {2}}}, 1, {"A 1:1", "B 1:2"}, 1, 2},
        {"the histogram type stays", true, {{"A", {1}}}, 3, {"A 1:1"}, 1, 3},
        {"more than ten values make X-bar/R",
         true,
         {{"A", std::vector<double>(12, 1.5)}},
         2,
         {"A 1:1.5 2:1.5 3:1.5 4:1.5 5:1.5 6:1.5 7:1.5 8:1.5 9:1.5 10:1.5 11:1.5 12:1.5"},
         12,
         1},
        {"ten values keep the chart type",
         true,
         {{"A", std::vector<double>(10, 2.0)}},
         4,
         {"A 1:2 2:2 3:2 4:2 5:2 6:2 7:2 8:2 9:2 10:2"},
         10,
         4},
        {"eleven values make X-bar/R",
         true,
         {{"A", std::vector<double>(11, 2.0)}},
         4,
         {"A 1:2 2:2 3:2 4:2 5:2 6:2 7:2 8:2 9:2 10:2 11:2"},
         11,
         1},
        {"two values keep the chart type", true, {{"A", {1, 2}}}, 4, {"A 1:1 2:2"}, 2, 4},
        {"rows without a key are left out", true, {{"", {1}}, {"A", {2}}}, 1, {"A 1:2"}, 1, 2},
        {"a row without a key passes none of its values on",
         true,
         {{"", {1, 2, 3, 4, 5}}, {"A", {6, 7}}},
         1,
         {"A 1:6 2:7"},
         2,
         1},
        {"no valid value anywhere", true, {{"A", {KMissingValue}}}, 4, {"A"}, 0, 4},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The row table has one width for all its rows, so it must be that of the widest row; with
        // less, the copy below would write past the end of Dat.
        size_t width = 0;
        for (auto &r : c.Rows)
            width = std::max(width, r.second.size());
        TSpcRowTable scratch(c.Lot, static_cast<int>(width), 0);
        for (auto &r : c.Rows) {
            // The row starts out filled with missing values, so a row shorter than the table, such
            // as {5} in a table two wide, adds no false value.
            TSpcRow &row = scratch.Append(KMissingValue);
            scratch.SetLot(row, r.first);
            std::copy(r.second.begin(), r.second.end(), row.Dat.begin());
        }
        PParamRec p;
        p.ChartType = c.StartType;
        TBinaryVozoFeeder item;
        TDBInsert().Regroup(item, scratch, p);
        EXPECT_EQ(Rows(item), c.Expected);
        EXPECT_EQ(p.MaxRow, c.MaxRow);
        EXPECT_EQ(p.ChartType, c.Type);
        // The layout does not depend on the data: even a case with one value gets the key and the
        // full set of slots. Slot numbers in the names have at least two digits, hence DAT01
        // beside DAT100.
        EXPECT_EQ(item.FieldCount(), 1 + KItemSlots);
        EXPECT_EQ(item.Fields(1).FieldName(), "DAT01");
        EXPECT_EQ(item.Fields(KItemSlots).FieldName(), "DAT100");
    }
}

// Two rows of 60 values under one key make 120, twenty more than a record has slots. The surplus
// must neither open a second record nor raise MaxRow above 100.
TEST_F(DBInsert, DropsValuesAfterTheHundredthOfAKey) {
    TSpcRowTable scratch(true, 60, 0);
    for (int r = 0; r < 2; ++r) {
        TSpcRow &row = scratch.Append(KMissingValue);
        scratch.SetLot(row, "A");
        // The values run on from 0 to 119 across both rows, so slot s has to hold s - 1. Slot 100
        // gets 99, which is value 39 of the second row (60 + 39).
        for (int v = 0; v < 60; ++v)
            row.Dat[static_cast<size_t>(v)] = r * 60 + v;
    }
    PParamRec p;
    TBinaryVozoFeeder item;
    TDBInsert().Regroup(item, scratch, p);
    // Fields reads the record under the cursor, so the cursor is set explicitly.
    item.First();
    EXPECT_EQ(item.RecordCount(), 1);
    EXPECT_EQ(item.Fields(100).AsFloat(), 99);
    EXPECT_EQ(p.MaxRow, 100);
}

TEST_F(DBInsert, LoadsQueriesInOrderAndSortsByTime) {
    TSqliteDataSource source(Temp);
    // The NULL in B must come out as an empty slot 2. U's only row is the earliest of all but is
    // read by the second query, so finding it first in the result proves the sort.
    source.Shell("create table T (PTIME timestamp, A real, B real, C real, X text);"
                 "insert into T values ('2031-01-05 10:00:00', 1, NULL, 7, 'first'),"
                 " ('2031-01-05 11:00:00', 2, 3, 4, 'second');"
                 "create table U (PTIME timestamp, A real, B real, C real, D real, E real, X text);"
                 "insert into U values ('2031-01-05 09:00:00', 5, 6, 7, 8, 9, 'early');");
    PParamRec p;
    p.DBConnect = true;
    p.DBDataSource = source.Dsn();
    // One column at the end of each query is taken as text, which leaves three values per row of T
    // and five per row of U.
    p.accCnt = 1;
    p.DBSQL = "select PTIME, A, B, C, X from T where PTIME >= :tfrom and PTIME <= :tto\r\n---\r\n"
              "select PTIME, A, B, C, D, E, X from U\r\n---\r\nselect not run";
    TItemLoadWindow window;
    window.WidthSeconds = 86400;
    // The window is given by its end and its width: 86400 seconds back from 12:00 on 5 January is
    // 12:00 on 4 January.
    window.EndTime = At2031(12, 0);
    TBinaryVozoFeeder item;
    TDBInsert().LoadDB(item, window, p);
    EXPECT_EQ(Rows(item), (std::vector<std::string>{"2031/01/05 09:00:00 1:5 2:6 3:7 4:8 5:9 [early]",
                                                    "2031/01/05 10:00:00 1:1 3:7 [first]",
                                                    "2031/01/05 11:00:00 1:2 2:3 3:4 [second]"}));
    // The maximum is taken over both queries; the five values come from U.
    EXPECT_EQ(p.MaxRow, 5);
    EXPECT_TRUE(RecordedMessages().empty());

    // Without a closing marker nothing is run and the item file is rebuilt empty.
    p.DBSQL = "select PTIME, A from T";
    TDBInsert().LoadDB(item, window, p);
    EXPECT_TRUE(Rows(item).empty());

    // A data source that does not open leaves the file as it was.
    p.DBSQL = "select PTIME, A from T\r\n---\r\n";
    TDBInsert().LoadDB(item, window, p);
    const size_t before = Rows(item).size();
    p.DBDataSource = "NoSuchSource";
    TDBInsert().LoadDB(item, window, p);
    EXPECT_EQ(Rows(item).size(), before);
}

// Over the SQLite driver a row kept as "…12:00:00", exactly at the window's start, is the window's.
TEST_F(DBInsert, TheRowAtTheWindowsStartIsReadOverOdbc) {
    TSqliteDataSource source(Temp);
    // The rows lie one second before the window, on its start and on its end. Each has its own
    // value, so the result shows which were read: both bounds count as inside and 'a' is left out.
    source.Shell("create table T (PTIME timestamp, A real, B real, C real, X text);"
                 "insert into T values ('2031-01-04 11:59:59', 1, 1, 1, 'a'), ('2031-01-04 12:00:00', 2, 2, 2, 'b'),"
                 " ('2031-01-05 12:00:00', 3, 3, 3, 'c');");
    PParamRec p;
    p.DBConnect = true;
    p.DBDataSource = source.Dsn();
    p.accCnt = 1;
    // SQLite compares times kept as text character by character. A lower bound written with a
    // fraction, such as "12:00:00.000", would sort after the stored "12:00:00" and lose row 'b'.
    p.DBSQL = "select PTIME, A, B, C, X from T where PTIME >= :tfrom and PTIME <= :tto\r\n---\r\n";
    TItemLoadWindow window;
    window.WidthSeconds = 86400;
    window.EndTime = At2031(12, 0);
    TBinaryVozoFeeder item;
    TDBInsert().LoadDB(item, window, p);
    EXPECT_EQ(Rows(item),
              (std::vector<std::string>{"2031/01/04 12:00:00 1:2 2:2 3:2 [b]", "2031/01/05 12:00:00 1:3 2:3 3:3 [c]"}));
}

TEST_F(DBInsert, LotsAndTextsOfQueriesFillTheirFieldsToWholeCharacters) {
    // Sixteen double-byte characters fill the 32 bytes of a text field; the 33rd byte is cut.
    const std::string full = "ロット番号ＡＢＣ１２３４５６７８";
    TSqliteDataSource source(Temp);
    // The lot is one byte too long and the text one double-byte character too long. Cut to 32
    // bytes both equal full again, so the two lots become one key and their values share one
    // record.
    const std::string longer = full + "x", text = full + "Ｙ";
    source.Shell("create table T (LOT text, A real, X text); insert into T values ('" + full + "', 1, '" + full +
                 "'), ('" + longer + "', 2, '" + text + "');");
    PParamRec p;
    // With LotType set the first column is a lot text instead of a time. The query names no time
    // parameters, so the window does not restrict it.
    p.LotType = true;
    p.DBConnect = true;
    p.DBDataSource = source.Dsn();
    p.accCnt = 1;
    p.DBSQL = "select LOT, A, X from T\r\n---\r\n";
    TItemLoadWindow window;
    window.WidthSeconds = 86400;
    window.EndTime = At2031(12, 0);
    TBinaryVozoFeeder item;
    TDBInsert().LoadDB(item, window, p);
    EXPECT_EQ(Rows(item), (std::vector<std::string>{full + " 1:1 2:2 [" + full + "]"}));
}

// Lots that differ only in a character Shift_JIS lacks would both be written "L?" and merge into
// one subgroup: the load is refused by name and the item file keeps what it held.
TEST_F(DBInsert, LotsShiftJisCannotHoldAreRefusedAndTheFileKeepsItsRecords) {
    TSqliteDataSource source(Temp);
    source.Shell("create table T (LOT text, A real); insert into T values ('L1', 1), ('L2', 2);");
    PParamRec p;
    p.LotType = true;
    p.DBConnect = true;
    p.DBDataSource = source.Dsn();
    p.DBSQL = "select LOT, A from T\r\n---\r\n";
    TItemLoadWindow window;
    window.WidthSeconds = 86400;
    window.EndTime = At2031(12, 0);
    TBinaryVozoFeeder item;
    TDBInsert().LoadDB(item, window, p);
    // An ASSERT, because the later check for an unchanged file means nothing unless this first
    // load filled it.
    ASSERT_EQ(Rows(item), (std::vector<std::string>{"L1 1:1", "L2 1:2"}));
    std::vector<std::string> problems;
    SetProblemHandler([&](const std::string &text) { problems.push_back(text); });
    // Both new lots contain a Hangul character. The load stops with one report, which names the
    // first of them, U+D55C.
    source.Shell("delete from T; insert into T values ('L한', 3), ('L글', 4);");
    TDBInsert().LoadDB(item, window, p);
    // The handler holds a reference to the local problems vector. It is removed before the ASSERT
    // below, which can leave the test early and would otherwise keep a handler pointing at a dead
    // object.
    SetProblemHandler({});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("U+D55C cannot be written in Shift_JIS"), std::string::npos) << problems[0];
    EXPECT_EQ(Rows(item), (std::vector<std::string>{"L1 1:1", "L2 1:2"}));
}

// In a browser page each query goes to the web service as it stands, the window in the request's
// two time fields (end, then start); a query the service answers with nothing adds no rows.
TEST_F(DBInsert, WebQueriesCarryTheWindowInTheRequest) {
    // A text cell is one byte holding 16 plus the length, then the characters and a zero byte; the
    // 19 characters of a time give 35. With the length in a single byte, this helper suits short
    // texts.
    auto text = [](const std::string &t) { return std::string(1, static_cast<char>(16 + t.size())) + t + '\0'; };
    // A number cell is a zero type byte and the eight bytes of the double. The type byte is built
    // by count, since a string made from the literal "\0" would be empty.
    auto number = [](double v) { return std::string(1, '\0') + std::string(reinterpret_cast<const char *>(&v), 8); };
    auto word = [](int32_t v) { return std::string(reinterpret_cast<const char *>(&v), 4); };
    // After the tag and two zero words come the column count, 2, and the row count, 1, followed by
    // the cells in column order.
    const std::string reply =
        "DROP" + word(0) + word(0) + word(2) + word(1) + text("2031/01/05 10:00:00") + number(4.5);
    int calls = 0;
    // The first request gets the table and any later one status 500 with an empty body. The failed
    // second query must not undo the row of the first.
    TLoopbackHttp http([&](const THttpSeen &) {
        return ++calls == 1 ? TLoopbackHttp::Reply(200, reply) : TLoopbackHttp::Reply(500, "");
    });
    PParamRec p;
    p.DBConnect = true;
    const std::string first = "select PTIME, A from T where PTIME >= :tfrom and PTIME <= :tto";
    p.DBSQL = first + "\r\n---\r\nselect PTIME, A from U\r\n---\r\n";
    TItemLoadWindow window;
    window.WidthSeconds = 3600;
    window.EndTime = At2031(12, 0);
    window.bInWeb = true;
    window.DataHttpServer = http.Base();
    window.ClientSite = [] { return std::string("http://127.0.0.1/page.html"); };
    TBinaryVozoFeeder item;
    TDBInsert().LoadDB(item, window, p);
    // The row's time, 10:00, lies before the window's start at 11:00 and is still loaded: the
    // reply is taken as it comes and selecting by time is left to the service.
    EXPECT_EQ(Rows(item), (std::vector<std::string>{"2031/01/05 10:00:00 1:4.5"}));
    const std::vector<THttpSeen> seen = http.Seen(2);
    ASSERT_EQ(seen.size(), 2u);
    double end = 0, start = 0;
    // The size is checked first because the copies and the substr below read at fixed offsets: the
    // window's end at byte 16, its start at 24 and the query text from 36.
    ASSERT_GE(seen[0].Body.size(), 36u + first.size());
    std::memcpy(&end, seen[0].Body.data() + 16, 8);
    std::memcpy(&start, seen[0].Body.data() + 24, 8);
    EXPECT_DOUBLE_EQ(end, At2031(12, 0));
    EXPECT_DOUBLE_EQ(start, At2031(11, 0));
    // The parameter names are still in the text, and so is the line break that stood before the
    // marker.
    EXPECT_EQ(seen[0].Body.substr(36, first.size() + 2), first + "\r\n");
}

TEST_F(DBInsert, LoadsCsvWithKeyFilterAndReportsAMissingFile) {
    Temp.Write("d.csv", "2031/01/05 10:00:00,1,A,x\n2031/01/05 10:05:00,2,B,y\n2031/01/05 10:10:00,3,A,z\n"
                        "2031/01/05 10:10:00,4,A,w\n");
    PParamRec p;
    // Columns count from 0: time, value, key, text. Start and end are both 1, so each line brings
    // one value.
    p.CSVDataStrCol = 1;
    p.CSVDataFinCol = 1;
    // With KeyCheck on, just the lines with "A" in column 2 are taken, so the 10:05 line is left
    // out. The two lines of 10:10 share a time and become slots 1 and 2 of one record.
    p.KeyCheck = true;
    p.CSVKeyCol = 2;
    p.CSVKeyName = "A";
    TBinaryVozoFeeder item;
    TDBInsert().LoadCSV(item, p, Temp.File("d.csv"));
    EXPECT_EQ(Rows(item), (std::vector<std::string>{"2031/01/05 10:00:00 1:1", "2031/01/05 10:10:00 1:3 2:4"}));
    // The latest time read is handed back in the parameters.
    EXPECT_DOUBLE_EQ(p.CSVLatestTime, At2031(10, 10));

    TDBInsert().LoadCSV(item, p, Temp.File("none.csv"));
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Text, "Load CSV Error\r\n" + Temp.File("none.csv"));
    EXPECT_EQ(RecordedMessages()[0].Caption, "ERROR");
    // The failed load leaves the two records of the first load in place.
    EXPECT_EQ(Rows(item).size(), 2u);
}

TEST_F(DBInsert, AddLineKeepsTheNewestLots) {
    PParamRec p;
    p.LotType = true;
    // Room for three lots: the fourth line pushes out L1, the oldest.
    p.LotCnt = 3;
    TBinaryVozoFeeder item;
    TDBInsert insert;
    // The empty last field of "L4,7," counts as a missing value, so L4 has one value while MaxRow
    // stays at the 2 of the other lots.
    for (const char *line : {"L1,1,2", "L2,3,4", "L3,5,6", "L4,7,"})
        insert.AddLine(item, p, 0, line, 0);
    EXPECT_EQ(Rows(item), (std::vector<std::string>{"L2 1:3 2:4", "L3 1:5 2:6", "L4 1:7"}));
    EXPECT_EQ(p.MaxRow, 2);
}

} // namespace
