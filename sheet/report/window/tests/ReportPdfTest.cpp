// The report's PDF file read back by poppler: its pages, and the outline entry "Sheets" above one
// entry per visible sheet, each opening that sheet's first page.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/report/window/PdfOutline.h"
#include "sheet/report/window/ReportPdf.h"
#include "testing/FileSizeLimit.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

// Three sheets, the second hidden; the third is long enough for two pages.
const char *const MakeBook = R"(
import sys
from openpyxl import Workbook
wb = Workbook()
first = wb.active
first.title = "日報"
first["A1"] = "day"
hidden = wb.create_sheet("Hidden")
hidden["A1"] = "not printed"
hidden.sheet_state = "hidden"
summary = wb.create_sheet("Summary")
for row in range(1, 121):
    summary.cell(row=row, column=1).value = row
wb.save(sys.argv[1])
)";

} // namespace

// The PDF is read back by other programs, so the outline is judged as a reader would see it. The
// first sheet fills page 1, the hidden one takes neither a page nor an entry, and "Summary"
// therefore starts on page 2.
TEST(ReportPdf, TheOutlineListsTheVisibleSheetsUnderSheets) {
    TTempFolder folder;
    folder.Write("make.py", MakeBook);
    // The workbook comes from openpyxl and not from our own writer. RunProgram returns the exit
    // code, so a failed script stops the test here.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", folder.File("make.py"), folder.File("book.xlsx")}), 0);
    TXlsFile book(Utf8ToUtf16(folder.File("book.xlsx")));
    ExportPdf(book, folder.File("report.pdf"));

    std::string info;
    ASSERT_EQ(RunProgram({"/usr/bin/pdfinfo", folder.File("report.pdf")}, &info), 0) << info;
    const size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    // "Pages:" has six characters; stoi skips the blanks after it and stops behind the number.
    EXPECT_GE(std::stoi(info.substr(pages + 6)), 3) << info; // one page of the first sheet, more of the third
    std::string xml;
    ASSERT_EQ(RunProgram({"/usr/bin/pdftohtml", "-xml", "-i", "-stdout", "-q", folder.File("report.pdf")}, &xml), 0);
    const size_t outline = xml.find("<outline>");
    ASSERT_NE(outline, std::string::npos) << xml;
    const std::string tree = xml.substr(outline);
    const size_t sheets = tree.find(">Sheets"), day = tree.find(">日報<"), summary = tree.find(">Summary<");
    ASSERT_NE(sheets, std::string::npos) << tree;
    ASSERT_NE(day, std::string::npos) << tree;
    ASSERT_NE(summary, std::string::npos) << tree;
    // An entry is written before those under it, so the positions in the text give the order:
    // "Sheets" first, then the sheets in workbook order.
    EXPECT_LT(sheets, day);
    EXPECT_LT(day, summary);
    EXPECT_EQ(tree.find("Hidden"), std::string::npos);
    // Page 3 here would mean that the hidden sheet had been printed or counted.
    EXPECT_NE(tree.find("page=\"2\">Summary<"), std::string::npos) << tree;
    EXPECT_NE(tree.find("page=\"1\">日報<"), std::string::npos) << tree;
}

// The outline is added to a finished file, which must be a PDF. Otherwise the error names the
// file, and its bytes stay as they were.
TEST(ReportPdf, AFileThatIsNoPdfGetsNoOutlineAndSaysWhy) {
    TTempFolder folder;
    folder.Write("not.pdf", "plain text");
    try {
        AppendPdfOutline(folder.File("not.pdf"), u"Sheets", {});
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find(folder.File("not.pdf")), std::string::npos) << e.what();
    }
    std::ifstream in(folder.File("not.pdf"));
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "plain text");
}

