// Formula values: storage tags, checked access and its errors, equality and text forms.
#include <gtest/gtest.h>

#include "TestText.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/values/FormulaValue.h"

using namespace sheet;

namespace {

// Returns the message of the library exception that the call raises. The fixed text for no
// exception matches none of the expected messages, so a call that succeeds by mistake fails the
// comparison.
std::u16string ErrorText(const std::function<void()> &f) {
    try {
        f();
    } catch (const Exception &e) {
        return e.Message();
    }
    return u"(none)";
}

// Rows and columns count from 1, so At(1, 1) is A1, while the element indexes of arrays below
// count from 0.
TAddress At(int row, int col) {
    return TAddress::Create(nullptr, 1, row, col);
}

} // namespace

TEST(FormulaValue, BoxedStrings) {
    TFormulaValue v = TFormulaValue::FromString(u"x");
    // A string lies in a box, and Kind gives only the tag of the storage. What the value is has to
    // be asked through ValueKind or the Is methods.
    EXPECT_EQ(v.Kind, TFormulaValue::BoxedTag);
    EXPECT_TRUE(v.IsString());
    EXPECT_EQ(v.AsString(), u"x");
    EXPECT_EQ(ErrorText([&] { v.AsNumber(); }), u"Wrong formula type.");
    EXPECT_EQ(v.ValueKind(), fvStringValue);
    EXPECT_FALSE(v.IsArray());
}

TEST(FormulaValue, ArraysAndTheirErrors) {
    // An array of one element behaves like the element itself and is read without naming a
    // position.
    TFormulaValue one = TFormulaValue::NewArray(1, 1);
    one.SetElement(0, 0, TSingleFormulaValue::FromNumber(5));
    EXPECT_TRUE(one.IsNumber());
    EXPECT_EQ(one.AsNumber(), 5);
    TFormulaValue two = TFormulaValue::NewArray(2, 2);
    // With more than one element there is no single value to return, so the typed accessors raise,
    // whatever the elements hold.
    EXPECT_TRUE(two.IsArray());
    EXPECT_EQ(ErrorText([&] { two.AsNumber(); }), u"Formula value is an array. Expecting simple type.");
    EXPECT_EQ(ErrorText([&] { two.AsString(); }), u"Formula value is an array. Expecting simple type.");
    EXPECT_THROW(two.GetElement(2, 0), ERangeError);
    two.SetElement(1, 1, TSingleFormulaValue::FromBoolean(true));
    // Each row has its own parentheses, and an empty element leaves nothing between the commas.
    // Only the last of the four is set here.
    EXPECT_EQ(two.ToString(), u"{(, ), (, TRUE)}");
    TFormulaValue s = TFormulaValue::NewArray(1, 1);
    s.SetElement(0, 0, TSingleFormulaValue::FromString(u"t"));
    // For an element the message names the kind found and the kind wanted, unlike the short
    // message for a boxed scalar above.
    EXPECT_EQ(ErrorText([&] { s.AsNumber(); }), u"Formula value is of type StringValue and should be of type Number");
    // A null array counts one row and no column, and a dimension other than 0 or 1 is refused even
    // when there is no array.
    EXPECT_EQ(ArrayDimLength(nullptr, 0), 1);
    EXPECT_EQ(ArrayDimLength(nullptr, 1), 0);
    EXPECT_EQ(ErrorText([] { ArrayDimLength(nullptr, 2); }), u"Dimension must be 0 or 1");
    TFormulaValue n = TFormulaValue::FromNumber(3);
    EXPECT_EQ(n.DimLength(0), 1);
    EXPECT_EQ(n.DimLength(1), 1);
    EXPECT_EQ(two.DimLength(1), 2);
    // An array value without rows still counts one row of one column, where a bare array has no column.
    EXPECT_EQ(TFormulaValue::FromArray(nullptr).DimLength(0), 1);
    EXPECT_EQ(TFormulaValue::FromArray(nullptr).DimLength(1), 1);
    // Arrays are shared; a copy is deep.
    TFormulaValueArray2 shared = two.AsArray();
    TFormulaValueArray2 copy = CopyValueArray(shared);
    (*shared)[0][0] = TSingleFormulaValue::FromNumber(9);
    EXPECT_TRUE(two.GetElement(0, 0).IsNumber());
    EXPECT_TRUE((*copy)[0][0].IsEmpty());
    // Setting (0, 0) of a scalar replaces the whole value.
    n.SetElement(0, 0, TSingleFormulaValue::FromString(u"now text"));
    EXPECT_TRUE(n.IsString());
    // A scalar answers every position; outside an array's bounds a write is refused.
    TFormulaValue b = TFormulaValue::FromBoolean(true);
    EXPECT_TRUE(b.GetElement(7, 3).AsBoolean());
    // A scalar is wrapped in a new 1 x 1 array on request, but an empty value has nothing to wrap
    // and gives null, so callers have to check before using it.
    ASSERT_NE(b.AsArray(), nullptr);
    EXPECT_TRUE((*b.AsArray())[0][0].AsBoolean());
    EXPECT_EQ(TFormulaValue::Clear().AsArray(), nullptr);
    EXPECT_THROW(two.SetElement(0, 2, TSingleFormulaValue()), ERangeError);
    // Reading a scalar at any position works, but writing is allowed only at (0, 0).
    EXPECT_THROW(b.SetElement(0, 1, TSingleFormulaValue()), ERangeError);
    EXPECT_EQ(ErrorText([&] { two.DimLength(2); }), u"Dimension must be 0 or 1");
    // A 1 x 1 array element is checked by kind and leaves its value in the number slot.
    TFormulaValue flag = TFormulaValue::NewArray(1, 1);
    flag.SetElement(0, 0, TSingleFormulaValue::FromBoolean(true));
    EXPECT_TRUE(flag.AsBoolean());
    EXPECT_EQ(flag.Number, 1.0);
    EXPECT_EQ(ErrorText([&] { flag.AsDateTime(); }),
              u"Formula value is of type Boolean and should be of type DateTime");
    TSingleFormulaValue half = TSingleFormulaValue::FromError(0);
    // The error code is kept in the number slot, so a fraction can be put there directly. Rounding
    // halves up would give 43.
    half.Number = 42.5; // error codes round half to even
    TFormulaValue err = TFormulaValue::NewArray(1, 1);
    err.SetElement(0, 0, half);
    EXPECT_EQ(err.AsErrorCode(), 42);
    EXPECT_TRUE(err.IsError());
    EXPECT_FALSE(err.IsNumber());
    // Starting from -1 shows that 0 was really written: a missing argument counts as zero, whereas
    // an error value is no number at all.
    double m = -1;
    EXPECT_TRUE(TFormulaValue::MissingArg().TryGetNumber(m, false));
    EXPECT_EQ(m, 0);
    EXPECT_FALSE(TFormulaValue::FromError(7).TryGetNumber(m, false));
}

