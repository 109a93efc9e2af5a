// User-defined functions in the three scopes, the parameter helpers on the in-memory workbook, and
// linked workbooks: lookup by name, loading through the caller's handler only, set-wide
// recalculation collecting unsupported formulas with their chains.
#include <gtest/gtest.h>

#include <thread>

#include "platform/system/CodePage.h"
#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/formula/workbook/WorkbookSet.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/FormulaSymbols.h"

using namespace sheet;

namespace {

// Sums its numeric parameters, ranges included; reports where it was called from.
class TSumAll : public TUserDefinedFunction {
public:
    using TUserDefinedFunction::TUserDefinedFunction;
    // Notes the calling row first, so it is recorded even when a parameter holds an error, then
    // lets ForEachNumber flatten ranges and arrays into single numbers.
    TFormulaValue Compute(const TUdfEventArgs &args, const std::vector<TFormulaValue> &parameters) override {
        LastRow = args.Row;
        double sum = 0;
        int error = 0;
        // The callback returns true to go on. ForEachNumber returns false once the walk is broken
        // off, and error then holds the code to hand back. With 0 as the last argument an error
        // among the values breaks it off.
        if (!ForEachNumber(
                *this, *args.Workbook, parameters, error,
                [&](int &, double x) {
                    sum += x;
                    return true;
                },
                -1, 0))
            return TFormulaValue::FromError(error);
        return TFormulaValue::FromNumber(sum);
    }
    // Rows count from one, so 0 means that the function has not been called yet.
    int LastRow = 0;
};

// Ignores its parameters and answers a fixed number, so the number tells which of several
// registrations was found.
class TConstant : public TUserDefinedFunction {
public:
    TConstant(std::u16string name, double value) : TUserDefinedFunction(std::move(name)), Value(value) {}
    // Gives the function a stored name that differs from its display name; the constructor above
    // leaves it with one name for both lookups.
    TConstant(std::u16string name, std::u16string stored, double value)
        : TUserDefinedFunction(std::move(name), std::move(stored)), Value(value) {}
    TFormulaValue Compute(const TUdfEventArgs &, const std::vector<TFormulaValue> &) override {
        return TFormulaValue::FromNumber(Value);
    }
    double Value;
};

// Runs f and returns the text of the library's Exception, or "(none)" if nothing was thrown. Other
// exception types pass through and fail the test.
std::u16string Message(const std::function<void()> &f) {
    try {
        f();
    } catch (const Exception &e) {
        return e.Message();
    }
    return u"(none)";
}

// Builds a range parameter from sheet, first row and column, last row and column; a single cell
// repeats its corner, so Ref(1, 2, 1, 2, 1) is A2.
TFormulaValue Ref(int sheet, int row1, int col1, int row2, int col2) {
    return TFormulaValue::FromRange(TAddress::Create(nullptr, sheet, row1, col1),
                                    TAddress::Create(nullptr, sheet, row2, col2), true);
}

class UserFunctionsTest : public ::testing::Test {
protected:
    TMemoryWorkbook Book{1};
    TExcelFile &File() { return Book; }
    // Functions in the workbook scope go with Book, but the global ones are shared and must be
    // taken out after each test.
    void TearDown() override { File().ClearUserFunctions(ufsGlobal); }
};

} // namespace

TEST_F(UserFunctionsTest, WorkbookScopeIsFoundByEitherNameWithoutRegardToCase) {
    File().AddUserFunction(ufsWorkbook, 0, std::make_unique<TConstant>(u"MYFUNC", 7));
    ASSERT_TRUE(File().FindUserFunctionByStoredName(u"myfunc"));
    ASSERT_TRUE(File().FindUserFunctionByDisplayName(u"MyFunc"));
    TUdfEventArgs args(&Book, 1, 1, 1);
    EXPECT_EQ(File().EvaluateUserFunction(u"MYFUNC", args, {}).Number, 7);

    // The name was added to Book's own scope, so another workbook must not find it.
    TMemoryWorkbook other;
    EXPECT_FALSE(static_cast<TExcelFile &>(other).FindUserFunctionByStoredName(u"MYFUNC"));
}

