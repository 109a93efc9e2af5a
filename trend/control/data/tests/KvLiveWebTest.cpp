// The web road of the live binding against a loopback server speaking the live link: the
// subscription of the pens' names, changes that become one point per sampling boundary, the
// end of the link, stale deliveries, a link that cannot be made, and the release message.
#include "trend/control/data/KvLiveBinding.h"

#include "platform/system/CodePage.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Timer.h"
#include "shared/remote/weblink/WebLink.h"
#include "shared/remote/weblink/WebLinkPackets.h"
#include "shared/services/net/tests/LoopbackHttp.h"
#include "testing/TempFolder.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvTime.h"
#include "trend/control/data/KvChartData.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

std::string Int(std::int32_t v) {
    std::string s;
    AppendLE32(s, v);
    return s;
}

std::string Number(std::int32_t index, double v) {
    return Int(index) + std::string(reinterpret_cast<const char *>(&v), 8);
}

std::string Text(std::int32_t index, const std::string &text) {
    std::string bytes = text;
    bytes.resize(16, '\0');
    return Int(static_cast<std::int32_t>(static_cast<std::uint32_t>(index) | 0x80000000u)) + bytes;
}

// The reply header: "Kv", 2 bytes, M, 12 bytes, then an id and 4 bytes per tag.
std::string Header(const std::vector<std::int32_t> &ids) {
    std::string h =
        "Kv" + std::string(2, '\0') + Int(static_cast<std::int32_t>(16 + 8 * ids.size())) + std::string(12, '\0');
    for (std::int32_t id : ids)
        h += Int(id) + Int(0);
    return h;
}

std::string Packet(std::int32_t count, const std::string &entries) {
    return Int(static_cast<std::int32_t>(12 + entries.size())) + Int(0) + Int(count) + entries;
}

template <class F> bool WaitUntil(F done, int ms = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class LiveWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("KORVANE_REGISTRY_DIR", Temp.File("registry").c_str(), 1);
        chart.BuildControls();
        for (int n = 1; n <= KvPenCount; ++n) {
            chart.SeriesAttribute[n].KvTagName.clear();
            chart.SeriesAttribute[n].KvExp.clear();
        }
        chart.SeriesAttribute[1].KvTagName = "A";
        chart.SeriesAttribute[2].KvExp = "[A]*2";
        chart.SeriesAttribute[3].KvTagName = "T";
        chart.FbInWeb = true;
        chart.FSrc = "screens/trend.kdt";
        data.FSite = [this] { return Server.Base() + "/screens/main.html"; };
    }
    void TearDown() override {
        live.reset();
        unsetenv("KORVANE_REGISTRY_DIR");
    }
    double Value(int pen) {
        std::lock_guard<std::recursive_mutex> lock(chart.FMutex);
        return live->fRtData[static_cast<size_t>(pen)];
    }
    std::vector<TKDataXY> Points(int pen) {
        std::vector<TKDataXY> p;
        std::lock_guard<std::recursive_mutex> lock(chart.FMutex);
        const TKvDataSeries &d = *chart.SeriesAttribute[pen].Data;
        for (int i = 0; i < d.fUsedRec; ++i)
            p.push_back(d.DataXY[static_cast<size_t>(i)]);
        return p;
    }

    TTempFolder Temp;
    std::string Reply = "HTTP/1.0 200 OK\r\n\r\n" + Header({7, 9});
    TLoopbackHttp Server{[this](const THttpSeen &) { return TLoopbackHttp::TAnswer{Reply, false}; }};
    TKvChart chart;
    TKvChartData data{chart};
    std::unique_ptr<TKvLiveBinding> live = std::make_unique<TKvLiveBinding>(data);
};

} // namespace

TEST_F(LiveWebTest, ChangesBecomeOnePointPerBoundaryUntilTheLinkEnds) {
    chart.fb500msec = true;
    chart.FXValueRange64 = 60000;
    chart.FXValueMAX64D = DtToMs(Now());
    live->ConnectKorvane(true);
    ASSERT_TRUE(chart.FbConnectKv) << live->WebError();
    ASSERT_NE(live->WebLink(), nullptr);
    EXPECT_TRUE(chart.FTimer->Enabled());
    THttpSeen seen = Server.Seen(1)[0];
    EXPECT_EQ(seen.Path, "/CONNECT");
    // The document name is the chart's SRC; the names are those of the binding, in order.
    EXPECT_EQ(seen.Body, BuildSubscriptionPacket(ClientAddress(), "screens/trend.kdt", {"A", "T"}));

    auto first = std::chrono::steady_clock::now();
    Server.Push(Packet(2, Number(0, 3.5) + Text(1, "RUNNING-LONG-TEXT")));
    ASSERT_TRUE(WaitUntil([&] { return Value(1) == 3.5; }));
    EXPECT_EQ(Value(2), 7);
    {
        std::lock_guard<std::recursive_mutex> lock(chart.FMutex);
        EXPECT_TRUE(live->fbRtStr[3]);
        EXPECT_EQ(live->fRtStr[3], "RUNNING-LONG-T"); // 14 characters travel
    }
    // Deliveries arrive far more often than the sampling period: still one point per boundary.
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1300)) {
        Server.Push(Packet(1, Number(0, 3.5)));
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - first).count();
    auto p1 = Points(1);
    ASSERT_GE(p1.size(), 2u);
    EXPECT_LE(p1.size(), static_cast<size_t>(elapsed / 500 + 2));
    for (size_t i = 0; i < p1.size(); ++i) {
        EXPECT_EQ(p1[i].x % 500, 0);
        EXPECT_EQ(p1[i].y, 3.5);
        if (i) {
            EXPECT_GT(p1[i].x, p1[i - 1].x);
        }
    }
    EXPECT_EQ(Points(2).back().y, 7);

    // The server ends the link: no value any more, the chart stays connected until released.
    Server.CloseLast();
    ASSERT_TRUE(WaitUntil([&] { return Value(1) >= 1e300; }));
    EXPECT_GE(Value(2), 1e300);
    EXPECT_TRUE(chart.FbConnectKv);
    live->PostWebDisconnect();
    EXPECT_TRUE(chart.FbConnectKv); // queued to the chart's thread
    ASSERT_TRUE(WaitUntil([&] { return !chart.FbConnectKv; }));
    EXPECT_EQ(live->WebLink(), nullptr);
}

