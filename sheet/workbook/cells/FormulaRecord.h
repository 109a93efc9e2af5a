// The FORMULA record of a worksheet cell: the formula's tokens, its last result, the option word,
// the recalculation stamps, and what BIFF8 attaches to a formula (the TABLE record of a data table
// and the STRING record of a text result). It is also the sheet's formula chain item: the chain
// recalculates it once per pass.
#pragma once

#include <array>
#include <span>

#include "sheet/formula/adjust/AdjustContext.h"
#include "sheet/formula/biff8/FormulaNames.h"
#include "sheet/formula/calc/FormulaCache.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/workbook/cells/ArrayRecord.h"
#include "sheet/workbook/cells/CachedFormulaResult.h"
#include "sheet/workbook/cells/CellRecords.h"
#include "sheet/workbook/records/StringRecord.h"
#include "sheet/workbook/records/TableRecord.h"

namespace sheet {

class TBaseAggregate;
class TExcelRange;
class TFunctionCache;
class TWorkbookInfo;

// One what-if evaluation of a data table: its inputs, stamps and result, kept apart from the
// formula's own so that the normal cached result survives.
class TWhatIfData : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TWhatIfData"; }
    std::int32_t A = 0, B = 0, C = 0;
    std::uint16_t EvalStamp = 0, CalcStamp = 0;
    TCellValue Result;
};

// The optional attachments of a formula; the formula drops the holder with the last of them.
class TExtraFormula : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TExtraFormula"; }
    bool IsEmpty() const { return !WhatIf && !Table && !Array; }
    std::unique_ptr<TWhatIfData> WhatIf;
    std::unique_ptr<TTableRecord> Table;
    std::unique_ptr<TArrayRecord> Array;
};

class TFormulaRecord : public TCellRecord, public TFormulaChainRecord {
public:
    TFormulaRecord *AsFormulaRecord() override { return this; }
    static constexpr int Id = 0x0006;
    static constexpr int SubtotalFunctionId = 344;
    static constexpr int AggregateFunctionId = 515;
    static constexpr std::uint8_t SubtotalFlag = 0x01, AggregateFlag = 0x02, BxFlagBit = 0x04;
    static constexpr std::uint16_t AlwaysCalculateOption = 0x0001, SharedFormulaOption = 0x0008;

    // names (kept, not owned) are the workbook's defined names; the formula writes its newer
    // functions through them. A body shorter than its fields fails with adapter error 4 naming
    // the record and offset; tokens the reader does not know give adapter error 8.
    static std::unique_ptr<TFormulaRecord> LoadFromBiff8(const IFormulaNameList *names, TFunctionCache *cache,
                                                         std::span<const std::uint8_t> body);
    TFormulaRecord(int row, int col, std::unique_ptr<TParsedTokenList> tokens, TSingleFormulaValue cachedResult,
                   std::uint16_t optionFlags, bool bxFlag, const IFormulaNameList *names);
    ~TFormulaRecord() override;
    std::u16string ClassName() const override { return u"TFormulaRecord"; }

    // The one token of every cell of an array (a reference to the anchor) or of a data table (the
    // table's top-left cell).
    static std::unique_ptr<TParsedTokenList> AnchorTokens(int row, int col, bool dataTable);

