// The formulas a binary load kept as their bytes, turned into the model's formulas once the
// workbook's defined names exist: a formula's name tokens point into that list.
#include "sheet/xls/workbook/CellList.h"

#include "sheet/model/values/CellAddress.h"
#include "sheet/xls/cells/FormulaRecord.h"
#include "sheet/xls/cells/KeptFormulaRecord.h"
#include "sheet/xls/cells/SharedFormulas.h"
#include "sheet/xls/workbook/WorkbookGlobals.h"
#include "sheet/xlsx/package/XlsAdapterErrors.h"

namespace sheet {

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
            if (!record || record->IsPlainValue() || record->AsFormulaRecord())
                continue;
            const auto *kept = dynamic_cast<const TKeptFormulaRecord *>(record);
            if (!kept)
                continue;
            std::unique_ptr<TFormulaRecord> formula;
            try {
                formula = kept->Parse(&FGlobals->Names, FGlobals->FunctionCache.get(), shared);
            } catch (const EZoduVerXlsAdapterException &e) {
                throw EZoduVerXlsAdapterException(e.Message() + u" (formula of cell " +
                                                      TCellAddress(row + 1, entry.Column() + 1).ToString() + u")",
                                                  e.ErrorCode());
            }
            list->ReplaceCellAt(i, TCell::FromRecord(entry.Column(), entry.FormatIndex(), formula.release()));
        }
    }
}

} // namespace sheet
