// The event manager's windows.
#include "FormWalker.h"

#include "events/manager/view/FormVSumm.h"
#include "events/manager/view/SummWindow.h"

// Pairs two names with makers; neither window is built until RunFormWalk has created its
// TApplication, and "--list" builds none.
int main(int argc, char **argv) {
    const TFormTable forms = {
        {"TFormSummWindow", MakeForm<TFormSummWindow>()},
        {"TFormVSumm", MakeForm<TFormVSumm>()},
    };
    return RunFormWalk(argc, argv, forms);
}
