// The batch mailer's window headless: fields to a job file and back, the run modes, the address
// dialog, and each page rendered.
#include "mail/batch/BatchAddressDialog.h"
#include "mail/batch/BatchMainWindow.h"

#include "platform/ui/Application.h"
#include "platform/ui/Snapshot.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <cstdlib>
#include <filesystem>

namespace {

// Works the main window and its address dialog through their own widgets, without a user: a job
// goes through fields and a file, buttons are clicked by caption, and pages are rendered to PNG.
// The Qt application is set up once for all the tests, because widgets need one, and is released
// after the last. Before a test the registry and settings folders are pointed at its temporary
// folder, which keeps the user's own out of it.
class BatchWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TApplication::Ensure(); }
    static void TearDownTestSuite() { TApplication::Release(); }
    void SetUp() override {
        setenv("KORVANE_REGISTRY_DIR", Temp.File("registry").c_str(), 1);
        setenv("XDG_CONFIG_HOME", Temp.File("config").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("KORVANE_REGISTRY_DIR");
        unsetenv("XDG_CONFIG_HOME");
    }
    TTempFolder Temp;
};

TEST_F(BatchWindowTest, FieldsRoundTripAndModes) {
    TForm1 window(Temp.File("MailAdd.add"));
    EXPECT_EQ(window.windowTitle().toStdString(), "KvPostman - 新規ファイル");
    EXPECT_EQ(window.Pages->currentIndex(), 2);
    TMailJob job;
    job.ExeKind = ekDialupOnly;
    job.FromAddr = "plant@example.com";
    job.SmtpServer = "smtp";
    job.SmtpAuth = true;
    job.SmtpPwd = "p";
    job.PopPwd = "q";
    job.To = {"a@b", "c@d"};
    job.Body = {"x", "", "y"};
    job.DeleteIncludeFile = true;
    job.SleepAfterPop = 4;
    // The fields follow the job's mode: with ekDialupOnly the button and menu texts change and the
    // body is disabled.
    window.JobToFields(job);
    EXPECT_EQ(window.Button1->text().toStdString(), "ダイアルアップ");
    EXPECT_EQ(window.SendAction->text().toStdString(), "ダイアルアップ(&D)");
    EXPECT_FALSE(window.MemoBody->isEnabled());
    ASSERT_TRUE(window.WriteJob(Temp.File("Batch.KIM")));
    EXPECT_EQ(window.windowTitle().toStdString(), "KvPostman - Batch.KIM");
    // A second window starts without the first one's field contents, so the equality below has to
    // come through the file, empty body line and passwords included.
    TForm1 other(Temp.File("MailAdd.add"));
    ASSERT_TRUE(other.ReadJob(Temp.File("Batch.KIM")));
    EXPECT_EQ(other.FieldsToJob(), job);
}

TEST_F(BatchWindowTest, TheAddressDialogAndPictures) {
    TForm1 window(Temp.File("MailAdd.add"));
    TOKBottomDlg &dialog = *window.AddressDialog;
    std::string error;
    ASSERT_TRUE(dialog.Prepare({}, {"boss@example.com"}, error)) << error;
    EXPECT_TRUE(dialog.BccActive);
    // The book did not exist before the test; it now holds an empty list: first line, key and a
    // count of 0.
    EXPECT_EQ(Temp.Read("MailAdd.add"), "KVPOSTMAN ADDRESS\r\nADDRESS\r\n0\r\n");
    dialog.AddressList->addItem("a@example.com");
    dialog.AddressList->addItem("b@example.com");
    dialog.AddressList->setCurrentRow(1);
    // true moves down. Row 1 is the last of two, so nothing happens; false then swaps it with row
    // 0 and gives b, a.
    dialog.MoveAddress(true);
    EXPECT_EQ(dialog.AddressList->currentRow(), 1);
    dialog.MoveAddress(false);
    EXPECT_EQ(dialog.Addresses(), (std::vector<std::string>{"b@example.com", "a@example.com"}));
    ASSERT_TRUE(dialog.SaveAddress(error));
    window.show();
    for (int page = 0; page < 3; ++page) {
        window.Pages->setCurrentIndex(page);
        // Pending layout and paint events have to run before the picture is taken.
        QApplication::processEvents();
        ASSERT_TRUE(TryRenderWidgetToPng(&window, Temp.File("page" + std::to_string(page) + ".png")));
    }
    dialog.show();
    QApplication::processEvents();
    ASSERT_TRUE(TryRenderWidgetToPng(&dialog, Temp.File("address.png")));
    EXPECT_GT(std::filesystem::file_size(Temp.File("address.png")), 1000u);
    for (QWidget *w : QApplication::topLevelWidgets())
        w->hide();
}

// The batch dialog's buttons act on the one selected entry; a book whose count is no number keeps
// the dialog shut with the reason, one with another first line opens with the list it had.
TEST_F(BatchWindowTest, TheAddressDialogsButtonsAndItsDamagedBooks) {
    TForm1 window(Temp.File("MailAdd.add"));
    TOKBottomDlg &dialog = *window.AddressDialog;
    std::string error;
    Temp.Write("MailAdd.add", "KVPOSTMAN ADDRESS\r\nADDRESS\r\nmany\r\n");
    EXPECT_FALSE(dialog.Prepare({}, {}, error));
    EXPECT_FALSE(error.empty());
    // This book has to be read before the next one: OTHER is not a book's first line, so that
    // later call leaves the list as loaded here.
    Temp.Write("MailAdd.add", "KVPOSTMAN ADDRESS\r\nADDRESS\r\n2\r\na@example.com\r\nb@example.com\r\n");
    ASSERT_TRUE(dialog.Prepare({"op@example.com"}, {}, error)) << error;
    Temp.Write("MailAdd.add", "OTHER\r\n");
    ASSERT_TRUE(dialog.Prepare({"op@example.com"}, {}, error)) << error;
    EXPECT_EQ(dialog.Addresses(), (std::vector<std::string>{"a@example.com", "b@example.com"}));

    // Buttons can share a caption, so nth picks one in child order, 0 being the first match. nth--
    // runs just for a matching caption, because && stops before it otherwise. A caption that is
    // not found fails the test instead of silently pressing nothing.
    auto press = [&](const char *caption, int nth = 0) {
        for (QPushButton *b : dialog.findChildren<QPushButton *>())
            if (b->text() == QString::fromUtf8(caption) && nth-- == 0) {
                b->click();
                return;
            }
        ADD_FAILURE() << caption;
    };
    dialog.AddressList->setCurrentRow(1);
    press("To に追加 >>>");
    press("Bcc に追加 >>>");
    EXPECT_EQ(dialog.To(), (std::vector<std::string>{"op@example.com", "b@example.com"}));
    EXPECT_EQ(dialog.Bcc(), std::vector<std::string>{"b@example.com"});
    dialog.ToList->setCurrentRow(0);
    press("<<< リストに追加");
    EXPECT_EQ(dialog.Addresses(), (std::vector<std::string>{"a@example.com", "b@example.com", "op@example.com"}));
    press("削除", 1); // the recipients' "削除": the selected To entry
    EXPECT_EQ(dialog.To(), std::vector<std::string>{"b@example.com"});
    press("すべて削除");
    EXPECT_TRUE(dialog.To().empty());
    EXPECT_TRUE(dialog.Bcc().empty());
}

} // namespace
