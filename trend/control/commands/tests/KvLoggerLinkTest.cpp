// The data-logger hook-up of the chart: packets appended under the chart's lock (a repeated
// record passed over, later ones and further packets kept), failures to the chart's log, and a
// whole session against the stand-in logger.
#include "trend/control/commands/KvLoggerLink.h"
#include "outside/datalogger/DataLoggerServer.h"
#include "platform/system/MessageBox.h"
#include "platform/system/ProblemReport.h"
#include "platform/ui/DialogDriver.h"
#include "shared/services/logger/FormMelDL.h"
#include "shared/services/logger/tests/WaitFor.h"
#include "testing/TempFolder.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvChartLog.h"
#include "trend/control/chart/KvTime.h"
#include "trend/control/commands/KvTrendCommands.h"
#include "trend/control/data/KvChartData.h"
#include "trend/control/document/KvTrendDef.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <thread>

namespace {

void Put32(TMelBytes &m, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        m[at + size_t(i)] = std::uint8_t(v >> (8 * i));
}

// A data packet of float records (unix seconds, milliseconds, value) as the logger streams them.
TMelBytes Packet(const std::vector<std::tuple<std::time_t, int, float>> &records, int claimed = -1) {
    TMelBytes m(24, 0);
    for (auto [seconds, ms, value] : records) {
        TMelBytes r(15, 0);
        Put32(r, 1, std::uint32_t(seconds));
        Put32(r, 5, std::uint32_t(ms) * 1000000u);
        std::uint8_t v[4];
        std::memcpy(v, &value, 4);
        r.insert(r.end(), v, v + 4);
        r.push_back(0);
        m.insert(m.end(), r.begin(), r.end());
    }
    Put32(m, 0, std::uint32_t(m.size()));
    Put32(m, 20, std::uint32_t(claimed >= 0 ? claimed : int(records.size())));
    return m;
}

std::int64_t X(std::time_t seconds, int ms = 0) {
    return DtToMs(UnixToDateTime(seconds)) + ms;
}

// The y of pen n at x, or NaN when the pen has no such point.
double PointAt(TKvChart &chart, int n, std::int64_t x) {
    for (const TKDataXY &p : chart.SeriesAttribute[n].Data->DataXY)
        if (p.x == x)
            return p.y;
    return std::nan("");
}

bool LockIsFree(TKvChart &chart) {
    bool free = false;
    std::thread([&] {
        free = chart.FMutex.try_lock();
        if (free)
            chart.FMutex.unlock();
    }).join();
    return free;
}

class LoggerLink : public testing::Test {
protected:
    void SetUp() override {
        chart = std::make_unique<TKvChart>();
        chart->resize(900, 600);
        chart->show();
        QApplication::processEvents();
        data = std::make_unique<TKvChartData>(*chart);
        commands = std::make_unique<TKvTrendCommands>(*chart, data.get());
    }
    void TearDown() override {
        commands.reset();
        data.reset();
        chart.reset();
    }
    // A link that is not connected but knows one float column, as after StartRealTime.
    TFormMelDL &FakeLink() {
        commands->Logger->FmelDL = std::make_unique<TFormMelDL>();
        TColInfo column;
        column.fCaption = "Temp";
        column.fkata = 5;
        commands->Logger->FmelDL->fColInfo = {column};
        return *commands->Logger->FmelDL;
    }
    void Notify(TFormMelDL &link, const TMelBytes &bytes) {
        link.fRecv0d.insert(link.fRecv0d.end(), bytes.begin(), bytes.end());
        commands->Logger->DoMelNotify(link.GetDataPacket(link.fRecv0d));
    }
    std::unique_ptr<TKvChart> chart;
    std::unique_ptr<TKvChartData> data;
    std::unique_ptr<TKvTrendCommands> commands;
};

TEST_F(LoggerLink, ARepeatedRecordIsPassedOverAndTheRestOfTheNotificationCounts) {
    TFormMelDL &link = FakeLink();
    const std::time_t t0 = 1'800'000'000;
    chart->FXValueMAX64D = X(t0);
    chart->FXValueRange64 = 600000;
    chart->m_DataDirty = false;
    // The first record repeats the window end; a second packet waits behind the first.
    TMelBytes second = Packet({{t0 + 3, 0, 40.f}});
    link.fRecv0d = second;
    TMelBytes first = Packet({{t0, 0, 10.f}, {t0 + 1, 250, 20.f}, {t0 + 2, 0, 30.f}});
    link.fRecv0d.insert(link.fRecv0d.begin(), first.begin(), first.end());
    commands->Logger->DoMelNotify(link.GetDataPacket(link.fRecv0d));

    EXPECT_TRUE(std::isnan(PointAt(*chart, 1, X(t0))));
    EXPECT_EQ(PointAt(*chart, 1, X(t0 + 1, 250)), 20);
    EXPECT_EQ(PointAt(*chart, 1, X(t0 + 2)), 30);
    EXPECT_EQ(PointAt(*chart, 1, X(t0 + 3)), 40);
    EXPECT_EQ(chart->FXValueMAX64D, X(t0 + 3));
    EXPECT_TRUE(link.fRecv0d.empty());
    // The chart draws again and nobody holds its lock.
    EXPECT_FALSE(chart->FStopDraw);
    EXPECT_TRUE(chart->m_DataDirty);
    EXPECT_TRUE(LockIsFree(*chart));

    // A packet of nothing but old records appends nothing.
    Notify(link, Packet({{t0 + 1, 0, 99.f}, {t0 + 3, 0, 99.f}}));
    EXPECT_EQ(PointAt(*chart, 1, X(t0 + 3)), 40);
    EXPECT_TRUE(std::isnan(PointAt(*chart, 1, X(t0 + 1))));
    EXPECT_FALSE(chart->FStopDraw);
}

TEST_F(LoggerLink, ABrokenPacketIsLoggedAndTheChartStaysDrawable) {
    TTempFolder folder;
    setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
    std::filesystem::create_directories(folder.File("korvane"));
    folder.Write("korvane/tovrani.log", "");
    ASSERT_EQ(KvChartLogFile(), folder.File("korvane/tovrani.log"));

    TFormMelDL &link = FakeLink();
    const std::time_t t0 = 1'800'000'000;
    chart->FXValueMAX64D = X(t0);
    // Three records announced, one sent.
    Notify(link, Packet({{t0 + 1, 0, 5.f}}, 3));
    EXPECT_EQ(PointAt(*chart, 1, X(t0 + 1)), 5);
    EXPECT_FALSE(chart->FStopDraw);
    EXPECT_TRUE(LockIsFree(*chart));
    std::string log = folder.Read("korvane/tovrani.log");
    EXPECT_NE(log.find("ee: MELDL ERROR record"), std::string::npos) << log;

    // Without a column list nothing is touched.
    link.fColInfo.clear();
    Notify(link, Packet({{t0 + 9, 0, 7.f}}));
    EXPECT_TRUE(std::isnan(PointAt(*chart, 1, X(t0 + 9))));
    unsetenv("XDG_DATA_HOME");
}

TEST_F(LoggerLink, ASessionWithTheLoggerFillsThePensUntilTheChartDisconnects) {
    TDataLoggerServer logger(ParseLoggerCsv("#TABLE,Line1\n"
                                            "Temp:5,Count:3,Label:9:4\n"
                                            "20.5,1,abcd\n"
                                            "21.5,2,efgh\n"
                                            "22.5,3,ijkl\n"));
    logger.PacketIntervalMs = 30;
    logger.KeepAliveMs = 50;
    ASSERT_TRUE(logger.Start());
    commands->Logger->CommandPort = logger.CommandPort();
    chart->fMELDLHost = "127.0.0.1";
    chart->fMELDLTab = "Line1";
    chart->fMELDLCols = "Count;Temp;";
    chart->FXValueMAX64D = DtToMs(Now()) - 5000;
    chart->FXValueRange64 = 600000;

    commands->Logger->DoConnectMelDL();
    ASSERT_TRUE(commands->Logger->IsConnectMelDL());
    EXPECT_TRUE(chart->fbMelDL);
    EXPECT_EQ(chart->LoggerColumns(), 2);
    EXPECT_TRUE(chart->SeriesAttribute[1].Visible && chart->SeriesAttribute[2].Visible);
    EXPECT_FALSE(chart->SeriesAttribute[3].Visible);

    // Pen 1 is the logger's Count column, pen 2 its Temp column. The stand-in stamps both
    // records of a packet alike, so only the first of each packet is new: three rows cycling
    // through two records a packet still show every row in turn.
    auto values = [&](int n) {
        std::set<double> seen;
        for (const TKDataXY &p : chart->SeriesAttribute[n].Data->DataXY)
            if (!p.Empty() && p.y < 1e37)
                seen.insert(p.y);
        return seen;
    };
    ASSERT_TRUE(WaitFor([&] { return values(1).size() >= 3 && values(2).size() >= 3; }));
    EXPECT_EQ(values(1), (std::set<double>{1, 2, 3}));
    EXPECT_EQ(values(2), (std::set<double>{20.5, 21.5, 22.5}));
    EXPECT_FALSE(chart->FStopDraw);

    commands->InternalDisconnect();
    EXPECT_FALSE(commands->Logger->IsConnectMelDL());
    EXPECT_FALSE(chart->fbMelDL);
    EXPECT_EQ(chart->LoggerColumns(), -1);
    EXPECT_TRUE(values(1).empty());
}

TEST_F(LoggerLink, ConnectionErrorsReachTheCallerAndLeaveNoLink) {
    chart->fMELDLHost = "127.0.0.1";
    chart->fMELDLTab = "Line1";
    chart->fMELDLCols = "Temp;";
    TDataLoggerServer logger(ParseLoggerCsv("#TABLE,Line1\nTemp:5\n1\n"));
    ASSERT_TRUE(logger.Start());
    const int port = logger.CommandPort();
    logger.Stop();
    commands->Logger->CommandPort = port;
    EXPECT_ANY_THROW(commands->Logger->DoConnectMelDL());
    EXPECT_FALSE(commands->Logger->IsConnectMelDL());
    EXPECT_FALSE(chart->fbMelDL);
}

TEST_F(LoggerLink, ADefinitionThatAsksForTheLoggerStartsItAfterLoading) {
    TDataLoggerServer logger(ParseLoggerCsv("#TABLE,Line1\nTemp:5,Count:3\n20.5,1\n"));
    ASSERT_TRUE(logger.Start());
    commands->Logger->CommandPort = logger.CommandPort();
    auto definition = [](const std::string &host) {
        return "<?xml1 version=\"1.0\" encoding=\"UTF-8\"?>\r\n<KorvaneTrendDef>\r\n"
               "<MELDL>TRUE</MELDL><MELDLHost>" +
               host + "</MELDLHost><MELDLTab>Line1</MELDLTab><MELDLCols>Temp;</MELDLCols></KorvaneTrendDef>";
    };
    TKvDefLinks links;
    links.Data = data.get();
    ASSERT_TRUE(LoadFromText(*chart, links, definition("127.0.0.1")).Ok);
    ASSERT_TRUE(commands->Logger->IsConnectMelDL());
    EXPECT_EQ(chart->LoggerColumns(), 1);
    EXPECT_TRUE(chart->fbMelDL);

    // The next load ends the link first; a logger that cannot be reached is reported once and
    // the definition keeps asking for it.
    const int port = logger.CommandPort();
    logger.Stop();
    commands->Logger->CommandPort = port;
    ClearRecordedMessages();
    // The program holding the chart hears it too (a headless run has no one to read the box).
    std::vector<std::string> problems;
    SetProblemHandler([&](const std::string &text) { problems.push_back(text); });
    ASSERT_TRUE(LoadFromText(*chart, links, definition("127.0.0.1")).Ok);
    SetProblemHandler({});
    EXPECT_FALSE(commands->Logger->IsConnectMelDL());
    EXPECT_TRUE(chart->fbMelDL);
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Flags, MB_OK | MB_ICONERROR);
    EXPECT_EQ(problems, std::vector<std::string>{"data logger 127.0.0.1: " + RecordedMessages()[0].Text});
    EXPECT_NE(SaveDefinitionText(*chart, links).find("<MELDL>TRUE</MELDL>"), std::string::npos);
}

TEST_F(LoggerLink, TheDialogsDisconnectEndsARunningLink) {
    FakeLink();
    chart->fbMelDL = true;
    TDialogDriver::Clear();
    TDialogDriver::Expect<TFormMelDL>([](TFormMelDL &dialog) {
        EXPECT_EQ(dialog.Caption(), "三菱データロガー連携");
        TDialogDriver::Click(dialog, "Disconnect");
    });
    commands->Logger->ConnectMelDL(true);
    EXPECT_TRUE(TDialogDriver::Failures().empty());
    EXPECT_FALSE(commands->Logger->IsConnectMelDL());
    EXPECT_FALSE(chart->fbMelDL);

    // Cancel keeps a running link.
    FakeLink();
    TDialogDriver::Expect<TFormMelDL>([](TFormMelDL &dialog) { TDialogDriver::Click(dialog, "Cancel"); });
    commands->Logger->ConnectMelDL(true);
    EXPECT_TRUE(commands->Logger->IsConnectMelDL());
    commands->Logger->ConnectMelDL(false);
    EXPECT_FALSE(commands->Logger->IsConnectMelDL());
}

} // namespace
