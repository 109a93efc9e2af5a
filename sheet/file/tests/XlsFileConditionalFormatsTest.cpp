// Conditional formats through the workbook object: added, replaced, read back and deleted with the
// checks of their index and ranges; saved as .xls and read back; the format a cell shows when it
// meets a rule and when it does not; ranges and formulas that follow range edits; and the colours
// a cell format is added with.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "platform/system/CodePage.h"
#include "sheet/model/formats/records/ConditionalFormatRules.h"
#include "sheet/model/formats/records/ExcelColorOps.h"
#include "sheet/functions/WorksheetFunctions.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/file/XlsFile.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// NoFill is one above the largest 24-bit colour, 0xFFFFFF. The colours it is compared with are
// masked to 24 bits, so it cannot be mistaken for one of them.
constexpr std::uint32_t Red = 0xFF0000, Blue = 0x0000FF, Yellow = 0xFFFF00, Green = 0x00FF00, NoFill = 0x1000000;

TXlsCellRange R(int top, int left, int bottom, int right) {
    return TXlsCellRange::Create(top, left, bottom, right);
}

// For the common case of one range. Formats with several ranges call Create directly.
TConditionalFormat One(const TXlsCellRange &range, std::vector<IConditionalFormatRule> rules) {
    return TConditionalFormat::Create({range}, std::move(rules), false);
}

// The rule shows the cell with a solid fill of rgb.
template <class Rule> std::shared_ptr<Rule> Filled(std::shared_ptr<Rule> rule, std::uint32_t rgb) {
    TConditionalFormatDefStandard &f = rule->Format();
    f.Fill.Pattern = psSolid;
    f.Fill.BgColor = ExcelColorFromRgb(rgb);
    // Without these flags the rule would hold the fill but not state it; Describe, for one, prints
    // only what is flagged.
    f.ApplyFill.Pattern = f.ApplyFill.BgColor = true;
    return rule;
}

template <class Rule> std::shared_ptr<Rule> Bold(std::shared_ptr<Rule> rule) {
    // One flag covers bold and italic together, so a rule that sets Style to 1 states "bold and
    // not italic".
    rule->Format().ApplyFont.BoldItalic = true;
    rule->Format().Font.Style = 1;
    return rule;
}

// A "greater than" comparison has one operand, so the second formula stays empty. The limit is a
// formula even when it is a constant, hence "=5".
std::shared_ptr<TConditionalCellIsRule> Greater(int priority, const std::u16string &than, bool stop = false) {
    return TConditionalCellIsRule::CreateRule(priority, stop, cfoGreaterThan, than, u"");
}

std::string Utf8(const std::u16string &text) {
    return Utf16ToUtf8(text);
}

// Turns the outcome of a call into text that a test can search. A core exception gives its code
// first, as in "core 3: ...", so the first seven characters identify it; other exceptions of the
// library give their message alone. Any other type passes through and fails the test.
std::u16string ErrorText(const std::function<void()> &call) {
    try {
        call();
    } catch (const EZoduVerCoreException &e) {
        return u"core " + IntToString(e.ErrorCode()) + u": " + e.Message();
    } catch (const EZoduVerException &e) {
        return e.Message();
    }
    return u"(no error)";
}

// gtest creates the fixture anew for every test, so formats added in one test are not seen by the
// next. The worksheet functions are registered once for the whole suite.
class XlsFileConditionalFormats : public ::testing::Test {
protected:
    // The rules' formulas call TODAY, MOD and the other worksheet functions.
    static void SetUpTestSuite() { RegisterWorksheetFunctions(); }
    void SetUp() override { Book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007); }

    static std::string Rgb(TXlsFile &book, const TExcelColor &color) {
        std::ostringstream out;
        out << std::hex << (ExcelColorToRgb(color, &book).Argb & 0xFFFFFF);
        return out.str();
    }

    // The fill colour the cell shows (NoFill without a solid fill) and whether it shows bold.
    std::pair<std::uint32_t, bool> Shown(int row, int col) {
        // Starts from format 0, so whatever differs in the result was put there by a rule.
        const TZvFormat f = Book.EffectiveCellFormat(Book.FormatAt(0), row, col, false);
        // The rules set their colour as BgColor, but the resulting cell format is asked for
        // FgColor: a solid cell fill shows its foreground.
        const std::uint32_t fill =
            f.FillPattern.Pattern == psSolid ? ExcelColorToRgb(f.FillPattern.FgColor, &Book).Argb & 0xFFFFFF : NoFill;
        return {fill, (f.Font.Style & 1) != 0};
    }

    TXlsFile Book;
};

