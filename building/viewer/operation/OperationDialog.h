// TDialogOpe: edits one operation text in a modal dialog around the operation panel in design
// mode. OK is always possible: an empty text is a valid result.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/FormPanel.h"

#include <string>
#include <vector>

class TButton;
class TFormConfigSub;

class TDialogOpe : public TForm {
    Q_OBJECT
public:
    explicit TDialogOpe(QWidget *owner = nullptr);

    // offCaption and onCaption replace the stop and run words only when both are given.
    bool Execute(const std::string &title, const std::string &text, const std::string *offCaption,
                 const std::string *onCaption, const std::vector<std::string> *stateNames, std::string &result);
    TFormConfigSub *Panel() const { return FPanel; }

private:
    TFormPanel *FormPanel1;
    TFormConfigSub *FPanel;
    TButton *btnOK, *Button2;
};
