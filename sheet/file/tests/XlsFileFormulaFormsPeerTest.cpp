// Formulas of every kind the binary and the package forms hold, written by the file object and read
// from the saved file by the peers: LibreOffice (its formula text and what it calculates), xlrd
// (the cached results of the .xls) and openpyxl (the f elements and cached results of the .xlsx).
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

struct TFormulaCase {
    const char *Text;  // as written through the file object, in column D of Sheet1
    const char *Value; // what we cache and every peer reads or calculates
    // Where they differ from Text: our text of it, the f element as openpyxl reads it, and our
    // text once the .xls is read back into its smaller grid.
    const char *Shown = nullptr, *Package = nullptr, *Binary = nullptr;
};

// Sheet1 holds 1, 2, 3 in A1:A3 and "text" in B1, Sheet2 10 and 20 in A1:A2; Total is Sheet1!A1:A3.
const TFormulaCase FormulaCases[] = {
    {"=SUM(A:A)", "6"}, // rows 0 and 65535 in the binary form
    {"=Sheet2!A1*2", "20"},
    {"=SUM(Total)", "6"},
    {"=IF(A1>0,\"yes\",\"no\")", "yes"}, // jumps; a text result in a STRING record
    {"=CHOOSE(2,A1,A2,A3)", "2"},
    {"=SUM({1,2;3,4})", "10"},
    {"=\"\"", ""}, // an empty text: no STRING record
    {"=A1>0", "TRUE"},
    {"=1/0", "#DIV/0!"},
    {"=IFNA(NA(),5)", "5", nullptr, "=_xlfn.IFNA(NA(),5)"}, // a newer function through its prefixed name
    {"=A1048576", "0", nullptr, nullptr, "=A65536"},        // the last row of the large grid
    {"=\"日本\"&B1", "日本text"},
    {"=-A1%+2^3", "7.99"},
    {"=SUM(A1:A3 A2:A3)", "5"},
    {"=SUM((A1,A3))", "4"},
    {"=INDIRECT(\"A2\")", "2"},
    {"=Sheet2!A1:A2", "#VALUE!"}, // no row of the area meets row 17
    {"=SUM(Sheet1:Sheet2!A1)", "11", "=SUM('Sheet1:Sheet2'!A1)"},
    // Distributions.
    {"=NORMSDIST(0)", "0.5"},
    {"=NORMSINV(0.975)", "1.959963985"},
    {"=BINOMDIST(3,10,0.5,FALSE)", "0.1171875"},
    {"=CHIDIST(3,2)", "0.2231301601"},
    {"=GAMMALN(0.5)", "0.5723649429"},
    {"=POISSON(2,3,TRUE)", "0.4231900811"},
    {"=GAMMADIST(2,3,2,TRUE)", "0.08030139707"},
    {"=CHIINV(0.05,3)", "7.814727903"},
    {"=HYPGEOMDIST(1,4,8,20)", "0.3632610939"},
    {"=NEGBINOMDIST(10,5,0.25)", "0.05504866038"},
    {"=WEIBULL(105,20,100,TRUE)", "0.9295813901"},
    {"=CHITEST(A1:A3,{1;2;4})", "0.8824969026"},
    {"=ZTEST(A1:A3,1)", "0.04163225833"},
    // Analysis functions: an add-in book's names in the binary form, plain names in the package.
    {"=YEARFRAC(DATE(2023,2,28),DATE(2023,3,31),0)", "0.08611111111"},
    {"=COUPNUM(DATE(2023,1,15),DATE(2025,8,31),2,1)", "6"},
    {"=COUPNCD(DATE(2023,1,15),DATE(2025,8,31),2)", "44985"},
    {"=EDATE(45000,1.5)", "45031"}, // month counts are truncated, as the peers do
    {"=EOMONTH(45000,1.9)", "45046"},
    {"=EDATE(45000,1)+YEARFRAC(45000,45100)", "45031.27222"},
};

std::u16string U(const std::string &text) {
    return Utf8ToUtf16(text);
}

// "Sheet!Cell" -> (formula, value) as the peer reads them.
std::map<std::string, std::pair<std::string, std::string>> PeerCells(const std::string &output) {
    std::map<std::string, std::pair<std::string, std::string>> cells;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const auto tab = line.find('\t'), second = line.find('\t', tab + 1);
        if (tab == std::string::npos || second == std::string::npos)
            continue;
        cells[line.substr(0, tab)] = {line.substr(tab + 1, second - tab - 1), line.substr(second + 1)};
    }
    return cells;
}

