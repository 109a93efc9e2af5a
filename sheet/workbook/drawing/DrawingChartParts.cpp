// References from drawings to charts and web extensions, and the parts they refer to, written
// once all sheets are done: chart parts, chart-drawing parts of user shapes, web-extension trees.
#include "sheet/model/core/FormatSettings.h"
#include "sheet/workbook/drawing/XlsxDrawingWriter.h"
#include "sheet/storage/package/PartNames.h"

namespace sheet {

void TXlsxDrawingWriter::WriteChartRef(const TSheetAndNumber &context, std::shared_ptr<const TXlsxChartSpace> chart) {
    TOpenXmlWriter &w = FWriter;
    w.OpenElementNs(u"chart", u"c", w.Namespaces().Uri(TOfficeNamespace::Chart), false);
    const std::u16string partName = ResolvePartName(
        w.CurrentPartName(), u"../charts/chart" + IntToString(static_cast<int>(FCharts.size()) + 1) + u".xml");
    FCharts.push_back(TXlsxChartAndUri::Create(partName, std::move(chart), context));
    const int number = NextRelationship();
    w.AddRelationshipFromCurrent(MakeRelativePath(w.CurrentPartName(), partName), 0, w.RelationshipId(number),
                                 w.Namespaces().Uri(TOfficeNamespace::ChartRel));
    w.WriteAttrRelId(u"id", number);
    w.CloseElement();
}

void TXlsxDrawingWriter::WriteWebExtensionRef(const TPartsAndRelationships *parts) {
    TOpenXmlWriter &w = FWriter;
    w.OpenElementNs(u"webextensionref", u"we", OfficeUri(u"webextensions/webextension/2010/11"), false);
    const int number = NextRelationship();
    w.WriteAttrRelId(u"id", number);
    if (parts)
        FWebExtensions.push_back(TXlsxWebExtAndUri::Create(w.RelationshipId(number), w.CurrentPartName(), parts));
    w.CloseElement();
}

void TXlsxDrawingWriter::WriteChartParts(IXlsxChartPartWriter &chartWriter) {
    TOpenXmlWriter &w = FWriter;
    for (std::size_t i = 0; i < FCharts.size(); ++i) {
        const TXlsxChartAndUri entry = FCharts[i];
        ResetWrittenTargets();
        w.CreateXmlPart(entry.Uri, u"application/vnd.openxmlformats-officedocument.drawingml.chart+xml");
        const int n = NextRelationship();
        chartWriter.WriteChartSpace(*this, *entry.ChartSpace, n);
        if (!entry.ChartSpace->UserShapes.empty())
            WriteChartUserShapesPart(entry.SheetAndNumber, n, entry.ChartSpace->UserShapes);
    }
}

void TXlsxDrawingWriter::WriteWebExtensionParts() {
    for (const TXlsxWebExtAndUri &entry : FWebExtensions) {
        FWriter.WritePartTree(entry.RelationshipId, entry.SourceUri, *entry.Parts);
        NextRelationship();
    }
}

void TXlsxDrawingWriter::WriteChartUserShapesPart(const TSheetAndNumber &context, int n,
                                                  const std::vector<TChartUserShape> &shapes) {
    TOpenXmlWriter &w = FWriter;
    const TOpenXmlNamespaces &ns = w.Namespaces();
    w.CreateXmlPart(ChartDrawingPartName(n), u"application/vnd.openxmlformats-officedocument.drawingml.chartshapes+xml");
    w.WriteStartRootNs(u"userShapes", u"c", ns.Uri(TOfficeNamespace::Chart));
    w.WriteAttrPrefixed(u"xmlns", u"a", DrawingNs(), u"");
    {
        TPrefixScope prefix(w, u"cdr");
        const int sheetKind = context.Sheet ? context.Sheet->Kind : 0;
        auto position = [&](const std::u16string &name, double x, double y) {
            w.OpenElementEx(name, false);
            w.WriteElementTextEx(u"x", FloatToTextInvariant(x), false);
            w.WriteElementTextEx(u"y", FloatToTextInvariant(y), false);
            w.CloseElement();
        };
        for (const TChartUserShape &shape : shapes) {
            if (!shape.Object || !ShouldWriteDrawingObject(sheetKind, *shape.Object, ns.IsStrict()))
                continue;
            w.OpenElementNs(shape.AbsoluteSize ? u"absSizeAnchor" : u"relSizeAnchor", u"cdr",
                            ns.Uri(TOfficeNamespace::ChartDrawing), false);
            position(u"from", shape.X1, shape.Y1);
            if (shape.AbsoluteSize) {
                w.OpenElementEx(u"ext", false);
                w.WriteAttrInt64(u"cx", shape.Cx);
                w.WriteAttrInt64(u"cy", shape.Cy);
                w.CloseElement();
            } else {
                position(u"to", shape.X2, shape.Y2);
            }
            WriteObjectContent(context, *shape.Object);
            w.CloseElement();
        }
    }
    w.WriteEndRoot();
    w.SetDefaultPrefix(u"");
}

} // namespace sheet
