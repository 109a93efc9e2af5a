// Pictures of DrawingML drawings written by openpyxl and by LibreOffice: loaded with their anchors
// and bytes, saved again through the file object and the worksheet exchange, and read back by the
// peers.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "sheet/model/formats/drawing/ImageProperties.h"
#include "sheet/file/exchange/WorkbookFile.h"
#include "sheet/xlsx/loader/tests/LoaderTestSupport.h"

namespace sheet {
namespace {

// These tests compare pictures by content. A Python script builds a workbook holding a PNG and a
// JPEG and also writes both images as files, whose bytes the fixture keeps as the reference. Each
// test loads the workbook, or a LibreOffice conversion of it, saves it again and asks the same
// script what the result holds. Lists are sorted by printed line or by image size, so the storage
// order of the pictures does not matter. The files that are made go into the fixture's temporary
// folder.
const std::string Script = KV_TEST_DATA "/picture_books.py";

// A nonzero exit gives an empty list instead of a test failure, just as a program that prints
// nothing does; a check on the list's size is what tells a result from no result.
std::vector<std::string> Output(const std::vector<std::string> &argv) {
    std::string output;
    if (RunProgram(argv, &output) != 0)
        return {};
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    // Two workbooks may store the same pictures in a different order, so the lines are sorted
    // before they are compared.
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<std::string> PeerPictures(const std::string &path) {
    return Output({"/usr/bin/python3", Script, "dump", path});
}
std::vector<std::string> Media(const std::string &path) { return Output({"/usr/bin/python3", Script, "media", path}); }

class DrawingPicturesPeer : public ::testing::Test {
protected:
    // GoogleTest does not run the test body after a skip or a fatal failure here, so the bodies
    // may rely on Book, Png and Jpeg being filled.
    void SetUp() override {
        if (RunProgram({"/usr/bin/python3", "-c", "import openpyxl, PIL"}) != 0)
            GTEST_SKIP() << "python3-openpyxl or python3-pil is not installed";
        Book = Folder.File("book.xlsx");
        ASSERT_EQ(RunProgram({"/usr/bin/python3", Script, "make", Book, Folder.File("red.png"),
                              Folder.File("blue.jpg")}),
                  0);
        // The image files exist only once the script has run, so they are read after it.
        Png = Folder.Read("red.png");
        Jpeg = Folder.Read("blue.jpg");
    }
    bool HasLibreOffice() { return RunProgram({"/usr/bin/which", "soffice"}) == 0; }
    // The converted file's path.
    std::string Convert(const std::string &source, const std::string &outDir) {
        // LibreOffice gets a profile inside the temporary folder, so a running instance or the
        // user's own settings do not affect the conversion.
        EXPECT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder.File("lo"), "--headless",
                              "--convert-to", "xlsx", "--outdir", Folder.File(outDir), source}),
                  0);
        // The output keeps the source's file name, which holds because source and target are both
        // xlsx: "saved.xlsx" converted into "lo2" becomes "lo2/saved.xlsx". The outDir has to
        // differ from the source's folder, or both paths would be the same file.
        return Folder.File(outDir) + "/" + source.substr(source.rfind('/') + 1);
    }
    // The pictures of the first sheet: bytes, and the 1-based anchor corners.
    struct TSeen {
        std::string Bytes, Name;
        TClientAnchor Anchor;
    };
    static std::vector<TSeen> Pictures(TXlsFile &file) {
        file.SetActiveSheet(1);
        std::vector<TSeen> seen;
        // Images are counted from 1, so the loop includes ImageCount itself.
        for (int i = 1; i <= file.ImageCount(); ++i) {
            int type = 0;
            const TBytes bytes = file.ImageDataAt(i, type);
            seen.push_back({std::string(bytes.begin(), bytes.end()), Utf16ToUtf8(file.ImageNameAt(i)),
                            file.ImagePropertiesAt(i)->Anchor});
        }
        // Sorting by byte count gives the two pictures a known order whatever order the file
        // stores them in.
        std::sort(seen.begin(), seen.end(), [](const TSeen &a, const TSeen &b) { return a.Bytes.size() < b.Bytes.size(); });
        return seen;
    }
    TTempFolder Folder;
    std::string Book, Png, Jpeg;
};

