// The summary grid of the server window: its columns from the document's column definitions,
// the cell texts of the visible summary slots, the sort keys and the order they give, header
// clicks, the coloured and blinking rows and the double click that asks the host to show a file.
#include "events/manager/view/SummWindow.h"

#include "events/manager/rules/PointValue.h"
#include "events/manager/view/EventTime.h"
#include "events/manager/view/SortMarks.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/QtText.h"
#include "shared/services/widgets/MOStringGrid.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Builds the grid from the column definitions and turns grid positions into points and values. Two
// numberings meet here: grid column c shows the internal column fColIndex[c - 1], and row r shows
// element r - 1 of DisplayList, with column 0 and row 0 kept for the row number and the header.
// SetSumm fills fColIndex and must run before texts or marks can appear. InitSort and header
// clicks fill the engine's fSortList, where a negative key means descending; CompareSummRows and
// DrawSortMark both read it.
constexpr int MaxSortPriority = 11;

// Used for the column setup and again when DrawCell paints the text itself, so both agree.
bool RightAligned(int column) {
    return column == TFormSummWindow::scErrVal || column == TFormSummWindow::scRVal || column == TFormSummWindow::scCV;
}

int TextOrder(const std::string &a, const std::string &b) {
    // The comparison is by bytes and not by number or language, so "10" comes before "2".
    const int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

template <class T> int NumberOrder(T a, T b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

// The sign of a - b; a difference that is not a number counts as -1.
int DifferenceSign(double a, double b) {
    const double d = a - b;
    return std::isnan(d) ? -1 : d < 0 ? -1 : d > 0 ? 1 : 0;
}

} // namespace

std::vector<TPointItem1 *> *TFormSummWindow::DisplayList() const {
    const TFormSumm &e = *FEngine;
    // The filtered list wins whenever it exists, even when it is empty, and the grid then shows no
    // points. The result can be null and stays owned by the engine.
    return e.fAlarmList ? e.fAlarmList.get() : e.fAlarmSumm.get();
}

void TFormSummWindow::SetSumm() {
    TFormSumm &e = Engine();
    const TColsDef &defs = *e.fData->fColsDef;
    // All columns are made available first, because the loop addresses them by index; the count is
    // cut to the visible ones afterwards.
    MOStringGrid1->SetColCount(ColumnCount);
    MOStringGrid1->SetRowHeights(0, 20);
    MOStringGrid1->SetColWidths(0, 40);
    TMOGridColumns &columns = *MOStringGrid1->GridColumns();
    fColIndex.clear();
    int c = 1;
    for (const TCol1Def &d : defs.col) {
        // A hidden definition moves neither c nor fColIndex. With visible, hidden, visible the
        // grid gets columns 1 and 2, and the final count is 3 with the row-number column.
        if (d.fVisible != "1")
            continue;
        const int internal = d.ColumnId();
        fColIndex.push_back(internal);
        TMOGridColumn &column = *columns[c];
        column.SetColumnName(d.fCaption);
        column.SetFixAlignment(taLeftJustify);
        column.SetAlignment(RightAligned(internal) ? taRightJustify : taLeftJustify);
        column.SetButtonStyle(internal == scAck ? cbsCheckBox : cbsSimple);
        column.SetCanEdit(internal == scAck);
        MOStringGrid1->SetColWidths(c, d.fWidth);
        ++c;
    }
    MOStringGrid1->SetColCount(static_cast<int>(fColIndex.size()) + 1);
    SetFont();
    // The widths are saved after SetFont, which may have set column 0 to zero. FitColumns starts
    // from these saved widths each time.
    fColWidths.clear();
    for (int col = 0; col < MOStringGrid1->ColCount(); ++col)
        fColWidths.push_back(MOStringGrid1->ColWidths(col));
    FitColumns();
}

void TFormSummWindow::FitColumns() {
    const int count = MOStringGrid1->ColCount();
    // A resize can arrive before the columns are set up; the saved widths then do not match the
    // grid and nothing is changed.
    if (static_cast<int>(fColWidths.size()) != count || !FEngine->fData)
        return;
    const TColsFormat &f = *FEngine->fData->fColsFmt;
    const QFontMetrics metrics(ToQFont(MOStringGrid1->Font()));
    // A late date with two-digit fields everywhere is as wide as a date gets.
    const TDateTime widest = EncodeDateTime(TCalendarTime{2088, 12, 28, 20, 58, 58, 888});
    int used = 0;
    for (int col = 0; col < count; ++col) {
        int width = fColWidths[static_cast<size_t>(col)];
        const int internal = col == 0 ? scRow : fColIndex[static_cast<size_t>(col - 1)];
        // A date column of width 0 is left closed; an open one grows to fit its longest date plus
        // 8 pixels.
        if (width > 0 && (internal == scStart || internal == scFinish)) {
            const std::string &format = internal == scStart ? f.fmtSDate : f.fmtRDate;
            width = std::max(width, metrics.horizontalAdvance(ToQString(FormatEventTime(format, widest))) + 8);
        }
        MOStringGrid1->SetColWidths(col, width);
        used += width + MOStringGrid1->GridLineWidth();
    }
    const int room = MOStringGrid1->viewport()->width();
    // The last column takes the space left over: with 500 used of 620, a last column of 80 becomes
    // 200. As the loop has just reset it, repeated resizing does not add up.
    if (count > 1 && used < room)
        MOStringGrid1->SetColWidths(count - 1, MOStringGrid1->ColWidths(count - 1) + room - used);
}

bool TFormSummWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == MOStringGrid1 && event->type() == QEvent::Resize)
        FitColumns();
    // The event is passed on, so the grid still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void TFormSummWindow::SetFont() {
    TFormSumm &e = Engine();
    TFont font = MOStringGrid1->Font();
    e.fData->fFontDef->SetFontInfo(font);
    MOStringGrid1->SetFont(font);
    TMOGridColumns &columns = *MOStringGrid1->GridColumns();
    for (int c = 0; c < columns.Count(); ++c) {
        columns[c]->SetFixCellFont(font);
        columns[c]->SetFont(font);
    }
    const int height = QFontMetrics(ToQFont(font)).height();
    // Rows are at least 20 high: a font height of 18 gives 20, and 24 gives 26.
    const int row = height > 18 ? height + 2 : 20;
    MOStringGrid1->SetDefaultRowHeight(row);
    for (int r = 0; r < MOStringGrid1->RowCount(); ++r)
        MOStringGrid1->SetRowHeights(r, row);
    // This has to follow the loop, which gives row 0 the full height as well.
    if (!e.fData->fbHeader)
        MOStringGrid1->SetRowHeights(0, 0);
    if (!e.fData->fbIndicator)
        MOStringGrid1->SetColWidths(0, 0);
}

