// Autoshapes, text boxes, connectors and groups of the sheet's escher drawing turned into the
// drawing writer's objects, from their public description.
#include <algorithm>
#include <cmath>

#include "sheet/model/formats/drawing/ShapeProperties.h"
#include "sheet/workbook/escher/EscherAnchor.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/workbook/shapes/CommentBoxes.h"
#include "sheet/workbook/shapes/MsObj.h"
#include "sheet/workbook/shapes/NoteList.h"
#include "sheet/workbook/shapes/NoteRecord.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/ShapeRecords.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/xlsx/writer/XlsxSheetCharts.h"
#include "sheet/xlsx/writer/XlsxSheetPictures.h"

namespace sheet {

namespace {

// Turns the shapes of a drawing into writer objects, with groups as trees. SheetShape filters by
// object kind and anchor and hands the shape to FromShape, which calls FromMember for each child;
// FromMember calls FromShape back for what is neither chart nor picture, hence this declaration
// ahead of both. Top-level objects get a one-based cell anchor, members a rectangle in their
// group's coordinates. SheetNoteShapes builds comment boxes by the same path and then sets their
// type and visibility.
TXlsxDrawingObjectPtr FromShape(const TShapeProperties &p, const TDrawing &drawing, TExcelFile &file, bool carryBytes);

// A member of a group: a picture with its image, else a shape.
TXlsxDrawingObjectPtr FromMember(const TShapeProperties &p, const TDrawing &drawing, TExcelFile &file, bool carryBytes) {
    // Just a member without children can be a chart or a picture. The chart is tried first, and a
    // member whose container is not found falls through to a plain shape.
    if (p.ChildCount() == 0) {
        const TEscherSpContainerRecord *own = drawing.ShapeByPath(-1, p.ObjectPath);
        if (TXlsxDrawingObjectPtr chart = own ? ChartMemberObject(*own, file) : nullptr)
            return chart;
        if (TXlsxDrawingObjectPtr picture = PictureOfTable(own ? own->Opt : nullptr, carryBytes)) {
            picture->Printed = p.Printable;
            // PictureOfTable works from the property table and sets no flips or print flag, so a
            // member's are added here.
            picture->ShapeFlags = (p.FlipHorizontal ? DrawingFlipH : 0) | (p.FlipVertical ? DrawingFlipV : 0);
            return picture;
        }
    }
    return FromShape(p, drawing, file, carryBytes);
}

TXlsxDrawingObjectPtr FromShape(const TShapeProperties &p, const TDrawing &drawing, TExcelFile &file, bool carryBytes) {
    auto o = std::make_shared<TXlsxDrawingObject>();
    const bool group = p.ChildCount() > 0;
    // Having children outranks the stored type. A negative type means the shape has none, and it
    // is then written as otOfficeArt.
    o->ObjectType = group ? otGroup : p.ObjectType >= 0 ? p.ObjectType : otOfficeArt;
    o->ShapeId = p.ShapeId;
    o->ShapeType = p.ShapeType;
    o->ShapeFlags = (p.FlipHorizontal ? DrawingFlipH : 0) | (p.FlipVertical ? DrawingFlipV : 0) |
                    (p.IsConnector ? DrawingConnector : 0);
    if (p.Options) {
        o->Options = p.Options;
        o->ClickHyperlink = p.Options->GetHyperlink(sopihlShape, TDrawingHyperlink());
    }
    o->Printed = p.Printable;
    o->Geometry = p.Geometry;
    if (p.Fill) {
        o->Fill = p.Fill->GetFill(&file);
        o->FillVisible = p.Fill->HasFill();
    }
    if (p.Line) {
        o->Line = p.Line->OwnLineStyle();
        o->LineVisible = p.Line->HasLine();
    }
    if (!p.Text.IsNull() && !p.Text.Text().empty()) {
        TDrawingTextObject text;
        text.Text = p.Text;
        o->TextObject = std::move(text);
    }
    // The text as read, while the shape's text still reads the same.
    if (const TEscherSpContainerRecord *shape = drawing.ShapeByPath(-1, p.ObjectPath);
        shape && shape->Opt && shape->Opt->KeptText) {
        // If the text has changed since it was read, the kept copy is dropped, because it would
        // bring the old words back. A null text and an empty one count as equal.
        const TTxPr &kept = *shape->Opt->KeptText;
        const std::u16string &now = p.Text.IsNull() ? std::u16string() : p.Text.Text();
        if ((kept.Text.IsNull() ? std::u16string() : kept.Text.Text()) == now)
            o->KeptText = kept;
    }
    auto end = [](const TConnectorEnd &e) -> std::optional<TDrawingConnection> {
        if (!e.IsConnected())
            return std::nullopt;
        return TDrawingConnection{e.ShapeId(), e.SiteIndex()};
    };
    o->ConnectionStart = end(p.ConnectionStart);
    o->ConnectionEnd = end(p.ConnectionEnd);
    if (!group)
        return o;
    // The drawing keeps members as fractions of their group's own child coordinates; a group
    // without a usable space of its own gets a fixed square.
    std::array<std::int64_t, 4> space{0, 0, 1000000, 1000000};
    // The group's own rectangle replaces the fixed square just if it has a positive width and
    // height; a zero size would put all members on one spot.
    const TEscherSpContainerRecord *lead = drawing.ShapeByPath(-1, p.ObjectPath);
    if (const TEscherSpgrRecord *spgr = lead ? SpgrOf(*lead) : nullptr;
        spgr && spgr->Right > spgr->Left && spgr->Bottom > spgr->Top)
        space = {spgr->Left, spgr->Top, spgr->Right, spgr->Bottom};
    const double width = static_cast<double>(space[2] - space[0]), height = static_cast<double>(space[3] - space[1]);
    for (int i = 1; i <= p.ChildCount(); ++i) {
        // GetChild counts from 1, so the loop runs up to and including ChildCount.
        const TShapeProperties &child = *p.GetChild(i);
        TXlsxDrawingObjectPtr member = FromMember(child, drawing, file, carryBytes);
        const TChildAnchor &a = child.ChildAnchor;
        // In a group whose space runs from 1000 to 3000 across, a member with Dx1 0.25 and Dx2
        // 0.75 gets 1000 + 500 = 1500 and 1000 + 1500 = 2500.
        member->ChildAnchor = std::array<std::int64_t, 4>{
            space[0] + std::llround(a.Dx1 * width), space[1] + std::llround(a.Dy1 * height),
            space[0] + std::llround(a.Dx2 * width), space[1] + std::llround(a.Dy2 * height)};
        o->Members.push_back(std::move(member));
    }
    // Must be the same space the members were just placed in, or they would shift and scale within
    // the group.
    o->GroupRect = space;
    return o;
}

// The object types of the drawing tools older writers use for plain shapes (LibreOffice among
// them): line, rectangle, oval, arc and polygon.
constexpr int GroupFlagsOption = 0x03BF;
constexpr int kLineObject = 1, kRectangleObject = 2, kOvalObject = 3, kArcObject = 4, kPolygonObject = 9;

// Both SheetHasShapes and SheetShape ask this, so they agree on the kinds. Pictures, charts and
// other controls give false, as does an object without client data.
bool IsShapeKind(const TDrawing &drawing, int index) {
    const TEscherClientDataRecord *data = drawing.ClientDataOfObject(index);
    const TMsObj *obj = data ? data->MsObj() : nullptr;
    if (!obj)
        return false;
    switch (obj->ObjType()) {
    case otOfficeArt:
    case otTextBox:
    case otGroup:
    case kLineObject:
    case kRectangleObject:
    case kOvalObject:
    case kArcObject:
    case kPolygonObject:
        return true;
    default:
        return false;
    }
}

} // namespace

bool SheetHasShapes(const TSheet &sheet) {
    const TDrawing *drawing = sheet.Drawing();
    if (!drawing)
        return false;
    for (int i = 0; i < drawing->ObjectCount(); ++i)
        if (IsShapeKind(*drawing, i))
            return true;
    return false;
}

TXlsxDrawingObjectPtr SheetShape(const TDrawing &drawing, int index, TExcelFile &file, bool carryBytes) {
    // Passing this test also proves that the client data and its object exist, which the slicer
    // step at the end relies on when it follows both pointers unchecked.
    if (!IsShapeKind(drawing, index))
        return nullptr;
    const TClientAnchor anchor = drawing.GetObjectAnchor(index, u"");
    const IShapeProperties shape = drawing.ShapePropertiesOf(index, u"", nullptr, true, &file);
    if (anchor.IsNull() || !shape)
        return nullptr;
    TXlsxDrawingObjectPtr object = FromShape(*shape, drawing, file, carryBytes);
    // The writer takes one-based anchors. FromShape sets none, since it serves group members too.
    object->Anchor = anchor.ToOneBased();
    // A slicer's or timeline's frame goes back with its graphic data as read.
    if (const TMsObj *obj = drawing.ClientDataOfObject(index)->MsObj(); obj->HasNamedExtension())
        object->Extension = obj->Extension->Duplicate();
    return object;
}

std::vector<TXlsxDrawingObjectPtr> SheetNoteShapes(const TSheet &sheet, TExcelFile &file) {
    std::vector<TXlsxDrawingObjectPtr> boxes;
    const TDrawing *drawing = sheet.Drawing();
    if (!drawing)
        return boxes;
    sheet.Notes().ForEachNote([&](int row, int column, TNoteRecord &note) {
        const TEscherSpContainerRecord *container = note.Container();
        int index = -1;
        // Finds the note's box among the top-level shapes by comparing container pointers. A note
        // without a container, or whose box is not in this drawing, is skipped.
        for (int k = 0; container && index < 0 && k < drawing->ObjectCount(); ++k)
            if (drawing->TopContainer(k) == container)
                index = k;
        if (index < 0)
            return;
        // The box's place follows its cell.
        const TClientAnchor anchor = note.GetBoxAnchor(row, column);
        const IShapeProperties shape = drawing->ShapePropertiesOf(index, u"", nullptr, true);
        if (anchor.IsNull() || !shape)
            return;
        TXlsxDrawingObjectPtr box = FromShape(*shape, *drawing, file, false);
        // FromShape gives the type of the drawn shape, so it is replaced to mark the box as a
        // comment.
        box->ObjectType = otNote;
        box->Anchor = anchor.ToOneBased();
        // A box shows only while its comment is shown, whatever its shape's own flags say.
        box->Options = box->Options->Clone();
        // The change goes into the clone made above, because FromShape shares the shape's own
        // option table and writing there would alter the sheet being saved.
        const std::uint32_t flags = box->Options->GetUInt(GroupFlagsOption, 0);
        const bool shown = (note.Flags & NoteShownFlag) != 0;
        // Bit 0x2 hides the box and 0x20000 is set either way. From flags of 0x2 a shown comment
        // gives 0x20000; from 0 a hidden one gives 0x20002. The other bits stay as they were.
        box->Options->SetLong(GroupFlagsOption, shown ? (flags & ~0x2u) | 0x20000u : flags | 0x20002u, 0);
        boxes.push_back(std::move(box));
    });
    return boxes;
}

} // namespace sheet
