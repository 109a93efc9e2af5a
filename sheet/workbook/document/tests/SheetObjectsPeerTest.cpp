// A LibreOffice-written sheet with a group holding a nested group, a connector between two
// shapes, a picture, a check box and a list box: loaded, saved and loaded again with nothing lost,
// read by LibreOffice the same before and after, its grouped shapes placed in the cells
// LibreOffice gives them, and its objects copied onto another sheet with their connector; objects
// added to it from their descriptions are read back after a save and shown by LibreOffice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/system/CodePage.h"
#include "sheet/model/drawingml/FillStyles.h"
#include "sheet/model/drawingml/PictureFills.h"
#include "sheet/model/formats/drawing/ObjectProperties.h"
#include "sheet/model/values/FormatLimits.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/document/tests/WorkbookFileIo.h"

namespace sheet {
namespace {

// One workbook written by LibreOffice serves all tests. Each test opens it anew and saves under a
// name of its own, so a change made in one is not seen by the next.
class SheetObjectsPeer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/objects_book.py", Folder->File("objects.fods")}), 0);
        // A profile of its own keeps the conversion clear of a LibreOffice the user may be
        // running.
        ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder->File("profile"), "--headless",
                              "--convert-to", "xls", "--outdir", Folder->Path(), Folder->File("objects.fods")}),
                  0);
    }
    static void TearDownTestSuite() { delete Folder; }

    static std::vector<std::string> View(const std::string &path, const std::string &name) {
        std::string out;
        // EXPECT lets the function go on to return its lines; what the script printed is shown if
        // it fails.
        EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/objects_view.py",
                              ConvertXlsWithLibreOffice(*Folder, path, "xlsx", name)},
                             &out),
                  0)
            << out;
        return OutputLines(out);
    }
    static std::string Source() { return Folder->File("objects.xls"); }
    static TTempFolder *Folder;
};

TTempFolder *SheetObjectsPeer::Folder = nullptr;

TEscherOPTRecord *Named(TDrawing &d, const std::u16string &name) {
    // The path "@name" looks a shape up by name, inside groups too, as with "Inner". The result is
    // null when nothing is found or what is found is not a single shape's container.
    auto *c = dynamic_cast<TEscherSpContainerRecord *>(d.FindObjectByPath(0, u"@" + name));
    return c ? c->Opt : nullptr;
}

int ObjectNamed(TDrawing &d, const std::u16string &name) {
    // Looks at the top-level objects only and returns the first match, so a group's members are
    // not found here; -1 means there is none.
    for (int i = 0; i < d.ObjectCount(); ++i)
        if (d.ObjectName(i) == name)
            return i;
    return -1;
}

// What we keep of each object of a drawing, in z-order, and of its connector, controls and picture.
std::vector<std::string> Summary(TDrawing &d) {
    // One line of text per top-level object, so that two drawings can be compared whole and a
    // difference can be read in the failure message.
    std::vector<std::string> lines;
    for (int i = 0; i < d.ObjectCount(); ++i) {
        const IShapeProperties p = d.ShapePropertiesOf(i, u"", nullptr);
        std::string line = Utf16ToUtf8(p->Name) + "|type " + std::to_string(p->ShapeType) + "|obj " +
                           std::to_string(p->ObjectType) + "|members " + std::to_string(p->ChildCount());
        // The ends of a connector are shape ids. They are written as distances from the first
        // object's id, so the line says which shapes are joined and not where the ids start.
        if (p->IsConnector)
            line += "|from " + std::to_string(p->ConnectionStart.ShapeId() - d.ObjectShapeId(0)) + "|to " +
                    std::to_string(p->ConnectionEnd.ShapeId() - d.ObjectShapeId(0));
        // Not every object carries client data, or a control record within it, so both are tested
        // before use.
        const TMsObj *obj = d.ClientDataOfObject(i) ? d.ClientDataOfObject(i)->MsObj() : nullptr;
        // Only controls tied to a cell or a range have these tokens; they are written as formula
        // text, so a reference changed by saving shows up as a different line.
        if (obj && !obj->GetLinkedCellTokens().empty())
            line += "|link " + Utf16ToUtf8(ControlFormulaText(nullptr, 1, obj->GetLinkedCellTokens()));
        if (obj && !obj->GetInputRangeTokens().empty())
            line += "|range " + Utf16ToUtf8(ControlFormulaText(nullptr, 1, obj->GetInputRangeTokens()));
        lines.push_back(line);
    }
    return lines;
}

