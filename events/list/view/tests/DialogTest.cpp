// The event grid's small windows driven without a screen: the text filter dialog with its
// predefined choices and typed template, the filter dialogs opened from the grid's headers,
// and the record view.
#include "GridFixture.h"

#include "events/list/view/DialogEdit.h"
#include "events/list/view/DlgQueryDT.h"
#include "events/list/view/DlgQueryStr.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/StdCtrls.h"
#include "shared/services/widgets/MOStringGrid.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QTimer>
#include <QDateEdit>
#include <QMouseEvent>
#include <QTimeEdit>

#include <stdexcept>

using TTexts = std::vector<std::string>;

namespace {

// These are the three values DoEdit takes and changes in place, so one object can be carried
// through several dialogs and compared after each. A fresh one stands for a column without a
// filter: off, with both texts empty.
struct TFilterState {
    bool On = false;
    std::string Text, Where;
};

// Runs the dialog with an action on it; answers the result and the state afterwards.
int RunQueryStr(TFilterState &s, const std::string &custom, std::function<void(TDlgQueryStr &)> act) {
    // The action has to be queued before DoEdit, because DoEdit returns only once the dialog has
    // ended and the driver runs the action while it is open.
    TDialogDriver::Expect<TDlgQueryStr>(std::move(act));
    TDlgQueryStr dlg;
    return dlg.DoEdit(s.On, s.Text, s.Where, custom);
}

} // namespace

// Each test queues its answers with TDialogDriver::Expect first and then triggers the grid or
// dialog that uses them up. The queue is static and so shared by the tests, which is why it is
// emptied on both sides of each one.
class FilterDialogs : public TGridFixture {
protected:
    void SetUp() override {
        TGridFixture::SetUp();
        TDialogDriver::Clear();
    }
    void TearDown() override {
        // Both checks come before Clear, which would wipe what they read. A pending count above 0
        // means a test expected a dialog that did not open.
        EXPECT_TRUE(TDialogDriver::Failures().empty());
        EXPECT_EQ(TDialogDriver::Pending(), 0);
        TDialogDriver::Clear();
        TGridFixture::TearDown();
    }
    // Columns are defined before the load because the cells are found by the definitions'
    // positions. The constant condition keeps the where clause valid while the two markers are
    // still plain comments.
    void LoadLog() {
        LogColumns();
        Load("select ID, NAME, LEV, ACK, SACK, DT, VAL, NOTE from KvLOG where 1 = 1 /*TIME*/ /*FILTER*/ order by ID");
    }
    // A double click on the header of grid column c, as the grid receives it.
    void HeaderDoubleClick(int c) {
        // Row 0 is the header. The point lies three pixels inside the cell, clear of its border.
        const TRect r = Grid->CellRect(c, 0);
        Grid->DoFilterAt(r.Left + 3, r.Top + 3);
    }
};

// Choices are "caption|condition" entries parted by semicolons. The entry without a bar and the
// one with two bars are dropped, and the one captioned @ is no choice but a template that makes
// the box editable. So a single item is left in the list.
TEST_F(FilterDialogs, TypedTemplateDoublesQuotes) {
    TFilterState s;
    const std::string custom = "bad entry;two|bars|here;@|NAME like '@%';未確認|ACK = 0";
    std::vector<std::string> items;
    bool editable = false;
    const int result = RunQueryStr(s, custom, [&](TDlgQueryStr &d) {
        items = d.ComboBox1->Items();
        editable = d.ComboBox1->isEditable();
        // This text is none of the items, so the template is used: each @ in the condition becomes
        // the typed text with its quote doubled, while the filter text itself keeps the single
        // quote.
        d.ComboBox1->SetText("a'b");
        d.Press("絞込");
    });
    EXPECT_EQ(result, mrYes);
    EXPECT_EQ(items, TTexts{"未確認"});
    EXPECT_TRUE(editable);
    EXPECT_TRUE(s.On);
    EXPECT_EQ(s.Text, "a'b");
    EXPECT_EQ(s.Where, "NAME like 'a''b%'");
}

