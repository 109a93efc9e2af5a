// A small settings dialog written the way the suite's dialogs are: one entry operation that
// takes the values by reference and writes them back only when the user confirmed.
#pragma once

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

class TSampleForm : public TForm {
    Q_OBJECT
public:
    explicit TSampleForm(QWidget *owner = nullptr);

    bool DoEdit(std::string &caption, int &width, bool &leftAxis, int &powerFactor);

    TEdit *Edit1;
    TSpinEdit *SpinEdit1;
    TCheckBox *CheckBox1;
    TComboBox *cmbPF;
    TButton *Button1;
    TButton *Button2;
};
