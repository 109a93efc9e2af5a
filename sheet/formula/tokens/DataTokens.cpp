// Constants, names, pass-through tokens and the reference operators.
#include "sheet/formula/tokens/DataTokens.h"

#include <typeinfo>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/tokens/Aggregates.h"
#include "sheet/formula/tokens/Arguments.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

namespace {

// Evaluates defined names, unreadable formulas and the intersection, range and union operators,
// and compares constant tokens. Operands are taken backwards from the token list, so an operator
// meets its right operand first and, when that one fails, must still skip the left one. EvalRef
// yields addresses for a caller that needs a reference, while EvalValue yields what the caller's
// aggregate makes of them. Address lists hold first/last pairs. The five tokens below are single
// static objects handed out by pointer, so no caller may delete them.
TParenToken ParenInstance;
TMissingArgDataToken MissingArgInstance;
TISectToken ISectInstance;
TUnionToken UnionInstance;
TRangeToken RangeInstance;

// The exact type must match before the cast and the comparison, so an integer token 1 and a number
// token 1.0 differ although both evaluate to a number.
template <class T> bool SameValue(const TBaseParsedToken *self, const TBaseParsedToken *other) {
    return other && typeid(*other) == typeid(*self) &&
           static_cast<const T *>(other)->Value == static_cast<const T *>(self)->Value;
}

// Folds every area of a reference value through the aggregate, combining them in order.
void FoldAreas(TWorkbookInfo *info, TBaseAggregate *aggregate, TCalcState *calcState, TFormulaValue &result,
               const std::vector<TAddress> &areas, std::uint8_t calcFlag) {
    result = TFormulaValue();
    // Addresses come in pairs, so four entries are two areas, read at i = 0 and i = 2. An empty
    // list leaves the result empty.
    for (std::size_t i = 0; i + 1 < areas.size(); i += 2) {
        if (result.IsError())
            return;
        const TAddress &a = areas[i], &b = areas[i + 1];
        // Areas are read through info, which stands for one workbook, so a corner in another
        // workbook gives #REF! for the whole fold. AggregateReferenceValue switches the workbook
        // instead.
        if (a.Workbook != info->File || b.Workbook != info->File) {
            result = TFormulaValue::FromError(ErrRef);
            return;
        }
        TFormulaValue part;
        aggregate->AggRange(info, a.Sheet, part, calcFlag, calcState, b.Col, b.Row, a.Col, a.Row, b.Sheet);
        // The first area is taken as it is, so the empty start value never enters AggPair.
        if (i == 0)
            result = part;
        else {
            TFormulaValue combined;
            // The newer area goes first and the accumulated value second, the same
            // later-before-earlier order that TUnionToken::EvalValue uses. The output is a
            // separate variable because result is also an input.
            aggregate->AggPair(part, result, combined, info->Date1904);
            result = combined;
        }
    }
}

} // namespace

bool TIntDataToken::SameToken(const TBaseParsedToken *other) const {
    return SameValue<TIntDataToken>(this, other);
}
bool TNumDataToken::SameToken(const TBaseParsedToken *other) const {
    return SameValue<TNumDataToken>(this, other);
}
bool TStrDataToken::SameToken(const TBaseParsedToken *other) const {
    return SameValue<TStrDataToken>(this, other);
}
bool TBoolDataToken::SameToken(const TBaseParsedToken *other) const {
    return SameValue<TBoolDataToken>(this, other);
}
bool TErrDataToken::SameToken(const TBaseParsedToken *other) const {
    return SameValue<TErrDataToken>(this, other);
}

void TUnreadFormulaToken::EvalValue(TParsedTokenList &, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t,
                                    TCalcState *, TBaseAggregate *) {
    if (info)
        info->ReportUnsupported(ufUnsupportedToken, Reason);
    result = TFormulaValue::FromError(Value);
}

void TUnreadFormulaToken::EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                  std::uint8_t calcFlag, TCalcState *calcState) {
    // Goes through EvalValue so that use as a reference is reported too; the inherited EvalRef
    // would return the error without a report.
    EvalValue(list, info, result, calcFlag, calcState, nullptr);
}

bool TUnreadFormulaToken::SameToken(const TBaseParsedToken *other) const {
    const auto *o = dynamic_cast<const TUnreadFormulaToken *>(other);
    // Only the text decides; two tokens with the same text and different reasons are equal.
    return o && typeid(*o) == typeid(*this) && o->Text == Text;
}

