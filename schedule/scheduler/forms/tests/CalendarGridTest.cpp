// The calendar grid: its months, selection and the kinds its menu assigns.
#include "schedule/scheduler/forms/CalendarGrid.h"
#include "platform/system/DateTime.h"
#include "platform/ui/Snapshot.h"
#include "testing/TempFolder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

TEST(CalendarGrid, MonthsAndTheCellOfADate) {
    std::unique_ptr<TKCalGrid> grid(TKCalGrid::CreateForDate(nullptr, EncodeDate(2020, 3, 18)));
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_EQ(grid->Row(), 4);
    EXPECT_EQ(grid->CellDate(3, 4), static_cast<int>(EncodeDate(2020, 3, 18)));
    EXPECT_EQ(grid->CellDate(0, 0), -1);
    EXPECT_EQ(grid->CellDate(0, 1), -1);
    EXPECT_LE(grid->Rows().size(), 192u);
    // A month starting on a Sunday (March 2020) has five week rows; the next block follows.
    EXPECT_EQ(grid->Rows()[7].Kind, TKCalGrid::rkTitle);
}

TEST(CalendarGrid, MenuEntriesSetAndClearKinds) {
    std::unique_ptr<TKCalGrid> grid(TKCalGrid::CreateForDate(nullptr, EncodeDate(2024, 1, 8)));
    int monday = static_cast<int>(EncodeDate(2024, 1, 8));
    grid->ApplyEntry(1); // 曜日基準 on the Monday holiday
    EXPECT_EQ(grid->DayKindOf(monday), 1);
    grid->ApplyEntry(0); // 標準に戻す
    EXPECT_TRUE(grid->Days().Days().empty());
    grid->SelectDate(static_cast<int>(EncodeDate(2024, 1, 7)));
    grid->ApplyEntry(3); // 日曜日 on a Sunday
    EXPECT_TRUE(grid->Days().Days().empty());
    grid->BuildMonths(EncodeDate(2020, 1, 1));
    grid->SelectDate(static_cast<int>(EncodeDate(2020, 1, 6)));
    grid->ApplyEntry(11); // special day 2
    EXPECT_EQ(grid->SaveSpecialDays(), "43836|9\r\n");
    EXPECT_EQ(grid->MenuCaptions()[11], "特日2");
    // The last weekday entry and the first special day beside it: Saturday 6, special day 1 is 8.
    for (const auto &[entry, kind] : {std::pair{9, 6}, std::pair{10, 8}}) {
        grid->ApplyEntry(entry);
        EXPECT_EQ(grid->DayKindOf(43836), kind) << entry;
    }
}

TEST(CalendarGrid, ReadOnlyGridsSelectSingleCellsAndOfferNoMenu) {
    std::unique_ptr<TKCalGrid> grid(TKCalGrid::CreateForDate(nullptr, EncodeDate(2024, 5, 1)));
    grid->ReadOnly = true;
    EXPECT_EQ(grid->BuildMenu(), nullptr);
    grid->ReadOnly = false;
    EXPECT_NE(grid->BuildMenu(), nullptr);
}

TEST(CalendarGrid, PictureOfMarkedDays) {
    TTempFolder temp;
    std::unique_ptr<TKCalGrid> grid(TKCalGrid::CreateForDate(nullptr, EncodeDate(2024, 5, 1)));
    std::string days = std::to_string(static_cast<int>(EncodeDate(2024, 5, 10))) + "|8\r\n";
    std::string definitions = "工場停止日|停|0x0000FF\r\n";
    grid->LoadSpecialDays(&days, &definitions);
    grid->resize(245, 400);
    std::string png = temp.File("calendar.png");
    RenderWidgetToPng(grid.get(), png);
    QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.width(), 245);
    // The mark of May 10 (a Friday, row 2 + 1, column 5) is drawn in red at the right of its cell.
    int red = 0;
    for (int y = 3 * 20; y < 4 * 20; ++y)
        for (int x = 5 * 35 + 18; x < 6 * 35; ++x)
            red += image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).green() < 80;
    EXPECT_GT(red, 5);
}

