// Shape containers, shape atoms, the solver and client-data atoms.
#include "sheet/workbook/shapes/ShapeRecords.h"

#include <algorithm>

#include "sheet/model/core/StrUtils.h"
#include "sheet/workbook/escher/EscherBreaks.h"
#include "sheet/workbook/escher/EscherIds.h"
#include "sheet/workbook/escher/EscherReader.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/workbook/shapes/ClientAnchors.h"
#include "sheet/workbook/shapes/XlsxShapeRecord.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/TextObject.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

// Keeps shape records and the drawing's shared lists in step. CreateShapeRecord picks the class
// for a header; the constructors enter shapes, client data and the solver in the drawing cache,
// and the destructors take them out again. Copying to a sheet enters the copies in the
// destination's cache and gives them new ids where that drawing can supply them. Solver rules
// store shape ids and also point at shapes, so the shapes must be registered before ResolveShapes
// runs, and a dying shape has its rules cleaned up.
TEscherSpContainerRecord *ShapeContainerOf(const TEscherRecord *record) {
    for (const TEscherRecord *r = record; r; r = r->Parent())
        if (r->Id == EscherSpContainerId)
            return const_cast<TEscherSpContainerRecord *>(dynamic_cast<const TEscherSpContainerRecord *>(r));
    return nullptr;
}

std::unique_ptr<TEscherSplitMenuRecord> TEscherSplitMenuRecord::CreateDefault(TEscherDwgGroupCache *groupCache,
                                                                              TEscherContainerRecord *parent,
                                                                              TEscherDwgCache *dwgCache) {
    TEscherRecordHeader h;
    // The entry count sits above the low four bits: four colours of four bytes each make up the 16
    // bytes of Size.
    h.Pre = 4 << 4;
    h.Id = EscherSplitMenuId;
    h.Size = 16;
    auto menu = std::make_unique<TEscherSplitMenuRecord>(h, groupCache, dwgCache, parent);
    const TBytes colours = {0x0D, 0, 0, 0x08, 0x0C, 0, 0, 0x08, 0x17, 0, 0, 0x08, 0xF7, 0, 0, 0x10};
    menu->ReadBody(colours.data(), static_cast<int>(colours.size()));
    return menu;
}

// Searches direct children only and gives null when there is no such record.
TEscherSpgrRecord *SpgrOf(const TEscherContainerRecord &container) {
    for (int i = 0; i < container.Children.ItemCount(); ++i)
        if (auto *spgr = dynamic_cast<TEscherSpgrRecord *>(container.Children.ItemAt(i)))
            return spgr;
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
    // Looked up again among the copied children, so that the copy's links name its own records and
    // not the source's.
    container->Opt = dynamic_cast<TEscherOPTRecord *>(container->FindChild(EscherOptId));
    container->Sp = dynamic_cast<TEscherSpRecord *>(container->FindChild(EscherSpId));
    return copy;
}

// A child that has the id but is no data record is passed over and the search goes on.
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

// WriteBiff, EscherSize and PlanBreaks all ask this, and their answers must agree: a shape left
// out of the stream may add neither to the sizes nor to the planned breaks.
bool TEscherSpContainerRecord::SkipsBiff8() const {
    const TEscherClientDataRecord *atom = ClientData();
    const TMsObj *obj = atom ? atom->MsObj() : nullptr;
    // Such a chart is written only where an .xls save gave it a substream.
    return obj && obj->HasXlsxChart() && obj->Chart->Records.empty();
}

void TEscherSpContainerRecord::WriteBiff(IDataStream &stream, TSaveData *saveData, TBreakList &breaks) {
    if (!SkipsBiff8())
        TEscherContainerRecord::WriteBiff(stream, saveData, breaks);
}

// Must be 0 whenever WriteBiff writes nothing, or sizes summed from it would count bytes that are
// not in the stream.
std::int64_t TEscherSpContainerRecord::EscherSize() const {
    return SkipsBiff8() ? 0 : TEscherContainerRecord::EscherSize();
}

