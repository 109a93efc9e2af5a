// TFormSystem: the entry to the BA server's configuration: control groups, management groups,
// the user tree, the demand and energy-saving rules and the operating totals, from its buttons
// or by the ":BA:EDIT" command. Each edit goes to the server only when its editor was confirmed.
#pragma once

#include "platform/ui/Form.h"

#include <functional>

class TKClientMas;
class TButton;

class TFormSystem : public TForm {
    Q_OBJECT
public:
    TFormSystem(QWidget *owner, TKClientMas &master);

    // Acts only for the command ":BA:EDIT"; the target, upper-cased, picks the action.
    void DoCommand(QWidget *owner, const std::string &command, const std::string &target);

    void btnCGroupClick();
    void btnMGroupClick();
    void btnUTreeClick();
    void btnDemandClick();
    void btnSavingClick();
    void btnIntegrationClick();

    TButton *btnCGroup, *btnMGroup, *btnUTree, *btnDemand, *btnSaving, *btnIntegration;

private:
    void Run(const std::function<void()> &action);
    void EditRules(int mode);

    TKClientMas &FMaster;
};