TEST_F(XlsFileConditionalFormats, FormatsAreAddedReplacedReadBackAndDeleted) {
    // The rules are kept in a variable because they are compared with what is read back and one of
    // them is changed later.
    const std::vector<IConditionalFormatRule> first{Filled(Greater(1, u"=5"), Red),
                                                     Bold(TConditionalExpressionRule::CreateRule(2, true, u"=A1<0"))};
    auto scale = TConditionalColorScaleRule::CreateRule(3, u"");
    for (int type : {cfvoMin, cfvoMax})
        scale->ColorScale().ValuesAndColors->Values->Add(TConditionalFormatValueObject::Create(true, type, u""));
    scale->ColorScale().ValuesAndColors->Colors->Add(ExcelColorFromRgb(0xF8696B));
    scale->ColorScale().ValuesAndColors->Colors->Add(ExcelColorFromRgb(0x63BE7B));
    Book.AddConditionalFormat(One(R(3, 3, 6, 3), first));
    // A format over two separate ranges, whose order is checked below as well.
    Book.AddConditionalFormat(TConditionalFormat::Create({R(1, 5, 4, 5), R(8, 1, 9, 2)}, {scale}, false));
    EXPECT_EQ(Book.ConditionalFormatCount(), 2);
    // The colour scale has no differential format; the two standard rules have one each.
    EXPECT_EQ(Book.ConditionalFormatStyleCount(), 2);

    // The index counts from 1, in the order the formats were added.
    TConditionalFormat back = Book.ConditionalFormatAt(1);
    EXPECT_EQ(back.Ranges, std::vector<TXlsCellRange>{R(3, 3, 6, 3)});
    ASSERT_EQ(back.Rules.size(), 2u);
    // Equals compares what the rules say. Comparing pointers would fail, as the sheet does not
    // hand back the objects it was given.
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_TRUE(back.Rules[i]->Equals(first[i].get())) << i;
    back = Book.ConditionalFormatAt(2);
    EXPECT_EQ(back.Ranges, (std::vector<TXlsCellRange>{R(1, 5, 4, 5), R(8, 1, 9, 2)}));
    ASSERT_EQ(back.Rules.size(), 1u);
    EXPECT_TRUE(back.Rules[0]->Equals(scale.get()));

    // A rule changed after it was added does not reach the sheet.
    std::static_pointer_cast<TConditionalCellIsRule>(first[0])->SetFormula1(u"=7");
    EXPECT_EQ(std::static_pointer_cast<TConditionalCellIsRule>(Book.ConditionalFormatAt(1).Rules[0])->Formula1(), u"=5");

    const auto blanks = Filled(TConditionalContainsBlanksRule::CreateRule(1, false), Red);
    // Replaces ranges and rules together: one range and one rule stand where there were two rules.
    // The number of styles stays 2, because the red fill is found again and the bold one stays in
    // the list although no rule uses it now.
    Book.SetConditionalFormat(1, One(R(2, 2, 2, 2), {blanks}));
    EXPECT_EQ(Book.ConditionalFormatCount(), 2);
    back = Book.ConditionalFormatAt(1);
    EXPECT_EQ(back.Ranges[0], R(2, 2, 2, 2));
    ASSERT_EQ(back.Rules.size(), 1u);
    EXPECT_TRUE(back.Rules[0]->Equals(blanks.get()));
    // The red fill was there already.
    EXPECT_EQ(Book.ConditionalFormatStyleCount(), 2);

    // The formats after the deleted one move up, so the colour scale that was number 2 is now
    // number 1.
    Book.DeleteConditionalFormat(1);
    EXPECT_EQ(Book.ConditionalFormatCount(), 1);
    EXPECT_EQ(Book.ConditionalFormatAt(1).Rules[0]->Kind(), cfkColorScale);
}

// Clearing takes every format of the active sheet and none of another's; openpyxl reads what stays.
TEST_F(XlsFileConditionalFormats, ClearingEmptiesTheActiveSheetAlone) {
    TTempFolder folder;
    // Gives the workbook a second sheet, so that there is something the clearing must leave alone.
    Book.InsertSheetCopies(0, 2, 1, nullptr);
    Book.SetActiveSheet(2);
    Book.AddConditionalFormat(One(R(1, 1, 4, 1), {Filled(Greater(1, u"=5"), Red)}));
    Book.SetActiveSheet(1);
    Book.AddConditionalFormat(One(R(3, 3, 6, 3), {Filled(Greater(1, u"=5"), Red)}));
    Book.AddConditionalFormat(One(R(1, 5, 2, 5), {Bold(Greater(2, u"=1"))}));
    // Works on the active sheet, which is sheet 1 with two formats; sheet 2 must keep its one.
    Book.ClearConditionalFormats();
    EXPECT_EQ(Book.ConditionalFormatCount(), 0);
    Book.ClearConditionalFormats(); // nothing left to clear
    Book.SetActiveSheet(2);
    EXPECT_EQ(Book.ConditionalFormatCount(), 1);

    const std::string path = folder.File("cleared.xlsx");
    Book.WriteWorkbookFile(Utf8ToUtf16(path), ffAutomatic);
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, openpyxl\n"
                          "b = openpyxl.load_workbook(sys.argv[1])\n"
                          "print([len(list(s.conditional_formatting)) for s in b.worksheets])\n",
                          path},
                         &out),
              0)
        << out;
    // One number per sheet, in sheet order: the cleared sheet has none and the second still has
    // its format.
    EXPECT_EQ(out, "[0, 1]\n");
    TXlsFile none;
    EXPECT_EQ(ErrorText([&] { none.ClearConditionalFormats(); }).substr(0, 7), u"core 2:");
}