void TEscherSpContainerRecord::PlanBreaks(TSaveData *saveData, std::int64_t &chunk, int prefixLength,
                                          int continueId, TBreakList &breaks, int &pendingId, std::int64_t &total) {
    if (!SkipsBiff8())
        TEscherContainerRecord::PlanBreaks(saveData, chunk, prefixLength, continueId, breaks, pendingId, total);
}

// Gives 0 when the anchor is missing or shorter than 8 bytes, the same as for row 0.
std::uint32_t TEscherSpContainerRecord::AnchorOrderKey() const {
    const TEscherDataRecord *anchor = FindChild(EscherClientAnchorId);
    // After the flags word: first column, its offset, then the first row.
    return anchor && anchor->Body.size() >= 8 ? ReadUInt16LE(anchor->Body, 6) : 0;
}

// Links itself to the parent at once, so Sp can be used before the children are searched. A parent
// of another kind gets no link.
TEscherSpRecord::TEscherSpRecord(const TEscherRecordHeader &header, TEscherDwgGroupCache *groupCache,
                                 TEscherDwgCache *dwgCache, TEscherContainerRecord *parent)
    : TEscherDataRecord(header, groupCache, dwgCache, parent) {
    Register();
    if (auto *c = dynamic_cast<TEscherSpContainerRecord *>(parent))
        c->Sp = this;
}

void TEscherSpRecord::Register() {
    if (DwgCache)
        DwgCache->Shapes.push_back(this);
}

TEscherSpRecord::~TEscherSpRecord() {
    auto *c = dynamic_cast<TEscherSpContainerRecord *>(Parent());
    // The container may by now point to another shape atom, whose link must stay.
    if (c && c->Sp == this)
        c->Sp = nullptr;
    if (!Maintained(DwgCache))
        return;
    Unlist(DwgCache->Shapes, this);
    // The id used below is read from the body, so an atom with less than 8 bytes stops after
    // leaving the shape list.
    if (Body.size() < 8)
        return;
    // A drawing record or group left damaged by a refused load has no count to give back to.
    const bool groupSound = !DwgGroupCache || !DwgGroupCache->Dgg || DwgGroupCache->Dgg->WellFormed();
    if (DwgCache->Dg && DwgCache->Dg->Body.size() >= 8 && groupSound)
        DwgCache->Dg->ShapeDeleted();
    // Rules are found by pointer and by id, so the id must still be readable here.
    if (DwgCache->Solver)
        DwgCache->Solver->DropShapeRules(this, GetShapeId());
}

std::unique_ptr<TEscherSpRecord> TEscherSpRecord::CreateNew(int shapeType, std::uint32_t flags,
                                                            TEscherContainerRecord *container,
                                                            TEscherDwgCache *dwgCache,
                                                            TEscherDwgGroupCache *groupCache, std::uint32_t shapeId) {
    TEscherRecordHeader h;
    // The type sits above the low four bits, which hold 2: type 13 gives 0x00D2. The mask keeps 12
    // bits of it.
    h.Pre = static_cast<std::uint16_t>(2 | (shapeType & 0xFFF) << 4);
    h.Id = EscherSpId;
    h.Size = 8;
    auto sp = std::make_unique<TEscherSpRecord>(h, groupCache, dwgCache, container);
    // The body gets its full length before the id and flags are written into it.
    sp->Body.assign(8, 0);
    sp->LoadedSize = 8;
    sp->SetShapeId(shapeId);
    sp->SetShapeFlags(flags);
    return sp;
}

TEscherRecordPtr TEscherSpRecord::ShallowCopy() const { return TEscherRecordPtr(new TEscherSpRecord(*this)); }

// A copy does not run the constructor that registers, so registering is done here by hand. Without
// a destination drawing the copy keeps the source's shape id.
TEscherRecordPtr TEscherSpRecord::CopyForSheet(std::int64_t rowOffset, std::int64_t colOffset, TSheetInfo *sheetInfo,
                                               TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache) const {
    TEscherRecordPtr copy = TEscherDataRecord::CopyForSheet(rowOffset, colOffset, sheetInfo, groupCache, dwgCache);
    auto *sp = static_cast<TEscherSpRecord *>(copy.get());
    // The copy's container links it once the copy is its child (the copy may still name the
    // original's container here).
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
        // Exclusive or turns the flip around, so a shape that was already flipped is written
        // unflipped.
        SetShapeFlags(flags ^ SpFlipV);
    } else {
        SetShapeType(0);
    }
    // Restoring in a destructor also covers a write that throws. Pre holds the type, so putting it
    // back undoes SetShapeType.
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

