// TKNumEdit: an edit for numbers that takes only digits, signs, the point and the locale's
// decimal separator from the keyboard and beeps at any other character. Pasted or set text is
// not filtered; readers of the value check it.
#pragma once

#include "platform/ui/StdCtrls.h"

class TKNumEdit : public TEdit {
    Q_OBJECT
public:
    TKNumEdit(QWidget *parent, const std::string &name, const std::string &text = {});

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
