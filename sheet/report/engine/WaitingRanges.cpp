// Resolving, shifting and executing the waiting ranges.
#include "sheet/report/engine/WaitingRanges.h"

#include <algorithm>

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/report/engine/OneCellValue.h"
#include "sheet/report/engine/SheetLimits.h"

namespace sheet {

namespace {

// Turns the deferred deletes and formats of template tags into changes of the output sheet. A
// range text becomes template bounds in Resolve, once in the constructor if it is constant and
// otherwise at each Execute; the coordinates of the band copy then shift those bounds to output
// cells. Deletes remove the cells and report the loss as negative growth to the band and its
// master, so that later places still fit. Formats leave the sheet's size alone and either set a
// whole format at once or merge the chosen parts cell by cell.
bool IsConstant(const TOneCellValue *value) {
    return value->Sections.empty() || (value->SectionCount() == 1 && value->Sections[0]->ValueType == 0);
}

std::u16string EvaluateText(TOneCellValue *value, TExcelFile &workbook, int tagRow, int tagCol) {
    if (!value)
        return std::u16string();
    TValueAndXF context;
    context.Workbook = &workbook;
    // Tag places are 1-based and Evaluate is given them less one. The tag is evaluated at its
    // template cell, not at the place in the output where the range lands.
    value->Evaluate(tagRow - 1, tagCol - 1, 0, 0, context, false);
    return context.Value.Value.ToString();
}

// The last row and column of an XLS output are not the model's, which is as large in both formats:
// a range across all of them must still be whole rows (columns) to the model, so that the rows
// (columns) after it move with their heights, widths and hidden flags.
TXlsCellRange WholeInModel(TExcelFile &workbook, TXlsCellRange range) {
    // Only a range that starts at the first column and reaches the report's limit is widened; one
    // from column 2 to the limit stays as it is. The index constants are zero-based, hence the +
    // 1.
    if (range.Left <= 1 && range.Right >= ReportMaxCol(&workbook))
        range.Right = MaxColIndex + 1;
    if (range.Top <= 1 && range.Bottom >= ReportMaxRow(&workbook))
        range.Bottom = MaxRowIndex + 1;
    return range;
}

// One reference, with an optional sheet name in front.
TCellAddress ReadReference(TExcelFile &workbook, std::u16string text, int &sheet) {
    text = StrTrim(text);
    sheet = -1;
    // The last exclamation mark separates sheet from cell, so a sheet name may contain one itself.
    const auto bang = text.rfind(u'!');
    if (bang != std::u16string::npos) {
        std::u16string name = text.substr(0, bang);
        // A quoted name loses its outer quotes and has doubled ones halved: 'It''s' becomes It's.
        if (name.size() >= 2 && name.front() == u'\'' && name.back() == u'\'')
            name = StrReplaceAll(name.substr(1, name.size() - 2), u"''", u"'");
        sheet = workbook.SheetIndexByName(name, true);
        text = text.substr(bang + 1);
    }
    return TCellAddress::CreateFromText(text);
}

// The band adds its detail growth to its own total when its copies are done; the master hears now.
void RowsRemoved(TBand &band, int count, int firstCol, int lastCol, int colOffset) {
    // Removing 3 rows lowers the band's detail growth by 3 and records -3 with its master,
    // together with the columns affected.
    band.DetailRowsAdded -= count;
    if (band.MasterBand)
        band.MasterBand->RecordAddedRows(-count, firstCol, lastCol, colOffset);
}

void ColumnsRemoved(TBand &band, int count, int firstRow, int lastRow, int rowOffset) {
    band.DetailColumnsAdded -= count;
    if (band.MasterBand)
        band.MasterBand->RecordAddedColumns(-count, firstRow, lastRow, rowOffset);
}

// True only if no part of a cell's old format would survive. TFormatRange::Execute can then set
// one format on the whole range instead of merging per cell.
bool AppliesAllParts(const TZvApplyFormat &m) {
    TZvApplyFormat all;
    all.SetAll(true);
    return m.Format && m.HAlignment && m.VAlignment && m.Locked && m.Hidden && m.ParentStyle && m.WrapText &&
           m.ShrinkToFit && m.Rotation && m.Indent && m.ReadingOrder && m.QuotePrefix && m.FillPattern.Pattern &&
           m.FillPattern.FgColor && m.FillPattern.BgColor && m.FillPattern.Gradient && m.Font.Name && m.Font.Size &&
           m.Font.Color && m.Font.StyleMask == all.Font.StyleMask && TZvApplyBorders::Equal(m.Borders, all.Borders);
}

} // namespace

TRangeWaitingRange::TRangeWaitingRange(int kind, int tagRow, int tagCol, TOneCellValue *rangeValue,
                                       TExcelFile *workbook)
    : TWaitingRange(kind, 0, 0, tagRow, tagCol), RangeValue(rangeValue) {
    if (!rangeValue) {
        ResolveEachTime = false; // placed by the report run
    } else if (IsConstant(rangeValue) && workbook) {
        // Needs a workbook to look up names and sheets; without one, a constant stays marked for
        // resolving at Execute. A malformed constant raises its error here, while the range is
        // being built.
        Resolve(*workbook);
        ResolveEachTime = false;
    }
}

void TRangeWaitingRange::Resolve(TExcelFile &workbook) {
    const std::u16string text = StrTrim(EvaluateText(RangeValue, workbook, TagRow, TagCol));
    const int active = workbook.ActiveSheet();
    TXls3DRange name;
    // Names are tried before cell references, and the lookup with the active sheet wins over the
    // one with 0.
    if (!text.empty() && (workbook.GetNamedRange(text, active, name) || workbook.GetNamedRange(text, 0, name))) {
        Row = name.Top, Col = name.Left, LastRow = name.Bottom, LastCol = name.Right;
        // A name on the active sheet is stored as -1, which makes a delete use the active sheet
        // branch and report to the band.
        FirstSheet = LastSheet = name.Sheet1 == active ? -1 : name.Sheet1;
        // Corners from a name count as relative, so they move with each band copy.
        FirstRowAbsolute = FirstColAbsolute = LastRowAbsolute = LastColAbsolute = false;
        return;
    }
    const std::vector<std::u16string> parts = StrSplit(text, u":");
    if (parts.empty() || parts.size() > 2)
        RaiseCoreError(26, {text});
    int firstSheet = -1, lastSheet = -1;
    const TCellAddress first = ReadReference(workbook, parts[0], firstSheet);
    const TCellAddress last = parts.size() == 2 ? ReadReference(workbook, parts[1], lastSheet) : first;
    // A single reference is both corners. For two, a second part without a sheet takes the first
    // one's: Data!A1:C3 lies wholly on Data.
    if (parts.size() == 1)
        lastSheet = firstSheet;
    else if (lastSheet < 0)
        lastSheet = firstSheet;
    Row = first.Row, Col = first.Col, LastRow = last.Row, LastCol = last.Col;
    FirstSheet = firstSheet, LastSheet = lastSheet;
    FirstRowAbsolute = first.RowAbsolute, FirstColAbsolute = first.ColAbsolute;
    LastRowAbsolute = last.RowAbsolute, LastColAbsolute = last.ColAbsolute;
}

// Absolute corners stay put and relative ones follow the copy. With RowOffset 10, LastRow 12 and
// RowsInserted 3, row 2 becomes 12, row 5 becomes 15 and then 18, and $5 stays 5. The results come
// in the order top, right, bottom, left, which callers must match.
void TRangeWaitingRange::ShiftedBounds(const TWaitingCoords &coords, int &firstRow, int &lastCol, int &lastRow,
                                       int &firstCol) const {
    firstRow = FirstRowAbsolute ? Row : coords.Row(Row);
    firstCol = FirstColAbsolute ? Col : coords.Col(Col);
    lastRow = LastRowAbsolute ? LastRow : coords.Row(LastRow);
    lastCol = LastColAbsolute ? LastCol : coords.Col(LastCol);
}

void TDeleteRangeWaitingRange::Execute(TExcelFile &workbook, const TWaitingCoords &coords, TBand *band) {
    if (ResolveEachTime)
        Resolve(workbook);
    int top, right, bottom, left;
    ShiftedBounds(coords, top, right, bottom, left);
    TXlsCellRange range;
    switch (Kind) {
    case 2:
        // Whole-row deletes ignore the columns of the range, just as kind 3 ignores its rows.
        range = TXlsCellRange::Create(top, 1, bottom, ReportMaxCol(&workbook));
        break;
    case 3:
        range = TXlsCellRange::Create(1, left, ReportMaxRow(&workbook), right);
        break;
    case 4:
    case 5:
        range = TXlsCellRange::Create(top, left, bottom, right);
        break;
    default:
        return;
    }
    const int active = workbook.ActiveSheet();
    if (FirstSheet > 0 && LastSheet > 0) {
        // Both sheet ends are included, so sheets 2 to 4 give a count of 3.
        workbook.RemoveRangeShifting(FirstSheet, LastSheet - FirstSheet + 1, WholeInModel(workbook, range), Kind);
        // The band lives on the active sheet; removing cells only elsewhere must not change its
        // growth.
        if (active < FirstSheet || active > LastSheet)
            return;
    } else {
        workbook.RemoveRangeShifting(active, 1, WholeInModel(workbook, range), Kind);
    }
    if (!band)
        return;
    // Kinds 2 and 4 close the gap by rows, the others by columns. The count includes both ends:
    // rows 4 to 6 make 3.
    if (Kind == 2 || Kind == 4) {
        const int count = range.Bottom - range.Top + 1;
        RowsRemoved(*band, count, range.Left, range.Right, coords.ColOffset);
    } else {
        const int count = range.Right - range.Left + 1;
        ColumnsRemoved(*band, count, range.Top, range.Bottom, coords.RowOffset);
    }
}

void TDeleteRowWaitingRange::Execute(TExcelFile &workbook, const TWaitingCoords &coords, TBand *band) {
    const int row = coords.Row(Row);
    const int maxCol = ReportMaxCol(&workbook);
    int first = coords.Col(Col), last = coords.Col(LastCol);
    // Shifted columns are cut to the sheet, and the same cut bounds are reported to the band.
    if (WholeRows || first < 1)
        first = 1;
    if (WholeRows || last > maxCol)
        last = maxCol;
    workbook.RemoveRangeShifting(workbook.ActiveSheet(), 1,
                                 WholeInModel(workbook, TXlsCellRange::Create(row, first, row, last)), 4);
    if (band) {
        RowsRemoved(*band, 1, first, last, coords.ColOffset);
    }
}

void TDeleteColWaitingRange::Execute(TExcelFile &workbook, const TWaitingCoords &coords, TBand *band) {
    const int col = coords.Col(Col);
    const int maxRow = ReportMaxRow(&workbook);
    int first = coords.Row(Row), last = coords.Row(LastRow);
    // Mirrors the row delete: rows are cut to the sheet and the cells are removed in mode 5.
    if (WholeColumns || first < 1)
        first = 1;
    if (WholeColumns || last > maxRow)
        last = maxRow;
    workbook.RemoveRangeShifting(workbook.ActiveSheet(), 1,
                                 WholeInModel(workbook, TXlsCellRange::Create(first, col, last, col)), 5);
    if (band) {
        ColumnsRemoved(*band, 1, first, last, coords.RowOffset);
    }
}

void TFormatRange::Execute(TExcelFile &workbook, const TWaitingCoords &coords, TBand *) {
    if (ResolveEachTime)
        Resolve(workbook);
    int top, right, bottom, left;
    ShiftedBounds(coords, top, right, bottom, left);
    // Corners may come reversed, as in C5:A1; the cell loops and the outer border tests need them
    // in ascending order.
    if (top > bottom)
        std::swap(top, bottom);
    if (left > right)
        std::swap(left, right);
    const TXlsCellRange range = TXlsCellRange::Create(top, left, bottom, right);
    const std::u16string name = EvaluateText(FormatName, workbook, TagRow, TagCol);
    std::vector<TFormulaValue> values;
    for (TOneCellValue *parameter : Parameters) {
        TValueAndXF context;
        context.Workbook = &workbook;
        parameter->Evaluate(TagRow - 1, TagCol - 1, 0, 0, context);
        values.push_back(CellValueToFormulaValue(context.Value.Value));
    }
    TConfigFormat *format = Formats.GetFormat(name, workbook, range, values);
    if (!format)
        return;
    // A temporary format is owned here and freed on every way out, including the early returns;
    // others stay with their list.
    std::unique_ptr<TConfigFormat> temporary(format->Temporary ? format : nullptr);
    if (!format->HasFormat())
        return;
    if (AppliesAllParts(format->ApplyFormat)) {
        workbook.ApplyFormatToRange(range, format->GetXF(workbook));
        return;
    }
    TZvFormat requested;
    format->GetFormat(workbook, requested);
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) {
            // Each cell needs a fresh mask, as exterior borders switch sides off. In B2:D4, B2
            // keeps left and top, C3 keeps none.
            TZvApplyFormat mask = format->ApplyFormat;
            if (format->ExteriorBorders) {
                mask.Borders.Left = mask.Borders.Left && c == left;
                mask.Borders.Right = mask.Borders.Right && c == right;
                mask.Borders.Top = mask.Borders.Top && r == top;
                mask.Borders.Bottom = mask.Borders.Bottom && r == bottom;
            }
            // An empty cell shows its row's format, else its column's: the parts start from that.
            int start = workbook.CellFormatIndex(r, c);
            if (start < 0)
                start = workbook.RowFormat(r);
            if (start < 0)
                start = workbook.ColFormat(c);
            // If cell, row and column all give a negative index, format 0 is the base.
            TZvFormat merged = workbook.FormatAt(std::max(0, start));
            TZvApplyFormat::Apply(mask, merged, requested);
            workbook.ApplyFormatToRange(TXlsCellRange::Create(r, c, r, c), workbook.AddFormat(merged));
        }
}

void ApplyFormatRange(TFormatRange &range, TExcelFile &workbook, int rowOffset, int colOffset) {
    TWaitingCoords coords;
    coords.RowOffset = rowOffset;
    coords.ColOffset = colOffset;
    // RowsInserted and ColsInserted stay 0, so a place gets just its offset on either side of
    // these limits.
    coords.LastRow = coords.LastCol = std::max(ReportMaxRow(&workbook), ReportMaxCol(&workbook));
    range.Execute(workbook, coords, nullptr);
}

void TFormatRangeList::FixNewEntries(int row, int col) {
    // With FixedCount 2 and five entries, entries 2 to 4 get the cell and FixedCount becomes 5. A
    // caller that wants to apply the new ones must read FixedCount before this call.
    for (int i = FixedCount; i < Count(); ++i) {
        TFormatRange &range = *FItems[i];
        range.Row = range.LastRow = row;
        range.Col = range.LastCol = col;
        // Otherwise Execute would resolve the range again and overwrite the place just set.
        range.ResolveEachTime = false;
    }
    FixedCount = Count();
}

} // namespace sheet
