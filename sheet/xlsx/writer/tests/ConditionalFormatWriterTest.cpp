// Conditional formats and data validations of a sheet built through the file object, written in
// the body and in the extension list and compared with the XML the format expects.
#include <gtest/gtest.h>

#include <numeric>

#include "WriterTestSupport.h"
#include "sheet/model/formats/records/ConditionalFormatRules.h"
#include "sheet/model/formats/records/ExcelColorOps.h"
#include "sheet/xlsx/writer/ConditionalFormatWriter.h"

using namespace sheet;
using namespace writertest;

namespace {

// Rules and validations are added to a one-sheet book, and just the XML fragments for them are
// written and compared, without saving a whole package. Formats runs two writers in a fixed order,
// first for the sheet body and then for the x14 extension list, while Validations runs one writer
// for whichever variant is asked. The writers of a test draw on the same id source, which lets a
// rule written in both places be recognised by its id. Ranges are given as top, left, bottom,
// right, counted from 1, so 2, 2, 5, 3 means B2:C5.
TXlsCellRange R(int top, int left, int bottom, int right) { return TXlsCellRange::Create(top, left, bottom, right); }

class ConditionalFormatWriter : public TOneSheetBook {
protected:
    // Wraps a single range and its rules in one format. Tests that need separate blocks in the
    // output call it once for each block.
    void Add(const TXlsCellRange &range, std::vector<IConditionalFormatRule> rules) {
        Book.AddConditionalFormat(TConditionalFormat::Create({range}, std::move(rules), false));
    }
    // Both variants through one writer, as a save writes them: the body first.
    std::pair<std::string, std::string> Formats() {
        std::pair<std::string, std::string> out;
        // The sheet's formats stand first in the styles part's list.
        std::vector<int> dxfIds(static_cast<std::size_t>(Sheet().ConditionalFormatDxfs.Count()));
        // Maps every local format number to itself: with two formats the list is 0, 1. The dxfId
        // values in the expected XML are therefore the sheet's own numbers.
        std::iota(dxfIds.begin(), dxfIds.end(), 0);
        out.first = Fragment([&](TOpenXmlWriter &w) {
            // The callback does nothing because a rule in the body refers to its format by dxfId.
            TXlsxConditionalFormatWriter main(w, Book, false, Guids, [](int) {});
            main.WriteConditionalFormats(Sheet(), 1, false, dxfIds);
        });
        out.second = Fragment([&](TOpenXmlWriter &w) {
            // The scope must be open before the writer starts and last until it is done, since it
            // gives the elements their x14 prefix.
            TPrefixScope prefix(w, u"x14");
            // Stands in for the styles writer: instead of a full format it writes a dxf element
            // with the number it was called with, so such a call would show up in the fragment.
            TXlsxConditionalFormatWriter x14(w, Book, false, Guids, [&](int dxf) {
                w.OpenElementEx(u"dxf", false);
                w.WriteAttrInt(u"n", dxf);
                w.CloseElement();
            });
            x14.WriteConditionalFormats(Sheet(), 1, true, dxfIds);
        });
        return out;
    }
    std::string Validations(bool x14) {
        return Fragment([&](TOpenXmlWriter &w) {
            // An empty prefix leaves the element names plain, so the same lines serve the body and
            // the extension list.
            TPrefixScope prefix(w, x14 ? u"x14" : u"");
            TXlsxConditionalFormatWriter writer(w, Book, false, Guids, {});
            writer.WriteDataValidations(Sheet(), 1, x14);
        });
    }
    // Kept in the fixture and not in Formats, so that the numbering runs on through all the
    // writers of a test.
    TGuidSource Guids = CountingGuids();
};

} // namespace

