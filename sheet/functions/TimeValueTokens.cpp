// PV, FV, NPER, PMT, RATE, IPMT, PPMT, NPV, MIRR, IRR, CUMIPMT and CUMPRINC.
#include "sheet/functions/TimeValueTokens.h"

#include <algorithm>
#include <cmath>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/tokens/Arguments.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/model/values/CellValue.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

namespace {

// Both SolveRate and SolveIrr stop after this many secant steps and then report ErrNum, so an
// iteration that wanders without settling still ends.
constexpr int MaxRounds = 150;

// The argument at formula position i of the reversed values (values[0] is the last argument).
double ArgAt(const std::vector<double> &values, int argCount, int i, double missing = 0) {
    // With argCount 3, position 0 reads values[2] and position 2 reads values[0]. Position 3 was
    // not written in the formula and gives the fallback, so callers can ask for optional arguments
    // without checking the count first.
    return i < argCount ? values[argCount - 1 - i] : missing;
}

// (1 + r)^n - 1 without the cancellation that (1 + r)^n - 1 suffers at a tiny rate, so that the
// annuity factor (1 + r)^n - 1 over r keeps its digits as r nears 0 (RATE of a loan at no interest).
double GrowthLessOne(double r, double n) {
    // log1p has no finite value at -1 or below, so those rates take the plain power. With r = -1
    // and n = 3 that gives 0 - 1 = -1.
    return r > -1 ? std::expm1(n * std::log1p(r)) : std::pow(1 + r, n) - 1;
}

// f(r) of RATE; false (#NUM!) where it has no value.
bool RateEquation(double r, double nper, double pmt, double pv, double fv, bool typeAtStart, double &y) {
    // The general form divides by r. At zero the annuity factor becomes nper itself, and paying at
    // the start or the end of a period makes no difference.
    if (r == 0) {
        y = fv + pv + nper * pmt;
        return std::isfinite(y);
    }
    // A negative base has no real power with a fractional exponent. Whole periods are let through
    // even below -1.
    if (r < -1 && nper != std::trunc(nper))
        return false;
    double g = std::pow(1 + r, nper);
    double k = typeAtStart ? 1 + r : 1;
    // The root is where the future values of all flows cancel. With one period, no payment, pv
    // -100 and fv 110, a rate of 0.1 gives 110 - 100 * 1.1 = 0.
    y = fv + pmt * k * GrowthLessOne(r, nper) / r + pv * g;
    return std::isfinite(y);
}

// Secant search: a line through the last two points gives the next rate, so no derivative is
// needed. The result is either a rate or an error, never the last unfinished estimate.
void SolveRate(double nper, double pmt, double pv, double fv, bool typeAtStart, double guess, TFormulaValue &result) {
    auto f = [&](double r, double &y) { return RateEquation(r, nper, pmt, pv, fv, typeAtStart, y); };
    double x0 = guess, y0 = 0, y1 = 0;
    if (!f(x0, y0)) {
        result = ErrorValue(ErrNum);
        return;
    }
    // The second point is half or double the guess, so 0.1 leads to 0.05 or 0.2. A guess of 0
    // gives the same point twice, which the equal-values branch in the loop then separates.
    double x1 = y0 > 0 ? x0 / 2 : x0 * 2;
    if (!f(x1, y1)) {
        result = ErrorValue(ErrNum);
        return;
    }
    for (int round = 0; round < MaxRounds; ++round) {
        // Equal values would make the secant divide by zero. The older point is moved slightly
        // away from the newer one and evaluated again; if the values still match, the curve is
        // flat here and the search gives up with ErrDiv0.
        if (y0 == y1) {
            x0 += x0 >= x1 ? 0.00001 : -0.00001;
            if (!f(x0, y0)) {
                result = ErrorValue(ErrNum);
                return;
            }
            if (y0 == y1) {
                result = ErrorValue(ErrDiv0);
                return;
            }
        }
        // Points (0.1, 2) and (0.2, -2) give 0.2 - 0.1 * -2 / -4 = 0.15, where the line through
        // them crosses zero.
        double x2 = x1 - (x1 - x0) * y1 / (y1 - y0), y2 = 0;
        if (!std::isfinite(x2) || !f(x2, y2)) {
            result = ErrorValue(ErrNum);
            return;
        }
        // The tolerance applies to the equation's value, in the units of the cash amounts, and not
        // to the change in the rate.
        if (std::fabs(y2) < 0.0000001) {
            result = FiniteNumber(x2);
            return;
        }
        x0 = x1;
        y0 = y1;
        x1 = x2;
        y1 = y2;
    }
    result = ErrorValue(ErrNum);
}

// The numbers of one area, row by row from the top and left to right within a row, reading only
// the stored cells.
int AreaNumbers(TWorkbookInfo *info, const TAddress &a, const TAddress &b, std::uint8_t calcFlag,
                TCalcState *calcState, std::vector<double> &numbers) {
    // Both corners must lie on one sheet of one workbook, because the loops below read everything
    // through the first corner's sheet.
    if (a.Sheet != b.Sheet || a.Workbook != b.Workbook)
        return ErrRef;
    if (!IsValidSheetCell(a.Sheet, a.Row, a.Col) || !IsValidSheetCell(b.Sheet, b.Row, b.Col))
        return ErrNA;
    TExcelFile *file = BookOf(a, info);
    if (!file)
        return ErrRef;
    bool date1904 = file->Dates1904();
    // The corners may come in either order. The bottom is cut to the sheet's row count, so a
    // reference to whole columns doesn't walk through rows beyond it.
    int top = std::min(a.Row, b.Row), bottom = std::min(std::max(a.Row, b.Row), file->RowCountOnSheet(a.Sheet));
    int left = std::min(a.Col, b.Col), right = std::max(a.Col, b.Col);
    for (int row = top; row <= bottom; ++row) {
        // The stop request is checked once per row, so a large area can be abandoned part way. The
        // numbers already added stay in the vector, and the caller must go by the returned code.
        if (calcState && calcState->ShouldStop())
            return ErrNA;
        int from = file->PositionInRowFromColOnSheet(a.Sheet, row, left - 1);
        int to = file->PositionInRowFromColOnSheet(a.Sheet, row, right);
        for (int pos = from + 1; pos <= to; ++pos) {
            int col = file->ColFromPositionInRowOnSheet(a.Sheet, row, pos);
            // Positions count the stored cells of a row, not columns, so the real column is looked
            // up and checked against the area's edges before the cell is read.
            if (col < left || col > right)
                continue;
            TFormulaValue v;
            CellValueForCalc(file->ReadCellValueForCalc(a.Sheet, row, col, calcFlag, calcState, -1), date1904, v);
            // The first error in reading order decides the result, and nothing after it is read.
            if (v.IsError())
                return v.ToSingle().AsErrorCode();
            // Anything that isn't a number is skipped and leaves no gap. Cells holding 100, a text
            // and 50 give two flows, and the 50 is discounted as the second, not the third.
            if (v.IsNumber())
                numbers.push_back(v.ToSingle().Number);
        }
    }
    return NoError;
}

// One number argument before the list position, an array giving its first element; false with the
// error in result.
bool FetchNumber(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag, double &x,
                 TFormulaValue &result) {
    TFormulaValue err;
    TFormulaValueArray2 array;
    FetchDouble(list, info, calcState, err, array, x, calcFlag);
    // An err that is still empty is the sign of success, so it must start out empty on each call.
    if (!err.IsEmpty()) {
        result = err;
        return false;
    }
    // For an array, x is taken from its top left element. The 1 by 1 scratch array gives the
    // conversion a place to put its error, which is then copied to result.
    if (array) {
        TFormulaValueArray2 scratch = NewValueArray(1, 1);
        if (!ElementAsDoubleOrBool(scratch, array, 0, 0, Date1904(info), x)) {
            result = TFormulaValue::FromSingle((*scratch)[0][0]);
            return false;
        }
    }
    return true;
}

// The discounted sum of the numbers that pass keep, every number advancing the discount.
template <class Keep> double DiscountedSum(const std::vector<double> &values, double rate, Keep keep) {
    // The first value is already discounted by one period. Values that fail keep still use up
    // theirs: for -100, 50, 60 at 0.1, keeping the gains gives 50 / 1.21 + 60 / 1.331, about
    // 86.40.
    double d = 1 + rate, sum = 0;
    for (double v : values) {
        if (keep(v))
            sum += v / d;
        d *= 1 + rate;
    }
    return sum;
}

} // namespace