// The calls below each break one rule. The checks after the loop then show that no format was
// added and none replaced, and that no style was left behind by a call that failed halfway.
TEST_F(XlsFileConditionalFormats, IndexesRangesAndRulesAreCheckedBeforeAnythingChanges) {
    Book.AddConditionalFormat(One(R(1, 1, 2, 2), {Filled(Greater(1, u"=0"), Red)}));
    const auto rule = Filled(Greater(2, u"=1"), Blue);
    const auto good = One(R(1, 1, 1, 1), {rule});
    // A cleared range stands for "no range" and has to be rejected, not taken as an address.
    TXlsCellRange nil;
    nil.Clear();
    // Error is a part of the expected text, not the whole. The same nil range appears twice, once
    // to check the code and once to check that the message names the range. In the last case the
    // first rule is good and only the second has a formula that cannot be parsed.
    const struct {
        std::function<void()> Call;
        const char16_t *Error;
    } cases[] = {
        {[&] { Book.ConditionalFormatAt(0); }, u"ConditionalFormatIndex"},
        {[&] { Book.ConditionalFormatAt(2); }, u"ConditionalFormatIndex"},
        {[&] { Book.SetConditionalFormat(2, good); }, u"ConditionalFormatIndex"},
        {[&] { Book.DeleteConditionalFormat(-1); }, u"ConditionalFormatIndex"},
        {[&] { Book.AddConditionalFormat(TConditionalFormat::Create({nil}, {rule}, false)); }, u"core 28"},
        {[&] { Book.AddConditionalFormat(TConditionalFormat::Create({nil}, {rule}, false)); }, u"nil"},
        {[&] { Book.AddConditionalFormat(One(R(1, 1, 2000000, 1), {rule})); }, u"core 3:"},
        {[&] { Book.SetConditionalFormat(1, One(R(1, 0, 1, 1), {rule})); }, u"core 4:"},
        {[&] { Book.AddConditionalFormat(One(R(1, 1, 1, 1), {})); }, u"There are no rules."},
        {[&] { Book.AddConditionalFormat(TConditionalFormat::Create({}, {rule}, false)); }, u"There are no ranges."},
        {[&] { Book.AddConditionalFormat(One(R(4, 1, 3, 1), {rule})); }, u"One range has the top bigger than the bottom."},
        {[&] { Book.SetConditionalFormat(1, One(R(1, 1, 1, 1), {Greater(0, u"=1")})); },
         u"Priority must be bigger than 0."},
        {[&] { Book.AddConditionalFormat(One(R(1, 1, 1, 1), {rule, Greater(3, u"=SUM(")})); }, u"core"},
    };
    for (const auto &c : cases)
        EXPECT_NE(ErrorText(c.Call).find(c.Error), std::u16string::npos) << Utf8(ErrorText(c.Call));
    EXPECT_EQ(Book.ConditionalFormatCount(), 1);
    // The blue fill of the rejected rules must not have been stored; only the red one counts. This
    // is what a check made too late would break.
    EXPECT_EQ(Book.ConditionalFormatStyleCount(), 1);
    // Format 1 was the target of several failed replacements and must still be the rule it was
    // added with.
    EXPECT_TRUE(Book.ConditionalFormatAt(1).Rules[0]->Equals(Filled(Greater(1, u"=0"), Red).get()));

    TXlsFile empty;
    EXPECT_EQ(ErrorText([&] { empty.ConditionalFormatCount(); }).substr(0, 7), u"core 2:");
    EXPECT_EQ(ErrorText([&] { empty.AddConditionalFormat(good); }).substr(0, 7), u"core 2:");
}

