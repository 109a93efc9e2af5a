// The window headless: fields to job file and back, run modes, the close check's image, the
// message-only view, the address dialog, and each page rendered.
#include "mail/postman/AddressDialog.h"
#include "mail/postman/PostmanMainWindow.h"

#include "mail/common/MailAddressBook.h"
#include "mail/common/tests/MailTestServers.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/Snapshot.h"
#include "testing/TempFolder.h"
#include "trend/monitor/OpenFileHistories.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

// Gives each test its own temporary folder and points the settings variables into it, so that
// settings found through them do not come from the account running the tests. The application
// object is made for the whole suite because Qt widgets cannot be constructed without one.
class PostmanWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TApplication::Ensure(); }
    static void TearDownTestSuite() { TApplication::Release(); }
    void SetUp() override {
        // Must be set before a window is built, so it happens in SetUp; the final 1 replaces a
        // value already in the environment.
        setenv("KORVANE_REGISTRY_DIR", Temp.File("registry").c_str(), 1);
        setenv("XDG_CONFIG_HOME", Temp.File("config").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("KORVANE_REGISTRY_DIR");
        unsetenv("XDG_CONFIG_HOME");
    }
    TTempFolder Temp;
};

TEST_F(PostmanWindowTest, FieldsRoundTripThroughAJobFile) {
    TFrmKvPostmanMain window(Temp.File("MailAdd.add"));
    EXPECT_EQ(window.windowTitle().toStdString(), "KvPostman - 新規ファイル");
    EXPECT_FALSE(window.Modified());
    // Distinctive values make a field lost on the way to the widgets or the file show up in the
    // comparisons below. The empty middle line of the body must survive, and the recipients cover
    // both a named and a bare address.
    TMailJob job;
    job.ExeKind = ekNormal;
    job.FromAddr = "plant@example.com";
    job.SmtpServer = "localhost";
    job.SmtpPort = "587";
    job.SslType = 4;
    job.Charset = "UTF-8";
    job.SmtpAuth = true;
    job.SmtpUser = "u";
    job.SmtpPwd = "p";
    job.To = {"運転課 <op@example.com>", "b@example.com"};
    job.Subject = "件名";
    job.Body = {"一行目", "", "三行目"};
    job.AttachPaths = {"/tmp/x.png"};
    job.RetryCount = 2;
    job.SaveLog = true;
    job.LogPath = "/tmp/kv.log";
    window.JobToFields(job);
    // Filling the fields from a job counts as an edit; WriteJob below clears that state and puts
    // the file's name in the title.
    EXPECT_TRUE(window.Modified());
    EXPECT_EQ(window.FieldsToJob(), job);
    window.WriteJob(Temp.File("Job.KIM"));
    EXPECT_FALSE(window.Modified());
    EXPECT_EQ(window.windowTitle().toStdString(), "KvPostman - Job.KIM");
    // The name part follows the last separator of either kind; none left gives the bare title.
    for (auto [path, caption] : {std::pair{"C:\\jobs\\Alarm.KIM", "KvPostman - Alarm.KIM"},
                                 {"/srv/jobs/", "KvPostman"}, {"Alarm.KIM", "KvPostman - Alarm.KIM"}}) {
        window.ShowFileCaption(path);
        EXPECT_EQ(window.windowTitle().toStdString(), caption) << path;
    }
    // The pattern is how a plain password would stand in the file: the name, a count of 1 and the
    // value, each ended by CR LF. The comparison after ReadJob shows that the stored form still
    // gives the password back.
    EXPECT_EQ(Temp.Read("Job.KIM").find("\r\nSMTP_PWD\r\n1\r\np\r\n"), std::string::npos) << "protected";

    TFrmKvPostmanMain other(Temp.File("MailAdd.add"));
    ASSERT_TRUE(other.ReadJob(Temp.File("Job.KIM")));
    EXPECT_EQ(other.FieldsToJob(), job);
    EXPECT_FALSE(other.Modified());
    other.MemoBody->appendPlainText("x");
    EXPECT_TRUE(other.Modified());
}

