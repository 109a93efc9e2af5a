// The row and cell reader against the peers: a workbook written by openpyxl (inline strings,
// Booleans, errors, ISO dates, an array formula, hidden, custom-height and outlined rows, plus
// shared formulas and a rich inline string put into its sheet as Excel writes them) and the same
// workbook saved by LibreOffice (shared strings with runs, its cached results) read into the model
// give the values, formulas and row settings that openpyxl reads from each file.
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/storage/package/OpenXmlNamespaces.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/workbook/cells/FormulaRecord.h"
#include "sheet/workbook/document/SharedStrings.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/workbook/sheetdata/RowRecord.h"
#include "sheet/workbook/xlsxstyles/XlsxRichText.h"
#include "sheet/xlsx/sheetdata/tests/SheetDataSupport.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// The first argument picks the work: "make" writes the workbook, "formulas" prints formulas and
// row settings, "cells" the same without the rows, and "values" the cached results. Each cell
// prints as its reference, a kind letter (n, b, e, s or f) and its content, which OurDump must
// match letter for letter. The "shared" texts in H1:H3 only hold the place of the formulas that
// are put into the XML afterwards; the replacement finds them by their exact markup. The script
// must not contain a closing parenthesis followed by a double quote, which would end the raw
// string.
const char *Script = R"(
import sys, datetime, zipfile, openpyxl
from openpyxl.utils.datetime import to_excel

def make(path):
    wb = openpyxl.Workbook(iso_dates=True)
    ws = wb.active
    ws.title = 'Sheet1'
    ws['A1'] = 1.5; ws['B1'] = 'text'; ws['C1'] = True; ws['D1'] = False
    ws['E1'] = '#DIV/0!'; ws['E1'].data_type = 'e'
    ws['F1'] = datetime.datetime(2024, 3, 1, 12, 0)
    ws['G1'] = -123456789.25
    ws['A2'] = '=A1*2'; ws['B2'] = '=B1&"x"'; ws['C2'] = '=SUM(A1:A2)+Sheet2!A1'; ws['D2'] = '=1/0'
    ws['E2'] = '=A1:A2*2'
    ws.formula_attributes['E2'] = {'t': 'array', 'ref': 'E2:E3'}
    ws.row_dimensions[4].hidden = True; ws['A4'] = 4
    ws.row_dimensions[5].height = 30; ws['A5'] = 5
    ws.row_dimensions[6].outlineLevel = 2; ws['A6'] = 6
    ws.row_dimensions[7].outlineLevel = 1; ws.row_dimensions[7].hidden = True; ws['A7'] = 'Zürich 東京'
    for r in range(1, 4): ws.cell(r, 8, 'shared')
    wb.create_sheet('Sheet2')['A1'] = 10
    wb.save(path)
    # Shared formulas and a rich inline string, as Excel writes them.
    with zipfile.ZipFile(path) as z:
        parts = {n: z.read(n) for n in z.namelist()}
    sheet = parts['xl/worksheets/sheet1.xml'].decode()
    sheet = sheet.replace('<c r="H1" t="inlineStr"><is><t>shared</t></is></c>',
                          '<c r="H1"><f t="shared" ref="H1:H3" si="0">A1+$G$1+Sheet2!A1</f></c>'
                          '<c r="I1" t="inlineStr"><is><r><rPr><b/></rPr><t>bold</t></r><r><t> plain</t></r></is></c>')
    for r in (2, 3):
        sheet = sheet.replace('<c r="H%d" t="inlineStr"><is><t>shared</t></is></c>' % r,
                              '<c r="H%d"><f t="shared" si="0"/></c>' % r)
    parts['xl/worksheets/sheet1.xml'] = sheet.encode()
    with zipfile.ZipFile(path, 'w') as z:
        for n, data in parts.items(): z.writestr(n, data)

def text(v):
    if isinstance(v, bool): return 'b ' + ('TRUE' if v else 'FALSE')
    if isinstance(v, datetime.datetime): return 'n %.15g' % to_excel(v)
    if isinstance(v, (int, float)): return 'n %.15g' % v
    return None

def dump(path, values, rows=True):
    ws = openpyxl.load_workbook(path, data_only=values)['Sheet1']
    for row in ws.iter_rows():
        for c in row:
            v = c.value
            if v is None: continue
            if c.data_type == 'e': print(c.coordinate, 'e', v)
            elif c.data_type == 'f': print(c.coordinate, 'f', v)
            elif text(v): print(c.coordinate, text(v))
            else: print(c.coordinate, 's', v)
    if not values and rows:
        for r, d in sorted(ws.row_dimensions.items()):
            # 15 points is the default height both writers give every row.
            custom = d.ht is not None and d.ht != 15
            if d.hidden or d.outlineLevel or custom:
                print('row %d hidden=%d level=%d' % (r, 1 if d.hidden else 0, d.outlineLevel or 0) +
                      (' ht=%g' % d.ht if custom else ''))

