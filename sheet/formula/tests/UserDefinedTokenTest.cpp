// Calls of user-defined functions from formulas: what the function receives (references stay
// references, arrays stay arrays, the calling cell), what its result turns into, the scopes it is
// found in, and the active sheet it leaves behind.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/system/CodePage.h"
#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/formula/convert/FormulaToText.h"
#include "sheet/formula/functions/FunctionFactory.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/formula/tests/TokenDump.h"
#include "sheet/formula/tokens/UserDefinedToken.h"
#include "sheet/model/core/FormulaSymbols.h"

using namespace sheet;

namespace {

// Reduces a value to text the tests can compare. An array gives just its size, a reference lists
// its addresses as sheet:row,col, and anything else gives its own text. References are never read
// here, so a reference that had been turned into a value would show up as that value.
std::string Describe(const TFormulaValue &v) {
    if (v.IsArray())
        return "array " + std::to_string(v.DimLength(0)) + "x" + std::to_string(v.DimLength(1));
    if (v.IsCellRange() || v.IsCellAddress()) {
        // A range gives its two corners: A1:B2 becomes "ref 1:1,1 1:2,2". The cases below expect
        // two equal corners for a lone A1 as well.
        std::vector<TAddress> a = v.IsCellAddress() ? v.AsAddresses() : v.AsRangeAddresses();
        std::string text = "ref";
        for (const TAddress &x : a)
            text += " " + std::to_string(x.Sheet) + ":" + std::to_string(x.Row) + "," + std::to_string(x.Col);
        return text;
    }
    return Utf8(v.ToString());
}

// Lists what it was given; the result is the text of that list.
class TRecorder : public TUserDefinedFunction {
public:
    using TUserDefinedFunction::TUserDefinedFunction;
    // Builds "@sheet:row,col" for the calling cell and adds one bracketed description for each
    // parameter, so =Rec(7) in C5 of the first sheet gives "@1:5,3 [7]".
    TFormulaValue Compute(const TUdfEventArgs &args, const std::vector<TFormulaValue> &parameters) override {
        std::string text = "@" + std::to_string(args.Sheet) + ":" + std::to_string(args.Row) + "," +
                           std::to_string(args.Col);
        for (const TFormulaValue &p : parameters)
            text += " [" + Describe(p) + "]";
        // Overwritten on each call. In =Rec(Rec(7)) the inner call must finish first to supply the
        // parameter, so the outer call's text is the one that stays.
        Seen = text;
        return TFormulaValue::FromString(Utf8ToUtf16(text));
    }
    std::string Seen;
};

// Gives back its first parameter as it arrived.
class TEcho : public TUserDefinedFunction {
public:
    using TUserDefinedFunction::TUserDefinedFunction;
    TFormulaValue Compute(const TUdfEventArgs &, const std::vector<TFormulaValue> &parameters) override {
        // The empty check must come first, since indexing an empty vector is undefined; =Mirror()
        // takes this path and gives #VALUE!.
        return parameters.empty() ? TFormulaValue::FromError(ErrValue) : parameters[0];
    }
};

// Switches to the last sheet, then fails or answers.
class TSheetSwitcher : public TUserDefinedFunction {
public:
    TSheetSwitcher(std::u16string name, bool raise) : TUserDefinedFunction(std::move(name)), Raise(raise) {}
    TFormulaValue Compute(const TUdfEventArgs &args, const std::vector<TFormulaValue> &) override {
        // Recorded before the switch and the throw, so the failing variant leaves its evidence
        // too.
        StateSeen = args.Workbook->TopCalcState();
        // Sheets count from one, so the sheet count is also the number of the last sheet.
        args.Workbook->SetActiveSheet(args.Workbook->SheetCount());
        // Thrown after the switch, so the caller has a changed active sheet to put back on the
        // exception path.
        if (Raise)
            throw std::runtime_error("failed inside the function");
        // Answers with the sheet active at this point, which proves that the switch took effect
        // during the call.
        return TFormulaValue::FromNumber(args.Workbook->ActiveSheet());
    }
    bool Raise;
    // Static, so the test can read it without a pointer to the registered instance. All instances
    // share it, so the test resets it before each call.
    static inline TCalcState *StateSeen = nullptr; // the calculation on the workbook's stack during the call
};

class UserDefinedTokenTest : public ::testing::Test {
protected:
    TMemoryWorkbook Book{2};
    // Not owned: it points into the function handed to the workbook in SetUp and is valid only
    // while that registration lasts.
    TRecorder *Recorder = nullptr;

