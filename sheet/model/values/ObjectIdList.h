// The drawing objects a sheet scan matched: (object index, shape id) pairs, and optionally the
// shape ids grouped by a running group number, which the report engine reads per copy.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sheet/model/core/ZoduVerObject.h"

namespace sheet {

struct TIdAndShapeId {
    int ObjectIndex = 0; // 1-based position in the sheet's object list
    std::int64_t ShapeId = 0;
    bool operator==(const TIdAndShapeId &) const = default;
};

class TExcelObjectList : public TZoduVerObject {
public:
    TExcelObjectList() = default;
    explicit TExcelObjectList(bool withGroups);
    std::u16string ClassName() const override { return u"TExcelObjectList"; }

    void Add(int objectIndex, std::int64_t shapeId) { FObjects.push_back({objectIndex, shapeId}); }
    void Reverse();
    bool HasGroups() const { return FGroups != nullptr; }
    // A group number is the open one or the next; core error 0 otherwise. Does nothing without groups.
    void AddToGroup(int group, std::int64_t shapeId);
    // Level 0: the ids of the pairs; level L: the ids of group L - 1.
    std::vector<std::int64_t> GetShapeIds(int level) const;

    const std::vector<TIdAndShapeId> &Objects() const { return FObjects; }
    int CurrentGroup() const { return FCurrentGroup; }

private:
    std::vector<TIdAndShapeId> FObjects;
    std::unique_ptr<std::vector<std::vector<std::int64_t>>> FGroups;
    std::unique_ptr<std::vector<std::int64_t>> FCurrentGroupIds;
    int FCurrentGroup = 0;
};

} // namespace sheet
