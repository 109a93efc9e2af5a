// The library KvBuildingView: the control module serving KvBaViewer and opening ".kvba"
// documents, and the flat interface (FlatExports.cpp) the screen hosts bind by name.
#include "building/viewer/activex/KvBaViewer.h"
#include "platform/com/ControlModule.h"

KV_CONTROL_MODULE(MakeClassFactory<TKvBaViewer>({.ClassId = KvBaViewerClassId,
                                                 .ProgId = KvBaViewerProgId,
                                                 .Description = "KvBaViewer Control",
                                                 .Documents = {{".kvba", "application/ryx-kvba", "BA viewer"}}}))