void FillBook(TXlsFile &book) {
    book.CreateEmptyWorkbook(2, TExcelFileFormat::v2010);
    for (int row = 1; row <= 3; ++row)
        book.WriteCellNumber(row, 1, -1, row);
    book.WriteCellText(1, 2, -1, u"text");
    book.WriteCellValueOnSheet(2, 1, 1, -1, TCellValue::FromNumber(10));
    book.WriteCellValueOnSheet(2, 2, 1, -1, TCellValue::FromNumber(20));
    book.AddNamedRange(TXlsNamedRange(u"Total", 0, 0, u"=Sheet1!$A$1:$A$3"));
    int row = 1;
    for (const TFormulaCase &c : FormulaCases)
        book.WriteCellValue(row++, 4, -1, TCellValue::FromFormula(TFormula::Create(U(c.Text))));
    book.SetArrayFormula(TXlsCellRange::Create(1, 6, 3, 6), u"=A1:A3*2");
    TZvFormat dated = book.FormatAt(0);
    dated.Format = u"yyyy-mm-dd";
    book.WriteCellValue(1, 7, book.AddFormat(dated), TCellValue::FromFormula(TFormula::Create(u"=DATE(2023,3,15)")));
    book.RecalcAllSheets();
}

class XlsFileFormulaForms : public ::testing::TestWithParam<const char *> {};

TEST_P(XlsFileFormulaForms, PeersReadTheFormulasAndResultsWeWrite) {
    TTempFolder folder;
    TXlsFile book;
    FillBook(book);
    const std::string path = folder.File(std::string("formulas.") + GetParam());
    book.WriteWorkbookFile(U(path), ffAutomatic);
    const bool binary = std::string(GetParam()) == "xls";

    std::string out;
    ASSERT_EQ(
        RunProgram({"/usr/bin/python3", KV_TEST_DATA "/formula_peers.py", binary ? "xlrd" : "openpyxl", path}, &out), 0)
        << out;
    const auto cached = PeerCells(out);
    std::string lo;
    ASSERT_EQ(
        RunProgram({"/usr/bin/python3", KV_TEST_DATA "/formula_peers.py", "libreoffice", path, folder.File("profile")},
                   &lo),
        0)
        << lo;
    const auto calculated = PeerCells(lo);
    int row = 1;
    for (const TFormulaCase &c : FormulaCases) {
        const std::string cell = "Sheet1!D" + std::to_string(row);
        SCOPED_TRACE(cell + " " + c.Text);
        const std::string shown = c.Shown ? c.Shown : c.Text;
        EXPECT_EQ(Utf16ToUtf8(book.ReadCell(row++, 4).AsFormula().Text), shown);
        ASSERT_EQ(cached.count(cell), 1u) << out;
        EXPECT_EQ(cached.at(cell).second, c.Value);
        if (!binary)
            EXPECT_EQ(cached.at(cell).first, c.Package ? c.Package : c.Text);
        ASSERT_EQ(calculated.count(cell), 1u) << lo;
        // LibreOffice shows a boolean of a General cell of an .xls as a number.
        const std::string value = binary && std::string(c.Value) == "TRUE" ? "1" : c.Value;
        EXPECT_EQ(calculated.at(cell).second, value) << calculated.at(cell).first;
    }
    // The array formula: one f element over its range, every cell's result, LibreOffice's braces.
    for (int r = 1; r <= 3; ++r) {
        const std::string cell = "Sheet1!F" + std::to_string(r);
        if (binary || r == 1)
            EXPECT_EQ(cached.at(cell).second, std::to_string(2 * r)) << cell;
        EXPECT_EQ(calculated.at(cell), std::make_pair(std::string("{=A1:A3*2}"), std::to_string(2 * r))) << cell;
    }
    if (!binary)
        EXPECT_EQ(cached.at("Sheet1!F1").first, "{=A1:A3*2} F1:F3");
    // A number result in a date format: a date cell of the package, a number of the binary form.
    EXPECT_EQ(cached.at("Sheet1!G1").second, binary ? "45000" : "2023-03-15T00:00:00");
    EXPECT_EQ(calculated.at("Sheet1!G1").second, "45000");

    // Read back by ourselves, every formula shows the text it was written with.
    TXlsFile again(U(path));
    row = 1;
    for (const TFormulaCase &c : FormulaCases) {
        const TFormula read = again.ReadCell(row++, 4).AsFormula();
        EXPECT_EQ(Utf16ToUtf8(read.Text), binary && c.Binary ? c.Binary : c.Shown ? c.Shown : c.Text);
    }
    // Saved again as a package, the add-in functions need no link to another book.
    const std::string resaved = folder.File("again.xlsx");
    again.WriteWorkbookFile(U(resaved), ffAutomatic);
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/formula_peers.py", "openpyxl", resaved}, &out), 0) << out;
    const auto resavedCells = PeerCells(out);
    row = 1;
    for (const TFormulaCase &c : FormulaCases) {
        const std::string cell = "Sheet1!D" + std::to_string(row++);
        ASSERT_EQ(resavedCells.count(cell), 1u) << out;
        if (!binary || !c.Binary)
            EXPECT_EQ(resavedCells.at(cell).first, c.Package ? c.Package : c.Text) << cell;
    }
    ASSERT_EQ(RunProgram({"unzip", "-l", resaved}, &out), 0);
    EXPECT_EQ(out.find("externalLink"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Forms, XlsFileFormulaForms, ::testing::Values("xls", "xlsx"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
} // namespace sheet