// What a rule says, with colours as the workbook shows them, in the terms both sides of a save keep.
std::string Describe(TXlsFile &book, const IConditionalFormatRule &rule) {
    std::ostringstream out;
    // Colours are turned into RGB before printing, because a saved file may store the same colour
    // in another form than the one it was given in.
    auto rgb = [&](const TExcelColor &c) {
        std::ostringstream s;
        s << std::hex << (ExcelColorToRgb(c, &book).Argb & 0xFFFFFF);
        return s.str();
    };
    // Only icon sets read the greater-or-equal flag.
    auto values = [&](const TConditionalFormatValueList &list, bool gte) {
        for (int i = 0; i < list.Count(); ++i) {
            out << " [" << list.ItemAt(i)->ValueType << " " << Utf8(list.ItemAt(i)->Value);
            if (gte)
                out << " " << list.ItemAt(i)->GreaterOrEqual;
            out << "]";
        }
    };
    out << "kind " << rule->Kind() << " priority " << rule->Priority();
    // A rule can match more than one of these casts: a text rule prints its format here and its
    // text further down. That is why they are separate ifs and not a chain of else branches.
    if (auto r = std::dynamic_pointer_cast<TConditionalFormatStandardDefRule>(rule)) {
        const TConditionalFormatDefStandard &f = r->Format();
        out << " stop " << rule->StopIfTrue();
        // Attributes are printed only when flagged, so values left in fields that do not apply
        // cannot make two equal rules look different.
        if (f.ApplyFill.BgColor)
            out << " fill " << rgb(f.Fill.BgColor);
        if (f.ApplyFont.Color)
            out << " font " << rgb(f.Font.Color);
        // Only the bold and italic bits are printed, the two that the BoldItalic flag speaks for.
        if (f.ApplyFont.BoldItalic)
            out << " style " << (f.Font.Style & 3);
        if (f.ApplyNumberFormat)
            out << " format " << Utf8(f.NumberFormat);
        if (f.ApplyBorders.Bottom)
            out << " bottom " << f.Borders.Bottom.Style << " " << rgb(f.Borders.Bottom.Color);
    }
    if (auto r = std::dynamic_pointer_cast<TConditionalExpressionRule>(rule))
        out << " " << Utf8(r->Formula());
    if (auto r = std::dynamic_pointer_cast<TConditionalCellIsRule>(rule))
        out << " op " << r->Operator() << " " << Utf8(r->Formula1()) << " " << Utf8(r->Formula2());
    if (auto r = std::dynamic_pointer_cast<TConditionalTopNRule>(rule))
        out << " rank " << r->Rank() << " bottom " << r->Bottom() << " percent " << r->Percent();
    // One cast on the base class serves the rules for containing, not containing, beginning with
    // and ending with a text.
    if (auto r = std::dynamic_pointer_cast<TConditionalBaseTextRule>(rule))
        out << " text " << Utf8(r->Text());
    if (auto r = std::dynamic_pointer_cast<TConditionalTimePeriodRule>(rule))
        out << " period " << r->TimePeriod();
    if (auto r = std::dynamic_pointer_cast<TConditionalAboveAverageRule>(rule))
        out << " below " << r->BelowAverage() << " equal " << r->EqualAverage() << " deviations " << r->StdDev();
    if (auto r = std::dynamic_pointer_cast<TConditionalColorScaleRule>(rule)) {
        values(*r->ColorScale().ValuesAndColors->Values, false);
        for (int i = 0; i < r->ColorScale().ValuesAndColors->Colors->Count(); ++i)
            out << " " << rgb(r->ColorScale().ValuesAndColors->Colors->ItemAt(i));
    }
    if (auto r = std::dynamic_pointer_cast<TConditionalDataBarRule>(rule)) {
        const TConditionalFormatDefDataBar &d = r->DataBar();
        // An end of the bar may be unset; it is then printed as type -1 with no value, without
        // touching the null pointer.
        for (const auto &end : {d.MinValue, d.MaxValue})
            out << " [" << (end ? end->ValueType : -1) << " " << (end ? Utf8(end->Value) : "") << "]";
        out << " " << rgb(d.Colors->FillColor) << " " << d.MinLength << "-" << d.MaxLength << " show "
            << d.ShowValue;
    }
    if (auto r = std::dynamic_pointer_cast<TConditionalIconSetRule>(rule)) {
        values(*r->IconSet().Values, true);
        out << " set " << r->IconSet().IconSet << " reverse " << r->IconSet().Reverse << " show "
            << r->IconSet().ShowValue;
    }
    return out.str();
}

// Lists ranges and rules in their order in the sheet, so two equal strings mean the same formats
// in the same order, not just the same set.
std::string DescribeSheet(TXlsFile &book) {
    std::ostringstream out;
    for (int i = 1; i <= book.ConditionalFormatCount(); ++i) {
        const TConditionalFormat f = book.ConditionalFormatAt(i);
        for (const TXlsCellRange &r : f.Ranges)
            out << r.Top << "," << r.Left << ":" << r.Bottom << "," << r.Right << " ";
        for (const IConditionalFormatRule &rule : f.Rules)
            out << "| " << Describe(book, rule) << "\n";
    }
    return out.str();
}

