/*
 * Keeps a vector of events ordered and trimmed in place: one function takes out a single entry and
 * reinserts it without sorting the rest, the other erases entries, and bLot selects the lot or
 * time criterion.
 */
#include "spc/controlchart/paint/SpcEventList.h"

#include <algorithm>

void SortEvent(std::vector<TEventRec> &events, bool bLot, std::size_t idx) {
    if (events.size() < 2 || idx >= events.size())
        return;
    const TEventRec e = events[idx];
    events.erase(events.begin() + static_cast<std::ptrdiff_t>(idx));
    const auto later = std::find_if(events.begin(), events.end(), [&](const TEventRec &o) {
        return bLot ? o.ex > e.ex : o.eTime > e.eTime;
    });
    events.insert(later, e);
}

void UpDateEvents(std::vector<TEventRec> &events, TDateTime st, TDateTime ed, bool bLot) {
    std::erase_if(events, [&](const TEventRec &e) { return bLot ? e.eStr.empty() : e.eTime < st || e.eTime > ed; });
}
