// The time-bar grid: its time scale, spans made by dragging, the clipboard text, display
// settings, and a picture of it.
#include "schedule/scheduler/forms/TimeBarGrid.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/StdCtrls.h"
#include "schedule/scheduler/forms/TimeDialogs.h"
#include "schedule/scheduler/model/ColorText.h"
#include "shared/services/widgets/SpinHexEdit.h"
#include "testing/TempFolder.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace scheduler;

namespace {

// Rows of the grid count from 1 because row 0 holds the time scale, so day[0] is row 1 and day[1]
// is row 2. Row 1 has a span 07:00-18:00 (420 to 1080 minutes) and a kind 2 point at 12:00 (720).
// Row 2 has no list at all, which is a different state from an empty list; several tests check
// that an action gives it one.
TDaySchedule Day() {
    return {{"G1", TScheList{{0, tkSpan, 420, 1080, {}}, {0, 2, 720, 0, {}}}}, {"G2", std::nullopt}};
}

} // namespace

TEST(TimeBarGrid, TimeScale) {
    TKGanttGrid grid(nullptr);
    // The width is the sum of the name column (150), the bar column (975) and the gutter to its
    // right (26). The pixel and minute figures in these tests hold only at this width, because the
    // scale follows the bar column.
    grid.resize(150 + 975 + 26, 300);
    ASSERT_EQ(grid.CellRect(1, 0).width(), 975);
    // The bare proportion 390 * 975 / 1440 gives 264.06, so 265 pins the scale's own offset and
    // rounding as well.
    EXPECT_EQ(grid.TimeToX(390), 265);
    int left = grid.CellRect(1, 0).left();
    // TimeToX gives an offset within the bar cell, while XToTime takes an x of the whole grid, so
    // the cell's left edge has to be added. The first few pixels still read as minute 0.
    EXPECT_EQ(grid.XToTime(left + 5, false), 0);
    // An x far beyond the cell is clamped. The flag decides whether 24:00 may come out: with true
    // the limit is 1440, with false it is 1439, the last minute of the day.
    EXPECT_EQ(grid.XToTime(left + 2000, true), 1440);
    EXPECT_EQ(grid.XToTime(left + 2000, false), 1439);
}

TEST(TimeBarGrid, DraggingCreatesAnOrderedSpanRoundedToFiveMinutes) {
    TDialogDriver::Clear();
    TKGanttGrid grid(nullptr);
    grid.resize(150 + 975 + 26, 300);
    TDaySchedule day = Day();
    // The grid gets a pointer and writes its edits into this variable, which is why the checks
    // below read day and not the grid.
    grid.SetPatterns(&day);
    int left = grid.CellRect(1, 0).left();
    auto xOf = [&](int minutes) { return left + grid.TimeToX(minutes); };
    int proposedStart = -1, proposedEnd = -1;
    // The reply has to be registered before the call that opens the dialog. It notes the times the
    // dialog proposes, then accepts them unchanged with Button1.
    TDialogDriver::Expect<TDialogEdit2>([&](TDialogEdit2 &d) {
        proposedStart = d.SpinEdit1->Value() * 60 + d.SpinEdit2->Value();
        proposedEnd = d.SpinHexEdit1->Value() * 60 + d.SpinHexEdit2->Value();
        d.Button1->click();
    });
    // The drag runs backwards, from 08:58 to 07:02, so the ends must be swapped. Both are then cut
    // down to a multiple of five: 422 becomes 420 and 538 becomes 535, not the nearer 540.
    grid.CreateSpanFromDrag(2, xOf(8 * 60 + 58), xOf(7 * 60 + 2));
    EXPECT_EQ(proposedStart, 420);
    EXPECT_EQ(proposedEnd, 535);
    ASSERT_TRUE(day[1].Items);
    // The first field of an item the grid has written is its row, here 2; items that came in with
    // the day keep their 0.
    EXPECT_EQ(*day[1].Items, (TScheList{{2, tkSpan, 420, 535, {}}}));
    EXPECT_TRUE(TDialogDriver::Failures().empty());
}

