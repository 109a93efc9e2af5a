// A workbook's own table styles: a name, whether tables and pivot tables offer it, and up to 28
// sections (whole table, header row, stripes, ...), each the part of a cell format a table style
// may set and a stripe size.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "sheet/model/formats/records/CellBorders.h"

namespace sheet {

inline constexpr int TableStyleSectionCount = 28;

struct TTableFontUsage {
    bool Color = false, Style = false, Strikeout = false, Underline = false;
    static TTableFontUsage Create(bool color, bool style, bool strikeout, bool underline) {
        return {color, style, strikeout, underline};
    }
    void Clear() { *this = {}; }
    bool IsEmpty() const { return !Color && !Style && !Strikeout && !Underline; }
    static bool Equal(const TTableFontUsage &a, const TTableFontUsage &b) { return a == b; }
    static bool Differs(const TTableFontUsage &a, const TTableFontUsage &b) { return !(a == b); }
    int Hash() const;
    bool operator==(const TTableFontUsage &) const = default;
};

// Flags that travel with the fill of the differential format, given back unchanged.
struct TTableFillUsage {
    bool A = false, B = false, C = false;
    static TTableFillUsage Create(bool a, bool b, bool c) { return {a, b, c}; }
    void Clear() { *this = {}; }
    bool IsEmpty() const { return !A && !B && !C; }
    static bool Equal(const TTableFillUsage &a, const TTableFillUsage &b) { return a == b; }
    static bool Differs(const TTableFillUsage &a, const TTableFillUsage &b) { return !(a == b); }
    int Hash() const;
    bool operator==(const TTableFillUsage &) const = default;
};

enum TTableBorder : int { tbLeft = 0, tbTop = 1, tbRight = 2, tbBottom = 3, tbVertical = 4, tbHorizontal = 5 };

struct TTableBorderUsage {
    std::array<bool, 6> Used{}; // by TTableBorder
    static TTableBorderUsage Create(bool left, bool top, bool right, bool bottom, bool vertical, bool horizontal) {
        return {{left, top, right, bottom, vertical, horizontal}};
    }
    void Clear() { *this = {}; }
    bool IsEmpty() const;
    static bool Equal(const TTableBorderUsage &a, const TTableBorderUsage &b) { return a == b; }
    static bool Differs(const TTableBorderUsage &a, const TTableBorderUsage &b) { return !(a == b); }
    int Hash() const;
    bool operator==(const TTableBorderUsage &) const = default;
};

// Fields count only when their usage flag is set; the fill always counts.
class TTableFormat : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TTableFormat"; }
    virtual std::unique_ptr<TTableFormat> Copy() const;
    bool HasFont() const { return !FontUsage.IsEmpty(); }
    bool HasBorders() const { return !BorderUsage.IsEmpty(); }
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    TTableFontUsage FontUsage;
    TExcelColor FontColor;
    std::uint16_t FontStyle = 0; // bold 1, italic 2, strikeout 4
    int Underline = 0;
    TTableFillUsage FillUsage;
    TZvFillPattern Fill;
    TTableBorderUsage BorderUsage;
    std::array<TZvOneBorder, 6> Borders; // by TTableBorder
};

class TCustomTableStyleSection : public TZoduVerObject {
public:
    TCustomTableStyleSection() : Format(std::make_unique<TTableFormat>()) {}
    std::u16string ClassName() const override { return u"TCustomTableStyleSection"; }
    std::unique_ptr<TCustomTableStyleSection> Copy() const;
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    std::unique_ptr<TTableFormat> Format; // always present
    int Size = 0;                         // stripe size
};

class TCustomTableStyle;
using ICustomTableStyle = std::shared_ptr<TCustomTableStyle>;

class TCustomTableStyle : public TRefCountObject {
public:
    std::u16string ClassName() const override { return u"TCustomTableStyle"; }

    // Slot indexes outside 0..27 raise core error 5.
    TCustomTableStyleSection *CreateSection(int index);
    void RemoveSection(int index);
    TCustomTableStyleSection *GetSection(int index) const;
    ICustomTableStyle Copy() const;
    int SectionCount() const { return TableStyleSectionCount; }

    const std::u16string &Name() const { return FName; }
    void SetName(std::u16string name) { FName = std::move(name); }
    bool Pivot() const { return FPivot; }
    void SetPivot(bool v) { FPivot = v; }
    bool Table() const { return FTable; }
    void SetTable(bool v) { FTable = v; }

    // Names compare and hash ignoring case.
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

private:
    void CheckSectionIndex(int index) const;

    std::u16string FName;
    bool FPivot = false;
    bool FTable = false;
    std::array<std::unique_ptr<TCustomTableStyleSection>, TableStyleSectionCount> FSections;
};

ICustomTableStyle NewCustomTableStyle();

} // namespace sheet
