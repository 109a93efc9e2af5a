// The control module KspcPnpControl: serves the p/np chart control KSPCPnPChartX. It opens no
// document type of its own.
#include "platform/com/ControlModule.h"
#include "spc/charts/pnp/activex/KSPCPnPChartX.h"

KV_CONTROL_MODULE(MakeClassFactory<TKSPCPnPChartX>(
    {.ClassId = KSPCPnPChartXClassId, .ProgId = KSPCPnPChartXProgId, .Description = "KSPCPnPChartX Control"}))
