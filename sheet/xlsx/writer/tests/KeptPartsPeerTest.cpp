// A macro workbook whose package carries parts the loader keeps unread (connections, an XML map
// with its custom XML, a pivot cache and table, a query table, a mapped cell, the VBA project
// with its signature, a header picture, extension entries, a part of an unknown kind) is loaded
// and saved again: the kept parts come back equal, under the relationship numbers of the
// workbook part, and the peers open the result.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "sheet/workbook/sheetdata/RowColList.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

std::set<std::string> Lines(const std::string &text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.insert(line);
    return lines;
}

class KeptPartsPeer : public ::testing::Test {
protected:
    void SetUp() override {
        Source = Folder.File("kept.xlsm");
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/make_kept_parts_book.py", Source}), 0);
        Book.ReadWorkbookFile(Utf8ToUtf16(Source));
    }
    std::string Save(const std::string &name) {
        const std::string path = Folder.File(name);
        Book.WriteWorkbookFile(Utf8ToUtf16(path), ffAutomatic, nullptr, u'\t');
        return path;
    }
    std::set<std::string> Compare(const std::string &saved, const std::vector<std::string> &partSpecs) {
        std::vector<std::string> argv{"/usr/bin/python3", KV_TEST_DATA "/compare_kept_parts.py", Source, saved};
        argv.insert(argv.end(), partSpecs.begin(), partSpecs.end());
        std::string output;
        EXPECT_EQ(RunProgram(argv, &output), 0) << output;
        return Lines(output);
    }
    TTempFolder Folder;
    std::string Source;
    TXlsFile Book;
};

