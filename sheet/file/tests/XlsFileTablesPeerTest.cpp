// Worksheet tables of .xlsx files through the file object: an openpyxl table with a totals row,
// a built-in style and formulas with structured references is read into the model, answers the
// table members, evaluates and shows its references, follows inserted and deleted rows, and is
// saved back so that openpyxl reads the same table and LibreOffice computes the same values; tables
// added, updated and deleted through the file object read back in openpyxl, and the pivot tables
// of a LibreOffice book are counted in both formats.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/file/tests/ErrorCodes.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/functions/WorksheetFunctions.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/model/values/Formula.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// Sales (A1:C5): a header row, three data rows and a totals row summing Qty; formulas outside the
// table read it through every kind of structured reference.
const char *const MakeTable = R"py(
import sys, openpyxl
from openpyxl.worksheet.table import Table, TableColumn, TableStyleInfo
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Data"
ws.append(["Item", "Qty", "Price"])
for row in (["pump", 4, 2.5], ["valve", 6, 1.5], ["fan", 10, 3]):
    ws.append(row)
ws["A5"] = "Total"
ws["B5"] = "=SUBTOTAL(109,Sales[Qty])"
t = Table(displayName="Sales", ref="A1:C5", totalsRowCount=1)
t.tableColumns = [TableColumn(id=1, name="Item", totalsRowLabel="Total"),
                  TableColumn(id=2, name="Qty", totalsRowFunction="sum"),
                  TableColumn(id=3, name="Price")]
t.tableStyleInfo = TableStyleInfo(name="TableStyleMedium2", showRowStripes=True)
ws.add_table(t)
ws["E1"] = "=SUM(Sales[Qty])"
ws["E2"] = "=Sales[[#Totals],[Qty]]"
ws["E3"] = "=ROWS(Sales[#All])"
ws["E4"] = "=ROWS(Sales[#Data])"
ws["E5"] = "=Sales[[#Headers],[Price]]"
ws["F3"] = "=Sales[[#This Row],[Qty]]*Sales[[#This Row],[Price]]"
ws["E6"] = "=SUM(Sales[[Qty]:[Price]])"
wb.save(sys.argv[1])
)py";

// The first line printed for a table holds its name, range, totals row count and style; the second
// lists the columns as id, name and totals function. The save test compares this output character
// for character, so a change to a print changes the expected text there too.
const char *const ShowTables = R"py(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1])["Data"]
for t in ws.tables.values():
    print(t.displayName, t.ref, t.totalsRowCount, t.tableStyleInfo.name, t.tableStyleInfo.showRowStripes)
    print([(c.id, c.name, c.totalsRowFunction) for c in t.tableColumns])
)py";

// Every test on this fixture starts from a freshly generated file and its own book, so a test may
// change or delete the table freely. Two ways of counting meet here: the file object counts
// sheets, rows and columns from 1, while the model behind Table() counts from 0. Sales in A1:C5 is
// therefore (1, 1, 5, 3) through the file object and (0, 0, 4, 2) in the model.
class XlsFileTables : public ::testing::Test {
protected:
    // Registration runs once for the suite, before a test loads or recalculates a formula that
    // uses SUM, ROWS or SUBTOTAL.
    static void SetUpTestSuite() { RegisterWorksheetFunctions(); }
    void SetUp() override {
        Path = Folder.File("sales.xlsx");
        // A fatal failure in SetUp makes googletest skip the test body, so a machine without
        // Python or openpyxl reports this line and not a row of later mismatches.
        ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", MakeTable, Path}), 0);
        Book.ReadWorkbookFile(Utf8ToUtf16(Path));
        // openpyxl stores formulas without results, so the values the tests compare have to be
        // computed here from the formulas.
        Book.Recalc(true);
    }
    // Row and column count from 1 on the first sheet. The format index that ReadCellOnSheet hands
    // back is dropped, as the tests look at formats through EffectiveCellFormat.
    TCellValue Cell(int row, int col) {
        int xf = 0;
        return Book.ReadCellOnSheet(1, row, col, xf);
    }
    // The text comes back with its leading "=" and in the form shown to a user, which may differ
    // from the spelling in the file: F3 is stored with [#This Row] and shown with @.
    std::u16string Text(int row, int col) { return Cell(row, col).AsFormula().Text; }
    // This reads the result the formula holds at the moment, so a test that changes cells calls
    // Recalc before it asks again.
    TCellValue Value(int row, int col) { return SingleFormulaValueToCellValue(Cell(row, col).AsFormula().Value); }
    // The table is looked up on each call, as the first table of the first sheet, and is returned
    // by reference: an assignment through it changes the book directly, past the checks of the
    // file object. It needs a table to be there, so tests that remove Sales ask TableCount
    // afterwards instead.
    TXlsxTable &Table() { return Book.Workbook().Sheets().Item(0).Xlsx.Tables.Items(0); }

    // Members are destroyed in reverse order, so the folder outlives the book that was read from
    // it.
    TTempFolder Folder;
    std::string Path;
    TXlsFile Book;
};

// Table names and column names are found whatever their case: the file says Sales and Price, the
// lookups say SALES, sales and price.
TEST_F(XlsFileTables, TheTableAnswersTheMembersAndItsReferencesEvaluate) {
    EXPECT_EQ(Book.TableCount(), 1);
    EXPECT_EQ(Book.ActiveSheetTableCount(), 1);
    EXPECT_TRUE(Book.TableExists(u"SALES"));
    EXPECT_FALSE(Book.TableExists(u"Orders"));
    EXPECT_EQ(Book.TableSheet(u"sales"), 1);
    // C5 is the last cell of the table, in its totals row, and still belongs to it; C6 just below
    // gives an empty name and no error.
    EXPECT_EQ(Book.TableNameAtCell(1, 5, 3), u"Sales");
    EXPECT_EQ(Book.TableNameAtCell(1, 6, 3), u"");
    const auto table = Book.TableByName(u"Sales");
    ASSERT_TRUE(table);
    // The range spans the header row and the totals row as well as the three data rows.
    EXPECT_EQ(table->GetRange(), TXlsCellRange::Create(1, 1, 5, 3));
    EXPECT_TRUE(table->HasTotalsRow());
    EXPECT_EQ(table->ColumnByName(u"price"), 3);
    EXPECT_EQ(Table().StyleInfo->Name, u"TableStyleMedium2");
    ASSERT_EQ(Table().Columns.Count(), 3);
    // Item counts from 0, so 1 is the Qty column, whose totals function the file gives as "sum".
    EXPECT_EQ(Table().Columns.Item(1).TotalsFunction, trfSum);

    // Qty holds 4, 6 and 10, which gives 20 for the sums and the totals cell. #All has 5 rows,
    // #Data 3 without the header and the totals row. F3 stands in the valve row, so it is 6 * 1.5
    // = 9. Qty through Price adds 2.5 + 1.5 + 3 = 7 to the 20, which makes 27.
    const struct {
        int Row, Col;
        const char16_t *Text;
        TCellValue Value;
    } cases[] = {
        {5, 2, u"=SUBTOTAL(109,Sales[Qty])", TCellValue::FromNumber(20)},
        {1, 5, u"=SUM(Sales[Qty])", TCellValue::FromNumber(20)},
        {2, 5, u"=Sales[[#Totals],[Qty]]", TCellValue::FromNumber(20)},
        {3, 5, u"=ROWS(Sales[#All])", TCellValue::FromNumber(5)},
        {4, 5, u"=ROWS(Sales[#Data])", TCellValue::FromNumber(3)},
        {5, 5, u"=Sales[[#Headers],[Price]]", TCellValue::FromText(u"Price")},
        {3, 6, u"=Sales[@Qty]*Sales[@Price]", TCellValue::FromNumber(9)},
        {6, 5, u"=SUM(Sales[[Qty]:[Price]])", TCellValue::FromNumber(27)},
    };
    // Results are compared as strings, so the one text result, Price, can share the table with the
    // numbers.
    for (const auto &c : cases) {
        EXPECT_EQ(Text(c.Row, c.Col), c.Text) << c.Row << "," << c.Col;
        EXPECT_EQ(Value(c.Row, c.Col).ToString(), c.Value.ToString()) << Utf16ToUtf8(c.Text);
    }
}