if sys.argv[1] == 'make': make(sys.argv[2])
else: dump(sys.argv[2], sys.argv[1] == 'values', sys.argv[1] != 'cells')
)";

// The same 15 digits as the script's format, so that equal doubles give equal text.
std::string Number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// The kind letters are those of the script's dump. Dates print as numbers because the script turns
// them into serial numbers too: noon on 2024-03-01 is "n 45352.5" on both sides. Any other kind
// gives an empty text, which OurDump takes as no line.
std::string ValueText(const TSingleFormulaValue &value) {
    switch (value.Kind) {
    case fvNumber:
    case fvDateTime:
        return "n " + Number(value.Number);
    case fvBoolean:
        return std::string("b ") + (value.AsBoolean() ? "TRUE" : "FALSE");
    case fvError:
        return "e " + Utf8(FormulaErrorToText(value.AsErrorCode()));
    case fvStringValue:
        return "s " + Utf8(value.AsString());
    default:
        return "";
    }
}

// The lines the dump script prints, from the model: formulas as their text (an array member as its
// result, as openpyxl reads it), or with values their cached results; then the row settings.
std::set<std::string> OurDump(TSheetDataBook &book, bool values) {
    // A set, since only the content is compared and not the order. Every line starts with its cell
    // or row, so no two of them fall together.
    std::set<std::string> lines;
    const TCellList &cells = book.Sheet().Cells();
    for (int row = 0; row < cells.RowCount(); ++row) {
        // A row without a cell list is passed over together with its settings. The script gives
        // each row that it hides, outlines or resizes a cell in column A, so no settings line is
        // lost.
        const TCellAndRowRecordList *list = cells.CellRow(row);
        if (!list)
            continue;
        for (int i = 0; i < list->Count(); ++i) {
            const TCell &entry = list->ItemAt(i);
            // The column counts from 0 in the entry and from 1 for the letters: column 7 of row 0
            // gives "H1 ".
            const std::string ref = Utf8(ColumnLetters(entry.Column() + 1)) + std::to_string(row + 1) + " ";
            std::string text;
            if (const TFormulaRecord *formula = entry.FormulaRecord()) {
                // The anchor is looked at only when ExpTarget returned true. A cell that is its
                // own anchor is no member and prints the formula: for the array in E2:E3, E2
                // prints "=A1:A2*2", while E3, whose anchor row 1 differs from its own row 2,
                // prints its result.
                int anchorRow, anchorCol;
                const bool member =
                    formula->ExpTarget(anchorRow, anchorCol) && (anchorRow != row || anchorCol != entry.Column());
                if (values || member)
                    text = ValueText(formula->CachedValue());
                else {
                    // The model puts an array formula in braces and openpyxl does not, so
                    // "{=A1:A2*2}" loses its first and last character. Other formulas start with
                    // "=" and stay as they are.
                    std::u16string f = book.FormulaText(row, entry.Column());
                    if (f.size() > 2 && f.front() == u'{')
                        f = f.substr(1, f.size() - 2);
                    text = "f " + Utf8(f);
                }
            } else if (!entry.IsBlank())
                text = ValueText(CellValueToSingleFormulaValue(entry.GetValue()));
            // The script prints nothing for a cell without a value. A formula with no cached
            // result, or a blank cell that only has a format, must therefore not leave a bare
            // reference here.
            if (!text.empty())
                lines.insert(ref + text);
        }
        // Row settings go with the formulas only, as in the script. Heights are kept in twentieths
        // of a point, so 600 prints as " ht=30", and row 5 gives "row 5 hidden=0 level=0 ht=30".
        const TRowRecord *record = cells.RowRecordOf(row);
        if (!values && record && (record->IsHidden() || record->OutlineLevel() || record->HasCustomHeight()))
            lines.insert("row " + std::to_string(row + 1) + " hidden=" + std::to_string(record->IsHidden() ? 1 : 0) +
                         " level=" + std::to_string(record->OutlineLevel()) +
                         (record->HasCustomHeight() ? " ht=" + Number(record->Height() / 20.0) : ""));
    }
    return lines;
}

// Made into a set like OurDump's, so that a failed comparison shows the lines that differ.
std::set<std::string> Lines(const std::string &text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.insert(line);
    return lines;
}

