// GEOMEAN ... FISHERINV.
#include "sheet/functions/DescriptiveStatTokens.h"

#include <cmath>

#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/functions/RangeToken.h"
#include "sheet/formula/tokens/Arguments.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/model/values/CellValue.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/functions/SumProductTokens.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

namespace {

// The numbers of the arguments as the means count them: numbers of ranges and arrays, direct
// numbers and texts that read as numbers. False with the error in result; #NUM! for a number <= 0.
bool PositiveNumbers(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag,
                     int argCount, std::vector<double> &values, TFormulaValue &result) {
    // Errors met while collecting come back through result, so callers return at once on false. An
    // empty list still gives true; GEOMEAN answers it with #NUM! and HARMEAN with #N/A.
    if (!CollectStatValues(list, info, calcState, calcFlag, argCount, false, TStatArgRule::Variance, values, result))
        return false;
    // Written as !(x > 0) rather than x <= 0 so that a NaN is refused as well.
    for (double x : values)
        if (!(x > 0)) {
            result = ErrorValue(ErrNum);
            return false;
        }
    return true;
}

// An operand of MMULT as an array: an area's cells or an array value (a number as 1 by 1).
bool MatrixOperand(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag,
                   TFormulaValueArray2 &matrix, TFormulaValue &result) {
    // The operand is evaluated with ArrayValueAggregate so that an area arrives as an array of its
    // cells. Each call takes the next operand from the end of the argument list, so the order of
    // calls decides which matrix is read.
    TFormulaValue v;
    list.EvalPreviousWithAgg(info, ArrayValueAggregate, v, calcFlag, calcState);
    // Only an error that is the whole operand stops here. An error inside an array passes through
    // and is found by the multiplication loop of TMMultToken.
    if (v.IsError()) {
        result = v;
        return false;
    }
    if (v.IsArray())
        matrix = v.AsArray();
    else
        EnsureArray(matrix, v);
    return true;
}

} // namespace

// The nth root of the product, taken without logarithms: 2 and 8 give 16, and 16 to the power 1/2
// is 4.
void TGeoMeanToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                              std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    std::vector<double> values;
    if (!PositiveNumbers(list, info, calcState, calcFlag, ArgCount, values, result))
        return;
    if (values.empty()) {
        result = ErrorValue(ErrNum);
        return;
    }
    double product = 1;
    for (double x : values) {
        product *= x;
        // The running product is tested after each factor. Once it overflows or underflows to 0
        // the answer is #NUM!, even where later values would bring it back into range: 1e200,
        // 1e200 and 1e-200 stop at the second value.
        if (!std::isfinite(product) || product == 0) {
            result = ErrorValue(ErrNum);
            return;
        }
    }
    result = FiniteNumber(std::pow(product, 1 / static_cast<double>(values.size())));
}

// One over the mean of the reciprocals: for 2 and 6 the sum is 1/2 + 1/6 = 2/3, its mean 1/3 and
// the result 3. PositiveNumbers has already refused 0, so 1 / x never divides by zero.
void THarMeanToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                              std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    std::vector<double> values;
    if (!PositiveNumbers(list, info, calcState, calcFlag, ArgCount, values, result))
        return;
    if (values.empty()) {
        result = ErrorValue(ErrNA);
        return;
    }
    double sum = 0;
    for (double x : values)
        sum += 1 / x;
    double m = sum / static_cast<double>(values.size());
    result = m == 0 ? ErrorValue(ErrNum) : FiniteNumber(1 / m);
}

// The mean must be known before the absolute deviations can be added, hence two passes. For 1, 2
// and 6 the mean is 3, the deviations 2 + 1 + 3 = 6 and the result 6 / 3 = 2. The squared sum ss
// is filled along the way but plays no part here.
void TAveDevToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                             std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    std::vector<double> values;
    if (!CollectStatValues(list, info, calcState, calcFlag, ArgCount, false, TStatArgRule::StdDev, values, result))
        return;
    if (values.empty()) {
        result = ErrorValue(ErrNum);
        return;
    }
    double mean = 0, ss = 0, sum = 0;
    MeanAndSquaredDeviations(values, mean, ss);
    for (double x : values)
        sum += std::fabs(x - mean);
    result = FiniteNumber(sum / static_cast<double>(values.size()));
}

