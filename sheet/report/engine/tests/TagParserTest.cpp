// The tag parser without a report: how cell texts split into sections, where tags and arguments
// end, and the errors of malformed tags.
#include <QString>
#include <gtest/gtest.h>

#include "sheet/model/core/Exceptions.h"
#include "sheet/report/engine/Sections.h"
#include "sheet/report/engine/TagParser.h"
#include "sheet/report/engine/ZoduVerReport.h"
#include "sheet/report/engine/tests/ReportTestSupport.h"

using namespace sheet;

namespace {

// Parses one cell text with no workbook behind it; the stack and the parse context live just for
// the call. The report stays null for texts that need no variables, expressions or user functions,
// and the malformed tags must fail with their own codes without one.
std::unique_ptr<TOneCellValue> Parse(const std::u16string &text, TZoduVerReport *report = nullptr) {
    TStackData stack(0, false, nullptr);
    TParseContext context{report, nullptr, false, 0};
    return CreateTagSection(TCellValue::FromText(text), nullptr, &stack, context);
}

// Runs the parsed sections into a fresh context and returns the joined value as text. The type is
// lost on the way, the number 42 and the text "42" look alike, so tests that care about types read
// a TValueAndXF themselves.
std::u16string Evaluate(TOneCellValue &cell) {
    TValueAndXF context;
    cell.Evaluate(0, 0, 0, 0, context);
    return context.Value.Value.ToString();
}

} // namespace

TEST(TagParser, ConstantPieces) {
    EXPECT_EQ(Parse(u"no tag here")->SectionCount(), 1);
    // An empty text still gives one section, so there is something to evaluate and the result is
    // an empty text.
    auto empty = Parse(u"");
    ASSERT_EQ(empty->SectionCount(), 1);
    EXPECT_EQ(Evaluate(*empty), u"");
    TStackData stack(0, false, nullptr);
    TParseContext context;
    // A cell that holds no text goes through the same entry point, and its number must come out as
    // a number and not as the text "7".
    auto number = CreateTagSection(TCellValue::FromNumber(7), nullptr, &stack, context);
    ASSERT_EQ(number->SectionCount(), 1);
    TValueAndXF result;
    number->Evaluate(0, 0, 0, 0, result);
    EXPECT_TRUE(result.Value.Value.IsNumber());
}

TEST(TagParser, ACommentTagJoinsItsNeighbours) {
    // The comment gives no section of its own: "ab" and "cd" are the two counted, and the ";"
    // inside the parentheses splits nothing.
    auto cell = Parse(u"ab<#//(note; more)>cd");
    EXPECT_EQ(cell->SectionCount(), 2);
    EXPECT_EQ(Evaluate(*cell), u"abcd");
}

TEST(TagParser, TagEndsOutsideQuotesParenthesesAndNestedTags) {
    const std::u16string text = u"<#IF(<#a.b> > 2;\"x>y;z\";<#c.d>)> rest";
    int position = 0;
    // The scan starts at the tag's opening and stops on the ">" that closes it, here index 31. The
    // four earlier ones are passed over: two close nested tags, one is a comparison and one stands
    // in quotes.
    FindTagTokenEnd(text, position, true);
    EXPECT_EQ(text.substr(position), u"> rest");
    std::u16string name;
    TRichString arguments;
    bool hasArguments = false;
    TValueType kind = vtConst;
    ASSERT_TRUE(TryGetTagKind(TRichString::Create(text.substr(2, position - 2)), name, arguments, hasArguments, kind));
    EXPECT_EQ(kind, vtIf);
    std::vector<TRichString> items;
    // The split leaves the quotes on an argument, and the ";" between them does not count; taking
    // the quotes off is the work of ArgumentToCellValue.
    SplitArguments(TRichString(), arguments, items);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].Text, u"\"x>y;z\"");
}

