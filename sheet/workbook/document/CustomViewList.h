// The custom views of a sheet as the sheet keeps them: each view is its records from
// USERSVIEWBEGIN to USERSVIEWEND in file order, carried through copies and saves as read; views
// are found by the GUID of their USERSVIEWBEGIN, a later view with the same GUID over an earlier
// one. A view's page setup and AutoFilter are read from its records.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "sheet/workbook/records/AutoFilter.h"
#include "sheet/workbook/records/BaseRecordList.h"
#include "sheet/workbook/records/PageSetup.h"

namespace sheet {

class TxBaseRecord;

class TCustomViewList {
public:
    // One view: its records [First, End) of the list, USERSVIEWBEGIN first.
    struct TView {
        TViewGuid Guid;
        int First = 0, End = 0;
    };

    // records (not owned) are the sheet's custom-view records, kept while the list is used.
    explicit TCustomViewList(const TMiscRecordList &records);
    int Count() const { return static_cast<int>(FViews.size()); }
    const TView &View(int index) const { return FViews.at(static_cast<std::size_t>(index)); }
    const TView *FindByGuid(const TViewGuid &guid) const;
    // What the view's records and the page records kept beside the views under its GUID set.
    std::unique_ptr<TPageSetup> PageSetup(const TView &view) const;
    std::unique_ptr<TAutoFilter> AutoFilter(const TView &view) const;

private:
    const TxBaseRecord *Record(int index) const;

    const TMiscRecordList &FRecords;
    std::vector<TView> FViews;
    std::map<TViewGuid, int> FByGuid;
};

// Page setup records read into setup: texts, centring, margins, printer settings, SETUP, the
// chart print size and HEADERFOOTER; other records change nothing.
void ReadPageSetupRecord(TPageSetup &setup, const TxBaseRecord &record);
// AUTOFILTERINFO, AUTOFILTER and AUTOFILTER12, and the AutoFilter's SORTDATA, read into filter.
void ReadAutoFilterRecord(TAutoFilter &filter, const TxBaseRecord &record);

} // namespace sheet