// The run button, the menu item "送信(&S)" and the page's own "メール送信" each send the fields'
// mail to the SMTP server; the log pane says it.
TEST_F(PostmanWindowTest, TheRunButtonTheMenuAndTheSendStepSendTheFieldsMail) {
    TMailServer smtp("smtp", Temp.File("smtp"));
    TFrmKvPostmanMain window(Temp.File("MailAdd.add"));
    TMailJob job;
    job.FromAddr = "plant@example.com";
    job.SmtpServer = "127.0.0.1";
    job.SmtpPort = std::to_string(smtp.Port());
    job.To = {"運転課 <op@example.com>"};
    job.Subject = "警報";
    job.Body = {"タンク満量"};
    window.JobToFields(job);
    // Button1 is left out of the search because it may carry the same caption, and finding it
    // would press one button twice. The assertion stops the test before a null pointer is clicked.
    QPushButton *step = nullptr;
    for (QPushButton *b : window.findChildren<QPushButton *>())
        if (b != window.Button1 && b->text() == QString::fromUtf8("メール送信"))
            step = b;
    ASSERT_NE(step, nullptr);
    window.Button1->click();
    // Read straight after the click, so the run must be finished when click() returns. On failure
    // the log pane's text is printed.
    ASSERT_EQ(smtp.Messages().size(), 1u) << window.Memo2->toPlainText().toStdString();
    EXPECT_TRUE(window.Button1->isEnabled()) << "enabled again after the run";
    window.SendAction->trigger();
    EXPECT_EQ(smtp.Messages().size(), 2u);
    // A new subject before the third send shows that the step takes the fields as they are now,
    // not the job loaded earlier.
    window.EdSubject->setText(QString::fromUtf8("二通目"));
    step->click();
    ASSERT_EQ(smtp.Messages().size(), 3u);
    EXPECT_EQ(smtp.Envelope(3), (std::vector<std::string>{"plant@example.com", "op@example.com"}));
    const std::vector<std::string> mail = ParseStoredMail(smtp.Messages()[2]);
    EXPECT_NE(std::find(mail.begin(), mail.end(), "subject=二通目"), mail.end()) << mail.size();
    EXPECT_FALSE(window.Memo2->toPlainText().isEmpty());
}

// Asked to save on closing, a save that fails keeps the window and the changes; once the save
// succeeds the window closes.
TEST_F(PostmanWindowTest, AFailedSaveOnClosingKeepsTheWindowAndItsChanges) {
    TFrmKvPostmanMain window(Temp.File("MailAdd.add"));
    // This folder does not exist yet, so saving there fails until it is created below.
    window.FFileName = Temp.File("missing/Job.KIM");
    window.MemoBody->appendPlainText("x");
    // Answers a message box with Yes and leaves a dialog of another type alone. It is registered
    // before close(), because the question appears inside that call.
    auto yes = [](QDialog &dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(&dialog))
            box->button(QMessageBox::Yes)->click();
    };
    TDialogDriver::Clear();
    TDialogDriver::OnNextModal(yes);
    EXPECT_FALSE(window.close());
    std::vector<std::string> boxes = TDialogDriver::Log();
    ASSERT_EQ(boxes.size(), 2u) << "the question, then why the save failed";
    EXPECT_NE(boxes[1].find("missing/Job.KIM"), std::string::npos) << boxes[1];
    EXPECT_TRUE(window.Modified());
    std::filesystem::create_directory(Temp.File("missing"));
    TDialogDriver::OnNextModal(yes);
    EXPECT_TRUE(window.close());
    // The log was not cleared in between: two boxes from the first attempt plus one question now
    // make 3. A fourth would point to another failed save.
    EXPECT_EQ(TDialogDriver::Log().size(), 3u);
    EXPECT_NE(Temp.Read("missing/Job.KIM").find("\r\nx\r\n"), std::string::npos);
    TDialogDriver::Clear();
}

