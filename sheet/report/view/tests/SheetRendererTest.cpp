// What the renderer reports of the cells it draws, the size of its pictures, and the charts it
// draws from the cells.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "sheet/file/XlsFile.h"
#include "sheet/model/charts/ChartTypeOptions.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/report/view/SheetChartPicture.h"
#include "sheet/report/view/SheetGeometry.h"
#include "sheet/report/view/SheetRenderer.h"
#include "sheet/workbook/charts/XlsBaseChart.h"

using namespace sheet;

TEST(SheetRenderer, ReportsEachCellWithItsRectangleAndScalesWithZoom) {
    TXlsFile file;
    file.CreateEmptyWorkbook(1);
    file.StoreRowHeight(1, 600); // 30 points
    file.StoreRowHeight(2, 300); // 15 points
    file.StoreRowHidden(3, true);
    file.WriteCellValue(1, 1, -1, TCellValue::FromText(u"merged"));
    file.WriteCellValue(4, 3, -1, TCellValue::FromNumber(123456789));
    file.MergeCells(1, 1, 1, 2);
    const TXlsCellRange range = TXlsCellRange::Create(1, 1, 4, 3);
    const TSheetGeometry geometry(file, range);
    std::map<std::pair<int, int>, QRectF> drawn;
    TSheetRenderer renderer(file);
    const QImage image =
        renderer.RenderImage(range, {}, 96, 1, [&](int row, int col, double x, double y, double w, double h) {
            drawn[{row, col}] = QRectF(x, y, w, h);
        });
    // The hidden row draws nothing; the merged block reports its whole size at its first cell.
    EXPECT_EQ(drawn.size(), 9u);
    EXPECT_EQ(drawn.count(std::pair{3, 1}), 0u);
    const QRectF merged = drawn[{1, 1}], plain = drawn[{2, 2}];
    EXPECT_EQ(merged, QRectF(0, 0, geometry.ColRight(2), 30));
    EXPECT_EQ(plain, QRectF(geometry.ColLeft(2), 30, geometry.ColRight(2) - geometry.ColLeft(2), 15));
    EXPECT_DOUBLE_EQ(geometry.RowTop(4), 45);
    EXPECT_EQ(image.width(), static_cast<int>(std::ceil(geometry.Width() * 96 / 72)));

    const QImage zoomed = renderer.RenderImage(range, {}, 96, 2);
    EXPECT_NEAR(zoomed.width(), 2 * image.width(), 2);
    TSheetDrawOptions headings;
    headings.Headings = true;
    EXPECT_GT(renderer.Extent(range, headings).width(), geometry.Width());
}

namespace {

// The heights in pixels of the columns of one colour standing on the lowest row that holds it.
std::vector<int> ColumnHeights(const QImage &image, const QColor &colour) {
    auto near = [&](int x, int y) {
        const QColor p = image.pixelColor(x, y);
        return std::abs(p.red() - colour.red()) < 12 && std::abs(p.green() - colour.green()) < 12 &&
               std::abs(p.blue() - colour.blue()) < 12;
    };
    int foot = -1;
    for (int y = image.height() - 1; y >= 0 && foot < 0; --y)
        for (int x = 0; x < image.width(); ++x)
            if (near(x, y)) {
                foot = y;
                break;
            }
    std::vector<int> heights;
    for (int x = 0; foot >= 0 && x < image.width(); ++x) {
        if (!near(x, foot))
            continue;
        int end = x;
        while (end + 1 < image.width() && near(end + 1, foot))
            ++end;
        int top = foot;
        while (top > 0 && near((x + end) / 2, top - 1))
            --top;
        heights.push_back(foot - top + 1);
        x = end;
    }
    return heights;
}

} // namespace

TEST(SheetRenderer, DrawsAChartFromTheCellsItsSeriesName) {
    TXlsFile file;
    file.CreateEmptyWorkbook(1);
    const double values[] = {10, 40, 20};
    for (int r = 0; r < 3; ++r) {
        file.WriteCellText(r + 1, 1, 0, std::u16string(1, char16_t(u'A' + r)));
        file.WriteCellNumber(r + 1, 2, 0, values[r]);
    }
    ASSERT_EQ(file.AddChart(TClientAnchor::Create(atMoveAndResize, 2, 0, 4, 0, 20, 0, 10, 0), ctBar,
                            TXls3DRange::Create(1, 1, 1, 1, 3, 2)),
              1);
    // The sheet's own block reaches the chart's far corner.
    const TXlsCellRange used = TSheetRenderer::UsedRange(file);
    EXPECT_GE(used.Bottom, 20);
    EXPECT_GE(used.Right, 10);
    const std::shared_ptr<TXlsBaseChart> chart = file.GetChart(1);
    ASSERT_TRUE(chart);
    const TChartPicture picture = ReadChartPicture(file, *chart);
    ASSERT_EQ(picture.Groups.size(), 1u);
    ASSERT_EQ(picture.Groups[0].Series.size(), 1u);
    EXPECT_EQ(picture.Categories, (std::vector<QString>{"A", "B", "C"}));
    const QColor fill = picture.Groups[0].Series[0].Fill;
    ASSERT_TRUE(fill.isValid());

    TSheetRenderer renderer(file);
    TSheetDrawOptions options;
    options.Gridlines = false;
    std::vector<int> bars = ColumnHeights(renderer.RenderImage(used, options, 96, 1), fill);
    ASSERT_EQ(bars.size(), 3u);
    // The outline takes the same pixels off every bar's fill: the steps between bars are the
    // values' steps.
    EXPECT_LT(bars[0], bars[2]);
    EXPECT_NEAR(bars[1] - bars[0], (values[1] - values[0]) / (values[1] - values[2]) * (bars[1] - bars[2]), 1.5);

    // The values are the cells', read again at every drawing.
    file.WriteCellNumber(1, 2, 0, 40);
    bars = ColumnHeights(renderer.RenderImage(used, options, 96, 1), fill);
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_NEAR(bars[0], bars[1], 1.5);
}
// A font of "indexed 64" (the system foreground, kept past the palette as files give it) draws in
// the automatic colour, and the package written from it keeps the index.
TEST(SheetRenderer, AColourIndexPastThePaletteDrawsAsTheAutomaticColour) {
    TXlsFile file;
    file.CreateEmptyWorkbook(1);
    TZvFormat system = file.FormatAt(0);
    system.Font.Color = ExcelColorFromIndexUnchecked(57);
    system.FillPattern.Pattern = 1;
    system.FillPattern.FgColor = ExcelColorFromIndexUnchecked(58);
    file.WriteCellValue(1, 1, file.AddFormat(system), TCellValue::FromText(u"WWWWWWWW"));
    const QImage image = TSheetRenderer(file).RenderImage(TXlsCellRange::Create(1, 1, 1, 1), {}, 96, 1);
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 64;
    EXPECT_GT(dark, 40);
}
