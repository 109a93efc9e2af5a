// Cell values: checked access and its message, tolerant conversions, date serials, variants,
// equality and hash, and the sort order, which must be a strict weak order over any values.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "TestText.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/Hash.h"
#include "sheet/model/values/CellValue.h"

using namespace sheet;

namespace {

// Runs cell values through their access, conversion, variant, equality, hash and compare calls and
// checks the results against fixed expected values. This helper turns a raised Exception into its
// message, or "(none)" when nothing is raised, so an expected error can be compared as text. The
// Formula helper below pairs a formula text with an already known result, since nothing here
// calculates. The last test draws random values and checks the compare rules that sorting depends
// on.
std::u16string ErrorText(const std::function<void()> &f) {
    try {
        f();
    } catch (const Exception &e) {
        return e.Message();
    }
    return u"(none)";
}

TCellValue Formula(const char16_t *text, TSingleFormulaValue result) {
    return TCellValue::FromFormula(TFormula::Create(text, std::move(result)));
}

} // namespace

TEST(CellValue, CheckedAccessNamesBothKinds) {
    EXPECT_EQ(ErrorText([] { TCellValue::FromBoolean(true).AsNumber(); }),
              u"The TCellValue contains a Boolean and it can't be automatically converted to Number");
    // AsText does not format a number: the checked reads raise on a different kind, and conversion
    // is left to the To methods.
    EXPECT_EQ(ErrorText([] { TCellValue::FromNumber(1).AsText(); }),
              u"The TCellValue contains a Number and it can't be automatically converted to StringValue");
    // 3e9 is above the 32-bit limit of 2147483647, so the read raises instead of wrapping.
    EXPECT_EQ(ErrorText([] { TCellValue::FromNumber(3e9).AsInteger(); }), u"Range check error");
    // The fraction is cut towards zero; rounding or flooring -2.7 would give -3.
    EXPECT_EQ(TCellValue::FromNumber(-2.7).AsInteger(), -2);
    EXPECT_EQ(TCellValue::FromError(ErrNA).AsError(), ErrNA);
    TFormula f = Formula(u"=A1", TSingleFormulaValue::FromNumber(4)).AsFormula();
    EXPECT_EQ(f.Text, u"=A1");
    EXPECT_EQ(f.Value.Number, 4);
    // A formula keeps its own kind even when its result is a number, so a caller that wants the
    // result must read it through the formula.
    EXPECT_FALSE(Formula(u"=1", TSingleFormulaValue::FromNumber(1)).IsNumber());
}

// Unlike the As reads, these calls raise nothing for a value that does not fit: a number or date
// that cannot be had comes back as 0.
TEST(CellValue, TolerantConversions) {
    EXPECT_EQ(TCellValue::FromText(u"12.5").ToNumber(), 12.5);
    EXPECT_EQ(TCellValue::FromText(u"1,234.5").ToNumber(), 1234.5);
    EXPECT_EQ(TCellValue::FromText(u"abc").ToNumber(), 0);
    // A date is not turned into its serial here, although it holds 45000.
    EXPECT_EQ(TCellValue::FromDateTime(45000).ToNumber(), 0);
    EXPECT_EQ(Formula(u"=2", TSingleFormulaValue::FromNumber(2)).ToNumber(), 2);
    // In the 1900 system serial 59 moves up by one while 60 and 61 stay, so 59 and 60 both give
    // 60. Excel counts a 29 February 1900 that never existed, and the shift makes up for it on the
    // days before.
    EXPECT_EQ(TCellValue::FromNumber(59).ToDateTime(false), 60);
    EXPECT_EQ(TCellValue::FromNumber(61).ToDateTime(false), 61);
    // True selects the 1904 system, whose day 0 lies 1462 days later.
    EXPECT_EQ(TCellValue::FromNumber(0).ToDateTime(true), 1462);
    EXPECT_EQ(TCellValue::FromNumber(60).ToDateTime(false), 60);
    EXPECT_EQ(TCellValue::FromNumber(3000000).ToDateTime(false), 0); // no date of either system
    // The date-time must lie strictly below 2958466 in either date system.
    EXPECT_EQ(TCellValue::FromNumber(2958465.5).ToDateTime(false), 2958465.5);
    EXPECT_EQ(TCellValue::FromNumber(2958466).ToDateTime(false), 0);
    // The limit applies after the 1904 shift: 2957003.5 + 1462 = 2958465.5 still passes, while
    // 2957004 + 1462 = 2958466 does not.
    EXPECT_EQ(TCellValue::FromNumber(2957003.5).ToDateTime(true), 2958465.5);
    EXPECT_EQ(TCellValue::FromNumber(2957004).ToDateTime(true), 0);
    // Thousand separators go only from texts longer than three characters.
    EXPECT_EQ(TCellValue::FromText(u"1,234").ToNumber(), 1234);
    // This text has exactly three characters, so its comma stays, it does not read as a number and
    // the result is 0.
    EXPECT_EQ(TCellValue::FromText(u"1,2").ToNumber(), 0);
    EXPECT_EQ(TCellValue::FromBoolean(true).ToString(), u"TRUE");
    EXPECT_EQ(TCellValue::FromError(ErrDiv0).ToString(), u"#DIV/0!");
    // A formula shows its result, not its text.
    EXPECT_EQ(Formula(u"=1/0", TSingleFormulaValue::FromError(ErrDiv0)).ToString(), u"#DIV/0!");
    EXPECT_EQ(TCellValue::FromNumber(0.5).ToString(), u"0.5");
    TRichString bold{u"ab", {TRTFRun{1, TZvFont::InitDefault()}}};
    EXPECT_EQ(TCellValue::FromRichString(bold).ToRichString(), bold);
    EXPECT_EQ(TCellValue::FromNumber(2).ToRichString().RunCount(), 0);
}