TEST_F(ConditionalFormatWriter, TextRulesCarryTheirTextAndTheFormulaOfTheTopLeftCell) {
    // The formula is written relative to the top left cell of the range, so B2:C5 yields B2 in the
    // SEARCH. Both rules come out with dxfId 0, as neither sets a format of its own.
    Add(R(2, 2, 5, 3), {TConditionalContainsTextRule::CreateRule(1, false, u"abc")});
    Add(R(4, 1, 4, 1), {TConditionalEndsWithTextRule::CreateRule(2, false, u"ing")});
    const auto [main, x14] = Formats();
    EXPECT_EQ(main,
              R"(<conditionalFormatting sqref="B2:C5"><cfRule type="containsText" dxfId="0" priority="1" )"
              R"(operator="containsText" text="abc"><formula>NOT(ISERROR(SEARCH(&quot;abc&quot;,B2)))</formula>)"
              R"(</cfRule></conditionalFormatting><conditionalFormatting sqref="A4"><cfRule type="endsWith" dxfId="0" )"
              R"(priority="2" operator="endsWith" text="ing"><formula>RIGHT(A4,LEN(&quot;ing&quot;))=&quot;ing&quot;)"
              R"(</formula></cfRule></conditionalFormatting>)");
    // Rules with plain text fit the body completely, so nothing may appear in the extension list.
    EXPECT_EQ(x14, "");
}

TEST_F(ConditionalFormatWriter, CellIsWritesItsOperatorAndBothFormulas) {
    // The formulas are passed with a leading equals sign and written without it: "=$B$1" becomes
    // $B$1. The second argument, true, is what yields stopIfTrue.
    Add(R(1, 1, 3, 1), {TConditionalCellIsRule::CreateRule(1, true, cfoBetween, u"=$B$1", u"=10")});
    EXPECT_EQ(Formats().first,
              R"(<conditionalFormatting sqref="A1:A3"><cfRule type="cellIs" dxfId="0" priority="1" stopIfTrue="1" )"
              R"(operator="between"><formula>$B$1</formula><formula>10</formula></cfRule></conditionalFormatting>)");
}

TEST_F(ConditionalFormatWriter, GeneratedFormulasOfBlankErrorAndDateRules) {
    struct TCase {
        IConditionalFormatRule Rule;
        // Holds the text as it stands in the XML, so comparison signs are written as entities.
        std::string Formula;
    };
    // Weeks run from Sunday to Saturday. On a Wednesday WEEKDAY gives 4, so this week reaches from
    // 3 days back to 3 days ahead, last week covers 4 to 10 days back and next week 4 to 10 days
    // ahead. The month rules compare the year as well, since the month before January lies in
    // another year, and the last 7 days include today, hence the limit of 6.
    const std::vector<TCase> cases = {
        {TConditionalContainsBlanksRule::CreateRule(1, false), "LEN(TRIM(C3))=0"},
        {TConditionalNotContainsBlanksRule::CreateRule(1, false), "LEN(TRIM(C3))&gt;0"},
        {TConditionalContainsErrorsRule::CreateRule(1, false), "ISERROR(C3)"},
        {TConditionalNotContainsErrorsRule::CreateRule(1, false), "NOT(ISERROR(C3))"},
        {TConditionalTimePeriodRule::CreateRule(1, false, tpYesterday), "FLOOR(C3,1)=TODAY()-1"},
        {TConditionalTimePeriodRule::CreateRule(1, false, tpLastMonth),
         "AND(MONTH(C3)=MONTH(EDATE(TODAY(),0-1)),YEAR(C3)=YEAR(EDATE(TODAY(),0-1)))"},
        {TConditionalTimePeriodRule::CreateRule(1, false, tpToday), "FLOOR(C3,1)=TODAY()"},
        {TConditionalTimePeriodRule::CreateRule(1, false, tpTomorrow), "FLOOR(C3,1)=TODAY()+1"},
        {TConditionalTimePeriodRule::CreateRule(1, false, tpLast7Days),
         "AND(TODAY()-FLOOR(C3,1)&lt;=6,FLOOR(C3,1)&lt;=TODAY())"},
        {TConditionalTimePeriodRule::CreateRule(1, false, tpThisMonth),
         "AND(MONTH(C3)=MONTH(TODAY()),YEAR(C3)=YEAR(TODAY()))"},
        {TConditionalTimePeriodRule::CreateRule(1, false, tpNextMonth),
         "AND(MONTH(C3)=MONTH(EDATE(TODAY(),0+1)),YEAR(C3)=YEAR(EDATE(TODAY(),0+1)))"},
        {TConditionalTimePeriodRule::CreateRule(1, false, tpThisWeek),
         "AND(TODAY()-ROUNDDOWN(C3,0)&lt;=WEEKDAY(TODAY())-1,ROUNDDOWN(C3,0)-TODAY()&lt;=7-WEEKDAY(TODAY()))"},
        {TConditionalTimePeriodRule::CreateRule(1, false, tpLastWeek),
         "AND(TODAY()-ROUNDDOWN(C3,0)&gt;=(WEEKDAY(TODAY())),TODAY()-ROUNDDOWN(C3,0)&lt;(WEEKDAY(TODAY())+7))"},
        {TConditionalTimePeriodRule::CreateRule(1, false, tpNextWeek),
         "AND(ROUNDDOWN(C3,0)-TODAY()&gt;(7-WEEKDAY(TODAY())),ROUNDDOWN(C3,0)-TODAY()&lt;(15-WEEKDAY(TODAY())))"},
    };
    for (const TCase &c : cases) {
        // Runs the fixture's set-up again because every case puts its rule on the same range,
        // C3:D9, and should be looked at alone.
        SetUp();
        Add(R(3, 3, 9, 4), {c.Rule});
        const std::string main = Formats().first;
        // The tags are part of the search, so the whole formula has to match; otherwise
        // ISERROR(C3) would also be found inside NOT(ISERROR(C3)).
        EXPECT_NE(main.find("<formula>" + c.Formula + "</formula>"), std::string::npos) << main;
    }
}

