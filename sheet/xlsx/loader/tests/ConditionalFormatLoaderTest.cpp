// Conditional formats and data validations of a sheet part, main and x14 forms, read into the
// sheet's lists: rule kinds and their settings, thresholds, data bars merged with their x14 rules
// by id, inline formats, literal and formula texts, and validations over several ranges.
#include <gtest/gtest.h>

#include "sheet/formula/convert/FormulaToText.h"
#include "sheet/workbook/condfmt/ConditionalFormatRule.h"
#include "sheet/workbook/validation/DataValidation.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/xlsx/loader/XlsxConditionalFormatLoader.h"
#include "sheet/xlsx/loader/tests/LoaderTestSupport.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {
namespace {

// Stands in the x14:id of the main rule and in the id attribute of the x14 rule. The two rules are
// joined by this text, so both places must take it from here.
const std::string DataBarId = "{00000000-0001-0002-0003-000000000004}";

// A sheet part whose worksheet element holds the given children; the reader calls fn at each.
struct TSheetPartBook : TLoaderBook {
    // The children go verbatim between the worksheet tags, with the main namespace as default and
    // the x14 and xm prefixes bound there. A test can therefore write its elements without
    // declaring namespaces; a further prefix would have to be added to this element.
    explicit TSheetPartBook(const std::string &children)
        : TLoaderBook({{"xl/worksheets/sheet1.xml", "<worksheet xmlns=\"" + SpreadsheetNs + "\" xmlns:x14=\"" + X14Ns +
                                                         "\" xmlns:xm=\"" + XmNs + "\">" + children + "</worksheet>"}},
                      {}) {
        // Two workbook dxfs for the rules to name.
        Globals().Xlsx.DifferentialFormats.AddRecord(std::make_unique<TDXFRecord>());
        // Added after the plain record, so that dxfId 1 in a rule names the bold one. Swapping the
        // two would leave the first test with a format whose font mask is empty.
        auto bold = std::make_unique<TDXFRecord>();
        bold->EnsureFont();
        // A mask other than zero is what the tests look for to know that a rule got a format with
        // a font style.
        bold->ApplyFont.StyleMask = 1;
        Globals().Xlsx.DifferentialFormats.AddRecord(std::move(bold));
    }
    // Kept apart from the constructor so that a test can note the workbook's state before the
    // rules are read, or catch what the reading throws.
    void Load() { LoadSheetRules("xl/worksheets/sheet1.xml"); }
    // Both indexes count from zero: the conditional format in the sheet's list, then the rule
    // within it. The rule is fetched with at(), so a rule that was not loaded ends the test with
    // an exception instead of a read past the end of the vector.
    TConditionalFormatRuleDXF &Rule(int format, int rule = 0) {
        return *Sheet().ConditionalFormats.Items(format).Rules.at(static_cast<std::size_t>(rule));
    }
    // Writes the stored tokens back as text, as seen from the cell at the given zero-based row and
    // column. Relative references move with that cell: a formula read as B2 for the range B2:B5
    // gives B2 at (1, 1) and B5 at (4, 1). For formulas without relative references the default
    // cell will do.
    std::string Text(const TParsedTokenList *formula, int row = 0, int col = 0) {
        // A rule without a formula gets a text of its own, so that tables of expected texts can
        // hold that case too and a null pointer is not followed.
        if (!formula)
            return "<none>";
        TFormulaTextOptions options;
        options.Workbook = &File;
        options.Sheet = 1;
        options.CellRow = row;
        options.CellCol = col;
        // The expected texts in the tests are written as they stand in the XML, without a leading
        // equals sign.
        options.NoEqualsPrefix = true;
        return S(FormulaToText(*formula, options));
    }
};

TEST(ConditionalFormatLoader, CellIsRuleWithItsFormulasAndFormat) {
    // The rule carries a third formula, one more than a between comparison has operands. The load
    // has to go through all the same, with B2 and 10 as its two formulas.
    TSheetPartBook book("<conditionalFormatting sqref=\"B2:B5 D1\"><cfRule type=\"cellIs\" dxfId=\"1\" priority=\"3\" "
                        "operator=\"between\" stopIfTrue=\"1\"><formula>B2</formula><formula>10</formula>"
                        "<formula>99</formula></cfRule></conditionalFormatting>");
    book.Load();
    ASSERT_EQ(book.Sheet().ConditionalFormats.Count(), 1);
    const TConditionalFormatDXF &format = book.Sheet().ConditionalFormats.Items(0);
    // The blank in sqref parts two ranges, B2:B5 and D1, which stay in one conditional format.
    EXPECT_EQ(format.Ranges->Count(), 2);
    TConditionalFormatRuleDXF &rule = book.Rule(0);
    EXPECT_EQ(rule.Kind, cfkCellIs);
    EXPECT_EQ(rule.Operator, 1);
    EXPECT_EQ(rule.Priority, 3);
    EXPECT_TRUE(rule.StopIfTrue);
    // Relative to the first cell of the first range: B2 there is the cell itself.
    EXPECT_EQ(book.Text(rule.Formula1.get(), 1, 1), "B2");
    // Row 4 counted from zero is row 5, three below the first cell of the range, so the relative
    // B2 has moved to B5.
    EXPECT_EQ(book.Text(rule.Formula1.get(), 4, 1), "B5");
    EXPECT_EQ(book.Text(rule.Formula2.get()), "10");
    // The index points into the sheet's own list of formats and not into the workbook's, so the
    // number need not be the dxfId of the file. The format is recognised by its font mask instead.
    // A negative index must stop the test before ItemAt.
    ASSERT_GE(rule.DxfId, 0);
    EXPECT_NE(book.Sheet().ConditionalFormatDxfs.ItemAt(rule.DxfId)->ApplyFont.StyleMask, 0);
}

TEST(ConditionalFormatLoader, RuleKindsAndTheirSettings) {
    // Nine rules go in and eight come out. Up to the fifth a rule's index is its priority less
    // one; behind the dropped sixth it is the priority less two, so the expression of priority 7
    // is found at index 5.
    TSheetPartBook book(
        "<conditionalFormatting sqref=\"A1:A9\">"
        "<cfRule type=\"top10\" priority=\"1\" rank=\"5\" bottom=\"1\" percent=\"1\"/>"
        "<cfRule type=\"aboveAverage\" priority=\"2\" aboveAverage=\"0\" equalAverage=\"1\" stdDev=\"2\"/>"
        "<cfRule type=\"timePeriod\" priority=\"3\" timePeriod=\"lastWeek\"><formula>x</formula></cfRule>"
        "<cfRule type=\"containsText\" priority=\"4\" text=\"abc\" operator=\"containsText\"><formula>NOT(ISERROR(SEARCH(\"abc\",A1)))</formula></cfRule>"
        "<cfRule type=\"duplicateValues\" priority=\"5\"/>"
        "<cfRule type=\"someday\" priority=\"6\"><formula>1</formula></cfRule>"
        "<cfRule type=\"expression\" priority=\"7\"><formula>MOD(ROW(),2)=0</formula></cfRule>"
        "<cfRule type=\"top10\" priority=\"8\"/><cfRule type=\"aboveAverage\" priority=\"9\"/>"
        "</conditionalFormatting>");
    book.Load();
    const auto &rules = book.Sheet().ConditionalFormats.Items(0).Rules;
    // Has to be an assertion that stops the test, since the lines below index the vector up to 7
    // without a check.
    ASSERT_EQ(rules.size(), 8u) << "the rule of an unknown type is dropped";
    EXPECT_EQ(rules[0]->Kind, cfkTopN);
    EXPECT_EQ(rules[0]->Rank, 5);
    EXPECT_TRUE(rules[0]->Bottom && rules[0]->Percent);
    EXPECT_EQ(rules[1]->Kind, cfkAboveAverage);
    // Below holds the opposite of the attribute: aboveAverage="0" sets it, and the last rule,
    // which has no such attribute, leaves it off.
    EXPECT_TRUE(rules[1]->Below && rules[1]->EqualAverage);
    EXPECT_EQ(rules[1]->StdDevCount, 2);
    EXPECT_EQ(rules[2]->TimePeriod, tpLastWeek);
    EXPECT_EQ(rules[3]->Kind, cfkContainsText);
    // The text abc is turned into a formula that is a quoted string, and it takes the place of the
    // SEARCH formula in the child element.
    EXPECT_EQ(book.Text(rules[3]->Formula1.get()), "\"abc\"") << "the main form keeps the text attribute";
    EXPECT_EQ(rules[4]->Kind, cfkDuplicateValues);
    EXPECT_EQ(rules[5]->Kind, cfkExpression);
    EXPECT_EQ(book.Text(rules[5]->Formula1.get()), "MOD(ROW(),2)=0");
    // Without attributes: the highest values by count, and values above the average.
    EXPECT_EQ(rules[6]->Kind, cfkTopN);
    // A missing rank is kept as 0; the reader puts no default number in its place.
    EXPECT_EQ(rules[6]->Rank, 0);
    EXPECT_FALSE(rules[6]->Bottom || rules[6]->Percent);
    EXPECT_EQ(rules[7]->Kind, cfkAboveAverage);
    EXPECT_FALSE(rules[7]->Below || rules[7]->EqualAverage);
    EXPECT_EQ(rules[7]->StdDevCount, 0);
}

TEST(ConditionalFormatLoader, ColourScaleAndIconSetThresholds) {
    // Two rules share one conditionalFormatting element, so they become rules 0 and 1 of the same
    // format. The scale lists its thresholds first and its colours after them, and both must come
    // out in file order, since a colour belongs to the threshold at the same position.
    TSheetPartBook book(
        "<conditionalFormatting sqref=\"C1:C10\"><cfRule type=\"colorScale\" priority=\"1\"><colorScale>"
        "<cfvo type=\"min\"/><cfvo type=\"percentile\" val=\"50\"/><cfvo type=\"max\"/>"
        "<color rgb=\"FFF8696B\"/><color rgb=\"FFFFEB84\"/><color rgb=\"FF63BE7B\"/></colorScale></cfRule>"
        "<cfRule type=\"iconSet\" priority=\"2\"><iconSet iconSet=\"3Arrows\" reverse=\"1\" showValue=\"0\">"
        "<cfvo type=\"percent\" val=\"0\"/><cfvo type=\"num\" val=\"$A$1\" gte=\"0\"/><cfvo type=\"formula\" val=\"C1*2\"/>"
        "</iconSet></cfRule></conditionalFormatting>");
    book.Load();
    const TConditionalFormatRuleDXF &scale = book.Rule(0, 0), &icons = book.Rule(0, 1);
    ASSERT_NE(scale.ColorScale, nullptr);
    EXPECT_EQ(scale.ColorScale->Values.Count(), 3);
    EXPECT_EQ(scale.ColorScale->Values.ItemAt(1).ValueType, cfvoPercentile);
    ASSERT_EQ(scale.ColorScale->Colors.size(), 3u);
    // The mask takes off the alpha byte: FF63BE7B becomes 63BE7B.
    EXPECT_EQ(scale.ColorScale->Colors[2].Value & 0xFFFFFF, 0x63BE7Bu);
    ASSERT_NE(icons.IconSet, nullptr);
    EXPECT_EQ(icons.IconSet->IconSetKind, cis3Arrows);
    EXPECT_TRUE(icons.IconSet->Reverse);
    EXPECT_FALSE(icons.IconSet->ShowValue);
    // Only the middle threshold is written with gte="0", so the flag must be read for the single
    // threshold and not for the icon set as a whole.
    EXPECT_FALSE(icons.IconSet->Values.ItemAt(1).Gte);
    // Row 0 and column 2 are C1, the first cell of C1:C10, from where the relative formula reads
    // as it was written.
    EXPECT_EQ(book.Text(icons.IconSet->Values.ItemAt(2).Formula.get(), 0, 2), "C1*2");
}

TEST(ConditionalFormatLoader, AnUnknownThresholdTypeFailsTheLoad) {
    // A threshold type that is not known ends the load with error code 4. That differs from a rule
    // of an unknown type, which is dropped while its neighbours are kept.
    TSheetPartBook book("<conditionalFormatting sqref=\"A1\"><cfRule type=\"dataBar\" priority=\"1\"><dataBar>"
                        "<cfvo type=\"median\"/><cfvo type=\"max\"/><color rgb=\"FF638EC6\"/></dataBar></cfRule>"
                        "</conditionalFormatting>");
    try {
        book.Load();
        // Reached if the load went through. An exception of another type is not caught below and
        // is reported by the test framework as a failure.
        FAIL() << "no error";
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 4);
    }
}

