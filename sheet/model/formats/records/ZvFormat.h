// The cell format record (fill, font, borders, number format, alignment, protection, parent style)
// and the apply masks that say which of its parts a differential format sets and that drive
// partial updates of one format from another.
#pragma once

#include <cstdint>
#include <string>

#include "sheet/model/formats/records/CellBorders.h"
#include "sheet/model/values/ZvFont.h"

namespace sheet {

// Pairs the cell format with a mask of the same shape: TZvApplyFormat has flags of its own for the
// simple fields and nested masks for font, borders and fill, and Apply walks mask, destination and
// source together. Default-constructed masks select nothing. The Clear methods and ZeroFill assign
// a default-constructed value, so the member initialisers define the cleared state. IsStyle and
// Filled have no flag, so a masked update leaves them as they are.
enum THZvAlignment : int {
    haGeneral = 0,
    haLeft,
    haCenter,
    haRight,
    haFill,
    haJustify,
    haCenterContinuous,
    haDistributed
};
// vaTop is the zero value, which is why a zeroed format is aligned to the top until an initialiser
// says otherwise.
enum TVZvAlignment : int { vaTop = 0, vaCenter, vaBottom, vaJustify, vaDistributed };

// Six flags, one per group of format properties, plus FirstFlag, which EqualLinks and CopyLinks
// leave aside.
struct TLinkedStyle {
    bool FirstFlag = false;
    bool NumberFormat = false, Font = false, Alignment = false, Border = false, Fill = false, Protection = false;

    void InitAll() { FirstFlag = NumberFormat = Font = Alignment = Border = Fill = Protection = true; }
    void Clear() { *this = TLinkedStyle(); }
    static void Copy(const TLinkedStyle &source, TLinkedStyle &destination) { destination = source; }
    void CopyLinks(const TLinkedStyle &source);
    static bool EqualAll(const TLinkedStyle &a, const TLinkedStyle &b);
    static bool EqualLinks(const TLinkedStyle &a, const TLinkedStyle &b);
    int Hash() const;
};

// A default-constructed record counts as null because Filled is empty. InitBase or InitNormalStyle
// gives one that has a value.
struct TZvFormat {
    std::u16string Filled; // "n" once initialised; empty in a null format
    TZvFillPattern FillPattern;
    bool IsStyle = false;
    TZvFont Font;
    TZvBorders Borders;
    std::u16string Format; // empty: General
    int HAlignment = haGeneral;
    int VAlignment = vaTop;
    bool Locked = false;
    bool Hidden = false;
    bool WrapText = false;
    bool ShrinkToFit = false;
    // One byte, as is Indent, so the range is 0 to 255; a larger number wraps when stored, 256
    // becoming 0.
    std::uint8_t Rotation = 0;
    std::uint8_t Indent = 0;
    bool QuotePrefix = false;
    std::u16string ParentStyle; // empty: "Normal"
    TLinkedStyle LinkedStyle;
    int ReadingOrder = 0;

    // Leaves Filled empty, so the record is null afterwards.
    void ZeroFill() { *this = TZvFormat(); }
    void InitBase();
    void InitNormalStyle();
    void InitNull();
    // Looks at Filled alone; the other fields of a null format can still hold values, such as the
    // link flags InitNull leaves on.
    bool IsNull() const { return Filled.empty(); }
    bool HasValue() const { return !Filled.empty(); }
    // Source and destination may be the same record.
    static void DeepCopy(const TZvFormat &source, TZvFormat &destination);
    static void CopyTo(const TZvFormat &source, TZvFormat &destination);
    // Each of the eight colours through the conversion to the destination workbook.
    static void RemapColors(TZvFormat &format, const TColorConversion &convert);
    std::u16string ParentStyleName() const { return ParentStyle.empty() ? u"Normal" : ParentStyle; }
    bool WrapsText() const;
};

constexpr int FontStyleCount = 9;
// Bits 0 to 8 all set, 2^9 - 1 = 511; it has to change together with FontStyleCount.
constexpr std::uint16_t AllFontStyles = 511;

// Equal and Hash skip FirstFlag, so it can't be used to tell masks apart through them.
struct TZvApplyFont {
    bool FirstFlag = false;
    bool Name = false, Size = false, Color = false;
    std::uint16_t StyleMask = 0; // one bit per font style, bits 0 to 8
    bool Underline = false, Family = false, CharSet = false, Scheme = false;