// The close check by its answers: an unedited window asks nothing, "No" closes without writing,
// "Cancel" keeps the window and its change.
TEST_F(PostmanWindowTest, TheCloseCheckByItsAnswers) {
    {
        TFrmKvPostmanMain window(Temp.File("MailAdd.add"));
        TDialogDriver::Clear();
        EXPECT_TRUE(window.close());
        EXPECT_TRUE(TDialogDriver::Log().empty()) << "nothing changed, nothing asked";
    }
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Cancel}) {
        TFrmKvPostmanMain window(Temp.File("MailAdd.add"));
        window.FFileName = Temp.File("Job.KIM");
        window.MemoBody->appendPlainText("x");
        TDialogDriver::Clear();
        TDialogDriver::OnNextModal([answer](QDialog &dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(&dialog))
                box->button(answer)->click();
        });
        // close() returns true for No and false for Cancel. Either way one box appears, no file is
        // written and Modified() stays true, since declining to save does not reset the edit
        // state.
        EXPECT_EQ(window.close(), answer == QMessageBox::No) << answer;
        EXPECT_EQ(TDialogDriver::Log().size(), 1u);
        EXPECT_FALSE(std::filesystem::exists(Temp.File("Job.KIM"))) << answer;
        EXPECT_TRUE(window.Modified());
        TDialogDriver::Clear();
    }
}

// A recent entry whose file is gone leaves the list when chosen; the others stay in order.
TEST_F(PostmanWindowTest, ARecentEntryWhoseFileIsGoneLeavesTheList) {
    TFrmKvPostmanMain window(Temp.File("MailAdd.add"));
    Temp.Write("a.KIM", "KvBATCHMAIL 100\r\n");
    Temp.Write("c.KIM", "KvBATCHMAIL 100\r\n");
    // The newest entry comes first, so adding c, b, a gives the list a, b, c. No file was written
    // for b.KIM.
    for (const char *name : {"c.KIM", "b.KIM", "a.KIM"})
        window.FHistories->AddHistory(Temp.File(name));
    window.FHistories->UpDate();
    ASSERT_EQ(window.FHistories->List().size(), 3u);
    window.OpenRecentEntry(Temp.File("b.KIM"));
    EXPECT_EQ(window.FHistories->List(), (std::vector<std::string>{Temp.File("a.KIM"), Temp.File("c.KIM")}));
    window.OpenRecentEntry(Temp.File("c.KIM"));
    EXPECT_EQ(window.FFileName, Temp.File("c.KIM"));
    EXPECT_EQ(window.FHistories->List().size(), 2u);
}

TEST_F(PostmanWindowTest, RunModesRenameTheRunButton) {
    // One window goes through the modes in turn, which also shows that going back to ekNormal
    // restores the caption and enables the body that ekHangupOnly disabled.
    TFrmKvPostmanMain window(Temp.File("MailAdd.add"));
    TMailJob job;
    job.ExeKind = ekHangupOnly;
    window.JobToFields(job);
    EXPECT_EQ(window.Button1->text().toStdString(), "切断");
    EXPECT_EQ(window.SendAction->text().toStdString(), "切断(&H)");
    EXPECT_FALSE(window.MemoBody->isEnabled());
    job.ExeKind = ekDialupOnly;
    window.JobToFields(job);
    EXPECT_EQ(window.Button1->text().toStdString(), "ダイアルアップ");
    job.ExeKind = ekNormal;
    window.JobToFields(job);
    EXPECT_EQ(window.SendAction->text().toStdString(), "送信(&S)");
    EXPECT_TRUE(window.MemoBody->isEnabled());
}

TEST_F(PostmanWindowTest, MessageOnlyViewAndAMissingJob) {
    TFrmKvPostmanMain window(Temp.File("MailAdd.add"));
    // A job path holding "E" and "M" is not read as switches.
    window.OnWMINIT_KIM({"/M", Temp.File("EDIT-MODE/missing.KIM")});
    // With /M pages 0 and 2 are hidden and the subject is locked, but the recipients stay
    // editable. Were the E in EDIT-MODE taken as a switch, the subject would be enabled, as /ME
    // shows below.
    EXPECT_FALSE(window.Pages->isTabVisible(0));
    EXPECT_FALSE(window.Pages->isTabVisible(2));
    EXPECT_FALSE(window.EdSubject->isEnabled());
    EXPECT_TRUE(window.MemoTo->isEnabled());
    // The job file does not exist, so the fields must equal a default-constructed TMailJob.
    EXPECT_EQ(window.FieldsToJob(), TMailJob{});
    TFrmKvPostmanMain editable(Temp.File("MailAdd.add"));
    editable.OnWMINIT_KIM({"/ME"});
    EXPECT_TRUE(editable.EdSubject->isEnabled());
}