void TRuleRecord::SetRuleId(std::uint32_t id) {
    if (Body.size() >= 4)
        SetBodyUInt32(0, id);
}

// Offset 12 is the third shape id, index 2 in ShapeIdAt. A result of 0 means that the rule is no
// connector rule or is too short.
std::uint32_t TRuleRecord::ConnectorShapeId() const {
    return IsConnectorRule() && Body.size() >= 16 ? ReadUInt32LE(Body, 12) : 0;
}

// Returning true tells DropShapeRules to delete the rule. This form goes by the id at offset 4 and
// leaves the pointer unused.
bool TRuleRecord::ForgetShape(const TEscherSpRecord *, std::uint32_t shapeId) {
    return Body.size() >= 8 && ReadUInt32LE(Body, 4) == shapeId;
}

// The rule is copied only if its own shape was copied in this pass, and it goes to the solver of
// the drawing where that copy lives.
void TRuleRecord::CopyWithShapes(TSheetInfo *sheetInfo) {
    const TEscherSpRecord *own = OwnShape();
    TEscherSpRecord *copy = CopyInPass(own, sheetInfo);
    if (!copy || !copy->DwgCache || !copy->DwgCache->Solver)
        return;
    TEscherSolverContainerRecord *solver = copy->DwgCache->Solver;
    solver->AddRule(CopyForSheet(0, 0, sheetInfo, copy->DwgGroupCache, copy->DwgCache));
}

// Id 0 stands for no shape. The search is linear, and atoms with short bodies are skipped because
// their id cannot be read.
TEscherSpRecord *TRuleRecord::ShapeWithId(std::uint32_t id) const {
    if (!DwgCache || id == 0)
        return nullptr;
    for (TEscherSpRecord *sp : DwgCache->Shapes)
        if (sp->Body.size() >= 8 && sp->GetShapeId() == id)
            return sp;
    return nullptr;
}

TEscherSpRecord *TRuleRecord::CopyInPass(const TEscherSpRecord *shape, const TSheetInfo *sheetInfo) {
    // CopiedTo may be left from an earlier pass, so the pass marks are compared too. Without
    // sheetInfo the last copy is accepted whatever its pass.
    if (!shape || !shape->CopiedTo || (sheetInfo && shape->CopyPass.Differs(sheetInfo->CopyPass)))
        return nullptr;
    return static_cast<TEscherSpRecord *>(shape->CopiedTo);
}

std::unique_ptr<TEscherConnectorRuleRecord>
TEscherConnectorRuleRecord::CreateNew(TEscherContainerRecord *parent, TEscherDwgCache *dwgCache,
                                      TEscherDwgGroupCache *groupCache, bool xlsxIds, std::uint32_t endSite,
                                      std::uint32_t startSite, std::uint32_t connectorId, std::uint32_t endId,
                                      std::uint32_t startId) {
    TEscherRecordHeader h;
    h.Pre = 1;
    h.Id = EscherConnectorRuleId;
    h.Size = 24;
    auto rule = std::make_unique<TEscherConnectorRuleRecord>(h, groupCache, dwgCache, parent);
    // 24 bytes: the rule id at 0, the start, end and connector ids at 4, 8 and 12, and the two
    // sites.
    rule->Body.assign(24, 0);
    rule->LoadedSize = 24;
    if (dwgCache && dwgCache->Solver)
        rule->SetRuleId(static_cast<std::uint32_t>(dwgCache->Solver->NextRuleId()));
    // Ids from an xlsx file are not shape ids of this drawing, so they are kept aside until
    // ResolveXlsxShapes can map them. The connector's own id goes into the body in both cases.
    if (xlsxIds) {
        rule->XlsxStartId = startId;
        rule->XlsxEndId = endId;
    } else {
        rule->SetShapeIdAt(0, startId);
        rule->SetShapeIdAt(1, endId);
    }
    rule->SetShapeIdAt(2, connectorId);
    rule->SetStartSite(startSite);
    rule->SetEndSite(endSite);
    return rule;
}

