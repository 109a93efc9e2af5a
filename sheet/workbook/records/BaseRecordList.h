// The owning list of the records of one kind (fonts, XFs, styles, names, sheets, kept records):
// file order, hooks when a record enters or leaves a position, sorted lookup, and writing back.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/records/BaseRecord.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

// Owns records of one type in order and treats them as a group: adding, copying from another list,
// sorting, finding by comparison, totalling sizes and writing out. Additions, replacements and
// deletions call the RecordAdded and RecordRemoved hooks, so a subclass can keep its own
// bookkeeping in step. Sorting is lazy: appending or replacing clears FSorted, and the next lookup
// sorts the list, which can move records to new positions. Detaching a record leaves its position
// empty, so the loops that size, write and search step over null entries.
template <class T> class TBaseRecordList : public TZoduVerObject {
public:
    using TComparer = std::function<int(const T &, const T &)>;
    explicit TBaseRecordList(TComparer comparer = {}) : FComparer(std::move(comparer)) { FRecords.reserve(4); }
    ~TBaseRecordList() override = default;
    TBaseRecordList(const TBaseRecordList &) = delete;
    TBaseRecordList &operator=(const TBaseRecordList &) = delete;

    // Ownership goes through release() to change the pointer type. The static_cast checks nothing,
    // so CopyForSheet of a T must really return a T.
    virtual std::unique_ptr<T> CopyRecordFor(const T &record, const TSheetInfo *sheetInfo) const {
        auto copy = record.CopyForSheet(sheetInfo);
        return std::unique_ptr<T>(static_cast<T *>(copy.release()));
    }
    virtual std::int64_t FullSize() const {
        std::int64_t total = 0;
        for (const auto &r : FRecords)
            if (r)
                total += r->FullSize();
        return total;
    }
    virtual std::int64_t BodySize() const {
        std::int64_t total = 0;
        for (const auto &r : FRecords)
            if (r)
                total += r->BodySize();
        return total;
    }
    // The hook runs before the erase, while the record is still alive at its index. A detached
    // position hands it null, so an override has to accept that.
    virtual void DeleteRecord(int index) {
        CheckIndex(index);
        RecordRemoved(FRecords[index].get(), index);
        FRecords.erase(FRecords.begin() + index);
    }
    virtual void RecordAdded(T *, int) {}
    virtual void RecordRemoved(T *, int) {}
    virtual void ClearRecords() {
        // No record is freed until the hook has run for every position, last to first.
        for (int i = Count() - 1; i >= 0; --i)
            RecordRemoved(FRecords[i].get(), i);
        FRecords.clear();
    }
    virtual void SortRecords() {
        // Empty positions move to the front, because Compare ranks null below a record. Records
        // that compare equal may change their relative order.
        std::sort(FRecords.begin(), FRecords.end(),
                  [this](const std::unique_ptr<T> &a, const std::unique_ptr<T> &b) { return Compare(a, b) < 0; });
        FSorted = true;
    }
    virtual void CopyRecordsFrom(const TBaseRecordList *source, const TSheetInfo *sheetInfo) {
        if (!source)
            return;
        // The loop reads the source's Count() on each pass, so a list copied into itself would
        // grow as fast as it is read and never finish.
        if (source == this)
            RaiseXlsAdapterError(0);
        FRecords.reserve(FRecords.size() + source->FRecords.size());
        for (int i = 0; i < source->Count(); ++i) {
            const T *record = source->FRecords[i].get();
            std::unique_ptr<T> copy = record ? CopyRecordFor(*record, sheetInfo) : nullptr;
            T *raw = copy.get();
            FRecords.push_back(std::move(copy));
            RecordAdded(raw, i);
        }
    }
    virtual void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) {
        for (const auto &r : FRecords)
            if (r)
                r->WriteBiff(stream, saveData, row);
    }
    virtual void WritePocket(TPxlStream &stream, int row, TPxlSaveData *saveData) {
        for (const auto &r : FRecords)
            if (r)
                r->WritePocket(stream, row, saveData);
    }

    int Count() const { return static_cast<int>(FRecords.size()); }
    T *ItemAt(int index) const {
        CheckIndex(index);
        return FRecords[index].get();
    }
    T *operator[](int index) const { return ItemAt(index); }
    bool Sorted() const { return FSorted; }
    int AddRecord(std::unique_ptr<T> record) {
        // Taken before the move, which leaves record null, because the hook still needs the
        // pointer.
        T *raw = record.get();
        FRecords.push_back(std::move(record));
        RecordAdded(raw, Count() - 1);
        FSorted = false;
        // This position holds only until the next sort.
        return Count() - 1;
    }
    void InsertRecord(int index, std::unique_ptr<T> record) {
        if (index < 0 || index > Count())
            RaiseIndexOutOfBounds();
        T *raw = record.get();
        FRecords.insert(FRecords.begin() + index, std::move(record));
        RecordAdded(raw, index);
    }
    // A null record empties the position. The old record is still alive during RecordRemoved and
    // is freed by the assignment after it.
    void SetRecord(int index, std::unique_ptr<T> record) {
        CheckIndex(index);
        if (FRecords[index])
            RecordRemoved(FRecords[index].get(), index);
        T *raw = record.get();
        FRecords[index] = std::move(record);
        FSorted = false;
        if (raw)
            RecordAdded(raw, index);
    }
    // Empties the position; the record is the caller's now.
    std::unique_ptr<T> DetachRecord(int index) {
        CheckIndex(index);
        // The position stays and holds null, so later indexes do not shift. RecordRemoved is not
        // called.
        return std::move(FRecords[index]);
    }
    void EnsureSorted() {
        if (!FSorted)
            SortRecords();
    }
    // Binary search that tolerates empty positions. With keys {null, null, 5, 9} and 9 wanted, mid
    // is 1, the probe moves right to 5, lo becomes 3 and the next pass returns index 3.
    bool FindRecord(const T &record, int &index) {
        EnsureSorted();
        int lo = 0, hi = Count() - 1;
        while (lo <= hi) {
            // A detached position holds nothing to compare: probe the nearest record beside it.
            int mid = lo + (hi - lo) / 2;
            int probe = mid;
            while (probe <= hi && !FRecords[probe])
                ++probe;
            if (probe > hi) {
                probe = mid - 1;
                while (probe >= lo && !FRecords[probe])
                    --probe;
                if (probe < lo)
                    break;
            }
            mid = probe;
            int c = CompareRecords(*FRecords[mid], record);
            if (c == 0) {
                index = mid;
                return true;
            }
            if (c < 0)
                lo = mid + 1;
            else
                hi = mid - 1;
        }
        // On a miss this is the position where the record would keep the list in order.
        index = lo;
        return false;
    }

protected:
    void CheckIndex(int index) const {
        if (index < 0 || index >= Count())
            RaiseIndexOutOfBounds();
    }
    // CompareWith returns 0 unless a record class overrides it. With no comparer either, all
    // records count as equal and a lookup stops at the first one it probes.
    int CompareRecords(const T &a, const T &b) const { return FComparer ? FComparer(a, b) : a.CompareWith(b); }
    std::vector<std::unique_ptr<T>> FRecords;

private:
    int Compare(const std::unique_ptr<T> &a, const std::unique_ptr<T> &b) const {
        if (!a || !b)
            return a ? 1 : (b ? -1 : 0);
        return CompareRecords(*a, *b);
    }
    TComparer FComparer;
    bool FSorted = true;
};

using TMiscRecordList = TBaseRecordList<TBaseRecord>;

} // namespace sheet
