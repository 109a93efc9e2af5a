// Sheets and their windows as the peers read them: zoom, window options, the gridline colour,
// frozen panes, typed error values and the palette through python3-xlrd; sheets copied from other workbook
// files with their formats, names and formulas, read by xlrd and recalculated by LibreOffice.
#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

std::u16string U(const std::string &text) {
    return Utf8ToUtf16(text);
}

// A non-zero exit of the script is recorded as a failure together with its collected output, but
// the text is still returned, so the caller's own comparisons run and report too.
std::string XlrdSheets(const std::string &path) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/sheet_window.py", path}, &out), 0) << out;
    return out;
}

// LibreOffice's recalculated cells of every sheet: "sheet NAME" then the rows as CSV.
std::string ReadLibreOfficeRecalculated(const TTempFolder &folder, const std::string &path) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/lo_recalc_csv.py", path, folder.File("profile")}, &out),
              0)
        << out;
    return out;
}

// What an action raises, as "core N" or "adapter N"; "none" when it raises nothing.
template <class F> std::string OutcomeOf(F &&action) {
    // Only the two exception families with numbered errors become text. An exception of another
    // type leaves this function and fails the test. The prefix keeps equal numbers of the two
    // families apart.
    try {
        action();
    } catch (const EZoduVerCoreException &e) {
        return "core " + std::to_string(e.ErrorCode());
    } catch (const EZoduVerXlsAdapterException &e) {
        return "adapter " + std::to_string(e.ErrorCode());
    }
    return "none";
}

