// The user-shapes part of a chart: shapes anchored to the chart area rather than to cells, each
// by two corners as fractions of the chart area or by a corner and a size.
#include <algorithm>
#include <cmath>

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/xlsx/loader/XlsxDrawingLoader.h"
#include "sheet/xlsx/loader/XlsxPartWalk.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/xlsx/writer/ChartRecords.h"
#include "sheet/xlsx/writer/ChartUserShapeDrawing.h"

namespace sheet {

namespace {

// Chart units: 4000 to the chart area's width and height. A corner outside the area stands on
// its edge in the drawing; the shape keeps the corner as read.
int ChartUnits(double fraction) {
    if (!std::isfinite(fraction))
        return 0;
    return static_cast<int>(std::nearbyint(std::clamp(fraction, 0.0, 1.0) * 4000));
}

} // namespace

void TXlsxDrawingLoader::ReadChartUserShapes(const std::u16string &relationshipId, TXlsxChartSpaceRecord &space) {
    space.UserShapes.clear();
    space.UserShapeDrawing.reset();
    if (relationshipId.empty())
        return;
    try {
        FReader.GetRelationshipTarget(relationshipId);
    } catch (const Exception &) {
        return;
    }
    space.UserShapeDrawing = std::make_shared<TChartUserShapeDrawing>();
    try {
        InRelatedPart(FReader, relationshipId, FReader.Namespaces().Uri(TOfficeNamespace::ChartDrawing), [&] {
            ForEachRootElement(FReader, [&] {
                if (FReader.LocalName() != u"userShapes") {
                    FReader.SkipElement();
                    return;
                }
                FReader.PushFileFormat(TExcelFileFormat::v2013);
                try {
                    FReader.ReadChildren([&] {
                        const std::u16string name = FReader.QualifiedName();
                        if (name == u"relSizeAnchor" || name == u"absSizeAnchor")
                            ReadUserShapeAnchor(name == u"absSizeAnchor", space);
                        else
                            FReader.SkipElement();
                    });
                } catch (...) {
                    FReader.PopFileFormat();
                    throw;
                }
                FReader.PopFileFormat();
            });
        });
    } catch (const Exception &) {
        // The shapes read before the fault stay with the chart.
    }
    if (space.UserShapes.empty())
        space.UserShapeDrawing.reset();
}

void TXlsxDrawingLoader::ReadUserShapeAnchor(bool absolute, TXlsxChartSpaceRecord &space) {
    TChartUserShape shape;
    const IObjectProperties object = ReadUserShapeCorners(absolute, shape);
    if (!object)
        return;
    // A shape of absolute size stands in the drawing at its corner only.
    const int x1 = ChartUnits(shape.X1), y1 = ChartUnits(shape.Y1);
    const int x2 = absolute ? x1 : ChartUnits(shape.X2), y2 = absolute ? y1 : ChartUnits(shape.Y2);
    object->Anchor = TClientAnchor::CreateFull(true, atDontMoveDontResize, y1, 0, x1, 0, y2, 0, x2, 0);
    TDrawing &drawing = space.UserShapeDrawing->Drawing();
    const int before = drawing.ObjectCount();
    TEscherDwgCache &cache = drawing.Cache();
    const IFormatsWorkbook *saved = cache.Workbook;
    cache.Workbook = &FFile;
    try {
        AddObject(*object, drawing, nullptr, FSheetIndex - 1);
    } catch (const Exception &) {
    }
    cache.Workbook = saved;
    // Entry N of the list is object N of the drawing: a shape the drawing did not take has none.
    if (drawing.ObjectCount() > before)
        space.UserShapes.push_back(shape);
}

IObjectProperties TXlsxDrawingLoader::ReadUserShapeCorners(bool absolute, TChartUserShape &shape) {
    shape.AbsoluteSize = absolute;
    IObjectProperties object;
    FReader.ReadChildren([&] {
        const std::u16string name = FReader.QualifiedName();
        if (name == u"from" || (name == u"to" && !absolute)) {
            double &x = name == u"from" ? shape.X1 : shape.X2;
            double &y = name == u"from" ? shape.Y1 : shape.Y2;
            FReader.ReadChildren([&] {
                const std::u16string corner = FReader.QualifiedName();
                if (corner == u"x")
                    x = FReader.ReadElementDouble();
                else if (corner == u"y")
                    y = FReader.ReadElementDouble();
                else
                    FReader.SkipElement();
            });
        } else if (name == u"ext" && absolute) {
            shape.Cx = FReader.GetAttrCoordinate(u"cx", {}).Emu;
            shape.Cy = FReader.GetAttrCoordinate(u"cy", {}).Emu;
            FReader.FinishElement();
        } else {
            IObjectProperties read = NewObject();
            if (ReadObjectElement(*read))
                object = std::move(read);
            else
                FReader.SkipElement();
        }
    });
    return object;
}

} // namespace sheet
