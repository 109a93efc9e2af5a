// The parallel part of a recalculation of the file object: the pending formula records of its
// sheets handed to the level plan.
#include "sheet/formula/calc/CalcLevels.h"
#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/CalcWorkers.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/document/Workbook.h"

namespace sheet {

int TXlsFile::RecalcThreadCount() const {
    return FRecalcThreads > 0 ? FRecalcThreads : MachineThreadCount();
}

void TXlsFile::CalculateIndependentCells(int firstSheet, int lastSheet) {
    int threads = RecalcThreadCount();
    // Reports of unsupported formulas and traces name the cell under way: they keep reading order.
    // So does an iterative calculation, whose walk in that order collects the circular cells it
    // meets, which the first cells measured below would hide from it.
    if (threads < 2 || HasUnsupportedFormulaList() || CalcTrace() || IterativeCalculation() ||
        firstSheet > lastSheet)
        return;
    auto compute = [&](TFormulaChainRecord *record, int sheet) {
        TCalcState state;
        TFormulaCache &cache = FWorkbook->Sheets().Item(sheet - 1).Cells().FormulaCache();
        record->Compute(this, cache.CalcStamp(), sheet, state);
    };
    std::size_t count = 0;
    for (int s = firstSheet; s <= lastSheet; ++s)
        for (TFormulaChainRecord *r = FWorkbook->Sheets().Item(s - 1).Cells().FormulaCache().First(); r; r = r->Next)
            ++count;
    // The first cells, in the order a plain recalculation takes them, tell what a cell costs; cheap
    // cells are left to that order, since the plan and the helpers would cost more than they save.
    int sheet = firstSheet;
    TFormulaChainRecord *next = FWorkbook->Sheets().Item(sheet - 1).Cells().FormulaCache().First();
    TCellCost cost;
    const std::size_t first = CalculateFirstCells(
        count,
        [&](std::size_t) {
            while (!next && sheet < lastSheet)
                next = FWorkbook->Sheets().Item(++sheet - 1).Cells().FormulaCache().First();
            if (!next)
                return;
            // The next record is taken first, as the plain walk does: a record may leave the chain.
            TFormulaChainRecord *record = next;
            next = record->Next;
            compute(record, sheet);
        },
        cost, SteadySeconds);
    if (!WorthThreads(count - first, cost, threads, false))
        return;
    std::vector<TCalcLevelCell> pending;
    std::vector<TFormulaChainRecord *> pendingRecords;
    for (int s = firstSheet; s <= lastSheet; ++s)
        for (TFormulaChainRecord *r = FWorkbook->Sheets().Item(s - 1).Cells().FormulaCache().First(); r; r = r->Next) {
            // What-if tables put values into their input cells while they calculate.
            pending.push_back({s, r->Row() + 1, r->Col() + 1, r->HasDataTable() ? nullptr : r->Tokens()});
            pendingRecords.push_back(r);
        }
    // Those the first cells read are calculated already: the plan takes them as cells of no cost.
    const std::vector<TCalcLevelCell> cells(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
    const std::vector<TFormulaChainRecord *> records(pendingRecords.begin() + static_cast<std::ptrdiff_t>(first),
                                                     pendingRecords.end());
    auto pendingElsewhere = [this](const TPrecedentBlock &, int sheet) {
        return sheet >= 1 && sheet <= FWorkbook->Sheets().Count() &&
               FWorkbook->Sheets().Item(sheet - 1).Cells().FormulaCache().First() != nullptr;
    };
    TCalcLevels plan(*this, firstSheet, lastSheet, cells, pendingElsewhere);
    CalculateLevels(*this, threads, plan.Levels, cost,
                    [&](int i) { compute(records[i], cells[i].Sheet); });
}

} // namespace sheet