TEST(ConditionalFormatLoader, DataBarMergedWithItsExtensionRule) {
    // The main rule names its partner in the x14:id of its own extension list, and the partner
    // comes later in the sheet's extension list. The x14 rule therefore has to find a rule that is
    // already loaded and change it in place. It has no priority of its own, and its sqref repeats
    // the range of the main rule.
    TSheetPartBook book(
        "<conditionalFormatting sqref=\"D2:D8\"><cfRule type=\"dataBar\" priority=\"1\"><dataBar>"
        "<cfvo type=\"min\"/><cfvo type=\"max\"/><color rgb=\"FF638EC6\"/></dataBar>"
        "<extLst><ext uri=\"{B025F937-C7B1-47D3-B67F-A62EFF666E3E}\"><x14:id>" + DataBarId + "</x14:id></ext></extLst>"
        "</cfRule></conditionalFormatting>"
        "<extLst><ext uri=\"{78C0D931-6437-407d-A8EE-F0AAD7539E65}\"><x14:conditionalFormattings>"
        "<x14:conditionalFormatting><x14:cfRule type=\"dataBar\" id=\"" + DataBarId + "\"><x14:dataBar minLength=\"0\" "
        "maxLength=\"100\" gradient=\"0\" axisPosition=\"middle\" direction=\"rightToLeft\"><x14:cfvo type=\"autoMin\"/>"
        "<x14:cfvo type=\"autoMax\"/><x14:borderColor rgb=\"FF000000\"/><x14:negativeFillColor rgb=\"FFFF0000\"/>"
        "</x14:dataBar></x14:cfRule><xm:sqref>D2:D8</xm:sqref></x14:conditionalFormatting>"
        "</x14:conditionalFormattings></ext></extLst>");
    book.Load();
    ASSERT_EQ(book.Sheet().ConditionalFormats.Count(), 1) << "the x14 rule goes into the main one";
    const TConditionalFormatRuleDXF &rule = book.Rule(0);
    ASSERT_NE(rule.DataBar, nullptr);
    EXPECT_EQ(S(rule.Id), DataBarId);
    // The main form says nothing about the axis, so this value can come from the x14 rule alone.
    EXPECT_EQ(rule.DataBar->AxisPosition, dbaMiddle);
    // The main rule has min as its first threshold and the x14 rule autoMin; after the merge the
    // x14 one stands.
    EXPECT_EQ(rule.DataBar->Values.ItemAt(0).ValueType, cfvoAutoMin);
}

