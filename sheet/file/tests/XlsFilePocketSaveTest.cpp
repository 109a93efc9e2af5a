// Pocket Excel saves read back through the suite's own Pocket Excel reader (no Debian program reads
// the format): values at their limits, formulas with the tokens the format holds and the results of
// those it does not, the edges of the Pocket Excel grid, several sheets, cell formats, columns, rows,
// windows and names; the bytes of a small file against the record layouts; a damaged file refused.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/model/values/Formula.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

std::string Number(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

std::string Describe(const TCellValue &value);

std::string Describe(const TSingleFormulaValue &value) {
    return Describe(SingleFormulaValueToCellValue(value));
}

// A value as "kind:content", formulas with their text and cached result.
std::string Describe(const TCellValue &value) {
    if (value.IsNumber())
        return "n:" + Number(value.AsNumber());
    if (value.IsString())
        return "s:" + Utf16ToUtf8(value.AsText());
    if (value.IsBoolean())
        return value.AsBoolean() ? "b:TRUE" : "b:FALSE";
    if (value.IsError())
        return "e:" + std::to_string(value.AsError());
    if (value.IsFormula()) {
        const TFormula formula = value.AsFormula();
        return "f:" + Utf16ToUtf8(formula.Text) + "=" + Describe(formula.Value);
    }
    return value.IsEmpty() ? "empty" : "other";
}

TBytes SavePocket(TXlsFile &book) {
    TMemoryStream stream;
    book.WriteWorkbookStream(stream, ffPxl);
    return StreamToBytes(stream);
}

void OpenPocket(TXlsFile &book, const TBytes &bytes) {
    TMemoryStream stream(bytes);
    book.ReadWorkbookStream(stream, ffAutomatic, u'\t', 1, 1, nullptr);
    ASSERT_EQ(book.LoadedFileFormat(), ffPxl);
}

TCellValue Formula(const std::u16string &text) {
    return TCellValue::FromFormula(TFormula::Create(text));
}

struct TValueCase {
    const char *Name;
    int Sheet, Row, Col;
    TCellValue Value;
    std::string Expected; // as Describe gives it after the round trip; empty: as before the save
};

// Each value on its own cell, read back through our reader: numbers at their limits, texts at the
// length Pocket Excel holds and one past it, Booleans and errors, formulas whose tokens the format
// holds and those that go as their result, the last row and column of the Pocket Excel grid and one
// past them, on three sheets.
TEST(XlsFilePocketSave, ValuesReadBackThroughTheReader) {
    const std::u16string text255(255, u'x'), text256 = std::u16string(255, u'y') + u"z";
    const std::vector<TValueCase> cases = {
        {"zero", 1, 1, 1, TCellValue::FromNumber(0), "n:0"},
        {"small integer (RK)", 1, 1, 2, TCellValue::FromNumber(7), "n:7"},
        {"fraction", 1, 1, 3, TCellValue::FromNumber(-2.5), "n:-2.5"},
        {"largest double", 1, 1, 4, TCellValue::FromNumber(DBL_MAX), "n:" + Number(DBL_MAX)},
        {"lowest double", 1, 1, 5, TCellValue::FromNumber(-DBL_MAX), "n:" + Number(-DBL_MAX)},
        {"smallest denormal", 1, 1, 6, TCellValue::FromNumber(4.9406564584124654e-324), "n:4.9406564584124654e-324"},
        {"not an RK", 1, 1, 7, TCellValue::FromNumber(0.1), "n:0.10000000000000001"},
        {"empty text", 1, 2, 1, TCellValue::FromText(u""), ""},
        {"text of one character", 1, 2, 2, TCellValue::FromText(u"a"), "s:a"},
        {"text at the Pocket Excel limit", 1, 2, 3, TCellValue::FromText(text255), "s:" + Utf16ToUtf8(text255)},
        {"text one past the limit is cut", 1, 2, 4, TCellValue::FromText(text256),
         "s:" + Utf16ToUtf8(text256.substr(0, 255))},
        {"text beyond Latin-1", 1, 2, 5, TCellValue::FromText(u"温度 \U0001F321"), "s:温度 \U0001F321"},
        {"true", 1, 3, 1, TCellValue::FromBoolean(true), "b:TRUE"},
        {"false", 1, 3, 2, TCellValue::FromBoolean(false), "b:FALSE"},
        {"#DIV/0!", 1, 3, 3, TCellValue::FromError(ErrDiv0), "e:" + std::to_string(ErrDiv0)},
        {"#N/A", 1, 3, 4, TCellValue::FromError(ErrNA), "e:" + std::to_string(ErrNA)},
        {"sum of cells", 1, 4, 1, Formula(u"=A1+B1*2"), "f:=A1+B1*2=n:14"},
        {"function over an area", 1, 4, 2, Formula(u"=SUM(A1:C1)"), "f:=SUM(A1:C1)=n:4.5"},
        {"absolute references", 1, 4, 3, Formula(u"=$B$1-B$1+$B1"), "f:=$B$1-B$1+$B1=n:7"},
        {"if with text results", 1, 4, 4, Formula(u"=IF(B1>5,\"high\",\"low\")"),
         "f:=IF(B1>5,\"high\",\"low\")=s:high"},
        {"choose", 1, 4, 5, Formula(u"=CHOOSE(2,10,20,30)"), "f:=CHOOSE(2,10,20,30)=n:20"},
        {"text joined", 1, 4, 6, Formula(u"=\"温\"&\"度\""), "f:=\"温\"&\"度\"=s:温度"},
        {"Boolean result", 1, 4, 7, Formula(u"=B1>1"), "f:=B1>1=b:TRUE"},
        {"error result", 1, 4, 8, Formula(u"=1/0"), "f:=1/0=e:" + std::to_string(ErrDiv0)},
        {"another sheet", 1, 5, 1, Formula(u"=Second!A1*2"), "f:=Second!A1*2=n:84"},
        {"an area of other sheets", 1, 5, 2, Formula(u"=SUM(Second:Third!A1)"), ""},
        {"the last Pocket Excel row", 1, 5, 3, Formula(u"=A16384+1"), "f:=A16384+1=n:2"},
        {"a row past the Pocket Excel grid goes as its result", 1, 5, 4, Formula(u"=A16385+3"), "n:8"},
        {"an array constant goes as its result", 1, 5, 5, Formula(u"=SUM({1,2,3})"), "n:6"},
        {"a text result of a formula Pocket Excel cannot hold", 1, 5, 6, Formula(u"=A16385&\"x\""), "s:5x"},
        {"last row, first column", 1, 16384, 1, TCellValue::FromNumber(1), "n:1"},
        {"last row and column", 1, 16384, 256, TCellValue::FromText(u"corner"), "s:corner"},
        {"a row past the grid is dropped", 1, 16385, 1, TCellValue::FromNumber(5), "empty"},
        {"a column past the grid is dropped", 1, 1, 257, TCellValue::FromNumber(5), "empty"},
        {"second sheet", 2, 1, 1, TCellValue::FromNumber(42), "n:42"},
        {"third sheet", 3, 1, 1, TCellValue::FromNumber(1), "n:1"},
        {"third sheet text", 3, 2, 2, TCellValue::FromText(u"last"), "s:last"},
    };
    TXlsFile book;
    book.CreateEmptyWorkbook(3, TExcelFileFormat::v2010);
    const std::u16string names[] = {u"First", u"Second", u"Third"};
    for (int sheet = 1; sheet <= 3; ++sheet) {
        book.SetActiveSheet(sheet);
        book.RenameActiveSheet(names[sheet - 1]);
    }
    for (const TValueCase &c : cases) {
        book.SetActiveSheet(c.Sheet);
        book.WriteCellValue(c.Row, c.Col, -1, c.Value);
    }
    book.SetActiveSheet(1);
    const TBytes saved = SavePocket(book);
    TXlsFile again;
    OpenPocket(again, saved);
    ASSERT_EQ(again.SheetCount(), 3);
    for (int sheet = 1; sheet <= 3; ++sheet)
        EXPECT_EQ(again.SheetNameAt(sheet), names[sheet - 1]);
    for (const TValueCase &c : cases) {
        again.SetActiveSheet(c.Sheet);
        book.SetActiveSheet(c.Sheet);
        const std::string expected = c.Expected.empty() ? Describe(book.ReadCell(c.Row, c.Col)) : c.Expected;
        EXPECT_EQ(Describe(again.ReadCell(c.Row, c.Col)), expected) << c.Name;
    }
}

// Saving to a .pxl name chooses the format by itself; what is written opens as Pocket Excel.
TEST(XlsFilePocketSave, APxlNameSavesPocketExcel) {
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    book.WriteCellValue(1, 1, -1, TCellValue::FromNumber(2.5));
    const std::u16string path = Utf8ToUtf16(folder.File("plant.pxl"));
    book.WriteWorkbookFile(path, ffAutomatic);
    TXlsFile again(path);
    EXPECT_EQ(again.LoadedFileFormat(), ffPxl);
    EXPECT_EQ(Describe(again.ReadCell(1, 1)), "n:2.5");
}

struct TFormatCase {
    const char *Name;
    std::function<void(TZvFormat &)> Change;
    std::function<void(const TZvFormat &written, const TZvFormat &read)> Check;
};

// Each cell format on its own cell comes back with what Pocket Excel keeps of it: the number
// format (of the Pocket Excel table or the file's own), font name, size, style and colour,
// alignment and wrapping, a solid fill's colour and which edges have a line.
TEST(XlsFilePocketSave, CellFormatsReadBackWithWhatTheFormatHolds) {
    const auto sameNumberFormat = [](const TZvFormat &w, const TZvFormat &r) { EXPECT_EQ(r.Format, w.Format); };
    const std::vector<TFormatCase> cases = {
        {"General", [](TZvFormat &) {}, sameNumberFormat},
        {"table format 0.00", [](TZvFormat &f) { f.Format = u"0.00"; }, sameNumberFormat},
        {"table date format", [](TZvFormat &f) { f.Format = u"yyyy/m/d"; }, sameNumberFormat},
        {"table text format", [](TZvFormat &f) { f.Format = u"@"; }, sameNumberFormat},
        {"own format", [](TZvFormat &f) { f.Format = u"0.000\" bar\""; }, sameNumberFormat},
        {"second own format", [](TZvFormat &f) { f.Format = u"#,##0.0000"; }, sameNumberFormat},
        {"bold font", [](TZvFormat &f) { f.Font.Style = 1; },
         [](const TZvFormat &, const TZvFormat &r) { EXPECT_EQ(r.Font.Style & 3, 1); }},
        {"italic font of its own name and size",
         [](TZvFormat &f) {
             f.Font.Name = u"Courier New";
             f.Font.Size20 = 280;
             f.Font.Style = 2;
         },
         [](const TZvFormat &, const TZvFormat &r) {
             EXPECT_EQ(r.Font.Name, u"Courier New");
             EXPECT_EQ(r.Font.Size20, 280);
             EXPECT_EQ(r.Font.Style & 3, 2);
         }},
        {"red font", [](TZvFormat &f) { f.Font.Color = ExcelColorFromIndex(3); },
         [](const TZvFormat &w, const TZvFormat &r) { EXPECT_EQ(r.Font.Color, w.Font.Color); }},
        {"centred and wrapped at the top",
         [](TZvFormat &f) {
             f.HAlignment = haCenter;
             f.WrapText = true;
             f.VAlignment = vaTop;
         },
         [](const TZvFormat &, const TZvFormat &r) {
             EXPECT_EQ(r.HAlignment, haCenter);
             EXPECT_TRUE(r.WrapText);
             EXPECT_EQ(r.VAlignment, vaTop);
         }},
        {"vertically centred", [](TZvFormat &f) { f.VAlignment = vaCenter; },
         [](const TZvFormat &, const TZvFormat &r) { EXPECT_EQ(r.VAlignment, vaCenter); }},
        {"yellow solid fill",
         [](TZvFormat &f) {
             f.FillPattern.Pattern = psSolid;
             f.FillPattern.FgColor = ExcelColorFromIndex(6);
         },
         [](const TZvFormat &w, const TZvFormat &r) {
             EXPECT_EQ(r.FillPattern.Pattern, psSolid);
             EXPECT_EQ(r.FillPattern.FgColor, w.FillPattern.FgColor);
         }},
        {"lines on the left and bottom",
         [](TZvFormat &f) {
             f.Borders.Left = TZvOneBorder::Create(bsThin, ExcelColorFromIndex(5));
             f.Borders.Bottom = TZvOneBorder::Create(bsThin, ExcelColorFromIndex(5));
         },
         [](const TZvFormat &w, const TZvFormat &r) {
             EXPECT_NE(r.Borders.Left.Style, bsNone);
             EXPECT_NE(r.Borders.Bottom.Style, bsNone);
             EXPECT_EQ(r.Borders.Top.Style, bsNone);
             EXPECT_EQ(r.Borders.Right.Style, bsNone);
             EXPECT_EQ(r.Borders.Left.Color, w.Borders.Left.Color);
         }},
    };
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    std::vector<TZvFormat> written;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        TZvFormat format = book.FormatAt(0);
        cases[i].Change(format);
        written.push_back(format);
        book.WriteCellValue(static_cast<int>(i) + 1, 1, book.AddFormat(format), TCellValue::FromNumber(1));
    }
    TXlsFile again;
    OpenPocket(again, SavePocket(book));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].Name);
        int xf = -1;
        EXPECT_EQ(Describe(again.ReadCell(static_cast<int>(i) + 1, 1, xf)), "n:1");
        cases[i].Check(written[i], again.FormatAt(xf));
    }
}

