// The copy of its series data that a chart substream carries after the chart records: DIMENSIONS,
// then SIINDEX records, each followed by the cells (NUMBER, LABEL, BOOLERR, BLANK) of one kind of
// data, a cell's row being the point and its column the series. Nothing is computed from it; it is
// kept so that the file written back is complete.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "sheet/model/values/CellAddress.h"
#include "sheet/model/values/CellValue.h"
#include "sheet/workbook/records/BaseRecord.h"

namespace sheet {

constexpr int SIIndexRecordId = 0x1065;

enum TSeriesDataKind : int { sdkValues = 1, sdkCategories = 2, sdkBubbles = 3 };

// BLANK, NUMBER, LABEL and BOOLERR: the cells of series data.
bool IsChartCellRecordId(int id);

// The cells of one kind of series data by point, then series.
class TChartCellList {
public:
    // Rows up to row are created; a cell at a taken column replaces it.
    void AddCell(int row, int col, std::unique_ptr<TxBaseRecord> cell);
    // Removes the column from every row; the later columns move one to the left.
    void DeleteColumn(int col);
    int RowCount() const { return static_cast<int>(FRows.size()); }
    const TxBaseRecord *Cell(int row, int col) const;
    // The value of a cell: numbers, texts, booleans and errors; empty for a blank or no cell.
    TCellValue Value(int row, int col) const;
    // Every cell, with XF 0 and its row and column, in row and column order.
    void Write(IDataStream &stream) const;
    std::int64_t FullSize() const;
    TChartCellList Copy() const;

private:
    std::vector<std::map<int, std::unique_ptr<TxBaseRecord>>> FRows;
};

class TChartSIIndexRecord : public TBaseRecord {
public:
    explicit TChartSIIndexRecord(int kind) : Kind(kind) {}
    // Adapter error 4 naming the record when it has fewer than 2 bytes.
    explicit TChartSIIndexRecord(const TBytes &data);
    std::u16string ClassName() const override { return u"TChartSIIndexRecord"; }

    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *sheetInfo) const override;
    std::unique_ptr<TBaseRecord> ShallowCopy() const override; // shares nothing: the cells are copied
    int RecordId() const override { return SIIndexRecordId; }
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    std::int64_t FullSize() const override { return Cells.FullSize() + 6; }
    std::int64_t BodySize() const override { return Cells.FullSize() + 2; }

    // Adds one cell record (BLANK, NUMBER, LABEL or BOOLERR body); adapter error 4 naming it when
    // the body is shorter than its kind.
    void AddCellRecord(int id, TBytes body);
    void DeleteColumn(int col) { Cells.DeleteColumn(col); }

    int Kind;
    TChartCellList Cells;
};

class TSeriesData : public TZoduVerObject {
public:
    TSeriesData() = default;
    explicit TSeriesData(const TXlsCellRange &dimensions) : Dimensions(dimensions) {}
    std::u16string ClassName() const override { return u"TSeriesData"; }

    void AddIndexRecord(std::unique_ptr<TChartSIIndexRecord> record) { FRecords.push_back(std::move(record)); }
    int Count() const { return static_cast<int>(FRecords.size()); }
    TChartSIIndexRecord &Item(int index) const { return *FRecords.at(index); }
    // The first record of a kind, nil without one.
    TChartSIIndexRecord *Find(int kind) const;
    std::unique_ptr<TSeriesData> Clone(const TSheetInfo *sheetInfo) const;
    void WriteRecords(IDataStream &stream, TSaveData *saveData) const;
    std::int64_t StoredSize() const;
    // Gives the cache the three kinds and dimensions when it lacks them.
    void EnsureIndexRecords();
    // Drops series n (1-based) from every record.
    void DeleteSeriesColumn(int series);
    // Reads DIMENSIONS: first row and row limit (32 bits), first column and column limit (16).
    void SetDimensionsFromRecord(const TBytes &data);

    TXlsCellRange Dimensions; // null until set

private:
    std::vector<std::unique_ptr<TChartSIIndexRecord>> FRecords;
};

} // namespace sheet
