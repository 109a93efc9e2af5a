// The control module KvPlotControl: serves the trend control class KvTrend and makes it the
// full-page viewer of trend definition documents.
#include "platform/com/ControlModule.h"
#include "trend/control/activex/KvTrend.h"

KV_CONTROL_MODULE(MakeClassFactory<TKvTrend>({.ClassId = KvTrendClassId,
                                              .ProgId = KvTrendProgId,
                                              .Description = "KvTrend Control",
                                              .Documents = {{KvTrendExtension, KvTrendMimeType, "Trend definition"}}}))