// A press released within 300 ms is a click, however far the mouse went; one held longer is a drag.
TEST(TimeBarGrid, OnlyAPressHeldPast299MsMakesASpan) {
    struct {
        qint64 Held;
        bool Span;
    } cases[] = {{299, false}, {300, true}};
    for (const auto &c : cases) {
        TDialogDriver::Clear();
        TKGanttGrid grid(nullptr);
        grid.resize(150 + 975 + 26, 300);
        TDaySchedule day = Day();
        grid.SetPatterns(&day);
        qint64 now = 5000;
        // The grid reads its clock through this hook, and the lambda holds a reference to now, so
        // raising now between two events is what makes the press last. No real time passes.
        grid.TickCount = [&now] { return now; };
        const QRect cell = grid.CellRect(1, 2);
        auto send = [&](QEvent::Type type, int minutes) {
            const QPointF at(cell.left() + grid.TimeToX(minutes), cell.top() + 5);
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            // The move and the release report no button as held, so the grid has to remember the
            // press itself.
            QMouseEvent event(type, at, at, button,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&grid, &event);
        };
        // A dialog is expected just in the 300 ms case; the click must leave row 2 without a list
        // and open nothing.
        if (c.Span)
            TDialogDriver::Expect<TDialogEdit2>([](TDialogEdit2 &d) { d.Button1->click(); });
        send(QEvent::MouseButtonPress, 8 * 60);
        now += c.Held;
        send(QEvent::MouseMove, 10 * 60);
        send(QEvent::MouseButtonRelease, 10 * 60);
        EXPECT_EQ(day[1].Items.has_value(), c.Span) << c.Held;
        if (c.Span) {
            EXPECT_EQ(*day[1].Items, (TScheList{{2, tkSpan, 480, 600, {}}}));
        }
        EXPECT_TRUE(TDialogDriver::Failures().empty()) << c.Held;
    }
}

TEST(TimeBarGrid, ClipboardTextCopiedAndPasted) {
    TKGanttGrid grid(nullptr);
    TDaySchedule day = Day();
    grid.SetPatterns(&day);
    std::string text = grid.CopyText(1);
    EXPECT_EQ(text, "KvSCHEDULER\r\nBAR\t07:00\t18:00\r\nPT2\t12:00\r\n");
    // The text ends in lines that must be skipped without spoiling the rest: a word that is no
    // item, a point kind outside P1 to P4, and a BAR with a start but no end. The command at 06:05
    // (365) stays last although it is the earliest, so a paste keeps the order of the lines.
    grid.Paste(2, text + "junk\r\nCM:open\t06:05\r\nPT9\t01:00\r\nBAR\t01:00\r\n");
    ASSERT_TRUE(day[1].Items);
    EXPECT_EQ(*day[1].Items,
              (TScheList{{2, tkSpan, 420, 1080, {}}, {2, 2, 720, 0, {}}, {2, tkCommand, 365, 0, "open"}}));
}

TEST(TimeBarGrid, DisplaySettingsAndTheirErrors) {
    TKGanttGrid grid(nullptr);
    std::string text =
        "DispGBackColor|clWhite\r\nChartColor1|0x0000FF|0xC0C0FF|0x646464|0x000000\r\n"
        "ChartColor3|0x1|0x2|0x3|0x4\r\nChartColor2|bad|0x2|0x3|0x4\r\nStateColor1|自動|0xFFFFFF|0x00FF00\r\n";
    // The chart colour sets must arrive in the order 1, 2, 3. An unreadable set is dropped
    // quietly, unlike the single colour further down, whose bad value throws.
    grid.LoadDisplaySettings(&text);
    EXPECT_EQ(grid.DispGBackColor, 0xFFFFFF);
    EXPECT_EQ(grid.ColorSets[0].Face, 0x0000FF);
    EXPECT_FALSE(grid.ColorSets[1].Face); // set 3 came out of order, set 2 did not read
    EXPECT_EQ(grid.StateEntries[0].Name, "自動");
    std::string bad = "Disp1hLineColor|nonsense\r\n";
    EXPECT_THROW(grid.LoadDisplaySettings(&bad), EColorError);
    // Loading null goes back to the defaults, clearing the colour sets and state names of the
    // earlier load.
    grid.LoadDisplaySettings(nullptr);
    EXPECT_FALSE(grid.ColorSets[0].Face);
    EXPECT_EQ(grid.StateEntries[0].Name, "");
}

