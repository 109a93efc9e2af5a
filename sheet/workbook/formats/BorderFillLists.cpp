// Shared border and fill lists and the used-colour record.
#include "sheet/workbook/formats/BorderFillLists.h"

#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

// Puts checks in front of the use-counted base list and keeps colours in the order they were first
// marked. EnsureDefaults appends only what the front of the list lacks: an empty list gets both
// fills, a list of one gets just the grey.
void TPatternList::EnsureDefaults() {
    TZvFillPattern fill;
    fill.InitDefault();
    if (Count() == 0) {
        fill.Pattern = psNone;
        AppendLoaded(fill);
    }
    if (Count() <= 1) {
        fill.Pattern = psGray125;
        AppendLoaded(fill);
    }
}

TZvFillPattern TPatternList::Copy(const TZvFillPattern &value) const {
    TZvFillPattern copy;
    TZvFillPattern::Copy(value, copy);
    return copy;
}

int TPatternList::AddOrFind(const TZvFillPattern &fill) {
    if (fill.Pattern == psGradient && !fill.Gradient)
        RaiseXlsAdapterError(86);
    return TUseCountedList::AddOrFind(fill);
}

int TPatternList::Replace(int index, const TZvFillPattern &fill) {
    if (fill.Pattern == psGradient && !fill.Gradient)
        RaiseXlsAdapterError(86);
    // For index 0 or 1 the shared flag makes the base add or find the value even when the use
    // count is 1, so the returned index may differ from the one passed.
    return ReplaceAt(index, fill, index <= 1);
}

void TUsedColorDictionary::MarkColor(std::uint32_t rgb, bool indexed) {
    auto [it, inserted] = FColors.try_emplace(rgb, indexed);
    if (inserted)
        FOrder.push_back(rgb);
    else if (indexed)
        it->second = true;
}

std::vector<std::uint32_t> TUsedColorDictionary::Colors() const {
    return FOrder;
}

bool TUsedColorDictionary::IsIndexed(std::uint32_t rgb) const {
    auto it = FColors.find(rgb);
    return it != FColors.end() && it->second;
}

} // namespace sheet
