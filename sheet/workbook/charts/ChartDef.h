// One chart as records: the CHART record and its block as a tree, with the cache of its AI and
// SERIES records. It is read from the records of a chart substream, written back as read, and
// changed only where series are added or deleted and legends removed.
#pragma once

#include <memory>
#include <vector>

#include "sheet/model/charts/ChartAxes.h"
#include "sheet/model/charts/ChartElements.h"
#include "sheet/workbook/charts/ChartReferences.h"

namespace sheet {

// The records of a chart substream in file order, read one at a time.
class IChartRecordSource {
public:
    virtual ~IChartRecordSource() = default;
    virtual bool AtEnd() const = 0;
    virtual int NextRecordId() const = 0;
    // The next record's data; the source moves on.
    virtual TBytes ReadRecord() = 0;
};

struct TRawChartRecord {
    int Id;
    TBytes Data;
};

class TChartRecordVector : public IChartRecordSource {
public:
    explicit TChartRecordVector(std::vector<TRawChartRecord> records) : FRecords(std::move(records)) {}
    bool AtEnd() const override { return FNext >= FRecords.size(); }
    int NextRecordId() const override { return AtEnd() ? -1 : FRecords[FNext].Id; }
    TBytes ReadRecord() override { return std::move(FRecords.at(FNext++).Data); }

private:
    std::vector<TRawChartRecord> FRecords;
    std::size_t FNext = 0;
};

// The records of a byte run; adapter error 4 when a header runs past the end or announces more
// than a record may hold.
std::vector<TRawChartRecord> SplitChartRecords(std::span<const std::uint8_t> bytes);

// Blocks nest no deeper than this.
constexpr int MaxChartBlockDepth = 64;

class TChartDef : public TZoduVerObject {
public:
    TChartDef();
    ~TChartDef() override;
    std::u16string ClassName() const override { return u"TChartDef"; }

    // Reads from the CHART record (the source's next record) to the END that closes its block:
    // adapter error 68 for a BEGIN after a record that cannot own a block, 4 for an END without a
    // BEGIN, a chart that ends before its block does or nests too deep, or a damaged record; 20
    // for a GELFRAME property table that does not complete within its block.
    void LoadChartBlock(IChartRecordSource &source, const TChartFormulaContext &context);
    void WriteRecords(IDataStream &stream, TSaveData *saveData) const;
    std::int64_t RecordsSize() const;
    std::unique_ptr<TChartDef> Clone(const TSheetInfo *sheetInfo) const;

    TChartChartRecord *ChartRecord() const { return FChartRecord; }
    TChartRecordList &Records() const { return *FRecords; }
    TChartCache &Cache() const { return *FCache; }

    // After the last SERIES of the CHART block, or right after its BEGIN.
    void InsertSeries(std::unique_ptr<TChartSeriesRecord> series);
    // Deletes series n (0-based, counted over the SERIES records of the CHART block) with its
    // error-bar and trendline series: later data-format series indexes, parent series numbers and
    // object links go down by the number deleted before them, texts linked to a deleted series go.
    // The deleted places in ascending order.
    std::vector<int> DeleteSeries(int n);
    // Deletes the legend of every chart group, with the future-record block ends it leaves open.
    void RemoveLegends();

    // The chart groups: every CHARTFORMAT of every AXISPARENT, in order.
    std::vector<TChartChartFormatRecord *> ChartFormats() const;
    std::vector<TChartAxisParentRecord *> AxisParents() const;
    // One axis pair per AXISPARENT.
    std::vector<IChartAxis> GetAxes(const TChartFormulaContext &context) const;
    // The wall or floor of a 3-D chart that the primary axis group's axis of a kind formats: the
    // walls on the category axis (0), the floor on the value axis (1), the side wall on the series
    // axis (2). Nil when the axis formats none.
    std::unique_ptr<TChartWallOptions> GetWall(int axisKind, const IFormatsWorkbook *workbook) const;

private:
    std::unique_ptr<TChartCache> FCache;
    std::unique_ptr<TChartRecordList> FRecords;
    TChartChartRecord *FChartRecord = nullptr;
};

} // namespace sheet
