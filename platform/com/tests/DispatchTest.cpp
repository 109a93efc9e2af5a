// Dispatch through member tables: by name and id, argument checks, conversions, results.
#include "platform/com/AutoObject.h"

#include <gtest/gtest.h>

namespace {

// Tests calls that reach C++ members through a table of names, ids and typed signatures. TSample
// declares such a table, and the tests send variants through it, either with Invoke, which reports
// failure in a TInvokeResult, or with Get, Put and Call, which throw EAutomationError. On the way,
// arguments are counted, filled from defaults and converted to the parameter types before the
// method runs. TDerived extends a base table, TIndexed adds a put that takes an index, and tables
// with contradictory entries must be refused while they are built.
enum TxMode { mdOff = 0, mdOn = 1, mdAuto = 2 };

// Its fields are public so that the tests can compare the state of the object with what dispatch
// reports.
class TSample : public TAutoObject {
public:
    const TMemberTable &Members() const override {
        // Built on the first call and shared by all instances. The braces name the parameters in
        // order, and a pair such as {"b", 10} makes one optional with that default.
        static const TMemberTable table = TMemberTable("ISample")
                                              .Property("Caption", 1, &TSample::GetCaption, &TSample::SetCaption)
                                              .ReadOnly("Count", 2, &TSample::GetCount)
                                              .Field("Mode", 3, &TSample::FMode)
                                              .Method("Add", 4, &TSample::Add, {"a", {"b", 10}})
                                              .Method("Scale", 5, &TSample::Scale, {"value", "factor"})
                                              .Method("Twice", 6, &TSample::Twice, {"value"})
                                              .Method("Fail", 7, &TSample::Fail)
                                              .Method("Echo", 8, &TSample::Echo, {"value"})
                                              .Method("When", 9, &TSample::When, {"date"})
                                              .Method("Reset", DISPID_VALUE, &TSample::Reset)
                                              .Field("Enabled", DISPID_ENABLED, &TSample::FEnabled)
                                              .Method("Sum", 10, &TSample::Sum, {"items"});
        return table;
    }

    std::string FCaption;
    // Add raises this once per call that gets through, so it shows whether a refused call stopped
    // before the method.
    int FCount = 0;
    TxMode FMode = mdOff;
    bool FEnabled = true;

