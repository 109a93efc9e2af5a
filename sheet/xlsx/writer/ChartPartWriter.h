// The content of a chart part: "c:chartSpace" with every element in the schema's order, values
// the model holds as not set left out, and the caches of data references (strCache, numCache,
// multiLvlStrCache) recomputed from the current cells, so that a saved chart shows the saved data.
#pragma once

#include <functional>

#include "sheet/workbook/drawing/XlsxDrawingWriter.h"
#include "sheet/xlsx/writer/ChartRecords.h"

namespace sheet {

class TExcelFile;
class TPageSetup;

class TXlsxChartPartWriter : public IXlsxChartPartWriter {
public:
    // Writes the chart's page setup into the open "printSettings" element (the worksheet writer's
    // chart page settings); may be empty.
    using TPageSettingsWriter = std::function<void(TOpenXmlWriter &writer, const TPageSetup &setup)>;

    TXlsxChartPartWriter(TExcelFile &file, TPageSettingsWriter pageSettings);

    // Called by the drawing writer's WriteChartParts for each chart it collected, with the chart
    // part open; n is the chart's running number, also the relationship number of its user-shapes
    // part. Charts that are not chart-space records write an empty chart space.
    void WriteChartSpace(TXlsxDrawingWriter &drawing, const TXlsxChartSpace &chart, int n) override;

private:
    class TContext;
    TExcelFile &FFile;
    TPageSettingsWriter FPageSettings;
};

} // namespace sheet
