// TFormPanel: a panel that hosts a whole form as its client-aligned content, as the SPC
// controls dock their chart forms into the panel a container sees.
#pragma once

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"

class TFormPanel : public TPanel {
    Q_OBJECT
public:
    TFormPanel(QWidget *parent, const std::string &name);
    // Docks the form (no longer a window of its own) and shows it; the panel does not own it.
    void Dock(TForm *form);
    TForm *Form() const { return fForm; }

private:
    TForm *fForm = nullptr;
};
