// The chart's event list kept in order: an entry moved to its place, and the list cut to the
// events a view still shows.
#pragma once

#include "spc/controlchart/paint/SpcPaintStyles.h"

#include <cstddef>
#include <vector>

// Moves entry idx in front of the first other entry that is later (time axis, eTime) or further
// right (lot axis, ex), so that an ordered list stays ordered; equal keys keep their order and
// the moved entry goes after them.
void SortEvent(std::vector<TEventRec> &events, bool bLot, std::size_t idx);
// Keeps, in their order, the events with a lot text (lot axis) or those from st to ed with both
// ends included (time axis).
void UpDateEvents(std::vector<TEventRec> &events, TDateTime st, TDateTime ed, bool bLot);