// The last argument of EffectiveCellFormat decides whether the table style counts: B2 has a fill
// when it is true and none when it is false, because the cell itself was never given a fill.
TEST_F(XlsFileTables, TheBuiltInStyleFormatsTheTableCells) {
    const TZvFormat base = Book.FormatAt(0);
    const auto fill = [&](int row, int col) { return Book.EffectiveCellFormat(base, row, col, true).FillPattern.Pattern; };
    // The header row and the first stripe are filled, the second stripe and the cells outside are not.
    EXPECT_GT(fill(1, 1), psNone);
    // Bit 1 of Font.Style is bold; the header and totals checks mask it out so that other style
    // bits do not matter.
    EXPECT_NE(Book.EffectiveCellFormat(base, 1, 2, true).Font.Style & 1, 0);
    // Stripes are counted from the first data row, not from the sheet's row 1: rows 2 and 4 are
    // filled and row 3 between them is plain.
    EXPECT_GT(fill(2, 2), psNone);
    EXPECT_EQ(fill(3, 2), psNone);
    EXPECT_GT(fill(4, 2), psNone);
    EXPECT_EQ(fill(2, 5), psNone);
    // B2 again, this time without the table style: the fill belongs to the table and is not
    // written into the cell's own format.
    EXPECT_EQ(Book.EffectiveCellFormat(base, 2, 2, false).FillPattern.Pattern, psNone);
    // The totals row is bold with a top border.
    const TZvFormat totals = Book.EffectiveCellFormat(base, 5, 2, true);
    EXPECT_NE(totals.Font.Style & 1, 0);
    EXPECT_NE(totals.Borders.Top.Style, bsNone);
}

// A style of the workbook's own, set through the file object, formats the table that names it and
// is saved into the styles part with its formats, where openpyxl finds it.
TEST_F(XlsFileTables, AStyleOfTheWorkbooksOwnFormatsTheTableAndIsSaved) {
    // The style gets one section, number 1, which the saved file shows as headerRow. Whatever it
    // does not set must stay as the cell has it, which the check of the data row below relies on.
    ICustomTableStyle style = NewCustomTableStyle();
    style->SetName(u"Plant Header");
    style->SetTable(true);
    TTableFormat &header = *style->CreateSection(1)->Format;
    // The usage flags go with the values: they mark which parts of the font and the fill this
    // format sets, so the colour, the bold bit and the fill below are set together with their
    // flags.
    header.FontUsage = TTableFontUsage::Create(true, true, false, false);
    header.FontColor = TExcelColor::FromArgb(0xFFC00000);
    header.FontStyle = 1;
    header.FillUsage = TTableFillUsage::Create(true, true, false);
    header.Fill.Pattern = psSolid;
    header.Fill.FgColor = TExcelColor::FromArgb(0xFFFFF2CC);
    Book.SetTableStyle(*style);
    EXPECT_EQ(Book.TableStyleCount(), 1);
    // Lookups by name ignore case but want the whole name: "plant header" is found, while "Plant",
    // the beginning of it, gives null.
    EXPECT_TRUE(Book.HasTableStyle(u"plant header"));
    ASSERT_TRUE(Book.GetTableStyle(u"PLANT HEADER"));
    // Positions of styles count from 1, and Equals compares the contents, as the book need not
    // hand back the object it was given.
    EXPECT_TRUE(Book.GetTableStyleAt(1)->Equals(style.get()));
    EXPECT_EQ(Book.GetTableStyle(u"Plant"), nullptr);

    // A table refers to its style by name alone, so changing the name in the model is enough to
    // switch it from the built-in style to the new one.
    Table().StyleInfo->Name = u"Plant Header";
    const TZvFormat base = Book.FormatAt(0);
    const TZvFormat cell = Book.EffectiveCellFormat(base, 1, 1, true);
    EXPECT_EQ(cell.FillPattern.Pattern, psSolid);
    EXPECT_NE(cell.Font.Style & 1, 0);
    // Row stripes are still switched on in the table, but the new style has no section for them,
    // so B2 stays without a fill.
    EXPECT_EQ(Book.EffectiveCellFormat(base, 2, 2, true).FillPattern.Pattern, psNone) << "no stripes";

    const std::string saved = Folder.File("own_style.xlsx");
    Book.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic);
    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(saved));
    ASSERT_EQ(again.TableStyleCount(), 1);
    // Reading the save with our own reader has to give an equal style, which covers the formats as
    // well as the name.
    EXPECT_TRUE(again.GetTableStyleAt(1)->Equals(style.get()));
    std::string out;
    // A style element holds only an index into the workbook's list of differential formats.
    // Following dxfId to the font and fill shows that the index written points at the right entry;
    // a style saved with a wrong index would still list its name and type.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, openpyxl\n"
                          "wb = openpyxl.load_workbook(sys.argv[1])\n"
                          "for s in wb._table_styles.tableStyle:\n"
                          "    for e in s.tableStyleElement:\n"
                          "        d = wb._differential_styles[e.dxfId]\n"
                          "        print(s.name, e.type, d.font.b, d.font.color.rgb, d.fill.fgColor.rgb)\n",
                          saved},
                         &out),
              0)
        << out;
    EXPECT_EQ(out, "Plant Header headerRow True FFC00000 FFFFF2CC\n");

    // With one style in the book the valid positions are 1 to 1, so 0 and 2 both give error 5. An
    // unknown name gives 202, and a new name already in use gives 203, even when it is the style's
    // own name in another case.
    const struct {
        const char *Name;
        std::function<void()> Call;
        int Error;
    } refused[] = {
        {"index 0", [&] { Book.GetTableStyleAt(0); }, 5},
        {"index past the count", [&] { Book.DeleteTableStyleAt(2); }, 5},
        {"unknown name", [&] { Book.DeleteTableStyle(u"Plant"); }, 202},
        {"renamed onto itself", [&] { Book.RenameTableStyle(u"Plant Header", u"PLANT HEADER"); }, 203},
    };
    // ADD_FAILURE records a call that went through and lets the loop go on, so one run reports on
    // all four cases.
    for (const auto &r : refused) {
        try {
            r.Call();
            ADD_FAILURE() << r.Name;
        } catch (const EZoduVerCoreException &e) {
            EXPECT_EQ(e.ErrorCode(), r.Error) << r.Name;
        }
    }
    // The old name is found without regard to case here too; the new name is free, so the rename
    // that was refused above for "PLANT HEADER" succeeds for "Plant Rows".
    Book.RenameTableStyle(u"plant header", u"Plant Rows");
    EXPECT_TRUE(Book.HasTableStyle(u"Plant Rows"));
    Book.DeleteTableStyleAt(1);
    EXPECT_EQ(Book.TableStyleCount(), 0);
    // The style is set once more so that ClearTableStyles has something to remove.
    Book.SetTableStyle(*style);
    Book.ClearTableStyles();
    EXPECT_EQ(Book.TableStyleCount(), 0);
    // An empty list has its own error: position 1 gives 6 when there are no styles, where a
    // position outside a filled list gives 5.
    try {
        Book.GetTableStyleAt(1);
        ADD_FAILURE() << "a style of none";
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.ErrorCode(), 6);
    }
}

