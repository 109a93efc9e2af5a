// Values at the edges of what a save holds, read back by the workbook object and by the peers:
// formula results whose text goes on in CONTINUE records (ours and LibreOffice's), a shared text
// whose surrogate pair meets the end of a record, and numbers of a date format in a strict
// package, which writes a day of the calendar as ISO text; cells on the last row and column of an
// .xls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/model/values/Formula.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

bool Have(const std::vector<std::string> &argv) {
    return RunProgram(argv) == 0;
}

// The text as Python's json module writes it with ensure_ascii.
std::string JsonText(const std::u16string &text) {
    std::string out = "\"";
    for (const char16_t c : text) {
        char buffer[8];
        if (c >= 0x20 && c < 0x7F && c != u'"' && c != u'\\') {
            out += static_cast<char>(c);
            continue;
        }
        std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
        out += buffer;
    }
    return out + "\"";
}

// Each text cell of the first sheet as xlrd reads it: "row col JSON-text", one line each; a
// formula's cached text included.
std::string XlrdTexts(const std::string &path) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, json, xlrd\n"
                          "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                          "for r in range(s.nrows):\n"
                          "    for c in range(s.ncols):\n"
                          "        if s.cell_type(r, c) == xlrd.XL_CELL_TEXT:\n"
                          "            print(r + 1, c + 1, json.dumps(s.cell_value(r, c)))\n",
                          path},
                         &out),
              0)
        << out;
    return out;
}

// An empty text written while empty strings are kept is a text cell, in our saves and in xlrd's
// reading of them; otherwise it leaves a blank where the cell has a format of its own and nothing
// where it would keep the default one.
TEST(XlsFileSharedStrings, AnEmptyTextIsATextCellOnlyWhileEmptyStringsAreKept) {
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    EXPECT_FALSE(book.KeepEmptyStrings) << "a new workbook object leaves blanks";
    TZvFormat bold = book.FormatAt(0);
    bold.Font.Style |= 1;
    const int boldIndex = book.AddFormat(bold);
    const struct {
        bool Keep;
        int Format;
        int Cells; // stored in row 1 afterwards
        bool Text;
    } cases[] = {{false, -1, 0, false}, {false, boldIndex, 1, false}, {true, -1, 1, true}, {true, boldIndex, 1, true}};
    int stored = 0;
    for (int i = 0; i < 4; ++i) {
        const auto &c = cases[i];
        const int col = i + 1;
        book.WriteCellNumber(1, col, -1, 5); // an earlier value goes either way
        book.KeepEmptyStrings = c.Keep;
        book.WriteCellText(1, col, c.Format, u"");
        stored += c.Cells;
        EXPECT_EQ(book.CellCountInRow(1), stored) << i;
        EXPECT_EQ(book.ReadCell(1, col).IsString(), c.Text) << i;
        if (c.Text)
            EXPECT_EQ(book.ReadCell(1, col).AsText(), u"") << i;
        EXPECT_EQ(book.CellFormatIndex(1, col), c.Cells ? std::max(c.Format, 0) : -1) << i;
    }
    book.KeepEmptyStrings = true;
    EXPECT_TRUE(book.CloneSharingWorkbook()->KeepEmptyStrings);
    const std::string path = folder.File("empty.xls");
    book.WriteWorkbookFile(Utf8ToUtf16(path), ffXls, nullptr, u'\t');
    for (const int format : {ffXls, ffXlsx}) {
        TMemoryStream stream;
        book.WriteWorkbookStream(stream, format);
        stream.Seek(0, 0);
        TXlsFile again;
        again.ReadWorkbookStream(stream);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(again.ReadCell(1, i + 1).IsString(), cases[i].Text) << format << " " << i;
    }
    if (!Have({"/usr/bin/python3", "-c", "import xlrd"}))
        GTEST_SKIP() << "python3-xlrd is not installed";
    EXPECT_EQ(XlrdTexts(path), "1 3 \"\"\n1 4 \"\"\n");
}

struct TLongResult {
    char16_t Char;
    int Length;
};