TEST_F(ConditionalFormatWriter, ADataBarIsWrittenTwiceWithOneId) {
    auto bar = TConditionalDataBarRule::CreateRule(1, u"");
    // The body has no automatic minimum: it falls back to type "min", and the extension list alone
    // carries "autoMin". The percent maximum appears in both, as an attribute in one and as an
    // xm:f element in the other.
    bar->DataBar().MinValue = TConditionalFormatValueObject::Create(true, cfvoAutoMin, u"");
    bar->DataBar().MaxValue = TConditionalFormatValueObject::Create(true, cfvoPercent, u"90");
    bar->DataBar().Colors->FillColor = ExcelColorFromRgb(0x638EC6);
    bar->DataBar().MinLength = 10;
    bar->DataBar().MaxLength = 90;
    bar->DataBar().ShowValue = true;
    Add(R(1, 1, 10, 1), {bar});
    // One call has to yield both fragments, because the id written into the body must turn up
    // again in the extension list.
    const auto [main, x14] = Formats();
    // The first id from the counting source. Had the second writer drawn an id of its own, it
    // would end in 2 and the search in the x14 text would fail.
    const std::string id = "{00000000-0000-0000-0000-000000000001}";
    EXPECT_EQ(main,
              R"(<conditionalFormatting sqref="A1:A10"><cfRule type="dataBar" priority="1"><dataBar>)"
              R"(<cfvo type="min"/><cfvo type="percent" val="90"/><color rgb="FF638EC6"/></dataBar>)"
              R"(<extLst><ext xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main" )"
              R"(uri="{B025F937-C7B1-47D3-B67F-A62EFF666E3E}"><x14:id>)" +
                  id + "</x14:id></ext></extLst></cfRule></conditionalFormatting>");
    // The copy in the list keeps the id; lengths of 10 and 90 are the defaults in both lists.
    EXPECT_NE(x14.find(R"(<x14:cfRule type="dataBar" id=")" + id + R"("><x14:dataBar )"), std::string::npos) << x14;
    EXPECT_EQ(x14.find("minLength"), std::string::npos) << x14;
    EXPECT_NE(x14.find(R"(<x14:cfvo type="autoMin"/>)"), std::string::npos) << x14;
    EXPECT_NE(x14.find(R"(<x14:cfvo type="percent"><xm:f>90</xm:f></x14:cfvo>)"), std::string::npos) << x14;
    // The fill colour stands in the body's color element and is not repeated here.
    EXPECT_EQ(x14.find("fillColor"), std::string::npos) << x14;
    EXPECT_NE(x14.find("<xm:sqref>A1:A10</xm:sqref>"), std::string::npos) << x14;
    // After writing, the rule in the sheet's model holds the id too, so it can be matched with the
    // XML.
    EXPECT_EQ(Utf16ToUtf8(Sheet().ConditionalFormats.Items(0).Rules[0]->Id), id);
}

