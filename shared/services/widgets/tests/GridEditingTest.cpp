// Driving the editable grid as a user does: typing into cells, numeric cells undoing bad keys,
// check cells, button cells, drop-down lists, spin arrows, date cells, keys and the owner hooks.
#include "shared/services/widgets/InplaceEdit3D.h"
#include "shared/services/widgets/MOInplaceCalender.h"
#include "shared/services/widgets/MOStringGrid.h"

#include "WidgetTest.h"

#include <QListWidget>

namespace {

// These are column indexes: colName is 1 and the names count up to colFloat at 9, so with the
// fixed column 0 the grid needs the 10 columns SetUp gives it. Some tests write 3 for colCheck and
// 9 for the last column as plain numbers, so a name inserted here shifts them out of step.
enum { colName = 1, colInt, colCheck, colList, colSpin, colDate, colMore, colRun, colFloat };

// Gives the tests one grid with a different kind of cell in the columns after colName. GoogleTest
// builds a new fixture for each test, so column settings and hooks changed in one test do not
// reach the next.
class GridEditing : public ::testing::Test {
protected:
    void SetUp() override {
        fGrid = new TMOStringGrid(fWindow.Window(), "Grid");
        fGrid->setGeometry(0, 0, 640, 220);
        fGrid->SetColCount(10);
        fGrid->SetRowCount(6);
        fGrid->SetOptions(fGrid->Options() | goTabs);
        auto col = [&](int i) { return fGrid->GridColumns()->GetItems(i); };
        col(colInt)->SetDataType(TInputDataType::dtInteger);
        col(colCheck)->SetButtonStyle(cbsCheckBox);
        col(colList)->SetButtonStyle(cbsDropList);
        col(colList)->SetListStrings({"b1", "a", "b2"});
        col(colSpin)->SetButtonStyle(cbsSpin);
        // The option is returned by reference, so the assignment writes through to the column. The
        // minimum keeps its default, which the spin test takes to be 0.
        col(colSpin)->SpinButtonOption().MaxValue = 99;
        col(colDate)->SetButtonStyle(cbsCalendar);
        col(colMore)->SetButtonStyle(cbsEllipsis);
        col(colRun)->SetButtonStyle(cbsButton);
        col(colFloat)->SetDataType(TInputDataType::dtFloat);
        // Ten columns of 60 make 600, inside the grid's 640, so the cells the tests click are in
        // view without scrolling.
        for (int i = 0; i < fGrid->ColCount(); ++i)
            fGrid->SetColWidths(i, 60);
        // The window is activated before the grid asks for focus, since Qt gives keyboard focus
        // within the active window. TypeText and PressKey are told no target widget, so the tests
        // depend on this focus.
        fWindow.Activate();
        fGrid->setFocus();
    }
    // The point is in viewport coordinates, so the mouse calls that use it must go to the viewport
    // and not to the grid itself. Fixed cells work too: Center(0, 1) is where a row drag starts.
    QPoint Center(int col, int row) {
        TRect r = fGrid->CellRect(col, row);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    void Click(int col, int row) { QTest::mouseClick(fGrid->viewport(), Qt::LeftButton, {}, Center(col, row)); }
    // Makes a cell current and opens its editor.
    TInplaceEdit3D *Edit(int col, int row) {
        // ShowEditor takes no cell and opens on the current one, so the cell has to be made
        // current first.
        fGrid->FocusCell(col, row);
        fGrid->ShowEditor();
        return fGrid->Editor();
    }
    // The point is in the editor's own coordinates, for events sent to the editor and not to the
    // grid. It serves the list arrow, the calendar arrow and the ellipsis button alike.
    QPoint ButtonPoint(TInplaceEdit3D *editor) {
        TRect b = editor->ButtonRect();
        return QPoint((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    }

    TTestWindow fWindow;
    TMOStringGrid *fGrid = nullptr;
};

TEST_F(GridEditing, TypingIntoATextCellStoresEveryKeystroke) {
    fGrid->FocusCell(colName, 2);
    // No ShowEditor call comes first: the letter T has to open the editor and also land in it, or
    // the cell would read "ag01". The cell is compared while the editor is still open, so the text
    // must be stored during typing and not on leaving.
    TypeText("Tag01");
    ASSERT_NE(fGrid->Editor(), nullptr);
    EXPECT_TRUE(fGrid->Editor()->isVisible());
    EXPECT_EQ(fGrid->Cells(colName, 2), "Tag01");
    PressKey(Qt::Key_Backspace);
    EXPECT_EQ(fGrid->Cells(colName, 2), "Tag0");
    // Enter leaves the editor; Escape undoes what was typed since it opened.
    PressKey(Qt::Key_Return);
    EXPECT_FALSE(fGrid->EditorMode());
    PressKey(Qt::Key_Return);
    // The expected "zz", not "Tag0zz", means that typing after reopening replaces the old text.
    // Escape then goes back to the text at this opening, "Tag0", and not to the empty cell the
    // test began with.
    TypeText("zz");
    EXPECT_EQ(fGrid->Cells(colName, 2), "zz");
    PressKey(Qt::Key_Escape);
    EXPECT_EQ(fGrid->Cells(colName, 2), "Tag0");
    EXPECT_FALSE(fGrid->Editor()->isVisible());
}

TEST_F(GridEditing, NumericCellsUndoTheBadKeystroke) {
    fGrid->FocusCell(colInt, 1);
    // The letter is taken back and the two digits stay. The cursor must end at 2, behind the last
    // digit, so that typing can go on where it was.
    TypeText("12a");
    EXPECT_EQ(fGrid->Cells(colInt, 1), "12");
    EXPECT_EQ(fGrid->Editor()->text(), QStringLiteral("12"));
    EXPECT_EQ(fGrid->Editor()->cursorPosition(), 2);
    PressKey(Qt::Key_Escape);
    fGrid->FocusCell(colInt, 2);
    // A lone minus is stored as "-0", so the cell holds a number even halfway through typing. The
    // 7 then replaces that zero, giving "-7" and not "-07".
    TypeText("-");
    EXPECT_EQ(fGrid->Cells(colInt, 2), "-0");
    TypeText("7");
    EXPECT_EQ(fGrid->Cells(colInt, 2), "-7");
    PressKey(Qt::Key_Escape);
    fGrid->FocusCell(colInt, 3);
    TypeText("007");
    EXPECT_EQ(fGrid->Cells(colInt, 3), "7");
    PressKey(Qt::Key_Escape);
    fGrid->FocusCell(colFloat, 1);
    // The cell drops the trailing point and holds "3", but the editor has to keep it: without the
    // point the next two digits would make 325 and not 3.25.
    TypeText("3.");
    EXPECT_EQ(fGrid->Cells(colFloat, 1), "3");
    TypeText("25");
    EXPECT_EQ(fGrid->Cells(colFloat, 1), "3.25");
    // A second point cannot belong to a number, so cell and editor text both stay at "3.25".
    TypeText(".");
    EXPECT_EQ(fGrid->Cells(colFloat, 1), "3.25");
    EXPECT_EQ(fGrid->Editor()->text(), QStringLiteral("3.25"));
}

TEST_F(GridEditing, CheckCellsToggleByClickAndSpace) {
    std::vector<std::tuple<int, int, bool>> events;
    // The last argument is the state after the toggle, so the first click on an empty cell reports
    // true. An empty cell counts as unchecked, and unchecking writes "0" instead of emptying it
    // again.
    fGrid->OnCheckCellClick = [&](QObject *, int c, int r, bool check) { events.emplace_back(c, r, check); };
    Click(colCheck, 1);
    EXPECT_EQ(fGrid->Cells(colCheck, 1), "1");
    Click(colCheck, 1);
    EXPECT_EQ(fGrid->Cells(colCheck, 1), "0");
    // Passes both when no editor has been made yet and when one exists but is hidden.
    EXPECT_FALSE(fGrid->Editor() && fGrid->Editor()->isVisible());
    // Space on the current check cell, here column 3 row 4.
    fGrid->FocusCell(colCheck, 4);
    PressKey(Qt::Key_Space);
    EXPECT_EQ(fGrid->Cells(colCheck, 4), "1");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], std::make_tuple(colCheck, 1, true));
    EXPECT_EQ(events[1], std::make_tuple(colCheck, 1, false));
    EXPECT_EQ(events[2], std::make_tuple(3, 4, true));
    // Not editable: a click changes nothing, space still toggles.
    fGrid->GridColumns()->GetItems(colCheck)->SetCanEdit(false);
    Click(colCheck, 2);
    EXPECT_EQ(fGrid->Cells(colCheck, 2), "");
    fGrid->FocusCell(colCheck, 2);
    PressKey(Qt::Key_Space);
    EXPECT_EQ(fGrid->Cells(colCheck, 2), "1");
    // Typing on a check cell opens no editor, so its text stays "1" or "0".
    fGrid->GridColumns()->GetItems(colCheck)->SetCanEdit(true);
    fGrid->FocusCell(colCheck, 3);
    PressKey(Qt::Key_F2);
    TypeText("x");
    EXPECT_FALSE(fGrid->Editor() && fGrid->Editor()->isVisible());
    EXPECT_EQ(fGrid->Cells(colCheck, 3), "");
}

TEST_F(GridEditing, CheckCellsGoThroughTheOwnersTextHooks) {
    // The owner's value starts as "1" while the grid's own cell is empty. A toggle that read the
    // grid would write "1"; one that asks the hook writes "0", which is what is expected.
    std::map<std::pair<int, int>, std::string> store{{{colCheck, 1}, "1"}};
    // For other columns the value is left as it came in. Looking up a cell the map does not hold
    // yet adds an empty string, which reads as unchecked.
    fGrid->fOnGetTextEvent = [&](QObject *, int c, int r, std::string &v) {
        if (c == colCheck)
            v = store[{c, r}];
    };
    fGrid->fOnSetTextEvent = [&](QObject *, int c, int r, const std::string &v) { store[{c, r}] = v; };
    Click(colCheck, 1);
    EXPECT_EQ(store[std::make_pair(int(colCheck), 1)], "0");
    EXPECT_EQ(fGrid->Cells(colCheck, 1), ""); // the grid's own cell stays untouched
    // The direct call has to take the same way through both hooks as the click, turning the stored
    // "0" back into "1".
    fGrid->ToggleCheck(colCheck, 1);
    EXPECT_EQ(store[std::make_pair(int(colCheck), 1)], "1");
}

TEST_F(GridEditing, KeysMoveTheCurrentCell) {
    fGrid->FocusCell(colName, 1);
    PressKey(Qt::Key_Down);
    PressKey(Qt::Key_Down);
    PressKey(Qt::Key_Right);
    EXPECT_EQ(fGrid->Col(), colInt);
    EXPECT_EQ(fGrid->Row(), 3);
    PressKey(Qt::Key_Up);
    EXPECT_EQ(fGrid->Row(), 2);
    // Column 0 and row 0 are fixed, so the first cell that can be current is (1, 1). With 10
    // columns and 6 rows the last is (9, 5).
    PressKey(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(fGrid->Col(), 1);
    EXPECT_EQ(fGrid->Row(), 1);
    PressKey(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(fGrid->Col(), 9);
    EXPECT_EQ(fGrid->Row(), 5);
    // Tab runs along the row and wraps to the next one.
    fGrid->FocusCell(9, 2);
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(fGrid->Col(), 1);
    EXPECT_EQ(fGrid->Row(), 3);
    // Qt reports Shift+Tab as Key_Backtab, so this is the way back: from the first cell of row 3
    // to the last of row 2.
    PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(fGrid->Col(), 9);
    EXPECT_EQ(fGrid->Row(), 2);
    // Arrows from inside the editor move as well; the editor closes.
    fGrid->FocusCell(colName, 1);
    TypeText("x");
    PressKey(Qt::Key_Down);
    EXPECT_EQ(fGrid->Row(), 2);
    EXPECT_EQ(fGrid->Cells(colName, 1), "x");
    // The owner's key hook may take a key.
    fGrid->fDoKeyDown = [](std::uint16_t &key, TShiftState, bool &done) { done = key == 40; };
    PressKey(Qt::Key_Down);
    EXPECT_EQ(fGrid->Row(), 2);
}

TEST_F(GridEditing, KeyReleaseIsDeliveredOnce) {
    std::vector<int> ups;
    fGrid->OnKeyUp = [&](QObject *, int &key, TShiftState) { ups.push_back(key); };
    fGrid->FocusCell(colName, 1);
    // keyClick sends a press and a release. Comparing the whole vector also catches a release that
    // arrives twice, which a check for the code alone would let through.
    QTest::keyClick(fGrid, Qt::Key_Down);
    EXPECT_EQ(ups, std::vector<int>{40});
    ups.clear();
    fGrid->FocusCell(colCheck, 1);
    // The focus widget is asked for again before each key, because a key may move the focus. The
    // check cell opens no editor for the letter.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(ups, (std::vector<int>{'A', 9}));
    ups.clear();
    // With the editor open the release still reaches the grid's handler, once.
    fGrid->FocusCell(colName, 2);
    TypeText("q");
    EXPECT_EQ(QApplication::focusWidget(), fGrid->Editor());
    // The handler gets the key code and not the character, so a typed small q arrives as 'Q'.
    EXPECT_EQ(ups, std::vector<int>{'Q'});
}

TEST_F(GridEditing, ButtonCellsClickOnReleaseOverTheSameCell) {
    std::vector<std::pair<int, int>> clicks;
    fGrid->OnEditButtonClick = [&](QObject *, int c, int r, std::string &) { clicks.emplace_back(c, r); };
    Click(colRun, 2);
    ASSERT_EQ(clicks.size(), 1u);
    // The int cast makes the pair the same type as the recorded ones, since colRun by itself has
    // the enum's type.
    EXPECT_EQ(clicks[0], std::make_pair(int(colRun), 2));
    // Released over another cell: nothing.
    QTest::mousePress(fGrid->viewport(), Qt::LeftButton, {}, Center(colRun, 3));
    QTest::mouseRelease(fGrid->viewport(), Qt::LeftButton, {}, Center(colName, 3));
    EXPECT_EQ(clicks.size(), 1u);
    // Without fixed columns a button column 0 clicks as well.
    fGrid->SetFixedCols(0);
    fGrid->GridColumns()->GetItems(0)->SetButtonStyle(cbsButton);
    Click(0, 1);
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[1], std::make_pair(0, 1));
}

TEST_F(GridEditing, DropListPicksAnItemAndTypesAhead) {
    std::vector<std::string> picked;
    fGrid->OnListBoxClick = [&](QObject *, int, int, std::string &s) { picked.push_back(s); };
    TInplaceEdit3D *editor = Edit(colList, 1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->EditStyle(), mesDropList);
    EXPECT_TRUE(editor->isReadOnly());
    // Type-ahead among b1, a, b2 with none chosen.
    for (const char *expected : {"b1", "b2", "b1"}) {
        QTest::keyClick(editor, 'b');
        EXPECT_EQ(fGrid->Cells(colList, 1), expected);
    }
    // A press anywhere in a fixed list drops it; a click on an item picks it.
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(5, editor->height() / 2));
    ASSERT_TRUE(editor->ListVisible());
    TPopListBox *list = editor->PopList();
    // Three items give a height of four items once the frame at top and bottom is taken off. The
    // next test's figures follow the same pattern, 0 items giving 1 and 30 giving 11, so the
    // height is one more than the count up to a cap.
    EXPECT_EQ(list->height() - 2 * list->frameWidth(), list->ItemHeight() * 4);
    QRect second = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_EQ(fGrid->Cells(colList, 1), "a");
    // Looks at the last entry alone, so it does not matter whether the type-ahead above was
    // reported to the handler as well.
    EXPECT_EQ(picked.back(), "a");
}

TEST_F(GridEditing, ListHeightAndOwnerFilledItems) {
    auto *column = fGrid->GridColumns()->GetItems(colList);
    column->SetButtonStyle(cbsList);
    column->SetListStrings({});
    TInplaceEdit3D *editor = Edit(colList, 2);
    // This list allows free text, so the click is aimed at the button and not at the text area as
    // for the fixed list.
    QTest::mouseClick(editor, Qt::LeftButton, {}, ButtonPoint(editor));
    ASSERT_TRUE(editor->ListVisible());
    TPopListBox *list = editor->PopList();
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(list->height() - 2 * list->frameWidth(), list->ItemHeight());
    QTest::mouseClick(editor, Qt::LeftButton, {}, ButtonPoint(editor)); // closes
    EXPECT_FALSE(editor->ListVisible());
    fGrid->HideEditor();
    // The owner fills 30 items as the list drops: 11 item heights tall, free text stays editable.
    fGrid->fOnDropDown = [](QObject *, int, int, std::vector<std::string> &items) {
        for (int i = 0; i < 30; ++i)
            items.push_back("項目" + std::to_string(i));
    };
    TMOStringGrid other(fWindow.Window());
    other.setGeometry(0, 0, 400, 150);
    other.GridColumns()->GetItems(1)->SetButtonStyle(cbsList);
    other.fOnDropDown = fGrid->fOnDropDown;
    // Qt does not show a child added to a parent that is already visible, so this grid has to be
    // shown by hand before its editor can be clicked.
    other.show();
    other.FocusCell(1, 1);
    other.ShowEditor();
    TInplaceEdit3D *e = other.Editor();
    EXPECT_FALSE(e->isReadOnly());
    QTest::mouseClick(e, Qt::LeftButton, {}, ButtonPoint(e));
    ASSERT_TRUE(e->ListVisible());
    EXPECT_EQ(e->PopList()->count(), 30);
    EXPECT_EQ(e->PopList()->height() - 2 * e->PopList()->frameWidth(), e->PopList()->ItemHeight() * 11);
    // Keys work the open list: down twice and Enter.
    QTest::keyClick(e, Qt::Key_Down);
    QTest::keyClick(e, Qt::Key_Down);
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_FALSE(e->ListVisible());
    EXPECT_EQ(other.Cells(1, 1), "項目1");
}

TEST_F(GridEditing, SpinArrowsStepWithinTheLimits) {
    TInplaceEdit3D *editor = Edit(colSpin, 1);
    ASSERT_EQ(editor->EditStyle(), mesSpin);
    ASSERT_NE(editor->SpinButton(), nullptr);
    EXPECT_TRUE(editor->SpinButton()->isVisible());
    TKUpDown *arrows = editor->SpinButton();
    // A point 2 pixels from the top hits the up arrow, and one 2 pixels from the bottom hits the
    // down arrow.
    QTest::mouseClick(arrows, Qt::LeftButton, {}, QPoint(arrows->width() / 2, 2));
    EXPECT_EQ(fGrid->Cells(colSpin, 1), "1"); // an empty cell counts from 0
    // The cell is changed while its editor is open, and the next step has to count from the new
    // text: 99 is already the maximum, so up leaves it there.
    fGrid->SetCells(colSpin, 1, "99");
    QTest::mouseClick(arrows, Qt::LeftButton, {}, QPoint(arrows->width() / 2, 2));
    EXPECT_EQ(fGrid->Cells(colSpin, 1), "99");
    QTest::mouseClick(arrows, Qt::LeftButton, {}, QPoint(arrows->width() / 2, arrows->height() - 2));
    EXPECT_EQ(fGrid->Cells(colSpin, 1), "98");
    EXPECT_EQ(QApplication::focusWidget(), editor);
    // Min and Max both 0: no limits.
    fGrid->GridColumns()->GetItems(colSpin)->SpinButtonOption().MaxValue = 0;
    // The cell holds 98 here. One step and then a hundred more make 98 - 101 = -3, and passing
    // below 0 shows that the minimum of 0 no longer holds.
    editor->SpinStepDown();
    for (int i = 0; i < 100; ++i)
        editor->SpinStepDown();
    EXPECT_EQ(fGrid->Cells(colSpin, 1), "-3");
    fGrid->SetCells(colSpin, 1, "abc");
    editor->SpinStepUp();
    EXPECT_EQ(fGrid->Cells(colSpin, 1), "abc"); // not a number: nothing
}

TEST_F(GridEditing, EllipsisButtonHandsTheCellToTheOwner) {
    int calls = 0;
    // The text comes by reference. What the handler leaves in it has to reach both the cell and
    // the open editor, so "色" becomes "色!" in both.
    fGrid->OnEditButtonClick = [&](QObject *, int, int, std::string &s) {
        ++calls;
        s += "!";
    };
    fGrid->SetCells(colMore, 1, "色");
    TInplaceEdit3D *editor = Edit(colMore, 1);
    // Pressed and released outside the button: nothing.
    QTest::mousePress(editor, Qt::LeftButton, {}, ButtonPoint(editor));
    QTest::mouseMove(editor, QPoint(3, 3));
    QTest::mouseRelease(editor, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(calls, 0);
    QTest::mouseClick(editor, Qt::LeftButton, {}, ButtonPoint(editor));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fGrid->Cells(colMore, 1), "色!");
    EXPECT_EQ(editor->text(), QStringLiteral("色!"));
}

TEST_F(GridEditing, OwnerHooksVetoEditingAndMaskPasswords) {
    // Both hooks answer for the column they are asked about, so colInt stays editable while
    // colName is refused. The refused key must not reach the cell either.
    fGrid->fOnCanEdit = [](TMOStringGrid *, int c, int, bool &can) { can = c != colName; };
    fGrid->fOnCellpwd = [](TMOStringGrid *, int c, int, bool &pass) { pass = c == colInt; };
    fGrid->FocusCell(colName, 1);
    TypeText("x");
    EXPECT_FALSE(fGrid->EditorMode());
    EXPECT_EQ(fGrid->Cells(colName, 1), "");
    fGrid->FocusCell(colInt, 1);
    TypeText("5");
    ASSERT_TRUE(fGrid->EditorMode());
    // Masking concerns the display alone: the cell still holds the plain "5".
    EXPECT_EQ(fGrid->Editor()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(fGrid->Cells(colInt, 1), "5");
    // A column that cannot be edited opens no editor either.
    fGrid->GridColumns()->GetItems(colFloat)->SetCanEdit(false);
    fGrid->FocusCell(colFloat, 1);
    TypeText("1");
    EXPECT_FALSE(fGrid->EditorMode());
}

TEST_F(GridEditing, RowChangeArrivesOnceAfterTheMove) {
    std::vector<int> rows;
    fGrid->FOnRowChange = [&](QObject *) { rows.push_back(fGrid->Row()); };
    fGrid->FocusCell(colName, 1);
    // Lets the notice from the first FocusCell arrive and then drops it, so that the counts below
    // start from a known state.
    QApplication::processEvents();
    rows.clear();
    fGrid->FocusCell(colName, 2);
    EXPECT_TRUE(rows.empty()); // not yet: it comes after the move
    QApplication::processEvents();
    EXPECT_EQ(rows, std::vector<int>{2});
    // A move within row 2 changes the column alone and must add no notice.
    fGrid->FocusCell(colInt, 2);
    QApplication::processEvents();
    EXPECT_EQ(rows, std::vector<int>{2});
    // A click on a check cell of another row: one notice as well.
    Click(colCheck, 4);
    QApplication::processEvents();
    EXPECT_EQ(rows, (std::vector<int>{2, 4}));
}

TEST_F(GridEditing, DateCellsLoadPickAndClear) {
    auto *column = fGrid->GridColumns()->GetItems(colDate);
    column->SetDateFormat(dtLong);
    fGrid->SetCells(colDate, 1, "2024年1月5日");
    TInplaceEdit3D *editor = Edit(colDate, 1);
    EXPECT_EQ(editor->EditorDate(), EncodeDate(2024, 1, 5));
    fGrid->HideEditor();
    // Text that cannot be read as a date makes the editor start from today instead of failing.
    fGrid->SetCells(colDate, 2, "いつか");
    editor = Edit(colDate, 2);
    EXPECT_EQ(editor->EditorDate(), Date());
    fGrid->HideEditor();
    // Short format: an untouched mask stores an empty cell.
    column->SetDateFormat(dtShort);
    editor = Edit(colDate, 3);
    EXPECT_EQ(editor->EditText(), "  /  /  ");
    // The digit fills the first place of the mask and the slashes stay put. Deleting it leaves the
    // bare mask again, which is stored as an empty cell and not as blanks and slashes.
    TypeText("2");
    EXPECT_EQ(fGrid->Cells(colDate, 3), "2 /  /  ");
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(fGrid->Cells(colDate, 3), "");
    // The arrow drops the calendar; a click on a day picks it and closes it.
    fGrid->SetCells(colDate, 3, "24/02/10");
    // The editor is closed and opened again so that it loads its date from the new cell text.
    fGrid->HideEditor();
    editor = Edit(colDate, 3);
    EXPECT_EQ(editor->EditorDate(), EncodeDate(2024, 2, 10));
    QTest::mouseClick(editor, Qt::LeftButton, {}, ButtonPoint(editor));
    ASSERT_TRUE(editor->CalendarVisible());
    TMOPopupPanel *popup = editor->CalendarPopup();
    EXPECT_EQ(popup->size(), QSize(162, 142));
    EXPECT_EQ(editor->CalendarTitle()->text(), QStringLiteral("2024年2月"));
    TMOInplaceCalender *cal = editor->Calendar();
    TRect day20 = cal->CellRect(1, 4); // February 2024 begins on a Thursday: 20th is Tuesday, row 4
    // The week begins on Monday and row 0 holds the day names. The 1st falls in column 3 of row 1,
    // the 5th starts row 2 and the 19th row 4, so the 20th is at (1, 4). Checking the text first
    // makes a wrong layout fail here and not at the click.
    ASSERT_EQ(cal->GetCellText(1, 4), "20");
    QTest::mouseClick(cal->viewport(), Qt::LeftButton, {}, QPoint(day20.Left + 5, day20.Top + 5));
    EXPECT_FALSE(editor->CalendarVisible());
    EXPECT_EQ(fGrid->Cells(colDate, 3), "24/02/20");
    // Next month by its button, then closing with the arrow takes the calendar's date too.
    QTest::mouseClick(editor, Qt::LeftButton, {}, ButtonPoint(editor));
    ASSERT_TRUE(editor->CalendarVisible());
    // The month moves on while the day stays at 20, so closing stores "24/03/20".
    QTest::mouseClick(editor->CalendarButton(2), Qt::LeftButton);
    EXPECT_EQ(editor->CalendarTitle()->text(), QStringLiteral("2024年3月"));
    QTest::mouseClick(editor, Qt::LeftButton, {}, ButtonPoint(editor));
    EXPECT_FALSE(editor->CalendarVisible());
    EXPECT_EQ(fGrid->Cells(colDate, 3), "24/03/20");
}

TEST_F(GridEditing, DoubleClickOnTheStatusLineGoesToToday) {
    fGrid->SetCells(colDate, 1, "20/05/06");
    TInplaceEdit3D *editor = Edit(colDate, 1);
    editor->DropDownCalendar();
    ASSERT_TRUE(editor->CalendarVisible());
    EXPECT_EQ(editor->CalendarTitle()->text(), QStringLiteral("2020年5月"));
    EXPECT_TRUE(editor->CalendarStatus()->Caption().starts_with("今日: "));
    EXPECT_EQ(editor->CalendarStatus()->toolTip(), QStringLiteral("ここをダブルクリックすると\n今日に移動します。"));
    QTest::mouseDClick(editor->CalendarStatus(), Qt::LeftButton);
    EXPECT_EQ(editor->Calendar()->Date(), Date());
    // Year and month are joined without leading zeros, as in the title "2020年5月" above.
    TCalendarTime today = DecodeDateTime(Date());
    EXPECT_EQ(editor->CalendarTitle()->text(),
              QString::fromStdString(std::to_string(today.Year) + "年" + std::to_string(today.Month) + "月"));
}

TEST_F(GridEditing, ClickingElsewhereClosesTheDropDowns) {
    TInplaceEdit3D *editor = Edit(colList, 1);
    QTest::mouseClick(editor, Qt::LeftButton, {}, ButtonPoint(editor));
    ASSERT_TRUE(editor->ListVisible());
    QTest::mouseClick(fGrid->viewport(), Qt::LeftButton, {}, Center(colName, 4));
    EXPECT_FALSE(editor->ListVisible());
    editor = Edit(colDate, 1);
    QTest::mouseClick(editor, Qt::LeftButton, {}, ButtonPoint(editor));
    ASSERT_TRUE(editor->CalendarVisible());
    QTest::mouseClick(fGrid->viewport(), Qt::LeftButton, {}, Center(colName, 4));
    EXPECT_FALSE(editor->CalendarVisible());
    // The cell was empty, so the calendar opened on today, and closing it by a click elsewhere
    // stores that date just as closing it with the arrow does.
    EXPECT_EQ(fGrid->Cells(colDate, 1), TInplaceEdit3D::DateText(Date(), dtShort));
}

} // namespace

namespace {

// Rows dragged by their fixed cell land where they are dropped; the rows between shift by one.
TEST_F(GridEditing, ARowDraggedByItsFixedCellMovesWithItsTexts) {
    for (int row = 1; row < fGrid->RowCount(); ++row)
        fGrid->SetCells(colName, row, "r" + std::to_string(row));
    // The odd height marks row 1, so the test can see that the height travels with the row and not
    // the texts alone.
    fGrid->SetRowHeights(1, 30);
    const auto names = [&] {
        std::string all;
        for (int row = 1; row < fGrid->RowCount(); ++row)
            all += fGrid->Cells(colName, row) + " ";
        return all;
    };
    QTest::mousePress(fGrid->viewport(), Qt::LeftButton, {}, Center(0, 1));
    QTest::mouseRelease(fGrid->viewport(), Qt::LeftButton, {}, Center(0, 4));
    EXPECT_EQ(names(), "r1 r2 r3 r4 r5 ") << "rows do not move without goRowMoving";

    fGrid->SetOptions(fGrid->Options() | goRowMoving);
    // Row 1 goes to place 4: r2, r3 and r4 move up by one and r5 is not touched. The current row
    // follows the dragged one to 4.
    QTest::mousePress(fGrid->viewport(), Qt::LeftButton, {}, Center(0, 1));
    QTest::mouseRelease(fGrid->viewport(), Qt::LeftButton, {}, Center(0, 4));
    EXPECT_EQ(names(), "r2 r3 r4 r1 r5 ");
    EXPECT_EQ(fGrid->RowHeights(4), 30);
    EXPECT_EQ(fGrid->Row(), 4);

    fGrid->MoveRow(5, 1);
    EXPECT_EQ(names(), "r5 r2 r3 r4 r1 ");
    fGrid->MoveRow(0, 3); // the caption row stays
    // The last row is 5, so 9 is no valid place and the call has to leave the order as it was.
    fGrid->MoveRow(2, 9);
    EXPECT_EQ(names(), "r5 r2 r3 r4 r1 ");
}

} // namespace
