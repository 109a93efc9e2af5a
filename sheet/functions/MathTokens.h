// Math and reference-shape functions: the one- and n-number members (ABS ... POWER, CEILING,
// FLOOR, ROUNDUP/ROUNDDOWN, COMBIN, PERMUT), LOG, TRUNC, RAND, ROW, COLUMN, AREAS, ROWS, COLUMNS
// and TRANSPOSE, and the routines other numeric functions share.
#pragma once

#include <cstdint>

#include "sheet/functions/NumberArgTokens.h"

namespace sheet {

// Arrays a function builds from a reference stop at this many cells (#NUM! beyond).
constexpr std::int64_t MaxArrayCells = 1 << 22;

// Callers in NewerFunctionTokens.cpp answer 0 themselves when number or significance is 0, so
// neither routine gets a zero from there. They set the flag separately from the value: the precise
// functions pass false, and the MATH ones pass true when a nonzero third argument is given.
double CeilingToMultiple(bool sigNotPositive, double number, double significance);
double FloorToMultiple(bool sigNotPositive, double number, double significance);
// 170! is about 7.3e306; 171! would pass the largest double, about 1.8e308, hence the upper bound.
double Factorial(double n); // NaN outside 0..170
// The count chosen comes first and the size of the set second. Both have the same type, so swapped
// arguments still compile.
double BinomialCoefficient(std::int64_t chosen, std::int64_t number);
// The tolerance of the rounding functions: eight units in the last place of x inside 1e-20..1e20.
double RoundingTolerance(double x);

// RAND's generator: process-wide, seeded from the clock unless a seed is given (tests).
void SeedRandom(std::uint64_t seed);
// All callers draw from the one shared sequence, so with a fixed seed the values a caller sees
// depend on how many draws came before it.
double NextRandom();

// Declares a function whose own code is just CalcFromNumber; the body has to be defined separately
// for every class named below. The macro closes the class itself, so a use takes no semicolon.
#define KV_ONE_NUMBER_TOKEN(Class)                                                                                     \
    class Class : public TOneDoubleArgToken {                                                                          \
        KV_FUNCTION_TOKEN(Class, TOneDoubleArgToken)                                                                   \
        void CalcFromNumber(bool date1904, TFormulaValue &result, double value) override;                              \
    };

KV_ONE_NUMBER_TOKEN(TAbsToken)
KV_ONE_NUMBER_TOKEN(TSignToken)
KV_ONE_NUMBER_TOKEN(TIntToken)
KV_ONE_NUMBER_TOKEN(TSqrtToken)
KV_ONE_NUMBER_TOKEN(TExpToken)
KV_ONE_NUMBER_TOKEN(TLnToken)
KV_ONE_NUMBER_TOKEN(TLog10Token)
KV_ONE_NUMBER_TOKEN(TFactToken)

class TBaseOddEvenToken : public TOneDoubleArgToken {
public:
    using TOneDoubleArgToken::TOneDoubleArgToken;
    // Shared by EVEN and ODD, which override nothing but NeedsStep.
    void CalcFromNumber(bool date1904, TFormulaValue &result, double value) override;
    // Pure, so this base cannot be created by itself and a new subclass has to supply the test.
    virtual bool NeedsStep(double value) = 0;
};

class TEvenToken : public TBaseOddEvenToken {
    KV_FUNCTION_TOKEN(TEvenToken, TBaseOddEvenToken)
    bool NeedsStep(double value) override;
};

class TOddToken : public TBaseOddEvenToken {
    KV_FUNCTION_TOKEN(TOddToken, TBaseOddEvenToken)
    bool NeedsStep(double value) override;
};

// The counterpart for functions of several numbers: the class receives its arguments together in
// one vector instead of as a single double.
#define KV_N_NUMBER_TOKEN(Class)                                                                                       \
    class Class : public TNDoubleArgToken {                                                                            \
        KV_FUNCTION_TOKEN(Class, TNDoubleArgToken)                                                                     \
        void CalcFromNumbers(const std::vector<double> &values, bool date1904, TFormulaValue &result) override;        \
    };

KV_N_NUMBER_TOKEN(TModToken)
KV_N_NUMBER_TOKEN(TRoundToken)
KV_N_NUMBER_TOKEN(TPowerFuncToken)
KV_N_NUMBER_TOKEN(TCeilingToken)
KV_N_NUMBER_TOKEN(TFloorToken)

class TBaseRoundToken : public TNDoubleArgToken {
public:
    using TNDoubleArgToken::TNDoubleArgToken;
    // Shared by ROUNDUP and ROUNDDOWN; the direction of rounding comes from RoundToInteger.
    void CalcFromNumbers(const std::vector<double> &values, bool date1904, TFormulaValue &result) override;
    virtual double RoundToInteger(double value) = 0;
};

class TRoundUpToken : public TBaseRoundToken {
    KV_FUNCTION_TOKEN(TRoundUpToken, TBaseRoundToken)
    double RoundToInteger(double value) override;
};

class TRoundDownToken : public TBaseRoundToken {
    KV_FUNCTION_TOKEN(TRoundDownToken, TBaseRoundToken)
    double RoundToInteger(double value) override;
};

class TBasePermutCombinToken : public TNDoubleArgToken {
public:
    using TNDoubleArgToken::TNDoubleArgToken;
    // Shared by COMBIN and PERMUT, which differ in CountArrangements.
    void CalcFromNumbers(const std::vector<double> &values, bool date1904, TFormulaValue &result) override;
    // Writes into result instead of returning a number, so an implementation can also answer with
    // an error. The chosen count precedes the size of the set, as in BinomialCoefficient.
    virtual void CountArrangements(TFormulaValue &result, std::int64_t chosen, std::int64_t number) = 0;
};

// Order does not matter here: 2 chosen from 5 gives 10.
class TCombinToken : public TBasePermutCombinToken {
    KV_FUNCTION_TOKEN(TCombinToken, TBasePermutCombinToken)
    void CountArrangements(TFormulaValue &result, std::int64_t chosen, std::int64_t number) override;
};

// Order matters here: 2 chosen from 5 gives 20.
class TPermutToken : public TBasePermutCombinToken {
    KV_FUNCTION_TOKEN(TPermutToken, TBasePermutCombinToken)
    void CountArrangements(TFormulaValue &result, std::int64_t chosen, std::int64_t number) override;
};

// For functions that override EvalValue itself. They get the token list rather than ready numbers,
// so they read their own arguments from it, which lets ROW or AREAS look at a reference instead of
// its contents.
#define KV_MATH_PLAIN_TOKEN(Class)                                                                                     \
    class Class : public TPlainFunctionToken {                                                                         \
        KV_FUNCTION_TOKEN(Class, TPlainFunctionToken)                                                                  \
        void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,      \
                       TCalcState *calcState, TBaseAggregate *aggregate) override;                                     \
    };

KV_MATH_PLAIN_TOKEN(TLogToken)
KV_MATH_PLAIN_TOKEN(TTruncToken)
KV_MATH_PLAIN_TOKEN(TRandToken)
KV_MATH_PLAIN_TOKEN(TRowToken)
KV_MATH_PLAIN_TOKEN(TColToken)
KV_MATH_PLAIN_TOKEN(TAreasToken)
KV_MATH_PLAIN_TOKEN(TRowsToken)
KV_MATH_PLAIN_TOKEN(TColumnsToken)
KV_MATH_PLAIN_TOKEN(TTransposeToken)

void RegisterMathTokens();

} // namespace sheet