// One format per column, each with a rule of another kind: every kind the binary file can hold.
void AddEveryKind(TXlsFile &book) {
    // The rules further down are listed by priority, from 1 to 18, so the rule with priority n
    // stands in column n. A new kind should keep that, as it makes a difference in the printed
    // text easy to trace.
    auto underlined = Filled(TConditionalNotContainsBlanksRule::CreateRule(14, false), Yellow);
    underlined->Format().ApplyBorders.Bottom = true;
    underlined->Format().Borders.Bottom = TZvOneBorder::Create(bsThin, ExcelColorFromRgb(Blue));
    // This rule colours the font and sets no fill, so a style without a fill is saved too.
    auto red = TConditionalAboveAverageRule::CreateRule(18, false, true, true, 1);
    red->Format().ApplyFont.Color = true;
    red->Format().Font.Color = ExcelColorFromRgb(Red);
    // The lowest 20 percent: rank 20 with both the bottom and the percent flag on. It also carries
    // a number format, which no other rule here does.
    auto percent = Filled(TConditionalTopNRule::CreateRule(6, false, 20, true, true), Green);
    percent->Format().ApplyNumberFormat = true;
    percent->Format().NumberFormat = u"0.0%";
    auto scale = TConditionalColorScaleRule::CreateRule(3, u"");
    auto &scaleValues = *scale->ColorScale().ValuesAndColors;
    // Three points of three types, minimum, percentile and number. The colours added below are
    // matched to them by position.
    scaleValues.Values->Add(TConditionalFormatValueObject::Create(true, cfvoMin, u""));
    scaleValues.Values->Add(TConditionalFormatValueObject::Create(true, cfvoPercentile, u"50"));
    scaleValues.Values->Add(TConditionalFormatValueObject::Create(true, cfvoNum, u"100"));
    for (std::uint32_t c : {0xF8696Bu, 0xFFEB84u, 0x63BE7Bu})
        scaleValues.Colors->Add(ExcelColorFromRgb(c));
    auto bar = TConditionalDataBarRule::CreateRule(4, u"");
    bar->DataBar().MinValue = TConditionalFormatValueObject::Create(true, cfvoNum, u"0");
    bar->DataBar().MaxValue = TConditionalFormatValueObject::Create(true, cfvoPercent, u"90");
    bar->DataBar().Colors->FillColor = ExcelColorFromRgb(0x638EC6);
    // Lengths of 10 and 90 differ from the 0 and 100 of a full-length bar, so losing them in the
    // file would show.
    bar->DataBar().MinLength = 10;
    bar->DataBar().MaxLength = 90;
    bar->DataBar().ShowValue = true;
    auto icons = TConditionalIconSetRule::CreateRule(5, u"");
    icons->IconSet().IconSet = cis4Rating;
    // Three limits for four icons. The order of the icons is reversed as well, so that flag has
    // something to prove.
    for (const char16_t *v : {u"25", u"50", u"75"})
        icons->IconSet().Values->Add(TConditionalFormatValueObject::Create(true, cfvoPercent, v));
    icons->IconSet().ShowValue = true;
    icons->IconSet().Reverse = true;
    const std::vector<IConditionalFormatRule> rules{
        Filled(TConditionalExpressionRule::CreateRule(1, true, u"=MOD(A1,2)=0"), Red),
        Filled(TConditionalCellIsRule::CreateRule(2, false, cfoNotBetween, u"=$B$1", u"=10"), Blue),
        scale,
        bar,
        icons,
        percent,
        Bold(TConditionalUniqueValuesRule::CreateRule(7, false)),
        Filled(TConditionalDuplicateValuesRule::CreateRule(8, false), Red),
        Filled(TConditionalContainsTextRule::CreateRule(9, false, u"ab"), Blue),
        Filled(TConditionalNotContainsTextRule::CreateRule(10, false, u"cd"), Blue),
        Filled(TConditionalBeginsWithTextRule::CreateRule(11, false, u"pre"), Green),
        Filled(TConditionalEndsWithTextRule::CreateRule(12, false, u"ing"), Green),
        Filled(TConditionalContainsBlanksRule::CreateRule(13, false), Red),
        underlined,
        Filled(TConditionalContainsErrorsRule::CreateRule(15, false), Red),
        Bold(TConditionalNotContainsErrorsRule::CreateRule(16, false)),
        Filled(TConditionalTimePeriodRule::CreateRule(17, false, tpThisMonth), Yellow),
        red,
    };
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const int col = static_cast<int>(i) + 1;
        // The ranges start in row 2, not in A1, so the relative references have to be shifted when
        // saved and shifted back when read for the text to come out equal.
        book.AddConditionalFormat(One(R(2, col, 8, col), {rules[i]}));
    }
}

TEST_F(XlsFileConditionalFormats, EveryKindIsSavedAsXlsAndReadBack) {
    AddEveryKind(Book);
    // Two rules of one format, the second one over two ranges of another.
    Book.AddConditionalFormat(TConditionalFormat::Create(
        {R(10, 1, 12, 2), R(14, 4, 14, 6)}, {Filled(Greater(19, u"=$A$1+1"), Red), Bold(Greater(20, u"=A1*2"))},
        false));
    // Taken before the save, so it describes what was added and is compared with both later
    // readings.
    const std::string before = DescribeSheet(Book);
    // The 18 kinds and the format with two rules added above. An equal text after the save would
    // prove little if some had been missing from the start.
    ASSERT_EQ(Book.ConditionalFormatCount(), 19);
    TTempFolder folder;
    Book.WriteWorkbookFile(Utf8ToUtf16(folder.File("rules.xls")), ffAutomatic);
    TXlsFile again(Utf8ToUtf16(folder.File("rules.xls")));
    EXPECT_EQ(DescribeSheet(again), before);
    // A second save of what was read writes the same rules.
    again.WriteWorkbookFile(Utf8ToUtf16(folder.File("again.xls")), ffAutomatic);
    TXlsFile third(Utf8ToUtf16(folder.File("again.xls")));
    // The first reading could hide something that is lost only when a file we have read is written
    // again; this one would show it.
    EXPECT_EQ(DescribeSheet(third), before);
}

