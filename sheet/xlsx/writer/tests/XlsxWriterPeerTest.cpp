// Workbooks built through the workbook file object and saved as .xlsx, read back by the peers:
// openpyxl sees the same sheets, cells, formulas, formats, merges and names, and LibreOffice opens
// the package and converts it to the same values.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "platform/system/CodePage.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/model/values/Formula.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// Lets a dump be compared as a whole without fixing the order in which the script walks sheets,
// cells and names. Empty lines are dropped, so a trailing line break adds no entry.
std::set<std::string> Lines(const std::string &text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.insert(line);
    return lines;
}

// Each test gets its own folder and a new workbook. The usual path is to fill Book, call Save for
// a file, then hand the returned path to Dump for the cells as openpyxl sees them, or to Package
// for the raw text of one part.
class XlsxWriterPeer : public ::testing::Test {
protected:
    // Two sheets matter to the tests of relationship numbers: sheets take rId1 and rId2, shared
    // strings reserve 3, styles get 4 and the theme 5.
    void SetUp() override { Book.CreateEmptyWorkbook(2, TExcelFileFormat::v2010); }

    // The path is returned in UTF-8 for the outside programs, while the file object takes UTF-16.
    // Saving again under another name is allowed and leaves Book in use.
    std::string Save(const std::string &name) {
        const std::string path = Folder.File(name);
        Book.WriteWorkbookFile(Utf8ToUtf16(path), ffAutomatic, nullptr, u'\t');
        return path;
    }
    std::set<std::string> Dump(const std::string &path) {
        std::string output;
        // EXPECT is used because the fatal ASSERT macros need a function that returns void. After
        // a failed run the test goes on with whatever was printed.
        EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/dump_book.py", path}, &output), 0) << output;
        return Lines(output);
    }
    // Reads the part with Python's zipfile instead of the project's own package reader, so that an
    // error shared by writer and reader cannot hide. A part name that is not in the archive raises
    // in Python, and the exit code fails the check.
    std::string Package(const std::string &path, const std::string &part) {
        std::string output;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c",
                              "import sys,zipfile;sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2])"
                              ".decode())",
                              path, part},
                             &output),
                  0);
        return output;
    }

    TTempFolder Folder;
    TXlsFile Book;
};

TEST_F(XlsxWriterPeer, OpenpyxlReadsValuesFormulasFormatsMergesAndNames) {
    // Sheets are numbered from 1 here, and the writes that follow go to the active sheet until it
    // is changed.
    Book.SetActiveSheet(1);
    Book.WriteCellText(1, 1, -1, u"Name");
    Book.WriteCellText(2, 1, -1, u"Name"); // one shared string used twice
    Book.WriteCellValue(1, 2, -1, TCellValue::FromNumber(2.5));
    Book.WriteCellValue(2, 2, -1, TCellValue::FromNumber(-17));
    Book.WriteCellValue(3, 2, -1, TCellValue::FromFormula(TFormula::Create(u"=SUM(B1:B2)")));
    Book.WriteCellValue(4, 2, -1, TCellValue::FromBoolean(true));
    // The blanks at both ends must survive; the quotes around values in the dump make a lost one
    // visible.
    Book.WriteCellText(5, 1, -1, u" padded ");
    // A format is made by copying the default, changing the copy and registering it; AddFormat
    // returns the index to pass with the cell. Cells written with -1 are expected to show General
    // and no bold.
    TZvFormat bold = Book.DefaultFormat();
    // Bit 1 of the style is bold: A6 is the one cell whose dump line says True in that field.
    bold.Font.Style |= 1;
    bold.Format = u"0.00%";
    Book.WriteCellValue(6, 1, Book.AddFormat(bold), TCellValue::FromNumber(0.25));
    TZvFormat filled = Book.DefaultFormat();
    filled.FillPattern.Pattern = psSolid;
    // The last field of a dump line is the fill colour, with alpha in front: 0xFF0000 is expected
    // as FFFF0000, and cells without a fill leave the field empty.
    filled.FillPattern.FgColor = ExcelColorFromRgb(0xFF0000);
    Book.WriteCellText(7, 1, Book.AddFormat(filled), u"red");
    // Rows 8 to 9 and columns 1 to 3 give A8:C9. The text goes into the top left cell, and the
    // dump is expected to list no other cell of the merge.
    Book.MergeCells(8, 1, 9, 3);
    Book.WriteCellText(8, 1, -1, u"merged");
    Book.SetActiveSheet(2);
    Book.WriteCellValue(1, 1, -1, TCellValue::FromFormula(TFormula::Create(u"=Sheet1!B1*2")));
    TXlsNamedRange range;
    range.Name = u"Amounts";
    // The leading equals sign belongs to the formula text of the file object; the name is read
    // back without it.
    range.RangeFormula = u"=Sheet1!$B$1:$B$2";
    Book.AddNamedRange(range);

    const std::set<std::string> dump = Dump(Save("book.xlsx"));
    const std::set<std::string> expected = {
        "sheet|Sheet1|visible",
        "sheet|Sheet2|visible",
        "merge|Sheet1|A8:C9",
        "cell|Sheet1|A1|'Name'|General|False|",
        "cell|Sheet1|A2|'Name'|General|False|",
        "cell|Sheet1|B1|2.5|General|False|",
        "cell|Sheet1|B2|-17|General|False|",
        "cell|Sheet1|B3|'=SUM(B1:B2)'|General|False|",
        "cell|Sheet1|B4|True|General|False|",
        "cell|Sheet1|A5|' padded '|General|False|",
        "cell|Sheet1|A6|0.25|0.00%|True|",
        "cell|Sheet1|A7|'red'|General|False|FFFF0000",
        "cell|Sheet1|A8|'merged'|General|False|",
        "cell|Sheet2|A1|'=Sheet1!B1*2'|General|False|",
        "name|Amounts|Sheet1!$B$1:$B$2",
    };
    // Equality also catches surplus output, such as an extra name or a stray cell.
    EXPECT_EQ(dump, expected);
}

