// A band: a rectangle of the template repeated once per record of a data table, the node of the
// band tree (master above, details in Children), with its parsed rows, its tagged images and
// hyperlinks, and the growth counters that the band run keeps while it inserts copies. Also the
// report's set of live bands and the reading-order comparer.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "sheet/model/values/CellAddress.h"
#include "sheet/model/values/HyperLink.h"
#include "sheet/report/engine/AddedRowColList.h"
#include "sheet/report/engine/OneCellValue.h"

namespace sheet {

class TZoduVerDataSource;
class TBand;
class TBandManager;

// Bands and waiting ranges sort by their top-left cell.
class ITopLeft {
public:
    virtual ~ITopLeft() = default;
    virtual int Top() const = 0;
    virtual int Left() const = 0;
};

class TRowColComparer {
public:
    static int Compare(const ITopLeft &a, const ITopLeft &b);
};

enum TBandType : int {
    btFixedRows = 0,
    btFixedColumns = 1,
    btFullRows = 2,
    btFullColumns = 3,
    btRows = 4,
    btColumns = 5,
    btEngine = 1000,
    btStatic = 1001
};
inline bool IsRowBandType(int type) {
    return type == 0 || type == 2 || type == 4;
}
inline bool IsColumnBandType(int type) {
    return type == 1 || type == 3 || type == 5;
}

class TBandList {
public:
    int Add(TBand *band) {
        FItems.push_back(band);
        return Count() - 1;
    }
    void Delete(int index);
    void Sort();
    int Count() const { return static_cast<int>(FItems.size()); }
    TBand *Items(int index) const; // ERangeError outside the list
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<TBand *> FItems;
};

class TBandImages {
public:
    void Add(const std::u16string &imageName, std::unique_ptr<TOneCellValue> value) {
        FItems[imageName] = std::move(value);
    }
    bool TryGetValue(const std::u16string &imageName, TOneCellValue *&value) const;

private:
    std::map<std::u16string, std::unique_ptr<TOneCellValue>> FItems;
};

class TReportParsedHyperlink {
public:
    THyperLink Hyperlink;
    TXlsCellRange CellRange;
    std::unique_ptr<TOneCellValue> TextValue, TextMarkValue, HintValue;
    int SheetIndex = 0;
    void OffsetRange(int rowOffset, int colOffset, TXlsCellRange &range) const {
        range = CellRange.OffsetTo(CellRange.Top + rowOffset, CellRange.Left + colOffset);
    }
};

class TBandHyperlinks {
public:
    void Add(std::unique_ptr<TReportParsedHyperlink> link) { FItems.push_back(std::move(link)); }
    int Count() const { return static_cast<int>(FItems.size()); }
    TReportParsedHyperlink *Items(int index) const;

private:
    std::vector<std::unique_ptr<TReportParsedHyperlink>> FItems;
};

class TBand : public ITopLeft {
public:
    // A range without value gives empty ranges; the whole-rows-or-columns flag widens the range to
    // every row (column bands 1, 3) or every column (row bands 0, 2) of the sheet.
    TBand(TBandManager *manager, std::unique_ptr<TZoduVerDataSource> dataSource, TBand *masterBand, TBand *searchParent,
          const TXlsCellRange &range, std::u16string rangeName, int bandType, bool xOption, std::u16string tableName,
          bool wholeRowsOrColumns, TExcelFile *workbook);
    ~TBand() override;
    TBand(const TBand &) = delete;
    TBand &operator=(const TBand &) = delete;

    std::unique_ptr<TZoduVerDataSource> DataSource;
    TBand *MasterBand;
    TBand *SearchParent;
    TBandList Children;
    TXlsCellRange Range, DeclaredRange;
    int BandType;
    std::u16string RangeName;
    std::u16string TableName;
    bool XOption;
    int RefCount = 0;
    std::vector<std::unique_ptr<TOneRowValue>> RowValues;
    std::unique_ptr<TBandImages> Images;
    std::unique_ptr<TBandHyperlinks> Hyperlinks;
    bool ContainsObjects = false;
    int AddedRows = 0, AddedColumns = 0;
    int DetailRowsAdded = 0, DetailColumnsAdded = 0;
    int XDeletedAt = 0;
    std::unique_ptr<TAddedRowColList> AddedRowsByColumn, AddedColumnsByRow;
    int FixedCount = 0;
    bool IsIncludeRoot = false;
    TBand *CrossBand = nullptr;
    bool IsCrossed = false;
    // A fixed band's copies, made once for the largest record count of all its runs.
    int CopiesMade = 0;
    // The sheet rows that a fixed column band's last insertion of copies shifted.
    int InsertedTop = 0, InsertedBottom = -1;

    int Top() const override { return Range.Top; }
    int Left() const override { return Range.Left; }
    int Bottom() const { return Range.Bottom; }
    int Right() const { return Range.Right; }
    int CompareTo(const TBand &other) const;

    int RecordCount() const;
    int CopyCount() const;
    void MoveFirstRecursive(int depth);
    void MoveNextRecursive(int depth);
    void SetContainsObjects(bool value);
    bool HasCrossBandInTree() const;

    void AddRowsAt(int count, int firstCol, int lastCol, int colOffset);
    void AddColumnsAt(int count, int firstRow, int lastRow, int rowOffset);
    void RecordAddedRows(int count, int firstCol, int lastCol, int colOffset);
    void RecordAddedColumns(int count, int firstRow, int lastRow, int rowOffset);
    // The columns that the fixed column bands crossing the master's (own) rows have added left
    // of the column on the template row; a row such a band does not cover has none of its columns.
    int CrossColumnsBefore(int column, int row) const;
    int OwnCrossColumnsBefore(int column, int row) const;
    // The template rows of this copy of a fixed band, [first, end): rows above the nearest master
    // past its first record, or below the nearest master before its last one, belong to the
    // copies of that master's other records.
    void FixedRowWindow(int &first, int &end) const;
    // For a band over a split master table: its chunk count while it has no detail source.
    void SetChunkCountFromBands(const std::vector<TBand *> &bands);

    // Frees the band (and, released the same way, its children) once no extra owner holds it.
    static void Release(TBand *band, TBandManager *manager);
};

class TBandManager {
public:
    void Add(TBand *band);
    bool Contains(TBand *band) const { return FBands.count(band) != 0; }
    void Remove(TBand *band);
    void ForEach(const std::function<void(TBand *)> &callback) const;
    // Frees every band still in the set, the latest first: details are made after their masters,
    // so no cursor outlives the master cursor it follows.
    void Clear();
    ~TBandManager() { Clear(); }

private:
    std::unordered_set<TBand *> FBands;
    std::vector<TBand *> FOrder;
};

} // namespace sheet