// The sum of squared deviations itself, not divided by the count: 1, 2 and 6 with mean 3 give 4 +
// 1 + 9 = 14.
void TDevSqToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                            std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    std::vector<double> values;
    if (!CollectStatValues(list, info, calcState, calcFlag, ArgCount, false, TStatArgRule::StdDev, values, result))
        return;
    if (values.empty()) {
        result = ErrorValue(ErrNum);
        return;
    }
    double mean = 0, ss = 0;
    MeanAndSquaredDeviations(values, mean, ss);
    result = FiniteNumber(ss);
}

// Arguments are taken from the last to the first: the optional order, then the reference, then the
// number to rank. Each early return before the number is read has to step over the arguments still
// waiting, so that the list position stays right for the rest of the formula.
void TRankToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                           TCalcState *calcState, TBaseAggregate *) {
    int order = 0;
    if (ArgCount > 2) {
        TFormulaValue err, v;
        TFormulaValueArray2 array;
        FetchValue(list, info, calcState, err, array, v, calcFlag);
        int code = NoError;
        // An array given as the order counts by its first element only.
        if (err.IsEmpty() && array)
            UnboxFirst(TFormulaValue::FromArray(array), v);
        // An order that is left blank between the separators keeps the default 0, which ranks from
        // the largest down. A value that can't become an integer gives the code set by ValueToInt.
        if (!err.IsEmpty() || (!v.IsMissingArg() && !ValueToInt(v, order, code))) {
            // The reference and the number are both still unread at this point, hence 2.
            StepOverArgs(list, 2);
            result = err.IsEmpty() ? ErrorValue(code) : err;
            return;
        }
    }
    TFormulaValueArray2 array;
    std::vector<TAddress> areas;
    // An operand that is no reference (an array constant among them) gives no ranges, so #REF!.
    int code = FetchRefList(list, info, calcState, false, false, true, ErrRef, array, areas, calcFlag);
    // Cells are walked through their addresses below, so an operand that yields an array or no
    // area can't be ranked against.
    if (code == NoError && (array || areas.empty()))
        code = ErrRef;
    if (code != NoError) {
        StepOverArgs(list, 1);
        result = ErrorValue(code);
        return;
    }
    TFormulaValue err, v;
    TFormulaValueArray2 numberArray;
    // The number is the first argument and so the last one read; failures from here on have
    // nothing left to step over.
    FetchValue(list, info, calcState, err, numberArray, v, calcFlag);
    if (!err.IsEmpty()) {
        result = err;
        return;
    }
    if (numberArray)
        UnboxFirst(TFormulaValue::FromArray(numberArray), v);
    // The same date system is used for the number and for the cells, because the comparison below
    // is exact.
    bool date1904 = Date1904(info);
    double x = 0;
    if (v.IsError()) {
        result = v;
        return;
    }
    if (!ValueToDouble(v, x, date1904)) {
        result = ErrorValue(ErrValue);
        return;
    }
    // Starting ahead at 1 makes it the rank itself: one more than the count of cells that come
    // before x.
    std::int64_t ahead = 1, equal = 0;
    // The areas vector holds two corner addresses for each area, so the loop moves in steps of
    // two.
    for (std::size_t k = 0; k + 1 < areas.size(); k += 2) {
        const TAddress &a = areas[k], &b = areas[k + 1];
        if (a.Workbook != b.Workbook) {
            result = ErrorValue(ErrRef);
            return;
        }
        TExcelFile *file = BookOf(a, info);
        // The corners may come in either order and on different sheets; sorting each coordinate
        // gives the walk an ordered block.
        int sheet1 = std::min(a.Sheet, b.Sheet), sheet2 = std::max(a.Sheet, b.Sheet);
        int stop = NoError;
        WalkStoredCells(file, sheet1, sheet2, std::min(a.Row, b.Row), std::max(a.Row, b.Row), std::min(a.Col, b.Col),
                        std::max(a.Col, b.Col), nullptr, [&](int sheet, int row, int col) {
                            TFormulaValue c;
                            CellValueForCalc(file->ReadCellValueForCalc(sheet, row, col, calcFlag, calcState, -1),
                                             date1904, c);
                            if (c.IsError()) {
                                // Returning false ends the walk at the first error cell. The code
                                // is carried out of the lambda in stop, which is checked after
                                // each area.
                                stop = c.ToSingle().AsErrorCode();
                                return false;
                            }
                            // Cells that hold no number neither match x nor move its rank.
                            if (c.IsNumber()) {
                                double u = c.ToSingle().Number;
                                // Equality is exact, without tolerance. With order 0 larger values
                                // go ahead of x, with any other order smaller ones do.
                                if (u == x)
                                    ++equal;
                                else if (order == 0 ? u > x : u < x)
                                    ++ahead;
                            }
                            return true;
                        });
        if (stop != NoError) {
            result = ErrorValue(stop);
            return;
        }
    }
    // x has to occur among the cells, otherwise #N/A. Ranking 5 among 7, 5, 5, 3 leaves ahead = 2
    // and equal = 2: the plain rank is 2, and the averaged one is 2 + (2 - 1) / 2 = 2.5, the mean
    // of ranks 2 and 3.
    if (equal == 0)
        result = ErrorValue(ErrNA);
    else if (AverageTies)
        result = FiniteNumber(static_cast<double>(ahead) + static_cast<double>(equal - 1) / 2);
    else
        result = FiniteNumber(static_cast<double>(ahead));
}

