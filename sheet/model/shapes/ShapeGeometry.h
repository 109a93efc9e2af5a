// Shape geometries as DrawingML's custGeom and the preset shapes define them: adjust values,
// guides, adjust handles, connection sites, the text rectangle and the paths with their actions.
// A shape that uses a preset gets a clone whose guides are re-bound to its own adjust values.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sheet/model/shapes/ShapeGuides.h"

namespace sheet {

// DrawingML "rect": the text rectangle.
class TShapeTextRect : public TZoduVerObject {
public:
    TShapeTextRect(IShapeGuide left, IShapeGuide top, IShapeGuide right, IShapeGuide bottom)
        : Left(std::move(left)), Top(std::move(top)), Right(std::move(right)), Bottom(std::move(bottom)) {}
    // The caller owns the result; its guides may be shared with the target, which is needed only
    // during the call.
    std::unique_ptr<TShapeTextRect> Clone(const IShapeGeom *target) const;
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;
    // Each may be null: Clone keeps the null, and GuideEquals matches it only with another null.
    IShapeGuide Left, Top, Right, Bottom;
};

// DrawingML "ahXY" and "ahPolar": a position and the guides a handle adjusts, with their limits.
class TShapeAdjustHandle : public TZoduVerObject {
public:
    // Takes both by value and moves them, so the temporaries that the Clone overrides pass in are
    // not copied again.
    TShapeAdjustHandle(TShapePoint pos, std::array<IShapeGuide, 6> refs) : Pos(std::move(pos)), Refs(std::move(refs)) {}
    // Left to the subclasses because the base cannot know which class to build; Equals and
    // GetHashCode are shared here.
    virtual std::unique_ptr<TShapeAdjustHandle> Clone(const IShapeGeom *target) const = 0;
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;
    TShapePoint Pos;
    // First coordinate's guide, second's, min and max of the first, min and max of the second.
    std::array<IShapeGuide, 6> Refs;

protected:
    // Helper for the Clone overrides. The result keeps the index order of Refs, since the
    // constructor takes the array whole.
    std::array<IShapeGuide, 6> CloneRefs(const IShapeGeom *target) const;
};

// Differs from the polar handle only in its type, which the base Equals checks. A field added here
// would also need its own Clone and Equals code.
class TShapeAdjustHandleXY : public TShapeAdjustHandle {
public:
    using TShapeAdjustHandle::TShapeAdjustHandle;
    std::unique_ptr<TShapeAdjustHandle> Clone(const IShapeGeom *target) const override;
};

class TShapeAdjustHandlePolar : public TShapeAdjustHandle {
public:
    using TShapeAdjustHandle::TShapeAdjustHandle;
    std::unique_ptr<TShapeAdjustHandle> Clone(const IShapeGeom *target) const override;
};

// DrawingML "cxn": a connection site.
class TShapeConnection : public TZoduVerObject {
public:
    TShapeConnection(TShapePoint pos, IShapeGuide angle) : Pos(std::move(pos)), Angle(std::move(angle)) {}
    std::unique_ptr<TShapeConnection> Clone(const IShapeGeom *target) const;
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;
    TShapePoint Pos;
    // Not touched by the hash, but compared by Equals, so connections at one point with different
    // angles are unequal.
    IShapeGuide Angle;
};

// These values go into ActionType, where the Clone methods use them to choose the class to build.
enum TShapeActionKind : int { saClose = 0, saMoveTo, saLineTo, saArcTo, saCubicBezierTo, saQuadBezierTo };

// Base of the path steps. A path owns its actions through this type, so copying goes through the
// virtual Clone.
class TShapeAction : public TZoduVerObject {
public:
    explicit TShapeAction(int kind) : ActionType(kind) {}
    virtual std::unique_ptr<TShapeAction> Clone(const IShapeGeom *target) const = 0;
    // Constant, so that the kind cannot drift away from the class of the object during its life.
    const int ActionType;
};

class TShapeActionClose : public TShapeAction {
public:
    TShapeActionClose() : TShapeAction(saClose) {}
    std::unique_ptr<TShapeAction> Clone(const IShapeGeom *) const override;
    bool Equals(const TZoduVerObject *other) const override;
};

// Shared body of the move and line actions. The kind must be saMoveTo or saLineTo, because Clone
// treats every kind but saMoveTo as a line.
class TShapeActionPointTo : public TShapeAction {
public:
    TShapeActionPointTo(int kind, TShapePoint point) : TShapeAction(kind), Point(std::move(point)) {}
    std::unique_ptr<TShapeAction> Clone(const IShapeGeom *target) const override;
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;
    TShapePoint Point;
};

// Adds no state. The base Clone rebuilds this class from the kind and the point alone, so a new
// field would be lost there.
class TShapeActionMoveTo : public TShapeActionPointTo {
public:
    explicit TShapeActionMoveTo(TShapePoint p) : TShapeActionPointTo(saMoveTo, std::move(p)) {}
};

class TShapeActionLineTo : public TShapeActionPointTo {
public:
    explicit TShapeActionLineTo(TShapePoint p) : TShapeActionPointTo(saLineTo, std::move(p)) {}
};

class TShapeActionArcTo : public TShapeAction {
public:
    // The height radius comes before the width radius. All four arguments have the same type, so
    // the compiler does not notice a swap.
    TShapeActionArcTo(IShapeGuide heightRadius, IShapeGuide widthRadius, IShapeGuide startAngle, IShapeGuide swingAngle)
        : TShapeAction(saArcTo), HeightRadius(std::move(heightRadius)), WidthRadius(std::move(widthRadius)),
          StartAngle(std::move(startAngle)), SwingAngle(std::move(swingAngle)) {}
    std::unique_ptr<TShapeAction> Clone(const IShapeGeom *target) const override;
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;
    IShapeGuide HeightRadius, WidthRadius, StartAngle, SwingAngle;
};

// Shared body of the two curve actions; Clone builds a quadratic curve for every kind but
// saCubicBezierTo. The number of points is not checked here.
class TShapeActionBezierTo : public TShapeAction {
public:
    TShapeActionBezierTo(int kind, std::optional<std::vector<TShapePoint>> points)
        : TShapeAction(kind), Points(std::move(points)) {}
    std::unique_ptr<TShapeAction> Clone(const IShapeGeom *target) const override;
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;
    std::optional<std::vector<TShapePoint>> Points; // absent allowed
};

class TShapeActionCubicBezierTo : public TShapeActionBezierTo {
public:
    explicit TShapeActionCubicBezierTo(std::optional<std::vector<TShapePoint>> p)
        : TShapeActionBezierTo(saCubicBezierTo, std::move(p)) {}
};

class TShapeActionQuadBezierTo : public TShapeActionBezierTo {
public:
    explicit TShapeActionQuadBezierTo(std::optional<std::vector<TShapePoint>> p)
        : TShapeActionBezierTo(saQuadBezierTo, std::move(p)) {}
};

// TShapePath stores these as a plain int, which its hash takes in directly.
enum TPathFillMode : int { pfNorm = 0, pfNone, pfLighten, pfLightenLess, pfDarken, pfDarkenLess };

// One path with its own coordinate space and paint flags. The flags and sizes are plain values, so
// a clone copies them; only the actions refer to guides.
class TShapePath : public TZoduVerObject {
public:
    // Starts with no actions; Clone and other builders append them afterwards.
    TShapePath(bool extrusionOk, int fill, bool stroke, int w, int h)
        : ExtrusionOk(extrusionOk), Fill(fill), Stroke(stroke), W(w), H(h) {}
    std::unique_ptr<TShapePath> Clone(const IShapeGeom *target) const;
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;
    bool ExtrusionOk;
    int Fill; // TPathFillMode
    bool Stroke;
    int W, H; // 0: the shape's own coordinates
    // Order counts, since Equals compares position by position. Null entries are tolerated by
    // Clone and Equals.
    std::vector<std::unique_ptr<TShapeAction>> Actions;
};

class TShapeGeom;
using TShapeGeomPtr = std::shared_ptr<TShapeGeom>;

// The parts are held by unique_ptr, so the implicit copy constructor is not available and Clone or
// CloneWith is the way to duplicate a geometry. Guides are held by shared_ptr, so parts of one
// geometry can refer to the same guide object.
class TShapeGeom : public TRefCountObject, public IShapeGeom {
public:
    explicit TShapeGeom(std::u16string name) : FName(std::move(name)) {}
    std::u16string ClassName() const override { return u"TShapeGeom"; }
    // Guides first, then adjust values, then (when allowed) the built-in names.
    bool FindGuide(const std::u16string &name, bool allowPreset, IShapeGuide &guide) const override;
    // Passing the geometry's own list is a signal: CloneWith recognises it by address and replaces
    // nothing.
    TShapeGeomPtr Clone() const { return CloneWith(FAdjustValues); }
    TShapeGeomPtr CloneWith(const TShapeGuideList &adjustValues) const;
    const std::u16string &GetName() const { return FName; }
    // Gives direct access to the list. Formulas hold pointers to guide objects, so a guide added
    // later under a used name does not re-bind them; CloneWith is what does that.
    TShapeGuideList &AdjustValues() { return FAdjustValues; }
    TShapeGuideList &Guides() { return FGuides; }
    std::vector<std::unique_ptr<TShapeAdjustHandle>> &AdjustHandles() { return FHandles; }
    std::vector<std::unique_ptr<TShapeConnection>> &Connections() { return FConnections; }
    // Null when there is no text rectangle. The pointer stays owned by the geometry and ends with
    // the next SetTextRect.
    const TShapeTextRect *TextRect() const { return FTextRect.get(); }
    // Takes ownership and destroys the former rectangle; a null argument removes it.
    void SetTextRect(std::unique_ptr<TShapeTextRect> rect) { FTextRect = std::move(rect); }
    std::vector<std::unique_ptr<TShapePath>> &Paths() { return FPaths; }
    bool Equals(const TZoduVerObject *other) const override; // the name is not compared
    int GetHashCode() const override;                        // consistent with Equals

private:
    std::u16string FName;
    // Kept apart because CloneWith replaces entries only among the adjust values, while guides are
    // copied and re-bound to them.
    TShapeGuideList FAdjustValues, FGuides;
    std::vector<std::unique_ptr<TShapeAdjustHandle>> FHandles;
    std::vector<std::unique_ptr<TShapeConnection>> FConnections;
    std::unique_ptr<TShapeTextRect> FTextRect;
    std::vector<std::unique_ptr<TShapePath>> FPaths;
};

// The new geometry has empty lists and no text rectangle; callers fill it through the accessors.
TShapeGeomPtr NewShapeGeom(std::u16string name);

} // namespace sheet
