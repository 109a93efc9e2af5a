// Range edits of the workbook object and what follows them: formulas of every sheet after rows and
// columns are inserted, deleted or moved, as our reader, python3-xlrd and LibreOffice's own
// recalculation see the saved file; blocks copied to another workbook; sheets copied from one.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/system/CodePage.h"
#include "sheet/formula/convert/FormulaToText.h"
#include "sheet/file/tests/ErrorCodes.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

std::u16string U(const std::string &text) { return Utf8ToUtf16(text); }
std::string N(const std::u16string &text) { return Utf16ToUtf8(text); }

// LibreOffice's recalculated cells of every sheet: "sheet NAME" then the rows as CSV.
std::string LibreOfficeRecalculated(const TTempFolder &folder, const std::string &path) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/lo_recalc_csv.py", path, folder.File("profile")}, &out),
              0)
        << out;
    return out;
}

// One sheet's rows of that output.
std::string SheetRows(const std::string &all, const std::string &sheet) {
    const std::string head = "sheet " + sheet + "\n";
    const auto at = all.find(head);
    if (at == std::string::npos)
        return {};
    const auto start = at + head.size();
    const auto end = all.find("\nsheet ", start);
    return all.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
}

std::string XlrdValues(const std::string &path) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/xls_values.py", path}, &out), 0) << out;
    return out;
}

// The formula's text with its sheet names.
std::string FormulaText(TXlsFile &book, int sheet, int row, int col) {
    const TParsedTokenList *tokens = book.CellFormulaTokens(sheet, row, col);
    if (!tokens)
        return "(" + N(book.ReadCellOnSheet(sheet, row, col).ToString()) + ")";
    TFormulaTextOptions options;
    options.Sheet = sheet;
    // The options count rows and columns from 0, the parameters from 1. The workbook is passed
    // along so that references to other sheets can be given their names.
    options.CellRow = row - 1;
    options.CellCol = col - 1;
    options.Workbook = &book;
    return N(FormulaToText(*tokens, options));
}

// Writes on the active sheet, so the caller has to activate the right one first; -1 stands where
// other calls pass an index from AddFormat.
void SetFormula(TXlsFile &book, int row, int col, const std::u16string &text) {
    book.WriteCellValue(row, col, -1, TCellValue::FromFormula(TFormula::Create(text)));
}

// The band's total sums the band and the closing row under it, so that rows inserted inside the
// summed range widen it.
TEST(XlsFileRanges, ReportBandCopiesStretchTheTotalAndLibreOfficeRecalculatesToOurs) {
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    book.WriteCellText(1, 1, -1, u"Item");
    book.WriteCellText(2, 1, -1, u"band");
    book.WriteCellNumber(2, 2, -1, 5);
    SetFormula(book, 2, 3, u"=B2*2");
    book.WriteCellText(4, 1, -1, u"Total");
    SetFormula(book, 4, 2, u"=SUM(B2:B3)");
    SetFormula(book, 4, 3, u"=SUM(C2:C3)");
    SetFormula(book, 5, 2, u"=B4/B2");

    // Three copies of row 2 go in at row 3 with mode 2, which moves whole rows down: the empty
    // closing row goes from 3 to 6 and Total from 4 to 7. As row 3 lies inside B2:B3, the sum
    // grows to B2:B6; a sum ending at row 2 would not have grown.
    book.InsertCopiesOfRange(TXlsCellRange::Create(2, 1, 2, 3), 3, 1, 3, 2);
    for (int row = 3; row <= 5; ++row)
        book.WriteCellNumber(row, 2, -1, row + 3); // 6, 7, 8
    EXPECT_EQ(FormulaText(book, 1, 7, 2), "=SUM(B2:B6)");
    EXPECT_EQ(FormulaText(book, 1, 7, 3), "=SUM(C2:C6)");
    EXPECT_EQ(FormulaText(book, 1, 8, 2), "=B7/B2");
    for (int row = 2; row <= 5; ++row)
        EXPECT_EQ(FormulaText(book, 1, row, 3), "=B" + std::to_string(row) + "*2") << row;
    book.Recalc(true);
    // 5 + 6 + 7 + 8 is 26, and column C doubles each row, so its total is 52.
    EXPECT_EQ(book.ReadCell(7, 2).Resolved().AsNumber(), 26);
    EXPECT_EQ(book.ReadCell(7, 3).Resolved().AsNumber(), 52);
    book.WriteWorkbookFile(U(folder.File("band.xls")), ffAutomatic);

    // The script's lines hold sheet, row, column, xlrd's cell type, value and number format; type
    // 2 is a number, 1 a text and 3 a date.
    EXPECT_NE(XlrdValues(folder.File("band.xls")).find("Sheet1 7 2 2 26.0 fmt General"), std::string::npos);
    const std::string lo = LibreOfficeRecalculated(folder, folder.File("band.xls"));
    EXPECT_NE(lo.find("Item,,\nband,5,10\nband,6,12\nband,7,14\nband,8,16\n,,\nTotal,26,52\n,5.2,\n"),
              std::string::npos)
        << lo;
}

// A table of references on the changed sheet ("Data") and on another sheet ("Calc").
struct TFormulaCase {
    const char *sheet; // where the formula stands
    int row, col;      // before the edit
    const char16_t *text;
};

// The index in this table ties the data together: each edit's expected list has one entry per
// formula in the same order, and the sheet is looked up here, since an edit may move a formula but
// not to another sheet. A1:A10 of Data holds 1 to 10; the whole-column formula subtracts A12
// because A12, itself a sum, lies in column A.
constexpr TFormulaCase FormulaCases[] = {
    {"Data", 12, 1, u"=SUM(A1:A10)"},   // relative area around the edit
    {"Data", 12, 2, u"=$A$5"},          // absolute cell below the edit
    {"Data", 12, 3, u"=A2+A9"},         // one above, one below
    {"Data", 1, 5, u"=SUM(A:A)-A12"},   // whole column
    {"Calc", 1, 1, u"=Data!A5"},        // 3-D reference
    {"Calc", 2, 1, u"=SUM(Data!A1:A10)"},
    {"Calc", 3, 1, u"=A1*2"},           // a reference on its own sheet stays
};

