// New shapes, groups, form controls, comment boxes and drop-down arrows of a sheet drawing: each
// one shape container on top of its parent, with new shape and object ids.
#include "sheet/workbook/escher/EscherAnchor.h"
#include "sheet/workbook/escher/EscherIds.h"
#include "sheet/workbook/shapes/ClientAnchors.h"
#include "sheet/workbook/shapes/OptTemplates.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// The range is inclusive and covers the text options, among them the text direction and text fit
// that DrawingProperties.cpp writes. SetShapeText removes all of them when a shape loses its text.
constexpr int FirstTextOption = 0x0080, LastTextOption = 0x00FF;
// Font sizes here are in twentieths of a point, so 160 is 8 points.
constexpr int ControlFontSize20 = 160;

TEscherRecordHeader ContainerHeader(int id) {
    TEscherRecordHeader h;
    h.Pre = EscherContainerVersion;
    h.Id = static_cast<std::uint16_t>(id);
    return h;
}

// Text that the controls show in their own font when the text brings none.
bool TakesControlFont(int objType) {
    return objType == otCheckBox || objType == otRadioButton || objType == otGroupBox;
}

// Types that show a caption. For the others, such as list boxes and spinners, NewFormControl
// ignores the text it is given.
bool HasText(int objType) {
    switch (objType) {
    case otButton: case otCheckBox: case otRadioButton: case otLabel: case otGroupBox:
        return true;
    default:
        return false;
    }
}

} // namespace

// Makes an empty shape container that knows its parent but is not yet among the parent's children;
// CreateShape or AttachShape puts it there. A null parent means the sheet's top level, and
// EnsureRoot runs first so that this level exists when it is asked for.
std::unique_ptr<TEscherSpContainerRecord> TDrawing::NewSpContainer(TEscherContainerRecord *parent) {
    EnsureRoot();
    return std::make_unique<TEscherSpContainerRecord>(ContainerHeader(EscherSpContainerId), FGroupCache, &FCache,
                                                      parent ? parent : RequirePatriarch());
}

// Chooses the kind of anchor from the container's parent and leaves the rest to AttachShape. At
// the top level only anchor is used, inside a group only child, so callers may pass both.
TEscherClientDataRecord *TDrawing::CreateShape(std::unique_ptr<TEscherSpContainerRecord> container,
                                               std::uint32_t flags, int shapeType,
                                               std::unique_ptr<TEscherOPTRecord> opt, const TClientAnchor &anchor,
                                               const TChildRect &child, std::unique_ptr<TMsObj> obj) {
    TEscherContainerRecord *parent = container->Parent();
    // The shape container's parent is a group's container; a group's own first shape sits in it.
    TEscherSpContainerRecord *c = container.get();
    TEscherRecordPtr where;
    // A child anchor takes width, height, left and top instead of four edges: left 100, top 50,
    // right 300, bottom 150 become 200, 100, 100, 50.
    if (parent != RequirePatriarch())
        where = TEscherChildAnchorRecord::NewChildAnchor(FGroupCache, &FCache, c, 0, child.Right - child.Left,
                                                         child.Bottom - child.Top, child.Left, child.Top);
    else
        where = TEscherImageAnchorRecord::CreateFromClientAnchor(anchor, FGroupCache, FCache.ChartCoords, true,
                                                                 FCache.Sheet, c, &FCache);
    return AttachShape(std::move(container), flags, shapeType, std::move(opt), std::move(where), std::move(obj));
}

