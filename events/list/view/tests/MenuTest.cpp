// The grid's context menu and its commands: which items show and are enabled, the video item
// from the row's video columns, and the record view with its update statement.
#include "GridFixture.h"

#include "events/list/view/DialogEdit.h"
#include "outside/sqliteserver/SqliteServer.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "shared/services/widgets/MOStringGrid.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

class MenuTest : public TGridFixture {
protected:
    // Items 0 to 5 as "visible/enabled" pairs.
    std::vector<std::string> States() {
        Grid->MenuPopupHandler();
        std::vector<std::string> states;
        for (const TMenuItem &item : Grid->fSubMenu.Items)
            states.push_back(std::string(item.Visible ? "v" : "-") + (item.Enabled ? "e" : "-"));
        return states;
    }
    TDialogEdit *RecordView() {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *view = qobject_cast<TDialogEdit *>(widget); view && view->isVisible())
                return view;
        return nullptr;
    }
};

TEST_F(MenuTest, EverythingIsDisabledOnAnEmptyList) {
    LogColumns();
    Load("select * from KvLOG where ID < 0");
    std::vector<std::string> states = States();
    ASSERT_EQ(states.size(), 6u);
    for (size_t i = 0; i < states.size(); ++i)
        EXPECT_EQ(states[i][1], '-') << i;
    EXPECT_EQ(states[5], "--");
    EXPECT_EQ(Grid->fSubMenu.Items[1].Caption, "印刷プレビュー(&P)");
}

TEST_F(MenuTest, TheVideoItemNeedsFivePartsAndAnEventTime) {
    LogColumns();
    Grid->fDefList[5]->fbVideoDt = true;
    Shell(Db, "insert into KvLOG values (30, 'cam', 1, 0, '0', '2021-12-05 10:00:00', 1, '^Boiler^cam1^x^20');"
              "insert into KvLOG values (31, 'four', 1, 0, '0', '2021-12-05 10:00:00', 1, '^Boiler^cam1^10');");
    Load("select * from KvLOG where ID in (30, 31) order by ID");
    Grid->SetRow(1);
    EXPECT_EQ(States()[5], "ve");
    EXPECT_EQ(Grid->fCameraName, "cam1");
    EXPECT_EQ(Grid->fVideoTitle, "Boiler");
    EXPECT_EQ(Grid->fiPrevSec, 1); // "x" is not a number
    EXPECT_EQ(Grid->fiAfterSec, 20);
    EXPECT_NEAR(Grid->fdtOccur, EncodeDateTime(TCalendarTime{2021, 12, 5, 10, 0, 0, 0}), 1e-6);
    // Four parts: no video.
    Grid->SetRow(2);
    EXPECT_EQ(States()[5][0], '-');
    // Check box columns make the all-acknowledge item; without them it is hidden.
    EXPECT_EQ(States()[0], "ve");
    for (auto &d : Grid->fDefList)
        d->fbCheckBox = false;
    EXPECT_EQ(States()[0], "--");
}

