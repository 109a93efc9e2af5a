// The parallel part of a recalculation of the in-memory workbook: its pending formula cells handed
// to the level plan.
#include <algorithm>

#include "sheet/formula/calc/CalcLevels.h"
#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/tests/MemoryWorkbook.h"

namespace sheet {

int TMemoryWorkbook::RecalcThreadCount() const {
    return FModel->RecalcThreads > 0 ? FModel->RecalcThreads : MachineThreadCount();
}

void TMemoryWorkbook::CalculateIndependentCells(int firstSheet, int lastSheet) {
    int threads = RecalcThreadCount();
    // Reports of unsupported formulas and traces name the cell under way: they keep reading order.
    if (threads < 2 || HasUnsupportedFormulaList() || CalcTrace() || firstSheet > lastSheet)
        return;
    std::vector<TCalcLevelCell> cells;
    std::vector<TCell> found;
    for (int s = firstSheet; s <= lastSheet; ++s) {
        auto &columns = FModel->Sheets[s - 1].Columns;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            TColumn &column = columns[c];
            if (column.Formulas == 0)
                continue;
            for (std::size_t i = 0; i < column.Cells.size(); ++i)
                if (column.Extras[i].Formula) {
                    cells.push_back({s, column.Cells[i].Row, static_cast<int>(c) + 1,
                                     column.Extras[i].Formula->Tokens.get()});
                    found.push_back(TCell{&column.Cells[i], &column.Extras[i]});
                }
        }
    }
    auto pendingElsewhere = [this](const TPrecedentBlock &block, int sheet) {
        if (sheet > SheetCount())
            return false;
        auto &columns = FModel->Sheets[sheet - 1].Columns;
        int last = std::min(block.Col2, static_cast<int>(columns.size()));
        for (int c = block.Col1; c <= last; ++c)
            if (columns[c - 1].Formulas > 0)
                return true;
        return false;
    };
    TCalcLevels plan(*this, firstSheet, lastSheet, cells, pendingElsewhere);
    // This test workbook takes each cell for ten microseconds, whatever it costs, so that its
    // wide levels go to the helpers and its narrow ones stay on the calling thread.
    const TCellCost assumed{10e-6, 0};
    CellReads += CalculateLevels(*this, threads, plan.Levels, assumed, [&](int i) {
        TCalcState state;
        CellValueFor(cells[i].Sheet, cells[i].Row, cells[i].Col, found[i], 0, &state);
    });
}

} // namespace sheet
