// The chart reader over any bytes given as the chart part of a sheet's drawing frame, then the
// chart object over what was read, the cells edited and the sheet copied, and the workbook saved.
#include "fuzz/LoaderPackage.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/SheetList.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/xlsx/loader/XlsxDrawingLoader.h"
#include "sheet/xlsx/writer/XlsxChart.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    try {
        TFuzzLoaderPackage package(
            {{"xl/_rels/workbook.xml.rels", FuzzRels({{"worksheet", "worksheets/sheet1.xml"}})},
             {"xl/worksheets/sheet1.xml", "<worksheet xmlns=\"" + FuzzMainNs + "\"/>"},
             {"xl/worksheets/_rels/sheet1.xml.rels", FuzzRels({{"drawing", "../drawings/drawing1.xml"}})},
             {"xl/drawings/drawing1.xml", FuzzChartFrameDrawing},
             {"xl/drawings/_rels/drawing1.xml.rels", FuzzRels({{"chart", "../charts/chart1.xml"}})},
             {"xl/charts/chart1.xml", bytes}});
        TSheet &sheet = package.File.Workbook().Sheets().Item(0);
        package.Reader->SelectPart(u"/xl/worksheets/sheet1.xml", package.Reader->Namespaces().MainNamespace());
        TXlsxDrawingLoader(*package.Reader, package.File, 1).ReadSheetDrawing(u"rId1", sheet);
        package.File.SetActiveSheet(1);
        for (int i = 1; i <= package.File.ObjectCount(); ++i) {
            const IXlsxChart chart = std::dynamic_pointer_cast<TXlsxChart>(package.File.GetChart(i));
            if (!chart)
                continue;
            for (int s = 1; s <= chart->SeriesCount(); ++s)
                chart->GetSeries(s, true, true, false);
            chart->ChartOptions();
            chart->Axes();
            chart->Title();
        }
        // The references follow rows inserted, a column deleted and a sheet copy.
        package.File.InsertCopiesOfRange(TXlsCellRange::Create(2, 1, 3, 1), 2, 1, 1, 2);
        package.File.RemoveRangeShifting(1, 1, TXlsCellRange::Create(1, 2, 1, 2), 3);
        package.File.InsertSheetCopies(1, 2, 1, nullptr);
        TMemoryStream saved;
        package.File.WriteWorkbookStream(saved, ffXlsx, nullptr, u'\t');
    } catch (const Exception &) {
    }
    return 0;
}