TEST_F(KeptPartsPeer, AMacroSaveWritesEveryKeptPartBackUnderTheWorkbookNumbers) {
    const std::string saved = Save("saved.xlsm");
    // The rewritten cache definition asks for a refresh and keeps its records.
    const std::set<std::string> lines =
        Compare(saved, {"xl/connections.xml", "xl/xmlMaps.xml", "customXml/item1.xml", "customXml/itemProps1.xml",
                        "xl/pivotCache/pivotCacheDefinition1.xml:id,invalid,refreshOnLoad,upgradeOnRefresh",
                        "xl/pivotCache/pivotCacheRecords1.xml", "xl/pivotTables/pivotTable1.xml",
                        "xl/queryTables/queryTable1.xml", "xl/tables/tableSingleCells1.xml", "xl/vbaProject.bin",
                        "xl/vbaProjectSignature.bin", "xl/media/image1.png", "korvane/plant.xml", "korvane/logo.png"});
    for (const char *part : {"xl/connections.xml", "xl/xmlMaps.xml", "customXml/item1.xml", "customXml/itemProps1.xml",
                             "xl/pivotCache/pivotCacheDefinition1.xml", "xl/pivotCache/pivotCacheRecords1.xml",
                             "xl/pivotTables/pivotTable1.xml", "xl/queryTables/queryTable1.xml",
                             "xl/tables/tableSingleCells1.xml", "xl/vbaProject.bin", "xl/vbaProjectSignature.bin",
                             "xl/media/image1.png", "korvane/plant.xml", "korvane/logo.png"})
        EXPECT_TRUE(lines.count(std::string("same ") + part)) << part << "\n" << ::testing::PrintToString(lines);
    // One sheet (N = 1) and the workbook's own reference (E = 1): the VBA project is N + E + 5,
    // the custom XML item N + E + 6, the pivot cache N + E + C1 + C2 + 6, connections and maps
    // N + E + C1 + C2 + P + 7 and 8.
    std::string output;
    for (const char *rel :
         {"rel xl/workbook.xml rId7 vbaProject vbaProject.bin",
          "rel xl/workbook.xml rId8 customXml ../customXml/item1.xml",
          "rel xl/workbook.xml rId9 pivotCacheDefinition pivotCache/pivotCacheDefinition1.xml",
          "rel xl/pivotCache/pivotCacheDefinition1.xml rId1 pivotCacheRecords pivotCacheRecords1.xml",
          "rel xl/workbook.xml rId11 connections connections.xml", "rel xl/workbook.xml rId12 xmlMaps xmlMaps.xml",
          "rel xl/vbaProject.bin rId1 vbaProjectSignature /xl/vbaProjectSignature.bin",
          "rel / rId10000 plant /korvane/plant.xml", "rel korvane/plant.xml rId1 logo /korvane/logo.png",
          "rel xl/worksheets/sheet1.xml rId1 vmlDrawing ../drawings/vmlDrawing1.vml",
          "rel xl/worksheets/sheet1.xml rId2 pivotTable ../pivotTables/pivotTable1.xml",
          "rel xl/worksheets/sheet1.xml rId3 queryTable ../queryTables/queryTable1.xml",
          "rel xl/worksheets/sheet1.xml rId4 tableSingleCells ../tables/tableSingleCells1.xml"})
        EXPECT_TRUE(lines.count(rel)) << rel << "\n" << ::testing::PrintToString(lines);

    // Every XML part the writer makes starts with the UTF-8 byte-order mark, as the peers read it;
    // parts kept as bytes (the custom XML item, the pivot cache records, the unknown part) stay as
    // they were.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, zipfile\n"
                          "z = zipfile.ZipFile(sys.argv[1])\n"
                          "for n in z.namelist():\n"
                          "    if n.endswith(('.xml', '.rels', '.vml')) and n not in ('customXml/item1.xml', "
                          "'korvane/plant.xml', 'xl/pivotCache/pivotCacheRecords1.xml') \\\n"
                          "            and not z.read(n).startswith(b'\\xef\\xbb\\xbf'):\n"
                          "        print(n)\n",
                          saved},
                         &output),
              0);
    EXPECT_EQ(output, "");
    // The workbook and the sheet keep their extension entries, and the sheet names its pictures.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, zipfile\n"
                          "z = zipfile.ZipFile(sys.argv[1])\n"
                          "print(z.read('xl/workbook.xml').decode())\n"
                          "print(z.read('xl/worksheets/sheet1.xml').decode())\n",
                          saved},
                         &output),
              0);
    for (const char *expected :
         {R"(<pivotCaches><pivotCache cacheId="5" r:id="rId9" /></pivotCaches><extLst>)",
          R"(<k:plant line="3"/></ext></extLst></workbook>)", R"(<legacyDrawingHF r:id="rId1" /><extLst>)",
          R"(<k:press id="7"/></ext></extLst></worksheet>)"})
        EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
    output.clear();
    // The header picture comes back on a second load, and every XML part is well formed.
    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(saved));
    TDrawing *header = again.Workbook().Sheets().Item(0).HeaderDrawing();
    ASSERT_NE(header, nullptr);
    TMemoryStream picture;
    int type = 0;
    EXPECT_TRUE(header->GetHeaderImage(0, 1, picture, type));
    EXPECT_EQ(type, 3);
    output.clear();
    EXPECT_EQ(RunProgram({"/bin/sh", "-c",
                          "cd \"$1\" && mkdir x && cd x && unzip -q ../saved.xlsm && "
                          "find . -name '*.xml' -o -name '*.rels' -o -name '*.vml' | xargs xmllint --noout",
                          "sh", Folder.Path()},
                         &output),
              0)
        << output;
}

// The value of the first attribute name="..." in a saved part, empty when it is not there.
std::string AttributeIn(const std::string &path, const std::string &part, const std::string &attribute) {
    std::string xml;
    EXPECT_EQ(RunProgram({"unzip", "-p", path, part}, &xml), 0) << part;
    const std::string key = attribute + "=\"";
    const std::size_t at = xml.find(key);
    return at == std::string::npos ? "" : xml.substr(at + key.size(), xml.find('"', at + key.size()) - at - key.size());
}

