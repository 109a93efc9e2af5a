// The workbook API's conditional formats turned into the sheet's stored formats and back: every
// kind comes back equal, the stored form is the one the records and the evaluation expect (the
// icon set's leading threshold, automatic data-bar ends, literal texts, shared differential
// formats), and bad formats fail with their own message and leave no differential format behind.
#include <gtest/gtest.h>

#include <functional>

#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/model/values/ExcelColor.h"
#include "sheet/workbook/condfmt/PublicConditionalFormats.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {
namespace {

// Each test gets a new fixture, so the lists start empty and counts of differential formats are
// exact. Context points at the two lists beside it, which is how a test sees what a conversion
// added.
class PublicConditionalFormats : public ::testing::Test {
protected:
    TDXFRecordList Dxfs;
    TFormatRecordList Formats;
    TCondFmtPublicContext Context{nullptr, 1, &Dxfs, &Formats};

    // Both directions use the same Context, because the stored rule refers to its differential
    // format by an index into Dxfs. The stored rule is a temporary, gone when the public one is
    // returned.
    IConditionalFormatRule RoundTrip(const TConditionalFormatRule &rule) {
        return RuleToPublic(*RuleFromPublic(rule, Context), Context);
    }
};

TCfValuePtr Value(int type, std::u16string text, bool gte = true) {
    return TConditionalFormatValueObject::Create(gte, type, std::move(text));
}

// A red font, bold, a yellow solid fill, a number format and a left border.
template <class R> std::shared_ptr<R> Formatted(std::shared_ptr<R> rule) {
    // The rule's own format is changed in place and the same pointer is returned, so a call can
    // stand directly in a list of rules.
    TConditionalFormatDefStandard &f = rule->Format();
    // Bold and italic share one flag here, while the stored format has a mask bit for each.
    f.ApplyFont.Color = f.ApplyFont.BoldItalic = true;
    f.Font.Color = ExcelColorFromRgb(0xFF0000);
    f.Font.Style = 1;
    f.Fill.Pattern = psSolid;
    // In a differential format a solid fill takes its colour from the background, so the
    // foreground is left unset.
    f.Fill.BgColor = ExcelColorFromRgb(0xFFFF00);
    f.ApplyFill.Pattern = f.ApplyFill.BgColor = true;
    f.ApplyNumberFormat = true;
    f.NumberFormat = u"0.00%";
    f.ApplyBorders.Left = true;
    f.Borders.Left = TZvOneBorder::Create(bsThin, ExcelColorFromRgb(0x0000FF));
    return rule;
}

// Tests pick rules by position (0 expression, 1 cell value, 2 colour scale, 3 data bar, 4 icon
// set, 8 and 9 texts, 17 average), so new kinds belong at the end. The first number given to most
// CreateRule calls is the priority, which does not follow the list's order.
std::vector<IConditionalFormatRule> EveryKind() {
    auto bar = TConditionalDataBarRule::CreateRule(3, u"");
    // The lower end is left unset on purpose, to see it stored as the automatic one.
    bar->DataBar().MaxValue = std::shared_ptr<TConditionalFormatValueObject>(Value(cfvoPercentile, u"90"));
    bar->DataBar().MinLength = 10;
    bar->DataBar().MaxLength = 90;
    bar->DataBar().ShowValue = true;
    auto icons = TConditionalIconSetRule::CreateRule(4, u"");
    icons->IconSet().IconSet = cis3Arrows;
    // A set of three arrows gets two thresholds here; the bound of the first icon is added by the
    // conversion.
    icons->IconSet().Values->Add(Value(cfvoPercent, u"33"));
    // A threshold may be a formula text without "=", and false makes it a strict comparison.
    icons->IconSet().Values->Add(Value(cfvoNum, u"$A$1*2", false));
    icons->IconSet().Reverse = true;
    auto scale = TConditionalColorScaleRule::CreateRule(2, u"");
    scale->ColorScale().ValuesAndColors->Values->Add(Value(cfvoMin, u""));
    scale->ColorScale().ValuesAndColors->Values->Add(Value(cfvoMax, u""));
    scale->ColorScale().ValuesAndColors->Colors->Add(ExcelColorFromRgb(0x63BE7B));
    scale->ColorScale().ValuesAndColors->Colors->Add(ExcelColorFromRgb(0xF8696B));
    return {Formatted(TConditionalExpressionRule::CreateRule(1, true, u"=MOD(A1,2)=0")),
            Formatted(TConditionalCellIsRule::CreateRule(5, false, cfoBetween, u"=$B$1", u"=10")),
            scale,
            bar,
            icons,
            Formatted(TConditionalTopNRule::CreateRule(6, false, 25, true, true)),
            Formatted(TConditionalUniqueValuesRule::CreateRule(7, false)),
            Formatted(TConditionalDuplicateValuesRule::CreateRule(8, true)),
            Formatted(TConditionalContainsTextRule::CreateRule(9, false, u"ab")),
            Formatted(TConditionalNotContainsTextRule::CreateRule(10, false, u"=B1")),
            Formatted(TConditionalBeginsWithTextRule::CreateRule(11, false, u"pre")),
            Formatted(TConditionalEndsWithTextRule::CreateRule(12, false, u"ing")),
            Formatted(TConditionalContainsBlanksRule::CreateRule(13, false)),
            Formatted(TConditionalNotContainsBlanksRule::CreateRule(14, false)),
            Formatted(TConditionalContainsErrorsRule::CreateRule(15, false)),
            Formatted(TConditionalNotContainsErrorsRule::CreateRule(16, false)),
            Formatted(TConditionalTimePeriodRule::CreateRule(17, false, tpLastWeek)),
            Formatted(TConditionalAboveAverageRule::CreateRule(18, true, true, true, 2))};
}

TEST_F(PublicConditionalFormats, EveryKindComesBackEqual) {
    for (const IConditionalFormatRule &rule : EveryKind()) {
        const IConditionalFormatRule back = RoundTrip(*rule);
        EXPECT_EQ(back->Kind(), rule->Kind());
        EXPECT_TRUE(back->Equals(rule.get())) << "kind " << rule->Kind();
        EXPECT_EQ(back->ClassName(), rule->ClassName());
    }
    // The fill, colours and borders of the format come back as they went in.
    auto back = std::dynamic_pointer_cast<TConditionalExpressionRule>(RoundTrip(*EveryKind()[0]));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Formula(), u"=MOD(A1,2)=0");
    EXPECT_EQ(back->Format().Fill.BgColor, ExcelColorFromRgb(0xFFFF00));
    EXPECT_EQ(back->Format().Borders.Left.Style, bsThin);
    EXPECT_FALSE(back->Format().ApplyBorders.Top);
    EXPECT_EQ(back->Format().NumberFormat, u"0.00%");
    EXPECT_TRUE(back->StopIfTrue());
}

