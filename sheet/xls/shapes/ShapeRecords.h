// The Escher records that carry a drawing's own bookkeeping: the shape container with links to
// its shape and property records, the shape atom with the shape id and flags, the solver
// container of connector rules, and the client-data atoms that tie a shape to its OBJ or TXO and
// write those records right after the MSODRAWING that holds them.
#pragma once

#include <memory>

#include "sheet/xls/drawing/EscherRecord.h"
#include "sheet/xls/shapes/MsObj.h"

namespace sheet {

constexpr int EscherSpContainerId = 0xF004;
constexpr int EscherSolverContainerId = 0xF005;
constexpr int EscherSpgrId = 0xF009;
constexpr int EscherSpId = 0xF00A;
constexpr int EscherOptId = 0xF00B;
constexpr int EscherClientTextboxId = 0xF00D;
constexpr int EscherClientAnchorId = 0xF010;
constexpr int EscherClientDataId = 0xF011;
constexpr int EscherConnectorRuleId = 0xF012;
constexpr int EscherXlsxShapeId = 0xF122;

// Shape flags.
constexpr std::uint32_t SpGroup = 0x001, SpChild = 0x002, SpPatriarch = 0x004, SpFlipV = 0x080,
                        SpConnector = 0x100, SpHasAnchor = 0x200, SpHasShapeType = 0x800;

class TEscherSpRecord;
class TEscherClientDataRecord;

class TEscherSpContainerRecord : public TEscherContainerRecord {
public:
    using TEscherContainerRecord::TEscherContainerRecord;
    std::u16string ClassName() const override { return u"TEscherSpContainerRecord"; }
    TEscherRecordPtr ShallowCopy() const override;
    // The copy links its own property table once its children are its own.
    TEscherRecordPtr CopyForSheet(std::int64_t rowOffset, std::int64_t colOffset, TSheetInfo *sheetInfo,
                                  TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache) const override;
    // The client anchor's first row, by which shapes without an explicit order are ordered; 0 without.
    std::uint32_t AnchorOrderKey() const;
    TEscherDataRecord *FindChild(int id) const;
    TEscherClientDataRecord *ClientData() const;

    // Not owned: set by the children themselves.
    TEscherSpRecord *Sp = nullptr;
    TEscherOPTRecord *Opt = nullptr;

protected:
    TEscherSpContainerRecord(const TEscherSpContainerRecord &other) : TEscherContainerRecord(other) {}
};

class TEscherSpRecord : public TEscherDataRecord {
public:
    // A loaded shape record; registers itself with its drawing and container.
    TEscherSpRecord(const TEscherRecordHeader &header, TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache,
                    TEscherContainerRecord *parent);
    ~TEscherSpRecord() override;
    std::u16string ClassName() const override { return u"TEscherSpRecord"; }
    static std::unique_ptr<TEscherSpRecord> CreateNew(int shapeType, std::uint32_t flags,
                                                      TEscherContainerRecord *container, TEscherDwgCache *dwgCache,
                                                      TEscherDwgGroupCache *groupCache, std::uint32_t shapeId);
    TEscherRecordPtr ShallowCopy() const override;
    // The copy takes a new shape id from the destination drawing.
    TEscherRecordPtr CopyForSheet(std::int64_t rowOffset, std::int64_t colOffset, TSheetInfo *sheetInfo,
                                  TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache) const override;
    // Types only the XLSX model knows are written as their nearest binary types.
    void WriteBiff(IDataStream &stream, TSaveData *saveData, TBreakList &breaks) override;
    // Adapter error 4 unless the body holds its 8 bytes.
    void CheckLoaded(std::int64_t offset) const;

