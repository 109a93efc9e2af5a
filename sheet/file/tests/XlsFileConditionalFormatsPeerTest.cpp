// Conditional formats added through the workbook object and saved as .xls, as LibreOffice reads
// them: it opens our file, saves it as .xlsx, and openpyxl must find the same ranges, kinds,
// formulas (written for each range's first cell, as that format holds them) and fill colours;
// and LibreOffice's own .xls of them reads back as we wrote them.
#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "sheet/model/formats/records/ConditionalFormatRules.h"
#include "sheet/model/values/ExcelColor.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/condfmt/ConditionalFormatRule.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// Prints one line for each rule, with "-" where it has no fill, and an indented line more for a
// colour scale, data bar or icon set. Several ranges of one format appear in one sqref, parted by
// a space.
const char *const OpenpyxlRules = R"py(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for cf in ws.conditional_formatting:
    for r in cf.rules:
        fill = r.dxf.fill.bgColor.rgb if r.dxf is not None and r.dxf.fill is not None else "-"
        print(str(cf.sqref), r.type, r.operator, r.formula, fill)
        if r.colorScale is not None:
            print("  scale", [(c.type, c.val) for c in r.colorScale.cfvo], [c.rgb for c in r.colorScale.color])
        if r.dataBar is not None:
            print("  bar", [(c.type, c.val) for c in r.dataBar.cfvo], r.dataBar.color.rgb)
        if r.iconSet is not None:
            print("  icons", r.iconSet.iconSet, [(c.type, c.val) for c in r.iconSet.cfvo])
)py";

// The order is top, left, bottom, right: R(3, 3, 6, 3) is C3:C6.
TXlsCellRange R(int top, int left, int bottom, int right) {
    return TXlsCellRange::Create(top, left, bottom, right);
}

// A rule states only what its Apply flags name, so the pattern and the colour are both flagged as
// well as set. The colour goes in BgColor, where openpyxl's listing looks for it. The rule is
// changed in place and the same pointer is returned, so calls can be nested.
template <class Rule> std::shared_ptr<Rule> Filled(std::shared_ptr<Rule> rule, std::uint32_t rgb) {
    TConditionalFormatDefStandard &f = rule->Format();
    f.Fill.Pattern = psSolid;
    f.Fill.BgColor = ExcelColorFromRgb(rgb);
    f.ApplyFill.Pattern = f.ApplyFill.BgColor = true;
    return rule;
}