// Rows are inserted and removed with ranges one column wide, yet the table three columns wide
// follows, so the operation works on whole rows. The formulas in column E move along with their
// rows.
TEST_F(XlsFileTables, TheTableFollowsInsertedAndDeletedRows) {
    const TXlsCellRange row3 = TXlsCellRange::Create(3, 1, 3, 1);
    Book.InsertCopiesOfRange(row3, 3, 1, 1, 2, nullptr, 0);
    // One row more inside the table moves its last row from 4 to 5, counted from 0; the columns
    // stay 0 to 2.
    EXPECT_EQ(Table().GetRange(), TXlsCellRange::Create(0, 0, 5, 2));
    // The new row 3 gets Qty 5, so the sum becomes 4 + 5 + 6 + 10 = 25. The -1 stands where a
    // format index would go.
    Book.WriteCellValue(3, 2, -1, TCellValue::FromNumber(5));
    Book.Recalc(true);
    EXPECT_EQ(Value(1, 5).ToString(), u"25");
    // The formula ROWS(Sales[#Data]) stood in E4 and was pushed down to E5, where it now counts
    // four data rows.
    EXPECT_EQ(Value(5, 5).ToString(), u"4");
    // Rows 2 and 3, pump and the new row, go. The header, valve, fan and the totals row remain,
    // four rows from 0 to 3, and the sum is 6 + 10 = 16. E1 is above the removed rows and keeps
    // its place.
    Book.RemoveRangeShifting(1, 1, TXlsCellRange::Create(2, 1, 3, 1), 2);
    EXPECT_EQ(Table().GetRange(), TXlsCellRange::Create(0, 0, 3, 2));
    Book.Recalc(true);
    EXPECT_EQ(Value(1, 5).ToString(), u"16");
    // Rows below a table leave it as it is; a table whose every row goes, goes.
    Book.InsertCopiesOfRange(TXlsCellRange::Create(8, 1, 8, 1), 8, 1, 1, 2, nullptr, 0);
    EXPECT_EQ(Table().GetRange(), TXlsCellRange::Create(0, 0, 3, 2));
    // Rows 1 to 4 are the whole of the table by now, so its name must disappear from the lookups
    // together with it.
    Book.RemoveRangeShifting(1, 1, TXlsCellRange::Create(1, 1, 4, 1), 2);
    EXPECT_EQ(Book.TableCount(), 0);
    EXPECT_FALSE(Book.TableExists(u"Sales"));
}

// C3 lies in the valve row, so [@Qty] means B3 and the formula gives 6 * 2 = 12. On entry the
// reference is completed with the table's name, which is why the text reads Sales[@Qty]. The new
// price counts in E6 as well: 20 + 2.5 + 12 + 3 = 37.5.
TEST_F(XlsFileTables, AReferenceWithoutTableNameFindsTheTableAndRowItStandsIn) {
    Book.WriteCellValue(3, 3, -1, TCellValue::FromFormula(TFormula::Create(u"=[@Qty]*2")));
    Book.Recalc(true);
    EXPECT_EQ(Text(3, 3), u"=Sales[@Qty]*2");
    EXPECT_EQ(Value(3, 3).ToString(), u"12");
    EXPECT_EQ(Value(6, 5).ToString(), u"37.5");
}

// Defined names and tables share one set of names, compared without case, so "sales" collides with
// Sales and is refused with adapter error 57.
TEST_F(XlsFileTables, ADefinedNameMayNotTakeATablesName) {
    try {
        Book.AddNamedRange(TXlsNamedRange(u"sales", 0, 0, u"=Data!$A$1"));
        ADD_FAILURE() << "added";
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 57);
    }
    // The same call under a free name works, which shows that the name alone was the reason for
    // the refusal.
    EXPECT_EQ(Book.AddNamedRange(TXlsNamedRange(u"Rates", 0, 0, u"=Data!$A$1")), 1);
}

// Table names are unique in the whole workbook, so the copy cannot stay Sales. Its name is chosen
// by the book, so the test reads it from cell A1 of the copy and does not assume a spelling.
TEST_F(XlsFileTables, ACopiedSheetGetsItsOwnTableAndARemovedOneTakesItsTablesAlong) {
    Book.InsertSheetCopies(1, 2, 1, nullptr);
    EXPECT_EQ(Book.TableCount(), 2);
    const std::u16string copy = Book.TableNameAtCell(2, 1, 1);
    EXPECT_NE(copy, u"Sales");
    EXPECT_EQ(Book.TableSheet(copy), 2);
    EXPECT_EQ(Book.TableSheet(u"Sales"), 1);
    // Removing the first sheet takes Sales along and moves the copy from sheet 2 to sheet 1; its
    // table keeps its name and answers with the new sheet number.
    Book.RemoveSheets(1, 1);
    EXPECT_EQ(Book.TableCount(), 1);
    EXPECT_FALSE(Book.TableExists(u"Sales"));
    EXPECT_EQ(Book.TableSheet(copy), 1);
}