TBytes PictureBytes(TDrawing &d) {
    TMemoryStream stream;
    int type = 0;
    // Reads the picture numbered 0; the type is asked for by the call but not needed here.
    d.GetPictureData(0, stream, type);
    return stream.Data();
}

TEST_F(SheetObjectsPeer, GroupsConnectorPictureAndControlsSurviveASaveAndLibreOfficeReadsThemAlike) {
    auto book = OpenXlsFile(Source());
    TDrawing &d = *book->Sheets().Item(0).Drawing();
    // Taken before saving, as the measure for the file read back.
    const std::vector<std::string> before = Summary(d);
    // The outer group holds a rectangle and the inner group of two ellipses.
    ASSERT_NE(Named(d, u"Inner"), nullptr);
    // Direct members are counted, so the inner group is one and its ellipses are not added.
    EXPECT_EQ(d.ShapePropertiesOf(ObjectNamed(d, u"Outer"), u"", nullptr)->ChildCount(), 2);
    // Steps in a path count from 1: the first is the group itself, the second its second member.
    EXPECT_EQ(d.ShapePropertiesOf(ObjectNamed(d, u"Outer"), u"\\1\\2", nullptr)->Name, u"Inner");
    // The connector's rule holds the shapes it joins.
    const TEscherConnectorRuleRecord *rule = Named(d, u"Link")->ConnectorRule();
    ASSERT_NE(rule, nullptr);
    // The rule points at the shape records themselves, so the ends are compared by address, not by
    // id.
    EXPECT_EQ(rule->StartShape(), Named(d, u"From")->Container()->Sp);
    EXPECT_EQ(rule->EndShape(), Named(d, u"To")->Container()->Sp);
    EXPECT_EQ(d.BlipCount(), 1);
    const int tick = ObjectNamed(d, u"Tick");
    const int list = ObjectNamed(d, u"Choices");
    // ObjectNamed gives -1 for a missing name, which must not reach the calls below as an index.
    ASSERT_GE(tick, 0);
    ASSERT_GE(list, 0);
    const std::string link = Utf16ToUtf8(d.GetLinkedCell(nullptr, 1, tick, u""));
    // Only the end is compared, since a sheet name may stand before the reference: "$B$2" is 4
    // characters, "$A$1:$A$3" is 9.
    EXPECT_EQ(link.substr(link.size() - 4), "$B$2") << link;
    const std::string range = Utf16ToUtf8(d.GetInputRange(nullptr, 1, list, u""));
    EXPECT_EQ(range.substr(range.size() - 9), "$A$1:$A$3") << range;
    const TBytes picture = PictureBytes(d);

    const std::string saved = Folder->File("objects_saved.xls");
    SaveXlsFile(*book, Source(), saved);
    auto again = OpenXlsFile(saved);
    TDrawing &back = *again->Sheets().Item(0).Drawing();
    EXPECT_EQ(Summary(back), before);
    EXPECT_EQ(PictureBytes(back), picture);
    // Saving hands out no new shape ids.
    EXPECT_EQ(back.GetShapeIdBlocks(), d.GetShapeIdBlocks());

    // LibreOffice reads both files and must see no difference. The lines looked up afterwards make
    // sure that the reference shows the group, the picture and the check box at all.
    const std::vector<std::string> theirs = View(Source(), "original");
    EXPECT_EQ(View(saved, "saved"), theirs);
    for (const char *line : {"anchor|Outer|2,0|7,2", "media|1", "control|CheckBox|Checked|Objects!$B$2|"})
        EXPECT_NE(std::find(theirs.begin(), theirs.end(), line), theirs.end())
            << line << testing::PrintToString(theirs);
}

