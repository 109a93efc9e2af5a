// Precedent blocks of a formula from its tokens.
#include "sheet/formula/calc/Precedents.h"

#include <algorithm>

#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/model/core/Limits.h"
#include "sheet/formula/functions/FunctionFactory.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/formula/tokens/MemTokens.h"
#include "sheet/formula/tokens/OperatorTokens.h"
#include "sheet/formula/workbook/ExcelFile.h"

namespace sheet {

namespace {

// Collects the cell blocks that a formula's tokens name, in one pass and without evaluating
// anything. FindPrecedents tells functions, references and other tokens apart; AddReference
// resolves sheets through SheetsOf and hands 0-based corners to AddBlock, which clips them and
// shifts them to 1-based. A false from a helper ends the walk at once and means the tokens do not
// bound what is read, while true with no block added means the reference reads nothing. Blocks are
// appended as the walk goes, so after false the caller's vector may already hold some of them.
bool IsOrderFreeFunction(const TBaseFunctionToken &f) {
    const TCellFunctionData *data = f.FunctionData;
    if (!data || data->IsVolatile || dynamic_cast<const TUnsupportedFunction *>(&f))
        return false;
    switch (data->FunctionId) {
    case FnUserDefined:
    case FnIndirect:
    case FnSubtotal:  // may record an unsupported formula
    case FnAggregate: // likewise
        return false;
    default:
        return true;
    }
}

// Adds the 0-based block clipped to the sheet; a block wholly outside adds nothing (it reads no cell).
void AddBlock(std::vector<TPrecedentBlock> &blocks, int sheet1, int sheet2, int row1, int row2, int col1, int col2) {
    // Corners are ordered before clipping; a reversed pair such as rows 9 and 4 would otherwise
    // look like an empty block below and be dropped.
    if (row1 > row2)
        std::swap(row1, row2);
    if (col1 > col2)
        std::swap(col1, col2);
    row1 = std::max(row1, 0);
    col1 = std::max(col1, 0);
    row2 = std::min(row2, ActiveMaxRowIndex());
    col2 = std::min(col2, ActiveMaxColIndex());
    // Clipping turns a block past an edge into a reversed one: rows -3 to -1 become 0 to -1.
    if (row1 > row2 || col1 > col2 || sheet1 < 1)
        return;
    blocks.push_back({sheet1, std::max(sheet1, sheet2), row1 + 1, row2 + 1, col1 + 1, col2 + 1});
}

// The sheets of a 3-D token in this workbook; false for another workbook.
bool SheetsOf(TExcelFile *file, int externSheet, int &sheet1, int &sheet2) {
    bool isExternal = false;
    std::u16string fileName, first, last;
    sheet1 = sheet2 = -1;
    if (!file->ExternalBookInfo(externSheet, isExternal, fileName, first, last))
        return true; // #REF!: reads nothing
    if (isExternal)
        return false;
    sheet1 = file->SheetIndexByName(first, false);
    sheet2 = last.empty() ? sheet1 : file->SheetIndexByName(last, false);
    if (sheet1 > sheet2)
        std::swap(sheet1, sheet2);
    return true;
}

bool AddReference(TExcelFile *file, const TBaseRefToken &ref, TWorkbookInfo &info,
                  std::vector<TPrecedentBlock> &blocks) {
    if (ref.IsRefError())
        return true;
    int sheet1 = info.Sheet, sheet2 = info.Sheet;
    // Tokens without a sheet of their own keep the formula's sheet set above.
    if (dynamic_cast<const TRef3dToken *>(&ref) || dynamic_cast<const TArea3dToken *>(&ref)) {
        if (!SheetsOf(file, ref.GetExternSheet(), sheet1, sheet2))
            return false;
        if (sheet1 < 1)
            return true;
    }
    if (auto *cell = dynamic_cast<const TRefToken *>(&ref)) {
        int r = cell->RowAt(cell->Row, cell->RowAbsolute, &info);
        int c = cell->ColAt(cell->Col, cell->ColAbsolute, &info);
        AddBlock(blocks, sheet1, sheet2, r, r, c, c);
        return true;
    }
    if (auto *area = dynamic_cast<const TAreaToken *>(&ref)) {
        AddBlock(blocks, sheet1, sheet2, area->RowAt(area->Row1, area->Row1Absolute, &info),
                 area->RowAt(area->Row2, area->Row2Absolute, &info), area->ColAt(area->Col1, area->Col1Absolute, &info),
                 area->ColAt(area->Col2, area->Col2Absolute, &info));
        return true;
    }
    // A reference of any other class has no corners known here, so the formula is refused rather
    // than a read missed.
    return false;
}

} // namespace

bool FindPrecedents(TExcelFile *file, const TParsedTokenList &tokens, int sheet, int row, int col,
                    std::vector<TPrecedentBlock> &blocks) {
    // A single-cell context with zero offsets, so that relative references resolve against the
    // formula's own cell.
    TWorkbookInfo info(file, sheet, row, col, 1, 1, 0, 0, false);
    for (TBaseParsedToken *token : tokens.Tokens()) {
        if (auto *f = dynamic_cast<TBaseFunctionToken *>(token)) {
            if (!IsOrderFreeFunction(*f))
                return false;
        } else if (auto *ref = dynamic_cast<TBaseRefToken *>(token)) {
            if (!AddReference(file, *ref, info, blocks))
                return false;
        } else if (dynamic_cast<TIgnoreInCalcToken *>(token)) {
            // These tokens are skipped in calculation, yet they mark a formula whose reads or
            // timing its other tokens do not tell.
            if (dynamic_cast<TExp_Token *>(token) || dynamic_cast<TAttrVolatileToken *>(token) ||
                (dynamic_cast<TAttrSpaceToken *>(token) && static_cast<TAttrSpaceToken *>(token)->SpaceVolatile))
                return false;
        } else if (
            // The range operator's block holds cells neither of its references names.
            !(dynamic_cast<TDataToken *>(token) || dynamic_cast<TArrayDataToken *>(token) ||
                     (dynamic_cast<TStaticToken *>(token) && !dynamic_cast<TRangeToken *>(token))))
            return false;
    }
    // An empty token list also ends here, with no blocks.
    return true;
}

} // namespace sheet
