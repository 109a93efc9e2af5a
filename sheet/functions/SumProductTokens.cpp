// SUMPRODUCT, CORREL, COVAR, KURT and SKEW.
#include "sheet/functions/SumProductTokens.h"

#include <cmath>

#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/tokens/Aggregates.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/functions/MathTokens.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

namespace {

TFormulaValue Err(int code) {
    return TFormulaValue::FromError(code);
}

// One SUMPRODUCT argument: an array, or an area read only down to its sheet's used rows.
struct TFactorSource {
    TFormulaValueArray2 Array;
    TExcelFile *Book = nullptr;
    int Sheet = 0, Row1 = 0, Col1 = 0, Rows = 0, Cols = 0, ReadRows = 0;
};

} // namespace

void TBaseSumProductToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                     std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    struct TDepth {
        TWorkbookInfo *Info;
        explicit TDepth(TWorkbookInfo *i) : Info(i) { ++Info->ArrayDepth; }
        ~TDepth() { --Info->ArrayDepth; }
    } depth(info);
    std::vector<TFactorSource> sources;
    for (int n = 0; n < ArgCount; ++n) {
        TFactorSource s;
        std::vector<TAddress> addresses;
        int code = FetchRefList(list, info, calcState, true, true, true, ErrRef, s.Array, addresses, calcFlag);
        if (code == NoError && !s.Array) {
            if (addresses.empty())
                code = ErrNA;
            else if (addresses.size() > 2)
                code = ErrValue;
            else {
                TAddress a = addresses[0], b = addresses.size() == 2 ? addresses[1] : addresses[0];
                if (a.Workbook != b.Workbook || a.Sheet != b.Sheet)
                    code = ErrRef;
                else {
                    s.Book = dynamic_cast<TExcelFile *>(a.Workbook);
                    if (!s.Book)
                        s.Book = info->File;
                    s.Sheet = a.Sheet;
                    s.Row1 = std::min(a.Row, b.Row);
                    s.Col1 = std::min(a.Col, b.Col);
                    s.Rows = std::abs(a.Row - b.Row) + 1;
                    s.Cols = std::abs(a.Col - b.Col) + 1;
                    TAddress top = a, bottom = b;
                    top.Row = s.Row1;
                    bottom.Row = s.Row1 + s.Rows - 1;
                    ClipRangeToUsedRows(top, bottom);
                    s.ReadRows = bottom.Row - s.Row1 + 1;
                }
            }
        } else if (code == NoError) {
            s.Rows = s.ReadRows = RowsOf(s.Array);
            s.Cols = ColsOf(s.Array);
        }
        if (code != NoError) {
            StepOverArgs(list, ArgCount - n - 1);
            result = Err(code);
            return;
        }
        sources.push_back(std::move(s));
    }
    if (sources.empty()) {
        result = Err(ErrNA);
        return;
    }
    // Shapes are compared as written: clipping only saves reading the empty rows below the data.
    const TFactorSource &shape = sources.front();
    for (const TFactorSource &s : sources)
        if (s.Rows != shape.Rows || s.Cols != shape.Cols) {
            result = Err(ErrValue);
            return;
        }
    int rows = 0;
    for (const TFactorSource &s : sources)
        rows = std::max(rows, s.ReadRows);
    if (static_cast<std::int64_t>(rows) * shape.Cols > MaxArrayCells) {
        result = Err(ErrNum);
        return;
    }
    bool date1904 = Date1904(info);
    std::vector<double> factors(static_cast<std::size_t>(rows) * shape.Cols, 0.0);
    std::vector<char> nonNumber(factors.size(), 0);
    for (std::size_t k = 0; k < sources.size(); ++k) {
        const TFactorSource &s = sources[k];
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < shape.Cols; ++j) {
                std::size_t at = static_cast<std::size_t>(i) * shape.Cols + j;
                TFormulaValue v, p;
                if (s.Array)
                    v = TFormulaValue::FromSingle((*s.Array)[i][j]);
                else if (i < s.ReadRows)
                    CellValueToFormulaValue(
                        s.Book->ReadCellValueForCalc(s.Sheet, s.Row1 + i, s.Col1 + j, calcFlag, calcState, -1), v);
                PrepareLookupValue(v, date1904, p);
                if (p.IsError()) {
                    result = p;
                    return;
                }
                if (!p.IsNumber()) {
                    nonNumber[at] = 1;
                    factors[at] = 0;
                    continue;
                }
                double x = p.ToSingle().Number;
                factors[at] = k == 0 ? FirstFactor(x) : CombineFactor(x, factors[at]);
            }
    }
    double sum = 0;
    for (std::size_t at = 0; at < factors.size(); ++at)
        if (!nonNumber[at])
            sum += factors[at];
    result = TFormulaValue::FromNumber(sum);
}

