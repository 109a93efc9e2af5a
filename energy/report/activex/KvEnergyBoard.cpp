// The control module KvEnergyBoard: serves the energy report control KvEmsControl and opens
// its settings documents.
#include "energy/report/activex/KvEmsControl.h"
#include "platform/com/ControlModule.h"

KV_CONTROL_MODULE(MakeClassFactory<TKvEmsControl>({.ClassId = KvEmsControlClassId,
                                                   .ProgId = KvEmsControlProgId,
                                                   .Description = "KvEmsControl Control",
                                                   .Documents = {{".kems", "application/ryx-kems",
                                                                  "Energy report"}}}))
