// Manual page breaks of a sheet: horizontal breaks (a page starts at a row) and vertical ones (at a
// column), kept sorted by row or column, shifted when rows or columns move, and written as
// HORIZONTALPAGEBREAKS (0x001B) and VERTICALPAGEBREAKS (0x001A) records of at most 1023 breaks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/model/values/CellAddress.h"
#include "sheet/workbook/records/BaseRecord.h"

namespace sheet {

constexpr int HPageBreakRecordId = 0x001B;
constexpr int VPageBreakRecordId = 0x001A;
constexpr int MaxPageBreaks = 1023;

// Id is the row (horizontal) or column (vertical) the new page starts at; First and Last span the
// other direction. A pinned break stays put when rows or columns are inserted or deleted at it.
class TPageBreak : public TZoduVerObject {
public:
    TPageBreak(int id, int first, int last, bool pinned) : Pinned(pinned), Id(id), First(first), Last(last) {}
    std::u16string ClassName() const override { return u"TPageBreak"; }
    int BreakId() const { return Id; }
    void SetBreakId(int id) { Id = id; }
    int CompareById(const TPageBreak &other) const { return Id < other.Id ? -1 : Id > other.Id ? 1 : 0; }
    int FirstIndex() const { return First; }
    int LastIndex() const { return Last; }

    bool Pinned;
    int Id, First, Last;
};

// A loaded page-break record; adapter error 4 naming it when the body is shorter than its count says.
class TPageBreakRecord : public TxBaseRecord {
public:
    TPageBreakRecord(int id, TBytes data);
    std::u16string ClassName() const override { return u"TPageBreakRecord"; }
    int Count() const { return UInt16At(0); }
    int BreakIdAt(int i) const { return UInt16At(2 + 6 * static_cast<std::size_t>(i)); }
    TPageBreak BreakAt(int i, int maxLast) const;

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TPageBreakRecord>(*this); }
};

struct TPageBreakWriteOptions {
    bool RaiseOnTooMany = false; // else a notice while tracing and the first 1023 written
    std::u16string FileName;
};

class TPageBreakList : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TPageBreakList"; }
    bool IsHorizontal() const { return FRecordId == HPageBreakRecordId; }
    int RecordId() const { return FRecordId; }
    int Count() const { return static_cast<int>(FBreaks.size()); }
    int SavedCount() const { return std::min(Count(), MaxPageBreaks); }
    bool TooMany() const { return Count() > MaxPageBreaks; }
    const TPageBreak &BreakAt(int index) const;

    void SortBreaks();
    bool FindBreak(int id, int &position);
    bool HasBreak(int id) {
        int p;
        return FindBreak(id, p);
    }
    void IncludedRange(const TXlsCellRange &range, int &first, int &count);
    void WriteBiff(IDataStream &stream, const TPageBreakWriteOptions &options, const TXlsCellRange &range);
    std::int64_t FullSize(const TXlsCellRange &range);

    // Later entries at an id already present are dropped.
    void LoadFromBiff8(const TPageBreakRecord &record);
    void AddBreak(int id, bool pinned);
    void AppendBreak(int id, int first, bool pinned, int last);
    void DeleteBreak(int id);
    void Clear() {
        FBreaks.clear();
        FSorted = true;
    }
    // Adapter error 0 onto itself.
    void CopyBreaksFrom(const TPageBreakList &other);
    // Adapter error 49 (rows) or 50 (columns) past the last row or column.
    void InsertIndices(int id, int count);
    void DeleteIndices(int id, int count);

protected:
    explicit TPageBreakList(int recordId) : FRecordId(recordId) {}

private:
    int MaxId() const;
    int MaxOther() const;
    void WriteBreak(IDataStream &stream, const TPageBreak &b) const;
    int FRecordId;
    bool FSorted = true;
    std::vector<std::unique_ptr<TPageBreak>> FBreaks;
};

class THPageBreakList : public TPageBreakList {
public:
    THPageBreakList() : TPageBreakList(HPageBreakRecordId) {}
    std::u16string ClassName() const override { return u"THPageBreakList"; }
    void InsertRows(int row, int count) { InsertIndices(row, count); }
    void DeleteRows(int row, int count) { DeleteIndices(row, count); }
};

class TVPageBreakList : public TPageBreakList {
public:
    TVPageBreakList() : TPageBreakList(VPageBreakRecordId) {}
    std::u16string ClassName() const override { return u"TVPageBreakList"; }
    void InsertColumns(int col, int count) { InsertIndices(col, count); }
    void DeleteColumns(int col, int count) { DeleteIndices(col, count); }
};

} // namespace sheet
