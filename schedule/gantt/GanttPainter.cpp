// Grid layout and cell painting of the Gantt chart in pixels, with the canvas's pixel rules.
#include "schedule/gantt/GanttPainter.h"

#include "schedule/gantt/GanttDateFormat.h"

#include <cmath>
#include <cstdio>

namespace {

// LayoutGanttGrid turns the chart's settings into column widths and row heights, PaintGanttGrid
// walks the cells, and DrawGanttCell sends them to header, title or data drawing. Column 0 is a
// margin, column 1 holds the titles and the periods start at column 2; row 0 is the header and
// groups start at row 1, hence the subtractions of 2 and 1. Titles and data stack their lanes
// separately below the caption band, so their heights must match each other and GetLaneRect, or
// names and bars drift apart.
constexpr int GridLine = 1;
// DT_NOPREFIX shows an ampersand in a name as it stands. DT_SINGLELINE is needed for DT_VCENTER
// and DT_BOTTOM to take effect.
constexpr unsigned TextFlags = DT_SINGLELINE | DT_NOPREFIX;

void Text(TCanvas &canvas, const std::string &text, TRect r, unsigned flags) {
    canvas.SetBkMode(bkTransparent);
    canvas.DrawText(text, r, TextFlags | flags);
}

// The "%f" form with two decimals that the limits show.
std::string Limit(double v) {
    char t[64];
    std::snprintf(t, sizeof t, "%.2f", v);
    return t;
}

// Linear mapping of time to pixels: in a one-day column whose cell starts at 200 and is 100 wide,
// noon gives 250. The column must have a length above zero, and a time outside it gives an x
// outside the cell.
int XOf(const TRect &cell, const TCol1 &col, TDateTime t) {
    return cell.Left + static_cast<int>(std::trunc((cell.Right - cell.Left) * (t - col.st) / (col.ed - col.st)));
}

// A zero span of limits has no scale: such values are drawn on the lane's middle.
int YOf(int top, int height, const TItemInfo &item, double v) {
    if (item.fHigh == item.fLow)
        return top + height / 2;
    // The high limit lies at the lane's top and the low one at its bottom. With limits 0 to 48, a
    // lane 96 pixels high and the value 12, the point is 96 / 48 * 36 = 72 pixels below the top.
    // Values beyond the limits are not clamped.
    return top + static_cast<int>(std::trunc(height / (item.fHigh - item.fLow) * (item.fHigh - v)));
}

// Draws at cell.Right and cell.Bottom, which is the grid line after the cell and not its inside.
// It also leaves the pen black and solid for whatever is drawn next.
void Border(TCanvas &canvas, const TRect &cell) {
    canvas.Pen.Color = clBlack;
    canvas.Pen.Style = psSolid;
    canvas.MoveTo(cell.Right, cell.Top);
    canvas.LineTo(cell.Right, cell.Bottom);
    canvas.LineTo(cell.Left, cell.Bottom);
}

void DrawHeader(const TGanttChart &chart, TCanvas &canvas, const TCol1 &col, const TRect &cell) {
    const std::string &format = chart.fMode == mdDay    ? chart.fFormatDay
                                : chart.fMode == mdWeek ? chart.fFormatWeek
                                                        : chart.fFormatMonth;
    std::string text = FormatGanttDate(format, col.st);
    canvas.Font = ToCanvasFont(chart.fHeaderFont);
    // Shrinks the text one size at a time until it fits. The stop at size 1 ends the loop even in
    // a column of zero width, and the font is set afresh for each header, so the reduction does
    // not carry over.
    while (cell.Right - cell.Left < canvas.TextWidth(text) && canvas.Font.Size() > 1)
        canvas.Font.SetSize(canvas.Font.Size() - 1);
    Text(canvas, text, cell, DT_LEFT | DT_VCENTER);
}

void DrawTitle(const TGanttChart &chart, const TGanttLayout &layout, TCanvas &canvas, int g, const TRect &cell) {
    canvas.Brush.Color = chart.fTitleColor;
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(cell);
    // A chart without groups still gets one row, so g can be 0 with an empty list; the cell is
    // then just filled.
    if (g < 0 || g >= static_cast<int>(chart.fGroupList.size()))
        return;
    Border(canvas, cell);
    const TGroupInfo &group = chart.fGroupList[static_cast<size_t>(g)];
    int band = layout.Band;
    canvas.Font = ToCanvasFont(chart.fGroupFont);
    Text(canvas, group.fName, InflateRect(Rect(cell.Left, cell.Top, cell.Right, cell.Top + band), -4, -4),
         DT_LEFT | DT_TOP);
    canvas.Font = ToCanvasFont(chart.fItemFont);
    int o = band;
    bool overlay = false;
    for (const TItemInfo *item : group.fItems) {
        int top = cell.Top + o;
        // Later overlay items share the first one's lane: their names go into it too.
        if (item->fChartType == ctOverlay && overlay) {
            // o already stands below the shared lane at this point, so its top is asked from
            // GetLaneRect.
            int laneTop, laneHeight;
            chart.GetLaneRect(cell.Top, band, g, item->fSubIdx, laneTop, laneHeight);
            top = laneTop;
        }
        Text(canvas, item->fName, Rect(cell.Left + 14, top, cell.Right, cell.Bottom), DT_LEFT | DT_TOP);
        switch (item->fChartType) {
        case ctLine:
        case ctBar: {
            // The high limit is written at the top and the low one at the bottom, the same way
            // round as YOf places values.
            int h = chart.LaneHeight(*item);
            TRect label = InflateRect(Rect(cell.Left + 14, top, cell.Right, top + h), -4, -4);
            o += h;
            Text(canvas, Limit(item->fHigh), label, DT_RIGHT | DT_TOP);
            Text(canvas, Limit(item->fLow), label, DT_RIGHT | DT_BOTTOM);
            break;
        }
        case ctGantt: {
            // Sums the item's spans over the whole list, not just those of one column. The sum is
            // in days, the unit FormatOnTime expects.
            double total = 0;
            for (const TGantt1 &s : chart.fGanttList)
                if (s.fMac == item->fGroupIdx && s.fID == item->fSubIdx)
                    total += s.ed - s.st;
            TRect label = InflateRect(Rect(cell.Left + 14, top, cell.Right, top + chart.fGanttHeight), -4, -4);
            o += chart.fGanttHeight;
            Text(canvas, FormatOnTime(total), label, DT_RIGHT | DT_TOP);
            break;
        }
        case ctOverlay:
            // The first overlay item alone advances o, as the later ones use the same lane.
            if (!overlay)
                o += chart.fGanttHeight;
            overlay = true;
            break;
        }
    }
}

// Runs once per data cell and goes through the complete record lists, drawing what belongs to this
// group and column. Spans come first, then lines, bars and the dotted separators, so later kinds
// lie over earlier ones. g must be a valid group index; DrawGanttCell checks that.
void DrawData(const TGanttChart &chart, const TGanttLayout &layout, TCanvas &canvas, int g, const TCol1 &col,
              const TRect &cell) {
    const TGroupInfo &group = chart.fGroupList[static_cast<size_t>(g)];
    int count = static_cast<int>(group.fItems.size());
    canvas.Brush.Color = chart.fChartColor;
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(cell);
    canvas.Pen.Color = clBlack;
    canvas.Pen.Style = psSolid;
    int band = layout.Band;

    for (const TGantt1 &s : chart.fGanttList) {
        // Skips records of other groups, and those whose item index is past the end of fItems,
        // which is indexed with it below.
        if (s.fMac != g || s.fID >= count)
            continue;
        int top, height;
        chart.GetLaneRect(cell.Top, band, g, s.fID, top, height);
        int laneTop = top + 4, laneBottom = top + height - 4;
        // A span that merely touches the column, ending exactly at its start or starting exactly
        // at its end, is not drawn.
        if (col.st >= s.ed || col.ed <= s.st)
            continue;
        // Cuts the span to the cell, so a long one is drawn piece by piece: with day columns,
        // 22:00 to 02:00 runs to the right edge of one cell and continues from the left edge of
        // the next.
        int left = s.st > col.st ? XOf(cell, col, s.st) : cell.Left;
        int right = col.ed > s.ed ? XOf(cell, col, s.ed) : cell.Right;
        canvas.Brush.Color = group.fItems[static_cast<size_t>(s.fID)]->fColor;
        canvas.FillRect(Rect(left, laneTop, right, laneBottom));
        canvas.Pen.Color = clBlack;
        canvas.MoveTo(left, laneBottom);
        canvas.LineTo(right, laneBottom);
        canvas.LineTo(right, laneTop);
    }

    for (const TLine1 &s : chart.fLineList) {
        if (s.fMac != g || s.fID >= count)
            continue;
        const TItemInfo &item = *group.fItems[static_cast<size_t>(s.fID)];
        int top, height;
        chart.GetLaneRect(cell.Top, band, g, s.fID, top, height);
        // A segment belongs to the column that holds its end, vtm, and is left out when its start,
        // ptm, lies before that column.
        if (!(col.st <= s.vtm && s.vtm <= col.ed && col.st <= s.ptm))
            continue;
        canvas.Pen.Color = item.fColor;
        canvas.MoveTo(XOf(cell, col, s.ptm), YOf(top, height, item, s.pre));
        canvas.LineTo(XOf(cell, col, s.vtm), YOf(top, height, item, s.val));
    }

    for (const TBar1 &s : chart.fBarList) {
        if (s.fMac != g || s.fID >= count)
            continue;
        const TItemInfo &item = *group.fItems[static_cast<size_t>(s.fID)];
        int top, height;
        chart.GetLaneRect(cell.Top, band, g, s.fID, top, height);
        if (!(col.st <= s.vtm && s.vtm <= col.ed))
            continue;
        canvas.Brush.Color = item.fColor;
        // A bar stands on the lane's bottom and is 0.01 day wide, that is 14.4 minutes, or about a
        // quarter of a one-hour column.
        canvas.FillRect(
            Rect(XOf(cell, col, s.vtm), YOf(top, height, item, s.val), XOf(cell, col, s.vtm + 0.01), top + height));
    }

    canvas.Pen.Color = clBlack;
    canvas.Pen.Style = psDot;
    // Second walk over the lanes, adding the same heights as DrawTitle does with o. A new chart
    // type needs its height in both places.
    int y = cell.Top + band;
    bool overlay = false;
    auto across = [&](int at) {
        canvas.MoveTo(cell.Left, at);
        canvas.LineTo(cell.Right, at);
    };
    for (const TItemInfo *item : group.fItems) {
        switch (item->fChartType) {
        case ctLine:
        case ctBar:
            across(y);
            y += chart.LaneHeight(*item);
            across(y);
            break;
        case ctGantt:
            y += chart.fGanttHeight;
            break;
        case ctOverlay:
            if (!overlay)
                y += chart.fGanttHeight;
            overlay = true;
            break;
        }
    }
    Border(canvas, cell);
    canvas.Brush.Color = clBtnFace;
}

} // namespace

