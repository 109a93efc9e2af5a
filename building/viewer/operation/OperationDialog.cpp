/*
 * Wraps the operation panel in a modal form: Execute loads a text into the panel, runs the dialog
 * and saves the panel back to text after OK.
 */
#include "building/viewer/operation/OperationDialog.h"

#include "building/viewer/operation/OperationPanel.h"
#include "platform/ui/StdCtrls.h"
#include "shared/services/widgets/FormShowModalNested.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TDialogOpe::TDialogOpe(QWidget *owner) : TForm(owner) {
    SetBorderStyle(bsDialog);
    Position = poOwnerFormCenter;
    SetClientSize(463, 413);
    auto *layout = new QVBoxLayout(this);
    FormPanel1 = new TFormPanel(this, "FormPanel1");
    layout->addWidget(FormPanel1, 1);
    FPanel = new TFormConfigSub(this);
    FormPanel1->Dock(FPanel);
    FormPanel1->setMinimumSize(FPanel->sizeHint());
    auto *buttons = new QHBoxLayout;
    btnOK = new TButton(this, "btnOK", "OK");
    Button2 = new TButton(this, "Button2", "Cancel", mrCancel);
    btnOK->SetDefault(true);
    Button2->Cancel = true;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    btnOK->OnClick = [this] {
        // The modal result becomes mrOk only after the panel accepts its entries; otherwise the
        // dialog stays open for correction.
        if (FPanel->CheckTextValues())
            SetModalResult(mrOk);
    };
}

bool TDialogOpe::Execute(const std::string &title, const std::string &text, const std::string *offCaption,
                         const std::string *onCaption, const std::vector<std::string> *stateNames,
                         std::string &result) {
    SetCaption(title);
    // The parameters come as off, on, but SetRunStopCaptions takes the run word first.
    if (offCaption && onCaption && !offCaption->empty() && !onCaption->empty())
        FPanel->SetRunStopCaptions(*onCaption, *offCaption);
    FPanel->LoadFromText(text, stateNames);
    if (FormShowModalNested(this) != mrOk)
        return false;
    // Written after the mrOk test, so cancelling leaves the caller's result as it was.
    result = FPanel->SaveToText();
    return true;
}
