// The host panel hosted headless: settings loaded from a path and from a loopback web server
// through the page's address, the date-window and query texts, rule switches and rule files,
// and the chart rendered offscreen.
#include "platform/system/MessageBox.h"
#include "platform/system/Process.h"
#include "shared/services/xml/Encoding.h"
#include "spc/controlchart/paint/SpcChartAxis.h"
#include "spc/controlchart/panel/CChart.h"
#include "testing/TempFolder.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

bool Accepts(int port) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

class HostPanel : public testing::Test {
protected:
    void SetUp() override {
        ClearRecordedMessages();
        panel.resize(900, 640);
        panel.show();
        QApplication::processEvents();
    }
    // A settings document with a title and a one-hour time scale.
    std::string WriteSettings(const std::string &name, const std::string &title) {
        TCChart writer;
        writer.Chart().FScale.Titol = title;
        writer.Chart().FXVStyle.bCL = writer.Chart().FXVStyle.bUCL = writer.Chart().FXVStyle.bLCL = true;
        std::string path = folder.File(name);
        writer.SaveParam(path);
        return path;
    }
    void AddSubgroups(int count) {
        TDateTime t0 = EncodeDate(2026, 12, 19) + EncodeTime(9, 0, 0);
        for (int i = 0; i < count; ++i) {
            double level = 10 + 0.3 * std::sin(i * 0.7) + (i == 14 ? 2.5 : 0);
            std::string data;
            for (int j = 0; j < 5; ++j)
                data += std::to_string(level + 0.2 * ((i * 3 + j * 7) % 5 - 2)) + ",";
            int32_t r1 = 0, r2 = 0;
            panel.Chart().AddData(t0 + i * 60 / 86400.0, data, r1, r2);
        }
    }
    TTempFolder folder;
    TCChart panel;
};

TEST_F(HostPanel, LoadsSettingsFromAPath) {
    std::string path = WriteSettings("local.xml", "ローカル");
    panel.SetSrc(path);
    EXPECT_EQ(panel.Src(), path);
    EXPECT_EQ(panel.Chart().Fsrc, path);
    EXPECT_FALSE(panel.Chart().FbInWeb);
    EXPECT_EQ(panel.Chart().FScale.Titol, "ローカル");

    panel.SetSrc("");
    EXPECT_EQ(panel.Src(), "");
    EXPECT_EQ(panel.Chart().FScale.Titol, "ローカル"); // nothing loaded or cleared

    EXPECT_THROW(panel.SetSrc(folder.File("none.xml")), std::runtime_error);
}

TEST_F(HostPanel, LoadsSettingsThroughThePagesServer) {
    std::filesystem::create_directories(folder.File("site/spc"));
    WriteSettings("site/spc/chart.xml", "ウェブ");
    int port = FreeLoopbackPort();
    TProcess server;
    ASSERT_TRUE(server.Start({"/usr/bin/python3", "-m", "http.server", std::to_string(port), "--bind", "127.0.0.1",
                              "--directory", folder.File("site")}))
        << server.LastError();
    for (int i = 0; i < 400 && !Accepts(port); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(Accepts(port));

    std::string page = "http://127.0.0.1:" + std::to_string(port) + "/spc/page.html";
    panel.FClientSite = [page] { return page; };
    panel.FHTTPServ0 = "http://127.0.0.1:1/";
    panel.SetSrc("chart.xml");
    EXPECT_TRUE(panel.Chart().FbInWeb);
    EXPECT_EQ(panel.Chart().FScale.Titol, "ウェブ");
    EXPECT_EQ(panel.Chart().FDataHttpServer, "http://127.0.0.1:1/");
    // The downloaded copy is gone once it was read.
    EXPECT_FALSE(std::filesystem::exists(panel.Src()));

    // A document the server does not have loads an empty file: a document that cannot be read.
    panel.SetSrc("absent.xml");
    auto seen = RecordedMessages();
    ASSERT_FALSE(seen.empty());
    // The message names the address, not the downloaded copy, and the chart keeps what it showed.
    EXPECT_EQ(
        seen.back().Text.find("\"http://127.0.0.1:" + std::to_string(port) + "/spc/absent.xml\" cannot be read: "), 0u)
        << seen.back().Text;
    EXPECT_EQ(panel.Chart().FScale.Titol, "ウェブ");
    server.Kill(SIGTERM);
    server.Wait(5000);
}

TEST_F(HostPanel, ValueFromToTexts) {
    struct TCase {
        std::string Text;
        std::string Message; // "" when accepted
    };
    const TCase cases[] = {
        {"2026/12/19 10:00:00", "第２引数がありません"},
        {"2026/12/19 10:00:00,r", "第２引数に誤りがあります"},
        {"nonsense,R", "時刻指定が不正です"},
        {"2026/12/19 10:00:00,R", ""},
        {"2026/12/19 10:00:00,2026/12/19 11:00:00", ""},
    };
    for (const TCase &k : cases) {
        ClearRecordedMessages();
        panel.SetValueFromTo(k.Text);
        auto seen = RecordedMessages();
        if (k.Message.empty()) {
            EXPECT_TRUE(seen.empty()) << k.Text;
        } else {
            ASSERT_EQ(seen.size(), 1u) << k.Text;
            EXPECT_EQ(seen[0].Text, k.Message);
            EXPECT_EQ(seen[0].Caption, "エラーメッセージ");
        }
    }
    // The last one: one time scale of an hour, the first time at the left edge.
    EXPECT_EQ(panel.Chart().FScale.PT, 1);
    EXPECT_EQ(panel.Chart().FSCType[1].STime, 3600);
    EXPECT_EQ(panel.Chart().DateTimeGet(), "2026/12/19 10:00:00,2026/12/19 11:00:00");
    // One time with L or R puts it at that edge of the hour-wide window.
    panel.SetValueFromTo("2026/12/19 12:00:00,L");
    EXPECT_EQ(panel.Chart().DateTimeGet(), "2026/12/19 12:00:00,2026/12/19 13:00:00");
    panel.SetValueFromTo("2026/12/19 12:00:00,R");
    EXPECT_EQ(panel.Chart().DateTimeGet(), "2026/12/19 11:00:00,2026/12/19 12:00:00");

    ClearRecordedMessages();
    panel.SetRDate("bad");
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Text, "日付時刻値(bad)が不正です");
    panel.SetLDate("");
    EXPECT_EQ(RecordedMessages().size(), 1u);
}

