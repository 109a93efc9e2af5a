// The formulas a binary load kept as their bytes, turned into the model's formulas once the
// workbook's defined names exist: a formula's name tokens point into that list.
#include "sheet/workbook/document/CellList.h"

#include "sheet/formula/functions/TableTokens.h"
#include "sheet/formula/tokens/RefTokens.h"
#include "sheet/model/values/CellAddress.h"
#include "sheet/workbook/cells/ArrayRecord.h"
#include "sheet/workbook/cells/FormulaRecord.h"
#include "sheet/workbook/cells/KeptFormulaRecord.h"
#include "sheet/workbook/cells/SharedFormulas.h"
#include "sheet/workbook/records/TableRecord.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

// Each kept record is parsed and its cell replaced in place, row by row. The shared list lives for
// the whole walk, so a formula met later can use what an earlier Parse call put there.
// FGlobals->Names must be filled before the call.
void TCellList::ParseKeptFormulas() {
    TShrFmlaRecordList shared;
    // Rows in order: the shared formulas come with the first formula of their block.
    for (int row = 0; row < RowCount(); ++row) {
        TCellAndRowRecordList *list = CellRow(row);
        if (!list)
            continue;
        for (int i = 0; i < list->Count(); ++i) {
            const TCell &entry = list->ItemAt(i);
            TBaseRowColRecord *record = entry.EntryRecord();
            // Plain values and formulas that are already in the model's form are passed over
            // before the cast, so a second run leaves converted cells alone.
            if (!record || record->IsPlainValue() || record->AsFormulaRecord())
                continue;
            const auto *kept = dynamic_cast<const TKeptFormulaRecord *>(record);
            if (!kept)
                continue;
            std::unique_ptr<TFormulaRecord> formula;
            try {
                formula = kept->Parse(&FGlobals->Names, FGlobals->FunctionCache.get(), shared);
            } catch (const EZoduVerXlsAdapterException &e) {
                // The error goes on with its code unchanged and the cell's one-based address
                // added: row 4, column 2 here are passed as 5 and 3. Cells replaced before the
                // failure stay replaced.
                throw EZoduVerXlsAdapterException(e.Message() + u" (formula of cell " +
                                                      TCellAddress(row + 1, entry.Column() + 1).ToString() + u")",
                                                  e.ErrorCode());
            }
            // The new cell takes over the column and format index, so only the record behind it
            // changes. The release gives the formula up to the cell.
            list->ReplaceCellAt(i, TCell::FromRecord(entry.Column(), entry.FormatIndex(), formula.release()));
        }
    }
}

namespace {

// Both ends are inclusive, and a null block covers nothing. A block of rows 2 to 4 covers row 4
// but not row 5.
template <class TBlock> bool Covers(const TBlock *block, int row, int col) {
    return block && row >= block->FirstRow && row <= block->LastRow && col >= block->FirstCol && col <= block->LastCol;
}

} // namespace

// Checks, without changing anything, that each formula standing for part of an array or data table
// points at a block that exists and contains the formula's cell.
void TCellList::CheckFormulaAnchors() const {
    for (int row = 0; row < RowCount(); ++row) {
        const TCellAndRowRecordList *list = CellRow(row);
        for (int i = 0; list && i < list->Count(); ++i) {
            TFormulaRecord *formula = list->ItemAt(i).FormulaRecord();
            if (!formula)
                continue;
            const TParsedTokenList &tokens = *formula->Tokens();
            bool pointing = false;
            // The scan stops at the first pointing token, wherever it stands; a formula without
            // one has no anchor to check.
            for (int t = 0; t < tokens.Count() && !pointing; ++t)
                pointing = dynamic_cast<const TExp_Token *>(tokens.GetItem(t)) ||
                           dynamic_cast<const TTableToken *>(tokens.GetItem(t));
            if (!pointing)
                continue;
            const int col = list->ItemAt(i).Column();
            int anchorRow = 0, anchorCol = 0;
            TArrayRecord *array = nullptr;
            TTableRecord *table = nullptr;
            std::u16string what;
            if (formula->ExpTarget(anchorRow, anchorCol)) {
                // A record at the anchor is not enough, since its block must also reach this cell.
                // With an array over rows 2 to 4, a formula in row 5 that points at it is refused.
                if (TryGetArrayRecord(anchorRow, anchorCol, array) && Covers(array, row, col))
                    continue;
                what = u"an array formula";
            } else if (formula->TableTarget(anchorRow, anchorCol)) {
                if (TryGetTableRecord(anchorRow, anchorCol, table) && Covers(table, row, col))
                    continue;
                what = u"a data table";
            } else {
                // A pointing token was found above, yet neither target call accepted the formula,
                // so there is no anchor address to report.
                RaiseInvalidFile(u"the formula of cell " + TCellAddress(row + 1, col + 1).ToString() +
                                 u" refers to an array formula or data table inside a longer formula");
            }
            RaiseInvalidFile(u"the formula of cell " + TCellAddress(row + 1, col + 1).ToString() + u" points at " +
                             what + u" at " + TCellAddress(anchorRow + 1, anchorCol + 1).ToString() +
                             u" that the sheet does not hold");
        }
    }
}

} // namespace sheet