// A formula's text result of more than one record's worth of bytes is written as a STRING record
// and CONTINUE records that each begin with their own width byte; the text read back is whole.
TEST(XlsFileFormulaTextResults, TextsPastOneRecordReadBackWhole) {
    const std::vector<TLongResult> cases = {
        {u'a', 8216},       // fills the STRING record
        {u'a', 8217},       // one character in a CONTINUE record
        {u'\u00e9', 20000}, // two CONTINUE records, 8-bit
        {u'\u65e5', 4108},  // fills the STRING record with 16-bit characters
        {u'\u65e5', 4109},  // one 16-bit character in a CONTINUE record
        {u'\u65e5', 9000},  // two CONTINUE records
        {u'\u65e5', 32767}, // the cell limit
    };
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    std::vector<std::u16string> texts;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        texts.emplace_back(cases[i].Length, cases[i].Char);
        const std::u16string formula = u"=REPT(\"" + std::u16string(1, cases[i].Char) + u"\"," +
                                       Utf8ToUtf16(std::to_string(cases[i].Length)) + u")";
        book.WriteCellValue(
            static_cast<int>(i) + 1, 1, -1,
            TCellValue::FromFormula(TFormula::Create(formula, TSingleFormulaValue::FromString(texts[i]))));
    }
    const std::string path = folder.File("results.xls");
    book.WriteWorkbookFile(Utf8ToUtf16(path), ffXls, nullptr, u'\t');

    TXlsFile again(Utf8ToUtf16(path));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TCellValue value = again.ReadCell(static_cast<int>(i) + 1, 1);
        ASSERT_TRUE(value.IsFormula()) << i;
        EXPECT_TRUE(SingleFormulaValueToCellValue(value.AsFormula().Value).AsText() == texts[i])
            << cases[i].Length << " characters U+" << std::hex << static_cast<int>(cases[i].Char);
    }
    if (!Have({"/usr/bin/python3", "-c", "import xlrd"}))
        GTEST_SKIP() << "python3-xlrd is not installed";
    const std::string xlrd = XlrdTexts(path);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_NE(xlrd.find(std::to_string(i + 1) + " 1 " + JsonText(texts[i]) + "\n"), std::string::npos)
            << cases[i].Length << " characters";
}

// A shared text whose surrogate pair falls at the end of the SST record goes on whole in the
// CONTINUE record: xlrd decodes each record's characters on their own.
TEST(XlsFileSharedStrings, APairAtTheEndOfARecordReadsBackInXlrd) {
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    const std::u16string text = u"\u6f22" + std::u16string(4104, u'q') + u"\U0001F600end";
    book.WriteCellText(1, 1, -1, text);
    const std::string path = folder.File("pair.xls");
    book.WriteWorkbookFile(Utf8ToUtf16(path), ffXls, nullptr, u'\t');
    EXPECT_TRUE(TXlsFile(Utf8ToUtf16(path)).ReadCell(1, 1).AsText() == text);
    if (!Have({"/usr/bin/python3", "-c", "import xlrd"}))
        GTEST_SKIP() << "python3-xlrd is not installed";
    EXPECT_EQ(XlrdTexts(path), "1 1 " + JsonText(text) + "\n");
}

// LibreOffice computes the results of openpyxl's formulas and writes the long ones with CONTINUE
// records of its own; we read each as xlrd does, and our save keeps them.
TEST(XlsFileFormulaTextResults, LibreOfficeTextsPastOneRecordReadAsXlrdReadsThem) {
    if (!Have({"/usr/bin/which", "soffice"}) || !Have({"/usr/bin/python3", "-c", "import openpyxl, xlrd"}))
        GTEST_SKIP() << "LibreOffice, python3-openpyxl or python3-xlrd is not installed";
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, openpyxl\n"
                          "b = openpyxl.Workbook()\n"
                          "for r, f in enumerate(['REPT(\"a\",8300)', 'REPT(\"\\u00e9\",20000)',\n"
                          "                       'REPT(\"\\u65e5\",4109)', 'REPT(\"\\u65e5\",9000)']):\n"
                          "    b.active.cell(r + 1, 1, '=' + f)\n"
                          "b.save(sys.argv[1])\n",
                          folder.File("formulas.xlsx")}),
              0);
    const std::string source = ConvertWithLibreOffice(folder, folder.File("formulas.xlsx"), "xls", "lo");
    const std::string theirs = XlrdTexts(source);
    const std::vector<std::u16string> texts = {std::u16string(8300, u'a'), std::u16string(20000, u'\u00e9'),
                                               std::u16string(4109, u'\u65e5'), std::u16string(9000, u'\u65e5')};
    TXlsFile book(Utf8ToUtf16(source));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        ASSERT_NE(theirs.find(std::to_string(row) + " 1 " + JsonText(texts[i]) + "\n"), std::string::npos) << row;
        EXPECT_TRUE(SingleFormulaValueToCellValue(book.ReadCell(row, 1).AsFormula().Value).AsText() == texts[i]) << row;
    }
    const std::string saved = folder.File("saved.xls");
    book.WriteWorkbookFile(Utf8ToUtf16(saved), ffXls, nullptr, u'\t');
    EXPECT_EQ(XlrdTexts(saved), theirs);
}

struct TDatedNumber {
    bool Dates1904;
    double Written, Read;
};