// Index 0 is the start shape, 1 the end and 2 the connector, at offsets 4, 8 and 12. A bad index
// or a short body gives 0.
std::uint32_t TEscherConnectorRuleRecord::ShapeIdAt(int index) const {
    const std::size_t at = 4 + 4 * static_cast<std::size_t>(index);
    return index >= 0 && index < 3 && Body.size() >= at + 4 ? ReadUInt32LE(Body, at) : 0;
}

void TEscherConnectorRuleRecord::SetShapeIdAt(int index, std::uint32_t id) {
    if (index >= 0 && index < 3)
        SetBodyUInt32(4 + 4 * index, id);
}

// An id that no registered shape has leaves a null pointer, while the stored id stays as it was.
void TEscherConnectorRuleRecord::ResolveShapes() {
    if (DwgCache && DwgCache->Solver)
        DwgCache->Solver->NoteRuleId(RuleId());
    for (int i = 0; i < 3; ++i)
        Shapes[i] = ShapeWithId(ShapeIdAt(i));
}

void TEscherConnectorRuleRecord::ResolveXlsxShapes(
    const std::function<TEscherContainerRecord *(std::uint32_t)> &idMap) {
    if (DwgCache && DwgCache->Solver)
        DwgCache->Solver->NoteRuleId(RuleId());
    const std::uint32_t ids[2] = {XlsxStartId, XlsxEndId};
    for (int i = 0; i < 2; ++i) {
        TEscherContainerRecord *c = ids[i] > 0 && idMap ? idMap(ids[i]) : nullptr;
        // An end with no id or no mapped container loses its pointer, but the id in the body is
        // not touched.
        if (!c) {
            Shapes[i] = nullptr;
            continue;
        }
        // A container without a shape atom leaves the end as it was.
        if (auto *sc = dynamic_cast<TEscherSpContainerRecord *>(c); sc && sc->Sp) {
            Shapes[i] = sc->Sp;
            SetShapeIdAt(i, sc->Sp->GetShapeId());
        }
    }
    // The file's ids are used up here. A second call would find zeros and clear both end pointers.
    XlsxStartId = XlsxEndId = 0;
    // The connector is found by its own shape id, since it was never given as a file id.
    Shapes[2] = ShapeWithId(ShapeIdAt(2));
}

// Losing an end only clears that end. The result is true, and the rule is deleted, when no
// connector id is left.
bool TEscherConnectorRuleRecord::ForgetShape(const TEscherSpRecord *shape, std::uint32_t shapeId) {
    for (int i = 0; i < 3; ++i)
        if ((shape && Shapes[i] == shape) || (ShapeIdAt(i) == shapeId && Body.size() >= 16)) {
            Shapes[i] = nullptr;
            SetShapeIdAt(i, 0);
        }
    return ShapeIdAt(2) == 0;
}

TEscherRecordPtr TEscherConnectorRuleRecord::CopyForSheet(std::int64_t rowOffset, std::int64_t colOffset,
                                                          TSheetInfo *sheetInfo, TEscherDwgGroupCache *groupCache,
                                                          TEscherDwgCache *dwgCache) const {
    TEscherRecordPtr copy = TRuleRecord::CopyForSheet(rowOffset, colOffset, sheetInfo, groupCache, dwgCache);
    auto *rule = static_cast<TEscherConnectorRuleRecord *>(copy.get());
    for (int i = 0; i < 3; ++i) {
        // An end that was never resolved keeps the id copied from the source.
        if (!Shapes[i])
            continue;
        TEscherSpRecord *made = CopyInPass(Shapes[i], sheetInfo);
        rule->Shapes[i] = made;
        // A shape that was not part of this copy pass leaves its end unattached, with id 0, so the
        // copy does not point back at the source's shape.
        rule->SetShapeIdAt(i, made ? made->GetShapeId() : 0);
    }
    if (dwgCache && dwgCache->Solver)
        rule->SetRuleId(static_cast<std::uint32_t>(dwgCache->Solver->NextRuleId()));
    return copy;
}

