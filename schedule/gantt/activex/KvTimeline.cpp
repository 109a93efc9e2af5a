// The control module KvTimeline: serves the Gantt chart control class KvGantt; it registers
// no document type.
#include "platform/com/ControlModule.h"
#include "schedule/gantt/activex/KvGanttImpl.h"

KV_CONTROL_MODULE(
    MakeClassFactory<TKvGantt>({.ClassId = KvGanttClassId, .ProgId = KvGanttProgId, .Description = "KvGantt Control"}))