// A number that no ISO date names (before 1900, the 1900-02-29 of the 1900 system, past 9999) stays
// a number, so that the package reads back; one a fraction of a millisecond before midnight is the
// next day, as its text shows it.
TEST(XlsFileStrictDates, EveryNumberOfADateFormatReadsBack) {
    const std::vector<TDatedNumber> cases = {
        {false, 45000.5, 45000.5},
        {false, 0.9999999999, 1},
        {true, 0.9999999999, 1},
        {false, 60, 60},
        {false, 60.5, 60.5},
        {false, -1, -1},
        {false, 2958465.999999999, 2958465.999999999},
        {false, 2958466, 2958466},
        {true, 2957003.9999999995, 2957003.9999999995},
    };
    TTempFolder folder;
    for (const bool dates1904 : {false, true}) {
        TXlsFile book;
        book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
        book.SetDates1904(dates1904);
        book.SetStrictXml(true);
        TZvFormat dated = book.FormatAt(0);
        dated.Format = u"yyyy-mm-dd hh:mm:ss.000";
        const int xf = book.AddFormat(dated);
        std::vector<TDatedNumber> written;
        for (const TDatedNumber &c : cases)
            if (c.Dates1904 == dates1904)
                written.push_back(c);
        for (std::size_t i = 0; i < written.size(); ++i) {
            const int row = static_cast<int>(i) + 1;
            book.WriteCellNumber(row, 1, xf, written[i].Written);
            book.WriteCellValue(
                row, 2, xf,
                TCellValue::FromFormula(TFormula::Create(u"=A" + Utf8ToUtf16(std::to_string(row)),
                                                         TSingleFormulaValue::FromNumber(written[i].Written))));
        }
        const std::string path = folder.File(dates1904 ? "strict1904.xlsx" : "strict1900.xlsx");
        book.WriteWorkbookFile(Utf8ToUtf16(path), ffXlsx, nullptr, u'\t');
        TXlsFile again(Utf8ToUtf16(path));
        for (std::size_t i = 0; i < written.size(); ++i) {
            const int row = static_cast<int>(i) + 1;
            EXPECT_EQ(again.ReadCell(row, 1).AsNumber(), written[i].Read) << written[i].Written;
            EXPECT_EQ(again.ReadCell(row, 2).AsFormula().Value.AsNumber(), written[i].Read) << written[i].Written;
        }
    }
}

// Cells on the last row and column of the old grid are those cells when LibreOffice's .xls is
// read into the large grid; only ranges that start at the first row or column grow with it.
TEST(XlsFileGridEdges, CellsOnTheLastRowAndColumnOfAnXlsAreThoseCells) {
    if (!Have({"/usr/bin/which", "soffice"}) || !Have({"/usr/bin/python3", "-c", "import openpyxl"}))
        GTEST_SKIP() << "LibreOffice or python3-openpyxl is not installed";
    TTempFolder folder;
    const std::vector<std::pair<std::string, double>> formulas = {
        {"=IV2+1", 8}, {"=A65536*2", 10}, {"=IV65536", 3}, {"=SUM(A:A)", 5}, {"=SUM(A65536:IV65536)", 8},
        {"=SUM(IV1:IV65536)", 10}, {"=SUM($IV$2:$IV$65536)", 10}};
    std::string script = "import sys, openpyxl\nb = openpyxl.Workbook()\ns = b.active\n"
                         "s['IV2'] = 7\ns['A65536'] = 5\ns['IV65536'] = 3\n";
    for (std::size_t i = 0; i < formulas.size(); ++i)
        script += "s['C" + std::to_string(i + 1) + "'] = '" + formulas[i].first + "'\n";
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", script + "b.save(sys.argv[1])\n", folder.File("edges.xlsx")}), 0);
    const std::string source = ConvertWithLibreOffice(folder, folder.File("edges.xlsx"), "xls", "lo");
    TXlsFile book(Utf8ToUtf16(source));
    book.Recalc(true);
    for (std::size_t i = 0; i < formulas.size(); ++i)
        EXPECT_EQ(book.ReadCell(static_cast<int>(i) + 1, 3).AsFormula().Value.AsNumber(), formulas[i].second)
            << formulas[i].first;
    EXPECT_EQ(Utf16ToUtf8(book.ReadCell(3, 3).AsFormula().Text), "=IV65536");
    // Our save keeps each reference as LibreOffice wrote it: its package of our .xls holds the
    // formulas of its package of its own.
    const std::string saved = folder.File("saved.xls");
    book.WriteWorkbookFile(Utf8ToUtf16(saved), ffXls, nullptr, u'\t');
    const auto texts = [&folder](const std::string &xls, const std::string &name) {
        std::string out;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c",
                              "import sys, openpyxl\n"
                              "s = openpyxl.load_workbook(sys.argv[1]).active\n"
                              "print([s.cell(r, 3).value for r in range(1, 8)])\n",
                              ConvertWithLibreOffice(folder, xls, "xlsx", name)},
                             &out),
                  0);
        return out;
    };
    const std::string theirs = texts(source, "theirs");
    EXPECT_NE(theirs.find("'=IV65536'"), std::string::npos) << theirs;
    EXPECT_EQ(texts(saved, "ours"), theirs);
    TXlsFile again(Utf8ToUtf16(saved));
    for (std::size_t i = 0; i < formulas.size(); ++i)
        EXPECT_EQ(again.ReadCell(static_cast<int>(i) + 1, 3).AsFormula().Value.AsNumber(), formulas[i].second)
            << formulas[i].first;
}

} // namespace
} // namespace sheet
