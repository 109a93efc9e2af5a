// Arithmetic, concatenation and comparison operators; the unsupported-element token.
#include "sheet/formula/tokens/OperatorTokens.h"

#include <climits>
#include <cmath>
#include <typeinfo>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/tokens/Aggregates.h"
#include "sheet/formula/tokens/Arguments.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/values/FormatLimits.h"

namespace sheet {

namespace {

// Computes operators for a token list that is read backwards, so the right operand is evaluated
// before the left. Arithmetic goes through TBaseArithOpToken::EvalValue, which sorts out errors,
// arrays and number conversion and leaves ApplyOperator two plain numbers; ArrayArithmetic calls
// the same method for each element pair. Comparisons go through TEqualityToken::EvalValue, which
// reduces each pair to an order that OrderMatches judges. SharedOperatorToken hands out one object
// per operator, and OperatorToken allocates an unsupported token for other codes. Evaluation
// therefore keeps its working values in locals, not in the tokens.
template <int IdValue, int Args> class TArith : public TBaseArithOpToken {
public:
    TArith() : TBaseArithOpToken(Args) {}
    int GetId() const override { return IdValue; }
};

class TAddToken : public TArith<3, 2> {
    void ApplyOperator(TFormulaValue &r, double right, double left) const override {
        r = TFormulaValue::FromNumber(left + right);
    }
};
// ApplyOperator takes the right operand first: 7 - 2 arrives as right 2 and left 7.
class TSubToken : public TArith<4, 2> {
    void ApplyOperator(TFormulaValue &r, double right, double left) const override {
        r = TFormulaValue::FromNumber(left - right);
    }
};
class TMulToken : public TArith<5, 2> {
    void ApplyOperator(TFormulaValue &r, double right, double left) const override {
        r = TFormulaValue::FromNumber(left * right);
    }
};
class TDivToken : public TArith<6, 2> {
    void ApplyOperator(TFormulaValue &r, double right, double left) const override {
        r = right == 0 ? TFormulaValue::FromError(ErrDiv0) : TFormulaValue::FromNumber(left / right);
    }
};

// Squares the base once per bit of the exponent and multiplies in the squares whose bit is set.
// For 3 to the 5th, binary 101, the result goes 3, then 3 * 81 = 243. A zero exponent gives 1,
// also for base 0.
double IntegralPower(double base, long long exponent) {
    bool negative = exponent < 0;
    // Negating in unsigned arithmetic is defined even for the lowest long long.
    unsigned long long n = negative ? 0ULL - static_cast<unsigned long long>(exponent) : exponent;
    double result = 1, square = base;
    while (n) {
        if (n & 1)
            result *= square;
        square *= square;
        n >>= 1;
    }
    return negative ? 1 / result : result;
}

// Whole exponents up to 2147483647 in size use repeated multiplication, so a negative base works:
// (-2)^3 is -8. Other exponents go through the logarithm, with a zero base answered before it
// since log(0) is minus infinity.
class TPowerToken : public TArith<7, 2> {
    void ApplyOperator(TFormulaValue &r, double right, double left) const override {
        if (std::fabs(right) <= 2147483647.0 && right == std::trunc(right)) {
            // Zero to a negative power divides by zero inside the power: a math fault, unlike
            // the division operator's #DIV/0!.
            if (left == 0 && right < 0) {
                r = TFormulaValue::FromError(ErrNum);
                return;
            }
            r = TFormulaValue::FromNumber(IntegralPower(left, static_cast<long long>(right)));
        } else if (left == 0)
            r = TFormulaValue::FromNumber(0);
        else
            // A negative base gives NaN here, which the finite check turns into #NUM!.
            r = TFormulaValue::FromNumber(std::exp(right * std::log(left)));
    }
};
// The single operand of a unary operator arrives as right; the left parameter is a copy of it and
// is ignored.
class TNegToken : public TArith<19, 1> {
    void ApplyOperator(TFormulaValue &r, double right, double) const override { r = TFormulaValue::FromNumber(-right); }
};
class TPercentToken : public TArith<20, 1> {
    void ApplyOperator(TFormulaValue &r, double right, double) const override {
        r = TFormulaValue::FromNumber(right / 100);
    }
};

// Hands its operand on unchanged, so text, arrays and references survive it, and the caller's
// aggregate reaches the operand directly.
class TUPlusToken : public TStaticToken {
public:
    TUPlusToken() : TStaticToken(1) {}
    int GetId() const override { return 18; }
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override {
        list.EvalPreviousWithAgg(info, aggregate, result, calcFlag, calcState);
    }
    void EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                 TCalcState *calcState) override {
        list.EvalPreviousRef(info, calcState, result, calcFlag);
    }
};

class TConcatToken : public TStaticToken {
public:
    TConcatToken() : TStaticToken(2) {}
    int GetId() const override { return 8; }
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *) override {
        static const std::vector<TArgType> kinds{TArgType::String, TArgType::String};
        std::vector<TFormulaValue> values{TFormulaValue::FromString(u""), TFormulaValue::FromString(u"")};
        EvalWithArgKinds(*this, list, info, result, false, kinds, values, calcFlag, calcState);
    }
    // args[0] ends up first in the text. A result of exactly MaxTextResultLength passes; one unit
    // more gives #VALUE!.
    void CalcFromArgs(TWorkbookInfo *, std::vector<TFormulaValue> &args, TFormulaValue &result) override {
        std::u16string text = ValueToText(args[0]) + ValueToText(args[1]);
        // No cell holds a longer text, and chains of joins would otherwise grow without end.
        result = text.size() > MaxTextResultLength ? TFormulaValue::FromError(ErrValue)
                                                   : TFormulaValue::FromString(std::move(text));
    }
};