// Numbers are appended, so one vector could gather several arguments. The indirect flag is set for
// areas and arrays but never cleared, so the caller must start it at false. On failure the error
// is in result and the numbers may be partly filled.
bool CollectCashFlows(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag,
                      std::vector<double> &numbers, bool &indirect, TFormulaValue &result) {
    TFormulaValue v;
    std::vector<TAddress> areas;
    FetchAreasOrValue(list, info, calcState, calcFlag, areas, v);
    if (!areas.empty()) {
        indirect = true;
        // The areas arrive as pairs of corners, two addresses for each, which is why the step is
        // 2.
        for (std::size_t k = 0; k + 1 < areas.size(); k += 2) {
            int code = AreaNumbers(info, areas[k], areas[k + 1], calcFlag, calcState, numbers);
            if (code != NoError) {
                result = ErrorValue(code);
                return false;
            }
        }
        return true;
    }
    if (v.IsError()) {
        result = v;
        return false;
    }
    bool date1904 = Date1904(info);
    if (v.IsArray()) {
        indirect = true;
        for (const auto &row : *v.AsArray())
            for (const auto &e : row) {
                // Dates become serial numbers first, so they count as numbers. Texts and other
                // non-numbers in an array are skipped as they are in cells, while an error ends
                // the collection.
                TSingleFormulaValue p = SingleDateToSerial(e, date1904);
                if (p.IsError()) {
                    result = TFormulaValue::FromSingle(p);
                    return false;
                }
                if (p.IsNumber())
                    numbers.push_back(p.Number);
            }
        return true;
    }
    // An argument left blank succeeds without adding a flow, and indirect stays as it was.
    if (v.IsMissingArg())
        return true;
    double x = 0;
    // A value written directly in the formula is held to a stricter rule than one in a cell or
    // array: if it can't be converted, it is an error and isn't skipped.
    if (!ValueToDoubleOrBool(v, x, date1904)) {
        result = ErrorValue(ErrValue);
        return false;
    }
    numbers.push_back(x);
    return true;
}