TEST(FormulaValue, SingleAccessorsRaiseKindMismatch) {
    TSingleFormulaValue e = TSingleFormulaValue::FromError(42);
    EXPECT_EQ(e.AsErrorCode(), 42);
    // The message is checked as well as the type, so the exception is caught by hand; FAIL()
    // covers the case that nothing is raised.
    try {
        e.AsBoolean();
        FAIL();
    } catch (const EZoduVerCoreException &x) {
        EXPECT_EQ(x.Message(), u"Formula value is of type Error and should be of type Boolean");
    }
    // 3e9 is above the 32-bit limit of 2147483647 and raises instead of wrapping round. Within the
    // range the fraction is cut towards zero: -2.7 gives -2, where rounding down would give -3.
    EXPECT_THROW(TSingleFormulaValue::FromNumber(3e9).AsInteger(), ERangeError);
    EXPECT_EQ(TSingleFormulaValue::FromNumber(-2.7).AsInteger(), -2);
    TSingleFormulaValue r = TSingleFormulaValue::FromRange3D(TXls3DRange::Create(1, 3, 1, 1, 2, 2));
    EXPECT_EQ(r.AsRange3D(), TXls3DRange::Create(1, 3, 1, 1, 2, 2));
    EXPECT_EQ(r.ToString(), u"[1:3!A1:B2");
    // Clear changes only what the value is and leaves the old number in its slot, so Number says
    // nothing until the kind has been checked.
    TSingleFormulaValue cleared = TSingleFormulaValue::FromNumber(4);
    cleared.Clear();
    EXPECT_TRUE(cleared.IsEmpty());
    EXPECT_EQ(cleared.Number, 4);
}