// With N = 2 sheets, styles must be rId4 and the theme rId5. The number 3, reserved for shared
// strings, stays unused instead of the later ids moving down.
TEST_F(XlsxWriterPeer, WorkbookRelationshipsFollowTheFixedNumbers) {
    // No text cell: no shared strings part, yet styles keep N + 2 and the theme N + 3.
    Book.WriteCellValue(1, 1, -1, TCellValue::FromNumber(1));
    const std::string path = Save("numbers.xlsx");
    const std::string rels = Package(path, "xl/_rels/workbook.xml.rels");
    EXPECT_NE(rels.find("Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                        "worksheet\" Target=\"worksheets/sheet1.xml\""),
              std::string::npos)
        << rels;
    EXPECT_NE(rels.find("Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                        "styles\""),
              std::string::npos)
        << rels;
    EXPECT_NE(rels.find("Id=\"rId5\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                        "theme\""),
              std::string::npos)
        << rels;
    // Confirms that the gap is real: the workbook part has no shared strings relationship at all.
    EXPECT_EQ(rels.find("sharedStrings"), std::string::npos) << rels;
    const std::string workbook = Package(path, "xl/workbook.xml");
    // The id in the sheet element must match the relationship part, where sheet k has rIdk.
    EXPECT_NE(workbook.find("<sheet name=\"Sheet2\" sheetId=\"2\" r:id=\"rId2\""), std::string::npos) << workbook;
}

// Strict conformance changes the namespaces and relationship types, not the part names or ids.
TEST_F(XlsxWriterPeer, StrictPackagesKeepTheirNamesAndNumbers) {
    Book.WriteCellValue(1, 1, -1, TCellValue::FromNumber(7));
    // The flag is set before the save, since it decides the namespaces the package is written
    // with.
    Book.SetStrictXml(true);
    const std::string path = Save("strict.xlsx");
    const std::string workbook = Package(path, "xl/workbook.xml");
    EXPECT_NE(workbook.find("xmlns=\"http://purl.oclc.org/ooxml/spreadsheetml/main\""), std::string::npos) << workbook;
    EXPECT_NE(workbook.find("conformance=\"strict\""), std::string::npos) << workbook;
    const std::string rels = Package(path, "xl/_rels/workbook.xml.rels");
    EXPECT_NE(rels.find("Id=\"rId1\" Type=\"http://purl.oclc.org/ooxml/officeDocument/relationships/worksheet\" "
                        "Target=\"worksheets/sheet1.xml\""),
              std::string::npos)
        << rels;
    EXPECT_NE(rels.find("Id=\"rId4\" Type=\"http://purl.oclc.org/ooxml/officeDocument/relationships/styles\""),
              std::string::npos)
        << rels;
    // The project's own reader must accept the strict namespaces too, and must recover the flag
    // from the file: this second object was never told about it.
    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(path));
    int format = 0;
    EXPECT_EQ(again.ReadCell(1, 1, format).ToNumber(), 7);
    EXPECT_TRUE(again.StrictXml());
}

