// Rows and columns of the workbook object: whole row records, the custom-height flag, row formats
// over blank cells, the used columns, the default row, drawing objects that keep their place when
// sizes change, and autofit with the screen fonts, against LibreOffice's own autofit of the same
// file and as python3-xlrd reads the saved heights and widths.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "platform/system/CodePage.h"
#include "sheet/model/core/Limits.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/model/shapes/SheetMetrics.h"
#include "sheet/file/XlsFile.h"
#include "sheet/file/tests/ErrorCodes.h"
#include "sheet/file/tests/SheetObjectAnchors.h"
#include "sheet/workbook/sheetdata/RowRecord.h"
#include "sheet/workbook/document/Workbook.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

std::u16string U(const std::string &text) {
    return Utf8ToUtf16(text);
}

// "row N height hidden weight" of the rows that have an entry (the weight of the row format's font,
// -1 without one) and "col N width" of columns 1..8.
const char *const XlrdRows = R"py(
import sys, xlrd
b = xlrd.open_workbook(sys.argv[1], formatting_info=True)
s = b.sheet_by_index(0)
for r in sorted(s.rowinfo_map):
    i = s.rowinfo_map[r]
    bold = b.font_list[b.xf_list[i.xf_index].font_index].weight if i.has_default_xf_index else -1
    print("row", r + 1, i.height, i.hidden, bold)
for c in range(8):
    i = s.colinfo_map.get(c)
    print("col", c + 1, i.width if i else s.defcolwidth and s.defcolwidth * 256)
)py";

std::map<std::string, std::string> XlrdLines(const std::string &path) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c", XlrdRows, path}, &out), 0) << out;
    std::map<std::string, std::string> lines;
    std::istringstream in(out);
    for (std::string kind, n, rest; in >> kind >> n && std::getline(in, rest);)
        lines[kind + " " + n] = rest.substr(1);
    return lines;
}

int NewFormat(TXlsFile &book, void (*change)(TZvFormat &)) {
    TZvFormat format = book.FormatAt(0);
    change(format);
    return book.AddFormat(format);
}

TEST(XlsFileRows, RowRecordsAndTheirCustomHeightFlag) {
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    // A row without a record has an automatic height; asking only about existing rows makes none.
    EXPECT_EQ(book.RowHeightOptions(4), 1);
    EXPECT_FALSE(book.RowCustomHeightFlag(4, true));
    EXPECT_TRUE(book.RowIsEmpty(4));
    EXPECT_FALSE(book.RowCustomHeightFlag(4, false));
    EXPECT_FALSE(book.RowIsEmpty(4));
    EXPECT_EQ(book.RowHeightOptions(4), 1);

    book.StoreRowHeight(2, 600);
    EXPECT_EQ(book.RowHeightOptions(2), 0);
    EXPECT_TRUE(book.RowCustomHeightFlag(2, true));

    const int bold = NewFormat(book, [](TZvFormat &f) { f.Font.Style |= 1; });
    book.ApplyRowFormatRecord(3, 720, bold, TRowRecord::Hidden | TRowRecord::CustomHeight);
    book.ApplyRowFormatRecord(5, 400, -1, 0);
    EXPECT_EQ(book.RowHeight(3), 720);
    EXPECT_EQ(book.RowFormat(3), bold);
    EXPECT_TRUE(book.RowHidden(3));
    EXPECT_EQ(book.RowFormat(5), -1);
    EXPECT_EQ(book.RowHeightOptions(5), 1);
    EXPECT_EQ(CoreErrorOf([&] { book.ApplyRowFormatRecord(0, 1, 1, 0); }), 3);
    // The option byte comes with the bit every row record sets; a row without a record has none.
    EXPECT_EQ(book.RowOptions(6), 0);
    EXPECT_EQ(book.RowOptions(4), 256);
    EXPECT_EQ(book.RowOptions(3), 256 | TRowRecord::Hidden | TRowRecord::CustomHeight | 0x80);
    book.StoreRowOptions(6, TRowRecord::Hidden);
    EXPECT_EQ(book.RowOptions(6), 256 | TRowRecord::Hidden);
    EXPECT_TRUE(book.RowHidden(6));
    book.WriteCellText(1, 1, -1, u"kept");

    const std::string path = folder.File("rows.xls");
    book.WriteWorkbookFile(U(path), ffAutomatic);
    const auto lines = XlrdLines(path);
    EXPECT_EQ(lines.at("row 2"), "600 0 -1");
    EXPECT_EQ(lines.at("row 3"), "720 1 700");
    EXPECT_EQ(lines.at("row 5"), "400 0 -1");
    TXlsFile again(U(path));
    EXPECT_EQ(again.FormatAt(again.RowFormat(3)).Font.Style & 1, 1);
    EXPECT_TRUE(again.RowCustomHeightFlag(3, true));
    EXPECT_FALSE(again.RowCustomHeightFlag(5, true));
}