TEST_F(SheetObjectsPeer, GroupedShapesLieInTheCellsLibreOfficeGivesThem) {
    auto book = OpenXlsFile(Source());
    TDrawing &d = *book->Sheets().Item(0).Drawing();
    std::vector<std::string> cells;
    for (const std::string &line : View(Source(), "cells"))
        if (line.rfind("cells|", 0) == 0)
            cells.push_back(line);
    ASSERT_EQ(cells.size(), 4u) << "Base, Inner and its two ellipses";
    for (const std::string &line : cells) {
        SCOPED_TRACE(line);
        // The name starts after "cells|", which is 6 characters, and runs to the next bar.
        const std::string name = line.substr(6, line.find('|', 6) - 6);
        int expected[8];
        // Row, offset down, column and offset across for the top left corner, then the same four
        // for the bottom right. All eight must be read, or the comparison would use unset values.
        ASSERT_EQ(std::sscanf(line.c_str() + 6 + name.size() + 1, "%d,%d,%d,%d|%d,%d,%d,%d", &expected[0], &expected[1],
                              &expected[2], &expected[3], &expected[4], &expected[5], &expected[6], &expected[7]),
                  8);
        // A member of a group is placed in its group's coordinates; this call works out the cells
        // it covers on the sheet.
        const TClientAnchor a = d.GetAbsoluteAnchor(Named(d, Utf8ToUtf16(name)));
        const int ours[8] = {a.Row1, a.Dy1(), a.Col1, a.Dx1(), a.Row2, a.Dy2(), a.Col2, a.Dx2()};
        // Even places are rows and columns and must match exactly. Odd ones are offsets within a
        // cell, where rounding may make a difference of up to 3.
        for (int k = 0; k < 8; ++k)
            EXPECT_LE(std::abs(ours[k] - expected[k]), k % 2 ? 3 : 0) << "value " << k;
    }
}

TEST_F(SheetObjectsPeer, ObjectsCopiedToAnotherSheetKeepTheirConnector) {
    auto book = OpenXlsFile(Source());
    TSheet &from = book->Sheets().Item(0);
    TSheet &to = book->Sheets().Item(1);
    TDrawing &source = *from.Drawing();
    // Names the first sheet as the source and the second as the destination of the copy.
    TSheetInfo info(0, 0, 1, &book->Globals(), &book->Globals(), &from, &to, false);
    // The two joined shapes and their connector lie in rows 2-8 and columns 3-5; LibreOffice keeps
    // them where they are when cells change, so they go only with the objects that do not move.
    TXlsCellRange range;
    // One row and column wider than the shapes where there is room, so that all three lie wholly
    // inside and the group and the controls do not.
    range.Top = 1, range.Left = 3, range.Bottom = 9, range.Right = 6;
    // The first argument takes in the objects that do not move with cells. The 10 is a shift in
    // rows: rows 2 to 8 become 12 to 18, as the anchors looked up in the view below show.
    to.EnsuredDrawing().CopyObjectsFrom(true, 10, &info, range, source, 0);
    TDrawing &copied = *to.Drawing();
    ASSERT_EQ(copied.ObjectCount(), 3);
    const TEscherConnectorRuleRecord *rule = Named(copied, u"Link")->ConnectorRule();
    ASSERT_NE(rule, nullptr);
    // The connector must join the copies; one still pointing at the source's shapes would fail
    // here.
    EXPECT_EQ(rule->StartShape(), Named(copied, u"From")->Container()->Sp);
    EXPECT_EQ(rule->EndShape(), Named(copied, u"To")->Container()->Sp);
    EXPECT_EQ(source.ObjectCount(), 7) << "the source keeps its objects";

    const std::string saved = Folder->File("objects_copied.xls");
    SaveXlsFile(*book, Source(), saved);
    auto again = OpenXlsFile(saved);
    TDrawing &back = *again->Sheets().Item(1).Drawing();
    ASSERT_EQ(back.ObjectCount(), 3);
    const TEscherConnectorRuleRecord *read = Named(back, u"Link")->ConnectorRule();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->StartShape(), Named(back, u"From")->Container()->Sp);
    // Shape ids are given out in clusters of 1024, so dividing by that gives the cluster. Two
    // sheets sharing one could end up with the same ids.
    EXPECT_NE(back.ObjectShapeId(0) / 1024, again->Sheets().Item(0).Drawing()->ObjectShapeId(0) / 1024)
        << "the copies take ids of the other sheet's cluster";

    const std::vector<std::string> view = View(saved, "copied");
    // The search for the copies starts at their sheet's heading, so that lines of the first sheet
    // cannot answer for them.
    const auto copySheet = std::find(view.begin(), view.end(), "sheet|Copy");
    ASSERT_NE(copySheet, view.end());
    for (const char *line : {"anchor|From|12,3|14,3", "anchor|To|16,4|18,5", "anchor|Link|13,3|17,4"})
        EXPECT_NE(std::find(copySheet, view.end(), line), view.end()) << line << testing::PrintToString(view);
}