// Each cell, its value or formula, and what the rules over its column show in it.
TEST_F(XlsFileConditionalFormats, CellsMeetingARuleShowItsFormatAndTheOthersKeepTheirOwn) {
    // Reads an entry by its first character: = starts a formula, a digit or minus a number,
    // anything else is text. Empty entries are skipped, which also makes looking at the first
    // character possible.
    auto put = [&](int row, int col, const std::u16string &v) {
        if (v.empty())
            return;
        if (v[0] == u'=')
            Book.WriteCellValue(row, col, -1, TCellValue::FromFormula(TFormula::Create(v)));
        else if ((v[0] >= u'0' && v[0] <= u'9') || v[0] == u'-')
            Book.WriteCellNumber(row, col, -1, std::stod(Utf8(v)));
        else
            Book.WriteCellText(row, col, -1, v);
    };
    const std::vector<std::vector<std::u16string>> columns{
        {u"1", u"3", u"4", u"5", u"6", u"=A4*2"},           // A: greater than 4 (the value of $H$1)
        {u"apple", u"banana", u"grape", u"", u"Bandana"},    // B: contains "an"
        {u"10", u"20", u"30", u"40", u"50"},                 // C: top 2
        {u"1", u"2", u"3", u"10"},                           // D: above the average (4)
        {u"=TODAY()", u"=TODAY()-1", u"today", u"=TODAY()+0.5"}, // E: today
        {u"1", u"2", u"1", u"3", u"two", u"TWO"},            // F: duplicates
        {u"", u"x", u"y", u"x"},                             // G: an expression written for A1
        {u"4", u"0", u"-1"},                                 // H: red when > 0, blue when > -1, red wins
        {u"5", u"-5"},                                       // I: green and stop when > 0, bold when < 10
    };
    // The outer list is by column and the inner one by row, both from 0, while cells count from 1.
    for (std::size_t c = 0; c < columns.size(); ++c)
        for (std::size_t r = 0; r < columns[c].size(); ++r)
            put(static_cast<int>(r) + 1, static_cast<int>(c) + 1, columns[c][r]);
    // The limit is a cell, H1, which holds 4. A4 to A6 (5, 6 and 5 * 2 = 10) exceed it; A3, being
    // exactly 4 in the list's third place, does not.
    Book.AddConditionalFormat(One(R(1, 1, 6, 1), {Filled(Greater(1, u"=$H$1"), Red)}));
    // The search ignores case and position: "banana" and "Bandana" both contain "an", while the
    // empty B4 does not match.
    Book.AddConditionalFormat(One(R(1, 2, 5, 2), {Filled(TConditionalContainsTextRule::CreateRule(2, false, u"an"), Green)}));
    Book.AddConditionalFormat(One(R(1, 3, 5, 3), {Filled(TConditionalTopNRule::CreateRule(3, false, 2, false, false), Yellow)}));
    // The average of 1, 2, 3 and 10 is 4, so only D4 lies above it.
    Book.AddConditionalFormat(
        One(R(1, 4, 4, 4), {Bold(TConditionalAboveAverageRule::CreateRule(4, false, false, false, 0))}));
    // E4 holds today at noon and counts as today, as only the day matters. The word "today" in E3
    // is text and no date.
    Book.AddConditionalFormat(One(R(1, 5, 4, 5), {Filled(TConditionalTimePeriodRule::CreateRule(5, false, tpToday), Blue)}));
    // Texts are compared without regard to case, so "two" and "TWO" are duplicates of each other.
    Book.AddConditionalFormat(One(R(1, 6, 6, 6), {Filled(TConditionalDuplicateValuesRule::CreateRule(6, false), Red)}));
    // Written for A1 but placed on G2:G4, the formula makes every cell look at itself: G2 and G4
    // hold "x", G3 does not.
    Book.AddConditionalFormat(
        One(R(2, 7, 4, 7), {Bold(TConditionalExpressionRule::CreateRule(7, false, u"=A1=\"x\""))}));
    // Both rules set a fill. H1 = 4 meets both and takes the one with the smaller priority number,
    // red; H2 = 0 meets only the second; H3 = -1 meets neither, as the comparison is strict.
    Book.AddConditionalFormat(One(R(1, 8, 3, 8), {Filled(Greater(8, u"=0"), Red), Filled(Greater(9, u"=-1"), Blue)}));
    // I1 = 5 meets both rules, but the first one stops, so it is green and not bold. I2 = -5 meets
    // only the second and is bold.
    Book.AddConditionalFormat(One(R(1, 9, 2, 9), {Filled(Greater(10, u"=0", true), Green),
                                                  Bold(TConditionalCellIsRule::CreateRule(11, false, cfoLessThan, u"=10", u""))}));

    // The last two entries are cells directly below the ranges of columns A and C, which must show
    // nothing.
    const struct {
        int Row, Col;
        std::uint32_t Fill;
        bool Bold;
    } cells[] = {
        {1, 1, NoFill, false}, {3, 1, NoFill, false}, {4, 1, Red, false}, {5, 1, Red, false}, {6, 1, Red, false},
        {2, 1, NoFill, false}, {1, 2, NoFill, false}, {2, 2, Green, false}, {3, 2, NoFill, false},
        {4, 2, NoFill, false}, {5, 2, Green, false}, {3, 3, NoFill, false}, {4, 3, Yellow, false},
        {5, 3, Yellow, false}, {3, 4, NoFill, false}, {4, 4, NoFill, true}, {1, 4, NoFill, false},
        {1, 5, Blue, false}, {2, 5, NoFill, false}, {3, 5, NoFill, false}, {4, 5, Blue, false},
        {1, 6, Red, false}, {2, 6, NoFill, false}, {3, 6, Red, false}, {4, 6, NoFill, false}, {5, 6, Red, false},
        {6, 6, Red, false}, {2, 7, NoFill, true}, {3, 7, NoFill, false}, {4, 7, NoFill, true},
        {1, 8, Red, false}, {2, 8, Blue, false}, {3, 8, NoFill, false}, {1, 9, Green, false},
        {2, 9, NoFill, true}, {7, 1, NoFill, false}, {6, 3, NoFill, false},
    };
    for (const auto &c : cells) {
        const auto [fill, bold] = Shown(c.Row, c.Col);
        EXPECT_EQ(fill, c.Fill) << "row " << c.Row << " col " << c.Col;
        EXPECT_EQ(bold, c.Bold) << "row " << c.Row << " col " << c.Col;
    }
    // A cell outside every range keeps the very format it was given.
    TZvFormat base = Book.FormatAt(0);
    // Italic, which no rule here sets, so finding it again means the given format came back and
    // not a default one.
    base.Font.Style = 2;
    EXPECT_EQ(Book.EffectiveCellFormat(base, 20, 20, false).Font.Style, 2);

    // Changed values are seen at once: A3 passes 4, a new top value pushes C4 out of the top 2.
    Book.WriteCellNumber(3, 1, -1, 9);
    // The top two of column C become 100 and 50, so C4 with 40 drops out.
    Book.WriteCellNumber(1, 3, -1, 100);
    // H1 is the limit of column A's rule and at the same time a cell with rules of its own. At -4
    // it is above neither 0 nor -1 and loses its fill, while A3 with 9 is above it.
    Book.WriteCellNumber(1, 8, -1, -4);
    EXPECT_EQ(Shown(3, 1).first, Red);
    EXPECT_EQ(Shown(1, 3).first, Yellow);
    EXPECT_EQ(Shown(4, 3).first, NoFill);
    EXPECT_EQ(Shown(1, 8).first, NoFill);
    // The rule's threshold cell moved: now 10.
    Book.WriteCellNumber(1, 8, -1, 10);
    // A6 is =A4*2, which is 10, and 10 is not greater than the new limit of 10.
    EXPECT_EQ(Shown(6, 1).first, NoFill);
    EXPECT_EQ(ErrorText([&] { Book.EffectiveCellFormat(base, 0, 1, false); }).substr(0, 7), u"core 3:");
}

