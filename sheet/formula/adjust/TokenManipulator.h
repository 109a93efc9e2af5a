// The whole-list operations of the record layer on a formula's tokens: reference adjustment for
// inserts, deletes, copies and moves, sheet copies and copies between workbooks; the tests and
// fixes of relative forms; and the binary formula reads and writes with their length checks.
#pragma once

#include <memory>
#include <span>

#include "sheet/formula/adjust/AdjustContext.h"
#include "sheet/formula/biff8/FormulaConvertInternalToBiff8.h"
#include "sheet/formula/tokens/ParsedToken.h"

namespace sheet {

class IDataStream;
class TFunctionCache;

class TTokenManipulator {
public:
    // block 1-based, formula cell 0-based (-1: no cell).
    static void UpdateTokensForInsert(TParsedTokenList &list, const TXlsCellRange &block, int formulaRow,
                                      int formulaCol, int rowCount, int colCount, int rowOffset, int colOffset,
                                      const TTokenSheetInfo &sheetInfo, bool keepAbsoluteRefs, TFormulaBounds *bounds);
    static void UpdateTokensForMove(TParsedTokenList &list, const TXlsCellRange &block, int formulaRow, int formulaCol,
                                    int newRow, int newCol, const TTokenSheetInfo &sheetInfo, TFormulaBounds *bounds);
    static void UpdateTokensForSheetChange(TParsedTokenList &list, const TTokenSheetInfo &sheetInfo);
    // Marks the names the formula uses, or renumbers its name tokens after unused names went.
    static void UpdateTokensForDeletedRanges(TParsedTokenList &list, IDeletedRanges &ranges);

    static bool HasSheetReferences(const TParsedTokenList &list, bool includeNames);
    static bool HasExternalBookReferences(const TParsedTokenList &list, IExternSheetReferences *references);
    static void FixRelativeTokens(TParsedTokenList &list, int row, int col, int fileFormat);
    static void ShiftRelativeTokens(TParsedTokenList &list, int rowDelta, int colDelta, int fileFormat);

    // Core error 10 for a formula longer than the binary format's 1024 characters.
    static int Biff8FormulaLength(const TParsedTokenList &list, TFormulaType formulaType);
    static void WriteBiff8Formula(const IFormulaNameList *names, IDataStream &stream, TFormulaType formulaType,
                                  bool withLength, const TParsedTokenList &list);
    static std::unique_ptr<TParsedTokenList> ReadBiff8Formula(const IFormulaNameList *names, int row, int col,
                                                              std::span<const std::uint8_t> data, int start, int length,
                                                              bool relativeForms, TFunctionCache *cache,
                                                              bool &hasSubtotal, bool &hasAggregate);
    static std::unique_ptr<TParsedTokenList> ReadBiff8ObjectFormula(const IFormulaNameList *names, int row, int col,
                                                                    std::span<const std::uint8_t> data, int start,
                                                                    int length, bool relativeForms,
                                                                    TFunctionCache *cache);
};

} // namespace sheet
