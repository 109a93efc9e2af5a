// Text boxes that a user reshaped (an oval, a rounded rectangle) in an xlsxwriter workbook stay
// text boxes of their own geometry through our .xlsx save, which openpyxl opens, and through our
// .xls save, from which LibreOffice shows the same shapes and texts as from the original.
#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

const std::string Book = KV_TEST_DATA "/text_box_book.py";

std::string Shapes(const std::string &path) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", Book, "shapes", path}, &out), 0) << out;
    return out;
}

// The lines without their anchors.
std::string Unplaced(const std::string &shapes) {
    std::string out;
    for (std::size_t at = 0, end; (end = shapes.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = shapes.substr(at, end - at);
        out += line.substr(0, line.rfind('|')) + "\n";
    }
    return out;
}

TEST(XlsFileTextBoxesPeer, AReshapedTextBoxKeepsItsFlagAndItsGeometry) {
    TTempFolder folder;
    const std::string source = folder.File("boxes.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", Book, "make", source}), 0);
    const std::string boxes = "TextBox 1|True|ellipse|Hello oval|1,0,1,0,4,76200,6,0\n"
                              "TextBox 2|True|roundRect|Rounded|1,0,9,0,4,76200,14,0\n";
    ASSERT_EQ(Shapes(source), boxes);

    TXlsFile book;
    book.ReadWorkbookFile(Utf8ToUtf16(source));
    const std::string xlsx = folder.File("saved.xlsx"), xls = folder.File("saved.xls");
    book.WriteWorkbookFile(Utf8ToUtf16(xlsx), ffXlsx, nullptr, u'\t');
    book.WriteWorkbookFile(Utf8ToUtf16(xls), ffXls, nullptr, u'\t');
    EXPECT_EQ(Shapes(xlsx), boxes) << "openpyxl opens it";

    // LibreOffice writes no text-box flag for shapes other than rectangles, and places the shapes
    // by their anchors, from its own reading of the original as from our .xlsx; from our .xls it
    // shows the same shapes, a little wider (the .xls anchor counts in parts of a column).
    const std::string theirs = Shapes(ConvertWithLibreOffice(folder, source, "xlsx", "original"));
    EXPECT_EQ(theirs, "TextBox 1|False|ellipse|Hello oval|1,0,1,0,4,75960,5,190080\n"
                      "TextBox 2|False|roundRect|Rounded|1,0,9,0,4,75960,13,190080\n");
    EXPECT_EQ(Unplaced(Shapes(ConvertWithLibreOffice(folder, xls, "xlsx", "from-xls"))), Unplaced(theirs))
        << "LibreOffice, .xls";
    EXPECT_EQ(Shapes(ConvertWithLibreOffice(folder, xlsx, "xlsx", "from-xlsx")), theirs) << "LibreOffice, .xlsx";

    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(xls));
    const std::string fromXls = folder.File("from-xls.xlsx");
    again.WriteWorkbookFile(Utf8ToUtf16(fromXls), ffXlsx, nullptr, u'\t');
    EXPECT_EQ(Shapes(fromXls), boxes) << "through our .xls";
}

} // namespace
} // namespace sheet
