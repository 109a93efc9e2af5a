#include "sheet/model/values/ObjectIdList.h"

#include <algorithm>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"

namespace sheet {

TExcelObjectList::TExcelObjectList(bool withGroups) {
    if (withGroups) {
        FGroups = std::make_unique<std::vector<std::vector<std::int64_t>>>();
        FCurrentGroupIds = std::make_unique<std::vector<std::int64_t>>();
    }
}

void TExcelObjectList::Reverse() {
    std::reverse(FObjects.begin(), FObjects.end());
}

void TExcelObjectList::AddToGroup(int group, std::int64_t shapeId) {
    if (!HasGroups())
        return;
    if (group != FCurrentGroup) {
        if (group != FCurrentGroup + 1)
            RaiseCoreError(0);
        FGroups->push_back(std::move(*FCurrentGroupIds));
        FCurrentGroupIds->clear();
        FCurrentGroup = group;
    }
    FCurrentGroupIds->push_back(shapeId);
}

std::vector<std::int64_t> TExcelObjectList::GetShapeIds(int level) const {
    if (level <= 0) {
        std::vector<std::int64_t> ids;
        ids.reserve(FObjects.size());
        for (const TIdAndShapeId &o : FObjects)
            ids.push_back(o.ShapeId);
        return ids;
    }
    size_t group = static_cast<size_t>(level - 1);
    if (!HasGroups())
        RaiseIndexOutOfBounds();
    if (group == FGroups->size())
        return *FCurrentGroupIds;
    if (group > FGroups->size())
        RaiseIndexOutOfBounds();
    return (*FGroups)[group];
}

} // namespace sheet
