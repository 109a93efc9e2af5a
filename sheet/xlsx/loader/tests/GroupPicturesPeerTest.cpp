// Pictures inside groups: a sheet's group (with a group inside it) and a chart's user-shapes group
// hold pictures and a text box; loaded, saved as .xlsx, and found again inside their groups with
// their places in the group's coordinates, their one shared image part and the text box flag, by
// our reader, by openpyxl and by LibreOffice, which draws them.
#include <gtest/gtest.h>

#include <algorithm>

#include "sheet/workbook/escher/EscherAnchor.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/ShapeRecords.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/SheetList.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/xlsx/loader/tests/LoaderTestSupport.h"
#include "sheet/xlsx/writer/XlsxChart.h"
#include "sheet/storage/zip/ZippyReader.h"

namespace sheet {
namespace {

// One script, two commands: "dump" prints a workbook's drawings as text for comparison, and "make"
// fills a folder with source files. The path is joined to the macro by literal concatenation, so
// KV_TEST_DATA has to expand to a string literal.
const std::string Script = KV_TEST_DATA "/group_pictures.py";

// 8 x 6 pixels, left half red, right half blue.
const std::string Png = std::string(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x08\x00\x00\x00\x06\x08\x02\x00"
    "\x00\x00\x71\x67\x48\xac\x00\x00\x00\x14\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00\x47\x48\xcc\xff\x0c\x03"
    "\x29\x01\x00\x03\x58\x2f\xd1\x03\xbf\x75\xf6\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    77);

// The builders below write the prefixes xdr and a literally. DrawingPart binds them to these two
// namespaces on the root element, so a fragment from a builder can't be parsed by itself.
const std::string Xdr = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
const std::string A = "http://schemas.openxmlformats.org/drawingml/2006/main";

// With group set, the child offset and extent repeat the outer ones. The group then maps its
// members one to one, so members at any depth are placed in the same sheet EMUs as the group. All
// arguments go into the markup unescaped.
std::string Xfrm(const std::string &x, const std::string &y, const std::string &cx, const std::string &cy,
                 bool group = false) {
    const std::string off = "<a:off x=\"" + x + "\" y=\"" + y + "\"/><a:ext cx=\"" + cx + "\" cy=\"" + cy + "\"/>";
    return "<a:xfrm>" + off +
           (group ? "<a:chOff x=\"" + x + "\" y=\"" + y + "\"/><a:chExt cx=\"" + cx + "\" cy=\"" + cy + "\"/>" : "") +
           "</a:xfrm>";
}

// The rel argument must be an id from the drawing part's own relationships, which Package writes:
// rId1 or rId2. The geometry comes ready made from Xfrm without the group flag.
std::string Pic(int id, const std::string &name, const std::string &rel, const std::string &xfrm) {
    return "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"" + std::to_string(id) + "\" name=\"" + name +
           "\"/><xdr:cNvPicPr/></xdr:nvPicPr><xdr:blipFill><a:blip r:embed=\"" + rel +
           "\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr>" + xfrm +
           "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic>";
}

// The txBox attribute is what tells a text box from an ordinary rectangle. The tests look for it
// again in the saved markup and in the dump.
std::string TextBox(int id, const std::string &name, const std::string &text, const std::string &xfrm) {
    return "<xdr:sp macro=\"\" textlink=\"\"><xdr:nvSpPr><xdr:cNvPr id=\"" + std::to_string(id) + "\" name=\"" + name +
           "\"/><xdr:cNvSpPr txBox=\"1\"/></xdr:nvSpPr><xdr:spPr>" + xfrm +
           "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val=\"FFFF00\"/></a:solidFill>"
           "</xdr:spPr><xdr:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr lang=\"en-US\" sz=\"1100\"/><a:t>" +
           text + "</a:t></a:r></a:p></xdr:txBody></xdr:sp>";
}

// The members are finished markup, joined in drawing order, and may include another Group. The
// xfrm has to be built with group = true, or the group would have no child coordinates.
std::string Group(int id, const std::string &name, const std::string &xfrm, const std::string &members) {
    return "<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id=\"" + std::to_string(id) + "\" name=\"" + name +
           "\"/><xdr:cNvGrpSpPr/></xdr:nvGrpSpPr><xdr:grpSpPr>" + xfrm + "</xdr:grpSpPr>" + members + "</xdr:grpSp>";
}

// Columns and rows count from 0 and the offsets are zero, so each marker is the top left corner of
// a cell: (1, 14, 3, 19) runs from the corner of B15 to the corner of D20.
std::string TwoCells(int col1, int row1, int col2, int row2, const std::string &object) {
    auto marker = [](const char *name, int col, int row) {
        return std::string("<xdr:") + name + "><xdr:col>" + std::to_string(col) + "</xdr:col><xdr:colOff>0</xdr:colOff>"
               "<xdr:row>" + std::to_string(row) + "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:" + name + ">";
    };
    return "<xdr:twoCellAnchor>" + marker("from", col1, row1) + marker("to", col2, row2) + object +
           "<xdr:clientData/></xdr:twoCellAnchor>";
}

// Group "Badge" at B2:F13 (3048000 x 2095500 EMU from 609600, 190500): the picture "Red", the
// same image again through another part as "Red again", the group "Inner" with the picture
// "Deep", and the text box "Caption"; below it the picture "Alone", the same image once more.
std::string DrawingPart() {
    // Deep has the same rectangle as Inner, so it fills its group and is later described as 0 0
    // 1000 1000.
    const std::string inner =
        Group(6, "Inner", Xfrm("2133600", "190500", "1524000", "1047750", true),
              Pic(7, "Deep", "rId1", Xfrm("2133600", "190500", "1524000", "1047750")));
    // The members split the group into quarters. Red again starts at (1238250 - 190500) / 2095500
    // = 0.5 of the height, and Caption also at (2133600 - 609600) / 3048000 = 0.5 of the width.
    const std::string badge =
        Group(2, "Badge", Xfrm("609600", "190500", "3048000", "2095500", true),
              Pic(3, "Red", "rId1", Xfrm("609600", "190500", "1524000", "1047750")) +
                  Pic(4, "Red again", "rId2", Xfrm("609600", "1238250", "1524000", "1047750")) + inner +
                  TextBox(5, "Caption", "Group caption", Xfrm("2133600", "1238250", "1524000", "1047750")));
    return "<xdr:wsDr xmlns:xdr=\"" + Xdr + "\" xmlns:a=\"" + A + "\" xmlns:r=\"" + RelNs + "\">" +
           TwoCells(1, 1, 5, 12, badge) +
           TwoCells(1, 14, 3, 19, Pic(8, "Alone", "rId1", Xfrm("609600", "2667000", "1219200", "952500"))) +
           "</xdr:wsDr>";
}

// The same image bytes are stored under two part names, and the drawing refers to both. This is
// what makes the merging into one part visible after a save.
TBytes Package() {
    TTestPackage package;
    package.Sheets.push_back({"S",
                              Worksheet("<sheetData><row r=\"1\"><c r=\"A1\"><v>7</v></c></row></sheetData>"
                                        "<drawing r:id=\"rId9\"/>"),
                              "", "<Relationship Id=\"rId9\" Type=\"" + OfficeRel("drawing") +
                                      "\" Target=\"../drawings/drawing1.xml\"/>"});
    package.Extra.push_back({"xl/drawings/drawing1.xml", DrawingPart()});
    package.Extra.push_back({"xl/drawings/_rels/drawing1.xml.rels",
                             RelsXml({{"rId1", OfficeRel("image"), "../media/image1.png", ""},
                                      {"rId2", OfficeRel("image"), "../media/image2.png", ""}})});
    package.Extra.push_back({"xl/media/image1.png", Png});
    package.Extra.push_back({"xl/media/image2.png", Png});
    return package.Build();
}

// Name and data of every entry of the archive.
std::vector<std::pair<std::string, std::string>> ReadArchive(const std::string &bytes) {
    // Reading the raw entries shows how the parts are really stored, which loading the file again
    // through TXlsFile would not reveal.
    TZippyReader reader(true);
    reader.Open(new TMemoryStream(TBytes(bytes.begin(), bytes.end())), true);
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < reader.Files().Count(); ++i) {
        const std::u16string name = reader.Files().Items(i).Name;
        entries.emplace_back(Utf16ToUtf8(name), ReadWhole(*reader.OpenEntry(name)));
    }
    return entries;
}

// One line per shape of the sheet's first object, indented by depth: kind (group, pic, sp), name,
// its rectangle in its group's coordinates, and for a picture whether its bytes are the image,
// for a shape its type and text.
void Describe(const TDrawing &drawing, const TShapeProperties &shape, int depth, std::vector<std::string> &lines) {
    std::string line(static_cast<std::size_t>(depth) * 2, ' ');
    // The picture data sits in the shape's escher record and not in its properties, so the record
    // is looked up by object path. It may be missing, in which case opt stays null and the shape
    // is listed as sp.
    const TEscherSpContainerRecord *own = drawing.ShapeByPath(-1, shape.ObjectPath);
    const TEscherOPTRecord *opt = own ? own->Opt : nullptr;
    // Children are tested first, so whatever has members is a group even if its options held a
    // picture. A group without members would be listed as a pic or sp.
    if (shape.ChildCount() > 0)
        line += "group";
    else if (opt && opt->HasPictureBlip())
        line += "pic";
    else
        line += "sp";
    line += " " + Utf16ToUtf8(shape.Name);
    // A top-level shape has no child anchor, which is why Badge and Alone are listed without
    // numbers.
    if (shape.ChildAnchor.HasValue()) {
        const TChildAnchor &a = shape.ChildAnchor;
        // The anchor holds fractions of the group, in the order left, top, right, bottom. They are
        // printed as rounded thousandths: 0.5 becomes 500.5 and is cut to 500. Adding 0.5 rounds
        // correctly for values that are not negative.
        for (double v : {a.Dx1, a.Dy1, a.Dx2, a.Dy2})
            line += " " + std::to_string(static_cast<int>(v * 1000 + 0.5));
    }
    if (shape.ChildCount() == 0 && opt && opt->HasPictureBlip()) {
        TMemoryStream bytes;
        int type = 0;
        opt->SaveImage(bytes, type, 0x0104);
        const TBytes data = bytes.Data();
        // Both strings are built with explicit lengths, so the zero bytes inside the image take
        // part in the comparison.
        line += std::string(data.begin(), data.end()) == Png ? " image" : " other image";
    } else if (shape.ChildCount() == 0) {
        line += " type " + std::to_string(shape.ShapeType) + " " + Utf16ToUtf8(shape.Text.TextOf());
    }
    // The line is added before the children are visited, so a group stands directly above its
    // members.
    lines.push_back(line);
    // Children are numbered from 1, unlike the sheet's objects, which the overload below counts
    // from 0.
    for (int i = 1; i <= shape.ChildCount(); ++i)
        Describe(drawing, *shape.GetChild(i), depth + 1, lines);
}

// SetActiveSheet counts sheets from 1 and Item from 0, so both calls mean the first sheet. A sheet
// without a drawing gives an empty list, which then fails the comparison with SheetShapes.
std::vector<std::string> Describe(TXlsFile &file) {
    file.SetActiveSheet(1);
    const TDrawing *drawing = file.Workbook().Sheets().Item(0).Drawing();
    std::vector<std::string> lines;
    if (!drawing)
        return lines;
    for (int i = 0; i < drawing->ObjectCount(); ++i)
        Describe(*drawing, *drawing->ShapePropertiesOf(i, u"", nullptr), 0, lines);
    return lines;
}

// Expected both after the first load and after a save and reload. Inner reads 500 0 1000 500 in
// Badge's coordinates, while Deep is measured against Inner and not against Badge.
const std::vector<std::string> SheetShapes = {
    "group Badge",
    "  pic Red 0 0 500 500 image",
    "  pic Red again 0 500 500 1000 image",
    "  group Inner 500 0 1000 500",
    "    pic Deep 0 0 1000 1000 image",
    "  sp Caption 500 500 1000 1000 type 202 Group caption",
    "pic Alone image",
};

// GoogleTest builds a new fixture for each test, so every test has its own Folder and the tests
// can share names such as saved.xlsx.
class XlsxGroupPictures : public ::testing::Test {
protected:
    // A failing script is reported with its output but doesn't end the test; the caller still gets
    // the text and compares it.
    std::string Dump(const std::string &path) {
        std::string output;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", Script, "dump", path}, &output), 0) << output;
        return output;
    }
    // LibreOffice's PDF of the file: the list of its images; the first page rendered beside it.
    std::string LibreOfficeImages(const std::string &xlsx) {
        // The converted file is expected in the folder's "out" subfolder under the base name of
        // the source, so files converted in one test need different base names.
        EXPECT_EQ(ConvertWithLibreOffice(Folder.Path(), xlsx, "pdf"), 0);
        // Takes the text between the last slash and the last dot: for "/t/saved.xlsx" these are at
        // 2 and 8, so 8 - 2 - 1 = 5 characters give "saved".
        const std::string base = xlsx.substr(xlsx.rfind('/') + 1, xlsx.rfind('.') - xlsx.rfind('/') - 1);
        const std::string pdf = Folder.File("out/" + base + ".pdf");
        std::string images;
        EXPECT_EQ(RunProgram({"pdfimages", "-list", pdf}, &images), 0);
        // Only the exit status is checked here: it shows that the first page can be rendered. The
        // tests judge the pictures by the list alone.
        EXPECT_EQ(RunProgram({"pdftoppm", "-png", "-r", "50", "-f", "1", "-l", "1", pdf, Folder.File(base)}), 0);
        return images;
    }
    // The search resumes one character after each hit, so overlapping matches count separately:
    // "aa" is found twice in "aaa".
    static std::size_t Count(const std::string &text, const std::string &what) {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
    TTempFolder Folder;
};

TEST_F(XlsxGroupPictures, PicturesOfASheetGroupAreSavedInsideItWithOneImagePart) {
    TXlsFile file;
    OpenBytes(file, Package());
    // Stops here if loading is already wrong, so that later failures point to the writer.
    ASSERT_EQ(Describe(file), SheetShapes);

    const std::string saved = Folder.File("saved.xlsx");
    file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
    const std::vector<std::pair<std::string, std::string>> entries = ReadArchive(Folder.Read("saved.xlsx"));
    std::vector<std::string> media;
    std::string drawing;
    for (const auto &[name, data] : entries) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (name.rfind("xl/media/", 0) == 0) {
            media.push_back(name);
            EXPECT_EQ(data, Png) << name;
        }
        if (name == "xl/drawings/drawing1.xml")
            drawing = data;
    }
    // Every picture, in the group or not, shows the one image part.
    EXPECT_EQ(media.size(), 1u);
    // The closing bracket matters: without it the search would also count the "<xdr:grpSpPr>"
    // elements. The two hits are Badge and Inner.
    EXPECT_EQ(Count(drawing, "<xdr:grpSp>"), 2u) << drawing;
    EXPECT_EQ(Count(drawing, "<xdr:pic>"), 4u) << drawing;
    // Each picture keeps its own reference even though all of them lead to the same part.
    EXPECT_EQ(Count(drawing, "r:embed="), 4u) << drawing;
    // The group keeps its own child coordinates.
    EXPECT_NE(drawing.find("<a:chOff x=\"609600\" y=\"190500\" /><a:chExt cx=\"3048000\" cy=\"2095500\" />"),
              std::string::npos)
        << drawing;
    // This is a plain text match, so it includes the space that the writer puts before "/>".
    EXPECT_NE(drawing.find("<xdr:cNvSpPr txBox=\"1\" />"), std::string::npos) << drawing;