// A PDF that cannot be written is said with the file and the reason, and the report saved under
// that name before stays as it was.
TEST(ReportPdf, APdfThatCannotBeWrittenIsSaidAndKeepsTheOneBefore) {
    TTempFolder folder;
    folder.Write("make.py", MakeBook);
    ASSERT_EQ(RunProgram({"/usr/bin/python3", folder.File("make.py"), folder.File("book.xlsx")}), 0);
    TXlsFile book(Utf8ToUtf16(folder.File("book.xlsx")));
    const std::string before = folder.File("report.pdf");
    ExportPdf(book, before);
    // The bytes of a good export are kept, to be compared once the failing exports have run.
    const std::string kept = folder.Read("report.pdf");
    // Two failures at different moments: the folder does not exist, so the file cannot be created;
    // or a limit of 1024 bytes stops the writing halfway, over a report that is already there.
    const struct {
        std::string Path;
        rlim_t Limit; // 0: none
        std::string Message;
    } cases[] = {
        {folder.File("missing/report.pdf"), 0,
         "Cannot create file \"" + folder.File("missing/report.pdf") + "\": " + std::strerror(ENOENT)},
        {before, 1024, "Cannot write file \"" + before + "\": " + std::strerror(EFBIG)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Path);
        try {
            // The limit lives inside the try block, so it is lifted as soon as the export throws
            // and does not affect the checks after it.
            std::unique_ptr<TFileSizeLimit> full;
            if (c.Limit)
                full = std::make_unique<TFileSizeLimit>(c.Limit);
            ExportPdf(book, c.Path);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(std::string(e.what()), c.Message);
        }
        // The export writes under a ".part" name beside the target; a failure has to remove it, or
        // half a report would stay in the folder.
        EXPECT_FALSE(std::filesystem::exists(c.Path + ".part"));
    }
    // Even the export that failed in the middle of writing has left the earlier report as it was.
    EXPECT_EQ(folder.Read("report.pdf"), kept);
}

namespace {

// General numbers in a column of the default width, fixed decimals and a date in set widths.
const char *const MakeNumbers = R"(
import sys, datetime
from openpyxl import Workbook
wb = Workbook()
s = wb.active
s.title = "Numbers"
for r, v in enumerate([12250.132, 31261.48, 1234567.5, 0.123456789, 3.14159265358979, 123456789012, 42], start=1):
    s.cell(row=r, column=1).value = v
s["C1"] = 347.369
s["C1"].number_format = "0.000"
s.column_dimensions["C"].width = 8.43
s["E1"] = datetime.datetime(2024, 1, 1)
s["E1"].number_format = "yyyy/mm/dd"
s.column_dimensions["E"].width = 10.5
s["G1"] = 1234.5
s["G1"].number_format = "#,##0.00"
s.column_dimensions["G"].width = 9.5
wb.save(sys.argv[1])
)";

// Splits at any white space, so the number of blanks that pdftotext puts between columns does not
// matter.
std::vector<std::string> Words(const std::string &text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

} // namespace

