// Rule identity and the well-formedness check of conditional formats.
#include "sheet/model/formats/records/ConditionalFormats.h"

#include "sheet/model/core/Hash.h"
#include "sheet/model/values/FormatLimits.h"

namespace sheet {

bool TConditionalFormatRule::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TConditionalFormatRule *>(other);
    if (!o)
        return false;
    return o->FKind == FKind && o->FPriority == FPriority && o->FStopIfTrue == FStopIfTrue;
}

// Hashes the fields equality compares, so equal rules hash alike (rule lists are dictionary keys).
int TConditionalFormatRule::GetHashCode() const {
    return HashArguments({FKind, FPriority, FStopIfTrue});
}

TConditionalFormatRule *AsConditionalFormatRule(TZoduVerObject *object) {
    return dynamic_cast<TConditionalFormatRule *>(object);
}

int TConditionalFormat::Validate(const TConditionalFormat &f) {
    if (f.Ranges.empty())
        return 1;
    if (f.Rules.empty())
        return 2;
    for (const TXlsCellRange &r : f.Ranges) {
        if (r.Top < 1)
            return 3;
        if (r.Bottom > MaxRowCount)
            return 4;
        if (r.Bottom < r.Top)
            return 5;
        if (r.Left < 1)
            return 6;
        if (r.Right > MaxColCount)
            return 7;
        if (r.Right < r.Left)
            return 8;
    }
    for (const IConditionalFormatRule &rule : f.Rules) {
        if (!rule)
            return 2;
        if (int code = rule->Validate())
            return code;
    }
    return 0;
}

} // namespace sheet
