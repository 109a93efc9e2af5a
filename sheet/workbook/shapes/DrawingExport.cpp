// The public description of a drawing object, built from its records: where it sits, its
// options, fill and line, its shape atom's id, type and flips, the connector's ends, its text and
// its OBJ's type and print flag, its text box's alignment, its hyperlink with its screen tip and,
// when asked, its geometry; a group describes each member as a child with its own path.
#include "sheet/workbook/shapes/ClientAnchors.h"
#include "sheet/workbook/shapes/OptDescription.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/shapes/XlsxShapeRecord.h"

namespace sheet {

namespace {

// The horizontal (bits 1-3) and vertical (bits 4-6) alignment of a text box.
constexpr std::int32_t TextAlignmentBits = 0x007E;

// The steps of the object path of a container: the place of each level among its parent's
// children, from the patriarch down.
std::u16string PathOf(const TEscherContainerRecord *c, const TEscherContainerRecord *patriarch) {
    std::u16string path;
    while (c && c != patriarch && c->Parent()) {
        path = u"\\" + IntToString(c->Parent()->Children.IndexOf(c)) + path;
        c = c->Parent();
    }
    return path;
}

} // namespace

IShapeProperties TDrawing::ShapePropertiesOf(const TEscherContainerRecord *container, const std::u16string &path,
                                             const IRichTextWorkbook *workbook, bool withGeometry,
                                             IRowColSize *measures) const {
    auto p = NewShapeProperties();
    p->ObjectPath = path;
    const TEscherContainerRecord *own = container;
    int firstMember = 0;
    if (container->Id == EscherSpgrContainerId) {
        own = container->Children.ItemCount() > 0 && container->Children.ItemAt(0)->HoldsChildren()
                  ? static_cast<const TEscherContainerRecord *>(container->Children.ItemAt(0))
                  : nullptr;
        firstMember = 1;
    }
    if (auto *shape = dynamic_cast<const TEscherSpContainerRecord *>(own)) {
        if (const TEscherSpRecord *sp = shape->Sp) {
            p->ShapeId = sp->GetShapeId();
            p->ShapeType = sp->ShapeType();
            const std::uint32_t flags = sp->GetShapeFlags();
            p->FlipHorizontal = flags & SpFlipH;
            p->FlipVertical = flags & SpFlipV;
            p->IsConnector = flags & SpConnector;
        }
        if (const TEscherOPTRecord *opt = shape->Opt) {
            std::vector<std::int64_t> groupRect;
            // A group's own shape lies in the coordinates of the group around it, not its own.
            if (const TEscherContainerRecord *group = own == container ? shape->Parent() : container->Parent();
                group && group->Id == EscherSpgrContainerId)
                if (const TEscherSpgrRecord *space =
                        group->Children.ItemCount() > 0 && group->Children.ItemAt(0)->HoldsChildren()
                            ? SpgrOf(*static_cast<const TEscherContainerRecord *>(group->Children.ItemAt(0)))
                            : nullptr)
                    groupRect = {space->Left, space->Top, space->Right, space->Bottom};
            const TClientAnchor anchor = opt->GetAnchor(groupRect);
            p->ClientAnchor = anchor;
            p->ChildAnchor = anchor.Child;
            p->Name = opt->ShapeName();
            p->Options = opt->GetShapeOptions();
            p->Visible = opt->IsVisible();
            p->Fill = opt->GetFill(FCache.Workbook, true, false);
            p->Line = opt->GetLine(FCache.Workbook);
            if (const TEscherConnectorRuleRecord *rule = opt->ConnectorRule()) {
                if (rule->ShapeIdAt(0) != 0)
                    p->ConnectionStart = TConnectorEnd::Create(static_cast<std::int32_t>(rule->ShapeIdAt(0)),
                                                               static_cast<std::int32_t>(rule->StartSite()));
                if (rule->ShapeIdAt(1) != 0)
                    p->ConnectionEnd = TConnectorEnd::Create(static_cast<std::int32_t>(rule->ShapeIdAt(1)),
                                                             static_cast<std::int32_t>(rule->EndSite()));
            }
        }
        if (const TEscherClientDataRecord *data = shape->ClientData(); data && data->MsObj()) {
            const TMsObj &obj = *data->MsObj();
            p->ObjectType = obj.ObjType();
            p->Printable = obj.IsPrinted();
        }
        if (auto *box = dynamic_cast<const TEscherClientTextBoxRecord *>(shape->FindChild(EscherClientTextboxId)))
            if (box->Txo()) {
                p->Text = FromRichString(box->Txo()->Text, workbook, 0);
                p->TextRotation = box->TextRotation();
                p->TextOptions = box->Txo()->Options & TextAlignmentBits;
            }
        // The screen tip goes with the shape's hyperlink.
        if (shape->Opt && p->Options) {
            const TDrawingHyperlink link = ReadShapeHyperlink(*shape->Opt);
            if (!link.IsEmpty() || !link.Tooltip.empty())
                p->Options->SetHyperlink(link);
        }
        if (withGeometry && p->ShapeType != 0 && shape->Opt) {
            p->Geometry = ReadGeometryOptions(p->ShapeType, *shape->Opt, measures);
            if (p->Geometry)
                p->GeometryText = GeometryXml(*p->Geometry);
        }
    }
    for (int i = firstMember; i < container->Children.ItemCount(); ++i)
        if (container->Children.ItemAt(i)->HoldsChildren())
            p->AddChild(ShapePropertiesOf(static_cast<const TEscherContainerRecord *>(container->Children.ItemAt(i)),
                                          path + u"\\" + IntToString(i), workbook, withGeometry, measures));
    return p;
}

IShapeProperties TDrawing::ShapePropertiesOf(int index, const std::u16string &path,
                                             const IRichTextWorkbook *workbook, bool withGeometry,
                                             IRowColSize *measures) const {
    const TEscherContainerRecord *c = FindObjectByPath(index, path);
    if (!c)
        return nullptr;
    IShapeProperties p = ShapePropertiesOf(c, PathOf(c, Patriarch()), workbook, withGeometry, measures);
    p->ObjectIndex = index;
    return p;
}

const TEscherContainerRecord *TDrawing::ContainerOfShapeId(std::int64_t shapeId) const {
    const TEscherOPTRecord *opt = FNames.FindById(shapeId);
    const TEscherContainerRecord *c = opt ? opt->Parent() : nullptr;
    // A group's own shape stands for the whole group.
    if (c && c->Parent() && c->Parent()->Id == EscherSpgrContainerId && c->Parent()->Children.IndexOf(c) == 0 &&
        c->Parent() != Patriarch())
        c = c->Parent();
    return c;
}

IShapeProperties TDrawing::ShapePropertiesOfShapeId(std::int64_t shapeId, const IRichTextWorkbook *workbook,
                                                    bool withGeometry) const {
    const TEscherContainerRecord *c = ContainerOfShapeId(shapeId);
    return c ? ShapePropertiesOf(c, PathOf(c, Patriarch()), workbook, withGeometry) : nullptr;
}

} // namespace sheet
