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
    window.JobToFields(job);
    EXPECT_EQ(window.Button1->text().toStdString(), "ダイアルアップ");
    EXPECT_EQ(window.SendAction->text().toStdString(), "ダイアルアップ(&D)");
    EXPECT_FALSE(window.MemoBody->isEnabled());
    ASSERT_TRUE(window.WriteJob(Temp.File("Batch.KIM")));
    EXPECT_EQ(window.windowTitle().toStdString(), "KvPostman - Batch.KIM");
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
    EXPECT_EQ(Temp.Read("MailAdd.add"), "KVPOSTMAN ADDRESS\r\nADDRESS\r\n0\r\n");
    dialog.AddressList->addItem("a@example.com");
    dialog.AddressList->addItem("b@example.com");
    dialog.AddressList->setCurrentRow(1);
    dialog.MoveAddress(true);
    EXPECT_EQ(dialog.AddressList->currentRow(), 1);
    dialog.MoveAddress(false);
    EXPECT_EQ(dialog.Addresses(), (std::vector<std::string>{"b@example.com", "a@example.com"}));
    ASSERT_TRUE(dialog.SaveAddress(error));
    window.show();
    for (int page = 0; page < 3; ++page) {
        window.Pages->setCurrentIndex(page);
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

} // namespace