struct TEditCase {
    const char *name;
    void (*edit)(TXlsFile &book);
    // The formulas afterwards, in the order of FormulaCases, at their new places.
    std::vector<std::tuple<int, int, std::string>> expected;
};

// The sheets get their names before a formula is written, so that Data! in a text finds its sheet.
// Sheet 1 is active at the end because the inserts and moves act on the active sheet, and Data is
// the one to be edited.
void FillData(TXlsFile &book) {
    book.CreateEmptyWorkbook(2, TExcelFileFormat::v2007);
    book.SetActiveSheet(1);
    book.RenameActiveSheet(u"Data");
    for (int row = 1; row <= 10; ++row)
        book.WriteCellNumber(row, 1, -1, row);
    book.SetActiveSheet(2);
    book.RenameActiveSheet(u"Calc");
    for (const TFormulaCase &f : FormulaCases) {
        book.SetActiveSheet(std::string(f.sheet) == "Data" ? 1 : 2);
        SetFormula(book, f.row, f.col, f.text);
    }
    book.SetActiveSheet(1);
}

// Two rows inserted at row 4 turn A1:A10 into A1:A12, $A$5 into $A$7 and A9 into A11, and the
// formulas on row 12 go to row 14 themselves; A2 lies above the edit and stays. On Calc no formula
// moves, but its references to Data do. The move of A1:A10 to G3 adds 2 rows and 6 columns to
// references lying wholly in the block, while A12 is outside it and A:A only partly inside, so
// both stay.
const TEditCase EditCases[] = {
    {"two rows inserted at row 4",
     [](TXlsFile &b) { b.InsertRangeCopies(TXlsCellRange::Create(4, 1, 5, 1), 4, 1, 1, 2, 2, nullptr, 0); },
     {{14, 1, "=SUM(A1:A12)"}, {14, 2, "=$A$7"}, {14, 3, "=A2+A11"}, {1, 5, "=SUM(A:A)-A14"},
      {1, 1, "=Data!A7"}, {2, 1, "=SUM(Data!A1:A12)"}, {3, 1, "=A1*2"}}},
    {"rows 3 and 4 deleted",
     [](TXlsFile &b) { b.RemoveRangeShifting(1, 1, TXlsCellRange::Create(3, 1, 4, 1), 2); },
     {{10, 1, "=SUM(A1:A8)"}, {10, 2, "=$A$3"}, {10, 3, "=A2+A7"}, {1, 5, "=SUM(A:A)-A10"},
      {1, 1, "=Data!A3"}, {2, 1, "=SUM(Data!A1:A8)"}, {3, 1, "=A1*2"}}},
    {"a column inserted before A",
     [](TXlsFile &b) { b.InsertRangeCopies(TXlsCellRange::Create(1, 1, 1, 1), 1, 1, 1, 3, 2, nullptr, 0); },
     {{12, 2, "=SUM(B1:B10)"}, {12, 3, "=$B$5"}, {12, 4, "=B2+B9"}, {1, 6, "=SUM(B:B)-B12"},
      {1, 1, "=Data!B5"}, {2, 1, "=SUM(Data!B1:B10)"}, {3, 1, "=A1*2"}}},
    {"A1:A10 moved to G3",
     [](TXlsFile &b) { b.RelocateRange(TXlsCellRange::Create(1, 1, 10, 1), 3, 7, 0, true); },
     {{12, 1, "=SUM(G3:G12)"}, {12, 2, "=$G$7"}, {12, 3, "=G4+G11"}, {1, 5, "=SUM(A:A)-A12"},
      {1, 1, "=Data!G7"}, {2, 1, "=SUM(Data!G3:G12)"}, {3, 1, "=A1*2"}}},
};

// The formula texts are compared first, then the values: our stored results as xlrd finds them in
// the .xls, and LibreOffice's own recalculation of both files.
TEST(XlsFileRanges, FormulasOfEverySheetFollowInsertsDeletesAndMoves) {
    for (const TEditCase &edit : EditCases) {
        SCOPED_TRACE(edit.name);
        TTempFolder folder;
        TXlsFile book;
        FillData(book);
        edit.edit(book);
        for (std::size_t i = 0; i < edit.expected.size(); ++i) {
            const auto &[row, col, text] = edit.expected[i];
            const int sheet = std::string(FormulaCases[i].sheet) == "Data" ? 1 : 2;
            EXPECT_EQ(FormulaText(book, sheet, row, col), text) << i;
        }
        // The results have to be calculated before saving, because xlrd reads the stored values
        // and calculates nothing itself.
        book.Recalc(true);
        book.WriteWorkbookFile(U(folder.File("edit.xls")), ffAutomatic);
        book.WriteWorkbookFile(U(folder.File("edit.xlsx")), ffAutomatic);

        // Our results, as xlrd reads them back, are LibreOffice's own, in both file forms.
        const std::string xlrd = XlrdValues(folder.File("edit.xls"));
        for (std::size_t i = 0; i < edit.expected.size(); ++i) {
            const auto &[row, col, text] = edit.expected[i];
            const std::string sheet = FormulaCases[i].sheet;
            const int index = sheet == "Data" ? 1 : 2;
            const double ours = book.ReadCellOnSheet(index, row, col).Resolved().ToNumber();
            std::ostringstream line;
            // Python prints a float with .0 while the stream prints a whole double without it,
            // hence the added text; this works only as long as the formula results are whole
            // numbers.
            line << sheet << " " << row << " " << col << " 2 " << ours << ".0 fmt";
            EXPECT_NE(xlrd.find(line.str()), std::string::npos) << line.str() << "\n" << xlrd;
        }
        for (const char *file : {"edit.xls", "edit.xlsx"}) {
            const std::string lo = LibreOfficeRecalculated(folder, folder.File(file));
            for (std::size_t i = 0; i < edit.expected.size(); ++i) {
                const auto &[row, col, text] = edit.expected[i];
                const std::string sheet = FormulaCases[i].sheet;
                const int index = sheet == "Data" ? 1 : 2;
                std::istringstream rows(SheetRows(lo, sheet));
                std::string csv;
                // Reads on to the wanted line and then to the wanted field. Splitting at commas is
                // enough since both sheets hold plain numbers and no field is quoted.
                for (int r = 1; r <= row; ++r)
                    std::getline(rows, csv);
                std::istringstream cells(csv);
                std::string cell;
                for (int c = 1; c <= col; ++c)
                    std::getline(cells, cell, ',');
                std::ostringstream expected;
                expected << book.ReadCellOnSheet(index, row, col).Resolved().ToNumber();
                EXPECT_EQ(cell, expected.str()) << file << " " << sheet << " row " << row << " col " << col << "\n"
                                                << lo;
            }
        }
    }
}

