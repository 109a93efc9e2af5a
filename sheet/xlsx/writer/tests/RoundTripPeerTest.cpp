// Books written by openpyxl, xlsxwriter and LibreOffice are loaded and saved again: the written
// parts keep the sheet properties, views, filters, hyperlinks, header and footer flags, the shared
// strings' extension list and the workbook settings the load read; an empty inline string stays
// an empty cell; a link to a place stays a place and a relative file stays relative, in .xlsx and
// in .xls. openpyxl and LibreOffice read each saved file.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/model/values/HyperLink.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// Empty lines are dropped, so an index into the result counts only lines with text, not the lines
// of the file.
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// The source books are made once and shared by the tests, which only read them. What a test saves
// or converts goes to its own Folder, so the tests don't see each other's files and can run in any
// order.
class RoundTripPeer : public ::testing::Test {
protected:
    // The outcome is only stored here. SetUp asserts it before each test, so a failed script fails
    // every test with a clear cause instead of letting it go on to missing books.
    static void SetUpTestSuite() {
        Books = new TTempFolder;
        Made = RunProgram({"/usr/bin/python3", KV_TEST_DATA "/make_round_trip_books.py", Books->Path()}) == 0;
    }
    static void TearDownTestSuite() {
        // The folder is held by a plain pointer, so it must be deleted here; nothing else frees
        // it.
        delete Books;
        Books = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(Made); }

    // The book of the given writer loaded and saved as name; the saved file's path.
    std::string Resave(const std::string &writer, const std::string &name) {
        // The book is loaded anew on each call, so a save never carries changes or state from an
        // earlier one.
        TXlsFile book;
        book.ReadWorkbookFile(Utf8ToUtf16(Books->File(writer + ".xlsx")));
        const std::string path = Folder.File(name);
        book.WriteWorkbookFile(Utf8ToUtf16(path), ffAutomatic, nullptr, u'\t');
        return path;
    }
    // The script gets the path as sys.argv[1], and what it prints is returned. The exit code is
    // checked with EXPECT because ASSERT can't be used in a function that returns a value; after a
    // failure the caller still gets the output and goes on.
    std::string Python(const std::string &script, const std::string &path) {
        std::string output;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c", script, path}, &output), 0) << output;
        return output;
    }

    static TTempFolder *Books;
    static bool Made;
    // Not static, unlike Books: the framework makes a new fixture object, and with it a new
    // folder, for each test.
    TTempFolder Folder;
};

TTempFolder *RoundTripPeer::Books = nullptr;
bool RoundTripPeer::Made = false;

TEST_F(RoundTripPeer, TheWrittenPartsKeepWhatTheLoadRead) {
    // The list holds C strings; each turn makes a std::string of one, so that the names below can
    // be joined with +.
    for (const std::string writer : {"openpyxl", "xlsxwriter", "libreoffice"}) {
        SCOPED_TRACE(writer);
        const std::string saved = Resave(writer, writer + "-saved.xlsx");
        std::string output;
        // The script must succeed before its output means anything. An exit code of 0 doesn't yet
        // say that the books agree; the lines it printed are judged below.
        ASSERT_EQ(RunProgram(
                      {"/usr/bin/python3", KV_TEST_DATA "/compare_round_trip.py", Books->File(writer + ".xlsx"), saved},
                      &output),
                  0)
            << output;
        // A line that starts with "same " or with two spaces is accepted, and any other is a
        // failure. The whole output is reported, since a single line may not tell which part it
        // belongs to.
        for (const std::string &line : Lines(output))
            if (line.rfind("same ", 0) != 0 && line.rfind("  ", 0) != 0)
                ADD_FAILURE() << output;
        // Both peers open what was written.
        EXPECT_EQ(Python("import sys, openpyxl; print(len(openpyxl.load_workbook(sys.argv[1]).sheetnames))", saved),
                  writer == "xlsxwriter" ? "1\n" : "2\n");
        const std::string csv = ConvertWithLibreOffice(Folder, saved, "csv", writer);
        // The last argument of the conversion names a folder below Folder, and the converted file
        // keeps the name of the saved one: for openpyxl it is openpyxl/openpyxl-saved.csv.
        EXPECT_FALSE(Folder.Read(writer + "/" + writer + "-saved.csv").empty()) << csv;
    }
}

