// A note box keeps its place and its move/size behaviour through our saves: the cells of the anchor
// LibreOffice writes come back (offsets past their column move into the next one), and a second
// save changes nothing more.
#include <gtest/gtest.h>

#include <regex>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

const char *const VmlOf = "import sys,zipfile\n"
                          "z=zipfile.ZipFile(sys.argv[1])\n"
                          "sys.stdout.write(''.join(z.read(n).decode() for n in z.namelist() if n.endswith('.vml')))";

// The client data of each note box, in drawing order: its move/size flags and anchor.
std::vector<std::string> NoteBoxes(const std::string &path) {
    std::string vml;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c", VmlOf, path}, &vml), 0) << path;
    static const std::regex Data(R"(<x:ClientData ObjectType="Note">([\s\S]*?)</x:ClientData>)");
    static const std::regex Kept(R"(<x:(MoveWithCells|SizeWithCells)\s*/>|<x:Anchor>[^<]*</x:Anchor>)");
    std::vector<std::string> boxes;
    for (std::sregex_iterator it(vml.begin(), vml.end(), Data), end; it != end; ++it) {
        const std::string body = (*it)[1];
        std::string box;
        for (std::sregex_iterator k(body.begin(), body.end(), Kept); k != end; ++k)
            box += k->str();
        boxes.push_back(std::regex_replace(box, std::regex(R"(\s+)"), ""));
    }
    return boxes;
}

std::string SavedThrough(const std::string &source, const std::string &target) {
    TXlsFile file;
    file.ReadWorkbookFile(Utf8ToUtf16(source));
    file.WriteWorkbookFile(Utf8ToUtf16(target), ffAutomatic, nullptr, u'\t');
    return target;
}

TEST(XlsFileNoteBoxPeer, KeepsTheAnchorLibreOfficeWrote) {
    if (RunProgram({"/usr/bin/which", "soffice"}) != 0 ||
        RunProgram({"/usr/bin/python3", "-c", "import openpyxl"}) != 0)
        GTEST_SKIP() << "LibreOffice or python3-openpyxl is not installed";
    TTempFolder folder;
    const std::string plain = folder.File("notes.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, openpyxl\nfrom openpyxl.comments import Comment\n"
                          "wb = openpyxl.Workbook(); ws = wb.active\n"
                          "ws['B2'] = 'x'; c = Comment('Pump check', 'Ops'); c.width = 200; c.height = 80\n"
                          "ws['B2'].comment = c\n"
                          "ws['D5'] = 'y'; ws['D5'].comment = Comment('second', 'Ops')\n"
                          "wb.save(sys.argv[1])",
                          plain}),
              0);
    const std::string out = folder.Path() + "/lo";
    ASSERT_EQ(RunProgram({"soffice", "--headless", "-env:UserInstallation=file://" + folder.Path() + "/profile",
                          "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", out, plain}),
              0);
    const std::string peer = out + "/notes.xlsx";
    const std::string flags = "<x:MoveWithCells/><x:SizeWithCells/>";
    // LibreOffice measures its columns with the metric-compatible fonts and writes every offset
    // inside its column; those come back as written.
    const std::vector<std::string> written{flags + "<x:Anchor>1,15,0,2,4,22,4,2</x:Anchor>",
                                           flags + "<x:Anchor>1,15,0,2,3,30,4,1</x:Anchor>"};
    ASSERT_EQ(NoteBoxes(peer), written);
    const std::string once = SavedThrough(peer, folder.File("once.xlsx"));
    EXPECT_EQ(NoteBoxes(once), written);
    EXPECT_EQ(NoteBoxes(SavedThrough(once, folder.File("twice.xlsx"))), NoteBoxes(once));

    // The same boxes anchored by offsets past their column (A is 64 pixels wide), as LibreOffice
    // writes them when it measures with another font: those end at the next column.
    const std::string past = folder.File("past.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, zipfile\n"
                          "src = zipfile.ZipFile(sys.argv[1]); dst = zipfile.ZipFile(sys.argv[2], 'w')\n"
                          "for n in src.namelist():\n"
                          "    data = src.read(n)\n"
                          "    if n.endswith('.vml'):\n"
                          "        data = data.replace(b'1, 15, 0, 2, 4, 22,', b'0, 79, 0, 2, 3, 104,')\n"
                          "        data = data.replace(b'1, 15, 0, 2, 3, 30,', b'0, 79, 0, 2, 2, 94,')\n"
                          "    dst.writestr(n, data)\n"
                          "dst.close()",
                          peer, past}),
              0);
    ASSERT_EQ(NoteBoxes(past), (std::vector<std::string>{flags + "<x:Anchor>0,79,0,2,3,104,4,2</x:Anchor>",
                                                          flags + "<x:Anchor>0,79,0,2,2,94,4,1</x:Anchor>"}));
    const std::string mended = SavedThrough(past, folder.File("mended.xlsx"));
    EXPECT_EQ(NoteBoxes(mended), (std::vector<std::string>{flags + "<x:Anchor>1,0,0,2,4,0,4,2</x:Anchor>",
                                                            flags + "<x:Anchor>1,0,0,2,3,0,4,1</x:Anchor>"}));
    EXPECT_EQ(NoteBoxes(SavedThrough(mended, folder.File("mended_twice.xlsx"))), NoteBoxes(mended));
}

} // namespace
} // namespace sheet