namespace {

// CORREL and COVAR: both arguments as arrays, then the counted pairs.
bool PairedArrays(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag,
                  bool acceptNumber, int nonArrayError, std::vector<double> &xs, std::vector<double> &ys,
                  TFormulaValue &result) {
    TFormulaValue b, a;
    list.EvalPreviousWithAgg(info, ArrayValueAggregate, b, calcFlag, calcState);
    if (b.IsError()) {
        StepOverArgs(list, 1);
        result = b;
        return false;
    }
    list.EvalPreviousWithAgg(info, ArrayValueAggregate, a, calcFlag, calcState);
    if (a.IsError()) {
        result = a;
        return false;
    }
    auto asArray = [&](const TFormulaValue &v) -> TFormulaValueArray2 {
        if (v.IsArray())
            return v.AsArray();
        if (acceptNumber && v.IsNumber()) {
            TFormulaValueArray2 one;
            EnsureArray(one, v);
            return one;
        }
        return nullptr;
    };
    TFormulaValueArray2 x = asArray(a), y = asArray(b);
    if (!x || !y) {
        result = Err(nonArrayError);
        return false;
    }
    bool same = RowsOf(x) == RowsOf(y) && ColsOf(x) == ColsOf(y);
    bool transposed = RowsOf(x) == ColsOf(y) && ColsOf(x) == RowsOf(y);
    if (!same && (RowsOf(x) == RowsOf(y) || !transposed)) {
        result = Err(ErrNA);
        return false;
    }
    int cx = ColsOf(x), cy = ColsOf(y), total = RowsOf(x) * cx;
    for (int k = 0; k < total; ++k) {
        const TSingleFormulaValue &ex = (*x)[k / cx][k % cx], &ey = (*y)[k / cy][k % cy];
        if (ex.IsNumber() && ey.IsNumber()) {
            xs.push_back(ex.Number);
            ys.push_back(ey.Number);
        }
    }
    if (xs.empty()) {
        result = Err(ErrDiv0);
        return false;
    }
    return true;
}

void PairSums(const std::vector<double> &xs, const std::vector<double> &ys, double &sxx, double &syy, double &sxy) {
    double mx = 0, my = 0;
    for (std::size_t k = 0; k < xs.size(); ++k) {
        mx += xs[k];
        my += ys[k];
    }
    mx /= static_cast<double>(xs.size());
    my /= static_cast<double>(ys.size());
    sxx = syy = sxy = 0;
    for (std::size_t k = 0; k < xs.size(); ++k) {
        sxx += (xs[k] - mx) * (xs[k] - mx);
        syy += (ys[k] - my) * (ys[k] - my);
        sxy += (xs[k] - mx) * (ys[k] - my);
    }
}

} // namespace

void TCorrelToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                             TCalcState *calcState, TBaseAggregate *) {
    std::vector<double> xs, ys;
    if (!PairedArrays(list, info, calcState, calcFlag, false, ErrDiv0, xs, ys, result))
        return;
    double sxx, syy, sxy;
    PairSums(xs, ys, sxx, syy, sxy);
    result = sxx > 0 && syy > 0 ? TFormulaValue::FromNumber(sxy / std::sqrt(sxx * syy)) : Err(ErrDiv0);
}

void TCoVarToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                            TCalcState *calcState, TBaseAggregate *) {
    std::vector<double> xs, ys;
    if (!PairedArrays(list, info, calcState, calcFlag, true, ErrValue, xs, ys, result))
        return;
    double sxx, syy, sxy;
    PairSums(xs, ys, sxx, syy, sxy);
    result = TFormulaValue::FromNumber(sxy / static_cast<double>(xs.size()));
}

namespace {

// The moment statistics over values collected in one evaluation of the arguments.
void Moments(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag, int argCount,
             bool kurtosis, TFormulaValue &result) {
    std::vector<double> values;
    if (!CollectStatValues(list, info, calcState, calcFlag, argCount, false, TStatArgRule::StdDev, values, result))
        return;
    double n = static_cast<double>(values.size());
    if (n <= (kurtosis ? 3 : 2)) {
        result = Err(ErrDiv0);
        return;
    }
    double mean = 0, s2 = 0;
    MeanAndSquaredDeviations(values, mean, s2);
    if (s2 == 0) {
        result = Err(ErrDiv0);
        return;
    }
    double var = s2 / (n - 1), sp = 0;
    for (double x : values)
        sp += std::pow(x - mean, kurtosis ? 4 : 3);
    if (kurtosis)
        result = TFormulaValue::FromNumber(n * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) * sp / (var * var) -
                                           3 * (n - 1) * (n - 1) / ((n - 2) * (n - 3)));
    else
        result = TFormulaValue::FromNumber(n / ((n - 1) * (n - 2)) * sp / std::pow(std::sqrt(var), 3));
}

} // namespace

void TKurtToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                           TCalcState *calcState, TBaseAggregate *) {
    Moments(list, info, calcState, calcFlag, ArgCount, true, result);
}

void TSkewToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                           TCalcState *calcState, TBaseAggregate *) {
    Moments(list, info, calcState, calcFlag, ArgCount, false, result);
}

void RegisterSumProductTokens() {
    RegisterFunctionToken(228, MakeFunctionToken<TSumProductToken>);
    RegisterFunctionToken(307, MakeFunctionToken<TCorrelToken>);
    RegisterFunctionToken(308, MakeFunctionToken<TCoVarToken>);
    RegisterFunctionToken(322, MakeFunctionToken<TKurtToken>);
    RegisterFunctionToken(323, MakeFunctionToken<TSkewToken>);
}

} // namespace sheet
