// The chart groups of a chart: what every group has (type, colours, drawing order, axis group,
// default series formatting and data label) and what bar, area/line, scatter/bubble and pie
// groups add. Groups compare and sort by their drawing order.
#pragma once

#include <memory>
#include <vector>

#include "sheet/model/charts/ChartSeriesOptions.h"
#include "sheet/model/charts/DataLabels.h"

namespace sheet {

// The numbers have gaps (5, 7 and 8), so they suit neither a counting loop nor a dense table.
// Doughnuts have no value of their own: they are ctPie groups with a flag.
enum TChartType : int { ctUnknown = 0, ctArea = 1, ctBar = 2, ctLine = 3, ctPie = 4, ctScatter = 6, ctBubble = 9 };
// Only the last two count as stacked, see StackedModeIsStacked.
enum TStackedMode : int { smStandard = 0, smClustered = 1, smStacked = 2, smPercentStacked = 3 };
enum TBubbleSizeType : int { bstArea = 1, bstWidth = 2 };

class TChartOptions;
using IChartOptions = std::shared_ptr<TChartOptions>;

// Base of all chart groups. Groups are held through shared handles, so a setter called through one
// handle is seen by every holder. The series options belong to the group alone, which also makes a
// group impossible to copy implicitly.
class TChartOptions : public TRefCountObject {
public:
    std::u16string ClassName() const override { return u"TChartOptions"; }

    // Bar and area/line groups answer from their stacked mode; scatter, pie and unknown groups
    // always answer false.
    virtual bool IsStacked() const = 0;
    // -1 against null, else by drawing order.
    int CompareWith(const TChartOptions *other) const;
    // Overload resolution picks this one for a pointer of the general base type; a pointer to a
    // chart group goes straight to the overload above.
    int CompareWith(const TZoduVerObject *other) const; // -1 for an object that is not chart options
    // Equal means the same drawing order, not the same type or settings.
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    int ChartType() const { return FChartType; }
    bool VaryColors() const { return FVaryColors; }
    void SetVaryColors(bool v) { FVaryColors = v; }
    int ZOrder() const { return FZOrder; }
    // Does not move the group within a list that is already sorted; call SortChartGroups again
    // afterwards. Equality and hash change with it.
    void SetZOrder(int z) { FZOrder = z; }
    int AxisGroup() const { return FAxisGroup; }
    void SetAxisGroup(int g) { FAxisGroup = g; }
    // Borrowed and possibly null, as in an unknown group. It is valid until SetSeriesOptions
    // replaces the object or the group ends.
    TChartSeriesOptions *SeriesOptions() const { return FSeriesOptions.get(); }
    void SetSeriesOptions(std::unique_ptr<TChartSeriesOptions> o) { FSeriesOptions = std::move(o); }
    // A reference to the handle held here, so it shows the new label after SetDataLabel; copy the
    // handle to keep the old one.
    const IDataLabel &DataLabel() const { return FDataLabel; }
    void SetDataLabel(IDataLabel l) { FDataLabel = std::move(l); }

protected:
    // Protected, so a group is created through a derived class that supplies its chart type.
    TChartOptions(int chartType, int axisGroup, bool varyColors, int zOrder, IDataLabel dataLabel,
                  std::unique_ptr<TChartSeriesOptions> seriesOptions)
        : FChartType(chartType), FVaryColors(varyColors), FZOrder(zOrder), FAxisGroup(axisGroup),
          FSeriesOptions(std::move(seriesOptions)), FDataLabel(std::move(dataLabel)) {}

private:
    // Has no setter: the type is settled by the constructor of the derived class.
    int FChartType;
    bool FVaryColors;
    // Lower values come first; it is the sole sort key.
    int FZOrder;
    int FAxisGroup;
    std::unique_ptr<TChartSeriesOptions> FSeriesOptions;
    IDataLabel FDataLabel;
};

// The comparer of chart groups; lists of groups are kept in ascending drawing order.
struct TChartOptionsComparer {
    // The left handle is dereferenced and must not be null. A null on the right gives -1.
    int Compare(const IChartOptions &a, const IChartOptions &b) const { return a->CompareWith(b.get()); }
    // True only for a strictly lower order: 2 before 5 is true, 5 before 5 is false, as the
    // standard sort requires. Sorting may put any element on the left, so a list to be sorted must
    // hold no null handles.
    bool operator()(const IChartOptions &a, const IChartOptions &b) const { return Compare(a, b) < 0; }
};
// Groups of one drawing order keep the order they were read in.
void SortChartGroups(std::vector<IChartOptions> &groups);

// Access to the stacked mode without knowing whether the group is bar, area or line. It is
// separate from TChartOptions, so code that holds a group gets here with a dynamic_cast, which
// gives null for scatter, pie and unknown groups.
class IStackedOptions {
public:
    virtual ~IStackedOptions() = default;
    virtual int StackedMode() const = 0;
    virtual void SetStackedMode(int mode) = 0;
};

// Takes an int because groups store the mode as one. Mode 1 (clustered) gives false and 3 (percent
// stacked) gives true; a number outside the enum counts as not stacked.
inline bool StackedModeIsStacked(int mode) {
    return mode == smStacked || mode == smPercentStacked;
}

// Bar group, with bars lying or standing according to the horizontal flag. Gap width and overlap
// are both doubles and come last in the constructor in that order, so swapping them compiles
// without notice.
class TBarChartOptions : public TChartOptions, public IStackedOptions {
public:
    TBarChartOptions(int axisGroup, bool varyColors, int zOrder, IDataLabel dataLabel, IChartLineOptions seriesLines,
                     std::unique_ptr<TChartSeriesOptions> seriesOptions, bool shadow, int stackedMode,
                     bool horizontal, double gapWidth, double overlap)
        : TChartOptions(ctBar, axisGroup, varyColors, zOrder, std::move(dataLabel), std::move(seriesOptions)),
          FOverlap(overlap), FGapWidth(gapWidth), FHorizontal(horizontal), FStackedMode(stackedMode),
          FSeriesLines(std::move(seriesLines)), FShadow(shadow) {}
    std::u16string ClassName() const override { return u"TBarChartOptions"; }
    // Worked out from the mode on each call, so SetStackedMode takes effect at once and there is
    // no second flag to keep in step.
    bool IsStacked() const override { return StackedModeIsStacked(FStackedMode); }

