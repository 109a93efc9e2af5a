// The token base class and the token list: walking, evaluation with the exception mapping and the
// depth guard, copying, comparing and editing.
#include "sheet/formula/tokens/ParsedToken.h"

#include <cmath>
#include <new>
#include <stdexcept>
#include <typeinfo>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/tokens/Aggregates.h"
#include "sheet/formula/tokens/RefTokens.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

// Walks a formula's tokens backward from its end to evaluate or skip them, and copies, compares
// and edits them. One position in the list is shared by everything that walks it: Back steps onto
// a token, and that token asks the list for its arguments, which moves the position on before
// them. Evaluating and skipping must therefore consume the same tokens, or the caller would resume
// inside an argument. The EvalFormula group starts at the end, whereas the EvalPrevious group,
// SkipPrevious and the edits of the current token work from where the position stands.
int BaseIdOf(int id) {
    // -1 has every bit set, so the masks below would fold it to 0x3F.
    if (id == -1)
        return -1;
    if (id & 0x40)
        return (id & 0x3F) | 0x20;
    return id & 0x3F;
}

void TBaseParsedToken::CalcFromArgs(TWorkbookInfo *, std::vector<TFormulaValue> &, TFormulaValue &result) {
    result = TFormulaValue::FromError(ErrNA);
}

// Arguments stand before their token, so this skips ArgCount whole sub-expressions; SkipPrevious
// in turn calls SkipArgs of each nested token. With no arguments the position stays put and the
// result is true.
bool TBaseParsedToken::SkipArgs(TParsedTokenList &list) {
    for (int i = 0; i < ArgCount; ++i)
        if (!list.SkipPrevious())
            return false;
    return true;
}

void TBaseParsedToken::EvalRef(TParsedTokenList &list, TWorkbookInfo *, TFormulaValue &result, std::uint8_t,
                               TCalcState *) {
    // A token that gives no reference still takes its arguments along, so that the caller goes on
    // before them and not inside them.
    SkipArgs(list);
    result = TFormulaValue::FromError(ErrNA);
}

bool TBaseParsedToken::SameToken(const TBaseParsedToken *other) const {
    // Only the class is compared, so a class with data of its own, such as TUnsupportedToken with
    // its id, needs an override.
    return other && typeid(*other) == typeid(*this);
}

void TBaseParsedToken::FreeToken(TBaseParsedToken *token) {
    // A shared token may stand in several lists at once, so deleting it here would leave the
    // others with a dangling pointer.
    if (token && !token->IsShared())
        delete token;
}

// Works from the last argument to the first. For 1 2 + with the position on the operator at 2,
// positions becomes 2, 1 and the list ends at 0. On failure the entries not yet reached stay 0.
void TBaseParsedToken::CollectArgStarts(TParsedTokenList &list, std::vector<int> &positions, bool &failed) const {
    positions.assign(ArgCount, 0);
    failed = false;
    for (int i = 0; i < ArgCount; ++i) {
        positions[i] = list.GetPosition();
        if (!list.SkipPrevious()) {
            failed = true;
            return;
        }
    }
}

TParsedTokenList::~TParsedTokenList() {
    for (TBaseParsedToken *token : FTokens)
        TBaseParsedToken::FreeToken(token);
}

TBaseParsedToken *TParsedTokenList::GetItem(int i) const {
    if (i < 0 || i >= Count())
        throw ERangeError();
    return FTokens[i];
}

TBaseParsedToken *TParsedTokenList::Back() {
    // The position moves before GetItem checks it, so a call at 0 throws ERangeError and leaves -1
    // behind; the evaluating and skipping methods test for that first.
    --FPosition;
    return GetItem(FPosition);
}

TBaseParsedToken *TParsedTokenList::Forward() {
    ++FPosition;
    return GetItem(FPosition);
}

void TParsedTokenList::EvalFormula(TWorkbookInfo *info, TCalcState *calcState, TFormulaValue &result,
                                   std::uint8_t calcFlag) {
    GoToEnd();
    EvalPrevious(info, calcState, result, calcFlag);
}

