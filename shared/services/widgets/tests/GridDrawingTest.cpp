// What the editable grid paints: captions and row numbers in empty fixed cells, multi-line
// captions, the owner's overlay, and column widths dragged by their lines.
#include "shared/services/widgets/MOStringGrid.h"

#include "platform/ui/Snapshot.h"

#include "WidgetTest.h"

namespace {

// Pixels inside a cell that are darker than the cell's face: its text.
int Ink(const QImage &image, const TRect &cell) {
    // The 2-pixel margin keeps the cell's lines and bevels out of the count, so an empty cell
    // gives 0.
    int n = 0;
    for (int y = cell.Top + 2; y < cell.Bottom - 2; ++y)
        for (int x = cell.Left + 2; x < cell.Right - 2; ++x)
            if (qGray(image.pixel(x, y)) < 120)
                ++n;
    return n;
}

// The rows of a cell that hold ink, top and bottom.
std::pair<int, int> InkRows(const QImage &image, const TRect &cell) {
    // Both stay -1 when the cell has no ink, so the difference a caller takes is then 0, the same
    // as for a single inked row.
    int top = -1, bottom = -1;
    for (int y = cell.Top + 1; y < cell.Bottom - 1; ++y)
        for (int x = cell.Left + 2; x < cell.Right - 2; ++x)
            if (qGray(image.pixel(x, y)) < 120) {
                if (top < 0)
                    top = y;
                // Overwritten by each inked row, so the last one remains.
                bottom = y;
                // One dark pixel is enough to count the row.
                break;
            }
    return {top, bottom};
}

TEST(GridDrawing, EmptyFixedCellsShowCaptionsAndRowNumbers) {
    TMOStringGrid grid(nullptr);
    grid.resize(400, 150);
    grid.SetRowCount(6);
    // The baseline: with no caption and no numbering both cells are empty, so the ink found later
    // comes from those two settings.
    QImage plain = RenderWidget(&grid);
    EXPECT_EQ(Ink(plain, grid.CellRect(0, 1)), 0);
    EXPECT_EQ(Ink(plain, grid.CellRect(1, 0)), 0);
    grid.GridColumns()->GetItems(1)->SetCaption("タグ");
    grid.SetFixAutoNum(true);
    QImage numbered = RenderWidget(&grid);
    EXPECT_GT(Ink(numbered, grid.CellRect(1, 0)), 10);
    EXPECT_GT(Ink(numbered, grid.CellRect(0, 1)), 3);
    EXPECT_GT(Ink(numbered, grid.CellRect(0, 5)), 3);
}

TEST(GridDrawing, BackslashNBreaksAFixedCellIntoCentredLines) {
    TMOStringGrid grid(nullptr);
    grid.resize(400, 150);
    // High enough for two lines of text; in a row of the default height of 20 the second line
    // would not fit.
    grid.SetRowHeights(0, 48);
    grid.SetColWidths(1, 90);
    grid.GridColumns()->GetItems(1)->SetCaption("最大値");
    auto [top1, bottom1] = InkRows(RenderWidget(&grid), grid.CellRect(1, 0));
    // In the source this is a backslash followed by the letter n, two characters and not a line
    // feed; the grid itself turns them into the break.
    grid.GridColumns()->GetItems(1)->SetCaption("最大値\\n工学値");
    auto [top2, bottom2] = InkRows(RenderWidget(&grid), grid.CellRect(1, 0));
    int one = bottom1 - top1, two = bottom2 - top2;
    // If one line spans 12 rows, two must span more than 18. A caption drawn without a break would
    // stay near 12 and fail.
    EXPECT_GT(two, one * 3 / 2); // two lines
    TRect cell = grid.CellRect(1, 0);
    // Glyphs do not fill their line evenly, so the middle of the ink may lie up to 3 pixels from
    // the middle of the cell.
    EXPECT_NEAR((top2 + bottom2) / 2.0, (cell.Top + cell.Bottom) / 2.0, 3.0);
}

TEST(GridDrawing, OverlayPaintsLastAndHooksRecolourText) {
    TMOStringGrid grid(nullptr);
    grid.resize(300, 120);
    grid.SetCells(1, 1, "赤い文字");
    int overlays = 0;
    grid.OnCustomOverlay = [&](QObject *sender, TCanvas &canvas) {
        EXPECT_EQ(sender, &grid);
        ++overlays;
        canvas.Brush.Color = clLime;
        canvas.FillRect(Rect(0, 0, 10, 10));
    };
    // Only the first of the two colours is changed, and that alone turns the text red.
    grid.fDoTextColor = [](QObject *, int, int, TColor &cl1, TColor &) { cl1 = clRed; };
    QImage image = RenderWidget(&grid);
    // At least once, because a render may paint more than one time.
    EXPECT_GE(overlays, 1);
    // Lies over the fixed corner cell, so green here means that the overlay was painted after the
    // cells.
    EXPECT_EQ(image.pixelColor(3, 3), QColor(0, 255, 0));
    TRect r = grid.CellRect(1, 1);
    int red = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
            QColor c = image.pixelColor(x, y);
            // The comparison yields 0 or 1, so this counts the solid red pixels.
            red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    EXPECT_GT(red, 5);
}

TEST(GridDrawing, ColumnLinesDragInTheFixedRow) {
    TTestWindow window(400, 150);
    auto *grid = new TMOStringGrid(window.Window());
    grid->setGeometry(0, 0, 400, 150);
    // Column sizing is not among a new grid's options, so it is added to them.
    grid->SetOptions(grid->Options() | goColSizing);
    window.Activate();
    TRect head = grid->CellRect(1, 0);
    // Right is the first pixel past the cell, which is where the line to be dragged lies.
    QPoint line(head.Right, head.Top + 5);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, line);
    QTest::mouseMove(grid->viewport(), line + QPoint(30, 0));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, line + QPoint(30, 0));
    // The width grows by exactly the distance dragged: 64 + 30 = 94.
    EXPECT_EQ(grid->ColWidths(1), 64 + 30);
    // Not in a data row, and not without the option.
    TRect data = grid->CellRect(2, 1);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, QPoint(data.Right, data.Top + 5));
    QTest::mouseMove(grid->viewport(), QPoint(data.Right + 20, data.Top + 5));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, QPoint(data.Right + 20, data.Top + 5));
    EXPECT_EQ(grid->ColWidths(2), 64);
}