TStrDataToken::TStrDataToken(std::u16string value, bool check, const std::u16string &formula)
    : Value(std::move(value)) {
    // Tests the member, because the parameter has already been moved from. A text of 255 UTF-16
    // units passes, one of 256 raises the error.
    if (check && Value.size() > 255)
        RaiseCoreError(167, {Value, formula});
}

bool TNameToken::SameToken(const TBaseParsedToken *other) const {
    if (!TBaseParsedToken::SameToken(other))
        return false;
    // The cast is valid only because the base comparison has already accepted other.
    auto *o = static_cast<const TNameToken *>(other);
    return o->NameIndex == NameIndex && o->TokenId == TokenId;
}

// Returns true when value holds the final answer and false when tokens must be evaluated. Callers
// must go by the return value, since tokens can be non-null in both cases.
bool TNameToken::ResolveNameRange(TWorkbookInfo *info, TCalcState *calcState, TFormulaValue &value,
                                  TParsedTokenList *&tokens) {
    tokens = nullptr;
    TExcelFile *file = info ? info->File : nullptr;
    // NameIndex 1 is entry 0 of the workbook's names; NameIndex 0 gives -1 and ends as #N/A, like
    // an index past the end or an absent workbook.
    int index = NameIndex - 1;
    if (!file || index < 0 || index >= file->NamedRangeCount()) {
        value = TFormulaValue::FromError(ErrNA);
        return true;
    }
    tokens = file->NamedRangeTokens(index);
    // A name without a token list may stand for a user function. If it is registered, the name
    // itself is returned as text; otherwise it is recorded as unsupported, reported to the
    // calculation state and becomes #NAME?.
    if (!tokens) {
        std::u16string name = file->NamedRangeName(index), registered;
        int location = 0;
        if (file->FindUserFunctionByStoredName(name, registered, location)) {
            value = TFormulaValue::FromString(name);
            return true;
        }
        file->AddUnsupportedFormula(1, name);
        if (calcState)
            calcState->MetUnknownFunction(name);
        value = TFormulaValue::FromError(ErrName);
        return true;
    }
    if (tokens->IsEmpty()) {
        value = TFormulaValue::FromError(ErrName);
        return true;
    }
    if (calcState && calcState->EvaluatingUdfName) {
        value = TFormulaValue::FromError(ErrRef);
        return true;
    }
    return false;
}

template <class F>
void TNameToken::Evaluate(TWorkbookInfo *info, TCalcState *calcState, TFormulaValue &result, F evaluate) {
    // Reaching this token again while its own evaluation is still running means the name depends
    // on itself. The nested call ends with #NAME? instead of recursing without end.
    if (InUse) {
        InUse = false;
        if (info && info->File)
            info->File->AddUnsupportedFormula(3, u"");
        result = TFormulaValue::FromError(ErrName);
        return;
    }
    TParsedTokenList *tokens = nullptr;
    // Runs before the flag is set, so a name that resolves at once never marks the token as in
    // use.
    if (ResolveNameRange(info, calcState, result, tokens))
        return;
    // The destructor clears the flag even if the evaluation throws; a flag left set would make the
    // next evaluation look circular. The flag belongs to this token object, not to the name, so
    // two tokens for one name do not block each other.
    struct TInUse {
        bool &Flag;
        explicit TInUse(bool &f) : Flag(f) { Flag = true; }
        ~TInUse() { Flag = false; }
    } inUse(InUse);
    // The name's list may be in use by an outer evaluation of the same name's text: keep its position.
    int saved = tokens->GetPosition();
    evaluate(*tokens);
    tokens->SetPosition(saved);
}

void TNameToken::EvalValue(TParsedTokenList &, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                           TCalcState *calcState, TBaseAggregate *aggregate) {
    Evaluate(info, calcState, result, [&](TParsedTokenList &tokens) {
        // The caller's aggregate is handed on, so the name's formula is evaluated under the same
        // aggregate as if it stood in place of the name.
        tokens.EvalFormulaWithAgg(info, aggregate, result, calcFlag, calcState);
    });
}

void TNameToken::EvalRef(TParsedTokenList &, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                         TCalcState *calcState) {
    Evaluate(info, calcState, result,
             [&](TParsedTokenList &tokens) { tokens.EvalFormulaRef(info, calcState, result, calcFlag); });
}

TParenToken *ParenToken() {
    return &ParenInstance;
}

TMissingArgDataToken *MissingArgToken() {
    return &MissingArgInstance;
}

