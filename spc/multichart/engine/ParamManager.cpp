// The item list of the multi chart.
#include "spc/multichart/engine/ParamManager.h"

#include <stdexcept>

PParamRec *TParamManager::Add() {
    if (!FList)
        FList = std::make_unique<std::vector<std::unique_ptr<PParamRec>>>();
    // Each record is its own heap object, so pointers handed out stay valid as the vector grows,
    // until Clear.
    FList->push_back(std::make_unique<PParamRec>());
    ++FCount;
    return FList->back().get();
}

void TParamManager::Clear() {
    FList.reset();
    FCount = 0;
}

PParamRec *TParamManager::Items(int index) const {
    // FCount is 0 while FList is null, so this also guards the dereference below.
    if (index < 0 || index >= FCount)
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    return (*FList)[static_cast<size_t>(index)].get();
}
