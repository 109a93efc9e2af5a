// The analysis functions through formulas: day counts and coupons, base conversions and small
// math, working days, dated cash flows and unit conversion.
#include "sheet/functions/tests/FunctionFixture.h"

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/FormulaSymbols.h"

using namespace sheet;

namespace {

// Analysis functions are not built in: the workbook takes their names as user functions.
class AnalysisFunctionTest : public FunctionTest {
protected:
    void SetUp() override {
        FunctionTest::SetUp();
        // Set here so that it is in force before a test enters its first formula. A name that
        // matches no function then evaluates to #NAME?, as NOSUCHFUNCTION does below.
        Book.AcceptUnrecognisedIdentifiers = true;
        // F1:F4: holidays of January 2024 (a Wednesday twice, a Saturday, a Monday).
        for (auto [row, serial] : {std::pair{1, 45301}, {2, 45301}, {3, 45297}, {4, 45306}})
            Book.SetNumber(1, row, 6, serial);
        // E10:E12: coefficients with a gap.
        Book.SetNumber(1, 10, 5, 1);
        // Row 11 is left empty on purpose. SERIESSUM(2,0,1,E10:E12) must give 1*2^0 + 1*2^2 = 5;
        // if the gap were closed up, the second coefficient would take the power 1 and the sum
        // would be 3.
        Book.SetNumber(1, 12, 5, 1);
    }
};

// Multiplying a fraction by its year length turns it back into whole days, which are easy to check
// by hand. From 28 February to 31 March 2023 the start counts as the 30th and the end stays the
// 31st, so the result is 30 + 1 = 31. Under basis 4 both 31sts become 30ths: one year and three
// months make 360 + 90 = 450.
TEST_F(AnalysisFunctionTest, DayCountsAndYearFractions) {
    // With basis 1, a span over several calendar years is divided by the average length of those
    // years. For June 2007 to March 2011 these are 2007 to 2011, 1826 / 5 = 365.2 days, and the
    // actual distance is 1383 days. Swapping the two dates leaves the fraction positive and
    // unchanged.
    CheckAll({
        // 30/360: the end's 31st stays while the start is before the 30th; both February ends count as 30.
        {"=YEARFRAC(DATE(2023,2,28),DATE(2023,3,31))*360", "31"},
        {"=YEARFRAC(DATE(2023,2,28),DATE(2024,2,29))*360", "360"},
        {"=YEARFRAC(DATE(2020,5,31),DATE(2021,8,31),4)*360", "450"},
        {"=YEARFRAC(DATE(2012,1,1),DATE(2012,7,30),2)*360", "211"},
        {"=YEARFRAC(DATE(2012,1,1),DATE(2012,7,30),3)*365", "211"},
        // Actual/actual: a February 29 inside one year's span makes it a leap year.
        {"=YEARFRAC(DATE(2008,2,10),DATE(2009,1,15),1)*366", "340"},
        {"=YEARFRAC(DATE(2009,1,15),DATE(2008,2,10),1)*366", "340"},
        {"=YEARFRAC(DATE(2011,3,1),DATE(2012,2,28),1)*365", "364"},
        {"=YEARFRAC(DATE(2007,6,1),DATE(2011,3,15),1)*(DATE(2012,1,1)-DATE(2007,1,1))/5", "1383"},
        // Equal dates answer before the basis is read.
        {"=YEARFRAC(DATE(2011,1,1),DATE(2011,1,1),9)", "0"},
        {"=YEARFRAC(DATE(2011,1,1),DATE(2011,1,2),9)", "#NUM!"},
        {"=YEARFRAC(DATE(2011,1,1),DATE(2011,1,2),\"x\")", "#VALUE!"},
        {"=YEARFRAC(DATE(2011,1,1))", "#N/A"},
        {"=YEARFRAC(-1,1)", "#VALUE!"},
    });
}

// Coupon dates are counted back from maturity. For 15 November 2011 at two a year, the period
// around 25 January 2011 runs from 15 November 2010 (40497) to 15 May 2011: 71 days gone plus 110
// to come make 181. Bases 0 and 3 use a nominal length instead, 360 / 2 = 180 and 365 / 4 = 91.25.
TEST_F(AnalysisFunctionTest, CouponSchedules) {
    // For the 31 August maturity under basis 0, the previous coupon of 28 February counts as the
    // 30th, so 15 days have passed by 15 March. The days to come are 180 - 15 = 165; counting
    // straight to 31 August would give 166. The serials 45351, 45169 and 45535 are 29 February
    // 2024, 31 August 2023 and 31 August 2024. A settlement on a coupon date, 31 January 2024,
    // moves on to the next one, 30 April. The frequency is truncated, so 2.9 works as 2, while 3
    // is refused.
    CheckAll({
        {"=COUPDAYBS(DATE(2011,1,25),DATE(2011,11,15),2,1)", "71"},
        {"=COUPDAYS(DATE(2011,1,25),DATE(2011,11,15),2,1)", "181"},
        {"=COUPDAYSNC(DATE(2011,1,25),DATE(2011,11,15),2,1)", "110"},
        {"=COUPDAYS(DATE(2011,1,25),DATE(2011,11,15),4,3)", "91.25"},
        {"=COUPDAYS(DATE(2011,1,25),DATE(2011,11,15),2,0)", "180"},
        {"=COUPDAYBS(DATE(2023,3,15),DATE(2025,8,31),2,0)", "15"},
        {"=COUPDAYSNC(DATE(2023,3,15),DATE(2025,8,31),2,0)", "165"},
        // A maturity on a month's last day puts every coupon on a month's last day.
        {"=COUPNCD(DATE(2023,9,1),DATE(2025,8,31),2)", "45351"},
        {"=COUPPCD(DATE(2023,9,1),DATE(2025,8,31),2)", "45169"},
        {"=COUPNCD(DATE(2024,3,1),DATE(2025,8,31),2)", "45535"},
        {"=COUPNCD(DATE(2024,1,31),DATE(2024,4,30),4)", "45412"},
        {"=COUPPCD(DATE(2011,1,25),DATE(2011,11,15),2)", "40497"},
        // COUPNUM ignores the basis but still checks it; parameters after the fourth are ignored.
        {"=COUPNUM(DATE(2007,1,25),DATE(2008,11,15),2)", "4"},
        {"=COUPNUM(DATE(2007,1,25),DATE(2008,11,15),2,4)", "4"},
        {"=COUPNUM(DATE(2007,1,25),DATE(2008,11,15),2,1,\"x\")", "4"},
        {"=COUPNUM(DATE(2007,1,25),DATE(2008,11,15),2.9)", "4"},
        {"=COUPNUM(DATE(2007,1,25),DATE(2008,11,15),2,5)", "#NUM!"},
        {"=COUPNUM(DATE(2007,1,25),DATE(2008,11,15),3)", "#NUM!"},
        {"=COUPNUM(DATE(2007,1,25),DATE(2007,1,25),2)", "#NUM!"},
        {"=COUPNUM(DATE(2007,1,25),DATE(2008,11,15))", "#N/A"},
        {"=COUPNUM(-1,DATE(2008,11,15),2)", "#VALUE!"},
        {"=COUPNUM(\"x\",DATE(2008,11,15),2)", "#VALUE!"},
        // An error parameter wins over every other check, the first in order.
        {"=COUPNUM(1/0,DATE(2008,11,15),7)", "#DIV/0!"},
        {"=COUPNUM(DATE(2007,1,25),DATE(2008,11,15),7,1/0)", "#DIV/0!"},
        // A reference to an error cell is read later than an error value is seen.
        {"=COUPNUM(B3,NA(),2)", "#N/A"},
        {"=COUPNUM(B3,DATE(2008,11,15),2)", "#DIV/0!"},
    });
}

// Rounding keeps the duration checks independent of the last digits of the sums. A coupon of 0
// leaves only the repayment at maturity, so the duration is the full 8 years. A negative coupon or
// yield gives #NUM!, but zero is accepted for both.
TEST_F(AnalysisFunctionTest, DurationAndMonthSteps) {
    // EDATE keeps the day of the month and cuts it to the length of the target month: 31 January
    // 2011 plus one month is 28 February, 40602. Truncation is towards zero, so -1.5 steps back
    // one month to 15 December 2010, 40527. Too few parameters give #N/A from DURATION but #VALUE!
    // from EDATE.
    CheckAll({
        {"=ROUND(DURATION(DATE(2018,7,1),DATE(2048,1,1),0.08,0.09,2,1),7)", "10.9191453"},
        {"=ROUND(MDURATION(DATE(2008,1,1),DATE(2016,1,1),0.08,0.09,2,1),5)", "5.73567"},
        {"=DURATION(DATE(2008,1,1),DATE(2016,1,1),0,0,1)", "8"},
        {"=DURATION(DATE(2008,1,1),DATE(2016,1,1),-0.01,0.09,2)", "#NUM!"},
        {"=DURATION(DATE(2008,1,1),DATE(2016,1,1),0.08,-0.09,2)", "#NUM!"},
        {"=DURATION(DATE(2008,1,1),DATE(2016,1,1),0.08,0.09)", "#N/A"},
        {"=EDATE(DATE(2011,1,31),1)", "40602"},
        // Month counts are truncated, as the formula language does.
        {"=EDATE(DATE(2011,1,15),1.5)", "40589"},
        {"=EDATE(DATE(2011,1,15),2.5)", "40617"},
        {"=EDATE(DATE(2011,1,15),-1.5)", "40527"},
        {"=EOMONTH(DATE(2011,1,15),1.9)", "40602"},
        {"=EOMONTH(A1,0)", "31"},
        // An unrepresentable date: #VALUE! from EDATE, #NUM! from EOMONTH.
        {"=EDATE(DATE(2011,1,15),-200000)", "#VALUE!"},
        {"=EOMONTH(DATE(2011,1,15),-200000)", "#NUM!"},
        {"=EDATE(DATE(2011,1,15))", "#VALUE!"},
    });
}

// Negative numbers are written in two's complement over ten digits, so the base sets the range: 10
// bits for binary (-512 to 511), 30 for octal and 40 for hexadecimal. A conversion must fit the
// range of its target: HEX2BIN takes 1FF, which is 511, and refuses 200, which is 512.
TEST_F(AnalysisFunctionTest, NumberBases) {
    // The rows sit on both sides of each limit. FFE0000000 is -536870912, the lowest octal value,
    // and FFDFFFFFFF, one less, gives #NUM!. The number and the places argument are truncated
    // first: 10.5 places pad to 10 digits, while 0.5 becomes 0 and falls outside the accepted 1 to
    // 10.
    CheckAll({
        {"=BIN2DEC(\"1111111111\")", "-1"},
        {"=BIN2HEX(\"1111111111\")", "FFFFFFFFFF"},
        {"=BIN2HEX(\"1111111111\",3)", "FFFFFFFFFF"}, // negative values always take 10 digits
        {"=HEX2BIN(\"FFFFFFFE00\")", "1000000000"},
        {"=HEX2BIN(\"200\")", "#NUM!"},
        {"=HEX2BIN(\"1FF\")", "111111111"},
        {"=DEC2BIN(-1)", "1111111111"},
        {"=DEC2BIN(511)", "111111111"},
        {"=DEC2BIN(-512)", "1000000000"},
        {"=DEC2BIN(512)", "#NUM!"},
        {"=DEC2BIN(-513)", "#NUM!"},
        {"=DEC2BIN(5.9,4)", "0101"},
        {"=DEC2BIN(5,10.5)", "0000000101"},
        {"=DEC2BIN(5,0.5)", "#NUM!"},
        {"=DEC2BIN(5,0)", "#NUM!"},
        {"=DEC2BIN(5,11)", "#NUM!"},
        {"=DEC2OCT(536870911)", "3777777777"},
        {"=DEC2OCT(-536870912)", "4000000000"},
        {"=DEC2HEX(-549755813888)", "8000000000"},
        {"=DEC2HEX(\"12\")", "C"},
        {"=BIN2OCT(\"\")", "0"},
        {"=BIN2DEC(\"\")", "0"},
        {"=BIN2DEC(\"10000000001\")", "#NUM!"},
        {"=HEX2DEC(\"ff\")", "255"},
        {"=HEX2OCT(\"fF\")", "377"},
        {"=BIN2DEC(101)", "5"},
        {"=BIN2DEC(TRUE)", "#NUM!"},
        {"=OCT2HEX(\"4000000000\")", "FFE0000000"},
        {"=OCT2BIN(\"7777777000\")", "1000000000"},
        {"=HEX2OCT(\"FFE0000000\")", "4000000000"},
        {"=HEX2OCT(\"FFDFFFFFFF\")", "#NUM!"},
        {"=BIN2DEC(B3)", "#DIV/0!"},
        // The places argument only where the result is a text of digits.
        {"=BIN2DEC(1,2)", "#VALUE!"},
        {"=BIN2DEC()", "#VALUE!"},
    });
}

// DOLLARDE reads the decimals as a numerator with as many digits as the denominator, so 1.02 in
// sixteenths is 1 + 2/16 = 1.125. A denominator of 0.5 is truncated to 0 and gives #DIV/0!, a
// negative one #NUM!. MROUND needs matching signs unless the number is 0, and takes halves away
// from zero: 5 / 2 = 2.5 becomes 3, giving 6.
TEST_F(AnalysisFunctionTest, SmallMath) {
    // Several rows mark the last accepted input and the first refused one: FACTDOUBLE at 300 and
    // 301, GCD at 2^53 and 2^53 + 2, and MULTINOMIAL at a sum of 170 and 171.
    // SERIESSUM(-2,1,1,{1,2}) is 1*(-2) + 2*4 = 6. WEEKNUM's second argument moves the start of
    // the week: 1 January 2012 was a Sunday, so weeks starting on Monday put 9 March in week 11
    // instead of 10. Type 21 counts ISO weeks, where 1 January 2021 still belongs to week 53 of
    // the year before.
    CheckAll({
        {"=ISODD(-3)", "TRUE"},
        {"=ISEVEN(2.9)", "TRUE"},
        {"=ISODD(\"x\")", "#VALUE!"},
        {"=ISODD(1,2)", "#VALUE!"},
        {"=DELTA(2,2.0)", "1"},
        {"=DELTA(1)", "0"},
        {"=DELTA(1,2,3)", "#VALUE!"},
        {"=GESTEP(-0.5)", "0"},
        {"=GESTEP(3,3)", "1"},
        {"=DOLLARDE(1.02,16)", "1.125"},
        {"=DOLLARFR(1.125,16)", "1.02"},
        {"=DOLLARDE(1.02,0.5)", "#DIV/0!"},
        {"=DOLLARFR(1.02,-1)", "#NUM!"},
        {"=ROUND(EFFECT(0.0525,4),10)", "0.0535426674"},
        {"=ROUND(NOMINAL(0.053543,4),10)", "0.0525003199"},
        {"=NOMINAL(0.053543,0.5)", "#NUM!"},
        {"=EFFECT(0,4)", "#NUM!"},
        {"=FACTDOUBLE(10)", "3840"},
        {"=FACTDOUBLE(-1)", "1"},
        {"=FACTDOUBLE(-2)", "#NUM!"},
        {"=FACTDOUBLE(301)", "#NUM!"},
        {"=FACTDOUBLE(300)>1E+307", "TRUE"},
        {"=MROUND(10,-3)", "#NUM!"},
        {"=MROUND(5,2)", "6"},
        {"=MROUND(-5,-2)", "-6"},
        {"=MROUND(0,-2)", "0"},
        {"=GCD(12,18)", "6"},
        {"=GCD(-1,4)", "#NUM!"},
        {"=GCD(9007199254740992,2)", "2"},
        {"=GCD(9007199254740994,2)", "#NUM!"},
        {"=GCD(A1:A5)", "1"},
        {"=GCD({12,18},B5)", "6"}, // an empty cell reads as 0
        {"=GCD(A1:B1)", "#VALUE!"},
        {"=GCD()", "#N/A"},
        {"=LCM(3,0,4)", "0"},
        {"=LCM(A1:A5)", "60"},
        {"=MULTINOMIAL(2,3)", "10"},
        {"=MULTINOMIAL(0)", "1"},
        {"=MULTINOMIAL(171)", "#NUM!"},
        {"=MULTINOMIAL(100,71)", "#NUM!"},
        {"=MULTINOMIAL(100,70)>6E+48", "TRUE"},
        {"=QUOTIENT(-10,3)", "-3"},
        {"=QUOTIENT(1,0)", "#DIV/0!"},
        {"=RANDBETWEEN(2,2)", "2"},
        {"=RANDBETWEEN(3,2)", "#NUM!"},
        {"=ROUND(SQRTPI(4),12)", "3.544907701811"},
        {"=SQRTPI(-1)", "#NUM!"},
        // A negative x with a fractional power contributes 0; an empty coefficient still takes a power.
        {"=SERIESSUM(-2,0.5,1,{1,2})", "0"},
        {"=SERIESSUM(-2,1,1,{1,2})", "6"},
        {"=SERIESSUM(2,0,1,A1:A3)", "17"},
        {"=SERIESSUM(2,0,1,E10:E12)", "5"},
        {"=SERIESSUM(2,0,1,\"x\")", "#VALUE!"},
        {"=SERIESSUM(2,0,1)", "#VALUE!"},
        {"=WEEKNUM(DATE(2012,3,9))", "10"},
        {"=WEEKNUM(DATE(2012,3,9),2)", "11"},
        {"=WEEKNUM(DATE(2012,3,9),1.5)", "10"},
        {"=WEEKNUM(DATE(2021,1,1),21)", "53"},
        {"=WEEKNUM(DATE(2021,1,3),11)", "1"},
        {"=WEEKNUM(DATE(2021,1,3),17)", "2"},
        {"=WEEKNUM(DATE(2021,12,31),12)", "53"},
        {"=WEEKNUM(DATE(2012,3,9),3)", "#NUM!"},
        {"=WEEKNUM(DATE(2012,3,9),0)", "#NUM!"},
        {"=WEEKNUM(DATE(2012,3,9),22)", "#NUM!"},
    });
}

// A single draw cannot show that both bounds are inclusive, so the formula is evaluated until 1
// and 2 have each come up.
TEST_F(AnalysisFunctionTest, RandBetweenReachesBothEnds) {
    bool low = false, high = false;
    // The loop normally ends after a few draws. The cap keeps it finite if one end is never
    // returned; with even odds, missing one of them 2000 times in a row is practically impossible.
    for (int i = 0; i < 2000 && !(low && high); ++i) {
        double x = Eval("=RANDBETWEEN(1,2)").Number;
        // Both values are whole and exact in a double, so plain equality is enough. Stopping here
        // also keeps a stray value from being recorded as the high end below.
        ASSERT_TRUE(x == 1 || x == 2) << x;
        (x == 1 ? low : high) = true;
    }
    EXPECT_TRUE(low && high);
}

// Both end dates count, and a reversed range gives the same count negated. January 2024 starts on
// a Monday and has 23 weekdays. The holidays in F1:F4 fall on the 10th (twice), Saturday the 6th
// and Monday the 15th, so two weekdays go and 21 remain. F1 and F2 as separate arguments are the
// same day and take away only one.
TEST_F(AnalysisFunctionTest, WorkingDays) {
    // WORKDAY does not count its start date, and a step of 0 returns that date even on a Saturday.
    // Ten days from 1 January with F1:F4 skip the 10th and the 15th and end on the 17th, 45308.
    // With "1111110" only Sundays are worked, so the fifth after 1 January is 4 February, 45326.
    // When all seven days are weekend, NETWORKDAYS.INTL can still count 0, but WORKDAY.INTL has no
    // day to land on and gives #VALUE!.
    CheckAll({
        {"=NETWORKDAYS(DATE(2024,1,1),DATE(2024,1,5))", "5"},
        {"=NETWORKDAYS(DATE(2024,1,5),DATE(2024,1,1))", "-5"},
        {"=NETWORKDAYS(DATE(2024,1,6),DATE(2024,1,7))", "0"},
        // A holiday listed twice counts once; one on a Saturday not at all.
        {"=NETWORKDAYS(DATE(2024,1,1),DATE(2024,1,31),F1:F4)", "21"},
        {"=NETWORKDAYS(DATE(2024,1,1),DATE(2024,1,31),F1,F2)", "22"},
        // A union of holiday cells counts as the cells of a range do.
        {"=NETWORKDAYS(DATE(2024,1,1),DATE(2024,1,31),(F1,F4))", "21"},
        {"=NETWORKDAYS(DATE(2024,1,1),DATE(2024,1,31),(F1,F3:F4))", "21"},
        {"=NETWORKDAYS.INTL(DATE(2024,1,1),DATE(2024,1,31),1,(F1,F3))", "22"},
        {"=WORKDAY(DATE(2024,1,9),1,(F1,F4))", "45302"},
        {"=NETWORKDAYS(DATE(2024,1,1),DATE(2024,1,31),(INDIRECT(\"F1\"),F4))", "21"},
        {"=NETWORKDAYS(DATE(2024,1,1),DATE(2024,1,31),-1)", "#NUM!"},
        {"=NETWORKDAYS(DATE(2024,1,1),DATE(2024,1,31),B1)", "#VALUE!"},
        {"=NETWORKDAYS(DATE(2024,1,1),DATE(2024,1,31),B3)", "#DIV/0!"},
        {"=NETWORKDAYS(DATE(2024,1,1),DATE(2024,1,31),1,2,3)", "#N/A"},
        {"=NETWORKDAYS.INTL(DATE(2024,1,1),DATE(2024,1,31),\"0000011\")", "23"},
        {"=NETWORKDAYS.INTL(DATE(2024,1,1),DATE(2024,1,31),\"1111111\")", "0"},
        {"=NETWORKDAYS.INTL(DATE(2024,1,1),DATE(2024,1,31),17)", "27"},
        {"=NETWORKDAYS.INTL(DATE(2024,1,1),DATE(2024,1,31),,F1:F4)", "21"},
        {"=NETWORKDAYS.INTL(DATE(2024,1,1),DATE(2024,1,31),8)", "#NUM!"},
        {"=NETWORKDAYS.INTL(DATE(2024,1,1),DATE(2024,1,31),18)", "#NUM!"},
        {"=NETWORKDAYS.INTL(DATE(2024,1,1),DATE(2024,1,31),TRUE)", "#VALUE!"},
        {"=NETWORKDAYS.INTL(DATE(2024,1,1),DATE(2024,1,31),\"00000111\")", "#VALUE!"},
        {"=NETWORKDAYS.INTL(DATE(2024,1,1),DATE(2024,1,31),F10)", "#NUM!"}, // an empty cell
        {"=WORKDAY(DATE(2024,1,5),1)", "45299"},
        {"=WORKDAY(DATE(2024,1,6),0)", "45297"},
        {"=WORKDAY(DATE(2024,1,6),1)", "45299"},
        {"=WORKDAY(DATE(2024,1,8),1,DATE(2024,1,9))", "45301"},
        {"=WORKDAY(DATE(2024,1,8),1,DATE(2024,1,9),DATE(2024,1,10))", "45302"},
        {"=WORKDAY(DATE(2024,1,8),-1,DATE(2024,1,5))", "45295"},
        {"=WORKDAY(DATE(2024,1,1),10,F1:F4)", "45308"},
        {"=WORKDAY(DATE(2024,1,8),1E+300)", "#NUM!"},
        {"=WORKDAY(DATE(2024,1,8))", "#N/A"},
        {"=WORKDAY.INTL(DATE(2024,1,1),5,\"1111110\")", "45326"},
        {"=WORKDAY.INTL(DATE(2024,1,1),-5,\"1111110\")", "45263"},
        {"=WORKDAY.INTL(DATE(2024,1,1),5,\"1111111\")", "#VALUE!"},
        // 1899-12-31 is serial 0, the day before 1900-01-01.
        {"=WORKDAY.INTL(DATE(1900,1,2),-1,\"0000000\")", "1"},
        {"=WORKDAY.INTL(DATE(1900,1,1),-1,\"0000000\")", "0"},
    });
}

// The expected values count time from the date of the first value that is not zero. In the 39000
// row the 100 dated 39448 therefore stays whole, and the 110 paid 365 days later adds 110 / 1.1 =
// 100, which makes 200. A later flow dated before that day gives #NUM!. Fractions of a day are
// dropped from the dates.
TEST_F(AnalysisFunctionTest, DatedCashFlows) {
    // XIRR needs at least one positive and one negative value, since otherwise no rate brings the
    // sum to zero. Dates beyond the last value are ignored, but a value without a date gives
    // #NUM!. Leading zeros do not alter the rate, because moving the reference date scales every
    // term by the same factor.
    CheckAll({
        // Discounting runs from the first date, leading zero values or not.
        {"=XNPV(0.1,{0,100},{39448,39813})", "100"},
        {"=XNPV(0.1,{0,100},{39813,39448})", "100"},
        {"=ROUND(XNPV(0.1,{0,100,110},{39000,39448,39813}),9)", "200"},
        {"=XNPV(0.1,{0,100,110},{39813,39448,39000})", "#NUM!"},
        {"=XNPV(0.1,{-100,110},{39448,39813.9})=XNPV(0.1,{-100,110},{39448,39813})", "TRUE"},
        {"=XNPV(0.1,{0,0},{39448,39813})", "0"},
        {"=XNPV(0.1,{-100,0,110},{39448,39000,39813})", "#NUM!"},
        {"=XNPV(0,{-100,110},{39448,39813})", "#NUM!"},
        {"=XNPV(0.1,{-100,110},{39448})", "#NUM!"},
        {"=XNPV(0.1,{-100,110})", "#VALUE!"},
        {"=ROUND(XIRR({-100,110},{39448,39813}),12)", "0.1"},
        {"=ROUND(XIRR({0,-100,110},{39000,39448,39813}),12)", "0.1"},
        {"=ROUND(XIRR({-100,110},{39448,39813,40000}),12)", "0.1"},
        {"=XIRR({-100,110,5},{39448,39813})", "#NUM!"},
        {"=XIRR({-100},{39448})", "#NUM!"},
        {"=XIRR({100,110},{39448,39813})", "#NUM!"},
        {"=XIRR({-100,0,-110},{39448,39600,39813})", "#NUM!"},
        {"=XIRR({-100,110},{39448,39813},\"x\")", "#VALUE!"},
        {"=XIRR({-100,110},{39448,39813},0.5,1)", "#VALUE!"},
    });
}

// The rate that zeroes the dated net present value, found by scipy's bracketing root finder.
#define KV_XIRR_ROOT(values, dates)                                                                                    \
    "opt.brentq(lambda r: sum(v / (1 + r) ** ((d - " dates "[0]) / 365) for v, d in zip(" values ", " dates ")), "     \
    "-0.99, 10, xtol=1e-15)"

// Here the expected side is a Python expression evaluated with scipy, which gives a result
// independent of the functions under test. The root finder needs the sum to change sign between
// the rates -0.99 and 10, so a new cash flow must have its root inside that bracket.
TEST_F(AnalysisFunctionTest, DatedCashFlowsAgreeWithScipy) {
    // The value and date lists appear twice, once in the formula and once in the expression, and
    // must be kept equal. The third row passes XIRR a negative guess although its rate is
    // positive, as 5500 is repaid for 5000; the bracketing search uses no guess.
    CheckAgainstScipy({
        {"=XIRR({-10000,2750,4250,3250,2750},{39448,39508,39751,39859,39904})",
         KV_XIRR_ROOT("[-10000,2750,4250,3250,2750]", "[39448,39508,39751,39859,39904]")},
        {"=XIRR({-1000,100,200,300},{40000,40400,40800,41500})",
         KV_XIRR_ROOT("[-1000,100,200,300]", "[40000,40400,40800,41500]")},
        {"=XIRR({5000,-2000,-2000,-1500},{43000,43100,43500,44000},-0.05)",
         KV_XIRR_ROOT("[5000,-2000,-2000,-1500]", "[43000,43100,43500,44000]")},
        {"=XNPV(0.07,{-5000,1000,1500,2000,2500},{43000,43031,43200,43650,44100})",
         "sum(v / 1.07 ** ((d - 43000) / 365) for v, d in zip([-5000,1000,1500,2000,2500], "
         "[43000,43031,43200,43650,44100]))"},
    });
}

// Temperatures need an offset as well as a factor: 0 K is -273.15 * 1.8 + 32 = -459.67 F. Prefix
// and unit can share letters, so "mm" must split into the prefix m and the unit m, and "kmmHg"
// into k and mmHg. Units of different kinds, such as m and sec, give #N/A, while a value that is
// not a number gives #VALUE!.
TEST_F(AnalysisFunctionTest, UnitConversion) {
    CheckAll({
        {"=CONVERT(1,\"lbm\",\"kg\")", "0.45359237"},
        {"=CONVERT(100,\"C\",\"F\")", "212"},
        {"=CONVERT(0,\"K\",\"F\")", "-459.67"},
        {"=CONVERT(1,\"mi\",\"km\")", "1.609344"},
        {"=CONVERT(1000,\"mm\",\"m\")", "1"},
        {"=CONVERT(1,\"sg\",\"g\")", "14593.9029372064"},
        {"=CONVERT(1,\"kWh\",\"Wh\")", "1000"},
        {"=CONVERT(1,\"hh\",\"HPh\")", "1"},
        {"=CONVERT(1,\"Pa\",\"p\")", "1"},
        {"=CONVERT(1,\"mmHg\",\"kmmHg\")", "0.001"},
        {"=CONVERT(2,\"gal\",\"l\")", "7.570823568"},
        // Units are case-sensitive; a prefix alone is no unit.
        {"=CONVERT(1,\"LBM\",\"kg\")", "#N/A"},
        {"=CONVERT(1,\"G\",\"g\")", "#N/A"},
        {"=CONVERT(1,\"m\",\"sec\")", "#N/A"},
        {"=CONVERT(1,A1,\"m\")", "#N/A"},
        {"=CONVERT(\"x\",\"m\",\"m\")", "#VALUE!"},
        {"=CONVERT(1,\"m\")", "#VALUE!"},
    });
}

// A user function of the same name never replaces an analysis function.
class TConstantFunction : public TUserDefinedFunction {
public:
    explicit TConstantFunction(std::u16string name) : TUserDefinedFunction(std::move(name)) {}
    // Ignores its arguments. GCD never yields a negative number, so -7 in a result shows that this
    // function ran and not the analysis function.
    TFormulaValue Compute(const TUdfEventArgs &, const std::vector<TFormulaValue> &) override {
        return TFormulaValue::FromNumber(-7);
    }
};

// Registering a second GCD must leave =GCD(12,18) at 6, while MYCONST, added in the same way, must
// give -7. The second check shows that the registration works, so the first cannot pass merely
// because nothing was added.
TEST_F(AnalysisFunctionTest, AnalysisFunctionsComeFirstAndTakeTheirStoredNames) {
    // The workbook receives the function as a unique_ptr and so takes over its ownership; the test
    // keeps no pointer to it.
    Book.AddUserFunction(ufsWorkbook, 0, std::make_unique<TConstantFunction>(u"GCD"));
    Book.AddUserFunction(ufsWorkbook, 0, std::make_unique<TConstantFunction>(u"MYCONST"));
    CheckAll({{"=GCD(12,18)", "6"}, {"=MYCONST()", "-7"}, {"=NOSUCHFUNCTION(1)", "#NAME?"}});
    TExcelFile &file = Book;
    // The lookup by display name ignores case and works without the prefix that the stored name
    // carries.
    TUserFunctionEntry intl = file.FindUserFunctionByDisplayName(u"networkdays.intl");
    // The entry is dereferenced on the next line, so an empty one has to end the test here.
    ASSERT_TRUE(intl);
    EXPECT_EQ(Utf8(intl->Function().StoredName()), "_xlfn.NETWORKDAYS.INTL");
    EXPECT_TRUE(file.FindUserFunctionByStoredName(u"_xlfn.WORKDAY.INTL"));
    // WORKDAY is stored without a prefix, unlike WORKDAY.INTL, and the stored name comes back in
    // capitals whatever case was searched for.
    EXPECT_EQ(Utf8(file.FindUserFunctionByStoredName(u"workday")->Function().StoredName()), "WORKDAY");
}

// Files call analysis functions with the prefix of the newer functions too; each resolves to the
// function without it, and the name is then shown without it.
TEST_F(AnalysisFunctionTest, PrefixedNamesResolveToTheirFunctions) {
    // The prefix is matched without regard to case, and an unknown name behind it still gives
    // #NAME?. NETWORKDAYS.INTL differs from the others in that the prefix is part of its stored
    // name.
    CheckAll({
        {"=_xlfn.WEEKNUM(DATE(2012,3,9))", "10"},
        {"=_xlfn.GCD(12,18)", "6"},
        {"=_XLFN.isodd(3)", "TRUE"},
        {"=_xlfn.NETWORKDAYS.INTL(DATE(2021,1,4),DATE(2021,1,8))", "5"},
        {"=_xlfn.NOSUCHFUNCTION(1)", "#NAME?"},
    });
    TExcelFile &file = Book;
    // These functions are looked up directly as well, without going through a formula. The
    // lower-case entry combines the prefix with a change of case.
    for (const char16_t *name : {u"_xlfn.WEEKNUM", u"_xlfn.CONVERT", u"_xlfn.EOMONTH", u"_xlfn.workday"})
        EXPECT_TRUE(file.FindUserFunctionByStoredName(name)) << Utf8(name);
    // The prefix with nothing behind it names no function.
    EXPECT_FALSE(file.FindUserFunctionByStoredName(u"_xlfn."));
    // Only one prefix is taken off. What is left here, _xlfn.GCD, is not tried again.
    EXPECT_FALSE(file.FindUserFunctionByStoredName(u"_xlfn._xlfn.GCD"));
}

// Every unit of every category against its category's base unit, every prefix letter, and every
// unit that takes a prefix.
TEST_F(AnalysisFunctionTest, UnitTablesPrefixesAndPrefixableUnits) {
    // Factor says how many Base units one Unit makes, for example 60 sec for one mn.
    struct TUnitRow {
        const char *Unit, *Base;
        double Factor;
    };
    // Only units that convert by a plain factor belong in this table. F, fah, K and kel also shift
    // the zero point and are checked separately after the loop. Aliases such as eV and ev have
    // rows of their own, so that neither spelling can be lost unnoticed.
    const TUnitRow units[] = {
        {"g", "g", 1},
        {"u", "g", 1.66053100460465e-24},
        {"sg", "g", 14593.9029372064},
        {"lbm", "g", 453.59237},
        {"ozm", "g", 28.349523125},
        {"m", "m", 1},
        {"ft", "m", 0.3048},
        {"in", "m", 0.0254},
        {"mi", "m", 1609.344},
        {"yd", "m", 0.9144},
        {"Nmi", "m", 1852},
        {"ang", "m", 1e-10},
        {"pica", "m", 0.00423333333333333},
        {"sec", "sec", 1},
        {"mn", "sec", 60},
        {"hr", "sec", 3600},
        {"day", "sec", 86400},
        {"yr", "sec", 31557600},
        {"Pa", "Pa", 1},
        {"p", "Pa", 1},
        {"atm", "Pa", 101325},
        {"at", "Pa", 101325},
        {"mmHg", "Pa", 133.322368421053},
        {"N", "N", 1},
        {"dyn", "N", 1e-05},
        {"dy", "N", 1e-05},
        {"lbf", "N", 4.4482216152605},
        {"J", "J", 1},
        {"e", "J", 1e-07},
        {"c", "J", 4.184},
        {"cal", "J", 4.1868},
        {"eV", "J", 1.60219000146921e-19},
        {"ev", "J", 1.60219000146921e-19},
        {"HPh", "J", 2684519.53769617},
        {"hh", "J", 2684519.53769617},
        {"Wh", "J", 3600},
        {"wh", "J", 3600},
        {"flb", "J", 1.3558179483314},
        {"BTU", "J", 1055.05585262},
        {"btu", "J", 1055.05585262},
        {"HP", "HP", 1},
        {"h", "HP", 1},
        {"W", "HP", 0.00134102208959503},
        {"w", "HP", 0.00134102208959503},
        {"T", "T", 1},
        {"ga", "T", 0.0001},
        {"C", "C", 1},
        {"cel", "C", 1},
        {"tsp", "tsp", 1},
        {"tbs", "tsp", 3},
        {"oz", "tsp", 6},
        {"cup", "tsp", 48},
        {"pt", "tsp", 96},
        {"us_pt", "tsp", 96},
        {"uk_pt", "tsp", 115.291192848466},
        {"qt", "tsp", 192},
        {"gal", "tsp", 768},
        {"l", "tsp", 202.884136211058},
        {"lt", "tsp", 202.884136211058},
    };
    for (const TUnitRow &row : units) {
        std::string formula = std::string("=CONVERT(1,\"") + row.Unit + "\",\"" + row.Base + "\")";
        TFormulaValue v = Eval(formula);
        // An error such as #N/A has no number to divide, so the test ends here and shows the
        // formula with its result.
        ASSERT_TRUE(v.IsNumber()) << formula << " gives " << Utf8(v.ToString());
        // Dividing by the factor makes the tolerance relative. An absolute 1e-13 would let a
        // result of 0 pass for u, whose factor is about 1.66e-24.
        EXPECT_NEAR(v.ToSingle().Number / row.Factor, 1, 1e-13) << formula;
    }
    // These rows exercise the offsets in both directions: (212 - 32) / 1.8 = 100, and 100 + 273.15
    // = 373.15. The long spellings must give the same results as the short ones.
    CheckAll({
        {"=CONVERT(212,\"F\",\"C\")", "100"},
        {"=CONVERT(212,\"fah\",\"cel\")", "100"},
        {"=CONVERT(0,\"kel\",\"C\")", "-273.15"},
        {"=CONVERT(100,\"C\",\"K\")", "373.15"},
    });
    // Case decides the meaning: E is 1e18 but e is 10, P is 1e15 but p is 1e-12, and M is 1e6 but
    // m is 0.001.
    const std::pair<char, double> prefixes[] = {
        {'E', 1e18}, {'P', 1e15}, {'T', 1e12},  {'G', 1e9},  {'M', 1e6},  {'k', 1e3},   {'h', 1e2},   {'e', 10},
        {'d', 0.1},  {'c', 0.01}, {'m', 0.001}, {'u', 1e-6}, {'n', 1e-9}, {'p', 1e-12}, {'f', 1e-15}, {'a', 1e-18}};
    for (auto [letter, factor] : prefixes) {
        // The letter is put before m, so each prefix is tested on the same unit and the result is
        // the prefix's own factor.
        std::string formula = std::string("=CONVERT(1,\"") + letter + "m\",\"m\")";
        TFormulaValue v = Eval(formula);
        ASSERT_TRUE(v.IsNumber()) << formula << " gives " << Utf8(v.ToString());
        EXPECT_NEAR(v.ToSingle().Number / factor, 1, 1e-13) << formula;
    }
    // Capital K is a temperature unit and not a prefix, so only the lower-case k makes a
    // kilometre.
    EXPECT_EQ(Show("=CONVERT(1,\"Km\",\"m\")"), "#N/A");
    for (const char *unit :
         {"J",  "K",  "N",  "T",  "W",  "c",  "e",  "g",   "l",   "m",   "p",   "u",   "w",   "Pa",  "Wh",
          "at", "dy", "eV", "ev", "ga", "lt", "wh", "ang", "atm", "cal", "dyn", "kel", "sec", "mmHg"}) {
        // Converting from the prefixed unit to the plain one cancels the unit's own factor, so
        // each entry must show exactly 1000. This holds for K and kel too, as both sides share the
        // same zero point.
        std::string formula = std::string("=CONVERT(1,\"k") + unit + "\",\"" + unit + "\")";
        EXPECT_EQ(Show(formula), "1000") << formula;
    }
    // Units outside that list take no prefix.
    for (auto [unit, base] : {std::pair{"kft", "m"},
                              {"kmi", "m"},
                              {"khr", "sec"},
                              {"kyr", "sec"},
                              {"kHP", "HP"},
                              {"kC", "C"},
                              {"kF", "C"},
                              {"ktsp", "tsp"},
                              {"kgal", "tsp"},
                              {"klbm", "g"}}) {
        // The k is already part of these names. The target is a valid unit of the same kind, so
        // #N/A can only come from the prefixed name. C and F are refused here, although K and kel
        // take a prefix in the loop above.
        std::string formula = std::string("=CONVERT(1,\"") + unit + "\",\"" + base + "\")";
        EXPECT_EQ(Show(formula), "#N/A") << formula;
    }
}

// Each weekend code marks its days: 1 to 7 two days from Saturday and Sunday on, 11 to 17 one day
// from Sunday on; the text form reads Monday first. The week of 1 January 2024 runs Monday to Sunday.
TEST_F(AnalysisFunctionTest, WeekendCodesMarkTheirDays) {
    // The second string has one character per day from Monday to Sunday, with 1 for a weekend day.
    // Code 2 marks Sunday and Monday, hence "1000001". The last code carries its own quotes,
    // because it is pasted into the formula as a text argument.
    const std::pair<const char *, const char *> codes[] = {
        {"1", "0000011"},  {"2", "1000001"},  {"3", "1100000"},  {"4", "0110000"},  {"5", "0011000"},
        {"6", "0001100"},  {"7", "0000110"},  {"11", "0000001"}, {"12", "1000000"}, {"13", "0100000"},
        {"14", "0010000"}, {"15", "0001000"}, {"16", "0000100"}, {"17", "0000010"}, {"\"1010100\"", "1010100"},
    };
    for (const auto &[code, weekend] : codes) {
        std::string days;
        // Each day is queried as a range of its own, from that date to itself, which gives 0 for a
        // weekend day and 1 for a working day. Because 1 January 2024 is a Monday, the day number
        // matches the position in the string.
        for (int day = 1; day <= 7; ++day) {
            std::string date = "DATE(2024,1," + std::to_string(day) + ")";
            std::string shown = Show("=NETWORKDAYS.INTL(" + date + "," + date + "," + code + ")");
            // Any other result, such as an error, becomes a question mark. The string then keeps
            // its seven places but cannot match, and the failure shows which days went wrong.
            days += shown == "0" ? '1' : shown == "1" ? '0' : '?';
        }
        EXPECT_EQ(days, weekend) << code;
    }
}

} // namespace