TEST(TagParser, QuotedArgumentsWithDoubledQuotes) {
    TCellValue value;
    ArgumentToCellValue(nullptr, TRichString::Create(u"\"say \"\"hi\"\"\""), value);
    EXPECT_EQ(value.AsText(), u"say \"hi\"");
    // The value still holds the text of the call before, so an empty argument has to clear it.
    ArgumentToCellValue(nullptr, TRichString(), value);
    EXPECT_TRUE(value.IsEmpty());
}

TEST(TagParser, MalformedTags) {
    // Each text breaks one rule: no closing ">" (30), a parenthesis left open (17), a quote left
    // open (12), one ")" too many (14), an unknown name (44), an unknown delete word (136) and one
    // argument too many (32).
    const struct {
        const char16_t *Text;
        int Code;
    } cases[] = {{u"<#Orders.Amount", 30},
                 {u"<#IF(<#a.b> > 1;2>", 17},
                 {u"<#IF(\"open;2)>", 12},
                 {u"<#IF(a));1)>", 14},
                 {u"<#NOSUCHNAME>", 44},
                 {u"<#DELETE ROW(SOME)>", 136},
                 {u"<#DELETE ROW(FULL;RELATIVE)>", 32}};
    for (const auto &c : cases)
        EXPECT_EQ(CoreCode([&] { Parse(c.Text); }), c.Code) << std::string(c.Text, c.Text + 0);
}

TEST(TagParser, KeywordArgumentCounts) {
    TZoduVerReport report;
    // Pairs of texts at a limit and past it: 31 is too few arguments, 32 too many, and -1 a tag
    // that parses. FORMAT RANGE passes although the report knows no format "Bold", since the name
    // is not looked up while parsing.
    const struct {
        const char16_t *Text;
        int Code;
    } cases[] = {{u"<#FORMAT RANGE(A1:B2)>", 31},
                 {u"<#FORMAT RANGE(A1:B2;Bold)>", -1},
                 {u"<#MERGE RANGE(A1;B2)>", 32},
                 {u"<#MERGE RANGE(A1)>", -1},
                 {u"<#HTML(maybe)>", 111},
                 {u"<#HTML(true)>", -1},
                 {u"<#HTML(FALSE)>", -1},
                 {u"<#ROW HEIGHT(1;2;3;4;5;6)>", 32},
                 {u"<#ROW HEIGHT(1;2;3;4;5)>", -1},
                 {u"<#AUTOFIT SETTINGS(1;2;3;4;5;6)>", 32},
                 {u"<#AUTOFIT SETTINGS(ALL;KEEP;90;2;NONE)>", -1}};
    for (const auto &c : cases)
        EXPECT_EQ(CoreCode([&] { Parse(c.Text, &report); }), c.Code) << QString::fromStdU16String(c.Text).toStdString();
}

TEST(TagParser, DeleteModes) {
    const TRichString tag = TRichString::Create(u"DELETE ROW");
    // Without arguments the whole row goes, and an empty argument means the same. The words ignore
    // case, and just "relative" turns the result to false.
    EXPECT_TRUE(ParseDeleteRowColumnMode(tag, TRichString(), false));
    EXPECT_TRUE(ParseDeleteRowColumnMode(tag, TRichString::Create(u"full"), true));
    EXPECT_FALSE(ParseDeleteRowColumnMode(tag, TRichString::Create(u"Relative"), true));
    EXPECT_TRUE(ParseDeleteRowColumnMode(tag, TRichString::Create(u""), true));
    EXPECT_EQ(ParseBandKind(u"ii_", u"t"), 3);
    EXPECT_EQ(ParseBandKind(u"_", u"t"), 4);
    EXPECT_EQ(CoreCode([] { ParseBandKind(u"X", u"t"); }), 53);
}

