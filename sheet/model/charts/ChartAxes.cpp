/*
 * Builds chart axes from parts made elsewhere and supplies defaults where an axis is missing.
 * NewChartAxis creates the shared TChartAxis, whose constructor takes over the two axes handed to
 * it or calls CreateDefault for a null one. The category and value axes pass their common settings
 * down to TBaseAxis and keep the scale fields themselves. Option objects are moved in, so the
 * caller's pointers are empty afterwards.
 */
#include "sheet/model/charts/ChartAxes.h"

namespace sheet {

// Major marks outside, no minor marks and opaque black labels (alpha FF). The rotation is an
// explicit 0, so LabelRotation() returns a value here and not an empty one.
std::unique_ptr<TAxisTickOptions> TAxisTickOptions::XlsDefault() {
    return std::make_unique<TAxisTickOptions>(ttOutside, ttNone, alpNextToAxis, bmTransparent,
                                              TDrawingColor::FromRgb(0xFF000000), NullableInt32(0));
}

// The title is tested first because Copy cannot be called through a null pointer; no title stays
// null. Tick and line options are stored unchecked and may be null.
TBaseAxis::TBaseAxis(const TZvChartFont &font, std::unique_ptr<TAxisTickOptions> tickOptions,
                     std::u16string numberFormat, bool numberFormatLinked,
                     std::unique_ptr<TAxisLineOptions> lineOptions, const IDataLabel &title, bool autoCreated,
                     int position, double logBase)
    : Font(font), TickOptions(std::move(tickOptions)), NumberFormat(std::move(numberFormat)),
      NumberFormatLinked(numberFormatLinked), LineOptions(std::move(lineOptions)),
      Title(title ? title->Copy() : nullptr), AutoCreated(autoCreated), Position(position), LogBase(logBase) {}

TCategoryAxis::TCategoryAxis(const TZvChartFont &font, std::unique_ptr<TAxisTickOptions> tickOptions,
                             std::u16string numberFormat, bool numberFormatLinked,
                             std::unique_ptr<TAxisLineOptions> lineOptions, const IDataLabel &title, bool autoCreated,
                             int position, double logBase, int min, int max, int majorUnit, int majorUnitType,
                             int minorUnit, int minorUnitType, int baseUnitType, int crossesAt, double labelOffset,
                             TCategoryAxisOptions options, std::unique_ptr<TAxisRangeOptions> rangeOptions)
    : TBaseAxis(font, std::move(tickOptions), std::move(numberFormat), numberFormatLinked, std::move(lineOptions),
                title, autoCreated, position, logBase),
      Min(min), Max(max), MajorUnit(majorUnit), MajorUnitType(majorUnitType), MinorUnit(minorUnit),
      MinorUnitType(minorUnitType), BaseUnitType(baseUnitType), CrossesAt(crossesAt), LabelOffset(labelOffset),
      Options(options), RangeOptions(std::move(rangeOptions)) {}

// Tick, line and range options are null here, so code that reads a default axis has to test them.
// The scale numbers are 0 with their automatic bits set in the options, and the label offset is
// 100 percent.
std::unique_ptr<TCategoryAxis> TCategoryAxis::CreateDefault() {
    return std::make_unique<TCategoryAxis>(DefaultChartFont(), nullptr, u"", false, nullptr, nullptr, true, capBottom,
                                           0, 0, 0, 0, duDays, 0, duDays, duDays, 0, 100, DefaultCategoryAxisOptions,
                                           nullptr);
}

TValueAxis::TValueAxis(const TZvChartFont &font, std::unique_ptr<TAxisTickOptions> tickOptions,
                       std::u16string numberFormat, bool numberFormatLinked,
                       std::unique_ptr<TAxisLineOptions> lineOptions, const IDataLabel &title, bool autoCreated,
                       int position, double logBase, double min, double max, double majorUnit, double minorUnit,
                       double crossesAt, TValueAxisOptions options)
    : TBaseAxis(font, std::move(tickOptions), std::move(numberFormat), numberFormatLinked, std::move(lineOptions),
                title, autoCreated, position, logBase),
      Min(min), Max(max), MajorUnit(majorUnit), MinorUnit(minorUnit), CrossesAt(crossesAt), Options(options) {}

// All five scale numbers are 0, matched by the five automatic bits in DefaultValueAxisOptions.
// Tick and line options are null here too.
std::unique_ptr<TValueAxis> TValueAxis::CreateDefault() {
    return std::make_unique<TValueAxis>(DefaultChartFont(), nullptr, u"", false, nullptr, nullptr, true, capLeft, 0,
                                        0, 0, 0, 0, 0, DefaultValueAxisOptions);
}

// After construction neither axis is null, whatever was passed in.
TChartAxis::TChartAxis(int axisGroup, std::unique_ptr<TBaseAxis> xAxis, std::unique_ptr<TBaseAxis> yAxis)
    : FAxisGroup(axisGroup), FXAxis(xAxis ? std::move(xAxis) : TCategoryAxis::CreateDefault()),
      FYAxis(yAxis ? std::move(yAxis) : TValueAxis::CreateDefault()) {}

IChartAxis NewChartAxis(int axisGroup, std::unique_ptr<TBaseAxis> xAxis, std::unique_ptr<TBaseAxis> yAxis) {
    return std::make_shared<TChartAxis>(axisGroup, std::move(xAxis), std::move(yAxis));
}

} // namespace sheet
