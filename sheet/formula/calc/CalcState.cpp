// Calculation state copies and the stop test.
#include "sheet/formula/calc/CalcState.h"

#include "sheet/formula/core/StackGuard.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

// Copies a state for an evaluation of its own, latches stop requests and tests how deep nesting
// has gone. A copy takes over the options, the what-if inputs and Depth, so guards on it go on
// counting from there, while markers such as CircularRefMet start false. CancelRequest is shared,
// so one request reaches original and copies.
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

// Latches: once the request is seen, Aborted stays set even if the flag is cleared later.
bool TCalcState::ShouldStop() {
    if (!Aborted && CancelRequest && CancelRequest->load(std::memory_order_relaxed))
        Aborted = true;
    return Aborted;
}

void TCalcState::MetUnknownFunction(std::u16string_view name) {
    constexpr std::u16string_view Future = u"_xlfn.";
    // The bare prefix with no name after it does not count.
    if (name.size() > Future.size() && StrStartsWithByMode(name, Future, 5))
        KeepStoredResult = true;
}

bool TCalcDepthGuard::TooDeep() const {
    // The guard has already counted its own level, so exactly MaxCalcDepth nested levels pass;
    // without a state only the stack test applies.
    return (FState && FState->Depth > MaxCalcDepth) || StackNearlyExhausted();
}

} // namespace sheet