// The package's shared strings as the loader gives them to the table, then the data of its two sheets.
void ReadPackage(TSheetDataBook &book, const std::string &path) {
    // ASSERT needs a function that returns nothing, and it leaves only this function: after a
    // failure here the calling test goes on with the book as far as it was filled.
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << path;
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Declared ahead of the reader, and so destroyed after it.
    TMemoryStream stream(TBytes(bytes.begin(), bytes.end()));
    bool strict = false;
    auto reader = TOpenXmlReader::CreateOnPackage(stream, strict, true, false, 0, u"book.xlsx", nullptr, true);
    // Cells name a shared string by its index, so the table has to be filled before any sheet is
    // read, and in the order of the part. A package without that part skips this step.
    if (reader->HasWorkbookRelatedPart(reader->Namespaces().SharedStringsRel())) {
        reader->SelectSharedStringsPart();
        reader->ReadNextElement();
        reader->ReadChildren([&] {
            // The callback has to consume the element it is called on, whether by skipping it or
            // by reading the item.
            if (reader->LocalName() != u"si") {
                reader->SkipElement();
                return;
            }
            TxSSTRecord item = ReadXlsxStringItem(*reader, TZvFont::InitDefault());
            std::vector<TSSTRun> runs;
            // A run in the table holds a font index instead of a font, so each run's font is first
            // added to the workbook's fonts or found there. Position and index are both narrowed
            // to 16 bits.
            for (const TRTFRun &run : item.Runs)
                runs.push_back({static_cast<std::uint16_t>(run.FirstChar),
                                static_cast<std::uint16_t>(book.Globals().Fonts.AddOrFindFont(run.Font))});
            book.Globals().SST.AddLoadedString(item.Text, runs);
        });
    }
    for (int sheet = 0; sheet < 2; ++sheet) {
        // Sheets count from 0 in the model and from 1 in the part names, so sheet 0 is sheet1.xml.
        // Both writers name their parts this way.
        reader->SelectPart(u"/xl/worksheets/sheet" + IntToString(sheet + 1) + u".xml",
                           reader->Namespaces().MainNamespace());
        ASSERT_TRUE(reader->HasCurrentPart()) << path << " sheet " << sheet + 1;
        // The first step reaches the root element and the second its first child. The loop then
        // skips whole siblings, such as the column settings, until the reader stands on sheetData,
        // where the row reader expects it.
        reader->ReadNextElement();
        reader->ReadNextElement();
        while (!reader->AtEndOfPart() && reader->LocalName() != u"sheetData")
            reader->SkipElement();
        book.Read(*reader, sheet);
    }
}

// Each test gets a new fixture object and with it its own folder and workbook, so a test may
// rewrite book.xlsx without touching the others.
class SheetDataPeers : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so without openpyxl the tests are
        // reported as skipped and not as failed.
        if (RunProgram({"/usr/bin/python3", "-c", "import openpyxl"}) != 0)
            GTEST_SKIP() << "python3-openpyxl is not installed";
        Folder.Write("peer.py", Script);
        ASSERT_EQ(RunProgram({"/usr/bin/python3", Folder.File("peer.py"), "make", Folder.File("book.xlsx")}), 0);
    }
    std::string Python(const std::string &mode, const std::string &path) {
        // EXPECT and not ASSERT, because a function that returns a value cannot use ASSERT. If the
        // script fails, the comparison that follows fails as well.
        std::string out;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", Folder.File("peer.py"), mode, path}, &out), 0);
        return out;
    }
    TTempFolder Folder;
};

TEST_F(SheetDataPeers, OpenpyxlAndLibreOfficeFilesReadAsOpenpyxlReadsThemWithTheirResults) {
    // A profile inside the test folder keeps the conversion apart from the user's own settings and
    // from a LibreOffice that is already running. The output keeps the name of the input, hence
    // the separate "lo" folder.
    ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder.File("profile"), "--headless",
                          "--convert-to", "xlsx", "--outdir", Folder.File("lo"), Folder.File("book.xlsx")}),
              0);
    for (const std::string &path : {Folder.File("book.xlsx"), Folder.File("lo/book.xlsx")}) {
        TSheetDataBook book;
        ReadPackage(book, path);
        // Formulas and row settings first, then the cached results. The file from openpyxl has no
        // results for its formulas, so there the second comparison covers constants; the one from
        // LibreOffice covers the computed values too.
        EXPECT_EQ(OurDump(book, false), Lines(Python("formulas", path))) << path;
        EXPECT_EQ(OurDump(book, true), Lines(Python("values", path))) << path;
        // The runs openpyxl does not read: the bold part of I1.
        EXPECT_EQ(book.Describe(0, 8).rfind("text bold plain runs=", 0), 0u) << path;
    }
    // What LibreOffice computed and cached is what the model holds as results.
    TSheetDataBook book;
    ReadPackage(book, Folder.File("lo/book.xlsx"));
    // Rows and columns are 0-based. With A1 = 1.5, A2 gives 3 and C2 gives 1.5 + 3 + 10 = 14.5;
    // the array doubles A1 and A2 to 3 and 6. H3 is the shared formula of H1 moved down two rows:
    // A1 becomes A3 on both sheets, both empty, and $G$1 stays, so the result is G1 alone.
    const struct {
        int Row, Col;
        const char *Stored;
    } cells[] = {
        {1, 0, "formula =A1*2 -> 3"},      {1, 2, "formula =SUM(A1:A2)+Sheet2!A1 -> 14.5"},
        {1, 3, "formula =1/0 -> #DIV/0!"}, {1, 4, "formula {=A1:A2*2} -> 3 array 2x1"},
        {2, 4, "formula {=A1:A2*2} -> 6"}, {2, 7, "formula =A3+$G$1+Sheet2!A3 -> -123456789.25"},
    };
    for (const auto &c : cells)
        EXPECT_EQ(book.Describe(c.Row, c.Col), c.Stored) << c.Row << "," << c.Col;
}