TEST(ConditionalFormatLoader, AMainDataBarKeepsTheDefaultsOfItsForm) {
    TSheetPartBook book("<conditionalFormatting sqref=\"A1:A3\"><cfRule type=\"dataBar\" priority=\"1\"><dataBar>"
                        "<cfvo type=\"min\"/><cfvo type=\"max\"/><color rgb=\"FF638EC6\"/></dataBar></cfRule>"
                        "</conditionalFormatting>");
    book.Load();
    // The XML gives neither lengths nor an axis, and no x14 rule follows, so the values below are
    // what the reader fills in. They are not the 0 and 100 that the x14 rule of the merge test
    // spells out.
    const TConditionalFormatDefDataBarDXF &bar = *book.Rule(0).DataBar;
    EXPECT_EQ(bar.MinLength, 10);
    EXPECT_EQ(bar.MaxLength, 90);
    EXPECT_EQ(bar.AxisPosition, 2);
    EXPECT_EQ(bar.Colors.FillColor.Value & 0xFFFFFF, 0x638EC6u);
}

TEST(ConditionalFormatLoader, X14TextRuleTakesItsTextFromTheSecondFormulaAndItsFormatInline) {
    // The uri has a capital D in 407D where the other tests have 407d. Both spellings must lead to
    // the rules, so the identifier cannot be compared with regard to case.
    TSheetPartBook book(
        "<extLst><ext uri=\"{78C0D931-6437-407D-A8EE-F0AAD7539E65}\"><x14:conditionalFormattings>"
        "<x14:conditionalFormatting><x14:cfRule type=\"beginsWith\" priority=\"1\" operator=\"beginsWith\" id=\"{1}\">"
        "<xm:f>LEFT(E3,LEN($A$1))=$A$1</xm:f><xm:f>$A$1</xm:f><x14:dxf><font><i/></font></x14:dxf></x14:cfRule>"
        "<xm:sqref>E3:E9</xm:sqref></x14:conditionalFormatting></x14:conditionalFormattings></ext></extLst>");
    // Counted before the load, because the fixture has already put records into this list. The
    // rule's inline format has to add exactly one.
    const int dxfs = book.Globals().Xlsx.DifferentialFormats.Count();
    book.Load();
    ASSERT_EQ(book.Sheet().ConditionalFormats.Count(), 1);
    const TConditionalFormatRuleDXF &rule = book.Rule(0);
    EXPECT_EQ(rule.Kind, cfkBeginsWith);
    // The first xm:f holds the whole condition and the second the text looked for. Formula1 takes
    // the second, which matches what a main rule makes of its text attribute. The reference is
    // absolute, so the default cell gives the right text.
    EXPECT_EQ(book.Text(rule.Formula1.get()), "$A$1");
    EXPECT_EQ(book.Globals().Xlsx.DifferentialFormats.Count(), dxfs + 1);
    ASSERT_GE(rule.DxfId, 0);
    // Here the mask comes from the italic font of the inline dxf; the rule has no dxfId attribute.
    EXPECT_NE(book.Sheet().ConditionalFormatDxfs.ItemAt(rule.DxfId)->ApplyFont.StyleMask, 0);
}