// Each sheet must point at its own table part. If the two relations were swapped, or both sheets
// named table1.xml, the package would still hold two tables, so counting them would not be enough.
TEST_F(XlsFileTables, TwoSheetsWithATableEachGetTablePartsOneAndTwoFromTheirOwnSheets) {
    Book.InsertSheetCopies(1, 2, 1, nullptr);
    const std::string saved = Folder.File("two.xlsx");
    Book.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
    std::string output;
    // The script reads the zip entries directly because part names and relation targets are what
    // is compared. The entries are sorted, so the tables come before the worksheet relations,
    // whatever order the writer used.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, zipfile, re\n"
                          "z = zipfile.ZipFile(sys.argv[1])\n"
                          "for n in sorted(z.namelist()):\n"
                          "    if n.startswith('xl/worksheets/_rels/'):\n"
                          "        print(n, re.findall(r'Target=\"([^\"]*table[^\"]*)\"', z.read(n).decode()))\n"
                          "    elif n.startswith('xl/tables/'):\n"
                          "        print(n, re.search(r'displayName=\"([^\"]*)\"', z.read(n).decode()).group(1))\n",
                          saved},
                         &output),
              0)
        << output;
    const std::u16string copy = Book.TableNameAtCell(2, 1, 1);
    EXPECT_EQ(output, "xl/tables/table1.xml Sales\nxl/tables/table2.xml " + Utf16ToUtf8(copy) +
                          "\nxl/worksheets/_rels/sheet1.xml.rels ['../tables/table1.xml']\n"
                          "xl/worksheets/_rels/sheet2.xml.rels ['../tables/table2.xml']\n");
}

// The data rows are the rows of the range less the header row, less the totals rows if they are
// shown. Two rows with one shown total leave 2 - 1 - 1 = 0 and are refused; the same two rows with
// the total not shown leave 1 and are saved.
TEST_F(XlsFileTables, ATableWithoutADataRowStopsTheSave) {
    // Rows of the range, totals rows, whether the totals row is shown: saved or refused.
    const struct {
        int Rows, Totals;
        bool Shown, Saves;
    } cases[] = {{1, 0, true, false}, {2, 0, true, true}, {2, 1, true, false},
                 {3, 1, true, true},  {2, 1, false, true}};
    int saves = 0;
    for (const auto &c : cases) {
        // The range is set in the model, so no cells move and the cases do not build on each
        // other; the last row is Rows - 1 because the model counts from 0.
        Table().SetRange(TXlsCellRange::Create(0, 0, c.Rows - 1, 2));
        Table().TotalsRowCount = c.Totals;
        Table().TotalsRowShown = c.Shown;
        SCOPED_TRACE(std::to_string(c.Rows) + " rows, " + std::to_string(c.Totals) + " totals");
        try {
            // Each case has a file name of its own, refused ones included, so no save meets a file
            // left by an earlier case.
            Book.WriteWorkbookFile(Utf8ToUtf16(Folder.File("rows" + std::to_string(++saves) + ".xlsx")),
                                   ffAutomatic, nullptr, u'\t');
            EXPECT_TRUE(c.Saves) << "saved";
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_FALSE(c.Saves);
            EXPECT_EQ(e.ErrorCode(), 100);
            // The message names the table and the count, so the test looks for that part and
            // leaves the rest of the wording free.
            EXPECT_NE(e.Message().find(u"Table \"Sales\" has 0 rows of data"), std::u16string::npos)
                << Utf16ToUtf8(e.Message());
        }
    }
}

TEST_F(XlsFileTables, ASavedTableReadsTheSameInOpenpyxlAndLibreOffice) {
    // The inserted row is a copy of the one it pushes down, formulas and all.
    Book.InsertCopiesOfRange(TXlsCellRange::Create(3, 1, 3, 1), 3, 1, 1, 2, nullptr, 0);
    // The three cells of the copied valve row are overwritten, while its formulas in E3 and F3
    // stay. F3 uses this-row references, so the copy computes gate, 5 * 2 = 10, and the one pushed
    // down to F4 still computes valve, 6 * 1.5 = 9.
    Book.WriteCellValue(3, 1, -1, TCellValue::FromText(u"gate"));
    Book.WriteCellValue(3, 2, -1, TCellValue::FromNumber(5));
    Book.WriteCellValue(3, 3, -1, TCellValue::FromNumber(2));
    const std::string saved = Folder.File("saved.xlsx");
    Book.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');

    std::string output;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", ShowTables, saved}, &output), 0) << output;
    // The range has grown to row 6, and the totals row, the style and the column ids have come
    // through the save unchanged.
    EXPECT_EQ(output, "Sales A1:C6 1 TableStyleMedium2 True\n"
                      "[(1, 'Item', None), (2, 'Qty', 'sum'), (3, 'Price', None)]\n");

    // Our own reading of the save gives the same table and formulas.
    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(saved));
    // C6 was outside the table in the original file and is now its last cell.
    EXPECT_EQ(again.TableNameAtCell(1, 6, 3), u"Sales");
    int xf = 0;
    // This formula was in E4 before the row was inserted.
    EXPECT_EQ(again.ReadCellOnSheet(1, 5, 5, xf).AsFormula().Text, u"=ROWS(Sales[#Data])");
    EXPECT_EQ(again.ReadCellOnSheet(1, 3, 6, xf).AsFormula().Text, u"=Sales[@Qty]*Sales[@Price]");

    // LibreOffice computes the structured references of the save.
    const std::string csv = ConvertWithLibreOffice(Folder, saved, "csv", "csv");
    // The helper returns a full path and Read wants a name within the folder, so the folder's path
    // and one separator are cut off. In column E, ROWS(Sales[#All]) appears twice as 6, once in
    // the inserted row and once in the row it was copied from. The last line is 25 + 2.5 + 2 + 1.5
    // + 3 = 34.
    EXPECT_EQ(Folder.Read(csv.substr(Folder.Path().size() + 1)),
              "Item,Qty,Price,,25,\n"
              "pump,4,2.5,,25,\n"
              "gate,5,2,,6,10\n"
              "valve,6,1.5,,6,9\n"
              "fan,10,3,,4,\n"
              "Total,25,,,Price,\n"
              ",,,,34,\n");
}

