// A package relationship as the relationships part writes it, the dictionary of one part's
// relationships (by Id, in document order) and the Id order used when all of them are listed.
#pragma once

#include <string>

#include "sheet/model/core/Dictionary.h"

namespace sheet {

struct TRelationship {
    std::u16string Id;
    std::u16string Target; // as written in the relationships part
    std::u16string Type;
    bool External = false; // TargetMode="External"
};

// Exact Id keys; enumeration is document order.
using TRelationshipDictionary = TuDictionary<std::u16string, TRelationship>;

struct TRelationshipComparer {
    // Ordinal (case-sensitive) order of the Ids.
    static int Compare(const TRelationship &a, const TRelationship &b) { return a.Id.compare(b.Id); }
};

} // namespace sheet
