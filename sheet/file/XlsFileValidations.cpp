// The data validations of the active sheet: the rules, the ranges they cover, the values a list
// offers, the check of a cell's value or a candidate value against its rule, and the searches for
// the cells whose values break the rules.
#include "sheet/file/XlsFile.h"

#include <algorithm>
#include <set>

#include "sheet/workbook/document/Workbook.h"

namespace sheet {

namespace {

// Cells, ranges and rule indexes are one-based for callers and zero-based in the sheet's
// validation list, so the methods shift them on the way in and out; this one turns B2:C5 into rows
// 1 to 4 and columns 1 to 2. Rules are checked against the value stored in the cell, which is why
// TestDataValidation writes a candidate there first. The searches for invalid cells build on each
// other, from rule to sheet to workbook, and share a limit where zero or less means none.
TXlsCellRange ZeroBased(const TXlsCellRange &r) {
    return TXlsCellRange::Create(r.Top - 1, r.Left - 1, r.Bottom - 1, r.Right - 1);
}

} // namespace

int TXlsFile::DataValidationCount() {
    RequireActiveSheet();
    return ActiveModel().DataValidations.Count();
}

int TXlsFile::DataValidationIndexAt(int row, int col) {
    RequireActiveSheet();
    CheckRowCol(row, col);
    // The shift also turns the -1 of a cell without a rule into 0, so callers can tell it from
    // rule 1.
    return ActiveModel().DataValidations.IndexAt(row - 1, col - 1) + 1;
}

void TXlsFile::ClearAllDataValidation() {
    RequireActiveSheet();
    ActiveModel().DataValidations.Clear();
}

void TXlsFile::ClearDataValidation(const TXlsCellRange &range) {
    CheckRangeList({range});
    ActiveModel().DataValidations.ClearRange(ZeroBased(range), true);
}

void TXlsFile::AddDataValidation(const TXlsCellRange &range, const TDataValidationInfo &definition) {
    CheckRangeList({range});
    TSheet &sheet = ActiveModel();
    // AddValidation and ReplaceValidation are given a zero-based sheet index, while ListItems,
    // InvalidRuleAt and CollectInvalidCells get the one-based one.
    sheet.DataValidations.AddValidation(*this, FActiveSheet - 1, ZeroBased(range), definition, false, nullptr, false,
                                        sheet.ValidationContext());
}

TDataValidationInfo TXlsFile::DataValidationAtCell(int row, int col, TXlsCellRange &range) {
    RequireActiveSheet();
    CheckRowCol(row, col);
    return ActiveModel().DataValidations.ValidationAt(*this, row - 1, col - 1, range);
}

void TXlsFile::SetDataValidationAt(int index, const TDataValidationInfo &definition) {
    RequireActiveSheet();
    TSheet &sheet = ActiveModel();
    EnsureInRange(index, 1, sheet.DataValidations.Count(), zpDataValidationIndex);
    sheet.DataValidations.ReplaceValidation(*this, FActiveSheet - 1, index - 1, definition, sheet.ValidationContext());
}

std::vector<TXlsCellRange> TXlsFile::DataValidationRangesAt(int index) {
    RequireActiveSheet();
    const TDataValidationList &rules = ActiveModel().DataValidations;
    EnsureInRange(index, 1, rules.Count(), zpDataValidationIndex);
    // These ranges are already one-based, as their use in CellsWithDataValidation shows, so only
    // the index is shifted.
    return rules.RangesAt(index - 1);
}

// Gives just the first range of a rule that covers several, and a default range when it has none.
TXlsCellRange TXlsFile::DataValidationRangeAt(int index) {
    const std::vector<TXlsCellRange> ranges = DataValidationRangesAt(index);
    return ranges.empty() ? TXlsCellRange() : ranges.front();
}

bool TXlsFile::DataValidationList(int row, int col, std::vector<std::u16string> &values) {
    // Cleared before the checks, so no values of an earlier call remain even if one of them
    // throws.
    values.clear();
    RequireActiveSheet();
    CheckRowCol(row, col);
    const TDataValidationList &rules = ActiveModel().DataValidations;
    const int index = rules.IndexAt(row - 1, col - 1);
    if (index >= 0)
        values = rules.Items(index).ListItems(*this, FActiveSheet, row - 1, col - 1);
    // False covers both a cell without a rule and a rule that offers no values.
    return !values.empty();
}

int TXlsFile::TestDataValidation(int row, int col, const TCellValue &value, bool keepWhenValid) {
    RequireActiveSheet();
    CheckRowCol(row, col);
    int format = 0;
    // The read also fills in the cell's format, which each write below passes back so that only
    // the value changes.
    const TCellValue old = ReadCell(row, col, format);
    WriteCellValue(row, col, format, value);
    int broken;
    try {
        broken = ActiveModel().DataValidations.InvalidRuleAt(*this, FActiveSheet, row - 1, col - 1);
    } catch (...) {
        // The check can throw while the candidate is in the cell, so the old value is put back
        // before the error goes on.
        WriteCellValue(row, col, format, old);
        throw;
    }
    // The candidate stays only when the caller asked for that and no rule is broken; otherwise the
    // old value returns.
    if (!keepWhenValid || broken >= 0)
        WriteCellValue(row, col, format, old);
    // A broken rule is reported one-based, so index 0 gives 1, and -1 means the value is valid.
    return broken < 0 ? -1 : broken + 1;
}

std::vector<TCellAddress> TXlsFile::InvalidCellsOfRule(int index, int maxCount) {
    RequireActiveSheet();
    const TDataValidationList &rules = ActiveModel().DataValidations;
    EnsureInRange(index, 1, rules.Count(), zpDataValidationIndex);
    std::vector<TCellAddress> cells;
    rules.CollectInvalidCells(*this, FActiveSheet, index - 1, maxCount, cells);
    return cells;
}

std::vector<TCellAddress> TXlsFile::InvalidCellsOfSheet(int sheet, int maxCount) {
    const TDataValidationList &rules = SheetModel(sheet).DataValidations;
    std::vector<TCellAddress> cells;
    for (int i = 0; i < rules.Count(); ++i) {
        if (maxCount > 0 && static_cast<int>(cells.size()) >= maxCount)
            break;
        // The limit applies to the sheet as a whole: each rule adds to the same list and gets the
        // full maxCount.
        rules.CollectInvalidCells(*this, sheet, i, maxCount, cells);
    }
    return cells;
}

std::vector<TCellAddress> TXlsFile::InvalidCellsOfWorkbook(int maxCount) {
    RequireActiveSheet();
    std::vector<TCellAddress> cells;
    for (int sheet = 1; sheet <= SheetCount(); ++sheet) {
        // Stopping here also keeps the remainder below from reaching 0, which InvalidCellsOfSheet
        // would take as no limit.
        if (maxCount > 0 && static_cast<int>(cells.size()) >= maxCount)
            break;
        // Each sheet starts a list of its own, so it is given only what is left: with a limit of
        // 10 and 7 cells found, the next sheet may add 3.
        const std::vector<TCellAddress> found =
            InvalidCellsOfSheet(sheet, maxCount > 0 ? maxCount - static_cast<int>(cells.size()) : 0);
        cells.insert(cells.end(), found.begin(), found.end());
    }
    return cells;
}

bool TXlsFile::ValidateCellValue(int row, int col, bool ignoreEmpty, std::u16string &message) {
    RequireActiveSheet();
    CheckRowCol(row, col);
    message.clear();
    const TDataValidationList &rules = ActiveModel().DataValidations;
    if (rules.IndexAt(row - 1, col - 1) < 0)
        return true;
    int format = 0;
    // An empty cell passes without its rule being checked, but only when the caller asks for that.
    if (ignoreEmpty && ReadCellOnSheet(FActiveSheet, row, col, format).IsEmpty())
        return true;
    const int broken = rules.InvalidRuleAt(*this, FActiveSheet, row - 1, col - 1);
    if (broken < 0)
        return true;
    // The index from InvalidRuleAt is still zero-based here and goes straight to DescriptionAt.
    message = rules.DescriptionAt(*this, broken).ErrorMessage;
    return false;
}

std::vector<TCellAddress> TXlsFile::CellsWithDataValidation(int sheet) {
    const TSheet &model = SheetModel(sheet);
    const std::u16string name = SheetNameAt(sheet);
    // Only the used part of the sheet: a rule over whole columns lists no empty rows.
    const int lastRow = RowCountOnSheet(sheet), lastCol = ColCountOnSheet(sheet, true);
    std::vector<TCellAddress> cells;
    // Ranges of different rules can overlap, and a cell is listed only the first time it is met.
    // A1:A3 followed by A2:B2 gives A1, A2, A3, B2.
    std::set<std::pair<int, int>> seen;
    // Cells come out rule by rule, then row by row within a range, not sorted over the sheet. A
    // range that starts below the last used row adds nothing.
    for (int i = 0; i < model.DataValidations.Count(); ++i)
        for (const TXlsCellRange &r : model.DataValidations.RangesAt(i))
            for (int row = r.Top; row <= std::min(r.Bottom, lastRow); ++row)
                for (int col = r.Left; col <= std::min(r.Right, lastCol); ++col)
                    if (seen.insert({row, col}).second)
                        cells.emplace_back(name, row, col, false, false);
    return cells;
}

std::vector<TCellAddress> TXlsFile::CellsWithDataValidationOnActive() {
    RequireActiveSheet();
    return CellsWithDataValidation(FActiveSheet);
}

} // namespace sheet