TEST(ConditionalFormatLoader, X14FormulasEndRelativeToTheFirstCellOfTheirRanges) {
    // In the x14 form the ranges follow the rule in a child element, so the first cell is not yet
    // known when the formula is met. In the main form it is an attribute and known beforehand.
    // Both blocks hold the same formula over the same range, so their results can be compared.
    TSheetPartBook book(
        "<extLst><ext uri=\"{78C0D931-6437-407d-A8EE-F0AAD7539E65}\"><x14:conditionalFormattings>"
        "<x14:conditionalFormatting><x14:cfRule type=\"expression\" priority=\"1\" id=\"{2}\"><xm:f>C3&gt;0</xm:f>"
        "</x14:cfRule><xm:sqref>C3:C5</xm:sqref></x14:conditionalFormatting></x14:conditionalFormattings></ext></extLst>"
        "<conditionalFormatting sqref=\"C3:C5\"><cfRule type=\"expression\" priority=\"2\"><formula>C3&gt;0</formula>"
        "</cfRule></conditionalFormatting>");
    book.Load();
    ASSERT_EQ(book.Sheet().ConditionalFormats.Count(), 2);
    // Row 2 and column 2 are C3, the first cell of the range.
    EXPECT_EQ(book.Text(book.Rule(0).Formula1.get(), 2, 2), "C3>0");
    // Compares the stored tokens and not their text, so the relative offsets themselves must
    // agree. The check is the same whichever of the two blocks comes first in the list.
    EXPECT_TRUE(book.Rule(0).Formula1->SameTokens(book.Rule(1).Formula1.get()));
}

