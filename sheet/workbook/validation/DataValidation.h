// One data validation of a sheet as its DV records hold it: type, condition, error style, input
// method, flags, the four texts of the input and error boxes, two formulas with the words kept
// beside them, and the ranges it applies to (432 to a record).
#pragma once

#include <functional>
#include <memory>

#include "sheet/formula/adjust/AdjustContext.h"
#include "sheet/formula/biff8/FormulaNames.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/model/values/CellValue.h"
#include "sheet/model/values/FormulaValue.h"
#include "sheet/model/values/WorkbookRecords.h"
#include "sheet/workbook/validation/RangeEntry.h"

namespace sheet {

class TExcelFile;
class TFunctionCache;

constexpr int DvRecordId = 0x01BE;
constexpr int DValRecordId = 0x01B2;

// What the DV formulas are read and written with.
struct TValidationContext {
    const IFormulaNameList *Names = nullptr;
    TFunctionCache *FunctionCache = nullptr;
    const IExternSheetTable *ExternalRefs = nullptr;
};

class TDataValidation : public TRangeEntry {
public:
    TDataValidation();
    std::u16string ClassName() const override { return u"TDataValidation"; }

    // A definition from the workbook API or the XLSX reader. Formula texts of 256 characters or
    // more raise adapter error 75 or 76; outside fromFile the formulas are checked (77, 78).
    // fromFile reads relative references from the anchor (0-based; none when null).
    static std::unique_ptr<TDataValidation> CreateFromInfo(TExcelFile &book, int sheet, const TDataValidationInfo &info,
                                                           bool fromFile, const TCellAddress *anchor);
    // Adapter error 75 or 76 for a formula text (as the API and the XLSX reader give it, "=" first)
    // of 256 characters or more; a literal list counts the characters between its quotes.
    static void CheckFormulaTextLengths(const std::u16string &first, const std::u16string &second, bool explicitList);
    // The definition for the API; relative references shown from the ranges' anchor when relative.
    TDataValidationInfo GetInfo(TExcelFile &book, bool relative) const;

    void ClearDefinition();
    // Adapter error 4 naming DV for data shorter than it declares.
    void ReadFromRecord(const TxBaseRecord &record, const TValidationContext &file);
    void SetWriteContext(const TValidationContext &file) { FWrite = file; }

    std::unique_ptr<TRangeEntry> ShallowCopy() const override;
    void WriteRecords(IDataStream &stream) const override;
    void WriteRecordsInside(IDataStream &stream, const TXlsCellRange &area) const override;
    std::int64_t StoredSize() const override;
    std::int64_t StoredSizeInside(const TXlsCellRange &area) const override;
    void ShiftForInsert(const TXlsCellRange &area, int rowCount, int colCount, const TSheetInfo *info) override;
    void ShiftForMove(const TXlsCellRange &area, int destRow, int destCol, const TSheetInfo *info) override;
    void DropDeletedRefs(IDeletedRanges &ranges);
    // The formulas' references follow the changes made through ShiftForInsert and ShiftForMove.
    void SetTokenSheetInfo(const TTokenSheetInfo &info) { FTokens = info; }

    bool SameDefinition(const TDataValidation &other) const;
    void AddRange(const TXlsCellRange &area); // 0-based, joined into a touching range when it can
    // The range holding the 0-based cell, 1-based; false (and a null area) when none.
    bool FindRangeAt(int row, int col, TXlsCellRange &found) const;
    std::vector<TXlsCellRange> GetCellRanges() const { return FRanges->GetCellRanges(true); }
    bool IsEmpty() const { return FRanges->Count() == 0; }
    bool HasNoRangeInside(const TXlsCellRange &area) const { return FRanges->CountRangesInside(area) == 0; }
    // A list whose source is on another sheet; true when that equals want.
    bool CrossSheetListIs(bool want) const;
    // Adapter errors 77 and 78 for a missing formula the type and condition need.
    void CheckFormulas() const;

    // Whether the value of the cell (sheet 1-based, row and column 0-based) passes the rule.
    bool CheckCell(TExcelFile &book, int sheet, int row, int col) const;
    // The failing cells of each range, row by row, inside the sheet's used rows and columns, until
    // out holds limit cells (limit <= 0: all).
    void CollectInvalidCells(TExcelFile &book, int sheet, int limit, std::vector<TCellAddress> &out) const;
    // What a list rule offers at the cell (sheet 1-based, row and column 0-based): its literal
    // items, or the shown texts of the cells its formula refers to (a range, a name); none for
    // other rules.
    std::vector<std::u16string> ListItems(TExcelFile &book, int sheet, int row, int col) const;

    int ValidationType = dvtAnyValue;
    int Condition = dvcBetween;
    std::unique_ptr<TParsedTokenList> FirstFormula, SecondFormula;
    bool AllowBlank = false, ShowDropDown = false, ExplicitList = false, ShowErrorBox = false;
    std::u16string ErrorTitle, ErrorText;
    bool ShowInputBox = false;
    std::u16string InputTitle, InputText;
    int ErrorStyle = dviInformation;
    int ImeMode = dvimNoControl;
    std::uint16_t FirstReserved = 0, SecondReserved = 0;

private:
    TBytes Body() const;
    // The formula's value at the cell: its relative references taken from the ranges' anchor.
    TFormulaValue Evaluate(TExcelFile &book, int sheet, int row, int col, const TParsedTokenList &formula) const;
    bool CompareWithCondition(TExcelFile &book, int sheet, int row, int col, double x) const;
    bool CheckList(TExcelFile &book, int sheet, int row, int col, const TCellValue &value) const;
    // The cells a list's formula refers to at the cell (1-based, clipped to the used rows), or
    // false with the formula's value when it refers to none.
    bool ListSourceCells(TExcelFile &book, int sheet, int row, int col, TXls3DRange &cells,
                         TFormulaValue &value) const;
    // The records of n ranges, ranges(i) writing those of record i.
    void WriteRecord(IDataStream &stream, int n, const std::function<void(int)> &ranges) const;
    TValidationContext FWrite;
    TTokenSheetInfo FTokens;
};

} // namespace sheet
