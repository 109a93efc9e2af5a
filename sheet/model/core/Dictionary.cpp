// Bucket sizing and errors of the component's hash dictionary.
#include "sheet/model/core/Dictionary.h"

namespace sheet {

int BucketCountFor(int capacity) {
    double n = std::nearbyint(static_cast<double>(capacity) * 1.5 + 1.0); // halves to even
    if (n > std::numeric_limits<int>::max())
        throw EIntOverflow();
    return std::max(17, static_cast<int>(n));
}

void RaiseDuplicatedKey() {
    throw Exception(u"Duplicated key in uDictionary");
}
void RaiseKeyNotFound() {
    throw Exception(u"Key not found in uDictionary");
}

} // namespace sheet
