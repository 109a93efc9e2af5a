// The Escher records that carry a drawing's own bookkeeping: the shape container with links to
// its shape and property records, the shape atom with the shape id and flags, the solver
// container of connector rules, and the client-data atoms that tie a shape to its OBJ or TXO and
// write those records right after the MSODRAWING that holds them.
#pragma once

#include <array>

#include <functional>
#include <memory>

#include "sheet/workbook/escher/EscherAnchor.h"
#include "sheet/workbook/escher/EscherRecord.h"
#include "sheet/workbook/shapes/MsObj.h"

namespace sheet {

constexpr int EscherSpContainerId = 0xF004;
constexpr int EscherSolverContainerId = 0xF005;
constexpr int EscherSpId = 0xF00A;
constexpr int EscherOptId = 0xF00B;
constexpr int EscherClientTextboxId = 0xF00D;
constexpr int EscherClientAnchorId = 0xF010;
constexpr int EscherClientDataId = 0xF011;
constexpr int EscherConnectorRuleId = 0xF012;
constexpr int EscherXlsxShapeId = 0xF122;
constexpr int EscherSplitMenuId = 0xF11E;

// Shape flags.
constexpr std::uint32_t SpGroup = 0x001, SpChild = 0x002, SpPatriarch = 0x004, SpFlipH = 0x040, SpFlipV = 0x080,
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
    // A chart held only as a chart space has no records a binary file can take: its container is
    // left out of the stream, writing, planning and counting nothing.
    bool SkipsBiff8() const;
    void WriteBiff(IDataStream &stream, TSaveData *saveData, TBreakList &breaks) override;
    std::int64_t EscherSize() const override;
    void PlanBreaks(TSaveData *saveData, std::int64_t &chunk, int prefixLength, int continueId, TBreakList &breaks,
                    int &pendingId, std::int64_t &total) override;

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

constexpr int EscherAlignRuleId = 0xF013, EscherArcRuleId = 0xF014, EscherCallOutRuleId = 0xF017;

// A rule of the solver: its body stays the bytes that are written, the shape ids in it are tied to
// the shape atoms they name once the drawing is loaded, and follow those shapes when they are
// deleted or copied.
class TRuleRecord : public TEscherDataRecord {
public:
    using TEscherDataRecord::TEscherDataRecord;
    std::u16string ClassName() const override { return u"TRuleRecord"; }
    std::uint32_t RuleId() const { return Body.size() >= 4 ? ReadUInt32LE(Body, 0) : 0; }
    void SetRuleId(std::uint32_t id);
    bool IsConnectorRule() const { return Id == EscherConnectorRuleId; }
    // The connector rule's connector shape; 0 for other rules.
    std::uint32_t ConnectorShapeId() const;
    // Every reference to the freed shape is cleared and its id set to 0; true when the rule has
    // lost the shape it belongs to (the connector, the arc or the callout), so that it goes too.
    virtual bool ForgetShape(const TEscherSpRecord *shape, std::uint32_t shapeId);
    // The shape ids of the body tied to the drawing's shape atoms (none for an unknown id).
    virtual void ResolveShapes() {}
    // The rule's copy, appended to the solver, when its own shape was copied in this pass.
    virtual void CopyWithShapes(TSheetInfo *sheetInfo);
    // The shape the rule belongs to; nil when it is gone or was never found.
    virtual TEscherSpRecord *OwnShape() const { return nullptr; }

protected:
    TRuleRecord(const TRuleRecord &other) = default;
    // The shape atom of the drawing with the id, nil when none.
    TEscherSpRecord *ShapeWithId(std::uint32_t id) const;
    // The copy made in the current pass of a referenced shape, nil when none.
    static TEscherSpRecord *CopyInPass(const TEscherSpRecord *shape, const TSheetInfo *sheetInfo);
};

// A connector: its start, end and connector shapes (ids at 4, 8 and 12) and connection sites.
class TEscherConnectorRuleRecord : public TRuleRecord {
public:
    using TRuleRecord::TRuleRecord;
    std::u16string ClassName() const override { return u"TEscherConnectorRuleRecord"; }
    // A new rule with the next rule id of the drawing's solver. With xlsxIds the start and end ids
    // are XLSX shape ids kept until ResolveXlsxShapes.
    static std::unique_ptr<TEscherConnectorRuleRecord>
    CreateNew(TEscherContainerRecord *parent, TEscherDwgCache *dwgCache, TEscherDwgGroupCache *groupCache,
              bool xlsxIds, std::uint32_t endSite, std::uint32_t startSite, std::uint32_t connectorId,
              std::uint32_t endId, std::uint32_t startId);
    TEscherRecordPtr ShallowCopy() const override { return TEscherRecordPtr(new TEscherConnectorRuleRecord(*this)); }
    // References replaced by the copies made in the same pass, or none; a new rule id.
    TEscherRecordPtr CopyForSheet(std::int64_t rowOffset, std::int64_t colOffset, TSheetInfo *sheetInfo,
                                  TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache) const override;
    bool ForgetShape(const TEscherSpRecord *shape, std::uint32_t shapeId) override;
    void ResolveShapes() override;
    // The XLSX ids of the ends through the map of XLSX ids to shape containers.
    void ResolveXlsxShapes(const std::function<TEscherContainerRecord *(std::uint32_t)> &idMap);
    TEscherSpRecord *OwnShape() const override { return Shapes[2]; }

