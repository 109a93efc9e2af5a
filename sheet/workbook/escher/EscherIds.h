// Shape-id bookkeeping of Escher drawings: the workbook's drawing group (Dgg) with its id clusters
// of 1024 shape ids each, and a sheet drawing's Dg with its shape count and last id.
#pragma once

#include "sheet/workbook/escher/EscherRecord.h"

namespace sheet {

constexpr int EscherDggId = 0xF006;
constexpr int EscherDgId = 0xF008;
constexpr int ShapeIdsPerCluster = 1024;

class TEscherDggRecord : public TEscherDataRecord {
public:
    TEscherDggRecord(const TEscherRecordHeader &header, TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache,
                     TEscherContainerRecord *parent);
    ~TEscherDggRecord() override;
    std::u16string ClassName() const override { return u"TEscherDggRecord"; }
    // A new drawing group: largest id 2, one cluster slot counted, nothing saved.
    static std::unique_ptr<TEscherDggRecord> CreateNew(TEscherDwgGroupCache *groupCache,
                                                       TEscherContainerRecord *parent);
    TEscherRecordPtr ShallowCopy() const override;
    // Adapter error 4 for a body that is not a 16-byte head and whole 8-byte clusters.
    void CheckLoaded(std::int64_t offset) const;

    int ClusterCount() const { return Body.size() < 16 ? 0 : static_cast<int>((Body.size() - 16) / 8); }
    // A 16-byte head and whole 8-byte clusters: the shape as loading checks it.
    bool WellFormed() const { return Body.size() >= 16 && (Body.size() - 16) % 8 == 0; }
    std::uint32_t ClusterDrawing(int n) const { return BodyUInt32(16 + 8 * static_cast<std::int64_t>(n)); }
    std::uint32_t ClusterUsed(int n) const { return BodyUInt32(20 + 8 * static_cast<std::int64_t>(n)); }
    std::uint32_t MaxShapeId() const { return BodyUInt32(0); }
    std::uint32_t ClusterField() const { return BodyUInt32(4); }
    std::uint32_t ShapesSaved() const { return BodyUInt32(8); }
    std::uint32_t DrawingsSaved() const { return BodyUInt32(12); }

    // A new drawing id (1 + the largest present) and its first shape id.
    void NewDrawing(int &drawingId, int &firstShapeId);
    // A free slot for the drawing, else a new cluster; the slot index.
    int AddCluster(int drawingId, int used);
    int NewShapeId(int drawingId, int lastShapeId);
    void ShapeRemoved();
    void RemoveDrawing(int drawingId);
    bool HasNoDrawings() const { return DrawingsSaved() == 0; }

private:
    TEscherDggRecord(const TEscherDggRecord &other) = default;
    int AppendCluster();
};

class TEscherDgRecord : public TEscherDataRecord {
public:
    TEscherDgRecord(const TEscherRecordHeader &header, TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache,
                    TEscherContainerRecord *parent);
    ~TEscherDgRecord() override;
    std::u16string ClassName() const override { return u"TEscherDgRecord"; }
    static std::unique_ptr<TEscherDgRecord> CreateNew(int drawingId, TEscherDwgGroupCache *groupCache,
                                                      TEscherDwgCache *dwgCache, TEscherContainerRecord *parent,
                                                      int lastShapeId, int shapeCount);
    TEscherRecordPtr ShallowCopy() const override;
    // Registered in the destination sheet, with a new drawing of the drawing group and no shapes.
    TEscherRecordPtr CopyForSheet(std::int64_t rowOffset, std::int64_t colOffset, TSheetInfo *sheetInfo,
                                  TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache) const override;
    void CheckLoaded(std::int64_t offset) const; // adapter error 4 unless 8 bytes

    int ShapeCount() const { return static_cast<int>(BodyUInt32(0)); }
    int LastShapeId() const { return static_cast<int>(BodyUInt32(4)); }
    int NextShapeId();
    void ShapeDeleted();

private:
    TEscherDgRecord(const TEscherDgRecord &other);
};

} // namespace sheet
