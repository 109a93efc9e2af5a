// The monitor's two small dialogs: the on-screen keypad with which an operator types the
// administrator password on a touch panel (TFormPasswd), and the one-line dialog in which a
// group's display name is edited (TGNForm).
#pragma once

#include "platform/ui/Form.h"

class TEdit;
class TButton;

class TFormPasswd : public TForm {
    Q_OBJECT
public:
    explicit TFormPasswd(QWidget *owner = nullptr);
    // Placed at the cursor and kept on the desktop; true with ENTER, when Text takes the entry.
    bool Execute();
    std::string Text;

    TEdit *Edit1;

private:
    void PlaceAt(QPoint cursor);
};

class TGNForm : public TForm {
    Q_OBJECT
public:
    explicit TGNForm(QWidget *owner = nullptr);
    TEdit *Edit1;
    TButton *Button1, *Button2;
};
