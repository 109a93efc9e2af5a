// The front end's main window in-process and offscreen: the log callback's handler with its
// session list, counters and 501-line log; the document operations with the change check and
// the recent files; Start on a free port serving a file that curl fetches, Stop, the stop
// event; and pictures of the window.
#include "web/server/frontend/WebHostForm.h"
#include "web/server/frontend/Display.h"

#include "trend/monitor/OpenFileHistories.h"

#include "platform/registry/IniFile.h"
#include "platform/registry/Registry.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/net/TcpServer.h"
#include "platform/ui/Snapshot.h"
#include "testing/TempFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QStatusBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Drives the real main window inside the test process and reads the outcome from its widgets,
// settings and log. Message boxes and file dialogs are answered from answers prepared beforehand,
// so these must be set before the call that asks, in the order of the questions. Asked messages
// are recorded until they are cleared, which lets a test check that nothing was asked. Sessions
// are simulated by calling the log handler directly, while the start tests use real ports. Each
// test has its own temporary folder for documents, the ini file and the served root.
class WebHostForm : public testing::Test {
protected:
    void SetUp() override {
        TDialogDriver::Clear();
        ClearRecordedMessages();
        // The recent files are kept in the registry, outside Temp. An entry left by an earlier
        // test would make a form without a document open that file instead of starting unnamed.
        TRegistry registry(THive::HKCU);
        if (registry.OpenKey("\\Software\\OpnFilHs\\OFH", false))
            registry.DeleteValue("Korvane Web Server");
        std::filesystem::create_directories(Temp.File("www"));
    }
    // Checks the dialog driver's failures before clearing it, so a dialog that went wrong fails
    // the test even where its body did not look.
    void TearDown() override {
        EXPECT_EQ(TDialogDriver::Failures(), std::vector<std::string>{});
        TDialogDriver::Clear();
    }
    // The ini file is the same for all forms of one test, so a second form finds what the first
    // one stored there.
    std::unique_ptr<TForm1> Make(const std::string &document = {}) {
        return std::make_unique<TForm1>(document, Temp.File("KvWebHost.ini"));
    }
    // Goes through the rows from the top, so front() of the log column is the newest line.
    static std::vector<std::string> Column(QTreeWidget *list, int column) {
        std::vector<std::string> texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts.push_back(list->topLevelItem(i)->text(column).toStdString());
        return texts;
    }
    // Runs queued calls (the server's notices) until the condition holds or five seconds pass.
    template <class F> static bool WaitFor(F condition) {
        // The condition is tested before the time, so one that already holds returns at once, and
        // one that comes true during the last round of events still counts.
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > 5000)
                return false;
            // No event loop runs in the test body, so queued calls are delivered only while events
            // are processed here; merely sleeping would let the time run out.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
    void Picture(QWidget *widget, const std::string &name) { RenderWidgetToPng(widget, Temp.File(name + ".png")); }
    TTempFolder Temp;
};

// 192.168.1.5 as the server passes it: first octet in the low byte.
constexpr uint32_t Viewer = 192u | 168u << 8 | 1u << 16 | 5u << 24;
// A second address, in the same byte order, so that viewers and sessions can be counted apart.
constexpr uint32_t Other = 10u | 0u << 8 | 0u << 16 | 7u << 24;

} // namespace

