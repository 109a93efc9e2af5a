// Comments through a strict package, where the sheet's drawing part draws their boxes: an openpyxl
// book's comments saved strict, read back with their boxes' places and visibility, and opened by
// LibreOffice, whose copy openpyxl reads.
#include <gtest/gtest.h>

#include "sheet/model/formats/drawing/ObjectProperties.h"
#include "sheet/xlsx/loader/tests/LoaderTestSupport.h"

namespace sheet {
namespace {

// The same cells, and offsets within the one unit that whole pixels in the file may cost.
void ExpectSameBox(const TClientAnchor &read, const TClientAnchor &written) {
    EXPECT_EQ(read.Col1, written.Col1);
    EXPECT_EQ(read.Row1, written.Row1);
    EXPECT_EQ(read.Col2, written.Col2);
    EXPECT_EQ(read.Row2, written.Row2);
    EXPECT_NEAR(read.Dx1(), written.Dx1(), 1);
    EXPECT_NEAR(read.Dy1(), written.Dy1(), 1);
    EXPECT_NEAR(read.Dx2(), written.Dx2(), 1);
    EXPECT_NEAR(read.Dy2(), written.Dy2(), 1);
}

const std::string Script = KV_TEST_DATA "/strict_comments.py";

class XlsxStrictCommentsPeer : public ::testing::Test {
protected:
    void SetUp() override {
        if (RunProgram({"/usr/bin/python3", "-c", "import openpyxl"}) != 0)
            GTEST_SKIP() << "python3-openpyxl is not installed";
        ASSERT_EQ(RunProgram({"/usr/bin/python3", Script, "make", Folder.Path()}), 0);
    }
    std::string Dump(const std::string &path) {
        std::string output;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", Script, "dump", path}, &output), 0);
        return output;
    }
    TTempFolder Folder;
};

TEST_F(XlsxStrictCommentsPeer, CommentBoxesGoThroughAStrictPackage) {
    TXlsFile file;
    file.ReadWorkbookFile(Utf8ToUtf16(Folder.File("comments.xlsx")));
    file.SetActiveSheet(1);
    // The first box is shown, the second stays hidden.
    std::shared_ptr<TCommentProperties> shown = file.CommentPropertiesAtCell(2, 2);
    ASSERT_TRUE(shown);
    shown->Hidden = false;
    file.SetCommentPropertiesAtCell(2, 2, *shown);
    const TClientAnchor first = file.CommentPropertiesAtCell(2, 2)->Anchor;
    const TClientAnchor second = file.CommentPropertiesAtCell(5, 4)->Anchor;
    // openpyxl's boxes have no anchor: they stand where new comments of their cells would.
    EXPECT_EQ(first.Col1, 3);
    EXPECT_GT(first.Col2, first.Col1);
    EXPECT_GT(second.Row2, second.Row1);
    file.SetStrictXml(true);
    const std::string strict = Folder.File("strict.xlsx");
    file.WriteWorkbookFile(Utf8ToUtf16(strict), ffAutomatic, nullptr, u'\t');

    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(strict));
    again.SetActiveSheet(1);
    EXPECT_EQ(again.CommentAtCell(2, 2).Text, u"Check valve");
    EXPECT_EQ(again.CommentAtCell(5, 4).Text, u"Sample at noon");
    const std::shared_ptr<TCommentProperties> readFirst = again.CommentPropertiesAtCell(2, 2);
    const std::shared_ptr<TCommentProperties> readSecond = again.CommentPropertiesAtCell(5, 4);
    ASSERT_TRUE(readFirst && readSecond);
    ExpectSameBox(readFirst->Anchor, first);
    ExpectSameBox(readSecond->Anchor, second);
    EXPECT_FALSE(readFirst->Hidden);
    EXPECT_TRUE(readSecond->Hidden);

    if (RunProgram({"/usr/bin/which", "soffice"}) != 0)
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder.File("lo"), "--headless", "--convert-to",
                          "xlsx", "--outdir", Folder.File("out"), strict}),
              0);
    // LibreOffice keeps no comment authors, of any package.
    EXPECT_EQ(Dump(Folder.File("out/strict.xlsx")), "B2 Check valve\nD5 Sample at noon\n");
}

} // namespace
} // namespace sheet