    // Fills A1 with 1, A2 with 2 and Sheet2!D3 with "far", and names A1:A2 as Pair; the expected
    // texts below rest on these values.
    void SetUp() override {
        Book.SetNumber(1, 1, 1, 1);
        Book.SetNumber(1, 2, 1, 2);
        Book.SetText(2, 3, 4, u"far");
        Book.AddNamedFormula(u"Pair", 0, u"=Sheet1!$A$1:$A$2");
        // Makes the names known to the workbook, which is separate from adding a function to run.
        // Nobody never gets one, and Everywhere gets one only in the scope test.
        for (const char16_t *name : {u"Rec", u"Mirror", u"HopSheet", u"HopAndFail", u"Nobody", u"Everywhere"})
            Book.RegisterUserFunction(name);
        auto recorder = std::make_unique<TRecorder>(u"Rec");
        // The pointer has to be taken before the move below empties the unique_ptr.
        Recorder = recorder.get();
        File().AddUserFunction(ufsWorkbook, 0, std::move(recorder));
        File().AddUserFunction(ufsWorkbook, 0, std::make_unique<TEcho>(u"Mirror"));
        File().AddUserFunction(ufsWorkbook, 0, std::make_unique<TSheetSwitcher>(u"HopSheet", false));
        File().AddUserFunction(ufsWorkbook, 0, std::make_unique<TSheetSwitcher>(u"HopAndFail", true));
    }
    // The global scope is shared by all workbooks and outlives Book, so a function left there
    // would be found by later tests.
    void TearDown() override { File().ClearUserFunctions(ufsGlobal); }
    TExcelFile &File() { return Book; }
    // Evaluates as if the formula stood in C5 of the first sheet unless told otherwise, hence the
    // "@1:5,3" in the expected texts.
    std::string Eval(const std::u16string &text, int sheet = 1, int row = 5, int col = 3) {
        return Utf8(Book.Evaluate(text, sheet, row, col).ToString());
    }
};

} // namespace

TEST_F(UserDefinedTokenTest, ParametersArriveAsTheyWereWritten) {
    // Only operands written as references arrive as references: the name Pair does, while A1+A2 is
    // calculated first and arrives as 3. An error is a parameter like any other, so 1/0 does not
    // keep the function from being called.
    const std::pair<const char16_t *, const char *> cases[] = {
        {u"=Rec()", "@1:5,3"},
        {u"=Rec(A1:B2)", "@1:5,3 [ref 1:1,1 1:2,2]"},
        {u"=Rec(A1)", "@1:5,3 [ref 1:1,1 1:1,1]"},
        {u"=Rec(Sheet2!D3)", "@1:5,3 [ref 2:3,4 2:3,4]"},
        {u"=Rec(Pair)", "@1:5,3 [ref 1:1,1 1:2,1]"},
        {u"=Rec({1,2})", "@1:5,3 [array 1x2]"},
        {u"=Rec(1,\"x\",TRUE)", "@1:5,3 [1] [x] [TRUE]"},
        {u"=Rec(1/0,2)", "@1:5,3 [#DIV/0!] [2]"},
        {u"=Rec(Rec(7))", "@1:5,3 [@1:5,3 [7]]"},
        {u"=Rec(A1+A2)", "@1:5,3 [3]"},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(Utf8(text));
        // The result is dropped, as only what the function saw matters. The expected texts all
        // differ, so text left over from the case before cannot pass.
        Eval(text);
        EXPECT_EQ(Recorder->Seen, expected);
    }
}

TEST_F(UserDefinedTokenTest, TheCallingCellComesWithOneBasedRowAndColumn) {
    Eval(u"=Rec()", 2, 40, 7);
    EXPECT_EQ(Recorder->Seen, "@2:40,7");
    // A shared formula or a conditional format calculated away from where it stands: its offsets count.
    auto tokens = ParseFormulaText(&Book, 1, u"=Rec()");
    // The position 9 and 4 is moved by the offsets 3 and 2, and the one-based count adds one: 9 +
    // 3 + 1 = 13 and 4 + 2 + 1 = 7.
    TWorkbookInfo info(&Book, 1, 9, 4, 1, 1, 3, 2, false);
    TCalcState state;
    TFormulaValue v;
    // Evaluates the tokens directly, because Eval has no way to pass offsets.
    tokens->EvalFormula(&info, &state, v, 0);
    EXPECT_EQ(Recorder->Seen, "@1:13,7");
}

TEST_F(UserDefinedTokenTest, ResultsBecomeCalculationValues) {
    const std::pair<const char16_t *, const char *> cases[] = {
        {u"=Mirror(A2)", "2"},            // a one-cell reference gives the cell's value
        {u"=Mirror(Sheet2!D3)", "far"},   // also on another sheet
        {u"=Mirror(A1:A2)", "#VALUE!"},   // a larger one does not
        {u"=Mirror(A1:B1)", "#VALUE!"},
        {u"=Mirror(Pair)", "#VALUE!"},
        {u"=Mirror(5)*2", "10"},
        {u"=Mirror(A2)+Mirror(A1)", "3"},
        {u"=SUM(Mirror(A1),10)", "11"},
        {u"=Mirror()", "#VALUE!"},        // the function's own error
        {u"=Mirror(#N/A)", "#N/A"},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(Utf8(text));
        EXPECT_EQ(Eval(text), expected);
    }
}