// The shared loop of the three pair sums; subclasses supply only the two steps applied to a pair.
// If no pairs are collected the sum stays 0, unlike the regression functions, which give #VALUE!
// then.
void TPairSumToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                              std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    std::vector<double> xs, ys;
    if (!PairedArrays(list, info, calcState, calcFlag, true, ErrValue, xs, ys, result, true))
        return;
    double sum = 0;
    for (std::size_t k = 0; k < xs.size(); ++k)
        sum += CombinePair(xs[k], TransformLast(ys[k]));
    result = FiniteNumber(sum);
}

// y goes on unchanged because CombinePair needs y itself, not just its square, for the mixed term.
double TSumXmY2Token::TransformLast(double y) {
    return y;
}

double TSumXmY2Token::CombinePair(double x, double v) {
    // The square of x - y in expanded form: x = 5 and y = 3 give 9 + 25 - 30 = 4. Another form of
    // the expression may round differently in the last digits.
    return v * v + x * x - 2 * x * v;
}

double TSumX2mY2Token::TransformLast(double y) {
    // The minus binds to the first y, so this is the negative of the square: y = 3 gives -9, and
    // with x = 5 the pair adds 25 - 9 = 16.
    return -y * y;
}

double TSumX2mY2Token::CombinePair(double x, double v) {
    return x * x + v;
}

double TSumX2pY2Token::TransformLast(double y) {
    // The square is always added: x = 5 and y = 3 give 25 + 9 = 34.
    return y * y;
}

double TSumX2pY2Token::CombinePair(double x, double v) {
    return x * x + v;
}

// Collects the pairs, reduces them to moments and leaves the final formula to FromMoments. The
// vector for y comes first because known_y's is the first argument; swapping the two would
// exchange the roles of the variables in SLOPE, INTERCEPT and STEYX.
void TBaseXYStatToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                 std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    std::vector<double> knownY, knownX;
    if (!PairedArrays(list, info, calcState, calcFlag, true, ErrValue, knownY, knownX, result, true))
        return;
    // This must come before the means, which divide by the number of pairs.
    if (knownY.empty()) {
        result = ErrorValue(ErrValue);
        return;
    }
    TMoments m;
    m.N = static_cast<double>(knownY.size());
    for (std::size_t k = 0; k < knownY.size(); ++k) {
        m.MeanX += knownX[k];
        m.MeanY += knownY[k];
    }
    m.MeanX /= m.N;
    m.MeanY /= m.N;
    PairSums(knownX, knownY, m.Sxx, m.Syy, m.Sxy);
    // An infinite mixed sum is answered here for all the subclasses, so FromMoments never gets
    // one.
    if (std::isinf(m.Sxy)) {
        result = ErrorValue(ErrDiv0);
        return;
    }
    result = FromMoments(m);
    // Errors chosen by FromMoments are kept; any number passes through FiniteNumber, also for a
    // subclass that returns a raw one.
    if (result.IsNumber())
        result = FiniteNumber(result.ToSingle().Number);
}

