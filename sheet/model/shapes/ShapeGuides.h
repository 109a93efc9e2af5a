// Shape guides: named values of preset and custom shape geometries computed by DrawingML guide
// formulas ("*/ w 1 2") from the shape's rectangle, adjust values and other guides, with a cache per
// evaluation pass and a depth limit that stops self-referring guides; guide lists and points.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "sheet/model/core/Dictionary.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/core/ZvArgs.h"
#include "sheet/model/drawingml/FillStyles.h"

namespace sheet {

class TShapeGuide;
using IShapeGuide = std::shared_ptr<TShapeGuide>;

// The geometry that guides are cloned into (its guides, then adjust values, then built-in names).
class IShapeGeom {
public:
    virtual ~IShapeGeom() = default;
    virtual bool FindGuide(const std::u16string &name, bool allowPreset, IShapeGuide &guide) const = 0;
};

using TShapeRect = TDrawingRelativeRect; // in EMU
constexpr int MaxGuideDepth = 1024;

// A fresh identifier for one evaluation pass.
TGuid NewEvaluationId();

class TShapeFormula : public TZoduVerObject {
public:
    // 0 beyond the depth limit, so guides that refer to themselves end.
    double Value(int depth, const TShapeRect &rect, const TGuid &id) const {
        return depth > MaxGuideDepth ? 0 : InternalVal(depth + 1, rect, id);
    }
    std::u16string XlsxFormula() const { return XlsxName() + u" " + XlsxArgs(); }
    virtual double InternalVal(int depth, const TShapeRect &rect, const TGuid &id) const = 0;
    virtual std::u16string XlsxName() const = 0;
    virtual std::u16string XlsxArgs() const = 0;
    virtual std::unique_ptr<TShapeFormula> Clone(const IShapeGeom *target) const = 0;
    virtual std::u16string ToString() const = 0;
    // Built-in guides depend only on the rectangle and are shared by every shape, so they are not cached.
    virtual bool Cacheable() const { return true; }
};

double RadiansToAngle(double x);
double AngleToRadians(double x);

class TShapeGuide : public TRefCountObject {
public:
    TShapeGuide(std::u16string name, std::unique_ptr<TShapeFormula> formula)
        : FName(std::move(name)), FFormula(std::move(formula)) {}
    std::u16string ClassName() const override { return u"TShapeGuide"; }
    const std::u16string &GetName() const { return FName; }
    const TShapeFormula *GetFormula() const { return FFormula.get(); }
    double Evaluate(int depth, const TShapeRect &rect, const TGuid &id); // core error 0 without formula
    double EvaluateScaled(const TShapeRect &rect, const TGuid &id, double size, double pathSize); // points
    double EvaluateX(const TShapeRect &rect, const TGuid &id, double pathWidth);                  // points
    double EvaluateY(const TShapeRect &rect, const TGuid &id, double pathHeight);                 // points
    std::u16string GetXlsxArg();
    IShapeGuide Clone(const IShapeGeom *target) const;
    TShapeGuide &SetCachedValue(const TGuid &id, double value);
    std::u16string ToString() const;
    bool Equals(const TZoduVerObject *other) const override;
    // By name only: equal guides share their name, and a guide that refers to itself must not recurse.
    int GetHashCode() const override;

private:
    std::u16string FName;
    std::unique_ptr<TShapeFormula> FFormula;
    double FCachedValue = 0;
    TGuid FCacheId;
};

IShapeGuide CreateShapeGuide(std::u16string name, std::unique_ptr<TShapeFormula> formula);
bool GuideEquals(const IShapeGuide &a, const IShapeGuide &b);
// A guide reference enters a hash as an interface entry, which counts 0: equality compares guides
// by name and formula, not by reference, so a copied geometry must hash as its original.
inline TZvArg GuideHashArg(const IShapeGuide &) {
    return TZvArg::Ignored();
}

// Formulas over one to three guide arguments.
class T1ArgShapeFormula : public TShapeFormula {
public:
    explicit T1ArgShapeFormula(IShapeGuide a1) : FArgs{std::move(a1), nullptr, nullptr}, FCount(1) {}
    const IShapeGuide &Arg1() const { return FArgs[0]; }
    std::u16string XlsxArgs() const override;
    std::u16string ToString() const override;
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

protected:
    T1ArgShapeFormula(IShapeGuide a1, IShapeGuide a2, IShapeGuide a3, int count)
        : FArgs{std::move(a1), std::move(a2), std::move(a3)}, FCount(count) {}
    double Arg(int i, int depth, const TShapeRect &rect, const TGuid &id) const;
    void CloneArgs(const IShapeGeom *target);
    std::array<IShapeGuide, 3> FArgs;
    int FCount;
};

class T2ArgShapeFormula : public T1ArgShapeFormula {
public:
    T2ArgShapeFormula(IShapeGuide a1, IShapeGuide a2) : T1ArgShapeFormula(std::move(a1), std::move(a2), nullptr, 2) {}
    const IShapeGuide &Arg2() const { return FArgs[1]; }

protected:
    using T1ArgShapeFormula::T1ArgShapeFormula;
};

class T3ArgShapeFormula : public T2ArgShapeFormula {
public:
    T3ArgShapeFormula(IShapeGuide a1, IShapeGuide a2, IShapeGuide a3)
        : T2ArgShapeFormula(std::move(a1), std::move(a2), std::move(a3), 3) {}
    const IShapeGuide &Arg3() const { return FArgs[2]; }
};

// An operator class: its name, its value, and a clone whose arguments are re-bound to the target.
template <class Self, class Base> class TShapeOperator : public Base {
public:
    using Base::Base;
    std::unique_ptr<TShapeFormula> Clone(const IShapeGeom *target) const override {
        auto copy = std::make_unique<Self>(*static_cast<const Self *>(this));
        copy->CloneArgs(target);
        return copy;
    }
};

#define KV_SHAPE_OPERATOR(Name, Base, Xlsx)                                                                            \
    class Name : public TShapeOperator<Name, Base> {                                                                   \
    public:                                                                                                            \
        using TShapeOperator::TShapeOperator;                                                                          \
        std::u16string ClassName() const override { return u"" #Name; }                                                \
        std::u16string XlsxName() const override { return Xlsx; }                                                      \
        double InternalVal(int depth, const TShapeRect &rect, const TGuid &id) const override;                         \
    }

KV_SHAPE_OPERATOR(TShapeMulDiv, T3ArgShapeFormula, u"*/");
KV_SHAPE_OPERATOR(TShapeAddSub, T3ArgShapeFormula, u"+-");
KV_SHAPE_OPERATOR(TShapeAddDiv, T3ArgShapeFormula, u"+/");
KV_SHAPE_OPERATOR(TShapeIfElse, T3ArgShapeFormula, u"?:");
KV_SHAPE_OPERATOR(TShapeAbs, T1ArgShapeFormula, u"abs");
KV_SHAPE_OPERATOR(TShapeArcTan, T2ArgShapeFormula, u"at2");
KV_SHAPE_OPERATOR(TShapeCosArcTan, T3ArgShapeFormula, u"cat2");
KV_SHAPE_OPERATOR(TShapeCos, T2ArgShapeFormula, u"cos");
KV_SHAPE_OPERATOR(TShapeMax, T2ArgShapeFormula, u"max");
KV_SHAPE_OPERATOR(TShapeMin, T2ArgShapeFormula, u"min");
KV_SHAPE_OPERATOR(TShapeMod, T3ArgShapeFormula, u"mod");
KV_SHAPE_OPERATOR(TShapePin, T3ArgShapeFormula, u"pin");
KV_SHAPE_OPERATOR(TShapeSinArcTan, T3ArgShapeFormula, u"sat2");
KV_SHAPE_OPERATOR(TShapeSin, T2ArgShapeFormula, u"sin");
KV_SHAPE_OPERATOR(TShapeSqrt, T1ArgShapeFormula, u"sqrt");
KV_SHAPE_OPERATOR(TShapeTan, T2ArgShapeFormula, u"tan");

#undef KV_SHAPE_OPERATOR

// A constant ("val").
class TShapeVal : public TShapeFormula {
public:
    explicit TShapeVal(double v) : V(v) {}
    std::u16string ClassName() const override { return u"TShapeVal"; }
    double InternalVal(int, const TShapeRect &, const TGuid &) const override { return V; }
    std::u16string XlsxName() const override { return u"val"; }
    std::u16string XlsxArgs() const override;
    std::unique_ptr<TShapeFormula> Clone(const IShapeGeom *) const override { return std::make_unique<TShapeVal>(V); }
    std::u16string ToString() const override { return XlsxArgs(); }
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;
    const double V;
};

// A formula text kept as written; it evaluates to 0.
class TShapeUndefFormula : public TShapeFormula {
public:
    explicit TShapeUndefFormula(std::u16string text) : Text(std::move(text)) {}
    std::u16string ClassName() const override { return u"TShapeUndefFormula"; }
    double InternalVal(int, const TShapeRect &, const TGuid &) const override { return 0; }
    std::u16string XlsxName() const override { return u""; }
    std::u16string XlsxArgs() const override { return Text; }
    std::unique_ptr<TShapeFormula> Clone(const IShapeGeom *) const override {
        return std::make_unique<TShapeUndefFormula>(Text);
    }
    std::u16string ToString() const override { return Text; }
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override { return StrHash(Text); }
    const std::u16string Text;
};

enum TPresetGuideKind : int { pgCd = 0, pgB, pgH, pgHc, pgHd, pgL, pgLs, pgR, pgSs, pgSsd, pgT, pgVc, pgW, pgWd };
std::u16string PresetGuideKindName(int kind); // "Pr_cd" ... "Pr_wd"

// The built-in guides of DrawingML ("w", "hd2", "3cd4", ...).
class TShapePresetFormula : public TShapeFormula {
public:
    TShapePresetFormula(int kind, double multiplier, double divisor)
        : Kind(kind), Multiplier(multiplier), Divisor(divisor) {}
    std::u16string ClassName() const override { return u"TShapePresetFormula"; }
    double InternalVal(int depth, const TShapeRect &rect, const TGuid &id) const override;
    std::u16string XlsxName() const override; // core error 0: built-in guides are never written
    std::u16string XlsxArgs() const override; // core error 0
    std::unique_ptr<TShapeFormula> Clone(const IShapeGeom *) const override {
        return std::make_unique<TShapePresetFormula>(Kind, Multiplier, Divisor);
    }
    std::u16string ToString() const override { return PresetGuideKindName(Kind); }
    bool Cacheable() const override { return false; }
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;
    const int Kind;
    const double Multiplier, Divisor;
};

bool FindBuiltInGuide(const std::u16string &name, IShapeGuide &guide);

class TShapeGuideList : public TZoduVerObject {
public:
    void Add(const IShapeGuide &guide);
    IShapeGuide Find(const std::u16string &name) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    const IShapeGuide &GetItem(int index) const; // "Index out of bounds"
    bool Equals(const TZoduVerObject *other) const override;

private:
    std::vector<IShapeGuide> FItems;
    TFDictionary<std::u16string, IShapeGuide> FByName;
};

struct TShapePoint {
    IShapeGuide X, Y;
    static TShapePoint Create(IShapeGuide x, IShapeGuide y) { return {std::move(x), std::move(y)}; }
    void Clear() { X.reset(), Y.reset(); }
    TShapePoint Clone(const IShapeGeom *target) const;
    bool Equals(const TShapePoint &o) const { return GuideEquals(X, o.X) && GuideEquals(Y, o.Y); }
    int GetHashCode() const;
};

} // namespace sheet
