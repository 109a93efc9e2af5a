// The registration steps of the viewer module in the registry stand-in.
#include "web/viewer/control/ViewerRegistration.h"

#include "platform/com/ComRegistration.h"
#include "platform/registry/Registry.h"
#include "platform/system/MessageBox.h"
#include "web/viewer/control/ViewerIdentity.h"
#include "web/viewer/model/ComponentCategories.h"

namespace {
// A registry error counts as not registered, so the caller shows its message instead of failing.
bool FullPageRegistered() {
    try {
        return TRegistry(THive::HKCR)
            .KeyExists(std::string("CLSID\\") + KvWebScreenClassId + "\\EnableFullPage\\" + KdaExtension);
    } catch (const ERegistryError &) {
        return false;
    }
}
} // namespace

// The classes come first, and their failure ends the registration. A missing full-page key only
// brings up a message; the safety categories are still registered and decide the result.
HRESULT RegisterViewerServer(const TControlModule &module, const void *address) {
    if (Failed(module.RegisterServer(address)))
        return SELFREG_E_CLASS;
    if (!FullPageRegistered())
        KvMessageBox("Cannot register player for mime type", "Registration Error", MB_OK);
    return Succeeded(RegisterSafetyCategories(KvWebScreenClassId)) ? S_OK : SELFREG_E_CLASS;
}

// The document lists are cleared in a local copy of the class list, which leaves the module's own
// list intact and keeps the document type out of the removal.
HRESULT UnregisterViewerServer(const TControlModule &module) {
    std::vector<TClassInfo> classes = module.Classes();
    for (TClassInfo &info : classes)
        info.Documents.clear();
    try {
        UnregisterClasses(classes);
    } catch (const std::exception &) {
        return SELFREG_E_CLASS;
    }
    return S_OK;
}
