// Functions as LibreOffice stores them in an .xls: the analysis functions, called through the
// add-in book and a name there, and the newer ones behind the future-function prefix, are read by
// their names, calculated as LibreOffice calculates them, and kept through a save that LibreOffice
// reads back the same.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

struct TCallCase {
    const char *Formula; // as written for LibreOffice
    const char *Shown;   // as we show it after reading LibreOffice's .xls
};

const TCallCase Calls[] = {
    {"=GCD(12,18)", "=GCD(12,18)"},
    {"=LCM(4,6)", "=LCM(4,6)"},
    {"=MROUND(10,3)", "=MROUND(10,3)"},
    {"=QUOTIENT(7,2)", "=QUOTIENT(7,2)"},
    {"=EDATE(45000,1)", "=EDATE(45000,1)"},
    {"=EOMONTH(45000,0)", "=EOMONTH(45000,0)"},
    {"=YEARFRAC(45000,45100)", "=YEARFRAC(45000,45100)"},
    {"=WORKDAY(45000,5)", "=WORKDAY(45000,5)"},
    {"=NETWORKDAYS(45000,45030)", "=NETWORKDAYS(45000,45030)"},
    {"=ISEVEN(4)", "=ISEVEN(4)"},
    {"=ISODD(4)", "=ISODD(4)"},
    {"=DEC2BIN(5)", "=DEC2BIN(5)"},
    {"=HEX2DEC(\"FF\")", "=HEX2DEC(\"FF\")"},
    {"=CONVERT(1,\"m\",\"cm\")", "=CONVERT(1,\"m\",\"cm\")"},
    {"=GCD(A1,24)+1", "=GCD(A1,24)+1"},
    {"=WEEKNUM(45000)", "=WEEKNUM(45000,1)"},
    {"=COUNTIFS(A1:A3,\">5\")", "=COUNTIFS(A1:A3,\">5\")"},
};

std::string ReadText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first column of LibreOffice's CSV of a book.
std::vector<std::string> FirstColumn(const std::string &csv) {
    std::vector<std::string> cells;
    std::istringstream lines(csv);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string cell = line.substr(0, line.find(','));
        if (cell.size() >= 2 && cell.front() == '"')
            cell = cell.substr(1, cell.size() - 2);
        cells.push_back(cell);
    }
    return cells;
}

// Our result against LibreOffice's: texts alike, numbers and logical values as numbers.
void ExpectSameResult(const TSingleFormulaValue &ours, const std::string &theirs, const std::string &what) {
    if (ours.Kind == fvStringValue) {
        EXPECT_EQ(Utf16ToUtf8(ours.Text), theirs) << what;
        return;
    }
    ASSERT_TRUE(ours.Kind == fvNumber || ours.Kind == fvBoolean) << what << ": " << Utf16ToUtf8(ours.ToString());
    const double y = std::stod(theirs);
    EXPECT_NEAR(ours.Number, y, 1e-12 * std::max(1.0, std::fabs(y))) << what;
}

TEST(XlsFileFunctionPeers, AddInAndPrefixedFunctionsAreReadCalculatedAndKept) {
    TTempFolder folder;
    std::vector<std::string> script = {"/usr/bin/python3", KV_TEST_DATA "/lo_function_book.py",
                                       folder.File("book.xlsx")};
    for (const TCallCase &c : Calls)
        script.push_back(c.Formula);
    ASSERT_EQ(RunProgram(script), 0);
    const std::string source = ConvertWithLibreOffice(folder, folder.File("book.xlsx"), "xls", "lo");
    const std::vector<std::string> theirs = FirstColumn(ReadText(ConvertWithLibreOffice(folder, source, "csv", "csv")));
    const int count = static_cast<int>(std::size(Calls));
    ASSERT_GE(static_cast<int>(theirs.size()), count);

    TXlsFile book(Utf8ToUtf16(source));
    book.Recalc(true);
    for (int row = 1; row <= count; ++row) {
        const TFormula f = book.ReadCell(row, 1).AsFormula();
        EXPECT_EQ(Utf16ToUtf8(f.Text), Calls[row - 1].Shown);
        ExpectSameResult(f.Value, theirs[row - 1], Calls[row - 1].Formula);
    }

    book.WriteWorkbookFile(Utf8ToUtf16(folder.File("saved.xls")), ffAutomatic);
    TXlsFile again(Utf8ToUtf16(folder.File("saved.xls")));
    for (int row = 1; row <= count; ++row)
        EXPECT_EQ(Utf16ToUtf8(again.ReadCell(row, 1).AsFormula().Text), Calls[row - 1].Shown);
    const std::vector<std::string> back =
        FirstColumn(ReadText(ConvertWithLibreOffice(folder, folder.File("saved.xls"), "csv", "back")));
    ASSERT_GE(static_cast<int>(back.size()), count);
    for (int row = 1; row <= count; ++row)
        EXPECT_EQ(back[row - 1], theirs[row - 1]) << Calls[row - 1].Formula;
    // LibreOffice reads the calls of our save as the same functions.
    TXlsFile package(Utf8ToUtf16(ConvertWithLibreOffice(folder, folder.File("saved.xls"), "xlsx", "xlsx")));
    for (int row = 1; row <= count; ++row)
        EXPECT_EQ(Utf16ToUtf8(package.ReadCell(row, 1).AsFormula().Text), Calls[row - 1].Shown);
}

