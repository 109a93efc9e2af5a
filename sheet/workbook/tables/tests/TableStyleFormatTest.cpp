// How a table style shows on the cells of its table: an openpyxl workbook with a style of its own
// (stripes of two sizes, header and totals rows, first and last column, inner borders) read through
// the styles part, cells with and without formats of their own, and LibreOffice's copy of it.
#include <gtest/gtest.h>

#include <cstdio>

#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/model/core/Streams.h"
#include "sheet/workbook/condfmt/DXFRecord.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/workbook/xlsxstyles/XlsxDifferentialFormats.h"
#include "sheet/workbook/tables/XlsxTableList.h"
#include "sheet/workbook/tables/XlsxTablePart.h"
#include "sheet/workbook/tables/XlsxTableStyles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

class TStyledWorkbook : public ITableStyleWorkbook {
public:
    const TXlsxTableStyleRecordList &TableStyles() const override { return Styles; }
    const TDXFRecordList &DifferentialFormats() const override { return Dxfs; }
    TExcelColor DefaultFontColor() const override { return NormalFormat().Font.Color; }

    static TZvFormat NormalFormat() {
        TZvFormat format;
        format.InitNormalStyle();
        return format;
    }

    TXlsxTableStyleRecordList Styles;
    TDXFRecordList Dxfs;
    TXlsxTableList Tables;
};

// The styles part's dxfs and tableStyles and every table part of the first sheet.
void Load(const std::string &path, TStyledWorkbook &book) {
    TFileStream stream(path, false);
    bool strict = false;
    auto reader = TOpenXmlReader::CreateOnPackage(stream, strict, true, false, 0, u"styled.xlsx", nullptr, true);
    reader->SelectStylesPart();
    ASSERT_TRUE(reader->ReadNextElement());
    reader->ReadChildren([&] {
        if (reader->LocalName() == u"dxfs")
            ReadXlsxDifferentialFormats(*reader, book.Dxfs);
        else if (reader->LocalName() == u"tableStyles")
            ReadXlsxTableStyles(*reader, book.Styles, 0);
        else
            reader->SkipElement();
    });
    TMemoryWorkbook formulas;
    for (int n = 1; n <= 3; ++n) {
        reader->SelectPart(u"/xl/tables/table" + IntToString(n) + u".xml", reader->Namespaces().MainNamespace());
        if (reader->HasCurrentPart())
            book.Tables.Add(TXlsxTablePart::ReadCurrentPart(*reader, {&formulas, 1, nullptr}));
    }
}

std::string Hex(const TExcelColor &color) {
    char text[16];
    std::snprintf(text, sizeof text, color.ColorType == ctRGB ? "%08X" : "c%d:%u", color.ColorType == ctRGB
                  ? color.Value : static_cast<std::uint32_t>(color.ColorType), color.Value);
    return text;
}

// "-" for no table format; else the fill, the lines (left, top, right, bottom) and the font.
std::string Describe(const TZvFormat &format, const TExcelColor &defaultColor) {
    if (format.IsNull())
        return "-";
    static const char *const lines[] = {"none", "thin", "medium", "dashed", "dotted", "thick", "double"};
    std::string out;
    if (format.FillPattern.Pattern > psNone)
        out += "fill=" + Hex(format.FillPattern.FgColor) + " ";
    const std::pair<const char *, const TZvOneBorder *> sides[] = {{"L", &format.Borders.Left},
                                                                   {"T", &format.Borders.Top},
                                                                   {"R", &format.Borders.Right},
                                                                   {"B", &format.Borders.Bottom}};
    for (const auto &[name, side] : sides)
        if (side->Style != bsNone)
            out += std::string(name) + "=" + lines[side->Style] + ":" + Hex(side->Color).substr(2) + " ";
    for (const auto &[bit, name] : {std::pair{1, "bold"}, {2, "italic"}, {4, "strike"}})
        if (format.Font.Style & bit)
            out += std::string(name) + " ";
    if (format.Font.Underline)
        out += "u" + std::to_string(format.Font.Underline) + " ";
    if (!(format.Font.Color == defaultColor))
        out += "color=" + Hex(format.Font.Color) + " ";
    if (!out.empty())
        out.pop_back();
    return out;
}

std::string Python(const std::vector<std::string> &args) {
    std::vector<std::string> argv = {"/usr/bin/python3", KV_TEST_DATA "/styled_tables.py"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string out;
    EXPECT_EQ(RunProgram(argv, &out), 0);
    return out;
}

class TableStyleFormat : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Folder = new TTempFolder;
        Python({"write", Folder->File("styled.xlsx")});
    }
    static void TearDownTestSuite() {
        delete Folder;
        Folder = nullptr;
    }
    static TTempFolder *Folder;
};
TTempFolder *TableStyleFormat::Folder = nullptr;