TEST_F(WebHostForm, OpensUnnamedWithTheDefaults) {
    auto form = Make();
    EXPECT_EQ(form->windowTitle().toStdString(), "NONAME.kvw - KorWebServer");
    EXPECT_EQ(form->Settings().Port, 80);
    EXPECT_EQ(form->Settings().DSN, "KorVozo");
    EXPECT_TRUE(form->StartButton->isEnabled());
    EXPECT_FALSE(form->StopButton->isEnabled());
    EXPECT_EQ(form->ReadPwdEdit->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(form->ReadPwdEdit->isReadOnly());
    EXPECT_EQ(form->PwdEdit->echoMode(), QLineEdit::Password);
    // The reference is the settings text that counts as unchanged. While both texts are equal,
    // ConfirmChanges agrees without asking.
    EXPECT_EQ(form->ReferenceText(), form->SettingsText());
    EXPECT_TRUE(form->ConfirmChanges());
    EXPECT_TRUE(RecordedMessages().empty());
    EXPECT_EQ(form->ClientDisplay->Digit(), "000");
    EXPECT_EQ(form->SessionDisplay->Digit(), "00000");
    // Red stands for a stopped server; the start test expects lime once it runs.
    EXPECT_EQ(form->ClientDisplay->OnColor(), clRed);
}

TEST_F(WebHostForm, SessionsCountersAndLogFollowTheCallback) {
    auto form = Make();
    // Only the addresses of these variables matter: each one stands for a connection, and their
    // values play no part.
    int a = 0, b = 0, c = 0, unknown = 0;
    EXPECT_EQ(form->HandleLog(1, Viewer, &a, "screen1"), 0);
    EXPECT_EQ(Column(form->MonitorList, 0), std::vector<std::string>{"W0001"});
    // Each part of the address is padded to three digits, so 1 becomes 001 and all addresses have
    // the same width.
    EXPECT_EQ(Column(form->MonitorList, 1), std::vector<std::string>{"192.168.001.005"});
    EXPECT_EQ(Column(form->LogList, 1).front(), "工程図接続 192.168.001.005 screen1");
    form->HandleLog(1, Viewer, &b, "screen2");
    // The two displays count differently: a and b come from one viewer, which gives 001 clients
    // but 00002 sessions. Adding c from Other makes it 002 and 00003.
    EXPECT_EQ(form->ClientDisplay->Digit(), "001");
    EXPECT_EQ(form->SessionDisplay->Digit(), "00002");
    form->HandleLog(1, Other, &c, "画面3");
    EXPECT_EQ(form->ClientDisplay->Digit(), "002");
    EXPECT_EQ(form->SessionDisplay->Digit(), "00003");
    EXPECT_EQ(Column(form->MonitorList, 0), (std::vector<std::string>{"W0001", "W0002", "W0003"}));
    EXPECT_EQ(Column(form->MonitorList, 3), (std::vector<std::string>{"screen1", "screen2", "画面3"}));

    // Plain requests and unknown connections close without a trace.
    size_t lines = Column(form->LogList, 1).size();
    form->HandleLog(2, Viewer, &unknown, "");
    EXPECT_EQ(form->Sessions().size(), 3u);
    EXPECT_EQ(Column(form->LogList, 1).size(), lines);

    // The session is found by its connection, not by its address: b comes from the same viewer and
    // stays.
    form->HandleLog(2, Viewer, &a, "screen1");
    EXPECT_EQ(Column(form->LogList, 1).front(), "工程図切断 192.168.001.005 screen1");
    EXPECT_EQ(Column(form->MonitorList, 3), (std::vector<std::string>{"screen2", "画面3"}));
    // The W numbers follow the position in the list and are given anew after a removal: screen2
    // was W0002 and is now W0001. They cannot serve as a lasting name for a session.
    EXPECT_EQ(Column(form->MonitorList, 0), (std::vector<std::string>{"W0001", "W0002"}));

    form->HandleLog(0, 0, nullptr, "  \r\n");
    // The one line more than before is that of the disconnect; a text of blanks and line ends adds
    // none.
    EXPECT_EQ(Column(form->LogList, 1).size(), lines + 1);
    form->HandleLog(0, 0, nullptr, "listen success gPort=80\n");
    // The line end that came with the message is cut off before it is listed.
    EXPECT_EQ(Column(form->LogList, 1).front(), "listen success gPort=80");
    // An unknown code is answered with 0 like the others and leaves no line, even with a text.
    EXPECT_EQ(form->HandleLog(7, 0, nullptr, "other"), 0);
    EXPECT_EQ(Column(form->LogList, 1).front(), "listen success gPort=80");
}

TEST_F(WebHostForm, LogKeeps501LinesNewestFirstAndCopiesThem) {
    auto form = Make();
    // Empties the log first, so that lines written while the window was made cannot spoil the
    // count.
    form->ClearLog();
    for (int i = 1; i <= 502; ++i)
        form->AddLog("line " + std::to_string(i));
    std::vector<std::string> lines = Column(form->LogList, 1);
    ASSERT_EQ(lines.size(), 501u);
    EXPECT_EQ(lines.front(), "line 502");
    EXPECT_EQ(lines.back(), "line 2");
    form->CopyLog();
    std::string copied = Clipboard().AsText();
    // The time is read back from the list because it cannot be known beforehand. A copied line is
    // the time, a blank, the text and CR LF.
    std::string first = Column(form->LogList, 0).front() + " line 502\r\n";
    EXPECT_EQ(copied.substr(0, first.size()), first);
    EXPECT_EQ(std::count(copied.begin(), copied.end(), '\n'), 501);
    form->ClearLog();
    EXPECT_EQ(form->LogList->topLevelItemCount(), 0);
}

TEST_F(WebHostForm, SavesLoadsAndAsksBeforeLosingChanges) {
    const std::string path = Temp.File("site.kvw");
    {
        auto form = Make();
        form->PortEdit->SetValue(8123);
        form->PwdEdit->SetText("dbpass");
        // Yes saves; the unnamed document asks for a name first.
        PushMessageBoxAnswer(IDYES);
        // FileNew asks both questions before it returns, so the answer and the file name must be
        // waiting by then.
        TDialogDriver::ChooseFile(path);
        form->FileNew();
        // ASSERT rather than EXPECT, since the next lines index the first message.
        ASSERT_EQ(RecordedMessages().size(), 1u);
        EXPECT_EQ(RecordedMessages()[0].Caption, "KorWebServer");
        EXPECT_EQ(RecordedMessages()[0].Text, "設定は変更されています。\r\n\r\n変更を保存しますか?");
        EXPECT_EQ(RecordedMessages()[0].Flags, MB_YESNOCANCEL | MB_ICONWARNING);
        // New: the defaults again, unnamed; the reference stays that of the saved file.
        EXPECT_EQ(form->Settings().Port, 80);
        EXPECT_EQ(form->windowTitle().toStdString(), "NONAME.kvw - KorWebServer");
        // The password must not appear in the file as typed, although the next form reads it back.
        EXPECT_EQ(Temp.Read("site.kvw").find("dbpass"), std::string::npos);
    }
    ClearRecordedMessages();
    {
        // Without a document the most recent file opens.
        auto form = Make();
        // No path was given to this form: saving has put the file into the recent list, and that
        // is where it comes from.
        EXPECT_EQ(form->FileName(), path);
        EXPECT_EQ(form->windowTitle().toStdString(), "site.kvw - KorWebServer");
        EXPECT_EQ(form->Settings().Port, 8123);
        EXPECT_EQ(form->PwdEdit->Text(), "dbpass");
        EXPECT_EQ(form->OpenFileHistories1->List(), std::vector<std::string>{path});
        EXPECT_EQ(form->RecentMenu->actions().size(), 1);
        EXPECT_TRUE(form->ConfirmChanges());
        EXPECT_TRUE(RecordedMessages().empty());

        form->DsnEdit->SetText("Changed");
        // Cancel stops FileNew altogether, whereas No goes on and drops the change, which brings
        // the default DSN back.
        PushMessageBoxAnswer(IDCANCEL);
        form->FileNew();
        EXPECT_EQ(form->Settings().DSN, "Changed"); // cancelled
        PushMessageBoxAnswer(IDNO);
        form->FileNew();
        EXPECT_EQ(form->Settings().DSN, "KorVozo");
        EXPECT_EQ(form->Settings().Port, 80);
        // A recent file chosen from the menu opens without the change check.
        form->DsnEdit->SetText("Changed again");
        ClearRecordedMessages();
        ASSERT_EQ(form->RecentMenu->actions().size(), 1);
        form->RecentMenu->actions()[0]->trigger();
        EXPECT_TRUE(RecordedMessages().empty());
        EXPECT_EQ(form->Settings().Port, 8123);
        EXPECT_EQ(form->FileName(), path);
        EXPECT_EQ(form->windowTitle().toStdString(), "site.kvw - KorWebServer");
    }
    {
        auto form = Make(Temp.File("missing.kvw"));
        ASSERT_FALSE(RecordedMessages().empty());
        // Looks at the last message, so that others before it do not matter.
        EXPECT_EQ(RecordedMessages().back().Text, "File Not found " + Temp.File("missing.kvw"));
        EXPECT_EQ(form->ReferenceText(), "");
        EXPECT_EQ(form->Settings().Port, 80);
    }
}

TEST_F(WebHostForm, StartServesTheDocumentRootAndStopEndsIt) {
    auto form = Make();
    Temp.Write("www/hello.txt", "served by KvWebHost\n");
    // Takes a free port, because the default 80 may be in use or need special rights.
    const int port = FreeLoopbackPort();
    form->PortEdit->SetValue(port);
    form->RootDirEdit->SetText(Temp.File("www"));
    // With no DSN the start arguments hold no connection string and do not allow the database, so
    // the test needs no data source.
    form->DsnEdit->SetText("");
    form->show();
    form->Start();
    ASSERT_TRUE(form->Running());
    EXPECT_FALSE(form->StartButton->isEnabled());
    EXPECT_TRUE(form->StopButton->isEnabled());
    // The two settings pages are locked while the server runs, and the monitor page stays open.
    EXPECT_FALSE(form->PageControl1->isTabEnabled(0));
    EXPECT_FALSE(form->PageControl1->isTabEnabled(1));
    EXPECT_TRUE(form->PageControl1->isTabEnabled(2));
    EXPECT_EQ(form->ClientDisplay->OnColor(), clLime);
    std::vector<std::string> log = Column(form->LogList, 1);
    EXPECT_EQ(log.front(), "WebAdapter 開始");
    // Searches the whole log, since the start line is written after this one and stands above it.
    EXPECT_NE(std::find(log.begin(), log.end(), "listen success gPort=" + std::to_string(port)), log.end());
    // The root has no Default.htm: served, and said.
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "the default document Default.htm is not in the document root " + Temp.File("www") +
                            "/: a request for a folder finds nothing"),
              log.end());

    std::string body;
    // With -f curl turns an HTTP error into a failing exit code, so 0 means that the file really
    // came.
    EXPECT_EQ(RunProgram({"curl", "-s", "-f", "http://127.0.0.1:" + std::to_string(port) + "/hello.txt"}, &body), 0);
    EXPECT_EQ(body, "served by KvWebHost\n");
    // A second Start while running changes nothing.
    form->Start();
    EXPECT_TRUE(form->Running());

    int a = 0, b = 0;
    // Simulated sessions fill the monitor page for the picture and give Stop something to clear:
    // it must empty the list without any disconnect call.
    form->HandleLog(1, Viewer, &a, "plant/overview.kda");
    form->HandleLog(1, Other, &b, "plant/boiler.kda");
    form->PageControl1->SetActivePageIndex(2);
    Picture(form.get(), "KvWebHost-running");

    form->Stop();
    EXPECT_FALSE(form->Running());
    EXPECT_TRUE(form->Sessions().empty());
    EXPECT_EQ(Column(form->LogList, 1).front(), "WebAdapter 停止");
    EXPECT_TRUE(form->StartButton->isEnabled());
    EXPECT_TRUE(form->PageControl1->isTabEnabled(0));
    EXPECT_EQ(form->SessionDisplay->Digit(), "00000");
    // The port no longer answers, so curl has to fail now.
    EXPECT_NE(RunProgram({"curl", "-s", "-f", "http://127.0.0.1:" + std::to_string(port) + "/hello.txt"}), 0);
    form->PageControl1->SetActivePageIndex(0);
    Picture(form.get(), "KvWebHost-settings");
    form->PageControl1->SetActivePageIndex(1);
    Picture(form.get(), "KvWebHost-odbc");
    form->PageControl1->SetActivePageIndex(3);
    Picture(form.get(), "KvWebHost-log");
}

