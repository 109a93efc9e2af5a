#include "sheet/xlsx/writer/XlsxSheetCharts.h"

#include <algorithm>

#include "sheet/xls/shapes/MsObj.h"
#include "sheet/xls/workbook/Sheet.h"

namespace sheet {

namespace {

constexpr int NameOption = 0x0380, DescriptionOption = 0x0381, GroupFlagsOption = 0x03BF;
constexpr int ChartShapeType = 201;

} // namespace

bool SheetHasCharts(const TSheet &sheet) {
    return std::any_of(sheet.Xlsx.Charts.begin(), sheet.Xlsx.Charts.end(),
                       [](const TXlsxSheetChart &chart) { return chart.Chart && !chart.Anchor.IsNull(); });
}

void AppendSheetCharts(const TSheet &sheet, TXlsxDrawingSheet &drawing) {
    std::int64_t nextId = 1;
    for (const TXlsxDrawingObjectPtr &object : drawing.Objects)
        nextId = std::max(nextId, object->ShapeId + 1);
    for (const TXlsxSheetChart &chart : sheet.Xlsx.Charts) {
        if (!chart.Chart || chart.Anchor.IsNull())
            continue;
        auto frame = std::make_shared<TXlsxDrawingObject>();
        frame->ObjectType = otChart;
        frame->Anchor = chart.Anchor;
        // Ids of the file may meet those the pictures were given: every frame gets a fresh one.
        frame->ShapeId = nextId++;
        frame->ShapeType = ChartShapeType;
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
        frame->Chart = chart.Chart;
        drawing.Objects.push_back(std::move(frame));
    }
}

} // namespace sheet
