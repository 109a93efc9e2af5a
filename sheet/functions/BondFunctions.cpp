// Coupon schedules, bond duration, year fractions and month steps.
#include "sheet/functions/BondFunctions.h"

#include <cmath>

#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/NumberText.h"

namespace sheet {

namespace {

// Computes coupon-schedule figures, durations, year fractions and month steps from worksheet
// parameters. The coupon functions share TBaseBondsImpl::Compute, which validates dates, frequency
// and basis in that order before calling the class's ComputeBond. Each ComputeBond starts from
// NextCouponDate, and the previous coupon is derived from that date, not from settlement.
// TDurationImpl does its own reading, with coupon and yield in between, and then sums discounted
// payments. EDATE and EOMONTH share ReadMonthStep and MonthStepSerial and differ in the
// end-of-month flag and the error they return.
double CouponPeriodDays(int basis, int frequency, double previous, double next) {
    // Only basis 1 uses the real length of the period. The others divide a nominal year: with
    // frequency 2, basis 3 gives 182.5 days and the default 180.
    switch (basis) {
    case 1:
        return next - previous;
    case 3:
        return 365.0 / frequency;
    default:
        return 360.0 / frequency;
    }
}

// Compares year and month only and ignores the day; the final 1 counts the payment at next itself.
// From March 2024 to March 2026 with frequency 2 there are 24 months, so 2 * 2 + 1 = 5 payments.
double CouponCount(double next, double maturity, int frequency) {
    TYearMonthDay n = TYearMonthDay::FromDate(next), m = TYearMonthDay::FromDate(maturity);
    double months = (m.Year - n.Year) * 12.0 + (m.Month - n.Month);
    return frequency * (months / 12) + 1;
}

// Settlement and maturity (parameters 0 and 1), maturity after settlement.
bool ReadBondDates(TExcelFile &book, const std::vector<TFormulaValue> &p, double &settlement, double &maturity,
                   int &error) {
    if (!ParamToDate(book, p[0], true, error, settlement) || !ParamToDate(book, p[1], true, error, maturity))
        return false;
    // Equal dates are refused as well, so the code after this can rely on maturity lying strictly
    // after settlement.
    if (maturity <= settlement) {
        error = ErrNum;
        return false;
    }
    return true;
}

// The start date (parameter 0) and the month count (parameter 1) of EDATE and EOMONTH.
bool ReadMonthStep(TExcelFile &book, const std::vector<TFormulaValue> &p, double &start, double &months, int &error) {
    // The chain stops at the first failure, so error describes the leftmost fault, and the check
    // on p comes before p[0] and p[1] are indexed.
    return CheckParameters(p, 2, error) && ParamToDate(book, p[0], true, error, start) &&
           ParamToNumber(book, p[1], months, error);
}

// A date-time as a serial of the workbook's date system; false when the system cannot hold it.
bool MonthStepSerial(TExcelFile &book, double start, double months, bool endOfMonth, double &serial) {
    // Keeps the cast to int below in range; written as a negation so that NaN is refused too.
    if (!(std::fabs(months) < 120000))
        return false;
    double date = AddMonths(start, static_cast<int>(months));
    // The move to the month's end has to follow the step. Done first, 29 February plus one month
    // could land on 29 March instead of 31 March.
    if (endOfMonth)
        date = EndOfMonthDate(date);
    return TryDateTimeToSerial(book.Dates1904(), serial, date) && serial >= 0;
}

} // namespace

TFormulaValue TBaseBondsImpl::Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p) {
    int error = ErrNA;
    if (!CheckParameters(p, -1, error))
        return ErrorValue(error);
    if (p.size() < 3)
        return ErrorValue(ErrNA);
    TExcelFile &book = *arguments.Workbook;
    double settlement = 0, maturity = 0;
    int frequency = 0, basis = 0;
    if (!ReadBondDates(book, p, settlement, maturity, error) || !ReadFrequencyParameter(book, p[2], frequency, error))
        return ErrorValue(error);
    TFormulaValue failed;
    // The basis is optional, at index 3. A failure comes back in failed, which stays empty when
    // the basis is usable.
    GetDayCountBasis(book, p, 3, failed, basis);
    if (!failed.IsEmpty())
        return failed;
    return ComputeBond(basis, settlement, maturity, frequency);
}

TFormulaValue TCoupDaysBSImpl::ComputeBond(int basis, double settlement, double maturity, int frequency) {
    double next = NextCouponDate(settlement, maturity, frequency);
    return TFormulaValue::FromNumber(DaysByBasis(basis, PreviousCouponDate(next, maturity, frequency), settlement));
}

TFormulaValue TCoupDaysImpl::ComputeBond(int basis, double settlement, double maturity, int frequency) {
    double next = NextCouponDate(settlement, maturity, frequency);
    return TFormulaValue::FromNumber(
        CouponPeriodDays(basis, frequency, PreviousCouponDate(next, maturity, frequency), next));
}

TFormulaValue TCoupDaysNCImpl::ComputeBond(int basis, double settlement, double maturity, int frequency) {
    double next = NextCouponDate(settlement, maturity, frequency);
    // Basis 0 subtracts the days already run from the nominal period instead of counting forward
    // to the coupon: with frequency 2 and 40 days run, 180 - 40 = 140.
    if (basis == 0)
        return TFormulaValue::FromNumber(360.0 / frequency -
                                         Days30US(PreviousCouponDate(next, maturity, frequency), settlement));
    return TFormulaValue::FromNumber(DaysByBasis(basis, settlement, next));
}