TEST(XlsFileRows, ARowFormatDropsBlanksThatOnlyRepeatTheirColumnsFormat) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    const int bold = NewFormat(book, [](TZvFormat &f) { f.Font.Style |= 1; });
    const int italic = NewFormat(book, [](TZvFormat &f) { f.Font.Style |= 2; });
    book.WriteCellNumber(2, 2, -1, 7);
    // Blanks at C2 and D2; then column C takes their format, so C2 only repeats its column's.
    book.ApplyFormatToRange(TXlsCellRange::Create(2, 3, 2, 4), bold);
    book.ApplyFormatToRange(TXlsCellRange::Create(2, 5, 2, 5), italic);
    book.ApplyColFormat(3, bold, false);
    ASSERT_EQ(book.CellCountInRow(2), 4);
    book.ApplyRowFormat(2, bold, true);
    EXPECT_EQ(book.CellCountInRow(2), 3);
    EXPECT_EQ(book.ColFromPositionInRow(2, 2), 4);
    EXPECT_EQ(book.CellFormatIndex(2, 2), bold);
    EXPECT_EQ(book.CellFormatIndex(2, 5), bold);
    EXPECT_EQ(book.ReadCell(2, 2).AsNumber(), 7);
    EXPECT_EQ(book.RowFormat(2), bold);
    // Without the reset flag the cells keep their formats.
    book.ApplyRowFormat(2, italic, false);
    EXPECT_EQ(book.CellFormatIndex(2, 2), bold);
    // No format for a row without a record changes nothing.
    book.ApplyRowFormat(6, -1, true);
    EXPECT_TRUE(book.RowIsEmpty(6));
}

// Both forms answer alike: a cell's position, or where it would stand.
TEST(XlsFileRows, PositionsOfColumnsInARowAreTheSameOnTheActiveAndANamedSheet) {
    TXlsFile book;
    book.CreateEmptyWorkbook(2, TExcelFileFormat::v2003);
    book.SetActiveSheet(2);
    for (int col : {2, 5, 9})
        book.WriteCellNumber(2, col, -1, col);
    book.StoreRowHeight(4, 500); // a row record without cells
    book.WriteCellNumber(6, 1, -1, 1);
    struct Case {
        int Row, Col, Position;
    } const cases[] = {
        {2, 1, 1},  {2, 2, 1},   {2, 4, 2}, {2, 5, 2}, {2, 6, 3}, {2, 8, 3}, {2, 9, 3},
        {2, 10, 4}, {2, 256, 4}, {3, 1, 0}, {4, 1, 1}, {4, 3, 1}, {7, 1, 0}, {300, 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.Row << " col " << c.Col);
        EXPECT_EQ(book.PositionInRowFromCol(c.Row, c.Col), c.Position);
        EXPECT_EQ(book.PositionInRowFromColOnSheet(2, c.Row, c.Col), c.Position);
    }
    // The other way: the column of a position, 0 outside the row's cells, never an error.
    const struct {
        int Row, Position, Col;
    } columns[] = {{2, 0, 0}, {2, 1, 2}, {2, 3, 9}, {2, 4, 0}, {4, 1, 0}, {300, 1, 0}};
    for (const auto &c : columns) {
        EXPECT_EQ(book.ColFromPositionInRow(c.Row, c.Position), c.Col) << c.Row << " " << c.Position;
        EXPECT_EQ(book.ColFromPositionInRowOnSheet(2, c.Row, c.Position), c.Col) << c.Row << " " << c.Position;
    }
    EXPECT_EQ(book.CellCountInRow(2), 3);
    EXPECT_EQ(book.CellCountInRow(4), 0);
    EXPECT_EQ(book.CellCountInRowOnSheet(2, 300), 0);
    EXPECT_EQ(AdapterErrorOf([&] { book.CellCountInRowOnSheet(3, 2); }), 34);
    EXPECT_EQ(CoreErrorOf([&] { book.ColFromPositionInRow(0, 1); }), 3);
    book.SetActiveSheet(1);
    EXPECT_EQ(book.PositionInRowFromColOnSheet(2, 2, 6), 3);
    EXPECT_EQ(book.PositionInRowFromCol(2, 6), 0);
}

TEST(XlsFileRows, UsedColumnsCountFormattedColumnsOnlyWhenAsked) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    book.WriteCellText(4, 3, -1, u"last cell");
    EXPECT_EQ(book.ColCountOnSheet(1, false), 3);
    EXPECT_EQ(book.ColCountOnSheet(1, true), 3);
    book.ApplyColFormat(6, 0, false);
    EXPECT_EQ(book.ColCountOnSheet(1, false), 3);
    EXPECT_EQ(book.ColCountOnSheet(1, true), 6);
    EXPECT_EQ(book.ColCountCells(), 3);
    EXPECT_EQ(book.ColCount(), 6);
}

TEST(XlsFileRows, TheDefaultRow) {
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    EXPECT_TRUE(book.DefaultRowHeightAutomatic());
    EXPECT_FALSE(book.DefaultRowHidden());
    book.SetDefaultRowHeight(400);
    EXPECT_EQ(book.EffectiveDefaultRowHeight(false), 400);
    book.SetDefaultRowHeightAutomatic(false);
    EXPECT_FALSE(book.DefaultRowHeightAutomatic());
    EXPECT_EQ(book.EffectiveDefaultRowHeight(true), 400);
    EXPECT_EQ(book.RowHeight(9), 400);
    book.SetDefaultRowHidden(true);
    EXPECT_EQ(book.EffectiveDefaultRowHeight(true), 0);
    book.SetDefaultRowHidden(false);
    book.SetDefaultColWidth(3000);
    EXPECT_EQ(book.DefaultColWidth(), 3000);
    const std::string path = folder.File("defaults.xls");
    book.WriteWorkbookFile(U(path), ffAutomatic);
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, xlrd\n"
                          "s = xlrd.open_workbook(sys.argv[1], formatting_info=True).sheet_by_index(0)\n"
                          "print(s.default_row_height, s.default_row_height_mismatch, s.default_row_hidden)\n",
                          path},
                         &out),
              0)
        << out;
    EXPECT_EQ(out, "400 1 0\n");
    TXlsFile again(U(path));
    EXPECT_EQ(again.DefaultColWidth(), 3000);
    EXPECT_FALSE(again.DefaultRowHeightAutomatic());
}