// Fills the container in a fixed order (shape record, options, anchor, client data) and appends it
// to its parent, which puts the shape on top. The returned pointer is owned by the drawing and is
// null when no object record was given.
TEscherClientDataRecord *TDrawing::AttachShape(std::unique_ptr<TEscherSpContainerRecord> container,
                                               std::uint32_t flags, int shapeType,
                                               std::unique_ptr<TEscherOPTRecord> opt, TEscherRecordPtr anchor,
                                               std::unique_ptr<TMsObj> obj) {
    TEscherContainerRecord *parent = container->Parent();
    const bool inGroup = parent != RequirePatriarch();
    TEscherSpContainerRecord *c = container.get();
    // The caller's flags are kept and extended. The child bit follows the container's parent at
    // this moment, which is why AddGroup sets the final parent only after this call.
    flags |= SpHasAnchor | (shapeType != 0 ? SpHasShapeType : 0) | (inGroup ? SpChild : 0);
    // The shape id is drawn from the drawing's own record, separately from the object id that the
    // object record received from HighestObjId.
    c->Children.Add(TEscherSpRecord::CreateNew(shapeType, flags, c, &FCache, FGroupCache,
                                               static_cast<std::uint32_t>(FCache.Dg->NextShapeId())));
    c->Children.Add(std::move(opt));
    c->Children.Add(std::move(anchor));
    TEscherClientDataRecord *atom = nullptr;
    if (obj) {
        auto data = TEscherClientDataRecord::CreateNew(FGroupCache, c, &FCache);
        atom = data.get();
        data->AttachClientData(std::move(obj));
        c->Children.Add(std::move(data));
    }
    parent->Children.Add(std::move(container));
    return atom;
}

// Sets, replaces or removes the text of an attached shape. The client data has to be in place
// already, because the control font depends on the object type read from it.
void TDrawing::SetShapeText(TEscherSpContainerRecord &container, const TRichString &text) {
    auto *box = dynamic_cast<TEscherClientTextBoxRecord *>(container.FindChild(EscherClientTextboxId));
    // Empty text removes the box and the text options together, so no text setting stays behind
    // without a text.
    if (text.Text.empty()) {
        if (box)
            container.Children.Remove(box);
        if (container.Opt)
            container.Opt->RemovePropertyRange(FirstTextOption, LastTextOption);
        return;
    }
    TRichString shown = text;
    const TEscherClientDataRecord *data = container.ClientData();
    const int objType = data && data->MsObj() ? data->MsObj()->ObjType() : -1;
    // The default font goes in only when no run starts at character 0. With one run at 5,
    // characters 0 to 4 show in Tahoma and the rest keep their own font. The change is made on a
    // copy, so the caller's text stays as it was.
    if (TakesControlFont(objType) && (shown.Runs.empty() || shown.Runs.front().FirstChar != 0)) {
        TZvFont tahoma = TZvFont::InitDefault();
        tahoma.Name = u"Tahoma";
        tahoma.Size20 = ControlFontSize20;
        shown.Runs.insert(shown.Runs.begin(), TRTFRun::Create(0, tahoma));
    }
    // An existing box is reused, so setting a text twice does not leave two boxes in the shape.
    if (!box) {
        auto made = TEscherClientTextBoxRecord::CreateEmpty(FGroupCache, &container, &FCache);
        box = made.get();
        container.Children.Add(std::move(made));
    }
    box->SetText(shown);
}

int TDrawing::AddAutoShape(int shapeType, const TClientAnchor &anchor, const std::u16string &name,
                           const TRichString &text, TEscherContainerRecord *group, const TChildRect &child) {
    auto container = NewSpContainer(group);
    TEscherSpContainerRecord &c = *container;
    auto opt = CreateShapeOPT(FGroupCache, &FCache, &c);
    if (!name.empty())
        opt->SetShapeName(name);
    CreateShape(std::move(container), 0, shapeType, std::move(opt), anchor, child,
                TMsObj::CreateShape(FCache.HighestObjId, nullptr, true));
    // Runs after CreateShape, since SetShapeText looks up the object type in the client data that
    // CreateShape attaches. The reference c is still valid, as only the owning pointer was moved.
    SetShapeText(c, text);
    return ObjectCount() - 1;
}

TEscherContainerRecord *TDrawing::AddGroup(const TClientAnchor &anchor, const std::u16string &name,
                                           const TChildRect &space) {
    // A top-level group is placed by its anchor alone, so the rectangle within a parent can stay
    // empty.
    return AddGroup(anchor, name, space, nullptr, {});
}