void TFormSummWindow::InitSort() {
    TFormSumm &e = Engine();
    if (!e.fSortList)
        e.fSortList = std::make_unique<std::vector<int32_t>>();
    e.fSortList->clear();
    // Going through the priorities one by one orders the keys by the absolute value of fSort, and
    // equal priorities keep definition order. Two columns with fSort 2 and -1 give the second
    // column descending, then the first ascending. A column with 0 or a value above 11 is no key,
    // while a hidden column can be one.
    for (int p = 1; p <= MaxSortPriority; ++p)
        for (const TCol1Def &d : e.fData->fColsDef->col)
            if (std::abs(d.fSort) == p)
                e.fSortList->push_back(d.fSort < 0 ? -d.ColumnId() : d.ColumnId());
}

void TFormSummWindow::SortDefaultClick() {
    InitSort();
    RefreshSummary();
}

std::string TFormSummWindow::StatusText(const std::string &code) const {
    const TColsFormat &f = *FEngine->fData->fColsFmt;
    if (code == "1")
        return f.EString;
    if (code == "2")
        return f.CString;
    if (code == "3")
        return f.RString;
    if (code == "4")
        return f.PString;
    // An unknown code is shown as it stands.
    return code;
}

std::string TFormSummWindow::FormattedTime(const std::string &format, TDateTime value) const {
    // A time of zero or below means there is none, and the cell stays empty.
    return value > 0 ? FormatEventTime(format, value) : std::string();
}

std::string TFormSummWindow::CurrentValueText(const TPointItem1 &P) const {
    // A point without a current-value tag shows an empty cell instead of a number nobody measured.
    if (P.ftagCV.empty())
        return {};
    return FormatPointValue(P.fiZero, P.fSummV.fdblC);
}