// The calls differ in how they answer for something not found: GetTable and TableAt give an empty
// result, TableNameAt an empty name, while SheetOfTable, UpdateTable and DeleteTable throw core
// error 16.
TEST_F(XlsFileTables, TablesAreFoundAddedUpdatedAndDeletedThroughTheFileObject) {
    const ITableDefinition sales = Book.GetTable(u"sales");
    ASSERT_TRUE(sales);
    EXPECT_EQ(sales->Name(), u"Sales");
    EXPECT_EQ(sales->GetRange(), TXlsCellRange::Create(1, 1, 5, 3));
    EXPECT_FALSE(Book.GetTable(u"Orders"));
    EXPECT_EQ(Book.SheetOfTable(u"SALES"), 1);
    EXPECT_EQ(CoreErrorOf([&] { Book.SheetOfTable(u"Orders"); }), 16);
    EXPECT_EQ(Book.GetTableAt(1)->Name(), u"Sales");
    // Positions count from 1, so with one table both 2 and 0 throw.
    EXPECT_ANY_THROW(Book.GetTableAt(2));
    EXPECT_ANY_THROW(Book.GetTableAt(0));
    // The cell lookups, at the table's last cell and just past it.
    EXPECT_EQ(Book.TableNameAt(1, 5, 3), u"Sales");
    EXPECT_EQ(Book.TableAt(1, 5, 3)->Name(), u"Sales");
    EXPECT_EQ(Book.TableNameAt(1, 6, 3), u"");
    EXPECT_EQ(Book.TableNameAt(1, 5, 4), u"");
    EXPECT_FALSE(Book.TableAt(1, 6, 3));
    // The book has one sheet, so sheets 2 and 0 lie on either side of the valid numbers. A bad
    // sheet number is adapter error 34, unlike a cell without a table, which is no error.
    EXPECT_EQ(AdapterErrorOf([&] { Book.TableNameAt(2, 1, 1); }), 34);
    EXPECT_EQ(AdapterErrorOf([&] { Book.TableAt(0, 1, 1); }), 34);
    EXPECT_EQ(Book.PivotTableCount(), 0);

    // A table under a name a defined name has gets another, unique one; its columns are its headers.
    Book.AddNamedRange(TXlsNamedRange(u"Stock", 0, 0, u"=Data!$H$1"));
    // H1:I4 gets the headers Part and Count and three rows below them. The table first takes only
    // H1:I3, which leaves row 4 for the update further down.
    for (int row = 1; row <= 4; ++row) {
        Book.WriteCellValue(row, 8, -1, row == 1 ? TCellValue::FromText(u"Part") : TCellValue::FromText(u"p"));
        Book.WriteCellValue(row, 9, -1, row == 1 ? TCellValue::FromText(u"Count") : TCellValue::FromNumber(row));
    }
    TTableDefinition stock;
    stock.SetName(u"Stock");
    stock.SetRange(TXlsCellRange::Create(1, 8, 3, 9));
    stock.SetHasHeaderRow(true);
    Book.AddTable(stock);
    EXPECT_EQ(Book.TableCount(), 2);
    const std::u16string added = Book.TableNameAt(1, 3, 9);
    EXPECT_NE(added, u"Stock");
    EXPECT_FALSE(added.empty());
    // The new table's id must be larger than that of Sales, so that the two do not share one in
    // the saved file.
    EXPECT_GT(Book.Workbook().Sheets().Item(0).Xlsx.Tables.Items(1).Id, Table().Id);
    const ITableDefinition made = Book.GetTableAt(2);
    ASSERT_EQ(made->ColumnCount(), 2);
    // ColumnAt counts from 0, unlike GetTableAt: 1 is the second column. Its name comes from cell
    // I1, since the definition passed in gave no columns.
    EXPECT_EQ(made->ColumnAt(1).Name, u"Count");
    // A bad name changes nothing.
    stock.SetName(u"A1");
    // A1 reads as a cell address, so it cannot name a table; the count after the error shows that
    // nothing was half added.
    EXPECT_EQ(AdapterErrorOf([&] { Book.AddTable(stock); }), 98);
    EXPECT_EQ(Book.TableCount(), 2);

    // The reference points into the definition that made holds, so made has to stay alive while
    // longer is in use.
    TTableDefinition &longer = *made;
    longer.SetRange(TXlsCellRange::Create(1, 8, 4, 9));
    Book.UpdateTable(longer);
    EXPECT_EQ(Book.GetTable(added)->GetRange(), TXlsCellRange::Create(1, 8, 4, 9));
    // UpdateTable finds the table by the name in the definition. A definition renamed to Orders
    // therefore matches no table and gives error 16; it does not rename the one it came from.
    longer.SetName(u"Orders");
    EXPECT_EQ(CoreErrorOf([&] { Book.UpdateTable(longer); }), 16);

    const std::string saved = Folder.File("added.xlsx");
    Book.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
    std::string output;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, openpyxl\n"
                          "ws = openpyxl.load_workbook(sys.argv[1])['Data']\n"
                          "for t in sorted(ws.tables.values(), key=lambda t: t.ref): print(t.ref, t.displayName, "
                          "[c.name for c in t.tableColumns])",
                          saved},
                         &output),
              0);
    // The script sorts by range, so A1:C5 comes before H1:I4 whatever order the file has them in.
    EXPECT_EQ(output, "A1:C5 Sales ['Item', 'Qty', 'Price']\nH1:I4 " + Utf16ToUtf8(added) + " ['Part', 'Count']\n");

    // Deleting wants the exact name.
    EXPECT_EQ(CoreErrorOf([&] { Book.DeleteTable(u"sales"); }), 16);
    EXPECT_EQ(CoreErrorOf([&] { Book.DeleteTable(u"Orders"); }), 16);
    Book.DeleteTable(added);
    EXPECT_EQ(Book.TableCount(), 1);
    EXPECT_FALSE(Book.TableExists(added));
    Book.DeleteActiveSheetTables();
    EXPECT_EQ(Book.TableCount(), 0);
    EXPECT_EQ(Book.ActiveSheetTableCount(), 0);
    const std::string none = Folder.File("none.xlsx");
    Book.WriteWorkbookFile(Utf8ToUtf16(none), ffAutomatic, nullptr, u'\t');
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, openpyxl\nprint(len(openpyxl.load_workbook(sys.argv[1])['Data'].tables))", none},
                         &output),
              0);
    // The result of the second script replaces the text that output held before, so the string can
    // be used again.
    EXPECT_EQ(output, "0\n");
}