std::string RangeText(const TXlsCellRange &r) {
    return std::to_string(r.Top) + "," + std::to_string(r.Left) + ":" + std::to_string(r.Bottom) + "," +
           std::to_string(r.Right);
}

// Where the validation and the conditional format of the sheet stand (1-based).
std::string RuleRanges(TXlsFile &book) {
    TSheet &sheet = book.Workbook().Sheets().Item(0);
    std::string text = "validation";
    for (const TXlsCellRange &r : sheet.DataValidations.RangesAt(0))
        text += " " + RangeText(r);
    text += " format";
    const TRangeValuesList &ranges = *sheet.ConditionalFormats.Items(0).Ranges;
    for (int i = 0; i < ranges.Count(); ++i) {
        const TExcelRange &r = ranges.Items(i);
        text += " " + RangeText(TXlsCellRange::Create(r.R1 + 1, r.C1 + 1, r.R2 + 1, r.C2 + 1));
    }
    return text;
}

// A LibreOffice file with formulas filled down (kept as a shared formula), an array formula, a
// validation and a conditional format: two rows inserted in the middle are followed by all of them.
// An edit elsewhere lets a formula remember the sheets and cells it reads, to skip later edits
// that cannot touch it; a sheet inserted or deleted before those sheets moves them, so what was
// remembered goes, and the rows inserted afterwards on the sheet that moved still reach the formula.
TEST(XlsFileRanges, FormulasFollowRowsInsertedOnASheetThatMovedAfterAnEditElsewhere) {
    // The book has four sheets, with the formula on the last. One sheet put before sheet 2 makes
    // Sheet2 the third, and deleting sheet 1 makes it the first.
    const struct {
        const char *Name;
        void (*Move)(TXlsFile &book);
        int Target; // where Sheet2 is afterwards
    } cases[] = {{"a sheet inserted before it", [](TXlsFile &b) { b.InsertSheetCopies(0, 2, 1); }, 3},
                 {"a sheet deleted before it", [](TXlsFile &b) { b.RemoveSheets(1, 1); }, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TXlsFile book;
        book.CreateEmptyWorkbook(4);
        book.SetActiveSheet(4);
        SetFormula(book, 1, 1, u"=Sheet2!A5+SUM(Sheet2!B5:B6)");
        book.SetActiveSheet(3);
        // Row 20 is empty, so this inserts one blank row at the top of sheet 3, which the formula
        // does not refer to.
        book.InsertCopiesOfRange(TXlsCellRange::Create(20, 1, 20, 1), 1, 1, 1, 2);
        c.Move(book);
        book.SetActiveSheet(c.Target);
        // The same insert on Sheet2 moves A5 to A6 and B5:B6 to B6:B7.
        book.InsertCopiesOfRange(TXlsCellRange::Create(20, 1, 20, 1), 1, 1, 1, 2);
        // The formula's sheet stays the last one in both cases, now 5 or 3, so the sheet count
        // finds it.
        EXPECT_EQ(FormulaText(book, book.SheetCount(), 1, 1), "=Sheet2!A6+SUM(Sheet2!B6:B7)");
    }
}

TEST(XlsFileRanges, SharedAndArrayFormulasValidationsAndFormatsFollowInsertedRows) {
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/lo_rules_book.py", folder.File("rules.xlsx")}), 0);
    const std::string source = ConvertWithLibreOffice(folder, folder.File("rules.xlsx"), "xls", "lo");
    {
        TXlsFile book(U(source));
        EXPECT_EQ(RuleRanges(book), "validation 1,1:5,1 format 1,2:5,2");
        // Content mode 2 inserts two blank rows at row 3, as the empty B3 below confirms, while
        // mode 0 in other tests brings the cells along. The formula of row 3 now stands on row 5
        // and reads A5; $A$1 lies above the insert and stays.
        book.InsertRangeCopies(TXlsCellRange::Create(3, 1, 4, 1), 3, 1, 1, 2, 2, nullptr, 0);
        for (const auto &[row, text] : std::vector<std::pair<int, std::string>>{
                 {1, "=A1*2+$A$1"}, {2, "=A2*2+$A$1"}, {5, "=A5*2+$A$1"}, {7, "=A7*2+$A$1"}})
            EXPECT_EQ(FormulaText(book, 1, row, 2), text) << row;
        EXPECT_TRUE(book.ReadCell(3, 2).IsEmpty());
        EXPECT_EQ(RuleRanges(book), "validation 1,1:7,1 format 1,2:7,2");
        book.WriteWorkbookFile(U(folder.File("inserted.xls")), ffAutomatic);
    }
    // Reading the file back shows that the widened ranges were saved and not just held in memory.
    TXlsFile again(U(folder.File("inserted.xls")));
    EXPECT_EQ(RuleRanges(again), "validation 1,1:7,1 format 1,2:7,2");
    const std::string lo = SheetRows(LibreOfficeRecalculated(folder, folder.File("inserted.xls")), "Rules");
    // Column B still gives A * 2 + 1, for instance 7 for the 3 that is now on row 5, with the two
    // blank rows in between.
    EXPECT_EQ(lo, "1,3,,125\n2,5,,\n,,,\n,,,\n3,7,,\n4,9,,\n5,11,,\n") << lo;
}

TEST(XlsFileRanges, FrozenRowsGrowWithRowsInsertedAboveTheSplitAndShrinkWhenTheyGo) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    TSheet &sheet = book.Workbook().Sheets().Item(0);
    sheet.FreezePanes(2, 0);
    // Row 2 is one of the two frozen rows, so two rows inserted there make 4; deleting row 1
    // leaves 3; an insert at row 6, below the split, changes nothing.
    book.InsertRangeCopies(TXlsCellRange::Create(1, 1, 2, 1), 2, 1, 1, 2, 2, nullptr, 0);
    EXPECT_EQ(sheet.GetFrozenPanes(), std::make_pair(4, 0));
    book.RemoveRangeShifting(1, 1, TXlsCellRange::Create(1, 1, 1, 1), 2);
    EXPECT_EQ(sheet.GetFrozenPanes(), std::make_pair(3, 0));
    book.InsertRangeCopies(TXlsCellRange::Create(6, 1, 6, 1), 6, 1, 1, 2, 2, nullptr, 0);
    EXPECT_EQ(sheet.GetFrozenPanes(), std::make_pair(3, 0));
}