std::string TFormSummWindow::GetInternalText(int ACol, int ARow) {
    TFormSumm &e = Engine();
    if (!e.fSortList)
        e.fSortList = std::make_unique<std::vector<int32_t>>();
    const std::vector<TPointItem1 *> *list = DisplayList();
    // ACol is an internal column here, not a grid position, while ARow is the grid row. Rows
    // outside the list give an empty text.
    if (e.faStatus.empty() || !list || ARow <= 0 || ARow > static_cast<int>(list->size()))
        return {};
    const TPointItem1 &P = *(*list)[static_cast<size_t>(ARow - 1)];
    const TSummSlot &v = P.fSummV;
    const TColsFormat &f = *e.fData->fColsFmt;
    switch (ACol) {
    case scRow:
        return std::to_string(ARow);
    case scPoint:
        return P.fComment;
    case scStatus1:
        return StatusText(v.fStat1);
    case scStatus2:
        return v.fStat2;
    case scLevel:
        // The level is checked before it is used as an index; one outside the table shows no
        // caption.
        return v.fLevel >= 0 && v.fLevel < TLevelDef::Count ? e.fData->fLevelDef->data[v.fLevel].CAPTION : "";
    case scAck:
        return P.fbAck ? "1" : "0";
    case scStart:
        return FormattedTime(f.fmtSDate, v.fStart);
    case scFinish:
        return FormattedTime(f.fmtRDate, v.fFinish);
    case scErrVal:
        return v.fVal1;
    case scRVal:
        return v.fVal2;
    case scCV:
        return CurrentValueText(P);
    case scCStr:
        return v.fStrCV;
    default:
        return {};
    }
}

void TFormSummWindow::MOStringGrid1GetEditText(int ACol, int ARow, std::string &Value) {
    if (ARow == 0) {
        Value.clear(); // the header shows the column captions
        return;
    }
    // Grid column 3 becomes fColIndex[2]. A column past the end becomes -1 and gives an empty
    // text.
    const int internal = ACol == 0 ? scRow : ACol <= static_cast<int>(fColIndex.size()) ? fColIndex[ACol - 1] : -1;
    Value = internal < 0 ? std::string() : GetInternalText(internal, ARow);
}

int TFormSummWindow::CompareSummRows(const TPointItem1 *A, const TPointItem1 *B) const {
    const TFormSumm &e = *FEngine;
    if (e.fSortList) {
        for (int32_t key : *e.fSortList) {
            const TSummSlot &a = A->fSummV, &b = B->fSummV;
            int r = 0;
            switch (std::abs(key)) {
            case scPoint:
                r = TextOrder(A->fComment, B->fComment);
                break;
            case scStatus1:
                r = TextOrder(a.fStat1, b.fStat1);
                break;
            case scStatus2:
                r = TextOrder(a.fStat2, b.fStat2);
                break;
            case scLevel:
                r = NumberOrder(a.fLevel, b.fLevel);
                break;
            case scAck:
                r = NumberOrder(A->fbAck ? 1 : 0, B->fbAck ? 1 : 0);
                break;
            case scStart:
                r = NumberOrder(a.fStart, b.fStart);
                break;
            case scFinish:
                r = NumberOrder(a.fFinish, b.fFinish);
                break;
            case scErrVal:
                // Values are compared by their numbers and not by the texts in the cells, so 9
                // comes before 10.
                r = DifferenceSign(a.fdblE0, b.fdblE0);
                break;
            case scRVal:
                r = DifferenceSign(a.fdblR0, b.fdblR0);
                break;
            case scCV:
                r = DifferenceSign(a.fdblC, b.fdblC);
                break;
            case scCStr:
                r = TextOrder(a.fStrCV, b.fStrCV);
                break;
            default:
                break;
            }
            // The first key that differs decides, and later keys count only between equals. A
            // negative key turns the result round.
            if (r != 0)
                return key < 0 ? -r : r;
        }
    }
    // Points equal in all keys fall back to their position, which is not turned round by a
    // descending key.
    return NumberOrder(A->fPos, B->fPos);
}

