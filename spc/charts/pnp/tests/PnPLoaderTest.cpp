// Loading p/np samples: one SQLite table read through the SQLite3 ODBC driver, through the
// remote SQLite stand-in and through the web server's SPC data service gives the same samples
// as the CSV file of the same rows; the CSV column checks, filters and period, statement
// splitting and the samples AddData makes.
#include "spc/charts/pnp/PnPLoader.h"
#include "outside/sqliteserver/SqliteServer.h"
#include "platform/com/ClientSite.h"
#include "platform/system/MessageBox.h"
#include "shared/services/net/tests/LoopbackHttp.h"
#include "shared/services/xml/Encoding.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// Day numbers of 2024/05/01 and 2024/05/02 00:00.
constexpr TDateTime From = 45413;
constexpr TDateTime To = 45414;

std::string Int(int32_t v) {
    return std::string(reinterpret_cast<const char *>(&v), 4);
}
std::string Num(double v) {
    return std::string(1, '\0') + std::string(reinterpret_cast<const char *>(&v), 8);
}
// A text field: the service sends the system code page.
std::string Text(const std::string &t) {
    const std::string bytes = EncodeText(t, enShiftJIS);
    return std::string(1, static_cast<char>(16 + bytes.size())) + bytes + '\0';
}

class PnPDb : public testing::Test {
protected:
    void SetUp() override {
        Db = Folder.File("pnp.db");
        // One set of rows twice: times as day numbers (the remote server's date literals) and as
        // timestamps (the ODBC driver's parameters).
        const std::string sql = "create table INSP (PTIME real, LOT text, N integer, NP integer);"
                                "insert into INSP values (45413.25, 'L1', 100, 3), (45413.30, 'L1', 50, 2),"
                                "(45413.40, 'ロット2', 80, 1), (45413.50, '', 10, 0), (45413.60, 'L3', 5, 9),"
                                "(45413.70, 'L4', 60, 4), (45420, 'L9', 10, 1);"
                                "create table INSPT as select datetime(PTIME + 2415018.5) as PTIME, LOT, N, NP "
                                "from INSP;";
        std::string out;
        ASSERT_EQ(RunProgram({"sqlite3", Db, sql}, &out), 0) << out;
        Dsn = AddSqliteUserSource("KvPnP", Db);
        ClearRecordedMessages();
        Props.DBSQL = "select LOT, N, NP from INSP\r\nwhere PTIME >= :tfrom\r\nand PTIME <= :tto\r\n---\r\n";
    }

    // The rows of the period as the sqlite3 shell gives them, as a CSV file: time, key, n, np.
    std::string ShellCsv() {
        std::string out;
        EXPECT_EQ(RunProgram({"sqlite3", "-separator", ",", Db,
                              "select strftime('%Y/%m/%d %H:%M:%S', PTIME + 2415018.5), LOT, N, NP from INSP "
                              "where LOT <> '' and N >= NP order by PTIME"},
                             &out),
                  0);
        Folder.Write("rows.csv", EncodeText(out, enShiftJIS));
        return Folder.File("rows.csv");
    }
    std::optional<TPnPSamples> Db_(const std::string &source) {
        Props.DBDataSource = source;
        std::string webError;
        return Loader.LoadDB(Props, From, To, nullptr, webError);
    }

    TTempFolder Folder;
    std::string Db, Dsn;
    TProps Props;
    TPnPLoader Loader;
};