    // A copy for another sheet: tokens cloned (function data through cache when given), no result,
    // stamps, links, bounds or what-if data; the TABLE record deep-copied.
    std::unique_ptr<TFormulaRecord> CopyForCache(TFunctionCache *cache) const;
    // The same for another workbook: the copy's function data and the names it writes its newer
    // functions through are that workbook's, so it outlives this one.
    std::unique_ptr<TFormulaRecord> CopyForWorkbook(const IFormulaNameList *names, TFunctionCache *cache) const;
    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *sheetInfo) const override;
    // Every field but the attachments; tokens and bounds shared with the original.
    std::unique_ptr<TBaseRecord> ShallowCopy() const override;
    int RecordId() const override { return Id; }
    // Result, options, the tokens, then the ARRAY or TABLE record and the STRING record of a
    // non-empty text.
    // Core error 10 for a formula the format cannot hold.
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    // Formulas reach pocket files through their own writer only: core error 0.
    void WritePocket(TPxlStream &stream, int row, TPxlSaveData *saveData) override;
    // The Pocket Excel FORMULA record, then STRING for a text result. A formula Pocket Excel cannot
    // hold goes as its last result (a number, Boolean, error or text cell; nothing when empty).
    void WritePocketFormula(TPxlStream &stream, int row, TPxlSaveData *saveData, int xf, int column);
    std::int64_t FullSize() const override;
    std::int64_t BodySize() const override;
    bool CopiesWithFormulasOnly() const override { return true; }
    int PocketId() const override { return 6; }
    TNumericCellValue NumericValue() const override;
    // The formula's text ("=" first; "=#N/A" when it cannot be written) with its current result and
    // the block of its own data table.
    TCellValue CellValue() const override;
    // The cell's type, its f element (none for array and data-table members other than the first
    // cell) and its cached value.
    void WriteXlsx(TOpenXmlWriter &writer, const TXlsxCellContext &context) const override;

    // The formula chain's view.
    int Row() const override { return FRow; }
    int Col() const override { return FColumn; }
    TParsedTokenList *Tokens() override { return FTokens.get(); }
    TSingleFormulaValue CachedValue() const override { return CurrentResult(); }
    void ClearValue() override { ClearCachedValue(); }
    bool HasDataTable() const override { return TableRecord() != nullptr; }
    void FreeBounds() override { ForgetBounds(); }
    void ResetStamps() override;
    void DropWhatIf() override { SetWhatIf(0, 0, 0); }
    void Compute(TExcelFile *workbook, std::uint16_t pass, int sheet, TCalcState &state) override;
    // The array formula anchored here (ArrayRecord() set) evaluated over its block, once per pass.
    TFormulaValue ArrayValue(TExcelFile *workbook, std::uint16_t pass, int sheet, TCalcState &state);

    const TParsedTokenList &TokenList() const { return *FTokens; }
    std::unique_ptr<TParsedTokenList> TokensCopy(TFunctionCache *cache) const;
    // The anchor of a shared or array formula when the tokens are exactly one reference to it.
    bool ExpTarget(int &row, int &col) const;
    // The top-left cell of the data table when the tokens are exactly a data-table member's.
    bool TableTarget(int &row, int &col) const;
    // Takes a copy of the shared formula's tokens with its cell-relative references made this
    // cell's; adapter error 8 with the cell and token when one cannot be converted.
    void SetSharedTokens(const TParsedTokenList &tokens, int offsetMode);
    void SetTokens(std::unique_ptr<TParsedTokenList> tokens);

    TSingleFormulaValue CurrentResult() const;
    void SetCachedString(std::u16string text);
    // Kinds above 6 become #N/A; empty and missing-argument the number 0.
    void SetCachedValue(const TSingleFormulaValue &value);
    void ClearCachedValue();

    TTableRecord *TableRecord() const { return FExtra ? FExtra->Table.get() : nullptr; }
    void SetTableRecord(std::unique_ptr<TTableRecord> table);
    // The array formula this anchor cell owns.
    TArrayRecord *ArrayRecord() const { return FExtra ? FExtra->Array.get() : nullptr; }
    void SetArrayRecord(std::unique_ptr<TArrayRecord> array);
    // a <= 0 or b <= 0 drops the what-if data.
    void SetWhatIf(int a, int b, int c);
    const TWhatIfData *WhatIf() const { return FExtra ? FExtra->WhatIf.get() : nullptr; }

    bool HasSubtotal() const { return FFlags & SubtotalFlag; }
    bool HasAggregate() const { return FFlags & AggregateFlag; }
    bool BxFlag() const { return FFlags & BxFlagBit; }
    std::uint16_t OptionFlags() const { return FOptionFlags; }
    // The workbook's defined names the formula writes its newer functions through (not owned).
    const IFormulaNameList *Names() const { return FNames; }

    // The stamps of the what-if evaluation while there is one, else the formula's own.
    std::uint16_t EvalStamp() const;
    std::uint16_t CalcStamp() const;
    void SetEvalStamp(std::uint16_t stamp);
    void SetCalcStamp(std::uint16_t stamp);
    void ResetCalcStamp() { SetCalcStamp(0); }
    void ResetEvalStamp() { SetEvalStamp(0); }

    const TFormulaBounds *Bounds() const { return FBounds.get(); }
    void ForgetBounds() { FBounds.reset(); }

    // Reference updates; sheetInfo names the changed sheet and the formula's. Row and column limit
    // errors are adapter errors 49 and 50.
    void AdjustForInsert(const TExcelRange &range, const TTokenSheetInfo &sheetInfo, int colCopies, int rowCopies);
    void AdjustForMove(const TExcelRange &range, int newTop, int newLeft, const TTokenSheetInfo &sheetInfo);
    using TCellRecord::OffsetForCopy;
    void OffsetForCopy(const TExcelRange &range, const TTokenSheetInfo &sheetInfo, int rowOffset, int colOffset);
    // A sheet copied or moved to another workbook or position.
    void UpdateSheetRefs(const TTokenSheetInfo &sheetInfo);
    void RenameTableInTokens(const std::u16string &oldName, const std::u16string &newName);
    // Marks the names the formula uses, or renumbers its name tokens after unused names went.
    void DropDeletedRanges(IDeletedRanges &ranges);
    bool HasExternalRefs(IExternSheetReferences *references) const;