TEST(XlsFileRows, ObjectsThatKeepTheirPlaceFollowNewSizes) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    TSheet &sheet = book.Workbook().Sheets().Item(0);
    sheet.AddPicture({}, 3, TClientAnchor::Create(atMoveAndResize, 4, 0, 2, 0, 6, 0, 3, 0), u"moves");
    sheet.AddPicture({}, 3, TClientAnchor::Create(atDontMoveDontResize, 4, 0, 2, 0, 6, 0, 3, 0), u"stays");
    const TClientAnchor moving = SheetObjectAnchor(sheet, 0);
    // Row 1 and column A grow: the fixed picture now starts in an earlier row and column.
    book.StoreRowHeight(1, 255 * 3);
    book.StoreColWidth(1, book.ColWidth(1) * 2);
    EXPECT_EQ(SheetObjectAnchor(sheet, 0).Row1, moving.Row1);
    const TClientAnchor fixed = SheetObjectAnchor(sheet, 1);
    EXPECT_EQ(fixed.Row1, 2);
    EXPECT_EQ(fixed.Col1, 1);
    EXPECT_EQ(fixed.Row2 - fixed.Row1, 2);
    // Hidden again as it was: back in place.
    book.StoreRowHeight(1, 255);
    book.StoreColWidth(1, book.ColWidth(1) / 2);
    EXPECT_EQ(SheetObjectAnchor(sheet, 1).Row1, 4);
    EXPECT_EQ(SheetObjectAnchor(sheet, 1).Col1, 2);
}

// The rendering code sets widths while it lays a sheet out: the objects must not move under it.
TEST(XlsFileRows, TheUncheckedWidthLeavesTheObjectsWhereTheyAre) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    TSheet &sheet = book.Workbook().Sheets().Item(0);
    sheet.AddPicture({}, 3, TClientAnchor::Create(atDontMoveDontResize, 4, 0, 2, 0, 6, 0, 3, 0), u"stays");
    const int width = book.ColWidth(1);
    book.SetColumnWidthUnchecked(1, width * 2);
    EXPECT_EQ(book.ColWidth(1), width * 2);
    EXPECT_EQ(SheetObjectAnchor(sheet, 0).Col1, 2) << "not placed again";
    book.StoreColWidth(1, width * 3);
    EXPECT_EQ(SheetObjectAnchor(sheet, 0).Col1, 0) << "the checked setter places it again, in column A now";
    EXPECT_EQ(CoreErrorOf([&] { book.StoreColWidth(0, width); }), 4);
}

TEST(XlsFileRows, AnAutomaticHeightClearsTheCustomBitAndMakesNoRecord) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    book.StoreRowHeight(3, 600);
    struct Case {
        int Row;
        bool Automatic;
        int Options;    // RowHeightOptions afterwards: 1 automatic
        bool HasRecord; // afterwards
    };
    const Case cases[] = {
        {5, true, 1, false}, // a row without a record stays without one
        {5, false, 0, true}, // a fixed height needs one
        {5, true, 1, true},
        {3, true, 1, true},
        {3, false, 0, true},
    };
    for (const Case &c : cases) {
        book.SetRowHeightAutomatic(c.Row, c.Automatic);
        EXPECT_EQ(book.RowHeightOptions(c.Row), c.Options) << c.Row << " " << c.Automatic;
        EXPECT_EQ(!book.RowIsEmpty(c.Row), c.HasRecord) << c.Row << " " << c.Automatic;
    }
    EXPECT_EQ(book.RowHeight(3), 600) << "the height stays";
    // A hidden row keeps its height unless asked for what it shows.
    book.StoreRowHidden(3, true);
    const struct {
        int Row;
        bool HiddenAsZero;
        int Height;
    } heights[] = {{3, false, 600}, {3, true, 0}, {4, true, book.RowHeight(4)}, {4, false, book.RowHeight(4)}};
    for (const auto &h : heights)
        EXPECT_EQ(book.RowHeightOnSheet(1, h.Row, h.HiddenAsZero), h.Height) << h.Row << " " << h.HiddenAsZero;
    EXPECT_EQ(book.RowHeight(4), book.EffectiveDefaultRowHeight(false)) << "a row without a record";
    EXPECT_EQ(AdapterErrorOf([&] { book.RowHeightOnSheet(2, 3, true); }), 34);
    EXPECT_EQ(CoreErrorOf([&] { book.SetRowHeightAutomatic(0, true); }), 3);
    EXPECT_EQ(CoreErrorOf([&] { book.SetRowHeightAutomatic(ActiveMaxRowCount() + 1, false); }), 3);
    book.SetRowHeightAutomatic(ActiveMaxRowCount(), false);
    EXPECT_EQ(book.RowHeightOptions(ActiveMaxRowCount()), 0);
    TXlsFile none;
    EXPECT_EQ(CoreErrorOf([&] { none.SetRowHeightAutomatic(1, true); }), 2);
}