    double Overlap() const { return FOverlap; }
    void SetOverlap(double v) { FOverlap = v; }
    double GapWidth() const { return FGapWidth; }
    void SetGapWidth(double v) { FGapWidth = v; }
    bool Horizontal() const { return FHorizontal; }
    void SetHorizontal(bool v) { FHorizontal = v; }
    int StackedMode() const override { return FStackedMode; }
    void SetStackedMode(int m) override { FStackedMode = m; }
    bool Shadow() const { return FShadow; }
    void SetShadow(bool v) { FShadow = v; }
    // The line object is held by handle and may have other holders, so changing it in place can
    // affect them; SetSeriesLines replaces only the handle of this group.
    const IChartLineOptions &SeriesLines() const { return FSeriesLines; }
    void SetSeriesLines(IChartLineOptions l) { FSeriesLines = std::move(l); }

private:
    double FOverlap;
    double FGapWidth;
    bool FHorizontal;
    int FStackedMode;
    IChartLineOptions FSeriesLines;
    bool FShadow;
};

// Frame and gap width of one set of drop bars, either the up or the down one. Copying is
// memberwise: setting GapWidth in the copy leaves the source alone, while the frame is one object
// for both.
class TChartOneDropBar : public TZoduVerObject {
public:
    TChartOneDropBar(IChartFrameOptions frame, int gapWidth) : Frame(std::move(frame)), GapWidth(gapWidth) {}
    std::u16string ClassName() const override { return u"TChartOneDropBar"; }
    // Shares the frame.
    virtual std::unique_ptr<TChartOneDropBar> Copy() const { return std::make_unique<TChartOneDropBar>(*this); }

    IChartFrameOptions Frame;
    int GapWidth; // percent
};

// The drop bars and the two kinds of lines of an area or line group. The owned bars rule out a
// memberwise copy, so Copy rebuilds the object part by part. Both bars may be null.
class TChartDropBars : public TZoduVerObject {
public:
    TChartDropBars(std::unique_ptr<TChartOneDropBar> upBars, std::unique_ptr<TChartOneDropBar> downBars,
                   IChartLineOptions dropLines, IChartLineOptions highLowLines)
        : UpBars(std::move(upBars)), DownBars(std::move(downBars)), DropLines(std::move(dropLines)),
          HighLowLines(std::move(highLowLines)) {}
    std::u16string ClassName() const override { return u"TChartDropBars"; }
    // Copies the bars, shares the lines.
    virtual std::unique_ptr<TChartDropBars> Copy() const;

