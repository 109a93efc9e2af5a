// Growth rule shared by the component's appending containers.
#include "sheet/model/core/Lists.h"

namespace sheet {

int GrowCapacity(int n) {
    if (n == 0)
        return 4;
    if (n < 1000)
        return 2 * n;
    std::int64_t step = std::max<std::int64_t>(1000, n / 2);
    std::int64_t grown = static_cast<std::int64_t>(n) + step;
    if (static_cast<std::int64_t>(n) + 1000 > std::numeric_limits<int>::max())
        throw EIntOverflow();
    return static_cast<int>(std::min<std::int64_t>(grown, std::numeric_limits<int>::max()));
}

} // namespace sheet