void TParsedTokenList::EvalFormulaWithAgg(TWorkbookInfo *info, TBaseAggregate *aggregate, TFormulaValue &result,
                                          std::uint8_t calcFlag, TCalcState *calcState) {
    GoToEnd();
    EvalPreviousWithAgg(info, aggregate, result, calcFlag, calcState);
}

void TParsedTokenList::EvalFormulaRef(TWorkbookInfo *info, TCalcState *calcState, TFormulaValue &result,
                                      std::uint8_t calcFlag) {
    GoToEnd();
    EvalPreviousRef(info, calcState, result, calcFlag);
}

void TParsedTokenList::EvalPrevious(TWorkbookInfo *info, TCalcState *calcState, TFormulaValue &result,
                                    std::uint8_t calcFlag) {
    // The aggregate is chosen afresh from the mode; a token that wants its own passed down to an
    // argument calls EvalPreviousWithAgg instead. A null info counts as not in array mode.
    TBaseAggregate *aggregate = info && info->InArrayMode() ? static_cast<TBaseAggregate *>(ArrayValueAggregate)
                                                            : static_cast<TBaseAggregate *>(CellValueAggregate);
    EvalPreviousWithAgg(info, aggregate, result, calcFlag, calcState);
}

namespace {

// Exceptions that escape a token become error values: arithmetic and conversion faults #NUM!,
// everything else the engine or the library raises #N/A. Memory exhaustion is not data: it passes.
template <class F> void EvalMapped(TFormulaValue &result, F &&evaluate) {
    try {
        evaluate();
    } catch (const std::bad_alloc &) {
        // bad_alloc is also a std::exception, so this handler has to come before the last one,
        // which would turn it into #N/A.
        throw;
    } catch (const EConvertError &) {
        result = TFormulaValue::FromError(ErrNum);
    } catch (const EIntOverflow &) {
        result = TFormulaValue::FromError(ErrNum);
    } catch (const std::overflow_error &) {
        result = TFormulaValue::FromError(ErrNum);
    } catch (const std::underflow_error &) {
        result = TFormulaValue::FromError(ErrNum);
    } catch (const std::domain_error &) {
        result = TFormulaValue::FromError(ErrNum);
    } catch (const std::exception &) {
        result = TFormulaValue::FromError(ErrNA);
    }
}

// No floating-point traps on this platform: an infinite or NaN number is caught here instead.
void CheckFinite(TFormulaValue &result) {
    if (result.Kind == fvNumber && !std::isfinite(result.Number))
        result = TFormulaValue::FromError(ErrNum);
}

} // namespace

void TParsedTokenList::EvalPreviousWithAgg(TWorkbookInfo *info, TBaseAggregate *aggregate, TFormulaValue &result,
                                           std::uint8_t calcFlag, TCalcState *calcState) {
    // An empty formula, or an operator with too few operands, ends here as #N/A.
    if (FPosition <= 0) {
        result = TFormulaValue::FromError(ErrNA);
        return;
    }
    TBaseParsedToken *token = Back();
    TCalcDepthGuard depth(calcState);
    if (depth.TooDeep()) {
        // Too deep to evaluate safely: step over the sub-expression and give up on it.
        ++FPosition;
        SkipPrevious();
        result = TFormulaValue::FromError(ErrNA);
        return;
    }
    EvalMapped(result, [&] { token->EvalValue(*this, info, result, calcFlag, calcState, aggregate); });
    CheckFinite(result);
}

void TParsedTokenList::EvalPreviousRef(TWorkbookInfo *info, TCalcState *calcState, TFormulaValue &result,
                                       std::uint8_t calcFlag) {
    if (FPosition <= 0) {
        result = TFormulaValue::FromError(ErrNA);
        return;
    }
    TBaseParsedToken *token = Back();
    TCalcDepthGuard depth(calcState);
    if (depth.TooDeep()) {
        // Back has already passed the token; without this step SkipPrevious would start at the
        // token's last argument instead of the token itself.
        ++FPosition;
        SkipPrevious();
        result = TFormulaValue::FromError(ErrNA);
        return;
    }
    EvalMapped(result, [&] { token->EvalRef(*this, info, result, calcFlag, calcState); });
    CheckFinite(result);
}

