// TChartDataArray: the chart records of the multi chart's items, one list per item in item
// order, at most twelve. Lists are kept across Clear so that their blocks are reused.
#pragma once

#include "spc/controlchart/calc/KSPCData.h"

#include <array>
#include <memory>

class TChartDataArray {
public:
    static constexpr int Capacity = 12;

    // A new empty list at place Count(); std::length_error when all places are taken.
    TDataManager &Add();
    // Empties the lists in use; Count() 0.
    void Clear();
    int Count() const { return FCount; }
    // k in 0 .. Count() - 1.
    TDataManager &Items(int k) { return *FLists[static_cast<size_t>(k)]; }
    const TDataManager &Items(int k) const { return *FLists[static_cast<size_t>(k)]; }

private:
    std::array<std::unique_ptr<TDataManager>, Capacity> FLists;
    int FCount = 0;
};
