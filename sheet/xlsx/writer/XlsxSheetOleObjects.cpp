// The embedded (OLE) objects of a sheet in the XLSX writer: the oleObjects list of the sheet part,
// each object with its class, shape id, settings, picture and anchor, and after the sheet part the
// object's kept package parts, related from the sheet with the numbers the list gave them. The
// anchor element is the one the controls list writes too.
#include <cmath>

#include "sheet/model/shapes/Anchors.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/workbook/shapes/MsObj.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/ShapeRecords.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/drawing/XlsxDrawingWriter.h"
#include "sheet/formula/workbook/ActiveSheetScope.h"
#include "sheet/xlsx/writer/XlsxRecordWriter.h"

namespace sheet {

namespace {

const std::u16string X14Main = u"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main";

// An embedded object the oleObjects list names.
const TMsObj *OleObjectOf(const TEscherSpContainerRecord &shape) {
    const TEscherOPTRecord *opt = shape.Opt;
    if (!opt || opt->ShapeId() <= 0 || !opt->OwnerObject() || !opt->OwnerObject()->IsOleObject())
        return nullptr;
    return opt->OwnerObject();
}

bool AnyOleObject(const TEscherContainerRecord &container) {
    if (auto *shape = dynamic_cast<const TEscherSpContainerRecord *>(&container))
        return OleObjectOf(*shape) != nullptr;
    for (int i = 1; i < container.Children.ItemCount(); ++i)
        if (auto *child = dynamic_cast<const TEscherContainerRecord *>(container.Children.ItemAt(i));
            child && AnyOleObject(*child))
            return true;
    return false;
}

// Pixels of the sheet as EMU.
std::int64_t PixelsAsEmu(double pixels) { return static_cast<std::int64_t>(std::nearbyint(pixels * 0.75 * 12700)); }

} // namespace

void TXlsxRecordWriter::WriteOleObjects(TSheet &sheet, int index, int &counter) {
    FSheetOleObjects.clear();
    TDrawing *drawing = sheet.Drawing();
    if (!drawing)
        return;
    bool any = false;
    for (int i = 0; !any && i < drawing->ObjectCount(); ++i)
        if (const TEscherContainerRecord *container = drawing->TopContainer(i))
            any = AnyOleObject(*container);
    if (!any)
        return;
    TOpenXmlWriter &w = FWriter;
    TActiveSheetScope measured(FFile, index + 1);
    w.OpenAlternateContent();
    w.OpenChoice(u"x14", X14Main);
    w.OpenElement(u"oleObjects");
    for (int i = 0; i < drawing->ObjectCount(); ++i)
        if (TEscherContainerRecord *container = drawing->TopContainer(i))
            WriteOleObjectTree(*container, index, counter);
    w.CloseElement();
    w.CloseElement();
    w.CloseElement();
}

void TXlsxRecordWriter::WriteOleObjectTree(TEscherContainerRecord &container, int index, int &counter) {
    if (auto *shape = dynamic_cast<TEscherSpContainerRecord *>(&container)) {
        if (OleObjectOf(*shape))
            WriteOleObject(*shape, index, counter);
        return;
    }
    // A group lists no entry of its own: its members follow, from the container's second child.
    for (int i = 1; i < container.Children.ItemCount(); ++i)
        if (auto *child = dynamic_cast<TEscherContainerRecord *>(container.Children.ItemAt(i)))
            WriteOleObjectTree(*child, index, counter);
}

void TXlsxRecordWriter::WriteOleObject(TEscherSpContainerRecord &shape, int index, int &counter) {
    TOpenXmlWriter &w = FWriter;
    const TEscherOPTRecord &opt = *shape.Opt;
    const TMsObj &obj = *opt.OwnerObject();
    const int entered = counter;
    // An object whose data is in the package relates it; a DDE link has none.
    auto element = [&](int &number) {
        w.OpenElement(u"oleObject");
        w.WriteAttrText(u"progId", obj.OleProgId);
        if (obj.IsIcon())
            w.WriteAttrText(u"dvAspect", u"DVASPECT_ICON");
        w.WriteAttrText(u"link", obj.OleLink);
        w.WriteAttrText(u"oleUpdate", obj.OleUpdate);
        if (obj.IsAutoLoad())
            w.WriteAttrText(u"autoLoad", u"1");
        w.WriteAttrInt64(u"shapeId", opt.ShapeId());
        if (obj.EmbeddedParts) {
            number = CheckedAdd(number, 1);
            w.WriteAttrRelId(u"id", number);
        }
    };
    w.OpenAlternateContent();
    w.OpenChoice(u"x14", X14Main);
    element(counter);

    w.OpenElement(u"objectPr");
    WriteObjectSettings(opt, obj, index);
    w.WriteAttrBoolIfNotDefault(u"dde", obj.IsDde(), false);
    WriteObjectPictureAndAnchor(opt, counter);
    w.CloseElement();
    FSheetOleObjects.push_back({counter, &shape, nullptr});
    w.CloseElement();
    // The fallback repeats the entry with the same numbers, without its properties.
    w.CloseElement();
    w.OpenElementNs(u"Fallback", MarkupCompatibilityPrefix, TransitionalUri(u"markup-compatibility/2006"), false);
    int repeated = entered;
    element(repeated);
    w.CloseElement();
    w.CloseElement();
    w.CloseElement();
}

// The settings an ActiveX or form control and an embedded object share, in the order both
// elements list them.
void TXlsxRecordWriter::WriteObjectSettings(const TEscherOPTRecord &opt, const TMsObj &obj, int index) {
    TOpenXmlWriter &w = FWriter;
    w.WriteAttrBoolIfNotDefault(u"locked", obj.IsLocked(), true);
    w.WriteAttrBoolIfNotDefault(u"defaultSize", obj.IsDefaultSize(), true);
    w.WriteAttrBoolIfNotDefault(u"print", obj.IsPrinted(), true);
    w.WriteAttrBoolIfNotDefault(u"disabled", obj.IsDisabled(), false);
    w.WriteAttrBoolIfNotDefault(u"autoFill", obj.IsAutoFill(), true);
    w.WriteAttrBoolIfNotDefault(u"autoLine", obj.IsAutoLine(), true);
    w.WriteAttrBoolIfNotDefault(u"autoPict", obj.IsAutoPictSize(), true);
    if (const TBytes macro = obj.GetMacroTokens(); !macro.empty())
        w.WriteAttrText(u"macro", ControlFormulaText(&FFile, index + 1, macro));
    std::u16string alt = opt.GetString(0x0381);
    if (alt.empty())
        alt = opt.GetString(0x0105);
    w.WriteAttrText(u"altText", alt);
}

void TXlsxRecordWriter::WriteObjectPictureAndAnchor(const TEscherOPTRecord &opt, int &counter) {
    TOpenXmlWriter &w = FWriter;
    if (const int picture = opt.BlipIndex(0x0104); picture > 0) {
        counter = CheckedAdd(counter, 1);
        w.WriteAttrRelId(u"id", counter);
        FDrawing->AddImageRelationship(ImageContentType(opt.BlipType(0x0104)), counter, false, nullptr, picture);
    }
    WriteObjectAnchor(opt);
}

void TXlsxRecordWriter::WriteObjectAnchor(const TEscherOPTRecord &opt) {
    std::vector<std::int64_t> groupRect;
    const TClientAnchor anchor = opt.GetAnchor(groupRect);
    if (anchor.IsNull())
        return;
    TOpenXmlWriter &w = FWriter;
    w.OpenElement(u"anchor");
    if (anchor.AnchorType == atMoveAndResize || anchor.AnchorType == atMoveDontResize)
        w.WriteAttrText(u"moveWithCells", u"1");
    if (anchor.AnchorType == atMoveAndResize)
        w.WriteAttrText(u"sizeWithCells", u"1");
    const std::u16string drawingNs = w.Namespaces().Uri(TOfficeNamespace::SpreadsheetDrawing);
    w.WriteAttrPrefixed(u"xmlns", u"xdr", drawingNs, u"");
    // The markers take 1-based cells; the anchor keeps 0-based ones.
    FDrawing->WriteAnchorMarker(u"from", u"xdr", PixelsAsEmu(anchor.Dx1Px(FFile)), PixelsAsEmu(anchor.Dy1Px(FFile)),
                                anchor.Col1 + 1, anchor.Row1 + 1);
    FDrawing->WriteAnchorMarker(u"to", u"xdr", PixelsAsEmu(anchor.Dx2Px(FFile)), PixelsAsEmu(anchor.Dy2Px(FFile)),
                                anchor.Col2 + 1, anchor.Row2 + 1);
    w.CloseElement();
}

void TXlsxRecordWriter::WriteOleObjectParts(const std::u16string &sheetPartName, int &counter) {
    for (const TControlSaveInfo &object : FSheetOleObjects) {
        if (const TMsObj *obj = object.Shape->Opt->OwnerObject(); obj->EmbeddedParts)
            FWriter.WritePartTree(FWriter.RelationshipId(CheckedAdd(counter, 1)), sheetPartName, *obj->EmbeddedParts);
        // The next object goes on from the number the sheet part gave this one (its picture too).
        counter = object.RelationshipNumber;
    }
    FSheetOleObjects.clear();
}

} // namespace sheet