TEST_F(MenuTest, TheRecordViewShowsTheRowAndSavesThroughTheStatement) {
    LogColumns();
    Grid->fDefList[1]->fStrOption = "E10";
    Grid->fDefList[1]->fDBCaption = "NAME";
    // Parameters by result position: 1 ID, 2 NAME, ..., 6 DT; ":12" is not ":1" followed by 2.
    Grid->fData.fSQLed = "update KvLOG set /*PARAM*/ where ID = :1 and NAME = :2 and DT = :6 and 0 <> :12";
    Load("select * from KvLOG where ID in (17, 18) order by ID");
    Grid->SetRow(2);
    EXPECT_EQ(Grid->RecordViewStatement(Grid->StoredRow(2)),
              "update KvLOG set /*PARAM*/ where ID = 18 and NAME = 'BAC' and DT = #2021/12/01 11:30:00# and 0 <> :12");
    Grid->fData.fSQLed = "update KvLOG set /*PARAM*/ where NOTE = ':8'";
    EXPECT_EQ(Grid->RecordViewStatement(Grid->StoredRow(2)), "update KvLOG set /*PARAM*/ where NOTE = 'x''y'");
    // A parameter ends where its number ends, whatever follows it.
    const std::pair<const char *, const char *> Ends[] = {
        {"where ID = :1", "where ID = 18"},         {"where ID = :1;", "where ID = 18;"},
        {"where ID = :1+0", "where ID = 18+0"},     {"where NAME = :2||''", "where NAME = 'BAC'||''"},
        {"where ID = :1+:1;", "where ID = 18+18;"}, {"where ID = :12;", "where ID = :12;"},
        {"where ID = :x1;", "where ID = :x1;"},
    };
    for (const auto &[tail, sent] : Ends) {
        Grid->fData.fSQLed = std::string("update KvLOG set /*PARAM*/ ") + tail;
        EXPECT_EQ(Grid->RecordViewStatement(Grid->StoredRow(2)), std::string("update KvLOG set /*PARAM*/ ") + sent);
    }

    Grid->fData.fSQLed = "update KvLOG set /*PARAM*/ where ID = :1;";
    Grid->DoSubClick(4);
    TDialogEdit *view = RecordView();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->fsl1.size(), 8u);
    EXPECT_EQ(view->fsl1[5], "発生日時");
    EXPECT_EQ(view->fsl2[1], "BAC");
    EXPECT_EQ(view->fsl3[1], "NAME");
    // A second request while it is shown does nothing.
    Grid->ShowEditor();
    EXPECT_EQ(RecordView(), view);
    view->MOStringGrid1->SetCells(1, 2, "NEW");
    EXPECT_EQ(view->SaveStatement(), "update KvLOG set NAME='NEW' where ID = 18;");
    view->Button1Click();
    EXPECT_EQ(ShellValue(Db, "select NAME from KvLOG where ID = 18"), "NEW");
    EXPECT_TRUE(WaitFor([&] { return ColumnTexts(2).size() > 1 && ColumnTexts(2)[1] == "NEW"; })); // requeried

    // A number the row does not hold goes into the statement as NULL, not as a huge number.
    Shell(Db, "insert into KvLOG (ID, NAME, VAL) values (19, 'NOVAL', null);");
    Load("select * from KvLOG where ID = 19");
    Grid->fData.fSQLed = "update KvLOG set /*PARAM*/ where ID = :1 and VAL = :7";
    EXPECT_EQ(Grid->RecordViewStatement(Grid->StoredRow(1)), "update KvLOG set /*PARAM*/ where ID = 19 and VAL = NULL");
}

// The same save on a grid whose data source is the remote SQLite server, named with its port:
// the quote the user typed reaches the row as typed.
TEST_F(MenuTest, TheRecordViewSavesThroughTheRemoteServer) {
    TSqliteServer server(Db);
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    LogColumns();
    Grid->fDefList[1]->fStrOption = "E10";
    Grid->fDefList[1]->fDBCaption = "NAME";
    Grid->fData.fDBDsn = "*127.0.0.1:" + std::to_string(server.Port());
    Grid->fData.fSQLed = "update KvLOG set /*PARAM*/ where ID = :1;";
    Load("select * from KvLOG where ID in (17, 18) order by ID");
    Grid->SetRow(2);
    Grid->DoSubClick(4);
    TDialogEdit *view = RecordView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->fsl2[1], "BAC");
    view->MOStringGrid1->SetCells(1, 2, "O'NE");
    view->Button1Click();
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(ShellValue(Db, "select NAME from KvLOG where ID = 18"), "O'NE");
    EXPECT_TRUE(WaitFor([&] { return ColumnTexts(2).size() > 1 && ColumnTexts(2)[1] == "O'NE"; })); // requeried
}

} // namespace

namespace {

TEST_F(MenuTest, PrintPreviewAndPrinterSetupRunFromTheMenu) {
    LogColumns();
    Load("select * from KvLOG order by ID");
    Grid->MenuPopupHandler();
    std::string title;
    TDialogDriver::OnNextModal([&](QDialog &dialog) {
        title = dialog.windowTitle().toStdString();
        dialog.reject();
    });
    ASSERT_TRUE(Grid->fSubMenu.Click(1));
    EXPECT_FALSE(title.empty()); // the preview window opened
    EXPECT_TRUE(TDialogDriver::Failures().empty());
    // The printer setup dialog, cancelled: nothing fails.
    title.clear();
    TDialogDriver::OnNextModal([&](QDialog &dialog) {
        title = dialog.windowTitle().toStdString();
        dialog.reject();
    });
    EXPECT_TRUE(Grid->fSubMenu.Click(2));
    EXPECT_FALSE(title.empty());
    EXPECT_TRUE(TDialogDriver::Failures().empty());
}

TEST_F(MenuTest, APreviewOfColumnsTooWideForThePaperSaysSo) {
    LogColumns();
    Load("select * from KvLOG order by ID");
    for (int c = 1; c < Grid->ColCount(); ++c)
        Grid->SetColWidths(c, 20000);
    Grid->MenuPopupHandler();
    ClearRecordedMessages();
    EXPECT_TRUE(Grid->fSubMenu.Click(1));
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_NE(RecordedMessages()[0].Text.find("do not fit between the margins"), std::string::npos)
        << RecordedMessages()[0].Text;
    EXPECT_TRUE(TDialogDriver::Failures().empty());
}

} // namespace