TEST_F(PnPDb, EveryRoadGivesTheSamplesOfTheCsvFile) {
    TProps csv;
    csv.CSVDateb = true;
    csv.CSVKeyCol = 1;
    csv.CSVSample = 2;
    csv.CSVDataCol = 3;
    auto fromCsv = Loader.LoadCSV(csv, ShellCsv(), From, To);
    ASSERT_TRUE(fromCsv);
    const TPnPSamples expected{{"L1", 100, 3}, {"L1", 50, 2}, {"ロット2", 80, 1}, {"L4", 60, 4}};
    EXPECT_EQ(*fromCsv, expected);
    EXPECT_TRUE(csv.CSVConnect);

    const std::string remoteSql = Props.DBSQL;
    Props.DBSQL = "select LOT, N, NP from INSPT\r\nwhere PTIME >= :tfrom\r\nand PTIME <= :tto\r\n---\r\n";
    std::string lower = Dsn;
    for (char &c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto odbc = Db_(lower); // the data source name is taken whatever its case
    ASSERT_TRUE(odbc) << (RecordedMessages().empty() ? "" : RecordedMessages()[0].Text);
    EXPECT_EQ(*odbc, expected);

    TSqliteServer server(Db);
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    Loader.FRemotePort = server.Port();
    Props.DBSQL = remoteSql;
    // The remote road keeps n < np rows (the chart leaves their check to the other roads).
    auto remote = Db_("*127.0.0.1");
    ASSERT_TRUE(remote);
    TPnPSamples withBadRow = expected;
    withBadRow.insert(withBadRow.begin() + 3, {"L3", 5, 9});
    EXPECT_EQ(*remote, withBadRow);

    // The web road sends the whole query with the period and reads the service's rows.
    // Its rows keep an empty key and n < np, and numbers lose their fraction.
    struct TWebRow {
        std::string Key;
        double N, NP;
    };
    std::vector<TWebRow> rows;
    for (const TPnPSample &s : expected)
        rows.push_back({s.Key, double(s.SampleCnt), double(s.OutCnt)});
    rows.push_back({"", 5, 1});
    rows.push_back({"L3", 5, 9});
    rows.push_back({"L5", 7.9, 2.6});
    TPnPSamples webExpected = expected;
    webExpected.push_back({"", 5, 1});
    webExpected.push_back({"L3", 5, 9});
    webExpected.push_back({"L5", 7, 2});
    std::string reply = "DROP" + Int(0) + Int(0) + Int(3) + Int(int(rows.size()));
    for (const TWebRow &r : rows)
        reply += Text(r.Key) + Num(r.N) + Num(r.NP);
    TLoopbackHttp http([&](const THttpSeen &) { return TLoopbackHttp::Reply(200, reply); });
    TPnPWebRoad road{[] { return std::string("http://127.0.0.1/page.html"); }, http.Base()};
    std::string webError;
    auto web = Loader.LoadDB(Props, From, To, &road, webError);
    ASSERT_TRUE(web) << webError;
    EXPECT_EQ(*web, webExpected);
    const std::vector<THttpSeen> seen = http.Seen(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Path, "/VuRIZIRIZ");
    EXPECT_NE(seen[0].Body.find("---"), std::string::npos);
    // The period travels in the request's time fields (end, then start); the text keeps its names.
    double end = 0, start = 0;
    ASSERT_GE(seen[0].Body.size(), 36u);
    std::memcpy(&end, seen[0].Body.data() + 16, 8);
    std::memcpy(&start, seen[0].Body.data() + 24, 8);
    EXPECT_DOUBLE_EQ(end, To);
    EXPECT_DOUBLE_EQ(start, From);
    EXPECT_NE(seen[0].Body.find(":tfrom"), std::string::npos);
}

// Texts without a fraction on the period's first second and the second before it, with a
// fraction on its last: the start's row is read once, the one before it not.
TEST_F(PnPDb, OdbcReadsTheRowsOnThePeriodsEnds) {
    std::string out;
    ASSERT_EQ(RunProgram({"sqlite3", Db,
                          "create table EDGE (PTIME text, LOT text, N integer, NP integer);"
                          "insert into EDGE values ('2024-04-30 23:59:59', 'before', 9, 1), "
                          "('2024-05-01 00:00:00', 'first', 10, 1), ('2024-05-02 00:00:00.000', 'last', 20, 2), "
                          "('2024-05-02 00:00:01', 'after', 9, 1);"},
                         &out),
              0)
        << out;
    Props.DBSQL = "select LOT, N, NP from EDGE\r\nwhere PTIME >= :tfrom\r\nand PTIME <= :tto\r\norder by PTIME\r\n---\r\n";
    auto odbc = Db_(Dsn);
    ASSERT_TRUE(odbc) << (RecordedMessages().empty() ? "" : RecordedMessages()[0].Text);
    EXPECT_EQ(*odbc, (TPnPSamples{{"first", 10, 1}, {"last", 20, 2}}));
}

TEST_F(PnPDb, StatementsFailuresAndTheWebError) {
    Props.DBSQL = "select 'A', 10, 1\r\n---\r\nselect 'B', 5, 1 union all select 'C', 'x', 1\r\n---\r\n";
    auto two = Db_(Dsn);
    ASSERT_TRUE(two);
    EXPECT_EQ(*two, (TPnPSamples{{"A", 10, 1}, {"B", 5, 1}}));
    Props.DBSQL = "select 'A', 10, 1";
    auto none = Db_(Dsn);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());

    Props.DBSQL = "select nonsense from nowhere\r\n---\r\n";
    EXPECT_FALSE(Db_(Dsn));
    EXPECT_FALSE(Db_("NoSuchSource"));
    // A remote source whose port is no port: said, not raised out of the button that loaded.
    EXPECT_FALSE(Db_("*127.0.0.1:notaport"));
    auto messages = RecordedMessages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].Text, PnPBadSqlText);
    EXPECT_EQ(messages[1].Text, PnPBadDataSourceText);
    EXPECT_NE(messages[2].Text.find("the port is not a number"), std::string::npos) << messages[2].Text;

    TLoopbackHttp http([&](const THttpSeen &) { return TLoopbackHttp::Reply(500, "broken"); });
    TPnPWebRoad road{[] { return std::string(); }, http.Base()};
    std::string webError;
    EXPECT_FALSE(Loader.LoadDB(Props, From, To, &road, webError));
    EXPECT_FALSE(webError.empty());
}

