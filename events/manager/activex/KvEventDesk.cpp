// The control module KvEventDesk: serves the event manager control class KvEvMan and makes it
// the full-page viewer of event manager documents.
#include "events/manager/activex/KvEvMan.h"
#include "platform/com/ControlModule.h"

KV_CONTROL_MODULE(MakeClassFactory<TKvEvMan>({.ClassId = KvEvManClassId,
                                              .ProgId = KvEvManProgId,
                                              .Description = "KvEvMan Control",
                                              .Documents = {{KvEvManExtension, KvEvManMimeType, "Event manager"}}}))
