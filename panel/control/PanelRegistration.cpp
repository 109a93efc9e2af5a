// The registration steps of the panel module in the registry stand-in.
#include "panel/control/PanelRegistration.h"

#include "panel/control/KvOperatorPanel.h"
#include "panel/helpers/ComponentCategory.h"
#include "platform/com/ComRegistration.h"
#include "platform/registry/Registry.h"
#include "platform/system/MessageBox.h"
#include "web/viewer/model/ComponentCategories.h"

namespace {

// The test looks for the panel extension below the class's EnableFullPage key. A registry error
// counts as not registered, so the caller warns and does not fail.
bool FullPageRegistered() {
    try {
        return TRegistry(THive::HKCR)
            .KeyExists(std::string("CLSID\\") + KvOperatorPanelClassId + "\\EnableFullPage\\" +
                       KvOperatorPanelExtension);
    } catch (const ERegistryError &) {
        return false;
    }
}

} // namespace

// A missing full-page entry only brings up a message, and registration goes on. A failure to
// register the classes ends it at once.
HRESULT RegisterPanelServer(const TControlModule &module, const void *address) {
    if (Failed(module.RegisterServer(address)))
        return SELFREG_E_CLASS;
    if (!FullPageRegistered())
        KvMessageBox("Cannot register player for mime type", "Registration Error", MB_OK);
    // Containers that ask whether the control may be scripted and fed from a page look here.
    HRESULT hr = CreateComponentCategory(CATID_SafeForScripting, "Controls that are safely scriptable");
    // Each step runs only if those before it succeeded: a category must exist before the class is
    // entered in it. Whichever step fails, the caller gets the one code SELFREG_E_CLASS.
    if (Succeeded(hr))
        hr = CreateComponentCategory(CATID_SafeForInitializing, "Controls safely initializable from persistent data");
    if (Succeeded(hr))
        hr = RegisterClassInCategory(KvOperatorPanelClassId, CATID_SafeForScripting);
    if (Succeeded(hr))
        hr = RegisterClassInCategory(KvOperatorPanelClassId, CATID_SafeForInitializing);
    return Succeeded(hr) ? S_OK : SELFREG_E_CLASS;
}

// The document types are cleared in a copy of the class list, so the removal does not see them and
// the module's own list stays whole.
HRESULT UnregisterPanelServer(const TControlModule &module) {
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
