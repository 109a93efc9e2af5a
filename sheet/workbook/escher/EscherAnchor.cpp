// Child anchors and property values.
#include "sheet/workbook/escher/EscherAnchor.h"

#include <algorithm>
#include <cmath>
#include <climits>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/workbook/escher/EscherBreaks.h"

namespace sheet {

namespace {

// Reads, writes, compares and rotates the four-sided rectangles that place shapes inside a group,
// and holds the tagged value of a shape property. Sides are kept as 64-bit numbers and limited to
// 32 bits only when written. A loaded anchor collects its bytes until the body is complete and
// then decodes them, while the factory functions set the sides directly and mark the body as
// loaded. A property value is built by a factory that fixes its kind, and the accessors raise an
// error for a different kind.
std::int32_t ClampToInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

void TEscherBaseChildAnchorRecord::ReadBody(const std::uint8_t *data, int count) {
    // Checked before any copying, because FPending has room for exactly 16 bytes.
    if (Size != ChildAnchorBodySize)
        RaiseDamagedEscher(Id, -1, u"anchor of " + IntToString(Size) + u" bytes, not 16");
    // The body may arrive in pieces. The position is taken before the base call, so that the new
    // bytes go where loading stood on entry.
    const std::int64_t at = LoadedSize;
    TEscherRecord::ReadBody(data, count);
    std::copy(data, data + count, FPending.begin() + at);
    // A side can be split between pieces: after 10 bytes, Right (bytes 8 to 11) is only half
    // there.
    if (IsComplete()) {
        std::int64_t *sides[4] = {&Left, &Top, &Right, &Bottom};
        // The cast to a signed 32-bit value comes before the widening, so FF FF FF FF becomes -1
        // and not 4294967295.
        for (int i = 0; i < 4; ++i)
            *sides[i] = static_cast<std::int32_t>(ReadUInt32LE(FPending, 4 * i));
    }
}

TBytes TEscherBaseChildAnchorRecord::BodyBytes() const {
    TBytes body(ChildAnchorBodySize);
    const std::int64_t sides[4] = {Left, Top, Right, Bottom};
    for (int i = 0; i < 4; ++i) {
        // A side outside the 32-bit range is written as the nearest limit instead of wrapping:
        // 3000000000 becomes 2147483647. The bytes go out lowest first.
        const auto v = static_cast<std::uint32_t>(ClampToInt32(sides[i]));
        for (int k = 0; k < 4; ++k)
            body[4 * i + k] = static_cast<std::uint8_t>(v >> (8 * k));
    }
    return body;
}

void TEscherBaseChildAnchorRecord::WriteBiff(IDataStream &stream, TSaveData *, TBreakList &breaks) {
    WriteHeader(stream, breaks);
    breaks.WriteSplit(stream, BodyBytes(), 0, ChildAnchorBodySize);
}

void TEscherBaseChildAnchorRecord::PlanBreaks(TSaveData *saveData, std::int64_t &chunk, int prefixLength,
                                              int continueId, TBreakList &breaks, int &pendingId,
                                              std::int64_t &total) {
    TEscherRecord::PlanBreaks(saveData, chunk, prefixLength, continueId, breaks, pendingId, total);
    // Must announce the same 16 bytes after the header that WriteBiff writes, or the planned
    // breaks would not match the output.
    AddSize(ChildAnchorBodySize, chunk, prefixLength, continueId, breaks, pendingId, total);
}

int TEscherBaseChildAnchorRecord::CompareWith(const TEscherRecord &other) const {
    auto *o = dynamic_cast<const TEscherBaseChildAnchorRecord *>(&other);
    if (!o)
        return -1;
    // The base comparison decides first; the sides break a tie in the order left, top, right,
    // bottom.
    if (int c = TEscherRecord::CompareWith(other))
        return c;
    const std::int64_t a[4] = {Left, Top, Right, Bottom}, b[4] = {o->Left, o->Top, o->Right, o->Bottom};
    for (int i = 0; i < 4; ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

std::array<std::int64_t, 4> TEscherBaseChildAnchorRecord::RotatedBounds(double rotation) const {
    double angle = rotation;
    // fmod keeps the sign of its argument, so negative angles are first raised to 0 or more: -90
    // becomes 270.
    while (angle < 0)
        angle += 360;
    angle = std::fmod(angle, 360);
    // The lower limit belongs to each range and the upper does not: 45 exchanges the sides, 135
    // does not.
    if ((angle >= 45 && angle < 135) || (angle >= 225 && angle < 315)) {
        // The centre stays in place. For 0, 0, 100, 40 the centre is 50, 20, so left is 50 - 20 =
        // 30 and top is 20 - 50 = -30, giving 30, -30, 70, 70.
        const double width = static_cast<double>(Right - Left), height = static_cast<double>(Bottom - Top);
        const auto left = static_cast<std::int64_t>(std::llround((Left + Right) / 2.0 - height / 2));
        const auto top = static_cast<std::int64_t>(std::llround((Top + Bottom) / 2.0 - width / 2));
        // The far sides are added to the rounded near ones, so rounding cannot change the size.
        return {left, top, left + static_cast<std::int64_t>(height), top + static_cast<std::int64_t>(width)};
    }
    return {Left, Top, Right, Bottom};
}

std::unique_ptr<TEscherChildAnchorRecord>
TEscherChildAnchorRecord::NewChildAnchor(TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache,
                                         TEscherContainerRecord *shapeContainer, double rotation, std::int64_t width,
                                         std::int64_t height, std::int64_t left, std::int64_t top) {
    auto anchor = std::make_unique<TEscherChildAnchorRecord>(
        TEscherRecordHeader{0, EscherChildAnchorId, ChildAnchorBodySize}, groupCache, dwgCache, shapeContainer);
    // No bytes are read for a new anchor, so the body is marked as loaded by hand.
    anchor->LoadedSize = ChildAnchorBodySize;
    anchor->Left = left;
    anchor->Top = top;
    anchor->Right = left + width;
    anchor->Bottom = top + height;
    // RotatedBounds works from the sides just set and returns its own array, so overwriting them
    // one by one is harmless.
    const auto turned = anchor->RotatedBounds(rotation);
    anchor->Left = turned[0];
    anchor->Top = turned[1];
    anchor->Right = turned[2];
    anchor->Bottom = turned[3];
    return anchor;
}

std::unique_ptr<TEscherSpgrRecord> TEscherSpgrRecord::CreateNew(TEscherDwgGroupCache *groupCache,
                                                              TEscherDwgCache *dwgCache, TEscherContainerRecord *parent,
                                                              std::int64_t left, std::int64_t top, std::int64_t right,
                                                              std::int64_t bottom) {
    auto spgr = std::make_unique<TEscherSpgrRecord>(TEscherRecordHeader{1, EscherSpgrRecordId, ChildAnchorBodySize},
                                                    groupCache, dwgCache, parent);
    spgr->LoadedSize = ChildAnchorBodySize;
    spgr->Left = left;
    spgr->Top = top;
    spgr->Right = right;
    spgr->Bottom = bottom;
    return spgr;
}

TEscherSubRecordValue TEscherSubRecordValue::Number(std::uint32_t value) {
    TEscherSubRecordValue v;
    v.FKind = evkNumber;
    v.FNumber = value;
    return v;
}

// The pointer is not owned, so the record must outlive the use of this value.
TEscherSubRecordValue TEscherSubRecordValue::Blip(TEscherBSERecord *bse) {
    TEscherSubRecordValue v;
    v.FKind = evkBSE;
    v.FBlip = bse;
    return v;
}

TEscherSubRecordValue TEscherSubRecordValue::Complex(TBytes bytes, bool isBlipId) {
    TEscherSubRecordValue v;
    v.FKind = evkComplexData;
    // Copies of the value share one constant byte array, so copying it does not duplicate the
    // data.
    v.FBytes = std::make_shared<const TBytes>(std::move(bytes));
    v.FIsBlipId = isBlipId;
    return v;
}

// A kind of its own rather than a null evkBSE: AsBlip raises for it, so callers have to look at
// Kind first.
TEscherSubRecordValue TEscherSubRecordValue::EmptyBlip() {
    TEscherSubRecordValue v;
    v.FKind = evkEmptyBlip;
    return v;
}

std::u16string TEscherSubRecordValue::KindName(int kind) {
    // The names stand in the order of TEscherValueKind. A new kind needs a name here and a new
    // upper bound in the test below, which gives an empty name for numbers outside the range.
    static const char16_t *const names[] = {u"Empty", u"Number", u"BSE", u"ComplexData", u"EmptyBlip"};
    return kind >= 0 && kind <= evkEmptyBlip ? names[kind] : u"";
}

void TEscherSubRecordValue::ExpectKind(int kind) const {
    if (FKind != kind)
        RaiseCoreError(193, {KindName(FKind), KindName(kind)});
}

std::uint32_t TEscherSubRecordValue::AsNumber() const {
    ExpectKind(evkNumber);
    return FNumber;
}

TEscherBSERecord *TEscherSubRecordValue::AsBlip() const {
    ExpectKind(evkBSE);
    return FBlip;
}

const TBytes &TEscherSubRecordValue::AsComplexBytes() const {
    ExpectKind(evkComplexData);
    // Complex sets this kind and FBytes together, so the kind check also covers the pointer. The
    // reference is valid while some value still shares the bytes.
    return *FBytes;
}

bool TEscherSubRecordValue::ComplexIsBlip() const {
    ExpectKind(evkComplexData);
    return FIsBlipId;
}

} // namespace sheet