TEST_F(UserFunctionsTest, GlobalScopeServesEveryWorkbookAndTheWorkbookComesFirst) {
    // Added through Book but looked up through the other workbook. The kind 3 is there to be
    // recognised when IsUserFunction hands it back.
    File().AddUserFunction(ufsGlobal, 3, std::make_unique<TConstant>(u"SHARED", 1));
    TMemoryWorkbook other;
    TExcelFile &second = other;
    int kind = -1;
    ASSERT_TRUE(second.IsUserFunction(u"shared", kind));
    EXPECT_EQ(kind, 3);
    EXPECT_TRUE(second.IsUserFunctionName(u"shared"));

    // The same name may stand in both scopes. The second workbook now answers 2 from its own
    // scope, while Book still reaches the global function and answers 1.
    second.AddUserFunction(ufsWorkbook, 0, std::make_unique<TConstant>(u"SHARED", 2));
    TUdfEventArgs args(&other, 1, 1, 1);
    EXPECT_EQ(second.EvaluateUserFunction(u"SHARED", args, {}).Number, 2);
    // The lookup follows the workbook the call is made on, not the one named in args, which is
    // still the other workbook.
    EXPECT_EQ(File().EvaluateUserFunction(u"SHARED", args, {}).Number, 1);

    EXPECT_TRUE(File().RemoveUserFunction(ufsGlobal, u"shared"));
    // A second removal finds nothing and reports that by returning false.
    EXPECT_FALSE(File().RemoveUserFunction(ufsGlobal, u"shared"));
    EXPECT_FALSE(File().IsUserFunction(u"SHARED", kind));
    // A failed lookup also resets the kind, which still held 3 from the search above.
    EXPECT_EQ(kind, 0);
    EXPECT_FALSE(File().IsUserFunctionName(u"SHARED"));
    // A scope number that does not exist is answered with false, not with an exception.
    EXPECT_FALSE(File().RemoveUserFunction(7, u"SHARED"));
}

// A function registered as the workbook's own is called through a workbook name, an add-in one
// through the add-in entry of the reference table.
TEST_F(UserFunctionsTest, CallsGoThroughTheNameTheirRegistrationAsksFor) {
    File().AddUserFunction(ufsWorkbook, udfInternal, std::make_unique<TConstant>(u"INBOOK", 1));
    File().AddUserFunction(ufsWorkbook, udfAddIn, std::make_unique<TConstant>(u"OUTSIDE", 2));
    std::unique_ptr<TParsedTokenList> tokens = ParseFormulaText(&Book, 1, u"=INBOOK(1)+OUTSIDE(2)", 0, 0);
    std::vector<int> ids;
    for (int i = 0; i < tokens->Count(); ++i)
        ids.push_back(tokens->GetItem(i)->GetBaseId());
    // The tokens stand in postfix order: name, argument, call, then the same for the second
    // function, and the plus last. The two calls differ only in how the function is named: 0x23
    // for the workbook name, 0x39 for the add-in entry.
    EXPECT_EQ(ids, (std::vector<int>{0x23, 0x1E, 0x22, 0x39, 0x1E, 0x22, 0x03}));
    // Item 3 is the 0x39 token; its external sheet leads to the add-in entry that holds the
    // function's name.
    EXPECT_EQ(Book.AddInFunctionName(tokens->GetItem(3)->GetExternSheet(), 1), u"OUTSIDE");
}

