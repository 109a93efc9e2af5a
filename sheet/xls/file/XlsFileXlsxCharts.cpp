// The charts a sheet keeps from its package, handed out over their XLSX chart records.
#include "sheet/model/core/CoreMessages.h"
#include "sheet/xls/file/XlsFile.h"
#include "sheet/xls/workbook/Sheet.h"
#include "sheet/xlsx/writer/ChartUserShapeDrawing.h"
#include "sheet/xlsx/writer/XlsxChart.h"

namespace sheet {

int TXlsFile::XlsxChartCount() {
    RequireActiveSheet();
    return static_cast<int>(ActiveModel().Xlsx.Charts.size());
}

std::shared_ptr<TXlsxChart> TXlsFile::GetXlsxChart(int chartIndex) {
    const int count = XlsxChartCount();
    if (count == 0)
        RaiseCoreError(6, {u"ChartIndex", chartIndex});
    if (chartIndex < 1 || chartIndex > count)
        RaiseCoreError(5, {u"ChartIndex", chartIndex, 1, count});
    TSheet &sheet = ActiveModel();
    auto space = std::dynamic_pointer_cast<TXlsxChartSpaceRecord>(sheet.Xlsx.Charts[chartIndex - 1].Chart);
    if (!space)
        RaiseCoreError(0);
    const TGuid guid = sheet.Guid;
    auto chart = std::make_shared<TXlsxChart>(space, ChartContext(guid), [this, guid] { return SheetIndexOfGuid(guid); },
                                              [this] { Changed(); });
    // The chart's embedded objects live in its own drawing, made with the first one.
    chart->SetChartObjects({[space](bool create) -> TDrawing * {
                                if (!space->UserShapeDrawing && create)
                                    space->UserShapeDrawing = std::make_shared<TChartUserShapeDrawing>();
                                return space->UserShapeDrawing ? &space->UserShapeDrawing->Drawing() : nullptr;
                            },
                            [this] { Changed(); }, StorablePicture, this});
    return chart;
}

} // namespace sheet