// Counts one grid line after every column, the last included: widths 10 and 120 give 11 + 121 =
// 132.
int TGanttLayout::Width() const {
    int w = 0;
    for (int c : ColWidths)
        w += c + GridLine;
    return w;
}

int TGanttLayout::Height() const {
    int h = 0;
    for (int r : RowHeights)
        h += r + GridLine;
    return h;
}

// The next cell starts one pixel after Right, leaving room for the grid line: with widths 10 and
// 120, column 1 runs from 11 to 131. col and row must be valid indexes.
TRect TGanttLayout::CellRect(int col, int row) const {
    int x = 0, y = 0;
    for (int c = 0; c < col; ++c)
        x += ColWidths[static_cast<size_t>(c)] + GridLine;
    for (int r = 0; r < row; ++r)
        y += RowHeights[static_cast<size_t>(r)] + GridLine;
    return Rect(x, y, x + ColWidths[static_cast<size_t>(col)], y + RowHeights[static_cast<size_t>(row)]);
}

TFont ToCanvasFont(const TGanttFont &font) {
    TFont f;
    f.Name = font.Name;
    f.SetSize(font.Size);
    f.Color = font.Color;
    f.Style = (font.Bold ? fsBold : 0u) | (font.Italic ? fsItalic : 0u) | (font.Underline ? fsUnderline : 0u);
    return f;
}