TEST_F(PublicConditionalFormats, TheStoredFormIsTheOneTheRecordsAndTheEvaluationRead) {
    const auto rules = EveryKind();
    // Drawn rules have no differential format; equal formats of other rules share one.
    auto expression = RuleFromPublic(*rules[0], Context);
    auto cellIs = RuleFromPublic(*rules[1], Context);
    // -1 is the stored mark for "no differential format".
    EXPECT_EQ(RuleFromPublic(*rules[2], Context)->DxfId, -1);
    EXPECT_EQ(expression->DxfId, cellIs->DxfId);
    // Three rules are converted by now: two with equal formats share one entry and the colour
    // scale adds none.
    EXPECT_EQ(Dxfs.Count(), 1);
    const TDXFRecord &dxf = *Dxfs.ItemAt(expression->DxfId);
    EXPECT_EQ(dxf.Font.Name, u".");
    EXPECT_TRUE(dxf.ApplyFont.FirstFlag && dxf.ApplyFont.Color);
    // The single BoldItalic flag becomes mask 3, bold 1 and italic 2. Strikeout (4) stays
    // undecided, as does the size.
    EXPECT_EQ(dxf.ApplyFont.StyleMask, 3);
    EXPECT_FALSE(dxf.ApplyFont.Size);
    ASSERT_TRUE(dxf.NumberFormat);
    // The stored format holds an id from the Formats list as well as the text, so the conversion
    // has to register the text there.
    EXPECT_EQ(dxf.NumberFormat->FormatId, Formats.FormatIndexOf(u"0.00%"));
    EXPECT_TRUE(dxf.ApplyBorders.FirstFlag && dxf.ApplyBorders.Left && !dxf.ApplyBorders.Right);

    // The data bar's missing lower end is the automatic one; the icon set gets the first icon's bound.
    auto bar = RuleFromPublic(*rules[3], Context);
    ASSERT_EQ(bar->DataBar->Values.Count(), 2);
    EXPECT_EQ(bar->DataBar->Values.ItemAt(0).ValueType, cfvoAutoMin);
    EXPECT_FALSE(bar->DataBar->Values.ItemAt(0).Formula);
    EXPECT_EQ(bar->DataBar->Values.ItemAt(1).ValueType, cfvoPercentile);
    auto icons = RuleFromPublic(*rules[4], Context);
    // The two given thresholds move up by one to make room for the leading bound at 0, so item 2
    // below is the strict formula threshold given second.
    ASSERT_EQ(icons->IconSet->Values.Count(), 3);
    const TConditionalFormatValueObjectDXF &first = icons->IconSet->Values.ItemAt(0);
    EXPECT_EQ(first.ValueType, cfvoPercent);
    EXPECT_TRUE(first.Gte);
    ASSERT_TRUE(first.Formula);
    // The leading bound is stored as a formula like the others, here beginning with an integer
    // token.
    EXPECT_EQ(first.Formula->GetItem(0)->GetId(), tkInt);
    EXPECT_FALSE(icons->IconSet->Values.ItemAt(2).Gte);

    // A text is a literal string; a text starting with "=" is a formula.
    auto literal = RuleFromPublic(*rules[8], Context);
    // The text "ab" becomes a list of exactly one string token, which the plain records can hold;
    // the "=B1" rule needs the extension.
    ASSERT_TRUE(literal->Formula1 && literal->Formula1->Count() == 1);
    EXPECT_EQ(literal->Formula1->GetItem(0)->GetId(), tkStr);
    EXPECT_FALSE(literal->NeedsExtension());
    EXPECT_TRUE(RuleFromPublic(*rules[9], Context)->NeedsExtension());

    auto average = RuleFromPublic(*rules[17], Context);
    EXPECT_TRUE(average->Below && average->EqualAverage);
    EXPECT_EQ(average->StdDevCount, 2);
}

