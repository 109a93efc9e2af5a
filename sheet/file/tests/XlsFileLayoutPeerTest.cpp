// Merged cells, page breaks, column widths, formats and options and a named cell style set through
// the workbook object, as python3-xlrd and LibreOffice (through openpyxl) read them; and a file
// LibreOffice wrote with merges, breaks and a conditional format, changed here and read back.
#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// The temporary folder, the scripts and LibreOffice work with byte strings, while the workbook
// takes its names as UTF-16, so paths pass through here before they reach it.
std::u16string U(const std::string &text) {
    return Utf8ToUtf16(text);
}

// Runs the script with the path as sys.argv[1] and returns what it printed. A failed run is
// reported with that output but does not stop the test, so the line checks that follow will fail
// as well.
std::string Python(const std::string &script, const std::string &path) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c", script, path}, &out), 0) << out;
    return out;
}

// Each expected line is searched for on its own, so neither their order nor other lines in the
// output matter. The added newline pins the end of the line: "values 2.5 end" is not met by
// "values 2.5 ending". The start is not pinned.
void ExpectLines(const std::string &out, std::initializer_list<const char *> lines) {
    for (const char *line : lines)
        EXPECT_NE(out.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << out;
}

// formatting_info=True is needed for the merges, column records and fonts, and xlrd offers it for
// xls files only. Rows and columns count from zero here, so columns 1 to 4 are B to E, and a
// column without a record prints dashes. The style's name is found by the index of the cell
// format's parent.
const char *const XlrdLayout = R"py(
import sys, xlrd
b = xlrd.open_workbook(sys.argv[1], formatting_info=True)
s = b.sheet_by_index(0)
print("merged", sorted(s.merged_cells))
print("hbreaks", [p[0] for p in s.horizontal_page_breaks])
print("vbreaks", [p[0] for p in s.vertical_page_breaks])
for c in (1, 2, 3, 4):
    i = s.colinfo_map.get(c)
    print("col", c, i.width if i else "-", i.hidden if i else "-",
          b.font_list[b.xf_list[i.xf_index].font_index].weight if i else "-")
xf = b.xf_list[s.cell_xf_index(0, 0)]
names = [n for n, (builtin, x) in b.style_name_map.items() if x == xf.parent_style_index]
print("style", names, b.format_map[xf.format_key].format_str, b.font_list[xf.font_index].weight)
)py";

// Shared by the first two tests, which each look only at the lines they need. The style number of
// "Tag" comes straight from styles.xml, and a file without that style gives -1 instead of stopping
// the script. Widths are compared with a margin of 5 characters, so rounding in the conversion
// does not matter.
const char *const OpenpyxlLayout = R"py(
import re, sys, zipfile, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
print("merged", sorted(str(r) for r in ws.merged_cells.ranges))
print("rowbreaks", sorted(b.id for b in ws.row_breaks.brk))
print("colbreaks", sorted(b.id for b in ws.col_breaks.brk))
d = ws.column_dimensions
print("widths", d["B"].width > d["D"].width + 5, "hidden", bool(d["E"].hidden), bool(d["B"].hidden))
styles = zipfile.ZipFile(sys.argv[1]).read("xl/styles.xml").decode()
tag = re.search(r'<cellStyle [^>]*name="Tag"[^>]*>', styles)
tagId = int(re.search(r'xfId="(\d+)"', tag.group(0)).group(1)) if tag else -1
print("style", ws["A1"]._style.xfId == tagId, bool(ws["A1"].font.b))
cf = [(str(r.sqref), [x.type for x in r.rules]) for r in ws.conditional_formatting]
print("conditional", cf)
print("values", ws["A1"].value, ws["D6"].value)
)py";