// In semi-absolute mode an absolute reference into the copied rows follows each copy; one outside
// them stays, and without the mode every absolute reference stays.
TEST(XlsFileRanges, SemiAbsoluteModeMovesAbsoluteReferencesInsideTheCopiedBlock) {
    for (bool semi : {false, true}) {
        TXlsFile book;
        book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
        book.SetSemiAbsoluteMode(semi);
        book.WriteCellNumber(1, 2, -1, 100);
        book.WriteCellNumber(2, 2, -1, 5);
        SetFormula(book, 2, 3, u"=$B$2*$B$1");
        // Row 2 is the copied block: $B$2 lies in it and $B$1 above it. The copies land on rows 3
        // and 4, so in semi-absolute mode $B$2 becomes $B$3 and $B$4. The insert starts below both
        // references and so does not shift them itself.
        book.InsertCopiesOfRange(TXlsCellRange::Create(2, 1, 2, 3), 3, 1, 2, 2); // rows inserted down
        EXPECT_EQ(FormulaText(book, 1, 2, 3), "=$B$2*$B$1");
        EXPECT_EQ(FormulaText(book, 1, 3, 3), semi ? "=$B$3*$B$1" : "=$B$2*$B$1");
        EXPECT_EQ(FormulaText(book, 1, 4, 3), semi ? "=$B$4*$B$1" : "=$B$2*$B$1");
    }
}

TEST(XlsFileRanges, AMoveWithoutReferenceUpdatesShiftsOnlyTheMovedFormulas) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    book.WriteCellNumber(1, 1, -1, 3);
    SetFormula(book, 1, 2, u"=A1*2");
    SetFormula(book, 5, 1, u"=A1+B1");
    // With false as the last argument, references from outside the block are left alone: A5 still
    // says =A1+B1, though those cells are now empty. The formula that went from B1 to D2 shifts
    // its reference by the same 1 row and 2 columns, from A1 to C2, where its operand went too.
    book.RelocateRange(TXlsCellRange::Create(1, 1, 1, 2), 2, 3, 0, false);
    EXPECT_EQ(FormulaText(book, 1, 2, 4), "=C2*2");
    EXPECT_EQ(FormulaText(book, 1, 5, 1), "=A1+B1");
    EXPECT_EQ(book.ReadCell(2, 3).AsNumber(), 3);
    EXPECT_TRUE(book.ReadCell(1, 1).IsEmpty());
}

// Cells row * 10 + column in A1:F6, and one row of them afterwards ("." for an empty cell).
void FillGrid(TXlsFile &book) {
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    for (int row = 1; row <= 6; ++row)
        for (int col = 1; col <= 6; ++col)
            book.WriteCellNumber(row, col, -1, row * 10 + col);
}

std::string GridRow(TXlsFile &book, int row, int cols) {
    std::string text;
    for (int col = 1; col <= cols; ++col) {
        const TCellValue value = book.ReadCell(row, col);
        text += (col > 1 ? " " : "") + (value.IsEmpty() ? std::string(".") : std::to_string(int(value.AsNumber())));
    }
    return text;
}

std::string GridColumn(TXlsFile &book, int col, int rows) {
    std::string text;
    for (int row = 1; row <= rows; ++row) {
        const TCellValue value = book.ReadCell(row, col);
        text += (row > 1 ? " " : "") + (value.IsEmpty() ? std::string(".") : std::to_string(int(value.AsNumber())));
    }
    return text;
}