TEST_F(LiveWebTest, StaleDeliveriesChangeNothing) {
    live->ConnectKorvane(true);
    ASSERT_TRUE(chart.FbConnectKv) << live->WebError();
    std::string item = Number(0, 42);
    TKvLiveBinding::TWebContext stale{live.get(), live->Generation() - 1};
    TKvLiveBinding::OnWebValues(&stale, 0, 1, item.data());
    EXPECT_GE(Value(1), 1e300);
    TKvLiveBinding::OnWebValues(&stale, 0, -1, nullptr);
    TKvLiveBinding::TWebContext current{live.get(), live->Generation()};
    TKvLiveBinding::OnWebValues(&current, 0, 1, item.data());
    EXPECT_EQ(Value(1), 42);
    TKvLiveBinding::OnWebValues(&stale, 0, -1, nullptr); // an old link's end does not reset
    EXPECT_EQ(Value(1), 42);

    // A rebinding voids what the previous link still delivers.
    live->ConnectKorvane(true);
    ASSERT_TRUE(chart.FbConnectKv);
    EXPECT_GE(Value(1), 1e300);
    TKvLiveBinding::OnWebValues(&current, 0, 1, item.data());
    EXPECT_GE(Value(1), 1e300);
    live->ConnectKorvane(false);
    EXPECT_FALSE(chart.FbConnectKv);
    EXPECT_EQ(live->WebLink(), nullptr);
}

TEST_F(LiveWebTest, ALinkThatCannotBeMadeShowsItsErrorOverTheChart) {
    Reply = "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n";
    chart.FHTTPServ = Server.Base() + "/";
    live->ConnectKorvane(true);
    EXPECT_FALSE(chart.FbConnectKv);
    EXPECT_FALSE(chart.FTimer->Enabled());
    EXPECT_EQ(live->WebError(), "ERROR Status 404 (" + Server.Base() + "/CONNECT)");
    auto *panel = chart.findChild<TPanel *>("FWebError", Qt::FindDirectChildrenOnly);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Caption(), live->WebError());
    EXPECT_FALSE(chart.FPanelC->isVisibleTo(&chart));

    // Pens without names make no link and ask the server nothing.
    size_t asked = Server.Seen().size();
    for (int n = 1; n <= KvPenCount; ++n)
        chart.SeriesAttribute[n].KvTagName.clear(), chart.SeriesAttribute[n].KvExp.clear();
    EXPECT_EQ(live->KvTag2Web(), nullptr);
    EXPECT_EQ(Server.Seen().size(), asked);

    // A later link that works takes the error away again.
    chart.SeriesAttribute[1].KvTagName = "A";
    Reply = "HTTP/1.0 200 OK\r\n\r\n" + Header({7});
    live->ConnectKorvane(true);
    EXPECT_TRUE(chart.FbConnectKv);
    EXPECT_EQ(chart.findChild<TPanel *>("FWebError", Qt::FindDirectChildrenOnly), nullptr);
    EXPECT_TRUE(chart.FPanelC->isVisibleTo(&chart));
}

// In a page the pen dialogs' rebind makes the link again with the pens' new names.
TEST_F(LiveWebTest, PensGivenNewTagsSubscribeAgain) {
    live->ConnectKorvane(true);
    ASSERT_TRUE(chart.FbConnectKv) << live->WebError();
    ASSERT_TRUE(chart.FHooks.RebindLive);
    chart.SeriesAttribute[3].KvTagName = "U";
    chart.FHooks.RebindLive(chart);
    EXPECT_TRUE(chart.FbConnectKv);
    EXPECT_TRUE(chart.FTimer->Enabled());
    std::vector<THttpSeen> seen = Server.Seen(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].Path, "/CONNECT");
    EXPECT_EQ(seen[1].Body, BuildSubscriptionPacket(ClientAddress(), "screens/trend.kdt", {"A", "U"}));
    live->ConnectKorvane(false);
}
