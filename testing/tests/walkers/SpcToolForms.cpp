// The SPC data tools' forms: the control-limit tool's and the data registration program's
// main windows and dialogs, and the data-logger link tool's.
#include "FormWalker.h"

#include "spc/tools/limits/FrmLineCalcMain.h"
#include "spc/tools/limits/FrmSQLSetDLG.h"
#include "spc/tools/limits/FrmSetting.h"
#include "spc/tools/loggerlink/FrmMDLSetting.h"
#include "spc/tools/loggerlink/FrmMelDLSPC.h"
#include "spc/tools/registration/FrmDBDesign.h"
#include "spc/tools/registration/FrmDBEditDlg.h"
#include "spc/tools/registration/FrmDataRegMain.h"

int main(int argc, char **argv) {
    const TFormTable forms = {
        {"TFrmSetting", MakeForm<TFrmSetting>()},
        {"TFrmSQLSetDLG", MakeForm<TFrmSQLSetDLG>()},
        {"TFrmLineCalcMain", MakeForm<TFrmLineCalcMain>(std::string())},
        {"TFrmDBDesign", MakeForm<TFrmDBDesign>()},
        {"TFrmDBEditDlg", MakeForm<TFrmDBEditDlg>()},
        {"TFrmDataRegMain", MakeForm<TFrmDataRegMain>(std::string())},
        {"TFrmMDLSetting", MakeForm<TFrmMDLSetting>()},
        {"TFrmMelDLSPC", MakeForm<TFrmMelDLSPC>(std::string())},
    };
    return RunFormWalk(argc, argv, forms);
}
