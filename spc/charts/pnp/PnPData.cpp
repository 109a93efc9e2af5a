// Blocks of the point store: the first is made by the first Add, a further one when the count
// reaches the capacity less one.
#include "spc/charts/pnp/PnPData.h"

#include <stdexcept>

TPnPPoint &TDataManager::Add() {
    const int capacity = static_cast<int>(FBlocks.size()) * BlockSize;
    if (FBlocks.empty() || FCount >= capacity - 1)
        FBlocks.push_back(std::make_unique<TPnPPoint[]>(BlockSize));
    TPnPPoint &point = FBlocks[FCount / BlockSize][FCount % BlockSize];
    point = TPnPPoint();
    ++FCount;
    return point;
}

TPnPPoint &TDataManager::Get(int index) {
    return const_cast<TPnPPoint &>(static_cast<const TDataManager &>(*this).Get(index));
}

const TPnPPoint &TDataManager::Get(int index) const {
    if (index < 0 || index >= FCount)
        throw std::out_of_range("point index " + std::to_string(index) + " out of range");
    return FBlocks[index / BlockSize][index % BlockSize];
}
