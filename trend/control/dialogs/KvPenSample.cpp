// The pen sample painter shared by the chart's pen grids.
#include "trend/control/dialogs/KvPenSample.h"

#include "platform/ui/Canvas.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvSeriesAttributes.h"

// Draws a horizontal line through the cell's middle and then the marker over its centre, using the
// chart's own marker routine so that samples and curves match.
void DrawPenSample(TCanvas &canvas, const TRect &cell, const TKvSeriresAttibutes &pen) {
    int y = cell.Top + cell.Height() / 2;
    // A fresh pen drops any width or style left by earlier drawing.
    canvas.Pen = TPen{};
    canvas.Pen.Color = pen.LineColor;
    canvas.Pen.Style = psSolid;
    canvas.MoveTo(cell.Left + 4, y);
    canvas.LineTo(cell.Right - 4, y);
    TKvChart::DrawMarker(canvas, cell.Left + cell.Width() / 2, y, pen.MarkerStyle, pen.MarkerSize, pen.LineColor);
}
