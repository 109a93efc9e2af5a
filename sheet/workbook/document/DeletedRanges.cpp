/*
 * Finds the defined names that the workbook's formulas still use and renumbers name references
 * after the unused ones are gone. Constructing the map for a workbook runs a marking pass;
 * NameDeleted then collects how far later names move, and RenumberFormulas runs the same walk
 * again in update mode. Both passes share WalkFormulas, so a holder of formulas added there is
 * marked and renumbered alike. The shifts must be complete before the second pass starts.
 */
#include "sheet/workbook/document/DeletedRanges.h"

#include "sheet/formula/adjust/TokenManipulator.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/cells/FormulaRecord.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/workbook/tables/XlsxTable.h"

namespace sheet {

// A negative count gives an empty map. Referenced is declared first and so built first, which lets
// Shift and NameCount take their size from it.
TDeletedRanges::TDeletedRanges(int nameCount, TNameRecordList *names, IExternSheetReferences *references)
    : Referenced(static_cast<std::size_t>(std::max(nameCount, 0))), Shift(Referenced.size()),
      NameCount(static_cast<int>(Referenced.size())), References(references), Names(names) {}

TDeletedRanges::TDeletedRanges(TWorkbook &workbook, int firstSheet, int sheetCount)
    : TDeletedRanges(workbook.Globals().Names.Count(), &workbook.Globals().Names,
                     workbook.Globals().Adjust()->References()) {
    // The delegated constructor leaves the workbook null, and WalkFormulas returns at once without
    // one, so these fields are set before the walk.
    FWorkbook = &workbook;
    FFirstSheet = firstSheet;
    FSheetCount = sheetCount;
    WalkFormulas();
}

bool TDeletedRanges::ByteAt(int index) const {
    if (index < 0 || index >= NameCount)
        throw ERangeError();
    return Referenced[static_cast<std::size_t>(index)];
}

void TDeletedRanges::MarkReferenced(int index) {
    if (index >= 0 && index < NameCount)
        Referenced[static_cast<std::size_t>(index)] = true;
}

void TDeletedRanges::NameDeleted(int index) {
    // Indexes are positions in the list as marked, not as it shrinks: with four names, deleting 1
    // and then 2 gives shifts 0, 1, 2, 2, so name 3 becomes name 1. A negative index changes
    // nothing.
    for (int i = std::max(index, 0); i < NameCount && index >= 0; ++i)
        ++Shift[static_cast<std::size_t>(i)];
}

int TDeletedRanges::ShiftOf(int index) const {
    if (index < 0 || index >= NameCount)
        throw ERangeError();
    return Shift[static_cast<std::size_t>(index)];
}

void TDeletedRanges::MarkUsedNames(int index) {
    if (Names && index >= 0 && index < Names->Count() && Names->ItemAt(index)->Formula)
        TTokenManipulator::UpdateTokensForDeletedRanges(*Names->ItemAt(index)->Formula, *this);
}

bool TDeletedRanges::TableExists(const std::u16string &name) {
    TXlsxTable *table = nullptr;
    // A cached table counts only while the sheet it belongs to is still in the workbook.
    return FWorkbook && FWorkbook->Globals().Xlsx.TableCache.TryGetTable(name, table) && table &&
           FWorkbook->Sheets().IndexOfGuid(table->SheetIdentity) >= 0;
}

void TDeletedRanges::RenumberFormulas() {
    UpdateMode = true;
    // The names kept from deleted sheets are the workbook's now, and the later sheets moved down.
    FFirstSheet = FSheetCount = 0;
    WalkFormulas();
}

void TDeletedRanges::WalkFormulas() {
    if (!FWorkbook)
        return;
    FWorkbook->Globals().Names.UpdateForDeletedRanges(FFirstSheet, FSheetCount, *this);
    TSheetList &sheets = FWorkbook->Sheets();
    for (int i = 0; i < sheets.Count(); ++i) {
        TSheet &sheet = sheets.Item(i);
        for (TFormulaChainRecord *f = sheet.Cells().FormulaCache().First(); f; f = f->Next) {
            auto *formula = dynamic_cast<TFormulaRecord *>(f);
            if (!formula)
                continue;
            formula->DropDeletedRanges(*this);
            // An array formula keeps its tokens in a record of its own, so they need a separate
            // update.
            if (TArrayRecord *array = formula->ArrayRecord(); array && array->Formula)
                TTokenManipulator::UpdateTokensForDeletedRanges(*array->Formula, *this);
        }
        sheet.DataValidations.MarkDeletedRanges(*this);
        sheet.ConditionalFormats.ArrangeDeletedRanges(*this);
        sheet.AdjustForDeletedNames(*this);
    }
}

} // namespace sheet