// The mapped cell G1, the pivot table D1:E5 and its source A1:B4 all stand on Data.
TEST_F(KeptPartsPeer, TheMappedCellThePivotTableAndItsSourceFollowRowsOfTheirSheet) {
    const struct {
        const char *Name;
        std::function<void(TXlsFile &)> Edit;
        const char *Cell, *Location, *Source; // Cell empty: the mapping is gone
    } cases[] = {
        {"two rows inserted above",
         [](TXlsFile &b) { b.InsertRangeCopies(TXlsCellRange::Create(1, 1, 2, 1), 1, 1, 1, 2, rcmNone, nullptr, 0); },
         "G3", "D3:E7", "A3:B6"},
        {"the third row deleted",
         [](TXlsFile &b) { b.RemoveRangeShifting(1, 1, TXlsCellRange::Create(3, 1, 3, 1), 2); }, "G1", "D1:E4",
         "A1:B3"},
        {"the first row deleted",
         [](TXlsFile &b) { b.RemoveRangeShifting(1, 1, TXlsCellRange::Create(1, 1, 1, 1), 2); }, "", "D1:E4", "A1:B3"},
        {"a cell inserted above G1",
         [](TXlsFile &b) { b.InsertRangeCopies(TXlsCellRange::Create(1, 7, 1, 7), 1, 7, 1, 4, rcmNone, nullptr, 0); },
         "G2", "D1:E5", "A1:B4"},
        {"G1 moved to H9", [](TXlsFile &b) { b.MoveCellRange(TXlsCellRange::Create(1, 7, 1, 7), 9, 8, 0); }, "H9",
         "D1:E5", "A1:B4"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TXlsFile book;
        book.ReadWorkbookFile(Utf8ToUtf16(Source));
        c.Edit(book);
        const std::string saved = Folder.File("edited" + std::to_string(++n) + ".xlsm");
        book.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
        if (*c.Cell)
            EXPECT_EQ(AttributeIn(saved, "xl/tables/tableSingleCells1.xml", "r"), c.Cell);
        else
            EXPECT_EQ(AttributeIn(saved, "[[]Content_Types].xml",
                                  "PartName=\"/xl/tables/tableSingleCells1.xml\" "
                                  "ContentType"),
                      "");
        EXPECT_EQ(AttributeIn(saved, "xl/pivotTables/pivotTable1.xml", "<location ref"), c.Location);
        EXPECT_EQ(AttributeIn(saved, "xl/pivotCache/pivotCacheDefinition1.xml", "<worksheetSource ref"), c.Source);
    }
}

TEST_F(KeptPartsPeer, PeersOpenTheMacroSaveAndAPlainSaveDropsTheProject) {
    const std::string macro = Save("saved.xlsm");
    std::string output;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, openpyxl\n"
                          "wb = openpyxl.load_workbook(sys.argv[1], keep_vba=True)\n"
                          "ws = wb['Data']\n"
                          "print(ws['B4'].value, ws['G1'].value, len(ws._pivots), ws._pivots[0].name,\n"
                          "      ws._pivots[0].cache.cacheSource.worksheetSource.ref, wb.vba_archive is not None)\n",
                          macro},
                         &output),
              0)
        << output;
    EXPECT_EQ(output, "3 Press 1 PivotTable1 A1:B4 True\n");
    ConvertWithLibreOffice(Folder, macro, "csv", "csv");
    // LibreOffice refreshes the pivot table from its source, with labels of its own.
    EXPECT_EQ(Folder.Read("csv/saved.csv"),
              "Item,Qty,,Item,Sum of Qty,,Press\npump,1,,fan,3,,\nvalve,2,,pump,1,,\nfan,3,,valve,2,,\n"
              ",,,Total Result,6,,\n");

    const std::string plain = Save("plain.xlsx");
    const std::set<std::string> lines = Compare(plain, {"xl/vbaProject.bin", "xl/connections.xml"});
    EXPECT_TRUE(lines.count("missing xl/vbaProject.bin"));
    EXPECT_TRUE(lines.count("same xl/connections.xml"));
    for (const std::string &line : lines)
        if (line.starts_with("rel ")) {
            EXPECT_EQ(line.find("vbaProject"), line.npos) << line;
        }
}

} // namespace
} // namespace sheet

