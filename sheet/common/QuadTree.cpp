/*
 * Rectangle arithmetic behind the quad tree: growing a node's bounds, and aligning them to a
 * power-of-two square that halves evenly into quadrants.
 */
#include "sheet/common/QuadTree.h"

#include <algorithm>

#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

void TQuadRect::Grow(const TQuadRect &o) {
    R1 = std::min(R1, o.R1);
    C1 = std::min(C1, o.C1);
    R2 = std::max(R2, o.R2);
    C2 = std::max(C2, o.C2);
}

namespace {
std::int64_t FloorTo(std::int64_t value, std::int64_t side) {
    const std::int64_t q = value / side;
    // Division truncates toward zero, so negatives need one step down: -5 with side 4 gives -8.
    return (q * side > value ? q - 1 : q) * side;
}
} // namespace

TQuadRect TQuadRect::Aligned() const {
    const std::int64_t extent = std::max(std::int64_t(R2) - R1, std::int64_t(C2) - C1) + 1;
    std::int64_t side = 1;
    while (side < extent)
        side *= 2;
    // A large enough side may still straddle a boundary: rows 3 to 4 fail with sides 2 and 4 and
    // fit in 0 to 7.
    for (;;) {
        const std::int64_t top = FloorTo(R1, side), left = FloorTo(C1, side);
        if (top + side - 1 >= R2 && left + side - 1 >= C2)
            return {static_cast<int>(top), static_cast<int>(left), static_cast<int>(top + side - 1),
                    static_cast<int>(left + side - 1)};
        side *= 2;
    }
}

void QuadTreeInternalError() {
    RaiseXlsAdapterError(0);
}

} // namespace sheet