TEST_F(PostmanWindowTest, TheAddressDialog) {
    TFrmSetAddressDlg dialog(Temp.File("MailAdd.add"));
    std::string error;
    ASSERT_TRUE(dialog.Prepare({"運転課 <op@example.com>"}, {}, error)) << error;
    // The book did not exist before: Prepare creates it with two heading lines and a count of 0.
    EXPECT_EQ(Temp.Read("MailAdd.add"), "KVPOSTMAN ADDRESS\r\nADDRESS\r\n0\r\n");
    dialog.AddressList->addItem("a@example.com");
    dialog.AddressList->addItem("b@example.com");
    dialog.AddressList->setCurrentRow(0);
    // The argument false moves up and true moves down. From row 0 an upward move does nothing; a
    // downward one turns a, b into b, a, and the current row follows the address to 1, so repeated
    // moves carry the same entry along.
    dialog.MoveAddress(false);
    EXPECT_EQ(dialog.AddressList->currentRow(), 0);
    dialog.MoveAddress(true);
    EXPECT_EQ(dialog.Addresses(), (std::vector<std::string>{"b@example.com", "a@example.com"}));
    EXPECT_EQ(dialog.AddressList->currentRow(), 1);
    dialog.MoveAddress(true);
    EXPECT_EQ(dialog.Addresses(), (std::vector<std::string>{"b@example.com", "a@example.com"})) << "the last stays";
    EXPECT_EQ(dialog.AddressList->currentRow(), 1);
    ASSERT_TRUE(dialog.SaveAddress(error));
    std::vector<std::string> saved;
    ASSERT_TRUE(LoadAddressFile(Temp.File("MailAdd.add"), saved));
    EXPECT_EQ(saved, dialog.Addresses());
    EXPECT_EQ(dialog.To(), std::vector<std::string>{"運転課 <op@example.com>"});
    EXPECT_FALSE(dialog.BccActive);
}