TEST(CellValue, Variants) {
    // A variant date outside the limits is not refused or cut: it becomes a plain number cell.
    EXPECT_TRUE(TCellValue::FromVariant(TVariantDate{3000000}).IsNumber());
    EXPECT_TRUE(TCellValue::FromVariant(TVariantDate{45000}).IsDateTime());
    // Dates lie strictly between the two limits.
    EXPECT_TRUE(TCellValue::FromVariant(TVariantDate{2958465.5}).IsDateTime());
    EXPECT_TRUE(TCellValue::FromVariant(TVariantDate{2958466}).IsNumber());
    // The lower limit is exclusive too: -657434.5 is still a date, -657435 is a number.
    EXPECT_TRUE(TCellValue::FromVariant(TVariantDate{-657434.5}).IsDateTime());
    EXPECT_TRUE(TCellValue::FromVariant(TVariantDate{-657435}).IsNumber());
    EXPECT_TRUE(TCellValue::FromVariant(std::monostate()).IsEmpty());
    EXPECT_EQ(TCellValue::FromVariant(std::u16string(u"x")).AsText(), u"x");
    EXPECT_TRUE(TCellValue::FromVariant(true).AsBoolean());
    // On the way out an error becomes its text and a formula becomes its bare result, so neither
    // comes back as the same kind of cell.
    EXPECT_EQ(std::get<std::u16string>(TCellValue::FromError(ErrNA).ToVariant()), u"#N/A");
    EXPECT_EQ(std::get<double>(Formula(u"=3", TSingleFormulaValue::FromNumber(3)).ToVariant()), 3);
    EXPECT_EQ(TCellValue().ToVariant().index(), 0u);
}

TEST(CellValue, EqualityAndHash) {
    // Two formulas are equal when their texts match exactly, case included; the results 1 and 2
    // play no part.
    EXPECT_EQ(Formula(u"=A1", TSingleFormulaValue::FromNumber(1)), Formula(u"=A1", TSingleFormulaValue::FromNumber(2)));
    EXPECT_NE(Formula(u"=A1", {}), Formula(u"=a1", {}));
    // The kind counts in equality, so the same number 1 as a date is a different value.
    EXPECT_NE(TCellValue::FromNumber(1), TCellValue::FromDateTime(1));
    TRichString plain{u"ab", {}}, runs{u"ab", {TRTFRun{0, TZvFont::InitDefault()}}};
    EXPECT_NE(TCellValue::FromRichString(plain), TCellValue::FromRichString(runs));
    // Formatting runs separate the two in equality but not in the hash. That is allowed: equal
    // values must share a hash, while unequal ones may collide.
    EXPECT_EQ(TCellValue::FromRichString(plain).HashCode(), TCellValue::FromRichString(runs).HashCode());
    EXPECT_EQ(TCellValue().HashCode(), 17);
    EXPECT_EQ(TCellValue::FromBoolean(true).HashCode(), 1);
    EXPECT_EQ(TCellValue::FromError(ErrNA).HashCode(), HashInt64(ErrNA));
    TCellValue reset = TCellValue::FromNumber(3);
    reset.Reset();
    EXPECT_TRUE(reset.IsEmpty());
    // Reset clears the stored number and span as well as the kind, so no old data stays behind in
    // an empty cell.
    EXPECT_EQ(reset.Number, 0);
    EXPECT_EQ(reset.Span.RowCount(), 0);
}

