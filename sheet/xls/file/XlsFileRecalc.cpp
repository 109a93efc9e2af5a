// The parallel part of a recalculation of the file object: the pending formula records of its
// sheets handed to the level plan.
#include "sheet/formula/calc/CalcLevels.h"
#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/CalcWorkers.h"
#include "sheet/xls/file/XlsFile.h"
#include "sheet/xls/workbook/Workbook.h"

namespace sheet {

int TXlsFile::RecalcThreadCount() const {
    return FRecalcThreads > 0 ? FRecalcThreads : MachineThreadCount();
}

void TXlsFile::CalculateIndependentCells(int firstSheet, int lastSheet) {
    int threads = RecalcThreadCount();
    // Reports of unsupported formulas and traces name the cell under way: they keep reading order.
    if (threads < 2 || HasUnsupportedFormulaList() || CalcTrace() || firstSheet > lastSheet)
        return;
    std::vector<TCalcLevelCell> cells;
    std::vector<TFormulaChainRecord *> records;
    for (int s = firstSheet; s <= lastSheet; ++s)
        for (TFormulaChainRecord *r = FWorkbook->Sheets().Item(s - 1).Cells().FormulaCache().First(); r; r = r->Next) {
            // What-if tables put values into their input cells while they calculate.
            cells.push_back({s, r->Row() + 1, r->Col() + 1, r->HasDataTable() ? nullptr : r->Tokens()});
            records.push_back(r);
        }
    auto pendingElsewhere = [this](const TPrecedentBlock &, int sheet) {
        return sheet >= 1 && sheet <= FWorkbook->Sheets().Count() &&
               FWorkbook->Sheets().Item(sheet - 1).Cells().FormulaCache().First() != nullptr;
    };
    TCalcLevels plan(*this, firstSheet, lastSheet, cells, pendingElsewhere);
    CalculateLevels(*this, threads, plan.Levels, [&](int i) {
        TCalcState state;
        TFormulaCache &cache = FWorkbook->Sheets().Item(cells[i].Sheet - 1).Cells().FormulaCache();
        records[i]->Compute(this, cache.CalcStamp(), cells[i].Sheet, state);
    });
}

} // namespace sheet
