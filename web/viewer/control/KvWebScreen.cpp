// The control module KvWebScreen: the entry points of the web screen viewer control. They are
// written out here rather than through KV_CONTROL_MODULE because registration also records
// the control's safety categories and reports a document type it could not register.
#include "platform/com/ControlModule.h"
#include "web/viewer/control/ViewerModule.h"
#include "web/viewer/control/ViewerRegistration.h"

#include "platform/system/DebugLog.h"

namespace {
const void *ModuleAddress() {
    return reinterpret_cast<const void *>(&ModuleAddress);
}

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

KV_MODULE_EXPORT HRESULT DllGetClassObject(const char *classId, TClassFactory **factory) {
    try {
        return ViewerModule().GetClassObject(classId, factory);
    } catch (...) {
        return E_UNEXPECTED;
    }
}

KV_MODULE_EXPORT HRESULT DllCanUnloadNow() {
    try {
        return ViewerModule().CanUnloadNow();
    } catch (...) {
        return S_FALSE;
    }
}

KV_MODULE_EXPORT HRESULT DllRegisterServer() {
    try {
        return RegisterViewerServer(ViewerModule(), ModuleAddress());
    } catch (...) {
        return SELFREG_E_CLASS;
    }
}

KV_MODULE_EXPORT HRESULT DllUnregisterServer() {
    try {
        return UnregisterViewerServer(ViewerModule());
    } catch (...) {
        return SELFREG_E_CLASS;
    }
}

KV_MODULE_EXPORT HRESULT DllInstall(int install, const char *commandLine) {
    try {
        return ViewerModule().Install(install != 0, commandLine, ModuleAddress());
    } catch (...) {
        return E_FAIL;
    }
}