void TFormSummWindow::MOStringGrid1MouseDown(int X, int Y) {
    TFormSumm &e = Engine();
    int col = -1, row = -1;
    MOStringGrid1->MouseToCell(X, Y, col, row);
    if (row != 0 || col < 0 || !e.fSortList)
        return;
    if (col == 0) {
        SortDefaultClick();
        return;
    }
    // A click within 2 pixels of the cell's edge does not sort.
    const TRect inner = InflateRect(MOStringGrid1->CellRect(col, row), -2, -2);
    if (X < inner.Left || X >= inner.Right || Y < inner.Top || Y >= inner.Bottom ||
        col > static_cast<int>(fColIndex.size()))
        return;
    // Only a single key can be reversed. With {5}, clicking column 5 gives {-5} and clicking again
    // gives {5}; with several keys, or on another column, the clicked one starts ascending and
    // replaces them all.
    const int r = e.fSortList->size() == 1 ? (*e.fSortList)[0] : 0;
    const int internal = fColIndex[static_cast<size_t>(col - 1)];
    e.fSortList->clear();
    e.fSortList->push_back(internal == std::abs(r) ? -r : internal);
    RefreshSummary();
}

void TFormSummWindow::MOStringGrid1DblClick(int X, int Y) {
    TFormSumm &e = Engine();
    int col = -1, row = -1;
    MOStringGrid1->MouseToCell(X, Y, col, row);
    const std::vector<TPointItem1 *> *list = DisplayList();
    if (col <= 0 || row <= 0 || !list || row > static_cast<int>(list->size()) || !e.fDoEvent)
        return;
    const TPointItem1 &P = *(*list)[static_cast<size_t>(row - 1)];
    // A point without a file path ignores the double click.
    if (P.fFilepath.empty())
        return;
    // The configured number becomes part of the event name, so 2 gives ShowFile2 followed by the
    // fixed arguments; the path travels separately as the last parameter.
    e.fDoEvent(e, "ShowFile" + std::to_string(e.fData->fiDblClick) + " \"\",,,,,\"\"", P.fFilepath);
}

void TFormSummWindow::DrawSortMark(int ACol, const TRect &rect) {
    TFormSumm &e = Engine();
    if (ACol > static_cast<int>(fColIndex.size()))
        return;
    const int internal = fColIndex[static_cast<size_t>(ACol - 1)];
    // Each column that is a key gets its triangle, so several marks can show at once. The caller
    // has already made sure that ACol is above 0 and the list exists.
    for (int32_t key : *e.fSortList) {
        if (std::abs(key) != internal)
            continue;
        DrawSortTriangle(*MOStringGrid1->Canvas(), rect, key < 0);
        return;
    }
}

void TFormSummWindow::DrawCell(int ACol, int ARow, const TRect &rect) {
    TFormSumm &e = Engine();
    if (!e.fSortList)
        return;
    TCanvas &c = *MOStringGrid1->Canvas();
    // When the filtered list has run empty, painting also clears the text and style of Edit1; the
    // test for text keeps this from repeating on every cell.
    if (e.fAlarmList && e.fAlarmList->empty() && !Edit1->Text().empty()) {
        Edit1->SetText("");
        Edit1->setStyleSheet({});
    }
    if (ACol == 0 && ARow == 0) {
        DrawSortResetImage(c, rect);
        return;
    }
    if (ARow == 0 && ACol > 0) {
        DrawSortMark(ACol, rect);
        return;
    }
    if (ACol <= 0 || ARow <= 0 || ACol > static_cast<int>(fColIndex.size()))
        return;
    const int internal = fColIndex[static_cast<size_t>(ACol - 1)];
    // The acknowledge cells are left as the grid draws them, with their check box.
    if (internal == scAck)
        return;
    TColor color = clBlack, bk = clWhite;
    bool blink = false;
    // GetRowColors counts from 0, so row 1 asks for index 0. When it returns false the cell keeps
    // the grid's own painting.
    if (!GetRowColors(ARow - 1, color, blink, bk))
        return;
    // While fbRevColor is set, a blinking row swaps text and background colour; repainting as the
    // flag changes makes it blink.
    if (blink && fbRevColor)
        std::swap(color, bk);
    // The canvas belongs to the grid, so its brush and font are saved here and put back after the
    // text is drawn.
    const TBrush brush = c.Brush;
    const TFont font = c.Font;
    c.Brush.Color = bk;
    c.Brush.Style = bsSolid;
    c.FillRect(InflateRect(rect, 1, 1));
    c.Font.Color = color;
    c.SetBkMode(bkTransparent);
    std::string text;
    MOStringGrid1GetEditText(ACol, ARow, text);
    TRect box = InflateRect(rect, -2, -2);
    // DT_NOPREFIX keeps an ampersand in a comment or status visible instead of turning it into an
    // underline.
    c.DrawText(text, box, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (RightAligned(internal) ? DT_RIGHT : DT_LEFT));
    c.Brush = brush;
    c.Font = font;
}