// Each line is searched for as a substring anywhere in the text, so neither the order of the lines
// nor extra output is checked. A missing line does not stop the loop, and every missing one is
// reported.
void ExpectLines(const std::string &text, std::initializer_list<const char *> lines) {
    for (const char *line : lines)
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST(XlsFileSheetPeers, WindowSettingsAndTypedErrorsReachXlrd) {
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(2, TExcelFileFormat::v2010);
    // The window settings below go to the active sheet alone. Sheet1 is left untouched, so its
    // expected line must still show zoom 100, grid 1 and zeros 1.
    book.SetActiveSheet(2);
    book.SetActiveSheetZoom(85);
    book.SetRightToLeftSheet(true);
    book.SetShowGridLines(false);
    book.SetHideZeroValues(true);
    // Set before the gridline colour, so that this colour has an exact palette entry to map to.
    // File indexes run 7 above the palette's entries: entry 10 is written as 17, while index 10 is
    // the untouched entry 3, still FF0000.
    book.SetPaletteColor(10, TUIColor::FromRgb(0x12, 0x34, 0x56));
    book.SetGridLineColor(TExcelColor::FromArgb(0xFF123456)); // palette entry 10, file index 17
    // The address is the first cell that scrolls, so row 3, column 2 freezes 2 rows and 1 column,
    // the counts expected from xlrd.
    book.FreezePanes(TCellAddress(3, 2));
    // Text that spells an error exactly is stored as an error value: #N/A as code 42 and #DIV/0!
    // as code 7.
    book.WriteCellFromText(1, 1, u"#N/A");
    book.WriteCellFromText(1, 2, u"#DIV/0!");
    book.WriteCellFromText(1, 3, u"#n/a"); // not as the cell shows it: text
    EXPECT_EQ(book.ReadCell(1, 2).AsError(), 7);
    EXPECT_EQ(book.ReadCell(1, 3).AsText(), u"#n/a");
    const std::string path = folder.File("window.xls");
    book.WriteWorkbookFile(U(path), ffAutomatic);

    const std::string xlrd = XlrdSheets(path);
    ExpectLines(xlrd, {"sheet Sheet1 selected 0 zoom 100 rtl 0 grid 1 zeros 1",
                       "sheet Sheet2 selected 1 zoom 85 rtl 1 grid 0 zeros 0 gridcolour 17 frozen 1 rows 2 cols 1",
                       "error Sheet2 1 1 42", "error Sheet2 1 2 7", "colour 17 123456", "colour 10 FF0000"});
    // ExpectLines can only prove that a line is present, so the absence of an error record for the
    // lower-case text needs a search of its own.
    EXPECT_EQ(xlrd.find("error Sheet2 1 3"), std::string::npos) << xlrd;

    TXlsFile again(U(path));
    // The getters below read the active sheet, so the second sheet has to be chosen first.
    again.SetActiveSheet(2);
    EXPECT_EQ(again.ActiveSheetZoom(), 85);
    EXPECT_TRUE(again.RightToLeftSheet());
    EXPECT_EQ(again.FrozenPanesCell().Row, 3);
    EXPECT_EQ(again.FrozenPanesCell().Col, 2);
    EXPECT_EQ(again.ReadCell(1, 1).AsError(), 42);
    EXPECT_EQ(again.PaletteColor(10), TUIColor::FromRgb(0x12, 0x34, 0x56));
    // The blue part is one step away from the entry (0x57 against 0x56), so this tests the nearest
    // match and not an exact one.
    EXPECT_EQ(again.NearestPaletteIndex(TUIColor::FromRgb(0x12, 0x34, 0x57)), 10);
}

// A selection made before panes are frozen or split stays the one the cursor's pane shows: in
// our reopened file and in LibreOffice's package of it.
TEST(XlsFileSheetPeers, FreezingKeepsTheSelectionInThePaneOfTheCursor) {
    TTempFolder folder;
    // Each entry gives the first scrolling cell and the pane that must then hold the selection.
    // The default address has row 0 and stands for no frozen panes.
    const struct {
        TCellAddress Freeze;
        const char *Pane;
    } cases[] = {
        {TCellAddress(3, 1), "bottomLeft"},
        {TCellAddress(1, 3), "topRight"},
        {TCellAddress(3, 3), "bottomRight"},
        {TCellAddress(), "topLeft"},
    };
    TXlsFile book;
    // One sheet for each freeze case and a last one for the split window, five in all.
    book.CreateEmptyWorkbook(std::size(cases) + 1, TExcelFileFormat::v2010);
    // Rows 5 to 7 of columns 5 to 6 are E5:F7, the range that openpyxl must report on each sheet.
    const std::vector<TXlsCellRange> selected = {TXlsCellRange::Create(5, 5, 7, 6)};
    for (std::size_t i = 0; i <= std::size(cases); ++i) {
        book.SetActiveSheet(static_cast<int>(i) + 1);
        // The selection is made while the sheet still has a single pane, so the freeze that
        // follows has to carry it over to the cursor's new pane.
        book.SelectRanges(selected);
        if (i < std::size(cases)) {
            book.FreezePanes(cases[i].Freeze);
            if (cases[i].Freeze.Row == 0)
                book.FreezePanes(TCellAddress(2, 2)); // frozen and unfrozen again
            // A repeated freeze at the same address must leave the selection alone. For the case
            // with row 0 this call removes the panes frozen at (2, 2) just before.
            book.FreezePanes(cases[i].Freeze);
        } else {
            // Selected before and after the split.
            book.SplitWindow(2000, 1500);
            book.SelectRanges({TXlsCellRange::Create(1, 1, 1, 1)});
            book.SelectRanges(selected);
        }
        EXPECT_EQ(book.SelectedRanges(), selected) << i;
    }
    book.SetActiveSheet(1);
    const std::string path = folder.File("panes.xls");
    book.WriteWorkbookFile(U(path), ffAutomatic);
    TXlsFile again(U(path));
    for (std::size_t i = 0; i <= std::size(cases); ++i) {
        again.SetActiveSheet(static_cast<int>(i) + 1);
        EXPECT_EQ(again.SelectedRanges(), selected) << i;
    }
    std::string out;
    // Panes whose selection is just their active cell are filtered out by the script. What it
    // prints is the pane that holds the range of several cells, and a range left behind in another
    // pane would show up as an additional entry.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, openpyxl\n"
                          "for s in openpyxl.load_workbook(sys.argv[1]).worksheets:\n"
                          "    print(s.title, [(x.pane, str(x.sqref)) for x in s.sheet_view.selection if "
                          "str(x.sqref) != x.activeCell])",
                          ConvertWithLibreOffice(folder, path, "xlsx", "lo")},
                         &out),
              0)
        << out;
    EXPECT_EQ(out, "Sheet1 [('bottomLeft', 'E5:F7')]\n"
                   "Sheet2 [('topRight', 'E5:F7')]\n"
                   "Sheet3 [('bottomRight', 'E5:F7')]\n"
                   "Sheet4 [('topLeft', 'E5:F7')]\n"
                   "Sheet5 [('bottomRight', 'E5:F7')]\n");
}