TEST_F(PublicConditionalFormats, ALiteralTextThatLooksLikeAFormulaStaysALiteral) {
    TConditionalContainsTextRule stored(1, false, u"");
    // Converting an empty text rule gives a valid stored rule, whose formula is then replaced by
    // hand with the string constant "=x".
    auto rule = RuleFromPublic(stored, Context);
    rule->Formula1 = std::make_unique<TParsedTokenList>(std::vector<TBaseParsedToken *>{new TStrDataToken(u"=x")});
    auto back = std::dynamic_pointer_cast<TConditionalBaseTextRule>(RuleToPublic(*rule, Context));
    ASSERT_TRUE(back);
    // A public text that starts with "=" is a formula, so returning =x bare would turn the
    // constant into a reference to something named x. It comes back as a formula whose value is
    // the string, quotes included.
    EXPECT_EQ(back->Text(), u"=\"=x\"");
    auto again = RuleFromPublic(*back, Context);
    // Going in again, that formula is one string constant, so it must give a single token holding
    // =x without the quotes.
    ASSERT_TRUE(again->Formula1 && again->Formula1->Count() == 1);
    EXPECT_EQ(static_cast<const TStrDataToken *>(again->Formula1->GetItem(0))->Value, u"=x");
}

TEST_F(PublicConditionalFormats, BadFormatsFailWithTheirMessageAndAddNoDifferentialFormat) {
    const TXlsCellRange a1 = TXlsCellRange::Create(1, 1, 1, 1);
    auto blanks = TConditionalContainsBlanksRule::CreateRule(1, false);
    // Returns the error's message, or a text that matches no expected message when the format is
    // accepted, so an unexpected success shows up in the comparison.
    auto message = [&](const TConditionalFormat &format) -> std::u16string {
        try {
            ConditionalFormatFromPublic(format, Context);
        } catch (const EZoduVerException &e) {
            return e.Message();
        }
        return u"(accepted)";
    };
    // Each case breaks one rule and is otherwise valid. Rows count from 1 in the public ranges, so
    // a top of 0 lies before the first row, and a priority of 0 is refused in the same way.
    const struct {
        TConditionalFormat Format;
        const char16_t *Message;
    } cases[] = {
        {TConditionalFormat::Create({}, {blanks}, false), u"There are no ranges."},
        {TConditionalFormat::Create({a1}, {}, false), u"There are no rules."},
        {TConditionalFormat::Create({TXlsCellRange::Create(0, 1, 2, 1)}, {blanks}, false),
         u"One range has a Top less than 0;"},
        {TConditionalFormat::Create({TXlsCellRange::Create(3, 1, 2, 1)}, {blanks}, false),
         u"One range has the top bigger than the bottom."},
        {TConditionalFormat::Create({a1}, {TConditionalContainsBlanksRule::CreateRule(0, false)}, false),
         u"Priority must be bigger than 0."},
        {TConditionalFormat::Create({a1}, {TConditionalIconSetRule::CreateRule(1, u"")}, false),
         u"You can't specify an iconset of none. An iconset of none can only be used in custom icons."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(message(c.Format), c.Message);

    // A rule object whose kind is another class's, after a rule that added its format.
    auto wrong = Formatted(TConditionalCellIsRule::CreateRule(2, false, cfoEqual, u"=1", u""));
    // The object is still a cell-value rule, but now claims to be a top-N one. The conversion must
    // notice this rather than treat the object as a class it is not.
    wrong->SetKind(cfkTopN);
    auto unknown = Formatted(TConditionalCellIsRule::CreateRule(2, false, cfoEqual, u"=1", u""));
    unknown->SetKind(18);
    for (const auto &bad : {wrong, unknown}) {
        // The good rule comes first and has a format, so a differential format has been added by
        // the time the second rule fails.
        const TConditionalFormat format = TConditionalFormat::Create({a1}, {Formatted(blanks), bad}, false);
        try {
            ConditionalFormatFromPublic(format, Context);
            ADD_FAILURE() << "accepted";
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), 33);
        }
        // The format added for the first rule must have been taken out again. This runs after each
        // bad rule, so nothing may pile up between the two either.
        EXPECT_EQ(Dxfs.Count(), 0);
    }
}

TEST_F(PublicConditionalFormats, RangesAndPivotComeBack) {
    auto rule = TConditionalNotContainsBlanksRule::CreateRule(1, false);
    // Two separate ranges: rows 2 to 5 of columns 3 to 4, and the single cell in row 7, column 1.
    const std::vector<TXlsCellRange> ranges{TXlsCellRange::Create(2, 3, 5, 4), TXlsCellRange::Create(7, 1, 7, 1)};
    auto stored = ConditionalFormatFromPublic(TConditionalFormat::Create(ranges, {rule}, true), Context);
    // Stored bounds count from 0 and enclose both ranges: the first row 2 becomes 1 and the last
    // column 4 becomes 3.
    EXPECT_EQ(stored->Bounds.R1, 1);
    EXPECT_EQ(stored->Bounds.C2, 3);
    const TConditionalFormat back = ConditionalFormatToPublic(*stored, Context);
    // The ranges must come back one by one in their order, not as the rectangle around them.
    EXPECT_EQ(back.Ranges, ranges);
    EXPECT_TRUE(back.Pivot);
    ASSERT_EQ(back.Rules.size(), 1u);
    EXPECT_TRUE(back.Rules[0]->Equals(rule.get()));
}

} // namespace
} // namespace sheet
