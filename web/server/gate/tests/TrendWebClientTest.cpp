// End to end: the trend chart's web history client loads its pens from the running server and
// gets the rows that reading the database directly gives.
#include "TrendTestSupport.h"

#include "platform/ui/Application.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvTime.h"
#include "trend/control/data/KvChartData.h"
#include "trend/control/data/KvTrendWeb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace {

struct TDbRow {
    double Time;
    double Value;
    std::string Text;
};

// The rows of the range through the sqlite3 program, times as OLE dates.
std::vector<TDbRow> ReadDirectly(const std::string &db, const std::string &from, const std::string &to) {
    std::string output;
    RunProgram({"sqlite3", "-separator", "|", db,
                "select julianday(t) - julianday('1899-12-30 00:00:00'), v, ifnull(s, '') from trend where t >= '" +
                    from + "' and t <= '" + to + "' order by t;"},
               &output);
    std::vector<TDbRow> rows;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        size_t a = line.find('|'), b = line.find('|', a + 1);
        rows.push_back({std::atof(line.substr(0, a).c_str()), std::atof(line.substr(a + 1, b - a - 1).c_str()),
                        line.substr(b + 1)});
    }
    return rows;
}

class TrendWebClientTest : public ::testing::Test {
protected:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
    TGateFixture Gate;
    TTrendDatabase Db{Gate};
};

} // namespace

TEST_F(TrendWebClientTest, ChartHistoryFromTheServerMatchesTheDatabase) {
    Gate.Config.ReadDigest = 0;
    ASSERT_TRUE(Gate.Start());
    std::vector<TDbRow> rows = ReadDirectly(Db.File, "2026-12-19 01:00:00.000", "2026-12-19 03:00:00.000");
    ASSERT_EQ(rows.size(), 1441u);
    {
        TKvChart chart;
        TKvChartData data{chart};
        for (int n = 1; n <= KvPenCount; ++n)
            chart.SeriesAttribute[n].colName.clear();
        auto pen = [&](int n, const char *col) {
            chart.SeriesAttribute[n].tabName = "trend";
            chart.SeriesAttribute[n].colName = col;
            chart.SeriesAttribute[n].XCol = "t";
        };
        pen(1, "v");
        pen(2, "s");
        chart.SeriesAttribute[2].MinValueC = chart.SeriesAttribute[2].MaxValueC = 0;
        chart.FHTTPServ = "http://127.0.0.1:" + std::to_string(Gate.Port()) + "/";
        data.BuildQueries();
        chart.fStrList = {""};
        double from = TTrendDatabase::Base() + 1.0 / 24, to = TTrendDatabase::Base() + 3.0 / 24;
        LoadWebHistory(data, 0, DtToMs(from), DtToMs(to));

        ASSERT_TRUE(chart.SeriesAttribute[1].Data);
        ASSERT_TRUE(chart.SeriesAttribute[2].Data);
        const TKvDataSeries &values = *chart.SeriesAttribute[1].Data, &texts = *chart.SeriesAttribute[2].Data;
        ASSERT_EQ(values.fUsedRec, 1441);
        ASSERT_EQ(texts.fUsedRec, 1441);
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_NEAR(static_cast<double>(values.DataXY[i].x), static_cast<double>(DtToMs(rows[i].Time)), 1) << i;
            EXPECT_EQ(values.DataXY[i].y, rows[i].Value) << i;
            size_t index = static_cast<size_t>(texts.DataXY[i].y);
            ASSERT_LT(index, chart.fStrList.size());
            EXPECT_EQ(chart.fStrList[index], rows[i].Text) << i;
        }
        EXPECT_EQ(chart.fStrList, (std::vector<std::string>{"", "ON", "OFF"}));
    }
}

// A database that does not open reaches the chart as a failure it tells, not as an empty range.
TEST(TrendWebClient, AServerWithoutItsDatabaseIsToldNotDrawnEmpty) {
    TApplication::Ensure();
    TGateFixture gate;
    gate.Config.ConnectString = "DSN=KvNoSuchSource;";
    gate.Config.DatabaseAllowed = true;
    ASSERT_TRUE(gate.Start());
    {
        TKvChart chart;
        TKvChartData data{chart};
        for (int n = 2; n <= KvPenCount; ++n)
            chart.SeriesAttribute[n].colName.clear();
        chart.SeriesAttribute[1].tabName = "trend";
        chart.SeriesAttribute[1].colName = "v";
        chart.SeriesAttribute[1].XCol = "t";
        chart.FHTTPServ = "http://127.0.0.1:" + std::to_string(gate.Port()) + "/";
        std::vector<std::string> notes;
        data.OnNotice = [&](const std::string &note) { notes.push_back(note); };
        data.BuildQueries();
        LoadWebHistory(data, 0, DtToMs(TTrendDatabase::Base()), DtToMs(TTrendDatabase::Base() + 1));
        EXPECT_EQ(notes, (std::vector<std::string>{"trend service of " + chart.FHTTPServ + " answered HTTP status 503"}));
    }
    TApplication::Release();
}
