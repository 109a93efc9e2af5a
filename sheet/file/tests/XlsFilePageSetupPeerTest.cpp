// The page setup, data validations and theme colours we write into an .xls, as LibreOffice reads
// them (converted to .xlsx and read by openpyxl).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "platform/system/CodePage.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/file/XlsFile.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

using TPeerValues = std::map<std::string, std::string>;

// Converts the .xls with LibreOffice, runs the script on the result and turns its output into a
// map. A failed run is recorded as a test failure along with the output, but the function still
// returns whatever lines it could split.
TPeerValues PeerValues(const TTempFolder &folder, const std::string &xls) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/page_setup_book.py",
                          ConvertWithLibreOffice(folder, xls, "xlsx", "peer")},
                         &out),
              0)
        << out;
    TPeerValues values;
    std::istringstream lines(out);
    // Each line is a key, one space and a value. The extraction stops at the space, getline takes
    // the rest with that space in front, and substr(1) drops it: "Report.paperSize 9" gives "9".
    // Just one character is removed, so a value that itself begins with a space, such as the " | "
    // of an empty header, stays whole. A key alone gives an empty value.
    for (std::string key, value; lines >> key && std::getline(lines, value);)
        values[key] = value.empty() ? "" : value.substr(1);
    return values;
}

// An absent key gives a visible text instead of an exception, so one missing value fails its own
// check and the remaining ones still run.
std::string At(const TPeerValues &values, const std::string &key) {
    const auto found = values.find(key);
    return found == values.end() ? "(missing)" : found->second;
}

// Joins all pairs in key order for the trace, so that a failed check shows everything the peer
// reported.
std::string Listed(const TPeerValues &values) {
    std::string text;
    for (const auto &[key, value] : values)
        text += key + " " + value + "\n";
    return text;
}

// The page setters work on the active sheet. Report gets nearly all the settings and Plain only a
// scale, so Plain's portrait and empty header show that nothing spilled over from the other sheet.
TEST(XlsFilePageSetupPeer, LibreOfficeReadsThePageSetupValidationsAndThemeColours) {
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(2, TExcelFileFormat::v2010);
    book.RenameActiveSheet(u"Report");
    book.SetPageHeader(u"&LPlant&CShift report");
    // The structure is fetched after SetPageHeader, changed and stored back, so the ordinary
    // header survives and only the first-page fields differ.
    THeaderAndFooter hf = book.PageHeaderAndFooter();
    hf.FirstHeader = u"&CCover";
    hf.DifferentFirst = true;
    book.SetPageHeaderAndFooter(hf);
    book.SetPrintOrientation(1);
    book.SetPrintPaperSize(9); // A4
    book.SetPrintFirstPageNumber(NullableInt32(3));
    book.SetPrintFitToPages(true);
    book.SetPrintPagesWide(2);
    book.SetPrintGridLines(true);
    book.SetPrintRowColumnHeadings(true);
    book.SetPrintCenterHorizontally(true);
    // Starting from the present margins leaves the ones not assigned here at their values.
    TXlsMargins margins = book.PrintMargins();
    margins.Left = 1.25;
    margins.Top = 0.5;
    margins.Header = 0.2;
    margins.Footer = 0.4;
    book.SetPrintMargins(margins);

    TDataValidationInfo list = TDataValidationInfo::Default();
    list.DataType = dvtList;
    list.ExplicitList = true;
    // The choices of an explicit list are one quoted text with commas. Reading the file back
    // splits it into the three items expected at the end.
    list.FirstFormula = u"\"pump,valve,fan\"";
    TDataValidationInfo whole = TDataValidationInfo::Default();
    // The condition is left at its default, which the peer reports as "between", so both formulas
    // are needed as bounds.
    whole.DataType = dvtWholeNumber;
    whole.FirstFormula = u"1";
    whole.SecondFormula = u"10";
    // The arguments run top, left, bottom, right, with the row before the column.
    book.AddDataValidation(TXlsCellRange::Create(2, 1, 5, 1), list);  // A2:A5
    book.AddDataValidation(TXlsCellRange::Create(2, 3, 3, 4), whole); // C2:D3

    // A font in the theme's first accent colour takes the colour the changed theme gives it.
    book.SetThemeColorDefinition(4, TDrawingColor::FromRgb(0xFFFF0000));
    TZvFormat accent = book.FormatAt(0);
    accent.Font.Color = ExcelColorFromTheme(4);
    book.WriteCellText(1, 1, book.AddFormat(accent), u"Tag");
    book.SetActiveSheet(2);
    book.RenameActiveSheet(u"Plain");
    book.SetPrintScale(80);
    // The checks on the reopened book ask for Report's values without choosing a sheet, so Report
    // is made active again before the save.
    book.SetActiveSheet(1);
    const std::string xls = folder.File("ours.xls");
    book.WriteWorkbookFile(Utf8ToUtf16(xls), ffXls, nullptr, u'\t');

    const TPeerValues peer = PeerValues(folder, xls);
    SCOPED_TRACE(Listed(peer));
    EXPECT_EQ(At(peer, "Report.orientation"), "landscape");
    EXPECT_EQ(At(peer, "Report.paperSize"), "9");
    EXPECT_EQ(At(peer, "Report.firstPageNumber"), "3");
    EXPECT_EQ(At(peer, "Report.fitToWidth"), "2");
    EXPECT_EQ(At(peer, "Report.fitToPage"), "True");
    EXPECT_EQ(At(peer, "Report.gridLines"), "True");
    EXPECT_EQ(At(peer, "Report.headings"), "True");
    EXPECT_EQ(At(peer, "Report.horizontalCentered"), "True");
    EXPECT_EQ(At(peer, "Report.header"), "Plant | Shift report");
    // LibreOffice measures the footer its own way and keeps no first-page header of an .xls.
    EXPECT_EQ(At(peer, "Report.margins").substr(0, 17), "1.250 0.500 0.200");
    EXPECT_EQ(At(peer, "Report.validation.A2:A5").substr(0, 5), "list ");
    EXPECT_NE(At(peer, "Report.validation.A2:A5").find("\"pump,valve,fan\""), std::string::npos);
    EXPECT_EQ(At(peer, "Report.validation.C2:D3"), "whole between 1 10");
    EXPECT_EQ(At(peer, "Report.color.A1"), "FFFF0000");
    EXPECT_EQ(At(peer, "Plain.orientation"), "portrait");
    EXPECT_EQ(At(peer, "Plain.scale"), "80");
    EXPECT_EQ(At(peer, "Plain.header"), " | ");

    TXlsFile again;
    // Our own reader covers what the peer cannot confirm: the first-page header, which LibreOffice
    // drops, and the footer margin, which it measures differently.
    again.ReadWorkbookFile(Utf8ToUtf16(xls));
    EXPECT_EQ(again.PageHeader(), u"&LPlant&CShift report");
    EXPECT_EQ(again.PageHeaderAndFooter().HeaderForPage(1), u"&CCover");
    EXPECT_DOUBLE_EQ(again.PrintMargins().Footer, 0.4);
    EXPECT_EQ(again.PrintOrientation(), 1);
    EXPECT_EQ(again.PrintPaperSize(), 9);
    EXPECT_EQ(again.DataValidationCount(), 2);
    std::vector<std::u16string> items;
    // Row 3, column 1 is A3, inside the A2:A5 range of the list.
    ASSERT_TRUE(again.DataValidationList(3, 1, items));
    EXPECT_EQ(items, (std::vector<std::u16string>{u"pump", u"valve", u"fan"}));
}