struct TCellCase {
    int Row, Col;
    const char *Expected;
};

void ExpectCells(const TStyledWorkbook &book, const TZvFormat &own, std::initializer_list<TCellCase> cases) {
    for (const TCellCase &c : cases) {
        TZvFormat result;
        book.Tables.GetCellTableFormat(book, own, result, c.Col, c.Row);
        EXPECT_EQ(Describe(result, book.DefaultFontColor()), c.Expected) << "row " << c.Row << " col " << c.Col;
    }
}

TEST_F(TableStyleFormat, RowStripesHeaderTotalsAndOuterColumns) {
    TStyledWorkbook book;
    Load(Folder->File("styled.xlsx"), book);
    ASSERT_EQ(book.Tables.Count(), 3);
    ASSERT_EQ(book.Styles.Count(), 1);
    EXPECT_EQ(book.Dxfs.Count(), 10);
    // Rows: A1:C8, the header in row 0 and totals in row 7; the first stripe is two rows high.
    ExpectCells(book, TStyledWorkbook::NormalFormat(),
                {
                    {0, 0, "fill=FF1F4E78 L=thin:000000 T=thin:000000 B=medium:1F4E78 bold italic color=FFFFFFFF"},
                    {0, 1, "fill=FF1F4E78 T=thin:000000 B=medium:1F4E78 bold color=FFFFFFFF"},
                    {0, 2, "fill=FF1F4E78 T=thin:000000 R=thin:000000 B=medium:1F4E78 bold strike u1 "
                           "color=FFFFFFFF"},
                    {1, 0, "fill=FFDDEBF7 L=thin:000000 T=thin:999999 B=thin:999999 italic"},
                    {1, 1, "fill=FFDDEBF7 T=thin:999999 B=thin:999999"},
                    {2, 1, "fill=FFDDEBF7 T=thin:999999 B=thin:999999"},
                    {3, 1, "fill=FFFCE4D6 T=thin:999999 B=thin:999999"},
                    {4, 1, "fill=FFDDEBF7 T=thin:999999 B=thin:999999"},
                    {5, 1, "fill=FFDDEBF7 T=thin:999999 B=thin:999999"},
                    {6, 1, "fill=FFFCE4D6 T=thin:999999 B=thin:999999"},
                    {6, 2, "fill=FFFCE4D6 T=thin:999999 R=thin:000000 B=thin:999999 strike u1"},
                    {7, 0, "L=thin:000000 T=double:1F4E78 B=thin:000000 bold italic"},
                    {7, 1, "T=double:1F4E78 B=thin:000000 bold"},
                    // outside every table
                    {8, 1, "-"},
                    {0, 3, "-"},
                });
}

TEST_F(TableStyleFormat, ColumnStripesAndTheirInnerLines) {
    TStyledWorkbook book;
    Load(Folder->File("styled.xlsx"), book);
    // Cols: E1:H4 under "banded test" (the style's name in other case), column stripes only: the
    // first stripe is two columns wide and the second has no element, so columns 4, 5 and 7 are
    // banded, with the stripe's inner line between 4 and 5 and its outer lines on either side.
    ExpectCells(book, TStyledWorkbook::NormalFormat(),
                {
                    {0, 4, "fill=FF1F4E78 L=thin:000000 T=thin:000000 B=medium:1F4E78 bold color=FFFFFFFF"},
                    {1, 4, "fill=FFE2EFDA L=thin:000000 T=thin:999999 R=dotted:00B050 B=thin:999999"},
                    {1, 5, "fill=FFE2EFDA L=dotted:00B050 T=thin:999999 R=thin:000000 B=thin:999999"},
                    {1, 6, "T=thin:999999 B=thin:999999"},
                    {3, 7, "fill=FFE2EFDA L=thin:000000 T=thin:999999 R=dotted:00B050 B=thin:000000"},
                    // Lost: a style neither the workbook nor the built-ins have
                    {0, 9, "-"},
                    {1, 9, "-"},
                });
}