// One and a half text heights of the group font, cut to whole pixels: a height of 13 gives 19. The
// group font stays set on the canvas afterwards.
int CaptionBand(const TGanttChart &chart, TCanvas &canvas) {
    canvas.Font = ToCanvasFont(chart.fGroupFont);
    return static_cast<int>(std::trunc(canvas.TextHeight("H") * 1.5));
}

TGanttLayout LayoutGanttGrid(const TGanttChart &chart, TCanvas &canvas, int gridWidth) {
    TGanttLayout layout;
    layout.Band = CaptionBand(chart, canvas);
    int data = static_cast<int>(chart.fCol.size());
    layout.ColWidths = {10, chart.fTitleWidth};
    // With every weekday hidden there are no data columns and nothing to divide.
    if (data > 0) {
        // Shares out what the margin, the titles and 20 spare pixels leave. A grid 774 wide with
        // titles of 120 and 24 columns gives 624 / 24 = 26, less 2 makes 24. In a narrow window
        // the result would turn negative, so it is held at 0.
        int w = (gridWidth - 10 - chart.fTitleWidth - 20) / data;
        layout.ColWidths.insert(layout.ColWidths.end(), static_cast<size_t>(data), std::max(0, w - 2));
    }
    layout.RowHeights.push_back(chart.fHeaderHeight);
    int groups = static_cast<int>(chart.fGroupList.size());
    // Makes at least one row below the header; without groups, -1 tells RowHeight that there is
    // none.
    for (int g = 0; g < std::max(groups, 1); ++g)
        layout.RowHeights.push_back(chart.RowHeight(g < groups ? g : -1, layout.Band));
    return layout;
}