TEST(TagParser, VariablesDefaultsAndExpressions) {
    TZoduVerReport report;
    // The carriage return comes out as a space, and the name is found ignoring case.
    report.SetValue(u"Plant", TCellValue::FromText(u"North\rSide"));
    EXPECT_EQ(Evaluate(*Parse(u"At <#plant>!", &report)), u"At North Side!");
    EXPECT_EQ(Evaluate(*Parse(u"<#Missing;\"none\">", &report)), u"none");
    // The body is parsed as a cell text of its own, with the argument standing in for the
    // parameter: x is "ab", and the two tags in the body give "abab".
    report.UserExpressions.Set(
        u"Twice", std::make_unique<TExpression>(std::vector<std::u16string>{u"x"},
                                                TReportValue::FromCellValue(TCellValue::FromText(u"<#x><#x>"))));
    EXPECT_EQ(Evaluate(*Parse(u"<#Twice(ab)>", &report)), u"abab");
    EXPECT_EQ(Evaluate(*Parse(u"<#Twice>", &report)), u""); // no arguments: one empty argument
    report.UserExpressions.Set(
        u"Pair", std::make_unique<TExpression>(std::vector<std::u16string>{u"a", u"b"},
                                               TReportValue::FromCellValue(TCellValue::FromText(u"<#b>-<#a>"))));
    EXPECT_EQ(Evaluate(*Parse(u"<#Pair(1;2)>", &report)), u"2-1");
    EXPECT_EQ(CoreCode([&] { Parse(u"<#Pair(1)>", &report); }), 31);
    EXPECT_EQ(CoreCode([&] { Parse(u"<#Twice(a;b)>", &report); }), 32);
    // An expression that names itself must end with an error and not recurse without end; it gives
    // the same code 25 as the nesting limit below.
    report.UserExpressions.Set(
        u"Loop", std::make_unique<TExpression>(std::vector<std::u16string>{},
                                               TReportValue::FromCellValue(TCellValue::FromText(u"<#Loop>"))));
    EXPECT_EQ(CoreCode([&] { Parse(u"<#Loop>", &report); }), 25);
    // Two expressions deep is within a limit of 2 and past a limit of 1.
    report.UserExpressions.Set(
        u"Outer", std::make_unique<TExpression>(std::vector<std::u16string>{},
                                                TReportValue::FromCellValue(TCellValue::FromText(u"<#Inner>"))));
    report.UserExpressions.Set(
        u"Inner", std::make_unique<TExpression>(std::vector<std::u16string>{},
                                                TReportValue::FromCellValue(TCellValue::FromText(u"in"))));
    report.MaxNestedExpressions = 2;
    EXPECT_EQ(Evaluate(*Parse(u"<#Outer>", &report)), u"in");
    // The limit is read at each parse, so lowering it on the same report makes the text that has
    // just passed fail.
    report.MaxNestedExpressions = 1;
    EXPECT_EQ(CoreCode([&] { Parse(u"<#Outer>", &report); }), 25);
    // A second "#" after the tag start is skipped.
    EXPECT_EQ(Evaluate(*Parse(u"<##plant>", &report)), u"North Side");
}

TEST(TagParser, UserFunctionsTakeTheirArgumentsAsValues) {
    class TJoin : public TZoduVerUserFunction {
    public:
        // Writes the count and then each argument in brackets, so the result shows how the parser
        // split the arguments and what it made of them.
        TReportValue Evaluate(const std::vector<TFormulaValue> &arguments) override {
            std::u16string text = QString::number(arguments.size()).toStdU16String() + u":";
            for (const TFormulaValue &a : arguments)
                text += u"[" + a.ToString() + u"]";
            return TReportValue::FromCellValue(TCellValue::FromText(text));
        }
    };
    TZoduVerReport report;
    report.SetValue(u"N", TCellValue::FromNumber(42));
    report.SetUserFunction(u"Join", std::make_shared<TJoin>());
    // Nested tags are evaluated and quotes taken off before the call: the function sees "a", 42
    // and "x;y", three arguments and not four.
    EXPECT_EQ(Evaluate(*Parse(u"<#join(a;<#N>;\"x;y\")>", &report)), u"3:[a][42][x;y]");
    EXPECT_EQ(Evaluate(*Parse(u"<#JOIN>", &report)), u"1:[]");
    // A variable of the same name comes first.
    report.SetValue(u"Join", TCellValue::FromText(u"variable"));
    EXPECT_EQ(Evaluate(*Parse(u"<#Join(a)>", &report)), u"variable");
    // A function registered as null is a known name without an object, and gives 55 instead of the
    // 44 of an unknown name.
    report.SetUserFunction(u"Gone", nullptr);
    EXPECT_EQ(CoreCode([&] { Parse(u"<#Gone(1)>", &report); }), 55);
}

