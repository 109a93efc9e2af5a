// The SPC data tools' forms: the control-limit tool's main window and its dialogs.
#include "FormWalker.h"

#include "spc/tools/limits/FrmLineCalcMain.h"
#include "spc/tools/limits/FrmSQLSetDLG.h"
#include "spc/tools/limits/FrmSetting.h"

int main(int argc, char **argv) {
    const TFormTable forms = {
        {"TFrmSetting", MakeForm<TFrmSetting>()},
        {"TFrmSQLSetDLG", MakeForm<TFrmSQLSetDLG>()},
        {"TFrmLineCalcMain", MakeForm<TFrmLineCalcMain>(std::string())},
    };
    return RunFormWalk(argc, argv, forms);
}
