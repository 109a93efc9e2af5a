// libKvPreviewer.so: DoPrint takes a picture of the host's window (a QWidget, or null for an
// empty page) and shows it on one page in the print preview; it returns when the preview is
// closed. Nothing is reported to the caller.
#include "platform/ui/Application.h"
#include "reporthelpers/previewer/WindowPrint.h"

#include <QWidget>

extern "C" __attribute__((visibility("default"))) void DoPrint(void *window) {
    try {
        TApplication::Ensure();
        previewer::DoPrintWindow(static_cast<QWidget *>(window));
    } catch (...) {
        // The preview handles its own errors; nothing may leave towards the host.
    }
}
