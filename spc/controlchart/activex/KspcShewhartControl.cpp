// The control module KspcShewhartControl: serves the control chart control KSPCCChartX and
// switches its forms to English when the user interface is not Japanese.
#include "platform/com/ControlModule.h"
#include "shared/services/ui/UiLanguage.h"
#include "spc/controlchart/activex/KSPCCChartX.h"

namespace {
const bool KLanguagePicked = SwitchUiLanguage();
}

KV_CONTROL_MODULE(MakeClassFactory<TKSPCCChartX>(
    {.ClassId = KSPCCChartXClassId, .ProgId = KSPCCChartXProgId, .Description = "KSPCCChartX Control"}))
