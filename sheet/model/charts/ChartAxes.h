// The axes of a chart's axis group: a category or value X axis and a value Y axis, each with its
// font, number format, title, tick options, axis and grid lines and scale.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sheet/model/charts/DataLabels.h"
#include "sheet/model/core/Nullable.h"
#include "sheet/model/values/DrawingColor.h"

namespace sheet {

// These values are kept in plain int fields, so the compiler does not stop a number outside the
// enum.
enum TTickType : int { ttNone = 0, ttInside = 1, ttOutside = 2, ttCross = 3 };
enum TAxisLabelPosition : int { alpNone = 0, alpLow = 1, alpHigh = 2, alpNextToAxis = 3 };
enum TChartAxisPos : int { capLeft = 0, capTop = 1, capRight = 2, capBottom = 3 };
enum TDateUnits : int { duDays = 0, duMonths = 1, duYears = 2 };

// The flags byte of the XLS value-range record.
enum TValueAxisOption : std::uint8_t {
    vaoAutoMin = 1 << 0,
    vaoAutoMax = 1 << 1,
    vaoAutoMajor = 1 << 2,
    vaoAutoMinor = 1 << 3,
    vaoAutoCross = 1 << 4,
    vaoLogScale = 1 << 5,
    vaoReversed = 1 << 6,
    vaoCrossesAtMax = 1 << 7,
};
using TValueAxisOptions = std::uint8_t;
// 31 is 1 + 2 + 4 + 8 + 16: minimum, maximum, both units and the crossing are automatic, while log
// scale, reversal and crossing at the maximum are off.
inline constexpr TValueAxisOptions DefaultValueAxisOptions = 31;

// The flags byte of the XLS category-axis extension record.
enum TCategoryAxisOption : std::uint8_t {
    // The first four bits match TValueAxisOption, but the later ones do not: automatic crossing is
    // bit 4 there and bit 6 here. Both option types are the same std::uint8_t, so the compiler
    // will not notice a mix-up.
    caoAutoMin = 1 << 0,
    caoAutoMax = 1 << 1,
    caoAutoMajor = 1 << 2,
    caoAutoMinor = 1 << 3,
    caoDateAxis = 1 << 4,
    caoAutoBase = 1 << 5,
    caoAutoCross = 1 << 6,
    caoAutoDate = 1 << 7,
};
using TCategoryAxisOptions = std::uint8_t;
// 239 is 255 - 16, which sets every bit except caoDateAxis.
inline constexpr TCategoryAxisOptions DefaultCategoryAxisOptions = 239;

// The tick and label settings are open fields, but the rotation is private because it is held as a
// number and a flag that must change together.
class TAxisTickOptions : public TZoduVerObject {
public:
    TAxisTickOptions(int majorTickType, int minorTickType, int labelPosition, int backgroundMode,
                     const TDrawingColor &labelColor, const NullableInt32 &labelRotation)
        : MajorTickType(majorTickType), MinorTickType(minorTickType), LabelPosition(labelPosition),
          BackgroundMode(backgroundMode), LabelColor(labelColor) {
        // Goes through the setter so that the number and its flag agree from the start.
        SetLabelRotation(labelRotation);
    }
    // What the XLS reader starts every axis with before it reads the tick record.
    static std::unique_ptr<TAxisTickOptions> XlsDefault();
    std::u16string ClassName() const override { return u"TAxisTickOptions"; }
    // Uses the copy constructor, so the private rotation comes along. A derived class has to
    // override this, or its copy would be cut down to TAxisTickOptions.
    virtual std::unique_ptr<TAxisTickOptions> Copy() const { return std::make_unique<TAxisTickOptions>(*this); }

    // An unset rotation comes back as an empty nullable, which differs from a rotation set to 0.
    NullableInt32 LabelRotation() const { return FHasLabelRotation ? NullableInt32(FLabelRotation) : NullableInt32(); }
    void SetLabelRotation(const NullableInt32 &r) {
        FHasLabelRotation = r.HasValue();
        FLabelRotation = r.ValueOrDefault();
    }

    int MajorTickType;
    int MinorTickType;
    int LabelPosition;
    int BackgroundMode;
    TDrawingColor LabelColor;

private:
    int FLabelRotation = 0; // in the chart text rotation convention
    bool FHasLabelRotation = false;
};

// The hidden flag is separate from the axis line, so a hidden axis can still hold its line format.
// An object made by the default constructor has no grid lines and is not hidden.
class TAxisLineOptions : public TZoduVerObject {
public:
    TAxisLineOptions() = default;
    TAxisLineOptions(IChartLineOptions axisLine, IChartLineOptions majorGridLines, IChartLineOptions minorGridLines,
                     bool axisHidden)
        : AxisLine(std::move(axisLine)), MajorGridLines(std::move(majorGridLines)),
          MinorGridLines(std::move(minorGridLines)), AxisHidden(axisHidden) {}
    std::u16string ClassName() const override { return u"TAxisLineOptions"; }

    IChartLineOptions AxisLine;
    IChartLineOptions MajorGridLines; // null: none
    IChartLineOptions MinorGridLines; // null: none
    bool AxisHidden = false;
};

// The defaults put a label and a tick mark at each category. The constructor stores the
// frequencies as given; values from XLSX are brought to at least 1 by AxisFrequencyFromXlsx.
class TAxisRangeOptions : public TZoduVerObject {
public:
    TAxisRangeOptions(int labelFrequency = 1, int tickMarkFrequency = 1, bool crossBetween = false,
                      bool crossesAtMax = false, bool reversed = false)
        : LabelFrequency(labelFrequency), TickMarkFrequency(tickMarkFrequency), CrossBetween(crossBetween),
          CrossesAtMax(crossesAtMax), Reversed(reversed) {}
    std::u16string ClassName() const override { return u"TAxisRangeOptions"; }

