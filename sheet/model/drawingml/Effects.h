// DrawingML visual effects (blur, fill overlay, glow, shadows, reflection, soft edges), the effect
// list that holds at most one of each, an effect graph kept as raw XML, the effect properties that
// shapes hold, and the theme's effect styles. Values never change after construction.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sheet/model/drawingml/FillStyles.h"

namespace sheet {

// Effects store the mode as a plain int, so any number can be held; the ordinals take part in
// comparison and hashing, and renumbering them would change the sort order.
enum TOverlayBlendMode : int { obOver = 0, obMultiply, obScreen, obDarken, obLighten };
// Nine anchor points numbered row by row, so the ordinal is row * 3 + column: raBottom is in row
// 2, column 1, which gives 7.
enum TDrawingRectAlign : int {
    raTopLeft = 0,
    raTop,
    raTopRight,
    raLeft,
    raCenter,
    raRight,
    raBottomLeft,
    raBottom,
    raBottomRight
};
// Preset shadows "shdw1".."shdw20" are 0..19.

class TDrawingEffect : public TZoduVerObject {
public:
    // Effects of another class (or none) sort after this one.
    virtual int CompareTo(const TDrawingEffect *other) const = 0;
    // Duplicates an effect through the base class, where the concrete class is not known. The
    // caller owns the result.
    virtual std::unique_ptr<TDrawingEffect> Copy() const = 0;
    // Equality follows from CompareTo, so effects of different classes are unequal, and a null or
    // unrelated object fails the cast and gives false.
    bool Equals(const TZoduVerObject *other) const override {
        auto *o = dynamic_cast<const TDrawingEffect *>(other);
        return o && CompareTo(o) == 0;
    }
};

// Gives each effect class its comparison and copying, so that the class itself supplies only
// CompareSame, ClassName and GetHashCode. Self must be the class that derives from this template;
// the static casts below rely on it and would be undefined for any other type.
template <class Self> class TDrawingEffectOf : public TDrawingEffect {
public:
    // Handles identity, null and foreign classes once for all effects, so CompareSame always
    // receives a valid object of its own class. The cast yields null for both a missing effect and
    // one of another class, which gives -1. Being final, this can't be overridden in a single
    // effect.
    int CompareTo(const TDrawingEffect *other) const final {
        if (other == this)
            return 0;
        auto *o = dynamic_cast<const Self *>(other);
        return o ? static_cast<const Self *>(this)->CompareSame(*o) : -1;
    }
    std::unique_ptr<TDrawingEffect> Copy() const final {
        // Runs the copy constructor of the concrete class, so new fields are copied without
        // further code. Pointer members are copied as pointers.
        return std::make_unique<Self>(*static_cast<const Self *>(this));
    }
};

class TBlurEffect : public TDrawingEffectOf<TBlurEffect> {
public:
    TBlurEffect(std::int64_t radius, bool grow) : Radius(radius), Grow(grow) {}
    std::u16string ClassName() const override { return u"TBlurEffect"; }
    int CompareSame(const TBlurEffect &o) const;
    int GetHashCode() const override;
    std::int64_t Radius;
    bool Grow;
};

class TFillOverlayEffect : public TDrawingEffectOf<TFillOverlayEffect> {
public:
    TFillOverlayEffect(TFillStylePtr fill, int blend) : Fill(std::move(fill)), Blend(blend) {}
    std::u16string ClassName() const override { return u"TFillOverlayEffect"; }
    int CompareSame(const TFillOverlayEffect &o) const;
    int GetHashCode() const override;
    // A null fill is allowed: comparison and hashing both test for it.
    TFillStylePtr Fill; // shared by copies
    int Blend;
};

class TGlowEffect : public TDrawingEffectOf<TGlowEffect> {
public:
    // The color is copied into the effect, so the caller's object may change or go away
    // afterwards.
    TGlowEffect(const TDrawingColor &color, std::int64_t radius) : Color(color), Radius(radius) {}
    std::u16string ClassName() const override { return u"TGlowEffect"; }
    int CompareSame(const TGlowEffect &o) const;
    int GetHashCode() const override;
    TDrawingColor Color;
    std::int64_t Radius;
};

// A shadow's lengths are 64-bit integers and its direction is a double; the two kinds are compared
// and hashed by different helpers, so a new field must use the one for its type.
class TInnerShadowEffect : public TDrawingEffectOf<TInnerShadowEffect> {
public:
    TInnerShadowEffect(const TDrawingColor &color, std::int64_t blurRadius, std::int64_t distance, double direction)
        : Color(color), BlurRadius(blurRadius), Distance(distance), Direction(direction) {}
    std::u16string ClassName() const override { return u"TInnerShadowEffect"; }
    int CompareSame(const TInnerShadowEffect &o) const;
    int GetHashCode() const override;
    TDrawingColor Color;
    std::int64_t BlurRadius, Distance;
    double Direction;
};

class TOuterShadowEffect : public TDrawingEffectOf<TOuterShadowEffect> {
public:
    // Four double parameters for scale and skew follow the direction, and the compiler can't
    // notice when they are swapped. Keep to the order horizontal before vertical, scale before
    // skew.
    TOuterShadowEffect(const TDrawingColor &color, std::int64_t blurRadius, std::int64_t distance, double direction,
                       double scaleX, double scaleY, double skewX, double skewY, int alignment, bool rotateWithShape)
        : Color(color), BlurRadius(blurRadius), Distance(distance), Direction(direction), ScaleX(scaleX),
          ScaleY(scaleY), SkewX(skewX), SkewY(skewY), Alignment(alignment), RotateWithShape(rotateWithShape) {}
    std::u16string ClassName() const override { return u"TOuterShadowEffect"; }
    int CompareSame(const TOuterShadowEffect &o) const;
    int GetHashCode() const override;
    TDrawingColor Color;
    std::int64_t BlurRadius, Distance;
    double Direction, ScaleX, ScaleY, SkewX, SkewY;
    int Alignment;
    bool RotateWithShape;
};

class TPresetShadowEffect : public TDrawingEffectOf<TPresetShadowEffect> {
public:
    TPresetShadowEffect(const TDrawingColor &color, int preset, std::int64_t distance, double direction)
        : Color(color), Preset(preset), Distance(distance), Direction(direction) {}
    std::u16string ClassName() const override { return u"TPresetShadowEffect"; }
    int CompareSame(const TPresetShadowEffect &o) const;
    int GetHashCode() const override;
    TDrawingColor Color;
    // Counted from 0, one less than the number in the preset's name: "shdw14" is stored as 13.
    int Preset;
    std::int64_t Distance;
    double Direction;
};

class TReflectionEffect : public TDrawingEffectOf<TReflectionEffect> {
public:
    // The start and end pairs each give opacity before position, and distance, an integer, stands
    // between doubles. An argument in the wrong place would be converted silently, so check the
    // order at every call.
    TReflectionEffect(std::int64_t blurRadius, double startOpacity, double startPosition, double endOpacity,
                      double endPosition, std::int64_t distance, double direction, double fadeDirection, double scaleX,
                      double scaleY, double skewX, double skewY, int alignment, bool rotateWithShape)
        : BlurRadius(blurRadius), StartOpacity(startOpacity), StartPosition(startPosition), EndOpacity(endOpacity),
          EndPosition(endPosition), Distance(distance), Direction(direction), FadeDirection(fadeDirection),
          ScaleX(scaleX), ScaleY(scaleY), SkewX(skewX), SkewY(skewY), Alignment(alignment),
          RotateWithShape(rotateWithShape) {}
    std::u16string ClassName() const override { return u"TReflectionEffect"; }
    int CompareSame(const TReflectionEffect &o) const;
    int GetHashCode() const override;
    std::int64_t BlurRadius;
    double StartOpacity, StartPosition, EndOpacity, EndPosition;
    std::int64_t Distance;
    double Direction, FadeDirection, ScaleX, ScaleY, SkewX, SkewY;
    int Alignment;
    bool RotateWithShape;
};

class TSoftEdgesEffect : public TDrawingEffectOf<TSoftEdgesEffect> {
public:
    // Explicit, so that a bare number is not turned into an effect by accident.
    explicit TSoftEdgesEffect(std::int64_t radius) : Radius(radius) {}
    std::u16string ClassName() const override { return u"TSoftEdgesEffect"; }
    int CompareSame(const TSoftEdgesEffect &o) const;
    int GetHashCode() const override;
    std::int64_t Radius;
};

// An effect graph kept as the raw XML of its element.
class TEffectContainer : public TZoduVerObject {
public:
    explicit TEffectContainer(std::u16string xml) : Xml(std::move(xml)) {}
    std::u16string ClassName() const override { return u"TEffectContainer"; }
    // This is the opposite of effect lists and effect properties, where an absent other sorts
    // last.
    int CompareTo(const TEffectContainer *other) const; // an absent other sorts first
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;
    std::u16string Xml;
};

// At most one effect of each kind, in the order of the written "effectLst".
class TEffectList : public TZoduVerObject {
public:
    // The enumerator values are array indexes, and KindCount, being last, equals the number of
    // kinds: eight, with SoftEdges at 7. KindCount itself is not a slot, so it must not be passed
    // to Get or Set.
    enum TKind { Blur, FillOverlay, Glow, InnerShadow, OuterShadow, PresetShadow, Reflection, SoftEdges, KindCount };
    std::u16string ClassName() const override { return u"TEffectList"; }
    // Returns null for an empty slot. The list keeps ownership, and the pointer is valid until
    // that slot is set again or the list is destroyed.
    const TDrawingEffect *Get(TKind kind) const { return FEffects[kind].get(); }
    // Takes ownership and destroys the effect that was in the slot; passing null empties it. The
    // effect's class has to fit the kind, which the parameter type does not express.
    void Set(TKind kind, std::unique_ptr<TDrawingEffect> effect) { FEffects[kind] = std::move(effect); }
    std::unique_ptr<TEffectList> Clone() const;
    int CompareTo(const TEffectList *other) const;
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

private:
    std::array<std::unique_ptr<TDrawingEffect>, KindCount> FEffects;
};

// A comparison that also accepts a null first list, for owners whose list is optional.
int CompareEffectLists(const TEffectList *a, const TEffectList *b);

class TEffectProperties;
using TEffectPropertiesPtr = std::shared_ptr<TEffectProperties>;

// Either an effect list or an effect graph (setting one drops the other).
class TEffectProperties : public TRefCountObject {
public:
    std::u16string ClassName() const override { return u"TEffectProperties"; }
    TEffectPropertiesPtr Clone() const;
    int CompareTo(const TEffectProperties *other) const;
    // Null when the effects are held as a container or there are none. The object stays owned here
    // and is destroyed by either setter.
    const TEffectList *EffectList() const { return FList.get(); }
    void SetEffectList(std::unique_ptr<TEffectList> list);
    const TEffectContainer *EffectContainer() const { return FContainer.get(); }
    void SetEffectContainer(std::unique_ptr<TEffectContainer> container);
    // True as soon as a list or container object exists, even a list with no effect in any slot.
    bool HasEffects() const { return FList || FContainer; }
    bool UsesContainer() const { return static_cast<bool>(FContainer); }
    bool EqualsTo(const TEffectProperties *other) const;
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

private:
    std::unique_ptr<TEffectList> FList;
    std::unique_ptr<TEffectContainer> FContainer;
};

TEffectPropertiesPtr CreateEffectProperties();

// Unlike the effects in a list, a style is open to change: its members are public and are filled
// in after construction.
class TEffectStyle : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TEffectStyle"; }
    std::unique_ptr<TEffectStyle> Clone() const;
    bool EqualsTo(const TEffectStyle *other) const;
    void EnsureEffects();
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    // May be null until EnsureEffects is called or a value is assigned, so test it before use.
    TEffectPropertiesPtr Effects;
    std::u16string Scene3DXml, Shape3DXml; // raw XML written back verbatim
};

// Owns its styles and can't be copied by plain assignment because of the unique pointers; Clone is
// the way to duplicate it.
class TEffectStyleList : public TZoduVerObject {
public:
    TEffectStyleList Clone() const;
    void Clear() { FItems.clear(); }
    // Takes ownership and accepts null, which then occupies an index like any other entry.
    void Add(std::unique_ptr<TEffectStyle> style) { FItems.push_back(std::move(style)); }
    int Count() const { return static_cast<int>(FItems.size()); }
    // Null for an empty list, and also when the last entry added was null. The pointer allows
    // changes although the method is const, which suits filling in a style just after adding it.
    TEffectStyle *Last() const { return FItems.empty() ? nullptr : FItems.back().get(); }
    // The list still owns the returned style, so the pointer must not be used after Clear or after
    // the list is gone.
    TEffectStyle *GetItem(int index) const; // "Index out of bounds"

private:
    std::vector<std::unique_ptr<TEffectStyle>> FItems;
};

} // namespace sheet