TEST_F(XlsxWriterPeer, LibreOfficeConvertsTheSavedPackage) {
    Book.WriteCellText(1, 1, -1, u"Tank");
    Book.WriteCellValue(1, 2, -1, TCellValue::FromNumber(12.5));
    Book.WriteCellValue(2, 2, -1, TCellValue::FromFormula(TFormula::Create(u"=B1*2")));
    const std::string path = Save("lo.xlsx");
    const std::string csv = ConvertWithLibreOffice(Folder, path, "csv", "csv");
    // B1*2 is 25, which LibreOffice writes in the second row; A2 is empty, so that line starts
    // with the comma.
    EXPECT_EQ(Folder.Read("csv/lo.csv"), "Tank,12.5\n,25\n");
    // The helper returns the path of the converted file, which the .xls round trip below relies on
    // to open the result.
    EXPECT_EQ(csv, Folder.File("csv/lo.csv"));
}

TEST_F(XlsxWriterPeer, TemplatesAndMacroBooksTakeTheirContentTypes) {
    Book.WriteCellValue(1, 1, -1, TCellValue::FromNumber(1));
    struct TCase {
        const char *Name, *ContentType;
    };
    const TCase cases[] = {
        {"a.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"},
        {"a.xltx", "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml"},
        {"a.xlsm", "application/vnd.ms-excel.sheet.macroEnabled.main+xml"},
        {"a.xltm", "application/vnd.ms-excel.template.macroEnabled.main+xml"},
    };
    // The same workbook is saved four times with the format left automatic, so the extension alone
    // has to select the content type. No macros are added, yet .xlsm and .xltm must still get the
    // macro types.
    for (const TCase &c : cases) {
        const std::string types = Package(Save(c.Name), "[Content_Types].xml");
        // The part name and its type are searched as one string, so the type counts only when it
        // is given to the workbook part itself.
        EXPECT_NE(types.find(std::string("PartName=\"/xl/workbook.xml\" ContentType=\"") + c.ContentType + "\""),
                  std::string::npos)
            << c.Name << ": " << types;
    }
}

TEST_F(XlsxWriterPeer, XlsThroughXlsxBackToXlsKeepsValuesFormulasAndFormats) {
    Book.WriteCellText(1, 1, -1, u"Pump");
    TZvFormat money = Book.DefaultFormat();
    money.Format = u"#,##0.00";
    money.Font.Style |= 2;
    Book.WriteCellValue(1, 2, Book.AddFormat(money), TCellValue::FromNumber(1234.5));
    Book.WriteCellValue(2, 2, -1, TCellValue::FromFormula(TFormula::Create(u"=B1/2")));
    Book.WriteWorkbookFile(Utf8ToUtf16(Folder.File("start.xls")), ffAutomatic, nullptr, u'\t');
    TXlsFile fromXls(Utf8ToUtf16(Folder.File("start.xls")));
    fromXls.WriteWorkbookFile(Utf8ToUtf16(Folder.File("middle.xlsx")), ffAutomatic, nullptr, u'\t');
    // LibreOffice reads our package and writes the .xls that our binary reader opens again.
    const std::string back = ConvertWithLibreOffice(Folder, Folder.File("middle.xlsx"), "xls", "back");
    TXlsFile end(Utf8ToUtf16(back));
    EXPECT_EQ(CellValueToText(end.ReadCell(1, 1)), u"Pump");
    // ReadCell fills in the format index of the cell. The index is looked up again in the final
    // workbook because the one AddFormat returned belongs to the first.
    int xf = -1;
    EXPECT_EQ(end.ReadCell(1, 2, xf).AsNumber(), 1234.5);
    const TZvFormat format = end.FormatAt(xf);
    EXPECT_EQ(format.Format, u"#,##0.00");
    EXPECT_TRUE(format.Font.Style & 2);
    const TCellValue formula = end.ReadCell(2, 2);
    // Fatal, because the next line takes the cell as a formula.
    ASSERT_TRUE(formula.IsFormula());
    EXPECT_EQ(formula.AsFormula().Text, u"=B1/2");
}

} // namespace
} // namespace sheet