TEST(XlsFileRanges, ShiftingMovesMakeRoomAtTheDestinationAndCloseTheGap) {
    // Row and Col name the destination as the sheet is before the move. In the first case B2:B3
    // goes to row 6, 42 and 52 rise to close the gap, and the block ends up on rows 4 and 5, just
    // before 62. Mode 4 shifts cells down, 5 right, 2 whole rows and 3 whole columns.
    const struct {
        const char *Name;
        // For whole rows or columns only the range's rows or only its columns count: row 2 moves
        // with its cell in column A although the range is C2.
        TXlsCellRange Range;
        int Row, Col, Mode;
        bool Columns;                   // Lines are columns, not rows
        std::vector<std::string> Lines; // the first lines, each 7 cells long
    } cases[] = {
        {"cells down, below",
         TXlsCellRange::Create(2, 2, 3, 2),
         6,
         2,
         4,
         true,
         {"11 21 31 41 51 61 .", "12 42 52 22 32 62 .", "13 23 33 43 53 63 ."}},
        {"cells down, above",
         TXlsCellRange::Create(5, 2, 6, 2),
         2,
         2,
         4,
         true,
         {"11 21 31 41 51 61 .", "12 52 62 22 32 42 ."}},
        {"cells right, the block split in two keeps its row order",
         TXlsCellRange::Create(2, 2, 3, 3),
         3,
         1,
         5,
         false,
         {"11 12 13 14 15 16 .", "21 24 25 26 . . .", "22 23 31 34 35 36 .", "32 33 41 42 43 44 45"}},
        {"cells right, destination row above the block",
         TXlsCellRange::Create(3, 3, 4, 3),
         2,
         1,
         5,
         false,
         {"11 12 13 14 15 16 .", "33 21 22 23 24 25 26", "43 31 32 34 35 36 .", "41 42 44 45 46 . ."}},
        {"cells right, destination column right of the block",
         TXlsCellRange::Create(2, 2, 2, 2),
         2,
         5,
         5,
         false,
         {"11 12 13 14 15 16 .", "21 23 24 22 25 26 ."}},
        {"whole rows", TXlsCellRange::Create(2, 3, 2, 3), 5, 1, 2, true, {"11 31 41 21 51 61 ."}},
        {"whole columns",
         TXlsCellRange::Create(1, 4, 1, 4),
         1,
         2,
         3,
         false,
         {"11 14 12 13 15 16 .", "21 24 22 23 25 26 ."}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TXlsFile book;
        FillGrid(book);
        // In the split case, room for two cells each in rows 3 and 4 pushes the block's lower row
        // from B3:C3 to D3:E3, while its upper row stays at B2:C2. The two parts have to be picked
        // up from different places and still land as 22 23 over 32 33.
        book.RelocateRange(c.Range, c.Row, c.Col, c.Mode, true);
        // A case may list only the first rows or columns of the grid. Seven cells are read, one
        // more than was filled, so that a cell pushed past the sixth shows up.
        for (std::size_t i = 0; i < c.Lines.size(); ++i)
            EXPECT_EQ(c.Columns ? GridColumn(book, int(i) + 1, 7) : GridRow(book, int(i) + 1, 7), c.Lines[i]) << i;
    }
}

TEST(XlsFileRanges, AShiftingMoveRefusesADestinationInsideItsBlock) {
    const TXlsCellRange block = TXlsCellRange::Create(2, 2, 3, 3);
    // An Error of -1 means that none is expected. The block is B2:C3. Going to A3 with mode 4
    // would open room in A3:B4 and push B3 away from B2, so it is refused with 69; at A2 or A4 the
    // room opens along the block's edge and the move goes through. In modes 0 and 1 nothing
    // shifts, so a destination that overlaps the block is allowed.
    const struct {
        int Row, Col, Mode, Error;
    } cases[] = {
        {3, 3, 4, 69},       {3, 3, 5, 69},       {2, 3, 2, 69}, {3, 2, 3, 69}, // inside, shifting
        {3, 3, 0, -1},       {3, 3, 1, -1},                                     // inside, nothing moves aside
        {4, 3, 4, -1},       {3, 4, 5, -1},                                     // just outside each edge
        {3, 1, 4, 69},       {1, 3, 5, 69},                                     // room that would tear the block,
        {2, 1, 4, -1},       {1, 2, 5, -1},       {4, 1, 4, -1}, {1, 4, 5, -1}, // and room at its edges
        {1048575, 1, 0, -1}, {1048576, 1, 0, 72},                               // the last rows of the sheet
        {1, 16383, 1, -1},   {1, 16384, 1, 72},
    };
    // The sheet ends at row 1048576 and column 16384: a block two rows high still fits from row
    // 1048575, but from 1048576 it would need one row more and gives 72. The same holds for
    // columns 16383 and 16384.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Row << "," << c.Col << " mode " << c.Mode);
        TXlsFile book;
        FillGrid(book);
        const std::string before = GridRow(book, 2, 6);
        EXPECT_EQ(AdapterErrorOf([&] { book.RelocateRange(block, c.Row, c.Col, c.Mode, true); }), c.Error);
        if (c.Error >= 0)
            EXPECT_EQ(GridRow(book, 2, 6), before) << "nothing changed";
    }
    TXlsFile book;
    FillGrid(book);
    // The flag is cleared after the grid is filled; if it were still set, the check below could
    // not tell whether the move had touched it.
    book.MarkWorkbookModifiedFlag(false);
    book.RelocateRange(block, 2, 2, 4, true);
    EXPECT_FALSE(book.WorkbookModifiedFlag()) << "a move to its own place does nothing";
}

TXlsCellRange R(int top, int left, int bottom, int right) {
    return TXlsCellRange::Create(top, left, bottom, right);
}

