// The chart's buttons and panels as its commands drive them: picture buttons inside an MDI
// child (made once, mirroring the chart's own buttons), the legend grid's switch box and
// caption column, and the picture and print commands.
#include "platform/ui/Clipboard.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Timer.h"
#include "shared/services/widgets/KBmpButton.h"
#include "testing/TempFolder.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvGrid.h"
#include "trend/control/commands/KvBitmapButtons.h"
#include "trend/control/commands/KvChartGlyphs.h"
#include "trend/control/commands/KvChartPicture.h"
#include "trend/control/commands/KvTrendCommands.h"
#include "trend/control/data/KvChartData.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Counts picture buttons at any depth below the chart. The chart's own buttons are not of this
// type, so a chart without faces gives 0.
int Faces(QWidget &chart) {
    return int(chart.findChildren<TKBmpButton *>().size());
}

// Drives the in-place step twice on a chart in an MDI child, then checks that a face mirrors its
// button in both directions: a click on the face acts on the button, and a change to the button
// shows on the face.
TEST(ChartButtons, InsideAnMdiChildTheButtonsGetPictureFacesOnce) {
    QMdiArea area;
    area.resize(1100, 700);
    // Made on the heap because the MDI area takes ownership through its subwindow. The commands
    // are declared after the area, so they are destroyed first, while the chart they refer to
    // still exists.
    auto *chart = new TKvChart();
    TKvTrendCommands commands(*chart, nullptr);
    QMdiSubWindow *child = area.addSubWindow(chart);
    child->resize(1050, 650);
    area.show();
    QApplication::processEvents();

    // Constructing the commands installed this hook. It is called here as a host would call it;
    // the second pass below calls OnInplace directly.
    ASSERT_TRUE(KvInplaceHook());
    KvInplaceHook()(chart);
    EXPECT_EQ(commands.Buttons->fMdiChild, 2);
    // 12 ranges, 3 comparison, now, jump, 3 file buttons, FTP, Edit, Save, 12 scale, 4 moves.
    EXPECT_EQ(Faces(*chart), 39);
    // A second pass must find the existing faces. If it made new ones, the count would go from 39
    // to 78.
    commands.OnInplace(chart);
    EXPECT_EQ(Faces(*chart), 39);

    // A face stands where its button is, shows its caption and clicks it.
    TSpeedButton *range = chart->m_XRanges[0].button;
    TKBmpButton *face = commands.Buttons->FaceOf(range);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->geometry(), range->geometry());
    EXPECT_EQ(face->text(), range->text());
    // isHidden reads the widget's own flag, so the comparison does not depend on whether a parent
    // panel is showing.
    EXPECT_EQ(face->isHidden(), range->isHidden());
    EXPECT_EQ(face->GroupIndex(), range->GroupIndex());
    face->click();
    // The click went through the face to the range button, which set the chart's range in
    // milliseconds. The cast makes the product 64-bit: from 2,147,484 seconds on it would no
    // longer fit a 32-bit int.
    EXPECT_EQ(chart->FXValueRange64, std::int64_t(chart->m_BtRange[0]) * 1000);
    EXPECT_TRUE(range->Down() && face->Down());
    // The range buttons exclude each other, so the face of the twelfth has to be up while the
    // first is down.
    EXPECT_FALSE(commands.Buttons->FaceOf(chart->m_XRanges[11].button)->Down());
    // The chart's own layout moves and hides its buttons; the faces follow.
    range->move(range->x() + 7, range->y());
    // No events are processed between the move and this check, so the face must follow at once and
    // not on a later layout pass.
    EXPECT_EQ(face->geometry(), range->geometry());
    range->hide();
    EXPECT_TRUE(face->isHidden());
    range->show();
    EXPECT_FALSE(face->isHidden());
    // The pictures went onto the faces.
    EXPECT_EQ(commands.Buttons->FaceOf(chart->fXNowBtn)->PictureCount(), 1);
    EXPECT_EQ(commands.Buttons->FaceOf(chart->FEditBtn)->PictureCount(), 1);
    EXPECT_EQ(commands.Buttons->FaceOf(chart->fXDiffBtn[2])->PictureCount(), 1);
    EXPECT_EQ(commands.Buttons->FaceOf(chart->fVBtns[9])->PictureCount(), 0); // panel mode 0

    TTempFolder folder;
    RenderWidgetToPng(&area, folder.File("KvChartBitmapButtons.png"));
    // With KV_UI_SNAPSHOTS set, the picture is also kept in that directory. The directory must
    // already exist, because copy_file creates none and throws on failure.
    if (const char *keep = std::getenv("KV_UI_SNAPSHOTS"))
        std::filesystem::copy_file(folder.File("KvChartBitmapButtons.png"),
                                   std::filesystem::path(keep) / "KvChartBitmapButtons.png",
                                   std::filesystem::copy_options::overwrite_existing);
    EXPECT_TRUE(std::filesystem::file_size(folder.File("KvChartBitmapButtons.png")) > 0);
}