// The basis has no influence on the date, but Compute has already validated it, so a bad basis
// still gives an error here, as it does for TCoupNumImpl and TCoupPCDImpl.
TFormulaValue TCoupNCDImpl::ComputeBond(int, double settlement, double maturity, int frequency) {
    return TFormulaValue::FromDateTime(NextCouponDate(settlement, maturity, frequency));
}

TFormulaValue TCoupNumImpl::ComputeBond(int, double settlement, double maturity, int frequency) {
    return TFormulaValue::FromNumber(CouponCount(NextCouponDate(settlement, maturity, frequency), maturity, frequency));
}

TFormulaValue TCoupPCDImpl::ComputeBond(int, double settlement, double maturity, int frequency) {
    return TFormulaValue::FromDateTime(
        PreviousCouponDate(NextCouponDate(settlement, maturity, frequency), maturity, frequency));
}

TFormulaValue TDurationImpl::Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p) {
    int error = ErrNA;
    if (!CheckParameters(p, -1, error))
        return ErrorValue(error);
    if (p.size() < 5)
        return ErrorValue(ErrNA);
    TExcelFile &book = *arguments.Workbook;
    double settlement = 0, maturity = 0, coupon = 0, yield = 0;
    if (!ReadBondDates(book, p, settlement, maturity, error) || !ParamToNumber(book, p[2], coupon, error))
        return ErrorValue(error);
    // Tested before the yield is read, so a negative coupon gives ErrNum even when the yield is
    // unreadable.
    if (coupon < 0)
        return ErrorValue(ErrNum);
    if (!ParamToNumber(book, p[3], yield, error))
        return ErrorValue(error);
    if (yield < 0)
        return ErrorValue(ErrNum);
    int frequency = 0, basis = 0;
    if (!ReadFrequencyParameter(book, p[4], frequency, error))
        return ErrorValue(error);
    TFormulaValue failed;
    GetDayCountBasis(book, p, 5, failed, basis);
    if (!failed.IsEmpty())
        return failed;

    double next = NextCouponDate(settlement, maturity, frequency);
    double previous = PreviousCouponDate(next, maturity, frequency);
    double sincePrevious = DaysByBasis(basis, previous, settlement);
    double periodDays = CouponPeriodDays(basis, frequency, previous, next);
    double count = CouponCount(next, maturity, frequency);
    // The share of the current coupon period still to run: 45 days into a period of 180 gives
    // 0.75.
    double f = (periodDays - sincePrevious) / periodDays;
    // The exponent r is the time to maturity in periods, and u is the growth per period. With f =
    // 0.75 and 5 payments left, r is 4.75; a yield of 0.06 paid twice a year makes u 1.03.
    double r = f + count - 1, u = yield / frequency + 1, v = std::pow(u, r);
    if (v == 0)
        return ErrorValue(ErrDiv0);
    // The redemption of 100 at maturity opens both sums. The loop adds the coupons, each
    // discounted in price and also multiplied by its time in weighted, so the two must be updated
    // together.
    double price = 100 / v, weighted = r * 100 / v;
    for (int i = 0; i < static_cast<int>(std::trunc(count)); ++i) {
        double d = f + i, w = std::pow(u, d);
        if (w == 0)
            return ErrorValue(ErrDiv0);
        // One coupon per 100 of face value, discounted: a rate of 0.08 paid twice a year is 4
        // before the division by w.
        double term = 100 * coupon / frequency / w;
        price += term;
        weighted += term * d;
    }
    if (price == 0)
        return ErrorValue(ErrDiv0);
    // weighted / price is the average time in coupon periods, and the division by frequency turns
    // it into years: 9 periods at frequency 2 are 4.5 years.
    double duration = weighted / price / frequency;
    return FiniteNumber(IsModified ? duration / u : duration);
}

TFormulaValue TYearFracImpl::Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p) {
    int error = ErrNA;
    if (!CheckParameters(p, -1, error))
        return ErrorValue(error);
    if (p.size() < 2)
        return ErrorValue(ErrNA);
    TExcelFile &book = *arguments.Workbook;
    double start = 0, end = 0;
    if (!ParamToDate(book, p[0], true, error, start) || !ParamToDate(book, p[1], true, error, end))
        return ErrorValue(error);
    // Equal dates answer before the basis is read.
    if (start == end)
        return TFormulaValue::FromNumber(0);
    // The order of the two dates does not affect the result, and YearFraction always receives the
    // earlier one first.
    if (start > end)
        std::swap(start, end);
    int basis = 0;
    TFormulaValue failed;
    GetDayCountBasis(book, p, 2, failed, basis);
    if (!failed.IsEmpty())
        return failed;
    return FiniteNumber(YearFraction(basis, start, end));
}

TFormulaValue TEDateImpl::Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p) {
    int error = ErrNA;
    double start = 0, months = 0, serial = 0;
    if (!ReadMonthStep(*arguments.Workbook, p, start, months, error))
        return ErrorValue(error);
    // A date that cannot be held gives ErrValue here, while EOMONTH answers the same failure with
    // ErrNum.
    if (!MonthStepSerial(*arguments.Workbook, start, TruncDouble(months), false, serial))
        return ErrorValue(ErrValue);
    return TFormulaValue::FromNumber(serial);
}

TFormulaValue TEOMonthImpl::Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p) {
    int error = ErrNA;
    double start = 0, months = 0, serial = 0;
    if (!ReadMonthStep(*arguments.Workbook, p, start, months, error))
        return ErrorValue(error);
    if (!MonthStepSerial(*arguments.Workbook, start, TruncDouble(months), true, serial))
        return ErrorValue(ErrNum);
    return TFormulaValue::FromNumber(serial);
}

} // namespace sheet