private:
    TFormulaRecord(const TFormulaRecord &other); // the shallow copy
    void ScanFunctionFlags();
    static void MoveArrayRange(TArrayRecord &array, int rows, int cols);
    TExtraFormula &Extra();
    void DropEmptyExtra();
    TFormulaBounds *BoundsForUpdate();
    void StoreResult(const TSingleFormulaValue &value, TExcelFile *workbook, int sheet);
    // With precision as displayed, a number as the cell's format shows it.
    TSingleFormulaValue AsDisplayed(const TSingleFormulaValue &value, TExcelFile &workbook, int sheet) const;
    TBytes EncodedTokens(int &tokenPartLength) const;
    void WriteCachedResult(IDataStream &stream) const;
    std::array<std::uint8_t, 8> CachedResultField() const;

    std::shared_ptr<TParsedTokenList> FTokens;
    std::uint32_t FStamps = 0; // low half evaluation started, high half result stored
    std::uint8_t FFlags = 0;
    std::uint16_t FOptionFlags = 0;
    std::shared_ptr<TFormulaBounds> FBounds;
    std::unique_ptr<TExtraFormula> FExtra;
    std::unique_ptr<TStringRecordData> FStringRecord;
    std::int32_t FRow = 0, FColumn = 0;
    TCachedFormulaResult FCachedResult;
    const IFormulaNameList *FNames = nullptr;
};

// Evaluates tokens outside any cell (conditional formats, validations, chart formulas) in a fresh
// calculation state; a failure gives #N/A instead of escaping.
void EvaluateFormulaTokens(TParsedTokenList &tokens, TWorkbookInfo &info, TFormulaValue &result,
                           TBaseAggregate *aggregate = nullptr);

// The first element of an array result (#N/A for an empty one), any other value itself.
TSingleFormulaValue FirstOfArrayValue(const TFormulaValue &value);
// An element of an array result; a one-row or one-column array repeats along the other axis,
// an index outside it gives #N/A.
TSingleFormulaValue ArrayElementAt(const TFormulaValue &value, int row, int col);

} // namespace sheet