TEST_F(UserDefinedTokenTest, ScopesDecideWhatIsFound) {
    // The name parses, but no scope holds a function for it, so the call ends in #NAME? at
    // calculation.
    EXPECT_EQ(Eval(u"=Nobody(1)"), "#NAME?");
    File().AddUserFunction(ufsGlobal, 0, std::make_unique<TEcho>(u"Everywhere"));
    EXPECT_EQ(Eval(u"=Everywhere(4)"), "4");
    // A second workbook with the same names registered: it reaches Everywhere through the global
    // scope.
    TMemoryWorkbook other{1};
    other.RegisterUserFunction(u"Everywhere");
    other.RegisterUserFunction(u"Mirror");
    EXPECT_EQ(Utf8(other.Evaluate(u"=Everywhere(6)", 1, 1, 1).ToString()), "6");
    EXPECT_EQ(Utf8(other.Evaluate(u"=Mirror(6)", 1, 1, 1).ToString()), "#NAME?"); // that one is Book's own
}

TEST_F(UserDefinedTokenTest, TheActiveSheetAndTheCalculationComeBackAlsoWhenTheFunctionRaises) {
    // Starts away from the last sheet; otherwise the switch to sheet 2 would change nothing and
    // the check after the call would prove nothing.
    Book.SetActiveSheet(1);
    // The exception does not leave the evaluation: the formula answers #N/A instead.
    const std::pair<const char16_t *, const char *> calls[] = {{u"=HopSheet()", "2"}, {u"=HopAndFail()", "#N/A"}};
    for (const auto &[call, answer] : calls) {
        TSheetSwitcher::StateSeen = nullptr;
        EXPECT_EQ(Eval(call), answer); // HopSheet did switch while it ran
        EXPECT_EQ(Book.ActiveSheet(), 1);
        EXPECT_NE(TSheetSwitcher::StateSeen, nullptr) << "the calculation is pushed for the call";
        EXPECT_EQ(File().TopCalcState(), nullptr) << "and popped after it";
    }
}

TEST_F(UserDefinedTokenTest, AggregateKeepsReferencesAndArrays) {
    TFormulaValue result;
    // Two values cannot be combined by this aggregate: even the plain numbers 1 and 2 give #N/A.
    UdfAggregate->AggPair(TFormulaValue::FromNumber(1), TFormulaValue::FromNumber(2), result, false);
    EXPECT_EQ(Utf8(result.ToString()), "#N/A");
    TFormulaValueArray2 array = NewValueArray(2, 1);
    // The array comes through whole, still two rows by one column, where a summing aggregate would
    // leave a single value.
    UdfAggregate->ReduceArray(array, result);
    EXPECT_EQ(Describe(result), "array 2x1");
}

TEST_F(UserDefinedTokenTest, FunctionNumberTwoFiftyFiveMakesTheToken) {
    const TCellFunctionData &data = FunctionById(FnUserDefined);
    std::unique_ptr<TBaseFunctionToken> token(CreateFunctionToken(0x42, MakeFunctionTokenSource(&data, nullptr), 2));
    EXPECT_NE(dynamic_cast<TUserDefinedToken *>(token.get()), nullptr);
}

TEST_F(UserDefinedTokenTest, FileTextCarriesTheCallToAnotherWorkbook) {
    const std::pair<const char16_t *, const char *> cases[] = {
        {u"=Rec(A1:B2,{1,2})", "Rec(A1:B2,{1,2})"},
        {u"=Rec()+1", "Rec()+1"},
        {u"=Rec(Rec(\"x\"),Sheet2!D3)", "Rec(Rec(\"x\"),Sheet2!D3)"},
    };
    for (const auto &[text, fileText] : cases) {
        SCOPED_TRACE(Utf8(text));
        TFormulaTextOptions options;
        options.Workbook = &Book;
        options.FileText = true;
        const std::unique_ptr<TParsedTokenList> parsed = ParseFormulaText(&Book, 1, text);
        // The file text has no leading equals sign, which is why one is put in front again before
        // the text is parsed below.
        EXPECT_EQ(Utf8(FormulaToText(*parsed, options)), fileText);

        // The reading workbook has the function registered, so the call keeps its spelling.
        TMemoryWorkbook reader{2};
        reader.RegisterUserFunction(u"Rec");
        TPendingStructRefList pending;
        TFormulaConvertTextToInternal c(&reader, 1, u"=" + Utf8ToUtf16(fileText));
        // Has to be set before Parse, so that the text is read in the same mode it was written in.
        c.UseFileTextMode(&pending);
        c.Parse();
        const std::unique_ptr<TParsedTokenList> read = c.DetachResult();
        // From here the options describe the reader and normal text, so the result can be compared
        // with the formula as first typed.
        options.Workbook = &reader;
        options.FileText = false;
        EXPECT_EQ(Utf8(FormulaToText(*read, options)), Utf8(text));
        // Equal text alone would not show what kind of token was read, so the list is searched for
        // a real user-defined call.
        bool call = false;
        for (TBaseParsedToken *t : read->Tokens())
            call = call || dynamic_cast<TUserDefinedToken *>(t) != nullptr;
        EXPECT_TRUE(call);
    }
}