// Steps over one whole sub-expression without evaluating it. In 1 2 3 * + from position 4, it
// passes the * and its two operands and stops at 1. False means that the tokens ran out.
bool TParsedTokenList::SkipPrevious() {
    if (FPosition <= 0)
        return false;
    return Back()->SkipArgs(*this);
}

void TParsedTokenList::CheckComplete() {
    if (!SkipPrevious())
        RaiseCoreError(22, {u""});
}

TParsedTokenList *TParsedTokenList::CopyList(bool useCache, TFunctionCache *cache) const {
    std::vector<TBaseParsedToken *> tokens;
    // With the room reserved, push_back cannot throw once a copy exists, so each finished copy is
    // in the vector when the handler below frees them.
    tokens.reserve(FTokens.size());
    try {
        for (TBaseParsedToken *token : FTokens)
            tokens.push_back(useCache && token->UsesCache() ? token->CopyWithCache(cache) : token->CopyForList());
    } catch (...) {
        for (TBaseParsedToken *token : tokens)
            TBaseParsedToken::FreeToken(token);
        throw;
    }
    return new TParsedTokenList(std::move(tokens));
}

bool TParsedTokenList::SameTokens(const TParsedTokenList *other) const {
    if (!other || other->Count() != Count())
        return false;
    for (int i = Count() - 1; i >= 0; --i) {
        TBaseParsedToken *a = FTokens[i], *b = other->FTokens[i];
        if (a != b && !a->SameToken(b))
            return false;
    }
    return true;
}

void TParsedTokenList::DeleteCurrent() {
    if (FPosition < 0 || FPosition >= Count())
        RaiseCoreError(0);
    TBaseParsedToken *deleted = FTokens[FPosition];
    FTokens.erase(FTokens.begin() + FPosition);
    // The token has left the list, so indexes from FPosition on belong to those that followed it.
    // After deleting index 2 of 5, tokens 0 and 1 are given 2, and the former 3 and 4 are given
    // -1.
    for (int i = 0; i < Count(); ++i)
        AdjustJumpAfterDelete(FTokens[i], i >= FPosition ? -1 : FPosition);
    TBaseParsedToken::FreeToken(deleted);
}

void TParsedTokenList::MakeCurrentAbsolute(int baseRow, int baseCol, int fileFormat) {
    auto *ref = dynamic_cast<TBaseRefToken *>(GetItem(FPosition));
    if (!ref)
        throw ERangeError();
    // The old token stays in the list until the conversion has succeeded, so an exception from it
    // leaves the list as it was.
    TBaseRefToken *absolute = ref->ToAbsoluteForm(baseRow, baseCol, fileFormat);
    FTokens[FPosition] = absolute;
    TBaseParsedToken::FreeToken(ref);
}

void TParsedTokenList::ShiftCurrent(int rowDelta, int colDelta, int fileFormat) {
    auto *ref = dynamic_cast<TBaseRefToken *>(GetItem(FPosition));
    if (!ref)
        throw ERangeError();
    ref->ShiftRelative(rowDelta, colDelta, fileFormat);
}

void TParsedTokenList::ReplaceCurrentWithRefError() {
    TBaseParsedToken *old = GetItem(FPosition);
    FTokens[FPosition] = new TRefToken(tkRefErr, 0, 0, false, false);
    TBaseParsedToken::FreeToken(old);
}

bool TParsedTokenList::IsSingleExp() const {
    // The count is tested first, so token 0 is not read from an empty list.
    return Count() == 1 && dynamic_cast<TExp_Token *>(FTokens[0]) != nullptr;
}

void TParsedTokenList::ReplaceTableNames(const std::u16string &oldName, const std::u16string &newName) {
    for (TBaseParsedToken *token : FTokens)
        token->ReplaceTableName(oldName, newName);
}

} // namespace sheet