TEST_F(DrawingPicturesPeer, OpenpyxlPicturesLoadAndComeBack) {
    TXlsFile file;
    file.ReadWorkbookFile(Utf8ToUtf16(Book));
    const std::vector<TSeen> seen = Pictures(file);
    ASSERT_EQ(seen.size(), 2u);
    // The list runs from the smaller image to the larger, so the sizes of the reference files tell
    // which entry is which: with a 300-byte PNG and a 700-byte JPEG, seen[0] is the PNG.
    const TSeen &png = Png.size() < Jpeg.size() ? seen[0] : seen[1];
    const TSeen &jpeg = Png.size() < Jpeg.size() ? seen[1] : seen[0];
    EXPECT_EQ(png.Bytes, Png);
    EXPECT_EQ(jpeg.Bytes, Jpeg);
    EXPECT_EQ(png.Name, "Image 1");
    // One cell at B2, 40 x 30 pixels; two cells from D5 (offsets 10 and 2 pixels) to G12.
    EXPECT_EQ(png.Anchor.Row1, 2);
    EXPECT_EQ(png.Anchor.Col1, 2);
    EXPECT_EQ(png.Anchor.AnchorType, atMoveDontResize);
    EXPECT_EQ(jpeg.Anchor.Row1, 5);
    // Columns count from A as 1, so D is 4 and the G of the far corner is 7.
    EXPECT_EQ(jpeg.Anchor.Col1, 4);
    EXPECT_GT(jpeg.Anchor.Dx1(), 0);
    EXPECT_GT(jpeg.Anchor.Dy1(), 0);
    EXPECT_EQ(jpeg.Anchor.Row2, 12);
    EXPECT_EQ(jpeg.Anchor.Col2, 7);
    EXPECT_EQ(jpeg.Anchor.AnchorType, atMoveDontResize);

    const std::string saved = Folder.File("saved.xlsx");
    file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
    const std::vector<std::string> before = PeerPictures(Book), after = PeerPictures(saved);
    ASSERT_EQ(before.size(), 2u);
    // openpyxl reads back the same images at the same cells.
    for (std::size_t i = 0; i < before.size(); ++i) {
        // The first word of a line is the image's hash. Both lists are sorted by line, so the same
        // index holds the same image; the last word is then looked for with its leading space, so
        // that it matches from the start of a word.
        const std::string hash = before[i].substr(0, before[i].find(' '));
        ASSERT_EQ(after[i].substr(0, after[i].find(' ')), hash);
        EXPECT_NE(after[i].find(before[i].substr(before[i].rfind(' '))), std::string::npos) << after[i];
    }
}

TEST_F(DrawingPicturesPeer, LibreOfficePicturesLoadAndComeBack) {
    if (!HasLibreOffice())
        GTEST_SKIP() << "LibreOffice is not installed";
    const std::string converted = Convert(Book, "lo1");
    TXlsFile file;
    file.ReadWorkbookFile(Utf8ToUtf16(converted));
    const std::vector<TSeen> seen = Pictures(file);
    ASSERT_EQ(seen.size(), 2u);
    // The reference is the media of the converted file, since that is what was loaded, not the
    // images the script first made.
    const std::vector<std::string> media = Media(converted);
    const std::string saved = Folder.File("saved.xlsx");
    file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
    EXPECT_EQ(PeerPictures(saved).size(), 2u);
    EXPECT_EQ(Media(saved), media);
    // LibreOffice opens our file and keeps both pictures.
    EXPECT_EQ(Media(Convert(saved, "lo2")), media);
}

TEST_F(DrawingPicturesPeer, ExchangeKeepsPicturesWhenACellChanges) {
    TWorkbookFile book;
    book.LoadFromFile(Book);
    // The edit falls between load and save, so the saved file has to carry both a changed cell and
    // pictures nobody touched. The same three indexes read the cell back at the end.
    book.SetCell(0, 3, 1, TCell("changed"));
    const std::string saved = Folder.File("exchanged.xlsx");
    book.SaveToFile(saved);
    EXPECT_EQ(Media(saved), Media(Book));
    EXPECT_EQ(PeerPictures(saved).size(), 2u);
    TWorkbookFile again;
    again.LoadFromFile(saved);
    EXPECT_EQ(again.Cell(0, 3, 1).Text(), "changed");
}

} // namespace
} // namespace sheet
