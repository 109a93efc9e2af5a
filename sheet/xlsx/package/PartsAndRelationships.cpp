// Deep copy of a part tree.
#include "sheet/xlsx/package/PartsAndRelationships.h"

namespace sheet {

// The copy gets nodes of its own, cloned child by child in the same order through recursion; a
// null child is not allowed.
std::unique_ptr<TPartsAndRelationships> TPartsAndRelationships::Clone() const {
    auto copy = std::make_unique<TPartsAndRelationships>();
    copy->Bytes = Bytes;
    copy->ContentType = ContentType;
    copy->Relationship = Relationship;
    for (const auto &child : Children)
        copy->Children.push_back(child->Clone());
    return copy;
}

} // namespace sheet
