// The chart in a browser page takes its live tags through the web server's live session: the real
// web server library over a KvTagServer delivers the values, changes become subgroups, the link
// ends with the connection, and a session that knows none of the tags makes no link.
#include "ChartTestSupport.h"

#include "GateTestSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

bool WaitFor(const std::function<bool()> &done, std::chrono::milliseconds limit = std::chrono::seconds(8)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

bool HasGroup(const TControlChart &chart, const std::vector<double> &values) {
    for (const auto &g : PlottedValues(chart))
        if (g == values)
            return true;
    return false;
}

std::string Shown(const TControlChart &chart) {
    std::string s;
    for (const auto &g : PlottedValues(chart)) {
        s += "[";
        for (double v : g)
            s += std::to_string(v) + " ";
        s += "]";
    }
    return s;
}

class LiveWeb : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("KORVANE_REGISTRY_DIR", Gate.Folder.File("registry").c_str(), 1);
        Tagger = std::make_unique<TTagServerProcess>(Gate.Folder, "name,type,value\nD1,double,1.5\nD2,double,2.5\n"
                                                                  "NAME,text,lot-a\n");
        ASSERT_TRUE(Tagger->Running());
        ASSERT_TRUE(Gate.Start());
        Chart.Init();
        Chart.FbInWeb = true;
        Chart.FDataHttpServer = "http://127.0.0.1:" + std::to_string(Gate.Port()) + "/";
        Chart.Fsrc = Chart.FDataHttpServer + "charts/spc.kdt";
        Chart.FKvTags[1] = "D1";
        Chart.FKvTags[2] = "D2";
        Chart.FKvTags[3] = "NAME";
        Chart.Ftagtyp = "1,1,2";
        Chart.FaccCnt = 1; // the text tag's value is the subgroup's accessory text
        Chart.FReadtype = 1;
    }
    void TearDown() override {
        Chart.ConnectKorvane(false);
        Gate.Stop();
        Tagger.reset();
    }

    TGateFixture Gate;
    std::unique_ptr<TTagServerProcess> Tagger;
    TControlChart Chart;
};

} // namespace

TEST_F(LiveWeb, ValuesOfTheSessionBecomeSubgroups) {
    ASSERT_TRUE(Chart.ConnectKorvane(true));
    EXPECT_EQ(Chart.FSyncID, 1);
    ASSERT_TRUE(Chart.FWebID);
    // The first delivery holds the current values.
    ASSERT_TRUE(WaitFor([&] { return HasGroup(Chart, {1.5, 2.5}); })) << Shown(Chart);
    EXPECT_EQ(Chart.FTextData[3], "lot-a");
    ASSERT_TRUE(Tagger->Write("D1", "7.25"));
    ASSERT_TRUE(WaitFor([&] { return HasGroup(Chart, {7.25, 2.5}); })) << Shown(Chart);
    Chart.ConnectKorvane(false);
    EXPECT_FALSE(Chart.CheckKv());
    EXPECT_FALSE(Chart.FWebID);
    EXPECT_EQ(Chart.FSyncID, -1);
}

TEST_F(LiveWeb, NoKnownTagMakesNoLink) {
    for (int i = 1; i <= 3; ++i)
        Chart.FKvTags[i] = "Nope" + std::to_string(i);
    ASSERT_TRUE(Chart.ConnectKorvane(true)); // in a page the chart counts as connected
    EXPECT_FALSE(Chart.FWebID);
    EXPECT_EQ(Chart.FSyncID, 0);
}