TEST(DataValidationLoader, QuotedListSeparatedByNulAndPrefixed) {
    TSheetPartBook book("<dataValidations count=\"1\" disablePrompts=\"1\"><dataValidation type=\"list\" allowBlank=\"1\" "
                        "showInputMessage=\"1\" showErrorMessage=\"1\" errorStyle=\"warning\" prompt=\"Pick\" "
                        "sqref=\"A1:A5\"><formula1>\"red,green,blue\"</formula1></dataValidation></dataValidations>");
    book.Load();
    TDataValidationList &list = book.Sheet().DataValidations;
    ASSERT_EQ(list.Count(), 1);
    // The attribute stands on the dataValidations element, so it is kept for the list as a whole
    // and not for a single validation.
    EXPECT_TRUE(list.PromptsDisabled());
    const TDataValidationInfo info = list.DescriptionAt(book.File, 0);
    EXPECT_EQ(info.DataType, dvtList);
    EXPECT_TRUE(info.ExplicitList);
    // The XML has no showDropDown attribute, and the arrow in the cell is on without it.
    EXPECT_TRUE(info.AllowBlank && info.ShowInputBox && info.ShowErrorBox && info.InCellDropDown);
    EXPECT_EQ(info.ErrorIcon, dviWarning);
    EXPECT_EQ(info.InputMessage, u"Pick");
    EXPECT_EQ(info.ExplicitListItems(), (std::vector<std::u16string>{u"red", u"green", u"blue"}));
}