TEST_F(UserFunctionsTest, DefinedIsAskedOfOneScopeByEitherName) {
    TMemoryWorkbook other;
    TExcelFile &second = other;
    File().AddUserFunction(ufsWorkbook, 0, std::make_unique<TConstant>(u"MINE", u"_xlfn.MINE", 1));
    File().AddUserFunction(ufsGlobal, 0, std::make_unique<TConstant>(u"SHARED", 2));
    // Each row asks one scope only. There is no falling back from the workbook to the global
    // scope, so SHARED is not defined in ufsWorkbook, and the unknown scopes 2 and -1 define
    // nothing.
    struct TRow {
        TExcelFile *Book;
        int Scope;
        const char16_t *Name;
        bool Defined;
    } rows[] = {
        {&File(), ufsWorkbook, u"mine", true},    {&File(), ufsWorkbook, u"_XLFN.mine", true},
        {&File(), ufsGlobal, u"MINE", false},     {&second, ufsWorkbook, u"MINE", false},
        {&File(), ufsGlobal, u"shared", true},    {&second, ufsGlobal, u"SHARED", true},
        {&File(), ufsWorkbook, u"SHARED", false}, {&File(), 2, u"MINE", false},
        {&File(), -1, u"SHARED", false},
    };
    for (const TRow &r : rows)
        EXPECT_EQ(r.Book->IsUserFunctionDefined(r.Scope, r.Name), r.Defined) << Utf16ToUtf8(r.Name) << " " << r.Scope;
    // Empties Book's own scope; the global SHARED is left to TearDown.
    File().ClearUserFunctions(ufsWorkbook);
    EXPECT_FALSE(File().IsUserFunctionDefined(ufsWorkbook, u"MINE"));
}

TEST_F(UserFunctionsTest, UnknownFunctionsGiveNameErrorAndOtherScopesDoNothing) {
    TUdfEventArgs args(&Book, 1, 1, 1);
    // A missing function is an error value that a formula can carry on, not an exception.
    TFormulaValue v = File().EvaluateUserFunction(u"NOSUCH", args, {});
    ASSERT_TRUE(v.IsError());
    EXPECT_EQ(v.AsErrorCode(), ErrName);
    // Adding to a scope that does not exist raises nothing, and the function cannot be found
    // afterwards.
    File().AddUserFunction(2, 0, std::make_unique<TConstant>(u"LOST", 1));
    EXPECT_FALSE(File().FindUserFunctionByStoredName(u"LOST"));
}

TEST_F(UserFunctionsTest, DistinctNamesAnswerOnlyWhereTheyBelong) {
    TCustomFormulaList list;
    // When the two names differ, each answers only its own kind of lookup: the display name is not
    // found as a stored name, nor the other way round.
    list.AddContainer(std::make_shared<TUserDefinedFunctionContainer>(
        1, std::make_unique<TConstant>(u"WORKDAY.INTL", u"_xlfn.WORKDAY.INTL", 1)));
    EXPECT_TRUE(list.FindByDisplayName(u"workday.intl"));
    EXPECT_FALSE(list.FindByDisplayName(u"_xlfn.WORKDAY.INTL"));
    EXPECT_TRUE(list.FindByStoredName(u"_XLFN.workday.intl"));
    EXPECT_FALSE(list.FindByStoredName(u"WORKDAY.INTL"));

    // Refused for its stored name, which matches the first one apart from case, although the
    // display name is new.
    EXPECT_EQ(Message([&] {
                  list.AddContainer(std::make_shared<TUserDefinedFunctionContainer>(
                      0, std::make_unique<TConstant>(u"OTHER", u"_xlfn.workday.intl", 2)));
              }),
              u"Duplicated key in uDictionary");
    // Refused for its display name this time, although the stored name is new.
    EXPECT_EQ(Message([&] {
                  list.AddContainer(std::make_shared<TUserDefinedFunctionContainer>(
                      0, std::make_unique<TConstant>(u"Workday.Intl", u"_xlfn.OTHER", 2)));
              }),
              u"Duplicated key in uDictionary");
    EXPECT_FALSE(list.FindByStoredName(u"_xlfn.OTHER")); // a refused function leaves nothing behind
    EXPECT_EQ(list.Count(), 1);
    // A function whose names are equal does not collide with another's display name.
    list.AddContainer(
        std::make_shared<TUserDefinedFunctionContainer>(0, std::make_unique<TConstant>(u"workday.intl", 3)));
    // Both functions now fit this display name. The one with separate names wins, recognised by
    // its kind 1.
    EXPECT_EQ(list.FindByDisplayName(u"WORKDAY.INTL")->Kind(), 1);

    EXPECT_TRUE(list.RemoveByStoredName(u"_xlfn.WORKDAY.INTL"));
    // With that one gone, the function of equal names answers the display lookup, so the kind is
    // now 0.
    EXPECT_EQ(list.FindByDisplayName(u"WORKDAY.INTL")->Kind(), 0);
    EXPECT_TRUE(list.RemoveByStoredName(u"workday.intl"));
    EXPECT_FALSE(list.FindByDisplayName(u"WORKDAY.INTL"));
    EXPECT_FALSE(list.FindByStoredName(u"_xlfn.WORKDAY.INTL"));
}

