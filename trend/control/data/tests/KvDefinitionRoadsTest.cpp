// A trend definition saved while its source is open names the source and asks for it again:
// loaded from the file it opens the same source by its road (an ODBC data source, the remote
// SQLite server written "*host:port", a folder of CSV files) and shows the history there, and
// saved again it is the same file.
#include "outside/sqliteserver/SqliteServer.h"
#include "platform/system/CodePage.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvTime.h"
#include "trend/control/data/KvChartDB.h"
#include "trend/control/data/KvChartData.h"
#include "trend/control/document/KvTrendDef.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

using TPoints = std::vector<std::pair<std::int64_t, double>>;

TDateTime Noon() {
    return EncodeDate(2026, 12, 19) + EncodeTime(12, 0, 0);
}

TPoints PointsOf(const TKvChart &chart, int pen) {
    TPoints out;
    const TKvDataSeries &d = *chart.SeriesAttribute[pen].Data;
    for (const TKDataXY &p : d.MMData)
        if (!p.Empty())
            out.emplace_back(p.x, p.y);
    for (int i = 0; i < d.fUsedRec; ++i)
        out.emplace_back(d.DataXY[static_cast<size_t>(i)].x, d.DataXY[static_cast<size_t>(i)].y);
    return out;
}

// Rows every 30 s from 11:45 to 12:05, value k at row k: a column of text times for the ODBC
// driver and one of day numbers for the remote server, as the two roads' databases hold them.
void MakeDatabase(const std::string &file, bool textTimes) {
    std::string sql = textTimes ? "create table hist(t TEXT, a REAL);" : "create table hist(t REAL, a REAL);";
    for (int k = 0; k <= 40; ++k) {
        TDateTime t = EncodeDate(2026, 12, 19) + EncodeTime(11, 45, 0) + k * 30.0 / 86400;
        TCalendarTime c = DecodeDateTime(t);
        char at[64];
        if (textTimes)
            std::snprintf(at, sizeof at, "'%04d-%02d-%02d %02d:%02d:%02d'", c.Year, c.Month, c.Day, c.Hour, c.Minute,
                          c.Second);
        else
            std::snprintf(at, sizeof at, "%.15g", t);
        sql += "insert into hist values(" + std::string(at) + "," + std::to_string(k) + ");";
    }
    ASSERT_EQ(RunProgram({"sqlite3", file, sql}), 0);
}

enum TRoadKind { rkOdbc, rkRemote, rkCsvFolder };

struct TRoad {
    const char *Name;
    TRoadKind Kind;
};

class DefinitionRoadsTest : public ::testing::TestWithParam<TRoad> {
protected:
    void SetUp() override {
        switch (GetParam().Kind) {
        case rkRemote:
            MakeDatabase(Temp.File("days.db"), false);
            Server = std::make_unique<TSqliteServer>(Temp.File("days.db"));
            ASSERT_TRUE(Server->Start("127.0.0.1", 0));
            Source = "*127.0.0.1:" + std::to_string(Server->Port());
            break;
        case rkOdbc:
            MakeDatabase(Temp.File("text.db"), true);
            Source = AddSqliteUserSource("KvTrendDefRoad", Temp.File("text.db"));
            break;
        case rkCsvFolder:
            // Hourly files of seconds into the hour; the files read are those that begin before
            // the window end, so the last row is the second before noon.
            Temp.Write("2026121911.csv", "3000,10\n3300,20\n3599,30\n");
            Temp.Write("2026121912.csv", "0,31\n");
            break;
        }
    }

    // The road's source in the chart: a database opened now, or the CSV folder named.
    void Open(TKvChart &chart, TKvChartData &data) {
        if (GetParam().Kind == rkCsvFolder) {
            chart.FCSVPath = "%Y%M%D%H.csv";
            chart.FCSVDir = Temp.Path() + "/";
            chart.FCSVSpan = 3600;
            chart.FbConnectCSV = true;
            return;
        }
        chart.FODBCDSN = Source;
        ASSERT_TRUE(data.OpenDB()) << Source;
    }

    // A chart whose clock stands at noon, so that the window it opens is 11:50 to 12:00.
    static void Prepare(TKvChart &chart) {
        chart.FHooks.Now = Noon;
        chart.Init();
    }

    TTempFolder Temp;
    std::unique_ptr<TSqliteServer> Server;
    std::string Source;
};

} // namespace

TEST_P(DefinitionRoadsTest, ASavedOpenSourceIsOpenedAgainWithItsHistory) {
    TKvChart author;
    Prepare(author);
    TKvChartData authorData(author);
    for (int n = 1; n <= KvPenCount; ++n)
        author.SeriesAttribute[n].colName.clear();
    TKvSeriresAttibutes &pen = author.SeriesAttribute[1];
    pen.Caption = "a";
    pen.tabName = "hist";
    pen.colName = "a";
    pen.XCol = "t";
    pen.minValue0 = pen.MinValueC = 0;
    pen.maxValue0 = pen.MaxValueC = 50;
    Open(author, authorData);
    TKvDefLinks authorLinks{&authorData, nullptr};
    ASSERT_TRUE(SaveToFile(author, authorLinks, Temp.File("a.kdt")));
    const std::string saved = Temp.Read("a.kdt");
    const bool folder = GetParam().Kind == rkCsvFolder;
    EXPECT_NE(saved.find("<ODBCDSN>" + Source + "</ODBCDSN>"), std::string::npos);
    EXPECT_NE(saved.find(folder ? "<ConnectCSV>TRUE</ConnectCSV>" : "<connected>TRUE</connected>"), std::string::npos);

    TKvChart reader;
    Prepare(reader);
    TKvChartData readerData(reader);
    readerData.Clock = Noon;
    TKvDefLinks readerLinks{&readerData, nullptr};
    TKvDefLoadResult r = LoadFromFile(reader, readerLinks, Temp.File("a.kdt"));
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(readerData.IsConnectDB(), !folder) << readerData.FLoadNotes;
    EXPECT_EQ(reader.FbConnectCSV, folder);
    EXPECT_FALSE(reader.FbSourceFailed);
    // The ten-minute window before noon: rows 11:50:00 .. 12:00:00 are values 10 .. 30.
    const std::int64_t lastAt = DtToMs(Noon()) - (folder ? 1000 : 0);
    TPoints points = PointsOf(reader, 1);
    ASSERT_FALSE(points.empty()) << readerData.FLoadNotes;
    bool first = false, last = false;
    for (const auto &[x, y] : points) {
        first |= x == DtToMs(EncodeDate(2026, 12, 19) + EncodeTime(11, 50, 0)) && y == 10;
        last |= x == lastAt && y == 30;
    }
    EXPECT_TRUE(first);
    EXPECT_TRUE(last);

    ASSERT_TRUE(SaveToFile(reader, readerLinks, Temp.File("b.kdt")));
    EXPECT_EQ(Temp.Read("b.kdt"), saved);
}

