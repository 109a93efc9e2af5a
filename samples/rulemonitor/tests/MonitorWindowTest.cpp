// The monitor's windows: start-up from the command line's file, the buttons, the layout, the
// settings window's list and file buttons, and the real control chart judging a fixed series.
#include "platform/system/MessageBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/Snapshot.h"
#include "samples/rulemonitor/MainForm.h"
#include "samples/rulemonitor/ParamFile.h"
#include "samples/rulemonitor/ParamForm.h"
#include "shared/services/db/LocalODBC.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

// Widgets need an application object, so one is created before the first test and released after
// the last.
class TEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};
::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TEnvironment);

const std::string Samples = KV_SOURCE_DIR "/samples/rulemonitor";

// Gives each test its own folder and a complete set of settings to vary. Tests pass settings to
// the window through a written file, the same way the program gets them.
class MonitorWindowTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_CONFIG_HOME", Folder.File("config").c_str(), 1);
        // The record of message boxes is shared by all tests in the process, and several of them
        // expect exactly one entry.
        ClearRecordedMessages();
        Settings.SName = "KvLineData";
        Settings.PName = Samples + "/LineThickness.xml";
        Settings.Table = "検査データ";
        Settings.DName = "PTIME";
        Settings.SQL = "厚み";
        Settings.Timer = 2000;
        Settings.MailP[0] = "/bin/sh -c \"exit 3\"";
    }
    // Writes through the production code, so a value the file format refuses would throw here and
    // fail the test.
    std::string Write(const TMonitorSettings &s, const std::string &name = "monitor.txt") {
        WriteParamFile(Folder.File(name), s, std::to_string(s.Timer));
        return Folder.File(name);
    }
    std::vector<std::string> LogLines(const liverule::TMainForm &form) const {
        std::vector<std::string> lines;
        for (int i = 0; i < form.lstLog->count(); ++i)
            lines.push_back(form.lstLog->item(i)->text().toStdString());
        return lines;
    }

    TTempFolder Folder;
    TMonitorSettings Settings;
    // A fixed start time; only the chart test hands this clock to the form, and it moves it
    // forward by hand.
    TDateTime Clock = EncodeDate(2026, 3, 2) + EncodeTime(8, 0, 0, 0);
};

TEST_F(MonitorWindowTest, WithoutAFileTheMonitorStaysStoppedAndStartDoesNothing) {
    liverule::TMainForm form("");
    EXPECT_EQ(form.ParamFile(), "");
    EXPECT_EQ(form.Settings().bUSE, 0);
    EXPECT_EQ(form.Settings().Timer, 10000);
    EXPECT_FALSE(form.Monitor().Running());
    // Without a chart settings file Start returns before it logs anything, hence the empty list
    // checked below.
    form.btnAction[0]->click();
    EXPECT_FALSE(form.Monitor().Running());
    EXPECT_EQ(form.lstLog->count(), 0);
    EXPECT_EQ(form.lblLog->text().toStdString(), "ログ一覧");
    const char *const captions[] = {"開始", "停止", "アラーム監視設定", "画面切替"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(form.btnAction[static_cast<size_t>(i)]->text().toStdString(), captions[i]);
}

TEST_F(MonitorWindowTest, TheStartUpSwitchStartsOnlyWithAChartSettingsFile) {
    Settings.bUSE = 1;
    TMonitorSettings noChart = Settings;
    noChart.PName.clear();
    {
        liverule::TMainForm form(Write(noChart));
        EXPECT_FALSE(form.Monitor().Running());
    }
    liverule::TMainForm form(Write(Settings));
    EXPECT_TRUE(form.Monitor().Running());
    EXPECT_EQ(form.Monitor().Interval(), 2000);
    // A single line also proves that the chart file loaded, since a failure would have been logged
    // ahead of it.
    EXPECT_EQ(LogLines(form), std::vector<std::string>{"アラーム監視開始"});
    form.btnAction[1]->click();
    EXPECT_FALSE(form.Monitor().Running());
    EXPECT_EQ(LogLines(form).back(), "アラーム監視停止");
}

TEST_F(MonitorWindowTest, ABadFileAtStartUpIsSaidAndTheDefaultsStay) {
    // The eighth value is where an integer is expected, so "on" is what the error must quote.
    Folder.Write("bad.txt", "d,;\r\nu,;\r\np,;\r\nx,;\r\nt,;\r\nd,;\r\ns,;\r\non,;\r\n");
    liverule::TMainForm form(Folder.File("bad.txt"));
    EXPECT_NE(form.LastReadError().find(Folder.File("bad.txt")), std::string::npos);
    EXPECT_NE(form.LastReadError().find("\"on\""), std::string::npos) << form.LastReadError();
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Text, form.LastReadError());
    // None of the seven good values was taken over: a failed read leaves the settings as a whole
    // at their defaults.
    EXPECT_EQ(form.Settings().SName, "");
    EXPECT_EQ(form.Settings().Timer, 10000);
    EXPECT_FALSE(form.Monitor().Running());
}