// These rules name a single shape, by the id at offset 4.
void TEscherShapeRuleRecord::ResolveShapes() {
    if (DwgCache && DwgCache->Solver)
        DwgCache->Solver->NoteRuleId(RuleId());
    Shape = ShapeWithId(Body.size() >= 8 ? ReadUInt32LE(Body, 4) : 0);
}

// The rule has no use without its one shape, so a match by pointer or by id is enough to have it
// deleted.
bool TEscherShapeRuleRecord::ForgetShape(const TEscherSpRecord *shape, std::uint32_t shapeId) {
    const bool mine = (shape && Shape == shape) || (Body.size() >= 8 && ReadUInt32LE(Body, 4) == shapeId);
    if (mine) {
        Shape = nullptr;
        SetBodyUInt32(4, 0);
    }
    return mine;
}

TEscherRecordPtr TEscherShapeRuleRecord::CopyForSheet(std::int64_t rowOffset, std::int64_t colOffset,
                                                      TSheetInfo *sheetInfo, TEscherDwgGroupCache *groupCache,
                                                      TEscherDwgCache *dwgCache) const {
    TEscherRecordPtr copy = TRuleRecord::CopyForSheet(rowOffset, colOffset, sheetInfo, groupCache, dwgCache);
    auto *rule = static_cast<TEscherShapeRuleRecord *>(copy.get());
    if (Shape) {
        // When the shape has no copy from this pass, both the pointer and the stored id are
        // cleared.
        rule->Shape = CopyInPass(Shape, sheetInfo);
        if (rule->Body.size() >= 8)
            rule->SetBodyUInt32(4, rule->Shape ? rule->Shape->GetShapeId() : 0);
    }
    if (dwgCache && dwgCache->Solver)
        rule->SetRuleId(static_cast<std::uint32_t>(dwgCache->Solver->NextRuleId()));
    return copy;
}

TEscherSolverContainerRecord::TEscherSolverContainerRecord(const TEscherRecordHeader &header,
                                                           TEscherDwgGroupCache *groupCache,
                                                           TEscherDwgCache *dwgCache, TEscherContainerRecord *parent)
    : TEscherContainerRecord(header, groupCache, dwgCache, parent) {
    if (DwgCache) {
        // A drawing holds one solver; a second one is an error and does not replace the first.
        if (DwgCache->Solver)
            RaiseXlsAdapterError(24);
        DwgCache->Solver = this;
    }
}

// A plain copy does not enter itself in the drawing cache; CopyForSheet does that once the
// destination is known.
TEscherSolverContainerRecord::TEscherSolverContainerRecord(const TEscherSolverContainerRecord &other)
    : TEscherContainerRecord(other), LastRuleId(other.LastRuleId) {}

TEscherSolverContainerRecord::~TEscherSolverContainerRecord() {
    // The check matters because a copy that was never entered must not clear the entry of the
    // solver in use.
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
    // The copy is the destination's solver before its rules are copied, so they take its ids.
    TEscherRecordPtr copy = TEscherRecord::CopyForSheet(rowOffset, colOffset, sheetInfo, groupCache, dwgCache);
    auto *solver = static_cast<TEscherSolverContainerRecord *>(copy.get());
    // Numbering starts afresh in the destination: the first copied rule that asks gets 2, the next
    // 4.
    solver->LastRuleId = 0;
    if (dwgCache)
        dwgCache->Solver = solver;
    solver->Children.CopyFrom(Children, rowOffset, colOffset, sheetInfo, groupCache, dwgCache, solver);
    return copy;
}

std::int64_t TEscherSolverContainerRecord::NextRuleId() {
    LastRuleId += 2;
    return LastRuleId;
}