TEST(GridDrawing, EditorHooksAreCopiedWhenItIsMade) {
    TTestWindow window(400, 150);
    auto *grid = new TMOStringGrid(window.Window());
    grid->setGeometry(0, 0, 400, 120);
    // Sits below the 120-pixel grid and gives the focus somewhere to go, which is what sets off
    // fDoKillFocus.
    auto *other = new QLineEdit(window.Window());
    other->move(0, 125);
    int changes = 0, kills = 0;
    // Both hooks must be in place before the cell is first edited, since the editor takes its
    // copies when it is made.
    grid->fDoOnChange = [&](QObject *) { ++changes; };
    grid->fDoKillFocus = [&](QObject *sender) {
        EXPECT_EQ(sender, grid);
        ++kills;
    };
    window.Activate();
    grid->setFocus();
    grid->FocusCell(1, 1);
    TypeText("ab");
    // One change for each character typed.
    EXPECT_EQ(changes, 2);
    other->setFocus();
    // The hook is handed the grid as its sender, not the editor that lost the focus.
    EXPECT_EQ(kills, 1);
    // Set later, a hook does not reach the editor that exists.
    grid->fDoOnChange = nullptr;
    grid->setFocus();
    grid->ShowEditor();
    TypeText("c");
    // The count rises from 2 to 3 although the grid's hook is now empty, because the editor still
    // calls its own copy.
    EXPECT_EQ(changes, 3);
}

} // namespace