// Column widths and hidden columns, row heights, frozen panes, the selection, the active sheet and
// the names Pocket Excel can hold read back.
TEST(XlsFilePocketSave, ColumnsRowsWindowAndNamesReadBack) {
    TXlsFile book;
    book.CreateEmptyWorkbook(2, TExcelFileFormat::v2010);
    book.StoreColWidth(2, 20 * 256);
    book.StoreColWidthRange(4, 6, 5 * 256);
    book.StoreColHidden(8, true);
    book.StoreColWidth(256, 12 * 256);
    book.StoreRowHeight(3, 600);
    book.StoreRowHeight(4, 8190);
    book.WriteCellValue(3, 1, -1, TCellValue::FromNumber(1));
    book.FreezePanes(TCellAddress(3, 2));
    book.SelectCell(5, 4, false);
    book.AddNamedRange(TXlsNamedRange(u"Levels", 1, 1, 1, 10, 2, u"", 0));
    book.AddNamedRange(TXlsNamedRange(u"Local", 2, 2, 2, 2, 2, u"", 0, 2));
    // Past the Pocket Excel grid: the name is left out.
    book.AddNamedRange(TXlsNamedRange(u"Far", 1, 20000, 1, 20000, 1, u"", 0));
    book.SetActiveSheet(2);
    TXlsFile again;
    OpenPocket(again, SavePocket(book));
    EXPECT_EQ(again.ActiveSheet(), 2);
    again.SetActiveSheet(1);
    EXPECT_EQ(again.ColWidth(2), 20 * 256);
    for (int col = 4; col <= 6; ++col)
        EXPECT_EQ(again.ColWidth(col), 5 * 256) << col;
    EXPECT_TRUE(again.ColHidden(8));
    EXPECT_FALSE(again.ColHidden(7));
    EXPECT_EQ(again.ColWidth(256), 12 * 256);
    EXPECT_EQ(again.RowHeight(3), 600);
    EXPECT_EQ(again.RowHeight(4), 8190);
    const TCellAddress frozen = again.FrozenPanesCell();
    EXPECT_EQ(frozen.Row, 3);
    EXPECT_EQ(frozen.Col, 2);
    const std::vector<TXlsCellRange> selected = again.SelectedRanges();
    ASSERT_FALSE(selected.empty());
    ASSERT_EQ(again.NamedRangeCount(), 2);
    const TXlsNamedRange levels = again.NamedRangeAt(1), local = again.NamedRangeAt(2);
    EXPECT_EQ(levels.Name, u"Levels");
    EXPECT_EQ(levels.NameSheetIndex, 0);
    EXPECT_EQ(levels.Bottom, 10);
    EXPECT_EQ(levels.Right, 2);
    EXPECT_EQ(local.Name, u"Local");
    EXPECT_EQ(local.NameSheetIndex, 2);
}

