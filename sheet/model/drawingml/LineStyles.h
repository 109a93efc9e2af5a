// The outline of a DrawingML shape, chart element or theme template: a stroke fill and optional
// width, alignment, cap, compound type, dashing, join, miter limit and arrow heads, kept immutable
// and shared; the theme's line style list and the built-in "Office" lines.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/model/drawingml/FillStyles.h"

namespace sheet {

enum TLineCap : int { lcRound = 0, lcSquare = 1, lcFlat = 2 };
enum TPenAlignment : int { paCenter = 0, paInset = 1 };
enum TCompoundLineType : int { clSingle = 0, clDouble = 1, clThickThin = 2, clThinThick = 3, clTriple = 4 };
enum TLineDashing : int {
    ldSolid = 0,
    ldSysDash,
    ldSysDot,
    ldSysDashDot,
    ldSysDashDotDot,
    ldDot,
    ldDash,
    ldLongDash,
    ldDashDot,
    ldLongDashDot,
    ldLongDashDotDot
};
enum TLineJoin : int { ljBevel = 0, ljMiter = 1, ljRound = 2 };

inline constexpr char16_t NullableTPenAlignmentName[] = u"NullableTPenAlignment";
inline constexpr char16_t NullableTLineCapName[] = u"NullableTLineCap";
inline constexpr char16_t NullableTCompoundLineTypeName[] = u"NullableTCompoundLineType";
inline constexpr char16_t NullableTLineDashingName[] = u"NullableTLineDashing";
inline constexpr char16_t NullableTLineJoinName[] = u"NullableTLineJoin";
inline constexpr char16_t NullableTLineArrowName[] = u"NullableTLineArrow";
using NullableTPenAlignment = TNullable<int, NullableTPenAlignmentName>;
using NullableTLineCap = TNullable<int, NullableTLineCapName>;
using NullableTCompoundLineType = TNullable<int, NullableTCompoundLineTypeName>;
using NullableTLineDashing = TNullable<int, NullableTLineDashingName>;
using NullableTLineJoin = TNullable<int, NullableTLineJoinName>;
using NullableTLineArrow = TNullable<TLineArrow, NullableTLineArrowName>; // default: TLineArrow::Default()

constexpr int DefaultLineWidth() {
    return 9525;
} // EMU, one pixel at 96 dpi

class TLineStyle;
using TLineStylePtr = std::shared_ptr<const TLineStyle>;

class TLineStyle : public TRefCountObject {
public:
    explicit TLineStyle(TFillStylePtr fill, NullableInt32 width = {}, NullableTPenAlignment penAlignment = {},
                        NullableTLineCap lineCap = {}, NullableTCompoundLineType compoundType = {},
                        NullableTLineDashing dashing = {}, NullableTLineJoin join = {},
                        NullableRealNumber miterLimit = {}, NullableTLineArrow headArrow = {},
                        NullableTLineArrow tailArrow = {}, std::vector<std::u16string> preservedElements = {});
    std::u16string ClassName() const override { return u"TLineStyle"; }
    TLineStylePtr Clone() const;
    TFillStylePtr ResolvedFill(const TDrawingColor &base) const; // null without a fill
    int CompareTo(const TZoduVerObject *other) const;
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    const TFillStylePtr Fill;
    const NullableInt32 Width; // EMU
    const NullableTPenAlignment PenAlignment;
    const NullableTLineCap LineCap;
    const NullableTCompoundLineType CompoundType;
    const NullableTLineDashing Dashing;
    const NullableTLineJoin Join;
    const NullableRealNumber MiterLimit;
    const NullableTLineArrow HeadArrow, TailArrow;
    // Raw XML of child elements the model does not represent, written back verbatim.
    const std::vector<std::u16string> PreservedElements;
};

template <class... A> TLineStylePtr CreateLineStyle(A &&...args) {
    return std::make_shared<TLineStyle>(std::forward<A>(args)...);
}

// The built-in lines of the "Office" format scheme; other indexes give an unset line without fill.
TLineStylePtr DefaultLineStyle(int index);

class TLineStyleList : public TZoduVerObject {
public:
    TLineStyleList Clone() const;
    void Add(TLineStylePtr line) { FItems.push_back(std::move(line)); }
    int Count() const { return static_cast<int>(FItems.size()); }
    const TLineStylePtr &GetItem(int index) const; // "Index out of bounds"
    void Clear() { FItems.clear(); }
    TFillStylePtr ResolvedFill(int index, const TDrawingColor &base) const;

private:
    std::vector<TLineStylePtr> FItems;
};

} // namespace sheet