// A list of 255 characters between its quotes, as the spreadsheet programs write the longest, reads;
// one more is refused.
TEST(DataValidationLoader, AListOf255CharactersReadsAndALongerOneIsRefused) {
    for (const std::size_t length : {255u, 256u}) {
        // The items are 100 letters, a comma and the rest, so the text between the quotes has
        // exactly the wanted length: 100 + 1 + 154 = 255, or 100 + 1 + 155 = 256.
        const std::string items = std::string(100, 'a') + "," + std::string(length - 101, 'b');
        TSheetPartBook book("<dataValidations count=\"1\"><dataValidation type=\"list\" sqref=\"A1\"><formula1>\"" +
                            items + "\"</formula1></dataValidation></dataValidations>");
        if (length == 256) {
            // The refusal comes out of the load itself, so there is no list to look at afterwards
            // and the loop goes on.
            EXPECT_THROW(book.Load(), Exception);
            continue;
        }
        book.Load();
        ASSERT_EQ(book.Sheet().DataValidations.Count(), 1);
        const std::vector<std::u16string> read = book.Sheet().DataValidations.DescriptionAt(book.File, 0).ExplicitListItems();
        ASSERT_EQ(read.size(), 2u);
        // The comma belongs to neither item, which leaves 154 letters for the second.
        EXPECT_EQ(read[1].size(), length - 101);
    }
}

TEST(DataValidationLoader, WholeAndCustomRulesOverSeveralRanges) {
    // The dataValidations element has no count attribute here; the number of validations comes
    // from the elements found.
    TSheetPartBook book("<dataValidations><dataValidation type=\"whole\" operator=\"greaterThan\" showDropDown=\"1\" "
                        "sqref=\"C5:C6 B9\"><formula1>10</formula1></dataValidation>"
                        "<dataValidation type=\"custom\" sqref=\"E2:E4\"><formula1>ISNUMBER(E2)</formula1></dataValidation>"
                        "<dataValidation type=\"custom\" sqref=\"G5:G6 H2\"><formula1>\"a\"=H2</formula1></dataValidation>"
                        "</dataValidations>");
    book.Load();
    TDataValidationList &list = book.Sheet().DataValidations;
    // Two of the three validations have two ranges. A further range must not make a further entry.
    ASSERT_EQ(list.Count(), 3);
    // A quoted start makes a list only of a list rule.
    TXlsCellRange range;
    // Row 1 and column 7 counted from zero are H2, the second range of the third validation, so
    // the search has to look beyond a validation's first range.
    const TDataValidationInfo quoted = list.ValidationAt(book.File, 1, 7, range);
    EXPECT_FALSE(quoted.ExplicitList);
    EXPECT_EQ(S(quoted.FirstFormula), "\"a\"=H2");
    EXPECT_EQ(list.RangesAt(0).size(), 2u) << "added once per range";
    const TDataValidationInfo whole = list.DescriptionAt(book.File, 0), custom = list.DescriptionAt(book.File, 1);
    EXPECT_EQ(whole.DataType, dvtWholeNumber);
    EXPECT_EQ(whole.Condition, dvcGreaterThan);
    // The attribute works the other way round from its name: showDropDown="1" hides the arrow.
    EXPECT_FALSE(whole.InCellDropDown);
    EXPECT_EQ(custom.DataType, dvtCustom);
    EXPECT_EQ(S(custom.FirstFormula), "ISNUMBER(E2)");
}

