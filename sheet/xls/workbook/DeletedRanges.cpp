/*
 * Finds the defined names in use and later renumbers the name tokens, with the same walk over the
 * formulas both times. Updating() tells the walked code which pass it is in: false while the
 * constructor marks, true once RenumberFormulas runs. In between, the caller reports each removed
 * name through Deleted, which builds the shifts that ShiftAt returns.
 */
#include "sheet/xls/workbook/DeletedRanges.h"

#include "sheet/formula/adjust/TokenManipulator.h"
#include "sheet/xls/cells/FormulaRecord.h"
#include "sheet/xls/workbook/Sheet.h"
#include "sheet/xls/workbook/Workbook.h"

namespace sheet {

TDeletedRanges::TDeletedRanges(TWorkbook &workbook, int firstSheet, int sheetCount)
    : FWorkbook(workbook), FFirstSheet(firstSheet), FSheetCount(sheetCount) {
    const int count = workbook.Globals().Names.Count();
    // Sized before the walk, which calls back into MarkReferenced. NameCount keeps this size after
    // names are deleted, so indexes stay those of the marked list.
    FUsed.assign(static_cast<std::size_t>(count), false);
    FShift.assign(static_cast<std::size_t>(count), 0);
    WalkFormulas();
}

void TDeletedRanges::MarkReferenced(int index) {
    if (index >= 0 && index < NameCount())
        FUsed[index] = true;
}

int TDeletedRanges::ShiftAt(int index) {
    return index >= 0 && index < NameCount() ? FShift[index] : 0;
}

IExternSheetReferences *TDeletedRanges::References() { return FWorkbook.Globals().Adjust()->References(); }

IAdjustNameList *TDeletedRanges::Names() { return &FWorkbook.Globals().Names; }

void TDeletedRanges::MarkUsedNames(int index) {
    TNameRecordList &names = FWorkbook.Globals().Names;
    // A name's formula can itself use names, so its tokens are walked too.
    if (index >= 0 && index < names.Count() && names.ItemAt(index)->Formula)
        TTokenManipulator::UpdateTokensForDeletedRanges(*names.ItemAt(index)->Formula, *this);
}

void TDeletedRanges::Deleted(int index) {
    // Deleting 1 and then 3 of five names gives the shifts 0, 1, 1, 2, 2.
    for (int i = index; i < NameCount(); ++i)
        ++FShift[i];
}

void TDeletedRanges::RenumberFormulas() {
    FUpdating = true;
    // The names kept from deleted sheets are the workbook's now, and the later sheets moved down.
    FFirstSheet = FSheetCount = 0;
    WalkFormulas();
}

void TDeletedRanges::WalkFormulas() {
    FWorkbook.Globals().Names.UpdateForDeletedRanges(FFirstSheet, FSheetCount, *this);
    TSheetList &sheets = FWorkbook.Sheets();
    for (int i = 0; i < sheets.Count(); ++i) {
        TSheet &sheet = sheets.Item(i);
        for (TFormulaChainRecord *f = sheet.Cells().FormulaCache().First(); f; f = f->Next) {
            auto *formula = dynamic_cast<TFormulaRecord *>(f);
            if (!formula)
                continue;
            formula->DropDeletedRanges(*this);
            // An array formula keeps its tokens in a record of its own, which the cell's formula
            // does not cover.
            if (TArrayRecord *array = formula->ArrayRecord(); array && array->Formula)
                TTokenManipulator::UpdateTokensForDeletedRanges(*array->Formula, *this);
        }
        sheet.DataValidations.MarkDeletedRanges(*this);
        sheet.ConditionalFormats.ArrangeDeletedRanges(*this);
    }
}

} // namespace sheet
