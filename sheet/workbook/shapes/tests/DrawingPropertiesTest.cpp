// Objects added to a sheet drawing from their description: what kind each becomes, where it goes
// inside groups, the settings that reach its OBJ and option table, the turns and flips of picture
// orientations and the text of slicer placeholders.
#include <map>
#include <optional>
#include <vector>
#include <stdexcept>
#include <gtest/gtest.h>

#include "sheet/model/drawingml/FillStyles.h"
#include "sheet/model/drawingml/PictureFills.h"
#include "sheet/model/formats/drawing/ObjectProperties.h"
#include "sheet/workbook/escher/BlipStore.h"
#include "sheet/workbook/escher/EscherBreaks.h"
#include "sheet/workbook/escher/EscherIds.h"
#include "sheet/workbook/shapes/DrawingGroup.h"
#include "sheet/workbook/shapes/LegacyControls.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/drawing/DrawingObject.h"

namespace sheet {
namespace {

// Gives every column the width 2560 and every row the height 300, so whatever a drawing works out
// from an anchor depends on the cell numbers alone and needs no real sheet.
class TEvenGrid : public IAnchorSheet {
public:
    int ColumnWidthForAnchor(int) const override { return 2560; }
    int RowHeightForAnchor(int) const override { return 300; }
};

// An empty drawing together with the group and grid it points to. Members are built in the order
// they are declared and destroyed in reverse, so Group and Grid must stay above Drawing to exist
// before it and outlive it.
struct TNewDrawing {
    // The comma expression runs EnsureDefaults before the address of the group cache is taken, so
    // the drawing starts on a group that already has its defaults. With a null group it would
    // refuse to add objects, as ADrawingWithoutItsGroupAddsNothing checks.
    TNewDrawing() : Drawing(&(Group.EnsureDefaults(), Group.GroupCache()), nullptr) { Drawing.SetSheet(&Grid); }
    TDrawingGroup Group{MsoDrawingGroupId, 0};
    TEvenGrid Grid;
    TDrawing Drawing;
};

// Takes row before column for both corners. The four offsets inside the cells are 0, so the
// corners fall on cell boundaries.
TClientAnchor Cells(int row1, int col1, int row2, int col2) {
    return TClientAnchor::Create(atMoveAndResize, row1, 0, col1, 0, row2, 0, col2, 0);
}

// Fills what all descriptions here share. ShapeOptions is not set, so a test that needs a shape
// type or a flip creates it itself or goes through Shape. An object type of -1 leaves the kind to
// the contents: children make a group, and without them no object is added.
IObjectProperties Described(int objType, const std::u16string &name, const TClientAnchor &anchor,
                            const std::u16string &text = u"") {
    IObjectProperties p = NewObjectProperties();
    p->ObjectType = objType;
    p->ShapeName = name;
    p->Anchor = anchor;
    p->TextBody.Text = TDrawingRichString::FromText(text);
    return p;
}

// Shapes made here share one anchor, from row 1, column 1 to row 3, column 3. Tests that care
// about the place override it, as the right group member does with Offset and Extent.
IObjectProperties Shape(const std::u16string &name, int shapeType, const std::u16string &text = u"") {
    IObjectProperties p = Described(otOfficeArt, name, Cells(1, 1, 3, 3), text);
    p->ShapeOptions = NewShapeProperties();
    p->ShapeOptions->ShapeType = shapeType;
    return p;
}

// Hands out one static array by reference, so the bytes stored in a drawing can be compared later
// with the very array they came from.
const TBytes &Png() {
    // A 1 x 1 PNG: the signature is what the type is told by.
    static const TBytes bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D, 'I', 'H', 'D', 'R',
                                 0,    0,   0,   1,   0,    0,    0,    1,    8, 2, 0, 0,    0, 0x90, 0x77, 0x53, 0xDE};
    return bytes;
}

// The cast is unchecked: the index must be that of a single shape, not of a group. The tests call
// it only on drawings or indexes where that holds.
TEscherSpContainerRecord *Top(TDrawing &d, int index) {
    return static_cast<TEscherSpContainerRecord *>(d.TopContainer(index));
}

// Gives null for a shape without client data, so callers that cannot be sure assert on the result
// first. The container must be a shape container, since this cast is unchecked too.
TMsObj *ObjOf(TEscherContainerRecord *c) {
    auto *shape = static_cast<TEscherSpContainerRecord *>(c);
    return shape->ClientData() ? shape->ClientData()->MsObj() : nullptr;
}

// Six descriptions go in and five objects come out in the same order, because the one with neither
// type nor members is passed over. The objects are read back by index, then the picture's bytes
// and the group's second member are looked at more closely.
TEST(DrawingProperties, EachDescriptionBecomesTheObjectItsTypeAndContentsSay) {
    TNewDrawing n;
    TDrawing &d = n.Drawing;
    IObjectProperties picture = Described(otPicture, u"Photo", Cells(5, 1, 8, 3));
    // The fill is named through TBaseImageProperties because this is the picture's own image, not
    // the fill of a shape. Its bytes are what make the object a picture.
    picture->TBaseImageProperties::Fill = std::make_shared<TBlipFill>(
        0, false, CreateBlip(0, Png(), u"", u"image/png", nullptr), NullableTDrawingRelativeRect(), nullptr);
    // Asks for a picture but brings no image, so it is expected back as an ordinary office art
    // shape with the shape type 1 given in its options.
    IObjectProperties noBytes = Described(otPicture, u"Frame", Cells(9, 1, 10, 2));
    noBytes->ShapeOptions = NewShapeProperties();
    noBytes->ShapeOptions->ShapeType = 1;
    IObjectProperties group = Described(-1, u"Pair", Cells(1, 5, 4, 8));
    group->ChildOffset = NullableTDrawingPoint(TDrawingPoint::Create(TDrawingCoordinate::Create(0),
                                                                     TDrawingCoordinate::Create(0)));
    // Offset 0, 0 and extent 1000 x 1000 set the coordinate space in which the members are placed,
    // whatever cells the group itself covers.
    group->ChildExtent = NullableTUISize(TUISize{1000, 1000});
    IObjectProperties left = Shape(u"Left", 1), right = Shape(u"Right", 3);
    // Starts at 500 and is 500 wide in a space 1000 wide, so its child anchor must run from 500 /
    // 1000 = 0.5 to (500 + 500) / 1000 = 1.0.
    right->Offset = TDrawingPoint::Create(TDrawingCoordinate::Create(500), TDrawingCoordinate::Create(0));
    right->Extent = {500, 1000};
    group->Children->push_back(left);
    group->Children->push_back(right);
    IObjectProperties nothing = Described(-1, u"Empty", Cells(1, 1, 2, 2));

    for (const IObjectProperties &p : {Shape(u"Box", 202, u"boxed"), picture, noBytes, group, nothing,
                                       Described(otCheckBox, u"Tick", Cells(11, 1, 12, 3), u"on")})
        d.AddFromProperties(nullptr, 1, nullptr, *p);

    ASSERT_EQ(d.ObjectCount(), 5) << "the group without members adds nothing";
    // What each object must read back as, in the order added. Frame shows a requested type being
    // replaced, and Pair shows -1 turned into otGroup with two members.
    const struct {
        std::u16string Name;
        int ShapeType, ObjType, Members;
        std::u16string Text;
    } expected[] = {{u"Box", 202, otOfficeArt, 0, u"boxed"},
                    {u"Photo", PictureFrameShapeType, otPicture, 0, u""},
                    {u"Frame", 1, otOfficeArt, 0, u""},
                    {u"Pair", 0, otGroup, 2, u""},
                    {u"Tick", HostControlShapeType, otCheckBox, 0, u"on"}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // An empty path means the object at the index itself, not something inside it.
        const IShapeProperties p = d.ShapePropertiesOf(i, u"", nullptr);
        EXPECT_EQ(p->Name, expected[i].Name);
        EXPECT_EQ(p->ObjectType, expected[i].ObjType);
        EXPECT_EQ(p->ChildCount(), expected[i].Members);
        // The table's 0 for the group is only a filler, so the shape type is compared just for
        // objects without members.
        if (expected[i].Members == 0) {
            EXPECT_EQ(p->ShapeType, expected[i].ShapeType);
        }
        EXPECT_EQ(p->GetText(nullptr).Text, expected[i].Text);
    }
    // Only Photo brought bytes. Frame was described as a picture too, but must not leave an entry
    // in the store.
    EXPECT_EQ(d.BlipCount(), 1);
    TMemoryStream bytes;
    int type = -1;
    // The index counts pictures, not objects: Photo is object 1 but picture 0. The type starts at
    // -1 so that a call which leaves it unset is noticed.
    d.GetPictureData(0, bytes, type);
    EXPECT_EQ(bytes.Data(), Png());
    EXPECT_EQ(type, xitPng);

    // Members sit in the group's space with the child flag; the group has its cell anchor.
    const IShapeProperties pair = d.ShapePropertiesOf(3, u"", nullptr);
    EXPECT_EQ(pair->ClientAnchor.Row1, 1);
    // Members are counted from 1, unlike the objects of the drawing, so 2 is the last of the two.
    const IShapeProperties second = pair->GetChild(2);
    EXPECT_EQ(second->Name, u"Right");
    EXPECT_EQ(second->ShapeType, 3);
    // A path of @ and a name finds the object by that name. The index 0 belongs to Box, yet the
    // member of the group at index 3 is found.
    auto *member = dynamic_cast<TEscherSpContainerRecord *>(d.FindObjectByPath(0, u"@Right"));
    ASSERT_NE(member, nullptr);
    EXPECT_TRUE(member->Sp->GetShapeFlags() & SpChild);
    // A member is placed by its child anchor alone; a cell anchor of its own would compete with
    // the group's.
    EXPECT_EQ(member->FindChild(EscherClientAnchorId), nullptr);
    ASSERT_TRUE(second->ChildAnchor.Set);
    EXPECT_DOUBLE_EQ(second->ChildAnchor.Dx1, 0.5) << "the right half of the group's space";
    EXPECT_DOUBLE_EQ(second->ChildAnchor.Dx2, 1.0);
}

// Three controls are added and each setting is read back through the drawing's getters, not from
// the description. The failing additions come last, so the final count also shows that they left
// the three controls alone.
TEST(DrawingProperties, ControlsTakeTheirStateListScrollSettingsAndFormulas) {
    TNewDrawing n;
    TDrawing &d = n.Drawing;
    IObjectProperties tick = Described(otCheckBox, u"Tick", Cells(1, 1, 2, 3), u"Pump on");
    tick->CheckboxState = csChecked;
    tick->LinkedCell = u"$C$5";
    IObjectProperties spin = Described(otSpinner, u"Speed", Cells(3, 1, 5, 2));
    spin->Spin = TSpinProperties::Create(0, 100, 5, 10, 16);
    // The value is set apart from the five settings passed to Create, and is read back apart from
    // them by GetControlValue.
    spin->Spin.Value = 20;
    // A relative reference here and the absolute $C$5 above: each must read back in the form it
    // was written, so the parsed link keeps its dollar signs or their absence.
    spin->LinkedCell = u"D5";
    IObjectProperties list = Described(otListBox, u"Choices", Cells(6, 1, 9, 3));
    // The combo box settings do not exist until this call, so it has to come before the first use
    // of ComboBox.
    list->EnsureComboBox();
    list->ComboBox->ListRange = u"$A$1:$A$3";
    list->ComboBox->SelectionType = lstMulti;
    list->ComboBox->Selected = 2;
    list->Shaded3D = true;
    for (const IObjectProperties &p : {tick, spin, list})
        d.AddFromProperties(nullptr, 1, nullptr, *p);

    EXPECT_EQ(d.GetCheckBoxState(0, u""), csChecked);
    EXPECT_EQ(d.GetLinkedCell(nullptr, 1, 0, u""), u"$C$5");
    const TSpinProperties read = d.GetScrollProperties(1, u"");
    EXPECT_EQ(read.CopySettings(), spin->Spin.CopySettings());
    EXPECT_EQ(d.GetControlValue(1, u""), 20);
    EXPECT_EQ(d.GetLinkedCell(nullptr, 1, 1, u""), u"D5");
    EXPECT_EQ(d.GetInputRange(nullptr, 1, 2, u""), u"$A$1:$A$3");
    EXPECT_EQ(d.GetSelection(2, u""), 2);
    EXPECT_EQ(ObjOf(Top(d, 2))->GetSelectionType(), lstMulti);
    EXPECT_TRUE(ObjOf(Top(d, 2))->GetShading3D());
    EXPECT_FALSE(ObjOf(Top(d, 1))->GetShading3D()) << "the description's 3-D flag, not the kind's default";
    // A check box's plain text shows in 8-point Tahoma.
    auto *box = dynamic_cast<TEscherClientTextBoxRecord *>(Top(d, 0)->FindChild(EscherClientTextboxId));
    // The cast gives null if the text box record is missing, and front() on an empty run list is
    // undefined, so both are asserted before the font is read.
    ASSERT_TRUE(box && box->Txo());
    ASSERT_FALSE(box->Txo()->Text.Runs.empty());
    EXPECT_EQ(box->Txo()->Text.Runs.front().Font.Name, u"Tahoma");

    // A link or macro that is no formula fails with the parser's error and adds nothing.
    IObjectProperties bad = Described(otCheckBox, u"Bad", Cells(10, 1, 11, 3));
    // The plus sign has no right operand, so the text cannot be parsed as a formula.
    bad->LinkedCell = u"C5 +";
    EXPECT_ANY_THROW(d.AddFromProperties(nullptr, 1, nullptr, *bad));
    IObjectProperties badMacro = Shape(u"Bad macro", 1);
    badMacro->Macro = u"(";
    EXPECT_ANY_THROW(d.AddFromProperties(nullptr, 1, nullptr, *badMacro));
    // Still the three from above: a parse error must not leave a half-built object behind.
    EXPECT_EQ(d.ObjectCount(), 3);
}

// Legacy shapes and control definitions by id; a definition sets the linked cell it names.
class TFakeLegacyControls : public ILegacyControls {
public:
    // Gives null for an unknown id, which is how a caller learns that there is no such legacy
    // shape.
    IObjectProperties LegacyShape(int id) const override {
        const auto found = Shapes.find(id);
        return found == Shapes.end() ? nullptr : found->second;
    }
    // Keeps the ids in the order they were marked, so a test can see both which shapes were used
    // and how often.
    void MarkLegacyShapeUsed(int id) override { Used.push_back(id); }
    bool HasControlDefinition(int id) const override { return Links.count(id) > 0; }
    // An empty result means there is no definition for the id and leaves the object untouched,
    // which differs from a definition that was applied.
    std::optional<bool> ApplyControlDefinition(int id, TObjectProperties &object) const override {
        const auto found = Links.find(id);
        if (found == Links.end())
            return std::nullopt;
        object.LinkedCell = found->second;
        return true;
    }
    std::map<int, IObjectProperties> Shapes;
    std::map<int, std::u16string> Links;
    std::vector<int> Used;
};

// A legacy id that is not empty decides alone: it either leads to a legacy shape or nothing is
// added. Only an empty one lets the shape id look up a definition, and the object then keeps its
// own name and anchor.
TEST(DrawingProperties, LegacyControlsTakeTheirShapeAndDefinition) {
    TFakeLegacyControls legacy;
    IObjectProperties vml = Described(otCheckBox, u"Check Box 1", Cells(4, 4, 6, 6));
    vml->Print = false;
    legacy.Shapes[1025] = vml;
    legacy.Links[1025] = u"$B$2";
    // Id 9 has a definition but no legacy shape, which separates the effect of the two.
    legacy.Links[9] = u"$C$3";
    // The length is passed because the text begins with a null character; without it the
    // constructor would stop there and give an empty string. The six characters are the null, s
    // and the four digits.
    const std::u16string legacyId(u"\0s1025", 6);
    // The three refused rows carry shape id 1025, for which both a shape and a definition exist,
    // so they show that a bad text does not fall back on the shape id. Row1 tells whose anchor
    // won: 4 is the legacy shape's, 1 the description's.
    const struct {
        std::u16string LegacyId;
        int ShapeId;
        bool Added;
        std::u16string Name, Link;
        int Row1;
    } cases[] = {
        {legacyId, -1, true, u"Check Box 1", u"$B$2", 4},          // the legacy shape and its definition
        {std::u16string(u"\0s10x", 5), 1025, false, u"", u"", 0}, // a text that is no id names nothing
        {u"x1025", 1025, false, u"", u"", 0},                      // neither does another text
        {u"xs1025", 1025, false, u"", u"", 0},
        {u"", 9, true, u"Own", u"$C$3", 1},                        // the shape id's definition alone
        {u"", 7, true, u"Own", u"", 1},                            // no definition: as without legacy controls
        {u"", -1, true, u"Own", u"", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.ShapeId) + " " + std::to_string(c.LegacyId.size()));
        TNewDrawing n;
        TDrawing &d = n.Drawing;
        // The fake is shared by all cases, so marks from an earlier one would otherwise be counted
        // here.
        legacy.Used.clear();
        IObjectProperties p = Described(otCheckBox, u"Own", Cells(1, 1, 2, 2), u"on");
        p->LegacyShapeId = c.LegacyId;
        p->ShapeId = c.ShapeId;
        d.AddFromProperties(nullptr, 1, nullptr, *p, &legacy);
        ASSERT_EQ(d.ObjectCount(), c.Added ? 1 : 0);
        if (!c.Added)
            continue;
        const IShapeProperties added = d.ShapePropertiesOf(0, u"", nullptr);
        EXPECT_EQ(added->Name, c.Name);
        EXPECT_EQ(added->ClientAnchor.Row1, c.Row1);
        EXPECT_EQ(d.GetLinkedCell(nullptr, 1, 0, u""), c.Link);
        // Only a shape really taken over is marked. Applying the definition of id 9 marks nothing.
        EXPECT_EQ(legacy.Used, c.LegacyId == legacyId ? std::vector<int>{1025} : std::vector<int>{});
        EXPECT_EQ(p->ShapeName, u"Own") << "the description itself is left as it was";
    }
}