// Solves pv * g + pmt * k * (g - 1) / r + fv = 0 for pv, the balance the other formulas here
// share. Money paid out and money received have opposite signs: one period at 0.1 with fv 110 and
// no payment gives -110 / 1.1 = -100.
TFormulaValue PvFormula(double r, double n, double pmt, double fv, bool typeAtStart) {
    if (r == 0)
        return FiniteNumber(-fv - n * pmt);
    double g = std::pow(1 + r, n), k = typeAtStart ? 1 + r : 1;
    return FiniteNumber((-fv - pmt * k * GrowthLessOne(r, n) / r) / g);
}

// Payments at the start of a period earn one more period of interest, which is the factor k. Two
// payments of -100 at 0.1 grow to 210 when paid at the end and to 231 when paid at the start.
TFormulaValue FvFormula(double r, double n, double pmt, double pv, bool typeAtStart) {
    if (r == 0)
        return FiniteNumber(-pv - n * pmt);
    double g = std::pow(1 + r, n), k = typeAtStart ? 1 + r : 1;
    return FiniteNumber(-(pv * g) - k * pmt / r * GrowthLessOne(r, n));
}

// With no periods there is nothing to spread the amount over, so n is tested before either
// division. A loan of 100 over one period at 0.1 gives 0.1 * (-110 / 0.1) = -110.
TFormulaValue PmtFormula(double r, double n, double pv, double fv, bool typeAtStart) {
    if (n == 0)
        return ErrorValue(ErrDiv0);
    if (r == 0)
        return FiniteNumber(-(pv + fv) / n);
    double g = std::pow(1 + r, n), k = typeAtStart ? 1 + r : 1;
    return FiniteNumber(r * (-(pv * g + fv) / k / GrowthLessOne(r, n)));
}