TEST(DataValidationLoader, InputModesAndErrorStyles) {
    TSheetPartBook book("<dataValidations><dataValidation type=\"custom\" imeMode=\"hiragana\" errorStyle=\"warning\" "
                        "sqref=\"C5:C6 B9\"><formula1>ISNUMBER(B9)</formula1></dataValidation>"
                        "<dataValidation type=\"whole\" imeMode=\"halfHangul\" errorStyle=\"information\" "
                        "sqref=\"D1\"><formula1>1</formula1></dataValidation></dataValidations>");
    book.Load();
    TDataValidationList &list = book.Sheet().DataValidations;
    ASSERT_EQ(list.Count(), 2);
    const TDataValidationInfo custom = list.DescriptionAt(book.File, 0), whole = list.DescriptionAt(book.File, 1);
    // The input mode is kept as a number: hiragana reads as 4, and halfHangul below as 10.
    EXPECT_EQ(custom.ImeMode, 4);
    EXPECT_EQ(custom.ErrorIcon, 1);
    EXPECT_EQ(whole.ImeMode, 10);
    // The error styles are numbers as well, 1 for warning and 2 for information.
    EXPECT_EQ(whole.ErrorIcon, 2);
    EXPECT_EQ(S(custom.FirstFormula), "ISNUMBER(B9)");
}

TEST(ConditionalFormatLoader, CustomIconsOfAnX14IconSet) {
    // In the x14 form a threshold's value is the text of an xm:f child and not a val attribute.
    // The three cfIcon elements follow the thresholds, one for each, in the same order.
    TSheetPartBook book(
        "<extLst><ext uri=\"{78C0D931-6437-407d-A8EE-F0AAD7539E65}\"><x14:conditionalFormattings>"
        "<x14:conditionalFormatting><x14:cfRule type=\"iconSet\" priority=\"1\" id=\"{00000000-0000-0000-0000-00000000000A}\">"
        "<x14:iconSet iconSet=\"3Stars\" custom=\"1\"><x14:cfvo type=\"percent\"><xm:f>0</xm:f></x14:cfvo>"
        "<x14:cfvo type=\"percent\"><xm:f>33</xm:f></x14:cfvo><x14:cfvo type=\"percent\"><xm:f>67</xm:f></x14:cfvo>"
        "<x14:cfIcon iconSet=\"3Flags\" iconId=\"2\"/><x14:cfIcon iconSet=\"NoIcons\"/><x14:cfIcon iconSet=\"3Stars\" "
        "iconId=\"0\"/></x14:iconSet></x14:cfRule><xm:sqref>A1:A9</xm:sqref></x14:conditionalFormatting>"
        "</x14:conditionalFormattings></ext></extLst>");
    book.Load();
    ASSERT_EQ(book.Sheet().ConditionalFormats.Count(), 1);
    const TConditionalFormatRuleDXF &rule = book.Rule(0);
    ASSERT_NE(rule.IconSet, nullptr);
    // The set named on the iconSet element is kept although custom="1" puts single icons in its
    // place. It is the same 19 that the third icon names as its set.
    EXPECT_EQ(rule.IconSet->IconSetKind, 19);
    ASSERT_EQ(rule.IconSet->CustomIcons.size(), 3u);
    EXPECT_EQ(rule.IconSet->CustomIcons[0], TConditionalFormatCustomIconDef::Create(3, 2));
    // NoIcons comes without an iconId and is held as the pair 0 and 0.
    EXPECT_EQ(rule.IconSet->CustomIcons[1], TConditionalFormatCustomIconDef::Create(0, 0));
    EXPECT_EQ(rule.IconSet->CustomIcons[2], TConditionalFormatCustomIconDef::Create(19, 0));
}

