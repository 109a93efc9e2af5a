// The control's runtime commands through the dialogs layer (connect, the runtime tag picker)
// against the core API stand-in, and the read-password dialog that a protected trend reply
// brings up and that gives the chart back once the password matches.
#include "trend/control/dialogs/KvTrendDialogs.h"

#include "platform/ui/StdCtrls.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/data/KvChartData.h"
#include "trend/control/data/KvLiveBinding.h"
#include "trend/control/data/KvTrendWeb.h"
#include "trend/control/dialogs/KvChartD6.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <cstring>

namespace {

class TrendRuntime : public ::testing::Test {
protected:
    void SetUp() override {
        // The tags, Flow 12.5 and Level 3, are the run's (DialogsTestEnvironment.cpp).
        unsetenv("KORVANE_TAGSERVER");
        chart.BuildControls();
        for (int n = 1; n <= KvPenCount; ++n) {
            chart.SeriesAttribute[n].KvTagName.clear();
            chart.SeriesAttribute[n].KvExp.clear();
        }
        InstallTrendDialogs(chart, &data);
    }
    void TearDown() override {
        TrendConnectRuntime(chart, data, false);
        RemoveTrendDialogs(chart);
        unsetenv("KORVANE_TAGSEL_ANSWER");
        KvEnteredReadPassword() = 0;
    }
    TKvChart chart;
    TKvChartData data{chart};
};

} // namespace

TEST_F(TrendRuntime, ConnectsAndPicksTheRuntimeTagsOfThePens) {
    chart.SeriesAttribute[1].KvTagName = "Flow";
    TrendConnectRuntime(chart, data, true);
    ASSERT_TRUE(chart.FbConnectKv) << "the core API stand-in did not connect";
    EXPECT_EQ(data.Live().Names(), std::vector<std::string>{"Flow"});
    setenv("KORVANE_TAGSEL_ANSWER", "Level|Flow", 1);
    EXPECT_FALSE(TrendSelectRTCol(chart, data));
    EXPECT_EQ(chart.SeriesAttribute[1].KvTagName, "Level");
    EXPECT_EQ(chart.SeriesAttribute[2].KvTagName, "Flow");
    EXPECT_EQ(data.Live().Names(), (std::vector<std::string>{"Level", "Flow"}));
    // The core API delivers the first values from its own thread: wait for them, bounded.
    auto values = [&] {
        std::lock_guard<std::recursive_mutex> lock(chart.FMutex);
        return std::pair{data.Live().fRtData[1], data.Live().fRtData[2]};
    };
    QDeadlineTimer deadline(10000);
    while (values() != std::pair{3.0, 12.5} && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(values().first, 3);
    EXPECT_EQ(values().second, 12.5);
    TrendConnectRuntime(chart, data, false);
    EXPECT_FALSE(chart.FbConnectKv);
}

TEST_F(TrendRuntime, AProtectedReplyAsksForTheReadPassword) {
    KvEnteredReadPassword() = 0;
    std::int32_t code = ReadPasswordCode("kv01");
    std::string reply(12, '\0');
    std::memcpy(&reply[4], &code, 4);
    ASSERT_TRUE(ApplyTrendReply(data, 0, reply));
    EXPECT_FALSE(chart.isEnabled());
    auto *dialog = chart.findChild<TKvChartD6 *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isEnabled()); // the only active window of the chart

    dialog->Password->SetText("kv01");
    emit dialog->Password->returnPressed();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(chart.isEnabled());
    EXPECT_EQ(KvEnteredReadPassword(), code);

    // The next protected reply with another code reuses the dialog; a cancel gives the chart
    // back without data.
    std::int32_t other = code + 1;
    std::memcpy(&reply[4], &other, 4);
    ASSERT_TRUE(ApplyTrendReply(data, 0, reply));
    EXPECT_EQ(chart.findChildren<TKvChartD6 *>().size(), 1);
    ASSERT_TRUE(dialog->Press("CancelBtn"));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(chart.isEnabled());
    EXPECT_EQ(KvEnteredReadPassword(), 0);
    EXPECT_EQ(chart.Frpwd, other);
}
