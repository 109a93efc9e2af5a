// Deep copy of a part tree, and a node taking over another's children.
#include "sheet/storage/package/PartsAndRelationships.h"

#include "sheet/model/core/Exceptions.h"

namespace sheet {

// Recurses through the whole subtree, so the copy owns its own nodes and shares none with this
// tree.
std::unique_ptr<TPartsAndRelationships> TPartsAndRelationships::Clone() const {
    auto copy = std::make_unique<TPartsAndRelationships>();
    copy->Bytes = Bytes;
    copy->ContentType = ContentType;
    copy->Relationship = Relationship;
    for (const auto &child : Children)
        copy->Children.push_back(child->Clone());
    return copy;
}

// Bytes, content type and relationship are copied rather than moved, so this node stays usable as
// a part of its own; only the children change owner.
std::unique_ptr<TPartsAndRelationships> TPartsAndRelationships::TakeOver() {
    auto node = std::make_unique<TPartsAndRelationships>();
    node->Bytes = Bytes;
    node->ContentType = ContentType;
    node->Relationship = Relationship;
    node->Children = std::move(Children);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    Children.clear();
    return node;
}

const TPartsAndRelationships &TPartsAndRelationships::ChildAt(int index) const {
    if (index < 0 || index >= static_cast<int>(Children.size()))
        RaiseIndexOutOfBounds();
    return *Children[static_cast<std::size_t>(index)];
}

} // namespace sheet