TEST(CalendarGrid, TheWheelMovesTheSelectionOverWeekRowsOnly) {
    // March 2020: title 0, header 1, weeks 2 to 6; April: title 7, header 8, first week 9.
    struct Case {
        int fromRow, delta, expectedRow;
    } cases[] = {
        {4, -120, 5}, {6, -120, 9}, {9, 120, 6}, {2, 120, 2}, {3, 120, 2},
    };
    std::unique_ptr<TKCalGrid> grid(TKCalGrid::CreateForDate(nullptr, EncodeDate(2020, 3, 18)));
    grid->resize(245, 400);
    for (const Case &c : cases) {
        grid->Select(3, c.fromRow);
        QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, c.delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid.get(), &wheel);
        EXPECT_EQ(grid->Row(), c.expectedRow) << "from row " << c.fromRow << ", delta " << c.delta;
        EXPECT_EQ(grid->Col(), 3);
    }
    // Below the last week row the selection stays.
    int last = static_cast<int>(grid->Rows().size()) - 1;
    grid->Select(3, last);
    QWheelEvent down(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.get(), &down);
    EXPECT_EQ(grid->Row(), last);
}

TEST(CalendarGrid, TheKeysMoveTheSelectionOverWeekRowsOnly) {
    // March 2020: title 0, header 1, weeks 2 to 6; April: title 7, header 8, first week 9.
    std::unique_ptr<TKCalGrid> grid(TKCalGrid::CreateForDate(nullptr, EncodeDate(2020, 3, 18)));
    const int last = static_cast<int>(grid->Rows().size()) - 1;
    const struct {
        int FromRow, Key;
        Qt::KeyboardModifiers Modifiers;
        int ExpectedRow;
    } cases[] = {
        {4, Qt::Key_Up, Qt::NoModifier, 3},         {3, Qt::Key_Up, Qt::NoModifier, 2},
        {2, Qt::Key_Up, Qt::NoModifier, 2},         {9, Qt::Key_Up, Qt::NoModifier, 6},
        {6, Qt::Key_Down, Qt::NoModifier, 9},       {last - 1, Qt::Key_Down, Qt::NoModifier, last},
        {last, Qt::Key_Down, Qt::NoModifier, last}, {40, Qt::Key_Home, Qt::ControlModifier, 2},
        {40, Qt::Key_Home, Qt::NoModifier, 40},
    };
    ASSERT_EQ(grid->Rows()[40].Kind, TKCalGrid::rkWeek);
    ASSERT_EQ(grid->Rows()[last - 1].Kind, TKCalGrid::rkWeek);
    for (const auto &c : cases) {
        grid->Select(3, c.FromRow);
        QKeyEvent key(QEvent::KeyPress, c.Key, c.Modifiers);
        QApplication::sendEvent(grid.get(), &key);
        EXPECT_EQ(grid->Row(), c.ExpectedRow) << "from row " << c.FromRow << ", key " << c.Key;
        EXPECT_EQ(grid->Col(), 3);
    }
}

// A shift press extends the selection to a block of cells, and a menu entry marks every week
// cell of it; a read-only grid selects single cells, and presses on title rows are ignored.
TEST(CalendarGrid, ABlockOfCellsIsMarkedTogetherExceptInReadOnlyGrids) {
    std::unique_ptr<TKCalGrid> grid(TKCalGrid::CreateForDate(nullptr, EncodeDate(2020, 3, 18)));
    grid->resize(245, 400);
    auto press = [&](int col, int row, Qt::KeyboardModifiers modifiers) {
        const QPointF at(col * 35 + 10, row * 20 + 10);
        QMouseEvent event(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(grid.get(), &event);
    };
    press(1, 2, Qt::NoModifier);    // Monday 2 March
    press(3, 3, Qt::ShiftModifier); // Wednesday 11 March
    press(3, 0, Qt::NoModifier);    // the month title: ignored
    grid->ApplyEntry(2);            // 祝日
    std::string marked;
    for (int day : {2, 3, 4, 9, 10, 11})
        marked += std::to_string(static_cast<int>(EncodeDate(2020, 3, day))) + "|7\r\n";
    EXPECT_EQ(grid->SaveSpecialDays(), marked);

    grid->LoadSpecialDays(nullptr, nullptr);
    grid->ReadOnly = true;
    press(1, 2, Qt::NoModifier);
    press(3, 3, Qt::ShiftModifier);
    grid->ApplyEntry(2);
    EXPECT_EQ(grid->SaveSpecialDays(), std::to_string(static_cast<int>(EncodeDate(2020, 3, 11))) + "|7\r\n");
}
