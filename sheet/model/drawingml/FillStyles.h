// DrawingML fills of shapes, charts and theme templates (no fill, solid, linear or path gradient),
// immutable and shared; the theme's fill style lists and the built-in "Office" fill templates, in
// which the placeholder colour stands for the colour of the shape that uses them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/model/core/Nullable.h"
#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/model/values/DrawingColor.h"

namespace sheet {

enum TFillStyleType : int { ftNoFill = 0, ftSolid = 1, ftGradient = 2, ftBlip = 3, ftPattern = 4, ftGroup = 5 };
enum TFlipMode : int { fmNone = 0, fmX = 1, fmY = 2, fmXY = 3 };
enum TPathShadeType : int { psShape = 0, psCircle = 1, psRect = 2 };

// Edges as fractions of the shape's size (DrawingML "l", "t", "r", "b").
struct TDrawingRelativeRect {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    static TDrawingRelativeRect Create(double l, double t, double r, double b) { return {l, t, r, b}; }
    static TDrawingRelativeRect Empty() { return {}; }
    double Width() const { return Right - Left; }
    double Height() const { return Bottom - Top; }
    bool operator==(const TDrawingRelativeRect &o) const {
        return Left == o.Left && Top == o.Top && Right == o.Right && Bottom == o.Bottom;
    }
    bool operator<(const TDrawingRelativeRect &o) const { return CompareTo(o) < 0; }
    int CompareTo(const TDrawingRelativeRect &o) const;
    int GetHashCode() const;
};

inline constexpr char16_t NullableTDrawingRelativeRectName[] = u"NullableTDrawingRelativeRect";
using NullableTDrawingRelativeRect = TNullable<TDrawingRelativeRect, NullableTDrawingRelativeRectName>;

// The shading of a gradient; owned by its fill.
class TDrawingGradientDef : public TZoduVerObject {
public:
    virtual std::unique_ptr<TDrawingGradientDef> Clone() const = 0;
    virtual int CompareTo(const TDrawingGradientDef *other) const = 0;
};

class TDrawingLinearGradient : public TDrawingGradientDef {
public:
    TDrawingLinearGradient(double angle, bool scaled) : Angle(angle), Scaled(scaled) {}
    std::u16string ClassName() const override { return u"TDrawingLinearGradient"; }
    std::unique_ptr<TDrawingGradientDef> Clone() const override;
    int CompareTo(const TDrawingGradientDef *other) const override;
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;
    const double Angle; // degrees clockwise
    const bool Scaled;
};

class TDrawingPathGradient : public TDrawingGradientDef {
public:
    TDrawingPathGradient(NullableTDrawingRelativeRect fillToRect, int path) : FillToRect(fillToRect), Path(path) {}
    std::u16string ClassName() const override { return u"TDrawingPathGradient"; }
    std::unique_ptr<TDrawingGradientDef> Clone() const override;
    int CompareTo(const TDrawingGradientDef *other) const override;
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;
    const NullableTDrawingRelativeRect FillToRect;
    const int Path; // TPathShadeType
};

class TFillStyle;
using TFillStylePtr = std::shared_ptr<const TFillStyle>;

class TFillStyle : public TRefCountObject {
public:
    explicit TFillStyle(int fillType) : FFillType(fillType) {}
    int FillType() const { return FFillType; }
    virtual TFillStylePtr Clone() const = 0;
    // Fills of different classes order by kind, so every pair of fills compares consistently.
    virtual int CompareTo(const TFillStyle *other) const;
    virtual TFillStylePtr ResolvePlaceholder(const TDrawingColor &) const { return Clone(); }
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

private:
    int FFillType;
};

class TNoFill : public TFillStyle {
public:
    TNoFill() : TFillStyle(ftNoFill) {}
    std::u16string ClassName() const override { return u"TNoFill"; }
    TFillStylePtr Clone() const override { return std::make_shared<TNoFill>(); }
};

class TSolidFill : public TFillStyle {
public:
    explicit TSolidFill(const TDrawingColor &color) : TFillStyle(ftSolid), Color(color) {}
    std::u16string ClassName() const override { return u"TSolidFill"; }
    TFillStylePtr Clone() const override { return std::make_shared<TSolidFill>(Color); }
    int CompareTo(const TFillStyle *other) const override;
    TFillStylePtr ResolvePlaceholder(const TDrawingColor &base) const override;
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;
    const TDrawingColor Color;
};

// Tells a shape to take the fill of the group around it.
class TGroupFill : public TFillStyle {
public:
    TGroupFill() : TFillStyle(ftGroup) {}
    std::u16string ClassName() const override { return u"TGroupFill"; }
    TFillStylePtr Clone() const override { return std::make_shared<TGroupFill>(); }
    // A fill of any other class sorts after a group fill.
    int CompareTo(const TFillStyle *other) const override;
};

class TGradientFill : public TFillStyle {
public:
    // The stops are copied and sorted by position (stable); the fill owns the definition.
    TGradientFill(NullableTDrawingRelativeRect tileRect, bool rotateWithShape, int flip,
                  std::vector<TDrawingGradientStop> stops, std::unique_ptr<TDrawingGradientDef> gradientDef);
    std::u16string ClassName() const override { return u"TGradientFill"; }
    TFillStylePtr Clone() const override;
    int CompareTo(const TFillStyle *other) const override;
    TFillStylePtr ResolvePlaceholder(const TDrawingColor &base) const override;
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    const NullableTDrawingRelativeRect TileRect;
    const bool RotateWithShape;
    const int Flip; // TFlipMode
    const std::vector<TDrawingGradientStop> &Stops() const { return *FStops; }
    const TDrawingGradientDef *GradientDef() const { return FGradientDef.get(); }

private:
    struct TShared {};
    TGradientFill(TShared, NullableTDrawingRelativeRect tileRect, bool rotateWithShape, int flip,
                  std::shared_ptr<const std::vector<TDrawingGradientStop>> stops,
                  std::unique_ptr<TDrawingGradientDef> gradientDef);
    std::shared_ptr<const std::vector<TDrawingGradientStop>> FStops; // shared by copies, never changed
    std::unique_ptr<TDrawingGradientDef> FGradientDef;
};

TFillStylePtr CreateNoFill();
TFillStylePtr CreateSolidFill(const TDrawingColor &color);
TFillStylePtr CreateGroupFill();
TFillStylePtr CreateGradientFill(NullableTDrawingRelativeRect tileRect, bool rotateWithShape, int flip,
                                 std::vector<TDrawingGradientStop> stops,
                                 std::unique_ptr<TDrawingGradientDef> gradientDef);

// The built-in fill templates of the "Office" format scheme; other indexes give no fill.
TFillStylePtr DefaultFillStyle(int index);
TFillStylePtr DefaultBackgroundFillStyle(int index);

class TFillStyleList : public TZoduVerObject {
public:
    TFillStyleList Clone() const;
    void Add(TFillStylePtr fill) { FItems.push_back(std::move(fill)); }
    int Count() const { return static_cast<int>(FItems.size()); }
    const TFillStylePtr &GetItem(int index) const; // "Index out of bounds"
    void Clear() { FItems.clear(); }
    // A null entry stays null (no fill).
    TFillStylePtr ResolvedItem(int index, const TDrawingColor &base) const;
    bool IsDefaultList(bool background) const;

private:
    std::vector<TFillStylePtr> FItems;
};

} // namespace sheet