// The same numbers as LibreOffice prints them: General as many digits as the column shows, no
// "#" where the value fits.
TEST(ReportPdf, NumbersPrintAsLibreOfficePrintsThem) {
    // Without LibreOffice there is nothing to compare with, so the test is skipped and not failed.
    if (access("/usr/bin/soffice", X_OK) != 0)
        GTEST_SKIP() << "LibreOffice is needed";
    TTempFolder folder;
    folder.Write("make.py", MakeNumbers);
    ASSERT_EQ(RunProgram({"/usr/bin/python3", folder.File("make.py"), folder.File("book.xlsx")}), 0);
    TXlsFile book(Utf8ToUtf16(folder.File("book.xlsx")));
    ExportPdf(book, folder.File("ours.pdf"));
    // HOME and the profile lie in the temporary folder: the conversion uses neither the settings
    // nor a running instance of the user's own LibreOffice.
    ASSERT_EQ(RunProgram({"/usr/bin/env", "HOME=" + folder.Path(), "/usr/bin/soffice",
                          "-env:UserInstallation=file://" + folder.Path() + "/profile", "--headless", "--norestore",
                          "--convert-to", "pdf", "--outdir", folder.File("lo"), folder.File("book.xlsx")}),
              0);
    std::string ours, theirs;
    ASSERT_EQ(RunProgram({"/usr/bin/pdftotext", "-layout", folder.File("ours.pdf"), "-"}, &ours), 0);
    ASSERT_EQ(RunProgram({"/usr/bin/pdftotext", "-layout", folder.File("lo/book.pdf"), "-"}, &theirs), 0);
    // The words follow the lines of the page: row 1 gives the values of columns A, C, E and G, the
    // later rows one value each. 123456789012 does not fit the default width in full and becomes
    // 1.23E+11.
    const std::vector<std::string> expected = {"12250.13", "347.369", "2024/01/01", "1,234.50", "31261.48",
                                               "1234568",  "0.123457", "3.141593", "1.23E+11", "42"};
    // LibreOffice's own output is checked against the list first. If this fails, the expectation
    // no longer fits the installed LibreOffice, whatever our export does.
    EXPECT_EQ(Words(theirs), expected) << theirs;
    EXPECT_EQ(Words(ours), expected) << ours;

    // The same workbook saved by LibreOffice as .xls prints the same.
    ASSERT_EQ(RunProgram({"/usr/bin/env", "HOME=" + folder.Path(), "/usr/bin/soffice",
                          "-env:UserInstallation=file://" + folder.Path() + "/profile", "--headless", "--norestore",
                          "--convert-to", "xls", "--outdir", folder.File("lo"), folder.File("book.xlsx")}),
              0);
    // Widths and number formats reach our reader through the binary format this time, and the
    // printed words must not change.
    TXlsFile xls(Utf8ToUtf16(folder.File("lo/book.xls")));
    ExportPdf(xls, folder.File("ours-xls.pdf"));
    std::string fromXls;
    ASSERT_EQ(RunProgram({"/usr/bin/pdftotext", "-layout", folder.File("ours-xls.pdf"), "-"}, &fromXls), 0);
    EXPECT_EQ(Words(fromXls), expected) << fromXls;
}

namespace {

// Columns of set widths, a narrow one between each two, one row per value; a value left out of a
// column where LibreOffice shows more than General's digits.
const char *const MakeWidths = R"(
import sys, json, datetime
from openpyxl import Workbook
from openpyxl.utils import get_column_letter
widths, rows = json.loads(sys.argv[2])
wb = Workbook()
s = wb.active
s.page_setup.orientation = "landscape"
s.page_setup.paperSize = s.PAPERSIZE_A4
for c, width in enumerate(widths):
    s.column_dimensions[get_column_letter(2 * c + 1)].width = width
    s.column_dimensions[get_column_letter(2 * c + 2)].width = 1.5
for r, (value, shown) in enumerate(rows, start=1):
    for c, text in enumerate(shown):
        if not text:
            continue
        cell = s.cell(row=r, column=2 * c + 1)
        if value.startswith("date "):
            cell.value = datetime.datetime.strptime(value[5:], "%Y/%m/%d")
            cell.number_format = "yyyy/mm/dd"
        else:
            cell.value = float(value)
wb.save(sys.argv[1])
)";

// The words of each line, a run of "#" as one "#" (LibreOffice writes three, we the cell's width).
std::vector<std::vector<std::string>> LineWords(const std::string &text) {
    // One entry per printed line, so a mismatch shows which value differs.
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> words = Words(line);
        // A word made up of "#" alone is cut to one, since the number of signs depends on the
        // program and not on the value.
        for (std::string &word : words)
            if (word.find_first_not_of('#') == std::string::npos)
                word = "#";
        // Empty lines are dropped, so that entry n belongs to row n of the table however the page
        // is spaced.
        if (!words.empty())
            lines.push_back(words);
    }
    return lines;
}

} // namespace

