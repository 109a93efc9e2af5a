// The drawing part of a sheet: which objects it holds, how they are anchored to cells, and the
// element each object becomes (group, shape, connector, picture, graphic frame) with its
// non-visual properties, style references and client data.
#include <cmath>

#include "sheet/workbook/drawing/XlsxDrawingWriter.h"

namespace sheet {

namespace {

// Writes a sheet's drawing part by walking its objects and giving each one an anchor, its content
// element and its client data. Control runs from WriteDrawingPart through WriteObjects and
// WriteAnchoredObject to WriteAnchor, which calls WriteObjectContent to pick the element by object
// type; groups call WriteObjectContent again for their members. All methods share one XML writer
// with a stack of open elements and a current default prefix, so each open needs its matching
// close and prefix scopes must end before elements of the outer namespace follow. Objects that
// older readers cannot take are put in an AlternateContent with a fallback.
const std::u16string &MarkupNs() {
    static const std::u16string uri = TransitionalUri(u"markup-compatibility/2006");
    return uri;
}

bool HasKeptParagraphXml(const TXlsxDrawingObject &object) {
    return object.KeptText && object.KeptText->Text.AnyParagraphHasPreservedXml();
}

} // namespace

TXlsxDrawingWriter::TXlsxDrawingWriter(TOpenXmlWriter &writer, int storedPictureCount)
    : FWriter(writer), FCounter(storedPictureCount) {}

const std::u16string &TXlsxDrawingWriter::DrawingNs() const {
    return FWriter.Namespaces().DrawingMainNamespace();
}

// Pixels are taken at 96 per inch: dividing by 4/3 gives points, and a point is 12700 EMU, so one
// pixel is 9525 EMU and 64 pixels give 609600. The result is rounded to the nearest whole EMU.
std::int64_t TXlsxDrawingWriter::PixelsToEmu(double pixels) const {
    return static_cast<std::int64_t>(std::nearbyint(pixels / 1.3333333333333333 * 12700));
}

// Sums the columns from "from" up to but not including "to". An empty or reversed range gives 0,
// which WriteAnchor relies on when the anchor starts in column 1 or ends in the column next to its
// first.
double TXlsxDrawingWriter::ColumnsWidth(const TXlsxDrawingSheet &sheet, int from, int to) const {
    double total = 0;
    for (int c = from; c < to; ++c)
        total += sheet.ColumnWidthPx(c);
    return total;
}

double TXlsxDrawingWriter::RowsHeight(const TXlsxDrawingSheet &sheet, int from, int to) const {
    double total = 0;
    for (int r = from; r < to; ++r)
        total += sheet.RowHeightPx(r);
    return total;
}

void TXlsxDrawingWriter::WriteDrawingPart(int relationshipNumber, const TXlsxDrawingSheet &sheet,
                                          const std::u16string &sheetPartName, int sheetNumber) {
    TOpenXmlWriter &w = FWriter;
    const TOpenXmlNamespaces &ns = w.Namespaces();
    w.CreateXmlPart(u"/xl/drawings/drawing" + IntToString(sheetNumber) + u".xml",
                    u"application/vnd.openxmlformats-officedocument.drawing+xml");
    // The relationship belongs to the sheet's part, not to the drawing, and its number is chosen
    // by the caller, so it has to be the one the sheet's own XML refers to.
    w.AddRelationship(sheetPartName, ns.Uri(TOfficeNamespace::DrawingRel), relationshipNumber);
    w.WriteStartRootNs(u"wsDr", u"xdr", ns.Uri(TOfficeNamespace::SpreadsheetDrawing));
    w.WriteAttrPrefixed(u"xmlns", u"a", DrawingNs(), u"");
    {
        // Elements opened without an explicit prefix get "xdr" while this scope lives. The inner
        // methods switch to "a" for DrawingML elements with scopes of their own.
        TPrefixScope prefix(w, u"xdr");
        WriteObjects(TSheetAndNumber::Create(&sheet, sheetNumber));
    }
    w.WriteEndRoot();
    w.SetDefaultPrefix(u"");
}

void TXlsxDrawingWriter::WriteObjects(const TSheetAndNumber &context) {
    const TXlsxDrawingSheet &sheet = *context.Sheet;
    // A chart sheet writes just its ChartSheetObject; its Objects and Notes lists are not visited.
    if (sheet.Kind == 1) {
        WriteChartSheet(context);
        return;
    }
    for (const TXlsxDrawingObjectPtr &object : sheet.Objects)
        WriteAnchoredObject(context, *object, object->Anchor);
    // Notes are drawing objects in strict files only. ShouldWriteDrawingObject applies the same
    // condition to type 25, so a change to one has to be made in both.
    if (FWriter.Namespaces().IsStrict())
        for (const TXlsxDrawingObjectPtr &note : sheet.Notes)
            WriteAnchoredObject(context, *note, note->Anchor);
}

// Leaves two elements open, AlternateContent and the Choice inside it. Whatever is written next
// lands in the Choice, until CloseCompatibilityWrapper or the fallback lambda of
// WriteShapeOrExtension closes both.
void TXlsxDrawingWriter::OpenCompatibilityWrapper() {
    FWriter.OpenAlternateContent();
    FWriter.OpenChoiceOrFallback(TExcelFileFormat::v2010, true);
}

// Closes the Choice, adds an empty Fallback and closes AlternateContent. A reader that does not
// understand the Choice therefore shows nothing for the object.
void TXlsxDrawingWriter::CloseCompatibilityWrapper() {
    FWriter.CloseElement();
    FWriter.OpenElementNs(u"Fallback", MarkupCompatibilityPrefix, MarkupNs(), false);
    FWriter.CloseElement();
    FWriter.CloseElement();
}

void TXlsxDrawingWriter::WriteAnchoredObject(const TSheetAndNumber &context, const TXlsxDrawingObject &object,
                                             const TClientAnchor &anchor) {
    if (!object.HasClientData)
        return;
    const bool strict = FWriter.Namespaces().IsStrict();
    // WriteAnchor makes the same check, but it has to be made here too: otherwise a skipped
    // object, such as an ActiveX control without its parts, would leave a wrapper with an empty
    // Choice in the drawing.
    const bool wrapped = object.NeedsCompatibilityWrapper() && ShouldWriteDrawingObject(context.Sheet->Kind, object, strict);
    if (wrapped)
        OpenCompatibilityWrapper();
    WriteAnchor(context, object, anchor);
    if (wrapped)
        CloseCompatibilityWrapper();
}

void TXlsxDrawingWriter::WriteAnchor(const TSheetAndNumber &context, const TXlsxDrawingObject &object,
                                     const TClientAnchor &anchor) {
    const TXlsxDrawingSheet &sheet = *context.Sheet;
    if (!ShouldWriteDrawingObject(sheet.Kind, object, FWriter.Namespaces().IsStrict()))
        return;
    TOpenXmlWriter &w = FWriter;
    // Offsets inside a cell are fractions: Dx in 1024ths of the column's width, Dy in 255ths of
    // the row's height. With 64 pixel columns, Col1 2, Dx1 256, Col2 4 and Dx2 512, the width is
    // 48 for the rest of column 2, 64 for column 3 and 32 of column 4: 144 pixels or 1371600 EMU.
    // An end before the start leaves the size at 0. Width and height matter just for the anchors
    // that write an extent.
    const double firstWidth = sheet.ColumnWidthPx(anchor.Col1), firstHeight = sheet.RowHeightPx(anchor.Row1);
    double width = 0, height = 0;
    if (anchor.Col2 == anchor.Col1)
        width = firstWidth * (anchor.Dx2() - anchor.Dx1()) / 1024.0;
    else if (anchor.Col2 > anchor.Col1)
        width = (1024 - anchor.Dx1()) / 1024.0 * firstWidth + ColumnsWidth(sheet, anchor.Col1 + 1, anchor.Col2) +
                anchor.Dx2() / 1024.0 * sheet.ColumnWidthPx(anchor.Col2);
    if (anchor.Row2 == anchor.Row1)
        height = firstHeight * (anchor.Dy2() - anchor.Dy1()) / 255.0;
    else if (anchor.Row2 > anchor.Row1)
        height = (255 - anchor.Dy1()) / 255.0 * firstHeight + RowsHeight(sheet, anchor.Row1 + 1, anchor.Row2) +
                 anchor.Dy2() / 255.0 * sheet.RowHeightPx(anchor.Row2);
    // The offset is rounded to whole pixels before it becomes EMU: a dx of 100 in a 64 pixel
    // column is 6.25 pixels, rounded to 6, and is written as 57150.
    auto marker = [&](const std::u16string &name, int col, int dx, int row, int dy) {
        WriteAnchorMarker(name, w.DefaultPrefix(),
                          PixelsToEmu(std::nearbyint(dx * sheet.ColumnWidthPx(col) / 1024.0)),
                          PixelsToEmu(std::nearbyint(dy * sheet.RowHeightPx(row) / 255.0)), col, row);
    };
    auto extent = [&] {
        w.OpenElementEx(u"ext", false);
        w.WriteAttrInt64(u"cx", PixelsToEmu(width));
        w.WriteAttrInt64(u"cy", PixelsToEmu(height));
        w.CloseElement();
    };
    switch (anchor.CellAnchorType) {
    case caAbsolute:
        w.OpenElement(u"absoluteAnchor");
        w.OpenElementEx(u"pos", false);
        // The position is the sum of all columns before Col1 plus the offset inside it. With 64
        // pixel columns, Col1 3 and Dx1 512 give 128 + 32 = 160 pixels, written as 1524000 EMU.
        w.WriteAttrInt64(u"x", PixelsToEmu(ColumnsWidth(sheet, 1, anchor.Col1) + anchor.Dx1() * firstWidth / 1024.0));
        w.WriteAttrInt64(u"y", PixelsToEmu(RowsHeight(sheet, 1, anchor.Row1) + anchor.Dy1() * firstHeight / 255.0));
        w.CloseElement();
        extent();
        break;
    case caOneCell:
        w.OpenElement(u"oneCellAnchor");
        marker(u"from", anchor.Col1, anchor.Dx1(), anchor.Row1, anchor.Dy1());
        extent();
        break;
    default:
        w.OpenElement(u"twoCellAnchor");
        // An object that moves and resizes with its cells gets no editAs, since "twoCell" is the
        // attribute's default.
        if (anchor.AnchorType == atMoveDontResize)
            w.WriteAttrText(u"editAs", u"oneCell");
        else if (anchor.AnchorType == atDontMoveDontResize)
            w.WriteAttrText(u"editAs", u"absolute");
        marker(u"from", anchor.Col1, anchor.Dx1(), anchor.Row1, anchor.Dy1());
        marker(u"to", anchor.Col2, anchor.Dx2(), anchor.Row2, anchor.Dy2());
        break;
    }
    // The schema fixes this order: position and size first, then the object, then clientData. The
    // last close ends the anchor element opened in the switch.
    WriteObjectContent(context, object);
    WriteClientData(object);
    w.CloseElement();
}

void TXlsxDrawingWriter::WriteAnchorMarker(const std::u16string &name, const std::u16string &prefix,
                                           std::int64_t colOffset, std::int64_t rowOffset, int column, int row) {
    TOpenXmlWriter &w = FWriter;
    w.OpenElementPrefixed(name, prefix, false);
    // Anchors count rows and columns from 1, the file from 0, so column 3 is written as 2. The
    // four elements must keep this order.
    w.WriteElementTextNs(u"col", IntToString(column - 1), u"", prefix, false);
    w.WriteElementTextNs(u"colOff", IntToString(colOffset), u"", prefix, false);
    w.WriteElementTextNs(u"row", IntToString(row - 1), u"", prefix, false);
    w.WriteElementTextNs(u"rowOff", IntToString(rowOffset), u"", prefix, false);
    w.CloseElement();
}

void TXlsxDrawingWriter::WriteObjectContent(const TSheetAndNumber &context, const TXlsxDrawingObject &object) {
    // Group members arrive here without passing through WriteAnchor, so the filter is needed again
    // to keep out members that must not be written.
    if (!ShouldWriteDrawingObject(context.Sheet->Kind, object, FWriter.Namespaces().IsStrict()))
        return;
    switch (object.ObjectType) {
    case 0:
        WriteGroup(context, object);
        break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 9:
    case 13:
    case 30:
        WriteShapeOrExtension(context, object);
        break;
    case 5:
        WriteGraphicFrame(context, object);
        break;
    case 8:
        // ActiveX and OLE objects have the picture type but are written as shapes. This test comes
        // before the web extension one, so such an object never becomes a frame or a picture.
        if (object.IsActiveX || object.IsOle)
            WriteShape(context, object, true);
        else if (object.ExtensionKind() == etWebExtension)
            WriteShapeOrExtension(context, object);
        else
            WritePicture(context, object);
        break;
    // Given the filter above, form controls and the notes of strict files end up here.
    default:
        WriteShape(context, object, true);
        break;
    }
}

void TXlsxDrawingWriter::WriteShapeOrExtension(const TSheetAndNumber &context,
                                               const TXlsxDrawingObject &object) {
    TOpenXmlWriter &w = FWriter;
    const int kind = object.ExtensionKind();
    // Expects an open Choice inside an open AlternateContent. It closes the Choice, writes the
    // content into the Fallback and closes both remaining elements, so nothing may be written to
    // the Choice after it.
    auto fallback = [&](auto &&content) {
        w.CloseElement();
        w.OpenElementNs(u"Fallback", MarkupCompatibilityPrefix, MarkupNs(), false);
        content();
        w.CloseElement();
        w.CloseElement();
    };
    switch (kind) {
    case etSlicer:
    case etTableSlicer:
    case etTimeline:
        w.OpenAlternateContent();
        if (kind == etSlicer)
            w.OpenChoiceOrFallback(TExcelFileFormat::v2010, true);
        else if (kind == etTableSlicer)
            w.OpenChoice(u"sle15", OfficeUri(u"drawing/2012/slicer"));
        else
            w.OpenChoice(u"tsle", OfficeUri(u"drawing/2012/timeslicer"));
        WriteGraphicFrame(context, object);
        // Readers without support for the slicer or timeline get an ordinary shape in its place; a
        // web extension falls back to its picture.
        fallback([&] { WriteShape(context, object, false); });
        break;
    case etWebExtension:
        w.OpenAlternateContent();
        w.OpenChoice(u"we", OfficeUri(u"webextensions/webextension/2010/11"));
        WriteGraphicFrame(context, object);
        fallback([&] { WritePicture(context, object); });
        break;
    default:
        // The text is written twice: the Choice may use the kept paragraph XML, the Fallback may
        // not. Without such XML a single plain shape is enough and no wrapper is opened.
        if (HasKeptParagraphXml(object)) {
            OpenCompatibilityWrapper();
            WriteShape(context, object, true);
            fallback([&] { WriteShape(context, object, false); });
        } else {
            WriteShape(context, object, false);
        }
        break;
    }
}

void TXlsxDrawingWriter::WriteShape(const TSheetAndNumber &, const TXlsxDrawingObject &object,
                                    bool keptAllowed) {
    TOpenXmlWriter &w = FWriter;
    // The flag, not the object type, makes a connector. It changes the element names and replaces
    // the text box mark with the connected ends, while the properties, style and text that follow
    // are shared.
    const bool connector = object.ShapeFlags & DrawingConnector;
    w.OpenElement(connector ? u"cxnSp" : u"sp");
    w.WriteAttrText(u"macro", object.Macro);
    if (object.Published)
        w.WriteAttrText(u"fPublished", u"1");
    const std::u16string link = object.TextObject ? object.TextObject->LinkFormula : u"";
    w.WriteAttrText(u"textlink", link);
    w.OpenElementEx(connector ? u"nvCxnSpPr" : u"nvSpPr", false);
    WriteNonVisualProperties(object, true);
    if (connector) {
        w.OpenElementEx(u"cNvCxnSpPr", false);
        // Holds pointers to the two optional ends so that one loop writes both, start before end.
        // An end that is not attached to a shape is left out.
        const std::pair<const char16_t *, const std::optional<TDrawingConnection> *> ends[] = {
            {u"stCxn", &object.ConnectionStart}, {u"endCxn", &object.ConnectionEnd}};
        for (const auto &[name, end] : ends) {
            if (!*end)
                continue;
            w.OpenElementNs(name, u"a", DrawingNs(), false);
            w.WriteAttrInt64(u"id", (*end)->ShapeId);
            w.WriteAttrInt64(u"idx", (*end)->Site);
            w.CloseElement();
        }
        w.CloseElement();
    } else {
        w.OpenElementEx(u"cNvSpPr", false);
        if (object.IsTextBox())
            w.WriteAttrText(u"txBox", u"1");
        w.CloseElement();
    }
    w.CloseElement();
    WriteShapeProperties(object);
    if (object.StyleRefs)
        WriteStyle(*object.StyleRefs);
    WriteShapeTextBody(object.TextObject ? &*object.TextObject : nullptr, object, keptAllowed,
                       !link.empty() || object.ObjectType == 25);
    w.CloseElement();
}

void TXlsxDrawingWriter::WriteGraphicFrame(const TSheetAndNumber &context, const TXlsxDrawingObject &object) {
    TOpenXmlWriter &w = FWriter;
    w.OpenElement(u"graphicFrame");
    w.WriteAttrText(u"macro", object.Macro);
    if (object.Published)
        w.WriteAttrText(u"fPublished", u"1");
    w.OpenElement(u"nvGraphicFramePr");
    // On a chart sheet the frame gets no compatibility data, and WriteTransform below receives no
    // object to take a position from.
    WriteNonVisualProperties(object, context.Sheet->Kind != 1);
    w.OpenElementEx(u"cNvGraphicFramePr", false);
    w.OpenElementNs(u"graphicFrameLocks", u"a", DrawingNs(), true);
    if (object.LockAspectRatio)
        w.WriteAttrText(u"noChangeAspect", u"1");
    w.CloseElement();
    w.CloseElement();
    w.CloseElement();
    WriteTransform(context.Sheet->Kind == 1 ? nullptr : &object, nullptr, false);
    {
        TPrefixScope prefix(w, u"a");
        w.OpenElementEx(u"graphic", false);
        w.OpenElementEx(u"graphicData", false);
        // The chart URI is the default, and the extension kinds replace it. Table slicers share
        // the 2010 slicer URI, although their Choice in WriteShapeOrExtension requires the 2012
        // one.
        std::u16string uri = w.Namespaces().Uri(TOfficeNamespace::Chart);
        switch (object.ExtensionKind()) {
        case etSlicer:
        case etTableSlicer:
            uri = OfficeUri(u"drawing/2010/slicer");
            break;
        case etTimeline:
            uri = OfficeUri(u"drawing/2012/timeslicer");
            break;
        case etWebExtension:
            uri = OfficeUri(u"webextensions/webextension/2010/11");
            break;
        default:
            break;
        }
        w.WriteAttrText(u"uri", uri);
        // Kept XML takes precedence and is written unchanged, even if the object also holds a
        // chart. A reference to a chart or web extension part is written only without it.
        if (object.HasKeptGraphicData())
            w.WriteRawXml(object.Extension->Xml);
        else if (object.Chart)
            WriteChartRef(context, object.Chart);
        else if (object.ExtensionKind() == etWebExtension)
            WriteWebExtensionRef(object.WebExtensionParts);
        w.CloseElement();
        w.CloseElement();
    }
    w.CloseElement();
}

void TXlsxDrawingWriter::WriteNonVisualProperties(const TXlsxDrawingObject &object, bool compatibility) {
    TOpenXmlWriter &w = FWriter;
    const bool transitional = !w.Namespaces().IsStrict();
    const TShapeOptionList &o = *object.Options;
    w.OpenElementEx(u"cNvPr", false);
    w.WriteAttrInt64(u"id", object.ShapeId);
    std::u16string name = o.GetString(0x0380, u"");
    // An unnamed object is named after its kind and id: type 2 with shape id 5 becomes "Rectangle
    // 5".
    if (name.empty())
        name = DefaultShapeBaseName(object) + u" " + IntToString(object.ShapeId);
    w.WriteAttrTextOrEmpty(u"name", name, false);
    std::u16string descr = o.GetString(0x0381, u"");
    w.WriteAttrText(u"descr", descr.empty() ? o.GetString(0x0105, u"") : descr);
    const bool needsId = compatibility && object.NeedsCompatibilityId();
    // Both bits of 0x20002 must be set to hide the object; 0x2 alone does not. Controls and OLE
    // objects are also hidden in transitional files, where the compatExt below gives their legacy
    // shape id.
    if ((o.GetUInt(0x03BF, 0) & 0x20002) == 0x20002 || (needsId && transitional))
        w.WriteAttrText(u"hidden", u"1");
    w.WriteAttrText(u"title", object.Title);
    if (needsId && transitional) {
        w.OpenElementNs(u"extLst", u"a", DrawingNs(), false);
        w.OpenElementNs(u"ext", u"a", DrawingNs(), false);
        w.WriteAttrText(u"uri", u"{63B3BB69-23CF-44E3-9099-C40C66FF867C}");
        w.OpenElementNs(u"compatExt", u"a14", OfficeUri(u"drawing/2010/main"), false);
        w.WriteAttrText(u"spid", ShapeSpid(object.ShapeId));
        w.CloseElement();
        w.CloseElement();
        w.CloseElement();
    }
    WriteHyperlink(u"hlinkClick", object.ClickHyperlink);
    WriteHyperlink(u"hlinkHover", object.HoverHyperlink);
    if (!object.NvExtensionXml.empty()) {
        w.OpenElementNs(u"extLst", u"a", DrawingNs(), false);
        w.WriteRawXml(object.NvExtensionXml);
        w.CloseElement();
    }
    w.CloseElement();
}

void TXlsxDrawingWriter::WriteStyle(const TDrawingStyleRefs &refs) {
    TOpenXmlWriter &w = FWriter;
    w.OpenElement(u"style");
    // Opened after the style element, so that style keeps the outer prefix and its four references
    // get "a". They must stay in the order line, fill, effect, font.
    TPrefixScope prefix(w, u"a");
    auto reference = [&](const std::u16string &name, const TDrawingStyleRef &ref, bool font) {
        w.OpenElementEx(name, false);
        if (font)
            w.WriteAttrText(u"idx", ref.Index == 1 ? u"minor" : (ref.Index == 2 ? u"major" : u"none"));
        else
            w.WriteAttrInt(u"idx", ref.Index);
        if (ref.Color.HasValue())
            WriteColor(ref.Color.Value());
        w.CloseElement();
    };
    reference(u"lnRef", refs.Line, false);
    reference(u"fillRef", refs.Fill, false);
    reference(u"effectRef", refs.Effect, false);
    reference(u"fontRef", refs.Font, true);
    w.CloseElement();
}

void TXlsxDrawingWriter::WriteGroup(const TSheetAndNumber &context, const TXlsxDrawingObject &group) {
    TOpenXmlWriter &w = FWriter;
    w.OpenElement(u"grpSp");
    w.OpenElementEx(u"nvGrpSpPr", false);
    WriteNonVisualProperties(group, true);
    w.OpenElementEx(u"cNvGrpSpPr", false);
    w.CloseElement();
    w.CloseElement();
    w.OpenElement(u"grpSpPr");
    {
        // Ends before the members are written; otherwise their elements would take the "a" prefix
        // instead of that of the drawing.
        TPrefixScope prefix(w, u"a");
        WriteTransform(&group, &group.GroupRect, true);
    }
    w.CloseElement();
    const bool strict = w.Namespaces().IsStrict();
    for (const TXlsxDrawingObjectPtr &member : group.Members) {
        // Members have no anchor of their own and skip WriteAnchoredObject, so its wrapping is
        // repeated here for each member. A nested group comes back to this method through
        // WriteObjectContent.
        const bool wrapped =
            member->NeedsCompatibilityWrapper() && ShouldWriteDrawingObject(context.Sheet->Kind, *member, strict);
        if (wrapped)
            OpenCompatibilityWrapper();
        WriteObjectContent(context, *member);
        if (wrapped)
            CloseCompatibilityWrapper();
    }
    w.CloseElement();
}

void TXlsxDrawingWriter::WriteClientData(const TXlsxDrawingObject &object) {
    TOpenXmlWriter &w = FWriter;
    w.OpenElementEx(u"clientData", false);
    // Both attributes default to true in the format, so they are written just to turn locking or
    // printing off. An object with kept graphic data is marked as not printing whatever its
    // Printed flag says.
    if (!object.Locked)
        w.WriteAttrText(u"fLocksWithSheet", u"0");
    if (!object.Printed || object.HasKeptGraphicData())
        w.WriteAttrText(u"fPrintsWithSheet", u"0");
    w.CloseElement();
}

void TXlsxDrawingWriter::WriteChartSheet(const TSheetAndNumber &context) {
    const TXlsxDrawingObject *chart = context.Sheet->ChartSheetObject.get();
    if (!chart)
        return;
    // Works on a copy, so the stored anchor keeps its type. A chart sheet has no cells to anchor
    // to, hence the absolute position, but WriteAnchor still computes it from ColumnWidthPx and
    // RowHeightPx: both functions must be set for chart sheets too, as calling an empty
    // std::function throws.
    TClientAnchor anchor = chart->Anchor;
    anchor.CellAnchorType = caAbsolute;
    WriteAnchor(context, *chart, anchor);
}

} // namespace sheet