TEST_F(UserFunctionsTest, AnalysisFunctionsAreSearchedFirst) {
    // This list belongs to no workbook, so the test has to take its entry out again itself.
    AnalysisFunctionList().AddContainer(std::make_shared<TUserDefinedFunctionContainer>(
        1, std::make_unique<TConstant>(u"KVTEST.INTL", u"_xlfn.KVTEST.INTL", 10)));
    // The single name here equals the stored name of the analysis function, so the same lookup
    // fits both, and the answer shows which was reached first: 10, not 20.
    File().AddUserFunction(ufsWorkbook, 0, std::make_unique<TConstant>(u"_xlfn.KVTEST.INTL", 20));
    TUdfEventArgs args(&Book, 1, 1, 1);
    EXPECT_EQ(File().EvaluateUserFunction(u"_xlfn.KVTEST.INTL", args, {}).Number, 10);
    EXPECT_TRUE(File().FindUserFunctionByDisplayName(u"kvtest.intl"));
    // TearDown clears only the global scope. The checks above are EXPECT, which do not leave the
    // test, so this removal is reached even after one fails.
    AnalysisFunctionList().RemoveByStoredName(u"_xlfn.KVTEST.INTL");
}

TEST_F(UserFunctionsTest, AFunctionInUseSurvivesItsRemovalFromTheSharedList) {
    File().AddUserFunction(ufsGlobal, 0, std::make_unique<TConstant>(u"HELD", 5));
    // The entry shares ownership of the function, so a calculation holding it can finish after the
    // list has let go.
    TUserFunctionEntry held = File().FindUserFunctionByStoredName(u"HELD");
    // Cleared from another thread and joined before the next use: what is tested is the lifetime
    // of the held function, not two threads running at once.
    std::thread remover([&] { File().ClearUserFunctions(ufsGlobal); });
    remover.join();
    TUdfEventArgs args(&Book, 1, 1, 1);
    EXPECT_EQ(held->Function().Compute(args, {}).Number, 5);
    EXPECT_FALSE(File().FindUserFunctionByStoredName(u"HELD"));
}

TEST_F(UserFunctionsTest, FunctionsWalkReferenceParameters) {
    Book.SetNumber(1, 1, 1, 2);
    Book.SetNumber(1, 2, 1, 3);
    auto sum = std::make_unique<TSumAll>(u"SUMALL");
    // Kept to read LastRow later; the workbook owns the function after the move.
    TSumAll *raw = sum.get();
    File().AddUserFunction(ufsWorkbook, 0, std::move(sum));
    TUdfEventArgs args(&Book, 1, 5, 3);
    // The range A1:A2 gives 2 + 3 and the plain parameter adds 10, which makes 15. The lower-case
    // name finds SUMALL as well.
    TFormulaValue v = File().EvaluateUserFunction(u"sumall", args, {Ref(1, 1, 1, 2, 1), TFormulaValue::FromNumber(10)});
    EXPECT_EQ(v.Number, 15);
    EXPECT_EQ(raw->LastRow, 5);
    // Puts an error into A2, which must come out as the function's result with its own code and
    // not as a general #VALUE!.
    Book.SetCell(1, 2, 1, TCellValue::FromError(ErrRef));
    EXPECT_EQ(File().EvaluateUserFunction(u"SUMALL", args, {Ref(1, 1, 1, 2, 1)}).AsErrorCode(), ErrRef);
}

