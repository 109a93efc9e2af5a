// The chart's file commands by tag (CSV load and save through the file dialogs, the picture
// copy, the deferred print) and the FTP CSV import against pyftpdlib on a loopback port.
#include "trend/control/data/KvFileCommands.h"

#include "platform/system/MessageBox.h"
#include "platform/system/Process.h"
#include "platform/ui/DialogDriver.h"
#include "shared/services/logger/FormMelCSV.h"
#include "testing/TempFolder.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvTime.h"
#include "trend/control/data/KvChartData.h"
#include "trend/control/data/KvChartPoints.h"

#include <QApplication>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace {

// Two rows one second apart with two value columns. The tests below count on this: Flow lands in
// pen 1, Level in pen 2, and 10:00:01 is the last time.
const char *const Csv = "TIME,Flow,Level\r\n2026/12/19 10:00:00,1.5,2\r\n2026/12/19 10:00:01,1.75,3\r\n";

class FileCommandsTest : public ::testing::Test {
protected:
    // The dialog driver and the recorded messages are reached through static calls, so whatever an
    // earlier test left in them has to be dropped before this one counts failures or messages.
    void SetUp() override {
        TDialogDriver::Clear();
        ClearRecordedMessages();
        chart.BuildControls();
    }
    void TearDown() override { TDialogDriver::Clear(); }
    TTempFolder Temp;
    // Must stay declared before data, which is constructed from it; members are destroyed in
    // reverse order, so data also goes first.
    TKvChart chart;
    TKvChartData data{chart};
};

} // namespace

TEST_F(FileCommandsTest, TagsChooseTheCommand) {
    std::filesystem::path before = std::filesystem::current_path();
    Temp.Write("in.csv", Csv);
    TDialogDriver::ChooseFile(Temp.File("in.csv"));
    chart.FHooks.FileCommand(chart, 0);
    ASSERT_TRUE(data.IsCSVReady());
    EXPECT_EQ(chart.SeriesAttribute[2].Caption, "Level");
    // The working directory belongs to the whole process, so picking a file in another folder must
    // not move it.
    EXPECT_EQ(std::filesystem::current_path(), before);

    // A window of 600000 ms ending at 10:05:00 starts at 9:55:00, so both rows of the loaded file
    // fall inside it and can be saved.
    chart.FXValueRange64 = 600000;
    chart.FXValueMAX64D = DtToMs(EncodeDate(2026, 12, 19) + EncodeTime(10, 5, 0));
    // These three tags all end in a CSV save. Each gets its own output file, so the text left by
    // one tag cannot pass the check of the next.
    for (int tag : {1, 4, 9}) {
        std::string out = Temp.File("out" + std::to_string(tag) + ".csv");
        TDialogDriver::ChooseFile(out);
        chart.FHooks.FileCommand(chart, tag);
        std::string text = Temp.Read("out" + std::to_string(tag) + ".csv");
        EXPECT_EQ(text.substr(0, 15), "TIME,Flow,Level") << tag;
        EXPECT_NE(text.find("2026/12/19 10:00:01,1.75,3\r\n"), std::string::npos) << tag;
    }

    int copies = 0, prints = 0;
    // Counters stand in for the real copy and print, so only the choice made by the tag is tested.
    data.FFiles->CopyBMP = [&] { ++copies; };
    chart.FHooks.PrintChart = [&](TKvChart &) { ++prints; };
    chart.FHooks.FileCommand(chart, 2);
    EXPECT_EQ(copies, 1);
    chart.FHooks.FileCommand(chart, 3); // the print command (with its own delay) runs once
    EXPECT_EQ(prints, 1);
    chart.FHooks.FileCommand(chart, -1); // no command has a negative tag
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(TDialogDriver::Failures(), std::vector<std::string>{});

    // An error of a command reaches its caller; started from a button, the user hears it.
    data.FFiles->CopyBMP = [] { throw std::runtime_error("no clipboard"); };
    // The direct call lets the exception out and records nothing, while the chart's hook turns the
    // same exception into a message. That is why exactly one message is expected after both calls.
    EXPECT_THROW(data.FFiles->DoFileCommand(2), std::runtime_error);
    chart.FHooks.FileCommand(chart, 2);
    auto messages = RecordedMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "no clipboard");
    EXPECT_EQ(messages[0].Caption, "ERROR");
}

