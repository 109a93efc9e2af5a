// Notes of a sheet built through the file object, written as the comments part and the legacy
// drawing of their boxes, and read back from the package.
#include <gtest/gtest.h>

#include "WriterTestSupport.h"
#include "sheet/workbook/shapes/NoteList.h"
#include "sheet/workbook/drawing/XlsxDrawingWriter.h"
#include "sheet/xlsx/writer/CommentsVmlWriter.h"

using namespace sheet;
using namespace writertest;

namespace {

// Each test adds notes to a one-sheet book, has them written into a small package and searches the
// XML and relationships read back from it. Write holds the shared path: the comments part goes
// first, then the legacy drawing if the sheet needs one, with one running counter handed to both.
// The strict flag decides which of the two layouts comes out, so the tests differ mainly in their
// notes and in that flag.
constexpr char16_t SheetPart[] = u"/xl/worksheets/sheet1.xml";

class CommentsVmlWriter : public TOneSheetBook {
protected:
    TPackage Write(bool strict) {
        return TPackage(Package(
            [&](TOpenXmlWriter &w) {
                TXlsxDrawingWriter drawing(w, 0);
                TXlsxCommentsWriter writer(w, Book, drawing, false, 100);
                // vml is the number the next drawing part would take. It moves from 1 to 2 when a
                // drawing is written and stays at 1 when the step is skipped, which the check at
                // the end of the lambda relies on.
                int counter = 0, vml = 1;
                std::unique_ptr<TNoteAuthorList> authors = Sheet().Notes().BuildAuthorList();
                // The comments part has to come before the drawing: the relationship test expects
                // rId1 for the comments and rId2 for the drawing.
                writer.WriteCommentsPart(Sheet(), 1, *authors, counter, SheetPart);
                if (TXlsxCommentsWriter::NeedsObjectVml(Sheet(), strict))
                    writer.WriteVmlDrawingPart(Sheet(), 1, counter, SheetPart, vml);
                EXPECT_EQ(vml, strict ? 1 : 2);
            },
            strict));
    }
};

} // namespace

TEST_F(CommentsVmlWriter, CommentsGoRowByRowWithEachAuthorOnce) {
    // The notes are added out of order on purpose: B5, C2, A5. The file must list C2, A5, B5, and
    // Al gets id 0 although Bo's note was added first.
    Book.WriteCommentAtCell(5, 2, nullptr, u"Bo", u"late");
    Book.WriteCommentAtCell(2, 3, nullptr, u"Al", u"early");
    Book.WriteCommentAtCell(5, 1, nullptr, u"Al", u"first of row 5");
    TPackage package = Write(false);
    const std::string comments = package.Text(u"/xl/comments1.xml");
    EXPECT_NE(comments.find("<authors><author>Al</author><author>Bo</author></authors>"), std::string::npos)
        << comments;
    const std::size_t c2 = comments.find(R"(<comment ref="C2" authorId="0">)");
    const std::size_t a5 = comments.find(R"(<comment ref="A5" authorId="0">)");
    const std::size_t b5 = comments.find(R"(<comment ref="B5" authorId="1">)");
    // npos is the largest value, so a missing C2 or A5 already breaks the chain of comparisons;
    // just the last position needs its own test.
    EXPECT_TRUE(c2 < a5 && a5 < b5 && b5 != std::string::npos) << comments;
    EXPECT_NE(comments.find("<t>early</t>"), std::string::npos) << comments;
    EXPECT_EQ(comments.find("shapeId"), std::string::npos) << comments;
    EXPECT_EQ(comments.find("commentPr"), std::string::npos) << comments;
    EXPECT_EQ(package.Rels(SheetPart), (std::vector<std::string>{"rId1 ../comments1.xml comments",
                                                                 "rId2 ../drawings/vmlDrawing1.vml vmlDrawing"}));
}