TEST(TimeBarGrid, PictureOfADay) {
    TTempFolder temp;
    TKGanttGrid grid(nullptr);
    // The height is 32 for the scale row plus 60 for each of the two rows, so row 1 begins at y
    // 32.
    grid.resize(1151, 152);
    TDaySchedule day = Day();
    (*day[0].Items).push_back({0, tkCommand, 1200, 0, "消灯"});
    std::string settings = "DispGBackColor|0xE6E6E6\r\nDispGTitleColor|clBtnFace\r\nDisp1hLineColor|0x808080\r\n";
    grid.LoadDisplaySettings(&settings);
    grid.SetPatterns(&day, nullptr);
    std::string png = temp.File("grid.png");
    RenderWidgetToPng(&grid, png);
    QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.width(), 1151);
    int left = grid.CellRect(1, 1).left();
    // The span's face between 07:00 and 18:00 of row 1, the background before it.
    EXPECT_EQ(image.pixelColor(left + grid.TimeToX(600), 32 + 24).red(), 255);
    // Minute 200 is 03:20, well before the span starts at 07:00.
    EXPECT_EQ(image.pixelColor(left + grid.TimeToX(200), 32 + 24), QColor(0xE6, 0xE6, 0xE6));
    // The hints follow the items of the day in order, and the row without a list adds none.
    ASSERT_EQ(grid.Hints().size(), 3u);
    EXPECT_EQ(grid.Hints()[0].Text, "ON 07:00 OFF 18:00");
    EXPECT_EQ(grid.Hints()[1].Text, "P2 12:00");
    EXPECT_EQ(grid.Hints()[2].Text, "20:00 消灯");
}

TEST(TimeBarGrid, BarsTakeTheirColourSetsWithTheOnOffColourSwitchOnOrOff) {
    TTempFolder temp;
    std::string settings = "DispGBackColor|0xE6E6E6\r\nChartColor1|0x00FF00|0xC0FFC0|0x646464|0x000000\r\n";
    // Each call builds a new grid, so the two pictures can differ only through the colour switch.
    auto render = [&](bool onOff, const std::string &file) {
        TKGanttGrid grid(nullptr);
        grid.resize(1151, 152);
        TDaySchedule day = Day();
        grid.LoadDisplaySettings(&settings);
        grid.OnOffColors = onOff;
        grid.SetPatterns(&day, nullptr);
        std::string png = temp.File(file);
        RenderWidgetToPng(&grid, png);
        return std::make_pair(QImage(QString::fromStdString(png)), grid.CellRect(1, 1));
    };
    auto [off, cell] = render(false, "off.png");
    auto [on, cellOn] = render(true, "on.png");
    // One cell rectangle serves to find the pixels in both pictures, so the two must agree first.
    ASSERT_EQ(cell, cellOn);
    // The span 07:00-18:00 of row 1: its face near the bottom is set 1's green face, its
    // shadow below it set 1's border; the P2 point keeps its kind's default grey.
    TKGanttGrid scale(nullptr);
    // This grid is not drawn; it only converts minutes to x, and must have the width of the drawn
    // ones for its answers to fit them.
    scale.resize(1151, 152);
    // The cell is split at half its height: spans lie above the middle, points and commands below
    // it.
    int x = cell.left() + scale.TimeToX(600), bottom = cell.top() + cell.height() / 2;
    for (const QImage *image : {&off, &on}) {
        QColor face = image->pixelColor(x, bottom - 1);
        EXPECT_LT(face.red(), 40);
        EXPECT_GT(face.green(), 200);
        EXPECT_EQ(image->pixelColor(x, bottom + 2), QColor(0x64, 0x64, 0x64));
        QColor point = image->pixelColor(cell.left() + scale.TimeToX(720) + 30, bottom + 6 + 18);
        EXPECT_EQ(point.red(), point.blue());
        EXPECT_GT(point.red(), 150);
        // Outside the cells the grid shows its background colour, black until the settings give one.
        EXPECT_EQ(image->pixelColor(1140, 100), QColor(0, 0, 0));
    }
    // The whole pictures must match, not just the pixels sampled above.
    EXPECT_EQ(off, on);
}

TEST(TimeBarGrid, MovingOverAnItemShowsItsHint) {
    TTempFolder temp;
    TKGanttGrid grid(nullptr);
    grid.resize(1151, 152);
    TDaySchedule day = Day();
    grid.SetPatterns(&day, nullptr);
    // The picture is not looked at. The render makes the grid paint its items before the mouse
    // moves over them.
    RenderWidgetToPng(&grid, temp.File("grid.png"));
    QRect cell = grid.CellRect(1, 1);
    auto move = [&](int x, int y) {
        QMouseEvent event(QEvent::MouseMove, QPointF(x, y), QPointF(x, y), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&grid, &event);
    };
    move(cell.left() + grid.TimeToX(600), cell.top() + 10);
    EXPECT_EQ(grid.toolTip(), "ON 07:00 OFF 18:00");
    // 12:00 also lies within the span 07:00-18:00, so it is the height that picks the item: 12
    // pixels below the middle is the point's half.
    move(cell.left() + grid.TimeToX(720) + 10, cell.top() + cell.height() / 2 + 12);
    EXPECT_EQ(grid.toolTip(), "P2 12:00");
    // Leaving the items must clear the tool tip, which still holds the last hint.
    move(cell.left() + grid.TimeToX(200), cell.top() + 10);
    EXPECT_TRUE(grid.toolTip().isEmpty());
}