    // A second object reads the file, so nothing held in memory by the first can hide a loss in
    // the saved one.
    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(saved));
    EXPECT_EQ(Describe(again), SheetShapes);
}

TEST_F(XlsxGroupPictures, PeersFindTheGroupsPicturesAndLibreOfficeDrawsThem) {
    // The import is tried in a separate process, so a machine without the module skips the test
    // instead of failing it.
    if (RunProgram({"/usr/bin/python3", "-c", "import openpyxl"}) != 0)
        GTEST_SKIP() << "python3-openpyxl is not installed";
    const std::string source = Folder.File("source.xlsx");
    const TBytes bytes = Package();
    Folder.Write("source.xlsx", std::string(bytes.begin(), bytes.end()));
    TXlsFile file;
    file.ReadWorkbookFile(Utf8ToUtf16(source));
    const std::string saved = Folder.File("saved.xlsx");
    file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
    // The source has the image twice; ours, once.
    const std::string md5 = " image/png e2a5a6f5bd1d3051007cd93c310fa776";
    // The text for source and saved file differs only in the number of media parts. Names, EMU
    // positions, child coordinates and image digests have to come through the save unchanged.
    auto expected = [&](int media) {
        return "openpyxl ok\n"
               "group Badge off 609600 190500 ext 3048000 2095500 chOff 609600 190500 chExt 3048000 2095500\n"
               "  pic Red off 609600 190500 ext 1524000 1047750" + md5 + "\n"
               "  pic Red again off 609600 1238250 ext 1524000 1047750" + md5 + "\n"
               "  group Inner off 2133600 190500 ext 1524000 1047750 chOff 2133600 190500 chExt 1524000 1047750\n"
               "    pic Deep off 2133600 190500 ext 1524000 1047750" + md5 + "\n"
               "  sp Caption txBox 1 Group caption\n"
               "media " + std::to_string(media) + "\n";
    };
    // Dumping the source first proves the script and the expected text before the saved file is
    // judged by them.
    ASSERT_EQ(Dump(source), expected(2));
    EXPECT_EQ(Dump(saved), expected(1));

    // Comes after the openpyxl checks, so these have already run where LibreOffice is missing.
    if (!HasLibreOffice())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    // LibreOffice draws the four pictures of the saved file as it draws those of the source.
    const std::string image = " image       8     6  rgb ";
    // The spacing follows the column layout of the pdfimages list, and 8 and 6 are the image's
    // width and height in pixels.
    const std::size_t drawn = Count(LibreOfficeImages(saved), image);
    EXPECT_EQ(drawn, 4u);
    EXPECT_EQ(drawn, Count(LibreOfficeImages(source), image));
}

TEST_F(XlsxGroupPictures, PictureOfAChartUserShapesGroupKeepsItsImage) {
    if (RunProgram({"/usr/bin/python3", "-c", "import openpyxl, xlsxwriter"}) != 0)
        GTEST_SKIP() << "python3-openpyxl or python3-xlsxwriter is not installed";
    ASSERT_EQ(RunProgram({"/usr/bin/python3", Script, "make", Folder.Path()}), 0);
    const std::string source = Folder.File("picture.xlsx");
    const std::string view = Dump(source);
    // The match ends before the image digest, which isn't spelled out here. The digest is covered
    // later, when the whole dump of the saved file is compared with this one.
    ASSERT_NE(view.find("group Stamp off 3000000 300000 ext 2000000 1400000 chOff 3000000 300000 chExt 2000000 1400000\n"
                        "  pic Logo off 3000000 300000 ext 2000000 1000000 image/png "),
              std::string::npos)
        << view;

    TXlsFile file;
    file.ReadWorkbookFile(Utf8ToUtf16(source));
    file.SetActiveSheet(1);
    ASSERT_EQ(ChartObjectCount(file), 1);
    // The group counts as one object of the chart; Logo inside it isn't counted.
    EXPECT_EQ(ChartObject(file, 1)->ObjectCount(), 1);
    const std::string saved = Folder.File("saved.xlsx");
    file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
    EXPECT_EQ(Dump(saved), view);

    if (!HasLibreOffice())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    const std::string images = LibreOfficeImages(saved);
    // Here the image is 6 by 4 pixels, and being drawn at all is enough; the number of times isn't
    // checked.
    EXPECT_NE(images.find(" image       6     4  rgb "), std::string::npos) << images;
}

} // namespace
} // namespace sheet
