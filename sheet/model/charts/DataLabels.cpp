/*
 * Copies, compares and hashes the chart texts and their display options. In both classes Equals
 * and GetHashCode read the same fields, so equal objects get equal hashes, and a field added to
 * one has to go into the other. TDataLabel also lists its fields by hand in Copy, where a
 * forgotten field would silently keep its default in the copy.
 */
#include "sheet/model/charts/DataLabels.h"

#include "sheet/model/charts/ChartSeriesOptions.h"
#include "sheet/model/core/Hash.h"

namespace sheet {

bool TDataLabelOptions::Equals(const TZoduVerObject *other) const {
    // The cast gives null for a null argument or another type, and the result is then false before
    // a field is read.
    auto *o = dynamic_cast<const TDataLabelOptions *>(other);
    return o && o->AutoColor == AutoColor && o->ShowLegendKey == ShowLegendKey && o->ShowSeriesName == ShowSeriesName &&
           o->ShowCategoryName == ShowCategoryName && o->ShowValue == ShowValue && o->ShowPercent == ShowPercent &&
           o->ShowBubbleSize == ShowBubbleSize && o->Separator == Separator && o->AutoText == AutoText &&
           o->Deleted == Deleted && o->Position == Position && o->IgnoreManualLayout == IgnoreManualLayout;
}

int TDataLabelOptions::GetHashCode() const {
    return HashArguments({AutoColor, ShowLegendKey, ShowSeriesName, ShowCategoryName, ShowValue, ShowPercent,
                          ShowBubbleSize, Separator, AutoText, Deleted, Position, IgnoreManualLayout});
}

IDataLabel TDataLabel::Copy() const {
    auto copy = std::make_shared<TDataLabel>();
    copy->FTextPosition = FTextPosition;
    copy->FManualLayout = FManualLayout;
    // Text options, frame and display options are cloned, so editing them through the copy leaves
    // the source alone; a null part stays null.
    copy->FTextOptions = FTextOptions ? FTextOptions->Copy() : nullptr;
    copy->FFrame = FFrame ? FFrame->Copy() : nullptr;
    copy->FTextValues = FTextValues;
    copy->FTextFormula = FTextFormula;
    copy->FLinkKind = FLinkKind;
    copy->FSeriesIndex = FSeriesIndex;
    copy->FLabelPointIndex = FLabelPointIndex;
    copy->FOptions = FOptions ? FOptions->Copy() : nullptr;
    copy->FNumberFormat = FNumberFormat;
    copy->FNumberFormatLinked = FNumberFormatLinked;
    copy->FShowLeaderLines = FShowLeaderLines;
    // This copies the pointer only: an in-place edit of the leader lines shows in both labels,
    // while SetLeaderLines on one leaves the other unchanged.
    copy->FLeaderLines = FLeaderLines;
    copy->FRenderState = FRenderState;
    return copy;
}

// The render state is the renderer's scratch space and takes no part in the label's value.
bool TDataLabel::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TDataLabel *>(other);
    return o && o->FTextPosition == FTextPosition && o->FManualLayout == FManualLayout &&
           SharedEqual(FTextOptions, o->FTextOptions) && SharedEqual(FFrame, o->FFrame) &&
           o->FTextValues == FTextValues && o->FTextFormula == FTextFormula && o->FLinkKind == FLinkKind &&
           o->FSeriesIndex == FSeriesIndex && o->FLabelPointIndex == FLabelPointIndex &&
           OwnedEqual(FOptions.get(), o->FOptions.get()) && o->FNumberFormat == FNumberFormat &&
           o->FNumberFormatLinked == FNumberFormatLinked && o->FShowLeaderLines == FShowLeaderLines &&
           SharedEqual(FLeaderLines, o->FLeaderLines);
}

// The text values are folded in list order into one number first, starting from 17, which is also
// the result for an empty list.
int TDataLabel::GetHashCode() const {
    int values = 17;
    for (const TCellValue &v : FTextValues)
        values = HashCombine(values, v.HashCode());
    return HashArguments({FTextPosition.InChartUnits, FTextPosition.X, FTextPosition.Y, FManualLayout.HashCode(),
                          SharedHash(FTextOptions), SharedHash(FFrame), values, FTextFormula, FLinkKind, FSeriesIndex,
                          FLabelPointIndex, OwnedHash(FOptions.get()), FNumberFormat, FNumberFormatLinked,
                          FShowLeaderLines, SharedHash(FLeaderLines)});
}

IDataLabel NewDataLabel() {
    return std::make_shared<TDataLabel>();
}

} // namespace sheet
