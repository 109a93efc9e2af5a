// A LibreOffice workbook with a text box of two runs, a turned shape, a connector, a group and a
// picture (made at test time from shapes_book.fods): loaded with the anchors, rotation, fills and
// runs its drawing XML gives, saved as .xls through the file object, and opened again by
// LibreOffice, which finds the shapes and their text. An xlsxwriter text box with its theme: the
// box's text and colours, and every theme colour, font and style list after a save.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "sheet/model/formats/drawing/ShapeProperties.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/SheetList.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/xlsx/loader/tests/LoaderTestSupport.h"

namespace sheet {
namespace {

const std::string Source = KV_TEST_DATA "/shapes_book.fods";
const std::string Script = KV_TEST_DATA "/drawing_shapes.py";

class DrawingShapesPeer : public ::testing::Test {
protected:
    void SetUp() override {
        if (RunProgram({"/usr/bin/which", "soffice"}) != 0)
            GTEST_SKIP() << "LibreOffice is not installed";
    }
    // The converted file's path.
    std::string Convert(const std::string &source, const std::string &format, const std::string &outDir) {
        EXPECT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder.File("lo"), "--headless",
                              "--convert-to", format, "--outdir", Folder.File(outDir), source}),
                  0);
        const std::string name = source.substr(source.rfind('/') + 1);
        return Folder.File(outDir) + "/" + name.substr(0, name.rfind('.')) + "." + format;
    }
    std::vector<std::string> Shapes(const std::string &path, const std::string &what = "dump") {
        std::string output;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", Script, what, path}, &output), 0);
        std::vector<std::string> lines;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    TTempFolder Folder;
};

// The first object of the drawing with that name.
int ObjectNamed(const TDrawing &drawing, const std::u16string &name) {
    for (int i = 0; i < drawing.ObjectCount(); ++i)
        if (drawing.ObjectName(i) == name)
            return i;
    return -1;
}

TEST_F(DrawingShapesPeer, LibreOfficeShapesLoadAndSurviveAnXlsSave) {
    const std::string book = Convert(Source, "xlsx", "lo1");
    ASSERT_EQ(Shapes(book).size(), 7u);
    TXlsFile file;
    file.ReadWorkbookFile(Utf8ToUtf16(book));
    file.SetActiveSheet(1);
    const TDrawing *drawing = file.Workbook().Sheets().Item(0).Drawing();
    ASSERT_TRUE(drawing);
    ASSERT_EQ(drawing->ObjectCount(), 5);
    EXPECT_EQ(file.ImageCount(), 1);

    // The text box: from A3 (col 0, row 2) to C7 (col 2, row 6), red with a blue 25560 EMU outline,
    // its two runs "Hello " (bold, 14 pt) and "World" (italic).
    const int box = ObjectNamed(*drawing, u"Box");
    ASSERT_GE(box, 0);
    const TClientAnchor anchor = drawing->GetObjectAnchor(box, u"").ToOneBased();
    EXPECT_EQ(anchor.Col1, 1);
    EXPECT_EQ(anchor.Row1, 3);
    EXPECT_EQ(anchor.Col2, 3);
    EXPECT_EQ(anchor.Row2, 7);
    const TShapeOptionListPtr options = drawing->OPTOfObject(box)->GetShapeOptions();
    EXPECT_EQ(options->GetUInt(0x0181, 0), 0x0000FFu);
    EXPECT_EQ(options->GetUInt(0x01C0, 0), 0xFF0000u);
    EXPECT_EQ(options->GetInt(0x01CB, 0), 25560);
    const IShapeProperties boxShape = drawing->ShapePropertiesOf(box, u"", nullptr);
    EXPECT_EQ(boxShape->Text.TextOf(), u"Hello World");
    const TRichString rich = boxShape->GetText(nullptr);
    ASSERT_GE(rich.Runs.size(), 2u);

    // rot 1800000: turned by 30 degrees.
    const int turned = ObjectNamed(*drawing, u"Turned");
    ASSERT_GE(turned, 0);
    EXPECT_DOUBLE_EQ(drawing->OPTOfObject(turned)->GetShapeOptions()->GetFixed(0x0004, 0), 30);

    const int link = ObjectNamed(*drawing, u"Link");
    ASSERT_GE(link, 0);
    EXPECT_TRUE(drawing->ShapePropertiesOf(link, u"", nullptr)->IsConnector);

    const int pair = ObjectNamed(*drawing, u"Pair");
    ASSERT_GE(pair, 0);
    const IShapeProperties group = drawing->ShapePropertiesOf(pair, u"", nullptr);
    ASSERT_EQ(group->ChildCount(), 2);
    EXPECT_EQ(group->GetChild(1)->Text.TextOf(), u"L");
    EXPECT_EQ(group->GetChild(2)->Text.TextOf(), u"R");

    // Saved as .xls, LibreOffice reads the shapes and their text back.
    const std::string saved = Folder.File("saved.xls");
    file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
    const std::vector<std::string> again = Shapes(Convert(saved, "xlsx", "lo2"));
    auto has = [&](const std::string &line) {
        return std::find(again.begin(), again.end(), line) != again.end();
    };
    EXPECT_TRUE(has("sp Box Hello World")) << ::testing::PrintToString(again);
    EXPECT_TRUE(has("sp Turned Turned")) << ::testing::PrintToString(again);
    EXPECT_TRUE(has("grpSp Pair ")) << ::testing::PrintToString(again);
    EXPECT_TRUE(has("sp Left L")) << ::testing::PrintToString(again);
    EXPECT_TRUE(has("sp Right R")) << ::testing::PrintToString(again);
    EXPECT_TRUE(has("pic Picture ")) << ::testing::PrintToString(again);
    // The page LibreOffice prints from the saved file.
    const std::string pdf = Convert(saved, "pdf", "lo3");
    if (RunProgram({"/usr/bin/which", "pdftoppm"}) == 0) {
        EXPECT_EQ(RunProgram({"pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "1", pdf, Folder.File("page")}), 0);
    }
}

TEST_F(DrawingShapesPeer, LibreOfficeShapesSurviveAnXlsxSave) {
    const std::string book = Convert(Source, "xlsx", "lo1");
    TXlsFile file;
    file.ReadWorkbookFile(Utf8ToUtf16(book));
    const std::string saved = Folder.File("saved.xlsx");
    file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
    // Our drawing part, then what LibreOffice makes of it, hold every shape with its text.
    for (const std::string &path : {saved, Convert(saved, "xlsx", "lo2")}) {
        const std::vector<std::string> shapes = Shapes(path);
        auto has = [&](const std::string &line) {
            return std::find(shapes.begin(), shapes.end(), line) != shapes.end();
        };
        for (const char *line : {"sp Box Hello World", "sp Turned Turned", "grpSp Pair ", "sp Left L", "sp Right R",
                                 "pic Picture "})
            EXPECT_TRUE(has(line)) << line << " in " << path << ": " << ::testing::PrintToString(shapes);
    }
    if (RunProgram({"/usr/bin/python3", "-c", "import openpyxl"}) == 0) {
        EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c", "import openpyxl, sys; openpyxl.load_workbook(sys.argv[1])",
                              saved}),
                  0);
    }
}

