// The control module KspcParetoControl: serves the Pareto chart control KSPaChartX. It opens no
// document type of its own.
#include "platform/com/ControlModule.h"
#include "spc/charts/pareto/activex/KSPaChartX.h"

KV_CONTROL_MODULE(MakeClassFactory<TKSPaChartX>(
    {.ClassId = KSPaChartXClassId, .ProgId = KSPaChartXProgId, .Description = "KSPaChartX Control"}))
