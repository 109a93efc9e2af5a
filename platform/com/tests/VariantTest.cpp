// Variant kinds and conversions, including every failure path a caller can reach from outside.
#include "platform/com/Variant.h"
#include "platform/com/AutoObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The tests pin down how TVariant converts, compares, prints and shares its contents. Conversions
// are driven by tables, one of pairs that must succeed and one of pairs that must fail, and each
// loop traces its case so that a failure names the pair. The remaining tests cover the kind chosen
// for a C++ value, the bounds and storage order of TVariantArray, and the reference counts of held
// objects.
struct TConversionCase {
    TVariant From;
    TVarType To;
    TVariant Expected;
};

TEST(Variant, ConvertsBetweenKinds) {
    // Equality includes the kind, so each row checks the resulting kind as well as the value.
    // Currency is held as a count of ten-thousandths: 123456 is 12.3456 and 25000 is 2.5. A date
    // counts days with the time as the fraction, so the .5 in 45000.5 is noon. True becomes -1 as
    // a number, yet any nonzero number such as 7 becomes true.
    const TConversionCase cases[] = {
        {TVariant("42"), TVarType::Int32, TVariant(42)},
        {TVariant(" -7 "), TVarType::Int16, TVariant(std::int16_t{-7})},
        {TVariant("+12"), TVarType::Int64, TVariant(std::int64_t{12})},
        {TVariant("2.5"), TVarType::Int32, TVariant(2)}, // half to even
        {TVariant("3.5"), TVarType::Int32, TVariant(4)},
        {TVariant(-2.5), TVarType::Int32, TVariant(-2)},
        {TVariant(1e3), TVarType::Text, TVariant("1000")},
        {TVariant(0.1), TVarType::Text, TVariant("0.1")},
        {TVariant(1.5f), TVarType::Text, TVariant("1.5")},
        {TVariant(true), TVarType::Int32, TVariant(-1)},
        {TVariant(false), TVarType::Double, TVariant(0.0)},
        {TVariant(true), TVarType::Text, TVariant("True")},
        {TVariant("false"), TVarType::Boolean, TVariant(false)},
        {TVariant("TRUE"), TVarType::Boolean, TVariant(true)},
        {TVariant("0"), TVarType::Boolean, TVariant(false)},
        {TVariant(7), TVarType::Boolean, TVariant(true)},
        {TVariant(), TVarType::Int32, TVariant(0)},
        {TVariant(), TVarType::Text, TVariant("")},
        {TVariant("12.3456"), TVarType::Currency, TVariant::FromCurrency(123456)},
        {TVariant::FromCurrency(-15000), TVarType::Text, TVariant("-1.5")},
        {TVariant::FromCurrency(-5000), TVarType::Text, TVariant("-0.5")},
        {TVariant::FromCurrency(25000), TVarType::Int32, TVariant(2)}, // 2.5 -> 2
        {TVariant::FromCurrency(35000), TVarType::Int32, TVariant(4)},
        {TVariant(3), TVarType::Currency, TVariant::FromCurrency(30000)},
        {TVariant(45000.5), TVarType::Date, TVariant::FromDate(45000.5)},
        {TVariant::FromDate(45000.5), TVarType::Text, TVariant("2023/03/15 12:00:00")},
        {TVariant("2023/03/15 12:00:00"), TVarType::Date, TVariant::FromDate(45000.5)},
        {TVariant::FromDate(45000.5), TVarType::Double, TVariant(45000.5)},
        {TVariant(std::int64_t{1} << 40), TVarType::Double, TVariant(1099511627776.0)},
        {TVariant(5), TVarType::Empty, TVariant()},
        {TVariant(), TVarType::Null, TVariant::Null()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.From.Literal() + " -> " + VarTypeName(c.To));
        EXPECT_EQ(c.From.ConvertTo(c.To), c.Expected);
    }
}

