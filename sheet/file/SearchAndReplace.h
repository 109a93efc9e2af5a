// The scanner of search and replace: it walks a range of the active sheet by rows (stored cells
// only) or by columns (every cell of the used area) and hands each cell to a visitor that decides
// whether the cell matches the search value; a search stops at the first match, a replace writes
// each match and goes on.
#pragma once

#include <functional>

#include "sheet/model/values/CellAddress.h"
#include "sheet/model/values/CellValue.h"
#include "sheet/model/values/ReplaceAction.h"

namespace sheet {

class TExcelFile;

class TSearchOrReplace : public TZoduVerObject {
public:
    TSearchOrReplace(TExcelFile &workbook, const TCellValue &searchValue, bool caseInsensitive, bool searchInFormulas,
                     bool wholeCellContents);

    // Examines the cell at (row, col); true stops the scan.
    virtual bool VisitCell(const TCellValue &value, int row, int col);
    // Called once when the scan ends without being stopped.
    virtual void ScanFinished() {}

protected:
    virtual bool CellMatched(const TCellValue &value, bool partial, int row, int col) = 0;
    // A date-time as its serial day in the workbook's date system, a formula as its last value.
    TCellValue Normalised(const TCellValue &value) const;
    // A number matches a date-time search only in a cell formatted as a date or time, and a plain
    // number search only in one that is not.
    bool FormatKindMatches(const TCellValue &value, int row, int col) const;

    TExcelFile &FWorkbook;
    int FCompareMode;
    bool FSearchIsString;
    std::u16string FSearchString;
    bool FCaseInsensitive, FSearchInFormulas, FWholeCellContents;
    bool FDates1904;
    TCellValue FNormalisedSearch;
    bool FSearchWasDateTime;
    std::u16string FSearchText, FUpperSearchText;
};

class TSearch : public TSearchOrReplace {
public:
    using TSearchOrReplace::TSearchOrReplace;
    bool VisitCell(const TCellValue &value, int row, int col) override;
    void ScanFinished() override { FoundAddress.Clear(); }

    TCellAddress FoundAddress;

protected:
    bool CellMatched(const TCellValue &value, bool partial, int row, int col) override;
};

class TReplace : public TSearchOrReplace {
public:
    TReplace(TExcelFile &workbook, const TCellValue &searchValue, const TCellValue &newValue, bool caseInsensitive,
             bool searchInFormulas, bool wholeCellContents, std::function<void(TReplaceAction &)> callback);

    int ReplaceCount = 0;

protected:
    bool CellMatched(const TCellValue &value, bool partial, int row, int col) override;

private:
    // Booleans for Booleans, numbers for numbers, or a date-time into a cell formatted as a date.
    bool KeepsValueKind(const TCellValue &value, int formatIndex) const;

    TCellValue FNewValue;
    TRichString FNewText;
    std::function<void(TReplaceAction &)> FCallback;
};

// Visits the cells of range (the used area when null) after start (from the top-left when empty),
// never wrapping back.
void ScanSearchRange(TExcelFile &workbook, const TXlsCellRange &range, const TCellAddress &start,
                     TSearchOrReplace &visitor, bool byColumns);

} // namespace sheet
