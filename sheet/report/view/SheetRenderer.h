// The suite's own drawing of a worksheet on Qt: a block of the active sheet with its fills,
// gridlines, borders, merged cells, formatted values, pictures and charts, in points on any QPainter (the
// live sheet's bitmap, a printed page). Every drawn cell is reported with its rectangle, so that
// callers can hit-test what they show.
#pragma once

#include <QByteArray>
#include <QImage>
#include <functional>

#include "sheet/model/values/CellAddress.h"

class QPainter;

namespace sheet {

class TExcelFile;
class TSheetGeometry;

// Row, column and the cell's rectangle in points of the drawing (left, top, width, height).
using TCellDrawnHook = std::function<void(int row, int col, double x, double y, double width, double height)>;

struct TSheetDrawOptions {
    bool Gridlines = true;
    bool Headings = false;
    // The frozen pane's first free cell (1-based); a line is drawn above and left of it when set.
    TCellAddress FrozenAt;
};

class TSheetRenderer {
public:
    explicit TSheetRenderer(TExcelFile &file) : FFile(file) {}

    // Draws the block of the active sheet with its top-left corner at the painter's origin; the
    // painter's units are points. Headings, when asked, take room above and left of it.
    void Paint(QPainter &painter, const TXlsCellRange &range, const TSheetDrawOptions &options,
               const TCellDrawnHook &hook = {});
    // The size of that drawing in points.
    QSizeF Extent(const TXlsCellRange &range, const TSheetDrawOptions &options);
    // The block at dpi (96 for the screen) times zoom, white behind.
    QImage RenderImage(const TXlsCellRange &range, const TSheetDrawOptions &options, double dpi, double zoom,
                       const TCellDrawnHook &hook = {});
    static QByteArray ToPng(const QImage &image);

    // The block a sheet shows by itself: rows and columns up to the last used ones and the
    // pictures' and charts' far corners.
    static TXlsCellRange UsedRange(TExcelFile &file);

private:
    void PaintCells(QPainter &painter, const TSheetGeometry &geometry, const TSheetDrawOptions &options,
                    const TCellDrawnHook &hook);
    void PaintPictures(QPainter &painter, const TSheetGeometry &geometry);
    void PaintHeadings(QPainter &painter, const TSheetGeometry &geometry);

    TExcelFile &FFile;
};

} // namespace sheet