TEST(TagParser, ValuesJoinOrKeepTheirType) {
    TZoduVerReport report;
    report.SetValue(u"N", TCellValue::FromNumber(42));
    TValueAndXF context;
    // One context serves all the evaluations of this test, so each run has to replace the value of
    // the last.
    Parse(u"<#N>", &report)->Evaluate(0, 0, 0, 0, context);
    EXPECT_TRUE(context.Value.Value.IsNumber());
    // With the last argument false, even a lone number is handed over as text.
    Parse(u"<#N>", &report)->Evaluate(0, 0, 0, 0, context, false);
    EXPECT_EQ(context.Value.Value.AsText(), u"42");
    Parse(u"n = <#N>", &report)->Evaluate(0, 0, 0, 0, context);
    EXPECT_EQ(context.Value.Value.AsText(), u"n = 42");
    // A section without a value does not count: the number stays a number.
    report.SetValue(u"E", TCellValue());
    Parse(u"<#E><#N>", &report)->Evaluate(0, 0, 0, 0, context);
    EXPECT_TRUE(context.Value.Value.IsNumber());
    EXPECT_EQ(context.Value.Value.AsNumber(), 42);
    // A context reused for the next cell keeps no image request of the last.
    TImagePosParams position;
    TImageFitParams fit;
    // All three members are set first, so that the checks after Reset show it clearing them and
    // not just their defaults.
    context.ImagePos = &position;
    context.ImageFit = &fit;
    context.DeleteImage = true;
    context.Reset();
    EXPECT_EQ(context.ImagePos, nullptr);
    EXPECT_EQ(context.ImageFit, nullptr);
    EXPECT_FALSE(context.DeleteImage);
}

TEST(TagParser, ConstantsKeepTheirFontsAroundATag) {
    TZoduVerReport report;
    report.SetValue(u"N", TCellValue::FromNumber(42));
    TZvFont bold, italic;
    bold.Name = u"Arial";
    bold.Style = 1;
    italic.Name = u"Times";
    italic.Style = 2;
    const TRichString text =
        TRichString::CreateWithRuns(u"AB<#N>CD", {TRTFRun::Create(0, bold), TRTFRun::Create(6, italic)});
    // The parse is written out here because the Parse helper takes plain text and would drop the
    // font runs.
    TStackData stack(0, false, nullptr);
    TParseContext context{&report, nullptr, false, 0};
    auto cell = CreateTagSection(TCellValue::FromRichString(text), nullptr, &stack, context);
    ASSERT_EQ(cell->SectionCount(), 3);
    TValueAndXF result;
    cell->Evaluate(0, 0, 0, 0, result);
    const TRichString &out = result.Value.Value.RichText;
    EXPECT_EQ(out.Text, u"AB42CD");
    ASSERT_FALSE(out.Runs.empty());
    EXPECT_EQ(out.Runs.front().FirstChar, 0);
    EXPECT_EQ(out.Runs.front().Font, bold);
    EXPECT_EQ(out.Runs.back().FirstChar, 4);
    EXPECT_EQ(out.Runs.back().Font, italic);
}
