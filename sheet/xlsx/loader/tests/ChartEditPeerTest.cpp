// Charts whose cells are edited: two-level categories from python3-xlsxwriter and LibreOffice kept
// level by level, series and title references that follow inserted, deleted and moved rows and
// columns, charts that go with a copied sheet or with copied cells, and a chart of a table
// column whose table is renamed; saved, read back by openpyxl and drawn by LibreOffice.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/sheetdata/RowColList.h"
#include "sheet/xlsx/loader/tests/LoaderTestSupport.h"
#include "sheet/xlsx/writer/XlsxChart.h"

namespace sheet {
namespace {

// The Python helper is run with a mode word and a path. "make" fills a folder with the workbooks
// the tests read, while "dump", "anchors" and "tables" print one line per item found in a saved
// workbook, and the tests compare those lines as text.
const std::string Script = KV_TEST_DATA "/chart_edits.py";
// Passed as the insert mode of the copy and remove calls: with RowsDown whole rows shift, with
// ColumnsRight whole columns.
constexpr int RowsDown = 2, ColumnsRight = 3;

using TLines = std::vector<std::string>;

// Empty lines are dropped, so a trailing newline adds no entry. Trailing blanks within a line are
// kept, and the expected "Data 1 title " of a chart without a title reference depends on that.
TLines Lines(const std::string &text) {
    TLines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// What openpyxl sees of the charts of every sheet.
TLines PeerCharts(const std::string &path) {
    std::string output;
    // A failed run yields a line that no expectation contains, so the comparison in the calling
    // test fails and shows the reason.
    if (RunProgram({"/usr/bin/python3", Script, "dump", path}, &output) != 0)
        return {"openpyxl failed"};
    return Lines(output);
}

// Where openpyxl finds the charts of every sheet.
TLines PeerAnchors(const std::string &path) {
    std::string output;
    if (RunProgram({"/usr/bin/python3", Script, "anchors", path}, &output) != 0)
        return {"openpyxl failed"};
    return Lines(output);
}

// The levels of a multi-level category cache, empty points as "-".
TLines Levels(const TXlsxChartMultiLvlStrData &cache) {
    // The width is the highest point index plus one over all levels, since an outer level has
    // fewer points than the inner one. With months at 0 to 3 and regions at 0 and 2, count is 4
    // and the outer level prints as "North|-|South|-" rather than stopping after South.
    std::int64_t count = 0;
    for (const TXlsxChartLvl &level : cache.Levels)
        for (const TXlsxChartStrVal &point : level.Points)
            count = std::max(count, point.Index + 1);
    TLines levels;
    for (const TXlsxChartLvl &level : cache.Levels) {
        std::vector<std::string> points(static_cast<std::size_t>(count), "-");
        for (const TXlsxChartStrVal &point : level.Points)
            points.at(static_cast<std::size_t>(point.Index)) = Utf16ToUtf8(point.Value);
        std::string line;
        for (const std::string &p : points)
            line += (line.empty() ? "" : "|") + p;
        levels.push_back(line);
    }
    return levels;
}

// Innermost level first, the order in which the cache stores them.
const TLines TwoLevels{"Jan|Feb|Jan|Feb", "North|-|South|-"};

// googletest builds a new fixture for each test, so each one starts with its own Folder and
// freshly made workbooks, and file names such as "pdf" or "lo" can be used again in another test.
class XlsxChartEditPeer : public ::testing::Test {
protected:
    void SetUp() override {
        // Importing both modules is the whole probe. A skip or a fatal failure in SetUp keeps the
        // test body from running, so the bodies can rely on the made workbooks being there.
        if (RunProgram({"/usr/bin/python3", "-c", "import openpyxl, xlsxwriter"}) != 0)
            GTEST_SKIP() << "python3-openpyxl or python3-xlsxwriter is not installed";
        ASSERT_EQ(RunProgram({"/usr/bin/python3", Script, "make", Folder.Path()}), 0);
    }
    bool HasLibreOffice() { return RunProgram({"/usr/bin/which", "soffice"}) == 0; }
    // Converts files into a subfolder of Folder, named by outDir. The output keeps the base name
    // of its source: levels1.xlsx becomes pdf/levels1.pdf. The private profile directory keeps the
    // run apart from the user's settings and from a soffice that is already open. The assertion
    // ends only this helper, not the test that called it.
    void Convert(const std::vector<std::string> &sources, const std::string &format, const std::string &outDir) {
        std::vector<std::string> argv{"soffice", "-env:UserInstallation=file://" + Folder.File("lo"), "--headless",
                                      "--convert-to", format, "--outdir", Folder.File(outDir)};
        argv.insert(argv.end(), sources.begin(), sources.end());
        ASSERT_EQ(RunProgram(argv), 0);
    }
    // The final "-" sends the text to standard output, where RunProgram collects it. If pdftotext
    // fails, the expectation records it and the caller searches whatever text was collected.
    std::string PdfText(const std::string &pdf) {
        std::string text;
        EXPECT_EQ(RunProgram({"pdftotext", "-layout", pdf, "-"}, &text), 0) << pdf;
        return text;
    }
    void Save(TXlsFile &file, const std::string &path) {
        file.WriteWorkbookFile(Utf8ToUtf16(path), ffAutomatic, nullptr, u'\t');
    }
    TTempFolder Folder;
};

TEST_F(XlsxChartEditPeer, TwoLevelCategoriesKeepEveryLevelThroughASave) {
    // Checked before anything else, because LibreOffice produces the input of the second case and
    // not just the final drawing.
    if (!HasLibreOffice())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    // xlsxwriter leaves the two-column range without a cache; LibreOffice writes it with both levels.
    Convert({Folder.File("levels.xlsx")}, "xlsx", "lo");
    // Kind and Levels describe the categories as first read. After a save both cases must give the
    // same result, whichever form they came in.
    const struct {
        std::string Source;
        int Kind;
        TLines Levels;
    } cases[] = {
        {Folder.File("levels.xlsx"), cskNumRef, {}},
        {Folder.File("lo") + "/levels.xlsx", cskMultiLevelRef, TwoLevels},
    };
    ASSERT_EQ(RunProgram({"/usr/bin/mkdir", Folder.File("ours")}), 0);
    std::vector<std::string> saved;
    for (const auto &c : cases) {
        TXlsFile file;
        file.ReadWorkbookFile(Utf8ToUtf16(c.Source));
        // Chart objects are looked up on the active sheet, so it has to be set first. Sheets and
        // chart objects count from 1, the model's Definitions and Series from 0.
        file.SetActiveSheet(1);
        ASSERT_EQ(ChartObjectCount(file), 1) << c.Source;
        const TXlsxChartAxDataSource &categories =
            ChartObject(file, 1)->Space().Chart->PlotArea->Definitions.at(0).Series.at(0).Categories;
        EXPECT_EQ(categories.Kind, c.Kind) << c.Source;
        // MultiLevel is null for categories of another kind, which is compared as an empty list of
        // levels.
        EXPECT_EQ(categories.MultiLevel ? Levels(*categories.MultiLevel) : TLines{}, c.Levels) << c.Source;
        // Both sources are called levels.xlsx. The number keeps the saved files apart, and also
        // the PDFs later named after them.
        const std::string ours = Folder.File("ours/levels" + std::to_string(saved.size() + 1) + ".xlsx");
        Save(file, ours);
        // A series line holds the sheet, the chart's number on it, then the references of name,
        // categories and values. The category range spans both columns, A and B, and the level
        // lines show that the save filled the cache even for the source that had none. The last
        // line counts the chart parts of the package.
        EXPECT_EQ(PeerCharts(ours), (TLines{"Data 1 title ", "Data 1 Data!$C$1 Data!$A$2:$B$5 Data!$C$2:$C$5",
                                            "Data 1 level: Jan|Feb|Jan|Feb", "Data 1 level: North|-|South|-",
                                            "parts 1"}))
            << c.Source;
        // Our own file reads back with both levels, innermost first.
        TXlsFile again;
        again.ReadWorkbookFile(Utf8ToUtf16(ours));
        again.SetActiveSheet(1);
        ASSERT_EQ(ChartObjectCount(again), 1);
        const TXlsxChartAxDataSource &read =
            ChartObject(again, 1)->Space().Chart->PlotArea->Definitions.at(0).Series.at(0).Categories;
        EXPECT_EQ(read.Kind, cskMultiLevelRef);
        EXPECT_EQ(read.MultiLevel ? Levels(*read.MultiLevel) : TLines{}, TwoLevels);
        saved.push_back(ours);
    }
    // LibreOffice draws both label rows under the columns.
    Convert(saved, "pdf", "pdf");
    // Starts at 1 to match the numbers given to the saved files above.
    for (std::size_t i = 1; i <= saved.size(); ++i) {
        const std::string text = PdfText(Folder.File("pdf") + "/levels" + std::to_string(i) + ".pdf");
        for (const char *label : {"Sales by region", "North", "South", "Jan", "Feb"}) {
            EXPECT_NE(text.find(label), std::string::npos) << label << "\n" << text;
        }
    }
}

// Each case makes one edit on a fresh workbook and compares the references of all its charts. The
// chart on Summary also draws cells of Data, so it shows whether an edit reaches charts on sheets
// other than the edited one.
TEST_F(XlsxChartEditPeer, ReferencesFollowInsertedDeletedAndMovedCells) {
    // One column is enough to name the rows: the shift modes move entire rows, so the references
    // in columns B and C change as well. The same holds for cols, which names only row 1.
    const auto rows = [](int first, int last) { return TXlsCellRange::Create(first, 1, last, 1); };
    const auto cols = [](int first, int last) { return TXlsCellRange::Create(1, first, 1, last); };
    // Rows 3 and 4 lie inside A2:A6, so inserting two rows there gives A2:A8 and deleting them
    // gives A2:A4. Deleting rows 2 to 6 leaves nothing to refer to, hence #REF!, while names and
    // title in row 1 survive. Moving C2:C6 to row 12, column 4 turns the values into D12:D16, but
    // the name stays at C1, outside the moved range.
    const struct {
        const char *Name;
        std::function<void(TXlsFile &)> Edit;
        TLines Charts;
    } cases[] = {
        {"two rows inserted inside the data",
         [&](TXlsFile &b) { b.InsertCopiesOfRange(rows(3, 4), 3, 1, 1, RowsDown); },
         {"Data 1 title Data!$E$1", "Data 1 Data!$B$1 Data!$A$2:$A$8 Data!$B$2:$B$8",
          "Data 1 Data!$C$1 Data!$A$2:$A$8 Data!$C$2:$C$8", "Summary 1 title ",
          "Summary 1 Data!$C$1 Data!$A$2:$A$8 Data!$C$2:$C$8", "parts 2"}},
        {"a column inserted before them",
         [&](TXlsFile &b) { b.InsertCopiesOfRange(cols(1, 1), 1, 1, 1, ColumnsRight); },
         {"Data 1 title Data!$F$1", "Data 1 Data!$C$1 Data!$B$2:$B$6 Data!$C$2:$C$6",
          "Data 1 Data!$D$1 Data!$B$2:$B$6 Data!$D$2:$D$6", "Summary 1 title ",
          "Summary 1 Data!$D$1 Data!$B$2:$B$6 Data!$D$2:$D$6", "parts 2"}},
        {"two rows deleted inside the data", [&](TXlsFile &b) { b.RemoveRangeShifting(1, 1, rows(3, 4), RowsDown); },
         {"Data 1 title Data!$E$1", "Data 1 Data!$B$1 Data!$A$2:$A$4 Data!$B$2:$B$4",
          "Data 1 Data!$C$1 Data!$A$2:$A$4 Data!$C$2:$C$4", "Summary 1 title ",
          "Summary 1 Data!$C$1 Data!$A$2:$A$4 Data!$C$2:$C$4", "parts 2"}},
        {"every data row deleted", [&](TXlsFile &b) { b.RemoveRangeShifting(1, 1, rows(2, 6), RowsDown); },
         {"Data 1 title Data!$E$1", "Data 1 Data!$B$1 Data!#REF! Data!#REF!", "Data 1 Data!$C$1 Data!#REF! Data!#REF!",
          "Summary 1 title ", "Summary 1 Data!$C$1 Data!#REF! Data!#REF!", "parts 2"}},
        {"the first series' column deleted", [&](TXlsFile &b) { b.RemoveRangeShifting(1, 1, cols(2, 2), ColumnsRight); },
         {"Data 1 title Data!$D$1", "Data 1 Data!#REF! Data!$A$2:$A$6 Data!#REF!",
          "Data 1 Data!$B$1 Data!$A$2:$A$6 Data!$B$2:$B$6", "Summary 1 title ",
          "Summary 1 Data!$B$1 Data!$A$2:$A$6 Data!$B$2:$B$6", "parts 2"}},
        {"the second series' values moved",
         [&](TXlsFile &b) { b.MoveCellRange(TXlsCellRange::Create(2, 3, 6, 3), 12, 4, 0); },
         {"Data 1 title Data!$E$1", "Data 1 Data!$B$1 Data!$A$2:$A$6 Data!$B$2:$B$6",
          "Data 1 Data!$C$1 Data!$A$2:$A$6 Data!$D$12:$D$16", "Summary 1 title ",
          "Summary 1 Data!$C$1 Data!$A$2:$A$6 Data!$D$12:$D$16", "parts 2"}},
        {"rows inserted on the other sheet",
         [&](TXlsFile &b) {
             // The edit acts on the active sheet. Both charts refer to Data, so rows inserted on
             // Summary must leave every reference as it was.
             b.SetActiveSheet(2);
             b.InsertCopiesOfRange(rows(1, 3), 1, 1, 1, RowsDown);
         },
         {"Data 1 title Data!$E$1", "Data 1 Data!$B$1 Data!$A$2:$A$6 Data!$B$2:$B$6",
          "Data 1 Data!$C$1 Data!$A$2:$A$6 Data!$C$2:$C$6", "Summary 1 title ",
          "Summary 1 Data!$C$1 Data!$A$2:$A$6 Data!$C$2:$C$6", "parts 2"}},
    };
    int n = 0;
    for (const auto &c : cases) {
        // Read again for each case so that edits do not add up.
        TXlsFile file;
        file.ReadWorkbookFile(Utf8ToUtf16(Folder.File("column.xlsx")));
        file.SetActiveSheet(1);
        c.Edit(file);
        const std::string saved = Folder.File("edited" + std::to_string(++n) + ".xlsx");
        Save(file, saved);
        EXPECT_EQ(PeerCharts(saved), c.Charts) << c.Name;
    }
}

TEST_F(XlsxChartEditPeer, CopiedCellsTakeTheChartsInsideThem) {
    // The chart of Data lies in rows 2 to 16 and columns G to N, over the cells of A1:E6. A copy of
    // it shows the cells copied with it, on the sheet they were copied to.
    const TXlsCellRange block = TXlsCellRange::Create(1, 1, 20, 15);
    // Nothing is shifted: the copy is written over the cells at the target.
    constexpr int NoneDown = 0;
    // The lines of a chart of the data at the 1-based row on the sheet.
    const auto chart = [](const std::string &tag, const std::string &sheet, int row) {
        const auto cell = [&](const char *col, int r) { return sheet + "!$" + col + "$" + std::to_string(r); };
        const auto area = [&](const char *col) { return cell(col, row + 1) + ":$" + col + "$" + std::to_string(row + 5); };
        return TLines{tag + " title " + cell("E", row), tag + " " + cell("B", row) + " " + area("A") + " " + area("B"),
                      tag + " " + cell("C", row) + " " + area("A") + " " + area("C")};
    };
    const auto join = [](std::initializer_list<TLines> parts) {
        TLines all;
        for (const TLines &part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // The chart on Summary as it reads while the original cells of Data stay in place. The cases
    // that push them down or move them spell out its changed references instead.
    const TLines summary{"Summary 1 title ", "Summary 1 Data!$C$1 Data!$A$2:$A$6 Data!$C$2:$C$6"};
    const std::string column = Folder.File("column.xlsx");
    // A chart goes along only if it lies wholly inside the copied range and fits at the target.
    // Copied to row 1048570 it would end at 1048585, past the sheet's last row 1048576, so no
    // chart is added and the call must still not throw.
    const struct {
        const char *Name;
        // Two copies of the 20-row block inserted at row 1 push the original down by 40 rows. It
        // remains the first chart, now with its header at row 41, and the copies follow with
        // theirs at rows 1 and 21. Summary's chart keeps following the original to C41.
        std::function<void(TXlsFile &)> Edit;
        // Anchors are zero-based row,column pairs: G2 to N16 prints as "1,6 to 15,13". A copy 30
        // rows lower gives "31,6 to 45,13", and the move to row 31, column 3 also adds two
        // columns, "31,8 to 45,15".
        TLines Anchors, Charts;
    } cases[] = {
        {"copied below on its sheet",
         [&](TXlsFile &b) { b.InsertRangeCopies(block, 31, 1, 1, NoneDown, rcmAll, nullptr, 0); },
         {"Data 1 from 1,6 to 15,13", "Data 2 from 31,6 to 45,13", "Summary 1 from 1,1 to 15,8"},
         join({chart("Data 1", "Data", 1), chart("Data 2", "Data", 31), summary, {"parts 3"}})},
        {"copied twice into inserted rows",
         [&](TXlsFile &b) { b.InsertRangeCopies(block, 1, 1, 2, RowsDown, rcmAll, nullptr, 0); },
         {"Data 1 from 41,6 to 55,13", "Data 2 from 1,6 to 15,13", "Data 3 from 21,6 to 35,13",
          "Summary 1 from 1,1 to 15,8"},
         join({chart("Data 1", "Data", 41), chart("Data 2", "Data", 1), chart("Data 3", "Data", 21),
               {"Summary 1 title ", "Summary 1 Data!$C$41 Data!$A$42:$A$46 Data!$C$42:$C$46", "parts 4"}})},
        {"copied to the other sheet",
         [&](TXlsFile &b) {
             b.SetActiveSheet(2);
             // The target is the active sheet, and the last two arguments name the source workbook
             // and its sheet. The copied chart must refer to Summary from row 21 on, not back to
             // Data.
             b.InsertRangeCopies(block, 21, 1, 1, NoneDown, rcmAll, &b, 1);
         },
         {"Data 1 from 1,6 to 15,13", "Summary 1 from 1,1 to 15,8", "Summary 2 from 21,6 to 35,13"},
         join({chart("Data 1", "Data", 1), summary, chart("Summary 2", "Summary", 21), {"parts 3"}})},
        {"copied from another workbook",
         [&](TXlsFile &b) {
             // This workbook is gone when the lambda returns, before the target is saved, so the
             // copied chart may not depend on it.
             TXlsFile other;
             other.ReadWorkbookFile(Utf8ToUtf16(column));
             b.SetActiveSheet(2);
             b.InsertRangeCopies(block, 21, 1, 1, NoneDown, rcmAll, &other, 1);
         },
         {"Data 1 from 1,6 to 15,13", "Summary 1 from 1,1 to 15,8", "Summary 2 from 21,6 to 35,13"},
         join({chart("Data 1", "Data", 1), summary, chart("Summary 2", "Summary", 21), {"parts 3"}})},
        {"copied without all of it",
         [&](TXlsFile &b) {
             // Rows 1 to 10 cut through the chart, which reaches row 16, so the cells are copied
             // without it.
             b.InsertRangeCopies(TXlsCellRange::Create(1, 1, 10, 15), 31, 1, 1, NoneDown, rcmAll, nullptr, 0);
         },
         {"Data 1 from 1,6 to 15,13", "Summary 1 from 1,1 to 15,8"},
         join({chart("Data 1", "Data", 1), summary, {"parts 2"}})},
        {"copied where it would pass the last row",
         [&](TXlsFile &b) { b.InsertRangeCopies(block, 1048570, 1, 1, NoneDown, rcmAll, nullptr, 0); },
         {"Data 1 from 1,6 to 15,13", "Summary 1 from 1,1 to 15,8"},
         join({chart("Data 1", "Data", 1), summary, {"parts 2"}})},
        {"moved with its cells", [&](TXlsFile &b) { b.MoveCellRange(block, 31, 3, NoneDown); },
         {"Data 1 from 31,8 to 45,15", "Summary 1 from 1,1 to 15,8"},
         {"Data 1 title Data!$G$31", "Data 1 Data!$D$31 Data!$C$32:$C$36 Data!$D$32:$D$36",
          "Data 1 Data!$E$31 Data!$C$32:$C$36 Data!$E$32:$E$36", "Summary 1 title ",
          "Summary 1 Data!$E$31 Data!$C$32:$C$36 Data!$E$32:$E$36", "parts 2"}},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TXlsFile file;
        file.ReadWorkbookFile(Utf8ToUtf16(Folder.File("column.xlsx")));
        file.SetActiveSheet(1);
        c.Edit(file);
        // The number follows the order of the cases. The drawing below opens copies3.xlsx, the
        // copy to the other sheet, so a case added before that one changes which file is drawn.
        const std::string saved = Folder.File("copies" + std::to_string(++n) + ".xlsx");
        Save(file, saved);
        EXPECT_EQ(PeerAnchors(saved), c.Anchors);
        EXPECT_EQ(PeerCharts(saved), c.Charts);
    }
    // Placed after the loop so that the openpyxl checks run even without LibreOffice. The later
    // tests do the same.
    if (!HasLibreOffice())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    // LibreOffice opens the copy on the other sheet and draws its chart beside the sheet's own.
    Convert({Folder.File("copies3.xlsx")}, "pdf", "pdf");
    const std::string text = PdfText(Folder.File("pdf") + "/copies3.pdf");
    EXPECT_NE(text.find("Sales per month"), std::string::npos) << text;
}

// One workbook object is renamed step after step, from Sales to Regions to SouthSales1, so each
// check builds on the one before.
TEST_F(XlsxChartEditPeer, ARenamedTableIsFollowedByChartsFormulasAndNames) {
    const auto tables = [](const std::string &path) {
        std::string output;
        if (RunProgram({"/usr/bin/python3", Script, "tables", path}, &output) != 0)
            return TLines{"openpyxl failed"};
        return Lines(output);
    };
    const auto peer = [&](const std::string &path) {
        TLines all = tables(path);
        const TLines charts = PeerCharts(path);
        all.insert(all.end(), charts.begin(), charts.end());
        return all;
    };
    // Everything that spells the table's name: the table itself, a defined name, a cell formula
    // and the values of the first series. The second series refers to plain cells and must stay
    // the same under every name.
    const auto expected = [](const std::string &table) {
        return TLines{"table " + table + " A1:C6", "name SouthSales " + table + "[South]",
                      "cell E2 =SUM(" + table + "[North])", "Data 1 title ",
                      "Data 1 Data!$B$1 Data!$A$2:$A$6 " + table + "[North]",
                      "Data 1 Data!$C$1 Data!$A$2:$A$6 Data!$C$2:$C$6", "parts 1"};
    };
    // Confirms the starting point, so that the later comparisons show the effect of the rename.
    ASSERT_EQ(peer(Folder.File("table.xlsx")), expected("Sales"));
    TXlsFile file;
    file.ReadWorkbookFile(Utf8ToUtf16(Folder.File("table.xlsx")));
    // The result is the name actually given. A table's own name does not count as taken, so no
    // number is added here.
    EXPECT_EQ(file.RenameTable(u"Sales", u"Sales"), u"Sales");
    // The old name is found whatever its case.
    EXPECT_EQ(file.RenameTable(u"SALES", u"Regions"), u"Regions");
    const std::string renamed = Folder.File("renamed.xlsx");
    Save(file, renamed);
    EXPECT_EQ(peer(renamed), expected("Regions"));
    // A defined name of the workbook is taken: the table is numbered past it.
    EXPECT_EQ(file.RenameTable(u"Regions", u"SouthSales"), u"SouthSales1");
    const std::string numbered = Folder.File("numbered.xlsx");
    Save(file, numbered);
    EXPECT_EQ(peer(numbered), expected("SouthSales1"));
    // An unknown table, and a name no table may take, change nothing.
    const auto coreError = [&](const std::function<void()> &f) {
        try {
            f();
        } catch (const EZoduVerCoreException &e) {
            return e.ErrorCode();
        } catch (const Exception &) {
            return -1;
        }
        return 0;
    };
    // No table is called Sales any more after the two renames.
    EXPECT_EQ(coreError([&] { file.RenameTable(u"Sales", u"Other"); }), 16);
    // A1 reads as a cell reference, which Excel does not accept as a table name. Any exception
    // will do here, whatever its code.
    EXPECT_NE(coreError([&] { file.RenameTable(u"SouthSales1", u"A1"); }), 0);
    const std::string unchanged = Folder.File("unchanged.xlsx");
    Save(file, unchanged);
    EXPECT_EQ(peer(unchanged), expected("SouthSales1"));
    if (!HasLibreOffice())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    // LibreOffice opens the renamed file and sums the renamed table's column.
    Convert({renamed}, "csv", "csv");
    std::string csv;
    ASSERT_EQ(RunProgram({"/usr/bin/cat", Folder.File("csv") + "/renamed.csv"}, &csv), 0);
    // Cell E2 holds the SUM over the North column, and its value follows a comma in the CSV line.
    EXPECT_NE(csv.find(",56"), std::string::npos) << csv;
}

TEST_F(XlsxChartEditPeer, ACopiedSheetTakesItsChartsOverItsOwnCells) {
    TXlsFile file;
    file.ReadWorkbookFile(Utf8ToUtf16(Folder.File("column.xlsx")));
    file.SetActiveSheet(1);
    // Inserts one copy of sheet 1 before sheet 2, with nullptr for a copy within the same
    // workbook. The order becomes Data, the copy, Summary.
    file.InsertSheetCopies(1, 2, 1, nullptr);
    ASSERT_EQ(file.SheetCount(), 3);
    file.SetActiveSheet(2);
    // The rename comes after the copy, so the references of the copied chart have to follow it to
    // reach Copy!$E$1.
    file.RenameActiveSheet(u"Copy");
    // E1 holds the chart title. A different text on the copy lets the drawing show which sheet
    // each title is taken from.
    file.WriteCellValue(1, 5, -1, TCellValue::FromText(u"Copied sales"));
    ASSERT_EQ(ChartObjectCount(file), 1);
    // The copy's chart has records of its own: an edit of it leaves the original alone.
    IChartSeries west = NewChartSeries();
    west->SetTitleFormula(u"=Copy!$B$1");
    west->SetValuesFormula(u"Copy!$B$2:$B$4");
    // Replaces the second series as a whole: its old categories go too. The second series of Data
    // must still read C1 and C2:C6 afterwards.
    ChartObject(file, 1)->SetSeries(2, *west);
    const std::string saved = Folder.File("copied.xlsx");
    Save(file, saved);
    EXPECT_EQ(PeerCharts(saved),
              (TLines{"Data 1 title Data!$E$1", "Data 1 Data!$B$1 Data!$A$2:$A$6 Data!$B$2:$B$6",
                      "Data 1 Data!$C$1 Data!$A$2:$A$6 Data!$C$2:$C$6", "Copy 1 title Copy!$E$1",
                      "Copy 1 Copy!$B$1 Copy!$A$2:$A$6 Copy!$B$2:$B$6",
                      "Copy 1 Copy!$B$1  Copy!$B$2:$B$4", "Summary 1 title ",
                      "Summary 1 Data!$C$1 Data!$A$2:$A$6 Data!$C$2:$C$6", "parts 3"}));
    if (!HasLibreOffice())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    // LibreOffice opens the file and draws both titles, each from its own sheet.
    Convert({saved}, "pdf", "pdf");
    const std::string text = PdfText(Folder.File("pdf") + "/copied.pdf");
    EXPECT_NE(text.find("Sales per month"), std::string::npos) << text;
    EXPECT_NE(text.find("Copied sales"), std::string::npos) << text;
}

TEST_F(XlsxChartEditPeer, ASheetCopiedIntoAnotherWorkbookTakesItsChart) {
    TXlsFile source;
    source.ReadWorkbookFile(Utf8ToUtf16(Folder.File("column.xlsx")));
    TXlsFile file;
    file.CreateEmptyWorkbook(1);
    // The copy goes in front of the one empty sheet, which makes it sheet 1 here.
    file.InsertSheetCopies(1, 1, 1, &source);
    file.SetActiveSheet(1);
    // The chart referred to Data in the source workbook. After the copy and the rename its
    // references must name Figures, with no trace of the old sheet or of the other file.
    file.RenameActiveSheet(u"Figures");
    const std::string saved = Folder.File("other.xlsx");
    Save(file, saved);
    EXPECT_EQ(PeerCharts(saved), (TLines{"Figures 1 title Figures!$E$1",
                                         "Figures 1 Figures!$B$1 Figures!$A$2:$A$6 Figures!$B$2:$B$6",
                                         "Figures 1 Figures!$C$1 Figures!$A$2:$A$6 Figures!$C$2:$C$6", "parts 1"}));
    // The source keeps its own chart.
    source.SetActiveSheet(1);
    ASSERT_EQ(ChartObjectCount(source), 1);
    // Values come back without a leading "=" and still name Data, although the copy was renamed.
    EXPECT_EQ(ChartObject(source, 1)->GetSeries(1, true, false, false)->ValuesFormula(), u"Data!$B$2:$B$6");
}

} // namespace
} // namespace sheet
