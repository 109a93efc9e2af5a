// The multi chart's item list: one parameter record per item, in item order, so that an item's
// position is its number everywhere in the chart. The records are filled by the settings reader.
#pragma once

#include <memory>
#include <string>
#include <vector>

// One item's settings and results. A new record is all zero, empty and false; the settings
// reader adds its fields here as it copies them from the item's document.
struct PParamRec {
    std::vector<std::string> ColumnList;    // database columns
    std::vector<std::string> FilterList;    // database filters
    std::vector<std::string> AccColumnList; // accompanying columns
    std::vector<std::string> TableNameList;
};

class TParamManager {
public:
    TParamManager() = default;
    ~TParamManager() { Clear(); }
    TParamManager(const TParamManager &) = delete;
    TParamManager &operator=(const TParamManager &) = delete;

    PParamRec *Add();
    void Clear();
    int Count() const { return FCount; }
    // std::out_of_range "List index out of bounds (n)" outside 0 .. Count() - 1.
    PParamRec *Items(int index) const;

private:
    std::unique_ptr<std::vector<std::unique_ptr<PParamRec>>> FList; // made on the first Add
    int FCount = 0;
};