// References are listed from left to right and spelled as in the formula, so a lower-case sales
// stays lower-case. Plain cell ranges are not structured references, and an empty formula gives an
// empty list.
TEST_F(XlsFileTables, TheStructuredReferencesOfAFormulaAreListedInItsOrder) {
    const struct {
        const char16_t *Formula;
        std::vector<std::u16string> Expected;
    } cases[] = {
        {u"=SUM(Sales[Qty])+Sales[[#Totals],[Price]]", {u"Sales[Qty]", u"Sales[[#Totals],[Price]]"}},
        {u"=ROWS(sales[#All])", {u"sales[#All]"}}, // as the formula spells it
        {u"=SUM(A1:A3)", {}},
        {u"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Book.StructuredReferencesOf(1, c.Formula), c.Expected) << Utf16ToUtf8(c.Formula);
    // The sheet number is checked even when the formula contains no reference at all.
    EXPECT_EQ(AdapterErrorOf([&] { Book.StructuredReferencesOf(2, u"=1"); }), 34);
}

// PivotTableCount answers for the active sheet, so each format is asked twice: on the report's
// sheet, which has one, and on another sheet, which has none.
TEST(XlsFilePivotTables, ThePivotTablesOfASheetAreCountedInBothFormats) {
    TTempFolder folder;
    const std::string pivot = ConvertWithLibreOffice(
        folder, KV_TEST_DATA "/../../../workbook/pivot/tests/data/pivot.fods", "xlsx", "xlsx");
    // The .xls file is made from the .xlsx one, so both books come from the same source and the
    // same counts apply.
    const std::string binary = ConvertWithLibreOffice(folder, pivot, "xls", "xls");
    for (const std::string &path : {pivot, binary}) {
        TXlsFile book(Utf8ToUtf16(path));
        const int report = book.SheetIndexByName(u"Report", true);
        book.SetActiveSheet(report);
        EXPECT_EQ(book.PivotTableCount(), 1) << path;
        // Whichever of the first two sheets is not the report is taken, so the check does not
        // depend on the order of the sheets.
        book.SetActiveSheet(report == 1 ? 2 : 1);
        EXPECT_EQ(book.PivotTableCount(), 0) << path;
    }
}

// xlsxwriter's table: a totals row and a calculated column that name no table, and its "@" written
// as "[#This Row]," before a bare column name.
const char *const MakeUnnamedReferences = R"py(
import sys, xlsxwriter
wb = xlsxwriter.Workbook(sys.argv[1])
ws = wb.add_worksheet("Data")
ws.add_table("A1:D4", {"name": "Sales", "total_row": True,
  "data": [["n", 1, 2], ["s", 3, 4]],
  "columns": [{"header": "Item", "total_string": "Total"},
              {"header": "Q1", "total_function": "sum"},
              {"header": "Q2", "total_function": "sum"},
              {"header": "Both", "formula": "=[@Q1]+[@Q2]", "total_function": "sum"}]})
wb.close()
)py";

// openpyxl returns the formulas as the file stores them, so the [#This Row] spelling shows here,
// not the "@" of the shown text. The last line is the formula kept in the table's column
// definition, which has no leading "=".
const char *const ShowFormulas = R"py(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1])["Data"]
for ref in ("D2", "D3", "B4", "D4"):
    print(ws[ref].value)
print(ws.tables["Sales"].tableColumns[3].calculatedColumnFormula.attr_text)
)py";

// References without a table name stay without one when they come from a file, unlike [@Qty]
// entered into a cell above, which is completed to Sales[@Qty]. They must still find their table
// through the cell they stand in, or the values below could not be computed.
TEST(XlsFileUnnamedTableReferences, ReadAsTheCellsTableRecalculatedAndWrittenBackUnchanged) {
    RegisterWorksheetFunctions();
    TTempFolder folder;
    const std::string path = folder.File("unnamed.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", MakeUnnamedReferences, path}), 0);
    TXlsFile book;
    book.ReadWorkbookFile(Utf8ToUtf16(path));
    book.Recalc(true);
    int xf = 0;
    const auto cell = [&](int row, int col) { return book.ReadCellOnSheet(1, row, col, xf).AsFormula(); };
    EXPECT_EQ(cell(2, 4).Text, u"=[@Q1]+[@Q2]");
    EXPECT_EQ(cell(4, 2).Text, u"=SUBTOTAL(109,[Q1])");
    // The data rows are 1, 2 and 3, 4. Their sums are 3 and 7, the column totals are 1 + 3 = 4 and
    // 2 + 4 = 6, and the total of Both is 3 + 7 = 10.
    const struct {
        int Row, Col;
        const char *Value;
    } values[] = {{2, 4, "3"}, {3, 4, "7"}, {4, 2, "4"}, {4, 3, "6"}, {4, 4, "10"}};
    for (const auto &v : values)
        EXPECT_EQ(Utf16ToUtf8(SingleFormulaValueToCellValue(cell(v.Row, v.Col).Value).ToString()), v.Value)
            << v.Row << "," << v.Col;

    const std::string saved = folder.File("saved.xlsx");
    book.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
    std::string output;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", ShowFormulas, saved}, &output), 0) << output;
    // The column name after [#This Row] has no brackets of its own, as xlsxwriter wrote it, in the
    // cells and in the column definition alike.
    EXPECT_EQ(output, "=[[#This Row],Q1]+[[#This Row],Q2]\n=[[#This Row],Q1]+[[#This Row],Q2]\n"
                      "=SUBTOTAL(109,[Q1])\n=SUBTOTAL(109,[Both])\n[[#This Row],Q1]+[[#This Row],Q2]\n");
    // LibreOffice reads the totals row as we computed it; it reads no this-row reference without a
    // table name, in xlsxwriter's file as in ours.
    const std::string csv = ConvertWithLibreOffice(folder, saved, "csv", "csv");
    EXPECT_EQ(folder.Read(csv.substr(folder.Path().size() + 1)), "Item,Q1,Q2,Both\n"
                                                                 "n,1,2,Err:507\n"
                                                                 "s,3,4,Err:507\n"
                                                                 "Total,4,6,10\n");
}

// A formula openpyxl writes as it is given, which no reader can parse, beside formulas that read.
const char *const MakeUnreadFormula = R"py(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Data"
ws["A1"], ws["A2"] = 2, 3
ws["B1"] = '=A1+"open'
ws["B2"] = "=A1*A2"
wb.create_sheet("More")["A1"] = "=Data!A2*10"
wb.save(sys.argv[1])
)py";

