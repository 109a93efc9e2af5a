// The XLS adapter error a call raises, -1 when it raises none.
#pragma once

#include <functional>

#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

inline int AdapterError(const std::function<void()> &f) {
    try {
        f();
    } catch (const EZoduVerXlsAdapterException &e) {
        return e.ErrorCode();
    }
    return -1;
}

} // namespace sheet
