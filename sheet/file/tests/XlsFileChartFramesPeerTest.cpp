// DrawingML chart frames through row and column edits: python3-xlsxwriter's charts, anchored to
// cells with each edit-as rule, move, stretch or stay when rows and columns are inserted or deleted
// before them, as openpyxl reads our saved .xlsx. LibreOffice's .xls of an xlsxwriter chart sheet
// (it writes the chart sheet as a worksheet holding the chart) saved as .xlsx keeps the chart and
// its series. Charts, on chart sheets and worksheets alike, keep their series when sheets are
// inserted, deleted or moved before them.
#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/sheetdata/RowColList.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "sheet/xlsx/writer/XlsxChart.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// The one script behind the tests of this file; its first argument picks the work. "make" writes
// the sample books into a folder, while "anchors", "sheets" and "titles" print a book as text,
// which the tests compare whole, line breaks included.
const char *const Script = KV_TEST_DATA "/chart_frames.py";

// Uses EXPECT, since ASSERT cannot return from a function with a result. When the script fails,
// its output is shown and still returned, so the caller's comparison goes on and normally fails
// too.
std::string ScriptOutput(const char *command, const std::string &path) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", Script, command, path}, &out), 0) << out;
    return out;
}

// One edit and what must come of it. The edits capture nothing, so lambdas convert to a plain
// function pointer.
struct TFrameEdit {
    const char *Name;
    void (*Edit)(TXlsFile &book);
    // One line per chart: the anchor with its edit-as rule, then row,column of the top left and of
    // the bottom right corner. The script counts these from 0, the edits from 1: the chart at 2,4
    // 16,11 covers rows 3 to 17, so deleting rows 3 to 17 takes its line away altogether.
    const char *Anchors;
};

// Rows and columns counted 1-based; insert mode 2 shifts whole rows, 3 whole columns.
const TFrameEdit FrameEdits[] = {
    {"three rows inserted above",
     [](TXlsFile &b) { b.InsertRangeCopies(TXlsCellRange::Create(1, 1, 3, 1), 1, 1, 1, 2, rcmNone, nullptr, 0); },
     "TwoCellAnchor 5,4 19,11\n"
     "TwoCellAnchor/oneCell 22,4 36,11\n"
     "TwoCellAnchor/absolute 39,4 53,11\n"},
    {"two columns inserted left",
     [](TXlsFile &b) { b.InsertRangeCopies(TXlsCellRange::Create(1, 1, 1, 2), 1, 1, 1, 3, rcmNone, nullptr, 0); },
     "TwoCellAnchor 2,6 16,13\n"
     "TwoCellAnchor/oneCell 19,6 33,13\n"
     "TwoCellAnchor/absolute 39,4 53,11\n"},
    {"a row inside the first chart inserted",
     [](TXlsFile &b) { b.InsertRangeCopies(TXlsCellRange::Create(10, 1, 10, 1), 10, 1, 1, 2, rcmNone, nullptr, 0); },
     "TwoCellAnchor 2,4 17,11\n"
     "TwoCellAnchor/oneCell 20,4 34,11\n"
     "TwoCellAnchor/absolute 39,4 53,11\n"},
    {"two rows above deleted", [](TXlsFile &b) { b.RemoveRangeShifting(1, 1, TXlsCellRange::Create(1, 1, 2, 1), 2); },
     "TwoCellAnchor 0,4 14,11\n"
     "TwoCellAnchor/oneCell 17,4 31,11\n"
     "TwoCellAnchor/absolute 39,4 53,11\n"},
    {"the rows of the first chart deleted",
     [](TXlsFile &b) { b.RemoveRangeShifting(1, 1, TXlsCellRange::Create(3, 1, 17, 1), 2); },
     "TwoCellAnchor/oneCell 4,4 18,11\n"
     "TwoCellAnchor/absolute 39,4 53,11\n"},
};