// A try block is used because the text of the error is checked as well as its type. The control
// and the plain shape must both stop with it, and the count shows that nothing was added before
// the check.
TEST(DrawingProperties, ADrawingWithoutItsGroupAddsNothing) {
    TEvenGrid grid;
    TDrawing d(nullptr, nullptr);
    d.SetSheet(&grid);
    for (const IObjectProperties &p : {Described(otCheckBox, u"Tick", Cells(1, 1, 2, 2)), Shape(u"Box", 1)}) {
        try {
            d.AddFromProperties(nullptr, 1, nullptr, *p);
            ADD_FAILURE() << "added without a drawing group";
        } catch (const std::logic_error &e) {
            EXPECT_STREQ(e.what(), "DrawingGroup can't be null");
        }
    }
    EXPECT_EQ(d.ObjectCount(), 0);
}

// Settings from several parts of one description must land in the option table under their
// property ids, except for the flip, which goes to the shape flags, and the alignments, which go
// to the text box.
TEST(DrawingProperties, OptionTablesTakeNamesFlagsFillAndHiddenState) {
    TNewDrawing n;
    TDrawing &d = n.Drawing;
    IObjectProperties p = Shape(u"Tank", 1, u"level");
    p->AltText = u"Storage tank";
    p->AutoSize = true;
    p->LockAspectRatio = true;
    p->Hidden = true;
    p->TextProperties->Rotation = trVertical3;
    p->TextProperties->HAlign = 2;
    p->TextProperties->VAlign = 1;
    p->ShapeOptions->FlipVertical = true;
    p->ShapeOptions->Options->SetLong(0x0147, 10800, 0);
    d.AddFromProperties(nullptr, 1, nullptr, *p);
    const TEscherOPTRecord *opt = d.OPTOfObject(0);
    EXPECT_EQ(opt->ShapeName(), u"Tank");
    EXPECT_EQ(opt->GetString(0x0381), u"Storage tank");
    // Boolean properties keep the value in the low half and a mark that it is set 16 bits higher.
    // AutoSize is bit 0x2, so 0x2 and 0x20000 together give 0x20002; the aspect lock below is 0x80
    // with 0x800000.
    EXPECT_EQ(opt->GetUInt(0x00BF, 0), 0x20002u);
    EXPECT_EQ(opt->GetUInt(0x007F, 0), 0x800080u);
    // The text rotation trVertical3 is stored as text flow 5.
    EXPECT_EQ(opt->GetInt(0x0088, 0), 5);
    EXPECT_FALSE(opt->Has(0x0147)) << "an adjust value at its default is dropped";
    EXPECT_FALSE(opt->IsVisible());
    EXPECT_TRUE(Top(d, 0)->Sp->GetShapeFlags() & SpFlipV);
    // The text box centres its text both ways, and the description read back says so.
    const IShapeProperties back = d.ShapePropertiesOf(0, u"", nullptr);
    // The horizontal value sits from bit 1 and the vertical one from bit 4, giving 4 + 32 = 36.
    // HAlign 2 is stored as it is, while VAlign 1 becomes 2.
    EXPECT_EQ(back->TextOptions, (2 << 1) | (2 << 4));
    EXPECT_TRUE(back->FlipVertical);
}

