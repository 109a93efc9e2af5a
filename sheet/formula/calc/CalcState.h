// State of one top-level evaluation, handed unchanged (or as a modified copy) to every token and
// every cell read below it: the options SUBTOTAL, AGGREGATE and TABLE impose, the markers of
// special situations, the stop request, and the nesting depth that guards the stack.
#pragma once

#include <atomic>
#include <memory>
#include <string_view>
#include <vector>

#include "sheet/model/values/CellValue.h"
#include "sheet/model/core/ZoduVerObject.h"

namespace sheet {

class TFormulaChainRecord;

// One cell on one sheet, 1-based; unset when any part is below 1.
struct TOne3DCellRef {
    int Sheet = 0, Row = 0, Col = 0;
    bool operator==(const TOne3DCellRef &) const = default;
};
inline TOne3DCellRef MakeOne3DCellRef(int sheet, int row, int col) {
    return {sheet, row, col};
}
inline TOne3DCellRef ClearOne3DCellRef() {
    return {};
}
inline bool SameCellRef(const TOne3DCellRef &ref, int sheet, int row, int col) {
    return ref.Sheet == sheet && ref.Row == row && ref.Col == col;
}
inline bool IsUnsetCellRef(const TOne3DCellRef &ref) {
    return ref.Sheet < 1 || ref.Row < 1 || ref.Col < 1;
}

class TCalcState : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TCalcState"; }

    bool IgnoreHiddenRows = false;
    bool IgnoreErrorValues = false;
    bool IgnoreNestedSubtotals = false;
    bool EvaluatingUdfName = false;
    bool Aborted = false;
    int TableRow = 0, TableCol = 0;
    int TableSheet = 0;
    TOne3DCellRef RowInputCell, ColInputCell;
    TCellValue RowInputValue, ColInputValue;
    // The formulas calculated apart for the what-if table cell under way (their own results kept);
    // the table drops those what-if results when the cell is done. Copies share it.
    std::vector<TFormulaChainRecord *> *WhatIfFormulas = nullptr;
    bool CircularRefMet = false;
    // A function of a newer version that nothing here calculates was called: the formula keeps
    // the result its file stored rather than take #NAME?. Each formula's own.
    bool KeepStoredResult = false;
    bool AcceptRefArrays = false;
    bool RefArrayReturned = false;
    // Nested token evaluations in progress; copies continue the count of their original.
    int Depth = 0;
    // Set from outside (another thread) to stop a running recalculation; copies share it.
    std::shared_ptr<std::atomic<bool>> CancelRequest;

    // A new state: every field but the four per-evaluation markers.
    static std::unique_ptr<TCalcState> CopyState(const TCalcState &state);
    // Aborted, or a stop requested through CancelRequest.
    bool ShouldStop();
    // A call of the function stored under name found no function to run: a name with the prefix
    // of the newer functions ("_xlfn.SORT") is one of them, whose stored results stand.
    void MetUnknownFunction(std::u16string_view name);
};

// Keeps the depth counter of a state raised for one nested evaluation.
class TCalcDepthGuard {
public:
    explicit TCalcDepthGuard(TCalcState *state) : FState(state) {
        if (FState)
            ++FState->Depth;
    }
    ~TCalcDepthGuard() {
        if (FState)
            --FState->Depth;
    }
    TCalcDepthGuard(const TCalcDepthGuard &) = delete;
    TCalcDepthGuard &operator=(const TCalcDepthGuard &) = delete;
    bool TooDeep() const;

private:
    TCalcState *FState;
};

} // namespace sheet