TEST_F(ConditionalFormatWriter, IconSetsNameTheirSetUnlessItIsTheDefault) {
    auto icons = TConditionalIconSetRule::CreateRule(1, u"");
    icons->IconSet().IconSet = cis4Rating;
    icons->IconSet().Reverse = true;
    icons->IconSet().ShowValue = true;
    // Three thresholds are added for a set of four icons. The output has four, as the lowest, 0
    // percent, is put in front of 25, 50 and 75.
    for (const char16_t *v : {u"25", u"50", u"75"})
        icons->IconSet().Values->Add(TConditionalFormatValueObject::Create(true, cfvoPercent, v));
    Add(R(1, 2, 4, 2), {icons});
    EXPECT_EQ(Formats().first,
              R"(<conditionalFormatting sqref="B1:B4"><cfRule type="iconSet" priority="1"><iconSet iconSet="4Rating" )"
              R"(reverse="1"><cfvo type="percent" val="0"/><cfvo type="percent" val="25"/><cfvo type="percent" val="50"/><cfvo type="percent" )"
              R"(val="75"/></iconSet></cfRule></conditionalFormatting>)");
}

TEST_F(ConditionalFormatWriter, ValidationTextsAreCutAndListSeparatorsBecomeCommas) {
    // Each text tests a limit: the titles stop at 32 characters, the error text at 225 and the
    // prompt at 255. The error title (33), error text (300) and prompt (256) are cut, while the
    // prompt title has exactly 32 and stays whole.
    TDataValidationInfo list = TDataValidationInfo::Create(dvtList, dvcBetween, u"\"a,b,c\"", u"", true, true, true,
                                                           true, std::u16string(33, u't'), std::u16string(300, u'x'),
                                                           true, std::u16string(32, u'p'), std::u16string(256, u'q'),
                                                           dviWarning);
    Book.AddDataValidation(R(2, 1, 4, 1), list);
    const std::string main = Validations(false);
    EXPECT_EQ(main, R"(<dataValidations count="1"><dataValidation type="list" errorStyle="warning" allowBlank="1" )"
                    R"(showInputMessage="1" showErrorMessage="1" errorTitle=")" +
                        std::string(32, 't') + R"(" error=")" + std::string(225, 'x') + R"(" promptTitle=")" +
                        std::string(32, 'p') + R"(" prompt=")" + std::string(255, 'q') +
                        R"(" sqref="A2:A4"><formula1>&quot;a,b,c&quot;</formula1></dataValidation></dataValidations>)");
    // A literal list needs no reference to another sheet, so the extension list stays empty.
    EXPECT_EQ(Validations(true), "");
}

