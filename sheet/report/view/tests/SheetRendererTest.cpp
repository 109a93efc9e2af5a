// What the renderer reports of the cells it draws, and the size of its pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "sheet/report/view/SheetGeometry.h"
#include "sheet/report/view/SheetRenderer.h"
#include "sheet/file/XlsFile.h"

using namespace sheet;

TEST(SheetRenderer, ReportsEachCellWithItsRectangleAndScalesWithZoom) {
    TXlsFile file;
    file.CreateEmptyWorkbook(1);
    file.StoreRowHeight(1, 600);  // 30 points
    file.StoreRowHeight(2, 300);  // 15 points
    file.StoreRowHidden(3, true);
    file.WriteCellValue(1, 1, -1, TCellValue::FromText(u"merged"));
    file.WriteCellValue(4, 3, -1, TCellValue::FromNumber(123456789));
    file.MergeCells(1, 1, 1, 2);
    const TXlsCellRange range = TXlsCellRange::Create(1, 1, 4, 3);
    const TSheetGeometry geometry(file, range);
    std::map<std::pair<int, int>, QRectF> drawn;
    TSheetRenderer renderer(file);
    const QImage image = renderer.RenderImage(range, {}, 96, 1, [&](int row, int col, double x, double y, double w, double h) {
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
