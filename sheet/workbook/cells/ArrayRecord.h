// The ARRAY record of an array formula: the formula that fills a rectangle of cells, stored once
// with the formula of its top-left (anchor) cell; every cell of the range refers to the anchor.
// The range always starts at the anchor, so only its size is kept from the stored position.
#pragma once

#include <span>

#include "sheet/formula/adjust/AdjustContext.h"
#include "sheet/formula/biff8/FormulaNames.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/model/values/FormulaValue.h"
#include "sheet/workbook/records/BaseRecord.h"

namespace sheet {

class TCalcState;
class TFunctionCache;
class TWorkbookInfo;

class TArrayRecord : public TBaseRecord {
public:
    static constexpr int Id = 0x0221;
    static constexpr std::uint16_t AlwaysCalculateOption = 0x0001;
    static constexpr int HeaderLength = 14;

    std::u16string ClassName() const override { return u"TArrayRecord"; }
    // The ARRAY body; adapter error 4 naming the record when it is shorter than its formula.
    static std::unique_ptr<TArrayRecord> LoadFromBytes(const IFormulaNameList *names, TFunctionCache *cache,
                                                       std::span<const std::uint8_t> bytes, int id);
    static std::unique_ptr<TArrayRecord> CreateForRange(int id, std::uint16_t options,
                                                        std::unique_ptr<TParsedTokenList> formula,
                                                        const TXlsCellRange &range, const IFormulaNameList *names);

    // A copy with the formula cloned (functions through cache for another workbook), unstamped
    // and without a result.
    std::unique_ptr<TArrayRecord> CopyWithCache(TFunctionCache *cache) const;
    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *sheetInfo) const override;
    std::unique_ptr<TBaseRecord> ShallowCopy() const override { return CopyForSheet(nullptr); }
    int RecordId() const override { return FRecordId; }
    // Only written through its anchor (WriteForAnchor): core error 0.
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    std::int64_t FullSize() const override { return BodySize() + 4; }
    std::int64_t BodySize() const override;

    int RowCount() const { return LastRow - FirstRow + 1; }
    int ColCount() const { return LastCol - FirstCol + 1; }
    // The record at the anchor's place; recalcStamp is the workbook's current recalculation: the
    // kept reserved bytes go as zeros once the array was evaluated in it.
    void WriteForAnchor(IDataStream &stream, int row, std::uint16_t recalcStamp, int col) const;

    // The result, evaluated once per recalculation stamp; failures become #N/A or #NUM!, and an
    // array met again while it is evaluated gives #REF!.
    TFormulaValue Evaluate(TWorkbookInfo &info, TCalcState &state, std::uint16_t stamp, std::uint8_t flag);

    // The formula follows cells inserted, copied or moved; a token that cannot follow is adapter
    // error 8 with the anchor (1-based) and the token id.
    void AdaptToInsertedRange(int anchorRow, int anchorCol, const TXlsCellRange &block, const TTokenSheetInfo &info,
                              int rowCount, int colCount);
    void AdaptToCopiedRange(int anchorRow, int anchorCol, const TXlsCellRange &block, const TTokenSheetInfo &info,
                            int rowOffset, int colOffset);
    void AdaptToMovedRange(int anchorRow, int anchorCol, const TTokenSheetInfo &info, int newRow, int newCol,
                           const TXlsCellRange &block);

    int FirstRow = 0, LastRow = 0, FirstCol = 0, LastCol = 0;
    TBytes Reserved;
    std::unique_ptr<TParsedTokenList> Formula;
    TFormulaValue CachedResult;
    std::uint16_t CalculatedAt = 0;
    std::uint16_t CalculatingAt = 0;
    // The last evaluation called a function nothing here calculates: the cells keep their results.
    bool KeepsStoredResults = false;
    std::uint16_t Options = 0;
    int CellMetadata = 0; // 1-based cm of the package's cell metadata (a dynamic array); 0 for none

private:
    template <class F> void Adapt(int anchorRow, int anchorCol, F &&change);
    TBytes EncodedFormula(int &tokenPart) const;

    int FRecordId = Id;
    const IFormulaNameList *FNames = nullptr;
};

} // namespace sheet
