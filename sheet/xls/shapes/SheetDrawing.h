// A sheet's drawing as the sheet loader meets it: MSODRAWING records whose client-data atoms take
// the OBJ or TXO record that follows, read into one record tree; written back in one pass, each
// OBJ and TXO right after the MSODRAWING that holds its atom, with its size known beforehand.
#pragma once

#include <memory>

#include "sheet/xls/drawing/EscherReader.h"
#include "sheet/xls/shapes/ShapeRecords.h"

namespace sheet {

constexpr int TxoRecordId = 0x01B6;

class TSheetDrawing {
public:
    TSheetDrawing(TEscherDwgGroupCache *groupCache, const IFormatsWorkbook *workbook);
    ~TSheetDrawing();
    TSheetDrawing(const TSheetDrawing &) = delete;
    TSheetDrawing &operator=(const TSheetDrawing &) = delete;

    // One MSODRAWING record with its CONTINUE records; an atom that waits for client data takes
    // the next record of source, which must be the OBJ or TXO it waits for (adapter error 30).
    void LoadRecord(const TBiffRecordRead &record, IClientDataSource &source);
    // Adapter error 4 naming the record a damaged drawing leaves open.
    void FinishLoad();
    bool Empty() const { return !Root(); }
    TEscherContainerRecord *Root() const { return FCache.Root; }
    TEscherDwgCache &Cache() { return FCache; }
    TEscherClientDataRecord *FindObject(int objId) const;

    std::int64_t ByteSize(TSaveData *saveData);
    void Write(IDataStream &stream, TSaveData *saveData);

private:
    void AttachNext(TEscherClientDataRecord &atom, IClientDataSource &source);
    TEscherDwgGroupCache *FGroupCache;
    TEscherDwgCache FCache;
    std::unique_ptr<TEscherReader> FReader;
    std::vector<TEscherRecordPtr> FRoots;
    std::int64_t FOffset = -1;
};

} // namespace sheet
