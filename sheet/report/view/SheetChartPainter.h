// The charts of the active sheet's drawing, drawn by the sheet renderer over the cells where their
// anchors place them, in points on the renderer's painter: chart and plot area, title, axes with
// their scales and gridlines, the series of column and bar, line, area, pie and doughnut and
// scatter groups, and the legend. A chart of another kind shows its frame, its name and a line
// saying that its kind is not drawn. A chart sheet's chart fills its page.
#pragma once

#include <QPointF>
#include <QRectF>

class QPainter;

namespace sheet {

class TExcelFile;
struct TChartPicture;

class TSheetChartPainter {
public:
    explicit TSheetChartPainter(TExcelFile &file) : FFile(file) {}

    // Every chart object of the active sheet that reaches into the shown rectangle (points of the
    // drawn block); origin is where the block's corner lies in points from the sheet's corner.
    void PaintCharts(QPainter &painter, QPointF origin, const QRectF &shown);
    // The chart of the active sheet when it is a chart sheet, filling the box (points); false for
    // any other sheet.
    bool PaintChartSheet(QPainter &painter, const QRectF &box);
    // The rows and columns grow to reach the chart objects' far corners.
    static void GrowToCharts(TExcelFile &file, int &rows, int &cols);
    // One chart in the box (points).
    void PaintChart(QPainter &painter, const TChartPicture &picture, const QRectF &box);

private:
    TExcelFile &FFile;
};

} // namespace sheet