TEST(XlsFileLayoutPeers, MergesBreaksColumnsAndStylesReachXlrdAndLibreOffice) {
    TTempFolder folder;
    {
        TXlsFile book;
        book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
        TZvFormat tag = book.StyleFormatByName(u"Normal");
        // Bit 1 is bold, which xlrd shows as weight 700 and openpyxl as font.b.
        tag.Font.Style |= 1;
        tag.Format = u"0.0";
        book.StoreNamedStyle(u"Tag", tag);
        // The second argument 1 asks for a cell format based on "Tag". Without it the style's own
        // format would come back, and AddFormat refuses that.
        book.WriteCellNumber(1, 1, book.AddFormat(book.StyleFormatByName(u"Tag", 1)), 2.5);
        book.WriteCellText(6, 4, -1, u"end");
        book.MergeCells(3, 3, 2, 2);
        book.MergeCells(5, 5, 5, 6);
        // Given out of order on purpose: the xlrd script prints the breaks as stored, so [10, 20]
        // shows that the file itself holds them ascending.
        book.InsertRowPageBreak(20);
        book.InsertRowPageBreak(10);
        book.InsertColPageBreak(3);
        book.StoreColWidth(2, 5000);
        TZvFormat bold = book.FormatAt(0);
        bold.Font.Style |= 1;
        // With false only the column gets the bold format; cells that already exist, such as D6,
        // are not given it.
        book.ApplyColFormat(4, book.AddFormat(bold), false);
        book.StoreColOptions(5, 1);
        // The workbook was created as v2010, yet under this name it has to come out as an xls
        // file, or xlrd could not read its formatting.
        book.WriteWorkbookFile(U(folder.File("layout.xls")), ffAutomatic);
    }
    const std::string xlrd = Python(XlrdLayout, folder.File("layout.xls"));
    // Column B wide, C without settings, D bold, E hidden; A1 in the bold style "Tag".
    const std::string standard = std::to_string(TXlsFile(U(folder.File("layout.xls"))).ColWidth(4));
    // xlrd gives a merge as first row, end row, first column, end column, from zero and with the
    // ends left out: B2:C3 is (1, 3, 1, 3) and E5:F5 is (4, 5, 4, 6).
    ExpectLines(xlrd, {"merged [(1, 3, 1, 3), (4, 5, 4, 6)]", "hbreaks [10, 20]", "vbreaks [3]",
                       "col 1 5000 0 400", "col 2 - - -", "style ['Tag'] 0.0 700"});
    // The joined strings are temporaries that live until the end of this statement, so their
    // c_str() pointers hold for the whole call but could not be kept in a variable before it.
    ExpectLines(xlrd, {("col 3 " + standard + " 0 700").c_str(), ("col 4 " + standard + " 1 400").c_str()});

    const std::string lo = Python(OpenpyxlLayout, ConvertWithLibreOffice(folder, folder.File("layout.xls"), "xlsx", "lo"));
    ExpectLines(lo, {"merged ['B2:C3', 'E5:F5']", "rowbreaks [10, 20]", "colbreaks [3]",
                     "widths True hidden True False", "style True True", "values 2.5 end"});

    // Our own reopened file sees the same.
    TXlsFile again(U(folder.File("layout.xls")));
    EXPECT_EQ(again.MergedCellCount(), 2);
    // Row 3, column 2 is B3, a cell inside the merge but not its corner, and it still answers with
    // all of B2:C3.
    EXPECT_EQ(again.CellMergedBounds(3, 2), TXlsCellRange::Create(2, 2, 3, 3));
    EXPECT_TRUE(again.HasRowPageBreak(10));
    EXPECT_TRUE(again.HasColPageBreak(3));
    EXPECT_EQ(again.ColOptions(5) & 1, 1);
    EXPECT_EQ(again.FormatAt(again.CellFormatIndex(1, 1)).ParentStyle, u"Tag");
}

TEST(XlsFileLayoutPeers, ALibreOfficeFileKeepsItsMergesBreaksAndConditionalFormats) {
    TTempFolder folder;
    // openpyxl only makes the input; the conversion to xls below makes it a file written by
    // LibreOffice. ASSERT stops the test here, as nothing after it has a meaning without that
    // input.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", R"py(
import sys, openpyxl
from openpyxl.formatting.rule import CellIsRule
from openpyxl.styles import PatternFill
from openpyxl.worksheet.pagebreak import Break
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Plan"
for r in range(1, 11):
    ws.cell(row=r, column=3, value=r)
ws["A1"] = "header"
ws.merge_cells("A1:B1")
ws.row_breaks.append(Break(id=5))
ws.conditional_formatting.add("C1:C10", CellIsRule(operator="greaterThan", formula=["5"],
                              fill=PatternFill(start_color="FFFF00", end_color="FFFF00", fill_type="solid")))
wb.save(sys.argv[1])
)py",
                          folder.File("plan.xlsx")}),
              0);
    const std::string source = ConvertWithLibreOffice(folder, folder.File("plan.xlsx"), "xls", "lo");
    TXlsFile book(U(source));
    EXPECT_EQ(book.MergedCellCount(), 1);
    EXPECT_EQ(book.MergedRangeAt(1), TXlsCellRange::Create(1, 1, 1, 2));
    EXPECT_TRUE(book.HasRowPageBreak(5));
    EXPECT_EQ(book.ConditionalFormatCount(), 1);
    // Rows 3 to 4 and columns 1 to 2 are A3:B4, which does not touch A1:B1, so both merges must be
    // in the result.
    book.MergeCells(3, 1, 4, 2);
    book.InsertRowPageBreak(8);
    // D6 is the second cell on the script's "values" line.
    book.WriteCellText(6, 4, -1, u"end");
    book.WriteWorkbookFile(U(folder.File("changed.xls")), ffAutomatic);

    const std::string lo = Python(OpenpyxlLayout, ConvertWithLibreOffice(folder, folder.File("changed.xls"), "xlsx", "back"));
    ExpectLines(lo, {"merged ['A1:B1', 'A3:B4']", "rowbreaks [5, 8]", "conditional [('C1:C10', ['cellIs'])]",
                     "values header end"});
}