// xlsxwriter's dynamic arrays of three functions the engine does not know and of XLOOKUP: a package
// save writes each call as read, prefix and all, which LibreOffice reads as of the source, and keeps
// the cell metadata that marks them dynamic arrays; an .xls save calls the three through
// future-function names as it calls XLOOKUP.
TEST(XlsFileFunctionPeers, FunctionsTheEngineDoesNotKnowKeepTheirPrefix) {
    TTempFolder folder;
    const std::string source = folder.File("dynamic.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, xlsxwriter\n"
                          "wb = xlsxwriter.Workbook(sys.argv[1]); ws = wb.add_worksheet('Data')\n"
                          "for row, value in enumerate((3, 1, 2, 3)): ws.write_number(row, 0, value)\n"
                          "ws.write_dynamic_array_formula('B1:B4', '=_xlfn._xlws.SORT(A1:A4)')\n"
                          "ws.write_dynamic_array_formula('C1:C2', '=_xlfn._xlws.FILTER(A1:A4,A1:A4>2)')\n"
                          "ws.write_dynamic_array_formula('D1:D3', '=_xlfn.UNIQUE(A1:A4)')\n"
                          "ws.write_formula('E1', '=_xlfn.XLOOKUP(2,A1:A4,A1:A4)')\n"
                          "wb.close()",
                          source}),
              0);
    const std::string texts = "_xlfn._xlws.SORT(A1:A4)\n_xlfn._xlws.FILTER(A1:A4,A1:A4>2)\n_xlfn.UNIQUE(A1:A4)\n"
                              "_xlfn.XLOOKUP(2,A1:A4,A1:A4)\n";
    const auto formulas = [](const std::string &path) {
        std::string out;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c",
                              "import sys, zipfile, re\n"
                              "sheet = zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml').decode()\n"
                              "for f in re.findall(r'<f[^>]*>([^<]*)</f>', sheet): print(f.replace('&gt;', '>'))",
                              path},
                             &out),
                  0)
            << out;
        return out;
    };
    ASSERT_EQ(formulas(source), texts);
    const std::string shown = ReadText(ConvertWithLibreOffice(folder, source, "csv", "lo-source"));
    ASSERT_NE(shown.find("#NAME?"), std::string::npos) << shown;

    TXlsFile book(Utf8ToUtf16(source));
    const std::string package = folder.File("saved.xlsx"), binary = folder.File("saved.xls");
    book.WriteWorkbookFile(Utf8ToUtf16(package), ffAutomatic);
    book.WriteWorkbookFile(Utf8ToUtf16(binary), ffAutomatic);
    EXPECT_EQ(formulas(package), texts);
    // The dynamic-array flags: the metadata part, its relationship and content type, and the cells' cm.
    const auto metadata = [](const std::string &path) {
        std::string out;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c",
                              "import sys, zipfile, re\n"
                              "z = zipfile.ZipFile(sys.argv[1])\n"
                              "sheet = z.read('xl/worksheets/sheet1.xml').decode()\n"
                              "print(*re.findall(r'<c r=\"([A-Z]+[0-9]+)\"[^>]* cm=\"([0-9]+)\"', sheet))\n"
                              "print('sheetMetadata' in z.read('xl/_rels/workbook.xml.rels').decode(),\n"
                              "      'sheetMetadata+xml' in z.read('[Content_Types].xml').decode())\n"
                              "import xml.etree.ElementTree as tree\n"
                              "print(tree.canonicalize(z.read('xl/metadata.xml').decode('utf-8-sig')))",
                              path},
                             &out),
                  0)
            << out;
        return out;
    };
    const std::string flags = metadata(source);
    ASSERT_EQ(flags.substr(0, flags.find('\n')), "('B1', '1') ('C1', '1') ('D1', '1') ('E1', '1')");
    EXPECT_EQ(metadata(package), flags);
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, openpyxl\n"
                          "ws = openpyxl.load_workbook(sys.argv[1])['Data']\n"
                          "print(*(getattr(ws[c].value, 'text', ws[c].value) for c in ('B1', 'C1', 'D1', 'E1')))",
                          package},
                         &out),
              0)
        << out;
    EXPECT_EQ(out, "=_xlfn._xlws.SORT(A1:A4) =_xlfn._xlws.FILTER(A1:A4,A1:A4>2) =_xlfn.UNIQUE(A1:A4) "
                   "=_xlfn.XLOOKUP(2,A1:A4,A1:A4)\n");
    EXPECT_EQ(ReadText(ConvertWithLibreOffice(folder, package, "csv", "lo-package")), shown);
    // The .xls calls each through its future-function name, as it calls XLOOKUP.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, xlrd\n"
                          "book = xlrd.open_workbook(sys.argv[1])\n"
                          "print(*sorted(n.name for n in book.name_obj_list if n.func))",
                          binary},
                         &out),
              0)
        << out;
    EXPECT_EQ(out, "_xlfn.UNIQUE _xlfn.XLOOKUP _xlfn._xlws.FILTER _xlfn._xlws.SORT\n");
    // Read back, the .xls calls the same functions by the same names.
    TXlsFile again(Utf8ToUtf16(binary));
    EXPECT_EQ(Utf16ToUtf8(again.ReadCell(1, 2).AsFormula().Text), "{=_xlfn._xlws.SORT(A1:A4)}");
    EXPECT_EQ(Utf16ToUtf8(again.ReadCell(1, 5).AsFormula().Text), "{=XLOOKUP(2,A1:A4,A1:A4)}");
}

