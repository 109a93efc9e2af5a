// Conditional-format rules and definitions: validity codes, equality, copies and the XLSX words.
#include <gtest/gtest.h>

#include <functional>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/formats/records/ConditionalFormatRules.h"

namespace sheet {
namespace {

// Checks the conditional-format rules, the definitions they hold and the conversions between codes
// and XLSX words. Small helpers build rules with a chosen number of thresholds or colours, and
// tables of cases feed them to Validate, Equals and the threshold, icon and colour functions. The
// case name or input is streamed into many of the checks, so a failure in a loop shows which row
// it came from. Every test builds its own objects, so the tests can run in any order.
TCfValuePtr Num(std::u16string value, bool gte = true) {
    return TConditionalFormatValueObject::Create(gte, cfvoNum, std::move(value));
}

// All thresholds are the same "1", because the validity cases turn on how many there are and not
// on what they hold.
std::shared_ptr<TConditionalIconSetRule> IconRule(int priority, int iconSet, int values) {
    auto rule = TConditionalIconSetRule::CreateRule(priority, u"");
    rule->IconSet().IconSet = iconSet;
    for (int i = 0; i < values; ++i)
        rule->IconSet().Values->Add(Num(u"1"));
    return rule;
}

// Values and colours are counted separately so that a case can make them disagree. The colours
// differ in their lowest byte: 0xFF000000, 0xFF000001 and so on.
std::shared_ptr<TConditionalColorScaleRule> ScaleRule(int priority, int values, int colors) {
    auto rule = TConditionalColorScaleRule::CreateRule(priority, u"");
    for (int i = 0; i < values; ++i)
        rule->ColorScale().ValuesAndColors->Values->Add(Num(u"1"));
    for (int i = 0; i < colors; ++i)
        rule->ColorScale().ValuesAndColors->Colors->Add(TExcelColor::FromArgb(0xFF000000u + i));
    return rule;
}

TEST(ConditionalFormatRules, ValidityCodes) {
    struct Case {
        const char *name;
        // A factory and not a finished rule, so the rule is built when its row is checked.
        std::function<IConditionalFormatRule()> make;
        int code;
    };
    // Code 9 is a priority below 1, and it wins over 11, no icon set, when both apply. Code 10 is
    // a wrong number of icon thresholds: three icons take two and five take four, one boundary
    // between each pair of neighbours. A colour scale with one value gives 12, and one whose
    // values and colours differ in number, such as three and two, gives 13.
    const Case cases[] = {
        {"cell-is priority 0", [] { return TConditionalCellIsRule::CreateRule(0, false, cfoEqual, u"1", u""); }, 9},
        {"negative priority", [] { return TConditionalUniqueValuesRule::CreateRule(-3, true); }, 9},
        {"valid data bar", [] { return TConditionalDataBarRule::CreateRule(1, u""); }, 0},
        {"data bar priority 0", [] { return TConditionalDataBarRule::CreateRule(0, u""); }, 9},
        {"icon set none, priority 0", [] { return IconRule(0, cisNone, 2); }, 9},
        {"icon set none", [] { return IconRule(1, cisNone, 2); }, 11},
        {"traffic lights, two values", [] { return IconRule(1, cis3TrafficLights1, 2); }, 0},
        {"traffic lights, three values", [] { return IconRule(1, cis3TrafficLights1, 3); }, 10},
        {"five boxes, four values", [] { return IconRule(1, cis5Boxes, 4); }, 0},
        {"five boxes, two values", [] { return IconRule(1, cis5Boxes, 2); }, 10},
        {"three stars, two values", [] { return IconRule(1, cis3Stars, 2); }, 0},
        {"scale of one value", [] { return ScaleRule(1, 1, 1); }, 12},
        {"scale three values two colours", [] { return ScaleRule(1, 3, 2); }, 13},
        {"scale two and two", [] { return ScaleRule(1, 2, 2); }, 0},
        {"time period", [] { return TConditionalTimePeriodRule::CreateRule(2, false, tpNextWeek); }, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.make()->Validate(), c.code) << c.name;

    // A whole format reports the first rule's code after its ranges pass.
    TConditionalFormat format;
    // The ranges must be valid, or the result wouldn't come from the rules.
    format.Ranges = {TXlsCellRange::Create(1, 1, 3, 3)};
    // The blanks rule is valid, so the expected 10 comes from the second rule, whose single
    // threshold is too few for its icon set.
    format.Rules = {TConditionalContainsBlanksRule::CreateRule(1, false), IconRule(1, cis4Rating, 1)};
    EXPECT_EQ(TConditionalFormat::Validate(format), 10);
}

TEST(ConditionalFormatRules, KindsAndConstructorArguments) {
    EXPECT_EQ(TConditionalExpressionRule::CreateRule(1, true, u"A1>0")->Kind(), cfkExpression);
    EXPECT_EQ(TConditionalDataBarRule::CreateRule(1, u"")->StopIfTrue(), false);
    // Bottom and Percent get opposite values, so a constructor that swapped them would fail the
    // checks below.
    auto top = TConditionalTopNRule::CreateRule(4, true, 10, true, false);
    EXPECT_EQ(top->Kind(), cfkTopN);
    EXPECT_EQ(top->Priority(), 4);
    EXPECT_TRUE(top->StopIfTrue());
    EXPECT_EQ(top->Rank(), 10);
    EXPECT_TRUE(top->Bottom());
    EXPECT_FALSE(top->Percent());
    const std::pair<IConditionalFormatRule, int> kinds[] = {
        {TConditionalContainsTextRule::CreateRule(1, false, u"a"), cfkContainsText},
        {TConditionalNotContainsTextRule::CreateRule(1, false, u"a"), cfkNotContainsText},
        {TConditionalBeginsWithTextRule::CreateRule(1, false, u"a"), cfkBeginsWith},
        {TConditionalEndsWithTextRule::CreateRule(1, false, u"a"), cfkEndsWith},
        {TConditionalDuplicateValuesRule::CreateRule(1, false), cfkDuplicateValues},
        {TConditionalContainsBlanksRule::CreateRule(1, false), cfkContainsBlanks},
        {TConditionalNotContainsBlanksRule::CreateRule(1, false), cfkNotContainsBlanks},
        {TConditionalContainsErrorsRule::CreateRule(1, false), cfkContainsErrors},
        {TConditionalNotContainsErrorsRule::CreateRule(1, false), cfkNotContainsErrors},
        {TConditionalAboveAverageRule::CreateRule(1, false, false, false, 0), cfkAboveAverage},
        {TConditionalColorScaleRule::CreateRule(1, u""), cfkColorScale},
    };
    // Going from kind to word and back also shows that no two of these kinds share a word, since a
    // shared one could lead back to just one of them.
    for (const auto &[rule, kind] : kinds) {
        EXPECT_EQ(rule->Kind(), kind) << kind;
        EXPECT_EQ(ConditionTypeFromWord(ConditionTypeWord(kind)), kind);
    }
    // A rule whose kind was set to another class's code cannot give that class's interface.
    IConditionalFormatRule rule = TConditionalCellIsRule::CreateRule(1, false, cfoBetween, u"1", u"2");
    rule->SetKind(cfkTopN);
    // The cast goes by the class of the object, which SetKind doesn't alter.
    EXPECT_EQ(std::dynamic_pointer_cast<TConditionalTopNRule>(rule), nullptr);
}

// An expression rule whose format sets the sub/superscript part of the font style.
std::shared_ptr<TConditionalExpressionRule> ScriptRule(int style) {
    auto rule = TConditionalExpressionRule::CreateRule(1, false, u"TRUE");
    // Without this flag the style would be left out of the comparison, and the case that uses this
    // helper could not expect a difference.
    rule->Format().ApplyFont.SubSuperscript = true;
    // The callers pass 8 and 16, two different single bits, so the rules differ in which bit is
    // set.
    rule->Format().Font.Style = style;
    return rule;
}

TEST(ConditionalFormatRules, Equality) {
    struct Case {
        const char *name;
        IConditionalFormatRule a, b;
        bool equal;
    };
    // Formulas compare without regard to case, while the text of a contains-text rule is
    // case-sensitive. Most other rows change one argument, so that a field missing from Equals
    // shows up in its own row.
    const Case cases[] = {
        {"expression formulas differ in case", TConditionalExpressionRule::CreateRule(1, false, u"a1>SUM(B:B)"),
         TConditionalExpressionRule::CreateRule(1, false, u"A1>sum(b:b)"), true},
        {"contains-text texts differ in case", TConditionalContainsTextRule::CreateRule(1, false, u"abc"),
         TConditionalContainsTextRule::CreateRule(1, false, u"ABC"), false},
        {"cell-is formulas differ in case", TConditionalCellIsRule::CreateRule(1, false, cfoBetween, u"a1", u"b2"),
         TConditionalCellIsRule::CreateRule(1, false, cfoBetween, u"A1", u"B2"), true},
        {"cell-is operators differ", TConditionalCellIsRule::CreateRule(1, false, cfoBetween, u"1", u"2"),
         TConditionalCellIsRule::CreateRule(1, false, cfoNotBetween, u"1", u"2"), false},
        {"priorities differ", TConditionalUniqueValuesRule::CreateRule(1, false),
         TConditionalUniqueValuesRule::CreateRule(2, false), false},
        {"stop-if-true differs", TConditionalUniqueValuesRule::CreateRule(1, false),
         TConditionalUniqueValuesRule::CreateRule(1, true), false},
        {"same kind words, different rule classes", TConditionalContainsTextRule::CreateRule(1, false, u"a"),
         TConditionalBeginsWithTextRule::CreateRule(1, false, u"a"), false},
        {"top-N percent differs", TConditionalTopNRule::CreateRule(1, false, 5, false, false),
         TConditionalTopNRule::CreateRule(1, false, 5, false, true), false},
        {"above-average std-dev differs", TConditionalAboveAverageRule::CreateRule(1, false, false, true, 1),
         TConditionalAboveAverageRule::CreateRule(1, false, false, true, 2), false},
        {"periods differ", TConditionalTimePeriodRule::CreateRule(1, false, tpToday),
         TConditionalTimePeriodRule::CreateRule(1, false, tpTomorrow), false},
        {"icon sets differ", IconRule(1, cis3Arrows, 2), IconRule(1, cis3Flags, 2), false},
        {"equal scales", ScaleRule(1, 2, 2), ScaleRule(1, 2, 2), true},
        {"superscript against subscript under its flag", ScriptRule(8), ScriptRule(16), false},
    };
    for (const Case &c : cases) {
        // Checked in both directions, because Equals is virtual and each side could bring its own
        // idea of equality.
        EXPECT_EQ(c.a->Equals(c.b.get()), c.equal) << c.name;
        EXPECT_EQ(c.b->Equals(c.a.get()), c.equal) << c.name;
        // Equal rules must hash alike. Unequal ones are not checked, since two different rules may
        // share a hash.
        if (c.equal) {
            EXPECT_EQ(c.a->GetHashCode(), c.b->GetHashCode()) << c.name;
        }
    }

    // Standard formats: font values count only where their flag is on.
    auto a = TConditionalExpressionRule::CreateRule(1, false, u"TRUE");
    auto b = TConditionalExpressionRule::CreateRule(1, false, u"TRUE");
    // The colours differ but neither flag is on yet, so the rules still have to compare equal and
    // hash alike.
    a->Format().Font.Color = TExcelColor::FromArgb(0xFFFF0000);
    b->Format().Font.Color = TExcelColor::FromArgb(0xFF00FF00);
    EXPECT_TRUE(a->Equals(b.get()));
    EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
    // Both sides get the flag, so the inequality that follows comes from the colours and not from
    // the flags.
    a->Format().ApplyFont.Color = b->Format().ApplyFont.Color = true;
    EXPECT_FALSE(a->Equals(b.get()));
    // Border lines likewise; the fill always counts.
    a->Format().ApplyFont.Color = b->Format().ApplyFont.Color = false;
    // The colour flags were switched off just before, so the colour difference no longer counts;
    // the thick line on one side must not count either until its flag is on.
    a->Format().Borders.Top = TZvOneBorder::Create(bsThick, {});
    EXPECT_TRUE(a->Equals(b.get()));
    a->Format().ApplyBorders.Top = b->Format().ApplyBorders.Top = true;
    EXPECT_FALSE(a->Equals(b.get()));
    EXPECT_TRUE(a->Format().HasBorderChanges());
    // The font colour is still set on this format, but its flag is off again, so it isn't reported
    // as a change.
    EXPECT_FALSE(a->Format().HasFontChanges());
    // Evens out the top border, leaving the fill as the one difference that counts. No fill flag
    // is set here, yet the rules must differ.
    b->Format().Borders.Top = a->Format().Borders.Top;
    b->Format().Fill.Pattern = psSolid;
    EXPECT_FALSE(a->Equals(b.get()));
}

TEST(ConditionalFormatDefs, EqualityIgnoresDrawingDetails) {
    TConditionalFormatDefDataBar a, b;
    // Each side gets its own threshold object, so equality here has to come from the contents and
    // not from a shared pointer.
    a.MinValue = Num(u"0");
    b.MinValue = Num(u"0");
    // Fill colour, axis position and gradient are each set on one side alone, and the bars must
    // still compare equal and hash alike.
    a.Colors->FillColor = TExcelColor::FromArgb(0xFF638EC6);
    b.AxisPosition = dbaNone;
    b.Gradient = true;
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    // The length limit does count, unlike the drawing details above.
    b.MaxLength = 90;
    EXPECT_FALSE(a.Equals(&b));
    b.MaxLength = 0;
    b.MinValue.reset();
    EXPECT_FALSE(a.Equals(&b)); // nil equals only nil

    TConditionalFormatDefIconSet x, y;
    x.IconSet = y.IconSet = cis3Symbols;
    // The custom icons are set on x alone, and the equality below shows that they stay out of the
    // comparison.
    x.CustomIcons = std::make_shared<std::vector<TConditionalFormatCustomIconDef>>(
        std::vector{TConditionalFormatCustomIconDef::Create(cis3Flags, 1)});
    EXPECT_TRUE(x.Equals(&y));
    y.Reverse = true;
    EXPECT_FALSE(x.Equals(&y));

    // Thresholds compare flag, kind and exact text.
    EXPECT_FALSE(Num(u"1", true)->Equals(Num(u"1", false).get()));
    // Threshold text is case-sensitive, unlike the formulas of the expression and cell-is rules.
    EXPECT_FALSE(Num(u"a")->Equals(Num(u"A").get()));
}

TEST(ConditionalFormatDefs, ShallowCopiesShareDeepCopiesOwn) {
    auto scale = ScaleRule(1, 2, 2);
    auto shallow = std::static_pointer_cast<TConditionalColorScaleRule>(scale->DuplicateFields());
    auto deep = scale->DeepCopy();
    // The addresses are compared, not the contents: the shallow copy refers to the very same
    // colour scale object, the deep copy to another.
    EXPECT_EQ(&shallow->ColorScale(), &scale->ColorScale());
    EXPECT_NE(&deep->ColorScale(), &scale->ColorScale());
    deep->ColorScale().ValuesAndColors->Colors->Add(TExcelColor::FromArgb(0xFFFFFFFF));
    EXPECT_EQ(scale->ColorScale().ValuesAndColors->Colors->Count(), 2);
    // The deep copy now has two values and three colours, hence 13, while the original keeps two
    // of each and stays valid.
    EXPECT_TRUE(deep->Validate() == 13 && scale->Validate() == 0);

    auto icons = IconRule(1, cis3Arrows, 2);
    // Two default icons, added before the deep copy so that there is a list for it to duplicate.
    icons->IconSet().CustomIcons = std::make_shared<std::vector<TConditionalFormatCustomIconDef>>(2);
    auto iconCopy = icons->DeepCopy();
    (*iconCopy->IconSet().CustomIcons)[0].IconIndex = 2;
    // Changes a threshold inside the copied list; the original must keep its "1", so the items
    // have to be copied and not just the list.
    iconCopy->IconSet().Values->ItemAt(0)->Value = u"7";
    EXPECT_EQ((*icons->IconSet().CustomIcons)[0].IconIndex, 0);
    EXPECT_EQ(icons->IconSet().Values->ItemAt(0)->Value, u"1");
    auto shallowDef = std::static_pointer_cast<TConditionalFormatDefIconSet>(icons->IconSet().ShallowCopy());
    // Compares the shared pointers themselves: a shallow copy of the definition points to the same
    // icon list.
    EXPECT_EQ(shallowDef->CustomIcons, icons->IconSet().CustomIcons);

    auto bar = TConditionalDataBarRule::CreateRule(1, u"");
    bar->DataBar().MinValue = Num(u"3");
    auto barCopy = bar->DeepCopy();
    barCopy->DataBar().MinValue->Value = u"4";
    barCopy->DataBar().Colors->AxisColor = TExcelColor::FromArgb(1);
    EXPECT_EQ(bar->DataBar().MinValue->Value, u"3");
    // The axis colour was changed in the copy, so the original must still have the default one,
    // which requires a separate colours object.
    EXPECT_EQ(bar->DataBar().Colors->AxisColor, TExcelColor());

    auto cellIs = TConditionalCellIsRule::CreateRule(1, false, cfoLessThan, u"5", u"");
    auto cellCopy = cellIs->DeepCopy();
    cellCopy->Format().NumberFormat = u"0.00";
    EXPECT_TRUE(cellIs->Format().NumberFormat.empty());
    // The copies differ in number format, but its flag is off, so it is ignored in the same way as
    // the font colour in the equality test.
    EXPECT_TRUE(cellCopy->Equals(cellIs.get())); // number format without its flag
}

TEST(ConditionalFormatDefs, Lists) {
    TConditionalFormatValueList list;
    // A null item is dropped without an exception and the count stays 0.
    list.Add(nullptr);
    EXPECT_EQ(list.Count(), 0);
    list.Add(Num(u"1"));
    // With one item, -1 and 1 are the nearest indexes outside the list on either side.
    for (int bad : {-1, 1})
        EXPECT_THROW(list.ItemAt(bad), EArgumentOutOfRangeException) << bad;
    TConditionalFormatColorList colors;
    // Add returns the index of the new item, so the first call gives 0.
    EXPECT_EQ(colors.Add({}), 0);
    EXPECT_EQ(colors.Add(TExcelColor::FromArgb(2)), 1);
    EXPECT_THROW(colors.ItemAt(2), EArgumentOutOfRangeException);
    TConditionalFormatColorList other;
    other.AssignFrom(colors);
    EXPECT_TRUE(other.Equals(&colors));
    auto dup = list.Duplicate();
    // The items are separate objects with equal contents, so changing one in the duplicate can't
    // reach the original.
    EXPECT_NE(dup->ItemAt(0), list.ItemAt(0));
    EXPECT_TRUE(dup->Equals(&list));
}

TEST(ConditionalFormatDefs, ThresholdsIconsAndScaleColours) {
    // In ascending order, with a minimum of 2 and a maximum of 10, which the expected values below
    // are based on.
    const std::vector<double> numbers = {2, 4, 6, 8, 10};
    struct Case {
        int type;
        double p;
        std::optional<double> expected;
    };
    // Percent interpolates between minimum and maximum: 50 gives 2 + 0.5 * 8 = 6. Percentile
    // interpolates by position: 30 gives 0.3 * 4 = 1.2, so 4 + 0.2 * 2 = 4.4. Both yield no value
    // outside 0 to 100. The automatic minimum here is 0 and not 2, as it doesn't rise above zero.
    const Case cases[] = {
        {cfvoNum, 7.5, 7.5},          {cfvoFormula, -1, -1},      {cfvoMin, 0, 2},
        {cfvoMax, 0, 10},             {cfvoPercent, 50, 6},       {cfvoPercent, 100.5, std::nullopt},
        {cfvoPercent, -1, std::nullopt}, {cfvoPercentile, 25, 4},  {cfvoPercentile, 30, 4.4},
        {cfvoPercentile, 100, 10},    {cfvoPercentile, 101, std::nullopt}, {cfvoAutoMin, 0, 0},
        {cfvoAutoMax, 0, 10},         {cfvoPercent, 0, 2},        {cfvoPercent, 100, 10},
        {cfvoPercentile, 0, 2},       {cfvoPercentile, -0.5, std::nullopt},
    };
    for (const Case &c : cases) {
        const auto got = ResolveThreshold(c.type, c.p, numbers);
        // Comes before the values are read, and being fatal it ends the test on a mismatch, so the
        // expected value is present whenever got is.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.type << " " << c.p;
        if (got) {
            // Interpolated results such as 4.4 have no exact binary form, hence the small
            // tolerance.
            EXPECT_NEAR(*got, *c.expected, 1e-12) << c.type << " " << c.p;
        }
    }
    // With no numbers there is no minimum to return.
    EXPECT_FALSE(ResolveThreshold(cfvoMin, 0, {}).has_value());
    // A negative number pulls the automatic minimum below zero, to -3.
    EXPECT_EQ(ResolveThreshold(cfvoAutoMin, 0, {-3, 5}), -3);

    // Three icons, thresholds 4 (>=) and 8 (>).
    const std::vector<double> t = {4, 8};
    const std::vector<bool> gte = {true, false};
    // 4 reaches the first threshold because it accepts equality, giving icon 1. 8 only equals the
    // second, which needs more, so it stays at icon 1, and 8.1 moves on to icon 2.
    const std::pair<double, int> icons[] = {{1, 0}, {4, 1}, {7.9, 1}, {8, 1}, {8.1, 2}};
    for (const auto &[x, icon] : icons)
        EXPECT_EQ(IconIndexFor(x, t, gte), icon) << x;

    const std::vector<double> stops = {0, 10, 20};
    const std::vector<std::uint32_t> rgb = {0x000000, 0xFF0000, 0xFFFFFF};
    // 5 lies halfway between the first two stops, so red is 127.5, cut down to 127 = 0x7F. At 15
    // red stays at 0xFF while green and blue reach 0x7F. Inputs beyond the ends, -5 and 99, take
    // the colour of the nearest stop.
    const std::pair<double, std::uint32_t> colours[] = {
        {-5, 0x000000}, {0, 0x000000}, {5, 0x7F0000}, {10, 0xFF0000}, {15, 0xFF7F7F}, {20, 0xFFFFFF}, {99, 0xFFFFFF}};
    for (const auto &[x, colour] : colours)
        EXPECT_EQ(ColorScaleRgbFor(x, stops, rgb), colour) << x;
}

TEST(ConditionalFormatWords, RoundTrip) {
    // Covers every code below CondFmtIconSetCount, so a new icon set has to be given a word in
    // both directions.
    for (int i = 0; i < CondFmtIconSetCount; ++i)
        EXPECT_EQ(IconSetFromWord(IconSetWord(i)), i) << i;
    EXPECT_EQ(IconSetFromWord(u"NoIcons"), cisNone);
    EXPECT_EQ(TConditionalFormatDefIconSet::IconCountOf(cis4RedToBlack), 4);
    // A code outside the known sets has no icons, and the call returns 0 instead of throwing.
    EXPECT_EQ(TConditionalFormatDefIconSet::IconCountOf(99), 0);
    for (int i = 0; i <= cfvoAutoMax; ++i)
        EXPECT_EQ(CfvoTypeFromWord(CfvoTypeWord(i)), i);
    // Starts at 1 and leaves out cfoNone, whose word is empty, as checked below.
    for (int i = 1; i <= cfoLessThanOrEqual; ++i)
        EXPECT_EQ(CfOperatorFromWord(CfOperatorWord(i)), i);
    EXPECT_EQ(CfOperatorWord(cfoNone), u"");
    // An operator code without a word gives an empty string, and so does the condition kind 18
    // further down.
    EXPECT_EQ(CfOperatorWord(9), u"");
    EXPECT_EQ(TimePeriodWord(tpLast7Days), u"last7Days");
    EXPECT_EQ(TimePeriodFromWord(u"lastWeek"), tpLastWeek);
    EXPECT_EQ(ConditionTypeWord(18), u"");
    EXPECT_EQ(ConditionTypeWord(cfkTopN), u"top10");
}

} // namespace
} // namespace sheet