class PnPCsv : public testing::Test {
protected:
    void SetUp() override { ClearRecordedMessages(); }
    std::optional<TPnPSamples> Load(const std::string &text) {
        Folder.Write("s.csv", EncodeText(text, enShiftJIS));
        return Loader.LoadCSV(Props, Folder.File("s.csv"), From, To);
    }
    TTempFolder Folder;
    TProps Props;
    TPnPLoader Loader;
};

TEST_F(PnPCsv, ColumnsFiltersAndSkippedLines) {
    Props.CSVKeyCol = 0;
    Props.CSVSample = 1;
    Props.CSVDataCol = 2;
    // A title that does not read is skipped like any line; so are n < np and short lines, while
    // n = np is a sample.
    auto s = Load("key,n,np\r\nA,10,1\r\nB,x,1\r\nD,3,5\r\nF,4,5\r\nG,5,5\r\nE,8,2");
    ASSERT_TRUE(s);
    EXPECT_EQ(*s, (TPnPSamples{{"A", 10, 1}, {"G", 5, 5}, {"E", 8, 2}}));
    // Lines ended by a lone CR read the same.
    s = Load("key,n,np\rA,10,1\rB,x,1\rD,3,5\rE,8,2\r");
    ASSERT_TRUE(s);
    EXPECT_EQ(*s, (TPnPSamples{{"A", 10, 1}, {"E", 8, 2}}));
    // The last line with n < np, without a line end, is not taken either.
    s = Load("A,10,1\r\nZ,3,5");
    ASSERT_TRUE(s);
    EXPECT_EQ(*s, (TPnPSamples{{"A", 10, 1}}));

    Props.CSVSampleb = true;
    Props.CSVSample = 50;
    Props.CSVFilterb = true;
    Props.CSVFilterCol = 3;
    Props.CSVFilter = "第1";
    Props.CSVFieldsb = true;
    s = Load("title\r\nA,0,1,第1\r\nB,0,2,第2\r\nC,0,3,第1\r\n");
    ASSERT_TRUE(s);
    EXPECT_EQ(*s, (TPnPSamples{{"A", 50, 1}, {"C", 50, 3}}));
    // A line of two fields is no sample even when the columns asked for lie inside it.
    Props.CSVFilterb = false;
    Props.CSVFieldsb = false;
    Props.CSVDataCol = 1;
    s = Load("A,1\r\nB,2,x\r\n");
    ASSERT_TRUE(s);
    EXPECT_EQ(*s, (TPnPSamples{{"B", 50, 2}}));

    Props = TProps();
    Props.CSVDateb = true;
    Props.CSVKeyCol = 1;
    Props.CSVSample = 2;
    Props.CSVDataCol = 3;
    s = Load("2024/04/30 23:59:59,Z,10,1\r\n2024/05/01 00:00:00,A,10,1\r\n2024/05/02 00:00:01,B,10,1\r\nnot a date,C,10,1\r\n"
             "2024/05/02 00:00:00,D,10,1\r\n");
    ASSERT_TRUE(s);
    EXPECT_EQ(*s, (TPnPSamples{{"A", 10, 1}, {"D", 10, 1}}));
}

