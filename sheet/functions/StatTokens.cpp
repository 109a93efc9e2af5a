// Variance and standard deviation over values collected in one evaluation of the arguments.
#include "sheet/functions/StatTokens.h"

#include <cmath>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/functions/RangeToken.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/values/NumberText.h"

namespace sheet {

// Computes variance and standard deviation in two stages: first gather every counted number into
// one vector, then work out the result from it. CollectStatValues evaluates the arguments with a
// collector. Ranges reach AggRange, which adds their numbers to Values through AggAverageStep, and
// direct arguments are added by CountDirectValue. MeanAndSquaredDeviations then runs over the
// finished vector, and the sum of squares is divided by the count less the sample correction.
void TValueCollectAggregate::AggRange(TWorkbookInfo *info, int sheet1, TFormulaValue &result, std::uint8_t calcFlag,
                                      TCalcState *calcState, int col2, int row2, int col1, int row1, int sheet2) {
    OrderRange(sheet1, sheet2, row1, col2, row2, col1);
    TExcelFile *file = info->File;
    TAverageValue part{0, 0};
    int error = WalkNumbers(file, sheet1, sheet2, row1, row2, col1, col2, calcFlag, calcState, [&](double x, int kind) {
        // Kind 1 counts in both modes. With AFlag, kind 4 adds its number and kind 3 adds 0. Other
        // kinds are passed over and do not raise the count.
        if (kind == 1 || (AFlag && kind == 4))
            AggAverageStep(part, x);
        else if (AFlag && kind == 3)
            AggAverageStep(part, 0);
    });
    // Numbers met before the error stay in Values, but CollectStatValues returns on an error
    // result without handing them out.
    if (error != NoError)
        result = TFormulaValue::FromError(error);
    else
        result = TFormulaValue::FromAverage(part);
}

// The base step keeps the running average that the aggregate reports, while the push keeps the
// number itself for the later pass over deviations.
void TValueCollectAggregate::AggAverageStep(TAverageValue &value, double x) {
    TAverageAggregate::AggAverageStep(value, x);
    Values.push_back(x);
}

namespace {

// A direct argument by the rules of its family; false with the error in result when it fails.
bool CountDirectValue(const TFormulaValue &value, bool aFlag, TStatArgRule rule, bool date1904,
                      std::vector<double> &values, TFormulaValue &result) {
    TFormulaValue v;
    PrepareLookupValue(value, date1904, v);
    // The StdDev rule is strict: a boolean counts as its number, and a value that is neither
    // boolean nor number fails the whole call.
    if (rule == TStatArgRule::StdDev) {
        if (v.IsBoolean() || v.IsNumber()) {
            values.push_back(v.ToSingle().Number);
            return true;
        }
        result = TFormulaValue::FromError(ErrValue);
        return false;
    }
    // The Variance rule does not fail. With aFlag a boolean counts as its number, an empty value
    // is skipped and anything else counts as 0. Without it, text counts only if it converts to a
    // number, and a boolean is skipped.
    if (v.IsNumber()) {
        values.push_back(v.ToSingle().Number);
    } else if (aFlag) {
        if (v.IsBoolean())
            values.push_back(v.ToSingle().Number);
        else if (!v.IsEmpty())
            values.push_back(0);
    } else if (v.IsString()) {
        double x = 0;
        if (ValueToDouble(v, x, date1904))
            values.push_back(x);
    }
    return true;
}

} // namespace

bool CollectStatValues(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag,
                       int argCount, bool aFlag, TStatArgRule rule, std::vector<double> &values,
                       TFormulaValue &result) {
    TValueCollectAggregate collector(aFlag);
    return CollectStatValues(list, info, calcState, calcFlag, argCount, collector, rule, values, result);
}

// The collector should start with no values, since whatever it already holds becomes part of the
// output. On failure the values parameter is left untouched.
bool CollectStatValues(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag,
                       int argCount, TValueCollectAggregate &collector, TStatArgRule rule, std::vector<double> &values,
                       TFormulaValue &result) {
    const bool aFlag = collector.AFlag;
    for (int n = 0; n < argCount; ++n) {
        TFormulaValue v;
        // Arguments come last to first. The order does not matter to the mean or the squares.
        list.EvalPreviousWithAgg(info, &collector, v, calcFlag, calcState);
        if (v.IsArray()) {
            TFormulaValue reduced;
            // Reduced into a separate value because v is still being read as the input array.
            collector.ReduceArray(v.AsArray(), reduced);
            v = reduced;
        }
        bool ok = true;
        // An average result means the numbers are already in collector.Values, so only other
        // results go on to be counted as direct arguments.
        if (v.IsError()) {
            result = v;
            ok = false;
        } else if (!v.IsAverage()) {
            // An omitted argument counts as the number 0 and so raises the count under both rules.
            if (v.IsMissingArg())
                v = TFormulaValue::FromNumber(0);
            ok = CountDirectValue(v, aFlag, rule, Date1904(info), collector.Values, result);
        }
        if (!ok) {
            // Moves past the arguments not yet evaluated: if the first of three read fails, n is 0
            // and two remain.
            StepOverArgs(list, argCount - n - 1);
            return false;
        }
    }
    values = std::move(collector.Values);
    return true;
}

// For 2, 4 and 9 the mean is 5 and the squares are 9 + 1 + 16 = 26. An empty vector gives 0 for
// both without dividing.
void MeanAndSquaredDeviations(const std::vector<double> &values, double &mean, double &sumSquares) {
    double sum = 0;
    for (double x : values)
        sum += x;
    mean = values.empty() ? 0 : sum / static_cast<double>(values.size());
    sumSquares = 0;
    for (double x : values)
        sumSquares += (x - mean) * (x - mean);
}

void StdDevOfArguments(int argCount, bool aFlag, int sampleCorrection, TFormulaValue &result, std::uint8_t calcFlag,
                       TCalcState *calcState, TWorkbookInfo *info, TParsedTokenList &list) {
    std::vector<double> values;
    if (!CollectStatValues(list, info, calcState, calcFlag, argCount, aFlag, TStatArgRule::StdDev, values, result))
        return;
    double mean = 0, ss = 0;
    MeanAndSquaredDeviations(values, mean, ss);
    // With correction 1 the three values 2, 4 and 9 give sqrt(26 / 2), about 3.61. A single value
    // leaves n at 0 and yields ErrDiv0, while with correction 0 it gives 0.
    double n = static_cast<double>(values.size()) - sampleCorrection;
    result =
        values.empty() || n <= 0 ? TFormulaValue::FromError(ErrDiv0) : TFormulaValue::FromNumber(std::sqrt(ss / n));
}

// The first fixedArgCount arguments are not read here. As the list is walked backwards, they are
// still ahead of the position for the caller to evaluate, also after an error.
void VarianceOfArguments(int argCount, int fixedArgCount, TFormulaValue &result, std::uint8_t calcFlag,
                         TCalcState *calcState, TWorkbookInfo *info, TParsedTokenList &list, int sampleCorrection,
                         bool aFlag) {
    std::vector<double> values;
    if (!CollectStatValues(list, info, calcState, calcFlag, argCount - fixedArgCount, aFlag, TStatArgRule::Variance,
                           values, result))
        return;
    double mean = 0, ss = 0;
    MeanAndSquaredDeviations(values, mean, ss);
    double n = static_cast<double>(values.size()) - sampleCorrection;
    result = values.empty() || n <= 0 ? TFormulaValue::FromError(ErrDiv0) : TFormulaValue::FromNumber(ss / n);
}

// Some classes are registered under two ids, such as 12 and 549, and so behave identically under
// both.
void RegisterStatTokens() {
    RegisterFunctionToken(12, MakeFunctionToken<TStDevToken>);
    RegisterFunctionToken(549, MakeFunctionToken<TStDevToken>);
    RegisterFunctionToken(193, MakeFunctionToken<TStDevPToken>);
    RegisterFunctionToken(548, MakeFunctionToken<TStDevPToken>);
    RegisterFunctionToken(366, MakeFunctionToken<TStDevAToken>);
    RegisterFunctionToken(364, MakeFunctionToken<TStDevPAToken>);
    RegisterFunctionToken(46, MakeFunctionToken<TVarToken>);
    RegisterFunctionToken(555, MakeFunctionToken<TVarToken>);
    RegisterFunctionToken(194, MakeFunctionToken<TVarPToken>);
    RegisterFunctionToken(554, MakeFunctionToken<TVarPToken>);
    RegisterFunctionToken(367, MakeFunctionToken<TVarAToken>);
    RegisterFunctionToken(365, MakeFunctionToken<TVarPAToken>);
}

} // namespace sheet