void PaintGanttGrid(const TGanttChart &chart, const TGanttLayout &layout, TCanvas &canvas) {
    int cols = static_cast<int>(layout.ColWidths.size()), rows = static_cast<int>(layout.RowHeights.size());
    // The grid's lines, then each cell's default background.
    canvas.Brush.Color = clBlack;
    canvas.Brush.Style = bsSolid;
    // The cells are painted over this black one pixel apart, and what stays visible between them
    // forms the grid lines.
    canvas.FillRect(Rect(0, 0, layout.Width(), layout.Height()));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            TRect cell = layout.CellRect(c, r);
            canvas.Brush.Color = r == 0 || c == 0 ? clBtnFace : clWindow;
            canvas.FillRect(cell);
            DrawGanttCell(chart, layout, canvas, c, r, cell);
        }
}

void PaintGanttRefreshError(const TGanttChart &chart, const TGanttLayout &layout, TCanvas &canvas, int width,
                            int height) {
    if (chart.fRefreshError.empty())
        return;
    const TFont keep = canvas.Font;
    canvas.Font = ToCanvasFont(chart.fItemFont);
    canvas.Font.Color = clRed;
    canvas.Font.SetSize(16);
    canvas.SetBkMode(bkTransparent);
    // Places the message 10 pixels right of the title column and below the header, so both stay
    // readable. A layout without columns or rows falls back to 10. The text may wrap, and the
    // canvas font is restored at the end.
    const int left = layout.ColWidths.size() > 1 ? layout.ColWidths[0] + layout.ColWidths[1] + 10 : 10;
    const int top = (layout.RowHeights.empty() ? 0 : layout.RowHeights[0]) + 10;
    TRect area = Rect(left, top, width - 10, height - 10);
    canvas.DrawText(chart.fRefreshError, area, DT_WORDBREAK | DT_NOPREFIX);
    canvas.Font = keep;
}

void DrawGanttCell(const TGanttChart &chart, const TGanttLayout &layout, TCanvas &canvas, int col, int row,
                   const TRect &cell) {
    // Guards the index col - 2 for header and data cells alike. In row 0 the margin and title
    // columns keep their plain background.
    bool hasCol = col >= 2 && col - 2 < static_cast<int>(chart.fCol.size());
    if (row == 0) {
        if (hasCol)
            DrawHeader(chart, canvas, chart.fCol[static_cast<size_t>(col - 2)], cell);
        return;
    }
    int g = row - 1;
    // Titles are drawn even when the group does not exist, since DrawTitle handles that case;
    // DrawData does not, so its index is checked here.
    if (col == 1)
        DrawTitle(chart, layout, canvas, g, cell);
    else if (hasCol && g < static_cast<int>(chart.fGroupList.size()))
        DrawData(chart, layout, canvas, g, chart.fCol[static_cast<size_t>(col - 2)], cell);
}

// Hours are not wrapped at 24, so 1.5 days gives "36:00". Minutes are cut, not rounded.
std::string FormatOnTime(double days) {
    // Day numbers carry rounding noise far below a microsecond: it must not cost a minute.
    double hours = days * 24 + 1e-9;
    int h = static_cast<int>(std::trunc(hours));
    int m = static_cast<int>(std::trunc((hours - h) * 60));
    char t[32];
    std::snprintf(t, sizeof t, "%02d:%02d", h, m);
    return t;
}
