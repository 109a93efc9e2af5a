// A workbook's drawing group: the MSODRAWINGGROUP records (or the header/footer picture records of
// the group, each after its 14-byte future-record prefix) read into one record tree that holds the
// picture store and the Dgg record handing out drawing and shape ids, and written back from it.
#pragma once

#include <memory>

#include "sheet/workbook/escher/EscherReader.h"
#include "sheet/workbook/shapes/ShapeRecords.h"

namespace sheet {

constexpr int EscherDggContainerId = 0xF000;
constexpr int HeaderPicturePrefixLength = 14;

class TEscherBStoreRecord;
class TEscherDggRecord;

class TDrawingGroup {
public:
    // recordId 0x00EB with no prefix, or 0x0866 with the 14 prefix bytes of a header/footer group.
    TDrawingGroup(int recordId, int prefixLength);
    ~TDrawingGroup();
    TDrawingGroup(const TDrawingGroup &) = delete;
    TDrawingGroup &operator=(const TDrawingGroup &) = delete;

    int RecordId() const { return FRecordId; }
    const TBytes &Prefix() const { return FPrefix; }
    // One record of the group with its CONTINUE records; adapter error 4 for a record of another id,
    // for bytes after the group's root is complete and for a second group.
    void LoadRecord(const TBiffRecordRead &record);
    // Adapter error 4 naming the record a cut-off group leaves open.
    void FinishLoad();
    TEscherContainerRecord *Root() const { return static_cast<TEscherContainerRecord *>(FRoot.get()); }
    TEscherDwgGroupCache &GroupCache() { return FGroupCache; }
    TEscherBStoreRecord *BStore() const { return FGroupCache.BStore; }
    TEscherDggRecord *FindDgg() const { return FGroupCache.Dgg; }
    TEscherSplitMenuRecord *FindSplitMenu() const;

    // Before the first picture or shape of the workbook: root, Dgg, picture store, default
    // properties and split-menu colours, each when missing.
    void EnsureDefaults();
    // Every picture gets its 1-based place in the store; run before the workbook is saved.
    void NumberBlips();
    std::int64_t ByteSize(TSaveData *saveData);
    void Write(IDataStream &stream, TSaveData *saveData);
    void Reset();
    // Reset when the Dgg counts no drawing any more.
    void ResetIfEmpty();

private:
    int FRecordId;
    TBytes FPrefix;
    TEscherDwgGroupCache FGroupCache;
    std::unique_ptr<TEscherReader> FReader;
    TEscherRecordPtr FRoot;
    std::int64_t FOffset = -1;
};

} // namespace sheet
