// The form and ActiveX controls of a sheet in the XLSX writer: the controls list of the sheet part,
// each control with its shape id, name and anchor, and after the sheet part one control-properties
// part per form control and the kept parts of each ActiveX control, related from the sheet with the
// numbers the list gave them. Readers that know only the legacy drawing find the same controls
// there.
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/shapes/Anchors.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/workbook/shapes/MsObj.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/ShapeRecords.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/shapes/TextObject.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/drawing/XlsxDrawingWriter.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/xlsx/writer/CommentsVmlWriter.h"
#include "sheet/formula/workbook/ActiveSheetScope.h"
#include "sheet/xlsx/writer/XlsxRecordWriter.h"

namespace sheet {

namespace {

// Serves twice: as the namespace the Choice element asks for, and as the default namespace of each
// control-properties part.
const std::u16string X14Main = u"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main";
constexpr char16_t ControlPropertiesContentType[] = u"application/vnd.ms-excel.controlproperties+xml";

// Numbers as ObjType() gives them. A kind added here also needs a name in FormControlTypeName, and
// a place in the kind lists of WriteFormControlProperties if its attributes are to be written.
constexpr int kButton = 7, kCheckBox = 11, kRadio = 12, kLabel = 14, kSpin = 16, kScroll = 17, kList = 18,
              kGroupBox = 19, kDrop = 20;

// A form control the controls list names: a shape with an id that is no embedded object.
TMsObj *FormControlOf(const TEscherSpContainerRecord &shape) {
    const TEscherOPTRecord *opt = shape.Opt;
    // A shape id of 0 or less is passed over, since the list entry refers to its shape by that id.
    if (!opt || opt->ShapeId() <= 0 || opt->IsOleObject() || !opt->IsFormControl())
        return nullptr;
    // The owner may be null here. Callers test the result, so such a shape counts as no form
    // control.
    return opt->OwnerObject();
}

bool IsActiveX(const TEscherSpContainerRecord &shape) {
    return shape.Opt && shape.Opt->ShapeId() > 0 && shape.Opt->IsActiveXControl();
}

// Which kinds of control the container holds, its group members included.
struct TControlKinds {
    // The flags are only ever switched on, so one value can gather the results of several
    // containers.
    bool Form = false, ActiveX = false;
};

// Walks groups recursively, with a shape container as the leaf. It has to visit the same shapes as
// WriteControlTree: if it found a control that the other skips, an empty controls element would be
// written.
void ScanControlKinds(const TEscherContainerRecord &container, TControlKinds &kinds) {
    if (auto *shape = dynamic_cast<const TEscherSpContainerRecord *>(&container)) {
        kinds.Form = kinds.Form || FormControlOf(*shape) != nullptr;
        kinds.ActiveX = kinds.ActiveX || IsActiveX(*shape);
        return;
    }
    // Child 0 is skipped here as in WriteControlTree, so that the scan and the writing agree on
    // the members of a group.
    for (int i = 1; i < container.Children.ItemCount(); ++i)
        if (auto *child = dynamic_cast<const TEscherContainerRecord *>(container.Children.ItemAt(i)))
            ScanControlKinds(*child, kinds);
}

// The objectType text of a control kind. A number outside the constants above raises an error, so
// the save stops rather than write a part without a valid type.
std::u16string FormControlTypeName(int type) {
    switch (type) {
    case kButton:
        return u"Button";
    case kCheckBox:
        return u"CheckBox";
    case kRadio:
        return u"Radio";
    case kLabel:
        return u"Label";
    case kSpin:
        return u"Spin";
    case kScroll:
        return u"Scroll";
    case kList:
        return u"List";
    case kGroupBox:
        return u"GBox";
    case kDrop:
        return u"Drop";
    default:
        RaiseXlsAdapterError(0);
    }
}

} // namespace

// Writes the list in two passes: a scan for the kinds present, which decides the wrapping, then
// the entries. The counter is the sheet's relationship counter, and each entry moves it on by one,
// or by two if it has a picture.
void TXlsxRecordWriter::WriteControls(TSheet &sheet, int index, int &counter) {
    // Cleared before the early returns, so a sheet without controls cannot leave WriteControlParts
    // the entries of the sheet before it.
    FSheetControls.clear();
    TDrawing *drawing = sheet.Drawing();
    if (!drawing)
        return;
    TControlKinds kinds;
    // The scan ends as soon as both kinds are found, as more objects could not change the outcome.
    for (int i = 0; !(kinds.Form && kinds.ActiveX) && i < drawing->ObjectCount(); ++i)
        if (const TEscherContainerRecord *container = drawing->TopContainer(i))
            ScanControlKinds(*container, kinds);
    if (!kinds.Form && !kinds.ActiveX)
        return;
    TOpenXmlWriter &w = FWriter;
    // Anchor offsets are measured in pixels through FFile, so this sheet has to be the active one
    // while entries are written. The index counts from 0 and the scope takes sheets from 1: index
    // 0 activates sheet 1.
    TActiveSheetScope measured(FFile, index + 1);
    // Readers without the 2010 extensions still see the ActiveX controls: their list stands bare.
    if (!kinds.ActiveX) {
        w.OpenAlternateContent();
        w.OpenChoice(u"x14", X14Main);
    }
    w.OpenElement(u"controls");
    for (int i = 0; i < drawing->ObjectCount(); ++i)
        if (TEscherContainerRecord *container = drawing->TopContainer(i))
            WriteControlTree(*container, index, counter);
    w.CloseElement();
    // Closes Choice and AlternateContent, under the same condition that opened them.
    if (!kinds.ActiveX) {
        w.CloseElement();
        w.CloseElement();
    }
}

// Depth-first in drawing order. This order fixes both the relationship numbers and the order of
// FSheetControls, which WriteControlParts replays.
void TXlsxRecordWriter::WriteControlTree(TEscherContainerRecord &container, int index, int &counter) {
    if (auto *shape = dynamic_cast<TEscherSpContainerRecord *>(&container)) {
        if (FormControlOf(*shape) || IsActiveX(*shape))
            WriteControl(*shape, index, counter);
        return;
    }
    // A group lists no entry of its own: its members follow, from the container's second child.
    for (int i = 1; i < container.Children.ItemCount(); ++i)
        if (auto *child = dynamic_cast<TEscherContainerRecord *>(container.Children.ItemAt(i)))
            WriteControlTree(*child, index, counter);
}

// Uses one relationship number for the control and, if it has a picture, the next for that. With
// the counter at 5, the control gets 6 and its picture 7; the saved number is then 7, and the
// fallback counts again from 5 to repeat 6.
void TXlsxRecordWriter::WriteControl(TEscherSpContainerRecord &shape, int index, int &counter) {
    TOpenXmlWriter &w = FWriter;
    const TEscherOPTRecord &opt = *shape.Opt;
    TMsObj &obj = *opt.OwnerObject();
    const bool activeX = IsActiveX(shape);
    const int entered = counter;
    // Every form control has a property part, every ActiveX control its kept parts.
    auto element = [&](int &number) {
        w.OpenElement(u"control");
        w.WriteAttrText(u"name", opt.ShapeName());
        w.WriteAttrInt64(u"shapeId", opt.ShapeId());
        number = CheckedAdd(number, 1);
        w.WriteAttrRelId(u"id", number);
    };
    w.OpenAlternateContent();
    w.OpenChoice(u"x14", X14Main);
    element(counter);

    w.OpenElement(u"controlPr");
    // Settings, linked cells and the picture id are all attributes of controlPr, so they have to
    // come before the anchor, its child element.
    WriteObjectSettings(opt, obj, index);
    // Only ActiveX controls name their cells here. A form control's go into its properties part as
    // fmlaLink and fmlaRange.
    if (activeX) {
        for (const auto &[name, tokens] : {std::pair{u"linkedCell", obj.GetLinkedCellTokens()},
                                           std::pair{u"listFillRange", obj.GetInputRangeTokens()}})
            if (!tokens.empty())
                w.WriteAttrText(name, ControlFormulaText(&FFile, index + 1, tokens));
    }
    WriteObjectPictureAndAnchor(opt, counter);
    w.CloseElement();
    // Saved after the picture took its number, so this is the last number used, not always the
    // control's own. The pointers are borrowed: the shape has to live until WriteControlParts has
    // run. Null parts mark a form control there.
    FSheetControls.push_back({counter, &shape, activeX ? opt.ActiveXParts.get() : nullptr});
    w.CloseElement();
    // The fallback repeats the entry with the same numbers, without its properties.
    if (activeX) {
        w.CloseElement();
        w.OpenElementNs(u"Fallback", MarkupCompatibilityPrefix, TransitionalUri(u"markup-compatibility/2006"), false);
        int repeated = entered;
        element(repeated);
        w.CloseElement();
    }
    // Closes Fallback for an ActiveX control and Choice for a form control, which has no fallback;
    // the last close ends AlternateContent.
    w.CloseElement();
    w.CloseElement();
}

// Replays the numbering of WriteControls, so the counter has to start at the value it had there.
// From 5, the first control's part is related as 6; if its saved number is 7 because of a picture,
// the next control gets 8.
void TXlsxRecordWriter::WriteControlParts(int index, const std::u16string &sheetPartName, int &counter,
                                          TSheetFileCounters &counters) {
    TOpenXmlWriter &w = FWriter;
    for (const TControlSaveInfo &control : FSheetControls) {
        counter = CheckedAdd(counter, 1);
        if (control.ActiveXParts) {
            w.WritePartTree(w.RelationshipId(counter), sheetPartName, *control.ActiveXParts);
            // Skips the picture's number, whose relationship was already added while the list was
            // written.
            counter = control.RelationshipNumber;
            continue;
        }
        // Part names have a counter of their own, apart from the relationship numbers. ActiveX
        // controls do not use it.
        ++counters.ControlProperties;
        w.CreateXmlPart(u"/xl/ctrlProps/ctrlProp" + IntToString(counters.ControlProperties) + u".xml",
                        ControlPropertiesContentType);
        w.AddRelationship(sheetPartName, TransitionalUri(u"officeDocument/2006/relationships/ctrlProp"), counter);
        WriteFormControlProperties(*control.Shape, index);
        // The next control goes on from the number the sheet part gave this one.
        counter = control.RelationshipNumber;
    }
    FSheetControls.clear();
}

// Writes one element that has attributes only. Values equal to the default are mostly left out,
// and data the object may lack is read only after its check.
void TXlsxRecordWriter::WriteFormControlProperties(TEscherSpContainerRecord &shape, int index) {
    TOpenXmlWriter &w = FWriter;
    const TEscherOPTRecord &opt = *shape.Opt;
    const TMsObj &obj = *opt.OwnerObject();
    const int type = obj.ObjType();
    const bool scroll = obj.HasScrollData(), list = obj.HasListData();
    // Without scroll data this is just a filler: every use of spin below is guarded by scroll.
    const TSpinProperties spin = scroll ? obj.GetSpinProperties() : TSpinProperties();
    const TTXO *text = opt.TextObject();
    auto is = [type](std::initializer_list<int> types) {
        for (int t : types)
            if (t == type)
                return true;
        return false;
    };
    auto formula = [&](const std::u16string &name, const TBytes &tokens) {
        if (!tokens.empty())
            w.WriteAttrText(name, ControlFormulaText(&FFile, index + 1, tokens));
    };
    w.WriteXmlDeclaration(true);
    w.OpenElementNs(u"formControlPr", u"", X14Main, false);
    w.WriteAttrText(u"objectType", FormControlTypeName(type));
    if (is({kCheckBox, kRadio})) {
        // State 1 gives Checked and 2 gives Mixed; any other state writes no attribute.
        const int state = obj.GetCheckState();
        if (state == 1 || state == 2)
            w.WriteAttrText(u"checked", state == 1 ? u"Checked" : u"Mixed");
    }
    // Eight lines count as the default, so 8 is left out and 12 is written. Zero or less is left
    // out too.
    if (type == kDrop && list && obj.GetDropLines() > 0 && obj.GetDropLines() != 8)
        w.WriteAttrInt(u"dropLines", obj.GetDropLines());
    if (type == kDrop)
        w.WriteAttrText(u"dropStyle", u"combo");
    // Depends on the scroll data alone, as val does below, so a list that has such data gets both.
    // The increment, limits and page also require a scroll bar or spinner.
    if (scroll)
        w.WriteAttrInt(u"dx", spin.Dx);
    if (type == kRadio && obj.GetFirstInGroup())
        w.WriteAttrText(u"firstButton", u"1");
    if (is({kCheckBox, kRadio, kScroll, kSpin, kDrop, kList}))
        formula(u"fmlaLink", obj.GetLinkedCellTokens());
    if (is({kDrop, kList}))
        formula(u"fmlaRange", obj.GetInputRangeTokens());
    if (type == kLabel && text && text->HasLinkFormula())
        formula(u"fmlaTxbx", text->LinkTokens());
    const bool scrollOrSpin = is({kScroll, kSpin});
    if (type == kScroll && scroll && spin.Horizontal)
        w.WriteAttrText(u"horiz", u"1");
    if (scrollOrSpin && scroll && spin.Increment != 1)
        w.WriteAttrInt(u"inc", spin.Increment);
    if (is({kButton, kRadio, kCheckBox, kLabel}) && text && text->TextLocked())
        w.WriteAttrText(u"lockText", u"1");
    if (scrollOrSpin && scroll) {
        // A limit of 0 is left out: a range of 0 to 100 writes max alone.
        w.WriteAttrIntIfNotDefault(u"max", spin.Max, 0);
        w.WriteAttrIntIfNotDefault(u"min", spin.Min, 0);
    }
    if (type == kList && list && obj.GetSelectionType() == 1)
        w.WriteAttrText(u"multiSel", MultiSelectionText(obj.GetMultiSelection()));
    // The attribute is the reverse of the stored flag, so it appears when 3-D shading is off.
    // Buttons and labels never get it.
    if (is({kCheckBox, kRadio, kGroupBox, kScroll, kDrop, kList, kSpin}) && !obj.GetShading3D())
        w.WriteAttrText(u"noThreeD", u"1");
    if (scroll && scrollOrSpin)
        w.WriteAttrInt(u"page", spin.Page);
    if (is({kList, kDrop}) && list) {
        w.WriteAttrInt(u"sel", obj.GetSelectedItem());
        // Type 0 is left out; 1 becomes multi and 2 extend. Only type 1 also writes the multiSel
        // list above.
        if (type == kList && obj.GetSelectionType() != 0)
            w.WriteAttrText(u"seltype", obj.GetSelectionType() == 1   ? u"multi"
                                        : obj.GetSelectionType() == 2 ? u"extend"
                                                                      : u"single");
    }
    if (scroll)
        w.WriteAttrInt(u"val", obj.GetScrollValue());
    w.CloseElement();
}

} // namespace sheet