// The dialog's buttons as a user presses them: copying selected addresses to To and Bcc (twice
// gives two lines), adding and changing an address, taking recipients into the book, removing
// selected entries and all recipients, and OK writing back.
TEST_F(PostmanWindowTest, TheAddressDialogsButtons) {
    TFrmSetAddressDlg dialog(Temp.File("MailAdd.add"));
    std::string error;
    ASSERT_TRUE(dialog.Prepare({"op@example.com"}, {}, error)) << error;
    // Clicks the first button with the caption and stops there, since captions can repeat in this
    // dialog. A caption that is not found is recorded as a failure but does not end the test.
    auto press = [&](const char *caption) {
        for (QPushButton *b : dialog.findChildren<QPushButton *>())
            if (b->text() == QString::fromUtf8(caption)) {
                b->click();
                return;
            }
        ADD_FAILURE() << caption;
    };
    auto items = [](QListWidget *list) {
        std::vector<std::string> texts;
        for (int i = 0; i < list->count(); ++i)
            texts.push_back(list->item(i)->text().toStdString());
        return texts;
    };
    // The rows must not be empty, as the first one becomes the current row. NoUpdate matters:
    // without it, setting the current row would replace the selection just built with that single
    // row.
    auto select = [](QListWidget *list, std::initializer_list<int> rows) {
        list->clearSelection();
        for (int r : rows)
            list->item(r)->setSelected(true);
        list->setCurrentRow(*rows.begin(), QItemSelectionModel::NoUpdate);
    };
    for (const char *a : {"a@example.com", "b@example.com", "c@example.com"})
        dialog.AddressList->addItem(a);
    // Rows 0 and 2 are a and c. Two presses for To append them twice after op, giving 1 + 2 + 2 =
    // 5 lines; duplicates are kept.
    select(dialog.AddressList, {0, 2});
    press("宛先に追加 ->");
    press("宛先に追加 ->");
    press("Bccに追加 ->");
    EXPECT_EQ(items(dialog.ToList), (std::vector<std::string>{"op@example.com", "a@example.com", "c@example.com",
                                                              "a@example.com", "c@example.com"}));
    EXPECT_EQ(items(dialog.BccList), (std::vector<std::string>{"a@example.com", "c@example.com"}));

    // The handler has to be in place before the press, because the modal dialog opens and closes
    // within the click.
    TDialogDriver::OnNextModal([](QDialog &d) {
        d.findChild<QLineEdit *>()->setText("new@example.com");
        d.accept();
    });
    press("追加");
    dialog.AddressList->setCurrentRow(1);
    // The dialog opens with the old address filled in. A change replaces it in its place, row 1,
    // while an added address goes to the end.
    TDialogDriver::OnNextModal([](QDialog &d) {
        EXPECT_EQ(d.findChild<QLineEdit *>()->text().toStdString(), "b@example.com");
        d.findChild<QLineEdit *>()->setText("bee@example.com");
        d.accept();
    });
    press("変更");
    EXPECT_EQ(items(dialog.AddressList),
              (std::vector<std::string>{"a@example.com", "bee@example.com", "c@example.com", "new@example.com"}));

    // The first "削除" is the book's: the selected addresses go.
    select(dialog.ToList, {0});
    press("リストに登録");
    select(dialog.AddressList, {0, 2});
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        if (b->text() == QString::fromUtf8("削除")) {
            b->click();
            break;
        }
    EXPECT_EQ(items(dialog.AddressList),
              (std::vector<std::string>{"bee@example.com", "new@example.com", "op@example.com"}));

    dialog.show();
    QApplication::processEvents();
    // Only direct children are searched, so a button box inside a nested dialog cannot be picked
    // up instead.
    QDialogButtonBox *box = dialog.findChild<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(box, nullptr);
    for (QAbstractButton *b : box->buttons())
        if (box->buttonRole(b) == QDialogButtonBox::AcceptRole)
            b->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // To still has its five lines: taking op into the book copied it and did not move it.
    EXPECT_EQ(dialog.To().size(), 5u);
    EXPECT_EQ(dialog.Bcc(), (std::vector<std::string>{"a@example.com", "c@example.com"}));
    std::vector<std::string> saved;
    ASSERT_TRUE(LoadAddressFile(Temp.File("MailAdd.add"), saved));
    EXPECT_EQ(saved, (std::vector<std::string>{"bee@example.com", "new@example.com", "op@example.com"}));

    press("すべて削除");
    EXPECT_TRUE(dialog.To().empty());
    EXPECT_TRUE(dialog.Bcc().empty());
}

TEST_F(PostmanWindowTest, EveryPageAndDialogRenders) {
    TFrmKvPostmanMain window(Temp.File("MailAdd.add"));
    window.resize(window.minimumSize());
    window.show();
    for (int page = 0; page < 3; ++page) {
        window.Pages->setCurrentIndex(page);
        QApplication::processEvents();
        const std::string png = Temp.File("page" + std::to_string(page) + ".png");
        ASSERT_TRUE(TryRenderWidgetToPng(&window, png));
        // A rough lower bound on the file size, to catch an image with almost nothing drawn on it.
        EXPECT_GT(std::filesystem::file_size(png), 1000u);
    }
    std::string error;
    ASSERT_TRUE(window.AddressDialog->Prepare({"op@example.com"}, {"boss@example.com"}, error));
    window.AddressDialog->AddressList->addItem("a@example.com");
    window.AddressDialog->show();
    QApplication::processEvents();
    ASSERT_TRUE(TryRenderWidgetToPng(window.AddressDialog, Temp.File("address.png")));
    window.AddressDialog->AddDialog->show();
    QApplication::processEvents();
    ASSERT_TRUE(TryRenderWidgetToPng(window.AddressDialog->AddDialog, Temp.File("add.png")));
    for (QWidget *w : QApplication::topLevelWidgets())
        w->hide();
    window.FFileData = window.WriteJob();
}

} // namespace