TEST_F(UserFunctionsTest, CheckParametersCountsAndFindsTheFirstError) {
    int error = 0;
    // A count of -1 accepts any number of parameters. The error is set to #N/A even on success, so
    // callers must go by the return value and not by the code.
    EXPECT_TRUE(CheckParameters({}, -1, error));
    EXPECT_EQ(error, ErrNA);
    // One parameter where two are wanted: a wrong count gives #VALUE!.
    EXPECT_FALSE(CheckParameters({TFormulaValue::FromNumber(1)}, 2, error));
    EXPECT_EQ(error, ErrValue);
    EXPECT_FALSE(CheckParameters({TFormulaValue::FromNumber(1)}, 0, error)); // a function of no parameters
    EXPECT_EQ(error, ErrValue);
    // An error inside an array counts like a plain one. The boxed #DIV/0! comes before the #REF!
    // in parameter order, so it is the one reported; the count of 3 fits, so the search for errors
    // is reached.
    TFormulaValue boxed = TFormulaValue::NewArray(1, 1);
    boxed.SetElement(0, 0, TSingleFormulaValue::FromError(ErrDiv0));
    EXPECT_FALSE(CheckParameters({TFormulaValue::FromNumber(1), boxed, TFormulaValue::FromError(ErrRef)}, 3, error));
    EXPECT_EQ(error, ErrDiv0);
}

TEST_F(UserFunctionsTest, ParametersReadCellsNumbersDatesAndTexts) {
    Book.SetNumber(1, 1, 1, 4.5);
    Book.SetText(1, 2, 1, u"12");
    Book.SetCell(1, 3, 1, TCellValue::FromError(ErrNum));
    double x = 0;
    int error = 0;
    EXPECT_TRUE(ParamToNumber(Book, Ref(1, 1, 1, 1, 1), x, error));
    EXPECT_EQ(x, 4.5);
    // A2 holds the text "12", which is converted to a number.
    EXPECT_TRUE(ParamToNumber(Book, Ref(1, 2, 1, 2, 1), x, error));
    EXPECT_EQ(x, 12);
    // An error in the cell is passed on with its own code.
    EXPECT_FALSE(ParamToNumber(Book, Ref(1, 3, 1, 3, 1), x, error));
    EXPECT_EQ(error, ErrNum);
    EXPECT_TRUE(ParamToValue(Book, Ref(1, 1, 1, 2, 1)).IsError()); // more than one cell

    double date = 1;
    // Negative serials are not dates and give #VALUE!.
    EXPECT_FALSE(ParamToDate(Book, TFormulaValue::FromNumber(-1), false, error, date));
    EXPECT_EQ(error, ErrValue);
    EXPECT_TRUE(ParamToDate(Book, TFormulaValue::FromNumber(0.7), true, error, date));
    EXPECT_EQ(date, 1); // serial 0 of the 1900 system

    std::u16string text;
    EXPECT_TRUE(ParamToText(Book, Ref(1, 2, 1, 2, 1), text, error));
    EXPECT_EQ(text, u"12");

    TXls3DRange range;
    EXPECT_TRUE(ParamToRange(Ref(1, 2, 3, 4, 5), range, error));
    EXPECT_EQ(range, TXls3DRange::Create(1, 1, 2, 3, 4, 5));
    // A plain number is no reference, so there is no range to hand out.
    EXPECT_FALSE(ParamToRange(TFormulaValue::FromNumber(1), range, error));
    EXPECT_EQ(error, ErrValue);
    TFormulaValueArray2 array;
    // A single number is not wrapped into an array of one element; only a real array is accepted.
    EXPECT_FALSE(ParamToArray(Book, TFormulaValue::FromNumber(1), array, error));
    EXPECT_TRUE(ParamToArray(Book, TFormulaValue::NewArray(2, 3), array, error));
    // The outer size is the number of rows: 2 of the 2 by 3.
    EXPECT_EQ(array->size(), 2u);
}

