// The point store of the p/np chart (TDataManager): the point slots of the visible window in
// index order, kept in blocks of 1000 records that stay allocated across Clear.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct TPnPPoint {
    int n = 0; // sample size; 0 marks an empty slot
    int np = 0;
    int rule = 0;
    std::string key; // at most 255 bytes
    double UCL = 0, LCL = 0;
    double p = 0;
    int x = 0, y = 0;
};

inline constexpr size_t PnPKeyLimit = 255;

class TDataManager {
public:
    static constexpr int BlockSize = 1000;

    // A fresh record at the end.
    TPnPPoint &Add();
    void Clear() { FCount = 0; }
    int Count() const { return FCount; }
    // Index 0 to Count() - 1; std::out_of_range otherwise.
    TPnPPoint &Get(int index);
    const TPnPPoint &Get(int index) const;

private:
    std::vector<std::unique_ptr<TPnPPoint[]>> FBlocks;
    int FCount = 0;
};
