// The library KvBuildingView: the control module serving KvBaViewer and opening ".kvba"
// documents, and the flat interface (FlatExports.cpp) the screen hosts bind by name. Its forms
// switch to English when the user interface is not Japanese.
#include "building/viewer/activex/KvBaViewer.h"
#include "platform/com/ControlModule.h"
#include "shared/services/ui/UiLanguage.h"

namespace {
const bool KLanguagePicked = SwitchUiLanguage();
}

KV_CONTROL_MODULE(MakeClassFactory<TKvBaViewer>({.ClassId = KvBaViewerClassId,
                                                 .ProgId = KvBaViewerProgId,
                                                 .Description = "KvBaViewer Control",
                                                 .Documents = {{".kvba", "application/ryx-kvba", "BA viewer"}}}))
