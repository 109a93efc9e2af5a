// The code of the adapter or core error an action raises (-1 when it raises none), with its message.
#pragma once

#include <functional>
#include <string>

#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

inline int AdapterCode(const std::function<void()> &action, std::u16string *message = nullptr) {
    try {
        action();
    } catch (const EZoduVerXlsAdapterException &e) {
        if (message)
            *message = e.Message();
        return e.ErrorCode();
    }
    return -1;
}

// The same for the core errors.
inline int CoreCode(const std::function<void()> &action) {
    try {
        action();
    } catch (const EZoduVerCoreException &e) {
        return e.ErrorCode();
    }
    return -1;
}

} // namespace sheet