// A column's width on a named sheet: what it shows when asked (0 while hidden), else what it keeps.
TEST(XlsFileRows, AColumnsWidthOnASheetIsZeroWhileHiddenOnlyWhenAsked) {
    TXlsFile book;
    book.CreateEmptyWorkbook(2, TExcelFileFormat::v2003);
    book.SetActiveSheet(2);
    book.StoreColWidth(2, 3000);
    book.StoreColHidden(2, true);
    book.StoreColWidth(ActiveMaxColCount(), 4000);
    book.StoreColHidden(ActiveMaxColCount(), true);
    book.StoreColHidden(5, true); // hidden at the default width
    book.SetActiveSheet(1);
    const int standard = book.DefaultColWidth();
    const struct {
        int Sheet, Col;
        bool HiddenAsZero;
        int Width;
    } cases[] = {
        {2, 2, false, 3000},
        {2, 2, true, 0},
        {2, 5, false, standard},
        {2, 5, true, 0},
        {2, 3, true, standard}, // shown, without an entry
        {2, 1, true, standard},
        {2, ActiveMaxColCount(), false, 4000},
        {2, ActiveMaxColCount(), true, 0},
        {1, 2, true, standard}, // the active sheet has none of them
    };
    for (const auto &c : cases) {
        EXPECT_EQ(book.ColWidthOnSheet(c.Sheet, c.Col, c.HiddenAsZero), c.Width)
            << c.Sheet << " " << c.Col << " " << c.HiddenAsZero;
        EXPECT_EQ(book.ColWidthOnSheet(c.Sheet, c.Col, false), book.ColWidthOnSheet(c.Sheet, c.Col));
    }
    EXPECT_EQ(book.ColumnWidth(2, 2), 0) << "as the CELL function reads it";
    for (const int sheet : {0, 3})
        EXPECT_EQ(AdapterErrorOf([&] { book.ColWidthOnSheet(sheet, 1, true); }), 34) << sheet;
    for (const int col : {0, ActiveMaxColCount() + 1})
        EXPECT_EQ(CoreErrorOf([&] { book.ColWidthOnSheet(2, col, true); }), 4) << col;
}

// Part of a format laid over a row's (column's) own: the row takes the result, and its stored cells
// take the same parts over theirs, without cells made where there were none.
TEST(XlsFileRows, PartOfAFormatGoesOverTheRowsAndColumnsOwn) {
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    const int italic = NewFormat(book, [](TZvFormat &f) { f.Font.Style |= 2; });
    const int large = NewFormat(book, [](TZvFormat &f) { f.Font.Size20 = 480; });
    book.ApplyRowFormat(2, italic, false);
    book.WriteCellText(2, 3, large, u"big");
    book.WriteCellText(2, 5, -1, u"plain");
    book.WriteCellText(6, 4, large, u"also big");
    TZvFormat boldSmall = book.FormatAt(0);
    boldSmall.Font.Style |= 1;
    boldSmall.Font.Size20 = 160;
    TZvApplyFormat bold;
    bold.Font.StyleMask = 1;

    book.ApplyRowFormat(2, boldSmall, true, bold);
    const TZvFormat row = book.FormatAt(book.RowFormat(2));
    EXPECT_EQ(row.Font.Style & 3, 3) << "bold over the row's italic";
    EXPECT_EQ(book.FormatAt(book.CellFormatIndex(2, 3)).Font.Size20, 480) << "the size is not in the mask";
    EXPECT_EQ(book.FormatAt(book.CellFormatIndex(2, 3)).Font.Style & 1, 1);
    EXPECT_EQ(book.FormatAt(book.CellFormatIndex(2, 5)).Font.Style & 1, 1);
    EXPECT_EQ(book.CellCountInRow(2), 2);
    // Without applyToCells only the row changes.
    book.ApplyRowFormat(6, boldSmall, false, bold);
    EXPECT_EQ(book.FormatAt(book.RowFormat(6)).Font.Style & 1, 1);
    EXPECT_EQ(book.FormatAt(book.CellFormatIndex(6, 4)).Font.Style & 1, 0);

    book.ApplyColumnFormat(4, boldSmall, true, bold);
    EXPECT_EQ(book.FormatAt(book.ColFormat(4)).Font.Style & 1, 1);
    EXPECT_EQ(book.FormatAt(book.CellFormatIndex(6, 4)).Font.Style & 1, 1);
    EXPECT_EQ(book.FormatAt(book.CellFormatIndex(6, 4)).Font.Size20, 480);
    EXPECT_EQ(book.CellFormatIndex(2, 4), -1) << "no cell made";
    book.ApplyColumnFormat(7, boldSmall, false, bold);
    EXPECT_EQ(book.FormatAt(book.ColFormat(7)).Font.Style & 1, 1);
    EXPECT_EQ(CoreErrorOf([&] { book.ApplyRowFormat(0, boldSmall, true, bold); }), 3);
    EXPECT_EQ(CoreErrorOf([&] { book.ApplyColumnFormat(0, boldSmall, true, bold); }), 4);

    const std::string path = folder.File("masked.xls");
    book.WriteWorkbookFile(U(path), ffAutomatic);
    const auto lines = XlrdLines(path);
    EXPECT_EQ(lines.at("row 2").substr(lines.at("row 2").rfind(' ') + 1), "700");
    EXPECT_EQ(lines.at("row 6").substr(lines.at("row 6").rfind(' ') + 1), "700");
}

