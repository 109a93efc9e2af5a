// The control module KvWebScreen: the entry points of the web screen viewer control, whose
// registration also records the control's safety categories and reports a document type it
// could not register.
#include "platform/com/ControlModule.h"
#include "web/viewer/control/ViewerModule.h"
#include "web/viewer/control/ViewerRegistration.h"

#include "platform/system/DebugLog.h"

namespace {
// The module's start and end, as the debugger output shows them.
struct TModuleLifetime {
    TModuleLifetime() {
        DebugTrace("Start InitInstance\n");
        DebugTrace("end InitInstance\n");
    }
    ~TModuleLifetime() {
        DebugTrace("Start ExitInstance\n");
        DebugTrace("End ExitInstance\n");
    }
};
const TModuleLifetime ModuleLifetime;
} // namespace

KV_CONTROL_MODULE_EXPORTS(ViewerModule, RegisterViewerServer, UnregisterViewerServer)