// The pictures of the scale buttons depend on the panel mode: button 9 has none in mode 0 but gets
// one in mode 1.
TEST(ChartButtons, TheCompactPanelsScaleButtonsGetPictures) {
    QMdiArea area;
    auto *chart = new TKvChart();
    // Set before the commands are built and before the in-place call, so both see the compact
    // panel.
    chart->fPanelMode = 1;
    TKvTrendCommands commands(*chart, nullptr);
    area.addSubWindow(chart)->resize(1100, 600);
    area.show();
    QApplication::processEvents();
    commands.OnInplace(chart);
    for (int k : {7, 9, 10, 11})
        EXPECT_EQ(commands.Buttons->FaceOf(chart->fVBtns[size_t(k)])->PictureCount(), 1) << k;
    // Button 8 is the exception among 7 to 11 and stays without a picture in this mode too.
    EXPECT_EQ(commands.Buttons->FaceOf(chart->fVBtns[8])->PictureCount(), 0);
}

// A top-level chart has no MDI parent, so the in-place step makes no faces and leaves fMdiChild at
// 0.
TEST(ChartButtons, OutsideAnMdiChildTheButtonsStay) {
    TKvChart chart;
    chart.resize(900, 600);
    TKvTrendCommands commands(chart, nullptr);
    chart.show();
    QApplication::processEvents();
    commands.OnInplace(&chart);
    EXPECT_EQ(commands.Buttons->fMdiChild, 0);
    EXPECT_EQ(Faces(chart), 0);
    // Pictures load onto plain buttons as well.
    EXPECT_TRUE(commands.Buttons->LoadGlyph(chart.FSaveBtn, "SAVE"));
    EXPECT_FALSE(chart.FSaveBtn->icon().isNull());
    // An unknown picture name is answered with false, not with an exception.
    EXPECT_FALSE(LoadChartGlyph(chart.FSaveBtn, "NOSUCH"));
    for (const char *name :
         {"Bitmap1", "PEN", "SAVE", "MELDL", "Bitmap5", "Bitmap6", "Bitmap7", "Bitmap9", "Bitmap10", "Bitmap11"})
        EXPECT_EQ(ChartGlyph(name).size(), QSize(16, 16)) << name;
}

// There is one hook for the whole process and the commands built last own it. Destroying older
// commands must not clear it, while destroying the owner must, or the hook would call into a dead
// object.
TEST(ChartButtons, TheLastChartTakesTheInplaceHook) {
    TKvChart first, second;
    auto a = std::make_unique<TKvTrendCommands>(first, nullptr);
    {
        TKvTrendCommands b(second, nullptr);
        a.reset(); // the first chart's commands leave the second's hook in place
        EXPECT_TRUE(KvInplaceHook());
    }
    EXPECT_FALSE(KvInplaceHook());
}

// Visible puts a pen in the legend and fbVisible is its switch. With pens 2 and 5 listed, row 0 is
// the header, row 1 is pen 2, row 2 is pen 5 and the last row is the box for all pens.
TEST(ChartButtons, TheSwitchBoxTogglesThePenOfItsRow) {
    TKvChart chart;
    chart.resize(1000, 600);
    TKvTrendCommands commands(chart, nullptr);
    chart.FbSeriesSwitch = true;
    chart.show();
    QApplication::processEvents();
    for (int n = 1; n <= KvPenCount; ++n)
        chart.SeriesAttribute[n].Visible = n == 2 || n == 5;
    // Pen 1 is off and not listed, so it would reveal an all-pens press that reached beyond the
    // legend.
    chart.SeriesAttribute[1].fbVisible = false;
    // Has to follow the changes to Visible, so that the rows match the two listed pens.
    chart.UpdateDigitalGrid();
    TKvGrid &grid = *chart.FGrid;
    ASSERT_GE(grid.RowCount(), 3);
    auto press = [&](int row) {
        // Column 2 holds the switch box at its left end; 6 pixels in and half way down the row
        // lands on it.
        TRect cell = grid.CellRect(2, row);
        QPointF at(cell.Left + 6, (cell.Top + cell.Bottom) / 2);
        QMouseEvent down(QEvent::MouseButtonPress, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &down);
        // The button state of a release is the one after the event, hence NoButton here.
        QMouseEvent up(QEvent::MouseButtonRelease, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &up);
    };
    ASSERT_TRUE(chart.SeriesAttribute[5].fbVisible);
    press(2);
    EXPECT_FALSE(chart.SeriesAttribute[5].fbVisible);
    EXPECT_TRUE(chart.SeriesAttribute[2].fbVisible);
    // One pen switched off is enough to clear the all-pens flag.
    EXPECT_FALSE(chart.FbAllVisible);
    press(2);
    EXPECT_TRUE(chart.SeriesAttribute[5].fbVisible);
    // The all-pens box sets the listed pens only.
    const int all = grid.RowCount() - 1;
    press(all);
    EXPECT_TRUE(chart.FbAllVisible);
    EXPECT_TRUE(chart.SeriesAttribute[2].fbVisible && chart.SeriesAttribute[5].fbVisible);
    EXPECT_FALSE(chart.SeriesAttribute[1].fbVisible);
    // The second press on the box switches the listed pens off again.
    press(all);
    EXPECT_FALSE(chart.SeriesAttribute[2].fbVisible || chart.SeriesAttribute[5].fbVisible);
}