    std::unique_ptr<TChartOneDropBar> UpBars;
    std::unique_ptr<TChartOneDropBar> DownBars;
    IChartLineOptions DropLines;
    IChartLineOptions HighLowLines;
};

// Area and line groups; the area and line option classes pass their chart type.
class TAreaLineChartOptions : public TChartOptions, public IStackedOptions {
public:
    // The axis group comes last here but first in TAreaLineKindOptions. Stacked mode, drawing
    // order and axis group involve plain ints, so a wrong order is not caught by the compiler.
    TAreaLineChartOptions(int chartType, IDataLabel dataLabel, std::unique_ptr<TChartDropBars> dropBars,
                          std::unique_ptr<TChartSeriesOptions> seriesOptions, bool shadow, int stackedMode,
                          int zOrder, bool varyColors, int axisGroup)
        : TChartOptions(chartType, axisGroup, varyColors, zOrder, std::move(dataLabel), std::move(seriesOptions)),
          FStackedMode(stackedMode), FShadow(shadow), FDropBars(std::move(dropBars)) {}
    std::u16string ClassName() const override { return u"TAreaLineChartOptions"; }
    bool IsStacked() const override { return StackedModeIsStacked(FStackedMode); }

    int StackedMode() const override { return FStackedMode; }
    void SetStackedMode(int m) override { FStackedMode = m; }
    bool Shadow() const { return FShadow; }
    void SetShadow(bool v) { FShadow = v; }
    // Null if the group has none. The group keeps ownership, and SetDropBars destroys the object
    // this points to.
    TChartDropBars *DropBars() const { return FDropBars.get(); }
    void SetDropBars(std::unique_ptr<TChartDropBars> d) { FDropBars = std::move(d); }

private:
    int FStackedMode;
    bool FShadow;
    std::unique_ptr<TChartDropBars> FDropBars;
};

// Area and line groups: the area/line options with their chart type fixed.
template <int Kind> class TAreaLineKindOptions : public TAreaLineChartOptions {
public:
    // Puts the arguments into the order of the base constructor and adds the type:
    // TLineChartOptions passes Kind 3, so ChartType() returns ctLine.
    TAreaLineKindOptions(int axisGroup, bool varyColors, int zOrder, int stackedMode, bool shadow,
                         std::unique_ptr<TChartSeriesOptions> seriesOptions, std::unique_ptr<TChartDropBars> dropBars,
                         IDataLabel dataLabel)
        : TAreaLineChartOptions(Kind, std::move(dataLabel), std::move(dropBars), std::move(seriesOptions), shadow,
                                stackedMode, zOrder, varyColors, axisGroup) {}
    // Any Kind other than ctArea reports the line name, so a further alias would need its own case
    // here.
    std::u16string ClassName() const override { return Kind == ctArea ? u"TAreaChartOptions" : u"TLineChartOptions"; }
    // Parameter order matches the constructor. The result has the exact area or line type and
    // converts to IChartOptions.
    static std::shared_ptr<TAreaLineKindOptions> CreateOptions(int axisGroup, bool varyColors, int zOrder,
                                                               int stackedMode, bool shadow,
                                                               std::unique_ptr<TChartSeriesOptions> seriesOptions,
                                                               std::unique_ptr<TChartDropBars> dropBars,
                                                               IDataLabel dataLabel) {
        return std::make_shared<TAreaLineKindOptions>(axisGroup, varyColors, zOrder, stackedMode, shadow,
                                                      std::move(seriesOptions), std::move(dropBars),
                                                      std::move(dataLabel));
    }
};
using TAreaChartOptions = TAreaLineKindOptions<ctArea>;
using TLineChartOptions = TAreaLineKindOptions<ctLine>;
using IAreaChartOptions = std::shared_ptr<TAreaChartOptions>;
using ILineChartOptions = std::shared_ptr<TLineChartOptions>;

// One class for scatter and bubble groups; the bubble settings are stored for a plain scatter
// group too.
class TScatterChartOptions : public TChartOptions {
public:
    // The isBubble argument sets both the chart type and the flag: true gives ctBubble (9), false
    // gives ctScatter (6).
    TScatterChartOptions(int axisGroup, bool varyColors, int zOrder, IDataLabel dataLabel, bool shadow,
                         bool showNegativeBubbles, bool isBubble, int sizeRepresents, int bubbleScale,
                         std::unique_ptr<TChartSeriesOptions> seriesOptions)
        : TChartOptions(isBubble ? ctBubble : ctScatter, axisGroup, varyColors, zOrder, std::move(dataLabel),
                        std::move(seriesOptions)),
          FBubbleScale(bubbleScale), FSizeRepresents(sizeRepresents), FIsBubble(isBubble),
          FShowNegativeBubbles(showNegativeBubbles), FShadow(shadow) {}
    std::u16string ClassName() const override { return u"TScatterChartOptions"; }
    bool IsStacked() const override { return false; }

