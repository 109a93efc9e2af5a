// TDlgFilter: the condition filter of a grid column: up to two wildcard or numeric conditions on
// the cell text, joined by AND or OR.
#pragma once

#include "grid/control/GridParam.h"
#include "platform/ui/Form.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace kvgrid {

class TDlgFilter : public TForm {
    Q_OBJECT
public:
    explicit TDlgFilter(QWidget *owner = nullptr);
    // Shows the values, runs the dialog and on OK writes the edited values back.
    bool DoEdit(std::string &pattern1, TOpeType &ope1, TOpeType &ope2, std::string &pattern2, bool &andJoin);

    QLineEdit *edtPattern1, *edtPattern2;
    QComboBox *cmbOpe1, *cmbOpe2;
    QRadioButton *rdoAnd, *rdoOr;

private:
    void OKBtnClick();
};

} // namespace kvgrid