// B1 opens a string and does not close it. The load must not fail for it: the cell keeps its text
// with the value #NAME?, the report gets one entry, and B2 and the other sheet compute as usual.
TEST(XlsFileUnreadFormulas, OneFormulaThatDoesNotReadKeepsItsTextAndTheRestLoads) {
    RegisterWorksheetFunctions();
    TTempFolder folder;
    const std::string path = folder.File("unread.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", MakeUnreadFormula, path}), 0);
    TXlsFile book;
    book.ReadWorkbookFile(Utf8ToUtf16(path));
    ASSERT_EQ(book.SheetCount(), 2);
    std::unique_ptr<TUnsupportedFormulaList> report = book.UnsupportedFormulasList();
    int xf = 0;
    const TFormula bad = book.ReadCellOnSheet(1, 1, 2, xf).AsFormula();
    EXPECT_EQ(bad.Text, u"=A1+\"open");
    EXPECT_EQ(SingleFormulaValueToCellValue(bad.Value).ToString(), u"#NAME?");
    // The test calls no Recalc, and the file has no stored results, yet 2 * 3 = 6 is there, and so
    // is 3 * 10 = 30 on the second sheet, which refers back to this one.
    EXPECT_EQ(SingleFormulaValueToCellValue(book.ReadCellOnSheet(1, 2, 2, xf).AsFormula().Value).ToString(), u"6");
    EXPECT_EQ(SingleFormulaValueToCellValue(book.ReadCellOnSheet(2, 1, 1, xf).AsFormula().Value).ToString(), u"30");
    // One entry and no more: the formulas that read must not be reported with the one that does
    // not. Its position counts from 1, so row 1, column 2 is B1.
    ASSERT_EQ(report->Count(), 1);
    EXPECT_EQ((*report)[0].Cell.Row, 1);
    EXPECT_EQ((*report)[0].Cell.Col, 2);
    EXPECT_EQ((*report)[0].Cell.Sheet, u"Data");
    EXPECT_NE((*report)[0].Detail.find(u"A1+\"open"), std::u16string::npos) << Utf16ToUtf8((*report)[0].Detail);

    const std::string saved = folder.File("saved.xlsx");
    book.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
    std::string output;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1])['Data']\n"
                          "print(ws['B1'].value, ws['B2'].value)\n",
                          saved},
                         &output),
              0)
        << output;
    // The text goes back into the file as it was read, neither closed with a quote nor replaced by
    // the error value.
    EXPECT_EQ(output, "=A1+\"open =A1*A2\n");
    const std::string csv = ConvertWithLibreOffice(folder, saved, "csv", "csv");
    const std::string shown = folder.Read(csv.substr(folder.Path().size() + 1));
    // The first line, with the formula that does not read, is cut off, as what LibreOffice makes
    // of it does not matter here; the second line shows that the formula beside it still computes.
    EXPECT_EQ(shown.substr(shown.find('\n') + 1), "3,6\n");
}

// An .xlsx file stores a formula as text and can carry one that was not parsed. An .xls file
// stores parsed tokens, so there is nothing correct to write for it and the save is refused.
TEST(XlsFileUnreadFormulas, AnXlsSaveRefusesTheFormulaItCouldNotRead) {
    RegisterWorksheetFunctions();
    TTempFolder folder;
    const std::string path = folder.File("unread.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", MakeUnreadFormula, path}), 0);
    TXlsFile book;
    book.ReadWorkbookFile(Utf8ToUtf16(path));
    const std::string saved = folder.File("saved.xls");
    try {
        book.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
        FAIL() << "the formula was written as something else";
    } catch (const EZoduVerCoreException &e) {
        EXPECT_NE(e.Message().find(u"\"A1+\"open\" was not read"), std::u16string::npos) << Utf16ToUtf8(e.Message());
    }
    // The refusal must leave no file under the target name, which a user could take for a complete
    // save.
    EXPECT_FALSE(std::filesystem::exists(saved));
}

// Tables have no .xls form: formulas on the table's sheet and on another read it through each kind
// of reference, a calculated column through its own row.
const char *const MakeReferencedTable = R"py(
import sys, openpyxl
from openpyxl.worksheet.table import Table, TableColumn
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Data"
ws.append(["Item", "Qty", "Price", "Cost"])
for i, row in enumerate((["pump", 4, 2.5], ["valve", 6, 1.5], ["fan", 10, 3]), start=2):
    ws.append(row + ["=Sales[[#This Row],[Qty]]*Sales[[#This Row],[Price]]"])
ws["A5"], ws["B5"] = "Total", "=SUBTOTAL(109,Sales[Qty])"
t = Table(displayName="Sales", ref="A1:D5", totalsRowCount=1)
t.tableColumns = [TableColumn(id=1, name="Item", totalsRowLabel="Total"),
                  TableColumn(id=2, name="Qty", totalsRowFunction="sum"),
                  TableColumn(id=3, name="Price"), TableColumn(id=4, name="Cost")]
ws.add_table(t)
more = wb.create_sheet("More")
for i, f in enumerate(["=SUM(Sales[Qty])", "=Sales[[#Totals],[Qty]]", "=ROWS(Sales[#All])",
                       "=Sales[[#Headers],[Price]]", "=SUM(Sales[[Qty]:[Price]])", "=Sales[Qty]"], start=1):
    more.cell(i, 1, f)
wb.save(sys.argv[1])
)py";

// Sheets are taken in workbook order and cells row by row, which fixes the order of the expected
// lines: D2 to D4 come before B5.
const char *const ShowFormulasOfSheets = R"py(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    for row in ws.iter_rows():
        for c in row:
            if isinstance(c.value, str) and c.value.startswith("="):
                print(ws.title, c.coordinate, c.value)
)py";

