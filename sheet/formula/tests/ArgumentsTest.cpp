// Coercions, rounding and the lookup comparison.
#include <gtest/gtest.h>

#include "sheet/model/core/Limits.h"
#include "sheet/formula/tokens/Arguments.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/model/core/FormulaSymbols.h"

using namespace sheet;

namespace {

// Pins down edge results of the value conversions, rounding, lookup ranking, array broadcasting
// and cell limits that formula functions rely on. Conversions report success through their return
// value and write the result, and for some an error code, into variables that the checks of one
// test share. A check on such a variable therefore depends on the call just before it, so
// inserting or reordering calls can change what it proves. The last tests run tables of cases
// through one loop instead.
TFormulaValue N(double x) {
    return TFormulaValue::FromNumber(x);
}
TFormulaValue S(const char16_t *s) {
    return TFormulaValue::FromString(s);
}

TEST(ArgumentsTest, CountAndIntegerCoercions) {
    int out = 0, err = 0;
    // The fraction is dropped before the upper limit matters: 2147483647.9 still fits an int,
    // while 2147483648 gives ErrNum.
    EXPECT_TRUE(ValueToCount(N(2147483647.9), out, err));
    EXPECT_EQ(out, 2147483647);
    EXPECT_FALSE(ValueToCount(N(2147483648.0), out, err));
    EXPECT_EQ(err, ErrNum);
    // A negative count is refused with ErrValue, not cut to 0, even when only its fraction is
    // below zero.
    EXPECT_FALSE(ValueToCount(N(-0.5), out, err));
    EXPECT_EQ(err, ErrValue);
    EXPECT_FALSE(ValueToCount(S(u""), out, err));
    EXPECT_EQ(err, ErrValue);
    EXPECT_TRUE(ValueToCount(S(u" 12 "), out, err));
    EXPECT_EQ(out, 12);
    // Integers round down, not toward zero: -1.5 becomes -2 and 3.7 becomes 3.
    EXPECT_TRUE(ValueToInt(N(-1.5), out, err));
    EXPECT_EQ(out, -2);
    EXPECT_TRUE(ValueToInt(N(3.7), out, err));
    EXPECT_EQ(out, 3);
    EXPECT_TRUE(ValueToInt(N(-2147483648.0), out, err));
    EXPECT_FALSE(ValueToInt(N(-2147483649.0), out, err));
    EXPECT_EQ(err, ErrNum);
    std::int64_t big = 0;
    // The fraction is what fails here, since 4 passes further down with the same remaining
    // arguments.
    EXPECT_FALSE(ValueToInt64InRange(N(1.5), false, big, err, 10, 0));
    EXPECT_EQ(err, ErrNum);
    // A success reports no error, whatever failed before.
    EXPECT_TRUE(ValueToInt(S(u"7"), out, err));
    EXPECT_EQ(err, NoError);
    // Seeded with an error so that the check after the call passes only if the call itself writes
    // NoError.
    err = ErrNum;
    EXPECT_TRUE(ValueToCount(N(3), out, err));
    EXPECT_EQ(err, NoError);
    err = ErrNum;
    EXPECT_TRUE(ValueToInt64InRange(N(4), false, big, err, 10, 0));
    EXPECT_EQ(err, NoError);
}

TEST(ArgumentsTest, BooleanAndNumberCoercions) {
    bool b = false;
    EXPECT_TRUE(ValueToBoolean(S(u"true"), b) && b);
    EXPECT_TRUE(ValueToBoolean(S(u"True"), b) && b);
    EXPECT_FALSE(ValueToBoolean(S(u"yes"), b));
    EXPECT_FALSE(ValueToBoolean(TFormulaValue(), b));
    // An omitted argument converts to false, whereas the empty value above does not convert at
    // all.
    EXPECT_TRUE(ValueToBoolean(TFormulaValue::MissingArg(), b) && !b);
    double x = 0;
    EXPECT_FALSE(ValueToDoubleLoose(S(u""), x, false));
    EXPECT_TRUE(ValueToDoubleOrBool(TFormulaValue::FromBoolean(true), x, false));
    EXPECT_EQ(x, 1);
    EXPECT_TRUE(ValueToDouble(S(u"1.5"), x, false));
    EXPECT_EQ(x, 1.5);
    // A text that reads only as a date gives its serial number in the workbook's date system.
    EXPECT_TRUE(ValueToDoubleLoose(S(u"2008-01-01"), x, false));
    EXPECT_EQ(x, 39448);
    EXPECT_TRUE(ValueToDoubleLoose(S(u"2008-01-01"), x, true));
    // The same day is 1462 lower than above, the distance between the 1900 and 1904 date systems.
    EXPECT_EQ(x, 37986);
    EXPECT_FALSE(ValueToDoubleLoose(S(u"2008-13-45x"), x, false));
}

TEST(ArgumentsTest, RoundToDigitsRoundsHalfAwayFromZero) {
    // The double nearest 2.675 lies slightly below it, so rounding without a correction would give
    // 2.67.
    EXPECT_EQ(RoundToDigits(2, 2.675), 2.68);
    EXPECT_EQ(RoundToDigits(0, -2.5), -3);
    // Negative digits round left of the decimal point, here to tens, and the tie at 15 goes up to
    // 20.
    EXPECT_EQ(RoundToDigits(-1, 15), 20);
    EXPECT_EQ(PowerOfTen(20), 1e15);
    EXPECT_EQ(PowerOfTen(0), 0);
}

TEST(ArgumentsTest, LookupComparisonOrdersNumbersTextsBooleans) {
    auto cmp = [](const TFormulaValue &a, const TFormulaValue &b) {
        TFormulaValue r;
        CompareLookupValues(a, b, r);
        // 99 lies outside the -1, 0 and 1 of a comparison, so an error cannot pass for an
        // ordering.
        return r.IsError() ? 99 : static_cast<int>(r.ToSingle().Number);
    };
    EXPECT_EQ(cmp(TFormulaValue(), S(u"")), 0);
    EXPECT_EQ(cmp(TFormulaValue(), N(5)), -1);
    EXPECT_EQ(cmp(TFormulaValue::FromBoolean(true), S(u"a")), 1);
    EXPECT_EQ(cmp(S(u"b"), S(u"B")), 0);
    EXPECT_EQ(cmp(N(1), S(u"a")), -1);
    EXPECT_EQ(cmp(TFormulaValue::FromError(ErrNA), N(1)), 99);
    EXPECT_EQ(cmp(N(1), TFormulaValue::FromError(ErrDiv0)), 99);
    EXPECT_EQ(cmp(S(u"a"), N(1)), 1);
    EXPECT_EQ(cmp(S(u"a"), TFormulaValue::FromBoolean(false)), -1);
    EXPECT_EQ(cmp(TFormulaValue::FromBoolean(false), TFormulaValue::FromBoolean(true)), -1);
    EXPECT_EQ(cmp(TFormulaValue::FromBoolean(true), N(7)), 1);
    // An empty value takes the zero of the other's kind.
    EXPECT_EQ(cmp(TFormulaValue(), TFormulaValue::FromBoolean(false)), 0);
    EXPECT_EQ(cmp(N(0), TFormulaValue()), 0);
}

TEST(ArgumentsTest, BroadcastingAndShapes) {
    TFormulaValueArray2 column = NewValueArray(3, 1), row = NewValueArray(1, 2);
    EXPECT_TRUE(ShapesCompatible(column, NewValueArray(1, 1)));
    EXPECT_FALSE(SameShape(column, row));
    (*row)[0][1] = TSingleFormulaValue::FromNumber(7);
    // The array has a single row, so row index 2 reads that row again and finds the 7 stored in
    // its second column.
    EXPECT_EQ(BroadcastElement(row, 2, 1).Number, 7);
    // Only a dimension of length one repeats; column index 5 lies past the two columns and yields
    // an error.
    EXPECT_TRUE(BroadcastElement(row, 0, 5).IsError());
}

// Sheets 1..65531 and the rows and columns of the active limits are cells; one past any edge is not.
TEST(ArgumentsTest, ValidSheetCellEdges) {
    // Read at run time, so the edge cases follow whichever limits are active.
    const int rows = ActiveMaxRowCount(), cols = ActiveMaxColCount();
    struct TCase {
        int Sheet, Row, Col;
        bool Valid;
    };
    const TCase cases[] = {
        {1, 1, 1, true},  {65531, 1, 1, true},   {65532, 1, 1, false},    {0, 1, 1, false},        {1, 0, 1, false},
        {1, 1, 0, false}, {1, rows, cols, true}, {1, rows + 1, 1, false}, {1, 1, cols + 1, false},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(IsValidSheetCell(c.Sheet, c.Row, c.Col), c.Valid) << c.Sheet << " " << c.Row << " " << c.Col;
}

// The correction that lifts a value lying just under a half applies up to 14 digits, not at 15.
TEST(ArgumentsTest, RoundingCorrectionStopsAfterFourteenDigits) {
    // The sixteenth decimal is 4, so the value rounds down to a final 344; lifting that 4 to a
    // half would give 345.
    EXPECT_EQ(RoundToDigits(15, 0.1234567890123444), 0.123456789012344);
    EXPECT_EQ(RoundToDigits(14, 0.123456789012345), 0.12345678901235);
    EXPECT_EQ(RoundToDigits(15, -0.1234567890123444), -0.123456789012344);
}

// Large values keep what the double holds: the lift toward a half never moves them a whole step.
TEST(ArgumentsTest, RoundingLargeValuesKeepsTheirDigits) {
    struct TCase {
        double Digits, Value, Expected;
    };
    // At 4503599627370497 (2^52 + 1) neighbouring doubles are 1 apart, so adding 0.5 before
    // flooring would land on the next integer. In the last case, rounding to thousands aims at
    // 1e19 + 4000, whose nearest double is the input itself.
    const TCase cases[] = {
        {2, 1e16, 1e16},
        {0, 1e17, 1e17},
        {0, 4503599627370497.0, 4503599627370497.0},
        {0, 2500000000000000.5, 2500000000000001.0},
        {0, -2500000000000000.5, -2500000000000001.0},
        {2, 3000000000000.004, 3000000000000.0},
        {2, 3000000000000.006, 3000000000000.01},
        {-3, 1e19 + 4096, 1e19 + 4096},
    };
    // Compared exactly, without a tolerance, because a shift of one step is the very thing these
    // cases must catch.
    for (const TCase &c : cases)
        EXPECT_EQ(RoundToDigits(c.Digits, c.Value), c.Expected) << c.Digits << " " << c.Value;
}

} // namespace
