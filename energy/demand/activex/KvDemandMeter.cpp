// The control module KvDemandMeter: serves the demand monitor control KvDemand and opens its
// settings documents by name on the scheduler server.
#include "energy/demand/activex/KvDemand.h"
#include "platform/com/ControlModule.h"

KV_CONTROL_MODULE(MakeClassFactory<TKvDemand>({.ClassId = KvDemandClassId,
                                               .ProgId = KvDemandProgId,
                                               .Description = "KvDemand Control",
                                               .Documents = {{".kdm", "application/ryx-kdm", "Demand monitor"}}}))
