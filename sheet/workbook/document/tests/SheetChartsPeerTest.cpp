// Charts following the cells they show: openpyxl writes a bar chart beside its data and a line
// chart on another sheet, LibreOffice saves them as .xls, we insert, delete and move cells and
// rename, insert, copy and delete sheets, save, and LibreOffice's .xlsx of our file must carry the
// series references where the cells went.
#include <gtest/gtest.h>

#include <functional>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/document/tests/WorkbookFileIo.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// Runs a table of edits through TXlsFile and compares the chart references LibreOffice then
// reports with expected text. Each case opens the converted workbook anew, selects sheet 1,
// applies its change and saves to its own file; a second loop converts and compares once all are
// saved. An expected line holds the sheet that carries the chart, then for each series its title,
// values and categories. Rows, columns and sheets count from 1 here, and the two constants choose
// which way cells shift.
constexpr int RowsDown = 2, ColumnsRight = 3;

// Returns one text line for each chart in the .xlsx. A failing script is recorded but does not
// stop the test, so the comparison that follows reports a difference too.
std::vector<std::string> DumpCharts(const std::string &path) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/chart_refs_book.py", "dump", path}, &out), 0);
    return OutputLines(out);
}

class SheetChartsPeer : public ::testing::Test {
protected:
    // The converted file is made once and is only read afterwards; the edited workbooks go to
    // separate files in Folder.
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/chart_refs_book.py", "write",
                              Folder->File("charts.xlsx")}),
                  0);
        Xls = new std::string(ConvertXlsWithLibreOffice(*Folder, Folder->File("charts.xlsx"), "xls", "xls"));
    }
    static void TearDownTestSuite() {
        delete Xls;
        delete Folder;
    }
    static TTempFolder *Folder;
    static std::string *Xls;
};

TTempFolder *SheetChartsPeer::Folder = nullptr;
std::string *SheetChartsPeer::Xls = nullptr;