TBaseParsedToken *ReferenceOperatorToken(int code) {
    switch (code) {
    case tkIsect:
        return &ISectInstance;
    case tkUnion:
        return &UnionInstance;
    case tkRange:
        return &RangeInstance;
    default:
        return nullptr;
    }
}

void AggregateReferenceValue(TWorkbookInfo *info, TBaseAggregate *aggregate, TCalcState *calcState,
                             TFormulaValue &result, const TFormulaValue &reference, std::uint8_t calcFlag) {
    TAddress first, last;
    // Reduces the reference to one area; if that fails, the returned code becomes the result.
    int code = ValueToSingleArea(reference, first, last, ErrRef);
    if (code != NoError) {
        result = TFormulaValue::FromError(code);
        return;
    }
    // A null workbook, or one that is not a TExcelFile, fails the cast and gives #REF!, as do
    // corners in two workbooks.
    auto *book = dynamic_cast<TExcelFile *>(first.Workbook);
    if (!book || first.Workbook != last.Workbook) {
        result = TFormulaValue::FromError(ErrRef);
        return;
    }
    std::unique_ptr<TWorkbookInfo> copy;
    TWorkbookInfo *use = info;
    // For another workbook the area is read through a copy of info, so the caller's info keeps its
    // own file. The copy must live until AggRange returns, hence the owner outside this block.
    if (book != info->File) {
        copy = info->CopyInfo();
        copy->SetFile(book);
        use = copy.get();
    }
    aggregate->AggRange(use, first.Sheet, result, calcFlag, calcState, last.Col, last.Row, first.Col, first.Row,
                        last.Sheet);
}

namespace {

// Takes one operand off the list as a reference and appends nothing to the caller's flow on
// failure: the return value is NoError or the error code to show, with #VALUE! as the code passed
// for unsuitable values.
int RangesOf(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag,
             std::vector<TAddress> &areas) {
    TFormulaValue v;
    list.EvalPreviousRef(info, calcState, v, calcFlag);
    return ValueToRefList(v, areas, ErrValue);
}

} // namespace

void TBaseRefOpToken::EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                              TCalcState *calcState) {
    std::vector<TAddress> right, left;
    int code = RangesOf(list, info, calcState, calcFlag, right);
    if (code != NoError) {
        // The left operand has not been evaluated yet. Without the skip the list position would
        // stay in front of it, and the enclosing operator would take it as its own operand. A
        // failure of the left operand needs no skip.
        list.SkipPrevious();
        result = TFormulaValue::FromError(code);
        return;
    }
    code = RangesOf(list, info, calcState, calcFlag, left);
    if (code != NoError) {
        result = TFormulaValue::FromError(code);
        return;
    }
    CombineRanges(right, left, result);
}

void TBaseRefOpToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *aggregate) {
    TFormulaValue v;
    EvalRef(list, info, v, calcFlag, calcState);
    if (v.IsError()) {
        result = v;
        return;
    }
    std::vector<TAddress> areas;
    // An empty value is how TRangeToken says that its operands cannot be joined; here it becomes
    // #REF!.
    if (v.IsEmpty() || ValueToRefList(v, areas, ErrRef) != NoError || areas.empty()) {
        result = TFormulaValue::FromError(ErrRef);
        return;
    }
    FoldAreas(info, aggregate, calcState, result, areas, calcFlag);
}

void TISectToken::CombineRanges(const std::vector<TAddress> &right, const std::vector<TAddress> &left,
                                TFormulaValue &result) const {
    std::vector<TAddress> kept;
    // Intersects each right area with each left one, so two areas against three can give up to six
    // results.
    for (std::size_t i = 0; i + 1 < right.size(); i += 2)
        for (std::size_t k = 0; k + 1 < left.size(); k += 2) {
            const TAddress &a1 = right[i], &a2 = right[i + 1], &b1 = left[k], &b2 = left[k + 1];
            // Skips pairs on different sheets or in different workbooks, and areas that span
            // several sheets.
            if (a1.Workbook != b1.Workbook || a1.Sheet != b1.Sheet || a2.Sheet != a1.Sheet || b2.Sheet != b1.Sheet)
                continue;
            // The inner min and max put the corners in order, the outer ones take the overlap. For
            // B2:D5 and C4:F9, rows run from max(2, 4) = 4 to min(5, 9) = 5 and columns from
            // max(2, 3) = 3 to min(4, 6) = 4, which is C4:D5.
            int top = std::max(std::min(a1.Row, a2.Row), std::min(b1.Row, b2.Row));
            int lft = std::max(std::min(a1.Col, a2.Col), std::min(b1.Col, b2.Col));
            int bottom = std::min(std::max(a1.Row, a2.Row), std::max(b1.Row, b2.Row));
            int rgt = std::min(std::max(a1.Col, a2.Col), std::max(b1.Col, b2.Col));
            // The bounds are inclusive, so A1:A3 and A3:A5 still share the single cell A3.
            if (bottom >= top && rgt >= lft) {
                kept.push_back(TAddress::Create(a1.Workbook, a1.Sheet, top, lft));
                kept.push_back(TAddress::Create(a1.Workbook, a1.Sheet, bottom, rgt));
            }
        }
    // No overlap at all is #NULL!, not an empty reference.
    if (kept.empty())
        result = TFormulaValue::FromError(ErrNull);
    else
        result = TFormulaValue::FromAddresses(std::move(kept), true);
}