// LibreOffice's optimal sizes of the file: "row N" in twips and "col N" in pixels.
std::map<std::string, double> LibreOfficeAutofit(const TTempFolder &folder, const std::string &path,
                                                 const std::string &rows, const std::string &cols) {
    std::string out;
    EXPECT_EQ(
        RunProgram({"/usr/bin/python3", KV_TEST_DATA "/lo_autofit.py", path, folder.File("profile"), rows, cols}, &out),
        0)
        << out;
    std::map<std::string, double> sizes;
    std::istringstream in(out);
    for (std::string kind; in >> kind;) {
        int n;
        double mm100;
        in >> n >> mm100;
        sizes[kind + " " + std::to_string(n)] = kind == "row" ? mm100 * 1440 / 2540 : mm100 * 96 / 2540;
    }
    return sizes;
}

class XlsFileAutofit : public ::testing::Test {
protected:
    void SetUp() override {
            Book.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
        Wrap = NewFormat(Book, [](TZvFormat &f) { f.WrapText = true; });
        Large = NewFormat(Book, [](TZvFormat &f) { f.Font.Size20 = 480; });
        Book.StoreColWidth(1, 12 * 256);
        Book.WriteCellText(1, 1, -1, u"Pump station");
        Book.WriteCellText(2, 1, Wrap, u"The feed pump of the north tank runs on the night tariff only");
        Book.WriteCellText(3, 1, Large, u"Big");
        Book.WriteCellText(4, 1, Wrap, u"one\ntwo\nthree");
        Book.WriteCellNumber(1, 2, -1, 1234567.891);
        Book.WriteCellText(2, 2, -1, u"a fairly long label in column B");
        Book.WriteCellText(3, 2, -1, u"x");
        Book.WriteCellText(1, 3, Large, u"Header");
        Book.WriteCellValue(5, 3, -1, TCellValue::FromFormula(TFormula::Create(u"=\"result \"&B1")));
    }
    TXlsFile Book;
    int Wrap = 0, Large = 0;
};

TEST_F(XlsFileAutofit, RowsAndColumnsComeCloseToLibreOfficesOwnAutofit) {
    TTempFolder folder;
    const std::string before = folder.File("before.xls");
    Book.WriteWorkbookFile(U(before), ffAutomatic);
    const auto lo = LibreOfficeAutofit(folder, before, "1,2,3,4,5", "2,3");

    Book.AutofitRowHeights(1, 5, false, false, 1.0, 0, 0, 0);
    Book.AutofitColWidths(2, 3, false, 1.0, 0, 0, 0, -1);
    auto theirs = [&](int row) { return lo.at("row " + std::to_string(row)); };
    // Rows of one line: the same heights. Rows 1 and 3 hold 24-point text, row 5 a formula's text.
    for (int row : {1, 3, 5})
        EXPECT_NEAR(Book.RowHeight(row), theirs(row), std::max(60.0, theirs(row) * 0.15)) << "row " << row;
    for (int row = 1; row <= 5; ++row)
        EXPECT_TRUE(Book.RowCustomHeightFlag(row, true)) << "row " << row;
    // Wrapped rows: the lines break where LibreOffice breaks them (its line height for the font
    // that stands in for Arial is its own, so the ratio of the six-line to the three-line row is
    // compared).
    EXPECT_NEAR(double(Book.RowHeight(2)) / Book.RowHeight(4), theirs(2) / theirs(4), 0.15);
    EXPECT_GT(Book.RowHeight(4), 5 * Book.RowHeight(5) / 2);
    EXPECT_GT(Book.RowHeight(2), 5 * Book.RowHeight(5));
    EXPECT_GT(Book.RowHeight(3), Book.RowHeight(5) + 200);
    for (int col = 2; col <= 3; ++col) {
        const double theirs = lo.at("col " + std::to_string(col)), ours = ColWidthPx(Book, col);
        EXPECT_NEAR(ours, theirs, std::max(8.0, theirs * 0.15)) << "column " << col;
    }

    const std::string after = folder.File("after.xls");
    Book.WriteWorkbookFile(U(after), ffAutomatic);
    const auto lines = XlrdLines(after);
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(lines.at("row " + std::to_string(row)).substr(0, lines.at("row " + std::to_string(row)).find(' ')),
                  std::to_string(Book.RowHeight(row)));
    EXPECT_EQ(lines.at("col 2"), std::to_string(Book.ColWidth(2)));
    EXPECT_EQ(lines.at("col 3"), std::to_string(Book.ColWidth(3)));
}