    int BubbleScale() const { return FBubbleScale; }
    void SetBubbleScale(int v) { FBubbleScale = v; }
    int SizeRepresents() const { return FSizeRepresents; }
    void SetSizeRepresents(int v) { FSizeRepresents = v; }
    bool IsBubble() const { return FIsBubble; }
    void SetIsBubble(bool v) { FIsBubble = v; } // the chart type stays as constructed
    bool ShowNegativeBubbles() const { return FShowNegativeBubbles; }
    void SetShowNegativeBubbles(bool v) { FShowNegativeBubbles = v; }
    bool Shadow() const { return FShadow; }
    void SetShadow(bool v) { FShadow = v; }

private:
    // So 100 keeps the default and 200 doubles the scale; the setter applies no limits.
    int FBubbleScale; // percent of the default size
    int FSizeRepresents;
    // Agrees with the chart type after construction, but only this flag can be changed later, so
    // ChartType() and IsBubble() answer separate questions.
    bool FIsBubble;
    bool FShowNegativeBubbles;
    bool FShadow;
};

// One class for pies and doughnuts. Both have the chart type ctPie, so code that needs to tell
// them apart has to ask IsDoughnut().
class TPieChartOptions : public TChartOptions {
public:
    TPieChartOptions(int axisGroup, bool varyColors, int zOrder, IDataLabel dataLabel,
                     std::unique_ptr<TChartSeriesOptions> seriesOptions, bool shadow, int holeSize, bool isDoughnut,
                     int firstSliceAngle)
        : TChartOptions(ctPie, axisGroup, varyColors, zOrder, std::move(dataLabel), std::move(seriesOptions)),
          FHoleSize(holeSize), FIsDoughnut(isDoughnut), FShadow(shadow) {
        // Uses the setter so that a constructor argument is reduced like any later value: 450 is
        // stored as 90 and 360 as 0.
        SetFirstSliceAngle(firstSliceAngle);
    }
    std::u16string ClassName() const override { return u"TPieChartOptions"; }
    bool IsStacked() const override { return false; }

    int FirstSliceAngle() const { return FFirstSliceAngle; }
    void SetFirstSliceAngle(int degrees) { FFirstSliceAngle = degrees % 360; } // keeps the sign: -30 stays -30
    int HoleSize() const { return FHoleSize; }
    // Stored as given, with no range check, and independently of the doughnut flag.
    void SetHoleSize(int v) { FHoleSize = v; }
    bool IsDoughnut() const { return FIsDoughnut; }
    void SetIsDoughnut(bool v) { FIsDoughnut = v; }
    bool Shadow() const { return FShadow; }
    void SetShadow(bool v) { FShadow = v; }

private:
    // Lies between -359 and 359, since the remainder takes the sign of the dividend: -390 becomes
    // -30. Code that needs 0 to 359 has to add 360 to negative values.
    int FFirstSliceAngle = 0;
    int FHoleSize; // percent of the diameter
    bool FIsDoughnut;
    bool FShadow;
};

// A chart group of a kind the model does not describe (radar, surface, or none at all); it sorts
// before every group read from a file.
class TUnknownChartOptions : public TChartOptions {
public:
    // Order -1 puts it ahead of groups numbered from 0. Series options and data label are null, so
    // callers must check both before use.
    TUnknownChartOptions() : TChartOptions(ctUnknown, 0, false, -1, nullptr, nullptr) {}
    std::u16string ClassName() const override { return u"TUnknownChartOptions"; }
    bool IsStacked() const override { return false; }
    // Returns the base handle, as this class adds no settings of its own.
    static IChartOptions CreateOptions() { return std::make_shared<TUnknownChartOptions>(); }
};

// The three factories return the concrete type, so the caller can use its setters before storing
// it as IChartOptions.
std::shared_ptr<TBarChartOptions> NewBarChartOptions(int axisGroup, bool varyColors, int zOrder,
                                                     IDataLabel dataLabel, IChartLineOptions seriesLines,
                                                     std::unique_ptr<TChartSeriesOptions> seriesOptions, bool shadow,
                                                     int stackedMode, bool horizontal, double gapWidth,
                                                     double overlap);
// Series options come last here, whereas the bar and pie factories take them earlier.
std::shared_ptr<TScatterChartOptions> NewScatterChartOptions(int axisGroup, bool varyColors, int zOrder,
                                                             IDataLabel dataLabel, bool shadow,
                                                             bool showNegativeBubbles, bool isBubble,
                                                             int sizeRepresents, int bubbleScale,
                                                             std::unique_ptr<TChartSeriesOptions> seriesOptions);
// The angle is reduced by whole turns in the constructor, so reading it back can give another
// number than was passed.
std::shared_ptr<TPieChartOptions> NewPieChartOptions(int axisGroup, bool varyColors, int zOrder,
                                                     IDataLabel dataLabel,
                                                     std::unique_ptr<TChartSeriesOptions> seriesOptions, bool shadow,
                                                     int holeSize, bool isDoughnut, int firstSliceAngle);

} // namespace sheet
