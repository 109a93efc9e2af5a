#include "sheet/xlsx/writer/XlsxSheetCharts.h"

#include <algorithm>

#include "sheet/model/core/Exceptions.h"
#include "sheet/xls/charts/XlsChart.h"
#include "sheet/xls/drawing/BlipStore.h"
#include "sheet/xls/file/XlsFile.h"
#include "sheet/xls/shapes/MsObj.h"
#include "sheet/xls/shapes/OptRecord.h"
#include "sheet/xls/shapes/SheetDrawing.h"
#include "sheet/xls/workbook/Sheet.h"
#include "sheet/xlsx/images/ImageData.h"
#include "sheet/xlsx/writer/ChartUserShapeDrawing.h"
#include "sheet/xlsx/writer/XlsChartExport.h"
#include "sheet/xlsx/writer/XlsxSheetPictures.h"

namespace sheet {

namespace {

constexpr int NameOption = 0x0380, DescriptionOption = 0x0381, GroupFlagsOption = 0x03BF, BlipOption = 0x0104;
constexpr int ChartShapeType = 201;

// The top-level objects of the binary drawing that hold a chart.
std::vector<int> XlsChartObjects(const TSheet &sheet) {
    std::vector<int> objects;
    const TDrawing *drawing = sheet.Drawing();
    for (int i = 0; drawing && i < drawing->ObjectCount(); ++i) {
        const TEscherOPTRecord *opt = drawing->OPTOfObject(i);
        const TMsObj *owner = opt ? opt->OwnerObject() : nullptr;
        if (owner && owner->ObjType() == otChart)
            objects.push_back(i);
    }
    return objects;
}

TXlsxDrawingObjectPtr ChartFrame(const TClientAnchor &anchor, std::shared_ptr<TXlsxChartSpace> chart) {
    auto frame = std::make_shared<TXlsxDrawingObject>();
    frame->ObjectType = otChart;
    frame->Anchor = anchor;
    frame->ShapeType = ChartShapeType;
    frame->Chart = std::move(chart);
    return frame;
}

// Each user shape takes its object, as the chart's drawing holds it now.
void TakeUserShapeObjects(TXlsxChartSpace &chart, TXlsFile &file) {
    auto *space = dynamic_cast<TXlsxChartSpaceRecord *>(&chart);
    if (!space || !space->UserShapeDrawing)
        return;
    const TDrawing &drawing = space->UserShapeDrawing->Drawing();
    for (std::size_t i = 0; i < space->UserShapes.size(); ++i) {
        const int index = static_cast<int>(i);
        space->UserShapes[i].Object =
            index < drawing.ObjectCount() ? ChartDrawingObject(drawing, index, file) : nullptr;
    }
}

// A web extension goes back with the picture shown in its place, which a frame cannot do without.
bool IsWritableWebExtension(const TXlsxSheetChart &frame) {
    return frame.WebExtension && !frame.Anchor.IsNull() && DetectImageType(frame.Preview) != xitUnknown;
}

// The frame of a web extension: a picture object that carries the extension's part tree.
TXlsxDrawingObjectPtr WebExtensionObject(const TXlsxSheetChart &frame) {
    auto object = std::make_shared<TXlsxDrawingObject>();
    object->ObjectType = otPicture;
    object->Anchor = frame.Anchor;
    object->Extension = std::make_shared<TXlsxObjectExtension>(u"", etWebExtension);
    object->WebExtensionParts = frame.WebExtension.get();
    object->Macro = frame.Macro;
    object->Published = frame.Published;
    object->Locked = frame.Locked;
    object->Printed = frame.Printed;
    object->Title = frame.Title;
    object->LockAspectRatio = frame.LockAspectRatio;
    if (!frame.Name.empty())
        object->Options->SetString(NameOption, frame.Name);
    if (!frame.Description.empty())
        object->Options->SetString(DescriptionOption, frame.Description);
    if (frame.Hidden)
        object->Options->SetLong(GroupFlagsOption, 0x20002, 0);
    object->PictureBytes = frame.Preview;
    object->PictureKind = DetectImageType(frame.Preview);
    object->Options->SetLong(BlipOption, 1, 0);
    return object;
}

// The frame of a chart kept from a package, with its names and locks.
TXlsxDrawingObjectPtr KeptChartFrame(const TXlsxSheetChart &chart, TXlsFile &file) {
    TakeUserShapeObjects(*chart.Chart, file);
    TXlsxDrawingObjectPtr frame = ChartFrame(chart.Anchor, chart.Chart);
    frame->ShapeId = chart.ShapeId;
    frame->Macro = chart.Macro;
    frame->Published = chart.Published;
    frame->Locked = chart.Locked;
    frame->Printed = chart.Printed;
    frame->Title = chart.Title;
    frame->LockAspectRatio = chart.LockAspectRatio;
    if (!chart.Name.empty())
        frame->Options->SetString(NameOption, chart.Name);
    if (!chart.Description.empty())
        frame->Options->SetString(DescriptionOption, chart.Description);
    if (chart.Hidden)
        frame->Options->SetLong(GroupFlagsOption, 0x20002, 0);
    return frame;
}

} // namespace

bool SheetHasCharts(const TSheet &sheet) {
    return std::any_of(sheet.Xlsx.Charts.begin(), sheet.Xlsx.Charts.end(),
                       [](const TXlsxSheetChart &chart) { return chart.Chart && !chart.Anchor.IsNull(); }) ||
           std::any_of(sheet.Xlsx.WebExtensions.begin(), sheet.Xlsx.WebExtensions.end(), IsWritableWebExtension) ||
           !XlsChartObjects(sheet).empty();
}

void AppendSheetCharts(const TSheet &sheet, TXlsFile &file, TXlsxDrawingSheet &drawing) {
    std::int64_t nextId = 1;
    for (const TXlsxDrawingObjectPtr &object : drawing.Objects)
        nextId = std::max(nextId, object->ShapeId + 1);
    // Ids of the file may meet those the pictures were given: every frame gets a fresh one.
    auto add = [&](TXlsxDrawingObjectPtr frame) {
        frame->ShapeId = nextId++;
        drawing.Objects.push_back(std::move(frame));
    };
    for (const TXlsxSheetChart &chart : sheet.Xlsx.Charts) {
        if (!chart.Chart || chart.Anchor.IsNull())
            continue;
        add(KeptChartFrame(chart, file));
    }
    for (const TXlsxSheetChart &frame : sheet.Xlsx.WebExtensions)
        if (IsWritableWebExtension(frame))
            add(WebExtensionObject(frame));
    const TDrawing *sheetDrawing = sheet.Drawing();
    for (int object : XlsChartObjects(sheet)) {
        const TClientAnchor anchor = sheetDrawing->GetObjectAnchor(object, u"");
        if (anchor.IsNull())
            continue;
        // A chart whose records cannot be read is left out; the rest of the sheet is saved.
        std::shared_ptr<TXlsxChartSpaceRecord> space;
        try {
            if (IExcelChart chart = file.GetChart(object + 1))
                space = XlsxChartOfXlsChart(*chart, file, file.ActiveSheet());
        } catch (const Exception &) {
            space.reset();
        }
        if (!space)
            continue;
        TXlsxDrawingObjectPtr frame = ChartFrame(anchor.ToOneBased(), std::move(space));
        const std::u16string name = sheetDrawing->ObjectName(object);
        if (!name.empty())
            frame->Options->SetString(NameOption, name);
        add(std::move(frame));
    }
}

TXlsxDrawingObjectPtr ChartSheetObject(const TSheet &sheet, TXlsFile &file) {
    for (const TXlsxSheetChart &chart : sheet.Xlsx.Charts)
        if (chart.Chart && !chart.Anchor.IsNull()) {
            TXlsxDrawingObjectPtr frame = KeptChartFrame(chart, file);
            frame->ShapeId = std::max<std::int64_t>(frame->ShapeId, 1);
            return frame;
        }
    if (sheet.ChartSheetRecords().empty())
        return nullptr;
    // The chart of a binary chart sheet fills the sheet from its corner.
    std::shared_ptr<TXlsxChartSpaceRecord> space;
    try {
        if (IExcelChart chart = file.GetChart(0))
            space = XlsxChartOfXlsChart(*chart, file, file.ActiveSheet());
    } catch (const Exception &) {
        space.reset();
    }
    if (!space)
        return nullptr;
    TClientAnchor anchor = TClientAnchor::Create(atDontMoveDontResize, 1, 0, 1, 0, 1, 0, 1, 0);
    anchor.CellAnchorType = caAbsolute;
    TXlsxDrawingObjectPtr frame = ChartFrame(anchor, std::move(space));
    frame->ShapeId = 1;
    return frame;
}

} // namespace sheet
