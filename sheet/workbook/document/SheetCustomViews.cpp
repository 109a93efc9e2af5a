// The page setup and AutoFilter of a sheet or of one of its custom views, read from their records.
#include <algorithm>

#include "sheet/workbook/document/Sheet.h"

namespace sheet {

namespace {

bool IsEmptyGuid(const TViewGuid &guid) {
    return std::all_of(guid.begin(), guid.end(), [](std::uint8_t b) { return b == 0; });
}

} // namespace

TCustomViewList TSheet::CustomViews() const { return TCustomViewList(*FSlots[ssCustomViews]); }

std::unique_ptr<TPageSetup> TSheet::PageSetupForView(const TViewGuid &guid) const {
    if (!IsEmptyGuid(guid)) {
        const TCustomViewList views = CustomViews();
        const TCustomViewList::TView *view = views.FindByGuid(guid);
        return view ? views.PageSetup(*view) : nullptr;
    }
    auto setup = std::make_unique<TPageSetup>();
    for (TSheetSlot slot : {ssHeader, ssFooter, ssHCenter, ssVCenter, ssLeftMargin, ssRightMargin, ssTopMargin,
                            ssBottomMargin, ssPls, ssSetup, ssPrintSize, ssHeaderFooter})
        if (const auto *record = dynamic_cast<const TxBaseRecord *>(SingleRecord(slot)))
            ReadPageSetupRecord(*setup, *record);
    return setup;
}

std::unique_ptr<TAutoFilter> TSheet::AutoFilterForView(const TViewGuid &guid) const {
    if (!IsEmptyGuid(guid)) {
        const TCustomViewList views = CustomViews();
        const TCustomViewList::TView *view = views.FindByGuid(guid);
        return view ? views.AutoFilter(*view) : nullptr;
    }
    auto filter = std::make_unique<TAutoFilter>();
    const TMiscRecordList &records = *FSlots[ssSortAndFilter];
    for (int i = 0; i < records.Count(); ++i)
        if (const auto *record = dynamic_cast<const TxBaseRecord *>(records[i]))
            ReadAutoFilterRecord(*filter, *record);
    return filter;
}

} // namespace sheet