// The rules go from our .xls through LibreOffice to .xlsx, where openpyxl lists them, and then
// through LibreOffice again to an .xls that we read ourselves. Each step takes the file the one
// before it produced.
TEST(XlsFileConditionalFormatsPeer, LibreOfficeReadsTheRulesWeSaveAsXls) {
    TTempFolder folder;
    {
        TXlsFile book;
        book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
        // Adds a format that holds a single rule, so that formats and rules correspond one to one
        // in the listings.
        auto one = [&](std::vector<TXlsCellRange> ranges, IConditionalFormatRule rule) {
            book.AddConditionalFormat(TConditionalFormat::Create(std::move(ranges), {std::move(rule)}, false));
        };
        one({R(3, 3, 6, 3)}, Filled(TConditionalCellIsRule::CreateRule(1, false, cfoGreaterThan, u"=5", u""), 0xFF0000));
        // Formulas are given as seen from A1. The range starts at D2, three columns and one row
        // away, so B1 becomes E2 in the listing while $A$1 stays.
        one({R(2, 4, 5, 4)},
            Filled(TConditionalCellIsRule::CreateRule(2, false, cfoBetween, u"=$A$1", u"=B1*2"), 0x0000FF));
        one({R(2, 2, 5, 2)}, Filled(TConditionalExpressionRule::CreateRule(3, false, u"=MOD(A1,2)=0"), 0x00FF00));
        // With two ranges the formula is still written once, for the first cell of the first
        // range: A1 becomes F2 for H5:H6 too.
        one({R(2, 6, 3, 6), R(5, 8, 6, 8)},
            Filled(TConditionalExpressionRule::CreateRule(4, false, u"=A1>$E$1"), 0xFFFF00));
        one({R(1, 7, 4, 7)}, Filled(TConditionalContainsTextRule::CreateRule(5, false, u"ab"), 0xFF0000));
        // The three highest values. The binary file gets this as an expression, where MIN(3,
        // COUNT(...)) keeps LARGE from being asked for a rank beyond the numbers there are.
        one({R(1, 9, 9, 9)}, Filled(TConditionalTopNRule::CreateRule(6, false, 3, false, false), 0xFF0000));
        one({R(1, 10, 9, 10)}, Filled(TConditionalContainsBlanksRule::CreateRule(7, false), 0xFF0000));
        auto scale = TConditionalColorScaleRule::CreateRule(8, u"");
        // Values and colours are two lists matched by position: the lowest value takes the first
        // colour and the highest the second.
        scale->ColorScale().ValuesAndColors->Values->Add(TConditionalFormatValueObject::Create(true, cfvoMin, u""));
        scale->ColorScale().ValuesAndColors->Values->Add(TConditionalFormatValueObject::Create(true, cfvoMax, u""));
        scale->ColorScale().ValuesAndColors->Colors->Add(ExcelColorFromRgb(0xF8696B));
        scale->ColorScale().ValuesAndColors->Colors->Add(ExcelColorFromRgb(0x63BE7B));
        one({R(1, 11, 9, 11)}, scale);
        auto bar = TConditionalDataBarRule::CreateRule(9, u"");
        bar->DataBar().MinValue = TConditionalFormatValueObject::Create(true, cfvoNum, u"0");
        bar->DataBar().MaxValue = TConditionalFormatValueObject::Create(true, cfvoNum, u"100");
        bar->DataBar().Colors->FillColor = ExcelColorFromRgb(0x638EC6);
        bar->DataBar().MaxLength = 100;
        bar->DataBar().ShowValue = true;
        one({R(1, 12, 9, 12)}, bar);
        auto icons = TConditionalIconSetRule::CreateRule(10, u"");
        icons->IconSet().IconSet = cis3Arrows;
        // Two limits divide the cells among three icons, so the list is one shorter than the icon
        // set.
        icons->IconSet().Values->Add(TConditionalFormatValueObject::Create(true, cfvoPercent, u"33"));
        icons->IconSet().Values->Add(TConditionalFormatValueObject::Create(true, cfvoPercent, u"67"));
        icons->IconSet().ShowValue = true;
        one({R(1, 13, 9, 13)}, icons);
        for (int row = 1; row <= 9; ++row)
            book.WriteCellNumber(row, 3, -1, row);
        // ffAutomatic goes by the file name: the same argument writes an .xls here and an .xlsx in
        // the tests below.
        book.WriteWorkbookFile(Utf8ToUtf16(folder.File("ours.xls")), ffAutomatic);
    }
    const std::string xlsx = ConvertWithLibreOffice(folder, folder.File("ours.xls"), "xlsx", "lo");
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", OpenpyxlRules, xlsx}, &out), 0) << out;
    // Rules a CF record cannot state are written with the formula that computes them; the colour
    // scale, data bar and icon set go in CF12 records only, which LibreOffice's .xls reader skips.
    EXPECT_EQ(out, "C3:C6 cellIs greaterThan ['5'] FFFF0000\n"
                   "D2:D5 cellIs between ['$A$1', 'E2*2'] FF0000FF\n"
                   "B2:B5 expression None ['MOD(B2,2)=0'] FF00FF00\n"
                   "F2:F3 H5:H6 expression None ['F2>$E$1'] FFFFFF00\n"
                   "G1:G4 expression None ['NOT(ISERROR(SEARCH(\"ab\",G1)))'] FFFF0000\n"
                   "I1:I9 expression None ['LARGE(($I$1:$I$9),MIN(3,COUNT($I$1:$I$9)))<=I1'] FFFF0000\n"
                   "J1:J9 expression None ['LEN(TRIM(J1))=0'] FFFF0000\n")
        << out;

    // LibreOffice's own .xls of those rules reads back with the formulas written for A1 again.
    TXlsFile theirs(Utf8ToUtf16(ConvertWithLibreOffice(folder, xlsx, "xls", "back")));
    // Only the first four formats are compared below. The ones after them hold rules that were
    // turned into expressions, and their number is left open.
    ASSERT_GE(theirs.ConditionalFormatCount(), 4);
    std::vector<std::string> formulas;
    for (int i = 1; i <= 4; ++i) {
        const TConditionalFormat f = theirs.ConditionalFormatAt(i);
        ASSERT_EQ(f.Rules.size(), 1u);
        // Each entry starts with the number of ranges and the rule's kind, 1 for a cell comparison
        // and 0 for an expression.
        std::string text = std::to_string(f.Ranges.size()) + " " + std::to_string(f.Rules[0]->Kind());
        if (auto cellIs = std::dynamic_pointer_cast<TConditionalCellIsRule>(f.Rules[0]))
            text += " " + Utf16ToUtf8(cellIs->Formula1()) + " " + Utf16ToUtf8(cellIs->Formula2());
        if (auto expression = std::dynamic_pointer_cast<TConditionalExpressionRule>(f.Rules[0]))
            text += " " + Utf16ToUtf8(expression->Formula());
        formulas.push_back(text);
    }
    // "1 1 =5 " ends in a space because the second formula of a one-sided comparison is empty.
    // E2*2 has come back as =B1*2, counted from A1 again.
    EXPECT_EQ(formulas, (std::vector<std::string>{"1 1 =5 ", "1 1 =$A$1 =B1*2", "1 0 =MOD(A1,2)=0",
                                                  "2 0 =A1>$E$1"}));
}