TEST_F(MonitorWindowTest, TheListAndTheChartShareOneRectangleAndTheButtonsKeepToTheBottom) {
    liverule::TMainForm form("");
    form.resize(900, 700);
    form.show();
    // For a window of 900 x 700 this is 880 x 600 at (6, 26), so it ends at y 626, above the
    // buttons at y 647.
    const QRect area(6, 26, 900 - 20, 700 - 100);
    EXPECT_EQ(form.lstLog->geometry(), area);
    EXPECT_EQ(form.ChartWidget()->geometry(), area);
    EXPECT_EQ(form.lblLog->pos(), QPoint(6, 6));
    const int w0 = form.btnAction[0]->width(), w2 = form.btnAction[2]->width();
    EXPECT_EQ(form.btnAction[0]->pos(), QPoint(6, 700 - 53));
    // Each button starts 3 pixels after the one before it. The first two share the width w0, while
    // the third has its own width w2, which the fourth button's position has to include.
    EXPECT_EQ(form.btnAction[1]->x(), w0 + 3 + 6);
    EXPECT_EQ(form.btnAction[2]->x(), 2 * (w0 + 3) + 6);
    EXPECT_EQ(form.btnAction[3]->x(), (w2 + 3) + 2 * (w0 + 3) + 6);
    // Every caption fits its button.
    for (QPushButton *b : form.btnAction)
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()));
    // A child counts as visible only while its window is shown, so these checks depend on the
    // show() above.
    EXPECT_TRUE(form.lstLog->isVisible());
    EXPECT_FALSE(form.ChartWidget()->isVisible());
    form.btnAction[3]->click();
    EXPECT_FALSE(form.lstLog->isVisible());
    EXPECT_TRUE(form.ChartWidget()->isVisible());
    form.btnAction[3]->click();
    EXPECT_TRUE(form.lstLog->isVisible());
    EXPECT_FALSE(form.ChartWidget()->isVisible());
}

TEST_F(MonitorWindowTest, TheSettingsWindowEditsTheListAndWritesTheFile) {
    Settings.MailP[4] = "KvBatchMailer five.KIM";
    const std::string path = Write(Settings);
    liverule::TMainForm form(path);
    form.btnAction[2]->click();
    liverule::TParamForm &w = form.SettingsWindow();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.lstMail->count(), 100);
    // Row 4 shows rule 5, because rows count from 0 and rules from 1.
    EXPECT_EQ(w.lstMail->item(4)->text().toStdString(), " 5 : KvBatchMailer five.KIM");
    EXPECT_EQ(w.edtTimer->text().toStdString(), "2000");
    EXPECT_EQ(w.edtFileName->text().toStdString(), path);
    EXPECT_EQ(w.edtPWD->echoMode(), QLineEdit::Password);

    if (const char *keep = std::getenv("KV_KEEP_PICTURES"))
        RenderWidgetToPng(&w, std::string(keep) + "/live-rule-settings.png");
    // Selecting from code emits the same row change as a click and so fills both edit fields.
    w.lstMail->setCurrentRow(4);
    EXPECT_EQ(w.edtRuleNo->text().toStdString(), " 5");
    EXPECT_EQ(w.edtMail->text().toStdString(), "KvBatchMailer five.KIM");
    // Delete goes by the " 5" just placed in the number field, so the blank in front has to be
    // tolerated.
    w.btnDelete->click();
    EXPECT_EQ(w.lstMail->item(4)->text().toStdString(), " 5 : ");
    // Row 4 is still selected here. The change must land in rule 7, which shows that the typed
    // number decides and not the selection.
    w.edtRuleNo->setText("7");
    // The comma in the command checks that a value holding the file's own separator survives
    // writing and reading.
    w.edtMail->setText("KvPostman seven.KIM,x");
    w.btnChange->click();
    EXPECT_EQ(w.lstMail->item(6)->text().toStdString(), " 7 : KvPostman seven.KIM,x");
    // Edits reach the monitor only through the file.
    EXPECT_EQ(form.Settings().MailP[4], "KvBatchMailer five.KIM");
    w.chkMailUse->setChecked(true);
    // OK writes the file, has the main window read it and then closes, which is why the new values
    // appear in the form's settings only after this click.
    w.btnOK->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(form.Settings().MailP[4], "");
    EXPECT_EQ(form.Settings().MailP[6], "KvPostman seven.KIM,x");
    EXPECT_EQ(form.Settings().bMailUse, 1);
    EXPECT_EQ(ReadParamFile(path).MailP[6], "KvPostman seven.KIM,x");
}

