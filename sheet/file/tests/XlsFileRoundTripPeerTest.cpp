// Workbooks of the peers taken through the file object and back. openpyxl, python3-xlsxwriter and
// LibreOffice write them; what the file object reads agrees cell by cell with openpyxl's reading
// (values, formulas, cached results, formats, merges, comments, validations, names, sheet states and
// protection); what it saves openpyxl reads as the original (but for tables and pictures, which the
// save does not write back yet), LibreOffice shows the same values and keeps every sheet, and every
// part is well-formed XML. Also .xls through .xlsx and back, and encrypted packages of the peers
// and ours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/values/Formula.h"
#include "sheet/storage/packagecrypto/CryptoAPIEncryptionFactory.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "sheet/workbook/xlsxstyles/XlsxFillBorder.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

const std::string Books = KV_TEST_DATA "/roundtrip_books.py";
const std::string LibreOffice = KV_TEST_DATA "/lo_package.py";
const std::string Decrypt = KV_TEST_DATA "/../../../storage/crypto/tests/data/decrypt.py";
const std::string Encrypt = KV_TEST_DATA "/../../../storage/packagecrypto/tests/data/encrypt_package.py";

using TLines = std::vector<std::string>;

TLines SortedLines(const std::string &text) {
    TLines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Formula texts as the file object shows them: newer functions without their "_xlfn." prefix and
// every range of sheets quoted.
TLines AsShown(TLines lines) {
    static const std::regex SheetRange(R"(([(,=+])([A-Za-z_][A-Za-z0-9_.]*:[A-Za-z_][A-Za-z0-9_.]*)!)");
    for (std::string &line : lines) {
        for (std::size_t at; (at = line.find("_xlfn.")) != std::string::npos;)
            line.erase(at, 6);
        line = std::regex_replace(line, SheetRange, "$1'$2'!");
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The lines whose kind (first word) is among kinds.
TLines OfKinds(const TLines &lines, const std::set<std::string> &kinds) {
    TLines out;
    for (const std::string &line : lines)
        if (kinds.contains(line.substr(0, line.find(' '))))
            out.push_back(line);
    return out;
}

std::string Number(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

std::string Escaped(std::string text) {
    for (std::size_t at; (at = text.find('\n')) != std::string::npos;)
        text.replace(at, 1, "\\n");
    return text;
}

std::string ValueText(const TCellValue &value) {
    switch (value.Kind) {
    case cvNumber:
    case cvDateTime:
        return "n " + Number(value.ToNumber());
    case cvString:
        return "s " + Escaped(Utf16ToUtf8(value.AsText()));
    case cvBoolean:
        return std::string("b ") + (value.AsBoolean() ? "TRUE" : "FALSE");
    case cvError:
        return "e " + Utf16ToUtf8(value.ToString());
    case cvFormula:
        return "f " + Utf16ToUtf8(value.AsFormula().Text);
    default:
        return "";
    }
}

std::string ColorText(const TExcelColor &color) {
    char buffer[32] = "";
    if (color.ColorType == ctRGB)
        std::snprintf(buffer, sizeof buffer, "%08X", color.Value | (color.Value >> 24 ? 0 : 0xFF000000u));
    else if (color.ColorType == ctTheme)
        std::snprintf(buffer, sizeof buffer, color.Tint != 0 ? "theme%d%+.3f" : "theme%d", ExcelColorTheme(color),
                      color.Tint);
    else if (color.ColorType == ctIndexed)
        std::snprintf(buffer, sizeof buffer, "index%d", ExcelColorIndex(color));
    return buffer;
}

// A cell format as the script prints openpyxl's: number format|font|fill|borders|alignment.
std::string StyleText(const TZvFormat &f) {
    static const char *Underlines[] = {"", "single", "double", "singleAccounting", "doubleAccounting"};
    static const char *Horizontal[] = {"general", "left",    "center",           "right",
                                       "fill",    "justify", "centerContinuous", "distributed"};
    static const char *Vertical[] = {"top", "center", "bottom", "justify", "distributed"};
    std::string text = (f.Format.empty() ? "General" : Utf16ToUtf8(f.Format)) + "|";
    text += Utf16ToUtf8(f.Font.Name) + "/" + Number(f.Font.Size20 / 20.0) + (f.Font.Style & 1 ? "/b" : "") +
            (f.Font.Style & 2 ? "/i" : "") +
            (f.Font.Underline > 0 && f.Font.Underline < 5 ? std::string("/u") + Underlines[f.Font.Underline] : "") +
            (f.Font.Style & 4 ? "/s" : "") + "/" + ColorText(f.Font.Color) + "|";
    const int pattern = f.FillPattern.Pattern;
    text += pattern <= psNone ? "none" : Utf16ToUtf8(PatternTypeName(pattern)) + "/" + ColorText(f.FillPattern.FgColor);
    text += "|";
    for (const TZvOneBorder *side : {&f.Borders.Left, &f.Borders.Right, &f.Borders.Top, &f.Borders.Bottom})
        text += Utf16ToUtf8(BorderStyleName(side->Style)) + (side == &f.Borders.Bottom ? "|" : ",");
    text += std::string(Horizontal[f.HAlignment]) + "/" + Vertical[f.VAlignment] + (f.WrapText ? "/wrap" : "");
    return text;
}

std::string RangeText(const TXlsCellRange &range, bool anchored = false) {
    const TCellAddress first(range.Top, range.Left), last(range.Bottom, range.Right);
    auto cell = [anchored](const TCellAddress &a) {
        std::string text = Utf16ToUtf8(a.ToString());
        if (!anchored)
            return text;
        const std::size_t digit = text.find_first_of("0123456789");
        return "$" + text.substr(0, digit) + "$" + text.substr(digit);
    };
    return range.Top == range.Bottom && range.Left == range.Right ? cell(first) : cell(first) + ":" + cell(last);
}

// openpyxl shows an array formula at its anchor only, without braces, and the other cells of its
// range as the values they hold; false when it shows nothing of the cell.
bool PresentArrayFormula(TXlsFile &file, int sheet, int row, int col, const std::string &where, TLines &lines) {
    int xf = 0;
    const TCellValue value = file.ReadCellOnSheet(sheet, row, col, xf);
    const std::u16string text = value.AsFormula().Text;
    int rows = 0, cols = 0;
    if (file.ArrayFormulaAt(sheet, row, col, rows, cols)) {
        lines.push_back("cell " + where + " f " + Utf16ToUtf8(text.substr(1, text.size() - 2)));
        const std::string cached = ValueText(SingleFormulaValueToCellValue(value.AsFormula().Value));
        if (!cached.empty())
            lines.push_back("value " + where + " " + cached);
        return true;
    }
    const std::string cached = ValueText(SingleFormulaValueToCellValue(value.AsFormula().Value));
    if (cached.empty())
        return false;
    lines.push_back("cell " + where + " " + cached);
    return true;
}

// What the file object holds, in the lines of the script's kinds sheet, cell, value, style, merge,
// comment, valid, name and protect, and the font runs of rich strings, which openpyxl does not show.
TLines Describe(TXlsFile &file) {
    static const char *States[] = {"hidden", "veryHidden", "visible"};
    static const char *Types[] = {"none", "whole", "decimal", "list", "date", "time", "textLength", "custom"};
    static const char *Conditions[] = {"between",  "notBetween",         "equal",          "notEqual", "greaterThan",
                                       "lessThan", "greaterThanOrEqual", "lessThanOrEqual"};
    TLines lines;
    const int active = file.ActiveSheet();
    for (int s = 1; s <= file.SheetCount(); ++s) {
        file.SetActiveSheet(s);
        const std::string name = Utf16ToUtf8(file.SheetNameAt(s));
        lines.push_back("sheet " + name + " " + States[file.SheetVisibilityAt(s)]);
        for (int r = 1; r <= file.RowCountOnSheet(s); ++r)
            for (int c = 1; c <= file.ColCountOnSheet(s, false); ++c) {
                int xf = 0;
                const TCellValue value = file.ReadCellOnSheet(s, r, c, xf);
                const std::string where = name + "!" + Utf16ToUtf8(TCellAddress(r, c).ToString());
                if (value.IsFormula() && value.AsFormula().Text.starts_with(u"{=")) {
                    if (!PresentArrayFormula(file, s, r, c, where, lines))
                        continue;
                } else if (const std::string text = ValueText(value); !text.empty()) {
                    lines.push_back("cell " + where + " " + text);
                    if (value.IsString() && !value.AsRichString().Runs.empty()) {
                        std::string runs;
                        for (const TRTFRun &run : value.AsRichString().Runs)
                            runs += " " + std::to_string(run.FirstChar) + ":" + Utf16ToUtf8(run.Font.Name) + "/" +
                                    Number(run.Font.Size20 / 20.0) + "/" + std::to_string(run.Font.Style) + "/" +
                                    ColorText(run.Font.Color);
                        lines.push_back("runs " + where + runs);
                    }
                    if (value.IsFormula())
                        if (const std::string cached =
                                ValueText(SingleFormulaValueToCellValue(value.AsFormula().Value));
                            !cached.empty())
                            lines.push_back("value " + where + " " + cached);
                } else
                    continue;
                lines.push_back("style " + where + " " + StyleText(file.FormatAt(xf)));
            }
        for (int i = 1; i <= file.MergedCellCount(); ++i)
            lines.push_back("merge " + name + "!" + RangeText(file.MergedRangeAt(i)));
        for (int r = 1; r <= file.CommentRowCount(); ++r)
            for (int i = 1; i <= file.CommentCountInRow(r); ++i)
                lines.push_back("comment " + name + "!" +
                                Utf16ToUtf8(TCellAddress(r, file.CommentColInRow(r, i)).ToString()) + " " +
                                Escaped(Utf16ToUtf8(file.CommentInRow(r, i).Text)));
        for (int i = 1; i <= file.DataValidationCount(); ++i) {
            std::string ranges;
            for (const TXlsCellRange &range : file.DataValidationRangesAt(i))
                ranges += (ranges.empty() ? "" : " ") + RangeText(range);
            const TXlsCellRange first = file.DataValidationRangeAt(i);
            TXlsCellRange found;
            const TDataValidationInfo rule = file.DataValidationAtCell(first.Top, first.Left, found);
            auto formula = [](const std::u16string &text) {
                return Utf16ToUtf8(text.substr(text.starts_with(u"=") ? 1 : 0));
            };
            lines.push_back("valid " + name + "!" + ranges + " " + Types[rule.DataType] + " " +
                            Conditions[rule.Condition] + " " + formula(rule.FirstFormula) + " " +
                            formula(rule.SecondFormula));
        }
        TSheetProtectionOptions protection;
        file.ActiveSheetProtectionOptions(protection);
        if (protection.Contents)
            lines.push_back("protect " + name);
    }
    for (int i = 1; i <= file.NamedRangeCount(); ++i) {
        const TXlsNamedRange name = file.NamedRangeAt(i);
        // Print areas and titles, which the script shows apart; LibreOffice's .xls also gives them
        // as plain names spelt as in .xlsx, which an .xlsx save makes built-in names again.
        if (name.IsBuiltIn() || name.Name.starts_with(u"_xlnm."))
            continue;
        // The engine's own names of the functions newer than the binary format.
        if (name.Name.starts_with(u"_xlfn."))
            continue;
        const std::string local = name.NameSheetIndex ? Utf16ToUtf8(file.SheetNameAt(name.NameSheetIndex)) + "!" : "";
        const std::string formula =
            name.RangeFormula.empty()
                ? Utf16ToUtf8(file.SheetNameAt(name.RangeSheet)) + "!" + RangeText(name.CellRange(), true)
                : Utf16ToUtf8(name.RangeFormula.substr(name.RangeFormula.starts_with(u"=") ? 1 : 0));
        lines.push_back("name " + local + Utf16ToUtf8(name.Name) + " " + formula);
    }
    file.SetActiveSheet(active);
    if (file.WorkbookProtectionOptions() >> 8)
        lines.push_back("protect workbook");
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The lines only one side has, "-" for the expected side's and "+" for the actual's.
std::string Difference(const TLines &expected, const TLines &actual) {
    TLines missing, extra;
    std::set_difference(expected.begin(), expected.end(), actual.begin(), actual.end(), std::back_inserter(missing));
    std::set_difference(actual.begin(), actual.end(), expected.begin(), expected.end(), std::back_inserter(extra));
    std::string text;
    for (const std::string &line : missing)
        text += "- " + line + "\n";
    for (const std::string &line : extra)
        text += "+ " + line + "\n";
    return text;
}

bool Have(const std::vector<std::string> &argv) {
    return RunProgram(argv) == 0;
}

// LibreOffice counts Plant!C1's TRUE among the numbers above 0 in Tank's Data!B5, Excel not: a
// save that computes the result openpyxl left out holds 3 where LibreOffice computes 4.
std::string WithExcelsCountIf(std::string shown) {
    const std::string libreOffice = "1E+300,4\n";
    const std::size_t at = shown.find(libreOffice);
    EXPECT_NE(at, std::string::npos) << shown;
    if (at != std::string::npos)
        shown.replace(at, libreOffice.size(), "1E+300,3\n");
    return shown;
}

class TPeerBooks {
protected:
    // openpyxl's reading of the workbook; empty when it could not read it.
    TLines PeerDump(const std::string &path) {
        std::string output;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", Books, "dump", path}, &output), 0) << path;
        return SortedLines(output);
    }
    // What LibreOffice shows of each sheet; empty when it could not open the workbook.
    std::string LibreOfficeValues(const std::string &path, const std::string &password = "") {
        std::vector<std::string> argv = {"/usr/bin/python3", LibreOffice, "values", path, Folder.File("lo")};
        if (!password.empty())
            argv.push_back(password);
        std::string output;
        return RunProgram(argv, &output) == 0 ? output : "";
    }
    // xmllint finds every XML part of the package well-formed.
    void ExpectPartsWellFormed(const std::string &path) {
        const std::string dir = Folder.File("parts");
        std::string names;
        ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                              "import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\nz.extractall(sys.argv[2])\n"
                              "print('\\n'.join(n for n in z.namelist() if n.endswith(('.xml','.rels','.vml'))))",
                              path, dir},
                             &names),
                  0);
        std::istringstream in(names);
        int parts = 0;
        for (std::string name; std::getline(in, name); ++parts)
            EXPECT_EQ(RunProgram({"xmllint", "--noout", dir + "/" + name}), 0) << name << " of " << path;
        EXPECT_GT(parts, 4) << path;
    }

    // The peer's workbook for the case.
    std::string MakeSource(const std::string &kind) {
        const std::string writer = kind.substr(kind.find('-') + 1);
        const std::string path = Folder.File(writer + ".xlsx");
        if (writer == "xlsxwriter" && !Have({"/usr/bin/python3", "-c", "import xlsxwriter"}))
            return "";
        EXPECT_EQ(RunProgram({"/usr/bin/python3", Books, writer, path}), 0);
        if (!kind.starts_with("libreoffice-"))
            return path;
        return ConvertWithLibreOffice(Folder, path, "xlsx", "lo-source");
    }

    TTempFolder Folder;
};

class XlsFileRoundTrip : public ::testing::TestWithParam<const char *>, public TPeerBooks {
protected:
    void SetUp() override {
        if (!Have({"/usr/bin/python3", "-c", "import openpyxl"}))
            GTEST_SKIP() << "python3-openpyxl is not installed";
    }
};

TEST_P(XlsFileRoundTrip, ReadsAsOpenpyxlAndSavesWhatThePeersReadBack) {
    const std::string kind = GetParam();
    if (kind.starts_with("libreoffice") && !Have({"/usr/bin/which", "soffice"}))
        GTEST_SKIP() << "LibreOffice is not installed";
    const std::string source = MakeSource(kind);
    if (source.empty())
        GTEST_SKIP() << "python3-xlsxwriter is not installed";
    const TLines peer = PeerDump(source);
    ASSERT_FALSE(peer.empty());

    TXlsFile file;
    file.ReadWorkbookFile(Utf8ToUtf16(source));
    const std::set<std::string> shownKinds = {"sheet",   "cell",  "value", "style",  "merge",
                                              "comment", "valid", "name",  "protect"};
    const TLines ours = Describe(file);
    EXPECT_EQ(Difference(AsShown(OfKinds(peer, shownKinds)), OfKinds(ours, shownKinds)), "") << source;

    const std::string saved = Folder.File("saved.xlsx");
    file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
    ExpectPartsWellFormed(saved);
    // Tables and pictures are not written back yet: the table parts and the drawing part.
    const std::set<std::string> kept = {"sheet",  "cell",  "value",   "style", "merge", "comment",
                                        "author", "valid", "message", "rule",  "name",  "protect",
                                        "column", "row",   "freeze",  "tab",   "link",  "print"};
    // Both writers ask for a full calculation on load: the save computes the results the source
    // left out (openpyxl) or held as placeholders (xlsxwriter's 0 in the second cell of an array),
    // each what LibreOffice shows of the source.
    const std::map<std::string, std::string> computed = {
        {"openpyxl", "+ cell Plant!D3 e #VALUE!\n"
                     "+ style Plant!D3 General|Calibri/11/theme1|none|none,none,none,none|general/bottom\n"
                     "+ value Data!E1 n 8\n"
                     "+ value Plant!A10 n 12.499875\n"
                     "+ value Plant!A11 e #VALUE!\n"
                     "+ value Plant!A12 n -0.000125\n"
                     "+ value Plant!A2 n 25\n"
                     "+ value Plant!B2 s Tank level\n"
                     "+ value Plant!C2 n 19.5\n"
                     "+ value Plant!D2 n 37.5\n"
                     "+ value Tank's Data!B1 n 5e+299\n"
                     "+ value Tank's Data!B2 s none\n"
                     "+ value Tank's Data!B3 s 007-Tank\n"
                     "+ value Tank's Data!B4 e #DIV/0!\n"
                     "+ value Tank's Data!B5 n 3\n"
                     "+ value Tank's Data!B6 n 2\n"},
        {"xlsxwriter", "- cell Main!E3 n 0\n+ cell Main!E3 n 18\n"}};
    const auto change = computed.find(kind);
    EXPECT_EQ(Difference(OfKinds(peer, kept), OfKinds(PeerDump(saved), kept)),
              change == computed.end() ? "" : change->second)
        << saved;
    TXlsFile reopened;
    reopened.ReadWorkbookFile(Utf8ToUtf16(saved));
    EXPECT_EQ(Difference(Describe(file), Describe(reopened)), "") << saved;

    if (!Have({"/usr/bin/which", "soffice"}))
        return;
    // LibreOffice opens our package and shows every sheet as it shows the peer's.
    const std::string shown = LibreOfficeValues(source);
    ASSERT_FALSE(shown.empty()) << source;
    EXPECT_EQ(LibreOfficeValues(saved), kind == "openpyxl" ? WithExcelsCountIf(shown) : shown) << saved;
}

INSTANTIATE_TEST_SUITE_P(Peers, XlsFileRoundTrip,
                         ::testing::Values("openpyxl", "xlsxwriter", "libreoffice-openpyxl", "libreoffice-xlsxwriter"),
                         [](const auto &info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// .xls written by LibreOffice and by our own writer, through .xlsx and back to .xls.
using XlsFileXlsRoundTrip = XlsFileRoundTrip;

TEST_P(XlsFileXlsRoundTrip, ThroughXlsxBackToXlsKeepsWhatItShows) {
    if (!Have({"/usr/bin/which", "soffice"}))
        GTEST_SKIP() << "LibreOffice is not installed";
    const std::string book = MakeSource("openpyxl");
    std::string start = Folder.File("ours.xls");
    if (std::string(GetParam()) == "ours") {
        TXlsFile fromPeer;
        fromPeer.ReadWorkbookFile(Utf8ToUtf16(book));
        fromPeer.WriteWorkbookFile(Utf8ToUtf16(start), ffXls, nullptr, u'\t');
    } else {
        start = ConvertWithLibreOffice(Folder, book, "xls", "lo-xls");
    }
    TXlsFile first;
    first.ReadWorkbookFile(Utf8ToUtf16(start));
    const TLines expected = Describe(first);
    ASSERT_GT(expected.size(), 40u);
    first.WriteWorkbookFile(Utf8ToUtf16(Folder.File("middle.xlsx")), ffAutomatic, nullptr, u'\t');
    TXlsFile middle;
    middle.ReadWorkbookFile(Utf8ToUtf16(Folder.File("middle.xlsx")));
    EXPECT_EQ(Difference(expected, Describe(middle)), "");
    middle.WriteWorkbookFile(Utf8ToUtf16(Folder.File("end.xls")), ffAutomatic, nullptr, u'\t');
    TXlsFile end;
    end.ReadWorkbookFile(Utf8ToUtf16(Folder.File("end.xls")));
    EXPECT_EQ(Difference(expected, Describe(end)), "");
    EXPECT_EQ(LibreOfficeValues(Folder.File("end.xls")), LibreOfficeValues(start));
}

INSTANTIATE_TEST_SUITE_P(Writers, XlsFileXlsRoundTrip, ::testing::Values("ours", "libreoffice"),
                         [](const auto &info) { return std::string(info.param); });

// A range of plain sheet names goes into the package as Excel writes it, which LibreOffice reads too;
// a range with a sheet that needs quotes is quoted whole.
TEST(XlsFileSheetRangeText, QuotedInThePackageOnlyWhereASheetNeedsIt) {
    TTempFolder folder;
    TXlsFile file;
    file.CreateEmptyWorkbook(3, TExcelFileFormat::v2010);
    file.SetActiveSheet(2);
    file.RenameActiveSheet(u"Data");
    file.SetActiveSheet(3);
    file.RenameActiveSheet(u"Tank 2");
    file.SetActiveSheet(1);
    file.WriteCellValue(1, 1, -1, TCellValue::FromFormula(TFormula::Create(u"=SUM(Sheet1:Data!B2)")));
    file.WriteCellValue(2, 1, -1, TCellValue::FromFormula(TFormula::Create(u"=SUM('Data:Tank 2'!B2)")));
    const std::string path = folder.File("ranges.xlsx");
    file.WriteWorkbookFile(Utf8ToUtf16(path), ffAutomatic, nullptr, u'\t');
    std::string sheet;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys,zipfile\nsys.stdout.write(zipfile.ZipFile(sys.argv[1]).read("
                          "'xl/worksheets/sheet1.xml').decode())",
                          path},
                         &sheet),
              0);
    EXPECT_NE(sheet.find("<f>SUM(Sheet1:Data!B2)</f>"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("<f>SUM('Data:Tank 2'!B2)</f>"), std::string::npos) << sheet;
    int xf = 0;
    EXPECT_EQ(file.ReadCell(1, 1, xf).AsFormula().Text, u"=SUM('Sheet1:Data'!B2)");
}

class XlsFileEncryptedPeerPackage : public ::testing::Test, public TPeerBooks {
protected:
    void SetUp() override {
        if (!Have({"/usr/bin/python3", "-c", "import openpyxl, msoffcrypto, cryptography"}))
            GTEST_SKIP() << "python3-openpyxl, python3-msoffcrypto-tool or python3-cryptography is not installed";
        SetEncryptionFactory(std::make_unique<TCryptoAPIEncryptionFactory>());
    }
    void TearDown() override { SetEncryptionFactory(std::make_unique<TCryptoAPIEncryptionFactory>()); }

    // The adapter error and message of opening path with password; 0 when it opened.
    std::pair<int, std::string> Open(TXlsFile &file, const std::string &path, const std::u16string &password) {
        file.Protection().SetOpenPassword(password);
        try {
            file.ReadWorkbookFile(Utf8ToUtf16(path));
        } catch (const EZoduVerXlsAdapterException &e) {
            return {e.ErrorCode(), Utf16ToUtf8(e.Message())};
        }
        return {0, ""};
    }
};

TEST_F(XlsFileEncryptedPeerPackage, OpensWithItsPasswordWhatThePeersEncrypted) {
    const std::string plain = Folder.File("plain.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", Books, "openpyxl", plain}), 0);
    struct TCase {
        const char *Name;
        std::vector<std::string> Encrypter; // the output path follows
    };
    const TCase cases[] = {
        {"libreoffice", {"/usr/bin/python3", LibreOffice, "encrypt", plain, Folder.File("lo"), "Pump 7"}},
        {"agile256", {"/usr/bin/python3", Encrypt, "agile", "256", "Pump 7", plain}},
        {"standard128", {"/usr/bin/python3", Encrypt, "standard", "128", "Pump 7", plain}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        if (std::string(c.Name) == "libreoffice" && !Have({"/usr/bin/which", "soffice"}))
            continue; // LibreOffice is not installed
        const std::string encrypted = Folder.File(std::string(c.Name) + ".xlsx");
        std::vector<std::string> argv = c.Encrypter;
        argv.push_back(encrypted);
        std::string output;
        ASSERT_EQ(RunProgram(argv, &output), 0) << output;
        // What msoffcrypto-tool decrypts is what the file object reads with the password.
        const std::string decrypted = Folder.File(std::string(c.Name) + "-plain.xlsx");
        ASSERT_EQ(RunProgram({"/usr/bin/python3", Decrypt, encrypted, decrypted, "Pump 7"}, &output), 0) << output;
        TXlsFile expected;
        expected.ReadWorkbookFile(Utf8ToUtf16(decrypted));
        TXlsFile file;
        ASSERT_EQ(Open(file, encrypted, u"Pump 7").first, 0);
        EXPECT_EQ(Describe(file), Describe(expected));
        // A wrong password, and none at all.
        TXlsFile refused;
        EXPECT_EQ(Open(refused, encrypted, u"pump 7"),
                  std::make_pair(52, "Invalid password to open or create a file. (file \"" + encrypted + "\")"));
        EXPECT_EQ(Open(refused, encrypted, u""), std::make_pair(5, "File \"" + encrypted + "\" is password protected"));
    }
}

TEST_F(XlsFileEncryptedPeerPackage, LibreOfficeOpensWhatWeSaveWithAPassword) {
    if (!Have({"/usr/bin/which", "soffice"}))
        GTEST_SKIP() << "LibreOffice is not installed";
    const std::string plain = Folder.File("plain.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", Books, "openpyxl", plain}), 0);
    const std::string shown = LibreOfficeValues(plain);
    ASSERT_FALSE(shown.empty());
    // LibreOffice reads 256-bit keys with SHA-512 only (and 128-bit ones with SHA-1 only).
    TXlsFile file;
    file.ReadWorkbookFile(Utf8ToUtf16(plain));
    file.Protection().SetOpenPassword(u"Schieber 3");
    file.Protection().EncryptionAlgorithm = eaAES256;
    const std::string saved = Folder.File("saved.xlsx");
    file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
    // The save computes the results openpyxl left out; LibreOffice shows them as saved.
    EXPECT_EQ(LibreOfficeValues(saved, "Schieber 3"), WithExcelsCountIf(shown));
    EXPECT_EQ(LibreOfficeValues(saved, "Schieber 4"), "");
}

} // namespace
} // namespace sheet