TEST(XlsFileRanges, RangeEditsRefuseWhatTheSheetCannotHoldAndIgnoreUnknownModes) {
    // Inserting 1048576 rows under the last filled row passes, as no filled cell is pushed off,
    // while the same count at row 1 gives 49 because the grid has nowhere to go. One row more than
    // a sheet can have, 1048577, gives 43 and leaves the cells unchanged. A sheet number below 1
    // or past the sheet count gives 34.
    const struct {
        const char *Name;
        void (*Edit)(TXlsFile &book);
        int Error;
        int Changes; // the grid's first rows differ afterwards: 1, 0; -1 not asked (the shift stops part way)
    } cases[] = {
        {"all rows inserted below the cells",
         [](TXlsFile &b) { b.InsertRangeCopies(R(7, 1, 7, 1), 7, 1, 1048576, 2, 2, nullptr, 0); }, -1, 0},
        {"cells pushed off the last row",
         [](TXlsFile &b) { b.InsertRangeCopies(R(1, 1, 1, 1), 1, 1, 1048576, 2, 2, nullptr, 0); }, 49, -1},
        {"one row inserted", [](TXlsFile &b) { b.InsertRangeCopies(R(1, 1, 1, 1), 1, 1, 1, 2, 2, nullptr, 0); }, -1,
         true},
        {"a row too many", [](TXlsFile &b) { b.InsertRangeCopies(R(1, 1, 1, 1), 1, 1, 1048577, 2, 2, nullptr, 0); }, 43,
         0},
        {"all columns inserted", [](TXlsFile &b) { b.InsertRangeCopies(R(1, 1, 1, 1), 1, 1, 16384, 3, 2, nullptr, 0); },
         50, -1},
        {"a column too many", [](TXlsFile &b) { b.InsertRangeCopies(R(1, 1, 1, 1), 1, 1, 16385, 5, 2, nullptr, 0); },
         44, 0},
        {"an unknown insert mode", [](TXlsFile &b) { b.InsertRangeCopies(R(1, 1, 2, 2), 1, 1, 1, 6, 0, nullptr, 0); },
         -1, 0},
        {"a negative insert mode", [](TXlsFile &b) { b.InsertRangeCopies(R(1, 1, 2, 2), 1, 1, 1, -1, 0, nullptr, 0); },
         -1, 0},
        {"no copies", [](TXlsFile &b) { b.InsertRangeCopies(R(1, 1, 2, 2), 1, 1, 0, 2, 0, nullptr, 0); }, -1, 0},
        {"sheets given backwards", [](TXlsFile &b) { b.RemoveRangeOnSheets(2, 1, R(1, 1, 2, 2), 2, true); }, -1, 0},
        {"an unknown removal mode", [](TXlsFile &b) { b.RemoveRangeOnSheets(1, 1, R(1, 1, 2, 2), 6, true); }, -1,
         false},
        {"sheet 0", [](TXlsFile &b) { b.RemoveRangeOnSheets(0, 1, R(1, 1, 2, 2), 2, true); }, 34, 0},
        {"a sheet past the last", [](TXlsFile &b) { b.RemoveRangeOnSheets(1, 2, R(1, 1, 2, 2), 2, true); }, 34, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TXlsFile book;
        FillGrid(book);
        book.MarkWorkbookModifiedFlag(false);
        const std::string before = GridRow(book, 1, 6) + "|" + GridRow(book, 2, 6);
        EXPECT_EQ(AdapterErrorOf([&] { c.Edit(book); }), c.Error);
        if (c.Changes >= 0)
            EXPECT_EQ(GridRow(book, 1, 6) + "|" + GridRow(book, 2, 6) != before, c.Changes == 1);
        // A call that ends without an error marks the workbook as modified, even when an unknown
        // mode or a count of zero leaves it without effect; moving a block to its own place does
        // not.
        if (c.Error < 0)
            EXPECT_TRUE(book.WorkbookModifiedFlag());
    }
}

TEST(XlsFileRanges, CopiesInsertedInOtherRowsOrColumnsComeFromTheBlockAsItStands) {
    // The copies must show the block as it was before room was made. In the case of the block's
    // own rows, C2:D2 with 23 24 is pushed four cells to the right by two copies inserted at B2,
    // so the source itself now stands at G2:H2, yet both copies still read 23 24.
    const struct {
        const char *Name;
        TXlsCellRange Range;
        int Row, Col, Mode;
        bool Columns;
        std::vector<std::string> Lines; // from the first, each 8 cells long
    } cases[] = {
        {"right, in rows below the block",
         R(2, 1, 3, 2),
         5,
         1,
         5,
         false,
         {"11 12 13 14 15 16 . .", "21 22 23 24 25 26 . .", "31 32 33 34 35 36 . .", "41 42 43 44 45 46 . .",
          "21 22 21 22 51 52 53 54", "31 32 31 32 61 62 63 64"}},
        {"right, in rows above the block",
         R(4, 3, 4, 4),
         2,
         2,
         5,
         false,
         {"11 12 13 14 15 16 . .", "21 43 44 43 44 22 23 24", "31 32 33 34 35 36 . .", "41 42 43 44 45 46 . ."}},
        {"right, in the block's own rows",
         R(2, 3, 2, 4),
         2,
         2,
         5,
         false,
         {"11 12 13 14 15 16 . .", "21 23 24 23 24 22 23 24"}},
        {"down, in columns right of the block, from below",
         R(4, 1, 5, 1),
         2,
         3,
         4,
         true,
         {"11 21 31 41 51 61 . .", "12 22 32 42 52 62 . .", "13 41 51 41 51 23 33 43"}},
        {"down, in columns right of the block, from above",
         R(1, 1, 2, 1),
         2,
         3,
         4,
         true,
         {"11 21 31 41 51 61 . .", "12 22 32 42 52 62 . .", "13 11 21 11 21 23 33 43"}},
        {"down, in the block's own columns",
         R(4, 2, 5, 2),
         2,
         2,
         4,
         true,
         {"11 21 31 41 51 61 . .", "12 42 52 42 52 22 32 42"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TXlsFile book;
        FillGrid(book);
        // Two copies go in, with content mode 0. Only the rows or columns of the destination
        // shift: copying A2:B3 to A5 moves the cells of rows 5 and 6 by four and leaves the rest
        // of the grid alone.
        book.InsertRangeCopies(c.Range, c.Row, c.Col, 2, c.Mode, 0, nullptr, 0);
        for (std::size_t i = 0; i < c.Lines.size(); ++i)
            EXPECT_EQ(c.Columns ? GridColumn(book, int(i) + 1, 8) : GridRow(book, int(i) + 1, 8), c.Lines[i]) << i;
    }
}

TEST(XlsFileRanges, ARangeDeletedUnderAReferenceGivesRefErrorsAsLibreOfficeDoes) {
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    for (int row = 1; row <= 6; ++row)
        book.WriteCellNumber(row, 1, -1, row);
    SetFormula(book, 1, 3, u"=A3");
    SetFormula(book, 2, 3, u"=SUM(A3:A4)");
    SetFormula(book, 3, 3, u"=SUM(A2:A5)");
    // Mode 4 closes the gap in column A alone, so A5 and A6 rise to rows 3 and 4 and the formulas
    // in column C stay put. A reference whose cells are all gone becomes #REF!, while A2:A5 loses
    // only its middle and shrinks to A2:A3, now 2 + 5 = 7.
    book.RemoveRangeShifting(1, 1, TXlsCellRange::Create(3, 1, 4, 1), 4);
    EXPECT_EQ(FormulaText(book, 1, 1, 3), "=#REF!");
    EXPECT_EQ(FormulaText(book, 1, 2, 3), "=SUM(#REF!)");
    EXPECT_EQ(FormulaText(book, 1, 3, 3), "=SUM(A2:A3)");
    book.Recalc(true);
    book.WriteWorkbookFile(U(folder.File("deleted.xls")), ffAutomatic);
    const std::string lo = SheetRows(LibreOfficeRecalculated(folder, folder.File("deleted.xls")), "Sheet1");
    // The nested searches find the end of the third line, which cuts off the fourth row with the 6
    // that is left in column A.
    EXPECT_EQ(lo.substr(0, lo.find('\n', lo.find('\n', lo.find('\n') + 1) + 1) + 1),
              "1,,#REF!\n2,,#REF!\n5,,7\n")
        << lo;
}

TEST(XlsFileRanges, ABlockCopiedToAnotherWorkbookKeepsValuesAndFormats) {
    TTempFolder folder;
    TXlsFile source;
    source.CreateEmptyWorkbook(2, TExcelFileFormat::v2007);
    source.SetActiveSheet(2);
    TZvFormat money = source.FormatAt(0);
    money.Format = u"0.00";
    money.Font.Style |= 1;
    const int moneyIndex = source.AddFormat(money);
    source.WriteCellText(1, 1, -1, u"Pump");
    source.WriteCellNumber(1, 2, moneyIndex, 12.5);
    SetFormula(source, 1, 3, u"=B1*2");

    TXlsFile target;
    target.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    // A1:C1 of the source's sheet 2 lands on B3:D3 and B4:D4, one column further right, so =B1*2
    // becomes =C3*2 and =C4*2.
    target.InsertRangeCopies(TXlsCellRange::Create(1, 1, 1, 3), 3, 2, 2, 4, 0, &source, 2);
    for (int row : {3, 4}) {
        EXPECT_EQ(target.ReadCell(row, 2).AsText(), u"Pump");
        EXPECT_EQ(target.ReadCell(row, 3).AsNumber(), 12.5);
        EXPECT_EQ(FormulaText(target, 1, row, 4), "=C" + std::to_string(row) + "*2");
        // A format index has a meaning only within its own workbook, so the copy is looked up
        // through the target's list and compared by content.
        const TZvFormat copied = target.FormatAt(target.CellFormatIndex(row, 3));
        EXPECT_EQ(copied.Format, u"0.00");
        EXPECT_TRUE(copied.Font.Style & 1);
    }
    target.Recalc(true);
    target.WriteWorkbookFile(U(folder.File("copy.xls")), ffAutomatic);
    const std::string xlrd = XlrdValues(folder.File("copy.xls"));
    for (const char *line : {"Sheet1 3 2 1 Pump fmt General", "Sheet1 3 3 2 12.5 fmt 0.00", "Sheet1 4 4 2 25.0 fmt"})
        EXPECT_NE(xlrd.find(line), std::string::npos) << line << "\n" << xlrd;
}

// The style a copied format is based on comes along when the target lacks it, in both file formats
// (xlrd names the cell's style in the saved .xls; our reader reads both back).
TEST(XlsFileRanges, ABlockCopiedToAnotherWorkbookBringsTheStyleItsFormatsAreBasedOn) {
    TTempFolder folder;
    TXlsFile source;
    source.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    TZvFormat style = source.FormatAt(0);
    style.Format = u"0.000";
    source.StoreNamedStyle(u"Gauge", style);
    TZvFormat based = source.StyleFormatByName(u"Gauge", 1);
    // The cell's format starts from the style and then changes its font, so it differs from Gauge
    // while still naming it as its parent.
    based.Font.Style |= 1;
    source.WriteCellNumber(1, 1, source.AddFormat(based), 1.5);

    TXlsFile target;
    target.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    // Mode 0 writes over B2 without shifting anything. The new target has no Gauge style yet, so
    // the copy has to create it along with the format.
    target.InsertRangeCopies(TXlsCellRange::Create(1, 1, 1, 1), 2, 2, 1, 0, 0, &source, 1);
    const TZvFormat copied = target.FormatAt(target.CellFormatIndex(2, 2));
    EXPECT_EQ(copied.ParentStyleName(), u"Gauge");
    EXPECT_EQ(copied.Format, u"0.000");
    EXPECT_EQ(target.StyleFormatByName(u"Gauge", 0).Format, u"0.000");
    for (const char *name : {"copy.xlsx", "copy.xls"}) {
        SCOPED_TRACE(name);
        target.WriteWorkbookFile(U(folder.File(name)), ffAutomatic);
        TXlsFile back(U(folder.File(name)), true);
        EXPECT_EQ(back.FormatAt(back.CellFormatIndex(2, 2)).ParentStyleName(), u"Gauge");
    }
    std::string out;
    // xlrd keeps a style name with the index of its format record, so the script searches for the
    // name whose index equals the parent index of the cell's format; (1, 1) is B2 counted from 0.
    EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, xlrd\nb = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
                          "xf = b.xf_list[b.sheet_by_index(0).cell_xf_index(1, 1)]\n"
                          "print([n for n, (_, i) in b.style_name_map.items() if i == xf.parent_style_index],\n"
                          "      b.format_map[xf.format_key].format_str, b.sheet_by_index(0).cell_value(1, 1))",
                          folder.File("copy.xls")},
                         &out),
              0)
        << out;
    EXPECT_EQ(out, "['Gauge'] 0.000 1.5\n");
}

