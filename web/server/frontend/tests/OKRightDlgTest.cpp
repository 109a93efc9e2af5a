// The database selection dialog driven headless against unixODBC: system data sources of its
// own (SQLite files in a temporary folder), OK and Test without a selection, and a connection
// test through the server library that writes back what the driver completed.
#include "shared/services/db/LocalODBC.h"
#include "web/server/frontend/OKRightDlg.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/StdCtrls.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"

#include <QImage>

#include <gtest/gtest.h>


namespace {

class DataSourceDialog : public testing::Test {
protected:
    void SetUp() override {
        // The run's driver folder with system data sources of our own, and a user one beside them.
        const TTempFolder &odbc = OdbcSystemFolder();
        TDialogDriver::Clear();
        ClearRecordedMessages();
        odbc.Write("odbc.ini", Source("Zeta", "z.db") + Source("Plant", "plant.db") + Source("Alpha", "a.db") +
                                   "[Broken]\nDriver=NoSuchDriver\n");
        AddSqliteUserSource("UserOnly", odbc.File("u.db"));
    }
    void TearDown() override {
        EXPECT_EQ(TDialogDriver::Failures(), std::vector<std::string>{});
        TDialogDriver::Clear();
    }
    static std::string Source(const std::string &name, const std::string &file) {
        return SqliteOdbcSource(name, OdbcSystemFolder().File(file));
    }
};

} // namespace

TEST_F(DataSourceDialog, ListsTheSystemSourcesSortedAndSelectsTheGivenOne) {
    EXPECT_EQ(TLocalODBC::SystemDataSourceNames(), (std::vector<std::string>{"Alpha", "Broken", "Plant", "Zeta"}));
    std::string dsn = "Plant", uid = "op", pwd = "secret", extra = "Timeout=3;";
    TDialogDriver::Expect<TOKRightDlg>([](TOKRightDlg &d) {
        EXPECT_EQ(d.Caption(), "データベース選択");
        EXPECT_EQ(d.ListBox1->ItemIndex(), 2);
        EXPECT_EQ(d.Edit1->Text(), "op");
        EXPECT_EQ(d.Edit2->Text(), "secret");
        EXPECT_EQ(d.Edit2->echoMode(), QLineEdit::Password);
        EXPECT_EQ(d.Edit3->Text(), "Timeout=3;");
        QImage image(d.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(d.palette().color(d.backgroundRole()));
        d.render(&image);
        const TTempFolder pictures;
        EXPECT_TRUE(image.save(QString::fromStdString(pictures.File("OKRightDlg.png"))));
        d.ListBox1->SetItemIndex(0);
        d.Edit1->SetText("admin");
        d.Press("OKBtn");
    });
    TOKRightDlg dialog;
    ASSERT_TRUE(dialog.Execute(dsn, uid, pwd, extra));
    EXPECT_EQ(dsn, "Alpha");
    EXPECT_EQ(uid, "admin");
    EXPECT_EQ(pwd, "secret");
    EXPECT_EQ(extra, "Timeout=3;");
}

TEST_F(DataSourceDialog, WithoutASelectionOkAndTestDoNothingAndCancelKeepsTheValues) {
    std::string dsn = "NotThere", uid = "u", pwd = "p", extra = "";
    TDialogDriver::Expect<TOKRightDlg>([](TOKRightDlg &d) {
        EXPECT_EQ(d.ListBox1->ItemIndex(), -1);
        d.Press("TestBtn");
        EXPECT_TRUE(RecordedMessages().empty());
        d.Press("OKBtn");
        EXPECT_TRUE(d.isVisible());
        d.ListBox1->SetItemIndex(1);
        d.Edit1->SetText("typed");
        d.Press("CancelBtn");
    });
    TOKRightDlg dialog;
    EXPECT_FALSE(dialog.Execute(dsn, uid, pwd, extra));
    EXPECT_EQ(dsn, "NotThere");
    EXPECT_EQ(uid, "u");
    EXPECT_EQ(pwd, "p");
}

TEST_F(DataSourceDialog, TestConnectsThroughTheServerLibraryAndFillsInTheCompletedParts) {
    std::string dsn = "Plant", uid = "", pwd = "", extra = "";
    TDialogDriver::Expect<TOKRightDlg>([](TOKRightDlg &d) {
        d.Press("TestBtn");
        EXPECT_TRUE(RecordedMessages().empty());
        EXPECT_EQ(d.ListBox1->ItemIndex(), 2);
        EXPECT_NE(d.Edit3->Text().find("Database=" + OdbcSystemFolder().File("plant.db") + ";"), std::string::npos)
            << d.Edit3->Text();
        // A source whose driver is missing: the library reports it (through its own message
        // box), and the edits keep their texts.
        d.ListBox1->SetItemIndex(1);
        std::string before = d.Edit3->Text();
        d.Press("TestBtn");
        EXPECT_EQ(d.Edit3->Text(), before);
        EXPECT_EQ(d.ListBox1->ItemIndex(), 1);
        d.Press("CancelBtn");
    });
    TOKRightDlg dialog;
    EXPECT_FALSE(dialog.Execute(dsn, uid, pwd, extra));
}