// Two sheets whose formulas and names refer to each other, and one more file of one sheet.
void FillSources(TXlsFile &plant, TXlsFile &line) {
    plant.CreateEmptyWorkbook(2, TExcelFileFormat::v2010);
    plant.RenameActiveSheet(u"Data");
    // A changed copy of format 0, bold with two decimals, so that a copied sheet can be told from
    // one whose cells fell back to the default format.
    TZvFormat bold = plant.FormatAt(0);
    bold.Font.Style |= 1;
    bold.Format = u"0.00";
    plant.WriteCellNumber(1, 1, plant.AddFormat(bold), 5);
    plant.WriteCellNumber(2, 1, -1, 3);
    // The numbers after the name are the sheet, the first row and column, then the last row and
    // column. The final argument is the sheet to which the name is local, or 0 for the whole
    // workbook.
    plant.AddNamedRange(TXlsNamedRange(u"Base", 1, 2, 1, 2, 1, u"", 0, 1));  // Data!$A$2, local to Data
    plant.AddNamedRange(TXlsNamedRange(u"Total", 2, 1, 1, 1, 1, u"", 0, 0)); // Calc!$A$1, the workbook's
    plant.WriteCellValue(3, 1, -1, TCellValue::FromFormula(TFormula::Create(u"=Base*2")));
    plant.SetActiveSheet(2);
    plant.RenameActiveSheet(u"Calc");
    // The formulas chain across sheets and names: Data!A1 is 5, so Calc!A1 is 10 and Calc!A2,
    // through Total, is 11. Data!A3 is Base*2 = 6.
    plant.WriteCellValue(1, 1, -1, TCellValue::FromFormula(TFormula::Create(u"=Data!A1*2")));
    plant.WriteCellValue(2, 1, -1, TCellValue::FromFormula(TFormula::Create(u"=Total+1")));

    line.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    line.RenameActiveSheet(u"Line");
    line.WriteCellNumber(1, 1, -1, 7);
    line.AddNamedRange(TXlsNamedRange(u"Level", 1, 1, 1, 1, 1, u"", 0, 1)); // Line!$A$1, local
    line.WriteCellValue(2, 1, -1, TCellValue::FromFormula(TFormula::Create(u"=Level*3")));
}

