// The control module KvOperatorPanel: serves the operator panel class, makes it the full-page
// viewer of panel documents (.kvp), and serves its property page.
#include "panel/control/KvOperatorPanel.h"
#include "panel/control/KvOperatorPanelPropPage.h"
#include "platform/com/ControlModule.h"

KV_CONTROL_MODULE(MakeClassFactory<TKvOperatorPanel>({.ClassId = KvOperatorPanelClassId,
                                                      .ProgId = KvOperatorPanelProgId,
                                                      .Description = "KvOperatorPanel Control",
                                                      .Documents = {{KvOperatorPanelExtension, KvOperatorPanelMimeType,
                                                                     "Operator panel"}}}),
                  MakeClassFactory<CKvOperatorPanelPropPage>({.ClassId = KvOperatorPanelPropPageClassId,
                                                              .ProgId = KvOperatorPanelPropPageProgId,
                                                              .Description = "KvOperatorPanel Property Page",
                                                              .IsControl = false}))
