// Painting the event grid: row colours with the blink phase, check boxes, texts aligned by
// column format, headers on one or two lines with filter marks, line numbers, the query error
// over the grid, and row heights that follow the font.
#include "events/list/view/EvGrid.h"

#include <QPainter>
#include <QStyleOptionButton>

#include <algorithm>

namespace {

// Paints the grid. Paint settles the row heights first, has the base class paint the cells through
// DrawCell, then writes a query error on top. DrawCell splits the work by position into line
// number, header and data cell, and takes its data texts from FormatCellText, so screen and export
// agree on them. Paint and DrawCell put the canvas font back after changing it.
const std::string LineBreakMark = "\\n";

std::string WithoutBreaks(std::string text) {
    for (size_t at = text.find(LineBreakMark); at != std::string::npos; at = text.find(LineBreakMark, at))
        text.erase(at, LineBreakMark.size());
    return text;
}

// The break mark in either case, as captions are written by hand.
size_t FindBreak(const std::string &text, size_t from = 0) {
    // Setting bit 0x20 turns N into n, so both spellings match. A backslash at the very end has no
    // second character and is passed over.
    for (size_t at = text.find('\\', from); at != std::string::npos; at = text.find('\\', at + 1))
        if (at + 1 < text.size() && (text[at + 1] | 0x20) == 'n')
            return at;
    return std::string::npos;
}

unsigned AlignFlags(const TColDef1 &d) {
    if (d.fDataType == dtString) {
        // Formats 5 to 9 centre and 10 to 14 align right, so 12 goes right; any other number goes
        // left.
        if (d.fStrFmt >= 5 && d.fStrFmt <= 9)
            return DT_CENTER;
        if (d.fStrFmt >= 10 && d.fStrFmt <= 14)
            return DT_RIGHT;
        return DT_LEFT;
    }
    if (d.fDataType == dtFloat && !d.fFloatFmt.empty()) {
        switch (d.fFloatFmt[0] | 0x20) {
        case 'r':
            return DT_RIGHT;
        case 'c':
            return DT_CENTER;
        }
    }
    return DT_LEFT;
}

constexpr unsigned OneLine = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

} // namespace

void TEvGrid::AdjustRowHeights() {
    TFont font = fFont;
    const int h = QFontMetrics(ToQFont(font)).height();
    const int rowHeight = static_cast<int>(h * 1.4);
    if (DefaultRowHeight() != rowHeight)
        SetDefaultRowHeight(rowHeight);
    // A height set by hand wins. Otherwise a font line of 16 pixels gives rows of 22 and a header
    // of 25 with fbLowTitle or 48 without. As this runs in every Paint, heights are set only when
    // they differ.
    const int header = fTitleHeight > 0 ? fTitleHeight : fData.fbLowTitle ? h * 16 / 10 : 3 * h;
    if (RowHeights(0) != header)
        SetRowHeights(0, header);
}

void TEvGrid::SetTitleHeight(int h) {
    // Zero or less returns to the computed height, which the next Paint applies.
    fTitleHeight = h;
    if (h > 0)
        AdjustRowHeights();
}

void TEvGrid::Paint() {
    AdjustRowHeights();
    TCustomGrid::Paint();
    if (fErrorMsg.empty())
        return;
    TCanvas &c = *Canvas();
    const TFont font = c.Font;
    c.Font.Color = clRed;
    c.Font.SetSize(16);
    c.SetBkMode(bkTransparent);
    TRect r = Rect(10, 30, viewport()->width() - 10, viewport()->height() - 30);
    c.DrawText(fErrorMsg, r, DT_WORDBREAK | DT_NOPREFIX);
    c.Font = font;
}

void TEvGrid::DrawMultiLine(TCanvas &c, const std::string &text, const TRect &rect) {
    TRect probe = rect;
    // DT_CALCRECT only measures and may alter probe, so drawing starts from a fresh copy.
    // DT_VCENTER works for single lines only, hence the offset: 32 pixels of text in 48 start 8
    // lower.
    const int height = c.DrawText(text, probe, DT_CALCRECT | DT_NOPREFIX);
    TRect r = rect;
    r.Top += (rect.Height() - height) / 2;
    c.DrawText(text, r, DT_NOPREFIX);
}

