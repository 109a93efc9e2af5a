// The logger link tool's windows driven headless: files announced through the store notice while
// it runs reach the chart, the grid, the trend and the log (a path that does not match, or the
// same path again, is left); the log filters; documents that are missing or damaged keep the
// open one; the settings dialog refuses a rule number that is no number and stays open; and the
// windows rendered for a look.
#include "spc/tools/loggerlink/FrmMelDLSPC.h"
#include "spc/controlchart/activex/KSPCCChartX.h"
#include "spc/controlchart/panel/CChart.h"
#include "collect/ftpreceiver/FtpReceiverServer.h"
#include "collect/ftpreceiver/StoreNotice.h"
#include "platform/system/DocumentError.h"
#include "platform/system/MessageBox.h"
#include "platform/system/ProblemReport.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/TextFit.h"
#include "shared/services/widgets/MOStringGrid.h"
#include "spc/tools/loggerlink/FrmMDLSetting.h"
#include "spc/tools/loggerlink/LoggerTrend.h"
#include "spc/tools/loggerlink/StoredListener.h"
#include "testing/TempFolder.h"

#include <QCoreApplication>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <cstdlib>

namespace {

class LoggerLinkWindows : public testing::Test {
protected:
    void SetUp() override {
        TDialogDriver::Clear();
        ClearRecordedMessages();
    }
    void TearDown() override { EXPECT_TRUE(TDialogDriver::Failures().empty()); }
    void Look(QWidget &w, const std::string &name) { Look(w, w, name); }
    // The text of checked must fit; w is rendered.
    void Look(QWidget &w, QWidget &checked, const std::string &name) {
        EXPECT_TRUE(TextOverflows(&checked).empty()) << name << ": " << TextOverflows(&checked)[0];
        if (const char *dir = std::getenv("KV_LOGGERLINK_PICTURES"))
            RenderWidgetToPng(&w, std::string(dir) + "/" + name + ".png");
    }
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const TRecordedMessage &m : RecordedMessages())
            texts.push_back(m.Text);
        return texts;
    }
    // Announces the path as the FTP receiving server does and lets the window take the message.
    bool Announce(TStoreNotice &notice, TFrmMelDLSPC &form, const std::string &path) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (form.LastFile != path && std::chrono::steady_clock::now() < deadline) {
            notice.Announce(path);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        }
        return form.LastFile == path;
    }
    std::vector<int> Kinds(const TFrmMelDLSPC &form) {
        std::vector<int> kinds;
        for (const TLog1 &entry : form.Logs)
            kinds.push_back(entry.Kind);
        return kinds;
    }
    TTempFolder folder;
};

std::string TenLines() {
    std::string text = "HighSpeed,DataLogger\r\nDATE,TIME,CH1\r\nyyyy/mm/dd,hh:nn:ss,V\r\n";
    for (int i = 3; i < 13; ++i)
        text += "2026/12/19,10:00:" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "," +
                std::to_string(i) + ".5" + (i == 5 || i == 9 ? ",\"*\"" : "") + "\r\n";
    return text;
}