// The .xls file is checked three ways: LibreOffice turns it into .xlsx so that openpyxl can list
// its formulas, our own reader recalculates it, and LibreOffice computes the values of the first
// sheet.
TEST(XlsFileTableReferencesInXls, AreWrittenAsTheCellsTheyStandForAndLibreOfficeComputesThem) {
    RegisterWorksheetFunctions();
    TTempFolder folder;
    const std::string path = folder.File("sales.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", MakeReferencedTable, path}), 0);
    TXlsFile book;
    book.ReadWorkbookFile(Utf8ToUtf16(path));
    const std::string saved = folder.File("saved.xls");
    book.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');

    std::string output;
    const std::string package = ConvertWithLibreOffice(folder, saved, "xlsx", "xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", ShowFormulasOfSheets, package}, &output), 0) << output;
    // Each reference becomes an absolute one with the sheet name, even on the table's own sheet.
    // [#This Row] becomes the row of the cell, so D2 multiplies B2 and C2. Qty is B2:B4 without
    // header and total, #Totals is B5, #All is A1:D5 and #Headers of Price is C1.
    EXPECT_EQ(output, "Data D2 =Data!$B$2*Data!$C$2\n"
                      "Data D3 =Data!$B$3*Data!$C$3\n"
                      "Data D4 =Data!$B$4*Data!$C$4\n"
                      "Data B5 =SUBTOTAL(109,Data!$B$2:$B$4)\n"
                      "More A1 =SUM(Data!$B$2:$B$4)\n"
                      "More A2 =Data!$B$5\n"
                      "More A3 =ROWS(Data!$A$1:$D$5)\n"
                      "More A4 =Data!$C$1\n"
                      "More A5 =SUM(Data!$B$2:$C$4)\n"
                      "More A6 =Data!$B$2:$B$4\n");
    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(saved));
    again.Recalc(true);
    int xf = 0;
    // Row products are 4 * 2.5 = 10 and 10 * 3 = 30, and the sum over Qty and Price is 20 + 7 =
    // 27. More A6, a bare range of three cells, is checked by its formula only.
    const struct {
        int Sheet, Row, Col;
        const char *Value;
    } values[] = {{1, 2, 4, "10"}, {1, 4, 4, "30"}, {1, 5, 2, "20"},    {2, 1, 1, "20"},
                  {2, 2, 1, "20"}, {2, 3, 1, "5"},  {2, 4, 1, "Price"}, {2, 5, 1, "27"}};
    for (const auto &v : values)
        EXPECT_EQ(Utf16ToUtf8(
                      SingleFormulaValueToCellValue(again.ReadCellOnSheet(v.Sheet, v.Row, v.Col, xf).AsFormula().Value)
                          .ToString()),
                  v.Value)
            << v.Sheet << ":" << v.Row << "," << v.Col;
    const std::string csv = ConvertWithLibreOffice(folder, saved, "csv", "csv");
    EXPECT_EQ(folder.Read(csv.substr(folder.Path().size() + 1)), "Item,Qty,Price,Cost\n"
                                                                 "pump,4,2.5,10\n"
                                                                 "valve,6,1.5,9\n"
                                                                 "fan,10,3,30\n"
                                                                 "Total,20,,\n");
}

// A bare table name, which reads as #NAME?, and formulas that do not read beside the table's own
// structured references and totals functions.
const char *const MakeBareTableName = R"py(
import sys, openpyxl
from openpyxl.worksheet.table import Table, TableColumn
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Data"
ws.append(["Item", "Qty", "Price"])
for row in (["pump", 4, 2.5], ["valve", 6, 1.5], ["fan", 10, 3]):
    ws.append(row)
ws["A5"], ws["B5"], ws["C5"] = "Total", "=SUBTOTAL(109,Sales[Qty])", "=SUBTOTAL(101,Sales[Price])"
t = Table(displayName="Sales", ref="A1:C5", totalsRowCount=1)
t.tableColumns = [TableColumn(id=1, name="Item", totalsRowLabel="Total"),
                  TableColumn(id=2, name="Qty", totalsRowFunction="sum"),
                  TableColumn(id=3, name="Price", totalsRowFunction="average")]
ws.add_table(t)
ws["E1"] = "=ROWS(Sales)"
ws["E2"] = "=SUM(Sales[Qty])"
ws["E3"] = "=Sales[[#Totals],[Qty]]"
ws["E4"] = "=ROWS(Sales[#Data])"
ws["E5"] = "=a formula not read"
ws["E6"] = "=EDATE+1"
wb.save(sys.argv[1])
)py";

// The defined names are printed too, so that a save which made up a name for a word it could not
// resolve would be noticed.
const char *const ShowFormulasAndNames = R"py(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb["Data"]
for ref in ("B5", "C5", "E1", "E2", "E3", "E4", "E5", "E6"):
    print(ref, ws[ref].value)
print([(c.name, c.totalsRowFunction) for c in ws.tables["Sales"].tableColumns])
print(sorted(n for n in wb.defined_names))
)py";

// E1, E5 and E6 each give trouble in their own way, and the save must keep their text without harm
// to the structured references, the totals functions or the list of names.
TEST(XlsFileBareTableNames, ASaveKeepsEveryOtherFormulaTheTotalsAndTheNames) {
    RegisterWorksheetFunctions();
    TTempFolder folder;
    const std::string path = folder.File("bare.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", MakeBareTableName, path}), 0);
    TXlsFile book;
    book.ReadWorkbookFile(Utf8ToUtf16(path));
    book.Recalc(true);
    int xf = 0;
    // E1 evaluates to an error in the model, while E2, which refers to the same table with a
    // column, gives 4 + 6 + 10 = 20.
    EXPECT_EQ(SingleFormulaValueToCellValue(book.ReadCellOnSheet(1, 1, 5, xf).AsFormula().Value).ToString(), u"#NAME?");
    EXPECT_EQ(SingleFormulaValueToCellValue(book.ReadCellOnSheet(1, 2, 5, xf).AsFormula().Value).ToString(), u"20");

    const std::string saved = folder.File("saved.xlsx");
    book.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
    std::string output;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", ShowFormulasAndNames, saved}, &output), 0) << output;
    // E1 is saved as a formula although its value is an error, and the empty list at the end shows
    // that no defined name was added.
    EXPECT_EQ(output, "B5 =SUBTOTAL(109,Sales[Qty])\n"
                      "C5 =SUBTOTAL(101,Sales[Price])\n"
                      "E1 =ROWS(Sales)\n"
                      "E2 =SUM(Sales[Qty])\n"
                      "E3 =Sales[[#Totals],[Qty]]\n"
                      "E4 =ROWS(Sales[#Data])\n"
                      "E5 =a formula not read\n"
                      "E6 =EDATE+1\n"
                      "[('Item', None), ('Qty', 'sum'), ('Price', 'average')]\n"
                      "[]\n");
    // LibreOffice reads the bare table name as the table; the words do not read there either.
    const std::string csv = ConvertWithLibreOffice(folder, saved, "csv", "csv");
    // LibreOffice gives 5 for the bare name, the rows of the whole table with header and total.
    // The average of Price is (2.5 + 1.5 + 3) / 3 = 2.33. Rows 5 and 6 show its own errors for the
    // formulas that do not read.
    EXPECT_EQ(folder.Read(csv.substr(folder.Path().size() + 1)), "Item,Qty,Price,,5\n"
                                                                 "pump,4,2.5,,20\n"
                                                                 "valve,6,1.5,,20\n"
                                                                 "fan,10,3,,3\n"
                                                                 "Total,20,2.33333333333333,,Err:509\n"
                                                                 ",,,,#NAME?\n");
    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(saved));
    // After the round trip the totals reference is still a structured one in our own reading, not
    // a plain cell address.
    EXPECT_EQ(again.ReadCellOnSheet(1, 3, 5, xf).AsFormula().Text, u"=Sales[[#Totals],[Qty]]");
}

} // namespace
} // namespace sheet