TFormulaValue NperFormula(double r, double pmt, double pv, double fv, bool typeAtStart) {
    // The result divides by the logarithm of 1 + r, which has no finite value from -1 down.
    if (r <= -1)
        return ErrorValue(ErrNum);
    if (r == 0)
        return pmt == 0 ? ErrorValue(ErrDiv0) : FiniteNumber((-fv - pv) / pmt);
    // With h as the payment over the rate, the balance becomes (1 + r)^n = (h - fv) / (pv + h),
    // and n follows from the logarithms.
    double h = typeAtStart ? pmt * (1 + r) / r : pmt / r;
    double a = h - fv, b = pv + h;
    // Only the ratio matters, so two negative terms are both flipped. Rate 0.1, payment -110 and
    // pv 100 give -1100 and -1000, which become 1100 / 1000 = 1.1 and so one period. Mixed signs
    // or a zero leave no logarithm to take.
    if (a < 0 && b < 0) {
        a = -a;
        b = -b;
    } else if (!(a > 0 && b > 0))
        return ErrorValue(ErrNum);
    // ln a - ln b cancels when a and b are close (a tiny rate); their difference keeps the digits.
    const double step = (a - b) / b;
    return FiniteNumber((std::fabs(step) < 0.5 ? std::log1p(step) : std::log(a) - std::log(b)) / std::log1p(r));
}

void IpmtFormula(bool typeAtStart, TFormulaValue &result, double fv, double pv, double nper, double per, double rate) {
    // A payment made at the very start comes before any interest has built up. This case returns
    // before the payment is computed, so errors from PmtFormula don't show for it.
    if (typeAtStart && per == 1) {
        result = FiniteNumber(0);
        return;
    }
    TFormulaValue p = PmtFormula(rate, nper, pv, fv, typeAtStart);
    if (p.IsError()) {
        result = p;
        return;
    }
    double payment = p.ToSingle().Number, m = per - 1;
    // The first payment is taken off the balance at once, and the remaining ones can then be
    // treated as end-of-period payments. That leaves per - 2 of them before the interest of this
    // period is due.
    if (typeAtStart) {
        pv += payment;
        m = per - 2;
    }
    // FvFormula returns the open balance with its sign reversed, so the interest gets the sign of
    // the payment. For 1000 over two periods at 0.1 the payment is -576.19, the balance after one
    // period is 523.81, and period 2 bears -52.38.
    TFormulaValue f = FvFormula(rate, m, payment, pv, false);
    result = f.IsError() ? f : FiniteNumber(rate * f.ToSingle().Number);
}

// The principal part is what the interest leaves of the payment, so the two parts add up to the
// PMT result. In the example of 1000 over two periods, period 2 repays -576.19 + 52.38 = -523.81.
void PpmtFormula(bool typeAtStart, TFormulaValue &result, double fv, double pv, double nper, double per, double rate) {
    TFormulaValue payment = PmtFormula(rate, nper, pv, fv, typeAtStart), interest;
    if (payment.IsError()) {
        result = payment;
        return;
    }
    IpmtFormula(typeAtStart, interest, fv, pv, nper, per, rate);
    if (interest.IsError()) {
        result = interest;
        return;
    }
    result = FiniteNumber(payment.ToSingle().Number - interest.ToSingle().Number);
}

