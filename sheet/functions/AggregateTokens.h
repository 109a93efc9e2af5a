// The folding aggregates PRODUCT, SUMSQ, MIN(A), MAX(A), AVERAGE(A), AND and OR, and their tokens.
// SUM lives with the engine core. SUBTOTAL, AGGREGATE, KURT and SKEW reuse these aggregates.
#pragma once

#include <cmath>

#include "sheet/formula/functions/RangeToken.h"
#include "sheet/formula/functions/SumToken.h"
#include "sheet/functions/FunctionTokenBase.h"

namespace sheet {

// Declares the aggregates that fold many cell values into one, and the tokens that run them when a
// formula is evaluated. An aggregate can be entered through a cell range, a pair of values or an
// array, and each path hands its answer back through the result reference. Functions that differ
// only in direction or in their A variant share one class, whose const flags are fixed at
// construction. The tokens receive an aggregate in EvalValue and pass their reading rules up to
// their base as template flags.
class TProductAggregate : public TBaseAggregate {
public:
    // The sheets enclose the list, and the second corner comes before the first, each as column
    // then row. WalkLogicalRange takes its bounds in another order. As they are all plain ints, a
    // swapped pair still compiles, so check each argument's position when forwarding.
    void AggRange(TWorkbookInfo *info, int sheet1, TFormulaValue &result, std::uint8_t calcFlag, TCalcState *calcState,
                  int col2, int row2, int col1, int row1, int sheet2) override;
    // The right operand comes before the left. Both have the same type, so the compiler cannot
    // notice an exchange.
    void AggPair(const TFormulaValue &rightValue, const TFormulaValue &leftValue, TFormulaValue &result,
                 bool date1904) override;
    void ReduceArray(const TFormulaValueArray2 &array, TFormulaValue &result) override;
};

// Partial results are sums of squares carried as an average value (sum of squares, count), so
// that no square root is taken and squared again on the way to the token.
class TSumSqAggregate : public TBaseAggregate {
public:
    void AggRange(TWorkbookInfo *info, int sheet1, TFormulaValue &result, std::uint8_t calcFlag, TCalcState *calcState,
                  int col2, int row2, int col1, int row1, int sheet2) override;
    void AggPair(const TFormulaValue &rightValue, const TFormulaValue &leftValue, TFormulaValue &result,
                 bool date1904) override;
    void ReduceArray(const TFormulaValueArray2 &array, TFormulaValue &result) override;
};

// One class serves four functions: IsMax picks the direction and AFlag the A variant, so a change
// here reaches MIN, MINA, MAX and MAXA together.
class TMinMaxAggregate : public TBaseAggregate {
public:
    TMinMaxAggregate(bool isMax, bool aFlag) : IsMax(isMax), AFlag(aFlag) {}
    // Both flags are const, so an instance cannot switch function after construction and can be
    // shared between formulas without being set up for each use.
    const bool IsMax, AFlag;
    void AggRange(TWorkbookInfo *info, int sheet1, TFormulaValue &result, std::uint8_t calcFlag, TCalcState *calcState,
                  int col2, int row2, int col1, int row1, int sheet2) override;
    void AggPair(const TFormulaValue &rightValue, const TFormulaValue &leftValue, TFormulaValue &result,
                 bool date1904) override;
    void ReduceArray(const TFormulaValueArray2 &array, TFormulaValue &result) override;
    // Whether x replaces the current extreme.
    bool Replaces(double current, double x) const;
};

class TMinAggregate : public TMinMaxAggregate {
public:
    explicit TMinAggregate(bool aFlag) : TMinMaxAggregate(false, aFlag) {}
};

class TMaxAggregate : public TMinMaxAggregate {
public:
    explicit TMaxAggregate(bool aFlag) : TMinMaxAggregate(true, aFlag) {}
};

// Averages of parts cannot be averaged again: 1, 2, 3 has mean 2 and a lone 6 has mean 6, which
// would give 4, whereas sums and counts give 12 / 4 = 3. Partial results must therefore keep both.
class TAverageAggregate : public TBaseAggregate {
public:
    explicit TAverageAggregate(bool aFlag) : AFlag(aFlag) {}
    const bool AFlag;
    void AggRange(TWorkbookInfo *info, int sheet1, TFormulaValue &result, std::uint8_t calcFlag, TCalcState *calcState,
                  int col2, int row2, int col1, int row1, int sheet2) override;
    void AggPair(const TFormulaValue &rightValue, const TFormulaValue &leftValue, TFormulaValue &result,
                 bool date1904) override;
    void ReduceArray(const TFormulaValueArray2 &array, TFormulaValue &result) override;
    // Changes value in place by one number, and is overridden by no other aggregate declared here.
    void AggAverageStep(TAverageValue &value, double x) override;
};

// A cell as AND, OR and XOR read it, dates as numbers.
TFormulaValue ReadLogicalCell(TWorkbookInfo *info, int sheet, int row, int col, std::uint8_t calcFlag,
                              TCalcState *calcState);
// The stored cells of an ordered range as AND, OR and XOR read them, each handed to visit until
// it answers false. An error value (unless errors are ignored) or an aborted calculation ends the
// walk and is answered; otherwise the answer is empty.
TFormulaValue WalkLogicalRange(TWorkbookInfo *info, int sheet1, int sheet2, int row1, int row2, int col1, int col2,
                               std::uint8_t calcFlag, TCalcState *calcState,
                               const std::function<bool(const TFormulaValue &)> &visit);

class TAndOrAggregate : public TBaseAggregate {
public:
    explicit TAndOrAggregate(bool isOr) : IsOr(isOr) {}
    // False for AND, true for OR; the two subclasses differ in nothing else.
    const bool IsOr;
    void AggRange(TWorkbookInfo *info, int sheet1, TFormulaValue &result, std::uint8_t calcFlag, TCalcState *calcState,
                  int col2, int row2, int col1, int row1, int sheet2) override;
    void AggPair(const TFormulaValue &rightValue, const TFormulaValue &leftValue, TFormulaValue &result,
                 bool date1904) override;
    void ReduceArray(const TFormulaValueArray2 &array, TFormulaValue &result) override;
};

class TAndAggregate : public TAndOrAggregate {
public:
    TAndAggregate() : TAndOrAggregate(false) {}
};

class TOrAggregate : public TAndOrAggregate {
public:
    TOrAggregate() : TAndOrAggregate(true) {}
};

// The pointers are const but the objects behind them are not. As they are defined in another
// translation unit, constructors of other globals should not count on them being set yet.
extern TProductAggregate *const ProductAggregate;
extern TSumSqAggregate *const SumSqAggregate;
extern TMinAggregate *const MinAggregate;
// Has the same type as MinAggregate, so passing the wrong one of the two compiles; only AFlag
// tells them apart. The same holds for the MAX and AVERAGE pairs.
extern TMinAggregate *const MinAAggregate;
extern TMaxAggregate *const MaxAggregate;
extern TMaxAggregate *const MaxAAggregate;
extern TAverageAggregate *const AverageAggregate;
extern TAverageAggregate *const AverageAAggregate;
extern TAndAggregate *const AndAggregate;
extern TOrAggregate *const OrAggregate;

// Range tokens: (skip missing arguments, count text and logicals) as the factory needs them.
template <bool SkipMissing, bool CountText> class TFoldTokenBase : public TRangeParsedToken {
public:
    // The base wants argCount first and id last, the reverse of this constructor. Both are ints,
    // so keep the order when editing. With the flags as template parameters, every derived token
    // keeps the same three-argument constructor.
    TFoldTokenBase(int id, const TFunctionTokenSource &source, int argCount)
        : TRangeParsedToken(argCount, SkipMissing, CountText, 0, source, id) {}
};

// Missing arguments are skipped because one read as 0 would turn the whole product into 0.
class TProductToken : public TFoldTokenBase<true, false> {
    KV_FUNCTION_TOKEN(TProductToken, TFoldTokenBase)
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    void AccumulateNumber(double &accumulator, bool firstValue, TBaseAggregate *aggregate, double number) override;
};

class TSumSqToken : public TFoldTokenBase<true, false> {
    KV_FUNCTION_TOKEN(TSumSqToken, TFoldTokenBase)
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
};

template <bool IsMax, bool CountText> class TMinMaxTokenBase : public TFoldTokenBase<false, CountText> {
public:
    using TFoldTokenBase<false, CountText>::TFoldTokenBase;
    void AccumulateNumber(double &accumulator, bool firstValue, TBaseAggregate *, double number) override {
        // Both tests also replace a NaN accumulator. The maximum negates >= for this, since a
        // comparison with NaN is false; accumulator < number would keep the NaN. From 5, a 3 is
        // stored by the minimum (5 > 3) and ignored by the maximum. An equal number changes
        // nothing.
        if (IsMax ? (firstValue || !(accumulator >= number))
                  : (firstValue || std::isnan(accumulator) || accumulator > number))
            accumulator = number;
    }
};

// Declares EvalValue without defining it, so each class made here needs its own definition in a
// source file. The bare name TMinMaxTokenBase is enough inside the class, where it means the
// instantiated base.
#define KV_MINMAX_TOKEN(Class, IsMax, CountText)                                                                       \
    class Class : public TMinMaxTokenBase<IsMax, CountText> {                                                          \
        KV_FUNCTION_TOKEN(Class, TMinMaxTokenBase)                                                                     \
        void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,      \
                       TCalcState *calcState, TBaseAggregate *aggregate) override;                                     \
    };

