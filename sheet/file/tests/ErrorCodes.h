// The message number an action raises, for the workbook object's tests; -1 when it raises none.
#pragma once

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

template <class F> int AdapterErrorOf(F &&action) {
    try {
        action();
    } catch (const EZoduVerXlsAdapterException &e) {
        return e.ErrorCode();
    }
    return -1;
}

template <class F> int CoreErrorOf(F &&action) {
    try {
        action();
    } catch (const EZoduVerCoreException &e) {
        return e.ErrorCode();
    }
    return -1;
}

} // namespace sheet
