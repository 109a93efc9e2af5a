// The control module KvSheetReport: serves the spreadsheet report control KvExcel, and switches
// its forms to English when the user interface is not Japanese.
#include "platform/com/ControlModule.h"
#include "shared/services/ui/UiLanguage.h"
#include "sheet/report/control/KvExcelImpl.h"

namespace {
const bool KLanguagePicked = SwitchUiLanguage();
}

KV_CONTROL_MODULE(MakeClassFactory<TKvExcel>(
    {.ClassId = KvExcelClassId, .ProgId = KvExcelProgId, .Description = "KvExcel Control"}))
