// The event list: growth by blocks, the ordered insert and the cut to the events a view shows.
#include "spc/controlchart/calc/KSPCEventData.h"

TEventManager &TEventManager::operator=(const TEventManager &other) {
    if (this != &other) {
        Clear();
        for (int i = 0; i < other.Count(); ++i)
            *AddRec() = *other.Items(i);
    }
    return *this;
}

PEventRec TEventManager::AddRec() {
    if (FnRec == static_cast<int>(FList.size()) * BlockSize)
        FList.push_back(std::make_unique<std::array<TEventRec, BlockSize>>());
    PEventRec rec = Items(FnRec++);
    *rec = TEventRec();
    return rec;
}

void TEventManager::Sort(bool bLot, int idx) {
    if (FnRec < 2 || idx < 0 || idx >= FnRec)
        return;
    const TEventRec saved = *Items(idx);
    int target = FnRec;
    for (int i = 0; i < FnRec; ++i)
        if (i != idx && (bLot ? Items(i)->ex > saved.ex : Items(i)->eTime > saved.eTime)) {
            target = i;
            break;
        }
    if (target > idx) {
        // The records after idx up to the target step back one place.
        for (int i = idx; i + 1 < target; ++i)
            *Items(i) = *Items(i + 1);
        *Items(target - 1) = saved;
    } else {
        for (int i = idx; i > target; --i)
            *Items(i) = *Items(i - 1);
        *Items(target) = saved;
    }
}

void TEventManager::UpDate(TDateTime st, TDateTime ed, bool bLot) {
    int kept = 0;
    for (int i = 0; i < FnRec; ++i) {
        const TEventRec &e = *Items(i);
        if (bLot ? !e.eStr.empty() : st <= e.eTime && e.eTime <= ed) {
            if (kept != i)
                *Items(kept) = e;
            ++kept;
        }
    }
    FnRec = kept;
}