TEST(DrawingShapesXlsxwriter, TextBoxAndThemeComeBack) {
    if (RunProgram({"/usr/bin/python3", "-c", "import xlsxwriter"}) != 0)
        GTEST_SKIP() << "python3-xlsxwriter is not installed";
    TTempFolder folder;
    const std::string book = folder.File("box.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", Script, "textbox", book}), 0);
    TXlsFile file;
    file.ReadWorkbookFile(Utf8ToUtf16(book));
    const TDrawing *drawing = file.Workbook().Sheets().Item(0).Drawing();
    ASSERT_TRUE(drawing);
    ASSERT_EQ(drawing->ObjectCount(), 1);
    const IShapeProperties box = drawing->ShapePropertiesOf(0, u"", nullptr);
    EXPECT_EQ(box->Text.TextOf(), u"Line one\nLine two");
    // Fill DDEBF7 and line 1F4E79, 2 points, in the escher order of the bytes.
    const TShapeOptionListPtr options = drawing->OPTOfObject(0)->GetShapeOptions();
    EXPECT_EQ(options->GetUInt(0x0181, 0), 0xF7EBDDu);
    EXPECT_EQ(options->GetUInt(0x01C0, 0), 0x794E1Fu);
    EXPECT_EQ(options->GetInt(0x01CB, 0), 25400);
    const TClientAnchor anchor = drawing->GetObjectAnchor(0, u"").ToOneBased();
    EXPECT_EQ(anchor.Col1, 2);
    EXPECT_EQ(anchor.Row1, 2);

    auto theme = [&](const std::string &path) {
        std::string output;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", Script, "theme", path}, &output), 0);
        return output;
    };
    const std::string saved = folder.File("saved.xlsx");
    file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
    const std::string before = theme(book);
    ASSERT_NE(before.find("colour accent6 srgbClr F79646"), std::string::npos) << before;
    ASSERT_NE(before.find("font majorFont font Jpan"), std::string::npos) << before;
    EXPECT_EQ(theme(saved), before);
}

} // namespace
} // namespace sheet
