// The control module KspcMultiChartControl: serves the multi chart control KSPCMCChartX, makes
// it the full-page viewer of chart lists, and switches its forms to English when the user
// interface is not Japanese.
#include "platform/com/ControlModule.h"
#include "shared/services/ui/UiLanguage.h"
#include "spc/multichart/activex/KSPCMCChartX.h"

namespace {
const bool KLanguagePicked = SwitchUiLanguage("EN0");
}

KV_CONTROL_MODULE(MakeClassFactory<TKSPCMCChartX>(
    {.ClassId = KSPCMCChartXClassId,
     .ProgId = KSPCMCChartXProgId,
     .Description = "KSPCMCChartX Control",
     .Documents = {{KSPCMCChartXExtension, KSPCMCChartXMimeType, "SPC chart list"}}}))