TEST_F(HostPanel, QueriesLotCountAndRules) {
    panel.SetSQLXRS(1, "select r");
    EXPECT_EQ(panel.GetSQLXRS(1), "select r");
    EXPECT_EQ(panel.GetSQLXRS(3), "");
    panel.SetSQLXRS(3, "ignored");
    EXPECT_EQ(panel.GetSQLXRS(0), "");

    panel.Chart().FLotType = false;
    panel.SetLotCnt(25);
    EXPECT_EQ(panel.GetLotCnt(), 10);
    panel.Chart().FLotType = true;
    panel.SetLotCnt(25);
    EXPECT_EQ(panel.GetLotCnt(), 25);

    panel.SetRuleEnable(2, false);
    EXPECT_FALSE(panel.GetRuleEnable(2));
    panel.SetRuleEnable(2, true);
    EXPECT_TRUE(panel.GetRuleEnable(2));
    panel.Chart().FRule[5].Ena = "";
    EXPECT_FALSE(panel.GetRuleEnable(5));
    panel.SetRuleEnable(0, false);
    panel.SetRuleEnable(101, false);
    EXPECT_FALSE(panel.GetRuleEnable(101));
    panel.Chart().FRule[100].Ena = "1";
    EXPECT_TRUE(panel.GetRuleEnable(100));
    panel.SetRuleEnable(100, false);
    EXPECT_EQ(panel.Chart().FRule[100].Ena, "0");
    panel.Chart().FRule[1].Ena = "1";
    EXPECT_TRUE(panel.GetRuleEnable(1));
    panel.SetRuleEnable(1, false);
    EXPECT_FALSE(panel.GetRuleEnable(1));

    panel.Chart().FTCLRule = "proc Func {} { return 0 }\r\n# 規則";
    std::string path = folder.File("rule.tcl");
    panel.SaveTCLRule(path);
    EXPECT_EQ(std::filesystem::file_size(path), 2 * std::u16string(u"proc Func {} { return 0 }\r\n# 規則").size());
    panel.Chart().FTCLRule.clear();
    panel.LoadTCLRule(path);
    EXPECT_EQ(panel.Chart().FTCLRule, "proc Func {} { return 0 }\r\n# 規則");
    EXPECT_THROW(panel.LoadTCLRule(folder.File("none.tcl")), std::runtime_error);
    // A character beyond the first plane takes two units; a trailing odd byte is not read.
    std::string bytes = ReadFileBytes(path) + std::string("\x3d\xd8\x00\xde", 4) + "A";
    WriteFileBytes(path, bytes);
    panel.LoadTCLRule(path);
    EXPECT_EQ(panel.Chart().FTCLRule, "proc Func {} { return 0 }\r\n# 規則😀");
    panel.Chart().FTCLRule.clear();
    panel.SaveTCLRule(path);
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    EXPECT_THROW(panel.SaveTCLRule(folder.File("none/rule.tcl")), std::runtime_error);
    // In a browser page no file is read: the script is emptied.
    panel.Chart().FTCLRule = "proc Func {} { return 1 }";
    panel.Chart().FbInWeb = true;
    panel.LoadTCLRule(folder.File("none.tcl"));
    EXPECT_EQ(panel.Chart().FTCLRule, "");
    panel.Chart().FbInWeb = false;
}