// openpyxl's sheet with more row breaks than a sheet may hold, and one with as many as it may.
const char *const MakeManyBreaks = R"py(
import sys, openpyxl
from openpyxl.worksheet.pagebreak import Break
wb = openpyxl.Workbook()
ws = wb.active
ws["A1"] = 1
for i in range(1, int(sys.argv[2]) + 1):
    ws.row_breaks.append(Break(id=i * 2))
wb.save(sys.argv[1])
)py";

// Covers both sides of the limit: 1100 breaks are refused when bit 1 of OptionSet is set and
// written in full when it is not, while exactly 1023 pass even with the bit set.
TEST(XlsFilePageBreaksPeer, AnXlsxSaveOfTooManyBreaksFailsWhenAskedAndElseWritesThemAll) {
    TTempFolder folder;
    const std::string many = folder.File("many.xlsx"), enough = folder.File("enough.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", MakeManyBreaks, many, "1100"}), 0);
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", MakeManyBreaks, enough, "1023"}), 0);
    const std::string saved = folder.File("saved.xlsx");
    {
        TXlsFile book(Utf8ToUtf16(many));
        book.OptionSet |= 1;
        try {
            book.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic);
            ADD_FAILURE() << "saved";
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), 36);
        }
        // A refused save must leave no file behind. The same path is used again below for the save
        // that succeeds.
        EXPECT_FALSE(std::filesystem::exists(saved));
    }
    const auto breaks = [&](const std::string &file) {
        std::string out;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c",
                              "import sys, openpyxl\n"
                              "print(len(openpyxl.load_workbook(sys.argv[1]).active.row_breaks.brk))",
                              file},
                             &out),
                  0)
            << out;
        return out;
    };
    {
        TXlsFile book(Utf8ToUtf16(enough));
        book.OptionSet |= 1;
        book.WriteWorkbookFile(Utf8ToUtf16(folder.File("enough-saved.xlsx")), ffAutomatic);
        EXPECT_EQ(breaks(folder.File("enough-saved.xlsx")), "1023\n");
    }
    // The source is opened afresh and the bit is not set, so this save takes the lenient way with
    // the same 1100 breaks.
    TXlsFile book(Utf8ToUtf16(many));
    book.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic);
    EXPECT_EQ(breaks(saved), "1100\n");
    TXlsFile again(Utf8ToUtf16(ConvertWithLibreOffice(folder, saved, "xlsx", "lo")));
    // Only a lower bound is checked, as the file has passed through LibreOffice and its exact
    // count is not fixed here.
    EXPECT_GT(again.HorizontalPageBreakCount(), 1000);
}

} // namespace
} // namespace sheet