// Leading zero flows are skipped and the first non-zero flow counts as time zero. This only scales
// the sum by a power of 1 + rate, so the rate at which it becomes zero stays the same.
double IrrNpv(const std::vector<double> &dates, const std::vector<double> &values, double rate) {
    std::size_t first = 0;
    while (first < values.size() && values[first] == 0)
        ++first;
    if (first == values.size())
        return 0;
    double s = 0;
    if (dates.empty()) {
        // Working back from the last flow needs one division per step and no powers. For -100, 110
        // at 0.1 it is 110 / 1.1 - 100 = 0.
        for (std::size_t k = values.size(); k-- > first;)
            s = s / (1 + rate) + values[k];
        return s;
    }
    // With dates, the exponent is the distance from the first non-zero flow in years of 365 days,
    // so 730 days discount twice. Each value needs a date at the same index.
    for (std::size_t k = first; k < values.size(); ++k)
        s += values[k] / std::pow(1 + rate, (dates[k] - dates[first]) / 365);
    return s;
}

// The same secant search as SolveRate, but with rates kept above -1 and a tolerance that follows
// the size of the flows. If all values are zero, the curve is flat and the result is ErrDiv0.
void SolveIrr(const std::vector<double> &dates, const std::vector<double> &values, TFormulaValue &result,
              double guess) {
    double largest = 0;
    for (double v : values)
        largest = std::max(largest, std::fabs(v));
    // Flows of up to 1,000,000 are solved to within 0.001, and smaller ones to a proportionally
    // finer limit.
    double limit = 1e-9 * largest;
    auto f = [&](double r, double &y) {
        y = IrrNpv(dates, values, r);
        return std::isfinite(y);
    };
    double x0 = guess, y0 = 0, y1 = 0;
    if (!f(x0, y0)) {
        result = ErrorValue(ErrNum);
        return;
    }
    // The second point lies just beside the guess, so the first secant step is close to a tangent
    // at the guess.
    double x1 = y0 > 0 ? x0 + 0.00001 : x0 - 0.00001;
    if (x1 <= -1 || !f(x1, y1)) {
        result = ErrorValue(ErrNum);
        return;
    }
    for (int round = 0; round < MaxRounds; ++round) {
        if (y0 == y1) {
            x0 += x0 >= x1 ? 0.00001 : -0.00001;
            if (!f(x0, y0)) {
                result = ErrorValue(ErrNum);
                return;
            }
            if (y0 == y1) {
                result = ErrorValue(ErrDiv0);
                return;
            }
        }
        double x2 = x1 - y1 * (x1 - x0) / (y1 - y0), y2 = 0;
        // At -1 the discount factor is zero, so a step that overshoots is replaced by the midpoint
        // between -1 and the last rate. From 0.2 that is -0.4.
        if (x2 <= -1)
            x2 = (x1 - 1) / 2;
        if (!std::isfinite(x2) || !f(x2, y2)) {
            result = ErrorValue(ErrNum);
            return;
        }
        // Both tests must hold: the value is near zero and the rate has stopped moving. A flat
        // curve could meet the first while still far from the root.
        if (std::fabs(y2) < limit && std::fabs(x1 - x2) < 0.0000001) {
            result = FiniteNumber(x2);
            return;
        }
        x0 = x1;
        y0 = y1;
        x1 = x2;
        y1 = y2;
    }
    result = ErrorValue(ErrNum);
}

