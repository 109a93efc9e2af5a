// Books of xlsxwriter and openpyxl loaded and saved again: the links of pictures and text boxes,
// the workbook's differential formats and table styles (also of a sheet copied into another
// workbook), fonts and runs that name no size, level lines and a note box sized by its style are
// in the written parts as they were in the file; openpyxl and LibreOffice read each saved file as they read the
// original.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

std::size_t Count(const std::string &text, const std::string &what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

class LinksFormatsLinesPeer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Books = new TTempFolder;
        Made = RunProgram({"/usr/bin/python3", KV_TEST_DATA "/make_link_style_books.py", Books->Path()}) == 0;
    }
    static void TearDownTestSuite() {
        delete Books;
        Books = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(Made); }

    std::string Book(const std::string &name) { return Books->File(name + ".xlsx"); }
    std::string Resave(const std::string &name) {
        TXlsFile book;
        book.ReadWorkbookFile(Utf8ToUtf16(Book(name)));
        return Save(book, name + "-saved.xlsx");
    }
    std::string Save(TXlsFile &book, const std::string &name) {
        const std::string path = Folder.File(name);
        book.WriteWorkbookFile(Utf8ToUtf16(path), ffAutomatic, nullptr, u'\t');
        return path;
    }
    std::string Compare(const std::string &what, const std::string &path) {
        std::string output;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/compare_link_style_books.py", what, path}, &output), 0)
            << output;
        return output;
    }
    std::string Python(const std::string &script, const std::string &path) {
        std::string output;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c", script, path}, &output), 0) << output;
        return output;
    }
    std::string Part(const std::string &path, const std::string &part) {
        return Python("import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).read('" + part + "').decode())", path);
    }
    // LibreOffice's flat document of the book.
    std::string LibreOfficeFlat(const std::string &path, const std::string &name) {
        return Folder.Read(ConvertWithLibreOffice(Folder, path, "fods", name).substr(Folder.Path().size() + 1));
    }

    static TTempFolder *Books;
    static bool Made;
    TTempFolder Folder;
};

TTempFolder *LinksFormatsLinesPeer::Books = nullptr;
bool LinksFormatsLinesPeer::Made = false;

TEST_F(LinksFormatsLinesPeer, LinksOfPicturesAndShapesAreSaved) {
    const std::string original = Compare("links", Book("links"));
    ASSERT_EQ(Lines(original).size(), 3u) << original;
    const std::string saved = Resave("links");
    EXPECT_EQ(Compare("links", saved), original);
    EXPECT_EQ(
        Python(
            "import sys, openpyxl\nb = openpyxl.load_workbook(sys.argv[1])\nprint(b.sheetnames, len(b.active._images))",
            saved),
        "['Sheet1', 'Sheet2'] 2\n");
    // LibreOffice follows the same three links from the saved file.
    auto hrefs = [](const std::string &flat) {
        std::vector<std::string> found;
        for (const char *href : {"xlink:href=\"https://example.com/pump\"", "xlink:href=\"#Sheet2.A1\"",
                                 "xlink:href=\"https://example.com/box\""})
            found.push_back(std::to_string(Count(flat, href)));
        return found;
    };
    const std::vector<std::string> before = hrefs(LibreOfficeFlat(Book("links"), "before"));
    EXPECT_EQ(before, (std::vector<std::string>{"1", "1", "1"}));
    EXPECT_EQ(hrefs(LibreOfficeFlat(saved, "after")), before);
}

TEST_F(LinksFormatsLinesPeer, TheWorkbooksFormatsAndTableStylesAreSaved) {
    const std::string original = Compare("formats", Book("tables"));
    // The header row, two columns, both elements of the style and the rule name formats.
    ASSERT_EQ(Count(original, "DifferentialStyle"), 6u) << original;
    ASSERT_EQ(Count(original, "none"), 1u) << original; // the first column names none
    const std::string saved = Resave("tables");
    EXPECT_EQ(Compare("formats", saved), original);
    EXPECT_NE(Part(saved, "xl/styles.xml").find("defaultTableStyle=\"TableStyleMedium9\""), std::string::npos);
    // A second save of the saved book writes the same list: no format is added twice.
    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(saved));
    const std::string twice = Save(again, "twice.xlsx");
    const std::string count = "import sys, re, zipfile\n"
                              "print(re.search(r'<dxfs count=\"(\\d+)\"', zipfile.ZipFile(sys.argv[1])"
                              ".read('xl/styles.xml').decode()).group(1))";
    EXPECT_EQ(Python(count, twice), Python(count, saved));
    EXPECT_EQ(Python(count, saved), "5\n");
    // openpyxl and LibreOffice read the saved book as the original.
    const std::string table = "import sys, openpyxl\nt = openpyxl.load_workbook(sys.argv[1])['Data'].tables['Flows']\n"
                              "print(t.ref, t.headerRowDxfId, t.tableStyleInfo.name)";
    EXPECT_EQ(Python(table, saved), Python(table, Book("tables")));
    const std::string csv = ConvertWithLibreOffice(Folder, saved, "csv", "csv");
    EXPECT_EQ(Lines(Folder.Read("csv/tables-saved.csv")).at(1), ",Pump,Rate,Level,,1") << csv;
}

TEST_F(LinksFormatsLinesPeer, ATableCopiedIntoAnotherWorkbookTakesItsFormatsAndStyle) {
    TXlsFile source, dest;
    source.ReadWorkbookFile(Utf8ToUtf16(Book("tables")));
    dest.ReadWorkbookFile(Utf8ToUtf16(Book("fonts")));
    dest.InsertSheetsFromWorkbook({1}, 2, &source);
    const std::string saved = Save(dest, "copied.xlsx");
    std::vector<std::string> original = Lines(Compare("formats", Book("tables")));
    EXPECT_EQ(Lines(Compare("formats", saved)), original);
    EXPECT_EQ(Python("import sys, openpyxl\nprint(openpyxl.load_workbook(sys.argv[1]).sheetnames)", saved),
              "['Sheet', 'Data']\n");
}