// What follows a record id: the fixed part (the second file version) and the strings or tokens
// after it, whose count lies in the fixed part (a width of 0: none).
struct TPocketLayout {
    int Id;
    std::size_t Fixed;
    std::size_t CountAt = 0, CountWidth = 0, Unit = 0;
    std::size_t SecondCountAt = 0, SecondCountWidth = 0, SecondUnit = 0;
};

const TPocketLayout PocketLayouts[] = {
    {1, 5},
    {3, 13},
    {4, 7, 5, 2, 2},
    {5, 7},
    {6, 16, 14, 2, 1},
    {7, 2, 0, 2, 2},
    {8, 8},
    {9, 4},
    {10, 0},
    {24, 7, 2, 1, 2, 3, 2, 1},
    {29, 9},
    {30, 1, 0, 1, 2},
    {37, 4},
    {49, 15, 14, 1, 2},
    {61, 4},
    {62, 5},
    {65, 9},
    {85, 6},
    {125, 9},
    {133, 2, 1, 1, 2},
    {224, 22},
};

// An openpyxl workbook with a chart sheet between two worksheets: the file leaves the chart sheet
// out, and what points at the sheet after it (formulas, a name local to it, the active sheet)
// points at that sheet in the file.
TEST(XlsFilePocketSave, SheetsAfterALeftOutChartSheetKeepWhatPointsAtThem) {
    TTempFolder folder;
    const std::string xlsx = folder.File("charted.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, openpyxl\n"
                          "from openpyxl.chart import BarChart, Reference\n"
                          "from openpyxl.workbook.defined_name import DefinedName\n"
                          "book = openpyxl.Workbook()\n"
                          "data = book.active\n"
                          "data.title = 'Data'\n"
                          "data['A1'] = 10\n"
                          "data['B1'] = '=Tail!A1*2'\n"
                          "chart = BarChart()\n"
                          "chart.add_data(Reference(data, min_col=1, min_row=1, max_row=1))\n"
                          "book.create_chartsheet('Chart', 1).add_chart(chart)\n"
                          "tail = book.create_sheet('Tail')\n"
                          "tail['A1'] = 5\n"
                          "tail['B1'] = '=SUM(Data!A1,Tail!A1)'\n"
                          "book.defined_names.append(DefinedName('Level', localSheetId=2, attr_text='Tail!$A$1'))\n"
                          "book.active = 2\n"
                          "book.save(sys.argv[1])\n",
                          xlsx}),
              0);
    TXlsFile book(Utf8ToUtf16(xlsx));
    ASSERT_EQ(book.SheetCount(), 3);
    TXlsFile again;
    OpenPocket(again, SavePocket(book));
    ASSERT_EQ(again.SheetCount(), 2);
    EXPECT_EQ(again.SheetNameAt(1), u"Data");
    EXPECT_EQ(again.SheetNameAt(2), u"Tail");
    EXPECT_EQ(again.ActiveSheet(), 2);
    again.Recalc(true); // openpyxl saves no results
    again.SetActiveSheet(1);
    EXPECT_EQ(Describe(again.ReadCell(1, 2)), "f:=Tail!A1*2=n:10");
    again.SetActiveSheet(2);
    EXPECT_EQ(Describe(again.ReadCell(1, 2)), "f:=SUM(Data!A1,Tail!A1)=n:15");
    ASSERT_EQ(again.NamedRangeCount(), 1);
    EXPECT_EQ(again.NamedRangeAt(1).Name, u"Level");
    EXPECT_EQ(again.NamedRangeAt(1).NameSheetIndex, 2);
}

