// Date and time functions over serial numbers in the workbook's date system (1900 or 1904):
// DATE, DATEVALUE, DAY, MONTH, YEAR, HOUR, MINUTE, SECOND, TIME, TIMEVALUE, WEEKDAY, DAYS360,
// DATEDIF, NOW and TODAY. The clock behind NOW and TODAY can be replaced (tests, reports).
#pragma once

#include <cstdint>
#include <functional>

#include "sheet/functions/NumberArgTokens.h"
#include "sheet/functions/TextTokens.h"

namespace sheet {

// Local date-time (days since 1899-12-30) that NOW and TODAY read; null restores the system clock.
void SetWorksheetClock(std::function<double()> clock);
double WorksheetNow();

// Calendar fields of a date-time, read after rounding to the millisecond.
struct TDateFields {
    int Year = 1899, Month = 12, Day = 30, Hour = 0, Minute = 0, Second = 0;
    int DayOfWeek = 7; // 1 = Sunday .. 7 = Saturday
};
TDateFields DateFieldsOf(double dateTime);
double DateTimeOfDate(std::int64_t year, std::int64_t month, std::int64_t day); // month and day may carry

// The ISO 8601 week number of a date-time.
int IsoWeekNumberOf(double dateTime);
int WeekDayOfSerial(double serial, int returnType, bool date1904); // -1 for a bad return type
double WholeMonthsBetween(const TDateFields &start, const TDateFields &end);
TFormulaValue DateDifCore(const std::u16string &unit, double start, double end, bool date1904);

#define KV_DATE_ONE_TOKEN(Class)                                                                                       \
    class Class : public TOneDoubleArgToken {                                                                          \
        KV_FUNCTION_TOKEN(Class, TOneDoubleArgToken)                                                                   \
        void CalcFromNumber(bool date1904, TFormulaValue &result, double value) override;                              \
    };

KV_DATE_ONE_TOKEN(TDayToken)
KV_DATE_ONE_TOKEN(TMonthToken)
KV_DATE_ONE_TOKEN(TYearToken)
KV_DATE_ONE_TOKEN(THourToken)
KV_DATE_ONE_TOKEN(TMinuteToken)
KV_DATE_ONE_TOKEN(TSecondToken)

#define KV_DATE_N_TOKEN(Class)                                                                                         \
    class Class : public TNDoubleArgToken {                                                                            \
        KV_FUNCTION_TOKEN(Class, TNDoubleArgToken)                                                                     \
        void CalcFromNumbers(const std::vector<double> &values, bool date1904, TFormulaValue &result) override;        \
    };

KV_DATE_N_TOKEN(TDateToken)
KV_DATE_N_TOKEN(TTimeToken)

class TWeekDayToken : public TNDoubleArgToken {
    KV_FUNCTION_TOKEN(TWeekDayToken, TNDoubleArgToken)
    void SetDefaultArgs(std::vector<double> &values) override;
    void CalcFromNumbers(const std::vector<double> &values, bool date1904, TFormulaValue &result) override;
};

class TDateValueToken : public TOneStringArgToken {
    KV_FUNCTION_TOKEN(TDateValueToken, TOneStringArgToken)
    void ApplyToText(const std::u16string &text, bool date1904, TFormulaValue &result) override;
};

class TTimeValueToken : public TOneStringArgToken {
    KV_FUNCTION_TOKEN(TTimeValueToken, TOneStringArgToken)
    void ApplyToText(const std::u16string &text, bool date1904, TFormulaValue &result) override;
};

#define KV_DATE_PLAIN_TOKEN(Class)                                                                                     \
    class Class : public TPlainFunctionToken {                                                                         \
        KV_FUNCTION_TOKEN(Class, TPlainFunctionToken)                                                                  \
        void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,      \
                       TCalcState *calcState, TBaseAggregate *aggregate) override;                                     \
    };

KV_DATE_PLAIN_TOKEN(TDays360Token)
KV_DATE_PLAIN_TOKEN(TDateDifToken)
KV_DATE_PLAIN_TOKEN(TNowToken)
KV_DATE_PLAIN_TOKEN(TTodayToken)

void RegisterDateTokens();

} // namespace sheet