    void Clear() { *this = TZvApplyFont(); }
    static TZvApplyFont InitSet();
    static TZvApplyFont InitClear() { return {}; }
    void SetAll(bool value);
    void SetStyleAll(bool value) { StyleMask = value ? AllFontStyles : 0; }
    // Needs all nine bits: a mask of 510, with bit 0 missing, gives false.
    bool StyleAll() const { return StyleMask == AllFontStyles; }
    // True when either bit 0 or bit 1 is set, not just when both are.
    bool StyleBits01() const { return (StyleMask & 3) != 0; }
    bool StyleBit2() const { return (StyleMask & 4) != 0; }
    // 24 is 8 + 16, so either bit 3 or bit 4 is enough.
    bool StyleBits34() const { return (StyleMask & 24) != 0; }
    bool NotFirstFlag() const { return !FirstFlag; }
    bool IsEmpty() const;
    // The whole style mask takes part, so equal masks hash alike.
    static bool Equal(const TZvApplyFont &a, const TZvApplyFont &b);
    int Hash() const;
    static void Copy(const TZvApplyFont &source, TZvApplyFont &destination) { destination = source; }
    static bool Apply(const TZvApplyFont &mask, TZvFont &destination, const TZvFont &source);
    // bit is a position, not a mask value; Apply passes 0 to 8.
    static bool ApplyStyleBit(const TZvApplyFont &mask, int bit, TZvFont &destination, const TZvFont &source);
};

// Diagonal selects the line itself and DiagonalStyle the separate style field of the borders.
struct TZvApplyBorders {
    bool FirstFlag = false;
    bool Left = false, Right = false, Top = false, Bottom = false, Diagonal = false, DiagonalStyle = false;

    void Clear() { *this = TZvApplyBorders(); }
    static TZvApplyBorders InitSet();
    static TZvApplyBorders InitClear() { return {}; }
    static TZvApplyBorders Create(bool value);
    void SetAll(bool value);
    bool IsEmpty() const;
    bool NotFirstFlag() const { return !FirstFlag; }
    static void Copy(const TZvApplyBorders &source, TZvApplyBorders &destination) { destination = source; }
    static bool Equal(const TZvApplyBorders &a, const TZvApplyBorders &b);
    static bool NotEqual(const TZvApplyBorders &a, const TZvApplyBorders &b) { return !Equal(a, b); }
    int Hash() const;
    static bool Apply(const TZvApplyBorders &mask, TZvBorders &destination, const TZvBorders &source);
};

// Has no FirstFlag, unlike the font and border masks, so Empty gives its one cleared state.
struct TZvApplyFillPattern {
    bool Pattern = false, FgColor = false, BgColor = false, Gradient = false;

    static TZvApplyFillPattern Empty() { return {}; }
    void SetAll(bool value) { Pattern = FgColor = BgColor = Gradient = value; }
    bool IsEmpty() const { return !Pattern && !FgColor && !BgColor && !Gradient; }
    static bool Apply(const TZvApplyFillPattern &mask, TZvFillPattern &destination, const TZvFillPattern &source);
};

// The flags mirror fields of TZvFormat. A new field there needs a flag here and an entry in
// SetAll, IsEmptyCore and Apply, or masked updates will pass over it.
struct TZvApplyFormat {
    bool Format = false, HAlignment = false, VAlignment = false, Locked = false, Hidden = false, ParentStyle = false,
         WrapText = false, ShrinkToFit = false, Rotation = false, Indent = false, ReadingOrder = false,
         QuotePrefix = false;
    TZvApplyFillPattern FillPattern;
    TZvApplyFont Font;
    TZvApplyBorders Borders;

    void Clear() { *this = TZvApplyFormat(); }
    void InitDefault();
    void SetAll(bool value);
    bool IsEmpty() const { return IsEmptyCore(true); }
    // True even when border flags are set, provided that nothing else is.
    bool IsEmptyIgnoringBorders() const { return IsEmptyCore(false); }
    static void Copy(const TZvApplyFormat &source, TZvApplyFormat &destination) { destination = source; }
    // Returns true if the destination was modified; a selected field that already matched doesn't
    // count.
    static bool Apply(const TZvApplyFormat &mask, TZvFormat &destination, const TZvFormat &source);

private:
    bool IsEmptyCore(bool withBorders) const;
};

} // namespace sheet