template <int IdValue> class TCompare : public TEqualityToken {
public:
    int GetId() const override { return IdValue; }
};
// The order is that of the right operand against the left, so the signs look reversed: 2 < 3
// compares 3 with 2 and gives a positive order.
class TLTToken : public TCompare<9> {
    bool OrderMatches(int order) const override { return order > 0; }
};
class TLEToken : public TCompare<10> {
    bool OrderMatches(int order) const override { return order >= 0; }
};
class TEQToken : public TCompare<11> {
    bool OrderMatches(int order) const override { return order == 0; }
};
class TGEToken : public TCompare<12> {
    bool OrderMatches(int order) const override { return order < 1; }
};
class TGTToken : public TCompare<13> {
    bool OrderMatches(int order) const override { return order < 0; }
};
class TNEToken : public TCompare<14> {
    bool OrderMatches(int order) const override { return order != 0; }
};

TAddToken AddToken;
TSubToken SubToken;
TMulToken MulToken;
TDivToken DivToken;
TPowerToken PowerToken;
TConcatToken ConcatToken;
TLTToken LTToken;
TLEToken LEToken;
TEQToken EQToken;
TGEToken GEToken;
TGTToken GTToken;
TNEToken NEToken;
TUPlusToken UPlusToken;
TNegToken NegToken;
TPercentToken PercentToken;

bool ToNumber(const TFormulaValue &v, double &x, bool date1904) {
    return ValueToDoubleOrBool(v, x, date1904);
}

// Array elements take the same conversion as single values, so a text or boolean counts alike in
// both.
bool ToNumber(const TSingleFormulaValue &v, double &x, bool date1904) {
    return ValueToDoubleOrBool(TFormulaValue::FromSingle(v), x, date1904);
}

} // namespace

// The codes match each token's GetId. Codes 15 to 17, like others not listed, give null. The
// result points at a static object and must not be deleted.
TBaseParsedToken *SharedOperatorToken(int code) {
    switch (code) {
    case 3:
        return &AddToken;
    case 4:
        return &SubToken;
    case 5:
        return &MulToken;
    case 6:
        return &DivToken;
    case 7:
        return &PowerToken;
    case 8:
        return &ConcatToken;
    case 9:
        return &LTToken;
    case 10:
        return &LEToken;
    case 11:
        return &EQToken;
    case 12:
        return &GEToken;
    case 13:
        return &GTToken;
    case 14:
        return &NEToken;
    case 18:
        return &UPlusToken;
    case 19:
        return &NegToken;
    case 20:
        return &PercentToken;
    default:
        return nullptr;
    }
}