// A wider cell margin narrows the room for wrapped text and adds twice the margin to each row.
TEST_F(XlsFileAutofit, TheCellMarginWidensWhatARowNeeds) {
    EXPECT_EQ(Book.GetCellMargin(), 1.0);
    EXPECT_EQ(Book.GetRenderFactor2(), 0.0);
    EXPECT_EQ(Book.GetRenderFactor3(), 0.0);
    EXPECT_EQ(Book.GetRenderFactor4(), 1.0);
    EXPECT_EQ(Book.GetRenderOption(), 0);
    Book.SetRenderFactor2(0.5);
    Book.SetRenderFactor3(-2);
    Book.SetRenderFactor4(3);
    Book.SetRenderOption(7);
    EXPECT_EQ(Book.GetRenderFactor2(), 0.5);
    EXPECT_EQ(Book.GetRenderFactor3(), -2);
    EXPECT_EQ(Book.GetRenderFactor4(), 3);
    EXPECT_EQ(Book.GetRenderOption(), 7);

    const TRichString line{u"Pump", {}};
    const TRichString words{u"The feed pump of the north tank runs on the night tariff only", {}};
    const int oneLine = Book.MeasureRowHeights(line, Wrap, 12 * 256);
    const int wrapped = Book.MeasureRowHeights(words, Wrap, 12 * 256);
    Book.SetCellMargin(10.5);
    EXPECT_EQ(Book.GetCellMargin(), 10.5);
    // Twice 9.5 hundredths of an inch more: 1368 / 100 points, 273.6 twips.
    EXPECT_NEAR(Book.MeasureRowHeights(line, Wrap, 12 * 256) - oneLine, 273.6, 15);
    EXPECT_GT(Book.MeasureRowHeights(words, Wrap, 12 * 256) - wrapped, 273.6 + 15) << "fewer words fit a line";
    Book.AutofitRowHeights(1, 1, true, false, 1.0, 0, 0, 0);
    const int roomy = Book.RowHeight(1);
    Book.SetCellMargin(1.0);
    Book.AutofitRowHeights(1, 1, true, false, 1.0, 0, 0, 0);
    EXPECT_NEAR(roomy - Book.RowHeight(1), 273.6, 15);
}

// Columns fitted over a span of rows: the cells outside it do not count, down to a span of the first
// row alone; a merged cell's need goes to the column the mode picks.
TEST_F(XlsFileAutofit, ColumnsFitTheRowsAskedForAndMergedCellsGrowTheColumnPicked) {
    const auto fit = [&](int firstRow, int lastRow) {
        Book.AutofitColumns(2, 2, firstRow, lastRow, false, 1.0, 0, 0, 0, 0);
        return Book.ColWidth(2);
    };
    const int all = fit(1, 5), label = fit(2, 2), number = fit(1, 1), letter = fit(3, 3);
    EXPECT_EQ(label, all);
    EXPECT_LT(number, label);
    EXPECT_LT(letter, number);
    EXPECT_EQ(fit(3, 5), letter);
    // Strings left out: only the number counts.
    Book.AutofitColumns(2, 2, 1, 5, true, 1.0, 0, 0, 0, 0);
    EXPECT_EQ(Book.ColWidth(2), number);
    Book.AutofitColumns(2, 2, 1, 5, false, 1.0, 256, 0, 3000, 0);
    EXPECT_EQ(Book.ColWidth(2), 3000);

    Book.WriteCellText(7, 4, -1, u"a merged label much wider than both of its columns");
    Book.MergeCells(7, 4, 7, 5);
    struct Case {
        int mode;
        int grownCol;
    };
    for (const Case &c : {Case{0, 0}, Case{1, 5}, Case{6, 4}}) {
        Book.StoreColWidthRange(4, 5, 4 * 256);
        Book.AutofitColumns(4, 5, 7, 7, false, 1.0, 0, 0, 0, c.mode);
        for (int col = 4; col <= 5; ++col)
            if (col == c.grownCol)
                EXPECT_GT(Book.ColWidth(col), 20 * 256) << c.mode;
            else
                EXPECT_EQ(Book.ColWidth(col), 4 * 256) << c.mode << " column " << col;
    }
    EXPECT_EQ(CoreErrorOf([&] { Book.AutofitColumns(2, 2, 1, 0, false, 1.0, 0, 0, 0, 0); }), 3);
    EXPECT_EQ(CoreErrorOf([&] { Book.AutofitColumns(0, 2, 1, 5, false, 1.0, 0, 0, 0, 0); }), 4);
}

TEST_F(XlsFileAutofit, CustomHeightsStayUnlessIncludedAndAutomaticRowsCanStaySo) {
    Book.StoreRowHeight(2, 300);
    Book.AutofitRowHeights(1, 4, false, true, 1.0, 0, 0, 0);
    EXPECT_EQ(Book.RowHeight(2), 300);
    EXPECT_EQ(Book.RowHeightOptions(4), 1) << "kept automatic";
    const int fitted = Book.RowHeight(4);
    Book.AutofitRowHeights(1, 4, true, false, 1.0, 0, 0, 0);
    EXPECT_GT(Book.RowHeight(2), 300);
    EXPECT_EQ(Book.RowHeight(4), fitted);
    // Adjustment, added height and the limits.
    Book.AutofitRowHeights(4, 4, true, false, 1.5, 0, 0, 0);
    EXPECT_NEAR(Book.RowHeight(4), fitted * 1.5, 1);
    Book.AutofitRowHeights(4, 4, true, false, 1.0, 100, 0, 0);
    EXPECT_EQ(Book.RowHeight(4), fitted + 100);
    Book.AutofitRowHeights(4, 4, true, false, 1.0, 0, 0, 400);
    EXPECT_EQ(Book.RowHeight(4), 400);
    Book.AutofitRowHeights(1, 1, true, false, 1.0, 0, 2000, 0);
    EXPECT_EQ(Book.RowHeight(1), 2000);
    EXPECT_EQ(CoreErrorOf([&] { Book.AutofitRowHeights(0, 4, true, false, 1.0, 0, 0, 0); }), 3);
    EXPECT_EQ(AdapterErrorOf([&] { Book.AutofitRowHeights(1, 4, true, false, 1.0, 0, 0, 0, 2, 1); }), 34);
}