TEST(FormulaValue, TextForms) {
    // This test has no fixture to restore the culture, so it goes back to the invariant one
    // itself. The checks after that step, such as the text 2.5 for an average, depend on it.
    ASSERT_TRUE(SetCurrentCulture(u"de-DE"));
    EXPECT_EQ(TSingleFormulaValue::FromNumber(2.5).ToString(), u"2,5");
    EXPECT_EQ(TSingleFormulaValue::FromNumber(2.5).ToInvariantString(), u"2.5");
    EXPECT_EQ(TSingleFormulaValue::FromDateTime(43894.5).ToString(), u"04.03.2020 12:00:00");
    // A date without a fraction is written without a time; the one above carries half a day and
    // shows 12:00:00.
    EXPECT_EQ(TSingleFormulaValue::FromDateTime(43894).ToInvariantString(), u"03/04/2020");
    ASSERT_TRUE(SetCurrentCulture(u""));
    // The average holds a sum and a count and is divided only when read: 10 / 4 = 2.5. A count of
    // zero gives the error text instead of a division.
    EXPECT_EQ(TSingleFormulaValue::FromAverage({10, 4}).ToString(), u"2.5");
    EXPECT_EQ(TSingleFormulaValue::FromAverage({10, 0}).ToString(), u"#DIV/0!");
    // The flag says whether two addresses are the corners of a range or two separate cells. With
    // four addresses and the flag set, they are taken in pairs.
    EXPECT_EQ(TSingleFormulaValue::FromRange(At(1, 1), At(2, 2), true).ToString(), u"A1:B2");
    EXPECT_EQ(TSingleFormulaValue::FromRange(At(1, 1), At(2, 2), false).ToString(), u"A1, B2");
    EXPECT_EQ(TSingleFormulaValue::FromAddresses({At(1, 1), At(2, 2), At(3, 3), At(4, 4)}, true).ToString(),
              u"A1:B2, C3:D4");
    EXPECT_EQ(TFormulaValue::FromBoolean(true).ToString(), u"TRUE");
    EXPECT_EQ(TFormulaValue::FromError(7).ToString(), u"#DIV/0!");
    EXPECT_EQ(TFormulaValue::MissingArg().ToString(), u"");
    // An average becomes an ordinary number and an error becomes its text, so the error kind is
    // lost in the variant. A date has a type of its own and stays distinct from a number.
    EXPECT_EQ(std::get<double>(TSingleFormulaValue::FromAverage({10, 4}).ToVariant()), 2.5);
    EXPECT_EQ(std::get<std::u16string>(TSingleFormulaValue::FromError(42).ToVariant()), u"#N/A");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(TSingleFormulaValue().ToVariant()));
    EXPECT_EQ(std::get<TVariantDate>(TSingleFormulaValue::FromDateTime(2).ToVariant()).Value, 2);
}

TEST(FormulaValue, EqualityAndNumbers) {
    // A value without an array and one with a single empty element mean the same, so they must be
    // equal and both empty.
    TFormulaValue emptyArray = TFormulaValue::FromArray(nullptr);
    TFormulaValue boxedEmpty = TFormulaValue::FromArray(NewValueArray(1, 1));
    EXPECT_TRUE(emptyArray.Equals(boxedEmpty));
    EXPECT_TRUE(emptyArray.IsEmpty());
    // Both are stored as 1 in the number slot, so the kind has to take part in the comparison.
    EXPECT_FALSE(TFormulaValue::FromNumber(1).Equals(TFormulaValue::FromBoolean(true)));
    EXPECT_TRUE(TFormulaValue::FromNumber(1).Equals(TFormulaValue::FromNumber(1)));
    EXPECT_TRUE(TFormulaValue::FromString(u"a").Equals(TFormulaValue::FromString(u"a")));
    EXPECT_FALSE(TFormulaValue::FromString(u"a").Equals(TFormulaValue::FromString(u"A")));
    double n = -1;
    // A text that can be parsed counts as a number and a boolean as 0 or 1, but a date is refused
    // although it is stored as a number.
    EXPECT_TRUE(TFormulaValue::FromString(u"12.5").TryGetNumber(n, false));
    EXPECT_EQ(n, 12.5);
    EXPECT_FALSE(TFormulaValue::FromDateTime(3).TryGetNumber(n, false));
    EXPECT_TRUE(TFormulaValue::Clear().TryGetNumber(n, false));
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(TFormulaValue::FromBoolean(true).TryGetNumber(n, false));
    EXPECT_EQ(n, 1);
    TFormulaValue arr = TFormulaValue::NewArray(1, 1);
    arr.SetElement(0, 0, TSingleFormulaValue::FromNumber(7));
    // The last argument allows the single element of a 1 x 1 array to be used; without it an array
    // is refused even when it holds a number.
    EXPECT_FALSE(arr.TryGetNumber(n, false));
    EXPECT_TRUE(arr.TryGetNumber(n, true));
    EXPECT_EQ(n, 7);
    EXPECT_FALSE(TFormulaValue::FromString(u"abc").TryGetNumber(n, false));
    // Each value is a sum with its count. Add gives 2 + 3 over 1 + 2. CombineProduct multiplies
    // the sums, 2 * 3 = 6, but still adds the counts. If one side has a count of zero, that side
    // comes back unchanged, its sum of 5 included, in either order.
    TAverageValue a{2, 1}, b{3, 2}, none{5, 0};
    EXPECT_EQ(TAverageValue::Add(a, b), (TAverageValue{5, 3}));
    EXPECT_EQ(TAverageValue::CombineProduct(a, b), (TAverageValue{6, 3}));
    EXPECT_EQ(TAverageValue::CombineProduct(none, b), none);
    EXPECT_EQ(TAverageValue::CombineProduct(b, none), none);
    EXPECT_TRUE(TAddress::Clear().IsNull());
}