namespace sheet {
namespace {

// A note box whose VML has a three-stop gradient, a coloured dashed stroke of 2 points.
const char *const GradientNoteBook = R"py(
import sys, zipfile, openpyxl
from openpyxl.comments import Comment
wb = openpyxl.Workbook()
ws = wb.active
ws['A1'] = 1
ws['A1'].comment = Comment('Check the seal', 'Ann')
wb.save(sys.argv[1])
with zipfile.ZipFile(sys.argv[1]) as z:
    parts = {n: z.read(n) for n in z.namelist()}
name = 'xl/drawings/commentsDrawing1.vml'
vml = parts[name].decode()
vml = vml.replace('fillcolor="#ffffe1"', 'fillcolor="#ffffe1" strokecolor="#00ff00" strokeweight="2pt"')
vml = vml.replace('<ns0:fill color2="#ffffe1"/>',
    '<ns0:fill type="gradient" color="#ff0000" color2="#0000ff" angle="45" rotate="t" '
    'colors="0 #ff0000;.5 #00ff00;1 #0000ff"/><ns0:stroke dashstyle="dash" endcap="round" linestyle="thickThin"/>')
parts[name] = vml.encode()
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    for n, data in parts.items():
        z.writestr(n, data)
)py";

std::string PartText(const std::string &package, const std::string &part) {
    std::string output;
    EXPECT_EQ(
        RunProgram({"/usr/bin/python3", "-c",
                    "import sys,zipfile;sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]).decode())",
                    package, part},
                   &output),
        0)
        << output;
    return output;
}

TEST(VmlFillsPeer, GradientFillsAndStrokeDetailsOfABoxComeBackAndThePeersOpenThem) {
    TTempFolder folder;
    const std::string source = folder.File("note.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", GradientNoteBook, source}), 0);
    TXlsFile book;
    book.ReadWorkbookFile(Utf8ToUtf16(source));
    const std::string saved = folder.File("saved.xlsx");
    book.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
    const std::string vml = PartText(saved, "xl/drawings/vmlDrawing1.vml");
    for (const char *expected :
         {R"( strokecolor="lime" strokeweight="2pt")",
          R"(<v:fill opacity="1" rotate="t" color="red" color2="blue" colors="0 red;0.5 lime;1 blue" angle="45" )"
          R"(type="gradient")",
          R"(<v:stroke joinstyle="miter" dashstyle="dash" endcap="round" linestyle="thickThin")"})
        EXPECT_NE(vml.find(expected), std::string::npos) << expected << "\n" << vml;

    // A second round writes the same fill and stroke.
    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(saved));
    const std::string resaved = folder.File("resaved.xlsx");
    again.WriteWorkbookFile(Utf8ToUtf16(resaved), ffAutomatic, nullptr, u'\t');
    auto fillAndStroke = [](const std::string &text) {
        const std::size_t start = text.find("<v:shape ");
        const std::size_t end = text.find("<v:shadow", start);
        return start == std::string::npos || end == std::string::npos ? text : text.substr(start, end - start);
    };
    EXPECT_EQ(fillAndStroke(PartText(resaved, "xl/drawings/vmlDrawing1.vml")), fillAndStroke(vml));

    std::string output;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, openpyxl\n"
                          "c = openpyxl.load_workbook(sys.argv[1]).active['A1'].comment\n"
                          "print(c.author, c.text)\n",
                          saved},
                         &output),
              0)
        << output;
    EXPECT_EQ(output, "Ann Check the seal\n");
    ConvertWithLibreOffice(folder, saved, "csv", "csv");
    EXPECT_EQ(folder.Read("csv/saved.csv"), "1\n");
}

} // namespace
} // namespace sheet
