// Handlers of the chart's buttons and menus report what fails to the user instead of letting it
// leave the event loop.
#pragma once

#include "platform/system/MessageBox.h"

#include <exception>

template <class F> void Guarded(F &&action) {
    try {
        action();
    } catch (const std::exception &e) {
        KvMessageBox(e.what(), "Error", MB_OK | MB_ICONERROR);
    }
}