// Dynamic arrays of the three functions the engine does not calculate, with every cell's result
// stored, in a package that asks for a full calculation on load: the cells keep the stored
// results through the calculation and both saves (openpyxl and xlrd read them back), and the
// formulas that read them calculate from those results. A call of a name without the prefix,
// which no function answers, is still #NAME?, and so is a copy, which has no stored result.
TEST(XlsFileFunctionPeers, FunctionsTheEngineDoesNotCalculateKeepTheirStoredResults) {
    TTempFolder folder;
    const std::string source = folder.File("stored.xlsx");
    ASSERT_EQ(
        RunProgram({"/usr/bin/python3", "-c",
                    "import sys, zipfile, xlsxwriter\n"
                    "wb = xlsxwriter.Workbook(sys.argv[1]); ws = wb.add_worksheet('Data')\n"
                    "for row, value in enumerate((30, 10, 20, 10)): ws.write_number(row, 0, value)\n"
                    "ws.write_dynamic_array_formula('B1:B4', '=_xlfn._xlws.SORT(A1:A4)', None, 10)\n"
                    "ws.write_dynamic_array_formula('C1:C3', '=_xlfn.UNIQUE(A1:A4)', None, 30)\n"
                    "ws.write_dynamic_array_formula('D1:D2', '=_xlfn._xlws.FILTER(A1:A4,A1:A4>15)', None, 30)\n"
                    "ws.write_formula('E1', '=SUM(B1:B4)', None, 0)\n"
                    "ws.write_formula('E2', '=SUM(C1:D3)', None, 0)\n"
                    "ws.write_formula('E3', '=NOSUCHFUNCTION(A1)', None, 5)\n"
                    "ws.write_formula('F1', '=_xlfn._xlws.SORT(A1:A4)', None, 10)\n"
                    "wb.close()\n"
                    // xlsxwriter stores the first cell's result only: the others as a writer
                    // that calculates them stores them.
                    "z = zipfile.ZipFile(sys.argv[1]); parts = {n: z.read(n) for n in z.namelist()}; z.close()\n"
                    "sheet = parts['xl/worksheets/sheet1.xml'].decode()\n"
                    "for cell, value in (('B2', 10), ('B3', 20), ('B4', 30), ('C2', 10), ('C3', 20), ('D2', 20)):\n"
                    "    old = '<c r=\"%s\"><v>0</v></c>' % cell\n"
                    "    assert old in sheet, cell\n"
                    "    sheet = sheet.replace(old, '<c r=\"%s\"><v>%d</v></c>' % (cell, value))\n"
                    "parts['xl/worksheets/sheet1.xml'] = sheet.encode()\n"
                    "assert b'fullCalcOnLoad=\"1\"' in parts['xl/workbook.xml']\n"
                    "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                    "    for name, data in parts.items(): z.writestr(name, data)\n",
                    source}),
        0);
    const std::string expected = "30 10 30 30 70\n10 10 10 20 110\n20 20 20 None #NAME?\n10 30 None None None\n";
    const auto values = [](const std::string &path) {
        std::string out;
        EXPECT_EQ(
            RunProgram({"/usr/bin/python3", "-c",
                        "import sys\n"
                        "if sys.argv[1].endswith('.xls'):\n"
                        "    import xlrd\n"
                        "    ws = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                        "    def cell(r, c):\n"
                        "        if r >= ws.nrows or c >= ws.row_len(r) or ws.cell_type(r, c) == xlrd.XL_CELL_EMPTY:\n"
                        "            return None\n"
                        "        if ws.cell_type(r, c) == xlrd.XL_CELL_ERROR:\n"
                        "            return xlrd.error_text_from_code[ws.cell_value(r, c)]\n"
                        "        return '%g' % ws.cell_value(r, c)\n"
                        "else:\n"
                        "    import openpyxl\n"
                        "    ws = openpyxl.load_workbook(sys.argv[1], data_only=True)['Data']\n"
                        "    def cell(r, c):\n"
                        "        v = ws.cell(r + 1, c + 1).value\n"
                        "        return v if v is None or isinstance(v, str) else '%g' % v\n"
                        "for r in range(4): print(*(cell(r, c) for c in range(5)))",
                        path},
                       &out),
            0)
            << out;
        return out;
    };
    TXlsFile book(Utf8ToUtf16(source));
    book.Recalc(true);
    EXPECT_EQ(book.ReadCell(2, 2).AsFormula().Value.AsNumber(), 10);
    EXPECT_EQ(book.ReadCell(1, 5).AsFormula().Value.AsNumber(), 70);
    const std::string package = folder.File("saved.xlsx"), binary = folder.File("saved.xls");
    book.WriteWorkbookFile(Utf8ToUtf16(package), ffAutomatic);
    book.WriteWorkbookFile(Utf8ToUtf16(binary), ffAutomatic);
    EXPECT_EQ(values(package), expected) << "openpyxl";
    EXPECT_EQ(values(binary), expected) << "xlrd";
    // Read back from the .xls, where the calls go through future-function names, and calculated.
    TXlsFile again(Utf8ToUtf16(binary));
    again.Recalc(true);
    const std::string twice = folder.File("twice.xlsx");
    again.WriteWorkbookFile(Utf8ToUtf16(twice), ffAutomatic);
    EXPECT_EQ(values(twice), expected) << "openpyxl, from the .xls";
    // A copy of a cell has no result of its own to keep.
    EXPECT_EQ(book.ReadCell(1, 6).AsFormula().Value.AsNumber(), 10);
    book.InsertCopiesOfRange(TXlsCellRange::Create(1, 6, 1, 6), 6, 6, 1, 0);
    book.Recalc(true);
    EXPECT_EQ(book.ReadCell(6, 6).AsFormula().Text, u"{=_xlfn._xlws.SORT(A6:A9)}");
    EXPECT_TRUE(book.ReadCell(6, 6).AsFormula().Value.IsError());
}

} // namespace
} // namespace sheet