TEST_F(WebHostForm, AStartThatFailsSaysWhyAndStaysStopped) {
    auto form = Make();
    form->DsnEdit->SetText("");
    form->show();
    struct TCase {
        std::string Root;
        int Port;
        std::string Reason;
    };
    // A port some other socket holds.
    const int taken = FreeLoopbackPort();
    // Declared outside the loop so that it holds the port until the test ends. FreeLoopbackPort
    // only names a port; listening on it is what makes it taken.
    TTcpServer holder;
    ASSERT_TRUE(holder.Listen("0.0.0.0", taken));
    Temp.Write("www/plain.txt", "not a folder\n");
    const TCase cases[] = {
        {Temp.File("none"), FreeLoopbackPort(), "document root \"" + Temp.File("none") + "/\" not found"},
        {Temp.File("www/plain.txt"), FreeLoopbackPort(), "document root \"" + Temp.File("www/plain.txt") + "/\" is not a folder"},
        {Temp.File("www"), taken, "port " + std::to_string(taken) + " is already in use"},
    };
    // One form goes through all the failures, so each round also shows that a failed start leaves
    // the window ready for the next one.
    for (const TCase &c : cases) {
        form->RootDirEdit->SetText(c.Root);
        form->PortEdit->SetValue(c.Port);
        form->Start();
        EXPECT_FALSE(form->Running()) << c.Reason;
        // The reason only has to be contained, which leaves room for more text in StartError.
        EXPECT_NE(form->StartError().find(c.Reason), std::string::npos) << form->StartError();
        EXPECT_TRUE(form->StartButton->isEnabled());
        EXPECT_FALSE(form->StopButton->isEnabled());
        EXPECT_TRUE(form->PageControl1->isTabEnabled(0));
        EXPECT_EQ(form->ClientDisplay->OnColor(), clRed);
        // The log line and the status bar both repeat StartError, each behind its own prefix.
        EXPECT_EQ(Column(form->LogList, 1).front(), "WebAdapter 開始失敗: " + form->StartError());
        const std::string status = form->statusBar()->currentMessage().toStdString();
        EXPECT_EQ(status, "WebAdapter 停止 - 開始失敗: " + form->StartError());
    }
    Picture(form.get(), "KvWebHost-start-failed");
}

