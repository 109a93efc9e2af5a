// MULBLANK and MULRK: a run of blank or RK cells of one row in one record, taken apart cell by
// cell while the sheet is read.
#pragma once

#include "sheet/workbook/sheetdata/PackedCell.h"
#include "sheet/workbook/records/BaseRecord.h"

namespace sheet {

class TBiff8XFMap;

class TMultipleValueRecord : public TxBaseRecord {
public:
    // The XF map translates the file's XF positions (style XFs and unknown positions give 0); no
    // map keeps them as they are. Adapter error 4 naming the record when the body is shorter than
    // its row, first column and one cell, or holds a part of a cell.
    TMultipleValueRecord(int id, TBytes data, std::unique_ptr<TContinueRecord> &continueRecord,
                         const TBiff8XFMap *xfMap);
    std::u16string ClassName() const override { return u"TMultipleValueRecord"; }
    int Row() const { return UInt16At(0); }
    int FirstCol() const { return UInt16At(2); }
    virtual bool AtEnd() const = 0;
    // Adapter error 4 when the run passes the last column of the grid.
    virtual TCell TakeNextCell() = 0;

protected:
    int TranslatedXF(int position) const;
    // Row, first column, whole cells and the last column.
    void CheckShape(int cellBytes, std::u16string_view name) const;
    void CheckColumn(std::u16string_view name) const;
    const TBiff8XFMap *FXFMap;
    int FCursor = 0;
};

class TMulBlankRecord : public TMultipleValueRecord {
public:
    TMulBlankRecord(int id, TBytes data, std::unique_ptr<TContinueRecord> &continueRecord, const TBiff8XFMap *xfMap)
        : TMultipleValueRecord(id, std::move(data), continueRecord, xfMap) {
        CheckShape(2, u"MULBLANK");
    }
    std::u16string ClassName() const override { return u"TMulBlankRecord"; }
    bool AtEnd() const override { return 2 * FCursor + 6 >= DataLength(); }
    TCell TakeNextCell() override;

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TMulBlankRecord>(*this); }
};

class TMulRKRecord : public TMultipleValueRecord {
public:
    static constexpr int CellSize = 6;
    TMulRKRecord(int id, TBytes data, std::unique_ptr<TContinueRecord> &continueRecord, const TBiff8XFMap *xfMap)
        : TMultipleValueRecord(id, std::move(data), continueRecord, xfMap) {
        CheckShape(CellSize, u"MULRK");
    }
    std::u16string ClassName() const override { return u"TMulRKRecord"; }
    bool AtEnd() const override { return CellSize * (FCursor + 1) + 4 >= DataLength(); }
    // The RK value inline in the entry.
    TCell TakeNextCell() override;

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TMulRKRecord>(*this); }
};

} // namespace sheet