// The book settings of the workbook properties travel in the binary file's BOOKEXT record: a
// package saved as .xls and that saved as a package again keeps them.
TEST_F(RoundTripPeer, BookSettingsGoThroughAnXlsSave) {
    const std::string source = Folder.File("settings.xlsx");
    // The script saves a plain openpyxl book, then puts six attributes right after the opening of
    // workbookPr and packs the parts again. All parts are read into memory first, because opening
    // the same path for writing empties the file.
    ASSERT_EQ(
        RunProgram(
            {"/usr/bin/python3", "-c",
             "import sys, zipfile, openpyxl\n"
             "wb = openpyxl.Workbook(); wb.active['A1'] = 1; wb.save(sys.argv[1])\n"
             "parts = {n: zipfile.ZipFile(sys.argv[1]).read(n) for n in zipfile.ZipFile(sys.argv[1]).namelist()}\n"
             "book = parts['xl/workbook.xml'].decode()\n"
             "at = book.index('<workbookPr') + len('<workbookPr')\n"
             "book = book[:at] + ' hidePivotFieldList=\"1\" filterPrivacy=\"1\" promptedSolutions=\"1\"'"
             " + ' showInkAnnotation=\"0\" publishItems=\"1\" showPivotChartFilter=\"1\"' + book[at:]\n"
             "parts['xl/workbook.xml'] = book.encode()\n"
             "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
             "    [z.writestr(n, b) for n, b in parts.items()]\n",
             source}),
        0);
    // An attribute that is not there prints as "-", which keeps it apart from one written as 0.
    // The element is looked up with its namespace, as ElementTree needs.
    const char *const show = "import sys, zipfile, xml.etree.ElementTree as ET\n"
                             "book = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read('xl/workbook.xml'))\n"
                             "pr = book.find('{http://schemas.openxmlformats.org/spreadsheetml/2006/main}workbookPr')\n"
                             "print(*[n + '=' + pr.get(n, '-') for n in ('hidePivotFieldList', 'filterPrivacy',"
                             " 'promptedSolutions', 'showInkAnnotation', 'publishItems', 'showPivotChartFilter')])\n";
    TXlsFile book;
    book.ReadWorkbookFile(Utf8ToUtf16(source));
    const std::string xls = Folder.File("settings.xls");
    book.WriteWorkbookFile(Utf8ToUtf16(xls), ffAutomatic, nullptr, u'\t');
    // A second book object is used, so the settings can only come from the .xls file and not from
    // what the first object still holds.
    TXlsFile binary;
    binary.ReadWorkbookFile(Utf8ToUtf16(xls));
    const std::string again = Folder.File("settings-again.xlsx");
    binary.WriteWorkbookFile(Utf8ToUtf16(again), ffAutomatic, nullptr, u'\t');
    // Each value is the opposite of the default in the file format: showInkAnnotation is on by
    // default and is turned off, the other five are off and are turned on. A setting lost on the
    // way can't pass as a default.
    EXPECT_EQ(Python(show, again), "hidePivotFieldList=1 filterPrivacy=1 promptedSolutions=1 showInkAnnotation=0 "
                                   "publishItems=1 showPivotChartFilter=1\n");

    // A binary file without the record writes none of them: the defaults.
    TXlsFile fresh;
    fresh.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    const std::string plain = Folder.File("plain.xlsx");
    fresh.WriteWorkbookFile(Utf8ToUtf16(plain), ffAutomatic, nullptr, u'\t');
    EXPECT_EQ(Python(show, plain), "hidePivotFieldList=- filterPrivacy=- promptedSolutions=- showInkAnnotation=- "
                                   "publishItems=- showPivotChartFilter=-\n");
}

TEST_F(RoundTripPeer, TheSheetPropertiesAreWrittenInTheirOrder) {
    const std::string saved = Resave("openpyxl", "props.xlsx");
    const std::string sheet = Python(
        "import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml').decode())", saved);
    // One string pins the order of the attributes and that of the child elements. The schema fixes
    // the order of the children, tab color, outline, page setup, so a change of order in the
    // writer would break the file for strict readers.
    EXPECT_NE(sheet.find("<sheetPr syncRef=\"C3\" syncHorizontal=\"1\" syncVertical=\"1\" transitionEntry=\"1\" "
                         "transitionEvaluation=\"1\" published=\"0\" enableFormatConditionsCalculation=\"0\" "
                         "codeName=\"NorthSheet\" filterMode=\"1\"><tabColor rgb=\"FF00B050\" />"
                         "<outlinePr summaryBelow=\"0\" /><pageSetUpPr autoPageBreaks=\"0\" fitToPage=\"1\" />"
                         "</sheetPr>"),
              std::string::npos)
        << sheet;
    // Only this run of view attributes is checked; others may stand before or after it.
    EXPECT_NE(sheet.find("defaultGridColor=\"0\" colorId=\"10\" zoomScale=\"120\""), std::string::npos) << sheet;
}