// Goes backwards because DeleteAt moves later children down. Rules that only lose an end are
// updated on the way and stay.
void TEscherSolverContainerRecord::DropShapeRules(const TEscherSpRecord *shape, std::uint32_t shapeId) {
    for (int i = Children.ItemCount() - 1; i >= 0; --i)
        if (auto *rule = dynamic_cast<TRuleRecord *>(Children.ItemAt(i)); rule && rule->ForgetShape(shape, shapeId)) {
            // The size is taken off while the rule still exists.
            Size -= rule->EscherSize();
            LoadedSize = Size;
            Children.DeleteAt(i);
        }
}

TEscherConnectorRuleRecord *TEscherSolverContainerRecord::FindConnectorRule(std::int64_t shapeId) const {
    // Rules with a short body or a cleared connector answer 0, so looking for 0 would match them.
    // The -1 of a table without a shape atom also ends here.
    if (shapeId <= 0)
        return nullptr;
    for (int i = 0; i < Children.ItemCount(); ++i)
        if (auto *rule = dynamic_cast<TEscherConnectorRuleRecord *>(Children.ItemAt(i));
            rule && rule->ConnectorShapeId() == static_cast<std::uint32_t>(shapeId))
            return rule;
    return nullptr;
}

void TEscherSolverContainerRecord::ResolveShapes() {
    for (int i = 0; i < Children.ItemCount(); ++i)
        if (auto *rule = dynamic_cast<TRuleRecord *>(Children.ItemAt(i)))
            rule->ResolveShapes();
}

// Run this after the shapes have been copied, because a rule finds its new shape through the mark
// that the copy left on the old one.
void TEscherSolverContainerRecord::CopyRulesWithShapes(TSheetInfo *sheetInfo) {
    // Rules added by the pass come after the ones it looks at.
    const int count = Children.ItemCount();
    for (int i = 0; i < count; ++i)
        if (auto *rule = dynamic_cast<TRuleRecord *>(Children.ItemAt(i)))
            rule->CopyWithShapes(sheetInfo);
}

void TEscherSolverContainerRecord::AddRule(TEscherRecordPtr rule) {
    rule->SetParent(this);
    // The size must be read before the move empties the pointer.
    Size += rule->EscherSize();
    LoadedSize = Size;
    Children.Add(std::move(rule));
}

// The index is brought up to date on demand, with just the atoms added since the last call: with 5
// objects of which 3 are indexed, places 4 and 3 are visited. Atoms that do not carry an object
// are left out.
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
        // The list is now one shorter. Left as it was, the count could pass over the next atom to
        // be added.
        if (DwgCache->IndexedObjects > 0)
            --DwgCache->IndexedObjects;
        // The client data is still alive here, as members are destroyed after the destructor's
        // body, so the watcher can still read the object's type and id.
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
    // The registering constructor does not run for a copy, so the atom is listed here.
    if (dwgCache)
        dwgCache->Objects.push_back(atom);
    if (data) {
        // The clone still has the source's object id. It is cleared and, given a drawing, replaced
        // by one worked out from that drawing's highest id.
        data->SetObjId(0);
        // Notes the chart with the offsets of the copy in the destination drawing's list, if there
        // is one.
        if (const auto *obj = dynamic_cast<const TMsObj *>(data.get());
            obj && obj->HasXlsxChart() && dwgCache && dwgCache->CopiedCharts)
            dwgCache->CopiedCharts->push_back({obj->Chart->XlsxSpace, rowOffset, colOffset});
        if (dwgCache)
            data->AssignNextObjId(dwgCache->HighestObjId);
        // Regrouping is asked for because a copied option button still carries next ids that refer
        // to the source's ring.
        atom->AttachClientData(std::move(data), true);
    }
    return copy;
}

void TEscherClientDataRecord::AttachClientData(std::unique_ptr<TBaseClientData> data, bool regroup) {
    ClientData = std::move(data);
    if (DwgCache && DwgCache->Fonts && ClientData)
        ClientData->UseFonts(DwgCache->Fonts);
    // Keeps the highest id up to date: attaching 12 when it stands at 7 raises it to 12, while
    // attaching 5 changes nothing.
    if (DwgCache && ClientData && ClientData->GetObjId() > DwgCache->HighestObjId)
        DwgCache->HighestObjId = ClientData->GetObjId();
    // The watcher comes last because it reads the object through this record, which must already
    // own it.
    if (DwgCache && DwgCache->Watcher && ClientData)
        DwgCache->Watcher->ClientDataAttached(this, regroup);
}

