// The forms of the BA viewer's point operation: the operation panel in its dialogs, the unit
// action, schedule entry, point selection and condition dialogs.
#include "FormWalker.h"
#include "building/viewer/operation/ConditionDialog.h"
#include "building/viewer/operation/OperationDialog.h"
#include "building/viewer/operation/OperationPanel.h"
#include "building/viewer/operation/PointSelectionDialog.h"
#include "building/viewer/operation/ScheduleDialog.h"
#include "building/viewer/operation/UnitInterlockDialog.h"

namespace {

// Every item of the operation panel chosen, so that each of its edits takes input.
const char EveryOperation[] = "ON;COOL;TEMP:26;FS:HIGH;AD:7;TL:28:20:24:16;VM:2;VV:VFLOW;AO:12.5;RK:1:1:0;"
                              "CLEARFS;ST:1;SV:2;PR:3;";

} // namespace

int main(int argc, char **argv) {
    const TFormTable forms = {
        {"TDialogOpe",
         [] {
             auto d = std::make_unique<TDialogOpe>();
             d->Panel()->LoadFromText(EveryOperation, nullptr);
             return d;
         }},
        {"TFormTime",
         [] {
             auto d = std::make_unique<TFormTime>();
             d->Panel()->LoadFromText(EveryOperation, nullptr);
             d->UpdateOkButton();
             return d;
         }},
        // The panel alone, as the BA viewer's settings dialog embeds it.
        {"TFormConfigSub",
         [] {
             auto d = std::make_unique<TFormConfigSub>();
             d->LoadFromText(EveryOperation, nullptr);
             return d;
         }},
        {"TUnitInterlockDialog",
         [] {
             auto d = std::make_unique<TUnitInterlockDialog>();
             d->LoadFromText("COOL:2;HEAT:-2;OUT:40;");
             return d;
         }},
        {"TPointSelDialog", MakeForm<TPointSelDialog>()},
        {"TInterlockSelDialog", MakeForm<TInterlockSelDialog>()},
    };
    return RunFormWalk(argc, argv, forms);
}