TEST(ChartButtons, TheCaptionColumnIsSizedFromTheHeader) {
    TKvChart chart;
    chart.resize(1000, 600);
    TKvTrendCommands commands(chart, nullptr);
    chart.show();
    QApplication::processEvents();
    TKvGrid &grid = *chart.FGrid;
    // Both are read before the drag, since the drag changes them.
    const int edge = grid.CellRect(2, 0).Right, width = grid.ColWidths(2);
    const int y = grid.RowHeights(0) / 2;
    auto send = [&](QEvent::Type type, int x, Qt::MouseButtons buttons) {
        QPointF at(x, y);
        QMouseEvent event(type, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &event);
    };
    // The press must land on the header row just inside the column's right edge to take hold of
    // it.
    send(QEvent::MouseButtonPress, edge - 1, Qt::LeftButton);
    send(QEvent::MouseMove, edge + 40, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, edge + 40, Qt::NoButton);
    // The pointer travels 41 pixels, from edge - 1 to edge + 40, but the column grows by 40: the
    // new width comes from where the pointer is, not from how far it moved.
    EXPECT_EQ(grid.ColWidths(2), width + 40); // the edge follows the pointer
    EXPECT_EQ(chart.FGrid->ColWidths(3), chart.FGrid->ColWidths(4)); // the value columns keep their width
}

TEST(ChartButtons, PictureCommandsNeedAPaintedChart) {
    TKvChart chart;
    TKvChartData data(chart);
    TKvTrendCommands commands(chart, &data);
    EXPECT_EQ(GetBMP(chart), nullptr);
    // The clipboard is shared, so a picture already on it would spoil the check below.
    Clipboard().Clear();
    CopyBMP(chart);
    EXPECT_FALSE(Clipboard().HasFormat(CF_BITMAP));

    chart.resize(800, 500);
    chart.show();
    QApplication::processEvents();
    // Painting creates fBmp, the buffer that the picture commands copy from.
    chart.PaintGraph(nullptr);
    ASSERT_TRUE(chart.fBmp);
    // The caller owns the returned copy, which has the size of the plot area and not of the whole
    // chart.
    std::unique_ptr<TBitmap> copy = GetBMP(chart);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Width(), chart.FGrap->width());
    EXPECT_EQ(copy->Height(), chart.FGrap->height());
    // The copy-picture button goes through the file commands.
    ASSERT_TRUE(chart.FHooks.FileCommand);
    chart.FHooks.FileCommand(chart, 2);
    TBitmap pasted;
    ASSERT_TRUE(Clipboard().GetBitmap(pasted));
    EXPECT_EQ(pasted.Width(), chart.fBmp->Width());

    // The print follows the menu half a second later.
    ASSERT_TRUE(chart.FHooks.PrintChart);
    // This only starts the timer. The test ends without processing events again, so nothing is
    // printed.
    chart.FHooks.PrintChart(chart);
    ASSERT_TRUE(commands.fPrintTimer);
    EXPECT_TRUE(commands.fPrintTimer->Enabled());
    EXPECT_EQ(commands.fPrintTimer->Interval(), 500);
}

} // namespace

TEST(ChartButtons, TheHideButtonTogglesTheControllerAtThePanelModesHeight) {
    // Panel modes 1 and 2 give the small controller, mode 0 the full one; mode 2 has no hide
    // button and keeps the controller hidden, but its height is still the small one.
    for (auto [mode, height] : {std::pair{0, 100}, std::pair{1, 40}, std::pair{2, 40}}) {
        // Each mode gets a fresh chart, and no commands are needed because the hide button is the
        // chart's own.
        TKvChart chart;
        chart.resize(1000, 600);
        chart.show();
        QApplication::processEvents();
        chart.fPanelMode = mode;
        const bool shown = chart.FbController;
        // click() also works on a button that is not showing, which lets mode 2 be checked.
        chart.FHideBtn->click();
        EXPECT_EQ(chart.FPanelB->height(), height) << "mode " << mode;
        if (mode == 2)
            continue;
        EXPECT_EQ(chart.FbController, !shown);
        // isVisible is true only when the parents are showing too, so the chart had to be shown
        // first.
        EXPECT_EQ(chart.FPanelB->isVisible(), !shown);
        chart.FHideBtn->click();
        EXPECT_EQ(chart.FbController, shown);
        EXPECT_EQ(chart.FPanelB->isVisible(), shown);
        EXPECT_EQ(chart.FPanelB->height(), height) << "mode " << mode;
    }
}
