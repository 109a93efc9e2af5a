// The control module KvSheetGrid: serves the grid control KvGrid.
#include "grid/control/activex/KvGrid.h"
#include "platform/com/ControlModule.h"

KV_CONTROL_MODULE(MakeClassFactory<TKvGrid>({.ClassId = KvGridClassId,
                                             .ProgId = KvGridProgId,
                                             .Description = "KvGrid Control"}))
