// Four-coordinate anchors of shapes inside a group, and the value of one shape property.
#pragma once

#include <array>
#include <memory>

#include "sheet/workbook/escher/EscherRecord.h"

namespace sheet {

constexpr int EscherChildAnchorId = 0xF00F;
constexpr int EscherSpgrRecordId = 0xF009;
constexpr int ChildAnchorBodySize = 16;

class TEscherBaseChildAnchorRecord : public TEscherRecord {
public:
    using TEscherRecord::TEscherRecord;
    std::u16string ClassName() const override { return u"TEscherBaseChildAnchorRecord"; }
    // Exactly 16 bytes: left, top, right, bottom as signed 32-bit values.
    void ReadBody(const std::uint8_t *data, int count) override;
    void WriteBiff(IDataStream &stream, TSaveData *saveData, TBreakList &breaks) override;
    std::int64_t EscherSize() const override { return EscherHeaderSize + ChildAnchorBodySize; }
    void PlanBreaks(TSaveData *saveData, std::int64_t &chunk, int prefixLength, int continueId, TBreakList &breaks,
                    int &pendingId, std::int64_t &total) override;
    // Anything that is not a child anchor is smaller.
    int CompareWith(const TEscherRecord &other) const override;
    TBytes BodyBytes() const override;
    // The bounds with width and height exchanged about the centre for angles near 90 and 270 degrees.
    std::array<std::int64_t, 4> RotatedBounds(double rotation) const;

    std::int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;

protected:
    TEscherBaseChildAnchorRecord(const TEscherBaseChildAnchorRecord &other) = default;

private:
    std::array<std::uint8_t, ChildAnchorBodySize> FPending{};
};

class TEscherChildAnchorRecord : public TEscherBaseChildAnchorRecord {
public:
    using TEscherBaseChildAnchorRecord::TEscherBaseChildAnchorRecord;
    std::u16string ClassName() const override { return u"TEscherChildAnchorRecord"; }
    TEscherRecordPtr ShallowCopy() const override { return TEscherRecordPtr(new TEscherChildAnchorRecord(*this)); }
    // A new anchor at the rectangle's top-left with the given size, turned by rotation degrees.
    static std::unique_ptr<TEscherChildAnchorRecord> NewChildAnchor(TEscherDwgGroupCache *groupCache,
                                                                    TEscherDwgCache *dwgCache,
                                                                    TEscherContainerRecord *shapeContainer,
                                                                    double rotation, std::int64_t width,
                                                                    std::int64_t height, std::int64_t left,
                                                                    std::int64_t top);

private:
    TEscherChildAnchorRecord(const TEscherChildAnchorRecord &other) = default;
};

// The coordinate space of a group: the rectangle its members' child anchors are given in.
class TEscherSpgrRecord : public TEscherBaseChildAnchorRecord {
public:
    using TEscherBaseChildAnchorRecord::TEscherBaseChildAnchorRecord;
    std::u16string ClassName() const override { return u"TEscherSpgrRecord"; }
    TEscherRecordPtr ShallowCopy() const override { return TEscherRecordPtr(new TEscherSpgrRecord(*this)); }
    // A complete group atom (version 1) with the rectangle.
    static std::unique_ptr<TEscherSpgrRecord> CreateNew(TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache,
                                                        TEscherContainerRecord *parent, std::int64_t left,
                                                        std::int64_t top, std::int64_t right, std::int64_t bottom);

private:
    TEscherSpgrRecord(const TEscherSpgrRecord &other) = default;
};

// Property table values: empty, a number, a blip reference (not owned), complex bytes, or a blip
// property that points at no picture.
enum TEscherValueKind : int { evkEmpty = 0, evkNumber, evkBSE, evkComplexData, evkEmptyBlip };

class TEscherBSERecord;

class TEscherSubRecordValue {
public:
    static TEscherSubRecordValue Number(std::uint32_t value);
    static TEscherSubRecordValue Blip(TEscherBSERecord *bse);
    static TEscherSubRecordValue Complex(TBytes bytes, bool isBlipId);
    static TEscherSubRecordValue EmptyBlip();
    int Kind() const { return FKind; }
    // Core error 193 naming both kinds when the value is of another kind.
    std::uint32_t AsNumber() const;
    TEscherBSERecord *AsBlip() const;
    const TBytes &AsComplexBytes() const;
    bool ComplexIsBlip() const;
    static std::u16string KindName(int kind);

private:
    void ExpectKind(int kind) const;
    int FKind = evkEmpty;
    std::uint32_t FNumber = 0;
    TEscherBSERecord *FBlip = nullptr;
    std::shared_ptr<const TBytes> FBytes;
    bool FIsBlipId = false;
};

} // namespace sheet