// The remote server of a saved document that is gone by the time it loads: the plot says the
// source cannot be opened, and saved again the document no longer asks to connect.
TEST(DefinitionRoads, ARemoteServerThatIsGoneIsSaidAndNotAskedForAgain) {
    TTempFolder temp;
    MakeDatabase(temp.File("days.db"), false);
    auto server = std::make_unique<TSqliteServer>(temp.File("days.db"));
    ASSERT_TRUE(server->Start("127.0.0.1", 0));
    TKvChart author;
    author.FHooks.Now = Noon;
    TKvChartData authorData(author);
    author.FODBCDSN = "*127.0.0.1:" + std::to_string(server->Port());
    ASSERT_TRUE(authorData.OpenDB());
    TKvDefLinks authorLinks{&authorData, nullptr};
    const std::string text = SaveToText(author, authorLinks);
    authorData.DisconnectDB();
    server.reset();

    TKvChart reader;
    reader.FHooks.Now = Noon;
    TKvChartData readerData(reader);
    TKvDefLinks readerLinks{&readerData, nullptr};
    TKvDefLoadResult r = LoadFromText(reader, readerLinks, text);
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_FALSE(readerData.IsConnectDB());
    EXPECT_TRUE(reader.FbSourceFailed);
    EXPECT_NE(Utf16ToUtf8(reader.FErrMsg).find("cannot be opened"), std::string::npos);
    EXPECT_NE(SaveToText(reader, readerLinks).find("<connected>FALSE</connected>"), std::string::npos);
}

// One chart loading one definition after another, as the monitor program opens files: each load
// ends the sources of the one before and opens only those its own document asks for.
TEST(DefinitionRoads, EachLoadEndsTheSourcesOfTheOneBefore) {
    TTempFolder temp;
    MakeDatabase(temp.File("days.db"), false);
    TSqliteServer server(temp.File("days.db"));
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    temp.Write("2026121911.csv", "3000,10\n");
    auto document = [&](const std::function<void(TKvChart &, TKvChartData &)> &open) {
        TKvChart author;
        author.FHooks.Now = Noon;
        TKvChartData data(author);
        open(author, data);
        TKvDefLinks links{&data, nullptr};
        return SaveToText(author, links);
    };
    const std::string remote = document([&](TKvChart &c, TKvChartData &d) {
        c.FODBCDSN = "*127.0.0.1:" + std::to_string(server.Port());
        ASSERT_TRUE(d.OpenDB());
    });
    const std::string folder = document([&](TKvChart &c, TKvChartData &) {
        c.FCSVPath = "%Y%M%D%H.csv";
        c.FCSVDir = temp.Path() + "/";
        c.FCSVSpan = 3600;
        c.FbConnectCSV = true;
    });
    const std::string none = document([](TKvChart &, TKvChartData &) {});

    TKvChart chart;
    chart.FHooks.Now = Noon;
    TKvChartData data(chart);
    data.Clock = Noon;
    TKvDefLinks links{&data, nullptr};
    ASSERT_TRUE(LoadFromText(chart, links, remote).Ok);
    EXPECT_TRUE(data.IsConnectDB());
    EXPECT_FALSE(chart.FbConnectCSV);
    ASSERT_TRUE(LoadFromText(chart, links, folder).Ok);
    EXPECT_FALSE(data.IsConnectDB());
    EXPECT_TRUE(chart.FbConnectCSV);
    ASSERT_TRUE(LoadFromText(chart, links, remote).Ok);
    EXPECT_TRUE(data.IsConnectDB());
    EXPECT_FALSE(chart.FbConnectCSV);
    ASSERT_TRUE(LoadFromText(chart, links, none).Ok);
    EXPECT_FALSE(data.IsConnectDB());
    EXPECT_FALSE(chart.FbConnectCSV);
    EXPECT_NE(SaveToText(chart, links).find("<connected>FALSE</connected>"), std::string::npos);
    // An empty text is an empty definition: it ends the sources too.
    for (const std::string *before : {&remote, &folder}) {
        ASSERT_TRUE(LoadFromText(chart, links, *before).Ok);
        ASSERT_TRUE(LoadFromText(chart, links, "").Ok);
        EXPECT_FALSE(data.IsConnectDB());
        EXPECT_FALSE(chart.FbConnectCSV);
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, DefinitionRoadsTest,
                         ::testing::Values(TRoad{"Odbc", rkOdbc}, TRoad{"RemoteServer", rkRemote},
                                           TRoad{"CsvFolder", rkCsvFolder}),
                         [](const auto &info) { return std::string(info.param.Name); });
