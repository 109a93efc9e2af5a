// The control module KvOperatorPanel: serves the operator panel class and makes it the
// full-page viewer of panel documents (.kvp).
#include "panel/control/KvOperatorPanel.h"
#include "platform/com/ControlModule.h"

KV_CONTROL_MODULE(MakeClassFactory<TKvOperatorPanel>({.ClassId = KvOperatorPanelClassId,
                                                      .ProgId = KvOperatorPanelProgId,
                                                      .Description = "KvOperatorPanel Control",
                                                      .Documents = {{KvOperatorPanelExtension, KvOperatorPanelMimeType,
                                                                     "Operator panel"}}}))
