// The description of a drawing object that the workbook API hands out and that new objects are
// made from: what its records say of its kind, place, names, flags, text, fill and line, of a
// control's state, list, scroll settings and formulas, of a picture's settings and bytes and of a
// group's members; and the selection flags of list boxes that choose several items.
#include "sheet/model/formats/drawing/ObjectProperties.h"
#include "sheet/workbook/escher/EscherAnchor.h"
#include "sheet/workbook/shapes/ClientAnchors.h"
#include "sheet/workbook/shapes/MsObj.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/SheetDrawing.h"

namespace sheet {

namespace {

// Builds the description of a drawing object from the shape properties read by ShapePropertiesOf
// and from the object's own records. DescriptionOf copies the general values first, then adds
// anchor and picture settings from the OPT, text settings from the text box and control state from
// the OBJ; a missing record leaves its fields at their defaults. For a group it calls itself on
// the members, pairing child records with the children of the shape properties, so both trees must
// list the same members in the same order. ObjectPropertiesOf and ObjectPropertiesOfShapeId differ
// only in how they find the container.
constexpr int PictureOption = 0x0104;
// Fit shape to text: the flag and its in-use bit.
constexpr int TextBooleansOption = 0x00BF;
constexpr std::uint32_t FitShapeToText = 0x00020002;

// A group's own shape is the first child of its container. The result is null for a null
// container, for a group without children and for a first child that is not a shape; DescriptionOf
// then returns early.
const TEscherSpContainerRecord *OwnShape(const TEscherContainerRecord *c) {
    if (c && c->Id == EscherSpgrContainerId)
        return c->Children.ItemCount() > 0 ? dynamic_cast<const TEscherSpContainerRecord *>(c->Children.ItemAt(0))
                                           : nullptr;
    return dynamic_cast<const TEscherSpContainerRecord *>(c);
}

bool IsListKind(int objType) {
    return objType == otListBox || objType == otComboBox;
}
// List and combo boxes are left out, unlike in Scrolls, because a description carries their state
// in ComboBox and not in Spin.
bool IsScrollKind(int objType) {
    return objType == otSpinner || objType == otScrollBar;
}
bool HasCheckState(int objType) {
    return objType == otCheckBox || objType == otRadioButton;
}
// Wider than LinksCells: buttons, labels and group boxes count too, so their shading and any cell
// link in their OBJ are described as well.
bool IsControlKind(int objType) {
    switch (objType) {
    case otButton:
    case otCheckBox:
    case otRadioButton:
    case otLabel:
    case otSpinner:
    case otScrollBar:
    case otListBox:
    case otGroupBox:
    case otComboBox:
        return true;
    default:
        return false;
    }
}

void ReadObjFlags(const TMsObj &obj, TObjectProperties &p) {
    p.Locked = obj.IsLocked();
    p.DefaultSize = obj.IsDefaultSize();
    p.Published = obj.IsPublished();
    p.Print = obj.IsPrinted();
    p.Disabled = obj.IsDisabled();
    p.AutoFill = obj.IsAutoFill();
    p.AutoLine = obj.IsAutoLine();
    p.AutoPict = obj.IsAutoPictSize();
}

// Where a member lies in its group's coordinates, and for a group the coordinates it gives.
void ReadGroupPlacement(const TEscherContainerRecord *container, const TEscherSpContainerRecord &shape,
                        TObjectProperties &p) {
    // The array holds left, top, right and bottom, so the extent is a difference: 100, 50, 300,
    // 150 gives offset 100, 50 and extent 200 by 100. Without a child anchor, Offset and Extent
    // are not touched.
    if (std::array<std::int64_t, 4> child{}; ChildAnchorOf(&shape, child)) {
        p.Offset = TDrawingPoint::Create(TDrawingCoordinate::Create(child[0]), TDrawingCoordinate::Create(child[1]));
        p.Extent = TUISize{static_cast<double>(child[2] - child[0]), static_cast<double>(child[3] - child[1])};
    }
    // The container has to be asked, since shape is an ordinary shape record even when it is the
    // group's own.
    if (container->Id != EscherSpgrContainerId)
        return;
    if (const TEscherSpgrRecord *space = SpgrOf(shape)) {
        p.ChildOffset =
            TDrawingPoint::Create(TDrawingCoordinate::Create(space->Left), TDrawingCoordinate::Create(space->Top));
        p.ChildExtent =
            TUISize{static_cast<double>(space->Right - space->Left), static_cast<double>(space->Bottom - space->Top)};
    }
}

} // namespace

std::shared_ptr<TObjectProperties> TDrawing::DescriptionOf(TExcelFile *workbook, int sheet,
                                                           const TEscherContainerRecord *container,
                                                           const IShapeProperties &shape, bool withShapeOptions) {
    auto p = NewObjectProperties();
    const bool group = container->Id == EscherSpgrContainerId;
    const TEscherSpContainerRecord *own = OwnShape(container);
    // A group gets -1 whatever type its own OBJ has, so the picture test on p->ObjectType below
    // never holds for a group. The control tests further down use the OBJ's type instead.
    p->ObjectType = group ? -1 : shape->ObjectType;
    p->ShapeId = static_cast<int>(shape->ShapeId);
    p->ShapeName = shape->Name;
    p->Hidden = !shape->Visible;
    p->Fill = shape->Fill;
    p->Line = shape->Line;
    p->TextBody.Text = shape->Text;
    if (shape->Options)
        p->ClickHyperlink = shape->Options->GetHyperlink(sopihlShape, TDrawingHyperlink());
    if (withShapeOptions)
        p->ShapeOptions = shape;
    // Everything after this point needs the shape's records, so the description ends here with the
    // general values, and Children stays unset even for a group.
    if (!own)
        return p;
    if (const TEscherOPTRecord *opt = own->Opt) {
        p->Anchor = GetAbsoluteAnchor(opt);
        p->AltText = opt->AltText();
        p->Title = opt->Title;
        p->LockAspectRatio = opt->LockAspectRatio();
        p->PreferRelativeSize = opt->PreferRelativeResize();
        p->AutoSize = opt->TestBits(TextBooleansOption, FitShapeToText);
        if (p->ObjectType == otPicture && opt->Has(PictureOption)) {
            ReadPictureSettings(*opt, *p);
            TMemoryStream picture;
            int imageType = 0;
            opt->SaveImage(picture, imageType, PictureOption);
            // The image fill is set only if SaveImage produced bytes, so that no blip without data
            // is handed out.
            if (!picture.Data().empty())
                p->TBaseImageProperties::Fill = CreateBlipFill(0, false, CreateBlip(bcNone, picture.Data(), u"", u""),
                                                               NullableTDrawingRelativeRect(), nullptr);
        }
    }
    ReadGroupPlacement(container, *own, *p);
    if (auto *box = dynamic_cast<const TEscherClientTextBoxRecord *>(own->FindChild(EscherClientTextboxId));
        box && box->Txo()) {
        const TTXO &txo = *box->Txo();
        p->TextProperties =
            std::make_shared<TObjectTextProperties>(txo.TextLocked(), txo.HAlign(), txo.VAlign(), txo.TextRotation());
        // A label or text box shows the text of the cell it is linked to.
        if (txo.HasLinkFormula())
            p->LinkedCell = ControlFormulaText(workbook, sheet, txo.LinkTokens());
    }
    if (TEscherClientDataRecord *data = own->ClientData(); data && data->MsObj()) {
        TMsObj &obj = *data->MsObj();
        const int type = obj.ObjType();
        ReadObjFlags(obj, *p);
        p->Macro = ControlFormulaText(workbook, sheet, obj.GetMacroTokens());
        p->OleProgId = obj.OleProgId;
        p->OleLink = obj.OleLink;
        p->OleUpdate = obj.OleUpdate;
        p->OleShowAsIcon = obj.IsIcon();
        p->OleAutoLoad = obj.IsAutoLoad();
        p->DdeLink = obj.IsDde();
        // IsCamera must be set before the link test below, which uses it to let linked pictures
        // through although they are not a control kind.
        p->IsCamera = type == otPicture && obj.IsLinkedPicture();
        if (IsControlKind(type))
            p->Shaded3D = obj.GetShading3D();
        if (HasCheckState(type))
            p->CheckboxState = obj.GetCheckState();
        if (IsControlKind(type) || p->IsCamera) {
            const TMsObj *holder = &obj;
            // Option buttons share the link the first button of their group holds.
            std::vector<TEscherClientDataRecord *> buttons;
            // If the group lookup fails, holder remains the button itself.
            if (type == otRadioButton && FRadios.GroupButtons(own, buttons) && !buttons.empty() &&
                buttons.front()->MsObj())
                holder = buttons.front()->MsObj();
            // An empty link is not stored, because LinkedCell may already hold the cell of a label
            // or text box taken from its TXO above, and an empty text would wipe it out.
            if (const TBytes link = holder->GetLinkedCellTokens(); !link.empty())
                p->LinkedCell = ControlFormulaText(workbook, sheet, link);
        }
        // The selection type is read for list boxes only; a combo box is always described as
        // single selection.
        if (IsListKind(type))
            p->ComboBox = std::make_shared<TComboBoxProperties>(
                obj.GetDropLines(), ControlFormulaText(workbook, sheet, obj.GetInputRangeTokens()),
                obj.GetSelectedItem(), obj.GetMultiSelection(), type == otListBox ? obj.GetSelectionType() : lstSingle);
        if (IsScrollKind(type)) {
            // The whole struct is assigned first and Value after it; in the other order the
            // assignment would overwrite the value.
            p->Spin = obj.GetSpinProperties();
            p->Spin.Value = obj.GetScrollValue();
        }
    }
    if (group) {
        p->Children = std::make_shared<std::vector<IObjectProperties>>();
        int member = 0;
        // Record 0 is the group's own shape, so members start at 1. Records that hold no children
        // are skipped, as in ShapePropertiesOf, and member counts only the ones described: for own
        // shape, A, a plain atom and B, A gets GetChild(1) and B gets GetChild(2). The ChildCount
        // test keeps that index in range.
        for (int i = 1; i < container->Children.ItemCount() && member < shape->ChildCount(); ++i)
            if (container->Children.ItemAt(i)->HoldsChildren())
                p->Children->push_back(DescriptionOf(
                    workbook, sheet, static_cast<const TEscherContainerRecord *>(container->Children.ItemAt(i)),
                    shape->GetChild(++member), withShapeOptions));
    }
    return p;
}

std::shared_ptr<TObjectProperties> TDrawing::ObjectPropertiesOf(TExcelFile *workbook, int sheet, int index,
                                                                const std::u16string &path, bool withShapeOptions) {
    const TEscherContainerRecord *c = FindObjectByPath(index, path);
    if (!c)
        return nullptr;
    // The shape properties are looked up with the same index and path as the container, which
    // keeps the two trees in step for DescriptionOf.
    return DescriptionOf(workbook, sheet, c, ShapePropertiesOf(index, path, nullptr), withShapeOptions);
}

std::shared_ptr<TObjectProperties> TDrawing::ObjectPropertiesOfShapeId(TExcelFile *workbook, int sheet,
                                                                       std::int64_t shapeId, bool withShapeOptions) {
    // The id of a group's own shape leads to the group container, so the whole group is described,
    // members included.
    const TEscherContainerRecord *c = ContainerOfShapeId(shapeId);
    return c ? DescriptionOf(workbook, sheet, c, ShapePropertiesOfShapeId(shapeId, nullptr), withShapeOptions)
             : nullptr;
}

std::vector<bool> TDrawing::GetMultiSelection(int index, const std::u16string &path) const {
    const TMsObj *obj = ObjectObj(index, path);
    // The object's type is not checked here; only a missing OBJ gives an empty vector.
    return obj ? obj->GetMultiSelection() : std::vector<bool>();
}

void TDrawing::SetMultiSelection(int index, const std::u16string &path, const std::vector<bool> &selected) {
    if (TMsObj *obj = ObjectObj(index, path))
        obj->SetMultiSelection(selected);
}

} // namespace sheet
