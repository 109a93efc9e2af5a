// The print family's dialogs and preview windows, and the previewer's.
#include "FormWalker.h"

#include "reporthelpers/previewer/WindowPrint.h"
#include "shared/remote/print/PLPREVFRM.h"
#include "shared/remote/print/PrintDialog.h"
#include "shared/remote/print/PrinterSetupDialog.h"

// Pairs each printed name with a maker for RunFormWalk. The two dialogs that need arguments are
// made by lambdas with a null parent, the rest by MakeForm. Names leave out the previewer
// namespace, so TForm13 appears alone.
int main(int argc, char **argv) {
    const TFormTable forms = {
        {"TPrintDialog", [] { return std::make_unique<TPrintDialog>(nullptr, 1, 9, 1, 9); }},
        {"TplPrevForm", MakeForm<TplPrevForm>()},
        {"TPrinterSetupDialog", [] { return std::make_unique<TPrinterSetupDialog>(nullptr, true); }},
        {"TplPrevForm14", MakeForm<previewer::TplPrevForm14>()},
        {"TForm13", MakeForm<previewer::TForm13>()},
    };
    return RunFormWalk(argc, argv, forms);
}
