// The sample dialog of the form tests.
#include "SampleForm.h"

#include "platform/system/MessageBox.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

TSampleForm::TSampleForm(QWidget *owner) : TForm(owner) {
    setObjectName("KvCLineA");
    SetCaption("線属性変更");
    SetBorderStyle(bsDialog);
    Position = poScreenCenter;

    // Created without a parent; addLayout below makes the form's outer layout its owner.
    auto *fields = new QFormLayout;
    Edit1 = new TEdit(this, "Edit1");
    SpinEdit1 = new TSpinEdit(this, "SpinEdit1", 0, 5);
    CheckBox1 = new TCheckBox(this, "CheckBox1", "左Y軸");
    cmbPF = new TComboBox(this, "cmbPF");
    cmbPF->SetItems({"非力率", "力率％", "力率1"});
    fields->addRow(new TLabel(this, "Label1", "タイトル"), Edit1);
    fields->addRow(new TLabel(this, "Label2", "線幅"), SpinEdit1);
    fields->addRow(new TLabel(this, "Label3", "力率"), cmbPF);
    fields->addRow(QString(), CheckBox1);

    Button1 = new TButton(this, "Button1", "OK", mrOk);
    Button1->SetDefault(true);
    Button2 = new TButton(this, "Button2", "Cancel", mrCancel);
    Button2->Cancel = true;
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto *all = new QVBoxLayout(this);
    all->addLayout(fields);
    all->addLayout(buttons);

    // Only OK checks the title; Cancel leaves with an empty one. Setting mrNone withdraws the
    // button's mrOk, so the dialog stays open with the focus in the empty field.
    Button1->OnClick = [this] {
        if (Edit1->Text().empty()) {
            KvMessageBox("タイトルを入力してください", "ERROR", MB_OK | MB_ICONERROR);
            SetModalResult(mrNone);
            Edit1->setFocus();
        }
    };
}

// The controls are filled from the arguments on each call, so text left by a cancelled call does
// not come back. powerFactor is a position in cmbPF's list (0 is 非力率, 1 is 力率％, 2 is 力率1), so
// reordering that list changes what the callers' values mean.
bool TSampleForm::DoEdit(std::string &caption, int &width, bool &leftAxis, int &powerFactor) {
    Edit1->SetText(caption);
    SpinEdit1->SetValue(width);
    CheckBox1->SetChecked(leftAxis);
    cmbPF->SetItemIndex(powerFactor);
    if (ShowModal() != mrOk)
        return false;
    caption = Edit1->Text();
    width = SpinEdit1->Value();
    leftAxis = CheckBox1->Checked();
    powerFactor = cmbPF->ItemIndex();
    return true;
}
