// The side parts of .xlsx saves made through the workbook file object, read back by the peers:
// comments, validations, conditional formats, document properties and links to other workbooks.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "platform/system/CodePage.h"
#include "sheet/model/formats/records/ConditionalFormatRules.h"
#include "sheet/model/values/ExcelColor.h"
#include "sheet/model/values/Formula.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// One line per thing openpyxl sees on the first sheet and in the workbook.
const char *const OpenpyxlSideParts = R"py(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
for row in ws.iter_rows():
    for c in row:
        if c.comment is not None:
            print("comment", c.coordinate, c.comment.author, repr(c.comment.text))
for dv in ws.data_validations.dataValidation:
    print("validation", str(dv.sqref), dv.type, dv.formula1)
for cf in ws.conditional_formatting:
    for r in cf.rules:
        print("rule", str(cf.sqref), r.type, r.operator, r.formula, r.dxfId)
        if r.dataBar is not None:
            print("bar", [(v.type, v.val) for v in r.dataBar.cfvo], r.dataBar.color.rgb)
print("title", wb.properties.title)
print("subject", wb.properties.subject)
print("links", len(wb._external_links))
)py";

// The set sorts the lines and folds duplicates, so a comparison ignores the order in which the
// script prints; a line printed twice counts the same as one printed once.
std::set<std::string> Lines(const std::string &text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.insert(line);
    return lines;
}

// Everything goes into one workbook and one save, so the parts must also coexist on the same
// sheet. The openpyxl script checks the content; the LibreOffice run at the end checks that a
// second reader accepts the package.
TEST(XlsxSidePartsPeer, OpenpyxlSeesCommentsValidationsRulesAndPropertiesAndLibreOfficeOpensThem) {
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    book.WriteCellValue(1, 1, -1, TCellValue::FromNumber(7));
    book.WriteCellValue(2, 1, -1, TCellValue::FromNumber(70));
    book.WriteCommentAtCell(1, 1, nullptr, u"Kato", u"Check the seal");
    // Coordinates are row, then column: (3, 2) is B3. The script prints the text through repr, so
    // the line break arrives as a backslash and an n and the comment stays on one output line.
    book.WriteCommentAtCell(3, 2, nullptr, u"Ito", u"Two\nlines");

    TDataValidationInfo list = TDataValidationInfo::Default();
    list.DataType = dvtList;
    list.ExplicitList = true;
    // The quotes are part of the formula text and come back with it: the expected line shows
    // "pump,valve,fan" still quoted.
    list.FirstFormula = u"\"pump,valve,fan\"";
    // The range is given as top, left, bottom, right, so 2, 3, 5, 3 is C2:C5.
    book.AddDataValidation(TXlsCellRange::Create(2, 3, 5, 3), list);

    // The formula goes in as "=5" and is read back as "5", without the equals sign. The empty
    // second formula must not be written as an operand: the expected list has one entry.
    auto cellIs = TConditionalCellIsRule::CreateRule(1, false, cfoGreaterThan, u"=5", u"");
    TConditionalFormatDefStandard &format = cellIs->Format();
    format.Fill.Pattern = psSolid;
    format.Fill.BgColor = ExcelColorFromRgb(0xFF0000);
    // The flags mark which fill members the rule sets. The 0 at the end of the expected rule line
    // is the index of the differential format; the script does not print its colour.
    format.ApplyFill.Pattern = format.ApplyFill.BgColor = true;
    book.AddConditionalFormat(
        TConditionalFormat::Create({TXlsCellRange::Create(1, 1, 2, 1)}, {IConditionalFormatRule(cellIs)}, false));
    // A data bar has no operator, formula or differential format, hence "None [] None" in its rule
    // line. Its bounds and colour are checked by the separate "bar" line.
    auto bar = TConditionalDataBarRule::CreateRule(2, u"");
    bar->DataBar().MinValue = TConditionalFormatValueObject::Create(true, cfvoNum, u"0");
    bar->DataBar().MaxValue = TConditionalFormatValueObject::Create(true, cfvoNum, u"100");
    // The colour is written as red, green, blue; openpyxl returns it with an opaque alpha in
    // front, so 0x638EC6 is expected as FF638EC6.
    bar->DataBar().Colors->FillColor = ExcelColorFromRgb(0x638EC6);
    book.AddConditionalFormat(
        TConditionalFormat::Create({TXlsCellRange::Create(1, 4, 5, 4)}, {IConditionalFormatRule(bar)}, false));

    // Properties are addressed by number; the expected lines show 2 read back as the title and 3
    // as the subject.
    book.SetStandardDocumentProperty(2, u"Plant report");
    book.SetStandardDocumentProperty(3, u"Line 3");

    const std::string path = folder.File("side.xlsx");
    book.WriteWorkbookFile(Utf8ToUtf16(path), ffAutomatic, nullptr, u'\t');
    std::string output;
    // A fatal check, because without a successful run there are no lines worth comparing. The
    // output is attached to the failure message.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", OpenpyxlSideParts, path}, &output), 0) << output;
    const std::set<std::string> expected = {
        "comment A1 Kato 'Check the seal'",
        "comment B3 Ito 'Two\\nlines'",
        "validation C2:C5 list \"pump,valve,fan\"",
        "rule A1:A2 cellIs greaterThan ['5'] 0",
        "rule D1:D5 dataBar None [] None",
        "bar [('num', 0.0), ('num', 100.0)] FF638EC6",
        "title Plant report",
        "subject Line 3",
        "links 0",
    };
    // Whole sets are compared, so an extra comment, rule or validation fails the test just like a
    // missing one.
    EXPECT_EQ(Lines(output), expected) << output;

    // LibreOffice opens the package without a repair and computes the same values.
    ConvertWithLibreOffice(folder, path, "csv", "csv");
    // Three rows of two columns are expected although only A1 and A2 hold values: the area ends at
    // B3, the cell of the second comment.
    EXPECT_EQ(folder.Read("csv/side.csv"), "7,\n70,\n,\n");
}

TEST(XlsxSidePartsPeer, AFormulaIntoAnotherWorkbookGetsAnExternalLinkPart) {
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    // Rates.xlsx is not created in the folder, so the save has to work from the name in the
    // formula alone.
    book.WriteCellValue(1, 1, -1, TCellValue::FromFormula(TFormula::Create(u"=[Rates.xlsx]Data!C3*4")));
    const std::string path = folder.File("linked.xlsx");
    book.WriteWorkbookFile(Utf8ToUtf16(path), ffAutomatic, nullptr, u'\t');
    std::string output;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys,openpyxl\n"
                          "wb=openpyxl.load_workbook(sys.argv[1])\n"
                          "print(wb.worksheets[0]['A1'].value)\n"
                          "for l in wb._external_links: print(l.file_link.Target)\n",
                          path},
                         &output),
              0)
        << output;
    // In the file the workbook name is replaced by the number of its link, counted from 1, and the
    // name moves to the target of the link part. So [Rates.xlsx] is read back as [1], and the one
    // link printed points to Rates.xlsx.
    EXPECT_EQ(output, "=[1]Data!C3*4\nRates.xlsx\n");
}

} // namespace
} // namespace sheet
