/*
 * Builds, copies, compares and hashes the formatting bundle of a point or series and its pie,
 * marker and misc parts. A bundle is made either by copying parts that belong to someone else or
 * by taking over parts handed to it, and Copy goes through the second way with fresh copies of the
 * owned parts. Comparison runs from the bundle down into its parts, and each hash reads the same
 * fields as the matching Equals, so the two have to be changed together.
 */
#include "sheet/model/charts/ChartSeriesOptions.h"

#include "sheet/model/core/Hash.h"

namespace sheet {

bool TChartSeriesPieOptions::Equals(const TZoduVerObject *other) const {
    // The cast yields null both for a null argument and for an object of another type, so either
    // one compares unequal instead of failing.
    auto *o = dynamic_cast<const TChartSeriesPieOptions *>(other);
    return o && o->Explosion == Explosion;
}

int TChartSeriesPieOptions::GetHashCode() const {
    return HashIntegers({Explosion});
}

bool TChartSeriesMarkerOptions::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TChartSeriesMarkerOptions *>(other);
    // Border line and fill are handles and go through SharedEqual; the remaining fields are
    // compared by value, the picture size exactly and without tolerance.
    return o && SharedEqual(BorderLine, o->BorderLine) && SharedEqual(MarkerFill, o->MarkerFill) &&
           o->MarkerType == MarkerType && o->AutomaticFill == AutomaticFill && o->AutomaticBorder == AutomaticBorder &&
           o->Size == Size && o->PictureSize == PictureSize && o->Automatic == Automatic;
}

int TChartSeriesMarkerOptions::GetHashCode() const {
    // Width and height enter one by one because TChartPictureSize defines equality but no hash of
    // its own.
    return HashArguments({SharedHash(BorderLine), SharedHash(MarkerFill), MarkerType, AutomaticFill, AutomaticBorder,
                          Size, PictureSize.Width, PictureSize.Height, Automatic});
}

bool TChartSeriesMiscOptions::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TChartSeriesMiscOptions *>(other);
    return o && o->Smoothed == Smoothed && o->Bubble3D == Bubble3D && o->Shadow == Shadow;
}

int TChartSeriesMiscOptions::GetHashCode() const {
    // The flags keep their positions in the list, and all three that Equals looks at take part.
    return HashIntegers({HashBoolean(Smoothed), HashBoolean(Bubble3D), HashBoolean(Shadow)});
}

// The caller keeps its parts: fill and line are duplicated with CopySeries, the others with Copy,
// and a null part stays null. Later changes to the caller's objects do not reach this bundle.
TChartSeriesOptions::TChartSeriesOptions(int pointIndex, const IChartSeriesFillOptions &fill,
                                         const IChartSeriesLineOptions &line, const TChartSeriesPieOptions *pieOptions,
                                         const TChartSeriesMarkerOptions *markerOptions,
                                         const TChartSeriesMiscOptions *miscOptions, bool extendedFormat)
    : FPointIndex(pointIndex), FFill(fill ? fill->CopySeries() : nullptr), FLine(line ? line->CopySeries() : nullptr),
      FPieOptions(pieOptions ? pieOptions->Copy() : nullptr),
      FMarkerOptions(markerOptions ? markerOptions->Copy() : nullptr),
      FMiscOptions(miscOptions ? miscOptions->Copy() : nullptr), FExtendedFormat(extendedFormat) {}

TChartSeriesOptions::TChartSeriesOptions(int pointIndex, IChartSeriesFillOptions fill, IChartSeriesLineOptions line,
                                         bool extendedFormat, std::unique_ptr<TChartSeriesMiscOptions> miscOptions,
                                         std::unique_ptr<TChartSeriesMarkerOptions> markerOptions,
                                         std::unique_ptr<TChartSeriesPieOptions> pieOptions)
    : FPointIndex(pointIndex), FFill(std::move(fill)), FLine(std::move(line)), FPieOptions(std::move(pieOptions)),
      FMarkerOptions(std::move(markerOptions)), FMiscOptions(std::move(miscOptions)), FExtendedFormat(extendedFormat) {}

std::unique_ptr<TChartSeriesOptions> TChartSeriesOptions::Copy() const {
    // The bool in fourth place selects the adopting constructor. Passing FFill and FLine by value
    // copies just the handles, which is why they end up shared; the copying constructor would
    // duplicate them.
    return std::make_unique<TChartSeriesOptions>(FPointIndex, FFill, FLine, FExtendedFormat,
                                                 FMiscOptions ? FMiscOptions->Copy() : nullptr,
                                                 FMarkerOptions ? FMarkerOptions->Copy() : nullptr,
                                                 FPieOptions ? FPieOptions->Copy() : nullptr);
}

bool TChartSeriesOptions::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TChartSeriesOptions *>(other);
    // The point index counts too, so the same formatting on points 2 and 3 is unequal.
    return o && o->FPointIndex == FPointIndex && SharedEqual(FFill, o->FFill) && SharedEqual(FLine, o->FLine) &&
           OwnedEqual(FPieOptions.get(), o->FPieOptions.get()) &&
           OwnedEqual(FMarkerOptions.get(), o->FMarkerOptions.get()) &&
           OwnedEqual(FMiscOptions.get(), o->FMiscOptions.get()) && o->FExtendedFormat == FExtendedFormat;
}

int TChartSeriesOptions::GetHashCode() const {
    // Missing parts are passed on as null pointers, so the helpers see them in the same places as
    // present ones.
    return HashIntegers({FPointIndex, SharedHash(FFill), SharedHash(FLine), OwnedHash(FPieOptions.get()),
                         OwnedHash(FMarkerOptions.get()), OwnedHash(FMiscOptions.get()),
                         HashBoolean(FExtendedFormat)});
}

std::unique_ptr<TChartSeriesOptions> NewChartSeriesOptions(int pointIndex, IChartSeriesFillOptions fill,
                                                           IChartSeriesLineOptions line, bool extendedFormat,
                                                           std::unique_ptr<TChartSeriesMiscOptions> miscOptions,
                                                           std::unique_ptr<TChartSeriesMarkerOptions> markerOptions,
                                                           std::unique_ptr<TChartSeriesPieOptions> pieOptions) {
    // The three owned parts are empty in the caller afterwards.
    return std::make_unique<TChartSeriesOptions>(pointIndex, std::move(fill), std::move(line), extendedFormat,
                                                 std::move(miscOptions), std::move(markerOptions),
                                                 std::move(pieOptions));
}

} // namespace sheet
