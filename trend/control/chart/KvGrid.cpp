// Cell drawing and row selection of the chart's legend grid.
#include "trend/control/chart/KvGrid.h"

#include "platform/ui/Bitmap.h"
#include "trend/control/chart/KvChart.h"

#include <QMouseEvent>

#include <algorithm>
#include <cstdlib>

// Draws the chart's legend and turns mouse actions in it into changes of the chart's pens. Column
// 0 marks the selected row, 1 shows the line sample, 2 the caption with an optional switch box,
// and the rest hold values. Drawing, width measurement and hit testing each work out the box
// position themselves, so a change to its geometry must be made in DrawCell, TextInset and
// mousePressEvent together. Selecting a row or toggling a switch ends in RefreshPlot on the chart.
TKvGrid::TKvGrid(QWidget *parent, TKvChart *chart) : TStringGrid(parent, "FGrid"), fchart(chart) {}

void TKvGrid::DrawLineSample(TCanvas &c, int pen, const TRect &rect) {
    const TKvSeriresAttibutes &sa = fchart->SeriesAttribute[pen];
    int cy = (rect.Top + rect.Bottom) / 2, cx = (rect.Left + rect.Right) / 2;
    // Bar pens have no connecting line, so their sample is the marker alone.
    if (sa.MarkerStyle != mkBar) {
        c.Pen = TPen{};
        c.Pen.Color = sa.LineColor;
        // The stored style is capped at psInsideFrame so that the cast yields no pen style beyond
        // it.
        c.Pen.Style = static_cast<TPenStyle>(std::min<int>(sa.LineStyle, psInsideFrame));
        c.Pen.Width = sa.LineWidth;
        c.MoveTo(rect.Right - 4, cy);
        c.LineTo(rect.Left + 4, cy);
        c.Pen = TPen{};
    }
    fchart->DrawMarker(c, cx, cy, sa.MarkerStyle, sa.MarkerSize, sa.LineColor);
    if (fchart->FbDiffTime && sa.fbUpTime) {
        c.Pen = TPen{};
        c.Brush.Color = clBlack;
        c.Polygon({{rect.Right - 5, rect.Top + 2}, {rect.Right - 7, rect.Top + 7}, {rect.Right - 2, rect.Top + 7}});
    }
}