// Every cell's style by name, as openpyxl numbers the styles by the cell-style list.
const char *const OpenpyxlStyleNames = R"py(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None:
                print(c.coordinate, c.style)
for style in wb._named_styles:
    print("style", style.name, bool(style.font.b), style.number_format)
)py";

// The same through the cell-style list's own style-format numbers, for a package LibreOffice
// wrote (it lists more style formats than styles, which openpyxl cannot number).
const char *const StyleNamesByFormatNumber = R"py(
import re, sys, zipfile, openpyxl
styles = zipfile.ZipFile(sys.argv[1]).read("xl/styles.xml").decode()
names = {int(re.search(r'xfId="(\d+)"', s).group(1)): re.search(r'name="([^"]*)"', s).group(1)
         for s in re.findall(r'<cellStyle [^>]*>', styles)}
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for row in ws.iter_rows():
    for c in row:
        if c.value is not None:
            print(c.coordinate, names.get(c._style.xfId))
)py";

TEST(XlsFileLayoutPeers, NamedStylesOfAPackageAreTheStylesItsCellsAreBasedOn) {
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", R"py(
import sys, openpyxl
from openpyxl.styles import NamedStyle, Font
wb = openpyxl.Workbook()
ws = wb.active
ws["A1"] = 1
ws["A2"] = 2
ws["A2"].style = NamedStyle(name="Gauge", font=Font(bold=True), number_format="0.000")
wb.save(sys.argv[1])
)py",
                          folder.File("py.xlsx")}),
              0);
    {
        TXlsFile book(U(folder.File("py.xlsx")));
        // Format -1 names no format for the new cell A3, which is expected under the style Normal
        // when read back.
        book.WriteCellText(3, 1, -1, u"added");
        book.WriteWorkbookFile(U(folder.File("from-py.xlsx")), ffAutomatic);
    }
    {
        TXlsFile book;
        book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
        TZvFormat tag = book.StyleFormatByName(u"Normal");
        tag.Font.Style |= 1;
        book.StoreNamedStyle(u"Tag", tag);
        book.WriteCellNumber(1, 1, -1, 1);
        book.WriteCellNumber(2, 1, book.AddFormat(book.StyleFormatByName(u"Tag", 1)), 2);
        TZvFormat heading = book.FormatAt(0);
        // The style is named only as a parent and never stored by this test, so writing the
        // package has to supply "Heading 1" from the built-in styles.
        heading.ParentStyle = u"Heading 1";
        book.WriteCellNumber(3, 1, book.AddFormat(heading), 3);
        book.WriteWorkbookFile(U(folder.File("made.xlsx")), ffAutomatic);
    }
    ExpectLines(Python(OpenpyxlStyleNames, folder.File("from-py.xlsx")), {"A1 Normal", "A2 Gauge", "A3 Normal", "style Gauge True 0.000"});
    // Normal must still be plain and General: "Tag" was made from a changed copy of its format,
    // and that change may not reach Normal itself.
    ExpectLines(Python(OpenpyxlStyleNames, folder.File("made.xlsx")), {"A1 Normal", "A2 Tag", "A3 Heading 1", "style Normal False General", "style Tag True General"});
    const std::string lo =
        Python(StyleNamesByFormatNumber, ConvertWithLibreOffice(folder, folder.File("made.xlsx"), "xlsx", "lo"));
    // LibreOffice keeps a built-in style under a name of its own.
    ExpectLines(lo, {"A1 Normal", "A2 Tag", "A3 Excel Built-in Heading 1"});
    // Our own reader sees the same parents.
    TXlsFile again(U(folder.File("from-py.xlsx")));
    EXPECT_EQ(again.FormatAt(again.CellFormatIndex(2, 1)).ParentStyle, u"Gauge");
    EXPECT_EQ(again.FormatAt(again.CellFormatIndex(2, 1)).Format, u"0.000");
}

} // namespace
} // namespace sheet