// Every refusal must do three things: show exactly one message, keep the window open and leave the
// file byte for byte as it was.
TEST_F(MonitorWindowTest, TheSettingsWindowRefusesWhatItCannotStoreAndStaysOpen) {
    const std::string path = Write(Settings);
    liverule::TMainForm form(path);
    liverule::TParamForm &w = form.SettingsWindow();
    w.show();
    const std::string before = Folder.Read("monitor.txt");
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&w] { w.edtTimer->setText("abc"); }, "'abc' は有効な整数ではありません"},
        {[&w] { w.edtTimer->setText("40000"); }, "インターバルは 1 から 32767 の整数です"},
        {[&w] { w.edtTimer->setText("0"); }, "インターバルは 1 から 32767 の整数です"},
        {[&w] { w.edtSName->setText(";"); }, "cannot be stored"},
    };
    for (const auto &[change, message] : cases) {
        ClearRecordedMessages();
        // Both fields are restored before each change, so only one value is wrong at a time and
        // the message can be tied to it.
        w.edtTimer->setText("2000");
        w.edtSName->setText("KvLineData");
        change();
        w.btnOK->click();
        EXPECT_TRUE(w.isVisible()) << message;
        ASSERT_EQ(RecordedMessages().size(), 1u) << message;
        // A substring is enough, because an error from the file writer also carries the file's
        // name.
        EXPECT_NE(RecordedMessages()[0].Text.find(message), std::string::npos) << RecordedMessages()[0].Text;
        EXPECT_EQ(Folder.Read("monitor.txt"), before);
    }
    ClearRecordedMessages();
    // The first number past the list's end; the check has to stop it before it is used as an
    // index.
    w.edtRuleNo->setText("101");
    w.btnChange->click();
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Text, "ルール№は 1 から 100 の整数です");
}

// Separates the window's target file from the file the monitor uses: Open changes both, Save only
// the first, and Cancel neither.
TEST_F(MonitorWindowTest, OpenReadsAtOnceSaveWritesOnlyAndCancelWritesNothing) {
    const std::string first = Write(Settings, "first.txt");
    TMonitorSettings other = Settings;
    other.SName = "OtherSource";
    const std::string second = Write(other, "second.txt");
    liverule::TMainForm form(first);
    auto *w = &form.SettingsWindow();
    std::string chosen;
    // The replacement reads chosen by reference, so assigning the variable decides the answer of
    // the next dialog.
    w->ChooseFile = [&chosen](bool, const std::string &) { return chosen; };

    chosen = "";
    w->btnOpen->click(); // cancelled
    EXPECT_EQ(form.ParamFile(), first);
    chosen = second;
    w->btnOpen->click();
    EXPECT_EQ(form.ParamFile(), second);
    EXPECT_EQ(form.Settings().SName, "OtherSource");
    EXPECT_EQ(w->edtSName->text().toStdString(), "OtherSource");

    w->edtSName->setText("Saved");
    chosen = Folder.File("third.txt");
    w->btnSave->click();
    EXPECT_EQ(ReadParamFile(Folder.File("third.txt")).SName, "Saved");
    // Save wrote "Saved" to the third file, but the monitor keeps what it read from the second
    // one.
    EXPECT_EQ(form.Settings().SName, "OtherSource");
    EXPECT_EQ(w->FilePath(), Folder.File("third.txt"));

    w->edtSName->setText("Dropped");
    w->btnCancel->click();
    EXPECT_EQ(ReadParamFile(Folder.File("third.txt")).SName, "Saved");
    EXPECT_EQ(form.Settings().SName, "OtherSource");
}