// The flags are direction first, then whether text and logicals count; swapping the two booleans
// would still compile.
KV_MINMAX_TOKEN(TMinToken, false, false)
KV_MINMAX_TOKEN(TMinAToken, false, true)
KV_MINMAX_TOKEN(TMaxToken, true, false)
KV_MINMAX_TOKEN(TMaxAToken, true, true)

class TAverageToken : public TFoldTokenBase<false, false> {
    KV_FUNCTION_TOKEN(TAverageToken, TFoldTokenBase)
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
};

class TAverageAToken : public TFoldTokenBase<false, true> {
    KV_FUNCTION_TOKEN(TAverageAToken, TFoldTokenBase)
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
};

// Takes a fourth constructor argument, isOr, so the subclasses below fix it and write their
// constructor and CloneFunction by hand.
class TAndOrToken : public TPlainFunctionToken {
public:
    TAndOrToken(int id, const TFunctionTokenSource &source, int argCount, bool isOr)
        : TPlainFunctionToken(id, source, argCount), IsOr(isOr) {}
    const bool IsOr;
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
};

class TAndToken : public TAndOrToken {
public:
    TAndToken(int id, const TFunctionTokenSource &source, int argCount) : TAndOrToken(id, source, argCount, false) {}

protected:
    // Each concrete class clones itself, so the copy keeps its type, and the constructor sets IsOr
    // again. The copy shares FunctionData and comes back as a bare pointer, which the receiver has
    // to own.
    TBaseFunctionToken *CloneFunction() const override { return new TAndToken(Id, {nullptr, FunctionData}, ArgCount); }
};

class TOrToken : public TAndOrToken {
public:
    TOrToken(int id, const TFunctionTokenSource &source, int argCount) : TAndOrToken(id, source, argCount, true) {}

protected:
    TBaseFunctionToken *CloneFunction() const override { return new TOrToken(Id, {nullptr, FunctionData}, ArgCount); }
};

void RegisterAggregateTokens();

} // namespace sheet
