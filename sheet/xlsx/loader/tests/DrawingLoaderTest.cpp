// Drawing parts of a sheet read for their pictures: the three anchor kinds and their behaviours,
// markers with units, names and locks, crop, objects that are not pictures, a missing image part
// and a damaged part.
#include <gtest/gtest.h>

#include <limits>

#include "sheet/model/core/FileNotices.h"
#include "sheet/model/formats/drawing/ImageProperties.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/SheetList.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/xlsx/loader/tests/LoaderTestSupport.h"

namespace sheet {
namespace {

// The length is passed along because the data holds zero bytes; built from the pointer alone, the
// string would end at the first of them.
const std::string Png = std::string("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00\x00\x00\x90\x77\x53\xde\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00\x00\x03\x01\x01\x00\xc9\xfe\x92\xef\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82", 69);

const std::string Xdr = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
const std::string A = "http://schemas.openxmlformats.org/drawingml/2006/main";

// Writes one picture element. The spreadsheet-drawing names are bare and get their prefix later
// from Prefixed, while the a: names are already complete. The attributes are a parameter so that a
// case can leave out the id, and fillExtra lands between blip and stretch, where a crop belongs.
// The default embed is the one image relationship that Load writes.
std::string Pic(const std::string &nvAttrs = "id=\"3\" name=\"Logo\"", const std::string &fillExtra = "",
                const std::string &embed = "rId1") {
    return "<pic><nvPicPr><cNvPr " + nvAttrs + "/><cNvPicPr><a:picLocks noChangeAspect=\"1\"/></cNvPicPr></nvPicPr>"
           "<blipFill><a:blip r:embed=\"" + embed + "\"/>" + fillExtra +
           "<a:stretch><a:fillRect/></a:stretch></blipFill><spPr/></pic>";
}
// Markers count from zero and the properties read back count from one. This one is expected as row
// 3 and column 2, and the end marker below as row 7 and column 5.
const std::string From = "<from><col>1</col><colOff>0</colOff><row>2</row><rowOff>0</rowOff></from>";
const std::string To = "<to><col>4</col><colOff>0</colOff><row>6</row><rowOff>0</rowOff></to>";
// The size is in EMU, 9525 to a pixel at 96 dpi: 100 pixels wide and 50 high.
const std::string Ext = "<ext cx=\"952500\" cy=\"476250\"/>";

// The workbook whose first sheet's drawing part holds that XML (the whole part).
// Without drawing XML the part is missing; the sheet names its drawing by drawingId.
TXlsFile &Load(TXlsFile &file, const std::string &drawing, bool withImage = true,
               const std::string &drawingId = "rId9") {
    // The relationships are written the same way whatever the arguments say, so leaving out a part
    // makes a link that leads nowhere, and an id other than rId9 names no relationship. Cell A1
    // holds 7, by which the tests see that the sheet itself was read despite a fault in its
    // drawing.
    TTestPackage package;
    package.Sheets.push_back({"S",
                              Worksheet("<sheetData><row r=\"1\"><c r=\"A1\"><v>7</v></c></row></sheetData>"
                                        "<drawing r:id=\"" + drawingId + "\"/>"),
                              "", "<Relationship Id=\"rId9\" Type=\"" + OfficeRel("drawing") +
                                      "\" Target=\"../drawings/drawing1.xml\"/>"});
    if (!drawing.empty())
        package.Extra.push_back({"xl/drawings/drawing1.xml", drawing});
    package.Extra.push_back({"xl/drawings/_rels/drawing1.xml.rels",
                             RelsXml({{"rId1", OfficeRel("image"), "../media/image1.png", ""}})});
    // Without the part, rId1 still points at image1.png.
    if (withImage)
        package.Extra.push_back({"xl/media/image1.png", Png});
    OpenBytes(file, package.Build());
    // The picture calls work on the active sheet, and sheets count from one here.
    file.SetActiveSheet(1);
    return file;
}

// Puts the anchors into the root element, which binds the three prefixes. The anchors must have
// been through Prefixed first, since a bare name would be in no namespace.
std::string Part(const std::string &anchors) {
    return "<xdr:wsDr xmlns:xdr=\"" + Xdr + "\" xmlns:a=\"" + A + "\" xmlns:r=\"" + RelNs + "\">" + anchors +
           "</xdr:wsDr>";
}
// Prefixes the bare spreadsheet-drawing elements of the cases.
std::string Prefixed(std::string xml) {
    // The blank in "ext " lets the size element match but not a longer name such as extLst. spPr
    // has to stand before sp: otherwise the search for the end tag of sp would stop at that of
    // spPr, step on by eight characters and miss an end tag of sp right behind it.
    for (const char *name : {"twoCellAnchor", "oneCellAnchor", "absoluteAnchor", "from", "to", "col", "colOff",
                             "row", "rowOff", "ext ", "pos", "clientData", "pic", "nvPicPr", "cNvPr", "cNvPicPr",
                             "blipFill", "spPr", "sp", "graphicFrame"}) {
        for (const std::string open : {"<", "</"}) {
            const std::string from = open + name, to = open + "xdr:" + name;
            // Goes on behind the length of the prefixed name. A name that has its prefix no longer
            // begins with the bare text, so it is not found a second time.
            for (std::size_t at = xml.find(from); at != std::string::npos; at = xml.find(from, at + to.size())) {
                const char next = at + from.size() < xml.size() ? xml[at + from.size()] : ' ';
                // What follows must end the name, or col would also match the start of colOff. A
                // search text that ends in a blank has already made sure of that.
                if (next == '>' || next == ' ' || next == '/' || from.back() == ' ')
                    xml.replace(at, from.size(), to);
            }
        }
    }
    return xml;
}

// One anchor and what must come of it. With Pictures at 0 the remaining numbers are not looked at.
struct TAnchorCase {
    const char *Name;
    std::string Anchor;
    int Pictures;
    // Rows and columns count from one. An end row or column of 0 or less is not compared, for
    // cases where the end is not pinned down.
    int Row1, Col1, Row2, Col2, Behaviour, Kind;
};

TEST(XlsxDrawingLoader, AnchorsOfPictures) {
    // A one-cell anchor keeps its behaviour whatever editAs says, and its end comes from the size.
    // In the case that also has an end marker, the expected end is row 5 and column 3, where the
    // marker would have given 7 and 5. A size of zero keeps the picture and a negative one drops
    // it.
    const TAnchorCase cases[] = {
        {"two cells editAs oneCell",
         "<twoCellAnchor editAs=\"oneCell\">" + From + To + Pic() + "<clientData/></twoCellAnchor>", 1, 3, 2, 7, 5,
         atMoveDontResize, caTwoCell},
        {"two cells default", "<twoCellAnchor>" + From + To + Pic() + "<clientData/></twoCellAnchor>", 1, 3, 2, 7, 5,
         atMoveAndResize, caTwoCell},
        {"one cell editAs absolute",
         "<oneCellAnchor editAs=\"absolute\">" + From + Ext + Pic() + "<clientData/></oneCellAnchor>", 1, 3, 2, -1, -1,
         atMoveDontResize, caOneCell},
        {"one cell with a to passed over",
         "<oneCellAnchor>" + From + To + Ext + Pic() + "<clientData/></oneCellAnchor>", 1, 3, 2, 5, 3, atMoveDontResize,
         caOneCell},
        // No width or no height (a level or upright line) is a size; below none is.
        {"one cell without width",
         "<oneCellAnchor>" + From + "<ext cx=\"0\" cy=\"12700\"/>" + Pic() + "</oneCellAnchor>", 1, 3, 2, -1, 2,
         atMoveDontResize, caOneCell},
        {"one cell of a negative width",
         "<oneCellAnchor>" + From + "<ext cx=\"-1\" cy=\"12700\"/>" + Pic() + "</oneCellAnchor>", 0, 0, 0, 0, 0, 0, 0},
        {"one cell without height",
         "<oneCellAnchor>" + From + "<ext cx=\"952500\" cy=\"0\"/>" + Pic() + "</oneCellAnchor>", 1, 3, 2, 3, -1,
         atMoveDontResize, caOneCell},
        {"one cell of a negative height",
         "<oneCellAnchor>" + From + "<ext cx=\"952500\" cy=\"-1\"/>" + Pic() + "</oneCellAnchor>", 0, 0, 0, 0, 0, 0, 0},
        {"absolute without height",
         "<absoluteAnchor><pos x=\"0\" y=\"0\"/><ext cx=\"952500\" cy=\"0\"/>" + Pic() + "</absoluteAnchor>", 1, 1, 1,
         -1, -1, atDontMoveDontResize, caAbsolute},
        {"absolute of a negative height",
         "<absoluteAnchor><pos x=\"0\" y=\"0\"/><ext cx=\"952500\" cy=\"-1\"/>" + Pic() + "</absoluteAnchor>", 0, 0, 0,
         0, 0, 0, 0},
        {"two cells without to", "<twoCellAnchor>" + From + Pic() + "</twoCellAnchor>", 0, 0, 0, 0, 0, 0, 0},
        {"offsets with units, a pos skipped",
         "<twoCellAnchor><pos x=\"1\" "
         "y=\"1\"/><from><col>0</col><colOff>1.5cm</colOff><row>0</row><rowOff>12pt</rowOff>"
         "</from>" +
             To + Pic() + "</twoCellAnchor>",
         1, 1, 1, 7, 5, atMoveAndResize, caTwoCell},
        {"absolute at the origin",
         "<absoluteAnchor><pos x=\"0\" y=\"0\"/>" + Ext + Pic() + "<clientData/></absoluteAnchor>", 1, 1, 1, -1, -1,
         atDontMoveDontResize, caAbsolute},
        {"shapes and frames are passed over",
         "<twoCellAnchor>" + From + To + "<sp><nvSpPr/></sp><clientData/></twoCellAnchor><twoCellAnchor>" + From + To +
             "<graphicFrame><xfrm/></graphicFrame></twoCellAnchor>",
         0, 0, 0, 0, 0, 0, 0},
        {"a picture without id is dropped", "<twoCellAnchor>" + From + To + Pic("name=\"x\"") + "</twoCellAnchor>", 0,
         0, 0, 0, 0, 0, 0},
    };
    for (const TAnchorCase &c : cases) {
        TXlsFile file;
        Load(file, Part(Prefixed(c.Anchor)));
        // Must stop the test on a mismatch, since the lines below ask for picture 1.
        ASSERT_EQ(file.ImageCount(), c.Pictures) << c.Name;
        if (c.Pictures == 0)
            continue;
        const TClientAnchor anchor = file.ImagePropertiesAt(1)->Anchor;
        EXPECT_EQ(anchor.Row1, c.Row1) << c.Name;
        EXPECT_EQ(anchor.Col1, c.Col1) << c.Name;
        if (c.Row2 > 0)
            EXPECT_EQ(anchor.Row2, c.Row2) << c.Name;
        if (c.Col2 > 0)
            EXPECT_EQ(anchor.Col2, c.Col2) << c.Name;
        EXPECT_EQ(anchor.AnchorType, c.Behaviour) << c.Name;
        int type = 0;
        // The image has to come back byte for byte, whatever kind of anchor holds it.
        EXPECT_EQ(file.ImageDataAt(1, type), TBytes(Png.begin(), Png.end())) << c.Name;
    }
}

TEST(XlsxDrawingLoader, NamesLocksAndCropComeBackAfterSaving) {
    TXlsFile loaded;
    Load(loaded, Part(Prefixed("<twoCellAnchor>" + From + To +
                               Pic("id=\"3\" name=\"Logo\" descr=\"Our logo\" title=\"T\" hidden=\"1\"",
                                   "<a:srcRect l=\"10000\" r=\"20000\"/>") +
                               "<clientData fPrintsWithSheet=\"0\"/></twoCellAnchor>")));
    TTempFolder folder;
    const std::string saved = folder.File("saved.xlsx");
    loaded.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(saved));
    // The same checks run on the workbook as loaded and on the one read back from the saved file.
    // The trouble lies in the loading if the first fails, and in the saving or rereading if only
    // the second does.
    for (TXlsFile *file : {&loaded, &again}) {
        file->SetActiveSheet(1);
        ASSERT_EQ(file->ImageCount(), 1);
        const auto properties = file->ImagePropertiesAt(1);
        EXPECT_EQ(properties->ShapeName, u"Logo");
        EXPECT_EQ(properties->AltText, u"Our logo");
        EXPECT_TRUE(properties->LockAspectRatio);
        // The crop is given in thousandths of a percent and kept in 65536ths: 10000 is 10 percent,
        // 6553.6, rounded to 6554. The 20 percent below are 13107.2 and become 13107.
        EXPECT_EQ(properties->CropArea().CropFromLeft, 6554);
        EXPECT_EQ(properties->CropArea().CropFromRight, 13107);
        EXPECT_EQ(properties->CropArea().CropFromTop, 0);
        // Sheets and objects count from zero in these calls, unlike the picture number 1 above.
        const TEscherOPTRecord &opt = *file->Workbook().Sheets().Item(0).Drawing()->OPTOfObject(0);
        EXPECT_EQ(opt.Title, u"T");
        // Compared with the full mask because both bits must be set; a test for non-zero would
        // pass with one of them.
        EXPECT_EQ(opt.GetUInt(0x03BF, 0) & 0x20002, 0x20002u);
    }
}

// A picture's compression state comes back as it was read; a picture fill that had none gets none.
TEST(XlsxDrawingLoader, CompressionStatesComeBackAfterSaving) {
    // A shape filled with the same image as the picture. The names that Prefixed does not know
    // carry their xdr prefix already, and a:blipFill is left alone because the bare name does not
    // follow the bracket directly.
    const std::string fill = "<sp><xdr:nvSpPr><cNvPr id=\"2\" name=\"R\"/><xdr:cNvSpPr/></xdr:nvSpPr><spPr>"
                             "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:blipFill><a:blip r:embed=\"rId1\"/>"
                             "<a:stretch><a:fillRect/></a:stretch></a:blipFill></spPr></sp>";
    // What is read, then what is written. none is the state of a blip without the attribute and is
    // not written out, and HQPRINT shows that the names are matched with regard to case.
    const std::pair<const char *, const char *> cases[] = {
        {"", ""},           {"print", "print"}, {"email", "email"}, {"screen", "screen"},
        {"hqprint", "hqprint"}, {"none", ""},   {"HQPRINT", ""},
    };
    TTempFolder folder;
    int n = 0;
    for (const auto &[read, written] : cases) {
        SCOPED_TRACE(read);
        std::string picture = Pic();
        // The attribute goes in front of r:embed, inside the blip tag. For the empty case no
        // attribute is written at all, which is different from an empty one.
        if (*read)
            picture.replace(picture.find("r:embed"), 0, std::string("cstate=\"") + read + "\" ");
        TXlsFile loaded;
        Load(loaded, Part(Prefixed("<twoCellAnchor>" + From + To + picture + "<clientData/></twoCellAnchor>" +
                                   "<twoCellAnchor>" + From + To + fill + "<clientData/></twoCellAnchor>")));
        const std::string saved = folder.File("states" + std::to_string(++n) + ".xlsx");
        loaded.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
        std::string part;
        // Looks at the saved XML itself, so that the loader's own reading cannot hide what was
        // written. The test needs unzip at this path.
        ASSERT_EQ(RunProgram({"/usr/bin/unzip", "-p", saved, "xl/drawings/drawing1.xml"}, &part), 0);
        std::vector<std::string> states;
        // The blank at the end of the search text keeps a:blipFill from being taken for a blip.
        for (std::size_t at = part.find("<a:blip "); at != std::string::npos; at = part.find("<a:blip ", at + 1)) {
            const std::string blip = part.substr(at, part.find('>', at) - at);
            const std::size_t state = blip.find("cstate=\"");
            // 8 is the length of cstate=" with its opening quote, so the piece taken runs from
            // there to the closing quote.
            states.push_back(state == std::string::npos ? "" : blip.substr(state + 8, blip.find('"', state + 8) - state - 8));
        }
        // The picture comes first and the filled shape second. The shape's entry is empty in each
        // case: the picture's state must not pass to another use of the same image.
        EXPECT_EQ(states, (std::vector<std::string>{written, ""})) << part;
    }
}

TEST(XlsxDrawingLoader, CropsNoFixedPointHoldsStayAtItsEnds) {
    TXlsFile loaded;
    // Each value lies outside the range of an int once converted: 4e9 is 40000 times the whole
    // width, and times 65536 that makes 2621440000, above 2147483647. Converting such a double to
    // int without a limit is undefined in C++, so the value has to be held at the ends first.
    Load(loaded, Part(Prefixed("<twoCellAnchor>" + From + To +
                               Pic("id=\"3\" name=\"Logo\"", "<a:srcRect l=\"1e300\" r=\"-1e300\" t=\"4e9\" b=\"-9e9\"/>") +
                               "<clientData/></twoCellAnchor>")));
    loaded.SetActiveSheet(1);
    ASSERT_EQ(loaded.ImageCount(), 1);
    const auto crop = loaded.ImagePropertiesAt(1)->CropArea();
    EXPECT_EQ(crop.CropFromLeft, std::numeric_limits<int>::max());
    EXPECT_EQ(crop.CropFromRight, std::numeric_limits<int>::lowest());
    EXPECT_EQ(crop.CropFromTop, std::numeric_limits<int>::max());
    EXPECT_EQ(crop.CropFromBottom, std::numeric_limits<int>::lowest());
}

TEST(XlsxDrawingLoader, FaultsDropOnlyWhatTheyTouch) {
    const std::string good = "<twoCellAnchor>" + From + To + Pic() + "<clientData/></twoCellAnchor>";
    // A missing image part leaves a blank picture in its place.
    TXlsFile missing;
    // The relationship is there but its target is not. The picture still counts, so the numbers of
    // those behind it do not shift.
    Load(missing, Part(Prefixed(good)), false);
    EXPECT_EQ(missing.ImageCount(), 1);
    // A part cut short keeps the pictures before the fault; the sheet loads.
    TXlsFile cut;
    const std::string whole = Part(Prefixed(good + good));
    // The last 120 characters reach from the end of the part back to the stretch element of the
    // second picture, so the cut falls inside its blipFill. The first anchor is complete and its
    // picture stays.
    Load(cut, whole.substr(0, whole.size() - 120));
    EXPECT_EQ(cut.ImageCount(), 1);
    int xf = 0;
    // The 7 that Load puts into A1 shows that the damaged drawing did not stop the cells from
    // being read.
    EXPECT_EQ(cut.ReadCellOnSheet(1, 1, 1, xf).AsNumber(), 7);
    // Garbage, a missing drawing part and an unknown drawing id: no pictures, the sheet loads.
    for (const auto &[drawing, id] : {std::pair<std::string, std::string>{"<xdr:wsDr xmlns:xdr=\"" + Xdr +
                                                                               "\"><xdr:twoCellAnchor><<<",
                                                                           "rId9"},
                                      {"", "rId9"},
                                      {Part(Prefixed(good)), "rId7"}}) {
        TXlsFile file;
        Load(file, drawing, true, id);
        EXPECT_EQ(file.ImageCount(), 0) << id << drawing;
        EXPECT_EQ(file.ReadCellOnSheet(1, 1, 1, xf).AsNumber(), 7) << id << drawing;
    }
}

// What a part cannot give is said: a part that cannot be read whole names itself and its fault, a
// shape the sheet cannot take names itself; a sound part says nothing.
TEST(XlsxDrawingLoader, WhatCannotBeReadIsANotice) {
    const std::string good = "<twoCellAnchor>" + From + To + Pic() + "<clientData/></twoCellAnchor>";
    const std::string whole = Part(Prefixed(good + good));
    const std::string open = "<xdr:wsDr xmlns:xdr=\"" + Xdr + "\">";
    // An empty cause stands for a sound part, for which no notice may come. Pictures counts those
    // that are complete before the fault.
    const struct {
        std::string Drawing, Cause;
        int Pictures;
    } cases[] = {
        {whole, "", 2},
        {whole.substr(0, whole.rfind("<xdr:col>4") + 9), "it ends inside <xdr:col>, cut short", 1},
        {whole.substr(0, whole.find("<xdr:wsDr") + 9), "it ends in the middle of a tag, cut short", 0},
        {open + "<xdr:twoCellAnchor><xdr:sp <<</xdr:twoCellAnchor></xdr:wsDr>",
         "it is not well-formed XML inside <xdr:twoCellAnchor>", 0},
        {open + "</xdr:wsDr><xdr:wsDr></xdr:wsDr>", "a second root element <xdr:wsDr>", 0},
        {open + "<xdr:twoCellAnchor></xdr:from></xdr:wsDr>", "the end tag </xdr:from> closes <xdr:twoCellAnchor>", 0},
        {"<?xml version=\"1.0\"?>", "it holds no element", 0},
    };
    for (const auto &c : cases) {
        // Made before the load whose notices it is to gather, and anew for each case, so that a
        // notice from one case cannot satisfy the next.
        TZoduVerNoticeCollector notices;
        TXlsFile file;
        Load(file, c.Drawing);
        EXPECT_EQ(file.ImageCount(), c.Pictures) << c.Drawing;
        // The cast relies on the code asked for: a notice under this code has this type. A null
        // result stays null through it.
        const auto *damaged = static_cast<const TXlsxDamagedDrawingError *>(notices.First(zeXlsxDamagedDrawing));
        if (c.Cause.empty()) {
            EXPECT_EQ(damaged, nullptr) << c.Drawing;
            continue;
        }
        ASSERT_NE(damaged, nullptr) << c.Drawing;
        EXPECT_EQ(Utf16ToUtf8(damaged->PartName), "xl/drawings/drawing1.xml");
        EXPECT_EQ(Utf16ToUtf8(damaged->Cause), c.Cause) << c.Drawing;
        // The message is put together from the same part name and cause that the fields hold.
        EXPECT_EQ(Utf16ToUtf8(damaged->Message),
                  "the drawing part \"xl/drawings/drawing1.xml\" is damaged: " + c.Cause);
    }
    // A missing part is no damaged one.
    {
        TZoduVerNoticeCollector missing;
        TXlsFile file;
        // The empty text leaves the part out of the package while the sheet still refers to it.
        Load(file, "");
        EXPECT_EQ(missing.First(zeXlsxDamagedDrawing), nullptr);
    }
    // A shape whose macro is no formula is left out, and said.
    TZoduVerNoticeCollector notices;
    TXlsFile file;
    // The shape and the picture have an anchor each, with the shape first. Leaving out the shape
    // must not take the picture behind it along.
    Load(file,
         Part(Prefixed("<twoCellAnchor>" + From + To +
                       "<sp macro=\"SUM(((\"><xdr:nvSpPr><cNvPr id=\"4\" name=\"Tank\"/><xdr:cNvSpPr/></xdr:nvSpPr>"
                       "<spPr><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></spPr></sp><clientData/>"
                       "</twoCellAnchor>" +
                       good)));
    EXPECT_EQ(file.ImageCount(), 1);
    const TZoduVerErrorInfo *left = notices.First(zeXlsxDrawingObject);
    ASSERT_NE(left, nullptr);
    // Searching backwards from position 0 tests the beginning of the message alone; the reason
    // that follows the colon is left open.
    EXPECT_EQ(Utf16ToUtf8(left->Message)
                  .rfind("the object \"Tank\" of the drawing part \"xl/drawings/drawing1.xml\" is "
                         "left out: ",
                         0),
              0u)
        << Utf16ToUtf8(left->Message);
}

} // namespace
} // namespace sheet