void TKvGrid::DrawCell(int ACol, int ARow, const TRect &rect, TGridDrawState) {
    TCanvas *canvas = Canvas();
    if (!canvas)
        return;
    TCanvas &c = *canvas;
    try {
        c.Brush.Style = bsSolid;
        c.Brush.Color = (ARow > 0 && ACol > 1) ? clWhite : FixedColor();
        c.FillRect(rect);
        c.SetBkMode(bkTransparent);
        c.Font = Font();
        const std::string text = Cells(ACol, ARow);
        if (ACol == 0 && ARow == Row() && ARow > 0) {
            TRect r = rect;
            c.DrawText(">>", r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        } else if (ACol == 1 && ARow >= 1 && ARow <= KvPenCount) {
            int pen = fchart->RowToIndex(ARow);
            if (pen > 0)
                DrawLineSample(c, pen, rect);
        }
        if (ACol <= 2) {
            int textLeft = rect.Left + 2;
            if (ACol == 2 && fchart->FbSeriesSwitch && ARow > 0) {
                int h = rect.Height() - 4;
                TRect box = Bounds(rect.Left + 2, rect.Top + 2, h, h);
                c.Pen = TPen{};
                c.Brush.Color = clWhite;
                c.Rectangle(box);
                int pen = fchart->RowToIndex(ARow);
                // The last row is the switch for all pens and takes its tick from the chart's
                // flag; other rows take it from their pen, and a row without a pen stays unticked.
                bool ticked =
                    ARow == RowCount() - 1 ? fchart->FbAllVisible : (pen > 0 && fchart->SeriesAttribute[pen].fbVisible);
                if (ticked) {
                    c.Pen.Width = 2;
                    c.MoveTo(rect.Left + 5, rect.Bottom - 12);
                    c.LineTo(rect.Left + 7, rect.Bottom - 6);
                    c.LineTo(rect.Left + h - 5, rect.Top + 6);
                    c.Pen = TPen{};
                }
                // In a 20-pixel row the box is 16 wide and ends at Left + 18, so the text starts
                // at Left + 20, matching the row height that TextInset returns.
                textLeft = box.Right + 2;
            }
            if (ACol != 0 && !text.empty()) {
                TRect r = Rect(textLeft, rect.Top + 2, rect.Right - 2, rect.Bottom - 2);
                c.DrawText(text, r, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            }
        } else if (!text.empty()) {
            TRect r = InflateRect(rect, -2, -2);
            std::string lines = text;
            for (char &ch : lines)
                if (ch == '\r')
                    ch = '\n';
            // DT_CALCRECT changes the rectangle it is given, so measuring works on a copy and r
            // keeps the cell's area for the real drawing.
            TRect measure = r;
            int height = c.DrawText(lines, measure, DT_RIGHT | DT_CALCRECT | DT_NOPREFIX);
            // The header row only grows here: a text 30 high in a row of 20 sets the row to 34,
            // and shorter texts later leave it there.
            if (height > RowHeights(0) - 4 && ARow == 0)
                SetRowHeights(0, height + 4);
            c.DrawText(lines, r, DT_RIGHT | DT_NOPREFIX | (ARow > 0 ? DT_VCENTER | DT_SINGLELINE : 0));
        }
        if (ACol == Col() && ARow == Row())
            c.DrawFocusRect(rect);
    } catch (...) {
        // A cell that cannot be drawn stays as it is.
    }
}

int TKvGrid::TextInset(int ACol, int ARow) const {
    // Past the switch box that DrawCell puts before a pen's caption.
    if (ACol == 2 && ARow > 0 && fchart && fchart->FbSeriesSwitch)
        return RowHeights(ARow);
    return 2;
}

int TKvGrid::TextWidth(const std::string &text) const {
    // Measuring on a small bitmap of its own lets widths be worked out outside painting, when the
    // grid may have no canvas.
    TBitmap probe(8, 8);
    probe.Canvas().Font = Font();
    return probe.Canvas().TextWidth(text);
}

// The widest caption decides, header included: a text of 80 pixels behind a switch box in a
// 20-pixel row needs 20 + 80 + 2 = 102.
int TKvGrid::CaptionWidthNeeded() const {
    int need = 0;
    for (int row = 0; row < RowCount(); ++row)
        if (const std::string text = Cells(2, row); !text.empty())
            need = std::max(need, TextInset(2, row) + TextWidth(text) + 2);
    return need;
}

void TKvGrid::SetCaptionWidth(int width) {
    fFittedCaptionWidth = CaptionWidthNeeded();
    SetColWidths(2, std::max(width, fFittedCaptionWidth));
}

// Acts only when the needed width has changed since the last fit, so a column the user has
// narrowed is not widened again by each call. If 100 was fitted and the user drags to 60, nothing
// happens until the captions need, say, 110. Returns true only if the column was widened.
bool TKvGrid::FitCaptions() {
    const int need = CaptionWidthNeeded();
    if (need == fFittedCaptionWidth)
        return false;
    fFittedCaptionWidth = need;
    if (ColWidths(2) >= need)
        return false;
    SetColWidths(2, need);
    return true;
}

std::vector<std::string> TKvGrid::DrawnTextOverflows() const {
    std::vector<std::string> out;
    int left = 0;
    // Column 0 is not checked and only adds its width to left.
    for (int col = 0; col <= 2 && col < ColCount(); left += ColWidths(col) + GridLineWidth(), ++col)
        for (int row = 0; col > 0 && row < RowCount(); ++row) {
            const std::string text = Cells(col, row);
            if (text.empty())
                continue;
            // The fixed columns do not scroll: what lies past the grid's window is lost too.
            const int right = std::min(left + ColWidths(col), viewport()->width());
            // With left 60, a column 80 wide, an inset of 2 and a text of 90, the text needs 154
            // but the column ends at 140, so 14 pixels are reported.
            const int excess = left + TextInset(col, row) + TextWidth(text) + 2 - right;
            if (excess > 0)
                out.push_back("cell(" + std::to_string(col) + "," + std::to_string(row) + ") \"" + text +
                              "\": needs " + std::to_string(excess) + " px more");
        }
    return out;
}

bool TKvGrid::SelectCell(int ACol, int ARow) {
    bool ok = TStringGrid::SelectCell(ACol, ARow);
    // Moving within the same row selects no other pen, so it causes no replot.
    if (ok && ARow != Row() && fchart) {
        fchart->RefreshPlot();
        Invalidate();
    }
    return ok;
}

void TKvGrid::EqualiseValueColumns() {
    if (ColCount() - 3 < 2)
        return;
    const int first = ColWidths(3), rest = ColWidths(4);
    bool othersEqual = true;
    for (int col = 5; col < ColCount(); ++col)
        if (ColWidths(col) != rest)
            othersEqual = false;
    if (othersEqual && first == rest)
        return;
    // The width the user just dragged is the one that differs from the rest.
    int width = first;
    // With widths 50, 50, 80, 50 the 80 differs from the first and is taken. If instead the others
    // agree among themselves, the first column is the odd one and its width stands.
    if (!othersEqual)
        for (int col = 4; col < ColCount(); ++col)
            if (ColWidths(col) != first)
                width = ColWidths(col);
    for (int col = 3; col < ColCount(); ++col)
        SetColWidths(col, width);
}

void TKvGrid::mousePressEvent(QMouseEvent *event) {
    QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton && fchart) {
        const int captionRight = CellRect(2, 0).Right;
        int col, row;
        MouseToCell(p.x(), p.y(), col, row);
        if (p.y() < RowHeights(0)) {
            // A press within 2 pixels of the caption's right edge in the header starts a drag. A
            // value above 0 in fCapWidth is the sign mouseReleaseEvent looks for; the number
            // itself is not used there.
            if (std::abs(p.x() - captionRight) <= 2)
                fCapWidth = p.x();
        } else if (row > 0 && col == 2 && fchart->FbSeriesSwitch) {
            TRect cell = CellRect(col, row);
            if (p.x() > cell.Left + 2 && p.x() < cell.Left + cell.Height())
                ToggleSwitch(row);
        }
    }
    TStringGrid::mousePressEvent(event);
}

void TKvGrid::ToggleSwitch(int row) {
    // The switch box turns the pen (or, on the last row, every pen) on or off.
    if (row == RowCount() - 1) {
        fchart->FbAllVisible = !fchart->FbAllVisible;
        // Pens whose Visible is off are passed over, so the common switch leaves their own setting
        // alone.
        for (int n = 1; n <= KvPenCount; ++n)
            if (fchart->SeriesAttribute[n].Visible)
                fchart->SeriesAttribute[n].fbVisible = fchart->FbAllVisible;
    } else if (int pen = fchart->RowToIndex(row); pen > 0) {
        fchart->SeriesAttribute[pen].fbVisible = !fchart->SeriesAttribute[pen].fbVisible;
        // The all-pens box no longer holds once one pen is off.
        if (!fchart->SeriesAttribute[pen].fbVisible)
            fchart->FbAllVisible = false;
    }
    Invalidate();
    fchart->RefreshPlot();
}

void TKvGrid::mouseReleaseEvent(QMouseEvent *event) {
    TStringGrid::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    int col, row;
    QPoint p = event->position().toPoint();
    if (fCapWidth > 0) {
        fCapWidth = 0;
        // The caption column's right edge goes to the pointer.
        int width = p.x() - CellRect(2, 0).Left;
        // A release left of the column's start would give a negative width and is ignored. A drag
        // may leave the column narrower than its captions, unlike SetCaptionWidth.
        if (width > 0)
            SetColWidths(2, width);
        return;
    }
    MouseToCell(p.x(), p.y(), col, row);
    if (row > 0 && col >= 0 && col <= 2) {
        // Focus goes to the first non-fixed column of the clicked row, so a click on the marker,
        // sample or caption selects that pen.
        FocusCell(FixedCols(), row);
        fchart->RefreshPlot();
    } else {
        // A release elsewhere may end the dragging of a value column, so the widths are evened out
        // here; if they already agree, the call changes nothing.
        EqualiseValueColumns();
    }
}
