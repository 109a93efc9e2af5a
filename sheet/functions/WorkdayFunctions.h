// Working days: NETWORKDAYS, NETWORKDAYS.INTL, WORKDAY and WORKDAY.INTL, with weekend masks and
// holiday lists.
#pragma once

#include <array>
#include <unordered_set>

#include "sheet/functions/AnalysisFramework.h"

namespace sheet {

// Indexed by weekday, 0 = Sunday .. 6 = Saturday; true marks a weekend day.
using TWeekendMask = std::array<bool, 7>;
TWeekendMask DefaultWeekendMask();
// Codes 1..7 (two days) and 11..17 (one day); false for any other code.
bool WeekendMaskOfCode(int code, TWeekendMask &mask);
// A 7-character text of 0 and 1 (Monday first) or a weekend code; an omitted parameter keeps mask.
bool ReadWeekendParameter(TExcelFile &workbook, const TFormulaValue &parameter, TWeekendMask &mask, int &error);

// The holidays of one call, split by whether they lie between the two dates.
class TNetWorkDaysAgg {
public:
    TNetWorkDaysAgg(bool date1904, const TWeekendMask &mask, double a, double b);
    bool AddNumber(int &error, double x);
    bool IsWeekend(double date) const;
    bool IsNonWorkingDay(double date) const;
    bool IsOutsideHoliday(double date) const { return OutsideHolidays.count(date) != 0; }
    int HolidayCount() const { return static_cast<int>(Holidays.size()); }
    bool AllDaysWeekend() const;

    std::unordered_set<double> Holidays;        // on working days between the dates
    std::unordered_set<double> OutsideHolidays; // outside the dates
    double FirstDate, LastDate;
    TWeekendMask WeekendMask;

private:
    bool FDate1904;
};

// Signed: negative when endDate is before startDate.
int CountWorkingDays(const TNetWorkDaysAgg &aggregate, double startDate, double endDate);
int CountWeekdayInRange(int weekday, double earlier, double later);

class TBaseWorkDaysImpl : public TUserDefinedFunction {
public:
    // The .INTL form is shown with that suffix and stored with the "_xlfn." prefix.
    TBaseWorkDaysImpl(const std::u16string &baseName, bool isIntl)
        : TUserDefinedFunction(isIntl ? baseName + u".INTL" : baseName,
                               isIntl ? u"_xlfn." + baseName + u".INTL" : baseName),
          IsIntl(isIntl) {}
    const bool IsIntl;

protected:
    // The counts, the start date, the second parameter (a date, or a number of days), the weekend
    // mask and the index of the first holiday parameter.
    bool ReadCall(TExcelFile &workbook, const std::vector<TFormulaValue> &parameters, bool secondIsDate, double &start,
                  double &second, TWeekendMask &mask, int &firstHoliday, int &error) const;
};

class TNetWorkDaysImpl : public TBaseWorkDaysImpl {
public:
    explicit TNetWorkDaysImpl(bool isIntl) : TBaseWorkDaysImpl(u"NETWORKDAYS", isIntl) {}
    TFormulaValue Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &parameters) override;
};

class TWorkDayImpl : public TBaseWorkDaysImpl {
public:
    explicit TWorkDayImpl(bool isIntl) : TBaseWorkDaysImpl(u"WORKDAY", isIntl) {}
    TFormulaValue Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &parameters) override;
};

} // namespace sheet
