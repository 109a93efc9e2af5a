// The control module KspcPnpControl: serves the p/np chart control KSPCPnPChartX and opens its
// settings documents (.kpnp) full-page.
#include "platform/com/ControlModule.h"
#include "spc/charts/pnp/activex/KSPCPnPChartX.h"

KV_CONTROL_MODULE(MakeClassFactory<TKSPCPnPChartX>({.ClassId = KSPCPnPChartXClassId,
                                                    .ProgId = KSPCPnPChartXProgId,
                                                    .Description = "KSPCPnPChartX Control",
                                                    .Documents = {{KSPCPnPChartXExtension, KSPCPnPChartXMimeType,
                                                                   "p/np chart"}}}))
