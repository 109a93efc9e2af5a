// A tree of package parts as it was linked: the relationship that led to a part, its content
// type and bytes, and one child per relationship of the part. The OpenXML writer writes such a
// tree back into a new package.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/model/core/Streams.h"
#include "sheet/storage/package/Relationship.h"

namespace sheet {

class TPartsAndRelationships {
public:
    TBytes Bytes;
    std::u16string ContentType;
    TRelationship Relationship;
    std::vector<std::unique_ptr<TPartsAndRelationships>> Children;

    // A node whose target was missing when read: nothing to write.
    bool IsEmpty() const { return Relationship.Target.empty() && ContentType.empty() && Bytes.empty(); }
    std::unique_ptr<TPartsAndRelationships> Clone() const;
    // A new node with the same bytes, content type and relationship that takes the children over;
    // this node is left without children.
    std::unique_ptr<TPartsAndRelationships> TakeOver();
    // "Index out of bounds" outside 0..count-1.
    const TPartsAndRelationships &ChildAt(int index) const;
};

} // namespace sheet