// Each code stands for a turn, a flip or both. A vertical flip asked for in the description is
// combined with the code's own: code 4 flips by itself, so asking again cancels it, while code 5
// does not, so asking adds the flip.
TEST(DrawingProperties, OrientationCodesTurnAndFlipPictures) {
    const struct {
        int Code;
        bool AskedFlipV;
        double Rotation;
        bool FlipH, FlipV;
    } cases[] = {{0, false, 0, false, false},  {1, false, 0, true, false},  {2, false, 180, false, false},
                 {3, false, 0, false, true},   {4, false, 270, false, true}, {5, false, 90, false, false},
                 {6, false, 90, false, true},  {7, false, 270, false, false}, {4, true, 270, false, false},
                 {5, true, 90, false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.Code << (c.AskedFlipV ? " flipped" : ""));
        TNewDrawing n;
        IObjectProperties p = Described(otPicture, u"Photo", Cells(1, 1, 4, 4));
        p->ShapeOptions = NewShapeProperties();
        p->ShapeOptions->FlipVertical = c.AskedFlipV;
        // The orientation is an argument of AddPicture and not part of the description, so the
        // picture is added directly here.
        n.Drawing.AddPicture(Png(), xitPng, p->Anchor, u"Photo", p.get(), c.Code);
        const std::uint32_t flags = Top(n.Drawing, 0)->Sp->GetShapeFlags();
        // Exact comparison is sound because the turns are whole degrees, which fixed-point and
        // double values hold without rounding.
        EXPECT_EQ(n.Drawing.OPTOfObject(0)->Rotation(), c.Rotation);
        EXPECT_EQ((flags & SpFlipH) != 0, c.FlipH);
        EXPECT_EQ((flags & SpFlipV) != 0, c.FlipV);
    }
}

