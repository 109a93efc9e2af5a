/*
 * Finds the blocks of custom views in a sheet's record list and reads a view's page setup or
 * filter from them on request. One pass in the constructor notes each block's GUID and index
 * range, and lookups by GUID use that. The readers first go through the view's own block, then
 * through the rest of the list for records that name the view by GUID. Views hold indexes rather
 * than records, so they fit only the record order seen by the constructor.
 */
#include "sheet/workbook/document/CustomViewList.h"

#include <algorithm>

#include "sheet/workbook/records/BaseRecord.h"
#include "sheet/workbook/records/Window.h"
#include "sheet/workbook/document/SortAndFilterRecords.h"

namespace sheet {

TCustomViewList::TCustomViewList(const TMiscRecordList &records) : FRecords(records) {
    TView *open = nullptr;
    for (int i = 0; i < records.Count(); ++i) {
        const TxBaseRecord *record = Record(i);
        if (!record)
            continue;
        // The GUID takes the first 16 bytes, so a shorter begin record opens no view and counts as
        // content of the block already open, if there is one.
        if (record->Id == UserSViewBeginRecordId && record->DataLength() >= 16) {
            TView view;
            std::copy(record->Data.begin(), record->Data.begin() + 16, view.Guid.begin());
            view.First = i;
            // End is one past the last record: a block that begins at index 5 and ends at 8 gets
            // First 5 and End 9. A block without an end record runs until the next view begins or
            // the list is over.
            view.End = i + 1;
            // When a GUID occurs twice, the lookup leads to the later block.
            FByGuid[view.Guid] = static_cast<int>(FViews.size());
            FViews.push_back(view);
            // Adding a view can move the earlier ones in memory, so this pointer is taken afresh
            // after each addition.
            open = &FViews.back();
        } else if (open) {
            open->End = i + 1;
            if (record->Id == UserSViewEndRecordId)
                open = nullptr;
        }
    }
}

const TxBaseRecord *TCustomViewList::Record(int index) const {
    return dynamic_cast<const TxBaseRecord *>(FRecords[index]);
}

const TCustomViewList::TView *TCustomViewList::FindByGuid(const TViewGuid &guid) const {
    const auto found = FByGuid.find(guid);
    return found == FByGuid.end() ? nullptr : &FViews[static_cast<std::size_t>(found->second)];
}

// The caller owns the result, which is never null; settings that no record gives keep their
// defaults.
std::unique_ptr<TPageSetup> TCustomViewList::PageSetup(const TView &view) const {
    auto setup = std::make_unique<TPageSetup>();
    for (int i = view.First; i < view.End; ++i)
        if (const TxBaseRecord *record = Record(i))
            ReadPageSetupRecord(*setup, *record);
    // The view's HEADERFOOTER stands among the views, outside their blocks.
    for (int i = 0; i < FRecords.Count(); ++i) {
        const TxBaseRecord *record = Record(i);
        TViewGuid guid;
        // The GUID is compared only after it has been read from the record, and the index test
        // keeps a record inside the block from being read twice.
        if (record && record->Id == HeaderFooterRecordId && HeaderFooterViewGuid(record->Data, guid) &&
            guid == view.Guid && (i < view.First || i >= view.End))
            setup->ReadHeaderFooter(record->Data);
    }
    return setup;
}

std::unique_ptr<TAutoFilter> TCustomViewList::AutoFilter(const TView &view) const {
    auto filter = std::make_unique<TAutoFilter>();
    for (int i = view.First; i < view.End; ++i)
        if (const TxBaseRecord *record = Record(i))
            ReadAutoFilterRecord(*filter, *record);
    // An AUTOFILTER12 naming the view by its GUID stands beside the views, as HEADERFOOTER does.
    constexpr std::size_t ViewGuidOffset = 44;
    for (int i = 0; i < FRecords.Count(); ++i) {
        const TxBaseRecord *record = Record(i);
        // The GUID fills bytes 44 to 59, so a record under 60 bytes is passed over before the
        // comparison could read beyond its end.
        if (!record || record->Id != AutoFilter12RecordId || (i >= view.First && i < view.End) ||
            record->Data.size() < ViewGuidOffset + view.Guid.size())
            continue;
        if (std::equal(view.Guid.begin(), view.Guid.end(), record->Data.begin() + ViewGuidOffset))
            ReadAutoFilterRecord(*filter, *record);
    }
    return filter;
}

// The filter is given copies, so the records in the list stay where they are. Sort data counts
// only with scope 2, and other records are ignored, which lets callers pass whole blocks.
void ReadAutoFilterRecord(TAutoFilter &filter, const TxBaseRecord &record) {
    if (record.Id == AutoFilterInfoRecordId)
        filter.ReadInfo(record.Data);
    else if (record.Id == AutoFilterRecordId || record.Id == AutoFilter12RecordId)
        filter.FilterRecords.AddRecord(record.CopyForSheet(nullptr));
    else if (record.Id == SortDataRecordId && SortDataScope(record) == 2)
        filter.SecondRecords.AddRecord(record.CopyForSheet(nullptr));
}

// Unlisted records change nothing, and when a kind that is simply assigned occurs twice, the later
// one wins.
void ReadPageSetupRecord(TPageSetup &setup, const TxBaseRecord &record) {
    switch (record.Id) {
    case HeaderRecordId:
        setup.HeaderAndFooter.DefaultHeader = ReadHeaderOrFooterText(record.Data, u"HEADER");
        break;
    case FooterRecordId:
        setup.HeaderAndFooter.DefaultFooter = ReadHeaderOrFooterText(record.Data, u"FOOTER");
        break;
    case HCenterRecordId: setup.CenterHorizontally = ReadPageFlag(record.Data); break;
    case VCenterRecordId: setup.CenterVertically = ReadPageFlag(record.Data); break;
    case LeftMarginRecordId: setup.LeftMargin = ReadMargin(record.Data); break;
    case RightMarginRecordId: setup.RightMargin = ReadMargin(record.Data); break;
    case TopMarginRecordId: setup.TopMargin = ReadMargin(record.Data); break;
    case BottomMarginRecordId: setup.BottomMargin = ReadMargin(record.Data); break;
    case PlsRecordId: setup.PrinterSettings = std::make_unique<TPlsRecord>(record.Id, record.Data); break;
    case SetupRecordId: setup.Setup = std::make_unique<TSetupRecord>(record.Id, record.Data); break;
    case PrintSizeRecordId:
        // The value takes two bytes, so a shorter record leaves the print size as it was.
        if (record.DataLength() >= 2)
            setup.PrintSize = record.UInt16At(0);
        break;
    case HeaderFooterRecordId: setup.ReadHeaderFooter(record.Data); break;
    default: break;
    }
}

} // namespace sheet
