// The process-wide limit mode flag.
#include "sheet/model/core/Limits.h"

namespace sheet {

std::atomic<int> OldFormatLimitsMode{0};

} // namespace sheet
