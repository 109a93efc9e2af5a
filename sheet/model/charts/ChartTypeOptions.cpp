/*
 * Orders chart groups, copies drop bars and creates the bar, scatter and pie groups. Comparison,
 * equality and hash of a group all rest on its drawing order alone, and SortChartGroups uses that
 * same comparison through TChartOptionsComparer. The factories move the parts they receive into a
 * shared group.
 */
#include "sheet/model/charts/ChartTypeOptions.h"

#include <algorithm>

#include "sheet/model/core/Hash.h"

namespace sheet {

int TChartOptions::CompareWith(const TChartOptions *other) const {
    // A group goes before null, so the result is never 0 here.
    if (!other)
        return -1;
    return FZOrder < other->FZOrder ? -1 : (FZOrder > other->FZOrder ? 1 : 0);
}

int TChartOptions::CompareWith(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TChartOptions *>(other);
    // The cast pointer has the exact type of the other overload, so this call goes there and does
    // not recurse.
    return o ? CompareWith(o) : -1;
}

bool TChartOptions::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TChartOptions *>(other);
    // A bar group and a pie group that both have order 0 are equal; the contents are not looked
    // at.
    return o && CompareWith(o) == 0;
}

int TChartOptions::GetHashCode() const {
    // Hashes the one field that decides equality. Changing the order of a group changes its hash.
    return HashInt64(FZOrder);
}

void SortChartGroups(std::vector<IChartOptions> &groups) {
    // Stability matters because groups of equal order compare as 0: orders 1, 0, 1 become 0, 1, 1
    // with the two ones in their former sequence.
    std::stable_sort(groups.begin(), groups.end(), TChartOptionsComparer());
}

std::unique_ptr<TChartDropBars> TChartDropBars::Copy() const {
    // A missing up or down bar stays missing in the copy.
    return std::make_unique<TChartDropBars>(UpBars ? UpBars->Copy() : nullptr, DownBars ? DownBars->Copy() : nullptr,
                                            DropLines, HighLowLines);
}

std::shared_ptr<TBarChartOptions> NewBarChartOptions(int axisGroup, bool varyColors, int zOrder,
                                                     IDataLabel dataLabel, IChartLineOptions seriesLines,
                                                     std::unique_ptr<TChartSeriesOptions> seriesOptions, bool shadow,
                                                     int stackedMode, bool horizontal, double gapWidth,
                                                     double overlap) {
    // Label, lines and series options are moved, so the caller's handles are given up.
    return std::make_shared<TBarChartOptions>(axisGroup, varyColors, zOrder, std::move(dataLabel),
                                              std::move(seriesLines), std::move(seriesOptions), shadow, stackedMode,
                                              horizontal, gapWidth, overlap);
}

std::shared_ptr<TScatterChartOptions> NewScatterChartOptions(int axisGroup, bool varyColors, int zOrder,
                                                             IDataLabel dataLabel, bool shadow,
                                                             bool showNegativeBubbles, bool isBubble,
                                                             int sizeRepresents, int bubbleScale,
                                                             std::unique_ptr<TChartSeriesOptions> seriesOptions) {
    return std::make_shared<TScatterChartOptions>(axisGroup, varyColors, zOrder, std::move(dataLabel), shadow,
                                                  showNegativeBubbles, isBubble, sizeRepresents, bubbleScale,
                                                  std::move(seriesOptions));
}

std::shared_ptr<TPieChartOptions> NewPieChartOptions(int axisGroup, bool varyColors, int zOrder,
                                                     IDataLabel dataLabel,
                                                     std::unique_ptr<TChartSeriesOptions> seriesOptions, bool shadow,
                                                     int holeSize, bool isDoughnut, int firstSliceAngle) {
    return std::make_shared<TPieChartOptions>(axisGroup, varyColors, zOrder, std::move(dataLabel),
                                              std::move(seriesOptions), shadow, holeSize, isDoughnut,
                                              firstSliceAngle);
}

} // namespace sheet
