// The FTP CSV picker against a real FTP server (Debian's pyftpdlib with MS-DOS listings) on a
// loopback port: listing lines, folders, names with spaces, the blank password, downloads and
// a download that fails.
#include "platform/net/Socket.h"
#include "platform/system/Process.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/tests/UiTestMain.h"
#include "shared/services/logger/FormMelCSV.h"
#include "testing/TempFolder.h"

#include <QTreeWidget>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Checks the line parser alone, then drives the picker and the client against a server process
// started for each test. DoEdit blocks while its dialog is open, so a test first hands
// TDialogDriver the steps to run inside the dialog, and those steps record what they see for
// checks after DoEdit returns. The fixture's temporary folder is the server's root, which lets a
// test change files while the dialog is open.
TEST(FtpListLine, MsDosStyle) {
    TFtpListEntry folder = ParseFtpListLine("12-19-26  03:04AM       <DIR>          LOG 2026");
    EXPECT_EQ(folder.Name, "LOG 2026");
    EXPECT_EQ(folder.Size, -1);
    EXPECT_EQ(folder.DateTime, "12-19-26 03:04AM");
    // The carriage return left from a CRLF line end must not become part of the name, while the
    // space inside the name must survive.
    TFtpListEntry file = ParseFtpListLine("12-19-26  11:30PM                 1234 day 1.csv\r");
    EXPECT_EQ(file.Name, "day 1.csv");
    EXPECT_EQ(file.Size, 1234);
    // Too large for 32 bits, so the size falls back to 0 rather than to a cut-off number.
    EXPECT_EQ(ParseFtpListLine("01-01-26  00:00AM 99999999999 big.csv").Size, 0);
}

// Gives each test its own server, port and folder tree, with one file at the top and two in a
// subfolder.
class FtpServer : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(FTemp.File("root/LOG 2026"));
        FTemp.Write("root/top.csv", "TIME,A\n");
        FTemp.Write("root/LOG 2026/day 1.csv", "TIME,A,B\n2026/12/19 00:00:00,1,2\n");
        FTemp.Write("root/LOG 2026/locked.csv", "x");
        // The server runs as the same user, so without permissions it can list this file but not
        // open it.
        std::filesystem::permissions(FTemp.File("root/LOG 2026/locked.csv"), std::filesystem::perms::none);
        FPort = FreeLoopbackPort();
        ASSERT_TRUE(FServer.Start({"/usr/bin/python3", std::string(KV_TEST_DATA) + "/dos_ftpd.py",
                                   std::to_string(FPort), FTemp.File("root"), "mel", " "}));
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // A started process is not yet a listening one, so connections are tried until one
        // succeeds. The Running check ends the wait early if the server has exited.
        while (!ConnectTcp("127.0.0.1", FPort).Valid()) {
            ASSERT_LT(std::chrono::steady_clock::now(), end) << "FTP server did not start";
            ASSERT_TRUE(FServer.Running());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    void TearDown() override {
        FServer.Kill();
        // Waiting matters because FTemp is destroyed after TearDown, and the server should no
        // longer be using its files by then.
        FServer.Wait();
    }
    // Finds a row by its exact name in the first column, null when there is none.
    QTreeWidgetItem *Item(TFormMelCSV &form, const std::string &name) {
        auto found = form.ListView1->findItems(QString::fromStdString(name), Qt::MatchExactly, 0);
        return found.isEmpty() ? nullptr : found.front();
    }
    std::string Host() const { return "127.0.0.1:" + std::to_string(FPort); }

    TTempFolder FTemp;
    TProcess FServer;
    int FPort = 0;
};