TEST_F(UserFunctionsTest, RangeWalksStopAtTheLastUsedRowAndHandZeroForEmptyCells) {
    Book.SetNumber(1, 1, 1, 1);
    Book.SetNumber(1, 3, 1, 3); // A2 empty; rows below 3 unused
    // Never added to a workbook: the walkers take the function object directly.
    TSumAll f(u"F");
    std::vector<double> seen;
    int error = 0;
    // The range asked for is A1:A100, but the walk ends at row 3, the last one used. The empty A2
    // lies before that end and is handed over as 0, which gives 1, 0, 3.
    ASSERT_TRUE(ForEachNumberInRange(f, Book, TXls3DRange::Create(1, 1, 1, 1, 100, 1), error, [&](int &, double x) {
        seen.push_back(x);
        return true;
    }));
    EXPECT_EQ(seen, (std::vector<double>{1, 0, 3}));
    EXPECT_EQ(error, ErrNA);

    // A2 now holds text that is no number, and this breaks off the walk with #VALUE! where the
    // empty cell did not.
    Book.SetText(1, 2, 1, u"x");
    EXPECT_FALSE(ForEachNumberInRange(f, Book, TXls3DRange::Create(1, 1, 1, 1, 3, 1), error,
                                      [](int &, double) { return true; }));
    EXPECT_EQ(error, ErrValue);

    TFormulaValue arr = TFormulaValue::NewArray(1, 2);
    arr.SetElement(0, 0, TSingleFormulaValue::FromNumber(5));
    arr.SetElement(0, 1, TSingleFormulaValue::FromError(ErrNA));
    // With 0 as the last argument the #N/A in the array ends the walk and is reported; with 1,
    // below, the same array passes.
    EXPECT_FALSE(ForEachNumber(
        f, Book, {arr}, error, [](int &, double) { return true; }, -1, 0));
    EXPECT_EQ(error, ErrNA);
    EXPECT_TRUE(ForEachNumber(
        f, Book, {arr}, error, [](int &, double) { return true; }, -1, 1));
    int stops = 0;
    // The callback can end the walk itself by returning false. It is called for the first of the
    // two numbers only, and the error it sets reaches the caller.
    EXPECT_FALSE(ForEachNumber(
        f, Book, {TFormulaValue::FromNumber(1), TFormulaValue::FromNumber(2)}, error,
        [&](int &e, double) {
            e = ErrNum;
            ++stops;
            return false;
        },
        -1, 0));
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(error, ErrNum);
}

TEST(WorkbookSet, MembersAreUniqueAndFoundWithOrWithoutFolder) {
    TMemoryWorkbook a, b; // members outlive the set, which does not own them
    TWorkbookSet set;
    set.AddWorkbook(u"a.xlsx", &a);
    EXPECT_EQ(a.Workspace(), &set);
    // A name can be taken only once in a set, even by a different workbook.
    std::u16string message = Message([&] { set.AddWorkbook(u"a.xlsx", &b); });
    EXPECT_NE(message.find(u"Cannot add ExcelFile \"a.xlsx\""), std::u16string::npos);
    // Message is used here just to catch the refusal: a workbook that is already a member cannot
    // join under a second name, which the count below confirms.
    Message([&] { set.AddWorkbook(u"other.xlsx", &a); });
    EXPECT_EQ(set.Members().size(), 1u);
    set.AddWorkbook(u"b.xlsx", &b);
    TExcelFile &file = a;
    // The member was added without a folder, and a link that gives one still finds it by the file
    // name.
    EXPECT_EQ(file.LinkedWorkbookByName(u"/data/reports/b.xlsx"), &b);
    EXPECT_EQ(file.LinkedWorkbookByName(u"b.xlsx"), &b);
}