TEST_F(WebHostForm, ADocumentThatDoesNotOpenChangesNothing) {
    const std::string good = Temp.File("good.kvw");
    {
        auto form = Make();
        form->PortEdit->SetValue(8124);
        TDialogDriver::ChooseFile(good);
        ASSERT_TRUE(form->FileSaveAs());
    }
    // The length must be given because the bytes contain a zero: without it the string would end
    // there, after 8 of its 11 bytes.
    Temp.Write("damaged.kvw", std::string("\x89PNG\r\n\x1a\n\x00\x01\x02", 11));
    Temp.Write("other.kvw", "<?xml version=\"1.0\"?>\r\n<KorvaneTrendDef/>\r\n");
    auto form = Make(good);
    ClearRecordedMessages();
    // Kept from before the attempts, to show that a failed open does not move the point that
    // changes are measured from.
    const std::string reference = form->ReferenceText();
    struct TCase {
        std::string Path;
        std::string Message;
    };
    const TCase cases[] = {
        {Temp.File("damaged.kvw"), "File \"" + Temp.File("damaged.kvw") + "\" is not a web server settings document: "},
        {Temp.File("other.kvw"),
         "File \"" + Temp.File("other.kvw") + "\" is not a web server settings document: its root element is not "
                                              "KorvaneWebServer"},
        {Temp.File("gone.kvw"), "File Not found " + Temp.File("gone.kvw")},
        {Temp.Path(), "File \"" + Temp.Path() + "\" cannot be read: it is a folder"},
    };
    for (const TCase &c : cases) {
        ClearRecordedMessages();
        form->OpenDocument(c.Path);
        ASSERT_EQ(RecordedMessages().size(), 1u) << c.Path;
        const std::string said = RecordedMessages()[0].Text;
        // Only the beginning is compared, since the first case goes on with the parser's own
        // reason.
        EXPECT_EQ(said.rfind(c.Message, 0), 0u) << said;
        // Bytes of the damaged file must not reach the message as control characters. The cast is
        // needed because char may be signed, which would make the bytes of a non-ASCII letter
        // negative and fail the check.
        for (char ch : said)
            EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << said;
        EXPECT_EQ(form->FileName(), good);
        EXPECT_EQ(form->windowTitle().toStdString(), "good.kvw - KorWebServer");
        EXPECT_EQ(form->Settings().Port, 8124);
        EXPECT_EQ(form->ReferenceText(), reference);
        EXPECT_EQ(form->OpenFileHistories1->List(), std::vector<std::string>{good});
    }
}