// The CF records of LibreOffice's .xls hold no priority; an .xlsx requires one on every rule, and
// ours numbers them in the order the binary file lists them.
TEST(XlsFileConditionalFormatsPeer, RulesOfAnXlsGetTheirPrioritiesInAPackage) {
    TTempFolder folder;
    {
        TXlsFile book;
        book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
        // Two rules in one format and a third in another, so the numbering has to run on across
        // formats and not start again at each.
        book.AddConditionalFormat(TConditionalFormat::Create(
            {R(1, 1, 5, 1)},
            {Filled(TConditionalCellIsRule::CreateRule(1, false, cfoGreaterThan, u"=5", u""), 0xFF0000),
             Filled(TConditionalExpressionRule::CreateRule(2, false, u"=A1<0"), 0x00FF00)},
            false));
        book.AddConditionalFormat(TConditionalFormat::Create(
            {R(1, 2, 5, 2)}, {Filled(TConditionalExpressionRule::CreateRule(3, false, u"=B1=1"), 0x0000FF)}, false));
        book.WriteWorkbookFile(Utf8ToUtf16(folder.File("ours.xlsx")), ffAutomatic);
    }
    TXlsFile theirs(Utf8ToUtf16(ConvertWithLibreOffice(folder, folder.File("ours.xlsx"), "xls", "lo")));
    // No priorities are set between reading and writing, so the numbers found in the package are
    // those our reader or writer gave.
    theirs.WriteWorkbookFile(Utf8ToUtf16(folder.File("again.xlsx")), ffAutomatic);
    std::string out;
    // The attributes as written: openpyxl numbers rules that have none itself.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, re, zipfile\n"
                          "x = zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml').decode()\n"
                          "for r in re.findall(r'<cfRule [^>]*>', x):\n"
                          "    a = dict(re.findall(r'(\\w+)=\"([^\"]*)\"', r))\n"
                          "    print(a['type'], a.get('priority', '-'), a.get('stopIfTrue', '-'))",
                          folder.File("again.xlsx")},
                         &out),
              0)
        << out;
    // The rules were created with stopIfTrue false, yet come back from the .xls with 1, while the
    // priorities run 1, 2, 3 in file order.
    EXPECT_EQ(out, "cellIs 1 1\nexpression 2 1\nexpression 3 1\n") << out;
}