TEST_F(SheetObjectsPeer, ControlLinksFollowRowsInsertedAbove) {
    auto book = OpenXlsFile(Source());
    TSheet &s = book->Sheets().Item(0);
    // Rows 0 to 1 are inserted once, empty, so everything below moves by two.
    s.InsertAndCopyRange(TXlsCellRange::Create(0, 0, 1, MaxColIndex), 2, nullptr, rcmNone, 0, 1, 0, 0);
    TDrawing &d = *s.Drawing();
    const std::string range = Utf16ToUtf8(d.GetInputRange(nullptr, 1, ObjectNamed(d, u"Choices"), u""));
    // The list's source range was $A$1:$A$3.
    EXPECT_EQ(range.substr(range.size() - 9), "$A$3:$A$5") << range;
    const std::string saved = Folder->File("objects_rows.xls");
    SaveXlsFile(*book, Source(), saved);
    const std::vector<std::string> view = View(saved, "rows");
    // The check box and the cell it is linked to must move together, from B2 to B4, with the
    // cell's value kept.
    for (const char *line : {"control|CheckBox|Checked|Objects!$B$4|", "cell|B4|=TRUE()"})
        EXPECT_NE(std::find(view.begin(), view.end(), line), view.end()) << line << testing::PrintToString(view);
}

// A 1 x 1 PNG.
const TBytes OnePixel = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                         0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
                         0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
                         0xDA, 0x63, 0x64, 0x60, 0xF8, 0x5F, 0x0F, 0x00, 0x02, 0x87, 0x01, 0x80, 0xEB, 0x47,
                         0xBA, 0x92, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

IObjectProperties Description(int objType, const std::u16string &name, int row1, int col1, int row2, int col2,
                              const std::u16string &text = u"") {
    // Sets what all added objects share: kind, name, anchor and text. The callers then fill in
    // what belongs to their kind.
    IObjectProperties p = NewObjectProperties();
    p->ObjectType = objType;
    p->ShapeName = name;
    // Corners inside their cells, where no rounding moves them to a neighbour.
    p->Anchor = TClientAnchor::Create(atMoveAndResize, row1, 64, col1, 256, row2, 128, col2, 512);
    p->TextBody.Text = TDrawingRichString::FromText(text);
    return p;
}

IObjectProperties Member(const std::u16string &name, int shapeType, std::int64_t top, const std::u16string &text) {
    // The anchor of zeros does not place a member; its offset and extent do, in the coordinates of
    // the group.
    IObjectProperties p = Description(otOfficeArt, name, 0, 0, 0, 0, text);
    p->ShapeOptions = NewShapeProperties();
    p->ShapeOptions->ShapeType = shapeType;
    p->Offset = TDrawingPoint::Create(TDrawingCoordinate::Create(0), TDrawingCoordinate::Create(top));
    // As wide as the group's 1000 units and half as high, so members at top 0 and top 500 fill it
    // one above the other.
    p->Extent = {1000, 500};
    p->Fill = NewShapeFill(true, std::make_shared<TSolidFill>(TDrawingColor::FromRgb(0xFF3070C0)));
    return p;
}