    std::uint32_t ShapeIdAt(int index) const; // 0 start, 1 end, 2 connector
    void SetShapeIdAt(int index, std::uint32_t id);
    std::uint32_t StartSite() const { return Body.size() >= 20 ? ReadUInt32LE(Body, 16) : 0; }
    std::uint32_t EndSite() const { return Body.size() >= 24 ? ReadUInt32LE(Body, 20) : 0; }
    void SetStartSite(std::uint32_t site) { SetBodyUInt32(16, site); }
    void SetEndSite(std::uint32_t site) { SetBodyUInt32(20, site); }
    TEscherSpRecord *StartShape() const { return Shapes[0]; }
    TEscherSpRecord *EndShape() const { return Shapes[1]; }
    TEscherSpRecord *ConnectorShape() const { return Shapes[2]; }

    TEscherSpRecord *Shapes[3] = {nullptr, nullptr, nullptr};
    std::uint32_t XlsxStartId = 0, XlsxEndId = 0;

private:
    TEscherConnectorRuleRecord(const TEscherConnectorRuleRecord &other) = default;
};

// An arc or a callout: the one shape it belongs to (id at 4).
class TEscherShapeRuleRecord : public TRuleRecord {
public:
    using TRuleRecord::TRuleRecord;
    TEscherRecordPtr CopyForSheet(std::int64_t rowOffset, std::int64_t colOffset, TSheetInfo *sheetInfo,
                                  TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache) const override;
    bool ForgetShape(const TEscherSpRecord *shape, std::uint32_t shapeId) override;
    void ResolveShapes() override;
    TEscherSpRecord *OwnShape() const override { return Shape; }

    TEscherSpRecord *Shape = nullptr;

protected:
    TEscherShapeRuleRecord(const TEscherShapeRuleRecord &other) = default;
};

class TEscherArcRuleRecord : public TEscherShapeRuleRecord {
public:
    using TEscherShapeRuleRecord::TEscherShapeRuleRecord;
    std::u16string ClassName() const override { return u"TEscherArcRuleRecord"; }
    TEscherRecordPtr ShallowCopy() const override { return TEscherRecordPtr(new TEscherArcRuleRecord(*this)); }

private:
    TEscherArcRuleRecord(const TEscherArcRuleRecord &other) = default;
};

class TEscherCallOutRuleRecord : public TEscherShapeRuleRecord {
public:
    using TEscherShapeRuleRecord::TEscherShapeRuleRecord;
    std::u16string ClassName() const override { return u"TEscherCallOutRuleRecord"; }
    TEscherRecordPtr ShallowCopy() const override { return TEscherRecordPtr(new TEscherCallOutRuleRecord(*this)); }

private:
    TEscherCallOutRuleRecord(const TEscherCallOutRuleRecord &other) = default;
};

// An align rule: kept as read and written back; it names no shape the drawing follows, and is not
// carried along with copied objects.
class TEscherAlignRuleRecord : public TRuleRecord {
public:
    using TRuleRecord::TRuleRecord;
    std::u16string ClassName() const override { return u"TEscherAlignRuleRecord"; }
    TEscherRecordPtr ShallowCopy() const override { return TEscherRecordPtr(new TEscherAlignRuleRecord(*this)); }
    bool ForgetShape(const TEscherSpRecord *, std::uint32_t) override { return false; }
    void CopyWithShapes(TSheetInfo *) override {}

private:
    TEscherAlignRuleRecord(const TEscherAlignRuleRecord &other) = default;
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
    void DropShapeRules(const TEscherSpRecord *shape, std::uint32_t shapeId);
    TEscherConnectorRuleRecord *FindConnectorRule(std::int64_t shapeId) const;
    // Every rule tied to the shapes it names; run once a drawing is loaded or copied.
    void ResolveShapes();
    // The rules whose shapes were copied in this pass, copied along with them.
    void CopyRulesWithShapes(TSheetInfo *sheetInfo);
    void AddRule(TEscherRecordPtr rule);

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

// The colours of the split menus of the drawing group, kept as read.
class TEscherSplitMenuRecord : public TEscherDataRecord {
public:
    using TEscherDataRecord::TEscherDataRecord;
    std::u16string ClassName() const override { return u"TEscherSplitMenuRecord"; }
    TEscherRecordPtr ShallowCopy() const override { return TEscherRecordPtr(new TEscherSplitMenuRecord(*this)); }
    // The four colours a new drawing group carries.
    static std::unique_ptr<TEscherSplitMenuRecord> CreateDefault(TEscherDwgGroupCache *groupCache,
                                                                 TEscherContainerRecord *parent,
                                                                 TEscherDwgCache *dwgCache);

private:
    TEscherSplitMenuRecord(const TEscherSplitMenuRecord &other) = default;
};

// The group atom of a group's first shape container, nil when none.
TEscherSpgrRecord *SpgrOf(const TEscherContainerRecord &container);

// The child anchor of a shape inside a group as left, top, right and bottom; false without one.
bool ChildAnchorOf(const TEscherSpContainerRecord *c, std::array<std::int64_t, 4> &out);

// The shape container around a record (itself included), nil when none.
TEscherSpContainerRecord *ShapeContainerOf(const TEscherRecord *record);

} // namespace sheet