TEST_F(PnPCsv, AColumnOutsideALineStopsTheLoad) {
    struct TCase {
        int Key, Sample, Data, Filter;
        bool Fixed, Filtered;
        const char *Message;
    };
    const TCase cases[] = {
        {1, 1, 2, 0, false, false, PnPKeyColText},  {0, 5, 2, 0, false, false, PnPSampleColText},
        {0, 1, 5, 0, false, false, PnPDataColText}, {0, 1, 2, 4, false, true, PnPFilterColText},
        {0, 99, 0, 0, true, false, nullptr}, // the blank line lies inside columns 0 and is skipped
    };
    for (const TCase &c : cases) {
        ClearRecordedMessages();
        Props = TProps();
        Props.CSVKeyCol = c.Key;
        Props.CSVSample = c.Sample;
        Props.CSVDataCol = c.Data;
        Props.CSVFilterCol = c.Filter;
        Props.CSVSampleb = c.Fixed;
        Props.CSVFilterb = c.Filtered;
        // The blank line has one empty field.
        auto s = Load("A,10,1\r\n\r\nB,10,1\r\n");
        if (!c.Message) {
            EXPECT_TRUE(s && Props.CSVConnect);
            continue;
        }
        EXPECT_FALSE(s);
        EXPECT_FALSE(Props.CSVConnect) << c.Message;
        ASSERT_EQ(RecordedMessages().size(), 1u);
        EXPECT_EQ(RecordedMessages()[0].Text, c.Message);
    }
    ClearRecordedMessages();
    Props.DBConnect = true;
    EXPECT_FALSE(Loader.LoadCSV(Props, Folder.File("missing.csv"), From, To));
    EXPECT_TRUE(Props.CSVConnect);
    EXPECT_FALSE(Props.DBConnect);
    EXPECT_EQ(RecordedMessages().at(0).Text, "指定したファイルは見つかりませんでした\r\n" + Folder.File("missing.csv"));
}

TEST(PnPAddedSample, KeysAndInvalidSamples) {
    EXPECT_EQ(PnPAddedSample("L1,100,3"), (TPnPSample{"L1", 100, 3}));
    EXPECT_EQ(PnPAddedSample("L2,3,5"), (TPnPSample{"L2", -1, -1}));
    EXPECT_EQ(PnPAddedSample("L2,4,5"), (TPnPSample{"L2", -1, -1}));
    EXPECT_EQ(PnPAddedSample("L3,5,5"), (TPnPSample{"L3", 5, 5}));
    EXPECT_EQ(PnPAddedSample("L2,3"), (TPnPSample{"L2", -1, -1}));
    EXPECT_EQ(PnPAddedSample("L2,a,1"), (TPnPSample{"L2", -1, -1}));
    // Keys keep 64 bytes without splitting a character: 21 three-byte characters, then one more.
    std::string key;
    for (int i = 0; i < 22; ++i)
        key += "検";
    EXPECT_EQ(PnPAddedSample(key + ",1,0").Key.size(), 63u);
    EXPECT_EQ(CutPnPAddedKey(std::string(70, 'k')), std::string(64, 'k'));
}

} // namespace
