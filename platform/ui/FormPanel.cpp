// Hosting a form inside a panel: the form becomes a plain child widget, aligned to the client.
#include "platform/ui/FormPanel.h"

#include "platform/ui/TextFit.h"

TFormPanel::TFormPanel(QWidget *parent, const std::string &name) : TPanel(parent, name) {
    SetBevelOuter(bvNone);
}

void TFormPanel::Dock(TForm *form) {
    fForm = form;
    if (!form)
        return;
    // A form keeps its own font, as it had as a window: the panel's font is its caption's.
    QFont own = form->font();
    own.setResolveMask(QFont::AllPropertiesResolved);
    form->setFont(own);
    form->setParent(this, Qt::Widget);
    SetAlign(form, alClient);
    form->show();
    // Shown inside a hidden panel the form gets no show event of its own yet.
    FitTextWidths(form);
}