// The records of a file, walked by their layouts.
std::vector<TBytes> PocketRecords(const TBytes &file) {
    std::vector<TBytes> records;
    std::size_t at = 0;
    const auto count = [&](std::size_t offset, std::size_t width) -> std::size_t {
        if (width == 0)
            return 0;
        const std::size_t low = file.at(at + 1 + offset);
        return width == 1 ? low : low | static_cast<std::size_t>(file.at(at + 2 + offset)) << 8;
    };
    while (at < file.size()) {
        const int id = file[at];
        const TPocketLayout *layout = nullptr;
        for (const TPocketLayout &l : PocketLayouts)
            if (l.Id == id)
                layout = &l;
        if (!layout) {
            ADD_FAILURE() << "record id " << id << " at " << at;
            return records;
        }
        const std::size_t size = 1 + layout->Fixed + count(layout->CountAt, layout->CountWidth) * layout->Unit +
                                 count(layout->SecondCountAt, layout->SecondCountWidth) * layout->SecondUnit;
        EXPECT_LE(at + size, file.size()) << "record " << id;
        records.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at),
                             file.begin() + static_cast<std::ptrdiff_t>(std::min(at + size, file.size())));
        at += size;
    }
    return records;
}

TBytes Utf16Le(std::u16string_view text) {
    TBytes bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return bytes;
}

