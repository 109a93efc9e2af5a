// The control module KvOperatorPanel: serves the operator panel class, makes it the full-page
// viewer of panel documents (.kvp) and safe for scripting and initialising, and serves its
// property page.
#include "panel/control/KvOperatorPanel.h"
#include "panel/control/KvOperatorPanelPropPage.h"
#include "panel/control/PanelRegistration.h"
#include "platform/com/ControlModule.h"

namespace {

const TControlModule &PanelModule() {
    static const TControlModule module{
        MakeClassFactory<TKvOperatorPanel>(
            {.ClassId = KvOperatorPanelClassId,
             .ProgId = KvOperatorPanelProgId,
             .Description = "KvOperatorPanel Control",
             .Documents = {{KvOperatorPanelExtension, KvOperatorPanelMimeType, "Operator panel"}}}),
        MakeClassFactory<CKvOperatorPanelPropPage>({.ClassId = KvOperatorPanelPropPageClassId,
                                                    .ProgId = KvOperatorPanelPropPageProgId,
                                                    .Description = "KvOperatorPanel Property Page",
                                                    .IsControl = false})};
    return module;
}

} // namespace

KV_CONTROL_MODULE_EXPORTS(PanelModule, RegisterPanelServer, UnregisterPanelServer)
