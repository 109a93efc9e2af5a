// A whole chart substream, BOF to EOF, as a chart sheet or a chart embedded in a worksheet's
// drawing carries it: the sheet-level records before the chart and after its series data kept as
// read, the chart definition and the series data in between.
#pragma once

#include "sheet/workbook/charts/ChartDef.h"
#include "sheet/workbook/charts/SeriesData.h"

namespace sheet {

struct TBiffRecordRead;

// A chart's records as a file gave them (an embedded chart's substream from its BOF, or a chart
// sheet's records from its CHART record) with the series data after the CHART block completed as
// a loaded substream writes it: DIMENSIONS and the three kinds, each cell with XF 0, right after
// the block. Records of a substream nested in it stay as they are; without a CHART block nothing
// changes. Adapter error 4 naming a series record too short for its kind, the records unchanged.
void CompleteSeriesData(std::vector<TBiffRecordRead> &records);

class TChartSubstream : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TChartSubstream"; }

    // Reads from the chart's BOF (the source's next record) to its EOF; adapter error 4 or 68
    // naming the record when the substream is damaged. The series data is completed to its three
    // kinds.
    void Load(IChartRecordSource &source, const TChartFormulaContext &context);
    void WriteRecords(IDataStream &stream, TSaveData *saveData);
    std::int64_t StoredSize() const;

    TChartDef &Chart() { return FChart; }
    const TChartDef &Chart() const { return FChart; }
    TSeriesData &SeriesData() { return FSeriesData; }
    const TSeriesData &SeriesData() const { return FSeriesData; }
    const TMiscRecordList &Trailing() const { return FTrailing; }

private:
    TMiscRecordList FLeading;  // BOF and what comes before CHART
    TChartDef FChart;
    TSeriesData FSeriesData;
    TMiscRecordList FTrailing; // after the series data, EOF last
};

} // namespace sheet
