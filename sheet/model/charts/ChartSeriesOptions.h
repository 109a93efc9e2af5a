// Formatting of one data point or of a whole series: fill, line, pie explosion, marker and the
// remaining flags. The bundle owns its pie, marker and misc parts and shares fill and line.
#pragma once

#include <memory>

#include "sheet/model/charts/ChartFormatOptions.h"

namespace sheet {

// The XLS marker codes; 10 is a picture marker.
enum TChartMarkerType : int {
    // MarkerType keeps these codes as a plain int, so the numbers must stay as they are; a
    // default-constructed marker has this one.
    cmtNone = 0,
    cmtSquare = 1,
    cmtDiamond = 2,
    cmtTriangle = 3,
    cmtCross = 4,
    cmtStar = 5,
    cmtDot = 6,
    cmtDash = 7,
    cmtCircle = 8,
    cmtPlus = 9,
    cmtPicture = 10,
};

// The point index of a bundle that formats the whole series.
inline constexpr int WholeSeriesPointIndex = -1;
// The XLS point index 0xFFFF names the whole series.
inline int ChartPointIndexFromXls(int xlsIndex) {
    // For example 65535 becomes -1, while 3 stays 3. As -1 is the lowest key in use, the
    // whole-series entry comes first when a TSeriesOptionsList is walked in key order.
    return xlsIndex == 0xFFFF ? WholeSeriesPointIndex : xlsIndex;
}

// Pie part of a bundle. It holds one number, so a copy is fully independent of its source.
class TChartSeriesPieOptions : public TZoduVerObject {
public:
    explicit TChartSeriesPieOptions(int explosion = 0) : Explosion(explosion) {}
    std::u16string ClassName() const override { return u"TChartSeriesPieOptions"; }
    virtual std::unique_ptr<TChartSeriesPieOptions> Copy() const {
        return std::make_unique<TChartSeriesPieOptions>(*this);
    }
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    // At 25 a slice is moved out by a quarter of the radius; 0 is the default.
    int Explosion; // percent of the radius
};

// Picture size held by value inside the marker options, so copying a marker copies it as well.
struct TChartPictureSize {
    double Width = 0;
    double Height = 0;
    // Compares both doubles exactly: sizes that differ by a rounding error are different, and so
    // are the markers that hold them.
    bool operator==(const TChartPictureSize &) const = default;
};

// Marker part of a bundle. The fields are public and can be changed in place; a new field has to
// be added to Equals and GetHashCode as well.
class TChartSeriesMarkerOptions : public TZoduVerObject {
public:
    TChartSeriesMarkerOptions() = default;
    TChartSeriesMarkerOptions(IChartLineOptions borderLine, IFillStyle markerFill, int markerType, bool automaticFill,
                              bool automaticBorder, int size, TChartPictureSize pictureSize, bool automatic)
        : BorderLine(std::move(borderLine)), MarkerFill(std::move(markerFill)), MarkerType(markerType),
          AutomaticFill(automaticFill), AutomaticBorder(automaticBorder), Size(size), PictureSize(pictureSize),
          Automatic(automatic) {}
    std::u16string ClassName() const override { return u"TChartSeriesMarkerOptions"; }
    // The copy refers to the same border line and fill objects.
    virtual std::unique_ptr<TChartSeriesMarkerOptions> Copy() const {
        // The flags, sizes and marker type become independent, but a change made inside the border
        // line or fill object shows in both markers.
        return std::make_unique<TChartSeriesMarkerOptions>(*this);
    }
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    IChartLineOptions BorderLine;
    IFillStyle MarkerFill;
    int MarkerType = cmtNone;
    bool AutomaticFill = false;
    bool AutomaticBorder = false;
    // A size of 100 is therefore 5 points.
    int Size = 0; // twentieths of a point
    TChartPictureSize PictureSize;
    bool Automatic = false;
};

// Flags of a bundle that belong to neither the pie nor the marker part.
class TChartSeriesMiscOptions : public TZoduVerObject {
public:
    // All three parameters are bools, so swapped arguments compile without a warning; the order is
    // smoothed, bubble3D, shadow.
    TChartSeriesMiscOptions(bool smoothed = false, bool bubble3D = false, bool shadow = false)
        : Smoothed(smoothed), Bubble3D(bubble3D), Shadow(shadow) {}
    std::u16string ClassName() const override { return u"TChartSeriesMiscOptions"; }
    virtual std::unique_ptr<TChartSeriesMiscOptions> Copy() const {
        return std::make_unique<TChartSeriesMiscOptions>(*this);
    }
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    bool Smoothed;
    bool Bubble3D;
    bool Shadow;
};

// The two constructors differ in who owns the parts afterwards and in parameter order: the fourth
// argument is a pie pointer in the copying one and the extended-format flag in the adopting one.
// Point index, fill, line and that flag have no setter; the pie, marker and misc parts can be
// replaced.
class TChartSeriesOptions : public TZoduVerObject {
public:
    // Stores copies of every part given.
    TChartSeriesOptions(int pointIndex, const IChartSeriesFillOptions &fill, const IChartSeriesLineOptions &line,
                        const TChartSeriesPieOptions *pieOptions, const TChartSeriesMarkerOptions *markerOptions,
                        const TChartSeriesMiscOptions *miscOptions, bool extendedFormat);
    // Adopts the parts as given.
    TChartSeriesOptions(int pointIndex, IChartSeriesFillOptions fill, IChartSeriesLineOptions line,
                        bool extendedFormat, std::unique_ptr<TChartSeriesMiscOptions> miscOptions,
                        std::unique_ptr<TChartSeriesMarkerOptions> markerOptions,
                        std::unique_ptr<TChartSeriesPieOptions> pieOptions);
    std::u16string ClassName() const override { return u"TChartSeriesOptions"; }