TEST_F(FtpServer, BrowsesIntoAFolderAndDownloadsTheChosenFile) {
    TFormMelCSV form;
    std::vector<std::string> top, inner;
    std::string folderText, innerPath;
    // Starts as true so that the later check fails if the dialog steps never ran.
    bool buttonOnFolder = true;
    TDialogDriver::OnNextModal([&](QDialog &) {
        for (int i = 0; i < form.ListView1->topLevelItemCount(); ++i)
            top.push_back(form.ListView1->topLevelItem(i)->text(0).toStdString());
        folderText = form.Edit1->Text();
        QTreeWidgetItem *folder = Item(form, "LOG 2026");
        ASSERT_NE(folder, nullptr);
        EXPECT_TRUE(folder->text(1).isEmpty());
        form.ListView1->setCurrentItem(folder);
        buttonOnFolder = form.Button1->isEnabled();
        // Emitting the signal takes the place of a real double-click. The next loop relies on the
        // list being refilled by the time this returns; folder is not used again, since a refill
        // can delete its row.
        emit form.ListView1->itemDoubleClicked(folder, 0);
        for (int i = 0; i < form.ListView1->topLevelItemCount(); ++i)
            inner.push_back(form.ListView1->topLevelItem(i)->text(0).toStdString());
        innerPath = form.Edit1->Text();
        QTreeWidgetItem *file = Item(form, "day 1.csv");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->text(1).toStdString(), "33");
        form.ListView1->setCurrentItem(file);
        TTempFolder shots;
        RenderWidgetToPng(&form, shots.File("FormMelCSV.png"));
        KeepSnapshot(shots.File("FormMelCSV.png"));
        form.Press("Button1");
    });
    std::string mem;
    // The account's password is one blank: an empty password is sent as that.
    EXPECT_TRUE(form.DoEdit(mem, Host(), "mel", ""));
    // Sorted because the test does not depend on the order in which the server lists entries.
    std::sort(top.begin(), top.end());
    EXPECT_EQ(top, (std::vector<std::string>{"LOG 2026", "top.csv"}));
    EXPECT_EQ(folderText, "/");
    EXPECT_FALSE(buttonOnFolder);
    EXPECT_EQ(innerPath, "/LOG 2026");
    // The unreadable file is listed as well; only its download fails.
    EXPECT_EQ(inner.size(), 2u);
    EXPECT_EQ(mem, "TIME,A,B\n2026/12/19 00:00:00,1,2\n");
    EXPECT_FALSE(form.IdFTP1.Connected());
}

TEST_F(FtpServer, FailedDownloadAnswersFalseAndKeepsTheStream) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file; the failing download needs a real user";
    TFormMelCSV form;
    TDialogDriver::OnNextModal([&](QDialog &) {
        emit form.ListView1->itemDoubleClicked(Item(form, "LOG 2026"), 0);
        form.ListView1->setCurrentItem(Item(form, "locked.csv"));
        form.Press("Button1");
    });
    // A recognisable text shows that a failed download leaves the caller's string alone, which an
    // empty one could not.
    std::string mem = "before";
    EXPECT_FALSE(form.DoEdit(mem, Host(), "mel", " "));
    EXPECT_EQ(mem, "before");
    EXPECT_FALSE(form.LastError().empty());
}

TEST_F(FtpServer, FileRemovedMeanwhileAnswersFalse) {
    TFormMelCSV form;
    TDialogDriver::OnNextModal([&](QDialog &) {
        form.ListView1->setCurrentItem(Item(form, "top.csv"));
        // Removed after the listing was shown, so the row can still be chosen and the failure
        // comes from the download itself.
        std::filesystem::remove(FTemp.File("root/top.csv"));
        form.Press("Button1");
    });
    std::string mem = "before";
    EXPECT_FALSE(form.DoEdit(mem, Host(), "mel", " "));
    EXPECT_EQ(mem, "before");
}

TEST_F(FtpServer, AFileOrListingPastTheLimitIsRefused) {
    FTemp.Write("root/big.csv", std::string(100, 'x'));
    TFtpClient ftp;
    ftp.Connect(Host(), "mel", " ");
    // Set after Connect and read anew for each transfer. One byte below the file's 100 is enough
    // for a refusal.
    ftp.MaxTransferBytes = 99;
    std::string data = "before", error;
    EXPECT_FALSE(ftp.Get("big.csv", data, &error));
    EXPECT_EQ(data, "before");
    EXPECT_EQ(error, "ftp://" + Host() + "/big.csv is longer than 99 bytes");
    std::string listing;
    // A single line of the listing is already longer than 10 bytes.
    ftp.MaxTransferBytes = 10;
    EXPECT_FALSE(ftp.List(listing));
    EXPECT_TRUE(listing.empty());
    // A limit equal to the file's size is accepted, and the same client still works after two
    // transfers were cut off.
    ftp.MaxTransferBytes = 100;
    EXPECT_TRUE(ftp.Get("big.csv", data, &error));
    EXPECT_EQ(data, std::string(100, 'x'));
}

TEST_F(FtpServer, CancelAndBadLogin) {
    TFormMelCSV form;
    TDialogDriver::OnNextModal([&](QDialog &) { form.Press("Button2"); });
    std::string mem;
    EXPECT_FALSE(form.DoEdit(mem, Host(), "mel", ""));
    EXPECT_TRUE(mem.empty());
    // The log-in fails before a dialog opens, so no dialog steps are registered for this call.
    EXPECT_THROW(form.DoEdit(mem, Host(), "mel", "wrong"), EFtpError);
    // No registered steps are left over: the cancel step was used by the first DoEdit.
    EXPECT_EQ(TDialogDriver::Pending(), 0);
}

} // namespace
