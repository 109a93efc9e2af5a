// The control chart's and the multi chart's forms.
#include "FormWalker.h"

#include "shared/services/db/LocalODBC.h"
#include "spc/controlchart/dialogs/AlarmColorParam.h"
#include "spc/controlchart/dialogs/AlarmListDlg.h"
#include "spc/controlchart/dialogs/AlarmParamsDlg.h"
#include "spc/controlchart/dialogs/AxisType.h"
#include "spc/controlchart/dialogs/CSVConnectDlg.h"
#include "spc/controlchart/dialogs/ChartParamsDlg.h"
#include "spc/controlchart/dialogs/ControlLinesDlg.h"
#include "spc/controlchart/dialogs/DBConnect.h"
#include "spc/controlchart/dialogs/HistoOutData.h"
#include "spc/controlchart/dialogs/HistoParam.h"
#include "spc/controlchart/dialogs/LineParamsDlg.h"
#include "spc/controlchart/dialogs/StatisticalParam.h"
#include "spc/controlchart/panel/ControlChart.h"
#include "spc/controlchart/panel/EventDlg.h"
#include "spc/multichart/panel/MControlChart.h"
#include "spc/multichart/panel/ParamListDlg.h"
#include "spc/programs/multichart/MultiChartMainForm.h"
#include "spc/programs/shewhart/ShewhartMainForm.h"

// Gives RunFormWalk the dialogs, chart panels and main windows of two programs that can share one
// executable because their equally named TMainForm classes sit in separate namespaces. The label
// in brackets tells the two apart in the printed output. Both main windows are passed a
// default-constructed string.
int main(int argc, char **argv) {
    // TAlarmColorParam needs a lambda because it takes over a move-only unique_ptr, which MakeForm
    // could not copy out for repeated calls. Makers do run repeatedly: for a dialog with an OK
    // button and 3 editable fields, the bad-number walk makes 1 probe, 1 untouched dialog and 2 x
    // 3 typed ones, 8 in all, each with its own TLocalODBC.
    const TFormTable forms = {
        {"TAxisType", MakeForm<TAxisType>()},
        {"THOutDataDlg", MakeForm<THOutDataDlg>()},
        {"TAlarmColorParam", [] { return std::make_unique<TAlarmColorParam>(std::make_unique<TLocalODBC>(), "ALARM", 1); }},
        {"THistoParamDlg", MakeForm<THistoParamDlg>()},
        {"TDBConnect", MakeForm<TDBConnect>()},
        {"TAlarmListDlg", MakeForm<TAlarmListDlg>()},
        {"TLineParamsDlg", MakeForm<TLineParamsDlg>()},
        {"TStatisticalParam", MakeForm<TStatisticalParam>()},
        {"TChartParamsDlg", MakeForm<TChartParamsDlg>()},
        {"TCSVConnectDlg", MakeForm<TCSVConnectDlg>()},
        {"TAlarmParamsDlg", MakeForm<TAlarmParamsDlg>()},
        {"TControlLinesDlg", MakeForm<TControlLinesDlg>()},
        {"TEventDlg", MakeForm<TEventDlg>()},
        {"TControlChart", MakeForm<TControlChart>()},
        {"TParamListDlg", MakeForm<TParamListDlg>()},
        {"TMControlChart", MakeForm<TMControlChart>()},
        {"TMainForm (control-chart program)", MakeForm<shewhart::TMainForm>(std::string())},
        {"TMainForm (multi-chart program)", MakeForm<multichart::TMainForm>(std::string())},
    };
    // A finished walk returns 0 even when texts overflow, so the findings are in the printed lines
    // and not in the exit code.
    return RunFormWalk(argc, argv, forms);
}
