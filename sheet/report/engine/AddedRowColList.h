// A step function over row or column positions: how many rows (columns) inserted at or before a
// position, kept as sorted breakpoints.
#pragma once

#include <map>

#include "sheet/model/core/ZoduVerObject.h"

namespace sheet {

class TAddedRowColList : public TZoduVerObject {
public:
    explicit TAddedRowColList(int start) { FSteps.emplace(start, 0); }
    // count rows (columns) added over position .. lastPosition.
    void Add(int position, int lastPosition, int count);
    // The largest value among the breakpoints at or before the position.
    int MaxAddedUpTo(int position) const;
    int Key(int index) const;
    int Value(int index) const;
    int Count() const { return static_cast<int>(FSteps.size()); }

private:
    std::map<int, int> FSteps;
    int ValueBefore(int position) const;
};

} // namespace sheet
