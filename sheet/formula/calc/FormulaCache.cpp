// The sheet formula list and its recalculation.
#include "sheet/formula/calc/FormulaCache.h"

#include <cmath>
#include <optional>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/CoreMessages.h"

namespace sheet {

void TFormulaCache::Add(TFormulaChainRecord *record) {
    record->Prev = FLast;
    record->Next = nullptr;
    if (FLast)
        FLast->Next = record;
    else
        FFirst = record;
    FLast = record;
}

TFormulaChainRecord *TFormulaCache::Remove(TFormulaChainRecord *record) {
    if ((!record->Prev && FFirst != record) || (!record->Next && FLast != record))
        RaiseCoreError(0);
    TFormulaChainRecord *next = record->Next;
    if (record->Prev)
        record->Prev->Next = record->Next;
    else
        FFirst = record->Next;
    if (record->Next)
        record->Next->Prev = record->Prev;
    else
        FLast = record->Prev;
    record->Next = record->Prev = nullptr;
    return next ? next : FLast;
}

void TFormulaCache::RenameTable(const std::u16string &oldName, const std::u16string &newName) {
    for (TFormulaChainRecord *r = FFirst; r; r = r->Next)
        if (TParsedTokenList *tokens = r->Tokens())
            tokens->ReplaceTableNames(oldName, newName);
}

void TFormulaCache::ClearValues() {
    for (TFormulaChainRecord *r = FFirst; r; r = r->Next)
        r->ClearValue();
}

void TFormulaCache::FreeBounds() {
    for (TFormulaChainRecord *r = FFirst; r; r = r->Next)
        r->FreeBounds();
}

std::vector<TCellAddress> TFormulaCache::DataTableCells() const {
    std::vector<TCellAddress> cells;
    for (TFormulaChainRecord *r = FFirst; r; r = r->Next)
        if (r->HasDataTable())
            cells.emplace_back(r->Row() + 1, r->Col() + 1);
    return cells;
}

void TFormulaCache::NextCalcStamp() {
    FCalcStamp = FCalcStamp > 0xFFFD ? 1 : static_cast<std::uint16_t>(FCalcStamp + 1);
    if (FCalcStamp == 1)
        for (TFormulaChainRecord *r = FFirst; r; r = r->Next)
            r->ResetStamps();
}

void TFormulaCache::Recalculate(TExcelFile *workbook, int sheet) {
    // Inside a recalculation the caches its earlier steps made stay: the cells have not changed.
    std::optional<TRecalcCacheScope> caches;
    if (!workbook->AggregateCache().Enabled())
        caches.emplace(*workbook);
    bool iterative = workbook->IterativeCalculation();
    std::vector<TFormulaChainRecord *> circular;
    std::u16string sheetName = workbook->SheetNameAt(sheet);
    // The next record is taken before the computation, so that a record removed meanwhile does
    // not end the walk.
    for (TFormulaChainRecord *r = FFirst, *next = nullptr; r; r = next) {
        next = r->Next;
        workbook->SetUnsupportedFormulaCell(sheetName, r->Row() + 1, r->Col() + 1);
        TCalcState state;
        r->Compute(workbook, FCalcStamp, sheet, state);
        if (state.CircularRefMet && iterative)
            circular.push_back(r);
    }
    if (circular.empty())
        return;
    int passes = workbook->MaxIterations();
    double epsilon = workbook->MaxIterationChange();
    // The last of the passes is the one over the whole sheet below.
    for (int pass = 1; pass + 1 < passes; ++pass) {
        bool converged = true;
        for (TFormulaChainRecord *r : circular) {
            TSingleFormulaValue before = r->CachedValue();
            NextCalcStamp();
            // A range folded before holds the values of the step before.
            workbook->InvalidateCalcCaches();
            TCalcState state;
            r->Compute(workbook, FCalcStamp, sheet, state);
            TSingleFormulaValue after = r->CachedValue();
            if (before.IsNumber() && after.IsNumber() && std::fabs(after.Number - before.Number) > epsilon)
                converged = false;
        }
        if (converged)
            break;
    }
    // The formulas that read the circular ones were calculated before these settled.
    if (passes > 1) {
        NextCalcStamp();
        workbook->InvalidateCalcCaches();
        for (TFormulaChainRecord *r = FFirst, *next = nullptr; r; r = next) {
            next = r->Next;
            workbook->SetUnsupportedFormulaCell(sheetName, r->Row() + 1, r->Col() + 1);
            TCalcState state;
            r->Compute(workbook, FCalcStamp, sheet, state);
        }
    }
    // What the passes cached holds values of earlier passes.
    workbook->InvalidateCalcCaches();
}

} // namespace sheet