TEST(Variant, RefusesConversionsThatFail) {
    // Text must be a number as a whole, so trailing letters, a double sign, "nan" and "inf" are
    // refused. Numbers must fit the target: 70000 exceeds the Int16 limit of 32767 and 3e9 the
    // Int32 limit of 2147483647. The largest Int64 cannot become Currency, since scaling by 10000
    // overflows. Null converts to neither Int32 nor Text, unlike Empty, which gives 0 and "".
    const std::pair<TVariant, TVarType> cases[] = {
        {TVariant("abc"), TVarType::Int32},
        {TVariant(""), TVarType::Int32},
        {TVariant("12abc"), TVarType::Double},
        {TVariant("+-3"), TVarType::Int32},
        {TVariant("nan"), TVarType::Double},
        {TVariant("inf"), TVarType::Double},
        {TVariant("yes"), TVarType::Boolean},
        {TVariant("2023/13/45"), TVarType::Date},
        {TVariant(70000), TVarType::Int16},
        {TVariant(3e9), TVarType::Int32},
        {TVariant(1e300), TVarType::Int64},
        {TVariant(std::nan("")), TVarType::Int32},
        {TVariant(std::numeric_limits<double>::infinity()), TVarType::Int64},
        {TVariant(1e300), TVarType::Single},
        {TVariant(1e300), TVarType::Currency},
        {TVariant(std::numeric_limits<std::int64_t>::max()), TVarType::Currency},
        {TVariant(1e7), TVarType::Date},
        {TVariant::FromDate(1e300), TVarType::Text},
        {TVariant::FromDate(std::nan("")), TVarType::Text},
        {TVariant::Null(), TVarType::Int32},
        {TVariant::Null(), TVarType::Text},
        {TVariant(TVariantArray{1, 2}), TVarType::Text},
        {TVariant(5), TVarType::Array},
        {TVariant(5), TVarType::Object},
    };
    for (const auto &[from, to] : cases) {
        SCOPED_TRACE(from.Literal() + " -> " + VarTypeName(to));
        TVariant result;
        std::string error;
        // Both ways of converting must agree: TryConvert returns false and fills in the error
        // text, while ConvertTo throws.
        EXPECT_FALSE(from.TryConvert(to, result, error));
        EXPECT_FALSE(error.empty());
        EXPECT_THROW(from.ConvertTo(to), EVariantError);
    }
    try {
        TVariant("abc").AsInt32();
        // This is reached only if nothing was thrown, and without it a conversion that wrongly
        // succeeds would pass unnoticed.
        FAIL();
    } catch (const EVariantError &error) {
        // The exact wording is checked. Text that is not a number and a number that does not fit,
        // as in the next block, have different messages.
        EXPECT_STREQ(error.what(), "cannot convert Text \"abc\" to Int32");
    }
    try {
        TVariant(70000).AsInt16();
        FAIL();
    } catch (const EVariantError &error) {
        EXPECT_STREQ(error.what(), "Int32 70000 is out of range for Int16");
    }
}

TEST(Variant, KeepsKindsOfCppValues) {
    EXPECT_EQ(TVariant(std::int16_t{1}).Type(), TVarType::Int16);
    EXPECT_EQ(TVariant(1).Type(), TVarType::Int32);
    EXPECT_EQ(TVariant(1L).Type(), TVarType::Int64);
    EXPECT_EQ(TVariant(1LL).Type(), TVarType::Int64);
    // Unsigned values take a wider signed kind that holds their full range: unsigned int goes to
    // Int64, and unsigned short, which reaches 65535, to Int32.
    EXPECT_EQ(TVariant(1u).Type(), TVarType::Int64);
    EXPECT_EQ(TVariant(static_cast<unsigned short>(1)).Type(), TVarType::Int32);
    EXPECT_EQ(TVariant(1.0f).Type(), TVarType::Single);
    EXPECT_EQ(TVariant("x").Type(), TVarType::Text);
    EXPECT_EQ(TVariant(std::string_view("x")).Type(), TVarType::Text);
    EXPECT_EQ(TVariant(true).Type(), TVarType::Boolean);
    // The largest unsigned 64-bit value fits no signed kind, so construction throws rather than
    // wrapping to a negative number.
    EXPECT_THROW(TVariant(std::numeric_limits<std::uint64_t>::max()), EVariantError);
    // The smallest Int64 has no positive counterpart, so formatting it by negating first would
    // overflow. The Currency line below has the same limit, with the last four digits as decimals.
    EXPECT_EQ(TVariant(std::numeric_limits<std::int64_t>::min()).AsText(), "-9223372036854775808");
    EXPECT_EQ(TVariant::FromCurrency(std::numeric_limits<std::int64_t>::min()).AsText(), "-922337203685477.5808");
}

TEST(Variant, ComparesByKindAndValue) {
    EXPECT_EQ(TVariant(1), TVariant(1));
    // Equal numbers of different kinds are not equal variants, so callers must convert before
    // comparing across kinds.
    EXPECT_NE(TVariant(1), TVariant(1.0));
    EXPECT_NE(TVariant(), TVariant::Null());
    // NaN differs even from itself, as in ordinary floating-point comparison.
    EXPECT_NE(TVariant(std::nan("")), TVariant(std::nan("")));
    EXPECT_EQ(TVariant(TVariantArray{1, "a"}), TVariant(TVariantArray{1, "a"}));
    EXPECT_NE(TVariant(TVariantArray{1, "a"}), TVariant(TVariantArray{1, "b"}));
}

