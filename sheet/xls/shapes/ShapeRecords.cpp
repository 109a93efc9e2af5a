// Shape containers, shape atoms, the solver and client-data atoms.
#include "sheet/xls/shapes/ShapeRecords.h"

#include <algorithm>

#include "sheet/model/core/StrUtils.h"
#include "sheet/xls/drawing/EscherBreaks.h"
#include "sheet/xls/drawing/EscherIds.h"
#include "sheet/xls/drawing/EscherReader.h"
#include "sheet/xls/records/SheetInfo.h"
#include "sheet/xls/shapes/ClientAnchors.h"
#include "sheet/xls/shapes/XlsxShapeRecord.h"
#include "sheet/xls/shapes/OptRecord.h"
#include "sheet/xls/shapes/TextObject.h"
#include "sheet/xlsx/package/XlsAdapterErrors.h"

namespace sheet {

namespace {

constexpr int ArcRuleId = 0xF014, CalloutRuleId = 0xF017;

} // namespace

TEscherSpContainerRecord *ShapeContainerOf(const TEscherRecord *record) {
    for (const TEscherRecord *r = record; r; r = r->Parent())
        if (r->Id == EscherSpContainerId)
            return const_cast<TEscherSpContainerRecord *>(dynamic_cast<const TEscherSpContainerRecord *>(r));
    return nullptr;
}

TEscherRecordPtr TEscherSpContainerRecord::ShallowCopy() const {
    return TEscherRecordPtr(new TEscherSpContainerRecord(*this));
}

TEscherRecordPtr TEscherSpContainerRecord::CopyForSheet(std::int64_t rowOffset, std::int64_t colOffset,
                                                        TSheetInfo *sheetInfo, TEscherDwgGroupCache *groupCache,
                                                        TEscherDwgCache *dwgCache) const {
    TEscherRecordPtr copy = TEscherContainerRecord::CopyForSheet(rowOffset, colOffset, sheetInfo, groupCache, dwgCache);
    auto *container = static_cast<TEscherSpContainerRecord *>(copy.get());
    container->Opt = dynamic_cast<TEscherOPTRecord *>(container->FindChild(EscherOptId));
    return copy;
}

TEscherDataRecord *TEscherSpContainerRecord::FindChild(int id) const {
    for (int i = 0; i < Children.ItemCount(); ++i)
        if (Children.ItemAt(i)->Id == id)
            if (auto *d = dynamic_cast<TEscherDataRecord *>(Children.ItemAt(i)))
                return d;
    return nullptr;
}

TEscherClientDataRecord *TEscherSpContainerRecord::ClientData() const {
    return dynamic_cast<TEscherClientDataRecord *>(FindChild(EscherClientDataId));
}

std::uint32_t TEscherSpContainerRecord::AnchorOrderKey() const {
    const TEscherDataRecord *anchor = FindChild(EscherClientAnchorId);
    // After the flags word: first column, its offset, then the first row.
    return anchor && anchor->Body.size() >= 8 ? ReadUInt16LE(anchor->Body, 6) : 0;
}

TEscherSpRecord::TEscherSpRecord(const TEscherRecordHeader &header, TEscherDwgGroupCache *groupCache,
                                 TEscherDwgCache *dwgCache, TEscherContainerRecord *parent)
    : TEscherDataRecord(header, groupCache, dwgCache, parent) {
    Register();
}

void TEscherSpRecord::Register() {
    if (DwgCache)
        DwgCache->Shapes.push_back(this);
    if (auto *c = dynamic_cast<TEscherSpContainerRecord *>(Parent()))
        c->Sp = this;
}

TEscherSpRecord::~TEscherSpRecord() {
    auto *c = dynamic_cast<TEscherSpContainerRecord *>(Parent());
    if (c && c->Sp == this)
        c->Sp = nullptr;
    if (!Maintained(DwgCache))
        return;
    Unlist(DwgCache->Shapes, this);
    if (Body.size() < 8)
        return;
    // A drawing record or group left damaged by a refused load has no count to give back to.
    const bool groupSound = !DwgGroupCache || !DwgGroupCache->Dgg || DwgGroupCache->Dgg->WellFormed();
    if (DwgCache->Dg && DwgCache->Dg->Body.size() >= 8 && groupSound)
        DwgCache->Dg->ShapeDeleted();
    if (DwgCache->Solver)
        DwgCache->Solver->DropShapeRules(GetShapeId());
}

std::unique_ptr<TEscherSpRecord> TEscherSpRecord::CreateNew(int shapeType, std::uint32_t flags,
                                                            TEscherContainerRecord *container,
                                                            TEscherDwgCache *dwgCache,
                                                            TEscherDwgGroupCache *groupCache, std::uint32_t shapeId) {
    TEscherRecordHeader h;
    h.Pre = static_cast<std::uint16_t>(2 | (shapeType & 0xFFF) << 4);
    h.Id = EscherSpId;
    h.Size = 8;
    auto sp = std::make_unique<TEscherSpRecord>(h, groupCache, dwgCache, container);
    sp->Body.assign(8, 0);
    sp->LoadedSize = 8;
    sp->SetShapeId(shapeId);
    sp->SetShapeFlags(flags);
    return sp;
}

TEscherRecordPtr TEscherSpRecord::ShallowCopy() const { return TEscherRecordPtr(new TEscherSpRecord(*this)); }

TEscherRecordPtr TEscherSpRecord::CopyForSheet(std::int64_t rowOffset, std::int64_t colOffset, TSheetInfo *sheetInfo,
                                               TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache) const {
    TEscherRecordPtr copy = TEscherDataRecord::CopyForSheet(rowOffset, colOffset, sheetInfo, groupCache, dwgCache);
    auto *sp = static_cast<TEscherSpRecord *>(copy.get());
    sp->Register();
    if (dwgCache && dwgCache->Dg && sp->Body.size() >= 8)
        sp->SetShapeId(static_cast<std::uint32_t>(dwgCache->Dg->NextShapeId()));
    return copy;
}

void TEscherSpRecord::CheckLoaded(std::int64_t offset) const {
    if (Body.size() != 8)
        RaiseDamagedEscher(Id, offset, u"shape record of " + IntToString(static_cast<std::int64_t>(Body.size())) +
                                           u" bytes, not 8");
}

void TEscherSpRecord::WriteBiff(IDataStream &stream, TSaveData *saveData, TBreakList &breaks) {
    const int type = ShapeType();
    if (type < 1000 || Body.size() < 8) {
        TEscherDataRecord::WriteBiff(stream, saveData, breaks);
        return;
    }
    const std::uint16_t pre = Pre;
    const std::uint32_t flags = GetShapeFlags();
    if (type == 1021) {
        SetShapeType(13);
    } else if (type == 1047) {
        SetShapeType(8);
        SetShapeFlags(flags ^ SpFlipV);
    } else {
        SetShapeType(0);
    }
    struct TRestore {
        TEscherSpRecord *Sp;
        std::uint16_t Pre;
        std::uint32_t Flags;
        ~TRestore() {
            Sp->Pre = Pre;
            Sp->SetShapeFlags(Flags);
        }
    } restore{this, pre, flags};
    TEscherDataRecord::WriteBiff(stream, saveData, breaks);
}

void TEscherRuleRecord::SetRuleId(std::uint32_t id) {
    if (Body.size() >= 4)
        for (int i = 0; i < 4; ++i)
            Body[i] = static_cast<std::uint8_t>(id >> (8 * i));
}

std::uint32_t TEscherRuleRecord::ConnectorShapeId() const {
    return IsConnectorRule() && Body.size() >= 16 ? ReadUInt32LE(Body, 12) : 0;
}

bool TEscherRuleRecord::ForgetShape(std::uint32_t shapeId) {
    if (!IsConnectorRule())
        return Body.size() >= 8 && ReadUInt32LE(Body, 4) == shapeId;
    // Start and end shape at 4 and 8, the connector itself at 12.
    for (std::size_t at = 4; at + 4 <= std::min<std::size_t>(Body.size(), 12); at += 4)
        if (ReadUInt32LE(Body, at) == shapeId)
            SetBodyUInt32(static_cast<std::int64_t>(at), 0);
    return ConnectorShapeId() == shapeId;
}

TEscherSolverContainerRecord::TEscherSolverContainerRecord(const TEscherRecordHeader &header,
                                                           TEscherDwgGroupCache *groupCache,
                                                           TEscherDwgCache *dwgCache, TEscherContainerRecord *parent)
    : TEscherContainerRecord(header, groupCache, dwgCache, parent) {
    if (DwgCache) {
        if (DwgCache->Solver)
            RaiseXlsAdapterError(24);
        DwgCache->Solver = this;
    }
}

TEscherSolverContainerRecord::TEscherSolverContainerRecord(const TEscherSolverContainerRecord &other)
    : TEscherContainerRecord(other), LastRuleId(other.LastRuleId) {}

TEscherSolverContainerRecord::~TEscherSolverContainerRecord() {
    if (DwgCache && DwgCache->Solver == this)
        DwgCache->Solver = nullptr;
}

TEscherRecordPtr TEscherSolverContainerRecord::ShallowCopy() const {
    return TEscherRecordPtr(new TEscherSolverContainerRecord(*this));
}

TEscherRecordPtr TEscherSolverContainerRecord::CopyForSheet(std::int64_t rowOffset, std::int64_t colOffset,
                                                            TSheetInfo *sheetInfo, TEscherDwgGroupCache *groupCache,
                                                            TEscherDwgCache *dwgCache) const {
    if (dwgCache && dwgCache->Solver)
        RaiseXlsAdapterError(24);
    TEscherRecordPtr copy =
        TEscherContainerRecord::CopyForSheet(rowOffset, colOffset, sheetInfo, groupCache, dwgCache);
    auto *solver = static_cast<TEscherSolverContainerRecord *>(copy.get());
    if (dwgCache)
        dwgCache->Solver = solver;
    for (int i = 0; i < solver->Children.ItemCount(); ++i)
        if (auto *rule = dynamic_cast<TEscherRuleRecord *>(solver->Children.ItemAt(i)))
            rule->SetRuleId(static_cast<std::uint32_t>(solver->NextRuleId()));
    return copy;
}

std::int64_t TEscherSolverContainerRecord::NextRuleId() {
    LastRuleId += 2;
    return LastRuleId;
}

void TEscherSolverContainerRecord::DropShapeRules(std::uint32_t shapeId) {
    for (int i = Children.ItemCount() - 1; i >= 0; --i)
        if (auto *rule = dynamic_cast<TEscherRuleRecord *>(Children.ItemAt(i)); rule && rule->ForgetShape(shapeId)) {
            Size -= rule->EscherSize();
            Children.DeleteAt(i);
        }
}

TEscherRuleRecord *TEscherSolverContainerRecord::FindConnectorRule(std::int64_t shapeId) const {
    if (shapeId < 0)
        return nullptr;
    for (int i = 0; i < Children.ItemCount(); ++i)
        if (auto *rule = dynamic_cast<TEscherRuleRecord *>(Children.ItemAt(i));
            rule && rule->IsConnectorRule() && rule->ConnectorShapeId() == static_cast<std::uint32_t>(shapeId))
            return rule;
    return nullptr;
}

TEscherClientDataRecord *FindByObjId(TEscherDwgCache &cache, std::int32_t objId) {
    {
        std::lock_guard<std::mutex> lock(cache.ObjectsLock);
        // From the last one down, so that of equal ids met in one pass the earliest wins.
        for (std::size_t i = cache.Objects.size(); i > cache.IndexedObjects; --i)
            if (TEscherClientDataRecord *atom = cache.Objects[i - 1]; atom->NeedsClientData() == ckObject)
                cache.ObjectsById[atom->ObjId()] = atom;
        cache.IndexedObjects = cache.Objects.size();
    }
    const auto found = cache.ObjectsById.find(objId);
    return found == cache.ObjectsById.end() ? nullptr : found->second;
}

TEscherClientDataRecord::TEscherClientDataRecord(const TEscherRecordHeader &header, TEscherDwgGroupCache *groupCache,
                                                 TEscherDwgCache *dwgCache, TEscherContainerRecord *parent)
    : TEscherDataRecord(header, groupCache, dwgCache, parent) {
    if (DwgCache)
        DwgCache->Objects.push_back(this);
}

TEscherClientDataRecord::~TEscherClientDataRecord() {
    if (Maintained(DwgCache)) {
        Unlist(DwgCache->Objects, this);
        // Another atom with the same id keeps its entry.
        const auto found = DwgCache->ObjectsById.find(ObjId());
        if (found != DwgCache->ObjectsById.end() && found->second == this)
            DwgCache->ObjectsById.erase(found);
        if (DwgCache->IndexedObjects > 0)
            --DwgCache->IndexedObjects;
        if (DwgCache->Watcher)
            DwgCache->Watcher->ClientDataRemoved(this);
    }
}

std::unique_ptr<TEscherClientDataRecord> TEscherClientDataRecord::CreateNew(TEscherDwgGroupCache *groupCache,
                                                                            TEscherContainerRecord *container,
                                                                            TEscherDwgCache *dwgCache) {
    TEscherRecordHeader h;
    h.Id = EscherClientDataId;
    return std::make_unique<TEscherClientDataRecord>(h, groupCache, dwgCache, container);
}

TEscherRecordPtr TEscherClientDataRecord::ShallowCopy() const {
    return TEscherRecordPtr(new TEscherClientDataRecord(*this));
}

TEscherRecordPtr TEscherClientDataRecord::CopyForSheet(std::int64_t rowOffset, std::int64_t colOffset,
                                                       TSheetInfo *sheetInfo, TEscherDwgGroupCache *groupCache,
                                                       TEscherDwgCache *dwgCache) const {
    std::unique_ptr<TBaseClientData> data = ClientData ? ClientData->CloneObj() : nullptr;
    TEscherRecordPtr copy = TEscherDataRecord::CopyForSheet(rowOffset, colOffset, sheetInfo, groupCache, dwgCache);
    auto *atom = static_cast<TEscherClientDataRecord *>(copy.get());
    if (dwgCache)
        dwgCache->Objects.push_back(atom);
    if (data) {
        data->SetObjId(0);
        if (dwgCache)
            data->AssignNextObjId(dwgCache->HighestObjId);
        atom->AttachClientData(std::move(data), true);
    }
    return copy;
}

void TEscherClientDataRecord::AttachClientData(std::unique_ptr<TBaseClientData> data, bool regroup) {
    ClientData = std::move(data);
    if (DwgCache && DwgCache->Fonts && ClientData)
        ClientData->UseFonts(DwgCache->Fonts);
    if (DwgCache && ClientData && ClientData->GetObjId() > DwgCache->HighestObjId)
        DwgCache->HighestObjId = ClientData->GetObjId();
    if (DwgCache && DwgCache->Watcher && ClientData)
        DwgCache->Watcher->ClientDataAttached(this, regroup);
}

void TEscherClientDataRecord::WriteBiff(IDataStream &stream, TSaveData *saveData, TBreakList &breaks) {
    TEscherDataRecord::WriteBiff(stream, saveData, breaks);
    if (!ClientData)
        return;
    const std::int64_t before = stream.CurrentPosition();
    ClientData->WriteObj(stream, saveData);
    breaks.SkipBytes(stream.CurrentPosition() - before);
}

void TEscherClientDataRecord::PlanBreaks(TSaveData *saveData, std::int64_t &chunk, int prefixLength, int continueId,
                                         TBreakList &breaks, int &pendingId, std::int64_t &total) {
    TEscherDataRecord::PlanBreaks(saveData, chunk, prefixLength, continueId, breaks, pendingId, total);
    if (!ClientData)
        return;
    total += ClientData->ByteSize();
    pendingId = MsoDrawingId;
}

TEscherRecordPtr CreateShapeRecord(const TEscherRecordHeader &h, TEscherDwgGroupCache *groupCache,
                                   TEscherDwgCache *dwgCache, TEscherContainerRecord *parent,
                                   std::int64_t streamOffset) {
    if (h.Version() == EscherContainerVersion) {
        if (h.Id == EscherSpContainerId)
            return std::make_unique<TEscherSpContainerRecord>(h, groupCache, dwgCache, parent);
        if (h.Id == EscherSolverContainerId)
            return std::make_unique<TEscherSolverContainerRecord>(h, groupCache, dwgCache, parent);
        return CreateEscherRecord(h, groupCache, dwgCache, parent, streamOffset);
    }
    switch (h.Id) {
    case EscherSpId:
        if (h.Size != 8)
            RaiseDamagedEscher(h.Id, streamOffset, u"shape record of " + IntToString(h.Size) + u" bytes, not 8");
        return std::make_unique<TEscherSpRecord>(h, groupCache, dwgCache, parent);
    case EscherOptId:
        return std::make_unique<TEscherOPTRecord>(h, groupCache, dwgCache, parent);
    case EscherClientDataId:
        return std::make_unique<TEscherClientDataRecord>(h, groupCache, dwgCache, parent);
    case EscherClientAnchorId:
        if (dwgCache && dwgCache->HeaderPictures)
            return std::make_unique<TEscherHeaderAnchorRecord>(h, parent, dwgCache, groupCache);
        return std::make_unique<TEscherImageAnchorRecord>(h, dwgCache && dwgCache->ChartCoords, parent, dwgCache,
                                                          groupCache);
    case EscherClientTextboxId:
        return std::make_unique<TEscherClientTextBoxRecord>(h, groupCache, dwgCache, parent);
    case EscherXlsxShapeId:
        return std::make_unique<TEscherXlsxShapeRecord>(h, groupCache, dwgCache, parent);
    case EscherConnectorRuleId:
    case ArcRuleId:
    case CalloutRuleId:
        if (auto *solver = dynamic_cast<TEscherSolverContainerRecord *>(parent)) {
            auto rule = std::make_unique<TEscherRuleRecord>(h, groupCache, dwgCache, parent);
            (void)solver;
            return rule;
        }
        return CreateEscherRecord(h, groupCache, dwgCache, parent, streamOffset);
    default:
        return CreateEscherRecord(h, groupCache, dwgCache, parent, streamOffset);
    }
}

} // namespace sheet