TEST_F(HostPanel, RendersTheChartOffscreen) {
    panel.SetSrc(WriteSettings("render.xml", "X-bar/R 管理図"));
    panel.Chart().FAutoScale = true;
    AddSubgroups(30);
    panel.Chart().AutoScale();
    panel.Chart().ReSize();
    QApplication::processEvents();
    EXPECT_EQ(panel.Chart().FChartData.Count(), 30);
    EXPECT_GT(panel.Chart().FXUCL, panel.Chart().FXAvl);
    const char *out = std::getenv("SPC_PANEL_PNG");
    std::string png = out ? out : folder.File("chart.png");
    panel.Chart().FBitmap.SaveToFile(png);
    EXPECT_GT(std::filesystem::file_size(png), 2000u);
    // Ink inside the X chart: the points and lines were drawn.
    const TRect &x = panel.Chart().FXRect;
    int ink = 0;
    for (int yy = x.Top + 1; yy < x.Bottom - 13; ++yy)
        for (int xx = x.Left + 1; xx < x.Right - 1; ++xx)
            ink += panel.Chart().FBitmap.Canvas().Pixel(xx, yy) == clBlack;
    EXPECT_GT(ink, 50);
}

// A chart without subgroups still shows the scale grid of its X frame and its R frame.
TEST_F(HostPanel, AChartWithoutDataDrawsTheGridOfEachFrame) {
    panel.SetSrc(WriteSettings("empty.xml", "X-bar/R 管理図"));
    panel.Chart().ReSize();
    QApplication::processEvents();
    TControlChart &c = panel.Chart();
    ASSERT_EQ(c.FChartData.Count(), 0);
    for (const TRect &r : {c.FXRect, c.FRRect}) {
        int grid = 0;
        // Above the X frame's grey strip of time labels.
        for (int yy = r.Top + 2; yy < r.Bottom - 13; ++yy)
            for (int xx = r.Left + 2; xx < r.Right - 2; ++xx)
                grid += c.FBitmap.Canvas().Pixel(xx, yy) != c.FBackColor;
        EXPECT_GT(grid, r.Width()) << r.Left << "," << r.Top;
    }
}

// The sample document draws what a control chart shows: its centre line and both limits, in the
// line colour it names, across the X chart and the R chart.
TEST_F(HostPanel, TheSampleDrawsItsCentreLineAndLimits) {
    // Its data file is named from the checkout folder, as the README runs it.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(KV_SOURCE_DIR);
    panel.SetSrc("samples/controlchart/BoilerPressure.xml");
    std::filesystem::current_path(before);
    QApplication::processEvents();
    TControlChart &c = panel.Chart();
    ASSERT_EQ(c.FChartData.Count(), 30);
    EXPECT_TRUE(RecordedMessages().empty());
    // A row of the line colour over at least half the chart's width.
    auto lineAt = [&](const TRect &r, double value, double centre, double span) {
        const int y = ValueToPixel(r, value, centre, span);
        if (y <= r.Top || y >= r.Bottom)
            return false;
        int blue = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int xx = r.Left + 1; xx < r.Right - 1; ++xx)
                blue += c.FBitmap.Canvas().Pixel(xx, y + dy) == clBlue;
        return blue > r.Width() / 2;
    };
    for (double v : {c.FXAvl, c.FXUCL, c.FXLCL})
        EXPECT_TRUE(lineAt(c.FXRect, v, c.FXGrapCenter, c.FXGrapValHight)) << v;
    for (double v : {c.FRAvl, c.FRUCL})
        EXPECT_TRUE(lineAt(c.FURect, v, c.FRGrapCenter, c.FRGrapValHight)) << v;
}

// Every control-chart document the suite ships turns on the centre line and both limits of the
// X chart and of the R and s charts, with their names and values beside them.
TEST_F(HostPanel, TheShippedDocumentsShowTheirCentreLinesAndLimits) {
    for (const char *document : {"samples/controlchart/BoilerPressure.xml", "samples/vozomaker/SPC_CChart_DB1.XML"}) {
        TCChart chart;
        chart.LoadParam(std::string(KV_SOURCE_DIR) + "/" + document);
        TControlChart &c = chart.Chart();
        for (const TGrapViewStyles *s : {&c.FXVStyle, &c.FRVStyle, &c.FSVStyle}) {
            EXPECT_TRUE(s->bCL && s->bUCL && s->bLCL) << document;
            EXPECT_TRUE(s->bnCL && s->bnUCL && s->bnLCL && s->bCLVal && s->bUCLVal && s->bLCLVal) << document;
            EXPECT_EQ(s->nCL + s->nUCL + s->nLCL, "CLUCLLCL") << document;
        }
    }
}

} // namespace
