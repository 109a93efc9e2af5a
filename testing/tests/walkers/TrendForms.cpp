// The trend chart's dialogs, the trend monitor's windows and the web server's front end.
#include "FormWalker.h"

#include "trend/control/dialogs/DBTableSet.h"
#include "trend/control/dialogs/DlgCSV.h"
#include "trend/control/dialogs/KvBtSet.h"
#include "trend/control/dialogs/KvCDBDef.h"
#include "trend/control/dialogs/KvCLineA.h"
#include "trend/control/dialogs/KvChartD2.h"
#include "trend/control/dialogs/KvChartD6.h"
#include "trend/control/dialogs/KvChartDA.h"
#include "trend/control/dialogs/KvDateTime.h"
#include "trend/control/dialogs/KvOpenDB1.h"
#include "trend/monitor/AboutBox.h"
#include "trend/monitor/KvChart9.h"
#include "trend/monitor/KvChartE.h"
#include "trend/monitor/Sdimain.h"
#include "web/server/frontend/OKRightDlg.h"
#include "web/server/frontend/WebHostForm.h"

// Lists the trend and web server forms by name, each with a callable that builds it, and lets
// RunFormWalk work through the list; its result is the program's exit status. No form is built
// while the table is being filled, only when its callable runs.
int main(int argc, char **argv) {
    // TSDIAppForm is given an empty list of strings instead of this program's arguments, so
    // options meant for the walk do not reach the form that way. The names are plain text and must
    // be kept in step with the classes by hand.
    const TFormTable forms = {
        {"TKvBtSet", MakeForm<TKvBtSet>()},
        {"TKvCDBDef", MakeForm<TKvCDBDef>()},
        {"TKvCLineA", MakeForm<TKvCLineA>()},
        {"TKvDateTime", MakeForm<TKvDateTime>()},
        {"TDBTableSet", MakeForm<TDBTableSet>()},
        {"TKvChartDA", MakeForm<TKvChartDA>()},
        {"TKvChartD2", MakeForm<TKvChartD2>()},
        {"TDlgCSV", MakeForm<TDlgCSV>()},
        {"TKvOpenDB1", MakeForm<TKvOpenDB1>()},
        {"TKvChartD6", MakeForm<TKvChartD6>()},
        {"TDialogDBCol", MakeForm<TDialogDBCol>()},
        {"TKvChartDE", MakeForm<TKvChartDE>()},
        {"TKvChartD9", MakeForm<TKvChartD9>()},
        {"TSDIAppForm", [] { return std::make_unique<TSDIAppForm>(std::vector<std::string>{}); }},
        {"TAboutBox", MakeForm<TAboutBox>()},
        {"TForm1", [] { return std::make_unique<TForm1>(); }},
        {"TOKRightDlg", MakeForm<TOKRightDlg>()},
    };
    return RunFormWalk(argc, argv, forms);
}
