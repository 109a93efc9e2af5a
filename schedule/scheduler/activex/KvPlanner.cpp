// The control module KvPlanner: serves the scheduler control class KvScheduler; it registers
// no document type.
#include "platform/com/ControlModule.h"
#include "schedule/scheduler/activex/KvSchedulerImpl1.h"

KV_CONTROL_MODULE(MakeClassFactory<TKvScheduler>(
    {.ClassId = KvSchedulerClassId, .ProgId = KvSchedulerProgId, .Description = "KvScheduler Control"}))