TEST_F(LinksFormatsLinesPeer, AFontOrRunNamingNoSizeKeepsTheSizeItShowed) {
    const std::string saved = Resave("fonts");
    const std::string fonts = Compare("fonts", saved);
    EXPECT_EQ(Python("import sys, openpyxl\ns = openpyxl.load_workbook(sys.argv[1]).active\n"
                     "print(s['A1'].font.sz, s['A2'].font.sz, s['A2'].font.b)",
                     saved),
              "11.0 11.0 True\n");
    EXPECT_EQ(Count(fonts, "font 10 "), 0u) << fonts;
    EXPECT_EQ(Count(fonts, "Arial"), 0u) << fonts;
    EXPECT_NE(fonts.find("run bold 11 Calibri"), std::string::npos) << fonts;
    // LibreOffice shows both cells and both runs at 11 points, from the original and the saved book.
    auto shown = [&](const std::string &path, const std::string &name) {
        const std::string converted = ConvertWithLibreOffice(Folder, path, "xlsx", name);
        std::string sizes = Python("import sys, openpyxl\ns = openpyxl.load_workbook(sys.argv[1]).active\n"
                                   "print(s['A1'].font.sz, s['A2'].font.sz, s['A2'].font.b)",
                                   converted);
        for (const std::string &line : Lines(Compare("fonts", converted)))
            if (line.rfind("run ", 0) == 0)
                sizes += line.substr(0, line.rfind(' ')) + "\n"; // LibreOffice names a font of its own
        return sizes;
    };
    const std::string before = shown(Book("fonts"), "before");
    EXPECT_EQ(before, "11.0 11.0 True\nrun run  11\nrun bold 11\n");
    EXPECT_EQ(shown(saved, "after"), before);
}

TEST_F(LinksFormatsLinesPeer, LevelLinesKeepTheirAnchors) {
    TXlsFile book;
    book.ReadWorkbookFile(Utf8ToUtf16(Book("lines")));
    ASSERT_EQ(book.ObjectCount(), 2);
    const std::string saved = Save(book, "lines-saved.xlsx");
    const std::string drawing = Part(saved, "xl/drawings/drawing1.xml");
    EXPECT_EQ(Count(drawing, "<xdr:cxnSp"), 2u) << drawing;
    EXPECT_EQ(Count(drawing, "<xdr:oneCellAnchor"), 1u) << drawing;
    EXPECT_EQ(Count(drawing, "<xdr:absoluteAnchor"), 1u) << drawing;
    EXPECT_EQ(Count(drawing, " cy=\"0\" /><xdr:cxnSp>"), 2u) << drawing;
    EXPECT_EQ(Python("import sys, openpyxl\nprint(openpyxl.load_workbook(sys.argv[1]).active['A1'].value)", saved),
              "lines\n");
    // LibreOffice draws both lines of the saved book, as of the original.
    auto lines = [](const std::string &flat) { return Count(flat, "<draw:line ") + Count(flat, "<draw:connector "); };
    const std::size_t before = lines(LibreOfficeFlat(Book("lines"), "before"));
    EXPECT_EQ(before, 2u);
    EXPECT_EQ(lines(LibreOfficeFlat(saved, "after")), before);
}

TEST_F(LinksFormatsLinesPeer, ANoteSizedByItsStyleKeepsItsSize) {
    const std::string saved = Resave("note");
    EXPECT_EQ(Python("import sys, openpyxl\nc = openpyxl.load_workbook(sys.argv[1]).active['B2'].comment\n"
                     "print(c.text, c.author)",
                     saved),
              "Check the seal Operator\n");
    // The saved box's corners over the sheet's default columns of 64 and rows of 20 pixels.
    EXPECT_EQ(
        Python("import sys, re, zipfile\nz = zipfile.ZipFile(sys.argv[1])\n"
               "vml = [z.read(n).decode() for n in z.namelist() if n.endswith('.vml')][0]\n"
               "c1, x1, r1, y1, c2, x2, r2, y2 = map(int, re.search(r'<x:Anchor>([^<]*)', vml).group(1).split(','))\n"
               "print((c2 - c1) * 64 + x2 - x1, (r2 - r1) * 20 + y2 - y1)",
               saved),
        "300 150\n");
    // LibreOffice's box of the note in points, width and height, from its own save of the book; it
    // measures the saved book's default columns a little wider than the original's.
    auto box = [&](const std::string &path, const std::string &name) {
        const std::string converted = ConvertWithLibreOffice(Folder, path, "xlsx", name);
        const std::string size = Python("import sys, re, zipfile\nz = zipfile.ZipFile(sys.argv[1])\n"
                                        "vml = [z.read(n).decode() for n in z.namelist() if n.endswith('.vml')][0]\n"
                                        "print(*re.search(r'width:([0-9.]+)pt;height:([0-9.]+)pt', vml).groups())",
                                        converted);
        std::istringstream in(size);
        std::pair<double, double> points;
        in >> points.first >> points.second;
        return points;
    };
    const auto before = box(Book("note"), "before"), after = box(saved, "after");
    EXPECT_NEAR(before.first, 225, 1); // 300 by 150 pixels
    EXPECT_NEAR(before.second, 112.5, 1);
    EXPECT_NEAR(after.first, before.first, before.first * 0.06);
    EXPECT_NEAR(after.second, before.second, before.second * 0.06);
}

} // namespace
} // namespace sheet