// Whole rows (columns) inserted from another workbook take the source's height (width) and format,
// the format found again in this workbook's list; xlrd reads them from the saved .xls.
TEST(XlsFileRanges, RowsAndColumnsCopiedFromAnotherWorkbookKeepTheirSizeAndFormat) {
    TTempFolder folder;
    TXlsFile source;
    source.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    TZvFormat format = source.FormatAt(0);
    format.Format = u"0.0";
    source.AddFormat(format); // so that the indexes below differ from the target's
    format.Format = u"0.0000";
    source.ApplyRowFormat(2, source.AddFormat(format), false);
    source.StoreRowHeight(2, 600);
    format.Format = u"0.000%";
    source.ApplyColFormat(3, source.AddFormat(format), false);
    source.StoreColWidth(3, 5000);
    source.WriteCellNumber(2, 1, -1, 4);

    TXlsFile target;
    target.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    // One cell is given as the range, but modes 2 and 3 insert whole rows and columns, and height
    // or width and format come with them. The rows go in first, at 5 and 6; the column put in at E
    // afterwards moves neither of them.
    target.InsertRangeCopies(TXlsCellRange::Create(2, 1, 2, 1), 5, 1, 2, 2, 0, &source, 1);
    target.InsertRangeCopies(TXlsCellRange::Create(1, 3, 1, 3), 1, 5, 1, 3, 0, &source, 1);
    for (int row : {5, 6}) {
        EXPECT_EQ(target.FormatAt(target.RowFormat(row)).Format, u"0.0000") << row;
        EXPECT_EQ(target.RowHeight(row), 600) << row;
        EXPECT_EQ(target.ReadCell(row, 1).AsNumber(), 4) << row;
    }
    EXPECT_EQ(target.FormatAt(target.ColFormat(5)).Format, u"0.000%");
    EXPECT_EQ(target.ColWidth(5), 5000);
    target.WriteWorkbookFile(U(folder.File("rows.xls")), ffAutomatic);
    std::string out;
    // Index 4 in both maps is row 5 and column E, as xlrd counts from 0. The height of 600 is in
    // twentieths of a point and the width of 5000 in 1/256 of a character, the units that the .xls
    // file uses.
    EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, xlrd\nb = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
                          "s = b.sheet_by_index(0)\nf = lambda xf: b.format_map[b.xf_list[xf].format_key].format_str\n"
                          "r, c = s.rowinfo_map[4], s.colinfo_map[4]\n"
                          "print(r.height, f(r.xf_index), c.width, f(c.xf_index))",
                          folder.File("rows.xls")},
                         &out),
              0)
        << out;
    EXPECT_EQ(out, "600 0.0000 5000 0.000%\n");
}