TEST(Variant, WritesLiterals) {
    EXPECT_EQ(TVariant("a\"b\\\n").Literal(), "\"a\\\"b\\\\\\n\"");
    EXPECT_EQ(TVariant::FromDate(45000.5).Literal(), "#2023/03/15 12:00:00#");
    // A date beyond the calendar is written as its plain number instead of failing, though
    // converting the same value to Text is refused. The failure table relies on this when it
    // traces such a date.
    EXPECT_EQ(TVariant::FromDate(1e300).Literal(), "#1e+300#");
    EXPECT_EQ(TVariant(TVariantArray{1, "x", TVariant()}).Literal(), "[1, \"x\", Empty]");
    EXPECT_EQ(TVariant::Null().Literal(), "Null");
    EXPECT_EQ(TVariant(TAutoPtr<TAutoObject>()).Literal(), "<null object>");
}

TEST(VariantArray, HasBoundsInOneAndTwoDimensions) {
    // With parentheses the arguments are a count and a lower bound, giving indexes 1 to 3. Braces,
    // as in TVariantArray{1, 2}, list the elements themselves and start at index 0.
    TVariantArray list(3, 1);
    EXPECT_EQ(list.Dimensions(), 1);
    EXPECT_EQ(list.Bound(1), (TArrayBound{1, 3}));
    list.At(1) = "first";
    list.At(3) = 3;
    EXPECT_THROW(list.At(0), EVariantError);
    EXPECT_THROW(list.At(4), EVariantError);
    EXPECT_THROW(list.At(1, 1), EVariantError);
    EXPECT_THROW(list.Bound(2), EVariantError);
    // Resizing keeps the lower bound and the existing elements, so the list now runs from 1 to 4
    // and Append adds index 5.
    list.Resize(4);
    list.Append("five");
    EXPECT_EQ(list.Bound(1).High(), 5);
    EXPECT_EQ(list.At(1), TVariant("first"));
    EXPECT_EQ(list.At(5), TVariant("five"));

    // A bound is a lower index and a count: the first index runs 0 to 1 and the second 1 to 3,
    // which makes 2 times 3, or 6, elements. Element (i, j) sits at i + 2 * (j - 1), so (0, 1) is
    // at 0 and (1, 3) at 5.
    TVariantArray grid(TArrayBound{0, 2}, TArrayBound{1, 3});
    EXPECT_EQ(grid.Dimensions(), 2);
    EXPECT_EQ(grid.Size(), 6u);
    grid.At(1, 3) = 13;
    grid.At(0, 1) = 1;
    EXPECT_EQ(grid.Elements().back(), TVariant(13)); // first index runs fastest
    EXPECT_EQ(grid.Elements().front(), TVariant(1));
    EXPECT_THROW(grid.At(2, 1), EVariantError);
    EXPECT_THROW(grid.At(0, 0), EVariantError);
    EXPECT_THROW(grid.At(0), EVariantError);
    EXPECT_THROW(grid.Resize(2), EVariantError);
    EXPECT_THROW(TVariantArray(-1), EVariantError);
    // Two elements starting at the largest Int32 would need an upper bound one past it. The grid
    // below fails on size instead: 2^20 times 2^20 is 2^40 elements.
    EXPECT_THROW(TVariantArray(2, std::numeric_limits<std::int32_t>::max()), EVariantError);
    EXPECT_THROW(TVariantArray(TArrayBound{0, 1 << 20}, TArrayBound{0, 1 << 20}), EVariantError);
}

TEST(VariantArray, CopiesWithTheVariant) {
    TVariant a(TVariantArray{1, 2});
    TVariant b = a;
    // AsArray gives access to the stored array itself, so this write changes b in place; a must
    // keep its 1 because copying the variant copied the elements.
    b.AsArray().At(0) = 9;
    EXPECT_EQ(a.AsArray().At(0), TVariant(1));
    EXPECT_EQ(b.AsArray().At(0), TVariant(9));
    EXPECT_THROW(TVariant(1).AsArray(), EVariantError);
}

// An object with an empty member table is enough here, since only its identity and reference count
// matter.
class TPlainObject : public TAutoObject {
public:
    const TMemberTable &Members() const override {
        static const TMemberTable table("IPlain");
        return table;
    }
};

TEST(Variant, HoldsObjectsByReference) {
    TAutoPtr<TAutoObject> object = MakeAuto<TPlainObject>();
    EXPECT_EQ(object->RefCount(), 1);
    {
        TVariant held(object);
        TVariant copy = held;
        // The local pointer, held and copy each own one reference. Leaving the block must release
        // two of them and bring the count back to 1.
        EXPECT_EQ(object->RefCount(), 3);
        EXPECT_EQ(copy.AsObject(), object);
        EXPECT_EQ(copy, held);
        EXPECT_THROW(copy.AsInt32(), EVariantError);
    }
    EXPECT_EQ(object->RefCount(), 1);
    // Empty and Null both read as a null object pointer rather than throwing.
    EXPECT_FALSE(TVariant().AsObject());
    EXPECT_FALSE(TVariant::Null().AsObject());
}

} // namespace