// A number takes the digits that its column's width holds as LibreOffice prints it, from the
// default width to 20, each value on both sides of where it gains a character; General stops at
// its eleven characters, where LibreOffice goes on ("" leaves the cell out).
TEST(ReportPdf, NumbersTakeTheDigitsTheirColumnWidthHolds) {
    if (access("/usr/bin/soffice", X_OK) != 0)
        GTEST_SKIP() << "LibreOffice is needed";
    // Widths in the workbook's own unit, roughly characters. The steps are close together around 9
    // to 11 because that is where the values gain digits.
    const std::vector<double> widths = {8.43, 9, 9.5, 10, 10.5, 11, 12, 16, 20};
    // One row per value, with the text expected at each width. For 1234567.891 a width of 8.43
    // gives 1234568, 9.5 gives 1234567.9, 10 gives 1234567.89, and from 11 on the whole value
    // fits. A number loses decimals or turns to an exponent when space is short; a date cannot be
    // shortened and becomes "#".
    const struct {
        const char *Value;
        std::vector<std::string> Shown; // at each width
    } rows[] = {
        {"12250.132",
         {"12250.13", "12250.132", "12250.132", "12250.132", "12250.132", "12250.132", "12250.132", "12250.132",
          "12250.132"}},
        {"-12250.132",
         {"-12250.1", "-12250.13", "-12250.13", "-12250.132", "-12250.132", "-12250.132", "-12250.132", "-12250.132",
          "-12250.132"}},
        {"0.123456789",
         {"0.123457", "0.1234568", "0.1234568", "0.12345679", "0.12345679", "0.123456789", "0.123456789", "0.123456789",
          "0.123456789"}},
        {"date 2024/01/01",
         {"#", "#", "#", "2024/01/01", "2024/01/01", "2024/01/01", "2024/01/01", "2024/01/01", "2024/01/01"}},
        {"295271.06",
         {"295271", "295271.06", "295271.06", "295271.06", "295271.06", "295271.06", "295271.06", "295271.06",
          "295271.06"}},
        {"37704.721",
         {"37704.72", "37704.721", "37704.721", "37704.721", "37704.721", "37704.721", "37704.721", "37704.721",
          "37704.721"}},
        {"1234567.891",
         {"1234568", "1234568", "1234567.9", "1234567.89", "1234567.89", "1234567.891", "1234567.891", "1234567.891",
          "1234567.891"}},
        {"98765.4321",
         {"98765.43", "98765.432", "98765.432", "98765.4321", "98765.4321", "98765.4321", "98765.4321", "98765.4321",
          "98765.4321"}},
        {"-0.000123456789",
         {"-0.00012", "-0.000123", "-0.000123", "-0.0001235", "-0.0001235", "-0.00012346", "-0.000123457",
          "-0.000123456789", "-0.000123456789"}},
        {"3.14159265358979",
         {"3.141593", "3.1415927", "3.1415927", "3.14159265", "3.14159265", "3.141592654", "", "", ""}},
        {"123456789012", {"1.23E+11", "1.235E+11", "1.235E+11", "1.2346E+11", "1.2346E+11", "1.23457E+11", "", "", ""}},
    };
    // The table goes to the script as one JSON argument of the form
    // [[widths],[[value,[texts]],...]], so the cells and the expectation come from the same rows.
    // The script uses the texts to see which cells to leave out.
    std::string json = "[[";
    // to_string writes 8.43 as "8.430000", which JSON reads as the same number.
    for (size_t i = 0; i < widths.size(); ++i)
        json += (i ? "," : "") + std::to_string(widths[i]);
    json += "],[";
    std::vector<std::vector<std::string>> expected;
    for (size_t r = 0; r < std::size(rows); ++r) {
        json += std::string(r ? "," : "") + "[\"" + rows[r].Value + "\",[";
        std::vector<std::string> line;
        for (size_t c = 0; c < rows[r].Shown.size(); ++c) {
            json += std::string(c ? "," : "") + "\"" + rows[r].Shown[c] + "\"";
            // An empty text still goes into the JSON, where it holds its column's place, but not
            // into the expected line, as an empty cell prints no word. The row of 3.14159265358979
            // thus has nine texts and six words.
            if (!rows[r].Shown[c].empty())
                line.push_back(rows[r].Shown[c]);
        }
        // Closes the list of texts and then the row; the pair after the loop closes the list of
        // rows and the whole argument.
        json += "]]";
        expected.push_back(line);
    }
    json += "]]";
    TTempFolder folder;
    folder.Write("make.py", MakeWidths);
    ASSERT_EQ(RunProgram({"/usr/bin/python3", folder.File("make.py"), folder.File("widths.xlsx"), json}), 0);
    TXlsFile book(Utf8ToUtf16(folder.File("widths.xlsx")));
    ExportPdf(book, folder.File("ours.pdf"));
    ASSERT_EQ(RunProgram({"/usr/bin/env", "HOME=" + folder.Path(), "/usr/bin/soffice",
                          "-env:UserInstallation=file://" + folder.Path() + "/profile", "--headless", "--norestore",
                          "--convert-to", "pdf", "--outdir", folder.File("lo"), folder.File("widths.xlsx")}),
              0);
    std::string ours, theirs;
    ASSERT_EQ(RunProgram({"/usr/bin/pdftotext", "-layout", folder.File("ours.pdf"), "-"}, &ours), 0);
    ASSERT_EQ(RunProgram({"/usr/bin/pdftotext", "-layout", folder.File("lo/widths.pdf"), "-"}, &theirs), 0);
    // As above, the table is first confirmed by LibreOffice and then used to judge our output.
    EXPECT_EQ(LineWords(theirs), expected) << theirs;
    EXPECT_EQ(LineWords(ours), expected) << ours;
}

