// The control module KvPlanner: serves the scheduler control class KvScheduler and opens schedule
// archives (.KVSC2, fetched from the scheduler service by name) full-page.
#include "platform/com/ControlModule.h"
#include "schedule/scheduler/activex/KvSchedulerImpl1.h"

KV_CONTROL_MODULE(MakeClassFactory<TKvScheduler>({.ClassId = KvSchedulerClassId,
                                                  .ProgId = KvSchedulerProgId,
                                                  .Description = "KvScheduler Control",
                                                  .Documents = {
                                                      {KvSchedulerExtension, KvSchedulerMimeType, "Schedule"}}}))