// An unknown code still yields a token, newly allocated and carrying the code, so callers get a
// mix of static and heap objects.
TBaseParsedToken *OperatorToken(int code) {
    TBaseParsedToken *shared = SharedOperatorToken(code);
    return shared ? shared : new TUnsupportedToken(2, code);
}

// Both arrays are stretched to a common size where a side has length 1: 3 rows by 1 column with 1
// row by 4 columns gives 3 by 4. Sizes that neither test accepts give one #N/A for the whole
// result.
void ArrayArithmetic(const TBaseArithOpToken &op, const TFormulaValueArray2 &right, const TFormulaValueArray2 &left,
                     TFormulaValue &result, bool date1904) {
    if (!ShapesCompatible(right, left) &&
        !((RowsOf(right) == RowsOf(left) || RowsOf(right) == 1 || RowsOf(left) == 1) &&
          (ColsOf(right) == ColsOf(left) || ColsOf(right) == 1 || ColsOf(left) == 1))) {
        result = TFormulaValue::FromError(ErrNA);
        return;
    }
    int rows = std::max(RowsOf(right), RowsOf(left)), cols = std::max(ColsOf(right), ColsOf(left));
    TFormulaValueArray2 out = NewValueArray(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            // An element that fails is an error of that element only, so that IFERROR, ISERROR and
            // the aggregates of an array formula still see the other elements.
            TSingleFormulaValue r = BroadcastElement(right, i, j), l = BroadcastElement(left, i, j);
            // When both elements are errors the right one is kept.
            if (r.IsError() || l.IsError()) {
                (*out)[i][j] = r.IsError() ? r : l;
                continue;
            }
            double x = 0, y = 0;
            if (!ToNumber(r, x, date1904) || !ToNumber(l, y, date1904)) {
                (*out)[i][j] = TSingleFormulaValue::FromError(ErrValue);
                continue;
            }
            TFormulaValue cell;
            op.ApplyOperator(cell, x, y);
            // Overflow and NaN are caught per element, so one bad pair leaves the others intact.
            if (cell.Kind == fvNumber && !std::isfinite(cell.Number))
                cell = TFormulaValue::FromError(ErrNum);
            (*out)[i][j] = cell.ToSingle();
        }
    result = TFormulaValue::FromArray(out);
}

void TBaseArithOpToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                  std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    TFormulaValue right, left;
    list.EvalPrevious(info, calcState, right, calcFlag);
    // With one operand, left becomes a copy of right, so the checks below need no unary case; a
    // unary operator on an array then pairs it with itself.
    if (ArgCount == 2)
        list.EvalPrevious(info, calcState, left, calcFlag);
    else
        left = right;
    // Both operands have been read by now, so the list has moved past them whichever error is
    // returned; the left one wins.
    if (left.IsError()) {
        result = left;
        return;
    }
    if (right.IsError()) {
        result = right;
        return;
    }
    bool date1904 = info && info->Date1904;
    double x = 0, y = 0;
    if (right.IsArray()) {
        if (left.IsArray())
            ArrayArithmetic(*this, right.AsArray(), left.AsArray(), result, date1904);
        else if (ToNumber(left, y, date1904)) {
            // A single value becomes a 1 by 1 array that is stretched over the other operand; one
            // that is not a number fails the whole result with #VALUE!.
            TFormulaValueArray2 l = NewValueArray(1, 1);
            (*l)[0][0] = TSingleFormulaValue::FromNumber(y);
            ArrayArithmetic(*this, right.AsArray(), l, result, date1904);
        } else
            result = TFormulaValue::FromError(ErrValue);
        return;
    }
    if (left.IsArray()) {
        if (ToNumber(right, x, date1904)) {
            TFormulaValueArray2 r = NewValueArray(1, 1);
            (*r)[0][0] = TSingleFormulaValue::FromNumber(x);
            ArrayArithmetic(*this, r, left.AsArray(), result, date1904);
        } else
            result = TFormulaValue::FromError(ErrValue);
        return;
    }
    if (!ToNumber(right, x, date1904) || !ToNumber(left, y, date1904)) {
        result = TFormulaValue::FromError(ErrValue);
        return;
    }
    ApplyOperator(result, x, y);
}

void TEqualityToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                               std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *aggregate) {
    // An aggregate from outside is used only if it allows being passed through a comparison; an
    // array formula replaces either choice with ArrayValueAggregate.
    TBaseAggregate *agg = aggregate && aggregate->PassesThroughComparison()
                              ? aggregate
                              : static_cast<TBaseAggregate *>(CellValueAggregate);
    if (info && info->IsArrayFormula)
        agg = ArrayValueAggregate;
    TFormulaValue right, left;
    list.EvalPreviousWithAgg(info, agg, right, calcFlag, calcState);
    if (right.IsError()) {
        // The left operand is not evaluated, yet the list must still move past it, or an enclosing
        // operator would take it for its own operand.
        list.SkipPrevious();
        result = right;
        return;
    }
    list.EvalPreviousWithAgg(info, agg, left, calcFlag, calcState);
    if (left.IsError()) {
        result = left;
        return;
    }
    bool date1904 = info && info->Date1904;
    // Used for single values and for array pairs alike; an error from the comparison becomes the
    // result of that pair alone.
    auto compare = [&](const TFormulaValue &r, const TFormulaValue &l) {
        TFormulaValue pr, pl, order;
        PrepareLookupValue(r, date1904, pr);
        PrepareLookupValue(l, date1904, pl);
        CompareLookupValues(pr, pl, order);
        if (order.IsError())
            return order.ToSingle();
        return TSingleFormulaValue::FromBoolean(OrderMatches(static_cast<int>(order.ToSingle().Number)));
    };
    if (!right.IsArray() && !left.IsArray()) {
        result = TFormulaValue::FromSingle(compare(right, left));
        return;
    }
    TFormulaValueArray2 ra, la;
    EnsureArray(ra = right.IsArray() ? right.AsArray() : nullptr, right);
    EnsureArray(la = left.IsArray() ? left.AsArray() : nullptr, left);
    int rr = RowsOf(ra), rc = ColsOf(ra), lr = RowsOf(la), lc = ColsOf(la);
    // Each dimension must agree or be 1 on one side: 2 by 3 against 1 by 3 compares the one row
    // with both rows, while 2 columns against 3 give #N/A.
    if (!((rr == lr || rr == 1 || lr == 1) && (rc == lc || rc == 1 || lc == 1))) {
        result = TFormulaValue::FromError(ErrNA);
        return;
    }
    int rows = std::max(rr, lr), cols = std::max(rc, lc);
    TFormulaValueArray2 out = NewValueArray(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            (*out)[i][j] = compare(TFormulaValue::FromSingle(BroadcastElement(ra, i, j)),
                                   TFormulaValue::FromSingle(BroadcastElement(la, i, j)));
    result = TFormulaValue::FromArray(out);
}

void TUnsupportedToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t,
                                  TCalcState *, TBaseAggregate *) {
    // Skipping the arguments keeps the list position right for the tokens that enclose this one.
    SkipArgs(list);
    if (info)
        info->ReportUnsupported(0, u"");
    result = TFormulaValue::FromError(ErrNA);
}

bool TUnsupportedToken::SameToken(const TBaseParsedToken *other) const {
    if (!TBaseParsedToken::SameToken(other))
        return false;
    auto *o = static_cast<const TUnsupportedToken *>(other);
    return o->ArgCount == ArgCount && o->Id == Id;
}

} // namespace sheet