// Builds the group container and its own shape, which must be the first child because other code
// finds the group through slot 0. Here space is the coordinate system offered to members, and
// child is the group's place inside its parent.
TEscherContainerRecord *TDrawing::AddGroup(const TClientAnchor &anchor, const std::u16string &name,
                                           const TChildRect &space, TEscherContainerRecord *parent,
                                           const TChildRect &child) {
    EnsureRoot();
    TEscherContainerRecord *outer = parent ? parent : RequirePatriarch();
    auto group = std::make_unique<TEscherContainerRecord>(ContainerHeader(EscherSpgrContainerId), FGroupCache,
                                                          &FCache, outer);
    TEscherContainerRecord *g = group.get();
    outer->Children.Add(std::move(group));
    // The parent given here is the outer container, not the new group. CreateShape picks the
    // anchor from that parent; with the group as parent a top-level group would get a child anchor
    // instead of a cell anchor.
    auto first = std::make_unique<TEscherSpContainerRecord>(ContainerHeader(EscherSpContainerId), FGroupCache,
                                                            &FCache, outer);
    TEscherSpContainerRecord &c = *first;
    // Added before CreateShape, so the record with the group's coordinates comes ahead of the
    // shape record.
    c.Children.Add(TEscherSpgrRecord::CreateNew(FGroupCache, &FCache, &c, space.Left, space.Top, space.Right,
                                                 space.Bottom));
    auto opt = CreateGroupOPT(FGroupCache, &FCache, &c);
    if (!name.empty())
        opt->SetShapeName(name);
    // The group's own shape is placed where the group goes (a cell anchor at the top, a child
    // anchor inside another group), then moves into the group.
    TEscherClientDataRecord *atom = CreateShape(std::move(first), SpGroup, 0, std::move(opt), anchor, child,
                                                TMsObj::CreateGroup(FCache.HighestObjId, nullptr, true));
    // For a moment the shape is a sibling of its group. Remove hands back its ownership, and both
    // the parent pointer and the child list must then be changed, or the tree would disagree with
    // itself.
    TEscherRecordPtr own = outer->Children.Remove(ShapeContainerOf(atom));
    own->SetParent(g);
    g->Children.Add(std::move(own));
    return g;
}

// Pairs each control type with its option template and object record, attaches the result and
// returns its container for further settings. The name and text are optional; flags may be null.
TEscherSpContainerRecord &TDrawing::NewFormControl(int objType, const TClientAnchor &anchor,
                                                   const std::u16string &name, const TRichString &text,
                                                   TEscherContainerRecord *group, const TChildRect &child,
                                                   const TObjectFlags *flags) {
    auto container = NewSpContainer(group);
    TEscherSpContainerRecord &c = *container;
    // A reference, so the create functions work on the drawing's own id counter and not on a copy.
    std::int32_t &ids = FCache.HighestObjId;
    std::unique_ptr<TEscherOPTRecord> opt;
    std::unique_ptr<TMsObj> obj;
    switch (objType) {
    case otButton: opt = CreateButtonOPT(FGroupCache, &FCache, &c); obj = TMsObj::CreateButton(ids, flags); break;
    case otCheckBox: opt = CreateCheckBoxOPT(FGroupCache, &FCache, &c); obj = TMsObj::CreateCheckBox(ids, flags); break;
    case otRadioButton:
        // Radio buttons share the check box template; the object record is what tells them apart.
        opt = CreateCheckBoxOPT(FGroupCache, &FCache, &c);
        obj = TMsObj::CreateRadioButton(ids, flags);
        break;
    case otLabel: opt = CreateLabelOPT(FGroupCache, &FCache, &c); obj = TMsObj::CreateLabel(ids, flags); break;
    case otSpinner:
        opt = CreateScrollControlOPT(FGroupCache, &FCache, &c);
        obj = TMsObj::CreateSpinner(ids, flags);
        break;
    case otScrollBar:
        opt = CreateScrollControlOPT(FGroupCache, &FCache, &c);
        obj = TMsObj::CreateScrollBar(ids, flags);
        break;
    case otListBox: opt = CreateListBoxOPT(FGroupCache, &FCache, &c); obj = TMsObj::CreateListBox(ids, flags); break;
    case otGroupBox:
        opt = CreateGroupBoxOPT(FGroupCache, &FCache, &c);
        obj = TMsObj::CreateGroupBox(ids, flags);
        break;
    case otComboBox:
        opt = CreateComboBoxOPT(FGroupCache, &FCache, &c);
        obj = TMsObj::CreateComboBox(ids, flags);
        break;
    default:
        // Raised before anything is attached, so the unfinished container is simply destroyed and
        // the drawing gains no shape.
        RaiseXlsAdapterError(31, {objType, u"ObjectType", otButton, otComboBox});
    }
    // Spin controls and scroll bars are drawn in 3-D, the others flat.
    obj->SetShading3D(objType == otSpinner || objType == otScrollBar);
    if (!name.empty())
        opt->SetShapeName(name);
    CreateShape(std::move(container), 0, HostControlShapeType, std::move(opt), anchor, child, std::move(obj));
    if (HasText(objType))
        SetShapeText(c, text);
    return c;
}