// The extension's kind decides whether the description's text is replaced. The chart row is the
// counter-example: its text must stay as given.
TEST(DrawingProperties, SlicerPlaceholdersSayWhyTheyAreEmpty) {
    const struct {
        int Kind;
        std::u16string Start;
    } cases[] = {{etSlicer, u"This shape represents a slicer. Slicers are supported in Excel 2010"},
                 {etTableSlicer, u"This shape represents a table slicer. Table slicers are supported in Excel 2013"},
                 {etTimeline, u"Timeline: Works in Excel or higher. Do not move or resize."},
                 {etChart, u"kept"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Kind);
        TNewDrawing n;
        IObjectProperties p = Shape(u"Slicer", 1, u"kept");
        p->Extension = std::make_shared<TXlsxObjectExtension>(u"<ext/>", c.Kind);
        n.Drawing.AddFromProperties(nullptr, 1, nullptr, *p);
        const std::u16string text = n.Drawing.ShapePropertiesOf(0, u"", nullptr)->GetText(nullptr).Text;
        // Only the beginning is compared, as the messages may go on. If the text is shorter,
        // substr returns what there is and the comparison fails without throwing.
        EXPECT_EQ(text.substr(0, c.Start.size()), c.Start);
    }
}

// An object standing for a named extension (kind and package XML given) keeps it, in copies
// too, and does not print whatever its print flag says; a chart's extension becomes its chart.
TEST(DrawingProperties, ObjectsOfNamedExtensionsAreNotPrinted) {
    // Both conditions are tried apart: a slicer without XML and an unknown kind with XML are each
    // not named. A chart has both and is still not named.
    const struct {
        bool WithExtension;
        int Kind;
        std::u16string Xml;
        bool Named;
    } cases[] = {{false, etUnknown, u"", false},          {true, etSlicer, u"<ext/>", true},
                 {true, etTableSlicer, u"<ext/>", true},  {true, etTimeline, u"<ext/>", true},
                 {true, etWebExtension, u"<ext/>", true}, {true, etSlicer, u"", false},
                 {true, etUnknown, u"<ext/>", false},     {true, etChart, u"<ext/>", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Kind << (c.Xml.empty() ? " without XML" : ""));
        TNewDrawing n;
        IObjectProperties p = Shape(u"Frame", 1, u"kept");
        if (c.WithExtension)
            p->Extension = std::make_shared<TXlsxObjectExtension>(c.Xml, c.Kind);
        n.Drawing.AddFromProperties(nullptr, 1, nullptr, *p);
        const TMsObj *obj = ObjOf(Top(n.Drawing, 0));
        ASSERT_NE(obj, nullptr);
        // The stored print flag stays set in every case, so the answer of IsPrinted below comes
        // from the extension and not from a cleared flag.
        EXPECT_TRUE(obj->GetObjFlags() & 0x0010);
        EXPECT_EQ(obj->HasNamedExtension(), c.Named);
        EXPECT_EQ(obj->IsPrinted(), !c.Named);
        EXPECT_EQ(n.Drawing.ShapePropertiesOf(0, u"", nullptr)->Printable, !c.Named);
        const auto copy = obj->CloneObj();
        // CloneObj returns a more general type, so the copy is cast back before it is asked.
        EXPECT_EQ(static_cast<const TMsObj &>(*copy).HasNamedExtension(), c.Named);
    }
}