// One state runs through three dialogs in turn: the choice sets it, Cancel must leave it alone,
// and release needs the filter that was set at the start.
TEST_F(FilterDialogs, ChoicesReleaseAndCancel) {
    const std::string custom = "未確認|ACK = 0;確認済|ACK = 1";
    TFilterState s;
    std::string shown;
    RunQueryStr(s, custom, [&](TDlgQueryStr &d) {
        shown = d.ComboBox1->Text(); // the first item is selected for an empty filter
        // Index 1 is 確認済. The caption becomes the filter text and the part after the bar becomes
        // the condition.
        d.ComboBox1->SetItemIndex(1);
        d.Press("絞込");
    });
    EXPECT_EQ(shown, "未確認");
    EXPECT_EQ(s.Where, "ACK = 1");
    EXPECT_EQ(s.Text, "確認済");
    // Cancel changes nothing.
    TFilterState before = s;
    EXPECT_EQ(RunQueryStr(s, custom, [](TDlgQueryStr &d) { d.Press("Cancel"); }), mrCancel);
    EXPECT_EQ(s.Text, before.Text);
    EXPECT_EQ(s.Where, before.Where);
    // Release clears the text as well when the column has choices, and asks for a requery.
    TDlgQueryStr dlg;
    // RunQueryStr is not used here because its dialog is gone when it returns, and fbRequery has
    // to be read from the dialog afterwards.
    TDialogDriver::Expect<TDlgQueryStr>([](TDlgQueryStr &d) { d.Press("解除"); });
    EXPECT_EQ(dlg.DoEdit(s.On, s.Text, s.Where, custom), mrNo);
    EXPECT_FALSE(s.On);
    EXPECT_EQ(s.Text, "");
    EXPECT_EQ(s.Where, "");
    EXPECT_TRUE(dlg.fbRequery);
    // Without choices release keeps the text.
    TFilterState plain{true, "A*", ""};
    // With an empty choice list only the switch goes off; A* stays in the state for the next time
    // the dialog opens.
    EXPECT_EQ(RunQueryStr(plain, "", [](TDlgQueryStr &d) { d.Press("解除"); }), mrNo);
    EXPECT_FALSE(plain.On);
    EXPECT_EQ(plain.Text, "A*");
}

TEST_F(FilterDialogs, HeaderOfATextColumnOffersItsDistinctTexts) {
    LoadLog();
    TTexts items;
    TDialogDriver::Expect<TDlgQueryStr>([&](TDlgQueryStr &d) {
        items = d.ComboBox1->Items();
        EXPECT_EQ(d.Caption(), "名前");
        d.ComboBox1->SetText("A*");
        d.Press("絞込");
    });
    HeaderDoubleClick(2);
    // The list is sorted and free of duplicates, and the empty name of row 20 counts as a text of
    // its own.
    EXPECT_EQ(items, (TTexts{"", "AB", "ABC", "BAC"}));
    // The rows stay in the query's order, by ID, so ABC (17) comes before AB (19) although the
    // choice list had them the other way round.
    EXPECT_EQ(ColumnTexts(2), (TTexts{"ABC", "AB"}));
    EXPECT_FALSE(Grid->fdlg);
    std::string header;
    int al = 0;
    Grid->GetCellData(2, 0, header, al, true);
    EXPECT_EQ(header, "名前\nA*");
}

TEST_F(FilterDialogs, DoubleClickOnADataRowOpensTheContextMenu) {
    LoadLog();
    std::vector<std::string> shown;
    // The menu runs its own loop; it is read and closed from inside that loop.
    QTimer::singleShot(100, Grid, [&] {
        // An open menu is a top-level window of its own, so it is looked for among the
        // application's windows and not below the grid.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *menu = qobject_cast<QMenu *>(w); menu && menu->isVisible()) {
                for (QAction *a : menu->actions())
                    if (a->isVisible())
                        shown.push_back(a->text().toStdString());
                // Closing the menu ends its loop and lets the DoFilterAt call below return.
                menu->close();
            }
    });
    // Row 1 is the first data row; the same call on row 0 would open the filter dialog.
    const TRect r = Grid->CellRect(2, 1);
    Grid->DoFilterAt(r.Left + 3, r.Top + 3);
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "CSV保存(&C)"), shown.end());
    EXPECT_FALSE(Grid->fdlg);
    EXPECT_FALSE(Grid->fdlg2);
}

TEST_F(FilterDialogs, ChoiceListsStopAfterAHundredAndOneTexts) {
    // i = 1 gives ID 101 with N150 and i = 150 gives ID 250 with N001, so a load ordered by ID
    // meets the names in falling order.
    Shell(Db, "with recursive n(i) as (select 1 union all select i + 1 from n where i < 150) "
              "insert into KvLOG (ID, NAME) select 100 + i, printf('N%03d', 151 - i) from n;");
    LoadLog();
    TTexts items;
    TDialogDriver::Expect<TDlgQueryStr>([&](TDlgQueryStr &d) {
        items = d.ComboBox1->Items();
        d.Press("Cancel");
    });
    HeaderDoubleClick(2);
    ASSERT_EQ(items.size(), 101u);
    EXPECT_TRUE(std::is_sorted(items.begin(), items.end()));
    // The four first rows, then the first 97 generated names met (N150 down to N054).
    EXPECT_EQ(items.back(), "N150");
    // The limit is applied to the texts in the order they are met and the sorting comes after.
    // Were the list sorted first and then cut, N001 would stand here.
    EXPECT_EQ(items[4], "N054");
}