TEST(XlsFileSheetPeers, SheetsCopiedFromFilesKeepFormatsNamesAndFormulas) {
    TTempFolder folder;
    TXlsFile plant, line;
    FillSources(plant, line);
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    book.WriteCellText(1, 1, -1, u"cover");
    // The book has one sheet, so inserting before 2 means appending. The sources follow in list
    // order: Data and Calc become 2 and 3, Line becomes 4, and the cover stays the active sheet.
    book.CopySheetsFromFiles({&plant, &line}, 2);

    ASSERT_EQ(book.SheetCount(), 4);
    EXPECT_EQ(book.SheetNameAt(2), u"Data");
    EXPECT_EQ(book.SheetNameAt(3), u"Calc");
    EXPECT_EQ(book.SheetNameAt(4), u"Line");
    EXPECT_EQ(book.ActiveSheet(), 1);
    int format;
    EXPECT_EQ(book.ReadCellOnSheet(2, 1, 1, format).AsNumber(), 5);
    EXPECT_EQ(book.FormatAt(format).Font.Style & 1, 1);
    EXPECT_EQ(book.FormatAt(format).Format, u"0.00");
    EXPECT_EQ(book.ReadCellOnSheet(3, 1, 1, format).AsFormula().Text, u"=Data!A1*2");
    // The expected results hold only if the names and sheet references were remapped: Level
    // pointed to sheet 1 of its own file and must now point to sheet 4, where 7*3 gives 21.
    book.Recalc(true);
    EXPECT_EQ(book.ReadCellOnSheet(2, 3, 1, format).AsFormula().Value.AsNumber(), 6);
    EXPECT_EQ(book.ReadCellOnSheet(3, 1, 1, format).AsFormula().Value.AsNumber(), 10);
    EXPECT_EQ(book.ReadCellOnSheet(3, 2, 1, format).AsFormula().Value.AsNumber(), 11);
    EXPECT_EQ(book.ReadCellOnSheet(4, 2, 1, format).AsFormula().Value.AsNumber(), 21);
    // The copy's formulas read the copies, not the sources.
    plant.WriteCellNumber(1, 1, -1, 100);
    // A formula still tied to the source workbook would now give 200 instead of 10.
    book.Recalc(true);
    EXPECT_EQ(book.ReadCellOnSheet(3, 1, 1, format).AsFormula().Value.AsNumber(), 10);

    const std::string path = folder.File("copied.xls");
    book.WriteWorkbookFile(U(path), ffAutomatic);
    // xlrd numbers sheets from 0: Data 1, Calc 2, Line 3.
    ExpectLines(XlrdSheets(path), {"sheet Data", "sheet Calc", "sheet Line", "name Base scope 1 1:1-2:0-1",
                                   "name Total scope 2 2:0-1:0-1", "name Level scope 3 3:0-1:0-1"});
    // Data!A1 appears as 5.00 because its number format came along with the value.
    ExpectLines(ReadLibreOfficeRecalculated(folder, path),
                {"sheet Data\n5.00\n3\n6\n", "sheet Calc\n10\n11\n", "sheet Line\n7\n21\n"});
}

TEST(XlsFileSheetPeers, CopiesFromFilesAreCheckedBeforeAnythingChanges) {
    TXlsFile plant, line;
    FillSources(plant, line);
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    book.RenameActiveSheet(u"line"); // the same name as a source sheet, ignoring case
    // In several cases the first source is valid by itself and only the list as a whole is wrong.
    // A copy that checked the files one at a time would already have added sheets before failing.
    // With one sheet the last allowed position is 2, so 3 is refused.
    const struct {
        const char *Name;
        std::vector<TExcelFile *> Sources;
        int InsertBefore;
        std::string Outcome;
    } cases[] = {
        {"a sheet of that name", {&plant, &line}, 1, "adapter 35"},
        {"one file twice", {&plant, &plant}, 1, "adapter 35"},
        {"no file", {&plant, nullptr}, 1, "core 60"},
        {"the workbook itself", {&book}, 1, "core 60"},
        {"after the last sheet but one", {&plant}, 3, "core 5"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(OutcomeOf([&] { book.CopySheetsFromFiles(c.Sources, c.InsertBefore); }), c.Outcome) << c.Name;
        EXPECT_EQ(book.SheetCount(), 1) << c.Name;
        EXPECT_EQ(book.NamedRangeCount(), 0) << c.Name;
    }
    // After the failures the book still accepts a valid copy. Data and Calc go in front and push
    // the original sheet from position 1 to 3.
    book.CopySheetsFromFiles({&plant}, 1);
    EXPECT_EQ(book.SheetNameAt(3), u"line");
}

} // namespace
} // namespace sheet