TEST_F(RoundTripPeer, AnEmptyInlineStringStaysAnEmptyCell) {
    TXlsFile book;
    book.ReadWorkbookFile(Utf8ToUtf16(Books->File("openpyxl.xlsx")));
    int format = 0;
    // Row and column count from 1 here, so this is A1, the cell with the empty inline string.
    EXPECT_TRUE(book.ReadCell(1, 1, format).IsEmpty());
    const std::string saved = Resave("openpyxl", "empty.xlsx");
    const std::string strings =
        Python("import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).read('xl/sharedStrings.xml').decode())", saved);
    // An empty entry in the shared strings could be written in two ways, with a closing tag or
    // self-closed. Both are ruled out, since either would mean that the cell had become a text.
    EXPECT_EQ(strings.find("<si><t></t></si>"), std::string::npos) << strings;
    EXPECT_EQ(strings.find("<si><t /></si>"), std::string::npos) << strings;
    // The value of A2 is checked too, so the test can't pass on a save that lost the column.
    EXPECT_EQ(Python("import sys, openpyxl; s = openpyxl.load_workbook(sys.argv[1])['North']\n"
                     "print(repr(s['A1'].value), repr(s['A2'].value))",
                     saved),
              "None 'pump'\n");
    const std::string csv = ConvertWithLibreOffice(Folder, saved, "csv", "csv");
    // A1 is empty, so the line starts with its comma and B1 follows. The comma also keeps Lines
    // from dropping it. If the file were empty, at(0) would throw and fail the test.
    EXPECT_EQ(Lines(Folder.Read("csv/empty.csv")).at(0), ",to South") << csv;
}

TEST_F(RoundTripPeer, APlaceStaysAPlaceAndARelativeFileStaysRelative) {
    TXlsFile book;
    book.ReadWorkbookFile(Utf8ToUtf16(Books->File("openpyxl.xlsx")));
    // The links are then read by index, counted from 1, so a wrong count must stop the test first.
    ASSERT_EQ(book.HyperlinkCount(), 3);
    // A place in the book is held in TextMark and a file in Text. If the type were lost, the place
    // could be written as a file target, or the file as a place.
    EXPECT_EQ(book.HyperlinkAt(1).LinkType, hlCurrentWorkbook);
    EXPECT_EQ(book.HyperlinkAt(1).TextMark, u"South!E20");
    EXPECT_EQ(book.HyperlinkAt(2).LinkType, hlLocalFile);
    EXPECT_EQ(book.HyperlinkAt(2).Text, u"other.xlsx");

    const std::string links = "import sys, openpyxl; s = openpyxl.load_workbook(sys.argv[1])['North']\n"
                              "for c in ('B1', 'B2', 'B3'):\n"
                              "    h = s[c].hyperlink\n"
                              "    print(c, h.target, h.location)\n";
    // openpyxl gives a place as location and a file or web address as target; the other one must
    // be None. B1 with a target, or B2 with a folder in front, would mean that the link had
    // changed its kind.
    const std::string expected = "B1 None South!E20\nB2 other.xlsx None\nB3 https://example.com/plant None\n";
    const std::string xlsx = Folder.File("links.xlsx");
    book.WriteWorkbookFile(Utf8ToUtf16(xlsx), ffAutomatic, nullptr, u'\t');
    EXPECT_EQ(Python(links, xlsx), expected);

    // The binary file keeps them so too: LibreOffice turns it into a package openpyxl reads.
    const std::string xls = Folder.File("links.xls");
    // The same book is saved a second time, now as .xls, so both files come from one load.
    book.WriteWorkbookFile(Utf8ToUtf16(xls), ffAutomatic, nullptr, u'\t');
    TXlsFile binary;
    binary.ReadWorkbookFile(Utf8ToUtf16(xls));
    // The hyperlink calls take no sheet, so the sheet with the links is made the active one before
    // they are counted.
    binary.SetActiveSheet(1);
    ASSERT_EQ(binary.HyperlinkCount(), 3);
    EXPECT_EQ(binary.HyperlinkAt(1).LinkType, hlCurrentWorkbook);
    EXPECT_EQ(binary.HyperlinkAt(1).TextMark, u"South!E20");
    EXPECT_EQ(binary.HyperlinkAt(2).LinkType, hlLocalFile);
    EXPECT_EQ(binary.HyperlinkAt(2).Text, u"other.xlsx");
    const std::string converted = ConvertWithLibreOffice(Folder, xls, "xlsx", "lo");
    const std::string seen = Python(links, converted);
    // After the conversion B1 is checked only for being there and for its place at the end of a
    // line. The target that LibreOffice may write for it is left open, except that no link may
    // have become a file: address.
    EXPECT_NE(seen.find("B1 "), std::string::npos) << seen;
    EXPECT_NE(seen.find(" South!E20\n"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("file:"), std::string::npos) << seen;
    // The converted package lies in the folder lo, one level below links.xls, so the same file is
    // now reached by ../other.xlsx. That the path was adapted shows that the binary file held it
    // as relative.
    EXPECT_NE(seen.find("B2 ../other.xlsx None\n"), std::string::npos) << seen;
}

} // namespace
} // namespace sheet
