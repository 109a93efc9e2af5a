#include "sheet/workbook/charts/ChartSubstream.h"

#include "sheet/model/core/StrUtils.h"
#include "sheet/biff/ExcelString.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

constexpr int BofId = 0x0809, EofId = 0x000A;
constexpr int ChartSubstreamKind = 0x0020;

} // namespace

void TChartSubstream::Load(IChartRecordSource &source, const TChartFormulaContext &context) {
    if (source.NextRecordId() != BofId)
        RaiseInvalidFile(u"a chart substream that does not start with BOF");
    TBytes bof = source.ReadRecord();
    CheckBodyHolds(bof, 0, 4, u"BOF");
    if (ReadUInt16LE(bof, 2) != ChartSubstreamKind)
        RaiseInvalidFile(u"BOF of substream kind " + IntToString(ReadUInt16LE(bof, 2)) + u" where a chart begins");
    FLeading.AddRecord(std::make_unique<TxBaseRecord>(BofId, std::move(bof)));
    bool chartRead = false;
    int nested = 0; // substreams of objects inside the chart, kept as read
    for (;;) {
        if (source.AtEnd())
            RaiseInvalidFile(u"a chart substream without EOF");
        const int id = source.NextRecordId();
        if (nested == 0 && id == ChartRecordId && !chartRead) {
            FChart.LoadChartBlock(source, context);
            chartRead = true;
            continue;
        }
        if (nested == 0 && chartRead && id == DimensionsRecordId) {
            FSeriesData.SetDimensionsFromRecord(source.ReadRecord());
            continue;
        }
        if (nested == 0 && chartRead && id == SIIndexRecordId) {
            auto index = std::make_unique<TChartSIIndexRecord>(source.ReadRecord());
            while (!source.AtEnd() && IsChartCellRecordId(source.NextRecordId())) {
                const int cellId = source.NextRecordId();
                index->AddCellRecord(cellId, source.ReadRecord());
            }
            FSeriesData.AddIndexRecord(std::move(index));
            continue;
        }
        TMiscRecordList &list = chartRead ? FTrailing : FLeading;
        list.AddRecord(std::make_unique<TxBaseRecord>(id, source.ReadRecord()));
        if (id == BofId)
            ++nested;
        else if (id == EofId && nested-- == 0)
            break;
    }
    FSeriesData.EnsureIndexRecords();
}

void TChartSubstream::WriteRecords(IDataStream &stream, TSaveData *saveData) {
    FLeading.WriteBiff(stream, saveData, 0);
    FChart.WriteRecords(stream, saveData);
    FSeriesData.WriteRecords(stream, saveData);
    FTrailing.WriteBiff(stream, saveData, 0);
}

std::int64_t TChartSubstream::StoredSize() const {
    return FLeading.FullSize() + FChart.RecordsSize() + FSeriesData.StoredSize() + FTrailing.FullSize();
}

} // namespace sheet