    // Shares fill and line, copies the owned parts.
    virtual std::unique_ptr<TChartSeriesOptions> Copy() const;

    // TSeriesOptionsList files a bundle under this number when it is added, and without a setter
    // here the two cannot drift apart.
    int PointIndex() const { return FPointIndex; }
    // Gives a reference to the held handle; copy the handle to keep the fill alive longer than the
    // bundle.
    const IChartSeriesFillOptions &Fill() const { return FFill; }
    const IChartSeriesLineOptions &Line() const { return FLine; }
    // Null when the bundle has no such part. The pointer is borrowed and ends with the bundle or
    // with the next SetPieOptions; the marker and misc getters follow the same rule.
    const TChartSeriesPieOptions *PieOptions() const { return FPieOptions.get(); }
    const TChartSeriesMarkerOptions *MarkerOptions() const { return FMarkerOptions.get(); }
    const TChartSeriesMiscOptions *MiscOptions() const { return FMiscOptions.get(); }
    bool ExtendedFormat() const { return FExtendedFormat; }

    // Takes ownership and destroys the previous part; passing null removes it.
    void SetPieOptions(std::unique_ptr<TChartSeriesPieOptions> p) { FPieOptions = std::move(p); }
    void SetMarkerOptions(std::unique_ptr<TChartSeriesMarkerOptions> m) { FMarkerOptions = std::move(m); }
    void SetMiscOptions(std::unique_ptr<TChartSeriesMiscOptions> m) { FMiscOptions = std::move(m); }

    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

private:
    int FPointIndex;
    IChartSeriesFillOptions FFill;
    IChartSeriesLineOptions FLine;
    // Being unique pointers, these parts rule out an implicit copy of the bundle, so duplicates
    // are made through Copy.
    std::unique_ptr<TChartSeriesPieOptions> FPieOptions;
    std::unique_ptr<TChartSeriesMarkerOptions> FMarkerOptions;
    std::unique_ptr<TChartSeriesMiscOptions> FMiscOptions;
    bool FExtendedFormat;
};

// Takes its arguments in the order of the adopting constructor and copies nothing.
std::unique_ptr<TChartSeriesOptions> NewChartSeriesOptions(int pointIndex, IChartSeriesFillOptions fill,
                                                           IChartSeriesLineOptions line, bool extendedFormat,
                                                           std::unique_ptr<TChartSeriesMiscOptions> miscOptions,
                                                           std::unique_ptr<TChartSeriesMarkerOptions> markerOptions,
                                                           std::unique_ptr<TChartSeriesPieOptions> pieOptions);

} // namespace sheet
