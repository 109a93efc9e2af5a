// The control module KspcScatterControl: serves the scatter chart control KorSPCScatterChartX
// and opens its settings documents (.kscat) full-page.
#include "platform/com/ControlModule.h"
#include "spc/charts/scatter/activex/KorSPCScatterChartX.h"

KV_CONTROL_MODULE(MakeClassFactory<TKorSPCScatterChartX>(
    {.ClassId = KorSPCScatterChartXClassId,
     .ProgId = KorSPCScatterChartXProgId,
     .Description = "KorSPCScatterChartX Control",
     .Documents = {{KorSPCScatterChartXExtension, KorSPCScatterChartXMimeType, "Scatter chart"}}}))