TEST_F(SheetChartsPeer, SeriesFollowTheirCellsAndSheets) {
    const std::string bar = "Data | Data!B1 Data!$B$2:$B$5 Data!$A$2:$A$5 | Data!C1 Data!$C$2:$C$5 Data!$A$2:$A$5";
    const std::string line = "Summary | Data!B1 Data!$B$2:$B$5 Data!$A$2:$A$5";
    // Pins what LibreOffice makes of the untouched file before any edit is judged. It is an ASSERT
    // because no expected line below would mean anything if this start were different.
    ASSERT_EQ(DumpCharts(ConvertXlsWithLibreOffice(*Folder, *Xls, "xlsx", "theirs")),
              (std::vector<std::string>{bar, line}))
        << "the charts as LibreOffice wrote them";
    const struct {
        const char *Name;
        // Called with the data sheet active; a change that concerns another sheet has to select it
        // itself.
        std::function<void(TXlsFile &)> Change;
        // Two rows inserted at row 1 take B1 to B3 and B2:B5 to B4:B7. One row inserted at row 3
        // stretches the values to B2:B6, and deleting row 3 shrinks them to B2:B4. The ranges name
        // column A only, yet B and C follow, so whole rows shift.
        std::vector<std::string> Charts;
    } cases[] = {
        {"nothing changed", [](TXlsFile &) {}, {bar, line}},
        {"two rows inserted above the data",
         [](TXlsFile &b) { b.InsertCopiesOfRange(TXlsCellRange::Create(1, 1, 2, 1), 1, 1, 1, RowsDown); },
         {"Data | Data!B3 Data!$B$4:$B$7 Data!$A$4:$A$7 | Data!C3 Data!$C$4:$C$7 Data!$A$4:$A$7",
          "Summary | Data!B3 Data!$B$4:$B$7 Data!$A$4:$A$7"}},
        {"a row inserted inside the series",
         [](TXlsFile &b) { b.InsertCopiesOfRange(TXlsCellRange::Create(3, 1, 3, 1), 3, 1, 1, RowsDown); },
         {"Data | Data!B1 Data!$B$2:$B$6 Data!$A$2:$A$6 | Data!C1 Data!$C$2:$C$6 Data!$A$2:$A$6",
          "Summary | Data!B1 Data!$B$2:$B$6 Data!$A$2:$A$6"}},
        {"a row below the series inserted",
         [](TXlsFile &b) { b.InsertCopiesOfRange(TXlsCellRange::Create(9, 1, 9, 1), 9, 1, 1, RowsDown); },
         {bar, line}},
        {"a row deleted inside the series",
         [](TXlsFile &b) { b.RemoveRangeShifting(1, 1, TXlsCellRange::Create(3, 1, 3, 1), RowsDown); },
         {"Data | Data!B1 Data!$B$2:$B$4 Data!$A$2:$A$4 | Data!C1 Data!$C$2:$C$4 Data!$A$2:$A$4",
          "Summary | Data!B1 Data!$B$2:$B$4 Data!$A$2:$A$4"}},
        // The titles' cells went: LibreOffice writes what is left of such a reference so.
        {"the header row above the series deleted",
         [](TXlsFile &b) { b.RemoveRangeShifting(1, 1, TXlsCellRange::Create(1, 1, 1, 1), RowsDown); },
         {"Data | $data.#ref!#ref! Data!$B$1:$B$4 Data!$A$1:$A$4 | $data.#ref!#ref! Data!$C$1:$C$4 Data!$A$1:$A$4",
          "Summary | $data.#ref!#ref! Data!$B$1:$B$4 Data!$A$1:$A$4"}},
        {"a column inserted before the values",
         [](TXlsFile &b) { b.InsertCopiesOfRange(TXlsCellRange::Create(1, 2, 1, 2), 1, 2, 1, ColumnsRight); },
         {"Data | Data!C1 Data!$C$2:$C$5 Data!$A$2:$A$5 | Data!D1 Data!$D$2:$D$5 Data!$A$2:$A$5",
          "Summary | Data!C1 Data!$C$2:$C$5 Data!$A$2:$A$5"}},
        // LibreOffice reads a reference into deleted cells as none.
        {"the South column deleted",
         [](TXlsFile &b) { b.RemoveRangeShifting(1, 1, TXlsCellRange::Create(1, 3, 1, 3), ColumnsRight); },
         {"Data | Data!B1 Data!$B$2:$B$5 Data!$A$2:$A$5 | - - Data!$A$2:$A$5", line}},
        {"rows inserted on the other sheet",
         [](TXlsFile &b) {
             // The rows move on a sheet the series do not refer to, so every reference has to stay
             // as it was, even for the chart that stands on that sheet.
             b.SetActiveSheet(2);
             b.InsertCopiesOfRange(TXlsCellRange::Create(1, 1, 4, 1), 1, 1, 1, RowsDown);
         },
         {bar, line}},
        {"the values moved",
         [](TXlsFile &b) { b.MoveCellRange(TXlsCellRange::Create(1, 2, 5, 3), 11, 2, 0); },
         {"Data | Data!B11 Data!$B$12:$B$15 Data!$A$2:$A$5 | Data!C11 Data!$C$12:$C$15 Data!$A$2:$A$5",
          "Summary | Data!B11 Data!$B$12:$B$15 Data!$A$2:$A$5"}},
        {"the data sheet renamed", [](TXlsFile &b) { b.RenameActiveSheet(u"Figures"); },
         {"Figures | Figures!B1 Figures!$B$2:$B$5 Figures!$A$2:$A$5 | Figures!C1 Figures!$C$2:$C$5 Figures!$A$2:$A$5",
          "Summary | Figures!B1 Figures!$B$2:$B$5 Figures!$A$2:$A$5"}},
        {"a sheet inserted before the data", [](TXlsFile &b) { b.InsertSheetCopies(0, 1, 1); },
         {bar, line}},
        {"the data sheet deleted", [](TXlsFile &b) { b.RemoveSheets(1, 1); }, {"Summary | - - -"}},
        {"the data sheet copied: the copy's chart shows the copy",
         [](TXlsFile &b) {
             // The copy goes in at position 3, behind both existing sheets, so their numbers and
             // charts stay as they are.
             b.InsertSheetCopies(1, 3, 1);
             b.SetActiveSheet(3);
             // The new name makes the copy's references tell themselves apart from those to Data
             // in the expected text.
             b.RenameActiveSheet(u"Copy");
         },
         {bar, line, "Copy | Copy!B1 Copy!$B$2:$B$5 Copy!$A$2:$A$5 | Copy!C1 Copy!$C$2:$C$5 Copy!$A$2:$A$5"}},
        {"the data sheet copied into a new workbook",
         [](TXlsFile &b) {
             // This second workbook is destroyed when the lambda returns, before the target is
             // saved, so the copied chart cannot depend on it by then.
             TXlsFile source(Utf8ToUtf16(*Xls));
             // Replaces the content the loop had opened with a single empty sheet. That is why no
             // line for Summary is expected, only one for the copy.
             b.CreateEmptyWorkbook(1);
             b.InsertSheetCopies(1, 1, 1, &source);
         },
         {"Sheet2 | Sheet2!B1 Sheet2!$B$2:$B$5 Sheet2!$A$2:$A$5 | Sheet2!C1 Sheet2!$C$2:$C$5 Sheet2!$A$2:$A$5"}},
    };
    std::vector<std::string> saved;
    for (const auto &c : cases) {
        // A new object for each case keeps the edits from adding up.
        TXlsFile book(Utf8ToUtf16(*Xls));
        book.SetActiveSheet(1);
        c.Change(book);
        // The distance from the start of the table gives the case number, so the files are
        // case0.xls, case1.xls and so on. This works only because c is a reference into cases.
        saved.push_back(Folder->File("case" + std::to_string(&c - cases) + ".xls"));
        book.WriteWorkbookFile(Utf8ToUtf16(saved.back()), ffAutomatic);
    }
    // Each case added exactly one path, so saved[i] belongs to cases[i]. The converted file is
    // dumped before the next round uses the name "ours" again.
    for (std::size_t i = 0; i < saved.size(); ++i)
        EXPECT_EQ(DumpCharts(ConvertXlsWithLibreOffice(*Folder, saved[i], "xlsx", "ours")), cases[i].Charts)
            << cases[i].Name;
}

} // namespace
} // namespace sheet