TEST_F(WebHostForm, TheStopEventStopsTheServerAndClosesTheWindow) {
    auto form = Make();
    form->PortEdit->SetValue(FreeLoopbackPort());
    form->RootDirEdit->SetText(Temp.File("www"));
    form->DsnEdit->SetText("");
    form->show();
    form->Start();
    ASSERT_TRUE(form->Running());
    TNamedEvent stop;
    // The event is opened by name through a handle of the test's own, which works only if the
    // running form has already created it.
    ASSERT_TRUE(stop.Open(form->StopEventName()));
    stop.Set();
    // The form reacts through a queued call, so the window closes only while events are processed.
    EXPECT_TRUE(WaitFor([&] { return !form->isVisible(); }));
    EXPECT_FALSE(form->Running());
    EXPECT_TRUE(RecordedMessages().empty()); // the session end asks nothing
    stop.Reset();
    TIniFile ini(Temp.File("KvWebHost.ini"));
    // Closing this way must still store the window's position.
    EXPECT_GE(ini.ReadInteger("Position", "Width", 0), 100);
}

// The notification-area menu: show the window, end the program, or only close the menu.
TEST_F(WebHostForm, TheTrayMenuShowsClosesOrDoesNothing) {
    auto form = Make();
    ASSERT_EQ(form->TrayMenuItems.Items.size(), 3u);
    EXPECT_EQ(form->TrayMenuItems.Items[0].Caption, "表示(&V)");
    EXPECT_EQ(form->TrayMenuItems.Items[1].Caption, "終了(&X)");
    EXPECT_EQ(form->TrayMenuItems.Items[2].Caption, "キャンセル");
    form->hide();
    EXPECT_TRUE(form->TrayMenuItems.Click(0));
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isMinimized());
    // The third entry only closes the menu, so the window stays as it was.
    form->TrayMenuItems.Click(2);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->TrayMenuItems.Click(1));
    EXPECT_FALSE(form->isVisible()) << "closed as the menu entry of the same name does";
    EXPECT_TRUE(RecordedMessages().empty()) << "a stopped server asks nothing";
}

TEST_F(WebHostForm, ClosingWhileRunningAsks) {
    auto form = Make();
    form->PortEdit->SetValue(FreeLoopbackPort());
    form->RootDirEdit->SetText(Temp.File("www"));
    form->DsnEdit->SetText("");
    form->show();
    form->Start();
    ASSERT_TRUE(form->Running());
    // Unsaved changes: No to saving, then Cancel at the running question keeps the window.
    PushMessageBoxAnswer(IDNO);
    // The answers are used in the order they were pushed: first the question about saving, then
    // the one about the running server.
    PushMessageBoxAnswer(IDCANCEL);
    form->close();
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(RecordedMessages().size(), 2u);
    EXPECT_EQ(RecordedMessages()[1].Text, "サーバは起動しています\r\n本当に終了しますか");
    EXPECT_EQ(RecordedMessages()[1].Flags, MB_OKCANCEL | MB_ICONQUESTION);
    // No neither saves nor accepts the changes, so the second close asks both questions again and
    // needs two fresh answers.
    PushMessageBoxAnswer(IDNO);
    PushMessageBoxAnswer(IDOK);
    form->close();
    EXPECT_FALSE(form->isVisible());
    // Agreeing to close also stops the server.
    EXPECT_FALSE(form->Running());
}