TEST_F(XlsFileAutofit, MarkedRowsAndColumnsAloneAreFitted) {
    Book.SetRowAutofitMark(2, true);
    Book.SetColAutofitMark(2, true);
    EXPECT_TRUE(Book.RowHasAutofitMark(2));
    EXPECT_FALSE(Book.RowHasAutofitMark(4));
    EXPECT_TRUE(Book.ColAutofitMark(2));
    EXPECT_FALSE(Book.ColAutofitMark(3));
    const int row4 = Book.RowHeight(4), col3 = Book.ColWidth(3);
    Book.AutofitMarkedRowsAndCols(true, true, false, 1.0, 0, 1);
    EXPECT_GT(Book.RowHeight(2), 3 * 255);
    EXPECT_EQ(Book.RowHeight(4), row4);
    EXPECT_GT(Book.ColWidth(2), 20 * 256);
    EXPECT_EQ(Book.ColWidth(3), col3);
    Book.SetRowAutofitMark(2, false);
    EXPECT_FALSE(Book.RowHasAutofitMark(2));
}

// A mark keeps its own limits and added size; a merged mark is fitted only through its range.
TEST_F(XlsFileAutofit, MarksKeepTheirOwnLimits) {
    Book.MarkRowForAutofit(2, true, false, 0, 400, 0, 0);
    Book.MarkRowForAutofit(4, true, false, 0, 0, 100, 0);
    Book.MarkColForAutofit(2, true, false, 0, 10 * 256, 0, 0);
    Book.MarkRowForAutofit(3, true, true, 0, 0, 0, 0);
    EXPECT_TRUE(Book.RowHasAutofitMark(2));
    const int row3 = Book.RowHeight(3);
    Book.AutofitMarkedRowsAndCols(true, true, false, 1.0, 0, 1);
    EXPECT_EQ(Book.RowHeight(2), 400); // its text needs more
    EXPECT_EQ(Book.ColWidth(2), 10 * 256);
    TXlsFile plain;
    plain.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    plain.WriteCellText(4, 1, NewFormat(plain, [](TZvFormat &f) { f.WrapText = true; }), u"one\ntwo\nthree");
    plain.AutofitRowHeights(4, 4, true, false, 1.0, 0, 0, 0);
    EXPECT_EQ(Book.RowHeight(4), plain.RowHeight(4) + 100);
    EXPECT_EQ(Book.RowHeight(3), row3); // merged only: no range, so nothing to fit
}

// Row 1 holds normal text in column A and 24-point text in column C: the columns measured decide.
TEST_F(XlsFileAutofit, RowsFitTheCellsOfTheirColumnSpanAlone) {
    TXlsFile wide;
    wide.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    wide.WriteCellText(1, 1, -1, u"Pump station");
    wide.AutofitRowHeights(1, 1, true, false, 1.0, 0, 0, 0);
    const int plain = wide.RowHeight(1);
    struct TRow {
        int FirstCol, LastCol;
        bool Large;
    } rows[] = {{1, 2, false}, {1, 3, true}, {3, 3, true}, {2, 2, false}, {1, 0, true}, {2, -5, true}};
    for (const TRow &r : rows) {
        Book.StoreRowHeight(1, 100);
        Book.AutofitRows(1, 1, r.FirstCol, r.LastCol, true, false, 1.0, 0, 0, 0, 1);
        if (r.Large)
            EXPECT_GT(Book.RowHeight(1), plain + 100) << r.FirstCol << ".." << r.LastCol;
        else
            EXPECT_LE(Book.RowHeight(1), plain) << r.FirstCol << ".." << r.LastCol;
    }
    // Custom heights stay unless included.
    Book.StoreRowHeight(1, 100);
    Book.AutofitRows(1, 1, 1, 3, false, false, 1.0, 0, 0, 0, 1);
    EXPECT_EQ(Book.RowHeight(1), 100);
    EXPECT_EQ(CoreErrorOf([&] { Book.AutofitRows(0, 1, 1, 3, true, false, 1.0, 0, 0, 0, 1); }), 3);
    EXPECT_EQ(CoreErrorOf([&] { Book.AutofitRows(1, 1, 0, 3, true, false, 1.0, 0, 0, 0, 1); }), 4);
}

// Settings belong to a row record: marking a row without one leaves the row without a record.
TEST_F(XlsFileAutofit, MarkingARowWithoutRecordKeepsNoRecord) {
    ASSERT_TRUE(Book.RowIsEmpty(20));
    Book.MarkRowForAutofit(20, true, false, 0, 400, 0, 0);
    EXPECT_TRUE(Book.RowIsEmpty(20));
    EXPECT_FALSE(Book.RowHasAutofitMark(20));
    Book.MarkRowForAutofit(2, true, false, 0, 400, 0, 0);
    EXPECT_TRUE(Book.RowHasAutofitMark(2));
}