TEST_F(CommentsVmlWriter, NotesWithoutAnAuthorOrWithALongOneKeepTheListedAuthor) {
    const std::u16string sixty(60, u'x');
    // Checks the ids alone: the empty name takes entry 0 and the 60-character name entry 1,
    // whatever text the list holds for them.
    Book.WriteCommentAtCell(1, 1, nullptr, u"", u"old file, no author");
    Book.WriteCommentAtCell(2, 1, nullptr, sixty, u"long author");
    const std::string comments = Write(false).Text(u"/xl/comments1.xml");
    EXPECT_NE(comments.find(R"(<comment ref="A1" authorId="0">)"), std::string::npos) << comments;
    EXPECT_NE(comments.find(R"(<comment ref="A2" authorId="1">)"), std::string::npos) << comments;
}

TEST_F(CommentsVmlWriter, NoteBoxesAreLegacyShapesWithTheirCell) {
    Book.WriteCommentAtCell(2, 3, nullptr, u"Al", u"early");
    TPackage package = Write(false);
    const std::string vml = package.Text(u"/xl/drawings/vmlDrawing1.vml");
    EXPECT_EQ(package.Reader.GetContentType(u"/xl/drawings/vmlDrawing1.vml"),
              u"application/vnd.openxmlformats-officedocument.vmlDrawing");
    EXPECT_NE(vml.find(R"(<o:shapelayout v:ext="edit"><o:idmap v:ext="edit" data="1"/></o:shapelayout>)"),
              std::string::npos)
        << vml;
    // Shape ids run in blocks of 1024, so the first shape of block 1, the block named in the idmap
    // above, is 1024 + 1 = 1025.
    EXPECT_NE(vml.find(R"(<v:shape id="_x0000_s1025" )"), std::string::npos) << vml;
    EXPECT_EQ(vml.find("o:spid"), std::string::npos) << vml;
    EXPECT_NE(vml.find(R"(o:spt="202")"), std::string::npos) << vml;
    EXPECT_EQ(vml.find("<v:shapetype"), std::string::npos) << vml;
    EXPECT_NE(vml.find(R"(<v:stroke joinstyle="miter"/>)"), std::string::npos) << vml;
    EXPECT_NE(vml.find(R"(<v:shadow on="t" color="black" obscured="t"/>)"), std::string::npos) << vml;
    EXPECT_NE(vml.find(R"(<x:ClientData ObjectType="Note">)"), std::string::npos) << vml;
    EXPECT_NE(vml.find("<x:Anchor>"), std::string::npos) << vml;
    // Row and column count from zero here, so C2, added as row 2 and column 3, becomes 1 and 2.
    // The closing tag in the search also proves that nothing follows the column.
    EXPECT_NE(vml.find("<x:Row>1</x:Row><x:Column>2</x:Column></x:ClientData>"), std::string::npos) << vml;
    EXPECT_NE(vml.find(R"(<div style="text-align:left"/>)"), std::string::npos) << vml;
}

TEST_F(CommentsVmlWriter, StrictFilesCarryShapeIdsAndNoLegacyDrawing) {
    Book.WriteCommentAtCell(2, 3, nullptr, u"Al", u"early");
    TPackage package = Write(true);
    EXPECT_NE(package.Text(u"/xl/comments1.xml").find(R"(shapeId="1025")"), std::string::npos);
    EXPECT_FALSE(package.Has(u"/xl/drawings/vmlDrawing1.vml"));
}

TEST(VmlColors, BasicNamesElseHex) {
    EXPECT_EQ(TXlsxCommentsWriter::VmlColorName(0x000000), u"black");
    EXPECT_EQ(TXlsxCommentsWriter::VmlColorName(0x008080), u"teal");
    // The value reads as red, green, blue from the high byte down, and the hex digits come out in
    // lower case.
    EXPECT_EQ(TXlsxCommentsWriter::VmlColorName(0xFFFFE1), u"#ffffe1");
}