    int LabelFrequency;    // a label every n categories
    int TickMarkFrequency; // a tick mark every n categories
    bool CrossBetween;
    bool CrossesAtMax;
    bool Reversed;
};

// An XLSX tickLblSkip or tickMarkSkip: absent or below 1 means every category.
inline int AxisFrequencyFromXlsx(int skip) {
    // So 0 and -3 both become 1, and 4 stays 4.
    return skip < 1 ? 1 : skip;
}

// The shared part of both axis kinds. Its constructor is protected, so an axis is created as one
// of the derived classes. The unique_ptr members also make an axis movable but not copyable.
class TBaseAxis : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TBaseAxis"; }

    TZvChartFont Font;
    // May be null, as it is in the axes made by CreateDefault; the same goes for LineOptions.
    std::unique_ptr<TAxisTickOptions> TickOptions;
    std::u16string NumberFormat;
    bool NumberFormatLinked = false;
    std::unique_ptr<TAxisLineOptions> LineOptions;
    IDataLabel Title; // null: no title
    // Both CreateDefault methods set this to true, which tells a filled-in axis from one built
    // with false.
    bool AutoCreated = false;
    int Position = capLeft;
    double LogBase = 0;

protected:
    // Stores a copy of the title.
    TBaseAxis(const TZvChartFont &font, std::unique_ptr<TAxisTickOptions> tickOptions, std::u16string numberFormat,
              bool numberFormatLinked, std::unique_ptr<TAxisLineOptions> lineOptions, const IDataLabel &title,
              bool autoCreated, int position, double logBase);
};

// Here the scale is in whole numbers, and the major and minor units each come with a unit type
// from TDateUnits.
class TCategoryAxis : public TBaseAxis {
public:
    TCategoryAxis(const TZvChartFont &font, std::unique_ptr<TAxisTickOptions> tickOptions,
                  std::u16string numberFormat, bool numberFormatLinked, std::unique_ptr<TAxisLineOptions> lineOptions,
                  const IDataLabel &title, bool autoCreated, int position, double logBase, int min, int max,
                  int majorUnit, int majorUnitType, int minorUnit, int minorUnitType, int baseUnitType, int crossesAt,
                  double labelOffset, TCategoryAxisOptions options, std::unique_ptr<TAxisRangeOptions> rangeOptions);
    // The axis made when a chart has none.
    static std::unique_ptr<TCategoryAxis> CreateDefault();
    std::u16string ClassName() const override { return u"TCategoryAxis"; }

    // A 0 is not necessarily a real limit: CreateDefault stores 0 together with the automatic
    // bits, so read these along with Options.
    int Min, Max, MajorUnit;
    int MajorUnitType;
    int MinorUnit;
    int MinorUnitType;
    int BaseUnitType;
    int CrossesAt;
    double LabelOffset; // percent
    TCategoryAxisOptions Options;
    // Crossing and reversal of a category axis are kept here and not in Options; null in a default
    // axis.
    std::unique_ptr<TAxisRangeOptions> RangeOptions;
};

// The scale is in doubles, and there is no range object: reversal and crossing at the maximum are
// bits of Options, unlike in TCategoryAxis.
class TValueAxis : public TBaseAxis {
public:
    TValueAxis(const TZvChartFont &font, std::unique_ptr<TAxisTickOptions> tickOptions, std::u16string numberFormat,
               bool numberFormatLinked, std::unique_ptr<TAxisLineOptions> lineOptions, const IDataLabel &title,
               bool autoCreated, int position, double logBase, double min, double max, double majorUnit,
               double minorUnit, double crossesAt, TValueAxisOptions options);
    static std::unique_ptr<TValueAxis> CreateDefault();
    std::u16string ClassName() const override { return u"TValueAxis"; }

    // As in the category axis, a 0 has to be read together with the automatic bits in Options.
    double Min, Max, MajorUnit, MinorUnit, CrossesAt;
    TValueAxisOptions Options;
};

// Declared ahead so that the shared pointer alias can be named before the class itself.
class TChartAxis;
using IChartAxis = std::shared_ptr<TChartAxis>;

// Owns both axes for its whole life. The group number can be changed later, but there is no setter
// to replace an axis.
class TChartAxis : public TRefCountObject {
public:
    TChartAxis(int axisGroup, std::unique_ptr<TBaseAxis> xAxis, std::unique_ptr<TBaseAxis> yAxis);
    std::u16string ClassName() const override { return u"TChartAxis"; }

    int AxisGroup() const { return FAxisGroup; }
    void SetAxisGroup(int g) { FAxisGroup = g; }
    // The pointer stays owned by this object and must not be deleted or kept longer than it. It
    // has the base type because the X axis may be of either kind, so the caller must find out
    // which before using the scale fields.
    TBaseAxis *XAxis() const { return FXAxis.get(); }
    TBaseAxis *YAxis() const { return FYAxis.get(); }

private:
    int FAxisGroup;
    std::unique_ptr<TBaseAxis> FXAxis;
    std::unique_ptr<TBaseAxis> FYAxis;
};

// A missing X axis becomes a default category axis, a missing Y axis a default value axis.
IChartAxis NewChartAxis(int axisGroup, std::unique_ptr<TBaseAxis> xAxis, std::unique_ptr<TBaseAxis> yAxis);

} // namespace sheet