// An xlsxwriter data bar with the settings only the 2010 extension holds.
const char *const MakeExtendedDataBar = R"py(
import sys, xlsxwriter
wb = xlsxwriter.Workbook(sys.argv[1])
ws = wb.add_worksheet("Bars")
for i, v in enumerate([-5, 3, 8, 12]):
    ws.write(i, 0, v)
ws.conditional_format("A1:A4", {"type": "data_bar", "bar_solid": True, "bar_direction": "right",
                                "bar_negative_color": "#FF0000", "bar_axis_position": "middle"})
wb.close()
)py";

// Prints the first x14 data bar tag as it stands in the file, since the openpyxl listing shows
// none of its attributes. The dot does not match a line break, so the search relies on the
// extension list being written on one line.
const char *const ShowExtendedDataBar = R"py(
import sys, re, zipfile
x = zipfile.ZipFile(sys.argv[1]).read("xl/worksheets/sheet1.xml").decode()
ext = re.search(r"<x14:conditionalFormattings>.*</x14:conditionalFormattings>", x)
bar = re.search(r"<x14:dataBar [^>]*>", ext.group(0) if ext else "")
print(bar.group(0) if bar else "no extension list")
)py";

TEST(XlsFileConditionalFormatsPeer, ADataBarKeepsItsExtendedSettingsThroughOurSave) {
    TTempFolder folder;
    const std::string path = folder.File("bars.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", MakeExtendedDataBar, path}), 0);
    TXlsFile book(Utf8ToUtf16(path));
    const std::string saved = folder.File("saved.xlsx");
    book.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic);

    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", ShowExtendedDataBar, saved}, &out), 0) << out;
    // The script's settings under their names in the file: bar_solid turns into gradient 0, and
    // the direction "right" into rightToLeft.
    EXPECT_NE(out.find("gradient=\"0\""), std::string::npos) << out;
    EXPECT_NE(out.find("direction=\"rightToLeft\""), std::string::npos) << out;
    EXPECT_NE(out.find("axisPosition=\"middle\""), std::string::npos) << out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", OpenpyxlRules, saved}, &out), 0) << out;
    // The plain data bar is still written beside the extension, with its own end points and
    // colour, for programs that read only that one.
    EXPECT_EQ(out, "A1:A4 dataBar None [] -\n  bar [('min', None), ('max', None)] FF638EC6\n");

    TXlsFile ours(Utf8ToUtf16(saved));
    // Sheets and formats of the underlying workbook count from 0, unlike ConditionalFormatAt,
    // which counts from 1.
    EXPECT_EQ(ours.Workbook().Sheets().Item(0).ConditionalFormats.Items(0).Rules[0]->DataBar->Direction,
              dbdRightToLeft);
    // Our own reading of the save, and LibreOffice's, keep the settings.
    for (const std::string &file : {saved, ConvertWithLibreOffice(folder, saved, "xlsx", "lo")}) {
        TXlsFile again(Utf8ToUtf16(file));
        // The reference points into the workbook read in this pass of the loop and is valid only
        // until the pass ends.
        const TConditionalFormatRuleDXF &rule = *again.Workbook().Sheets().Item(0).ConditionalFormats.Items(0).Rules[0];
        ASSERT_NE(rule.DataBar, nullptr) << file;
        EXPECT_FALSE(rule.DataBar->Gradient) << file;
        EXPECT_EQ(rule.DataBar->AxisPosition, dbaMiddle) << file;
        // The top byte is masked off, so only red, green and blue are compared.
        EXPECT_EQ(rule.DataBar->Colors.NegativeFillColor.Value & 0xFFFFFF, 0xFF0000u) << file;
    }
}

} // namespace
} // namespace sheet