// The expected order is numbers, texts, booleans, errors and then empty cells, which the input
// lists in nearly the reverse order.
TEST(CellValue, AscendingSortOrder) {
    std::vector<TCellValue> values = {TCellValue(),
                                      TCellValue::FromError(ErrNA),
                                      TCellValue::FromBoolean(true),
                                      TCellValue::FromText(u"b"),
                                      TCellValue::FromText(u"A"),
                                      TCellValue::FromNumber(2)};
    std::stable_sort(values.begin(), values.end(),
                     [](const TCellValue &a, const TCellValue &b) { return TCellValue::Compare(a, b) < 0; });
    std::vector<std::u16string> shown;
    for (const TCellValue &v : values)
        shown.push_back(v.ToString());
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"2", u"A", u"b", u"TRUE", u"#N/A", u""}));
    EXPECT_EQ(TCellValue::Compare(TCellValue::FromNumber(1), TCellValue::FromDateTime(2)), -1);
    EXPECT_EQ(TCellValue::Compare(TCellValue::FromDateTime(2), TCellValue::FromNumber(1)), 1);
    // A formula is ordered by its result, so it ties with a plain number of the same value.
    EXPECT_EQ(TCellValue::Compare(Formula(u"=1", TSingleFormulaValue::FromNumber(1)), TCellValue::FromNumber(1)), 0);
}

TEST(CellValue, CompareIsAStrictWeakOrder) {
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937 random(31);
    auto make = [&]() -> TCellValue {
        switch (random() % 8) {
        case 0:
            return TCellValue();
        case 1:
            // The cast comes before the subtraction because the generator's results are unsigned
            // and would wrap below zero. The narrow range of -3 to 3 makes ties frequent.
            return TCellValue::FromNumber(static_cast<int>(random() % 7) - 3);
        case 2:
            return TCellValue::FromDateTime(static_cast<int>(random() % 7) - 3);
        case 3: {
            const char16_t *texts[] = {u"a", u"A", u"b", u"B", u"ab", u"", u"10"};
            return TCellValue::FromText(texts[random() % 7]);
        }
        case 4:
            return TCellValue::FromBoolean(random() % 2);
        case 5: {
            int errors[] = {ErrNull, ErrDiv0, ErrValue, ErrRef, ErrName, ErrNum, ErrNA};
            return TCellValue::FromError(errors[random() % 7]);
        }
        case 6:
            // These results share the range of the plain numbers and dates, so formulas also meet
            // them as equals.
            return Formula(u"=x", TSingleFormulaValue::FromNumber(static_cast<int>(random() % 7) - 3));
        default:
            return Formula(u"=y", TSingleFormulaValue::FromString(random() % 2 ? u"a" : u"B"));
        }
    };
    std::vector<TCellValue> values;
    for (int i = 0; i < 60; ++i)
        values.push_back(make());
    for (const TCellValue &a : values) {
        EXPECT_EQ(TCellValue::Compare(a, a), 0);
        for (const TCellValue &b : values) {
            int ab = TCellValue::Compare(a, b);
            // Swapping the arguments must flip the sign exactly. ASSERT leaves the test at the
            // first failure, where EXPECT could repeat it across 60 * 60 * 60 triples.
            ASSERT_EQ(ab, -TCellValue::Compare(b, a))
                << Utf16ToUtf8(a.ToString()) << " / " << Utf16ToUtf8(b.ToString());
            for (const TCellValue &c : values) {
                int bc = TCellValue::Compare(b, c), ac = TCellValue::Compare(a, c);
                if (ab < 0 && bc < 0) {
                    ASSERT_LT(ac, 0);
                }
                // Ties must carry over as well: if a ties with b and b with c, then a ties with c.
                // This is what a strict weak order asks beyond a partial order.
                if (ab == 0 && bc == 0) {
                    ASSERT_EQ(ac, 0);
                }
            }
        }
    }
    // std::sort has undefined behaviour with an inconsistent comparison, so the pair and triple
    // checks come first.
    std::sort(values.begin(), values.end(),
              [](const TCellValue &a, const TCellValue &b) { return TCellValue::Compare(a, b) < 0; });
    for (std::size_t i = 1; i < values.size(); ++i)
        EXPECT_LE(TCellValue::Compare(values[i - 1], values[i]), 0);
}