TEST_F(XlsFileAutofit, EverySheetsRowsAndTheHeightATextNeeds) {
    Book.InsertSheetCopies(0, 2, 1);
    Book.SetActiveSheet(2);
    Book.WriteCellText(1, 1, Large, u"second");
    Book.SetActiveSheet(1);
    Book.AutofitAllSheets(false, 1.0);
    EXPECT_EQ(Book.ActiveSheet(), 1);
    EXPECT_GT(Book.RowHeight(3), 400);
    const int second = Book.RowHeightOnSheet(2, 1);
    EXPECT_GT(second, 400);
    // The settings reach every sheet: a height set by hand stays unless included, the limits and
    // the added height apply, and rows can stay automatic.
    Book.SetActiveSheet(2);
    Book.StoreRowHeight(1, 200);
    // A shape that keeps its size follows the rows of its own sheet, not of the active one.
    Book.AddAutoShapeSimple(1, TClientAnchor::Create(atMoveDontResize, 1, 0, 2, 0, 2, 0, 3, 0), u"Badge");
    const TClientAnchor placed = SheetObjectAnchor(Book.Workbook().Sheets().Item(1), 0);
    Book.SetActiveSheet(1);
    Book.AutofitWorkbookRows(false, false, 1.0, 0, 0, 0, 1);
    EXPECT_EQ(Book.RowHeightOnSheet(2, 1), 200);
    Book.AutofitWorkbookRows(true, false, 1.0, 50, 0, 0, 1);
    EXPECT_EQ(Book.RowHeightOnSheet(2, 1), second + 50);
    EXPECT_FALSE(SheetObjectAnchor(Book.Workbook().Sheets().Item(1), 0).Equals(placed));
    Book.AutofitWorkbookRows(true, true, 1.0, 0, 0, 300, 1);
    EXPECT_EQ(Book.RowHeightOnSheet(2, 1), 300);
    EXPECT_EQ(Book.RowHeight(3), 300);
    Book.AutofitWorkbookRows(true, true, 1.0, 0, 2000, 0, 1);
    EXPECT_EQ(Book.RowHeightOnSheet(2, 1), 2000);
    EXPECT_EQ(Book.ActiveSheet(), 1);

    const TRichString lines = TRichString::Create(u"one\ntwo\nthree");
    const int one = Book.MeasureRowHeights(TRichString::Create(u"one"), Wrap, 12 * 256);
    // Three lines of the font and the cell's two-pixel padding once.
    EXPECT_NEAR(Book.MeasureRowHeights(lines, Wrap, 12 * 256), 3 * (one - 2 * 15) + 2 * 15, 2 * 15);
    const TRichString text = TRichString::Create(u"The feed pump of the north tank runs on the night tariff only");
    EXPECT_GT(Book.MeasureRowHeights(text, Wrap, 8 * 256), Book.MeasureRowHeights(text, Wrap, 40 * 256));
    EXPECT_EQ(Book.MeasureRowHeights(text, 0, 8 * 256), one) << "text that does not wrap keeps one line";
    TZvFont big = Book.FormatAt(0).Font;
    big.Size20 = 480;
    const TRichString mixed = TRichString::CreateWithRuns(u"small BIG", {TRTFRun::Create(6, big)});
    EXPECT_GT(Book.MeasureRowHeights(mixed, 0, 0), one + 200);
}

// The anchor a text needs keeps its top-left corner and its width and reaches as far down as the
// text's height in that width; a narrower anchor wraps into more lines and reaches further.
TEST_F(XlsFileAutofit, AnAnchorGrowsDownToTheHeightItsTextNeeds) {
    const TRichString text = TRichString::Create(u"The feed pump of the north tank runs on the night tariff only");
    const TClientAnchor wide = TClientAnchor::Create(atMoveAndResize, 2, 40, 2, 100, 3, 0, 4, 512);
    const TClientAnchor fitted = Book.MeasureRichText(text, wide, Wrap);
    EXPECT_EQ(fitted.Row1, 2);
    EXPECT_EQ(fitted.Dy1(), 40);
    EXPECT_EQ(fitted.Col1, 2);
    EXPECT_EQ(fitted.Dx1(), 100);
    EXPECT_EQ(fitted.Col2, 4);
    EXPECT_EQ(fitted.Dx2(), 512);
    double heightPx = 0, widthPx = 0;
    wide.PixelSize(Book, heightPx, widthPx);
    const int need = Book.MeasureRowHeights(text, Wrap, static_cast<int>(std::lround(widthPx * 256 / CharWidth(Book, false))));
    // As high as the text, to within a pixel (15 twips): the offsets count whole pixels.
    EXPECT_GE(fitted.HeightTwips(Book), need);
    EXPECT_LE(fitted.HeightTwips(Book), need + 15);
    const TClientAnchor narrow = TClientAnchor::Create(atMoveAndResize, 2, 40, 2, 100, 3, 0, 2, 900);
    EXPECT_GT(Book.MeasureRichText(text, narrow, Wrap).HeightTwips(Book), fitted.HeightTwips(Book) + 200);
    EXPECT_TRUE(Book.MeasureRichText(text, TClientAnchor::Null(), Wrap).IsNull());
}

} // namespace
} // namespace sheet