void TEscherClientDataRecord::WriteBiff(IDataStream &stream, TSaveData *saveData, TBreakList &breaks) {
    TEscherDataRecord::WriteBiff(stream, saveData, breaks);
    if (!ClientData)
        return;
    const std::int64_t before = stream.CurrentPosition();
    ClientData->WriteObj(stream, saveData);
    // The object's own records sit between pieces of drawing data, so the planned breaks have to
    // be moved on by the bytes just written.
    breaks.SkipBytes(stream.CurrentPosition() - before);
}

void TEscherClientDataRecord::PlanBreaks(TSaveData *saveData, std::int64_t &chunk, int prefixLength, int continueId,
                                         TBreakList &breaks, int &pendingId, std::int64_t &total) {
    TEscherDataRecord::PlanBreaks(saveData, chunk, prefixLength, continueId, breaks, pendingId, total);
    if (!ClientData)
        return;
    // The object's size counts towards the total although it is no drawing data; ByteSize must
    // match what WriteObj puts out.
    total += ClientData->ByteSize();
    // The object's records interrupt the drawing, so drawing data after them has to start under a
    // new drawing record.
    pendingId = MsoDrawingId;
}

// Container headers are settled first, by version, so an id in the switch below is met only on an
// atom. Ids not handled here go on to CreateEscherRecord.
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
        // The size is checked before the record exists, so a damaged header raises an error
        // without entering a shape in the drawing cache.
        if (h.Size != 8)
            RaiseDamagedEscher(h.Id, streamOffset, u"shape record of " + IntToString(h.Size) + u" bytes, not 8");
        return std::make_unique<TEscherSpRecord>(h, groupCache, dwgCache, parent);
    case EscherOptId:
        return std::make_unique<TEscherOPTRecord>(h, groupCache, dwgCache, parent);
    case EscherClientDataId:
        return std::make_unique<TEscherClientDataRecord>(h, groupCache, dwgCache, parent);
    case EscherClientAnchorId:
        // The same id has another layout for header pictures, so the drawing's kind decides the
        // class.
        if (dwgCache && dwgCache->HeaderPictures)
            return std::make_unique<TEscherHeaderAnchorRecord>(h, parent, dwgCache, groupCache);
        return std::make_unique<TEscherImageAnchorRecord>(h, dwgCache && dwgCache->ChartCoords, parent, dwgCache,
                                                          groupCache);
    case EscherClientTextboxId:
        return std::make_unique<TEscherClientTextBoxRecord>(h, groupCache, dwgCache, parent);
    case EscherXlsxShapeId:
        return std::make_unique<TEscherXlsxShapeRecord>(h, groupCache, dwgCache, parent);
    case EscherConnectorRuleId:
        if (h.Size != 24)
            RaiseDamagedEscher(h.Id, streamOffset, u"connector rule of " + IntToString(h.Size) + u" bytes, not 24");
        return std::make_unique<TEscherConnectorRuleRecord>(h, groupCache, dwgCache, parent);
    case EscherArcRuleId:
    case EscherCallOutRuleId:
        // Eight bytes hold the rule id and one shape id, which is all that both of these rules
        // store.
        if (h.Size != 8)
            RaiseDamagedEscher(h.Id, streamOffset, u"rule of " + IntToString(h.Size) + u" bytes, not 8");
        if (h.Id == EscherArcRuleId)
            return std::make_unique<TEscherArcRuleRecord>(h, groupCache, dwgCache, parent);
        return std::make_unique<TEscherCallOutRuleRecord>(h, groupCache, dwgCache, parent);
    case EscherSplitMenuId:
        return std::make_unique<TEscherSplitMenuRecord>(h, groupCache, dwgCache, parent);
    case EscherAlignRuleId:
        return std::make_unique<TEscherAlignRuleRecord>(h, groupCache, dwgCache, parent);
    default:
        return CreateEscherRecord(h, groupCache, dwgCache, parent, streamOffset);
    }
}

} // namespace sheet