TEST_F(FilterDialogs, PredefinedConditionsGoIntoTheQuery) {
    LogColumns();
    // The definition list counts from 0 and grid columns from 1, so this is the column whose
    // header is clicked as number 2. Its conditions may name another column, here ACK.
    Grid->fDefList[1]->fstrCustom = "未確認|ACK = 0;確認済|ACK = 1";
    Load("select ID, NAME, LEV, ACK, SACK, DT, VAL, NOTE from KvLOG where 1 = 1 /*TIME*/ /*FILTER*/ order by ID");
    TDialogDriver::Expect<TDlgQueryStr>([](TDlgQueryStr &d) {
        d.ComboBox1->SetItemIndex(1);
        d.Press("絞込");
    });
    // The throttle of the load just made would defer the refresh.
    Grid->Timer()->SetEnabled(false);
    HeaderDoubleClick(2);
    EXPECT_EQ(Grid->fDefList[1]->fstrCustomWhere, "ACK = 1");
    // Only row 18 has ACK 1, and it is the query that picks it, not a comparison with the texts of
    // the name column.
    EXPECT_EQ(ColumnTexts(1), (TTexts{"18"}));
}

TEST_F(FilterDialogs, DateLimitsNeedTheTimeMarker) {
    LogColumns();
    Load("select ID, NAME, LEV, ACK, SACK, DT, VAL, NOTE from KvLOG order by ID");
    // Grid column 6 is the date column. No answer is queued, so the driver's log must stay empty.
    HeaderDoubleClick(6); // no /*TIME*/: no dialog
    EXPECT_TRUE(TDialogDriver::Log().empty());
}

TEST_F(FilterDialogs, DateDialogSetsBothLimits) {
    LoadLog();
    // The start values are the opposite of what is expected, so the checks below also fail if the
    // action never ran.
    bool lowerShown = true;
    TDateTime shownDate = 0, shownTime = 1;
    TDialogDriver::Expect<TDlgQueryDT>([&](TDlgQueryDT &d) {
        lowerShown = d.CheckBox1->Checked();
        shownDate = TDlgQueryDT::GetDate(d.DateTimePicker01);
        shownTime = TDlgQueryDT::GetTime(d.DateTimePicker02);
        d.CheckBox1->SetChecked(true);
        // Pickers 01 and 02 hold the date and time of the lower limit, 11 and 12 those of the
        // upper one. CheckBox1 and CheckBox2 switch the limits on separately.
        TDlgQueryDT::SetDate(d.DateTimePicker01, EncodeDate(2021, 12, 1));
        TDlgQueryDT::SetTime(d.DateTimePicker02, EncodeTime(11, 0, 0));
        d.CheckBox2->SetChecked(true);
        TDlgQueryDT::SetDate(d.DateTimePicker11, EncodeDate(2021, 12, 3));
        TDlgQueryDT::SetTime(d.DateTimePicker12, EncodeTime(0, 0, 0));
        d.Press("絞込");
    });
    Grid->Timer()->SetEnabled(false);
    HeaderDoubleClick(6);
    EXPECT_FALSE(lowerShown);
    EXPECT_EQ(shownDate, Date());
    EXPECT_EQ(shownTime, 0);
    const TColDef1 &date = *Grid->fDefList[5];
    EXPECT_TRUE(date.fDtFilter0.bEnable);
    // A TDateTime counts days with the time as the fraction, so the limit is the plain sum of the
    // two pickers.
    EXPECT_DOUBLE_EQ(date.fDtFilter0.dtStart, EncodeDate(2021, 12, 1) + EncodeTime(11, 0, 0));
    EXPECT_TRUE(date.fDtFilter1.bEnable);
    // The lower limit of 11:00 on the 1st drops row 17 (10:00), and midnight at the start of the
    // 3rd drops row 20 (23:59:59 that day).
    EXPECT_EQ(ColumnTexts(1), (TTexts{"18", "19"}));
    // Release switches both limits off and reads every row again.
    TDialogDriver::Expect<TDlgQueryDT>([](TDlgQueryDT &d) { d.Press("解除"); });
    // The first dialog's requery was a load too, so the throttle is switched off again before the
    // second one.
    Grid->Timer()->SetEnabled(false);
    HeaderDoubleClick(6);
    EXPECT_FALSE(date.fDtFilter0.bEnable);
    EXPECT_FALSE(date.fDtFilter1.bEnable);
    EXPECT_EQ(ColumnTexts(1).size(), 4u);
}