TEST(XlsFileRanges, SheetsCopiedFromAnotherWorkbookKeepCellsFormatsAndNames) {
    TTempFolder folder;
    TXlsFile source;
    source.CreateEmptyWorkbook(2, TExcelFileFormat::v2007);
    source.RenameActiveSheet(u"Front");
    source.SetActiveSheet(2);
    source.RenameActiveSheet(u"Sheet1"); // the default name of a blank inserted sheet
    TZvFormat dated = source.FormatAt(0);
    dated.Format = u"yyyy-mm-dd";
    source.WriteCellNumber(2, 1, source.AddFormat(dated), 45000);
    source.WriteCellText(1, 1, -1, u"kept");
    SetFormula(source, 3, 1, u"=A2+1");
    source.SetActiveSheet(1);

    TXlsFile target;
    target.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    target.RenameActiveSheet(u"Main");
    // The list gives the order: source sheet 2 goes in at position 2 and source sheet 1 follows at
    // 3. Neither workbook's active sheet changes.
    target.InsertSheetsFromWorkbook({2, 1}, 2, &source);
    ASSERT_EQ(target.SheetCount(), 3);
    EXPECT_EQ(target.ActiveSheet(), 1);
    EXPECT_EQ(source.ActiveSheet(), 1);
    EXPECT_EQ(target.SheetNameAt(2), u"Sheet1");
    EXPECT_EQ(target.SheetNameAt(3), u"Front");
    EXPECT_EQ(target.ReadCellOnSheet(2, 1, 1).AsText(), u"kept");
    EXPECT_EQ(FormulaText(target, 2, 3, 1), "=A2+1");
    // CellFormatIndex takes no sheet and reads the active one, so the copied sheet has to be
    // activated first.
    target.SetActiveSheet(2);
    EXPECT_EQ(target.FormatAt(target.CellFormatIndex(2, 1)).Format, u"yyyy-mm-dd");

    // The same source sheet goes in once more, now before sheet 1, so the earlier sheets each move
    // up by one. Its name is already taken in the target, and the copy is recognised here by its
    // cell text.
    target.InsertSheetCopies(2, 1, 1, &source);
    EXPECT_EQ(target.SheetCount(), 4);
    EXPECT_EQ(target.ReadCellOnSheet(1, 1, 1).AsText(), u"kept");
    target.WriteWorkbookFile(U(folder.File("sheets.xls")), ffAutomatic);
    const std::string xlrd = XlrdValues(folder.File("sheets.xls"));
    // 45000 is 15 March 2023 as a serial day, and xlrd reports it as a date because of its format.
    // The formula's 45001 is expected in the file although no Recalc is called before saving.
    EXPECT_NE(xlrd.find("Sheet1 2 1 3 2023-03-15T00:00:00 fmt yyyy-mm-dd"), std::string::npos) << xlrd;
    EXPECT_NE(xlrd.find("Sheet1 3 1 2 45001.0 fmt General"), std::string::npos) << xlrd;
}

} // namespace
} // namespace sheet
