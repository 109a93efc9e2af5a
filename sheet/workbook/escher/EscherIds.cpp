// Drawing-group id clusters and sheet drawing ids.
#include "sheet/workbook/escher/EscherIds.h"

#include "sheet/model/core/StrUtils.h"

namespace sheet {

// Hands out drawing ids and shape ids and keeps the counts stored in the record bodies. The group
// record's body is a 16-byte head followed by 8-byte slots, each holding a drawing id (0 when
// free) and a used count; slot n owns the ids from (n + 1) * 1024. A drawing record asks the group
// for ids through the shared cache and gives its slots back when it is destroyed. Constructing
// either record registers it in its cache, while a shallow copy stays unregistered.
TEscherDggRecord::TEscherDggRecord(const TEscherRecordHeader &header, TEscherDwgGroupCache *groupCache,
                                   TEscherDwgCache *dwgCache, TEscherContainerRecord *parent)
    : TEscherDataRecord(header, groupCache, dwgCache, parent) {
    if (groupCache)
        groupCache->RegisterInCache(this);
}

// A shallow copy carries the same cache pointer, so the cache is cleared only when it points to
// this very record.
TEscherDggRecord::~TEscherDggRecord() {
    if (DwgGroupCache && DwgGroupCache->Dgg == this)
        DwgGroupCache->Dgg = nullptr;
}

std::unique_ptr<TEscherDggRecord> TEscherDggRecord::CreateNew(TEscherDwgGroupCache *groupCache,
                                                              TEscherContainerRecord *parent) {
    auto dgg = std::make_unique<TEscherDggRecord>(TEscherRecordHeader{0, EscherDggId, 16}, groupCache, nullptr,
                                                  parent);
    dgg->Body.assign(16, 0);
    // No ReadBody call fills this body, so the loaded count is set by hand.
    dgg->LoadedSize = 16;
    dgg->SetBodyUInt32(0, 2);
    dgg->SetBodyUInt32(4, 1);
    return dgg;
}

TEscherRecordPtr TEscherDggRecord::ShallowCopy() const {
    return TEscherRecordPtr(new TEscherDggRecord(*this));
}

void TEscherDggRecord::CheckLoaded(std::int64_t offset) const {
    if (!WellFormed())
        RaiseDamagedEscher(Id, offset,
                           u"drawing group of " + IntToString(static_cast<std::int64_t>(Body.size())) +
                               u" bytes is not a 16-byte head and whole 8-byte clusters");
}

// Body, Size and LoadedSize must grow together, because the sizing pass counts Size while the
// writing pass writes the body. The new slot is zeroed and therefore free until the caller fills
// it.
int TEscherDggRecord::AppendCluster() {
    Body.resize(Body.size() + 8, 0);
    Size += 8;
    LoadedSize += 8;
    SetBodyUInt32(4, ClusterField() + 1);
    return ClusterCount() - 1;
}

// Takes the first free slot but an id above every one present. Slots holding drawings 3, 0, 5 give
// drawing id 6, slot 1 and first shape id 2048. The used count starts at 0, so the first
// NewShapeId call returns that same id.
void TEscherDggRecord::NewDrawing(int &drawingId, int &firstShapeId) {
    std::uint32_t largest = 0;
    int freeSlot = -1;
    for (int n = 0; n < ClusterCount(); ++n) {
        const std::uint32_t dg = ClusterDrawing(n);
        largest = std::max(largest, dg);
        if (dg == 0 && freeSlot < 0)
            freeSlot = n;
    }
    drawingId = static_cast<int>(largest) + 1;
    const int slot = freeSlot >= 0 ? freeSlot : AppendCluster();
    SetBodyUInt32(16 + 8 * slot, static_cast<std::uint32_t>(drawingId));
    SetBodyUInt32(20 + 8 * slot, 0);
    firstShapeId = (slot + 1) * ShapeIdsPerCluster;
    SetBodyUInt32(12, DrawingsSaved() + 1);
}

// Scans backwards and stops at the drawing's last slot, so only free slots behind it qualify and
// its new ids lie above its older ones. With slots 0, 7, 0, 0, drawing 7 gets slot 2; slot 0 is
// passed over.
int TEscherDggRecord::AddCluster(int drawingId, int used) {
    int freeSlot = -1;
    for (int n = ClusterCount() - 1; n >= 0; --n) {
        const std::uint32_t dg = ClusterDrawing(n);
        if (dg == static_cast<std::uint32_t>(drawingId))
            break;
        if (dg == 0)
            freeSlot = n;
    }
    const int slot = freeSlot >= 0 ? freeSlot : AppendCluster();
    SetBodyUInt32(16 + 8 * slot, static_cast<std::uint32_t>(drawingId));
    SetBodyUInt32(20 + 8 * slot, static_cast<std::uint32_t>(used));
    return slot;
}

int TEscherDggRecord::NewShapeId(int drawingId, int lastShapeId) {
    // The last id serves only to find the slot: 2053 / 1024 - 1 = 1. With 6 ids used there, the
    // new id is 2048 + 6 = 2054. A last id below 1024 gives -1 and leads to AddCluster.
    const int cluster = lastShapeId / ShapeIdsPerCluster - 1;
    int id;
    if (cluster >= 0 && cluster < ClusterCount() && ClusterDrawing(cluster) == static_cast<std::uint32_t>(drawingId) &&
        ClusterUsed(cluster) < ShapeIdsPerCluster) {
        const std::uint32_t used = ClusterUsed(cluster);
        id = (cluster + 1) * ShapeIdsPerCluster + static_cast<int>(used);
        SetBodyUInt32(20 + 8 * cluster, used + 1);
    } else {
        // The slot starts with a used count of 1 because its first id is given out here.
        id = (AddCluster(drawingId, 1) + 1) * ShapeIdsPerCluster;
    }
    SetBodyUInt32(8, ShapesSaved() + 1);
    // The head stores one more than the largest id given out, and the value only rises here.
    if (MaxShapeId() < static_cast<std::uint32_t>(id) + 1)
        SetBodyUInt32(0, static_cast<std::uint32_t>(id) + 1);
    return id;
}

void TEscherDggRecord::ShapeRemoved() {
    SetBodyUInt32(8, ShapesSaved() - 1);
}

// Slots are freed in place, not erased: shape ids follow from the slot index, so closing the gap
// would shift the ids of later slots. The stale used count is overwritten when a slot is taken
// again.
void TEscherDggRecord::RemoveDrawing(int drawingId) {
    for (int n = 0; n < ClusterCount(); ++n)
        if (ClusterDrawing(n) == static_cast<std::uint32_t>(drawingId))
            SetBodyUInt32(16 + 8 * n, 0);
    if (DrawingsSaved() > 0)
        SetBodyUInt32(12, DrawingsSaved() - 1);
}

TEscherDgRecord::TEscherDgRecord(const TEscherRecordHeader &header, TEscherDwgGroupCache *groupCache,
                                 TEscherDwgCache *dwgCache, TEscherContainerRecord *parent)
    : TEscherDataRecord(header, groupCache, dwgCache, parent) {
    if (dwgCache)
        dwgCache->RegisterInCache(this);
}

TEscherDgRecord::TEscherDgRecord(const TEscherDgRecord &other) : TEscherDataRecord(other) {}

// Only the registered record returns its slots; destroying a mere copy must not free ids still in
// use. The group clears its cache pointer when it goes first, so either order of destruction
// works.
TEscherDgRecord::~TEscherDgRecord() {
    if (DwgCache && DwgCache->Dg == this) {
        // A drawing group left damaged by a refused load has nothing to give back to.
        if (DwgGroupCache && DwgGroupCache->Dgg && DwgGroupCache->Dgg->WellFormed())
            DwgGroupCache->Dgg->RemoveDrawing(Instance());
        DwgCache->Dg = nullptr;
    }
}

std::unique_ptr<TEscherDgRecord> TEscherDgRecord::CreateNew(int drawingId, TEscherDwgGroupCache *groupCache,
                                                            TEscherDwgCache *dwgCache, TEscherContainerRecord *parent,
                                                            int lastShapeId, int shapeCount) {
    const auto pre = static_cast<std::uint16_t>((drawingId & 0xFFF) << 4);
    auto dg = std::make_unique<TEscherDgRecord>(TEscherRecordHeader{pre, EscherDgId, 8}, groupCache, dwgCache, parent);
    dg->Body.assign(8, 0);
    dg->LoadedSize = 8;
    dg->SetBodyUInt32(0, static_cast<std::uint32_t>(shapeCount));
    dg->SetBodyUInt32(4, static_cast<std::uint32_t>(lastShapeId + 1));
    return dg;
}

TEscherRecordPtr TEscherDgRecord::ShallowCopy() const {
    return TEscherRecordPtr(new TEscherDgRecord(*this));
}

TEscherRecordPtr TEscherDgRecord::CopyForSheet(std::int64_t rowOffset, std::int64_t colOffset, TSheetInfo *sheetInfo,
                                               TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache) const {
    TEscherRecordPtr copy = TEscherDataRecord::CopyForSheet(rowOffset, colOffset, sheetInfo, groupCache, dwgCache);
    auto *dg = static_cast<TEscherDgRecord *>(copy.get());
    // The copy was made without the registering constructor, so it is registered here; a
    // destination that already has a drawing record raises.
    if (dwgCache)
        dwgCache->RegisterInCache(dg);
    dg->SetBodyUInt32(0, 0);
    if (groupCache && groupCache->Dgg) {
        int drawingId = 0, firstShapeId = 0;
        groupCache->Dgg->NewDrawing(drawingId, firstShapeId);
        // The low four bits stay and the drawing id fills the upper twelve: 0x0050 with drawing 6
        // becomes 0x0060.
        dg->Pre = static_cast<std::uint16_t>((dg->Pre & 0xF) | (drawingId & 0xFFF) << 4);
        dg->SetBodyUInt32(4, static_cast<std::uint32_t>(firstShapeId + 1));
    }
    return copy;
}

void TEscherDgRecord::CheckLoaded(std::int64_t offset) const {
    if (Body.size() != 8)
        RaiseDamagedEscher(Id, offset,
                           u"drawing record of " + IntToString(static_cast<std::int64_t>(Body.size())) +
                               u" bytes, not 8");
}

int TEscherDgRecord::NextShapeId() {
    // Counts and ids come from the file: one at the top of the range has no successor.
    if (BodyUInt32(0) >= 0x7FFFFFFF || BodyUInt32(4) >= 0x7FFFFFFF)
        RaiseDamagedEscher(Id, -1, u"drawing record whose shape count or last shape id leaves no room for a new shape");
    SetBodyUInt32(0, BodyUInt32(0) + 1);
    // With a group, the id may jump to another slot once the current one has used its 1024 ids;
    // without one, ids simply count up.
    const int id = DwgGroupCache && DwgGroupCache->Dgg ? DwgGroupCache->Dgg->NewShapeId(Instance(), LastShapeId())
                                                       : LastShapeId() + 1;
    SetBodyUInt32(4, static_cast<std::uint32_t>(id));
    return id;
}

// Lowers the same two counts that NextShapeId raises. The last id stays, so later ids continue
// from it.
void TEscherDgRecord::ShapeDeleted() {
    SetBodyUInt32(0, BodyUInt32(0) - 1);
    if (DwgGroupCache && DwgGroupCache->Dgg)
        DwgGroupCache->Dgg->ShapeRemoved();
}

} // namespace sheet
