// Calculation state copies and the stop test.
#include "sheet/formula/calc/CalcState.h"

#include "sheet/formula/core/StackGuard.h"
#include "sheet/formula/tokens/ParsedToken.h"

namespace sheet {

std::unique_ptr<TCalcState> TCalcState::CopyState(const TCalcState &state) {
    auto copy = std::make_unique<TCalcState>();
    copy->IgnoreHiddenRows = state.IgnoreHiddenRows;
    copy->IgnoreErrorValues = state.IgnoreErrorValues;
    copy->IgnoreNestedSubtotals = state.IgnoreNestedSubtotals;
    copy->Aborted = state.Aborted;
    copy->TableRow = state.TableRow;
    copy->TableCol = state.TableCol;
    copy->TableSheet = state.TableSheet;
    copy->RowInputCell = state.RowInputCell;
    copy->ColInputCell = state.ColInputCell;
    copy->RowInputValue = state.RowInputValue;
    copy->ColInputValue = state.ColInputValue;
    copy->WhatIfFormulas = state.WhatIfFormulas;
    copy->Depth = state.Depth;
    copy->CancelRequest = state.CancelRequest;
    return copy;
}

bool TCalcState::ShouldStop() {
    if (!Aborted && CancelRequest && CancelRequest->load(std::memory_order_relaxed))
        Aborted = true;
    return Aborted;
}

bool TCalcDepthGuard::TooDeep() const {
    return (FState && FState->Depth > MaxCalcDepth) || StackNearlyExhausted();
}

} // namespace sheet
