/*
 * Gives checked access to the kept parts and copies them by building new objects from their XML,
 * so a copy shares nothing with its source.
 */
#include "sheet/workbook/tables/KeptSheetParts.h"

#include "sheet/model/core/Exceptions.h"

namespace sheet {

const TTimeline &TTimelineList::Items(int index) const {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    return *FItems[static_cast<std::size_t>(index)];
}

// Appends without clearing, so items already in target stay in front of the copies.
void TTimelineList::CopyTo(TTimelineList &target) const {
    for (const auto &item : FItems)
        target.Add(std::make_unique<TTimeline>(item->Xml));
}

const TXlsxQueryTable &TXlsxQueryTableList::Items(int index) const {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    return *FItems[static_cast<std::size_t>(index)];
}

std::unique_ptr<TXlsxQueryTableList> TXlsxQueryTableList::Clone() const {
    auto copy = std::make_unique<TXlsxQueryTableList>();
    for (const auto &item : FItems)
        copy->Add(std::make_unique<TXlsxQueryTable>(item->Xml));
    return copy;
}

} // namespace sheet