// The context menu of a row: its entries, a point added where the menu was opened, items edited
// or deleted through the time dialogs, and cut and paste between rows.
TEST(TimeBarGrid, ContextMenuAddsEditsDeletesAndMovesItems) {
    TDialogDriver::Clear();
    TKGanttGrid grid(nullptr);
    grid.resize(150 + 975 + 26, 300);
    TDaySchedule day = Day();
    day[0].Items->push_back({0, tkCommand, 1200, 0, "消灯"});
    grid.SetPatterns(&day);
    auto texts = [](QMenu *menu) {
        QStringList list;
        for (QAction *action : menu->actions())
            list << action->text();
        return list;
    };
    int left = grid.CellRect(1, 0).left();
    QPointF at(left + grid.TimeToX(9 * 60 + 57), 32 + 30);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    // The right press fixes the row and the time the menu works on: y 62 lies in row 1 and the x
    // stands for 09:57.
    QApplication::sendEvent(&grid, &press);
    Clipboard().SetAsText("not a schedule");
    // The entries and their enabled state reflect the row and clipboard at the moment of building,
    // so the menu is built anew after each change below.
    QMenu *menu = grid.BuildMenu();
    ASSERT_NE(menu, nullptr);
    QList<QAction *> actions = menu->actions();
    ASSERT_EQ(actions.size(), 6);
    EXPECT_EQ(texts(actions[0]->menu()), QStringList({"&1) 07:00 - 18:00", "&2) P2[12:00]", "&3) 20:00 消灯"}));
    EXPECT_EQ(texts(actions[1]->menu()), QStringList({"P1", "P2", "P3", "P4"}));
    EXPECT_TRUE(actions[3]->isEnabled());  // cut
    EXPECT_FALSE(actions[5]->isEnabled()); // paste: the clipboard holds no schedule

    int proposed = -1;
    TDialogDriver::Expect<TDialogEdit1>([&](TDialogEdit1 &d) {
        proposed = d.SpinEdit1->Value() * 60 + d.SpinEdit2->Value();
        d.Button1->click();
    });
    actions[1]->menu()->actions()[2]->trigger(); // Add P3 at 09:57: 10:00
    // The menu rounds 597 to 600, where the drag's cutting down to five minutes would give 595.
    EXPECT_EQ(proposed, 600);
    EXPECT_EQ(*day[0].Items, (TScheList{{0, tkSpan, 420, 1080, {}},
                                        {1, 3, 600, 0, {}},
                                        {0, 2, 720, 0, {}},
                                        {0, tkCommand, 1200, 0, "消灯"}}));

    TDialogDriver::Expect<TDialogEdit1>([](TDialogEdit1 &d) {
        d.SpinEdit1->SetValue(5);
        d.SpinEdit2->SetValue(0);
        d.Button1->click();
    });
    // The row counts from 1 but the item from 0, in the current order. After the add, P2 is item
    // 2; once moved to 05:00 it sorts to the front and the span becomes item 1, which the next
    // call deletes.
    grid.EditItem(1, 2); // P2 moved to 05:00 goes first
    TDialogDriver::Expect<TDialogEdit2>([](TDialogEdit2 &d) { d.Button3->click(); });
    grid.EditItem(1, 1); // the span deleted
    TDialogDriver::Expect<TDialogEdit2>([](TDialogEdit2 &d) { d.reject(); });
    grid.CreateSpanFromDrag(1, left + grid.TimeToX(60), left + grid.TimeToX(120)); // cancelled: nothing added
    EXPECT_EQ(*day[0].Items,
              (TScheList{{1, 2, 300, 0, {}}, {1, 3, 600, 0, {}}, {0, tkCommand, 1200, 0, "消灯"}}));

    menu = grid.BuildMenu();
    menu->actions()[3]->trigger(); // cut
    // Cutting leaves an empty list, not a row without one.
    EXPECT_TRUE(day[0].Items->empty());
    EXPECT_EQ(Clipboard().AsText(), "KvSCHEDULER\r\nPT2\t05:00\r\nPT3\t10:00\r\nCM:消灯\t20:00\r\n");
    menu = grid.BuildMenu();
    EXPECT_EQ(texts(menu).first(), "Add"); // no items: no Edit entry
    // Without the Edit entry the others move up by one: cut is now at 2 and paste at 4.
    EXPECT_FALSE(menu->actions()[2]->isEnabled());
    grid.SetRow(2);
    menu = grid.BuildMenu();
    ASSERT_TRUE(menu->actions()[4]->isEnabled());
    menu->actions()[4]->trigger(); // paste into the row that had no list
    ASSERT_TRUE(day[1].Items);
    EXPECT_EQ(*day[1].Items,
              (TScheList{{2, 2, 300, 0, {}}, {2, 3, 600, 0, {}}, {2, tkCommand, 1200, 0, "消灯"}}));

    grid.PatternMode = false;
    // Row 2 has items again, so Add is back at index 1. Outside pattern mode it offers a single
    // dialog entry in place of P1 to P4.
    EXPECT_EQ(texts(grid.BuildMenu()->actions()[1]->menu()), QStringList({"設定ダイアログ"}));
    EXPECT_TRUE(TDialogDriver::Failures().empty());
}