    std::uint32_t GetShapeId() const { return BodyUInt32(0); }
    void SetShapeId(std::uint32_t id) { SetBodyUInt32(0, id); }
    std::uint32_t GetShapeFlags() const { return BodyUInt32(4); }
    void SetShapeFlags(std::uint32_t flags) { SetBodyUInt32(4, flags); }
    int ShapeType() const { return Instance(); }
    void SetShapeType(int type) { Pre = static_cast<std::uint16_t>((Pre & 0xF) | (type & 0xFFF) << 4); }

private:
    TEscherSpRecord(const TEscherSpRecord &other) : TEscherDataRecord(other) {}
    void Register();
};

// A connector, arc or callout rule of the solver, kept as read with the shape ids it names.
class TEscherRuleRecord : public TEscherDataRecord {
public:
    using TEscherDataRecord::TEscherDataRecord;
    std::u16string ClassName() const override { return u"TEscherRuleRecord"; }
    TEscherRecordPtr ShallowCopy() const override { return TEscherRecordPtr(new TEscherRuleRecord(*this)); }
    std::uint32_t RuleId() const { return Body.size() >= 4 ? ReadUInt32LE(Body, 0) : 0; }
    void SetRuleId(std::uint32_t id);
    bool IsConnectorRule() const { return Id == EscherConnectorRuleId; }
    // The connector rule's connector shape; 0 for other rules.
    std::uint32_t ConnectorShapeId() const;
    // Every end at the freed shape is set to 0; true when the rule's own shape (the connector,
    // the arc or the callout) is the one freed, so that the rule goes too.
    bool ForgetShape(std::uint32_t shapeId);

private:
    TEscherRuleRecord(const TEscherRuleRecord &other) = default;
};

class TEscherSolverContainerRecord : public TEscherContainerRecord {
public:
    // Adapter error 24 when the drawing already has a solver.
    TEscherSolverContainerRecord(const TEscherRecordHeader &header, TEscherDwgGroupCache *groupCache,
                                 TEscherDwgCache *dwgCache, TEscherContainerRecord *parent);
    ~TEscherSolverContainerRecord() override;
    std::u16string ClassName() const override { return u"TEscherSolverContainerRecord"; }
    TEscherRecordPtr ShallowCopy() const override;
    // The copy becomes the destination's solver and renumbers its rules.
    TEscherRecordPtr CopyForSheet(std::int64_t rowOffset, std::int64_t colOffset, TSheetInfo *sheetInfo,
                                  TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache) const override;
    std::int64_t NextRuleId();
    void NoteRuleId(std::int64_t id) { LastRuleId = std::max(LastRuleId, id); }
    // A freed shape: rules of that shape go, rules that end at it forget it.
    void DropShapeRules(std::uint32_t shapeId);
    TEscherRuleRecord *FindConnectorRule(std::int64_t shapeId) const;

    std::int64_t LastRuleId = 0;

private:
    TEscherSolverContainerRecord(const TEscherSolverContainerRecord &other);
};

class TEscherClientDataRecord : public TEscherDataRecord {
public:
    TEscherClientDataRecord(const TEscherRecordHeader &header, TEscherDwgGroupCache *groupCache,
                            TEscherDwgCache *dwgCache, TEscherContainerRecord *parent);
    ~TEscherClientDataRecord() override;
    std::u16string ClassName() const override { return u"TEscherClientDataRecord"; }
    static std::unique_ptr<TEscherClientDataRecord> CreateNew(TEscherDwgGroupCache *groupCache,
                                                              TEscherContainerRecord *container,
                                                              TEscherDwgCache *dwgCache);
    TEscherRecordPtr ShallowCopy() const override;
    // The copy's client data gets the destination drawing's next object id.
    TEscherRecordPtr CopyForSheet(std::int64_t rowOffset, std::int64_t colOffset, TSheetInfo *sheetInfo,
                                  TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache) const override;
    // An atom without its client data counts as referring outside: nothing can be said of it.
    bool HasExternalRefs() const override { return !ClientData || ClientData->RefersOutside(); }
    void WriteBiff(IDataStream &stream, TSaveData *saveData, TBreakList &breaks) override;
    void PlanBreaks(TSaveData *saveData, std::int64_t &chunk, int prefixLength, int continueId, TBreakList &breaks,
                    int &pendingId, std::int64_t &total) override;
    bool AwaitsClientData() const override { return IsComplete() && !ClientData; }
    // The record kind the atom waits for: an OBJ (object) or a TXO (text).
    virtual int NeedsClientData() const { return ckObject; }
    // regroup: the data is a copy's, placed among option-button groups by position.
    void AttachClientData(std::unique_ptr<TBaseClientData> data, bool regroup = false);
    int ObjId() const { return ClientData ? ClientData->GetObjId() : 0; }
    TMsObj *MsObj() const { return dynamic_cast<TMsObj *>(ClientData.get()); }

    std::unique_ptr<TBaseClientData> ClientData;

protected:
    TEscherClientDataRecord(const TEscherClientDataRecord &other) : TEscherDataRecord(other) {}
};

// The record class of a header with the shape classes; others as the drawing layer makes them.
TEscherRecordPtr CreateShapeRecord(const TEscherRecordHeader &header, TEscherDwgGroupCache *groupCache,
                                   TEscherDwgCache *dwgCache, TEscherContainerRecord *parent,
                                   std::int64_t streamOffset);

// The OBJ atom with the object id, nil when none. The index is built on the first lookup and takes
// in the atoms added since at each later one.
TEscherClientDataRecord *FindByObjId(TEscherDwgCache &cache, std::int32_t objId);

// The shape container around a record (itself included), nil when none.
TEscherSpContainerRecord *ShapeContainerOf(const TEscherRecord *record);

} // namespace sheet
