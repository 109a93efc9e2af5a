// The control module KvAlarmBoard: serves the event list control class KvEvGrid and makes it
// the full-page viewer of event grid settings documents.
#include "events/list/activex/KvEvGrid.h"
#include "platform/com/ControlModule.h"

KV_CONTROL_MODULE(MakeClassFactory<TKvEvGrid>({.ClassId = KvEvGridClassId,
                                               .ProgId = KvEvGridProgId,
                                               .Description = "KvEvGrid Control",
                                               .Documents = {{KvEvGridExtension, KvEvGridMimeType, "Event grid"}}}))