// Sxx is 0 when the x values are all equal, and then no slope exists. For x = 1, 2, 3 and y = 3,
// 5, 7, Sxy = 4 and Sxx = 2 give 2.
TFormulaValue TSlopeToken::FromMoments(const TMoments &m) {
    return m.Sxx == 0 ? ErrorValue(ErrDiv0) : FiniteNumber(m.Sxy / m.Sxx);
}

TFormulaValue TInterceptToken::FromMoments(const TMoments &m) {
    if (m.Sxx == 0)
        return ErrorValue(ErrDiv0);
    // The line passes through the point of means: with x = 1, 2, 3 and y = 3, 5, 7 the slope is 2
    // and the result 5 - 2 * 2 = 1. An overflowing slope is caught before it is multiplied by a
    // mean.
    double slope = m.Sxy / m.Sxx;
    if (!std::isfinite(slope))
        return ErrorValue(ErrNum);
    return FiniteNumber(m.MeanY - m.MeanX * slope);
}

// Both variables have to vary, or the root would be 0. For x = 1, 2, 3 and y = 1, 3, 2, Sxy = 1
// and Sxx = Syy = 2 give 1 / 2 = 0.5.
TFormulaValue TPearsonToken::FromMoments(const TMoments &m) {
    return m.Syy == 0 || m.Sxx == 0 ? ErrorValue(ErrDiv0) : FiniteNumber(m.Sxy / std::sqrt(m.Syy * m.Sxx));
}

// Dividing by Syy and then by Sxx avoids forming their product. For Sxy = 1 and Sxx = Syy = 2 the
// result is 0.25, the square of the PEARSON value.
TFormulaValue TRsqToken::FromMoments(const TMoments &m) {
    return m.Syy == 0 || m.Sxx == 0 ? ErrorValue(ErrDiv0) : FiniteNumber(m.Sxy * m.Sxy / m.Syy / m.Sxx);
}

TFormulaValue TSteyxToken::FromMoments(const TMoments &m) {
    // Two parameters are fitted, so two pairs or fewer leave N - 2 without a positive value to
    // divide by.
    if (m.Syy == 0 || m.N <= 2)
        return ErrorValue(ErrDiv0);
    // The part of Syy that the line doesn't explain, over N - 2: with Syy = Sxx = 2, Sxy = 1 and N
    // = 3 this is 1.5, whose root is about 1.2247. A negative e, as rounding may give on a nearly
    // perfect fit, becomes #NUM! rather than the root of a negative number.
    double e = (m.Syy - m.Sxy * m.Sxy / m.Sxx) / (m.N - 2);
    return e < 0 ? ErrorValue(ErrNum) : FiniteNumber(std::sqrt(e));
}

void TMMultToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                            TCalcState *calcState, TBaseAggregate *) {
    // The second matrix is the last argument and so is read first. If it fails, the first one is
    // still unread and must be stepped over; if the first one fails, nothing is left.
    TFormulaValueArray2 b, a;
    if (!MatrixOperand(list, info, calcState, calcFlag, b, result)) {
        StepOverArgs(list, 1);
        return;
    }
    if (!MatrixOperand(list, info, calcState, calcFlag, a, result))
        return;
    // The columns of the first matrix must equal the rows of the second: 2 by 3 times 3 by 4 gives
    // 2 by 4.
    int r1 = RowsOf(a), c1 = ColsOf(a), r2 = RowsOf(b), c2 = ColsOf(b);
    if (c1 != r2 || r1 <= 0 || c2 <= 0) {
        result = ErrorValue(ErrValue);
        return;
    }
    // The product is formed in 64 bits so that the limit test itself can't overflow, and before
    // the array is allocated.
    if (static_cast<std::int64_t>(r1) * c2 > MaxArrayCells) {
        result = ErrorValue(ErrNum);
        return;
    }
    TFormulaValueArray2 out = NewValueArray(r1, c2);
    for (int i = 0; i < r1; ++i)
        for (int j = 0; j < c2; ++j) {
            double sum = 0;
            for (int k = 0; k < c1; ++k) {
                const TSingleFormulaValue &u = (*a)[i][k], &v = (*b)[k][j];
                // The element of the first matrix is tested before that of the second, so a text
                // in the first hides an error in the second. One bad element makes the whole
                // result an error, not just its own cell.
                for (const TSingleFormulaValue *e : {&u, &v}) {
                    if (e->IsError()) {
                        result = TFormulaValue::FromSingle(*e);
                        return;
                    }
                    if (!e->IsNumber()) {
                        result = ErrorValue(ErrValue);
                        return;
                    }
                }
                sum += u.Number * v.Number;
            }
            (*out)[i][j] = TSingleFormulaValue::FromNumber(sum);
        }
    result = ArrayOrScalar(out);
}

void TFisherToken::CalcFromNumber(bool, TFormulaValue &result, double x) {
    // The inverse hyperbolic tangent: 0.5 gives ln(3) / 2, about 0.5493. At -1 and 1 the logarithm
    // has no finite value, and the negated test refuses NaN too.
    result = !(x > -1 && x < 1) ? ErrorValue(ErrNum) : FiniteNumber(std::log((1 + x) / (1 - x)) / 2);
}

void TFisherInvToken::CalcFromNumber(bool, TFormulaValue &result, double y) {
    double e = std::exp(2 * y);
    // Once exp(2y) overflows, at y of about 355, the quotient would be infinity over infinity, so
    // the limit 1 is given directly. For large negative y, e falls to 0 and the formula reaches -1
    // by itself.
    result = std::isinf(e) ? FiniteNumber(1) : FiniteNumber((e - 1) / (e + 1));
}

void RegisterDescriptiveStatTokens() {
    RegisterFunctionToken(165, MakeFunctionToken<TMMultToken>);
    // TRankToken also serves ids 546 and 547 below. Its constructor compares the id with 547 to
    // choose averaged ties, so that number must stay the same in both places.
    RegisterFunctionToken(216, MakeFunctionToken<TRankToken>);
    RegisterFunctionToken(269, MakeFunctionToken<TAveDevToken>);
    RegisterFunctionToken(283, MakeFunctionToken<TFisherToken>);
    RegisterFunctionToken(284, MakeFunctionToken<TFisherInvToken>);
    RegisterFunctionToken(303, MakeFunctionToken<TSumXmY2Token>);
    RegisterFunctionToken(304, MakeFunctionToken<TSumX2mY2Token>);
    RegisterFunctionToken(305, MakeFunctionToken<TSumX2pY2Token>);
    RegisterFunctionToken(311, MakeFunctionToken<TInterceptToken>);
    RegisterFunctionToken(312, MakeFunctionToken<TPearsonToken>);
    RegisterFunctionToken(313, MakeFunctionToken<TRsqToken>);
    RegisterFunctionToken(314, MakeFunctionToken<TSteyxToken>);
    RegisterFunctionToken(315, MakeFunctionToken<TSlopeToken>);
    RegisterFunctionToken(318, MakeFunctionToken<TDevSqToken>);
    RegisterFunctionToken(319, MakeFunctionToken<TGeoMeanToken>);
    RegisterFunctionToken(320, MakeFunctionToken<THarMeanToken>);
    RegisterFunctionToken(546, MakeFunctionToken<TRankToken>);
    RegisterFunctionToken(547, MakeFunctionToken<TRankToken>);
}

} // namespace sheet