// A literal list holds 255 characters between its quotes, as the binary record and the spreadsheet
// programs' files do; a longer one is refused.
TEST_F(ConditionalFormatWriter, AListOf255CharactersIsWrittenAndALongerOneRefused) {
    // 120 + 1 + 134 = 255 characters, the largest list allowed; the second case adds one more b
    // and reaches 256.
    const std::u16string items = std::u16string(120, u'a') + u"," + std::u16string(134, u'b');
    const struct {
        std::u16string First, Second;
        bool Refused;
    } cases[] = {
        {u"\"" + items + u"\"", u"", false}, // 255 characters, 258 with "=" and quotes
        {u"\"" + items + u"b\"", u"", true},
    };
    for (const auto &c : cases) {
        // Both cases use cell A1, so the validation of the first must be gone before the second is
        // added.
        Book.ClearAllDataValidation();
        try {
            Book.AddDataValidation(R(1, 1, 1, 1),
                                   TDataValidationInfo::Create(dvtList, dvcBetween, c.First, c.Second, false, true,
                                                               true, false, u"", u"", false, u"", u"", dviStop));
            const std::string main = Validations(false);
            // Together with the check in the handler this covers both mistakes: a list that should
            // be refused but is written fails here, and one that should pass but throws fails
            // there.
            EXPECT_FALSE(c.Refused) << main;
            EXPECT_NE(main.find("<formula1>&quot;" + std::string(119, 'a')), std::string::npos) << main;
        } catch (const Exception &e) {
            EXPECT_TRUE(c.Refused) << Utf16ToUtf8(e.Message());
            EXPECT_NE(e.Message().find(u"The first formula in the data validation has more than 255 characters"),
                      std::u16string::npos)
                << Utf16ToUtf8(e.Message());
        }
    }
}

TEST_F(ConditionalFormatWriter, AListFromAnotherSheetGoesToTheExtensionListOnly) {
    // The list formula below names Sheet2, so the copy has to exist before the validation is
    // added.
    Book.InsertSheetCopies(0, 2, 1, nullptr);
    TDataValidationInfo list = TDataValidationInfo::Create(dvtList, dvcBetween, u"=Sheet2!$A$1:$A$3", u"", false,
                                                           true, false, false, u"", u"", false, u"", u"", dviStop);
    Book.AddDataValidation(R(1, 1, 1, 1), list);
    // A reference to another sheet moves the whole validation to the extension list; writing it in
    // the body as well would define it twice for the same cell.
    EXPECT_EQ(Validations(false), "");
    const std::string x14 = Validations(true);
    // The xm namespace is declared on the list element because the formula and the cell range
    // inside it use that prefix.
    EXPECT_NE(x14.find(R"(<x14:dataValidations count="1" xmlns:xm=)"), std::string::npos) << x14;
    EXPECT_NE(x14.find("<x14:formula1><xm:f>Sheet2!$A$1:$A$3</xm:f></x14:formula1><xm:sqref>A1</xm:sqref>"),
              std::string::npos)
        << x14;
}

TEST_F(ConditionalFormatWriter, NegatedAndLeadingTextRulesNameTheirOperators) {
    // Here type and operator differ: the type is "notContainsText" and the operator "notContains".
    // The formula is the one for contained text without its NOT, so it holds when SEARCH finds
    // nothing.
    Add(R(1, 1, 1, 1), {TConditionalNotContainsTextRule::CreateRule(1, false, u"x")});
    Add(R(2, 1, 2, 1), {TConditionalBeginsWithTextRule::CreateRule(2, false, u"y")});
    EXPECT_EQ(Formats().first,
              R"(<conditionalFormatting sqref="A1"><cfRule type="notContainsText" dxfId="0" priority="1" )"
              R"(operator="notContains" text="x"><formula>ISERROR(SEARCH(&quot;x&quot;,A1))</formula></cfRule>)"
              R"(</conditionalFormatting><conditionalFormatting sqref="A2"><cfRule type="beginsWith" dxfId="0" )"
              R"(priority="2" operator="beginsWith" text="y"><formula>LEFT(A2,LEN(&quot;y&quot;))=&quot;y&quot;)"
              R"(</formula></cfRule></conditionalFormatting>)");
}