TEST_F(TableStyleFormat, TheCellsOwnFormatWinsWhereItSaysSomething) {
    TStyledWorkbook book;
    Load(Folder->File("styled.xlsx"), book);
    TZvFormat yellow = TStyledWorkbook::NormalFormat();
    yellow.FillPattern.Pattern = psSolid;
    yellow.FillPattern.FgColor = TExcelColor::FromArgb(0xFFFFFF00);
    TZvFormat ruled = TStyledWorkbook::NormalFormat();
    ruled.Borders.Bottom = TZvOneBorder::Create(bsThin, TExcelColor::FromArgb(0xFFFF0000));
    TZvFormat red = TStyledWorkbook::NormalFormat();
    red.Font.Color = TExcelColor::FromArgb(0xFFFF0000);
    red.Font.Underline = 2;
    red.Font.Style = 2;
    ExpectCells(book, yellow, {{1, 1, "fill=FFFFFF00 T=thin:999999 B=thin:999999"}});
    ExpectCells(book, ruled, {{0, 1, "fill=FF1F4E78 T=thin:000000 B=thin:FF0000 bold color=FFFFFFFF"}});
    // the colour and underline stay the cell's; bold and strike-out are only added
    ExpectCells(book, red, {{0, 2, "fill=FF1F4E78 T=thin:000000 R=thin:000000 B=medium:1F4E78 bold italic strike "
                                   "u2 color=FFFF0000"}});
}

TEST_F(TableStyleFormat, WhatTheStyleInformationTurnsOff) {
    TStyledWorkbook book;
    Load(Folder->File("styled.xlsx"), book);
    TXlsxTable &rows = book.Tables.Items(0);
    rows.StyleInfo->ShowRowStripes = false;
    rows.StyleInfo->ShowFirstColumn = false;
    rows.TotalsRowShown = false;
    ExpectCells(book, TStyledWorkbook::NormalFormat(),
                {
                    {1, 0, "L=thin:000000 T=thin:999999 B=thin:999999"},
                    // a hidden totals row is a data row of the whole table
                    {7, 1, "T=thin:999999 B=thin:000000"},
                });
    rows.StyleInfo.reset();
    ExpectCells(book, TStyledWorkbook::NormalFormat(), {{1, 0, "-"}});
}

TEST_F(TableStyleFormat, AStyleTheWorkbookLacksIsTakenFromTheBuiltIns) {
    TStyledWorkbook book;
    Load(Folder->File("styled.xlsx"), book);
    TXlsxTable &rows = book.Tables.Items(0);
    rows.StyleInfo->Name = u"tablestylemedium9";
    rows.StyleInfo->ShowFirstColumn = false;
    // Its theme colours differ by their tint only.
    const auto describe = [&](int row) {
        TZvFormat result;
        book.Tables.GetCellTableFormat(book, TStyledWorkbook::NormalFormat(), result, 1, row);
        return Describe(result, book.DefaultFontColor()) + " tint=" + std::to_string(result.FillPattern.FgColor.Tint);
    };
    // The header is bold on a fill; data rows alternate one by one.
    const std::string header = describe(0), first = describe(1), second = describe(2);
    EXPECT_NE(header.find("fill="), std::string::npos) << header;
    EXPECT_NE(header.find("bold"), std::string::npos) << header;
    EXPECT_NE(first.find("fill="), std::string::npos) << first;
    EXPECT_NE(first, second);
    EXPECT_EQ(describe(3), first);
    EXPECT_EQ(describe(4), second);
}

TEST_F(TableStyleFormat, ElementsWithFormatsPastTheListApplyNothing) {
    TStyledWorkbook book;
    Load(Folder->File("styled.xlsx"), book);
    while (book.Dxfs.Count() > 2)
        book.Dxfs.DeleteRecord(book.Dxfs.Count() - 1);
    // only the whole table's format (position 1) is left
    ExpectCells(book, TStyledWorkbook::NormalFormat(), {{0, 0, "L=thin:000000 T=thin:000000 B=thin:999999"}});
}

TEST_F(TableStyleFormat, LibreOfficeKeepsTheTablesButNotTheirStyles) {
    ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder->File("profile"), "--headless",
                          "--convert-to", "xlsx", "--outdir", Folder->File("lo"), Folder->File("styled.xlsx")}),
              0);
    TStyledWorkbook book;
    Load(Folder->File("lo") + "/styled.xlsx", book);
    EXPECT_EQ(book.Styles.Count(), 0);
    ASSERT_EQ(book.Tables.Count(), 3);
    // LibreOffice writes its conditional format's fill with the pattern and foreground named
    ASSERT_GE(book.Dxfs.Count(), 1);
    ExpectCells(book, TStyledWorkbook::NormalFormat(), {{0, 0, "-"}, {1, 1, "-"}, {1, 4, "-"}});
}

} // namespace
} // namespace sheet