TEST_F(LoggerLinkWindows, AnnouncedFilesReachTheChart) {
    TFrmMelDLSPC form(folder.Path());
    form.Clock = [] { return EncodeDateTime({2026, 12, 19, 10, 30, 0, 0}); };
    ASSERT_TRUE(form.Listener->Listening());
    form.InitDocument();
    form.Data.FTPFile = "*MEL*.csv";
    folder.Write("MEL_1.csv", TenLines());
    folder.Write("other.csv", TenLines());
    TStoreNotice notice;
    ASSERT_TRUE(notice.Open()) << notice.LastError();

    form.ActRunExecute();
    EXPECT_FALSE(form.Action("ActRun")->isEnabled());
    ASSERT_TRUE(Announce(notice, form, folder.File("other.csv")));
    EXPECT_EQ(Kinds(form), std::vector<int>{0}) << "a path that does not match is not read";
    ASSERT_TRUE(Announce(notice, form, folder.File("MEL_1.csv")));
    EXPECT_EQ(Kinds(form), (std::vector<int>{0, 4, 5, 5}));
    EXPECT_EQ(form.Logs[0].Text, "Start:\"\"");
    EXPECT_EQ(form.Logs[1].Text, folder.File("MEL_1.csv"));
    EXPECT_EQ(form.Logs[3].Text, "2026/12/19 10:00:09 9.50");
    EXPECT_EQ(form.Chart1->Triggers(), (std::vector<std::pair<double, double>>{{2, 5.5}, {6, 9.5}}));
    EXPECT_EQ(form.Chart1->Values().size(), 10u);
    EXPECT_EQ(form.DataGrid->RowCount(), 11);
    EXPECT_EQ(form.DataGrid->Cells(0, 7), "7*");
    EXPECT_EQ(form.DataGrid->Cells(2, 7), "9.5");
    ASSERT_EQ(form.LogView->topLevelItemCount(), 4);
    EXPECT_EQ(form.LogView->topLevelItem(3)->text(1).toStdString(), "2026/12/19 10:30:00");

    // Named here: the shared block is every process's, a test running beside this one's too.
    form.HandleStoredMessage(folder.File("MEL_1.csv"));
    EXPECT_EQ(form.Logs.size(), 4u) << "the same path again is left";

    // Released filters hide entries that the log still keeps.
    form.FilterButtons[5]->setChecked(false);
    form.RefreshLogView();
    EXPECT_EQ(form.LogView->topLevelItemCount(), 2);
    form.AddLog(5, "hidden");
    EXPECT_EQ(form.LogView->topLevelItemCount(), 2);
    form.FilterButtons[5]->setChecked(true);
    form.RefreshLogView();
    EXPECT_EQ(form.LogView->topLevelItemCount(), 5);
    for (int i = 0; i < 1000; ++i)
        form.AddLog(4, "many");
    EXPECT_EQ(form.Logs.size(), 1000u) << "the newest 1000 stay";
    EXPECT_EQ(form.LogView->topLevelItemCount(), 1000);
    EXPECT_EQ(form.LogView->topLevelItem(0)->text(2).toStdString(), "many");
    form.resize(1024, 768);
    // The embedded chart's own bars are the chart's: the tool's parts are checked.
    Look(form, *form.LogView->parentWidget()->parentWidget(), "FrmMelDLSPC");
    EXPECT_TRUE(TextOverflows(form.ToolBar1).empty());
    form.PageControl1->setCurrentIndex(1);
    Look(form, *form.DataGrid, "FrmMelDLSPC-data");

    form.ActStopExecute();
    EXPECT_EQ(form.Logs.back().Text, "Stop:\"\"");
    EXPECT_TRUE(form.Action("ActRun")->isEnabled());
}