std::vector<TXlsCellRange> RangesOf(TXlsFile &book, int index) {
    return book.ConditionalFormatAt(index).Ranges;
}

// The cast is not checked at run time, so the index must be that of a format whose first rule is
// an expression.
std::u16string FormulaOf(TXlsFile &book, int index) {
    return std::static_pointer_cast<TConditionalExpressionRule>(book.ConditionalFormatAt(index).Rules[0])->Formula();
}

TEST_F(XlsFileConditionalFormats, RangesAndFormulasFollowInsertedDeletedMovedAndCopiedCells) {
    // The formula has one absolute and one relative reference, because the edits below must change
    // the first and leave the second.
    Book.AddConditionalFormat(One(R(2, 2, 4, 2), {Filled(TConditionalExpressionRule::CreateRule(1, false, u"=$A$1>A1"), Red)}));
    Book.AddConditionalFormat(One(R(10, 5, 10, 6), {Filled(Greater(2, u"=0"), Blue)}));
    // Two rows inserted above: the ranges and the absolute reference move down, the relative one
    // stays relative to each cell.
    Book.InsertRangeCopies(R(1, 1, 2, 1), 1, 1, 1, 2, 2, nullptr, 0);
    // B2:B4 has moved down by the two inserted rows to B4:B6, keeping its three rows.
    EXPECT_EQ(RangesOf(Book, 1), std::vector<TXlsCellRange>{R(4, 2, 6, 2)});
    // Formulas are read back as seen from A1, so the relative reference still reads A1 although
    // the range has moved.
    EXPECT_EQ(FormulaOf(Book, 1), u"=$A$3>A1");
    EXPECT_EQ(RangesOf(Book, 2), std::vector<TXlsCellRange>{R(12, 5, 12, 6)});
    // A row deleted inside the first range shrinks it.
    Book.RemoveRangeShifting(1, 1, R(5, 1, 5, 1), 2);
    // Row 5 was the middle one of B4:B6. The second format moves up with the deletion, from row 12
    // to row 11, which is where the next step picks it up.
    EXPECT_EQ(RangesOf(Book, 1), std::vector<TXlsCellRange>{R(4, 2, 5, 2)});
    // Moved cells take their format along.
    Book.RelocateRange(R(11, 5, 11, 6), 20, 8, 0, true);
    // E11:F11 moved to row 20, column 8, so the range keeps its width and now ends in column 9.
    EXPECT_EQ(RangesOf(Book, 2), std::vector<TXlsCellRange>{R(20, 8, 20, 9)});
    // Copies of the first range's cells below it get the format too.
    Book.InsertRangeCopies(R(4, 2, 5, 2), 30, 2, 2, 0, 0, nullptr, 0);
    // The copies may widen the first format or bring formats of their own. The ranges of column B
    // are therefore collected from all formats, and only the cells they cover are checked.
    std::vector<TXlsCellRange> covered;
    for (int i = 1; i <= Book.ConditionalFormatCount(); ++i)
        for (const TXlsCellRange &r : RangesOf(Book, i))
            if (r.Left == 2)
                covered.push_back(r);
    int cells = 0;
    for (const TXlsCellRange &r : covered)
        cells += r.RowCount() * r.ColCount();
    // Two original cells and two copies of two. Together with the check of the six rows below, a
    // count of 6 means that no cell is covered twice.
    EXPECT_EQ(cells, 6);
    for (int row : {4, 5, 30, 31, 32, 33}) {
        bool in = false;
        for (const TXlsCellRange &r : covered)
            in = in || r.Contains(row, 2);
        EXPECT_TRUE(in) << row;
    }
    // The whole sheet copied from another workbook brings its formats instead of these.
    TXlsFile other;
    other.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    other.AddConditionalFormat(One(R(7, 7, 8, 8), {Bold(TConditionalContainsErrorsRule::CreateRule(1, false))}));
    // With the full range as the source, the sheet's own formats are replaced and not added to:
    // one format is left, at the place it had in the other workbook.
    Book.InsertRangeCopies(TXlsCellRange::FullRange(), 1, 1, 1, 0, 0, &other, 1);
    ASSERT_EQ(Book.ConditionalFormatCount(), 1);
    EXPECT_EQ(RangesOf(Book, 1), std::vector<TXlsCellRange>{R(7, 7, 8, 8)});
    EXPECT_EQ(Book.ConditionalFormatAt(1).Rules[0]->Kind(), cfkContainsErrors);
}

