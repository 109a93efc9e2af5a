// Working-day counts and steps over weekend masks and holidays.
#include "sheet/functions/WorkdayFunctions.h"

#include <cmath>

#include "sheet/functions/DateTokens.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/NumberText.h"

namespace sheet {

namespace {

// Counts and steps working days over a weekend mask and a holiday list. The mask is indexed by
// WeekdayOf, from 0 for Sunday to 6 for Saturday. ReadCall turns the parameters into a start date,
// a second value, a mask and the index of the first holiday; the Compute methods then feed the
// holidays to a TNetWorkDaysAgg. The aggregate needs its date range first, because AddNumber sorts
// holidays into those inside and outside it, and CountWorkingDays relies on being given the same
// two dates.
int WeekdayOf(double date) {
    return DateFieldsOf(date).DayOfWeek - 1;
}

} // namespace

TWeekendMask DefaultWeekendMask() {
    return {true, false, false, false, false, false, true};
}

bool WeekendMaskOfCode(int code, TWeekendMask &mask) {
    mask.fill(false);
    if (code >= 1 && code <= 7) {
        // 1 Saturday and Sunday, 2 Sunday and Monday, ... 7 Friday and Saturday.
        mask[(code + 5) % 7] = true;
        mask[(code + 6) % 7] = true;
        return true;
    }
    if (code >= 11 && code <= 17) {
        // One-day weekends: 11 sets index 0, Sunday, and 17 sets index 6, Saturday.
        mask[(code - 11) % 7] = true;
        return true;
    }
    return false;
}

// An omitted parameter leaves the mask as it came in, so the caller has to fill it beforehand.
// error is set on success too and has a meaning only when the result is false.
bool ReadWeekendParameter(TExcelFile &workbook, const TFormulaValue &parameter, TWeekendMask &mask, int &error) {
    error = ErrNA;
    if (parameter.IsMissingArg() || parameter.IsEmpty())
        return true;
    TFormulaValue value = ParamToValue(workbook, parameter);
    if (value.IsError()) {
        error = value.AsErrorCode();
        return false;
    }
    if (value.IsString()) {
        std::u16string text = value.AsString();
        if (text.size() != 7) {
            error = ErrValue;
            return false;
        }
        for (int i = 0; i < 7; ++i) {
            if (text[i] != u'0' && text[i] != u'1') {
                error = ErrValue;
                return false;
            }
            // The text starts on Monday but the mask on Sunday: 0000011 sets indexes 6 and 0,
            // Saturday and Sunday.
            mask[(i + 1) % 7] = text[i] == u'1';
        }
        return true;
    }
    if (value.IsNumber()) {
        double code = TruncDouble(value.AsNumber());
        // The magnitude is tested before the cast, so a huge or NaN code ends in #NUM! without
        // being converted to int.
        if (!(std::fabs(code) < 100) || !WeekendMaskOfCode(static_cast<int>(code), mask)) {
            error = ErrNum;
            return false;
        }
        return true;
    }
    error = value.IsEmpty() ? ErrNum : ErrValue;
    return false;
}

TNetWorkDaysAgg::TNetWorkDaysAgg(bool date1904, const TWeekendMask &mask, double a, double b)
    : FirstDate(std::min(a, b)), LastDate(std::max(a, b)), WeekendMask(mask), FDate1904(date1904) {}

bool TNetWorkDaysAgg::AddNumber(int &error, double x) {
    double date = 0;
    if (x < 0 || !TrySerialToDateTime(FDate1904, date, FloorDouble(x))) {
        error = ErrNum;
        return false;
    }
    if (date >= FirstDate && date <= LastDate) {
        // A holiday on a weekend is dropped, because CountWorkingDays already takes that day off
        // and would subtract it twice.
        if (!IsWeekend(date))
            Holidays.insert(date);
    } else
        OutsideHolidays.insert(date);
    return true;
}

bool TNetWorkDaysAgg::IsWeekend(double date) const {
    return WeekendMask[WeekdayOf(date)];
}

bool TNetWorkDaysAgg::IsNonWorkingDay(double date) const {
    return IsWeekend(date) || Holidays.count(date) != 0 || OutsideHolidays.count(date) != 0;
}

bool TNetWorkDaysAgg::AllDaysWeekend() const {
    for (bool weekend : WeekendMask)
        if (!weekend)
            return false;
    return true;
}

// Moves both ends inward to the nearest matching weekday and counts the weeks between. For Mondays
// from day 100, a Wednesday, to day 112, a Monday, first is 105 and last is 112, so the count is 7
// / 7 + 1 = 2.
int CountWeekdayInRange(int weekday, double earlier, double later) {
    double last = later - (WeekdayOf(later) - weekday + 7) % 7;
    double first = earlier + (weekday - WeekdayOf(earlier) + 7) % 7;
    return last < first ? 0 : static_cast<int>((last - first) / 7) + 1;
}

int CountWorkingDays(const TNetWorkDaysAgg &aggregate, double startDate, double endDate) {
    // Also keeps the two loops below finite, since with a full mask they would never meet a
    // working day.
    if (aggregate.AllDaysWeekend())
        return 0;
    int sign = 1;
    if (startDate > endDate) {
        std::swap(startDate, endDate);
        sign = -1;
    }
    double earlier = startDate, later = endDate;
    while (aggregate.IsWeekend(later))
        later -= 1;
    while (aggregate.IsWeekend(earlier))
        earlier += 1;
    // A range of weekend days only has its ends cross in the trimming above.
    if (later < earlier)
        return 0;
    int weekendDays = 0;
    for (int day = 0; day < 7; ++day)
        if (aggregate.WeekendMask[day])
            weekendDays += CountWeekdayInRange(day, earlier, later);
    // Both ends count: Friday to Monday is 4 days less 2 weekend days, so 2, or -2 when the start
    // is the later date.
    return sign * (static_cast<int>(later - earlier) + 1 - weekendDays - aggregate.HolidayCount());
}

bool TBaseWorkDaysImpl::ReadCall(TExcelFile &book, const std::vector<TFormulaValue> &p, bool secondIsDate,
                                 double &start, double &second, TWeekendMask &mask, int &firstHoliday,
                                 int &error) const {
    if (!CheckParameters(p, -1, error))
        return false;
    if (p.size() < 2 || p.size() > 4) {
        error = ErrNA;
        return false;
    }
    if (!ParamToDate(book, p[0], true, error, start) ||
        !(secondIsDate ? ParamToDate(book, p[1], true, error, second) : ParamToNumber(book, p[1], second, error)))
        return false;
    mask = DefaultWeekendMask();
    firstHoliday = 2;
    error = ErrNA;
    if (!IsIntl || p.size() <= 2)
        return true;
    // With a weekend parameter at index 2 the holidays begin one place later.
    firstHoliday = 3;
    return ReadWeekendParameter(book, p[2], mask, error);
}

TFormulaValue TNetWorkDaysImpl::Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p) {
    TExcelFile &book = *arguments.Workbook;
    double start = 0, end = 0;
    TWeekendMask mask;
    int firstHoliday = 2, error = ErrNA;
    if (!ReadCall(book, p, true, start, end, mask, firstHoliday, error))
        return ErrorValue(error);
    TNetWorkDaysAgg agg(book.Dates1904(), mask, start, end);
    auto add = [&](int &e, double x) { return agg.AddNumber(e, x); };
    if (!ForEachNumber(*this, book, p, error, add, -1, firstHoliday))
        return ErrorValue(error);
    return TFormulaValue::FromNumber(CountWorkingDays(agg, start, end));
}