// The expected texts all derive from the anchors asserted first, so a different starting book
// stops the test. Three rows inserted above turn 2,4 16,11 into 5,4 19,11; a row inserted at row
// 10 leaves the start at 2 and stretches the end to 17, while the oneCell chart below it moves
// from 19 to 20 and keeps its height. The absolute chart stays at 39,4 53,11 in each case.
TEST(XlsFileChartFramesPeers, FramesFollowInsertedAndDeletedRowsAndColumns) {
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", Script, "make", folder.Path()}), 0);
    ASSERT_EQ(ScriptOutput("anchors", folder.File("frames.xlsx")), "TwoCellAnchor 2,4 16,11\n"
                                                                   "TwoCellAnchor/oneCell 19,4 33,11\n"
                                                                   "TwoCellAnchor/absolute 39,4 53,11\n");
    int n = 0;
    for (const TFrameEdit &edit : FrameEdits) {
        SCOPED_TRACE(edit.Name);
        // A fresh book for each edit, as the expected anchors count from the unedited file and not
        // from the edit before.
        TXlsFile book;
        book.ReadWorkbookFile(Utf8ToUtf16(folder.File("frames.xlsx")));
        edit.Edit(book);
        // The counter gives each edit a file of its own, so no result can be read from the file of
        // an earlier edit.
        const std::string ours = folder.File("edited" + std::to_string(++n) + ".xlsx");
        book.WriteWorkbookFile(Utf8ToUtf16(ours), ffAutomatic);
        EXPECT_EQ(ScriptOutput("anchors", ours), edit.Anchors);
    }
}

// In the script's output each series is an indented line with its values and then its categories.
// Sales is expected as a Worksheet, because the .xls we read no longer has it as a chart sheet.
TEST(XlsFileChartFramesPeers, AnXlsChartOfAChartSheetSavedAsXlsxKeepsItsSeries) {
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", Script, "make", folder.Path()}), 0);
    const std::string xls = ConvertWithLibreOffice(folder, folder.File("chartsheet.xlsx"), "xls", "xls");
    TXlsFile book;
    book.ReadWorkbookFile(Utf8ToUtf16(xls));
    ASSERT_EQ(book.SheetCount(), 2);
    const std::string ours = folder.File("ours.xlsx");
    book.WriteWorkbookFile(Utf8ToUtf16(ours), ffAutomatic);
    EXPECT_EQ(ScriptOutput("sheets", ours), "Worksheet Data\n"
                                            "Worksheet Sales\n"
                                            "  LineChart Data!$B$2:$B$5 Data!$A$2:$A$5\n"
                                            "  LineChart Data!$C$2:$C$5 Data!$A$2:$A$5\n");
}

// The lines under each chart are the references of the series' names. They must still point at the
// header cells B1 and C1, not be turned into fixed text.
TEST(XlsFileChartFramesPeers, AnXlsChartSavedAsXlsxKeepsItsTitlesAndSeriesNames) {
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", Script, "make", folder.Path()}), 0);
    const std::string xls = ConvertWithLibreOffice(folder, folder.File("titled.xlsx"), "xls", "xls");
    TXlsFile book;
    book.ReadWorkbookFile(Utf8ToUtf16(xls));
    const std::string ours = folder.File("ours.xlsx");
    book.WriteWorkbookFile(Utf8ToUtf16(ours), ffAutomatic);
    EXPECT_EQ(ScriptOutput("titles", ours), "BarChart Sales column Month Units\n"
                                            "  Data!$B$1\n"
                                            "  Data!$C$1\n"
                                            "ScatterChart Sales scatter Month Units\n"
                                            "  Data!$B$1\n"
                                            "  Data!$C$1\n");
}

