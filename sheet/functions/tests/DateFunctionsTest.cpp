// Date and time functions on the fixture workbook, in both date systems, with a fixed clock.
#include "sheet/functions/DateTokens.h"
#include "sheet/functions/tests/FunctionFixture.h"

using namespace sheet;

namespace {

using DateFunctionsTest = FunctionTest;

// Evaluates date and time formulas and compares the serial numbers, parts and day counts they
// give. Most tests use the workbook's default 1900 system; two switch their workbook to 1904 to
// see the same days renumbered. The clock is set apart from the workbook, so the test that fixes
// it also puts it back.
TEST_F(DateFunctionsTest, DatesAndSerials) {
    // Months and days past their end carry over: month 14 of 2020 is February 2021, and its day 35
    // is 7 March, 44262. Years below 1900 have 1900 added, so 99 means 1999. Serial 60 lies
    // between 28 February (59) and 1 March (61) and reads back as 28 February.
    CheckAll({
        {"=DATE(2020,14,35)", "44262"},
        {"=DATE(2020,0,1)", "43800"},
        {"=DATE(99,1,1)", "36161"},
        {"=YEAR(DATE(1899,1,1))", "3799"},
        {"=YEAR(DATE(1900,1,1))", "1900"},
        {"=DATE(-1,1,1)", "#NUM!"},
        {"=DATE(10000,1,1)", "#NUM!"},
        {"=DATE(9999,13,1)", "#NUM!"},
        {"=DATE(1900,3,1)", "61"},
        {"=DATE(1900,2,28)", "59"},
        {"=DATE(1900,1,1)", "1"},
        {"=DATE(1900,1,0)", "0"},
        {"=DATEVALUE(\"1899/12/31\")", "0"},
        {"=DATEVALUE(\"1900/1/1\")", "1"},
        {"=\"1899/12/31 12:00\"+0", "0.5"},
        {"=\"12:00\"+0", "0.5"},
        {"=DAY(60)", "28"},
        {"=MONTH(60)", "2"},
        {"=DAY(61)", "1"},
        {"=MONTH(61)", "3"},
        {"=YEAR(44262)", "2021"},
        {"=DAY(3000000)", "#N/A"},
        {"=HOUR(0.75)", "18"},
        {"=MINUTE(0.5+1/1440)", "1"},
        {"=SECOND(TIME(1,2,3))", "3"},
        {"=TIME(0,30,1800)=TIME(1,0,0)", "TRUE"},
        {"=TIME(-1,0,0)", "#NUM!"},
        {"=TIME(24,0,0)", "0"},
        {"=TIME(25,0,0)=TIME(1,0,0)", "TRUE"},
        {"=TIME(0,0,60)=TIME(0,1,0)", "TRUE"},
        {"=TIME(0,60,0)=TIME(1,0,0)", "TRUE"},
        {"=TIME(23,59,59)*86400", "86399"},
        {"=TIME(0,0,-1)", "#NUM!"},
        {"=DATEVALUE(\"2021/03/07 10:00\")", "44262"},
        {"=DATEVALUE(\"nonsense\")", "#VALUE!"},
        {"=TIMEVALUE(\"2021/03/07 06:00\")", "0.25"},
        {"=TIMEVALUE(\"10:59\")=TIME(10,59,0)", "TRUE"},
        {"=TIMEVALUE(\"10:60\")=TIME(11,0,0)", "TRUE"}, // beyond the clock: the time reading counts on
        {"=TIMEVALUE(\"10:15:60\")=TIME(10,16,0)", "TRUE"},
        {"=TIMEVALUE(\"30:00\")", "0.25"},
        {"=YEAR(\"2021/03/07\")", "2021"},
    });
}

TEST_F(DateFunctionsTest, The1904System) {
    // Day 0 is now 1 January 1904, which makes serials 1462 smaller: 44262 becomes 42800.
    Book.SetDates1904(true);
    CheckAll({
        {"=DATE(1904,1,1)", "0"},
        {"=YEAR(0)", "1904"},
        {"=DATE(2020,14,35)", "42800"},
        {"=DATEVALUE(\"2021/03/07\")", "42800"},
    });
}

// DATEDIF counts completed units: 15 January 2020 to 14 February 2021 is one day short of 13
// months, so "m" gives 12.
TEST_F(DateFunctionsTest, WeekdaysAndDayCounts) {
    // 44262 (2021-03-07) is a Sunday.
    CheckAll({
        {"=WEEKDAY(44262)", "1"},
        {"=WEEKDAY(44262,2)", "7"},
        {"=WEEKDAY(44262,3)", "6"},
        {"=WEEKDAY(44262,4)", "#NUM!"},
        {"=WEEKDAY(44262,2.5)", "7"},
        {"=WEEKDAY(44263)", "2"},
        {"=DAYS360(DATE(2021,1,31),DATE(2021,2,28))", "28"},
        {"=DAYS360(DATE(2021,2,28),DATE(2021,3,31))", "30"},
        {"=DAYS360(DATE(2021,1,31),DATE(2021,3,31),TRUE)", "60"},
        {"=DAYS360(\"2021/01/01\",\"2021/12/31\")", "360"},
        {"=DAYS360(DATE(2021,3,1),DATE(2021,1,1))", "-60"},
        {"=DAYS360(1,2,\"x\")", "#VALUE!"},
        {"=DATEDIF(DATE(2020,1,15),DATE(2021,2,14),\"M\")", "12"},
        {"=DATEDIF(DATE(2020,1,15),DATE(2021,2,14),\"m\")", "12"},
        {"=DATEDIF(DATE(2020,1,15),DATE(2021,2,15),\"ym\")", "1"},
        {"=DATEDIF(DATE(2020,1,15),DATE(2021,2,14),\"y\")", "1"},
        {"=DATEDIF(DATE(2020,1,15),DATE(2021,2,14),\"d\")", "396"},
        {"=DATEDIF(DATE(2020,1,15),DATE(2021,2,14),\"md\")", "30"},
        {"=DATEDIF(DATE(2020,1,15),DATE(2021,2,14),\"yd\")", "30"},
        {"=DATEDIF(DATE(2021,2,14),DATE(2020,1,15),\"d\")", "#NUM!"},
        {"=DATEDIF(1,2,\"x\")", "#NUM!"},
    });
    // 44000 falls within the first year after the start and 44300 after it, so the array gives 0
    // and 1.
    EXPECT_EQ(Show("=DATEDIF(DATE(2020,1,1),{44000,44300},\"y\")", true), "{(0, 1)}");
}

TEST_F(DateFunctionsTest, NowAndTodayReadTheClock) {
    SetWorksheetClock([] { return 44262.75; });
    EXPECT_EQ(Show("=NOW()"), "44262.75");
    EXPECT_EQ(Show("=TODAY()"), "44262");
    Book.SetDates1904(true);
    // The clock still returns 44262.75, so the conversion to the workbook's date system happens
    // after it is read.
    EXPECT_EQ(Show("=TODAY()"), "42800");
    SetWorksheetClock(nullptr);
    // With the fixed clock gone, NOW changes from run to run and can only be bounded from below.
    // The workbook is still in the 1904 system, where 44262 is 8 March 2025.
    EXPECT_GT(Eval("=NOW()").ToSingle().Number, 44262);
}

// DATEDIF at its edges: the end one day before the start, and an end day that the month of "md"
// or the year of "yd" does not have.
TEST_F(DateFunctionsTest, DateDifEdges) {
    // When the end day is below the start day, "md" places it in the month after the start: 20
    // December to 10 March counts to 10 January, 21 days. From 31 January 2021, day 28 fits
    // February but day 29 does not, hence #NUM!. "yd" does the same with the following year: 29
    // February exists in 2020 but not in 2022.
    CheckAll({
        {"=DATEDIF(DATE(2021,1,2),DATE(2021,1,1),\"d\")", "#NUM!"},
        {"=DATEDIF(DATE(2021,1,1),DATE(2021,1,1),\"d\")", "0"},
        {"=DATEDIF(DATE(2021,1,1)+0.9,DATE(2021,1,1)+0.1,\"d\")", "0"},
        {"=DATEDIF(DATE(2021,1,31),DATE(2021,3,28),\"md\")", "28"},
        {"=DATEDIF(DATE(2021,1,31),DATE(2021,3,29),\"md\")", "#NUM!"},
        {"=DATEDIF(DATE(2020,1,31),DATE(2020,3,29),\"md\")", "29"},
        {"=DATEDIF(DATE(2020,1,31),DATE(2020,3,30),\"md\")", "#NUM!"},
        {"=DATEDIF(DATE(2021,12,20),DATE(2022,3,10),\"md\")", "21"},
        {"=DATEDIF(DATE(2020,1,15),DATE(2020,3,15),\"md\")", "0"},
        {"=DATEDIF(DATE(2021,3,1),DATE(2024,2,29),\"yd\")", "#NUM!"},
        {"=DATEDIF(DATE(2019,3,1),DATE(2024,2,29),\"yd\")", "365"},
    });
}

} // namespace