void TEvGrid::DrawHeader(TCanvas &c, int ACol, const TRect &rect) {
    const TColDef1 *d = MapAt(ACol);
    if (!d)
        return;
    TRect r = InflateRect(rect, -2, -2);
    const std::string caption = WithoutBreaks(d->fCaption);
    const bool filterOn = d->fbStrFilter || d->fDtFilter0.bEnable || d->fDtFilter1.bEnable;
    if (filterOn) {
        if (fData.fbLowTitle)
            c.DrawText("*" + caption + "*", r, OneLine);
        else
            DrawMultiLine(c, caption + "\n" + HeaderMarks(*d), r);
        return;
    }
    const size_t first = FindBreak(d->fCaption);
    if (fData.fbLowTitle || first == std::string::npos) {
        c.DrawText(caption, r, OneLine);
        return;
    }
    std::string text = d->fCaption;
    // Only the first mark breaks the line and later ones vanish: A\nB\nC becomes A above BC.
    text.replace(first, 2, "\n");
    for (size_t at = FindBreak(text, first + 1); at != std::string::npos; at = FindBreak(text, at))
        text.erase(at, 2);
    DrawMultiLine(c, text, r);
}

void TEvGrid::DrawCell(int ACol, int ARow, const TRect &rect, TGridDrawState state) {
    TCanvas &c = *Canvas();
    const TFont font = c.Font;
    const TBrush brush = c.Brush;
    c.Font = fFont;
    c.SetBkMode(bkTransparent);
    const int r = StoredRow(ARow);
    if (ACol == 0) {
        if (r >= 0 && fData.fbShowLineNo) {
            TRect box = InflateRect(rect, -2, -1);
            // ARow is the position in the filtered list, so the numbers run without gaps whatever
            // is filtered out.
            c.DrawText(std::to_string(ARow), box, OneLine | DT_RIGHT);
        }
    } else if (ARow == 0) {
        DrawHeader(c, ACol, rect);
    } else if (const TColDef1 *d = MapAt(ACol); d && r >= 0) {
        const auto &color = Row(r)[0].color;
        // Text and background colours change places only for rows marked to blink, and only while
        // the grid's own phase flag is on.
        const bool inverted = fbBlink && color.fbBlink;
        c.Font.Color = inverted ? color.bcl : color.fcl;
        c.Brush.Color = inverted ? color.fcl : color.bcl;
        c.Brush.Style = bsSolid;
        c.FillRect(rect);
        c.SetBkMode(bkTransparent);
        const TRect box = InflateRect(rect, -2, -2);
        const bool inRow = d->fDBPos >= 0 && static_cast<size_t>(d->fDBPos) + 1 < CellsPerRow();
        const TData1 empty{.dbl = NoValue};
        const TData1 &cell = inRow ? Row(r)[d->fDBPos + 1] : empty;
        if (d->fbCheckBox) {
            const bool checked =
                d->fDataType == dtString ? StringAt(cell.strIndex) == "1" : cell.dbl != 0 && cell.dbl < EmptyNumber;
            QStyleOptionButton option;
            // At most 13 pixels a side: in a box of 40 by 24 the mark starts 13 from the left and
            // 5 from the top.
            const int side = std::min({box.Width(), box.Height(), 13});
            option.rect = QRect(box.Left + (box.Width() - side) / 2, box.Top + (box.Height() - side) / 2, side, side);
            option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
            if (QPainter *p = c.Painter())
                style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, p, this);
        } else if (inRow) {
            TRect textBox = box;
            c.DrawText(FormatCellText(cell, *d, false), textBox, OneLine | AlignFlags(*d));
        }
    }
    // Put back before the base class draws, so that it and the next cell start from the canvas's
    // own font and brush.
    c.Font = font;
    c.Brush = brush;
    TCustomGrid::DrawCell(ACol, ARow, rect, state);
}
