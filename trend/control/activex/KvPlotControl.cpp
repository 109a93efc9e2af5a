// The control module KvPlotControl: serves the trend control class KvTrend, makes it the
// full-page viewer of trend definition documents, and switches its forms to English when the
// user interface is not Japanese.
#include "platform/com/ControlModule.h"
#include "shared/services/ui/UiLanguage.h"
#include "trend/control/activex/KvTrend.h"

namespace {
const bool KLanguagePicked = SwitchUiLanguage();
}

KV_CONTROL_MODULE(MakeClassFactory<TKvTrend>({.ClassId = KvTrendClassId,
                                              .ProgId = KvTrendProgId,
                                              .Description = "KvTrend Control",
                                              .Documents = {{KvTrendExtension, KvTrendMimeType, "Trend definition"}}}))