// A chart described with the chart space of its package becomes a chart with that space and the
// description's macro; an extension of another kind adds no chart.
TEST(DrawingProperties, AChartSpaceOfKindChartBecomesAChart) {
    // Both descriptions have the object type otChart and hold the same chart space. They differ in
    // the extension's kind, and that alone decides whether a chart is added.
    TNewDrawing n;
    TDrawing &d = n.Drawing;
    auto space = std::make_shared<TXlsxChartSpace>();
    IObjectProperties chart = Described(otChart, u"Trend", Cells(1, 1, 10, 6));
    chart->Extension = std::make_unique<TXlsxChartExtension>(space);
    chart->Macro = u"$A$9";
    d.AddFromProperties(nullptr, 1, nullptr, *chart);
    ASSERT_EQ(d.ObjectCount(), 1);
    EXPECT_EQ(d.ObjectName(0), u"Trend");
    const TMsObj *obj = ObjOf(Top(d, 0));
    ASSERT_TRUE(obj && obj->HasXlsxChart());
    // Compares pointers: the chart must share the space it was given, not hold a copy.
    EXPECT_EQ(obj->Chart->XlsxSpace, space);
    EXPECT_EQ(d.GetMacro(nullptr, 1, 0, u""), u"$A$9");

    IObjectProperties other = Described(otChart, u"Not a chart", Cells(12, 1, 14, 6));
    auto extension = std::make_unique<TXlsxChartExtension>(space);
    // The class of the extension still says chart; only its kind is changed, to show that the kind
    // is what counts.
    extension->Kind = etUnknown;
    other->Extension = std::move(extension);
    d.AddFromProperties(nullptr, 1, nullptr, *other);
    EXPECT_EQ(d.ObjectCount(), 1);
}

} // namespace
} // namespace sheet
