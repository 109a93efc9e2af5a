/*
 * Calls through the component interface are logged before they touch the map, while At and Number
 * read the map without logging, so a test's own checks leave the log as it was.
 */
#include "SimulationFakes.h"

#include "samples/simulations/SlotValues.h"

TVariant TSlotTable::Value(std::int16_t slot) {
    Log.push_back("Get " + std::to_string(slot));
    return At(slot);
}

void TSlotTable::SetValue(std::int16_t slot, const TVariant &value) {
    Log.push_back("Put " + std::to_string(slot));
    Values[slot] = value;
}

const TVariant &TSlotTable::At(int slot) const {
    static const TVariant empty;
    auto found = Values.find(slot);
    return found == Values.end() ? empty : found->second;
}

double TSlotTable::Number(int slot) const { return SlotNumber(At(slot)); }

// The script needs at least one value; with a single one, every draw is the same.
float TScriptedRandom::Next() {
    ++Draws;
    const float value = FValues[FNext];
    FNext = (FNext + 1) % FValues.size();
    return value;
}