TEST(RecordView, EditableRowsAndTheSavedStatement) {
    TDialogEdit view;
    bool inEdit = true;
    std::string saved;
    // The three lists run in parallel, one entry per field. A code "E20:NAME" means column NAME,
    // editable up to 20 characters; a code without the E part is shown and not written.
    view.DoEdit(
        {"ID", "名前", "備考", "値"}, {"17", "ABC", "it's", "12.3"}, {"", "E20:NAME", "E0:NOTE", "VAL"},
        "update KvLOG set /*PARAM*/ where ID = 17",
        [&](QObject *, const std::string &statement, const std::string &) { saved = statement; }, &inEdit);
    // Unlike the filter dialogs, DoEdit returns while the window is still open, so the test can
    // work on it directly.
    EXPECT_TRUE(view.isVisible());
    // Field i stands in grid row i + 1, with its caption in column 0 after a leading space and its
    // value in column 1.
    EXPECT_EQ(view.MOStringGrid1->Cells(0, 2), " 名前");
    // -1 marks a field that is not part of the statement; 0 and above is the length limit from the
    // code.
    EXPECT_EQ(view.fCanEdit, (std::vector<int>{-1, 20, 0, -1}));
    bool can = false;
    view.DoCanEdit(1, 2, can);
    EXPECT_TRUE(can);
    // The value column has one length limit for all its rows; after the question about row 2 it is
    // that row's 20.
    EXPECT_EQ(view.MOStringGrid1->GridColumns()->GetItems(1)->fMaxLength, 20);
    view.DoCanEdit(1, 3, can);
    EXPECT_FALSE(can); // E0: shown read-only, still written
    view.DoCanEdit(1, 1, can);
    EXPECT_FALSE(can);
    EXPECT_TRUE(view.Button1->isEnabled());
    view.MOStringGrid1->SetCells(1, 2, "O'Neil");
    view.Button1->click();
    // The marker is replaced by the E fields joined with commas, with quotes doubled in changed
    // and unchanged values alike. ID and VAL have no E code and stay out.
    EXPECT_EQ(saved, "update KvLOG set NAME='O''Neil',NOTE='it''s' where ID = 17");
    // A successful save closes the window and clears the caller's flag through the pointer given
    // to DoEdit.
    EXPECT_FALSE(inEdit);
    EXPECT_FALSE(view.isVisible());
}

TEST(RecordView, ColumnNamesAreCutAt99AndAFailedSaveKeepsTheWindowOpen) {
    TDialogEdit view;
    bool inEdit = true;
    // The second name has 100 characters and ends in X, so a cut at 99 shows as the missing X,
    // while the first one passes whole.
    const std::string name99(99, 'N'), name100 = std::string(99, 'M') + "X";
    view.DoEdit({"a", "b"}, {"1", "2"}, {"E5:" + name99, "E5:" + name100}, "update T set /*PARAM*/ where C = '--'",
                [](QObject *, const std::string &, const std::string &) { throw std::runtime_error("locked"); },
                &inEdit);
    EXPECT_EQ(view.fsl3, (std::vector<std::string>{name99, std::string(99, 'M')}));
    EXPECT_TRUE(view.Button1->isEnabled()); // "--" only comments a statement out at its start
    // The handler is called directly and not by a click, because an exception must not travel
    // through Qt's signal delivery.
    EXPECT_THROW(view.Button1Click(), std::runtime_error);
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(inEdit);
    // The view holds a pointer to inEdit, which goes out of scope before the view does, so the
    // window is closed while the flag still exists.
    view.Button2->click();
}

TEST(RecordView, CommentedStatementCannotSave) {
    TDialogEdit view;
    bool inEdit = true;
    // The null handler is never reached, because the leading "--" keeps the save button disabled.
    view.DoEdit({"名前"}, {"ABC"}, {"E20:NAME"}, "-- update KvLOG set /*PARAM*/", nullptr, &inEdit);
    EXPECT_FALSE(view.Button1->isEnabled());
    EXPECT_EQ(view.MOStringGrid1->Cells(1, 1), "ABC");
    // A second call while open only brings the window forward.
    view.DoEdit({"other"}, {"x"}, {""}, "", nullptr, &inEdit);
    EXPECT_EQ(view.MOStringGrid1->Cells(1, 1), "ABC");
    view.Button2->click();
    EXPECT_FALSE(inEdit);
}

TEST_F(FilterDialogs, DoubleClickOnAHeaderOpensItsDialog) {
    LoadLog();
    bool opened = false;
    TDialogDriver::Expect<TDlgQueryStr>([&](TDlgQueryStr &d) {
        opened = true;
        d.Press("Cancel");
    });
    // The grid is a scroll area, so mouse events go to its viewport, and the cell rectangles are
    // in the viewport's coordinates.
    QWidget *view = Grid->viewport();
    const TRect r = Grid->CellRect(2, 0);
    const QPointF at(r.Left + 3, r.Top + 3);
    // sendEvent handles the event before it returns, so the result can be checked at once. The
    // buttons argument is the state after the event, hence none for a release.
    const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_FALSE(opened); // a single click on a header acknowledges nothing and opens nothing
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_TRUE(opened);
}