TEST_F(MonitorWindowTest, TheChartJudgesAFixedSeriesAndTheBrokenRuleMails) {
    // The source name to connect by is whatever the helper returns, so it replaces the fixture's
    // value before the file is written.
    Settings.SName = AddSqliteUserSource("KvLineData", Folder.File("line.db"));
    {
        TLocalODBC db;
        // The test opens the database file directly through the driver, while the monitor goes
        // through the registered source.
        db.Connect("DRIVER=SQLite3;Database=" + Folder.File("line.db"));
        ASSERT_TRUE(db.Connected());
        db.Exec("CREATE TABLE 検査データ (PTIME TIMESTAMP, 厚み REAL)", 0);
    }
    Settings.bUSE = 1;
    Settings.bMailUse = 1;
    // The lambda reads the member at every call, so assigning Clock moves the monitor's time.
    liverule::TMainForm form(Write(Settings), [this] { return Clock; });
    ASSERT_TRUE(form.Monitor().Running());
    // Samples inside the limits, then one far above the upper control line, a minute apart in
    // the last hour, which the chart's time window shows.
    const double values[] = {10.0, 10.2, 9.8, 10.1, 9.9, 10.0, 30.0};
    // Goes back 20 minutes and rounds down to a whole minute; a day has 1440. At 10:37:25 this
    // gives 10:17:00, and the last sample, 6.5 minutes later, still lies in the past.
    const TDateTime base = std::floor((Now() - 20.0 / 1440) * 1440) / 1440;
    Clock = base;
    // The form already started with the fixture's old date as its window start. Start does nothing
    // while running, so the monitor is stopped first and then picks up base as the new start.
    form.btnAction[1]->click();
    form.btnAction[0]->click();
    for (size_t i = 0; i < std::size(values); ++i) {
        TLocalODBC db;
        db.Connect("DRIVER=SQLite3;Database=" + Folder.File("line.db"));
        // Sample i lies half a minute into its own minute, and the clock is then set to that
        // minute's end. Tick i therefore searches between base + i and base + i + 1 minutes and
        // finds exactly one new row.
        const TCalendarTime t = DecodeDateTime(base + (i + 0.5) / 1440);
        char row[160];
        std::snprintf(row, sizeof row, "INSERT INTO 検査データ VALUES ('%04d-%02d-%02d %02d:%02d:%02d.000', %g)", t.Year,
                      t.Month, t.Day, t.Hour, t.Minute, t.Second, values[i]);
        db.Exec(row, 0);
        ASSERT_FALSE(db.fbError) << db.fErrorInfo.ErrorMsg;
        db.DisConnect();
        Clock = base + (i + 1.0) / 1440;
        // Polling by direct call keeps the test independent of the 2000 ms timer.
        form.Monitor().Tick();
    }
    const std::vector<std::string> lines = LogLines(form);
    // One data line per tick. The whole run logs far fewer than the 100 lines above which Tick
    // would clear the list.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string &l) { return l.rfind("データ　：　", 0) == 0; }),
              7);
    // The blank before 30 comes from NumberText, which puts one before values that are not
    // negative.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "データ　：　 30"), lines.end());
    // The sample far out breaks rule 1, whose command ends with code 3.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "rule1　=　1　rule2　=　0"), lines.end());
    // Rule 2 is 0 and runs no command, so the result of the first command stays the last line.
    EXPECT_EQ(lines.back(), "MailLog1　：　3");
    form.btnAction[3]->click();
    form.resize(900, 640);
    RenderWidgetToPng(&form, Folder.File("monitor.png"));
    if (const char *keep = std::getenv("KV_KEEP_PICTURES"))
        std::filesystem::copy_file(Folder.File("monitor.png"), std::string(keep) + "/live-rule-monitor.png",
                                   std::filesystem::copy_options::overwrite_existing);
}

} // namespace