TEST_F(SheetDataPeers, WhatIsReadSavesAsXlsWithTheSameFormulasAndResults) {
    // Saved as .xls and brought back to a package by LibreOffice, the cells are those of the file
    // LibreOffice made from the original, shared formulas and their references to Sheet2 included.
    ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder.File("profile"), "--headless",
                          "--convert-to", "xlsx", "--outdir", Folder.File("lo"), Folder.File("book.xlsx")}),
              0);
    // The file from LibreOffice is read and not the one from openpyxl, because it carries cached
    // results, which the "values" comparison below needs.
    TSheetDataBook book;
    ReadPackage(book, Folder.File("lo/book.xlsx"));
    book.File.WriteWorkbookFile(Utf16(Folder.File("ours.xls")), ffAutomatic);
    // The way back goes to a folder of its own, and the result is named after ours.xls.
    ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder.File("profile"), "--headless",
                          "--convert-to", "xlsx", "--outdir", Folder.File("back"), Folder.File("ours.xls")}),
              0);
    // LibreOffice itself brings a formula of a lone error constant (E1) back from .xls as NA().
    auto withoutE1 = [](std::set<std::string> lines) {
        // The space in the prefix limits this to E1 itself; a cell such as E10 would stay.
        std::erase_if(lines, [](const std::string &line) { return line.rfind("E1 ", 0) == 0; });
        return lines;
    };
    // The "cells" mode prints formulas without row settings, so this round trip compares cells
    // only.
    for (const char *mode : {"cells", "values"})
        EXPECT_EQ(withoutE1(Lines(Python(mode, Folder.File("back/ours.xlsx")))),
                  withoutE1(Lines(Python(mode, Folder.File("lo/book.xlsx")))))
            << mode;
}

TEST_F(SheetDataPeers, ADamagedSheetPartIsNamedWithItsCell) {
    // All parts are read and the package closed before the same path is opened for writing, which
    // empties it. Only the cached text of C1 changes. If the markup searched for were not there,
    // the file would stay whole and the test would end at FAIL below.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, zipfile\n"
                          "p = sys.argv[1]\n"
                          "z = zipfile.ZipFile(p); parts = {n: z.read(n) for n in z.namelist()}; z.close()\n"
                          "s = parts['xl/worksheets/sheet1.xml'].decode()\n"
                          "parts['xl/worksheets/sheet1.xml'] = s.replace('<c r=\"C1\" t=\"b\"><v>1</v>',"
                          " '<c r=\"C1\" t=\"b\"><v>maybe</v>').encode()\n"
                          "z = zipfile.ZipFile(p, 'w')\n"
                          "[z.writestr(n, d) for n, d in parts.items()]\n"
                          "z.close()\n",
                          Folder.File("book.xlsx")}),
              0);
    TSheetDataBook book;
    // The exception comes out of book.Read and passes through ReadPackage. FAIL leaves the test,
    // so a reading without an exception cannot pass.
    try {
        ReadPackage(book, Folder.File("book.xlsx"));
        FAIL() << "a Boolean of \"maybe\" was read";
    } catch (const EZoduVerCoreException &e) {
        // The code is that of a Boolean text the reader does not know. The message adds the place
        // to it: the position is kept as row 0 and column 2 and spelled out as C1, together with
        // the name of the part.
        EXPECT_EQ(e.ErrorCode(), 1);
        EXPECT_EQ(Utf8(e.Message()),
                  "Invalid cell value: \"maybe\" (sheet part \"/xl/worksheets/sheet1.xml\", cell C1)");
    }
}

} // namespace
} // namespace sheet
