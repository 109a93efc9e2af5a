// A 0-based rectangular cell range with its 8-byte BIFF8 form, the change stamp that cached
// lookups compare against, and the byte writer of Pocket Excel files.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "sheet/model/core/Streams.h"
#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/model/values/CellAddress.h"

namespace sheet {

class TExcelRange : public TZoduVerObject {
public:
    TExcelRange() = default;
    TExcelRange(int r1, int c1, int r2, int c2) : R1(r1), R2(r2), C1(c1), C2(c2) {}
    std::u16string ClassName() const override { return u"TExcelRange"; }
    virtual std::unique_ptr<TExcelRange> ShallowCopy() const { return std::make_unique<TExcelRange>(*this); }
    std::unique_ptr<TExcelRange> CloneRange() const { return ShallowCopy(); }

    // With widen, a range reaching row 65535 or column 255 reaches the end of the grid in use.
    void LoadFromBiff8(std::span<const std::uint8_t> bytes, bool widen); // range error when short
    // Adapter errors 49 and 50 for values the format cannot hold; clamp cuts a last row or column
    // past the grid to the grid's last (as LoadFromBiff8 widens it back), never a first one.
    void SaveToBiff8(bool clamp, std::span<std::uint8_t> bytes, std::size_t offset) const;
    TBytes ToBiff8Bytes(bool clamp) const;
    TXlsCellRange ToCellRange(bool oneBased) const;
    static TExcelRange FromCellRange(const TXlsCellRange &range, bool oneBased);

    bool Contains(int row, int col) const { return R1 <= row && row <= R2 && C1 <= col && col <= C2; }
    bool Intersects(const TExcelRange &o) const { return IntersectsArea(o.R1, o.C1, o.R2, o.C2); }
    bool IntersectsArea(int top, int left, int bottom, int right) const {
        return R1 <= bottom && top <= R2 && C1 <= right && left <= C2;
    }
    bool InsideArea(int top, int left, int bottom, int right) const {
        return R1 >= top && R2 <= bottom && C1 >= left && C2 <= right;
    }
    bool MatchesArea(int top, int left, int bottom, int right, bool inside) const {
        return inside ? InsideArea(top, left, bottom, right) : IntersectsArea(top, left, bottom, right);
    }
    bool IsOneCell() const { return R1 >= R2 && C1 >= C2; }

    int R1 = 0, R2 = 0, C1 = 0, C2 = 0;
    std::uint8_t Flag = 0;
};

struct TChangeStamp {
    std::int64_t Counter = 0;
    std::int32_t Generation = 0;

    static TChangeStamp Create(std::int64_t value) { return {value, 0}; }
    void Advance(); // overflow error past the 64-bit range
    void NextGeneration() {
        ++Generation;
        Counter = 0;
    }
    bool Equals(const TChangeStamp &o) const { return Counter == o.Counter && Generation == o.Generation; }
    bool Differs(const TChangeStamp &o) const { return !Equals(o); }
    void Clear() { *this = {}; }
};

class TPxlStream : public TZoduVerObject {
public:
    explicit TPxlStream(TStream &stream) : FStream(stream) {}
    std::u16string ClassName() const override { return u"TPxlStream"; }
    void WriteByte(std::uint8_t value);
    void WriteBytes(const TBytes &bytes, int offset, int count);
    void WriteWord(std::uint16_t value);
    void WriteShortString(std::u16string_view text); // 8-bit unit count, UTF-16LE
    void WriteLongString(std::u16string_view text);  // 16-bit unit count, UTF-16LE

private:
    TStream &FStream;
};

} // namespace sheet
