// The items' record lists.
#include "spc/multichart/engine/ChartDataArray.h"

#include <stdexcept>

TDataManager &TChartDataArray::Add() {
    if (FCount >= Capacity)
        throw std::length_error("the multi chart holds at most 12 items");
    FLists[static_cast<size_t>(FCount)] = std::make_unique<TDataManager>();
    // The count grows only after the list has been made, so a failed allocation leaves it
    // unchanged; the reference is to the old count's place.
    return *FLists[static_cast<size_t>(FCount++)];
}

void TChartDataArray::Clear() {
    for (int k = 0; k < FCount; ++k)
        FLists[static_cast<size_t>(k)]->Clear();
    FCount = 0;
}
