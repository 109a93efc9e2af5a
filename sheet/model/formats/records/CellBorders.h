// Cell borders, fill patterns and gradients: the value records of a cell's frame and background
// that the cell format embeds and that the unique-border and unique-fill lists key on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/model/core/StrUtils.h"
#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/model/formats/records/ExcelColorOps.h"

namespace sheet {

enum TZvBorderStyle : int {
    bsNone = 0,
    bsThin,
    bsMedium,
    bsDashed,
    bsDotted,
    bsThick,
    bsDouble,
    bsHair,
    bsMediumDashed,
    bsDashDot,
    bsMediumDashDot,
    bsDashDotDot,
    bsMediumDashDotDot,
    bsSlantDashDot
};
enum TZvDiagonalBorder : int { dbNone = 0, dbDown = 1, dbUp = 2, dbBoth = 3 };
enum TZvPatternStyle : int {
    psNone = 1,
    psSolid,
    psMediumGray,
    psDarkGray,
    psLightGray,
    psDarkHorizontal,
    psDarkVertical,
    psDarkDown,
    psDarkUp,
    psDarkGrid,
    psDarkTrellis,
    psLightHorizontal,
    psLightVertical,
    psLightDown,
    psLightUp,
    psLightGrid,
    psLightTrellis,
    psGray125,
    psGray0625,
    psGradient = 40
};
// The XLSX name of a border style ("none" ... "slantDashDot"); empty outside the enumeration.
std::u16string BorderStyleName(int style);

struct TZvOneBorder {
    int Style = bsNone;
    TExcelColor Color;
    static TZvOneBorder Create(int style, const TExcelColor &color) { return {style, color}; }
    void Clear() { *this = TZvOneBorder(); }
    // Lines of style none are equal whatever their colours.
    static bool Equal(const TZvOneBorder &a, const TZvOneBorder &b);
    static bool NotEqual(const TZvOneBorder &a, const TZvOneBorder &b) { return !Equal(a, b); }
    int Hash() const;
};

struct TZvBorders {
    TZvOneBorder Left, Right, Top, Bottom, Diagonal;
    int DiagonalStyle = dbNone;
    std::u16string Filled; // "T" once initialised; no part of equality or hash

    void InitDefault();
    void SetAll(int style, const TExcelColor &color);
    static void Copy(const TZvBorders &source, TZvBorders &destination) { destination = source; }
    static bool Equal(const TZvBorders &a, const TZvBorders &b);
    int Hash() const;
    bool IsNull() const { return Filled.empty(); }
    bool HasValue() const { return !Filled.empty(); }
    void Clear() { *this = TZvBorders(); }
};

struct TGradientStop {
    double Position = 0;
    TExcelColor Color;
    static TGradientStop Create(const TExcelColor &color, double position);
    void SetPosition(double position); // core error 5 outside 0..1
    static int Compare(const TGradientStop &a, const TGradientStop &b);
    static bool Equal(const TGradientStop &a, const TGradientStop &b) { return Compare(a, b) == 0; }
    static bool NotEqual(const TGradientStop &a, const TGradientStop &b) { return !Equal(a, b); }
    int Hash() const;
    void Clear() { *this = TGradientStop(); }
};

using TGradientStops = std::shared_ptr<std::vector<TGradientStop>>; // shared by copies unless duplicated

class TExcelGradient;
using IExcelGradient = std::shared_ptr<TExcelGradient>;

class TExcelGradient : public TRefCountObject {
public:
    TExcelGradient() = default;
    std::u16string ClassName() const override { return u"TExcelGradient"; }
    // A new object of the same class with the fields copied; the stop array is shared.
    virtual IExcelGradient DuplicateFields() const { return std::make_shared<TExcelGradient>(*this); }
    IExcelGradient CopyGradient() const;
    int GradientType() const { return FGradientType; }
    void SetGradientType(int type) { FGradientType = type; }
    const TGradientStops &GetStops() const { return FStops; }
    void SetStops(TGradientStops stops) { FStops = std::move(stops); }
    void SetStopCount(int count);
    int StopCount() const { return FStops ? static_cast<int>(FStops->size()) : 0; }
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;
    int StopsHash() const;

private:
    TGradientStops FStops;
    int FGradientType = 0;
};

// A new array of lastIndex + 1 stops copied from source (empty for -1).
TGradientStops CopyGradientStops(const TGradientStops &source, int lastIndex);
TExcelGradient *AsExcelGradient(TZoduVerObject *object);
bool GradientsEqual(const IExcelGradient &a, const IExcelGradient &b);

struct TZvFillPattern {
    IExcelGradient Gradient; // set only with the gradient style
    int Pattern = 0;
    TExcelColor FgColor, BgColor;

    void InitDefault();
    IExcelGradient GetGradient() const { return Pattern == psGradient ? Gradient : nullptr; }
    void SetGradient(const IExcelGradient &gradient);
    // Whole-record copy that gives the destination its own gradient.
    static void Copy(const TZvFillPattern &source, TZvFillPattern &destination);
    static bool Equal(const TZvFillPattern &a, const TZvFillPattern &b);
    static bool NotEqual(const TZvFillPattern &a, const TZvFillPattern &b) { return !Equal(a, b); }
    int Hash() const;
};

class TBorderEqualityComparer : public IEqualityComparer<TZvBorders> {
public:
    bool Equals(const TZvBorders &a, const TZvBorders &b) const override { return TZvBorders::Equal(a, b); }
    int GetHashCode(const TZvBorders &b) const override { return b.Hash(); }
};

class TPatternEqualityComparer : public IEqualityComparer<TZvFillPattern> {
public:
    bool Equals(const TZvFillPattern &a, const TZvFillPattern &b) const override { return TZvFillPattern::Equal(a, b); }
    int GetHashCode(const TZvFillPattern &f) const override { return f.Hash(); }
};

} // namespace sheet