class FtpImportTest : public FileCommandsTest {
protected:
    void SetUp() override {
        FileCommandsTest::SetUp();
        std::filesystem::create_directories(Temp.File("root/LOG"));
        // Two lines stand before the TIME header here, so the import has to get past them and
        // still deliver just the two data rows.
        Temp.Write("root/LOG/day.csv", std::string("[LOGGING]\r\nunit 1\r\n") + Csv);
        ASSERT_TRUE(Server.Start({"/usr/bin/python3", std::string(KV_TEST_DATA) + "/ftpd_free_port.py",
                                  KV_LOGGER_TEST_DATA, Temp.File("root"), "mel", "secret", Temp.File("port")}));
        // The port is known only once the server's port file appears. The loop looks every 20 ms,
        // gives up after ten seconds, and fails at once if the process has already ended.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!std::filesystem::exists(Temp.File("port"))) {
            ASSERT_LT(std::chrono::steady_clock::now(), end) << "FTP server did not start";
            ASSERT_TRUE(Server.Running());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Port = std::stoi(Temp.Read("port"));
        chart.FFTPHost = "127.0.0.1:" + std::to_string(Port);
        chart.FFTPUser = "mel";
        chart.FFTPPwd = "secret";
    }
    // The server is ended and waited for while Temp still exists, since the folder it serves is
    // removed only with the fixture's members.
    void TearDown() override {
        Server.Kill();
        Server.Wait();
        FileCommandsTest::TearDown();
    }
    // Matches the whole name in column 0 and gives null when the list has no such entry.
    static QTreeWidgetItem *Item(TFormMelCSV &form, const char *name) {
        auto found = form.ListView1->findItems(name, Qt::MatchExactly, 0);
        return found.isEmpty() ? nullptr : found.front();
    }
    int Port = 0;
    TProcess Server;
};

TEST_F(FtpImportTest, ThePickedFileIsImportedAndEveryConnectionEnds) {
    std::string caption;
    // Queued before OpenFTP, because the handler runs while that call has its dialog open. The
    // double click enters LOG first; day.csv is looked up only afterwards, as it is listed inside
    // that folder.
    TDialogDriver::Expect<TFormMelCSV>([&](TFormMelCSV &form) {
        caption = form.windowTitle().toStdString();
        emit form.ListView1->itemDoubleClicked(Item(form, "LOG"), 0);
        form.ListView1->setCurrentItem(Item(form, "day.csv"));
        form.Press("Button1");
    });
    int disconnects = 0;
    data.FFiles->InternalDisconnect = [&] { ++disconnects; };
    ASSERT_TRUE(data.FFiles->OpenFTP());
    EXPECT_EQ(caption, "FTP CSV");
    EXPECT_EQ(disconnects, 1);
    ASSERT_TRUE(data.IsCSVReady());
    EXPECT_EQ(data.FbDB->size(), 2u);
    EXPECT_EQ(chart.SeriesAttribute[1].Caption, "Flow");
    EXPECT_TRUE(chart.SeriesAttribute[2].Visible);
    EXPECT_FALSE(chart.SeriesAttribute[3].Visible);
    EXPECT_EQ(chart.FXValueMAX64D, DtToMs(EncodeDate(2026, 12, 19) + EncodeTime(10, 0, 1)));

    // Cancelled: nothing changes.
    TDialogDriver::Expect<TFormMelCSV>([&](TFormMelCSV &form) { form.Press("Button2"); });
    EXPECT_FALSE(data.FFiles->OpenFTP());
    // Still the one disconnect from the first import: cancelling adds none, and the data loaded
    // earlier stays ready.
    EXPECT_EQ(disconnects, 1);
    EXPECT_TRUE(data.IsCSVReady());
    EXPECT_EQ(TDialogDriver::Failures(), std::vector<std::string>{});
}

TEST_F(FtpImportTest, ConnectionErrorsReachTheCallerOrTheUser) {
    // The server was started with the other password, so the login is refused. OpenFTP throws to
    // its caller, whereas the button's hook reports the failure as a single message.
    chart.FFTPPwd = "wrong";
    EXPECT_THROW(data.FFiles->OpenFTP(), std::exception);
    EXPECT_FALSE(data.IsCSVReady());
    chart.FHooks.OpenLogger(chart); // the FTP button
    auto messages = RecordedMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Caption, "ERROR");
    EXPECT_EQ(TDialogDriver::Pending(), 0);
}
