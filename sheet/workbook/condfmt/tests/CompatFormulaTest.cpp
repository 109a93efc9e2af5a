// The formulas that stand for rule kinds in CF records: each kind's formula as text at the format's
// first cell, and its bytes decoding back to the same tokens.
#include <gtest/gtest.h>

#include "sheet/formula/biff8/tests/Biff8TestSupport.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/formula/tests/TokenDump.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/model/formats/records/ConditionalFormatRules.h"
#include "sheet/model/values/Trace.h"
#include "sheet/workbook/condfmt/CompatFormula.h"

namespace sheet {
namespace {

// Drops spaces so that the expected texts do not depend on how the formula writer spaces its
// output. It would drop them inside string constants too, so expected texts must contain none.
std::string WithoutSpaces(const std::u16string &text) {
    std::string out;
    for (char c : Utf8(text))
        if (c != ' ')
            out += c;
    return out;
}

// A formula made of one string constant, as a text rule stores its literal. It hides sheet::Text,
// which renders a formula, so calls to that one need the qualified name.
std::unique_ptr<TParsedTokenList> Text(const std::u16string &s) {
    return std::make_unique<TParsedTokenList>(std::vector<TBaseParsedToken *>{new TStrDataToken(s)});
}

// Takes each case through the whole path: build the formula for the rule, compare its text, encode
// it, decode it and compare tokens. A new case needs only a table row, as long as its kind reads
// the fields set in the loop.
TEST(CompatFormula, EachKindAsTheFormulaThatComputesIt) {
    struct Case {
        int kind;
        int variant; // rank or period or standard deviations, by kind
        // For cfkAboveAverage these two mean below and equal: false, false expects ">", true, true
        // expects "<=", false, true expects ">=" and true, false expects "<".
        bool bottom, percent;
        const char *text;
    } cases[] = {
        {cfkTopN, 3, false, false, "=LARGE(($B$2:$B$20),MIN(3,COUNT($B$2:$B$20)))<=B2"},
        {cfkTopN, 3, true, false, "=SMALL(($B$2:$B$20),MIN(3,COUNT($B$2:$B$20)))>=B2"},
        {cfkTopN, 10, false, true,
         "=IF(INT(COUNT($B$2:$B$20)*10%)>0,LARGE($B$2:$B$20,INT(COUNT($B$2:$B$20)*10%)),MAX($B$2:$B$20))<=B2"},
        {cfkTopN, 10, true, true,
         "=IF(INT(COUNT($B$2:$B$20)*10%)>0,SMALL($B$2:$B$20,INT(COUNT($B$2:$B$20)*10%)),MIN($B$2:$B$20))>=B2"},
        {cfkUniqueValues, 0, false, false, "=AND(COUNTIF($B$2:$B$20,B2)=1,NOT(ISBLANK(B2)))"},
        {cfkDuplicateValues, 0, false, false, "=AND(COUNTIF($B$2:$B$20,B2)>1,NOT(ISBLANK(B2)))"},
        {cfkContainsText, 0, false, false, "=NOT(ISERROR(SEARCH(\"ab\",B2)))"},
        {cfkNotContainsText, 0, false, false, "=ISERROR(SEARCH(\"ab\",B2))"},
        {cfkBeginsWith, 0, false, false, "=LEFT(B2,LEN(\"ab\"))=\"ab\""},
        {cfkEndsWith, 0, false, false, "=RIGHT(B2,LEN(\"ab\"))=\"ab\""},
        {cfkContainsBlanks, 0, false, false, "=LEN(TRIM(B2))=0"},
        {cfkNotContainsBlanks, 0, false, false, "=LEN(TRIM(B2))>0"},
        {cfkContainsErrors, 0, false, false, "=ISERROR(B2)"},
        {cfkNotContainsErrors, 0, false, false, "=NOT(ISERROR(B2))"},
        {cfkAboveAverage, 0, false, false,
         "=B2>AVERAGE(IF(ISERROR($B$2:$B$20),\"\",IF(ISBLANK($B$2:$B$20),\"\",$B$2:$B$20)))"},
        {cfkAboveAverage, 0, true, true,
         "=B2<=AVERAGE(IF(ISERROR($B$2:$B$20),\"\",IF(ISBLANK($B$2:$B$20),\"\",$B$2:$B$20)))"},
        {cfkAboveAverage, 0, false, true,
         "=B2>=AVERAGE(IF(ISERROR($B$2:$B$20),\"\",IF(ISBLANK($B$2:$B$20),\"\",$B$2:$B$20)))"},
        {cfkAboveAverage, 0, true, false,
         "=B2<AVERAGE(IF(ISERROR($B$2:$B$20),\"\",IF(ISBLANK($B$2:$B$20),\"\",$B$2:$B$20)))"},
        {cfkAboveAverage, 2, false, false, "=(B2-AVERAGE($B$2:$B$20))>=STDEVP($B$2:$B$20)*(2)"},
        {cfkAboveAverage, 2, true, false, "=(B2-AVERAGE($B$2:$B$20))<=STDEVP($B$2:$B$20)*(-2)"},
        {cfkTimePeriod, tpToday, false, false, "=FLOOR(B2,1)=TODAY()"},
        {cfkTimePeriod, tpYesterday, false, false, "=FLOOR(B2,1)=TODAY()-1"},
        {cfkTimePeriod, tpTomorrow, false, false, "=FLOOR(B2,1)=TODAY()+1"},
        {cfkTimePeriod, tpLast7Days, false, false, "=AND(TODAY()-FLOOR(B2,1)<=6,FLOOR(B2,1)<=TODAY())"},
        {cfkTimePeriod, tpThisMonth, false, false, "=AND(MONTH(B2)=MONTH(TODAY()),YEAR(B2)=YEAR(TODAY()))"},
        {cfkTimePeriod, tpLastMonth, false, false,
         "=OR(AND(MONTH(B2)=MONTH(TODAY())-1,YEAR(B2)=YEAR(TODAY())),AND(MONTH(B2)=12,MONTH(TODAY())=1,YEAR(B2)="
         "YEAR(TODAY())-1))"},
        {cfkTimePeriod, tpNextMonth, false, false,
         "=OR(AND(MONTH(B2)=MONTH(TODAY())+1,YEAR(B2)=YEAR(TODAY())),AND(MONTH(B2)=1,MONTH(TODAY())=12,YEAR(B2)="
         "YEAR(TODAY())+1))"},
        {cfkTimePeriod, tpThisWeek, false, false,
         "=AND(TODAY()-ROUNDDOWN(B2,0)<=WEEKDAY(TODAY())-1,ROUNDDOWN(B2,0)-TODAY()<=7-WEEKDAY(TODAY()))"},
        {cfkTimePeriod, tpLastWeek, false, false,
         "=AND(TODAY()-ROUNDDOWN(B2,0)>=(WEEKDAY(TODAY())),TODAY()-ROUNDDOWN(B2,0)<(WEEKDAY(TODAY())+7))"},
        {cfkTimePeriod, tpNextWeek, false, false,
         "=AND(ROUNDDOWN(B2,0)-TODAY()>(7-WEEKDAY(TODAY())),ROUNDDOWN(B2,0)-TODAY()<(15-WEEKDAY(TODAY())))"},
    };
    TMemoryWorkbook book(1);
    TBookNames names(book);
    // Zero-based, rows 1 to 19 of column 1, which is $B$2:$B$20 in the expected texts. The first
    // cell, B2, is where relative references are written.
    const TExcelRange range(1, 1, 19, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TConditionalFormatRuleDXF rule(c.kind, false, 1, 0, u"");
        // One column of the table fills several fields, as the kind under test decides which of
        // them matters.
        rule.Bottom = rule.Below = c.bottom;
        rule.Percent = rule.EqualAverage = c.percent;
        rule.Rank = c.variant;
        rule.TimePeriod = c.variant;
        // Zero selects the plain comparison with the average. A count of 2 selects the STDEVP
        // form, where below turns the factor into -2.
        rule.StdDevCount = c.kind == cfkAboveAverage ? c.variant : 0;
        // The range test relies on the four text kinds having consecutive values.
        if (c.kind >= cfkContainsText && c.kind <= cfkEndsWith)
            rule.Formula1 = Text(u"ab");
        // Declared inside the loop so that each case starts with no formula. The pointer returned
        // below is borrowed from it and must not outlive it.
        std::unique_ptr<TParsedTokenList> owned;
        const TParsedTokenList *formula = BuildCompatFormula(rule, book.FunctionCache(), range, owned);
        // Stops the test on null, because the lines after it dereference the formula.
        ASSERT_NE(formula, nullptr);
        EXPECT_EQ(formula, owned.get());
        // Rendered at row 1, column 1, the first cell of the range; another cell would shift B2
        // while the $ references stayed.
        EXPECT_EQ(WithoutSpaces(sheet::Text(book, *formula, 1, 1)), c.text);
        // Encode fills this in and Decode needs it, so the two calls cannot change places.
        int part = 0;
        const TBytes bytes = Encode(book, *formula, TFormulaType::CondFmt, &part);
        auto decoded = Decode(book, bytes, part, true);
        // Compares tokens and not text, since different token lists can render alike.
        EXPECT_TRUE(formula->SameTokens(decoded.get()));
        // The formula of each period calls TODAY, which is volatile, so its bytes have to open
        // with the attribute that says so.
        if (c.kind == cfkTimePeriod) {
            EXPECT_EQ(bytes[0], 0x19) << "volatile attribute first";
        }
    }
}

// Covers the three other outcomes: null for kinds that get no formula, the rule's own formula for
// an expression, and null for a period out of range.
TEST(CompatFormula, KindsWithoutAFormulaOfTheirOwn) {
    TMemoryWorkbook book(1);
    std::unique_ptr<TParsedTokenList> owned;
    for (int kind : {cfkCellIs, cfkColorScale, cfkDataBar, cfkIconSet}) {
        TConditionalFormatRuleDXF rule(kind, false, 1, 0, u"");
        EXPECT_EQ(BuildCompatFormula(rule, book.FunctionCache(), TExcelRange(0, 0, 3, 0), owned), nullptr);
    }
    TConditionalFormatRuleDXF expression(cfkExpression, false, 1, 0, u"");
    expression.Formula1 = Text(u"x");
    // Compares addresses: the very formula held by the rule is returned, not a copy, so it is
    // valid only while the rule lives.
    EXPECT_EQ(BuildCompatFormula(expression, book.FunctionCache(), TExcelRange(0, 0, 3, 0), owned),
              expression.Formula1.get());
    // Still null after all the calls above, which shows that nothing was built for these kinds.
    EXPECT_EQ(owned, nullptr);
    TConditionalFormatRuleDXF period(cfkTimePeriod, false, 1, 0, u"");
    // The first test has ten periods; these are the values just below and just above a range of 0
    // to 9. The value is printed on failure to tell the two apart.
    for (int outside : {-1, 10}) {
        period.TimePeriod = outside;
        EXPECT_EQ(BuildCompatFormula(period, book.FunctionCache(), TExcelRange(0, 0, 3, 0), owned), nullptr) << outside;
    }
}

} // namespace
} // namespace sheet