// An item at either end of the day draws inside its bar cell: a point or command at 23:59 or
// 24:00 is cut at the cell's right edge, and the gutter right of the bar column (and the scale's
// "24") keeps the grid's own colour. The part of the item inside the cell is still drawn.
TEST(TimeBarGrid, ItemsAtTheEndsOfTheDayStayInsideTheirCell) {
    const struct {
        const char *Name;
        TTimeItem1 Item;
        int DrawnAt; // a minute whose x lies on the item's face, inside the cell
    } cases[] = {
        {"P1 00:00", {0, 1, 0, 0, {}}, 0},
        {"P1 23:59", {0, 1, 1439, 0, {}}, 1439},
        {"P4 24:00", {0, 4, 1440, 0, {}}, 1440},
        {"span 00:00-24:00", {0, tkSpan, 0, 1440, {}}, 720},
        {"span 23:59-24:00", {0, tkSpan, 1439, 1440, {}}, 1439},
        {"span 24:00-24:00", {0, tkSpan, 1440, 1440, {}}, 1440},
        {"command 00:00", {0, tkCommand, 0, 0, "全館消灯 long command text"}, 0},
        {"command 23:59", {0, tkCommand, 1439, 1439, "全館消灯 long command text"}, 1439},
    };
    TTempFolder temp;
    // Magenta stands for the grid's own colour because the items do not use it, so even one pixel
    // drawn outside the cell shows up in the count.
    const std::string settings = "DispBackColor|0xFF00FF\r\nDispGBackColor|0xE6E6E6\r\n";
    for (const auto &c : cases) {
        TKGanttGrid grid(nullptr);
        grid.resize(150 + 975 + 26, 32 + 60);
        grid.LoadDisplaySettings(&settings);
        TDaySchedule day = {{"G1", TScheList{c.Item}}};
        grid.SetPatterns(&day);
        const std::string png = temp.File("end.png");
        RenderWidgetToPng(&grid, png);
        const QImage image(QString::fromStdString(png));
        const QRect cell = grid.CellRect(1, 1);
        // This proves the gutter is 26 pixels wide, so the loop below cannot pass by checking
        // nothing. QRect::right() is the last pixel inside the cell, hence the + 1.
        ASSERT_EQ(cell.right() + 1 + 26, image.width()) << c.Name;
        const QColor back(0xFF, 0x00, 0xFF);
        int stray = 0;
        for (int x = cell.right() + 1; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                stray += image.pixelColor(x, y) != back;
        EXPECT_EQ(stray, 0) << c.Name;
        const bool point = c.Item.Kind != tkSpan;
        // Points and commands are sampled in the lower half of the cell, spans near its top, where
        // each kind has its face.
        const int y = point ? cell.top() + cell.height() / 2 + 6 + 10 : cell.top() + 10;
        EXPECT_NE(image.pixelColor(cell.left() + grid.TimeToX(c.DrawnAt) + 1, y), QColor(0xE6, 0xE6, 0xE6))
            << c.Name;
    }
}
