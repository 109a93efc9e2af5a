// Hosting a form inside a panel: the form becomes a plain child widget, aligned to the client.
#include "platform/ui/FormPanel.h"

TFormPanel::TFormPanel(QWidget *parent, const std::string &name) : TPanel(parent, name) {
    SetBevelOuter(bvNone);
}

void TFormPanel::Dock(TForm *form) {
    fForm = form;
    if (!form)
        return;
    form->setParent(this, Qt::Widget);
    SetAlign(form, alClient);
    form->show();
}