TEST_F(SheetObjectsPeer, ObjectsAddedFromDescriptionsAreReadBackAndShownByLibreOffice) {
    auto book = OpenXlsFile(Source());
    IObjectProperties panel = Description(-1, u"Panel", 1, 0, 5, 3);
    // The members' coordinates start at 0,0 and run to 1000,1000, whatever size the group has on
    // the sheet.
    panel->ChildOffset = NullableTDrawingPoint(TDrawingPoint());
    panel->ChildExtent = NullableTUISize(TUISize{1000, 1000});
    panel->Children->push_back(Member(u"Frame", 1, 0, u""));
    panel->Children->push_back(Member(u"Caption", 202, 500, u"Boiler"));
    IObjectProperties pump = Description(otCheckBox, u"Pump", 7, 0, 8, 2, u"Pump on");
    pump->CheckboxState = csChecked;
    // Written without a sheet name, the link means the sheet the control is on; LibreOffice shows
    // it as Copy!$C$8 below.
    pump->LinkedCell = u"$C$8";
    IObjectProperties rate = Description(otSpinner, u"Rate", 9, 0, 11, 1);
    rate->Spin = TSpinProperties::Create(0, 100, 5, 10, 16);
    // The value is set apart from the settings and is also checked apart from them after the save.
    rate->Spin.Value = 20;
    rate->LinkedCell = u"$D$8";
    IObjectProperties logo = Description(otPicture, u"Logo", 12, 1, 15, 3);
    // The qualified name picks the picture's own Fill, which is not the Fill that Member sets for
    // a shape.
    logo->TBaseImageProperties::Fill = std::make_shared<TBlipFill>(
        0, false, CreateBlip(0, OnePixel, u"", u"image/png", nullptr), NullableTDrawingRelativeRect(), nullptr);
    TDrawing &d = book->Sheets().Item(1).EnsuredDrawing();
    // The order of adding is the z-order, so the objects get the indexes 0 to 3 that the checks
    // below use.
    for (const IObjectProperties &p : {panel, pump, rate, logo})
        d.AddFromProperties(nullptr, 2, nullptr, *p);
    const std::vector<std::string> added = Summary(d);
    // The panel counts as one object with two members, and the check box and the spinner show
    // their links.
    EXPECT_EQ(added, (std::vector<std::string>{"Panel|type 0|obj 0|members 2", "Pump|type 201|obj 11|members 0|link $C$8",
                                               "Rate|type 201|obj 16|members 0|link $D$8",
                                               "Logo|type 75|obj 8|members 0"}));

    const std::string saved = Folder->File("objects_added.xls");
    SaveXlsFile(*book, Source(), saved);
    auto again = OpenXlsFile(saved);
    TDrawing &back = *again->Sheets().Item(1).Drawing();
    // The summary taken before saving is compared with the file read back; the lines after it
    // check what a summary leaves out.
    EXPECT_EQ(Summary(back), added);
    // Children count from 1, so this is the caption.
    EXPECT_EQ(back.ShapePropertiesOf(0, u"", nullptr)->GetChild(2)->GetText(nullptr).Text, u"Boiler");
    EXPECT_EQ(back.ShapePropertiesOf(1, u"", nullptr)->GetText(nullptr).Text, u"Pump on");
    EXPECT_EQ(back.GetCheckBoxState(1, u""), csChecked);
    EXPECT_EQ(back.GetScrollProperties(2, u"").CopySettings(), rate->Spin.CopySettings());
    EXPECT_EQ(back.GetControlValue(2, u""), 20);
    // The picture comes back byte for byte, not encoded anew.
    EXPECT_EQ(PictureBytes(back), OnePixel);
    EXPECT_EQ(Summary(*again->Sheets().Item(0).Drawing()), Summary(*book->Sheets().Item(0).Drawing()))
        << "the other sheet keeps its objects";

    const std::vector<std::string> view = View(saved, "added");
    // The first sheet has a check box and a picture too, so the search starts at the second
    // sheet's heading.
    const auto copySheet = std::find(view.begin(), view.end(), "sheet|Copy");
    ASSERT_NE(copySheet, view.end());
    for (const char *line : {"anchor|Panel|1,0|5,3", "anchor|Logo|12,1|15,3", "media|1",
                             "control|CheckBox|Checked|Copy!$C$8|"})
        EXPECT_NE(std::find(copySheet, view.end(), line), view.end()) << line << testing::PrintToString(view);
}

} // namespace
} // namespace sheet