TEST_F(XlsFileConditionalFormats, AddedFormatsTakeTheAutomaticColourOfEachPlace) {
    TZvFormat format = Book.FormatAt(0);
    // Every automatic colour here is given a kind that does not fit its place, so that each check
    // below sees a change made by AddFormat.
    format.Font.Color = TExcelColor::FromAutomatic(ackDefaultBackground);
    format.Borders.Left = TZvOneBorder::Create(bsThin, TExcelColor::FromAutomatic(ackFont));
    format.Borders.Diagonal = TZvOneBorder::Create(bsThin, TExcelColor::FromAutomatic(ackNone));
    format.FillPattern.Pattern = psSolid;
    format.FillPattern.FgColor = TExcelColor::FromAutomatic(ackDefaultBackground);
    format.FillPattern.BgColor = TExcelColor::FromAutomatic(ackDefaultForeground);
    // A copy from before the call, to compare the caller's format with and to build the later
    // variants on.
    const TZvFormat kept = format;
    const int index = Book.AddFormat(format);
    EXPECT_EQ(format.Font.Color, kept.Font.Color) << "the caller's format is not changed";
    const TZvFormat added = Book.FormatAt(index);
    EXPECT_EQ(added.Font.Color, TExcelColor::FromAutomatic(ackFont));
    // Both borders were given different wrong kinds, font and none, and end with the same one, the
    // default foreground.
    EXPECT_EQ(added.Borders.Left.Color, TExcelColor::FromAutomatic(ackDefaultForeground));
    EXPECT_EQ(added.Borders.Diagonal.Color, TExcelColor::FromAutomatic(ackDefaultForeground));
    EXPECT_EQ(added.FillPattern.FgColor, TExcelColor::FromAutomatic(ackDefaultForeground));
    EXPECT_EQ(added.FillPattern.BgColor, TExcelColor::FromAutomatic(ackDefaultBackground));
    // The same format with the right kinds already is the same format.
    const int count = Book.FormatCount();
    // The colours are corrected before the format is looked up. The corrected format and the
    // uncorrected one therefore both find the existing entry, and the table does not grow.
    EXPECT_EQ(Book.AddFormat(added), index);
    EXPECT_EQ(Book.AddFormat(format), index);
    EXPECT_EQ(Book.FormatCount(), count);

    // Patterns other than solid show their background where solid shows the foreground.
    TZvFormat hatched = kept;
    hatched.FillPattern.Pattern = psMediumGray;
    hatched.FillPattern.FgColor = TExcelColor::FromAutomatic(ackDefaultForeground);
    hatched.FillPattern.BgColor = TExcelColor::FromAutomatic(ackDefaultBackground);
    // The same two colours as a solid fill ends with, given here to a grey pattern, come out
    // exchanged: the foreground takes the background kind and the background the foreground kind.
    const TZvFormat hatchedAdded = Book.FormatAt(Book.AddFormat(hatched));
    EXPECT_EQ(hatchedAdded.FillPattern.FgColor, TExcelColor::FromAutomatic(ackDefaultBackground));
    EXPECT_EQ(hatchedAdded.FillPattern.BgColor, TExcelColor::FromAutomatic(ackDefaultForeground));

    // A gradient's stops are backgrounds with valid theme colours; the caller's gradient stays.
    TZvFormat gradient = kept;
    // The gradient is held by a shared pointer, so copying the format copies only the pointer.
    // AddFormat has to make a gradient of its own before it corrects the stops, or the caller's
    // would change too.
    auto fill = std::make_shared<TExcelGradient>();
    fill->SetStops(std::make_shared<std::vector<TGradientStop>>(std::vector<TGradientStop>{
        TGradientStop::Create(TExcelColor::FromAutomatic(ackFont), 0),
        TGradientStop::Create(ExcelColorFromTheme(4, 0.5), 1)}));
    (*fill->GetStops())[1].Color.Value = 260;
    gradient.FillPattern.Pattern = psGradient;
    gradient.FillPattern.Gradient = fill;
    gradient.FillPattern.FgColor = ExcelColorFromRgb(Red);
    const TZvFormat gradientAdded = Book.FormatAt(Book.AddFormat(gradient));
    ASSERT_TRUE(gradientAdded.FillPattern.GetGradient());
    const TGradientStops &stops = gradientAdded.FillPattern.GetGradient()->GetStops();
    ASSERT_EQ(stops->size(), 2u);
    EXPECT_EQ((*stops)[0].Color, TExcelColor::FromAutomatic(ackDefaultBackground));
    // 260 is 0x104, and its low byte, 4, is the theme colour that is stored. The tint of 0.5 is
    // kept.
    EXPECT_EQ((*stops)[1].Color.Value, 4u);
    EXPECT_DOUBLE_EQ((*stops)[1].Color.Tint, 0.5);
    // The caller's stops still hold the uncorrected values, 260 and the font kind.
    EXPECT_EQ((*fill->GetStops())[1].Color.Value, 260u);
    EXPECT_EQ((*fill->GetStops())[0].Color, TExcelColor::FromAutomatic(ackFont));
}

} // namespace
} // namespace sheet
