// The control module KspcScatterControl: serves the scatter chart control KorSPCScatterChartX.
// It opens no document type of its own.
#include "platform/com/ControlModule.h"
#include "spc/charts/scatter/activex/KorSPCScatterChartX.h"

KV_CONTROL_MODULE(MakeClassFactory<TKorSPCScatterChartX>({.ClassId = KorSPCScatterChartXClassId,
                                                          .ProgId = KorSPCScatterChartXProgId,
                                                          .Description = "KorSPCScatterChartX Control"}))