TEST(WorkbookSet, NothingIsLoadedWithoutTheCallersHandler) {
    // Declared before the set, so both workbooks are destroyed after it, including the one that
    // joins only later through the handler.
    TMemoryWorkbook a, supplied;
    TWorkbookSet set;
    set.AddWorkbook(u"a.xlsx", &a);
    TExcelFile &file = a;
    // With no handler set, an unknown name gives null and the set does not grow.
    EXPECT_EQ(file.LinkedWorkbookByName(u"/etc/passwd"), nullptr);
    EXPECT_EQ(set.Members().size(), 1u);

    std::vector<std::u16string> asked;
    // This handler notes the request but supplies no workbook, so the lookup still gives null. The
    // name reaches it in full, folder included.
    set.OnLoadLinkedFile = [&](TLoadLinkedFileEventArgs &e) { asked.push_back(e.FileName); };
    EXPECT_EQ(file.LinkedWorkbookByName(u"c:\\x\\missing.xls"), nullptr);
    EXPECT_EQ(asked, (std::vector<std::u16string>{u"c:\\x\\missing.xls"}));
    EXPECT_EQ(set.Members().size(), 1u);

    // Replaces the handler above. The workbook it supplies becomes a member under the requested
    // name, so it is found from then on, and it is flagged for recalculation.
    set.OnLoadLinkedFile = [&](TLoadLinkedFileEventArgs &e) { e.Workbook = &supplied; };
    EXPECT_EQ(file.LinkedWorkbookByName(u"prices.xlsx"), &supplied);
    EXPECT_EQ(set.FindWorkbook(u"prices.xlsx"), &supplied);
    EXPECT_TRUE(supplied.WorkspaceRecalcFlag());
}

TEST(WorkbookSet, RecalculationCollectsUnsupportedFormulasOnceAndClearsTheFlags) {
    TMemoryWorkbook a, b;
    TWorkbookSet set;
    a.SetFileName(u"a.xlsx");
    b.SetFileName(u"b.xlsx");
    set.AddWorkbook(u"a.xlsx", &a);
    set.AddWorkbook(u"b.xlsx", &b);
    a.SetFormula(1, 1, 1, u"=CALL(\"x\",\"y\")");
    a.SetFormula(1, 2, 1, u"=CALL(\"x\",\"y\")");
    // Two unsupported calls in one cell, which are to give a single entry.
    b.SetFormula(1, 1, 1, u"=CALL(\"x\",\"y\")+CALL(\"x\",\"z\")");
    auto list = set.RecalcCollectingUnsupported();
    ASSERT_TRUE(list);
    std::vector<std::pair<std::u16string, int>> seen;
    for (int i = 0; i < list->Count(); ++i)
        seen.push_back({(*list)[i].FileName, (*list)[i].Cell.Row});
    // Entries are kept per cell, not per formula text: A1 and A2 of the first workbook hold the
    // same formula and are both listed, in the order of members and rows.
    EXPECT_EQ(seen, (std::vector<std::pair<std::u16string, int>>{{u"a.xlsx", 1}, {u"a.xlsx", 2}, {u"b.xlsx", 1}}));
    EXPECT_FALSE(a.WorkspaceRecalcFlag());
    EXPECT_FALSE(b.WorkspaceRecalcFlag());
    // The list has gone to the caller, and the workbook keeps none for its next calculation.
    EXPECT_FALSE(a.HasUnsupportedFormulaList());
}

TEST(WorkbookSet, CircularReferencesCarryTheChainOfCellsBeingRead) {
    TMemoryWorkbook a;
    TWorkbookSet set;
    a.SetFileName(u"a.xlsx");
    set.AddWorkbook(u"a.xlsx", &a);
    // The name refers to itself, so the circle lies in the name and not in the cells: A1 reads A2,
    // and A2 reads Loop.
    a.AddNamedFormula(u"Loop", 0, u"=Loop+1");
    a.SetFormula(1, 1, 1, u"=A2");
    a.SetFormula(1, 2, 1, u"=Loop");
    auto list = set.RecalcCollectingUnsupported();
    ASSERT_GE(list->Count(), 1);
    const TUnsupportedFormula &first = (*list)[0];
    EXPECT_EQ(first.Kind, ufCircularReference);
    // The entry names A1, where the calculation began, and its references hold the cell that was
    // being read when the circle closed, A2.
    EXPECT_EQ(first.Cell.Row, 1);
    // An ASSERT, since the lines below index the first reference and must not run on an empty
    // list.
    ASSERT_EQ(first.References.size(), 1u);
    EXPECT_EQ(first.References[0].FileName, u"a.xlsx");
    EXPECT_EQ(first.References[0].Address.Row, 2);
    EXPECT_EQ(a.CalcTrace()->Depth(), 0); // every read popped its cell again
}
