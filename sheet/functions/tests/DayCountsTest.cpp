// The day counts of the financial functions: year-month-day triples, the basis argument, and the
// 30/360, actual-day and year-fraction counts against the values LibreOffice gives.
#include "sheet/functions/DayCounts.h"

#include <climits>
#include <cmath>

#include "sheet/functions/tests/FunctionFixture.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/FormulaSymbols.h"

using namespace sheet;

namespace {

// Checks date splitting, 30/360 counting, the basis argument and year fractions on two levels:
// directly on the helpers, and through formulas evaluated on the fixture's workbook. Tables of
// cases drive the larger tests, and each case is streamed into its failure message. DateOf turns a
// triple into a serial day number through ToDate, so a triple the calendar lacks throws instead of
// giving a number. The calendar test relies on that, and the LibreOffice comparison uses DateOf
// for the start and end it hands to YearFraction and DaysByBasis.
double DateOf(int year, int month, int day) {
    return TYearMonthDay{year, month, day}.ToDate();
}

// 0.9999999999 is about 9 microseconds short of midnight, less than half a millisecond, so it
// rounds up to day 1. A day before year 1 gives the all-zero triple and does not throw.
TEST(YearMonthDay, DecodesDateTimesTowardZeroAtTheMillisecond) {
    struct TCase {
        double Date;
        TYearMonthDay Expected;
    } cases[] = {
        {0, {1899, 12, 30}},       {45352.75, {2024, 3, 1}},       // 18:00 stays on its day
        {-0.25, {1899, 12, 30}},                                   // toward zero, not down
        {-1.5, {1899, 12, 29}},    {0.9999999999, {1899, 12, 31}}, // rounds to the next millisecond, which is midnight
        {-693593, {1, 1, 1}},      {-693594, {0, 0, 0}},           // before year 1
        {2958465, {9999, 12, 31}},
    };
    for (const TCase &c : cases) {
        TYearMonthDay d = TYearMonthDay::Create(c.Date);
        EXPECT_EQ(d.Year, c.Expected.Year) << c.Date;
        EXPECT_EQ(d.Month, c.Expected.Month) << c.Date;
        EXPECT_EQ(d.Day, c.Expected.Day) << c.Date;
        // FromDate is compared with Create on the day alone, so the two must agree on the rounding
        // and before-year-1 rows as well.
        EXPECT_EQ(TYearMonthDay::FromDate(c.Date).Day, d.Day) << c.Date;
    }
    TYearMonthDay d{2024, 3, 1};
    d.Clear();
    // The sum is 2028 before Clear, so one field left alone would show as 2024, 3 or 1.
    EXPECT_EQ(d.Year + d.Month + d.Day, 0);
}

// The count is 360 per year, 30 per month, plus the plain difference of the days, with no
// month-end adjustment. From January 31 to February 28 that is 30 + (28 - 31) = 27, and an earlier
// first date gives a negative count.
TEST(YearMonthDay, Days360SinceCountsTwelveThirtyDayMonths) {
    struct TCase {
        TYearMonthDay Later, Earlier;
        double Expected;
    } cases[] = {
        {{2023, 2, 28}, {2023, 1, 31}, 27}, {{2023, 3, 1}, {2023, 1, 31}, 30}, {{2024, 2, 29}, {2023, 2, 28}, 361},
        {{2023, 1, 1}, {2023, 3, 1}, -60},  {{2023, 5, 5}, {2023, 5, 5}, 0},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(c.Later.Days360Since(c.Earlier), c.Expected) << c.Later.Year << "-" << c.Later.Month;
    // Three places where int runs out: the year difference INT_MAX + 1, the product 6000000 * 360
    // = 2160000000, and the day difference INT_MIN - 1.
    EXPECT_THROW((TYearMonthDay{INT_MAX, 1, 1}.Days360Since({-1, 1, 1})), EIntOverflow);
    EXPECT_THROW((TYearMonthDay{6000000, 1, 1}.Days360Since({0, 1, 1})), EIntOverflow);
    EXPECT_THROW((TYearMonthDay{0, 0, INT_MIN}.Days360Since({0, 0, 1})), EIntOverflow);
}

TEST(YearMonthDay, ToDateRefusesFieldsAndDaysTheCalendarLacks) {
    EXPECT_EQ(DateOf(1899, 12, 30), 0);
    EXPECT_EQ(DateOf(2024, 2, 29), 45351);
    // Refusals come in two kinds. A triple such as February 30 or year 10000 raises EConvertError,
    // while -1 and 70000, which no unsigned 16-bit field can hold, raise ERangeError.
    EXPECT_THROW(DateOf(2023, 2, 30), sheet::EConvertError);
    EXPECT_THROW(DateOf(0, 0, 0), sheet::EConvertError);
    EXPECT_THROW(DateOf(10000, 1, 1), sheet::EConvertError);
    EXPECT_THROW(DateOf(2023, 1, -1), ERangeError);
    EXPECT_THROW(DateOf(2023, 70000, 1), ERangeError);
    EXPECT_TRUE(IsLastDayOfFebruary({2023, 2, 28}));
    EXPECT_TRUE(IsLastDayOfFebruary({2024, 2, 29}));
    // February 28 is the last day only outside leap years, and the last day of another month does
    // not count.
    EXPECT_FALSE(IsLastDayOfFebruary({2024, 2, 28}));
    EXPECT_FALSE(IsLastDayOfFebruary({2023, 3, 31}));
}

class DayCountBasisTest : public FunctionTest {};

// A basis is floored and must then lie in 0 to 4: 4.9 gives 4, but -0.5 floors to -1 and is
// refused. Text that reads as a date becomes a large day number and so fails the range with
// ErrNum, whereas text with no numeric reading gives ErrValue. An error argument comes back as
// itself.
TEST_F(DayCountBasisTest, ReadsFlooredBasesAndReportsTheRest) {
    struct TCase {
        const char *Name;
        std::vector<TFormulaValue> Arguments;
        // Position in Arguments; the "absent" row points past the end of its list and gets the
        // default basis 0.
        int Index;
        int Basis;
        int Error; // 0: the result stays empty
    } cases[] = {
        {"absent", {TFormulaValue::FromNumber(1)}, 2, 0, 0},
        {"missing", {TFormulaValue::FromNumber(1), TFormulaValue::MissingArg()}, 1, 0, 0},
        {"0.7", {TFormulaValue::FromNumber(0.7)}, 0, 0, 0},
        {"4.9", {TFormulaValue::FromNumber(4.9)}, 0, 4, 0},
        {"3 as text", {TFormulaValue::FromString(u"3")}, 0, 3, 0},
        {"true", {TFormulaValue::FromBoolean(true)}, 0, 1, 0},
        {"5", {TFormulaValue::FromNumber(5)}, 0, 0, ErrNum},
        {"-0.5", {TFormulaValue::FromNumber(-0.5)}, 0, 0, ErrNum},
        {"nan", {TFormulaValue::FromNumber(std::nan(""))}, 0, 0, ErrNum},
        {"date text", {TFormulaValue::FromString(u"2024-01-15")}, 0, 0, ErrNum},
        {"#DIV/0!", {TFormulaValue::FromError(ErrDiv0)}, 0, 0, ErrDiv0},
        {"empty text", {TFormulaValue::FromString(u"")}, 0, 0, ErrValue},
        {"word", {TFormulaValue::FromString(u"x")}, 0, 0, ErrValue},
    };
    for (const TCase &c : cases) {
        TFormulaValue result = TFormulaValue::FromNumber(99); // overwritten either way
        // No row expects -1, so a call that leaves the basis unset fails everywhere, including the
        // error rows, which expect 0.
        int basis = -1;
        GetDayCountBasis(Book, c.Arguments, c.Index, result, basis);
        EXPECT_EQ(basis, c.Basis) << c.Name;
        if (c.Error == 0) {
            EXPECT_TRUE(result.IsEmpty()) << c.Name;
        } else {
            ASSERT_TRUE(result.IsError()) << c.Name;
            EXPECT_EQ(static_cast<int>(result.Number), c.Error) << c.Name;
        }
    }
}

// YEARFRAC and DAYS360 as LibreOffice computes them (YEARFRAC with bases 0 to 4, then DAYS360 in
// the US and the European method), here through the helpers and through the worksheet functions.
TEST_F(DayCountBasisTest, CountsAgreeWithLibreOffice) {
    // The last row runs backwards: YEARFRAC stays positive there while DAYS360 turns negative.
    struct TCase {
        int Start[3], End[3];
        // Indexed by basis. For 2023-02-28 to 2024-02-29 the values are 360/360, 366/365.5 (the
        // mean length of the two years), 366/360, 366/365 and 361/360.
        double YearFrac[5];
        // The methods part at the end of February. From 2023-02-28 to 2023-03-31 the US method
        // moves both days to 30 and counts 30, while the European one keeps the 28 and counts 32.
        double Days360Us, Days360European;
    } cases[] = {
        {{2023, 1, 31},
         {2023, 2, 28},
         {0.0777777777777778, 0.0767123287671233, 0.0777777777777778, 0.0767123287671233, 0.0777777777777778},
         28,
         28},
        {{2023, 1, 31},
         {2023, 3, 1},
         {0.0861111111111111, 0.0794520547945206, 0.0805555555555556, 0.0794520547945206, 0.0861111111111111},
         31,
         31},
        {{2023, 2, 28},
         {2024, 2, 29},
         {1.0, 1.00136798905609, 1.01666666666667, 1.0027397260274, 1.00277777777778},
         359,
         361},
        {{2024, 2, 29},
         {2024, 3, 31},
         {0.0861111111111111, 0.0846994535519126, 0.0861111111111111, 0.0849315068493151, 0.0861111111111111},
         30,
         31},
        {{2023, 2, 28},
         {2023, 3, 31},
         {0.0861111111111111, 0.0849315068493151, 0.0861111111111111, 0.0849315068493151, 0.0888888888888889},
         30,
         32},
        {{2020, 5, 31}, {2021, 8, 31}, {1.25, 1.25034199726402, 1.26944444444444, 1.25205479452055, 1.25}, 450, 450},
        {{2020, 1, 30},
         {2020, 3, 31},
         {0.166666666666667, 0.166666666666667, 0.169444444444444, 0.167123287671233, 0.166666666666667},
         60,
         60},
        {{2021, 12, 31},
         {2022, 1, 31},
         {0.0833333333333333, 0.0849315068493151, 0.0861111111111111, 0.0849315068493151, 0.0833333333333333},
         30,
         30},
        {{2024, 1, 15}, {2024, 7, 15}, {0.5, 0.497267759562842, 0.505555555555556, 0.498630136986301, 0.5}, 180, 180},
        {{2019, 6, 30},
         {2024, 2, 29},
         {4.66388888888889, 4.66697080291971, 4.73611111111111, 4.67123287671233, 4.66388888888889},
         1679,
         1679},
        {{2023, 3, 1},
         {2023, 1, 1},
         {0.166666666666667, 0.161643835616438, 0.163888888888889, 0.161643835616438, 0.166666666666667},
         -60,
         -60},
    };
    auto dateText = [](const int d[3]) {
        return "DATE(" + std::to_string(d[0]) + "," + std::to_string(d[1]) + "," + std::to_string(d[2]) + ")";
    };
    for (const TCase &c : cases) {
        double start = DateOf(c.Start[0], c.Start[1], c.Start[2]), end = DateOf(c.End[0], c.End[1], c.End[2]);
        std::string pair = dateText(c.Start) + "," + dateText(c.End);
        for (int basis = 0; basis <= 4; ++basis) {
            double expected = c.YearFrac[basis];
            // YearFraction gets the dates in order, but the formula below gets them as the row has
            // them, so YEARFRAC itself must cope with the reversed pair.
            double ours = YearFraction(basis, std::min(start, end), std::max(start, end));
            // The tolerance is relative because the expected values carry 15 significant digits;
            // it needs them positive, which holds in each row.
            EXPECT_NEAR(ours, expected, 1e-13 * expected) << pair << " basis " << basis;
            TFormulaValue v = Eval("=YEARFRAC(" + pair + "," + std::to_string(basis) + ")");
            ASSERT_TRUE(v.IsNumber()) << pair << " basis " << basis << ": " << Utf8(v.ToString());
            EXPECT_NEAR(v.Number, expected, 1e-13 * expected) << pair << " basis " << basis;
        }
        // Without a third argument DAYS360 uses the US method.
        EXPECT_EQ(Eval("=DAYS360(" + pair + ")").Number, c.Days360Us) << pair;
        EXPECT_EQ(Eval("=DAYS360(" + pair + ",TRUE)").Number, c.Days360European) << pair;
        // The reversed row is left out here. Basis 4 counts European 30/360 days and basis 2
        // actual days: 450 and 457 for 2020-05-31 to 2021-08-31.
        if (start <= end) {
            EXPECT_EQ(DaysByBasis(4, start, end), c.Days360European) << pair;
            EXPECT_EQ(DaysByBasis(2, start, end), end - start) << pair;
        }
    }
}

} // namespace