    std::string GetCaption() const { return FCaption; }
    void SetCaption(const std::string &caption) { FCaption = caption; }
    std::int32_t GetCount() const { return FCount; }
    std::int32_t Add(std::int32_t a, std::int32_t b) {
        ++FCount;
        return a + b;
    }
    // The mixed types are deliberate test material: they appear to callers as Double and Single,
    // the latter in the conversion error for factor.
    double Scale(double value, float factor) const { return value * factor; }
    // In/out: the caller's argument comes back doubled.
    bool Twice(double &value) {
        // The change reaches the caller's variant in its converted kind: the text "2.25" comes
        // back as the Double 4.5.
        value *= 2;
        return true;
    }
    void Fail() { throw std::runtime_error("disk on fire"); }
    // With TVariant on both sides no conversion takes place, so kinds such as Null and Currency
    // survive the trip.
    TVariant Echo(const TVariant &value) { return value; }
    // Dates count in days, so adding 1 moves to the same time on the next day.
    TVarDate When(TVarDate date) { return TVarDate{date.Value + 1}; }
    void Reset() { FCount = 0; }
    double Sum(const TVariantArray &items) {
        double sum = 0;
        // Each element is converted on its own, so an array may mix numbers, text and Booleans.
        for (const TVariant &item : items.Elements())
            sum += item.AsDouble();
        return sum;
    }
};

// Takes the arguments by value, so anything written back to them is lost; tests of in/out
// parameters call Invoke with their own vector. A wrong code is reported with the description, and
// the test goes on.
TVariant Call(TAutoObject &object, const std::string &name, std::vector<TVariant> args, HRESULT expected = S_OK) {
    TInvokeResult result = object.Invoke(name, DISPATCH_METHOD, args);
    EXPECT_EQ(result.Code, expected) << result.Description;
    return result.Value;
}

TEST(Dispatch, FindsMembersByNameWithoutCaseAndById) {
    TAutoPtr<TSample> object = MakeAuto<TSample>();
    EXPECT_EQ(object->GetIDOfName("caption"), 1);
    EXPECT_EQ(object->GetIDOfName("ADD"), 4);
    EXPECT_EQ(object->GetIDOfName("Enabled"), DISPID_ENABLED);
    EXPECT_EQ(object->GetIDOfName("Nothing"), DISPID_UNKNOWN);

    std::vector<TDispId> ids;
    // The first name is the member and the rest are its parameters, whose ids are their positions.
    // "B" is the second parameter and "a" the first, hence 4, 1, 0.
    EXPECT_EQ(object->GetIDsOfNames({"Add", "B", "a"}, ids), S_OK);
    EXPECT_EQ(ids, (std::vector<TDispId>{4, 1, 0}));
    // One unknown parameter fails the whole request, yet the ids that were found stay filled in
    // and DISPID_UNKNOWN marks the other.
    EXPECT_EQ(object->GetIDsOfNames({"Add", "c"}, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids, (std::vector<TDispId>{4, DISPID_UNKNOWN}));
    EXPECT_EQ(object->GetIDsOfNames({"Nope"}, ids), DISP_E_UNKNOWNNAME);

    std::vector<TVariant> args{TVariant(2), TVariant(3)};
    TInvokeResult byId = object->Invoke(4, DISPATCH_METHOD, args);
    ASSERT_TRUE(byId.Ok());
    EXPECT_EQ(byId.Value, TVariant(5));
    EXPECT_EQ(object->Invoke(99, DISPATCH_METHOD).Code, DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(object->Invoke("Nope", DISPATCH_METHOD).Code, DISP_E_UNKNOWNNAME);
}

TEST(Dispatch, GetsAndPutsProperties) {
    TAutoPtr<TSample> object = MakeAuto<TSample>();
    object->Put("CAPTION", "Line 1");
    EXPECT_EQ(object->FCaption, "Line 1");
    EXPECT_EQ(object->Get("Caption"), TVariant("Line 1"));
    object->Put("Caption", 12); // converted to the property's kind
    EXPECT_EQ(object->Get("Caption"), TVariant("12"));

    // The text "2" becomes the number 2 and then mdAuto; names of enum values are not understood,
    // as the put of "auto" below shows.
    object->Put("Mode", "2"); // an enum travels as Int32
    EXPECT_EQ(object->FMode, mdAuto);
    EXPECT_EQ(object->Get("Mode"), TVariant(2));
    object->Put("Enabled", TVariant(0));
    EXPECT_FALSE(object->FEnabled);

    // Serves both as the value to put and as a surplus argument for the plain get, which takes
    // none.
    TVariant value(5);
    TInvokeResult readOnly = object->Invoke("Count", DISPATCH_PROPERTYPUT, std::span<TVariant>(&value, 1));
    EXPECT_EQ(readOnly.Code, DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(readOnly.Description, "property Count is read-only");
    EXPECT_EQ(object->Invoke("Caption", DISPATCH_PROPERTYPUT).Code, DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(object->Invoke("Caption", DISPATCH_PROPERTYGET, std::span<TVariant>(&value, 1)).Code,
              DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(object->Invoke("Add", DISPATCH_PROPERTYPUT, std::span<TVariant>(&value, 1)).Code, DISP_E_MEMBERNOTFOUND);
    // Scripting hosts call properties with METHOD | PROPERTYGET.
    EXPECT_EQ(object->Invoke("Caption", DISPATCH_METHOD | DISPATCH_PROPERTYGET).Value, TVariant("12"));
    try {
        // The message names Mode twice because the property's name also stands for its single put
        // argument.
        object->Put("Mode", "auto");
        // Reached only if Put returns normally, which would mean that the failed conversion went
        // unnoticed.
        FAIL();
    } catch (const EAutomationError &error) {
        EXPECT_EQ(error.Code(), DISP_E_TYPEMISMATCH);
        EXPECT_STREQ(error.what(), "Mode: argument 1 (Mode): cannot convert Text \"auto\" to Int32");
    }
}

TEST(Dispatch, ChecksArgumentCountsAndUsesDefaults) {
    TAutoPtr<TSample> object = MakeAuto<TSample>();
    // The missing second argument takes its default of 10, so 1 becomes 11.
    EXPECT_EQ(Call(*object, "Add", {TVariant(1)}), TVariant(11));
    EXPECT_EQ(Call(*object, "Add", {TVariant(1), TVariant(2)}), TVariant(3));

    TInvokeResult none = object->Invoke("Add", DISPATCH_METHOD);
    EXPECT_EQ(none.Code, DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(none.Description, "Add takes 1 to 2 arguments, not 0");
    std::vector<TVariant> three{TVariant(1), TVariant(2), TVariant(3)};
    EXPECT_EQ(object->Invoke("Add", DISPATCH_METHOD, three).Code, DISP_E_BADPARAMCOUNT);
    std::vector<TVariant> one{TVariant(1)};
    TInvokeResult scale = object->Invoke("Scale", DISPATCH_METHOD, one);
    EXPECT_EQ(scale.Description, "Scale takes 2 arguments, not 1");
    EXPECT_EQ(object->FCount, 2); // failed calls never reached the method
}

TEST(Dispatch, ReportsTheArgumentThatDoesNotConvert) {
    TAutoPtr<TSample> object = MakeAuto<TSample>();
    // "1.5" converts to a number, so the error has to point at the second argument. ArgError
    // counts from 0 and gives 1, while the description counts from 1 and says argument 2.
    std::vector<TVariant> args{TVariant("1.5"), TVariant("abc")};
    TInvokeResult result = object->Invoke("Scale", DISPATCH_METHOD, args);
    EXPECT_EQ(result.Code, DISP_E_TYPEMISMATCH);
    EXPECT_EQ(result.ArgError, 1);
    EXPECT_EQ(result.Description, "Scale: argument 2 (factor): cannot convert Text \"abc\" to Single");
    EXPECT_EQ(result.Source, "ISample");

    // 1e12 is beyond the Int32 maximum of 2147483647, and must be refused rather than wrapped or
    // cut off.
    std::vector<TVariant> overflow{TVariant(1e12)};
    result = object->Invoke("Add", DISPATCH_METHOD, overflow);
    EXPECT_EQ(result.Code, DISP_E_TYPEMISMATCH);
    EXPECT_EQ(result.ArgError, 0);

    std::vector<TVariant> notArray{TVariant(3)};
    EXPECT_EQ(object->Invoke("Sum", DISPATCH_METHOD, notArray).Code, DISP_E_TYPEMISMATCH);
    // True counts as -1 in automation, so the sum is 1 + 2.5 - 1 = 2.5.
    EXPECT_EQ(Call(*object, "Sum", {TVariant(TVariantArray{1, "2.5", true})}), TVariant(2.5));
    EXPECT_EQ(Call(*object, "Scale", {TVariant("1.5"), TVariant(2)}), TVariant(3.0));
}

TEST(Dispatch, PassesKindsThrough) {
    TAutoPtr<TSample> object = MakeAuto<TSample>();
    EXPECT_EQ(Call(*object, "Echo", {TVariant::Null()}), TVariant::Null());
    EXPECT_EQ(Call(*object, "Echo", {TVariant::FromCurrency(5)}), TVariant::FromCurrency(5));
    // Noon on 15 March 2023 is day 45000.5, and When adds one day.
    EXPECT_EQ(Call(*object, "When", {TVariant("2023/03/15 12:00:00")}), TVariant::FromDate(45001.5));
    // A failed call leaves the result value empty, which is what the helper then returns.
    EXPECT_EQ(Call(*object, "When", {TVariant("someday")}, DISP_E_TYPEMISMATCH), TVariant());

    // Kept in a named vector because the converted and doubled value is read back from it after
    // the call.
    std::vector<TVariant> inOut{TVariant("2.25")};
    TInvokeResult result = object->Invoke("Twice", DISPATCH_METHOD, inOut);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.Value, TVariant(true));
    EXPECT_EQ(inOut[0], TVariant(4.5));

    // Set directly to a value other than 0, so that the effect of Reset can be seen. As Reset
    // returns void, the result is an empty variant.
    object->FCount = 3;
    EXPECT_EQ(Call(*object, "Reset", {}), TVariant());
    EXPECT_EQ(object->FCount, 0);
}

TEST(Dispatch, TurnsExceptionsIntoErrorResults) {
    TAutoPtr<TSample> object = MakeAuto<TSample>();
    TInvokeResult result = object->Invoke("Fail", DISPATCH_METHOD);
    EXPECT_EQ(result.Code, DISP_E_EXCEPTION);
    EXPECT_EQ(result.Description, "disk on fire");
    EXPECT_EQ(result.Source, "ISample");
    try {
        // The same failure as above, but Call throws it with the code and text that Invoke returns
        // in its result.
        object->Call("Fail");
        FAIL();
    } catch (const EAutomationError &error) {
        EXPECT_EQ(error.Code(), DISP_E_EXCEPTION);
        EXPECT_STREQ(error.what(), "disk on fire");
    }
    EXPECT_EQ(object->Call("Add", 4, "5"), TVariant(9));
}

TEST(Dispatch, ListsSignatures) {
    TAutoPtr<TSample> object = MakeAuto<TSample>();
    const TMemberTable &table = object->Members();
    // Square brackets mark an optional parameter with its default, "&" marks one that is written
    // back, and a void method shows no result type.
    EXPECT_EQ(table.Find("Add")->Signature(), "Add(a: Int32, [b: Int32 = 10]): Int32");
    EXPECT_EQ(table.Find("Twice")->Signature(), "Twice(value: Double&): Boolean");
    EXPECT_EQ(table.Find("Caption")->Signature(), "Caption: Text (get/put)");
    EXPECT_EQ(table.Find("Count")->Signature(), "Count: Int32 (get)");
    EXPECT_EQ(table.Find("Echo")->Signature(), "Echo(value: Variant): Variant");
    EXPECT_EQ(table.Find("Fail")->Signature(), "Fail()");
}

// The checks run while a table is being built, so a wrong declaration throws std::logic_error at
// the first use of Members and not at some later call.
TEST(Dispatch, RefusesBadTables) {
    auto duplicateName = [] {
        // Names are looked up without regard to case, so "Add" and "add" would be the same member.
        return TMemberTable("IBad").Method("Add", 1, &TSample::Reset).Method("add", 2, &TSample::Reset);
    };
    EXPECT_THROW(duplicateName(), std::logic_error);
    auto duplicateId = [] {
        return TMemberTable("IBad").Method("One", 1, &TSample::Reset).Method("Two", 1, &TSample::Reset);
    };
    EXPECT_THROW(duplicateId(), std::logic_error);
    auto requiredAfterOptional = [] {
        // Arguments are matched by position, so leaving out the first while giving the second
        // would be impossible.
        return TMemberTable("IBad").Method("Scale", 1, &TSample::Scale, {{"value", 1.0}, "factor"});
    };
    EXPECT_THROW(requiredAfterOptional(), std::logic_error);
    // The default "x" cannot become the Single that the second parameter needs, and this is found
    // without any call being made.
    auto badDefault = [] { return TMemberTable("IBad").Method("Scale", 1, &TSample::Scale, {"v", {"f", "x"}}); };
    EXPECT_THROW(badDefault(), std::logic_error);
    auto tooManyNames = [] { return TMemberTable("IBad").Method("Scale", 1, &TSample::Scale, {"a", "b", "c"}); };
    EXPECT_THROW(tooManyNames(), std::logic_error);
}

// Adds one member to those of its base, with an id that the base table does not use.
class TDerived : public TSample {
public:
    const TMemberTable &Members() const override {
        // The qualified call reads the base table. Without TSample:: it would enter this same
        // function again while its static table is still being initialised.
        static const TMemberTable table =
            TMemberTable("IDerived").Inherit(TSample::Members()).Method("Extra", 100, &TDerived::Extra);
        return table;
    }

private:
    // Uses the base's counter to show that inherited and new members work on the same object:
    // after one Add it gives 1001.
    std::int32_t Extra() { return FCount + 1000; }
};

TEST(Dispatch, InheritsBaseMembers) {
    TAutoPtr<TDerived> object = MakeAuto<TDerived>();
    EXPECT_EQ(object->Call("Add", 1, 2), TVariant(3));
    EXPECT_EQ(object->Call("Extra"), TVariant(1001));
    EXPECT_EQ(object->Members().InterfaceName(), "IDerived");
}

// Pairs a method that reads an item with a put under the same name, as scripts expect of a
// property with an index.
class TIndexed : public TAutoObject {
public:
    const TMemberTable &Members() const override {
        // PutWith attaches to a member that is already in the table, so it must follow the Method
        // of that name; on its own it throws std::logic_error.
        static const TMemberTable table = TMemberTable("IIndexed")
                                              .Method("Item", 1, &TIndexed::GetItem, {"index"})
                                              .PutWith("Item", &TIndexed::SetItem);
        return table;
    }

    std::string GetItem(std::int32_t index) { return FItems[static_cast<size_t>(index)]; }
    void SetItem(std::int32_t index, std::string value) { FItems[static_cast<size_t>(index)] = std::move(value); }
    std::string FItems[2];
};

TEST(Dispatch, PutsParameterisedProperties) {
    TAutoPtr<TIndexed> object = MakeAuto<TIndexed>();
    // The index comes first and the new value last, so this stores "b" in the second item.
    std::vector<TVariant> put{TVariant(1), TVariant("b")};
    EXPECT_EQ(object->Invoke("Item", DISPATCH_PROPERTYPUT, put).Code, S_OK);
    EXPECT_EQ(Call(*object, "Item", {TVariant(1)}), TVariant("b"));
    // A lone argument can only be the index, so the value is missing and SetItem is not called.
    std::vector<TVariant> missingValue{TVariant(1)};
    EXPECT_EQ(object->Invoke("Item", DISPATCH_PROPERTYPUT, missingValue).Code, DISP_E_BADPARAMCOUNT);
    auto putWithoutMethod = [] { return TMemberTable("IBad").PutWith("Item", &TIndexed::SetItem); };
    EXPECT_THROW(putWithoutMethod(), std::logic_error);
}

} // namespace
