// Looks of an openpyxl workbook that a save must keep: a print fitted to one page without a page
// setup element, validations away from A1 with relative references, and a theme tab colour. What
// we save as .xlsx openpyxl reads as the source; what we save as .xls LibreOffice reads as the
// source, the tab colour as its nearest palette colour.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/model/formats/records/ExcelColorOps.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

const std::string Book = KV_TEST_DATA "/looks_book.py";

bool Have(const std::vector<std::string> &argv) {
    return RunProgram(argv) == 0;
}

std::string Looks(const std::string &path) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", Book, "dump", path}, &out), 0) << path;
    return out;
}

class XlsFileLooksPeer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Have({"/usr/bin/python3", "-c", "import openpyxl"}))
            GTEST_SKIP() << "python3-openpyxl is not installed";
        ASSERT_EQ(RunProgram({"/usr/bin/python3", Book, "write", Source}), 0);
        File.ReadWorkbookFile(Utf8ToUtf16(Source));
    }

    TTempFolder Folder;
    const std::string Source = Folder.File("looks.xlsx");
    TXlsFile File;
};

TEST_F(XlsFileLooksPeer, OpenpyxlReadsOurPackageAsTheSource) {
    const std::string saved = Folder.File("saved.xlsx");
    File.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
    EXPECT_EQ(Looks(saved), Looks(Source));
}

TEST_F(XlsFileLooksPeer, LibreOfficeReadsOurXlsAsTheSource) {
    if (!Have({"/usr/bin/which", "soffice"}))
        GTEST_SKIP() << "LibreOffice is not installed";
    const std::string saved = Folder.File("saved.xls");
    File.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
    File.SetActiveSheet(3);
    const TUIColor tab =
        File.PaletteColor(File.NearestPaletteIndex(ExcelColorToRgb(File.ActiveSheetTabColor(), &File)));
    char shown[32];
    std::snprintf(shown, sizeof shown, "tab Tabs FF%02X%02X%02X\n", tab.R(), tab.G(), tab.B());
    std::string want = Looks(Source);
    want.replace(want.find("tab Tabs"), std::string::npos, shown);
    EXPECT_EQ(Looks(ConvertWithLibreOffice(Folder, saved, "xlsx", "lo")), want);
}

// A fill in a colour of a changed palette keeps its colour when LibreOffice opens our package.
TEST(XlsFileLooksPalettePeer, LibreOfficeShowsAChangedPaletteColour) {
    if (!Have({"/usr/bin/python3", "-c", "import openpyxl"}) || !Have({"/usr/bin/which", "soffice"}))
        GTEST_SKIP() << "python3-openpyxl or LibreOffice is not installed";
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    book.SetPaletteColor(10, TUIColor::FromRgb(0xFF, 0x80, 0x00));
    TZvFormat orange = book.FormatAt(0);
    orange.FillPattern.Pattern = psSolid;
    orange.FillPattern.FgColor = ExcelColorFromIndex(10);
    book.WriteCellText(1, 1, book.AddFormat(orange), u"orange");
    const std::string saved = folder.File("palette.xlsx");
    book.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
    std::string fill;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import openpyxl, sys\n"
                          "print(openpyxl.load_workbook(sys.argv[1]).active['A1'].fill.fgColor.rgb)",
                          ConvertWithLibreOffice(folder, saved, "xlsx", "lo")},
                         &fill),
              0);
    EXPECT_EQ(fill, "FFFF8000\n");
}

// LibreOffice's .xls of a book with print areas and titles holds each print area twice: as the
// built-in name and as an ordinary name spelled "_xlnm.Print_Area". The package has one name per
// spelling and scope, or openers call it damaged.
const char *const PrintNames = R"py(
import sys, zipfile, collections, openpyxl, xml.etree.ElementTree as ET
if sys.argv[1] == "write":
    wb = openpyxl.Workbook(); ws = wb.active; ws.title = "Data"
    for r in range(1, 6): ws.cell(r, 1, r)
    ws.print_area = "A1:B4"; ws.print_title_rows = "1:1"
    two = wb.create_sheet("Two"); two["A1"] = 1; two.print_area = "A1:C3"
    wb.save(sys.argv[2])
else:
    root = ET.fromstring(zipfile.ZipFile(sys.argv[2]).read("xl/workbook.xml"))
    names = collections.Counter((n.get("name"), n.get("localSheetId")) for n in root.iter() if n.tag.endswith("}definedName"))
    print("twice:", sorted(k for k, v in names.items() if v > 1))
    wb = openpyxl.load_workbook(sys.argv[2])
    for ws in wb: print(ws.title, ws.print_area, ws.print_title_rows)
)py";

TEST(XlsFileLooksPrintNamesPeer, EachPrintNameOfALibreOfficeXlsIsWrittenOnce) {
    if (!Have({"/usr/bin/python3", "-c", "import openpyxl"}) || !Have({"/usr/bin/which", "soffice"}))
        GTEST_SKIP() << "python3-openpyxl or LibreOffice is not installed";
    TTempFolder folder;
    const std::string source = folder.File("print.xlsx"), saved = folder.File("saved.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", PrintNames, "write", source}), 0);
    TXlsFile book(Utf8ToUtf16(ConvertWithLibreOffice(folder, source, "xls", "lo")));
    book.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
    std::string shown;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c", PrintNames, "read", saved}, &shown), 0);
    EXPECT_EQ(shown, "twice: []\nData ['$A$1:$B$4'] 1:1\nTwo ['$A$1:$C$3'] None\n");
}

} // namespace
} // namespace sheet