TEST(XlsFileChartFramesPeers, ChartsFollowSheetsInsertedDeletedAndMovedBeforeThem) {
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", Script, "make", folder.Path()}), 0);
    // The parts of the expected output that the cases put together in differing order. The book
    // starts as Notes, Data, Sales, Summary; both charts refer to Data, so their references must
    // read the same wherever the sheets end up.
    const std::string sales = "Chartsheet Sales\n"
                              "  LineChart Data!$B$2:$B$5 Data!$A$2:$A$5\n"
                              "  LineChart Data!$C$2:$C$5 Data!$A$2:$A$5\n",
                      summary = "Worksheet Summary\n"
                                "  BarChart Data!$B$2:$B$5 Data!$A$2:$A$5\n";
    const struct {
        const char *Name;
        void (*Edit)(TXlsFile &book);
        std::string Sheets;
    } cases[] = {
        {"a sheet inserted first", [](TXlsFile &b) { b.InsertSheetCopies(0, 1, 1, nullptr); },
         "Worksheet Sheet5\nWorksheet Notes\nWorksheet Data\n" + sales + summary},
        {"the first sheet deleted", [](TXlsFile &b) { b.RemoveSheets(1, 1); }, "Worksheet Data\n" + sales + summary},
        {"the first sheet moved after the chart sheet",
         [](TXlsFile &b) {
             // A move made of copy and delete. The copy goes before sheet 4: Notes, Data, Sales,
             // copy, Summary. With sheet 1 deleted the copy is the third sheet, and only now is
             // the name Notes free for it.
             b.InsertSheetCopies(1, 4, 1, nullptr);
             b.RemoveSheets(1, 1);
             b.SetActiveSheet(3);
             b.RenameActiveSheet(u"Notes");
         },
         "Worksheet Data\n" + sales + "Worksheet Notes\n" + summary},
        {"the chart sheet copied to the end",
         [](TXlsFile &b) {
             // Position 5 is one past the last of four sheets, so the copy lands at the end. It is
             // renamed while it is still sheet 5; deleting sheet 1 afterwards would make it sheet
             // 4.
             b.InsertSheetCopies(3, 5, 1, nullptr);
             b.SetActiveSheet(5);
             b.RenameActiveSheet(u"Sales copy");
             b.RemoveSheets(1, 1);
         },
         "Worksheet Data\n" + sales + summary + "Chartsheet Sales copy\n" + sales.substr(sales.find('\n') + 1)},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TXlsFile book;
        book.ReadWorkbookFile(Utf8ToUtf16(folder.File("chartsheets.xlsx")));
        c.Edit(book);
        // Each chart's references are relative to the sheet it now stands on.
        for (int sheet = 1; sheet <= book.SheetCount(); ++sheet) {
            // GetChart, ObjectCount and ActiveSheetKind are asked of the active sheet, so each
            // sheet is made active first.
            book.SetActiveSheet(sheet);
            // A chart sheet's chart is its own; a worksheet's are among its objects.
            const bool chartSheet = book.ActiveSheetKind() == 1;
            // A chart sheet takes the single pass with object 0, a worksheet the objects 1 to
            // ObjectCount, which may be none. Objects that are no .xlsx charts fail the cast and
            // are passed over.
            for (int object = chartSheet ? 0 : 1; object <= (chartSheet ? 0 : book.ObjectCount()); ++object) {
                if (const IXlsxChart chart = std::dynamic_pointer_cast<TXlsxChart>(book.GetChart(object))) {
                    // The index kept in the chart has to follow its sheet: with Notes deleted,
                    // Sales goes from sheet 3 to 2, and a chart still holding 3 would be tied to
                    // Summary.
                    EXPECT_EQ(chart->Space().SheetIndex, sheet) << Utf16ToUtf8(book.ActiveSheetName());
                }
            }
        }
        const std::string ours = folder.File("sheets" + std::to_string(++n) + ".xlsx");
        book.WriteWorkbookFile(Utf8ToUtf16(ours), ffAutomatic);
        EXPECT_EQ(ScriptOutput("sheets", ours), c.Sheets);
        // Read again, the charts keep their series.
        TXlsFile again;
        // The second round shows that our own reader, and not just the script, finds the
        // references in the file we wrote.
        again.ReadWorkbookFile(Utf8ToUtf16(ours));
        const std::string twice = folder.File("again" + std::to_string(n) + ".xlsx");
        again.WriteWorkbookFile(Utf8ToUtf16(twice), ffAutomatic);
        EXPECT_EQ(ScriptOutput("sheets", twice), c.Sheets);
    }
}

} // namespace
} // namespace sheet