TBytes Join(std::initializer_list<TBytes> parts) {
    TBytes all;
    for (const TBytes &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A one-sheet workbook with a number, a text and a formula: the records come in the order and with
// the bytes the layouts give.
TEST(XlsFilePocketSave, TheBytesOfASmallFileFollowTheRecordLayouts) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    book.RenameActiveSheet(u"Tank");
    book.WriteCellValue(1, 1, -1, TCellValue::FromNumber(1.5));
    book.WriteCellValue(2, 3, -1, TCellValue::FromText(u"Aé"));
    book.WriteCellValue(300, 2, -1, Formula(u"=A1+1"));
    book.SelectCell(2, 3, false);
    const std::vector<TBytes> records = PocketRecords(SavePocket(book));
    ASSERT_GE(records.size(), 10u);
    std::vector<int> ids;
    for (const TBytes &r : records)
        if (ids.empty() || ids.back() != r[0])
            ids.push_back(r[0]);
    // Globals: BOF, WINDOW1, fonts, cell formats, the bound sheet, EOF; the sheet: BOF, default row
    // height, default width and columns, the cells (rows only where a row has its own record),
    // window, selection, EOF.
    const std::vector<int> order = {9, 61, 49, 224, 133, 10, 9, 37, 85, 125, 8, 3, 4, 8, 6, 62, 29, 10};
    EXPECT_EQ(ids, order);
    EXPECT_EQ(records.front(), (TBytes{9, 0x0F, 0x01, 5, 0}));
    const auto find = [&](int id, int nth = 0) -> TBytes {
        for (const TBytes &r : records)
            if (r[0] == id && nth-- == 0)
                return r;
        return {};
    };
    EXPECT_EQ(find(133), Join({{133, 0, 4}, Utf16Le(u"Tank")}));
    EXPECT_EQ(find(9, 1), (TBytes{9, 0x0F, 0x01, 16, 0}));
    EXPECT_EQ(find(10, 1), (TBytes{10}));
    EXPECT_EQ(records.back(), (TBytes{10}));
    // The default width: 8 characters in the high byte of the second word.
    EXPECT_EQ(find(85), (TBytes{85, 0, 0, 0, 8, 0, 0}));
    // One column record over every column: 0 to 255, the standard width.
    const TBytes column = find(125);
    EXPECT_EQ(column, (TBytes{125, 0, 0, 255, 0, 0x00, 0x09, 0, 0, 0}));
    const double number = 1.5;
    TBytes numberBytes(8);
    std::memcpy(numberBytes.data(), &number, 8);
    EXPECT_EQ(find(3), Join({{3, 0, 0, 0, 0, 0}, numberBytes}));
    EXPECT_EQ(find(4), Join({{4, 1, 0, 2, 0, 0, 2, 0}, Utf16Le(u"Aé")}));
    // =A1+1: a cell reference (row 0 with both relative bits, column 0), the integer 1, an addition.
    const double result = 2.5;
    TBytes resultBytes(8);
    std::memcpy(resultBytes.data(), &result, 8);
    EXPECT_EQ(find(6), Join({{6, 43, 1, 1, 0, 0}, resultBytes, {0, 8, 0, 0x44, 0, 0xC0, 0, 0x1E, 1, 0, 0x03}}));
    // The default font: 11 points, the theme's text colour as the nearest palette entry (black,
    // position 0), normal weight, then its name.
    const TBytes font = find(49);
    ASSERT_EQ(font.size(), 16u + 2 * 7);
    EXPECT_EQ(TBytes(font.begin(), font.begin() + 11), (TBytes{49, 220, 0, 0, 0, 0, 0, 0x90, 0x01, 0, 0}));
    EXPECT_EQ(TBytes(font.begin() + 15, font.end()), Join({{7}, Utf16Le(u"Calibri")}));
    // The default cell format: font 0, General, locked, bottom aligned, no lines, no fill and
    // automatic line colours.
    EXPECT_EQ(find(224),
              (TBytes{224, 0, 0, 0, 0, 255, 255, 255, 255, 2, 0, 0x30, 0, 255, 0, 255, 0, 255, 255, 255, 255, 0, 0}));
    // C2 is selected and active.
    EXPECT_EQ(find(29), (TBytes{29, 1, 0, 2, 1, 0, 2, 1, 0, 2}));
}

// A damaged file is refused with the one error that names what is wrong, and the workbook that
// was open stays as it was.
TEST(XlsFilePocketSave, ADamagedFileIsRefusedByName) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    book.WriteCellValue(1, 1, -1, TCellValue::FromNumber(4));
    book.WriteCellValue(1, 2, -1, TCellValue::FromText(u"level"));
    const TBytes good = SavePocket(book);
    struct TDamage {
        const char *Name;
        TBytes Bytes;
        int Code;
    };
    TBytes unknown = good, cut = good;
    unknown.back() = 0xF7; // the id of the sheet's EOF
    cut.resize(good.size() - 4);
    const TDamage damages[] = {
        {"an id no record has", unknown, 61},
        {"a record cut short", cut, 4},
    };
    for (const TDamage &d : damages) {
        SCOPED_TRACE(d.Name);
        TXlsFile open;
        open.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
        open.WriteCellValue(1, 1, -1, TCellValue::FromText(u"kept"));
        TMemoryStream stream(d.Bytes);
        try {
            open.ReadWorkbookStream(stream, ffPxl, u'\t', 1, 1, nullptr);
            ADD_FAILURE() << "opened";
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), d.Code) << Utf16ToUtf8(e.Message());
        }
        EXPECT_EQ(Describe(open.ReadCell(1, 1)), "s:kept");
    }
}

} // namespace
} // namespace sheet
