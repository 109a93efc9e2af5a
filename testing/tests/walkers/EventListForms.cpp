// The event list's forms.
#include "FormWalker.h"

#include "events/list/activex/KvEvGridForm.h"
#include "events/list/view/DialogEdit.h"
#include "events/list/view/DlgQueryDT.h"
#include "events/list/view/DlgQueryStr.h"

// Hands four default-built forms to RunFormWalk, whose command-line arguments choose between
// listing their names, checking text fit and typing bad numbers into their fields.
int main(int argc, char **argv) {
    const TFormTable forms = {
        {"TDialogEdit", MakeForm<TDialogEdit>()},
        {"TDlgQueryDT", MakeForm<TDlgQueryDT>()},
        {"TDlgQueryStr", MakeForm<TDlgQueryStr>()},
        {"TKvEvGridForm", MakeForm<TKvEvGridForm>()},
    };
    return RunFormWalk(argc, argv, forms);
}