namespace {

// The same words in the fonts that draw ligatures (Carlito for Calibri, Caladea for Cambria) and
// in others, in cells and in the page's header.
const char *const MakeWords = R"(
import sys
from openpyxl import Workbook
from openpyxl.styles import Font
wb = Workbook()
s = wb.active
words = "Mutter Attention first office affluent flow fjord Stuttgart 日報の集計"
for r, font in enumerate([None, Font(name="Arial", size=10), Font(name="Cambria", size=12),
                          Font(name="Calibri", size=14, bold=True, italic=True)], start=1):
    s.cell(row=r, column=1).value = words
    if font:
        s.cell(row=r, column=1).font = font
s.oddHeader.center.text = "Attention office"
s.oddHeader.center.font = "Calibri,Regular"
wb.save(sys.argv[1])
)";

} // namespace

// Every word of the report is found in its PDF as written, as in LibreOffice's: no letters lost
// to a ligature's glyph.
TEST(ReportPdf, TheWordsAreFoundInThePdfAsWritten) {
    // The comparison needs LibreOffice's own PDF, so without it the test is skipped.
    if (access("/usr/bin/soffice", X_OK) != 0)
        GTEST_SKIP() << "LibreOffice is needed";
    TTempFolder folder;
    folder.Write("make.py", MakeWords);
    ASSERT_EQ(RunProgram({"/usr/bin/python3", folder.File("make.py"), folder.File("words.xlsx")}), 0);
    TXlsFile book(Utf8ToUtf16(folder.File("words.xlsx")));
    ExportPdf(book, folder.File("ours.pdf"));
    ASSERT_EQ(RunProgram({"/usr/bin/env", "HOME=" + folder.Path(), "/usr/bin/soffice",
                          "-env:UserInstallation=file://" + folder.Path() + "/profile", "--headless", "--norestore",
                          "--convert-to", "pdf", "--outdir", folder.File("lo"), folder.File("words.xlsx")}),
              0);
    std::string ours, theirs;
    ASSERT_EQ(RunProgram({"/usr/bin/pdftotext", folder.File("ours.pdf"), "-"}, &ours), 0);
    ASSERT_EQ(RunProgram({"/usr/bin/pdftotext", folder.File("lo/words.pdf"), "-"}, &theirs), 0);
    // These two come from the page header, which is printed above the cells and therefore read
    // first. Four rows of nine words follow, 38 words in all.
    std::vector<std::string> expected = {"Attention", "office"};
    for (int row = 0; row < 4; ++row)
        for (const char *word :
             {"Mutter", "Attention", "first", "office", "affluent", "flow", "fjord", "Stuttgart", "日報の集計"})
            expected.push_back(word);
    EXPECT_EQ(Words(theirs), expected) << theirs;
    // The whole list is compared, so a word that lost its "ff" or "tt", or was split in two, fails
    // the test even if the page looks right.
    EXPECT_EQ(Words(ours), expected) << ours;
}
