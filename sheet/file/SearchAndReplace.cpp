// Search and replace over the workbook API: the two scan directions, the match rules shared by
// search and replace, and what each does with a match.
#include "sheet/file/SearchAndReplace.h"

#include <algorithm>

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/formats/numfmt/NumberFormat.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/model/values/NumberText.h"

namespace sheet {

namespace {

constexpr int CultureCaseSensitive = 2;
constexpr int CultureIgnoreCase = 3;

std::u16string UpperCased(std::u16string_view text) {
    return StrToUpperByMode(text, CultureIgnoreCase);
}

bool HasDateOrTimeFormat(TExcelFile &workbook, int formatIndex) {
    return IsDateTimeFormat(workbook.FormatAt(formatIndex < 0 ? 0 : formatIndex).Format);
}

// The last stored column of a row, 0 when it has no cells.
int LastStoredColumn(TExcelFile &workbook, int row) {
    const int count = workbook.CellCountInRow(row);
    return count > 0 ? workbook.ColFromPositionInRow(row, count) : 0;
}

bool ScanByColumns(TExcelFile &workbook, const TXlsCellRange &range, int startRow, int startCol,
                   TSearchOrReplace &visitor) {
    const int lastRow = std::min(workbook.RowCount(), range.Bottom);
    int maxUsedCol = 0;
    for (int col = startCol, scanned = 0; col <= range.Right; ++col, ++scanned) {
        // Past the columns that the first two scanned ones show to be used, nothing is stored.
        if (scanned >= 2 && col > maxUsedCol)
            break;
        for (int row = col == startCol ? startRow : range.Top; row <= lastRow; ++row) {
            int format;
            if (visitor.VisitCell(workbook.ReadCell(row, col, format), row, col))
                return true;
            if (scanned < 2)
                maxUsedCol = std::max(maxUsedCol, LastStoredColumn(workbook, row));
        }
    }
    return false;
}

// Goes by position among a row's stored cells, so gaps are passed over and a search for an empty
// value meets just the stored blanks.
bool ScanByRows(TExcelFile &workbook, const TXlsCellRange &range, int startRow, int startCol,
                TSearchOrReplace &visitor) {
    const int lastRow = std::min(workbook.RowCount(), range.Bottom);
    for (int row = startRow; row <= lastRow; ++row) {
        int position = workbook.PositionInRowFromCol(row, row == startRow ? startCol : range.Left);
        if (position < 1)
            continue;
        while (position <= workbook.CellCountInRow(row)) {
            const int col = workbook.ColFromPositionInRow(row, position);
            if (col < range.Left) {
                ++position;
                continue;
            }
            if (col > range.Right)
                break;
            int format;
            // With columns 2, 5 and 7 stored, position 2 is column 5. If the visit removes that
            // cell, position 2 becomes column 7, and stepping to position 3 would skip it.
            if (visitor.VisitCell(workbook.ReadCellByPosition(row, position, format), row, col))
                return true;
            // A replace callback may have removed the cell: go on after its column.
            if (workbook.ColFromPositionInRow(row, position) == col)
                ++position;
            else if (col >= range.Right || (position = workbook.PositionInRowFromCol(row, col + 1)) < 1)
                break;
        }
    }
    return false;
}

} // namespace

// Prepares the search value once for all cells. Whether it was a date is kept apart, because
// Normalised turns dates into numbers. With an empty value the search texts stay unset, as
// VisitCell then returns before it needs them.
TSearchOrReplace::TSearchOrReplace(TExcelFile &workbook, const TCellValue &searchValue, bool caseInsensitive,
                                   bool searchInFormulas, bool wholeCellContents)
    : FWorkbook(workbook), FCompareMode(caseInsensitive ? CultureIgnoreCase : CultureCaseSensitive),
      FSearchIsString(searchValue.IsString()), FCaseInsensitive(caseInsensitive), FSearchInFormulas(searchInFormulas),
      FWholeCellContents(wholeCellContents), FDates1904(workbook.Dates1904()),
      FSearchWasDateTime(searchValue.IsDateTime()) {
    if (FSearchIsString)
        FSearchString = searchValue.RichText.Text;
    FNormalisedSearch = Normalised(searchValue);
    if (FNormalisedSearch.IsNotEmpty()) {
        FSearchText = searchValue.ToString();
        FUpperSearchText = UpperCased(FSearchText);
    }
}

// Dates become serial numbers in the workbook's own date system, so that they compare with the
// numbers that cells hold.
TCellValue TSearchOrReplace::Normalised(const TCellValue &value) const {
    if (value.IsDateTime())
        return TCellValue::FromNumber(DateTimeToSerial(FDates1904, value.Number));
    return value.Resolved();
}

// A date and a plain number can share one serial, so the cell's format tells them apart. A
// mismatch rules out the match by value; VisitCell may still go on to compare text.
bool TSearchOrReplace::FormatKindMatches(const TCellValue &value, int row, int col) const {
    if (!value.IsNumber())
        return true;
    return HasDateOrTimeFormat(FWorkbook, FWorkbook.CellFormatIndex(row, col)) == FSearchWasDateTime;
}

// Tries the value first and the text after it. The result says whether the scan should stop, not
// whether the cell matched: TReplace answers false after each match.
bool TSearchOrReplace::VisitCell(const TCellValue &cell, int row, int col) {
    TCellValue value = cell;
    if (FSearchInFormulas && value.IsFormula()) {
        // Only the top-left cell of an array formula holds its text.
        if (!value.Span.IsMaster())
            return false;
        // As text the formula can be searched, and it also gets past the formula test in
        // TReplace::CellMatched, which leaves other formula cells alone.
        value = TCellValue::FromText(value.RichText.Text);
    }
    if (FNormalisedSearch.IsEmpty())
        return value.IsEmpty() && CellMatched(value, false, row, col);
    if (value.IsEmpty())
        return false;
    if (FSearchIsString) {
        if (value.IsString() && StrEqualsByMode(value.RichText.Text, FSearchString, FCompareMode))
            return CellMatched(value, false, row, col);
    } else if (TCellValue::SameAs(value, FNormalisedSearch) && FormatKindMatches(value, row, col)) {
        return CellMatched(value, false, row, col);
    }
    if (FWholeCellContents)
        return false;
    // Here 12 is found in 3120 as a partial match. The text 12 sought in a cell with the number 12
    // also gets this far, and counts as whole.
    const std::u16string text = value.ToString();
    bool whole;
    if (FCaseInsensitive) {
        if (StrIndexOf(UpperCased(text), FUpperSearchText) < 0)
            return false;
        whole = StrEqualsByMode(text, FUpperSearchText, CultureIgnoreCase);
    } else {
        if (StrIndexOf(text, FSearchText) < 0)
            return false;
        whole = StrEqualsByMode(text, FSearchText, CultureCaseSensitive);
    }
    return CellMatched(value, !whole, row, col);
}

bool TSearch::VisitCell(const TCellValue &value, int row, int col) {
    // Cleared at each visit, so a scan that ends without a match leaves no address from an earlier
    // one.
    FoundAddress.Clear();
    return TSearchOrReplace::VisitCell(value, row, col);
}

bool TSearch::CellMatched(const TCellValue &, bool, int row, int col) {
    FoundAddress = TCellAddress(row, col);
    return true;
}

// A new value that is a date is kept as it is, because KeepsValueKind asks for IsDateTime and
// Normalised would make it a number.
TReplace::TReplace(TExcelFile &workbook, const TCellValue &searchValue, const TCellValue &newValue,
                   bool caseInsensitive, bool searchInFormulas, bool wholeCellContents,
                   std::function<void(TReplaceAction &)> callback)
    : TSearchOrReplace(workbook, searchValue, caseInsensitive, searchInFormulas, wholeCellContents),
      FNewValue(newValue.IsDateTime() ? newValue : Normalised(newValue)), FNewText(newValue.ToRichString()),
      FCallback(std::move(callback)) {}

bool TReplace::KeepsValueKind(const TCellValue &value, int formatIndex) const {
    return (value.IsBoolean() && FNewValue.IsBoolean()) || (value.IsNumber() && FNewValue.IsNumber()) ||
           (FNewValue.IsDateTime() && HasDateOrTimeFormat(FWorkbook, formatIndex));
}

// Always answers false, so the scan goes on through the range. Formulas and empty cells are left
// unchanged and uncounted.
bool TReplace::CellMatched(const TCellValue &value, bool partial, int row, int col) {
    int formatIndex = FWorkbook.CellFormatIndex(row, col);
    if (value.IsFormula() || value.IsEmpty())
        return false;
    TCellValue written;
    if (!partial && KeepsValueKind(value, formatIndex)) {
        written = FNewValue;
    } else {
        TRichString text = FNewText;
        // A partial match edits the old text: 12 replaced by 5 turns 3120 into 350, which
        // ParseTextToCellValue then reads with the cell's format. A whole match takes the new text
        // alone.
        if (partial) {
            const TRichString old = value.IsString() ? value.RichText : TRichString::Create(value.ToString());
            text = old.ReplaceWithCase(FSearchText, FNewText.Text, FCaseInsensitive);
        }
        // A formula text edited by way of VisitCell becomes a formula again here if it still
        // starts with the symbol.
        if (!text.Text.empty() && text.Text[0] == GetFormulaSymbolChar(3))
            written =
                TCellValue::FromFormula(TFormula::Create(text.Text, TSingleFormulaValue(), TFormulaSpan::Default()));
        else
            FWorkbook.ParseTextToCellValue(text, formatIndex, written, nullptr);
    }
    bool handled = false;
    if (FCallback) {
        TReplaceAction action(row, col, ReplaceCount + 1, formatIndex, written);
        FCallback(action);
        // The callback's format and value are taken over. When it sets Handled, nothing is written
        // here, but the replacement still counts.
        formatIndex = action.FormatIndex;
        written = action.Value;
        handled = action.Handled;
    }
    if (!handled)
        FWorkbook.WriteCellValue(row, col, formatIndex, written);
    ++ReplaceCount;
    return false;
}

void ScanSearchRange(TExcelFile &workbook, const TXlsCellRange &range, const TCellAddress &start,
                     TSearchOrReplace &visitor, bool byColumns) {
    TXlsCellRange r = range;
    if (r.IsNull())
        r = TXlsCellRange::Create(1, 1, workbook.RowCount(), workbook.ColCount());
    int startRow = r.Top, startCol = r.Left;
    // The start cell itself is passed over, so a repeated search moves on. By columns in rows 1 to
    // 10, (10, 3) goes on at (1, 4); by rows in columns 1 to 5, (2, 5) goes on at (3, 1).
    if (start.HasValue()) {
        if (byColumns) {
            startRow = start.Row + 1, startCol = start.Col;
            if (startRow > r.Bottom)
                startRow = r.Top, startCol = start.Col + 1;
        } else {
            startRow = start.Row, startCol = start.Col + 1;
            if (startCol > r.Right)
                startRow = start.Row + 1, startCol = r.Left;
        }
    }
    const bool stopped = byColumns ? ScanByColumns(workbook, r, startRow, startCol, visitor)
                                   : ScanByRows(workbook, r, startRow, startCol, visitor);
    if (!stopped)
        visitor.ScanFinished();
}

} // namespace sheet