void TRangeToken::CombineRanges(const std::vector<TAddress> &right, const std::vector<TAddress> &left,
                                TFormulaValue &result) const {
    if (right.size() < 2) {
        result = TFormulaValue();
        return;
    }
    // Starts from the first right area and grows it to the smallest rectangle around all areas of
    // both operands. With C3:D4 on the right and A1 on the left the result is A1:D4.
    TAddress top = right[0], bottom = right[1];
    auto merge = [&](const TAddress &a, const TAddress &b) {
        if (a.Workbook != top.Workbook || a.Sheet != top.Sheet || b.Sheet != top.Sheet)
            return false;
        // All four bounds are computed before any is stored, because top and bottom may arrive
        // swapped. With rows 5 and 2 and a new row 3, storing 2 in top.Row first would lose the
        // maximum 5.
        int minRow = std::min({top.Row, bottom.Row, a.Row, b.Row});
        int minCol = std::min({top.Col, bottom.Col, a.Col, b.Col});
        int maxRow = std::max({top.Row, bottom.Row, a.Row, b.Row});
        int maxCol = std::max({top.Col, bottom.Col, a.Col, b.Col});
        top.Row = minRow;
        top.Col = minCol;
        bottom.Row = maxRow;
        bottom.Col = maxCol;
        return true;
    };
    for (std::size_t i = 2; i + 1 < right.size(); i += 2)
        if (!merge(right[i], right[i + 1])) {
            // Areas on another sheet or in another workbook cannot be joined; the result is left
            // empty, and an error is made of it only in EvalValue.
            result = TFormulaValue();
            return;
        }
    for (std::size_t i = 0; i + 1 < left.size(); i += 2)
        if (!merge(left[i], left[i + 1])) {
            result = TFormulaValue();
            return;
        }
    result = TFormulaValue::FromRange(top, bottom, true);
}

void TUnionToken::EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                          TCalcState *calcState) {
    std::vector<TAddress> right, left, all;
    int code = RangesOf(list, info, calcState, calcFlag, right);
    if (code != NoError) {
        list.SkipPrevious();
        result = TFormulaValue::FromError(code);
        return;
    }
    code = RangesOf(list, info, calcState, calcFlag, left);
    if (code != NoError) {
        result = TFormulaValue::FromError(code);
        return;
    }
    // Areas keep the order they are written in, whichever operand was evaluated first.
    ConcatAddressLists(left, right, all);
    // Unlike the other two operators, the areas are not compared, so they may lie on different
    // sheets.
    result = TFormulaValue::FromAddresses(std::move(all), true);
}

void TUnionToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                            TCalcState *calcState, TBaseAggregate *aggregate) {
    TFormulaValue right, left;
    // Each operand is aggregated by itself and only the two partial results are combined, so
    // overlapping cells count twice. For a sum over A1:A2 with 1, 2 and A2:A3 with 2, 3, the parts
    // 3 and 5 give 8.
    list.EvalPreviousWithAgg(info, aggregate, right, calcFlag, calcState);
    if (right.IsError()) {
        list.SkipPrevious();
        result = right;
        return;
    }
    list.EvalPreviousWithAgg(info, aggregate, left, calcFlag, calcState);
    if (left.IsError()) {
        result = left;
        return;
    }
    // Without info the 1900 date system is assumed.
    aggregate->AggPair(right, left, result, info && info->Date1904);
}

} // namespace sheet
