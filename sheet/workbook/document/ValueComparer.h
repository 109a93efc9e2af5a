// Cell values compared as the duplicate search of conditional formats wants them: texts equal
// whatever their ASCII case, numbers and dates by value, values of different kinds never equal.
#pragma once

#include <memory>

#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/CellValue.h"

namespace sheet {

class TObjectCaseInsensitiveComparer : public IEqualityComparer<TCellValue> {
public:
    // Different kinds by kind number; empty and formula values compare equal.
    int Compare(const TCellValue &x, const TCellValue &y) const;
    bool Equals(const TCellValue &x, const TCellValue &y) const override;
    int GetHashCode(const TCellValue &x) const override;
    // One shared instance without state.
    static const std::shared_ptr<const TObjectCaseInsensitiveComparer> &Instance();
};

} // namespace sheet
