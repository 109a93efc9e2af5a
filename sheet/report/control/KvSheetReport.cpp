// The control module KvSheetReport: serves the spreadsheet report control KvExcel.
#include "platform/com/ControlModule.h"
#include "sheet/report/control/KvExcelImpl.h"

KV_CONTROL_MODULE(MakeClassFactory<TKvExcel>(
    {.ClassId = KvExcelClassId, .ProgId = KvExcelProgId, .Description = "KvExcel Control"}))
