// Subtotals of a sorted block: a SUBTOTAL row after each run of equal values in the grouping
// column, the runs grouped in the outline, a grand total under the block, and the caption words
// of the subtotal functions.
#include "sheet/file/XlsFile.h"

#include <algorithm>

#include "sheet/model/core/StrUtils.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/model/values/CellAddress.h"
#include "sheet/file/SubtotalCallbacks.h"
#include "sheet/workbook/sheetdata/RowColList.h"

namespace sheet {

namespace {

// InsertSubtotals walks down the grouping column and inserts a row wherever the value changes, so
// equal values must already stand together. Each new row gets SUBTOTAL formulas over its run, a
// caption and formats taken from the row above, which the optional callbacks may replace. Inserted
// rows push the rest of the block down, and the count of them keeps the end of the block in step.
// A last row totals the whole block, and outline levels make the runs collapsible.
constexpr int InsertRowsDown = 2;
constexpr int BoldStyle = 1;

// Builds the formula text from 1-based positions: function 9 over rows 2 to 5 of column 3 gives
// =Subtotal(9, C2:C5).
std::u16string SubtotalFormula(int functionCode, int firstRow, int lastRow, int col) {
    return u"=Subtotal(" + IntToString(functionCode) + u", " + TCellAddress(firstRow, col).ToString() + u":" +
           TCellAddress(lastRow, col).ToString() + u")";
}

TZvFormat Bold(TZvFormat format) {
    // Adds the bold bit and keeps the other style bits, such as italic.
    format.Font.Style |= BoldStyle;
    return format;
}

} // namespace

std::u16string TXlsFile::SubtotalCaption(int functionCode) {
    // Codes above 100 are the variants that skip hidden rows and share the caption: 109 becomes 9,
    // which falls to the default, Total.
    switch (functionCode % 100) {
    case 1:
        return u"Average";
    case 2:
    case 3:
        return u"Count";
    case 4:
        return u"Max";
    case 5:
        return u"Min";
    case 6:
        return u"Product";
    case 7:
        return u"StdDev";
    case 8:
        return u"StdDevp";
    case 10:
        return u"Var";
    case 11:
        return u"Varp";
    default:
        return u"Total";
    }
}

// Accepts 1 to 11 only, so 109 is refused here although SubtotalCaption would name it. The name is
// emptied on failure.
bool TXlsFile::SubtotalFunctionName(int kind, std::u16string &name) {
    if (kind < 1 || kind > 11) {
        name.clear();
        return false;
    }
    name = SubtotalCaption(kind);
    return true;
}

void TXlsFile::AddSubtotals(const TXlsCellRange &range, int groupByCol, int function,
                            const std::vector<int> &totalCols, std::u16string_view totalText) {
    InsertSubtotals(range, groupByCol, function, totalCols, nullptr, totalText, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr);
}

void TXlsFile::InsertSubtotals(const TXlsCellRange &range, int groupColumn, int functionCode,
                               const std::vector<int> &totalColumns, ISubtotalCaption *captionCallback,
                               std::u16string_view grandTotalCaption, ISubtotalRowFormat *subtotalRowFormat,
                               ISubtotalCaptionFormat *captionFormat, ISubtotalTotalFormat *totalFormat,
                               IGrandTotalRowFormat *grandTotalRowFormat,
                               IGrandTotalCaptionFormat *grandTotalCaptionFormat, IGrandTotalFormat *grandTotalFormat) {
    RequireActiveSheet();
    // A null range, or one with no positive corner, means the whole sheet. Only the rows of the
    // range matter afterwards; the columns come from the other arguments.
    const bool whole = range.IsNull() || (range.Top <= 0 && range.Left <= 0 && range.Bottom <= 0 && range.Right <= 0);
    const int top = whole ? 1 : range.Top;
    const int bottom = whole ? RowCount() : range.Bottom;
    auto insertRow = [&](int row) {
        InsertRangeCopies(TXlsCellRange::Create(row, 1, row, 1), row, 1, 1, InsertRowsDown, rcmNone, nullptr, 0);
    };
    // A row whose format index lies below the default one falls back on the default format.
    auto rowFormatOf = [&](int row) { return FormatAt(std::max(RowFormat(row), DefaultFormatIndex())); };
    auto value = [&](int row, int col) { return ReadCell(row, col); };

    int added = 0;
    TCellValue groupValue = value(top, groupColumn);
    int runStart = top;
    int r = top + 1;
    // The limit is one row past the data, so that the last run is closed too. It moves down as
    // rows are added.
    while (r <= bottom + added + 1 && r <= RowCount() + 1) {
        // Rows below the block are not compared, so the last run ends there even if the next cell
        // holds the same value.
        if (r <= bottom + added && value(r, groupColumn) == groupValue) {
            ++r;
            continue;
        }
        insertRow(r);
        // A row inserted inside the block pushes its end down by one. The one after the last run
        // lies below the end and is not counted. With A, A, B, B in rows 2 to 5, subtotals land in
        // rows 4 and 7, and the grand total in row 8.
        if (r <= bottom + added)
            ++added;
        const int last = r - 1;
        const TCellValue lastGroupValue = value(last, groupColumn);
        if (subtotalRowFormat)
            ApplyRowFormat(r, AddFormat(subtotalRowFormat->RowFormat(rowFormatOf(last), lastGroupValue)), false);
        for (const int col : totalColumns) {
            TZvFormat format = VisibleFormat(last, col);
            if (totalFormat)
                format = totalFormat->TotalFormat(format, value(last, col));
            WriteCellValue(r, col, AddFormat(format),
                           TCellValue::FromFormula(TFormula::Create(SubtotalFormula(functionCode, runStart, last, col))));
        }
        TUIColor color;
        // Uses the text as displayed, so a date or number appears in the caption as it does in the
        // cell: North with function 9 gives North Total. A callback supplies the whole caption
        // instead.
        const std::u16string shown = ReadCellAsDisplayText(last, groupColumn, color).Text;
        const std::u16string caption = captionCallback
                                           ? captionCallback->Caption(last, groupColumn, shown, lastGroupValue)
                                           : shown + u" " + SubtotalCaption(functionCode);
        TZvFormat format = Bold(VisibleFormat(last, groupColumn));
        if (captionFormat)
            format = captionFormat->CaptionFormat(format, lastGroupValue);
        WriteCellValue(r, groupColumn, AddFormat(format), TCellValue::FromText(caption));
        // Detail rows get level 2, one deeper than the subtotal rows, which are raised to 1 at the
        // end.
        StoreRowOutlineLevel(runStart, last, 2);
        ++r;
        runStart = r;
        groupValue = value(r, groupColumn);
        // An empty grouping cell at the start of the next run ends the pass, even if rows of the
        // block remain below it.
        if (groupValue.IsEmpty())
            break;
    }

    // An empty caption means no grand total. The level for subtotal rows is then not set either.
    if (top >= r || grandTotalCaption.empty())
        return;
    insertRow(r);
    const int last = r - 1;
    if (grandTotalRowFormat)
        ApplyRowFormat(r, AddFormat(grandTotalRowFormat->RowFormat(rowFormatOf(last))), false);
    TZvFormat format = Bold(VisibleFormat(last, groupColumn));
    if (grandTotalCaptionFormat)
        format = grandTotalCaptionFormat->CaptionFormat(format);
    WriteCellValue(r, groupColumn, AddFormat(format), TCellValue::FromText(std::u16string(grandTotalCaption)));
    for (const int col : totalColumns) {
        TZvFormat cellFormat = VisibleFormat(last, col);
        if (grandTotalFormat)
            cellFormat = grandTotalFormat->TotalFormat(cellFormat);
        // The range takes in the subtotal rows, but SUBTOTAL ignores cells that hold SUBTOTAL
        // themselves, so nothing is counted twice.
        WriteCellValue(r, col, AddFormat(cellFormat),
                       TCellValue::FromFormula(TFormula::Create(SubtotalFormula(functionCode, top, last, col))));
    }
    for (int row = top; row < r; ++row)
        if (RowOutlineLevel(row) < 1)
            StoreRowOutlineLevel(row, row, 1);
}

} // namespace sheet
