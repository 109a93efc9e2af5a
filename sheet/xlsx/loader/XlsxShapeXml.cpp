// The shape-XML part of a small package that an xls drawing object carries: one anchor whose
// shape describes the object, anchored either to cells or to a chart.
#include <vector>

#include "sheet/workbook/drawing/DrawingObject.h"
#include "sheet/xlsx/loader/XlsxDrawingLoader.h"
#include "sheet/xlsx/loader/XlsxPartWalk.h"
#include "sheet/storage/package/OpenXmlNamespaces.h"
#include "sheet/storage/package/OpenXmlReader.h"

namespace sheet {

namespace {

bool IsChartNamespace(const std::u16string &uri) {
    return uri == OpenXmlNamespaceTable(false).Uri(TOfficeNamespace::Chart) ||
           uri == OpenXmlNamespaceTable(true).Uri(TOfficeNamespace::Chart);
}

} // namespace

void TXlsxDrawingLoader::ReadShapeXml(TObjectProperties &object) {
    FReader.SelectShapeXmlPart();
    ForEachRootElement(FReader, [&] {
        if (FReader.QualifiedName() == u"anchor")
            ReadShapeXmlCellAnchor(object);
        else if (FReader.LocalName() == u"anchor" && IsChartNamespace(FReader.NamespaceUri()))
            ReadShapeXmlChartAnchor(object);
        else
            FReader.SkipElement();
    });
}

void TXlsxDrawingLoader::ReadShapeXmlCellAnchor(TObjectProperties &object) {
    if (!object.ShapeOptions)
        object.ShapeOptions = NewShapeProperties();
    FReader.PushFileFormat(TExcelFileFormat::v2013);
    try {
        FReader.ReadChildren([&] {
            const std::u16string kind = FReader.QualifiedName();
            if (kind != u"absoluteAnchor" && kind != u"oneCellAnchor" && kind != u"twoCellAnchor") {
                FReader.SkipElement();
                return;
            }
            // The markers would place the object on a sheet; with none to place it on they are passed over.
            FReader.ReadChildren([&] {
                if (FReader.IsElement(u"clientData")) {
                    object.Locked = FReader.GetAttrBool(u"fLocksWithSheet", true);
                    object.Print = FReader.GetAttrBool(u"fPrintsWithSheet", true);
                    FReader.FinishElement();
                } else if (!ReadObjectElement(object)) {
                    FReader.SkipElement();
                }
            });
        });
    } catch (...) {
        FReader.PopFileFormat();
        throw;
    }
    FReader.PopFileFormat();
}

void TXlsxDrawingLoader::ReadShapeXmlChartAnchor(TObjectProperties &object) {
    // Every anchor counts, with or without a shape the object could take.
    std::vector<TChartUserShape> shapes;
    TDefaultNamespaceScope chartDrawing(FReader, FReader.Namespaces().Uri(TOfficeNamespace::ChartDrawing));
    FReader.PushFileFormat(TExcelFileFormat::v2013);
    try {
        FReader.ReadChildren([&] {
            const std::u16string name = FReader.QualifiedName();
            if (name != u"relSizeAnchor" && name != u"absSizeAnchor") {
                FReader.SkipElement();
                return;
            }
            ReadUserShapeCorners(name == u"absSizeAnchor", shapes.emplace_back());
        });
    } catch (...) {
        FReader.PopFileFormat();
        throw;
    }
    FReader.PopFileFormat();
    if (shapes.size() != 1 || !object.ShapeOptions)
        return;
    const TChartUserShape &shape = shapes.front();
    object.ShapeOptions->ChartAnchor = {true, shape.X1, shape.Y1, shape.X2, shape.Y2};
}

} // namespace sheet