TFormulaValue TWorkDayImpl::Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p) {
    TExcelFile &book = *arguments.Workbook;
    double start = 0, days = 0;
    TWeekendMask mask;
    int firstHoliday = 2, error = ErrNA;
    if (!ReadCall(book, p, false, start, days, mask, firstHoliday, error))
        return ErrorValue(error);
    days = FloorDouble(days);
    // Serves only the mask test; the aggregate for counting is built once the target is known.
    TNetWorkDaysAgg agg(book.Dates1904(), mask, start, start);
    if (agg.AllDaysWeekend())
        return ErrorValue(ErrValue);
    if (days == 0)
        return TFormulaValue::FromDateTime(start);
    // A step past the calendar has no date; refusing it also bounds the walk below.
    if (!(std::fabs(days) <= MaxDateValue))
        return ErrorValue(ErrNum);
    double target = start + days;
    agg = TNetWorkDaysAgg(book.Dates1904(), mask, target, start);
    auto add = [&](int &e, double x) { return agg.AddNumber(e, x); };
    if (!ForEachNumber(*this, book, p, error, add, -1, firstHoliday))
        return ErrorValue(error);
    // The start day is no step, so it is taken off if it was counted. Friday plus 3 days puts the
    // target on Monday; Friday to Monday counts 2, less 1 leaves 1, so 2 steps remain and the walk
    // ends on Wednesday.
    int counted = std::abs(CountWorkingDays(agg, start, target)) - (agg.IsNonWorkingDay(start) ? 0 : 1);
    double remaining = std::max(0.0, std::fabs(days) - counted);
    const double step = days > 0 ? 1 : -1;
    while (remaining > 0) {
        target += step;
        // The walk moves away from the range already counted, so only holidays outside it can be
        // met here.
        if (!agg.IsWeekend(target) && !agg.IsOutsideHoliday(target))
            remaining -= 1;
    }
    double serial = 0;
    if (!TryDateTimeToSerial(book.Dates1904(), serial, target) || serial < 0)
        return ErrorValue(ErrNum);
    return TFormulaValue::FromDateTime(target);
}

} // namespace sheet
