// The operator events shown on a control chart (TEventRec) and their ordered list (TEventManager),
// stored in blocks of 1000 so that records never move. Filled by the event log and the event
// entry, read by the drawing, the clicks and the control surface.
#pragma once

#include "platform/system/DateTime.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// One event mark; ex is written by the drawing.
struct TEventRec {
    TDateTime eTime = 0;
    std::string eStr;
    int eType = 0;
    int eCmt = 0;
    int subCmt = 0;
    int ex = 0;
    double id = -1;
};
using PEventRec = TEventRec *;

class TEventManager {
public:
    static constexpr int BlockSize = 1000;

    TEventManager() = default;
    TEventManager(const TEventManager &other) { *this = other; }
    TEventManager &operator=(const TEventManager &other);

    // Appends a fresh entry and answers it.
    PEventRec AddRec();
    // Count 0; the blocks are kept.
    void Clear() { FnRec = 0; }
    int Count() const { return FnRec; }
    // 0-based; callers keep to 0 .. Count() - 1.
    PEventRec Items(int idx) const { return &(*FList[static_cast<size_t>(idx / BlockSize)])[idx % BlockSize]; }
    // Moves entry idx in front of the first other entry that is later (time axis, eTime) or further
    // right (lot axis, ex), so that an ordered list stays ordered; equal keys keep their order and
    // the moved entry goes after them.
    void Sort(bool bLot, int idx);
    // Keeps, packed at the front in their order, the events with a lot text (lot axis) or those
    // from st to ed with both ends included (time axis).
    void UpDate(TDateTime st, TDateTime ed, bool bLot);

private:
    std::vector<std::unique_ptr<std::array<TEventRec, BlockSize>>> FList;
    int FnRec = 0;
};
