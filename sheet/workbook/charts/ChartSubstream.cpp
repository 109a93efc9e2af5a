/*
 * Splits a chart substream into leading records, chart definition, series data and trailing
 * records, and writes the four back in that order. CompleteSeriesData does the series part on a
 * plain record list instead. Both collect DIMENSIONS and each SIINDEX with the cell records right
 * behind it in a TSeriesData, then let EnsureIndexRecords complete it. Both also count BOF and
 * EOF, so that the records of nested substreams are not mistaken for the chart's own.
 */
#include "sheet/workbook/charts/ChartSubstream.h"

#include "sheet/model/core/StrUtils.h"
#include "sheet/biff/ExcelString.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/workbook/records/MemOle2.h"
#include "sheet/workbook/shapes/MsObj.h"

namespace sheet {

namespace {

constexpr int BofId = 0x0809, EofId = 0x000A;
constexpr int ChartSubstreamKind = 0x0020;

} // namespace

void CompleteSeriesData(std::vector<TBiffRecordRead> &records) {
    // The chart's own BOF is stepped over, not counted; otherwise CHART would seem to lie in a
    // nested substream.
    std::size_t at = !records.empty() && records.front().Id == BofId ? 1 : 0;
    int nested = 0;
    while (at < records.size() && (nested > 0 || records[at].Id != ChartRecordId)) {
        if (records[at].Id == BofId)
            ++nested;
        else if (records[at].Id == EofId && nested-- == 0)
            return;
        ++at;
    }
    if (at == records.size())
        return;
    // The block hangs under CHART: from its BEGIN to the END that closes it.
    int depth = 0;
    // CHART must be followed by BEGIN. For BEGIN, BEGIN, END, END the depth runs 1, 2, 1, 0 and
    // the search stops on the last END.
    std::size_t blockEnd = at + 1;
    for (; blockEnd < records.size(); ++blockEnd) {
        const int id = records[blockEnd].Id;
        if (id == ChartBeginId)
            ++depth;
        else if (id == ChartEndId && --depth <= 0)
            break;
        else if (depth == 0)
            return; // no block: not a chart this writer completes
    }
    if (blockEnd == records.size())
        return;
    ++blockEnd;
    TSeriesData data;
    std::vector<TBiffRecordRead> kept;
    nested = 0;
    for (std::size_t i = blockEnd; i < records.size(); ++i) {
        const TBiffRecordRead &r = records[i];
        if (nested == 0 && r.Id == DimensionsRecordId) {
            data.SetDimensionsFromRecord(r.Body);
            continue;
        }
        if (nested == 0 && r.Id == SIIndexRecordId) {
            auto index = std::make_unique<TChartSIIndexRecord>(r.Body);
            // Cell records belong to an index only while they follow it directly; elsewhere they
            // are kept like other records.
            while (i + 1 < records.size() && IsChartCellRecordId(records[i + 1].Id))
                index->AddCellRecord(records[i + 1].Id, records[i + 1].Body), ++i;
            data.AddIndexRecord(std::move(index));
            continue;
        }
        if (r.Id == BofId)
            ++nested;
        else if (r.Id == EofId)
            --nested;
        kept.push_back(r); // copied: a damaged record further on leaves the records as they were
    }
    data.EnsureIndexRecords();
    MemOle2 out;
    data.WriteRecords(out, nullptr);
    // The list is cut only after the series data has been read and written to memory, because an
    // error in a damaged record must leave it unchanged.
    records.resize(blockEnd);
    for (TRawChartRecord &r : SplitChartRecords(out.GetBytes())) {
        TBiffRecordRead read;
        read.Id = r.Id;
        read.Body = std::move(r.Data);
        records.push_back(std::move(read));
    }
    // Other records end up behind the series data, even those that stood before or between its
    // records.
    for (TBiffRecordRead &r : kept)
        records.push_back(std::move(r));
}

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
        // Only the first CHART outside nested substreams is parsed.
        if (nested == 0 && id == ChartRecordId && !chartRead) {
            FChart.LoadChartBlock(source, context);
            chartRead = true;
            continue;
        }
        // A DIMENSIONS that comes before CHART is not series data; it stays among the leading
        // records.
        if (nested == 0 && chartRead && id == DimensionsRecordId) {
            FSeriesData.SetDimensionsFromRecord(source.ReadRecord());
            continue;
        }
        if (nested == 0 && chartRead && id == SIIndexRecordId) {
            auto index = std::make_unique<TChartSIIndexRecord>(source.ReadRecord());
            while (!source.AtEnd() && IsChartCellRecordId(source.NextRecordId())) {
                // The id is fetched in its own statement: ReadRecord moves the source on, and C++
                // does not fix the order in which arguments are evaluated.
                const int cellId = source.NextRecordId();
                index->AddCellRecord(cellId, source.ReadRecord());
            }
            FSeriesData.AddIndexRecord(std::move(index));
            continue;
        }
        TMiscRecordList &list = chartRead ? FTrailing : FLeading;
        list.AddRecord(std::make_unique<TxBaseRecord>(id, source.ReadRecord()));
        // The record is stored before this test, so the closing EOF is in the list when the loop
        // ends. An EOF with nested at 1 only lowers the count.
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

// Must add up the same four parts that WriteRecords writes.
std::int64_t TChartSubstream::StoredSize() const {
    return FLeading.FullSize() + FChart.RecordsSize() + FSeriesData.StoredSize() + FTrailing.FullSize();
}

} // namespace sheet