TEST(DataValidationLoader, X14ValidationWithFormulasInChildElements) {
    // Formula and ranges are child elements here, xm:f inside x14:formula1 and xm:sqref, where the
    // main form has plain text and an attribute.
    TSheetPartBook book("<extLst><ext uri=\"{CCE6A557-97BC-4b89-ADB6-D9C93CAAB3DF}\"><x14:dataValidations count=\"1\">"
                        "<x14:dataValidation type=\"list\" allowBlank=\"1\"><x14:formula1><xm:f>Sheet2!$A$1:$A$3</xm:f>"
                        "</x14:formula1><xm:sqref>F1:F4</xm:sqref></x14:dataValidation></x14:dataValidations></ext></extLst>");
    book.Load();
    TDataValidationList &list = book.Sheet().DataValidations;
    ASSERT_EQ(list.Count(), 1);
    const TDataValidationInfo info = list.DescriptionAt(book.File, 0);
    EXPECT_EQ(info.DataType, dvtList);
    // The formula is a reference and does not begin with a quote, so it is no literal list
    // although the type is list.
    EXPECT_FALSE(info.ExplicitList);
    // Searches for the reference inside the text, so whatever may stand around it does not matter;
    // on failure the whole text is printed.
    EXPECT_NE(S(info.FirstFormula).find("Sheet2!$A$1:$A$3"), std::string::npos) << S(info.FirstFormula);
}

TEST(ConditionalFormatLoader, EveryTextRuleKeepsItsTextAttribute) {
    // The child formula is x in all five rules, so a rule that took it instead of the text
    // attribute would show it at once.
    TSheetPartBook book("<conditionalFormatting sqref=\"A1:A9\">"
                        "<cfRule type=\"containsText\" priority=\"1\" text=\"a\"><formula>x</formula></cfRule>"
                        "<cfRule type=\"notContainsText\" priority=\"2\" text=\"b\"><formula>x</formula></cfRule>"
                        "<cfRule type=\"beginsWith\" priority=\"3\" text=\"c\"><formula>x</formula></cfRule>"
                        "<cfRule type=\"endsWith\" priority=\"4\" text=\"d\"><formula>x</formula></cfRule>"
                        "<cfRule type=\"containsBlanks\" priority=\"5\" text=\"e\"><formula>x</formula></cfRule>"
                        "</conditionalFormatting>");
    book.Load();
    const auto &rules = book.Sheet().ConditionalFormats.Items(0).Rules;
    ASSERT_EQ(rules.size(), 5u);
    // In the order of the XML, since the loop pairs rules and expectations by index. The blanks
    // rule has no text to look for: its attribute is ignored and it ends without a first formula.
    const std::pair<int, const char *> expected[] = {{cfkContainsText, "\"a\""}, {cfkNotContainsText, "\"b\""},
                                                     {cfkBeginsWith, "\"c\""},   {cfkEndsWith, "\"d\""},
                                                     {cfkContainsBlanks, "<none>"}};
    for (std::size_t i = 0; i < rules.size(); ++i) {
        EXPECT_EQ(rules[i]->Kind, expected[i].first) << i;
        EXPECT_EQ(book.Text(rules[i]->Formula1.get()), expected[i].second) << i;
    }
}

} // namespace
} // namespace sheet
