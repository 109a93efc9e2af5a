// Painting of the chart grid: the layout of rows and columns (margin, title column, one
// column per period span) and every cell: header dates, the title column with names,
// limits and on-time totals, and the data cells with state bars, lines, bars and lane lines.
// Painting reads the chart's series only; it never queries.
#pragma once

#include "platform/ui/Canvas.h"
#include "schedule/gantt/GanttChart.h"

#include <vector>

struct TGanttLayout {
    std::vector<int> ColWidths, RowHeights;
    int Band = 0; // caption band height of a group row
    // Width and height of the whole grid, grid lines included.
    int Width() const;
    int Height() const;
    TRect CellRect(int col, int row) const;
};

TFont ToCanvasFont(const TGanttFont &font);
// The caption band height B for the group font, measured on the canvas.
int CaptionBand(const TGanttChart &chart, TCanvas &canvas);
// Rows and columns for a grid of the given width.
TGanttLayout LayoutGanttGrid(const TGanttChart &chart, TCanvas &canvas, int gridWidth);
// The whole grid: each cell's default painting, then the chart's own.
void PaintGanttGrid(const TGanttChart &chart, const TGanttLayout &layout, TCanvas &canvas);
void DrawGanttCell(const TGanttChart &chart, const TGanttLayout &layout, TCanvas &canvas, int col, int row,
                   const TRect &cell);
// The reason the last refresh failed, in red over the data area of a grid shown width x height,
// so that a chart whose source did not answer is not taken for one without data.
void PaintGanttRefreshError(const TGanttChart &chart, const TGanttLayout &layout, TCanvas &canvas, int width,
                            int height);
// "hh:nn" of an on-time total in days; hours are not limited to two digits.
std::string FormatOnTime(double days);
