/*
 * Builds the drawing objects that stand for a sheet's charts and web extensions. A chart kept from
 * a package is reused through its shared chart space, after its user shapes have been matched
 * again to the objects of their drawing; a binary chart is converted from the records of the
 * file's active sheet, so the sheet being written must be the active one. SheetHasCharts only
 * looks for such content and converts nothing, so a chart it counts can still yield nil when its
 * object is built. AppendWebExtensions belongs after the other objects are in the list, since it
 * numbers its frames from their ids.
 */
#include "sheet/xlsx/writer/XlsxSheetCharts.h"

#include <algorithm>

#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/charts/XlsChart.h"
#include "sheet/workbook/escher/BlipStore.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/workbook/shapes/MsObj.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/ShapeRecords.h"
#include "sheet/workbook/shapes/SheetChartProps.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/model/images/ImageData.h"
#include "sheet/xlsx/writer/ChartUserShapeDrawing.h"
#include "sheet/xlsx/writer/XlsChartExport.h"
#include "sheet/xlsx/writer/XlsxSheetPictures.h"

namespace sheet {

namespace {

constexpr int NameOption = 0x0380, DescriptionOption = 0x0381, GroupFlagsOption = 0x03BF, BlipOption = 0x0104;
constexpr int ChartShapeType = 201;

// The chart definition of the shape's client data, nil for other shapes.
const TEmbeddedChart *ChartOf(const TEscherSpContainerRecord *shape) {
    // Each link of the chain may be missing. A result other than nil therefore proves that the
    // shape has client data with an object record, which KeptChartFrame dereferences unchecked.
    const TEscherClientDataRecord *atom = shape ? shape->ClientData() : nullptr;
    const TMsObj *obj = atom ? atom->MsObj() : nullptr;
    return obj && obj->ObjType() == otChart ? obj->Chart.get() : nullptr;
}

// The frame shares the chart space instead of copying it. Shape id, name and locks are left to the
// caller.
TXlsxDrawingObjectPtr ChartFrame(const TClientAnchor &anchor, std::shared_ptr<TXlsxChartSpace> chart) {
    auto frame = std::make_shared<TXlsxDrawingObject>();
    frame->ObjectType = otChart;
    frame->Anchor = anchor;
    frame->ShapeType = ChartShapeType;
    frame->Chart = std::move(chart);
    return frame;
}

// Each user shape takes its object, as the chart's drawing holds it now.
void TakeUserShapeObjects(TXlsxChartSpace &chart, TExcelFile &file) {
    // A chart space of another type, or one without a user shape drawing, is left untouched.
    auto *space = dynamic_cast<TXlsxChartSpaceRecord *>(&chart);
    if (!space || !space->UserShapeDrawing)
        return;
    const TDrawing &drawing = space->UserShapeDrawing->Drawing();
    // Shapes and objects are paired by position. With three user shapes and two drawing objects,
    // the third shape gets nil, which also clears an object set earlier.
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
    // A plain pointer without ownership: the sheet's web extension must outlive the object.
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

// The chart records of the active sheet's binary chart (object index, 0 for a chart sheet's own).
// A chart whose records cannot be read is left out; the rest of the sheet is saved.
std::shared_ptr<TXlsxChartSpaceRecord> BinaryChartSpace(TExcelFile &file, int objectIndex) {
    try {
        // A chart that is not a TXlsChart makes the cast yield nil and ends in the same nil result
        // as one that raises an error.
        if (IExcelChart chart = std::dynamic_pointer_cast<TXlsChart>(file.GetChart(objectIndex)))
            return XlsxChartOfXlsChart(*chart, file, file.ActiveSheet());
    } catch (const Exception &) {
    }
    return nullptr;
}

// The frame of a chart read from a package, with the names and locks of its shape.
TXlsxDrawingObjectPtr KeptChartFrame(const TEscherSpContainerRecord &shape, const TEmbeddedChart &chart,
                                     const TClientAnchor &anchor, TExcelFile &file) {
    // This changes the kept chart space itself, not a copy, so the model holds the refreshed
    // objects afterwards.
    TakeUserShapeObjects(*chart.XlsxSpace, file);
    TXlsxDrawingObjectPtr frame = ChartFrame(anchor, chart.XlsxSpace);
    const TMsObj &obj = *shape.ClientData()->MsObj();
    frame->Macro = ControlFormulaText(&file, file.ActiveSheet(), obj.GetMacroTokens());
    frame->Published = obj.IsPublished();
    frame->Locked = obj.IsLocked();
    frame->Printed = obj.IsPrinted();
    // Without both records the frame goes out with macro and flags only; id, title and names need
    // them.
    if (!shape.Sp || !shape.Opt)
        return frame;
    const TEscherOPTRecord &opt = *shape.Opt;
    frame->ShapeId = shape.Sp->GetShapeId();
    frame->Title = opt.Title;
    frame->LockAspectRatio = opt.LockAspectRatio();
    if (const std::u16string name = opt.ShapeName(); !name.empty())
        frame->Options->SetString(NameOption, name);
    if (const std::u16string description = opt.GetString(DescriptionOption); !description.empty())
        frame->Options->SetString(DescriptionOption, description);
    if (!opt.IsVisible())
        frame->Options->SetLong(GroupFlagsOption, 0x20002, 0);
    return frame;
}

} // namespace

bool SheetHasCharts(const TSheet &sheet) {
    if (std::any_of(sheet.Xlsx.WebExtensions.begin(), sheet.Xlsx.WebExtensions.end(), IsWritableWebExtension))
        return true;
    const TDrawing *drawing = sheet.Drawing();
    // Only top-level shapes are looked at. A container of another type casts to nil and counts as
    // no chart, and its members are not searched.
    for (int i = 0; drawing && i < drawing->ObjectCount(); ++i)
        if (ChartOf(dynamic_cast<const TEscherSpContainerRecord *>(drawing->TopContainer(i))))
            return true;
    return false;
}

TXlsxDrawingObjectPtr SheetChartObject(const TDrawing &drawing, int index, TExcelFile &file) {
    const auto *shape = dynamic_cast<const TEscherSpContainerRecord *>(drawing.TopContainer(index));
    const TEmbeddedChart *chart = ChartOf(shape);
    // A null anchor stands for two cases, no chart at this index and a chart without a position,
    // so past the next check both shape and chart are set.
    const TClientAnchor anchor = chart ? drawing.GetObjectAnchor(index, u"") : TClientAnchor::Null();
    if (anchor.IsNull())
        return nullptr;
    if (chart->HasXlsxSpace())
        return KeptChartFrame(*shape, *chart, anchor.ToOneBased(), file);
    // Object numbers for the binary chart start at 1, as 0 means a chart sheet's own chart: index
    // 0 asks for chart 1.
    std::shared_ptr<TXlsxChartSpaceRecord> space = BinaryChartSpace(file, index + 1);
    if (!space)
        return nullptr;
    TXlsxDrawingObjectPtr frame = ChartFrame(anchor.ToOneBased(), std::move(space));
    if (shape->Sp)
        frame->ShapeId = shape->Sp->GetShapeId();
    const std::u16string name = drawing.ObjectName(index);
    if (!name.empty())
        frame->Options->SetString(NameOption, name);
    return frame;
}

// Only a kept chart can be a member: a binary one is looked up by object index, which is not known
// here. The frame gets a null anchor.
TXlsxDrawingObjectPtr ChartMemberObject(const TEscherSpContainerRecord &member, TExcelFile &file) {
    const TEmbeddedChart *chart = ChartOf(&member);
    if (!chart || !chart->HasXlsxSpace())
        return nullptr;
    return KeptChartFrame(member, *chart, TClientAnchor::Null(), file);
}

void AppendWebExtensions(const TSheet &sheet, TXlsxDrawingSheet &drawing) {
    // With ids 3 and 7 present the frames get 8 and 9; an empty list starts at 1. A frame that is
    // skipped uses up no id.
    std::int64_t nextId = 1;
    for (const TXlsxDrawingObjectPtr &object : drawing.Objects)
        nextId = std::max(nextId, object->ShapeId + 1);
    // Ids of the file may meet those the objects were given: every frame gets a fresh one.
    for (const TXlsxSheetChart &frame : sheet.Xlsx.WebExtensions)
        if (IsWritableWebExtension(frame)) {
            TXlsxDrawingObjectPtr object = WebExtensionObject(frame);
            object->ShapeId = nextId++;
            drawing.Objects.push_back(std::move(object));
        }
}

TXlsxDrawingObjectPtr ChartSheetObject(const TSheet &sheet, TExcelFile &file) {
    // Both the chart space and the properties are needed; if either is missing, the sheet's binary
    // records are tried instead.
    if (const TEmbeddedChart *kept = sheet.XlsxChart(); kept && kept->XlsxSpace && kept->Props) {
        const TSheetChartProps &props = *kept->Props;
        TakeUserShapeObjects(*kept->XlsxSpace, file);
        TXlsxDrawingObjectPtr frame = ChartFrame(props.Anchor, kept->XlsxSpace);
        // Ids below 1 are raised to 1: a stored 0 becomes 1, while 7 stays.
        frame->ShapeId = std::max<std::int64_t>(props.ShapeId, 1);
        frame->Macro = props.Macro;
        frame->Published = props.Published;
        frame->Locked = props.Locked;
        frame->Printed = props.Print;
        frame->Title = props.Title;
        frame->LockAspectRatio = props.LockAspectRatio;
        if (!props.Name.empty())
            frame->Options->SetString(NameOption, props.Name);
        if (!props.Description.empty())
            frame->Options->SetString(DescriptionOption, props.Description);
        if (props.Hidden)
            frame->Options->SetLong(GroupFlagsOption, 0x20002, 0);
        return frame;
    }
    // Without chart records there is nothing to convert, so the file is not asked for a chart.
    if (sheet.ChartSheetRecords().empty())
        return nullptr;
    // The chart of a binary chart sheet fills the sheet from its corner.
    std::shared_ptr<TXlsxChartSpaceRecord> space = BinaryChartSpace(file, 0);
    if (!space)
        return nullptr;
    // The four position and offset pairs are all 1 and 0, so both corners coincide and the anchor
    // spans no cells; the absolute type is set separately below.
    TClientAnchor anchor = TClientAnchor::Create(atDontMoveDontResize, 1, 0, 1, 0, 1, 0, 1, 0);
    anchor.CellAnchorType = caAbsolute;
    TXlsxDrawingObjectPtr frame = ChartFrame(anchor, std::move(space));
    frame->ShapeId = 1;
    return frame;
}

} // namespace sheet