// A file the logger uploads to our FTP receiving server (curl in its place) is stored under the
// server's save path, announced, and read by the running tool from the path the server gave.
TEST_F(LoggerLinkWindows, AnUploadToTheReceivingServerReachesTheChart) {
    TStoreNotice notice;
    ASSERT_TRUE(notice.Open()) << notice.LastError();
    TFtpReceiverServer server;
    server.OnStored = [&notice](const std::string &path) { notice.Announce(path); };
    TFtpReceiverSettings settings;
    settings.Address = "127.0.0.1";
    settings.Port = 0;
    settings.SavePath = folder.File("in/%1F_");
    settings.User = "logger";
    settings.Password = "pw-1";
    ASSERT_TRUE(server.Start(settings)) << server.Error();
    TFrmMelDLSPC form(folder.Path());
    form.InitDocument();
    form.Data.FTPFile = "*MEL*.csv";
    form.ActRunExecute();
    folder.Write("MEL_7.csv", TenLines());
    const std::string url = "ftp://127.0.0.1:" + std::to_string(server.Port()) + "/MEL_7.csv";
    std::thread upload([&] {
        EXPECT_EQ(RunProgram({"/usr/bin/curl", "-s", "--max-time", "30", "--user", "logger:pw-1", "-T",
                              folder.File("MEL_7.csv"), url}),
                  0);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (form.Chart1->Triggers().empty() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    upload.join();
    server.Stop();
    ASSERT_EQ(Kinds(form), (std::vector<int>{0, 4, 5, 5}));
    EXPECT_EQ(form.Logs[1].Text.rfind(folder.File("in/"), 0), 0u) << form.Logs[1].Text;
    EXPECT_EQ(form.LastFile, form.Logs[1].Text);
    EXPECT_TRUE(std::filesystem::exists(form.LastFile));
    EXPECT_EQ(form.Chart1->Triggers(), (std::vector<std::pair<double, double>>{{2, 5.5}, {6, 9.5}}));
    EXPECT_EQ(form.DataGrid->RowCount(), 11);
}

TEST_F(LoggerLinkWindows, FilesStoredBeforeTheToolReactsAreEachReadInOrder) {
    TFrmMelDLSPC form(folder.Path());
    form.InitDocument();
    form.Data.FTPFile = "*MEL*.csv";
    for (const char *name : {"MEL_0.csv", "MEL_1.csv", "MEL_2.csv"})
        folder.Write(name, TenLines());
    TStoreNotice notice;
    ASSERT_TRUE(notice.Open()) << notice.LastError();
    form.ActRunExecute();
    // The listener is there once a message reaches it.
    ASSERT_TRUE(Announce(notice, form, folder.File("MEL_0.csv")));
    form.Logs.clear();
    // Both stored before the window takes a message: the block holds only the second.
    notice.Announce(folder.File("MEL_1.csv"));
    notice.Announce(folder.File("MEL_2.csv"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (form.LastFile != folder.File("MEL_2.csv") && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    std::vector<std::string> read;
    for (const TLog1 &entry : form.Logs)
        if (entry.Kind == 4)
            read.push_back(entry.Text);
    EXPECT_EQ(read, (std::vector<std::string>{folder.File("MEL_1.csv"), folder.File("MEL_2.csv")}));
}

TEST_F(LoggerLinkWindows, ReportedRulesLogAndStartTheirCommands) {
    TFrmMelDLSPC form(folder.Path());
    form.InitDocument();
    TControlChart &chart = form.Chart().Panel().Chart();
    chart.FbAlarmVisible = true;
    chart.FTCLRule = "proc Func {i} {return 3}\nproc Func2 {i} {return 0}";
    form.Data.FTPFile = "*.csv";
    form.Data.Rules[4] = {3, "X", "up", 2, "/usr/bin/touch \"" + folder.File("ran here") + "\""};
    form.Data.Rules[5] = {3, "X", "again", 3, ""};
    form.Data.Rules[6] = {3, "X", "missing", 1, folder.File("no such program")};
    folder.Write("MEL_2.csv", TenLines());
    form.ActRunExecute();
    form.ProcessLoggerFile(folder.File("MEL_2.csv"));
    // Each of the two marked lines: every entry of rule 3 logs; only a command that starts is
    // logged as started.
    EXPECT_EQ(Kinds(form), (std::vector<int>{0, 4, 5, 5, 2, 0, 3, 1, 2, 0, 3, 1}));
    EXPECT_EQ(form.Logs[4].Text, "X:up");
    EXPECT_EQ(form.Logs[5].Text, "Exec:\"/usr/bin/touch \"" + folder.File("ran here") + "\"\"");
    EXPECT_EQ(form.Logs[6].Text, "X:again");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(folder.File("ran here")) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(std::filesystem::exists(folder.File("ran here"))) << "one argument, with its blank, no shell";

    // A damaged line after a marked one: the subgroup the chart took still acts, then the file
    // is refused by name.
    form.Logs.clear();
    folder.Write("MEL_3.csv", TenLines() + "2026/12/19,10:00:13\r\n");
    try {
        form.ProcessLoggerFile(folder.File("MEL_3.csv"));
        ADD_FAILURE();
    } catch (const std::exception &e) {
        EXPECT_NE(std::string(e.what()).find(folder.File("MEL_3.csv")), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("line 14 has no field 2"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Kinds(form), (std::vector<int>{4, 5, 5, 2, 0, 3, 1, 2, 0, 3, 1}));
}

TEST_F(LoggerLinkWindows, MissingAndDamagedDocumentsKeepTheOpenOne) {
    TFrmMelDLSPC form(folder.Path());
    form.InitDocument();
    form.Data.FTPFile = "*.csv";
    form.SaveSettingsFile(folder.File("good.kpmd"));
    ASSERT_TRUE(form.LoadSettingsFile(folder.File("good.kpmd")));
    EXPECT_EQ(form.windowTitle().toStdString(), "KorSPC HighSpeedDataLogger for Mitsubishi - " + folder.File("good.kpmd"));

    folder.Write("bad.kpmd", "<KORSPCMELFDL><SETTING1><RULE3 RULENO=\"three\" LEVEL=\"1\"/></SETTING1></KORSPCMELFDL>");
    EXPECT_FALSE(form.LoadSettingsFile(folder.File("bad.kpmd")));
    EXPECT_FALSE(form.LoadSettingsFile(folder.File("gone.kpmd")));
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], DocumentOpenError(folder.File("bad.kpmd"), "a data-logger link document",
                                             "RULE3 has no integer RULENO: \"three\""));
    EXPECT_EQ(messages[1], "ファイルが見つかりませんでした\r\n" + folder.File("gone.kpmd"));
    EXPECT_EQ(form.FileName, folder.File("good.kpmd"));
    EXPECT_EQ(form.Data.FTPFile, "*.csv");

    // A recent entry of another kind is said, not passed over in silence.
    folder.Write("other.txt", "x");
    form.OpenRecent(folder.File("other.txt"));
    ASSERT_EQ(Messages().size(), 3u);
    EXPECT_EQ(Messages()[2],
              DocumentOpenError(folder.File("other.txt"), "a data-logger link document", "not a .kpmd file"));
    EXPECT_EQ(form.FileName, folder.File("good.kpmd"));
}

// The chart settings the document names are loaded when the watch starts: missing, they are said
// as the document opens, and the watch does not start.
TEST_F(LoggerLinkWindows, AMissingChartDocumentIsSaidAndTheWatchDoesNotStart) {
    std::vector<std::string> reported;
    SetProblemHandler([&reported](const std::string &text) { reported.push_back(text); });
    TFrmMelDLSPC form(folder.Path());
    form.InitDocument();
    form.Data.XML = "../limits/LineChart.xml";
    form.SaveSettingsFile(folder.File("line.kpmd"));
    ASSERT_TRUE(form.LoadSettingsFile(folder.File("line.kpmd")));
    const std::string missing =
        DocumentOpenError(folder.Path() + "/../limits/LineChart.xml", "a control chart settings document", "no such file");
    EXPECT_EQ(reported, std::vector<std::string>{missing});
    EXPECT_TRUE(Messages().empty());
    form.ActRunExecute();
    EXPECT_EQ(Messages(), std::vector<std::string>{missing});
    EXPECT_FALSE(form.Watching());
    SetProblemHandler({});
}

TEST_F(LoggerLinkWindows, SettingsRefuseARuleThatIsNoNumber) {
    meldl::TDataObject data;
    data.ResetSettings();
    data.Rules[0] = {4, "X", "up", 2, "/bin/true"};
    TFrmMDLSetting dialog;
    TDialogDriver::Expect<TFrmMDLSetting>([this](TFrmMDLSetting &d) {
        EXPECT_EQ(d.MOStringGrid1->Cells(1, 1), "4");
        EXPECT_EQ(d.SpEdDataCol->Value(), 2);
        d.MOStringGrid1->SetCells(1, 2, "two");
        TDialogDriver::Click(d, "BtnOK");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(Messages(), std::vector<std::string>{"Ruleには整数を入力してください"});
        d.MOStringGrid1->SetCells(1, 2, "2");
        // Levels beside the limits 1 and 3.
        for (const auto &[typed, shown] :
             {std::pair{"0", "1"}, std::pair{"1", "1"}, std::pair{"3", "3"}, std::pair{"4", "1"}}) {
            d.MOStringGrid1->SetCells(4, 3, typed);
            EXPECT_EQ(d.MOStringGrid1->CellText(4, 3), shown) << typed;
        }
        d.MOStringGrid1->SetCells(4, 2, "7");
        EXPECT_EQ(d.MOStringGrid1->CellText(4, 2), "1");
        TDialogDriver::SetText(d, "EdTrigger", "*MEL*.csv");
        d.SpEdDataCol->SetValue(4);
        Look(d, "FrmMDLSetting");
        TDialogDriver::Click(d, "BtnOK");
    });
    ASSERT_TRUE(dialog.EditSettings(data));
    EXPECT_EQ(data.Rules[0], (meldl::TRuleParam{4, "X", "up", 2, "/bin/true"}));
    EXPECT_EQ(data.Rules[1].RULENO, 2);
    EXPECT_EQ(data.Rules[1].LEVEL, 1) << "a level out of 1 to 3 is taken as 1";
    EXPECT_EQ(data.FTPFile, "*MEL*.csv");
    EXPECT_EQ(data.DataCol, 4);
}

// The data column held within 2 to 100; entry 100 shown and taken back; the "Exec" button
// chooses the command of its row and no other column's button opens a dialog; Cancel keeps all.
TEST_F(LoggerLinkWindows, SettingsLastEntryExecButtonAndDataColumnLimits) {
    for (const auto &[given, shown] : {std::pair{1, 2}, std::pair{2, 2}, std::pair{100, 100}, std::pair{101, 100}}) {
        meldl::TDataObject data;
        data.ResetSettings();
        data.DataCol = given;
        TFrmMDLSetting dialog;
        TDialogDriver::Expect<TFrmMDLSetting>([shown = shown](TFrmMDLSetting &d) {
            EXPECT_EQ(d.SpEdDataCol->Value(), shown);
            TDialogDriver::Click(d, "BtnCancel");
        });
        EXPECT_FALSE(dialog.EditSettings(data));
        EXPECT_EQ(data.DataCol, given);
    }
    meldl::TDataObject data;
    data.ResetSettings();
    data.Rules[99] = {9, "s", "c", 3, "/bin/false"};
    TFrmMDLSetting dialog;
    folder.Write("run.exe", "");
    const std::string program = folder.File("run.exe");
    TDialogDriver::Expect<TFrmMDLSetting>([&](TFrmMDLSetting &d) {
        EXPECT_EQ(d.MOStringGrid1->RowCount(), 101);
        EXPECT_EQ(d.MOStringGrid1->Cells(1, 100), "9");
        EXPECT_EQ(d.MOStringGrid1->Cells(5, 100), "/bin/false");
        std::string text;
        const int shownBefore = TDialogDriver::ModalsShown();
        d.MOStringGrid1->OnEditButtonClick(d.MOStringGrid1, 3, 100, text);
        EXPECT_EQ(TDialogDriver::ModalsShown(), shownBefore);
        TDialogDriver::ChooseFile(program);
        d.MOStringGrid1->OnEditButtonClick(d.MOStringGrid1, 5, 100, text);
        EXPECT_EQ(d.MOStringGrid1->Cells(5, 100), program);
        TDialogDriver::Click(d, "BtnOK");
    });
    ASSERT_TRUE(dialog.EditSettings(data));
    EXPECT_EQ(data.Rules[99], (meldl::TRuleParam{9, "s", "c", 3, program}));
}

} // namespace