int TDrawing::AddFormControl(int objType, const TClientAnchor &anchor, const std::u16string &name,
                             const TRichString &text, TEscherContainerRecord *group, const TChildRect &child) {
    NewFormControl(objType, anchor, name, text, group, child, nullptr);
    return ObjectCount() - 1;
}

// Adds a chart and takes ownership of it. Flags may be null.
int TDrawing::AddChart(std::unique_ptr<TEmbeddedChart> chart, const TClientAnchor &anchor, const std::u16string &name,
                       const TRichString &text, TEscherContainerRecord *group, const TChildRect &child,
                       const TObjectFlags *flags) {
    // Two forms are accepted: binary records that begin with a BOF record, or no records at all
    // together with an XLSX chart space. Records that begin otherwise are refused even when a
    // chart space is present, as is a null chart, before any container is made.
    const bool records = chart && !chart->Records.empty() && chart->Records.front().Id == BofRecordId;
    if (!chart || (!records && (!chart->HasXlsxSpace() || !chart->Records.empty())))
        RaiseXlsAdapterError(4);
    auto container = NewSpContainer(group);
    TEscherSpContainerRecord &c = *container;
    auto opt = CreateChartOPT(FGroupCache, &FCache, &c);
    if (!name.empty())
        opt->SetShapeName(name);
    CreateShape(std::move(container), 0, HostControlShapeType, std::move(opt), anchor, child,
                TMsObj::CreateChart(FCache.HighestObjId, flags, true, std::move(chart)));
    // A new chart has no text box yet, so empty text needs no call to remove one.
    if (!text.Text.empty())
        SetShapeText(c, text);
    return ObjectCount() - 1;
}

// Comment boxes go on the sheet's top level, hence the null parent and the empty child rectangle.
// The returned client data belongs to the drawing.
TEscherClientDataRecord *TDrawing::AddCommentShape(const TClientAnchor &anchor, bool autoFlags) {
    auto container = NewSpContainer(nullptr);
    TEscherSpContainerRecord &c = *container;
    TEscherClientDataRecord *atom =
        CreateShape(std::move(container), 0, TextBoxShapeType, CreateNoteOPT(FGroupCache, &FCache, &c), anchor, {},
                    TMsObj::CreateNote(FCache.HighestObjId, nullptr, autoFlags));
    // A note's box always has its text object, empty or not.
    auto textBox = TEscherClientTextBoxRecord::CreateEmpty(FGroupCache, &c, &FCache);
    // SetShapeText would create no box for an empty text, so the text object is attached here
    // directly.
    textBox->AttachClientData(std::make_unique<TTXO>());
    c.Children.Add(std::move(textBox));
    return atom;
}

// Adds one arrow object for each column pair; an empty list adds none. Each arrow takes a new
// object id and lies on top of the one before.
void TDrawing::AddAutoFilterDropDowns(int row, const std::vector<std::pair<int, int>> &columns) {
    // A pair gives the first and last column under one arrow, and the anchor ends at the start of
    // the next row and column. Row 1 with the pair 3 and 4 runs from the corner of row 1, column 3
    // to that of row 2, column 5, so it covers both cells exactly.
    for (auto [first, last] : columns) {
        auto container = NewSpContainer(nullptr);
        TEscherSpContainerRecord &c = *container;
        CreateShape(std::move(container), 0, HostControlShapeType, CreateAutoFilterDropDownOPT(FGroupCache, &FCache, &c),
                    TClientAnchor::Create(atMoveAndResize, row, 0, first, 0, row + 1, 0, last + 1, 0), {},
                    TMsObj::CreateAutoFilterDropDown(FCache.HighestObjId));
    }
}

} // namespace sheet