// The fields are named by position because their meaning depends on the function: Second is the
// period count for most, but the payment for TNPerToken. With perPeriod, the period stands right
// after the rate and moves the later arguments up by one.
bool TPVBaseToken::ReadTvmArguments(const std::vector<double> &values, bool perPeriod, TTvmArguments &args,
                                    TFormulaValue &result) const {
    int k = perPeriod ? 1 : 0;
    args.TypeAtStart = ArgAt(values, ArgCount, 4 + k) != 0;
    args.Optional = ArgAt(values, ArgCount, 3 + k);
    args.Third = ArgAt(values, ArgCount, 2 + k);
    args.Second = ArgAt(values, ArgCount, 1 + k);
    args.Rate = ArgAt(values, ArgCount, 0);
    if (perPeriod) {
        args.Period = ArgAt(values, ArgCount, 1);
        // The test is written as a negated range so that a NaN fails it too. With 12 periods, 12.5
        // passes and 13 is ErrNum.
        if (!(args.Period > 0 && args.Period < args.Second + 1)) {
            result = ErrorValue(ErrNum);
            return false;
        }
    }
    return true;
}

void TPVToken::CalcFromNumbers(const std::vector<double> &values, bool, TFormulaValue &result) {
    TTvmArguments a;
    if (ReadTvmArguments(values, false, a, result))
        result = PvFormula(a.Rate, a.Second, a.Third, a.Optional, a.TypeAtStart);
}

void TFVToken::CalcFromNumbers(const std::vector<double> &values, bool, TFormulaValue &result) {
    TTvmArguments a;
    if (ReadTvmArguments(values, false, a, result))
        result = FvFormula(a.Rate, a.Second, a.Third, a.Optional, a.TypeAtStart);
}

void TPMTToken::CalcFromNumbers(const std::vector<double> &values, bool, TFormulaValue &result) {
    TTvmArguments a;
    if (ReadTvmArguments(values, false, a, result))
        result = PmtFormula(a.Rate, a.Second, a.Third, a.Optional, a.TypeAtStart);
}

// Here the second argument is the payment and the third the present value, matching the parameter
// order of NperFormula.
void TNPerToken::CalcFromNumbers(const std::vector<double> &values, bool, TFormulaValue &result) {
    TTvmArguments a;
    if (ReadTvmArguments(values, false, a, result))
        result = NperFormula(a.Rate, a.Second, a.Third, a.Optional, a.TypeAtStart);
}

void TIPMTToken::CalcFromNumbers(const std::vector<double> &values, bool, TFormulaValue &result) {
    TTvmArguments a;
    if (ReadTvmArguments(values, true, a, result))
        IpmtFormula(a.TypeAtStart, result, a.Optional, a.Third, a.Second, a.Period, a.Rate);
}

void TPPMTToken::CalcFromNumbers(const std::vector<double> &values, bool, TFormulaValue &result) {
    TTvmArguments a;
    if (ReadTvmArguments(values, true, a, result))
        PpmtFormula(a.TypeAtStart, result, a.Optional, a.Third, a.Second, a.Period, a.Rate);
}

void TRateToken::SetDefaultArgs(std::vector<double> &values) {
    // Only with a sixth argument is values[0] the guess. With fewer, it holds another argument
    // that must not be overwritten, and CalcFromNumbers supplies the same 0.1 itself.
    if (ArgCount > 5)
        values[0] = 0.1;
}

void TRateToken::CalcFromNumbers(const std::vector<double> &values, bool, TFormulaValue &result) {
    double guess = ArgAt(values, ArgCount, 5, 0.1);
    bool typeAtStart = ArgAt(values, ArgCount, 4) != 0;
    double fv = ArgAt(values, ArgCount, 3), pv = ArgAt(values, ArgCount, 2), pmt = ArgAt(values, ArgCount, 1);
    double nper = ArgAt(values, ArgCount, 0);
    // The negated comparison turns away a NaN as well as zero and negative counts.
    if (!(nper > 0)) {
        result = ErrorValue(ErrNum);
        return;
    }
    SolveRate(nper, pmt, pv, fv, typeAtStart, guess, result);
}

void TNPVToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                          TCalcState *calcState, TBaseAggregate *) {
    // Arguments come off the list last first.
    std::vector<std::vector<double>> flows(ArgCount - 1);
    bool indirect = false;
    // Each argument gets its own slot, filled from the back, so the flows can later be discounted
    // in the order they were written.
    for (int n = ArgCount - 2; n >= 0; --n)
        if (!CollectCashFlows(list, info, calcState, calcFlag, flows[n], indirect, result)) {
            // When argument n fails, n value arguments and the rate are still on the list. They
            // have to be passed over so that whatever stands before this function is read from the
            // right place.
            StepOverArgs(list, n + 1);
            return;
        }
    double rate = 0;
    // The rate is the first argument and so comes off last, which leaves nothing to step over if
    // it fails.
    if (!FetchNumber(list, info, calcState, calcFlag, rate, result))
        return;
    if (rate == -1) {
        result = ErrorValue(ErrDiv0);
        return;
    }
    // The discount runs on across arguments and doesn't restart with each one. At 0.1, the
    // arguments 110 and 121 give 110 / 1.1 + 121 / 1.21 = 200.
    double d = 1 + rate, sum = 0;
    std::int64_t count = 0;
    for (const auto &flow : flows)
        for (double v : flow) {
            sum += v / d;
            d *= 1 + rate;
            ++count;
        }
    // Without a single number, the result is 0 if an area or array was given, since its cells may
    // simply be empty, and ErrValue if not.
    if (count > 0)
        result = FiniteNumber(sum);
    else
        result = indirect ? FiniteNumber(0) : ErrorValue(ErrValue);
}

void TMIRRToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                           TCalcState *calcState, TBaseAggregate *) {
    double rates[2] = {0, 0}; // reinvest, finance
    for (int n = 0; n < 2; ++n)
        if (!FetchNumber(list, info, calcState, calcFlag, rates[n], result)) {
            // After the first fetch fails, the finance rate and the values remain, and after the
            // second only the values.
            StepOverArgs(list, 2 - n);
            return;
        }
    std::vector<double> values;
    bool indirect = false;
    if (!CollectCashFlows(list, info, calcState, calcFlag, values, indirect, result))
        return;
    double reinvest = rates[0], finance = rates[1];
    // Losses are discounted at the finance rate and gains at the reinvestment rate. A zero passes
    // both tests but adds nothing to either sum.
    double negatives = DiscountedSum(values, finance, [](double v) { return v <= 0; });
    double positives = DiscountedSum(values, reinvest, [](double v) { return v >= 0; });
    // A rate of -1 makes the discount zero, and the division then gives an infinity or a NaN,
    // which is caught here.
    if (!std::isfinite(negatives) || !std::isfinite(positives)) {
        result = ErrorValue(ErrNum);
        return;
    }
    auto n = static_cast<double>(values.size());
    // DiscountedSum puts the first flow one period out, and this factor moves the losses back to
    // the time of that flow. With no loss the product is 0 and can't be divided by.
    double m = (1 + finance) * negatives;
    if (values.empty() || m == 0) {
        result = ErrorValue(ErrDiv0);
        return;
    }
    // The gains are carried forward to the last flow and compared with the losses over n - 1
    // periods. For -100, 110 with both rates 0.1 the ratio is 110 / 100 over one period, giving
    // 0.1.
    result = FiniteNumber(std::pow(-std::pow(1 + reinvest, n) * positives / m, 1 / (n - 1)) - 1);
}

void TIRRToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                          TCalcState *calcState, TBaseAggregate *) {
    double guess = 0.1;
    // The guess is the last argument, so it must come off the list before the values. Each early
    // return in this block steps over the values that are still waiting.
    if (ArgCount > ValueArgCount) {
        if (!FetchNumber(list, info, calcState, calcFlag, guess, result)) {
            StepOverArgs(list, ValueArgCount);
            return;
        }
        if (guess <= -1) {
            StepOverArgs(list, ValueArgCount);
            result = ErrorValue(ErrValue);
            return;
        }
    }
    std::vector<double> values;
    bool indirect = false;
    if (!CollectCashFlows(list, info, calcState, calcFlag, values, indirect, result))
        return;
    // Flows that never change sign have no rate that brings their value to zero.
    const bool gains = std::any_of(values.begin(), values.end(), [](double v) { return v > 0; });
    const bool losses = std::any_of(values.begin(), values.end(), [](double v) { return v < 0; });
    if (values.size() < 2 || !gains || !losses) {
        result = ErrorValue(ErrNum);
        return;
    }
    // Empty dates tell IrrNpv to treat the flows as evenly spaced.
    SolveIrr({}, values, result, guess);
}

void TCumBaseToken::CalcFromNumbers(const std::vector<double> &values, bool, TFormulaValue &result) {
    // All six values are read by fixed index from the back, with no fallback for absent ones, so
    // the argument count must be exactly six.
    double type = values[0], end = values[1], start = values[2], pv = values[3], nper = values[4], rate = values[5];
    if (type != 0 && type != 1) {
        result = ErrorValue(ErrNum);
        return;
    }
    if (!(end >= 1 && start >= 1 && start <= end && pv > 0 && nper > 0 && nper >= end && rate > 0)) {
        result = ErrorValue(ErrNum);
        return;
    }
    // Fractional bounds shrink inward to whole periods: 1.5 to 3.7 sums periods 2 and 3. Bounds
    // such as 2.2 to 2.8 hold no whole period and give 0.
    double first = std::ceil(start), last = std::floor(end), sum = 0;
    for (double per = first; per <= last; ++per) {
        TFormulaValue v;
        // The derived class decides whether interest or principal is added up. Any period that
        // doesn't yield a number ends the sum with that outcome.
        PeriodValue(type == 1, v, pv, nper, per, rate);
        if (!v.IsNumber()) {
            result = v;
            return;
        }
        sum += v.ToSingle().Number;
    }
    result = FiniteNumber(sum);
}

void TCumIPMTToken::PeriodValue(bool typeAtStart, TFormulaValue &result, double pv, double nper, double per,
                                double rate) {
    // The future value is fixed at 0, so the loan is taken to be fully repaid after nper periods.
    // Note that fv comes before pv in this parameter list, and swapping them would still compile.
    IpmtFormula(typeAtStart, result, 0, pv, nper, per, rate);
}

void TCumPrincToken::PeriodValue(bool typeAtStart, TFormulaValue &result, double pv, double nper, double per,
                                 double rate) {
    PpmtFormula(typeAtStart, result, 0, pv, nper, per, rate);
}

// Each number is the key that ties a function to the factory of its class, so a wrong pairing
// would compile and quietly calculate a different function.
void RegisterTimeValueTokens() {
    RegisterFunctionToken(11, MakeFunctionToken<TNPVToken>);
    RegisterFunctionToken(56, MakeFunctionToken<TPVToken>);
    RegisterFunctionToken(57, MakeFunctionToken<TFVToken>);
    RegisterFunctionToken(58, MakeFunctionToken<TNPerToken>);
    RegisterFunctionToken(59, MakeFunctionToken<TPMTToken>);
    RegisterFunctionToken(60, MakeFunctionToken<TRateToken>);
    RegisterFunctionToken(61, MakeFunctionToken<TMIRRToken>);
    RegisterFunctionToken(62, MakeFunctionToken<TIRRToken>);
    RegisterFunctionToken(167, MakeFunctionToken<TIPMTToken>);
    RegisterFunctionToken(168, MakeFunctionToken<TPPMTToken>);
    RegisterFunctionToken(606, MakeFunctionToken<TCumIPMTToken>);
    RegisterFunctionToken(607, MakeFunctionToken<TCumPrincToken>);
}

} // namespace sheet
